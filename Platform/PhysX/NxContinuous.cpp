// Continuous collision: skeletons, and the sweep of each fast body's
// skeletons from where it is to where it would be, just before Bullet moves
// the bodies.
#include "Platform/PhysX/NxSceneImpl.h"

#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// What a CCD skeleton's sphere may stop at where it stands: a static actor's
// solid shapes, and with dynamic-dynamic sweeping any other actor's that
// does not move this step (kinematic or asleep), as far as the pair rules let
// the two touch at all. Bodies that move are met by the pair sweep below.
struct ContinuousSweep : btCollisionWorld::ClosestConvexResultCallback
{
    ContinuousSweep(btCollisionObject* own, bool dynamicToo, const PairFilter& filter)
        : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)), m_Own(own),
          m_DynamicToo(dynamicToo), m_Filter(filter)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == m_Own || object->getInternalType() != btCollisionObject::CO_RIGID_BODY ||
            (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return false;
        const ObjectTag* tag = TagOf(object);
        if (tag == nullptr || tag->actor == nullptr || (tag->actor->isDynamic() && !m_DynamicToo))
            return false;
        if (tag->actor->isDynamic() && Moves(object))
            return false;
        return m_Filter.needBroadphaseCollision(m_Own->getBroadphaseHandle(), proxy);
    }
    static bool Moves(const btCollisionObject* object)
    {
        return object->isActive() && !object->isStaticOrKinematicObject();
    }
    btCollisionObject* m_Own;
    bool m_DynamicToo;
    const PairFilter& m_Filter;
};

// A simulated body's step as Bullet would integrate it, and the share of it
// the body is let move.
struct BodyMotion
{
    NxActor* actor;
    btRigidBody* body;
    btTransform predicted;
    btVector3 displacement;
    btScalar fraction = 1;
};

// Two moving bodies whose sweep met: they share one fraction, so both end
// the step where they first touched.
struct PairHit
{
    size_t a, b;
};
} // namespace

// Each fast body's skeletons are swept from where they are to where the body
// would be. Against what stands still this step the sweep is the body's own;
// against another moving body it is the sweep relative to that body (the
// skeleton's path less the other's displacement, against the other where it
// is now), so two bodies meeting head-on or crossing find the moment they
// touch however fast each goes. Such a pair then moves only to that moment
// together, as does anything that met either of them.
void SceneWorld::integrateTransforms(btScalar timeStep)
{
    auto& im = *static_cast<NxScene::Impl*>(getWorldUserInfo());
    std::vector<BodyMotion> moving;
    std::vector<PairHit> pairs;
    const btScalar epsilon = std::max<btScalar>(0, im.owner->getPhysicsSDK().getParameter(NX_CCD_EPSILON));
    if (im.owner->getPhysicsSDK().getParameter(NX_CONTINUOUS_CD) != 0)
    {
        for (NxActor* actor : im.dynamicActors)
        {
            btRigidBody* body = actor->impl()->body.get();
            if (!actor->impl()->inWorld || !ContinuousSweep::Moves(body))
                continue;
            BodyMotion m{actor, body, btTransform(), btVector3(0, 0, 0)};
            body->predictIntegratedTransform(timeStep, m.predicted);
            m.displacement = m.predicted.getOrigin() - body->getWorldTransform().getOrigin();
            if (std::isfinite(m.displacement.length2()))
                moving.push_back(m);
        }
        for (size_t i = 0; i < moving.size(); ++i)
        {
            BodyMotion& m = moving[i];
            NxActor* actor = m.actor;
            btRigidBody* body = m.body;
            if (!(m.displacement.length() > actor->getCCDMotionThreshold()))
                continue;
            for (NxU32 s = 0; s < actor->getNbShapes(); ++s)
            {
                NxShape* shape = actor->getShapes()[s];
                const NxCCDSkeleton* skeleton = shape->getCCDSkeleton();
                const int child = shape->impl()->childIndex;
                if (skeleton == nullptr || child < 0 || skeleton->getInnerRadius() <= 0)
                    continue;
                const btTransform local = actor->impl()->compound->getChildTransform(child);
                const btVector3 centre = ToBt(skeleton->getCentre());
                btTransform from, to;
                from.setIdentity();
                to.setIdentity();
                from.setOrigin(body->getWorldTransform() * (local * centre));
                to.setOrigin(m.predicted * (local * centre));
                btSphereShape sphere(skeleton->getInnerRadius());
                const bool dynamicToo = shape->getFlag(NX_SF_DYNAMIC_DYNAMIC_CCD);
                ContinuousSweep sweep(body, dynamicToo, im.filter);
                convexSweepTest(&sphere, from, to, sweep, epsilon);
                if (sweep.hasHit())
                    m.fraction = std::min(m.fraction, sweep.m_closestHitFraction);
                if (!dynamicToo)
                    continue;
                btVector3 sphereMin, sphereMax;
                sphere.getAabb(from, sphereMin, sphereMax);
                for (size_t j = 0; j < moving.size(); ++j)
                {
                    const BodyMotion& other = moving[j];
                    if (j == i || !im.filter.needBroadphaseCollision(body->getBroadphaseHandle(),
                                                                     other.body->getBroadphaseHandle()))
                        continue;
                    // In the other's frame the skeleton moves by its own
                    // displacement less the other's.
                    const btVector3 relative = (to.getOrigin() - from.getOrigin()) - other.displacement;
                    btVector3 otherMin, otherMax;
                    other.body->getCollisionShape()->getAabb(other.body->getWorldTransform(), otherMin,
                                                             otherMax);
                    btVector3 lo = sphereMin, hi = sphereMax;
                    lo.setMin(sphereMin + relative);
                    hi.setMax(sphereMax + relative);
                    if (!TestAabbAgainstAabb2(lo, hi, otherMin, otherMax))
                        continue;
                    btTransform relativeTo = from;
                    relativeTo.setOrigin(from.getOrigin() + relative);
                    btCollisionWorld::ClosestConvexResultCallback hit(from.getOrigin(),
                                                                      relativeTo.getOrigin());
                    objectQuerySingle(&sphere, from, relativeTo, other.body, other.body->getCollisionShape(),
                                      other.body->getWorldTransform(), hit, epsilon);
                    if (!hit.hasHit())
                        continue;
                    m.fraction = std::min(m.fraction, hit.m_closestHitFraction);
                    pairs.push_back({i, j});
                }
            }
        }
        // A pair that met moves to the earlier of the two bodies' first
        // touches, whatever else either met, and so on along the pairs.
        for (bool changed = !pairs.empty(); changed;)
        {
            changed = false;
            for (const PairHit& p : pairs)
            {
                const btScalar f = std::min(moving[p.a].fraction, moving[p.b].fraction);
                changed = changed || moving[p.a].fraction != f || moving[p.b].fraction != f;
                moving[p.a].fraction = moving[p.b].fraction = f;
            }
        }
    }
    // Bullet integrates by the velocities: scaled, a body ends the step where
    // its skeleton first touched; the step after it meets the contact with
    // its own velocity again.
    std::vector<std::pair<btVector3, btVector3>> velocities;
    for (const BodyMotion& m : moving)
    {
        velocities.emplace_back(m.body->getLinearVelocity(), m.body->getAngularVelocity());
        if (m.fraction < 1)
        {
            m.body->setLinearVelocity(m.body->getLinearVelocity() * m.fraction);
            m.body->setAngularVelocity(m.body->getAngularVelocity() * m.fraction);
        }
    }
    btSoftRigidDynamicsWorld::integrateTransforms(timeStep);
    for (size_t i = 0; i < moving.size(); ++i)
        if (moving[i].fraction < 1)
        {
            moving[i].body->setLinearVelocity(velocities[i].first);
            moving[i].body->setAngularVelocity(velocities[i].second);
        }
}

NxCCDSkeleton* NxPhysicsSDK::createCCDSkeleton(const NxSimpleTriangleMesh& mesh)
{
    auto refuse = [this]()
    {
        NX_REPORT(*this, NXE_INVALID_PARAMETER, "NxPhysicsSDK::createCCDSkeleton: invalid mesh");
        return nullptr;
    };
    if (mesh.numVertices == 0 || mesh.numTriangles == 0 || mesh.points == nullptr ||
        mesh.triangles == nullptr || mesh.pointStrideBytes < 12 || mesh.triangleStrideBytes < 12 ||
        mesh.numVertices > (1u << 20) || mesh.numTriangles > (1u << 20))
        return refuse();
    auto skeleton = std::make_unique<NxCCDSkeleton>();
    const auto* points = static_cast<const unsigned char*>(mesh.points);
    const auto* triangles = static_cast<const unsigned char*>(mesh.triangles);
    NxVec3 sum;
    for (NxU32 i = 0; i < mesh.numVertices; ++i)
    {
        float p[3];
        std::memcpy(p, points + size_t(i) * mesh.pointStrideBytes, sizeof(p));
        const NxVec3 point(p[0], p[1], p[2]);
        if (!Finite(point))
            return refuse();
        skeleton->m_Points.push_back(point);
        sum = NxVec3(sum.x + point.x, sum.y + point.y, sum.z + point.z);
    }
    const float share = 1.0f / (float)mesh.numVertices;
    const NxVec3 centre(sum.x * share, sum.y * share, sum.z * share);
    // The inner sphere: the nearest of the triangles' planes to the centre.
    float inner = std::numeric_limits<float>::max();
    for (NxU32 t = 0; t < mesh.numTriangles; ++t)
    {
        NxU32 index[3];
        std::memcpy(index, triangles + size_t(t) * mesh.triangleStrideBytes, sizeof(index));
        for (NxU32 v : index)
            if (v >= mesh.numVertices)
                return refuse();
        skeleton->m_Triangles.insert(skeleton->m_Triangles.end(), index, index + 3);
        const btVector3 a = ToBt(skeleton->m_Points[index[0]]), b = ToBt(skeleton->m_Points[index[1]]),
                        c = ToBt(skeleton->m_Points[index[2]]);
        btVector3 normal = (b - a).cross(c - a);
        if (normal.length2() <= 0)
            continue;
        normal.normalize();
        inner = std::min(inner, (float)std::fabs(normal.dot(a - ToBt(centre))));
    }
    if (!(inner > 0) || inner == std::numeric_limits<float>::max())
        return refuse();
    skeleton->m_InnerRadius = inner;
    skeleton->m_Centre = centre;
    m_CCDSkeletons.push_back(skeleton.get());
    return skeleton.release();
}

void NxPhysicsSDK::releaseCCDSkeleton(NxCCDSkeleton& skeleton)
{
    auto it = std::find(m_CCDSkeletons.begin(), m_CCDSkeletons.end(), &skeleton);
    if (it == m_CCDSkeletons.end() || skeleton.m_References > 0)
    {
        NX_REPORT(*this, NXE_INVALID_PARAMETER,
                  it == m_CCDSkeletons.end()
                      ? "NxPhysicsSDK::releaseCCDSkeleton: not a skeleton of this SDK"
                      : "NxPhysicsSDK::releaseCCDSkeleton: the skeleton is still in use");
        return;
    }
    m_CCDSkeletons.erase(it);
    delete &skeleton;
}
