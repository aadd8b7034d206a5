#pragma once
// What other subsystems ask of the 3D physics module through its registered
// interface (GetIPhysics, ModuleInterfaces.h). Null while no physics module
// runs; callers then act as without physics (particles feel no gravity).
#include "Runtime/Math/Vector3.h"

class IPhysics
{
public:
    virtual ~IPhysics() = default;
    // The physics manager's gravity, units per second squared.
    virtual Vector3f GetGravity() = 0;
};
