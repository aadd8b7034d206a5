/*
 * Copies one number to all three axes of the tail's local scale, so the tail keeps its
 * proportions.
 */
#include "Game/Sample/SampleKiteTail.h"

#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/Vectors.h"

using Sample::SampleKiteTail;

NABRIX_DEFINE_CLASS(SampleKiteTail, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleKiteTail")
{
    using H = SampleKiteTail;
    b.Field<&H::tail>("tail");
    // The animation binding reaches the field by this name.
    b.Field<&H::length>("length");
    b.Method<&H::Update>("Update");
}

void SampleKiteTail::Update()
{
    if (VelmoEngine::Object::op_Implicit(tail))
        tail->set_localScale(VelmoEngine::Vector3{length, length, length});
}
