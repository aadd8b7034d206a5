#pragma once
// Inside the kit: the joints of one scene and how they reach Bullet.
// Included by the kit's sources only.
#include "Platform/PhysX/NxJoint.h"
#include "Platform/PhysX/NxPhysics.h"

#include <LinearMath/btScalar.h>

#include <memory>
#include <vector>

class btDiscreteDynamicsWorld;
class btRigidBody;

struct NxJointBreakEvent
{
    NxJoint* joint;
    NxReal value; // the force or torque that broke it
};

class NxJointSet
{
public:
    NxJointSet(NxScene& scene, btDiscreteDynamicsWorld& world);
    ~NxJointSet();
    NxJoint* create(const NxJointDesc& desc);
    void release(NxJoint& joint);
    bool reload(NxJoint& joint, const NxJointDesc& desc);
    NxU32 count() const { return (NxU32)m_Joints.size(); }
    // Before a simulate: frames follow the actors' centres of mass.
    void beforeSimulate();
    // Around each Bullet sub-step.
    void preTick(btScalar dt);
    void postTick(btScalar dt);
    // An actor is being released: its joints let go of it (unbound).
    void detachActor(NxActor& actor);
    // fetchResults: the breaks of the last simulate.
    void deliverBreaks(NxUserNotify* notify);

    // Rebuilds the joint's Bullet side from its description.
    void rebuild(NxJoint& joint);
    void removeConstraint(NxJoint& joint);

private:
    NxScene& m_Scene;
    btDiscreteDynamicsWorld& m_World;
    std::unique_ptr<btRigidBody> m_WorldBody;
    std::vector<NxJoint*> m_Joints;
    std::vector<NxJointBreakEvent> m_Breaks;
};

// The Bullet body of an actor (defined with the actors).
btRigidBody& NxActorBody(const NxActor& actor);

class btCollisionWorld;
class btCollisionObject;
// The Bullet world of a scene (defined with the scenes).
btCollisionWorld& NxSceneWorld(NxScene& scene);
// The kit shape a Bullet object stands for: a trigger's own, or the bodily
// shape of an actor at the compound child index (the only one when the actor
// has one); null for objects that are not the kit's. actor gets its actor.
NxShape* NxShapeOfObject(const btCollisionObject* object, int childIndex, NxActor** actor);
