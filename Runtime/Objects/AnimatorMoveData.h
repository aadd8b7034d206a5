#pragma once
// The parameter of "OnAnimatorMoveBuiltin": the root motion an Animator hands
// to its game object's components (a rigid body or a character controller
// takes it over and sets handled).
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

struct OnAnimatorMoveData
{
    Vector3f deltaPosition;
    Quaternionf rotation;
    float gravityWeight;
    bool handled;
};
