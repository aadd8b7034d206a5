#pragma once
// IRaycast: how subsystems outside 3D physics cast rays into the main physics
// scene without knowing the physics classes (lens flares test whether their
// source is hidden). The physics module registers its object with
// SetIRaycast; callers fetch it with GetIRaycast
// (Runtime/Core/ModuleInterfaces.h) and check it for null.
#include "Runtime/Math/Vector3.h"

#include <cstdint>

struct Ray;

// A hit: where, the surface normal there, the collider's instance
// identifier and that of its rigid body (the collider's own without one).
struct RaycastHitRecord
{
    Vector3f point;
    Vector3f normal;
    int32_t colliderID;
    int32_t bodyID;
};
static_assert(sizeof(RaycastHitRecord) == 32, "hit records are packed");

class IRaycast
{
public:
    // The nearest hit along ray (unit direction) within maxDistance on a
    // collider whose layer is in layerMask; false when nothing is hit.
    virtual bool Raycast(const Ray& ray, uint32_t layerMask, RaycastHitRecord& hit, float maxDistance) = 0;

protected:
    ~IRaycast() = default;
};
