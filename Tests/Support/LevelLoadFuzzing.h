#pragma once
// The level-loading fuzz routine, shared by the libFuzzer target
// (Tests/Fuzz/LevelLoadFuzz.cpp) and the gtest that replays its seeds and the
// inputs it once found faults with (Tests/Fixtures/Fuzz/LevelLoad).
//
// One run takes the bytes as the build's second scene ("level0.level") and loads
// it the way scripts load levels (single or additive, by the input's last
// byte), through the preload manager's loading thread and its activation on
// this thread; every loaded game object is touched (name, activity, world
// position) and destroyed, then every other object is deleted.
#include <cstddef>
#include <cstdint>
#include <string>

class BuildSettings;
class ScriptRuntimeManager;

class LevelLoadFuzzer
{
public:
    // A fresh class registry with the classes a level uses, a temporary data
    // folder, a persistent manager and the build settings. Main thread.
    LevelLoadFuzzer();
    ~LevelLoadFuzzer();
    LevelLoadFuzzer(const LevelLoadFuzzer&) = delete;
    LevelLoadFuzzer& operator=(const LevelLoadFuzzer&) = delete;

    void Run(const uint8_t* data, size_t size);

private:
    void TouchAndDestroyScene();

    std::string m_Folder;
    ScriptRuntimeManager* m_ScriptingManager = nullptr;
    BuildSettings* m_Settings = nullptr;
};
