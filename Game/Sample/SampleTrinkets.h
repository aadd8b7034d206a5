#pragma once
// The trinket box: Sample.SampleTrinketBox builds trinkets at run time by
// adding script components, and the engine adds what each needs first: a
// trinket (one to a game object) needs its light, the light a sprite
// renderer. What a game object refuses (a second trinket, a charm beside a
// trinket, the abstract base of all trinkets, a script object that is no
// component) the engine names in the log, and the box counts what it got.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace Sample
{
// What every trinket shares; never a component of its own.
struct SampleTrinketBase : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleTrinketBase);
};

// A trinket's glow: needs a sprite renderer to tint.
struct SampleTrinketLight : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleTrinketLight);
    void Awake();
};

// One to a game object; needs its light.
struct SampleTrinket : SampleTrinketBase
{
    NABRIX_CLASS_BODY(SampleTrinket);
};

// A kind of trinket: the one-to-an-object rule of trinkets holds for it.
struct SampleTrinketCharm : SampleTrinket
{
    NABRIX_CLASS_BODY(SampleTrinketCharm);
};

// A keepsake's owner tidies it away with its game object: a slip, since
// the object is being destroyed already; the engine names it and goes on.
struct SampleTrinketKeepsake : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleTrinketKeepsake);
    void OnDestroy();
};

struct SampleTrinketBox : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleTrinketBox);

    int32_t reportFrame;
    int32_t framesSeen;

    void Update();

private:
    void Build();
    void Shelve(VelmoEngine::GameObject* trinket, VelmoEngine::GameObject* charmBox);
    void Tidy(VelmoEngine::GameObject* trinket);
};
} // namespace Sample
