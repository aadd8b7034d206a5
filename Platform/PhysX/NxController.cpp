// The kit's capsule controllers over Bullet's convex sweeps. The capsule is
// swept with its radius grown by the skin width, so it comes to rest that
// far from what it touches. A move has three passes: up by the step offset
// (only when it moves sideways) plus the move's rise, sideways with up to
// eight slides along what it meets (along a walkable surface the slide
// follows its slope at the move's horizontal speed, so a ramp is climbed
// without any step as fast as with one; walls, edges and
// slopes steeper than the limit stop the sideways part only and the slide
// stays level), and down by what it rose plus the move's fall. When the down pass of a move
// that stepped up lands on a slope steeper than the limit, or on nothing
// lower than the step's height, the move is made again without the step.
#include "Platform/PhysX/NxController.h"
#include "Platform/PhysX/NxBulletMath.h"
#include "Platform/PhysX/NxJointImpl.h"
#include "Platform/PhysX/NxPhysics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kMaxSlides = 8;
// The step rises this much above the step offset, so that a step exactly as
// high as the offset is cleared despite the sweeps' tolerance.
constexpr btScalar kStepClearance = 0.005f;
constexpr btScalar kContactEpsilon = 1e-4f;
// A slide up a walkable surface keeps the move's horizontal speed up to a
// slope of 80 degrees: it rises at most tan(80) times its horizontal part.
constexpr btScalar kSteepestFullSpeedClimb = 5.671282f;

bool Finite(double v)
{
    return std::isfinite(v);
}

struct SweepHit
{
    bool hit = false;
    btScalar fraction = 1;
    btVector3 point, normal;
    NxShape* shape = nullptr;
    NxActor* actor = nullptr;
};

// The closest shape met that the move collides with: not the controller's
// own actor, not a trigger, a group in the active ones, and only when moving
// into it (a capsule already touching what it moves away from passes).
struct SweepCallback : btCollisionWorld::ConvexResultCallback
{
    SweepCallback(const NxActor* own, NxU32 groups, const btVector3& direction)
        : m_Own(own), m_Groups(groups), m_Direction(direction)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)
            return false;
        NxActor* actor = nullptr;
        NxShapeOfObject(object, -1, &actor);
        return actor != nullptr && actor != m_Own;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                    result.m_hitNormalLocal;
        if (normal.dot(m_Direction) > -kContactEpsilon)
            return 1;
        const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        NxActor* actor = nullptr;
        NxShape* shape = NxShapeOfObject(result.m_hitCollisionObject, child, &actor);
        if (shape != nullptr && (m_Groups & (1u << shape->getGroup())) == 0)
            return 1;
        if (result.m_hitFraction >= best.fraction && best.hit)
            return best.fraction;
        best.hit = true;
        best.fraction = result.m_hitFraction;
        best.point = result.m_hitPointLocal;
        best.normal = normal.normalized();
        best.shape = shape;
        best.actor = actor;
        m_closestHitFraction = result.m_hitFraction;
        return result.m_hitFraction;
    }
    const NxActor* m_Own;
    NxU32 m_Groups;
    btVector3 m_Direction;
    SweepHit best;
};

struct MoveContext
{
    NxScene* scene;
    NxController* controller;
    NxControllerManager* manager;
    NxUserControllerHitReport* report;
    btCollisionWorld* world;
    const NxActor* own;
    NxU32 groups;
    btCapsuleShape* capsule;
    bool collide;
};

void Report(MoveContext& m, const SweepHit& hit, const btVector3& direction, btScalar length)
{
    if (m.report == nullptr)
        return;
    if (NxController* other = m.manager->controllerOfActor(hit.actor))
    {
        NxControllersHit h;
        h.controller = m.controller;
        h.other = other;
        m.report->onControllerHit(h);
        return;
    }
    if (hit.shape == nullptr)
        return;
    NxControllerShapeHit h;
    h.controller = m.controller;
    h.shape = hit.shape;
    h.worldPos = NxExtendedVec3(hit.point.x(), hit.point.y(), hit.point.z());
    h.worldNormal = FromBt(hit.normal);
    h.dir = FromBt(direction);
    h.length = (NxReal)length;
    m.report->onShapeHit(h);
}

// Sweeps from position along motion; moves position as far as it can go and
// gives what it met.
SweepHit Sweep(MoveContext& m, btVector3& position, const btVector3& motion, bool report)
{
    SweepHit none;
    const btScalar length = motion.length();
    if (length < 1e-7f)
        return none;
    if (!m.collide)
    {
        position += motion;
        return none;
    }
    const btVector3 direction = motion / length;
    btTransform from(btQuaternion::getIdentity(), position);
    btTransform to(btQuaternion::getIdentity(), position + motion);
    SweepCallback callback(m.own, m.groups, direction);
    m.world->convexSweepTest(m.capsule, from, to, callback);
    if (!callback.best.hit)
    {
        position += motion;
        return none;
    }
    // Stop a hair short so the next sweep does not start inside.
    const btScalar travel = std::max<btScalar>(0, callback.best.fraction * length - kContactEpsilon);
    position += direction * travel;
    if (report)
        Report(m, callback.best, direction, length);
    return callback.best;
}

struct PassResult
{
    btVector3 position;
    NxU32 flags = 0;
    bool landedSteep = false; // on a slope too steep, or higher than the step
    bool landed = false;
};

PassResult RunPasses(MoveContext& m, const btVector3& start, const btVector3& displacement,
                     btScalar stepOffset, btScalar slopeLimit, btScalar minDistance, bool report)
{
    PassResult r;
    btVector3 position = start;
    const btVector3 up(0, 1, 0);
    const btScalar rise = std::max<btScalar>(displacement.y(), 0);
    const btScalar fall = std::max<btScalar>(-displacement.y(), 0);
    btVector3 side(displacement.x(), 0, displacement.z());
    const bool sideways = side.length() > std::max<btScalar>(minDistance, 1e-7f);
    const btScalar lift = sideways && stepOffset > 0 ? stepOffset + kStepClearance : 0;

    // Up.
    btScalar risen = 0;
    if (rise + lift > 0)
    {
        const btVector3 before = position;
        const SweepHit hit = Sweep(m, position, up * (rise + lift), report);
        risen = position.y() - before.y();
        if (hit.hit && risen < rise)
            r.flags |= NXCC_COLLISION_UP;
    }
    const btScalar stepRisen = std::max<btScalar>(0, risen - rise);

    // Sideways, sliding level along what it meets.
    if (sideways)
    {
        btVector3 remaining = side;
        for (int i = 0; i < kMaxSlides && remaining.length() > std::max<btScalar>(minDistance, 1e-7f); ++i)
        {
            const btScalar length = remaining.length();
            const btVector3 before = position;
            const SweepHit hit = Sweep(m, position, remaining, report);
            if (!hit.hit)
                break;
            r.flags |= NXCC_COLLISION_SIDES;
            const btScalar moved = (position - before).length();
            remaining = remaining * ((length - moved) / length);
            if (hit.normal.y() >= slopeLimit && hit.normal.y() > kContactEpsilon)
            {
                // A walkable surface: the rest of the move goes on along it
                // at the same horizontal speed, rising with a slope as a
                // step's lift and landing would carry it (sliding along the
                // plane would give up cos^2 of the slope's angle).
                const btVector3 flat(remaining.x(), 0, remaining.z());
                const btScalar climb =
                    -(hit.normal.x() * flat.x() + hit.normal.z() * flat.z()) / hit.normal.y();
                remaining = flat + up * climb;
                // A surface steeper than 80 degrees is walkable only under a
                // slope limit above that. Kept whole there, the horizontal
                // part would lift the capsule many times the move (57 times
                // a degree short of upright, a wall to the eye), so the slide
                // keeps an 80-degree slope's rise and goes slower.
                const btScalar most = kSteepestFullSpeedClimb * flat.length();
                if (climb > most)
                    remaining *= most / climb;
                continue;
            }
            btVector3 normal(hit.normal.x(), 0, hit.normal.z());
            if (normal.length2() < 1e-8f)
                break;
            normal.normalize();
            remaining -= normal * remaining.dot(normal);
        }
    }

    // Down by what it rose for the step plus the move's own fall.
    const btScalar down = stepRisen + fall;
    if (down > 0)
    {
        const SweepHit hit = Sweep(m, position, -up * down, report);
        if (hit.hit)
        {
            r.landed = true;
            if (hit.normal.y() > 0)
                r.flags |= NXCC_COLLISION_DOWN;
            if (stepRisen > 0)
            {
                // The step holds when the surface it came down on is no
                // higher than the step above where it started, and walkable.
                // Sweeps see shapes through their margins (edges a little
                // round), so an exact ray just beyond the contact in the
                // walking direction measures the surface.
                const btScalar bottom = start.y() - m.capsule->getHalfHeight() - m.capsule->getRadius();
                const btVector3 probe(hit.point.x(), bottom + stepOffset + 0.5f, hit.point.z());
                const btVector3 ahead = probe + side.normalized() * 0.05f;
                NxRaycastHit surface;
                if (m.scene->raycastClosestShape(NxRay(FromBt(ahead), NxVec3(0, -1, 0)), NX_ALL_SHAPES,
                                                 surface, m.groups, 1.0f) != nullptr &&
                    &surface.shape->getActor() != m.own)
                {
                    const bool tooHigh = surface.worldImpact.y - bottom > stepOffset + kStepClearance;
                    r.landedSteep = tooHigh || surface.worldNormal.y < slopeLimit;
                }
                else
                {
                    r.landedSteep = hit.normal.y() < slopeLimit;
                }
            }
            else
            {
                r.landedSteep = hit.normal.y() < slopeLimit;
            }
        }
    }
    r.position = position;
    return r;
}
} // namespace

bool NxCapsuleControllerDesc::isValid() const
{
    if (!Finite(position.x) || !Finite(position.y) || !Finite(position.z))
        return false;
    if (!std::isfinite(slopeLimit) || !std::isfinite(skinWidth) || !std::isfinite(stepOffset) ||
        !std::isfinite(radius) || !std::isfinite(height))
        return false;
    return upDirection == NX_Y && slopeLimit >= 0 && skinWidth >= 0 && stepOffset >= 0 && radius > 0 &&
           height > 0;
}

NxControllerManager* NxCreateControllerManager(NxUserAllocator*)
{
    return new NxControllerManager();
}

void NxControllerManager::release()
{
    while (!m_Controllers.empty())
        releaseController(*m_Controllers.back());
    delete this;
}

NxController* NxControllerManager::createController(NxScene* scene, const NxCapsuleControllerDesc& desc)
{
    if (scene == nullptr)
        return nullptr;
    if (!desc.isValid())
    {
        scene->getPhysicsSDK().reportError(
            NXE_INVALID_PARAMETER, "NxControllerManager::createController: invalid controller description",
            __FILE__, __LINE__);
        return nullptr;
    }
    NxCapsuleShapeDesc capsule;
    capsule.radius = desc.radius;
    capsule.height = desc.height;
    NxBodyDesc body;
    body.mass = 1;
    body.massSpaceInertia = NxVec3(1, 1, 1);
    body.flags = NX_BF_KINEMATIC | NX_BF_DISABLE_GRAVITY;
    NxActorDesc actorDesc;
    actorDesc.shapes.push_back(&capsule);
    actorDesc.body = &body;
    actorDesc.globalPose.t =
        NxVec3((NxReal)desc.position.x, (NxReal)desc.position.y, (NxReal)desc.position.z);
    NxActor* actor = scene->createActor(actorDesc);
    if (actor == nullptr)
        return nullptr;
    auto* controller = new NxController();
    controller->m_Manager = this;
    controller->m_Scene = scene;
    controller->m_Actor = actor;
    controller->m_Desc = desc;
    controller->m_Position = desc.position;
    controller->m_UserData = desc.userData;
    m_Controllers.push_back(controller);
    return controller;
}

void NxControllerManager::releaseController(NxController& controller)
{
    auto it = std::find(m_Controllers.begin(), m_Controllers.end(), &controller);
    if (it == m_Controllers.end())
        return;
    m_Controllers.erase(it);
    if (controller.m_Actor != nullptr)
        controller.m_Scene->releaseActor(*controller.m_Actor);
    delete &controller;
}

NxController* NxControllerManager::controllerOfActor(const NxActor* actor) const
{
    if (actor == nullptr)
        return nullptr;
    for (NxController* c : m_Controllers)
    {
        if (c->m_Actor == actor)
            return c;
    }
    return nullptr;
}

bool NxController::setPosition(const NxExtendedVec3& position)
{
    if (!Finite(position.x) || !Finite(position.y) || !Finite(position.z))
    {
        m_Scene->getPhysicsSDK().reportError(
            NXE_INVALID_PARAMETER, "NxController::setPosition: invalid position", __FILE__, __LINE__);
        return false;
    }
    m_Position = position;
    m_Actor->setGlobalPosition(NxVec3((NxReal)position.x, (NxReal)position.y, (NxReal)position.z));
    return true;
}

void NxController::setStepOffset(NxReal offset)
{
    if (std::isfinite(offset) && offset >= 0)
        m_Desc.stepOffset = offset;
}

bool NxController::setRadius(NxReal radius)
{
    if (!std::isfinite(radius) || radius <= 0)
        return false;
    m_Desc.radius = radius;
    if (m_Actor->getNbShapes() > 0)
        m_Actor->getShapes()[0]->setRadius(radius);
    return true;
}

bool NxController::setHeight(NxReal height)
{
    if (!std::isfinite(height) || height <= 0)
        return false;
    m_Desc.height = height;
    if (m_Actor->getNbShapes() > 0)
        m_Actor->getShapes()[0]->setHeight(height);
    return true;
}

void NxController::move(const NxVec3& displacement, NxU32 activeGroups, NxReal minDistance,
                        NxU32& collisionFlags, NxReal, const void*)
{
    collisionFlags = 0;
    if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) || !std::isfinite(displacement.z) ||
        !std::isfinite(minDistance))
    {
        m_Scene->getPhysicsSDK().reportError(NXE_INVALID_PARAMETER,
                                             "NxController::move: invalid displacement", __FILE__, __LINE__);
        return;
    }
    btCapsuleShape capsule(m_Desc.radius + m_Desc.skinWidth, m_Desc.height);
    MoveContext m{m_Scene, this,         m_Manager, m_Desc.callback, &NxSceneWorld(*m_Scene),
                  m_Actor, activeGroups, &capsule,  m_Collision};
    const btVector3 start((btScalar)m_Position.x, (btScalar)m_Position.y, (btScalar)m_Position.z);
    const btVector3 motion(displacement.x, displacement.y, displacement.z);
    const btScalar minimum = std::max<NxReal>(minDistance, 0);
    if (motion.length() < minimum)
        return;
    // A first run without reports decides whether the step holds; the run
    // that counts reports what it meets.
    PassResult trial = RunPasses(m, start, motion, m_Desc.stepOffset, m_Desc.slopeLimit, minimum, false);
    const bool keepStep = !trial.landedSteep;
    PassResult result =
        RunPasses(m, start, motion, keepStep ? m_Desc.stepOffset : 0, m_Desc.slopeLimit, minimum, true);
    collisionFlags = result.flags;
    m_Position = NxExtendedVec3(result.position.x(), result.position.y(), result.position.z());
    m_Actor->setGlobalPosition(FromBt(result.position));
}
