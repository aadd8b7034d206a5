#pragma once
// Sample.SampleEchoPacer: on the humanoid sample's small walker "Echo",
// sets its Animator's parameters of each kind a script can set: the bool
// "Striding" once at the start, the integer "Gait" turning between 0 (the
// walk) and 1 (the walk mirrored) every gaitFrames frames, and the trigger
// "Nod" every nodFrames frames, which starts a nod on its additive layer.
// At frame loseAtFrame the walker loses a part of its body (a bone with
// what hangs on it, destroyed) and walks on without it.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Animator;
struct Transform;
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
    // The part it loses, and the frame it loses it at (0: never).
    nabrix::Ref<VelmoEngine::Transform> lostPart;
    int32_t loseAtFrame;

    void Start();
    void Update();
};
} // namespace Sample
