#pragma once
// Sample.SampleKiteTail: sizes the kite's tail by its field "length" every
// frame; the kite's Animator animates that field (a script float binding).
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Transform;
}

namespace Sample
{
struct SampleKiteTail : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleKiteTail);

    // The tail's Transform.
    nabrix::Ref<VelmoEngine::Transform> tail;
    // The tail's size, written by the kite's Animator.
    float length;

    void Update();
};
} // namespace Sample
