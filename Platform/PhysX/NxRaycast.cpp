// Ray casts and box overlaps. Bullet's broadphase finds the objects whose
// bounds the ray crosses; each of their shapes is then cast exactly, in the
// shape's own frame, so a hit lies on the shape's surface (Bullet's convex
// casts would see its margin).
#include "Platform/PhysX/NxSceneImpl.h"

#include <algorithm>
#include <vector>

namespace
{
// Answers ray and box queries in stages. CastThroughScene clips the ray to the broadphase bounds,
// collects the Bullet objects along it and hands their wanted shapes to a callback; the scene's
// casts differ in that callback, which stops at the first hit, keeps the nearest or reports each
// one. NxShape::raycast moves the ray into the shape's frame, casts it there and carries the hit
// back to the world. The direction is not normalised on the way, so a distance counts multiples of
// it: with a direction of length 2, a distance of 3 lies 6 units away.
struct LocalRay
{
    double o[3];
    double d[3];
};

// A hit in the shape's own frame. The box, sphere and capsule casts set just t and n, so their
// hits keep face 0 and u = v = 0 from these defaults.
struct LocalHit
{
    double t = 0;
    double n[3] = {0, 0, 0};
    NxU32 face = 0;
    double u = 0, v = 0;
};

// The entry of a ray into the box |x| <= h per axis: only from outside.
bool RayBox(const LocalRay& r, const double h[3], double maxT, LocalHit& hit)
{
    // The ray is in the box while it is between the planes of all axes, so it enters at the latest
    // entry and leaves at the earliest exit. With h = (1, 1, 1), o = (-3, 0, 0) and d = (1, 0, 0),
    // x gives 2 and 4, the other axes set no limit, and the hit is at t = 2 with normal (-1, 0,
    // 0).
    double tEnter = -INFINITY, tExit = INFINITY;
    int axis = -1;
    for (int i = 0; i < 3; ++i)
    {
        // A ray parallel to these two planes misses if it starts outside them; otherwise the axis
        // sets no limit. This also keeps a zero out of the divisions below.
        if (r.d[i] == 0)
        {
            if (r.o[i] < -h[i] || r.o[i] > h[i])
            {
                return false;
            }
            continue;
        }
        double t0 = (-h[i] - r.o[i]) / r.d[i];
        double t1 = (h[i] - r.o[i]) / r.d[i];
        // A negative direction meets the plane at +h first, so the two are put in order.
        if (t0 > t1)
        {
            std::swap(t0, t1);
        }
        if (t0 > tEnter)
        {
            tEnter = t0;
            axis = i;
        }
        tExit = std::min(tExit, t1);
    }
    // A zero direction leaves axis at -1, and a start inside the box gives a negative entry; both
    // count as misses. A start on a face, heading in, is a hit at 0.
    if (axis < 0 || tEnter > tExit || tEnter < 0 || tEnter > maxT)
    {
        return false;
    }
    hit.t = tEnter;
    hit.n[0] = hit.n[1] = hit.n[2] = 0;
    // The normal points against the ray's travel along the axis it entered last.
    hit.n[axis] = r.d[axis] > 0 ? -1 : 1;
    return true;
}

// The entry into the sphere of radius rad around c (from outside only).
bool RaySphere(const LocalRay& r, const double c[3], double rad, double maxT, LocalHit& hit)
{
    // Putting o + t d into the sphere's equation gives a t^2 + 2 b t + cc = 0; b is half the usual
    // middle term, so the factors 2 and 4 cancel. With c = 0, rad = 1, o = (-3, 0, 0) and d = (2,
    // 0, 0): a = 4, b = -6, cc = 8, disc = 4 and t = (6 - 2) / 4 = 1, the point (-1, 0, 0).
    double m[3] = {r.o[0] - c[0], r.o[1] - c[1], r.o[2] - c[2]};
    double a = r.d[0] * r.d[0] + r.d[1] * r.d[1] + r.d[2] * r.d[2];
    double b = m[0] * r.d[0] + m[1] * r.d[1] + m[2] * r.d[2];
    double cc = m[0] * m[0] + m[1] * m[1] + m[2] * m[2] - rad * rad;
    // A zero direction makes a zero, which is divided by below; a negative cc means that the ray
    // starts inside.
    if (a == 0 || cc < 0)
    {
        return false;
    }
    double disc = b * b - a * cc;
    if (disc < 0)
    {
        return false;
    }
    // The smaller root is the entry; for a sphere behind the start it is negative.
    double t = (-b - std::sqrt(disc)) / a;
    if (t < 0 || t > maxT)
    {
        return false;
    }
    hit.t = t;
    for (int i = 0; i < 3; ++i)
    {
        hit.n[i] = rad > 0 ? (m[i] + t * r.d[i]) / rad : 0;
    }
    return true;
}

// A capsule along y: the segment y in [-half, half] widened by rad.
bool RayCapsule(const LocalRay& r, double rad, double half, double maxT, LocalHit& hit)
{
    // Clamping y finds the nearest point of the segment, and the distance to it decides. The test
    // is strict, so a start right on the surface is still cast.
    auto inside = [&](const double p[3])
    {
        double y = std::max(-half, std::min(half, p[1]));
        double dx = p[0], dy = p[1] - y, dz = p[2];
        return dx * dx + dy * dy + dz * dz < rad * rad;
    };
    if (inside(r.o))
    {
        return false;
    }
    bool found = false;
    LocalHit best;
    best.t = INFINITY;
    // The side: x^2 + z^2 = rad^2 with |y| <= half.
    double a = r.d[0] * r.d[0] + r.d[2] * r.d[2];
    // A ray parallel to y cannot enter through the side; it is left to the caps.
    if (a > 0)
    {
        double b = r.o[0] * r.d[0] + r.o[2] * r.d[2];
        double c = r.o[0] * r.o[0] + r.o[2] * r.o[2] - rad * rad;
        double disc = b * b - a * c;
        if (disc >= 0)
        {
            double t = (-b - std::sqrt(disc)) / a;
            double y = r.o[1] + t * r.d[1];
            // The quadratic describes an endless cylinder, so y must still be checked. A start
            // within that cylinder but beyond an end gives a negative t here and can only hit a
            // cap.
            if (t >= 0 && t <= maxT && y >= -half && y <= half)
            {
                best.t = t;
                best.n[0] = rad > 0 ? (r.o[0] + t * r.d[0]) / rad : 0;
                best.n[1] = 0;
                best.n[2] = rad > 0 ? (r.o[2] + t * r.d[2]) / rad : 0;
                found = true;
            }
        }
    }
    for (double endY : {-half, half})
    {
        const double c[3] = {0, endY, 0};
        LocalHit cap;
        if (RaySphere(r, c, rad, maxT, cap) && cap.t < best.t)
        {
            // Only the cap's outer half belongs to the surface.
            double y = r.o[1] + cap.t * r.d[1];
            // With half = 2, a hit on the upper sphere at y = 1.5 lies within the capsule's body
            // and is dropped. With half = 0 both spheres are the same one and all of it counts.
            if ((endY < 0 && y <= endY) || (endY > 0 && y >= endY) || half == 0)
            {
                best = cap;
                found = true;
            }
        }
    }
    if (found)
    {
        hit = best;
    }
    return found;
}

// The basis is a rotation, so its transpose is its inverse; that is why the sums run down the
// columns. The direction is rotated but not normalised, so a t found in the local frame holds on
// the world ray too.
void ToLocalRay(const btTransform& pose, const NxRay& ray, LocalRay& out)
{
    // local = B^T (world - t).
    const btMatrix3x3& b = pose.getBasis();
    const btVector3& t = pose.getOrigin();
    // The difference is taken in double, as far from the origin a small offset between two large
    // coordinates is all that the casts work on.
    const double p[3] = {(double)ray.orig.x - t.x(), (double)ray.orig.y - t.y(), (double)ray.orig.z - t.z()};
    const double d[3] = {ray.dir.x, ray.dir.y, ray.dir.z};
    for (int c = 0; c < 3; ++c)
    {
        out.o[c] = b[0][c] * p[0] + b[1][c] * p[1] + b[2][c] * p[2];
        out.d[c] = b[0][c] * d[0] + b[1][c] * d[1] + b[2][c] * d[2];
    }
}

// Sums along the rows, the reverse of ToLocalRay, and normalises the result. A zero normal, as a
// sphere of radius 0 gives, stays zero instead of being divided by 0.
NxVec3 RotateToWorld(const btMatrix3x3& b, const double n[3])
{
    double w[3];
    for (int r = 0; r < 3; ++r)
    {
        w[r] = b[r][0] * n[0] + b[r][1] * n[1] + b[r][2] * n[2];
    }
    double len = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    if (len > 0)
    {
        for (double& v : w)
        {
            v /= len;
        }
    }
    return NxVec3((float)w[0], (float)w[1], (float)w[2]);
}

bool RayFinite(const NxRay& ray)
{
    return Finite(ray.orig) && Finite(ray.dir);
}
} // namespace

// Writes hit only when it returns true. The two unnamed arguments have no effect here: a
// successful cast fills the whole record whatever the caller's hints.
bool NxShape::raycast(const NxRay& worldRay, NxReal maxDistance, NxU32, NxRaycastHit& hit, bool) const
{
    // Written as a negated >= so that a NaN distance is refused too; an infinite one passes.
    if (!RayFinite(worldRay) || !(maxDistance >= 0))
    {
        return false;
    }
    // The pose straight from Bullet's frames: the body's (its centre of mass)
    // times the child's, or the trigger object's.
    btTransform world;
    if (m_Impl->childIndex >= 0 && m_Actor->m_Impl->compound &&
        m_Impl->childIndex < m_Actor->m_Impl->compound->getNumChildShapes())
    {
        world = m_Actor->m_Impl->body->getWorldTransform() *
                m_Actor->m_Impl->compound->getChildTransform(m_Impl->childIndex);
    }
    else if (m_Impl->triggerObject)
    {
        // Composed from the actor's present pose rather than read from the trigger object, which
        // simulate moves before the step and not after it.
        world = ToBt(m_Actor->getGlobalPose()) * ToBt(m_LocalPose);
    }
    else
    {
        world = ToBt(getGlobalPose());
    }
    LocalRay r;
    ToLocalRay(world, worldRay, r);
    LocalHit local;
    bool found = false;
    switch (m_Type)
    {
    case NX_SHAPE_BOX:
    {
        const double h[3] = {m_Dimensions.x, m_Dimensions.y, m_Dimensions.z};
        found = RayBox(r, h, maxDistance, local);
        break;
    }
    case NX_SHAPE_SPHERE:
    {
        const double c[3] = {0, 0, 0};
        found = RaySphere(r, c, m_Radius, maxDistance, local);
        break;
    }
    case NX_SHAPE_CAPSULE:
        // RayCapsule takes half the segment between the cap centres, so m_Height leaves out the
        // rounded ends.
        found = RayCapsule(r, m_Radius, 0.5 * m_Height, maxDistance, local);
        break;
    case NX_SHAPE_MESH:
    case NX_SHAPE_CONVEX:
    {
        NxLocalRay mr;
        std::copy(std::begin(r.o), std::end(r.o), mr.o);
        std::copy(std::begin(r.d), std::end(r.d), mr.d);
        NxLocalHit mh;
        found = m_Type == NX_SHAPE_MESH ? NxRayTriangleMesh(*m_TriangleMesh, mr, maxDistance,
                                                            (m_MeshFlags & NX_MESH_DOUBLE_SIDED) != 0, mh)
                                        : NxRayConvexMesh(*m_ConvexMesh, mr, maxDistance, mh);
        // Copied after a miss as well; found alone decides whether local is used.
        local.t = mh.t;
        std::copy(std::begin(mh.n), std::end(mh.n), local.n);
        local.face = mh.face;
        local.u = mh.u;
        local.v = mh.v;
        break;
    }
    case NX_SHAPE_HEIGHTFIELD:
    {
        NxLocalRay mr;
        std::copy(std::begin(r.o), std::end(r.o), mr.o);
        std::copy(std::begin(r.d), std::end(r.d), mr.d);
        NxLocalHit mh;
        found = NxRayHeightField(*m_Impl->heightField, mr, maxDistance, mh);
        local.t = mh.t;
        std::copy(std::begin(mh.n), std::end(mh.n), local.n);
        local.face = mh.face;
        local.u = mh.u;
        local.v = mh.v;
        break;
    }
    // A type without a case above, such as a wheel, is never hit.
    default:
        break;
    }
    if (!found)
    {
        return false;
    }
    hit.shape = const_cast<NxShape*>(this);
    hit.distance = (NxReal)local.t;
    // The impact is taken on the world ray with the local t, which spares transforming the point
    // back.
    hit.worldImpact = NxVec3((float)(worldRay.orig.x + local.t * worldRay.dir.x),
                             (float)(worldRay.orig.y + local.t * worldRay.dir.y),
                             (float)(worldRay.orig.z + local.t * worldRay.dir.z));
    hit.worldNormal = RotateToWorld(world.getBasis(), local.n);
    hit.faceID = local.face;
    hit.u = (NxReal)local.u;
    hit.v = (NxReal)local.v;
    hit.materialIndex = m_Material;
    // A height field can have a material per face; a face index beyond its table keeps the shape's
    // own material.
    if (m_Type == NX_SHAPE_HEIGHTFIELD && local.face < m_Impl->heightField->materials.size())
        hit.materialIndex = m_Impl->heightField->materials[local.face];
    hit.flags = NX_RAYCAST_SHAPE | NX_RAYCAST_IMPACT | NX_RAYCAST_NORMAL | NX_RAYCAST_FACE_INDEX |
                NX_RAYCAST_DISTANCE | NX_RAYCAST_UV | NX_RAYCAST_MATERIAL;
    return true;
}

namespace
{
// The part [0, maxDistance] of the ray inside the box (lo, hi); false when
// the ray passes it by.
bool ClipRayToBox(const NxRay& ray, const btVector3& lo, const btVector3& hi, double maxDistance,
                  double& tEnd)
{
    // Starting from 0 keeps a ray that begins inside the bounds, unlike in RayBox. With bounds
    // from -10 to 10 on x, a start at -20, direction 1 and maxDistance 100, the span becomes [10,
    // 30] and tEnd is 30.
    double t0 = 0, t1 = maxDistance;
    const double o[3] = {ray.orig.x, ray.orig.y, ray.orig.z};
    const double d[3] = {ray.dir.x, ray.dir.y, ray.dir.z};
    for (int i = 0; i < 3; ++i)
    {
        if (d[i] == 0)
        {
            if (o[i] < lo[i] || o[i] > hi[i])
            {
                return false;
            }
            continue;
        }
        double a = (lo[i] - o[i]) / d[i], b = (hi[i] - o[i]) / d[i];
        if (a > b)
        {
            std::swap(a, b);
        }
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    if (t0 > t1)
    {
        return false;
    }
    tEnd = t1;
    return true;
}

// Only lists the objects, so no exact cast or user callback runs while Bullet walks its tree. The
// objects pointer must be set before the walk.
struct ObjectCollector : btBroadphaseRayCallback
{
    std::vector<const btCollisionObject*>* objects;
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Each bit of groups admits one shape group: groups = 5 admits groups 0 and 2. Static and dynamic
// shapes are chosen by their actor, not by the shape.
bool ShapeWanted(const NxShape& shape, NxShapesType type, NxU32 groups)
{
    const bool dynamic = shape.getActor().isDynamic();
    if (!(type & (dynamic ? NX_DYNAMIC_SHAPES : NX_STATIC_SHAPES)))
    {
        return false;
    }
    if (shape.getFlag(NX_SF_DISABLE_RAYCASTING) || ((groups >> shape.getGroup()) & 1u) == 0)
    {
        return false;
    }
    return true;
}

// The shapes a Bullet object stands for: a trigger, or an actor's bodily ones.
template <class F> bool ForShapesOf(const btCollisionObject* object, F&& f)
{
    ObjectTag* tag = TagOf(object);
    // An object without a tag or an actor has no shapes to offer; true lets the walk go on to the
    // next object.
    if (tag == nullptr || tag->actor == nullptr)
    {
        return true;
    }
    if (tag->trigger != nullptr)
    {
        return f(*tag->trigger);
    }
    NxActor& actor = *tag->actor;
    for (NxU32 i = 0; i < actor.getNbShapes(); ++i)
    {
        NxShape* s = actor.getShapes()[i];
        // Triggers are passed over here because each is reached through its own Bullet object in
        // the branch above; otherwise it would be visited twice.
        if ((s->getFlags() & NX_TRIGGER_ENABLE) == 0 && !f(*s))
        {
            return false;
        }
    }
    return true;
}
} // namespace

namespace
{
// Runs f(shape) on every wanted shape whose object's bounds the ray crosses
// within maxDistance; f returns false to stop.
template <class F>
bool CastThroughScene(btDiscreteDynamicsWorld& world, const NxPhysicsSDK& sdk, const NxRay& ray,
                      NxShapesType type, NxU32 groups, NxReal maxDistance, F&& f)
{
    // An infinite distance is let through, since the clip below cuts it to the broadphase bounds
    // for a ray with a non-zero direction.
    if (!RayFinite(ray) || std::isnan(maxDistance))
    {
        NX_REPORT(sdk, NXE_INVALID_PARAMETER, "NxScene::raycast: the ray or its distance is not finite");
        return false;
    }
    if (maxDistance < 0)
    {
        return false;
    }
    btVector3 lo, hi;
    world.getBroadphase()->getBroadphaseAabb(lo, hi);
    double tEnd = 0;
    if (lo.x() > hi.x() || !ClipRayToBox(ray, lo, hi, maxDistance, tEnd))
    {
        return false;
    }
    // A little beyond: Bullet's box test wants the segment to pass into a
    // box, and a flat one (a plane) at the very end would be missed. Only
    // the shapes' own casts decide what is hit within the distance.
    tEnd += std::max(1e-3, tEnd * 1e-6);
    const btVector3 from = ToBt(ray.orig);
    const btVector3 to = from + ToBt(ray.dir) * btScalar(tEnd);
    // Kept per thread so that repeated casts reuse the vector's storage.
    thread_local std::vector<const btCollisionObject*> objects;
    objects.clear();
    ObjectCollector collector;
    collector.objects = &objects;
    // Bullet's test measures along a unit direction, so m_lambda_max is a length in world units,
    // while tEnd counts multiples of ray.dir. A direction of (2, 0, 0) with tEnd = 5 gives a
    // length of 10.
    btVector3 direction = to - from;
    btScalar length = direction.length();
    if (length > 0)
    {
        direction /= length;
    }
    else
    {
        direction = ToBt(ray.dir);
    }
    for (int i = 0; i < 3; ++i)
    {
        // A zero component gets a huge inverse in place of a division by zero; the sign tells
        // Bullet which side of a box comes first on that axis.
        collector.m_rayDirectionInverse[i] = direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[i];
        collector.m_signs[i] = collector.m_rayDirectionInverse[i] < 0;
    }
    collector.m_lambda_max = length;
    world.getBroadphase()->rayTest(from, to, collector);
    for (const btCollisionObject* object : objects)
    {
        // An unwanted shape answers true, so it is skipped without ending the walk.
        bool keepGoing = ForShapesOf(object, [&](NxShape& shape)
                                     { return !ShapeWanted(shape, type, groups) || f(shape); });
        if (!keepGoing)
        {
            return false;
        }
    }
    return true;
}
} // namespace

bool NxScene::raycastAnyShape(const NxRay& ray, NxShapesType shapeType, NxU32 groups,
                              NxReal maxDistance) const
{
    bool found = false;
    CastThroughScene(m_Impl->world, *m_Sdk, ray, shapeType, groups, maxDistance,
                     [&](NxShape& shape)
                     {
                         NxRaycastHit hit;
                         found = shape.raycast(ray, maxDistance, 0, hit, true);
                         // The first hit ends the walk, so found cannot be overwritten by a later
                         // miss.
                         return !found;
                     });
    return found;
}

NxShape* NxScene::raycastClosestShape(const NxRay& ray, NxShapesType shapeType, NxRaycastHit& hit,
                                      NxU32 groups, NxReal maxDistance, NxU32 hintFlags) const
{
    NxRaycastHit best;
    // Any finite hit beats this start value. All distances count along the same ray.dir, so they
    // compare across shapes; on a tie the shape met first stays.
    best.distance = INFINITY;
    CastThroughScene(m_Impl->world, *m_Sdk, ray, shapeType, groups, maxDistance,
                     [&](NxShape& shape)
                     {
                         NxRaycastHit h;
                         if (shape.raycast(ray, maxDistance, hintFlags, h, false) &&
                             h.distance < best.distance)
                         {
                             best = h;
                         }
                         return true;
                     });
    // On a miss the caller's hit is left as it was.
    if (best.shape == nullptr)
    {
        return nullptr;
    }
    hit = best;
    return best.shape;
}

NxU32 NxScene::raycastAllShapes(const NxRay& ray, NxUserRaycastReport& report, NxShapesType shapeType,
                                NxU32 groups, NxReal maxDistance, NxU32 hintFlags) const
{
    NxU32 count = 0;
    CastThroughScene(m_Impl->world, *m_Sdk, ray, shapeType, groups, maxDistance,
                     [&](NxShape& shape)
                     {
                         NxRaycastHit h;
                         if (!shape.raycast(ray, maxDistance, hintFlags, h, false))
                         {
                             return true;
                         }
                         // Counted before the report answers, so the hit at which it stops the
                         // walk is included. Hits come in the order of the walk, not by distance,
                         // at most one per shape.
                         ++count;
                         return report.onHit(h);
                     });
    return count;
}

namespace
{
// The box query's counterpart of ObjectCollector: it lists candidates and leaves the test of each
// shape's bounds for afterwards.
struct AabbCollector : btBroadphaseAabbCallback
{
    std::vector<const btCollisionObject*>* objects;
    bool process(const btBroadphaseProxy* proxy) override
    {
        objects->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};
} // namespace

NxU32 NxScene::overlapAABBShapes(const NxBounds3& worldBounds, NxShapesType shapeType, NxU32 maxShapes,
                                 NxShape** shapes, NxU32 groups) const
{
    if (!Finite(worldBounds.min) || !Finite(worldBounds.max))
    {
        NX_REPORT(*m_Sdk, NXE_INVALID_PARAMETER, "NxScene::overlapAABBShapes: the bounds are not finite");
        return 0;
    }
    std::vector<const btCollisionObject*> objects;
    AabbCollector collector;
    collector.objects = &objects;
    m_Impl->world.getBroadphase()->aabbTest(ToBt(worldBounds.min), ToBt(worldBounds.max), collector);
    NxU32 count = 0;
    for (const btCollisionObject* object : objects)
    {
        // The walk inside one object stops when the array is full, but its result is not used, so
        // the limit is checked again per object. It also keeps maxShapes = 0 from writing
        // anything.
        if (count >= maxShapes)
        {
            break;
        }
        ForShapesOf(object,
                    [&](NxShape& shape)
                    {
                        // Filters as ShapeWanted does, except that NX_SF_DISABLE_RAYCASTING plays
                        // no part in a box query.
                        const bool dynamic = shape.getActor().isDynamic();
                        if (!(shapeType & (dynamic ? NX_DYNAMIC_SHAPES : NX_STATIC_SHAPES)) ||
                            ((groups >> shape.getGroup()) & 1u) == 0)
                        {
                            return true;
                        }
                        NxBounds3 b;
                        // The broadphase knows only the bounds of the whole object, so each
                        // shape's own are tested. Touching counts, and as bounds are compared, a
                        // rotated shape may be listed although its surface stays clear of the box.
                        shape.getWorldBounds(b);
                        if (b.min.x <= worldBounds.max.x && b.max.x >= worldBounds.min.x &&
                            b.min.y <= worldBounds.max.y && b.max.y >= worldBounds.min.y &&
                            b.min.z <= worldBounds.max.z && b.max.z >= worldBounds.min.z)
                        {
                            shapes[count++] = &shape;
                        }
                        return count < maxShapes;
                    });
    }
    // A result equal to maxShapes may mean that further shapes were left out.
    return count;
}
