#pragma once
// Ray casts into the main physics scene: the scene queries behind the
// scripts' Physics.Raycast and RaycastAll, the conversion of a kit hit into
// the script's RaycastHit, and PhysXRaycast, the IRaycast through which lens
// flares and particle collision cast rays without knowing the physics
// classes. A shape is hit when the bit of its game object's layer is set in
// the layer mask. Main thread only, except the batch cast (see
// PhysXRaycast).
#include "Runtime/Core/IRaycast.h"
#include "Runtime/Core/Semaphore.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

class Collider;
struct NxRaycastHit;
struct Ray;

// The engine's side of VelmoEngine.RaycastHit: the same layout, except that
// the script's record holds the collider's script object where this one
// holds the collider.
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    int32_t faceID;
    float distance;
    Vector2f uv;
    Collider* collider;
};
static_assert(sizeof(RaycastHit) == 48, "the script's RaycastHit is copied as raw memory");

RaycastHit ConvertRaycastHit(const NxRaycastHit& hit);

// ray.direction has unit length; a maxDistance of +infinity casts as far as
// the largest float.
bool RaycastAnyShape(const Ray& ray, uint32_t layerMask, float maxDistance);
bool RaycastClosestShape(const Ray& ray, RaycastHit& hit, uint32_t layerMask, float maxDistance);
// Every hit, in the kit's report order (not sorted by distance), in one list
// shared by all calls: the next call overwrites it.
const std::vector<RaycastHit>& RaycastAllShapes(const Ray& ray, uint32_t layerMask, float maxDistance);

// Registered as the IRaycast while 3D physics is initialised.
class PhysXRaycast final : public IRaycast
{
public:
    // The batch looks the scene up once for all segments, then casts each
    // segment longer than 1e-6 only against the candidates (at most 256
    // shapes) whose bounds its box touches. Each shape's cast holds this
    // object's lock, so batches may run on several threads at once.
    int BatchRaycast(const BatchedRaycast* segments, int count, BatchedRaycastResult* results,
                     uint32_t layerMask, bool staticOnly) override;
    bool Raycast(const Ray& ray, uint32_t layerMask, RaycastHitRecord& hit, float maxDistance) override;

private:
    SemaphoreLock m_Lock;
};

void CreateRaycastInterface();
void DestroyRaycastInterface();
