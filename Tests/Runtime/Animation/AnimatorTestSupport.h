#pragma once
// Controllers and Animators made from code for the Animator tests: a
// controller asset is read from the stream form of a constant built with
// the Kinetra test blobs, then given its clips and awoken, as loading does.
#include "Runtime/Animation/AnimatorController.h"
#include "Tests/Runtime/Kinetra/KinetraTestSupport.h"

#include <vector>

void PreRegisterAnimatorClassesForTests();

AnimatorController* MakeController(const char* name, kinetra::ControllerConstant& constant,
                                   const std::vector<AnimationClip*>& clips);
AnimatorOverrideController* MakeOverride(const char* name, RuntimeAnimatorController* base,
                                         const std::vector<std::pair<AnimationClip*, AnimationClip*>>& pairs);
