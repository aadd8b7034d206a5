#include "Runtime/Animation/AnimationRegistration.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Player/PlayerLoop.h"

void RegisterAnimation(PlayerServices&)
{
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    callbacks.LegacyAnimationUpdate = &UpdateLegacyAnimations;
    InstallAnimatorLoopCallbacks(callbacks);
}
