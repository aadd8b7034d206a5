#pragma once
// The kit's reports of one physics step, collected by the physics manager
// while the kit fetches the step's results and turned into script messages
// right after it. A CollisionReport is also the native record behind the
// scripts' Collision (built through IPhysics::ConvertCollisionForScript).
#include "Runtime/Math/Vector3.h"

#include <vector>

class Collider;
class Rigidbody;

struct TriggerReport
{
    int status; // 1 enter, 2 leave, otherwise stay
    Collider* triggerCollider;
    Collider* otherCollider;
};

struct ContactReportPoint
{
    Collider* firstCollider;  // null when the kit marks that shape deleted
    Collider* secondCollider; // the same
    Vector3f point;           // world space
    Vector3f normal;          // the patch normal, world space, as the kit reports it
};

struct CollisionReport
{
    int events;        // 2 start touch, 4 end touch, 8 touch
    bool isSecondSide; // set while the report goes to the second side
    Rigidbody* firstBody;
    Rigidbody* secondBody;
    Collider* firstCollider;
    Collider* secondCollider;
    Vector3f normalForceSum;
    Vector3f frictionForceSum;
    Vector3f relativeVelocity; // first minus second; a static actor counts as still
    std::vector<ContactReportPoint> contacts;
};

struct JointBreakReport
{
    float impulse;
    int jointInstanceID;
};
