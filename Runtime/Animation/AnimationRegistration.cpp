/*
 * Connects the animation code to the engine at startup by storing function pointers: the legacy
 * module's registration, the player loop's update steps and the two blend-shape hooks. Nothing is
 * animated here; the stored functions run later, when their callers reach them.
 */
#include "Runtime/Animation/AnimationRegistration.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/LegacyCurveBinding.h"
#include "Runtime/Core/RuntimeModules.h"
#include "Runtime/Meshes/BlendShapes.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Player/PlayerLoop.h"

namespace
{
// A legacy curve's "blendShape.<name>" on a skinned mesh renderer: the
// channel of that name on the renderer's mesh, as the Animator binds it.
int FindLegacyBlendShapeChannel(Object& renderer, const char* name)
{
    // Any result other than a float binding gives -1, so a channel number is returned only when
    // the binding can be written by the setter below.
    int channel = -1;
    return BlendShapeBinding::Bind(&renderer, ComputeNameCRC32(name), channel) ==
                   BlendShapeBinding::kBoundFloat
               ? channel
               : -1;
}

void SetLegacyBlendShapeWeight(Object& renderer, int channel, float weight)
{
    BlendShapeBinding::WriteFloat(&renderer, channel, weight);
}
} // namespace

void RegisterAnimation(PlayerServices&)
{
    SetBuiltinModuleRegistration(BuiltinModule::kLegacyAnimation, &RegisterLegacyAnimationRuntimeModule);
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    FillSlot(callbacks.LegacyAnimationUpdate, &UpdateLegacyAnimations);
    InstallAnimatorLoopCallbacks(callbacks);
    LegacyBlendShapeHooks blendShapes;
    blendShapes.findChannel = &FindLegacyBlendShapeChannel;
    blendShapes.setWeight = &SetLegacyBlendShapeWeight;
    SetLegacyBlendShapeHooks(blendShapes);
}
