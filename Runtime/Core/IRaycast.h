#pragma once
// IRaycast: how subsystems outside 3D physics cast rays into the main physics
// scene without knowing the physics classes (lens flares test whether their
// source is hidden, particles collide with the world). The physics module registers its object with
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

// A segment of a batch cast: a word the cast does not read, then the start
// and end points.
struct BatchedRaycast
{
    int32_t userData;
    Vector3f from;
    Vector3f to;
};
static_assert(sizeof(BatchedRaycast) == 28, "segment records are packed");

// A batch hit: the segment's index in the batch, then its hit.
struct BatchedRaycastResult
{
    int32_t index;
    RaycastHitRecord hit;
};
static_assert(sizeof(BatchedRaycastResult) == 36, "batch hit records are packed");

class IRaycast
{
public:
    // The nearest hit of every segment on a non-trigger collider whose layer
    // is in layerMask (static colliders only when staticOnly), at most one
    // per segment, written to results in segment order (room for count);
    // returns the number written. A caster without batches finds nothing.
    virtual int BatchRaycast(const BatchedRaycast* segments, int count, BatchedRaycastResult* results,
                             uint32_t layerMask, bool staticOnly)
    {
        (void)segments, (void)count, (void)results, (void)layerMask, (void)staticOnly;
        return 0;
    }
    // The nearest hit along ray (unit direction) within maxDistance on a
    // collider whose layer is in layerMask; false when nothing is hit.
    virtual bool Raycast(const Ray& ray, uint32_t layerMask, RaycastHitRecord& hit, float maxDistance) = 0;

protected:
    ~IRaycast() = default;
};
