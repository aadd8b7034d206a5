#pragma once
// Inside the kit: what the scene, actor, shape, collision, report, ray-cast
// and continuous-collision sources share: the Bullet side of actors and
// shapes, the scene's world with its pair rules, and the records of the
// step's touching pairs. Included by the kit's sources only.
#include "Platform/PhysX/NxBulletMath.h"
#include "Platform/PhysX/NxCCDSkeleton.h"
#include "Platform/PhysX/NxContactStream.h"
#include "Platform/PhysX/NxCooking.h"
#include "Platform/PhysX/NxHeightField.h"
#include "Platform/PhysX/NxJoint.h"
#include "Platform/PhysX/NxJointImpl.h"
#include "Platform/PhysX/NxMeshImpl.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Platform/PhysX/NxTerrainImpl.h"
#include "Platform/PhysX/NxWheelShape.h"

#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

// What a Bullet object stands for: an actor's bodily shapes, or one trigger
// shape of an actor (triggers are objects of their own, without response).
struct ObjectTag
{
    NxActor* actor = nullptr;
    NxShape* trigger = nullptr;
};

inline ObjectTag* TagOf(const btCollisionObject* object)
{
    return static_cast<ObjectTag*>(object->getUserPointer());
}

inline NxShape* ShapeOf(const btCollisionShape* shape)
{
    return static_cast<NxShape*>(shape->getUserPointer());
}

inline bool IsIdentity(const btTransform& t)
{
    const btMatrix3x3& b = t.getBasis();
    return b[0] == btVector3(1, 0, 0) && b[1] == btVector3(0, 1, 0) && b[2] == btVector3(0, 0, 1) &&
           t.getOrigin() == btVector3(0, 0, 0);
}

// The compound an actor's shapes (or a trigger's one shape) live in. Bullet
// bounds a compound by its local box turned with the body, which for a
// rolling ball is up to 1.7 times as wide as the ball and keeps many
// broadphase pairs that never touch; with one child the world bounds here
// are the child's own, as tight as the shape. The bounding sphere (and so
// every manifold's contact-breaking threshold) stays Bullet's.
class ActorCompoundShape : public btCompoundShape
{
public:
    explicit ActorCompoundShape(int capacity) : btCompoundShape(true, capacity) {}

    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override
    {
        // What the bounds need of the child is read again only when the
        // compound changes, which keeps this off the child array.
        if (m_revision != getUpdateRevision() || m_count != getNumChildShapes())
        {
            m_revision = getUpdateRevision();
            m_count = getNumChildShapes();
            m_child = m_count == 1 ? getChildShape(0) : nullptr;
            m_identity = m_count == 1 && IsIdentity(getChildTransform(0));
        }
        if (m_child == nullptr)
        {
            btCompoundShape::getAabb(t, aabbMin, aabbMax);
            return;
        }
        if (m_identity)
        {
            m_child->getAabb(t, aabbMin, aabbMax);
        }
        else
        {
            m_child->getAabb(t * getChildTransform(0), aabbMin, aabbMax);
        }
        const btVector3 margin(getMargin(), getMargin(), getMargin());
        aabbMin -= margin;
        aabbMax += margin;
    }

    void getBoundingSphere(btVector3& center, btScalar& radius) const override
    {
        btTransform identity;
        identity.setIdentity();
        btVector3 aabbMin, aabbMax;
        btCompoundShape::getAabb(identity, aabbMin, aabbMax);
        radius = (aabbMax - aabbMin).length() * btScalar(0.5);
        center = (aabbMin + aabbMax) * btScalar(0.5);
    }

private:
    mutable int m_revision = -1;
    mutable int m_count = -1;
    mutable const btCollisionShape* m_child = nullptr;
    mutable bool m_identity = false;
};

// Any change to what the shape-pair filter reads (a shape's group or flags,
// the scene's group table) moves this on, so pairs may keep its answer until then.
extern unsigned gShapeFilterRevision;

struct NxShape::Impl
{
    ObjectTag tag;
    std::unique_ptr<btCollisionShape> shape;
    // Triggers only: their own object, holding the shape in a one-child compound.
    std::unique_ptr<btCompoundShape> triggerCompound;
    std::unique_ptr<btCollisionObject> triggerObject;
    // Bodily shapes: the child's index in the actor's compound.
    int childIndex = -1;
    // Height-field shapes: their triangles; wheels: their state.
    std::unique_ptr<NxHeightFieldGeometry> heightField;
    std::unique_ptr<NxWheelState> wheel;
};

struct NxActor::Impl
{
    ObjectTag tag;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    bool hasTarget = false;
    btTransform target;
};

struct PointRecord
{
    btVector3 position, normal;
    btScalar separation;
    btVector3 normalImpulse, frictionImpulse;
};

struct ShapePairRecord
{
    NxShape* shapes[2];
    std::vector<PointRecord> points;
};

struct ActorPairRecord
{
    NxActor* actors[2];
    std::map<std::pair<uint64_t, uint64_t>, ShapePairRecord> shapePairs;
};

struct TriggerEvent
{
    NxShape* trigger;
    NxShape* other;
    NxTriggerFlag status;
};

struct ContactEvent
{
    NxContactPair pair;
    NxU32 events;
    std::vector<NxU32> stream;
};

typedef std::pair<uint64_t, uint64_t> PairKey;

// The broadphase's pair rules: same actor, trigger pairs, something moving,
// actor-group ignore (cloth asks its own).
class PairFilter : public btOverlapFilterCallback
{
public:
    explicit PairFilter(NxScene& scene) : m_Scene(scene) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    NxScene& scene() const { return m_Scene; }

private:
    NxScene& m_Scene;
};

// Every shape pair Bullet considers passes here: the collision-group table.
bool NxChildPairFilter(const btCollisionShape* a, const btCollisionShape* b);
// Friction and restitution of each new contact from the two shapes' materials.
bool NxCombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                        const btCollisionObjectWrapper* w1, int, int);

// The dispatcher of a scene; its one list of manifolds serves all the
// scene's pairs of one-shape compounds (they run one at a time).
class SceneDispatcher : public btCollisionDispatcher
{
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    btManifoldArray manifolds;
};

// The algorithm for pairs of compounds, registered with each scene's
// dispatcher.
btCollisionAlgorithmCreateFunc& NxCompoundPairCreateFunc();

// The volume a shape gives its actor's mass, and the Bullet shape it is
// simulated by.
btScalar NxShapeVolume(const NxShape& s);
std::unique_ptr<btCollisionShape> NxMakeBulletShape(const NxShape& s);

// Bullet brings every object's bounds up to date each step, static ones too,
// and each update keeps a static object's broadphase entry among the moving
// ones, so every moving object's pair search walks all the static ones as
// well. A static object's bounds change only with its transform or its shape,
// which raise its revision: it is brought up to date then, else left to
// settle among the fixed entries. The revision of its last update is kept
// in its third user index.
class SceneWorld : public btSoftRigidDynamicsWorld
{
public:
    using btSoftRigidDynamicsWorld::btSoftRigidDynamicsWorld;

    void updateAabbs() override
    {
        for (int i = 0; i < m_collisionObjects.size(); ++i)
        {
            btCollisionObject* object = m_collisionObjects[i];
            if (object->isStaticObject())
            {
                if (object->getUserIndex3() == object->getUpdateRevisionInternal())
                {
                    continue;
                }
                object->setUserIndex3(object->getUpdateRevisionInternal());
            }
            else if (!getForceUpdateAllAabbs() && !object->isActive())
            {
                continue;
            }
            updateSingleAabb(object);
        }
    }

    // Continuous collision before Bullet moves the bodies (after the solve).
    void integrateTransforms(btScalar timeStep) override;
};

// Bullet solves with one iteration count for the whole step; the kit gives
// each body its own. Islands are solved one by one (the scene sets the
// batch size to 1), each with the most any of its bodies asks for.
class IslandIterationSolver : public btSequentialImpulseConstraintSolver
{
public:
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                        btDispatcher* dispatcher) override;
};

struct NxScene::Impl
{
    explicit Impl(NxScene& scene)
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration), filter(scene),
          joints(scene, world)
    {
        owner = &scene;
        dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE,
                                               &NxCompoundPairCreateFunc());
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setInternalTickCallback(&PreTick, this, true);
        world.setInternalTickCallback(&PostTick, this, false);
        for (auto& row : groupTable)
        {
            std::fill(std::begin(row), std::end(row), true);
        }
        for (auto& row : actorPairFlags)
        {
            std::fill(std::begin(row), std::end(row), 0u);
        }
    }

    // Bullet's default pools (4,096 contact manifolds and as many pair
    // algorithms) take 5 MiB a scene, written through at once; scenes of
    // this game touch a few dozen. Past the pools Bullet takes the heap.
    static btDefaultCollisionConstructionInfo SmallPools()
    {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }
    btSoftBodyRigidBodyCollisionConfiguration configuration{SmallPools()};
    SceneDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    IslandIterationSolver solver;
    SceneWorld world;
    PairFilter filter;
    NxJointSet joints;
    btVector3 gravity{0, 0, 0};
    NxReal maxTimestep = 1.0f / 60.0f;
    NxU32 maxIter = 8;
    NxTimeStepMethod method = NX_TIMESTEP_FIXED;
    bool groupTable[32][32];
    NxU32 actorPairFlags[32][32];
    std::vector<std::unique_ptr<NxMaterial>> materials; // by index; released ones are null
    std::vector<NxActor*> actors;
    std::vector<NxActor*> dynamicActors; // in creation order, as in actors
    int wheelShapes = 0;

    std::map<PairKey, std::pair<NxShape*, NxShape*>> triggerPairs;
    std::map<PairKey, ActorPairRecord> contactPairs;
    std::vector<TriggerEvent> triggerEvents;
    std::vector<ContactEvent> contactEvents;
    bool pending = false;
    btScalar lastStep = 0;
    NxScene* owner = nullptr;

    void collectPairs(NxScene& scene);
    void forget(NxShape* shape, NxActor* actor);

    // Around each Bullet sub-step: wheels, joints and cloth.
    static void PreTick(btDynamicsWorld* world, btScalar dt);
    static void PostTick(btDynamicsWorld* world, btScalar dt);
};
