// Continuous collision: skeletons, and the sweep of each fast body's
// skeletons from where it is to where it would be, just before Bullet moves
// the bodies.
#include "Platform/PhysX/NxSceneImpl.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// What a CCD skeleton's sphere may stop at: a static actor's solid shapes,
// and with dynamic-dynamic sweeping any other actor's, as far as the pair
// rules let the two touch at all.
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
        return m_Filter.needBroadphaseCollision(m_Own->getBroadphaseHandle(), proxy);
    }
    btCollisionObject* m_Own;
    bool m_DynamicToo;
    const PairFilter& m_Filter;
};

struct ClampedBody
{
    btRigidBody* body;
    btVector3 linear, angular;
};
} // namespace

void SceneWorld::integrateTransforms(btScalar timeStep)
{
    auto& im = *static_cast<NxScene::Impl*>(getWorldUserInfo());
    std::vector<ClampedBody> clamped;
    const btScalar epsilon = std::max<btScalar>(0, im.owner->getPhysicsSDK().getParameter(NX_CCD_EPSILON));
    if (im.owner->getPhysicsSDK().getParameter(NX_CONTINUOUS_CD) != 0)
        for (NxActor* actor : im.dynamicActors)
        {
            btRigidBody* body = actor->impl()->body.get();
            if (!actor->impl()->inWorld || !body->isActive() || body->isStaticOrKinematicObject())
                continue;
            btTransform predicted;
            body->predictIntegratedTransform(timeStep, predicted);
            const btScalar motion = (predicted.getOrigin() - body->getWorldTransform().getOrigin()).length();
            if (!(motion > actor->getCCDMotionThreshold()) || !std::isfinite(motion))
                continue;
            btScalar fraction = 1;
            for (NxU32 i = 0; i < actor->getNbShapes(); ++i)
            {
                NxShape* shape = actor->getShapes()[i];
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
                to.setOrigin(predicted * (local * centre));
                btSphereShape sphere(skeleton->getInnerRadius());
                ContinuousSweep sweep(body, shape->getFlag(NX_SF_DYNAMIC_DYNAMIC_CCD), im.filter);
                convexSweepTest(&sphere, from, to, sweep, epsilon);
                if (sweep.hasHit())
                    fraction = std::min(fraction, sweep.m_closestHitFraction);
            }
            if (fraction >= 1)
                continue;
            // Bullet integrates by the velocities: scaled, the body ends the
            // step where its skeleton first touched; the step after it meets
            // the contact with its own velocity again.
            clamped.push_back({body, body->getLinearVelocity(), body->getAngularVelocity()});
            body->setLinearVelocity(body->getLinearVelocity() * fraction);
            body->setAngularVelocity(body->getAngularVelocity() * fraction);
        }
    btSoftRigidDynamicsWorld::integrateTransforms(timeStep);
    for (const ClampedBody& c : clamped)
    {
        c.body->setLinearVelocity(c.linear);
        c.body->setAngularVelocity(c.angular);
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
