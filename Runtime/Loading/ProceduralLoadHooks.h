#pragma once
// What level loading asks of the procedural generation queue, which sits
// above this layer: filled in while a queue exists, all null otherwise (the
// player creates none, so loading then does nothing for procedural
// materials).
struct LoadProgressCounter;

struct ProceduralLoadHooks
{
    // A level-preload operation starts: the queue's load counter grows.
    void (*beginLevelLoad)() = nullptr;
    // After the level's objects are read: waits until every procedural
    // material of this load has been generated, reporting in the progress.
    void (*waitForLoad)(LoadProgressCounter* progress) = nullptr;
    bool (*isIdleForCurrentLoad)() = nullptr;
    // The frame service (flush from the preload manager's stop sequence).
    void (*update)(bool flush) = nullptr;
};

ProceduralLoadHooks& GetProceduralLoadHooks();
