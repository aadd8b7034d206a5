/*
 * Casts rays into the main physics scene and turns the kit's hits into the engine's own records.
 * The free functions serve one ray each and give misses or an empty list while there is no main
 * scene; RaycastAllShapes gathers its hits through a report object into one shared list.
 * PhysXRaycast answers the same questions through IRaycast with instance IDs in place of pointers,
 * and its batch cast first collects nearby shapes and then tests each segment against those alone.
 * CreateRaycastInterface must run before GetIRaycast users can reach it, and
 * DestroyRaycastInterface takes the registration back before it frees the object.
 */
#include "Runtime/Physics/PhysicsRaycast.h"

#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

#include <cmath>
#include <limits>
#include <memory>
#include <new>

namespace
{
constexpr float kLargestFloat = std::numeric_limits<float>::max();
// Boxes grow by this much on each side, so a segment parallel to an axis still gets a box with
// some thickness and shapes that only just touch it are not lost to rounding.
constexpr float kBoundsSlack = 0.00001f;
// Both the size of the batch's arrays and the cap handed to the overlap query; the two must stay
// equal, or the query could write past the arrays.
constexpr NxU32 kMaxBatchCandidates = 256;

// Only positive infinity is replaced; other distances reach the kit unchanged.
float KitDistance(float maxDistance)
{
    return maxDistance == std::numeric_limits<float>::infinity() ? kLargestFloat : maxDistance;
}

// The direction is copied as it stands and not normalised, so a distance limit counts in world
// units only for a unit direction.
NxRay KitRay(const Ray& ray)
{
    return NxRay(NxVec3(ray.origin.x, ray.origin.y, ray.origin.z),
                 NxVec3(ray.direction.x, ray.direction.y, ray.direction.z));
}

// Receives the hits of one raycastAllShapes call. The list pointer must be set before the cast,
// since onHit uses it unchecked.
struct RaycastCollector : NxUserRaycastReport
{
    std::vector<RaycastHit>* hits = nullptr;
    bool onHit(const NxRaycastHit& hit) override
    {
        hits->push_back(ConvertRaycastHit(hit));
        // True asks the kit to go on reporting; false would end the cast after this hit.
        return true;
    }
};

// One list for the whole program: clearing it keeps its capacity, so repeated casts seldom
// allocate, but two threads must not use it together.
std::vector<RaycastHit>& SharedHitList()
{
    static std::vector<RaycastHit> list;
    return list;
}

// Point, normal and the two instance IDs: the collider's, and its body's (the
// collider's own without one).
void FillRecord(const NxRaycastHit& hit, const Collider& collider, RaycastHitRecord& record)
{
    record.point = Vector3f(hit.worldImpact.x, hit.worldImpact.y, hit.worldImpact.z);
    record.normal = Vector3f(hit.worldNormal.x, hit.worldNormal.y, hit.worldNormal.z);
    record.colliderID = collider.GetInstanceID();
    Rigidbody* body = collider.GetRigidbody();
    record.bodyID = body != nullptr ? body->GetInstanceID() : collider.GetInstanceID();
}

// An axis-aligned box with lo no greater than hi on each axis. Overlaps counts touching faces: a
// box ending at x = 1 overlaps one that starts at x = 1.
struct Box
{
    Vector3f lo, hi;
    bool Overlaps(const Box& o) const
    {
        return lo.x <= o.hi.x && hi.x >= o.lo.x && lo.y <= o.hi.y && hi.y >= o.lo.y && lo.z <= o.hi.z &&
               hi.z >= o.lo.z;
    }
};

// Sorts the corners per axis, so the direction of the segment does not matter: (3,0,1) and (1,2,1)
// give lo (1,0,1) and hi (3,2,1).
Box Spanned(const Vector3f& a, const Vector3f& b)
{
    return Box{Vector3f(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)),
               Vector3f(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z))};
}

Box Widened(const Box& box, float by)
{
    return Box{box.lo - Vector3f(by, by, by), box.hi + Vector3f(by, by, by)};
}

// Set from CreateRaycastInterface to DestroyRaycastInterface; the null tests there make a repeated
// call of either harmless.
PhysXRaycast* g_Raycast = nullptr;
} // namespace

RaycastHit ConvertRaycastHit(const NxRaycastHit& hit)
{
    RaycastHit out;
    out.point = Vector3f(hit.worldImpact.x, hit.worldImpact.y, hit.worldImpact.z);
    out.normal = Vector3f(hit.worldNormal.x, hit.worldNormal.y, hit.worldNormal.z);
    out.faceID = (int32_t)hit.faceID;
    out.distance = hit.distance;
    out.uv = Vector2f(hit.u, hit.v);
    // The shape's userData carries its Collider; a hit without a shape leaves the collider null,
    // which callers have to expect.
    out.collider = hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr;
    return out;
}

bool RaycastAnyShape(const Ray& ray, uint32_t layerMask, float maxDistance)
{
    NxScene* scene = GetMainPhysicsScene();
    return scene != nullptr &&
           scene->raycastAnyShape(KitRay(ray), NX_ALL_SHAPES, layerMask, KitDistance(maxDistance));
}

// On a miss, or without a scene, hit keeps whatever the caller had in it.
bool RaycastClosestShape(const Ray& ray, RaycastHit& hit, uint32_t layerMask, float maxDistance)
{
    NxScene* scene = GetMainPhysicsScene();
    if (scene == nullptr)
        return false;
    NxRaycastHit found;
    if (scene->raycastClosestShape(KitRay(ray), NX_ALL_SHAPES, found, layerMask, KitDistance(maxDistance),
                                   0xFFFFFFFFu) == nullptr)
        return false;
    hit = ConvertRaycastHit(found);
    return true;
}

const std::vector<RaycastHit>& RaycastAllShapes(const Ray& ray, uint32_t layerMask, float maxDistance)
{
    std::vector<RaycastHit>& list = SharedHitList();
    // Cleared before the scene is looked up, so that a call without a scene returns an empty list
    // and not the hits of the call before.
    list.clear();
    if (NxScene* scene = GetMainPhysicsScene())
    {
        RaycastCollector collector;
        collector.hits = &list;
        scene->raycastAllShapes(KitRay(ray), collector, NX_ALL_SHAPES, layerMask, KitDistance(maxDistance),
                                0xFFFFFFFFu);
    }
    return list;
}

// Fills the record only when it returns true. Whether the collider is a trigger is not asked here,
// unlike in BatchRaycast, and a closest shape without a collider counts as a miss even if another
// lies behind it.
bool PhysXRaycast::Raycast(const Ray& ray, uint32_t layerMask, RaycastHitRecord& record, float maxDistance)
{
    NxScene* scene = GetMainPhysicsScene();
    NxRaycastHit hit;
    if (scene == nullptr || scene->raycastClosestShape(KitRay(ray), NX_ALL_SHAPES, hit, layerMask,
                                                       KitDistance(maxDistance), 0xFFFFFFFFu) == nullptr)
        return false;
    const Collider* collider = static_cast<const Collider*>(hit.shape->userData);
    if (collider == nullptr)
        return false;
    FillRecord(hit, *collider, record);
    return true;
}

// Results are packed, each with the index of its segment: if segments 0 and 2 of three hit,
// results[0].index is 0, results[1].index is 2 and the return value is 2. The results array
// therefore needs room for count entries.
int PhysXRaycast::BatchRaycast(const BatchedRaycast* segments, int count, BatchedRaycastResult* results,
                               uint32_t layerMask, bool staticOnly)
{
    NxScene* scene = GetMainPhysicsScene();
    if (scene == nullptr || segments == nullptr || results == nullptr || count <= 0)
        return 0;
    // Starting from a real segment keeps the origin out of the union; an empty box at zero would
    // stretch the query towards it.
    Box all = Spanned(segments[0].from, segments[0].to);
    for (int i = 0; i < count; i++)
    {
        const Box s = Spanned(segments[i].from, segments[i].to);
        all =
            Box{Vector3f(std::min(all.lo.x, s.lo.x), std::min(all.lo.y, s.lo.y), std::min(all.lo.z, s.lo.z)),
                Vector3f(std::max(all.hi.x, s.hi.x), std::max(all.hi.y, s.hi.y), std::max(all.hi.z, s.hi.z))};
    }
    all = Widened(all, kBoundsSlack);
    NxBounds3 bounds;
    bounds.min = NxVec3(all.lo.x, all.lo.y, all.lo.z);
    bounds.max = NxVec3(all.hi.x, all.hi.y, all.hi.z);
    std::unique_ptr<NxShape*[]> shapes(new NxShape*[kMaxBatchCandidates]);
    std::unique_ptr<Box[]> shapeBounds(new Box[kMaxBatchCandidates]);
    const NxU32 found = scene->overlapAABBShapes(bounds, staticOnly ? NX_STATIC_SHAPES : NX_ALL_SHAPES,
                                                 kMaxBatchCandidates, shapes.get(), layerMask);
    for (NxU32 i = 0; i < found; i++)
    {
        NxBounds3 b;
        shapes[i]->getWorldBounds(b);
        // Fetched once per shape, so the inner loop can reject a candidate with a few comparisons
        // and without taking the lock.
        shapeBounds[i] = Widened(
            Box{Vector3f(b.min.x, b.min.y, b.min.z), Vector3f(b.max.x, b.max.y, b.max.z)}, kBoundsSlack);
    }
    int hits = 0;
    for (int j = 0; j < count; j++)
    {
        const Vector3f& from = segments[j].from;
        const Vector3f delta = segments[j].to - from;
        const float length = Magnitude(delta);
        // Guards the division below. Written as a negation so that a NaN length is skipped too; a
        // skipped segment gets no result.
        if (!(length > 0.000001f))
            continue;
        const Vector3f direction = delta / length;
        // The ray's own box, to pass over candidates it cannot reach.
        const Vector3f half = delta * 0.5f;
        // For a segment from (0,0,0) to (4,0,0) half is (2,0,0), so the box runs from -0.00001 to
        // 4.00001 in x and is 0.00002 thick in y and z.
        const Vector3f centre = from + half;
        const Vector3f extent(std::fabs(half.x) + kBoundsSlack, std::fabs(half.y) + kBoundsSlack,
                              std::fabs(half.z) + kBoundsSlack);
        const Box rayBox{centre - extent, centre + extent};
        const NxRay ray(NxVec3(from.x, from.y, from.z), NxVec3(direction.x, direction.y, direction.z));
        // The smallest squared distance so far; infinity doubles as the mark for no hit.
        float best = std::numeric_limits<float>::infinity();
        RaycastHitRecord record{};
        for (NxU32 i = 0; i < found; i++)
        {
            if (!shapeBounds[i].Overlaps(rayBox))
                continue;
            NxRaycastHit hit;
            bool struck;
            m_Lock.Lock();
            // The direction has unit length, so length ends the ray exactly at the segment's far
            // point.
            struck = shapes[i]->raycast(ray, length, NX_RAYCAST_IMPACT | NX_RAYCAST_NORMAL, hit, false);
            m_Lock.Unlock();
            if (!struck)
                continue;
            const Vector3f impact(hit.worldImpact.x, hit.worldImpact.y, hit.worldImpact.z);
            // Squared distances order hits as plain ones do and save the root. Impacts 3 and then
            // 2 units away give 9 and then 4, so the second replaces the first; on a tie the
            // earlier candidate stays.
            const float d = SqrMagnitude(impact - from);
            const Collider* collider = static_cast<const Collider*>(shapes[i]->userData);
            // A nearer trigger neither counts nor shortens the search.
            if (d < best && collider != nullptr && !collider->GetIsTrigger())
            {
                FillRecord(hit, *collider, record);
                best = d;
            }
        }
        if (best < std::numeric_limits<float>::infinity())
        {
            results[hits].index = j;
            results[hits].hit = record;
            hits++;
        }
    }
    return hits;
}

void CreateRaycastInterface()
{
    if (g_Raycast != nullptr)
        return;
    // The object is built in labelled storage, which is why its end takes an explicit destructor
    // call and DeleteWithLabel with the same label, not a plain delete.
    void* storage = NewWithLabel(sizeof(PhysXRaycast), kMemPhysics, true, alignof(PhysXRaycast));
    g_Raycast = new (storage) PhysXRaycast();
    // The lock's semaphore logs its own failure to open; the interface is
    // registered all the same.
    SetIRaycast(g_Raycast);
}

void DestroyRaycastInterface()
{
    if (g_Raycast == nullptr)
        return;
    // Unregistered first, so that the registry never points at a destroyed object.
    SetIRaycast(nullptr);
    g_Raycast->~PhysXRaycast();
    DeleteWithLabel(g_Raycast, kMemPhysics);
    g_Raycast = nullptr;
}
