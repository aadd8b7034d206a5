#pragma once
// Controllers and Animators made from code for the Animator tests: a
// controller asset is read from the stream form of a constant built with
// the Kinetra test blobs, then given its clips and awoken, as loading does.
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Objects/GameObject.h"
#include "Tests/Runtime/Kinetra/KinetraTestSupport.h"

#include <vector>

void PreRegisterAnimatorClassesForTests();

AnimatorController* MakeController(const char* name, kinetra::ControllerConstant& constant,
                                   const std::vector<AnimationClip*>& clips);
AnimatorOverrideController* MakeOverride(const char* name, RuntimeAnimatorController* base,
                                         const std::vector<std::pair<AnimationClip*, AnimationClip*>>& pairs);

// An avatar asset read from the stream form of the constant, as loading does.
Avatar* MakeAvatar(const char* name, kinetra::StoredAvatarConstant& constant);

// A clip of dense curves: frames[f] holds one sample per curve (in binding
// order, positions three curves each) at rate frames a second.
AnimationClip* DenseClip(const char* name, const std::vector<GenericBinding>& bindings,
                         const std::vector<std::vector<float>>& frames, float rate, bool loop);
// The local position binding of the transform at path below the Animator.
GenericBinding PositionBinding(const char* path);
// Adds an Animator playing the controller and awakes it again with it.
Animator* AddAnimator(Velmo::GameObject& go, RuntimeAnimatorController* controller, int updateMode = 0,
                      int cullingMode = 0);
