#pragma once
// Clips and components made from code for the animation tests.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"

#include <initializer_list>
#include <string>
#include <utility>

void PreRegisterAnimationClassesForTests();

AnimationClip* MakeClip(const char* name);
// A linear position curve through the given (time, x) points (y and z 0).
void AddPositionCurve(AnimationClip& clip, const char* path,
                      std::initializer_list<std::pair<float, float>> points);
// A float curve through (time, value) points, tangents flat.
void AddFloatCurve(AnimationClip& clip, const char* path, int classID, const char* attribute,
                   std::initializer_list<std::pair<float, float>> points);
void AddEvent(AnimationClip& clip, float time, const char* function, float floatParameter = 0,
              int intParameter = 0, const char* data = "");
Animation* AddAnimation(Velmo::GameObject& go, std::initializer_list<AnimationClip*> clips, int wrapMode = 0);
