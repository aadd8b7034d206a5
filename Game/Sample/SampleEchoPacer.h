#pragma once
// Sample.SampleEchoPacer: on the humanoid sample's small walker "Echo",
// sets its Animator's parameters of each kind a script can set: the bool
// "Striding" once at the start, the integer "Gait" turning between 0 (the
// walk) and 1 (the walk mirrored) every gaitFrames frames, and the trigger
// "Nod" every nodFrames frames, which starts a nod on its additive layer.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Animator;
} // namespace VelmoEngine

namespace Sample
{
struct SampleEchoPacer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleEchoPacer);

    // The walker's Animator (on this game object).
    nabrix::Ref<VelmoEngine::Animator> animator;
    // Frames between gait changes and between nods (at least 1 each).
    int32_t gaitFrames;
    int32_t nodFrames;
    // The gait last set and the nods asked for so far.
    int32_t gait;
    int32_t nods;

    void Start();
    void Update();
};
} // namespace Sample
