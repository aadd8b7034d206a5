// Scenes: their actors, gravity, timing and group tables, the step
// (simulate) and the delivery of its reports (fetchResults).
#include "Platform/PhysX/NxSceneImpl.h"

#include "Platform/PhysX/NxCloth.h"

#include <algorithm>

// Builds scenes and runs them in two phases: simulate moves the bodies and collects what touched,
// then fetchResults hands those events to the user's reports, once per simulate. Actors are kept
// in one list for all and another for dynamic ones, which createActor and releaseActor must hold
// in step. During a step Bullet comes back in through PreTick and PostTick, where wheels, joints
// and cloth do their work, and through this solver, which gives each island the iteration count
// its bodies ask for.
btScalar IslandIterationSolver::solveGroup(btCollisionObject** bodies, int numBodies,
                                           btPersistentManifold** manifolds, int numManifolds,
                                           btTypedConstraint** constraints, int numConstraints,
                                           const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                                           btDispatcher* dispatcher)
{
    NxU32 iterations = 0;
    for (int i = 0; i < numBodies; ++i)
    {
        const ObjectTag* tag = TagOf(bodies[i]);
        // The most demanding body decides for its island: with bodies asking for 4 and 20, all of
        // its contacts and joints get 20.
        if (tag != nullptr && tag->actor != nullptr && tag->trigger == nullptr && tag->actor->isDynamic())
            iterations = std::max(iterations, tag->actor->getSolverIterationCount());
    }
    // Changed in a copy, so one island's count does not leak into the next. Without a dynamic
    // actor of the kit, the count simulate set stays.
    btContactSolverInfo own = info;
    if (iterations > 0)
        own.m_numIterations = (int)iterations;
    return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds,
                                                           constraints, numConstraints, own, debugDrawer,
                                                           dispatcher);
}

// Has the form of a Bullet tick callback, which carries no scene, so the scene is found through
// the world's user info; that pointer must be the Impl. Wheels are stepped only when the scene has
// some.
void NxScene::Impl::PreTick(btDynamicsWorld* world, btScalar dt)
{
    Impl& im = *static_cast<Impl*>(world->getWorldUserInfo());
    if (im.wheelShapes > 0)
    {
        NxStepWheels(*im.owner, im.dynamicActors, dt);
    }
    im.joints.preTick(dt);
    NxClothScenePreTick(im.filter.scene(), dt);
}

void NxScene::Impl::PostTick(btDynamicsWorld* world, btScalar dt)
{
    static_cast<Impl*>(world->getWorldUserInfo())->joints.postTick(dt);
    NxClothScenePostTick(static_cast<Impl*>(world->getWorldUserInfo())->filter.scene(), dt);
}

btCollisionWorld& NxSceneWorld(NxScene& scene)
{
    return scene.impl()->world;
}

btSoftRigidDynamicsWorld& NxSceneSoftWorld(NxScene& scene)
{
    return scene.impl()->world;
}

NxJoint* NxScene::createJoint(const NxJointDesc& desc)
{
    return m_Impl->joints.create(desc);
}

void NxScene::releaseJoint(NxJoint& joint)
{
    m_Impl->joints.release(joint);
}

NxU32 NxScene::getNbJoints() const
{
    return m_Impl->joints.count();
}

NxJointSet& NxScene::jointSet() const
{
    return m_Impl->joints;
}

NxScene::NxScene(NxPhysicsSDK& sdk, const NxSceneDesc& desc)
    : m_Sdk(&sdk), m_TriggerReport(desc.userTriggerReport), m_ContactReport(desc.userContactReport),
      m_Notify(desc.userNotify), m_Impl(std::make_unique<Impl>(*this))
{
    m_Impl->maxTimestep = desc.maxTimestep;
    m_Impl->maxIter = desc.maxIter;
    m_Impl->method = desc.timeStepMethod;
    // Needs m_Impl in place, as it stores the vector there and passes it to the world; there are
    // no actors to walk yet.
    setGravity(desc.gravity);
    // Material 0, the default: friction 0.5, no bounce.
    NxMaterialDesc def;
    def.dynamicFriction = 0.5f;
    def.staticFriction = 0.5f;
    // Must be the first one added, so that its place in the table matches its index 0.
    m_Impl->materials.emplace_back(new NxMaterial(*this, 0));
    m_Impl->materials[0]->m_Desc = def;
}

// Runs while m_Impl is still alive, which releaseActor needs. That call removes the actor from the
// list, so the loop ends.
NxScene::~NxScene()
{
    NxClothSceneRelease(*this);
    while (!m_Impl->actors.empty())
    {
        releaseActor(*m_Impl->actors.back());
    }
}

NxActor* NxScene::createActor(const NxActorDesc& desc)
{
    NxPhysicsSDK& sdk = *m_Sdk;
    // All descriptions are checked before anything is allocated, so these refusals have nothing to
    // undo. Groups end at 31 because the pair tables accept no higher index.
    if (!Finite(desc.globalPose) || !Finite(desc.density) || desc.density < 0 || desc.group > 31)
    {
        NX_REPORT(sdk, NXE_INVALID_PARAMETER, "NxScene::createActor: invalid actor description");
        return nullptr;
    }
    const NxBodyDesc* body = desc.body;
    if (body &&
        (!Finite(body->mass) || body->mass < 0 || !Finite(body->massSpaceInertia) ||
         !Finite(body->massLocalPose) || !Finite(body->linearVelocity) || !Finite(body->angularVelocity) ||
         !Finite(body->linearDamping) || !Finite(body->angularDamping) || !Finite(body->maxAngularVelocity) ||
         !Finite(body->sleepLinearVelocity) || !Finite(body->sleepAngularVelocity) ||
         !Finite(body->CCDMotionThreshold) || body->CCDMotionThreshold < 0))
    {
        NX_REPORT(sdk, NXE_INVALID_PARAMETER, "NxScene::createActor: invalid body description");
        return nullptr;
    }
    auto* actor = new NxActor();
    actor->m_Scene = this;
    actor->m_Dynamic = body != nullptr;
    actor->m_Sequence = sdk.nextSequence();
    actor->m_Group = desc.group;
    actor->userData = desc.userData;
    NxActor::Impl& ai = *actor->m_Impl;
    // The tag is how the solver, the casts and the box query get from a Bullet object back to its
    // actor.
    ai.tag.actor = actor;
    ai.compound = std::make_unique<ActorCompoundShape>(0);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, ai.compound.get());
    ai.body = std::make_unique<btRigidBody>(info);
    ai.body->setUserPointer(&ai.tag);
    ai.body->setWorldTransform(ToBt(desc.globalPose));
    // Set to the same pose, so that Bullet has no stale transform to interpolate from.
    ai.body->setInterpolationWorldTransform(ai.body->getWorldTransform());
    ai.body->setCollisionFlags(ai.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    if (body)
    {
        // Until the shapes give the real mass, a unit one keeps Bullet from
        // taking the body for static.
        actor->m_Mass = 1;
        actor->m_Inertia = NxVec3(1, 1, 1);
    }
    // Listed before its shapes are made, because releaseActor, called below when a shape fails,
    // accepts only actors it finds in the list.
    m_Impl->actors.push_back(actor);
    if (body)
    {
        m_Impl->dynamicActors.push_back(actor);
    }

    for (NxShapeDesc* shapeDesc : desc.shapes)
    {
        if (!shapeDesc || !actor->createShape(*shapeDesc))
        {
            NX_REPORT(sdk, NXE_INVALID_PARAMETER, "NxScene::createActor: a shape could not be created");
            releaseActor(*actor);
            return nullptr;
        }
    }
    if (body)
    {
        actor->m_BodyFlags = body->flags;
        // A negative limit or sleep threshold in the description asks for the SDK's default, read
        // once here; a later setParameter does not reach this actor.
        actor->m_MaxAngularVelocity = body->maxAngularVelocity >= 0
                                          ? body->maxAngularVelocity
                                          : sdk.getParameter(NX_MAX_ANGULAR_VELOCITY);
        actor->m_SolverIterations = std::max(1u, body->solverIterationCount);
        actor->m_CCDMotionThreshold = body->CCDMotionThreshold;
        // A zero inertia means that mass and inertia are worked out from the shapes; any other
        // value is taken as given, with a mass of 0 replaced by 1.
        bool explicitInertia = body->massSpaceInertia != NxVec3();
        if (explicitInertia)
        {
            actor->m_Mass = body->mass > 0 ? body->mass : 1;
            actor->m_Inertia = body->massSpaceInertia;
            actor->m_MassLocalPose = body->massLocalPose;
            // Comes after the mass pose is set: the body's frame is its centre of mass, so the
            // children have to be placed anew relative to it.
            actor->rebuildChildren();
            actor->applyMass();
        }
        else
        {
            actor->updateMassFromShapes(desc.density, body->mass);
        }
        ai.body->setLinearVelocity(ToBt(body->linearVelocity));
        ai.body->setAngularVelocity(ToBt(body->angularVelocity));
        ai.body->setDamping(DampingToBullet(body->linearDamping), DampingToBullet(body->angularDamping));
        // The defaults are stored squared, so a root turns 0.0225 back into 0.15.
        float sleepLin = body->sleepLinearVelocity >= 0
                             ? body->sleepLinearVelocity
                             : std::sqrt(sdk.getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED));
        float sleepAng = body->sleepAngularVelocity >= 0
                             ? body->sleepAngularVelocity
                             : std::sqrt(sdk.getParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED));
        ai.body->setSleepingThresholds(sleepLin, sleepAng);
        ai.body->setActivationState(ACTIVE_TAG);
        actor->applyBodyFlags();
    }
    return actor;
}

// Unhooks everything that points at the actor before deleting it: waiting reports, joints, the
// world and wheels resting on its shapes. The order matters, as each step still uses what the
// later ones destroy.
void NxScene::releaseActor(NxActor& actor)
{
    auto it = std::find(m_Impl->actors.begin(), m_Impl->actors.end(), &actor);
    if (it == m_Impl->actors.end())
    {
        NX_REPORT(*m_Sdk, NXE_INVALID_PARAMETER, "NxScene::releaseActor: not an actor of this scene");
        return;
    }
    m_Impl->forget(nullptr, &actor);
    // Joints let go first, while the body they are attached to still exists.
    m_Impl->joints.detachActor(actor);
    if (actor.m_Impl->inWorld)
    {
        m_Impl->world.removeRigidBody(actor.m_Impl->body.get());
        actor.m_Impl->inWorld = false;
    }
    while (!actor.m_Shapes.empty())
    {
        NxShape* shape = actor.m_Shapes.back();
        actor.m_Shapes.pop_back();
        // The world holds just a plain pointer to the trigger object, so it must be removed there
        // before the shape that owns it is deleted.
        if (shape->m_Impl->triggerObject)
        {
            m_Impl->world.removeCollisionObject(shape->m_Impl->triggerObject.get());
        }
        NxForgetWheelGround(m_Impl->actors, shape);
        // The comparison counts as 1 for a wheel and 0 otherwise; at 0 wheels PreTick skips the
        // wheel step.
        m_Impl->wheelShapes -= shape->getType() == NX_SHAPE_WHEEL;
        delete shape;
    }
    m_Impl->actors.erase(std::find(m_Impl->actors.begin(), m_Impl->actors.end(), &actor));
    if (actor.isDynamic())
    {
        // A dynamic actor stands in both lists, and simulate walks this one without checks, so no
        // deleted actor may stay in it.
        auto& bodies = m_Impl->dynamicActors;
        bodies.erase(std::find(bodies.begin(), bodies.end(), &actor));
    }
    delete &actor;
}

// Counts dynamic actors only; the static ones appear through getNbStaticShapes, by their shapes.
NxU32 NxScene::getNbActors() const
{
    return (NxU32)std::count_if(m_Impl->actors.begin(), m_Impl->actors.end(),
                                [](NxActor* a) { return a->isDynamic(); });
}

NxU32 NxScene::getNbStaticShapes() const
{
    NxU32 n = 0;
    for (NxActor* a : m_Impl->actors)
    {
        if (!a->isDynamic())
        {
            n += a->getNbShapes();
        }
    }
    return n;
}

void NxScene::setGravity(const NxVec3& gravity)
{
    if (!Finite(gravity))
    {
        NX_REPORT(*m_Sdk, NXE_INVALID_PARAMETER, "NxScene::setGravity: gravity is not finite");
        return;
    }
    m_Impl->gravity = ToBt(gravity);
    m_Impl->world.setGravity(m_Impl->gravity);
    // Bullet hands new gravity only to awake bodies; every body gets it here.
    for (NxActor* a : m_Impl->actors)
    {
        if (a->isDynamic())
        {
            a->applyBodyFlags();
        }
    }
}

void NxScene::getGravity(NxVec3& gravity) const
{
    gravity = FromBt(m_Impl->gravity);
}

void NxScene::setTiming(NxReal maxTimestep, NxU32 maxIter, NxTimeStepMethod method)
{
    if (!Finite(maxTimestep) || maxTimestep <= 0)
    {
        NX_REPORT(*m_Sdk, NXE_INVALID_PARAMETER, "NxScene::setTiming: invalid time step");
        return;
    }
    m_Impl->maxTimestep = maxTimestep;
    // Bullet takes a step limit of 0 as a request for one step of variable length, so at least 1
    // is kept.
    m_Impl->maxIter = std::max(1u, maxIter);
    m_Impl->method = method;
}

void NxScene::setGroupCollisionFlag(NxCollisionGroup group1, NxCollisionGroup group2, bool enable)
{
    if (group1 > 31 || group2 > 31)
    {
        NX_REPORT(*m_Sdk, NXE_INVALID_PARAMETER, "NxScene::setGroupCollisionFlag: group out of range");
        return;
    }
    // Both halves are written, so the order in which a pair is asked for makes no difference.
    m_Impl->groupTable[group1][group2] = enable;
    m_Impl->groupTable[group2][group1] = enable;
    // Goes up with each accepted call, even when the flag had that value already.
    ++gShapeFilterRevision;
}

bool NxScene::getGroupCollisionFlag(NxCollisionGroup group1, NxCollisionGroup group2) const
{
    return group1 < 32 && group2 < 32 && m_Impl->groupTable[group1][group2];
}

void NxScene::setActorGroupPairFlags(NxActorGroup group1, NxActorGroup group2, NxU32 flags)
{
    if (group1 > 31 || group2 > 31)
    {
        NX_REPORT(*m_Sdk, NXE_INVALID_PARAMETER, "NxScene::setActorGroupPairFlags: group out of range");
        return;
    }
    m_Impl->actorPairFlags[group1][group2] = flags;
    m_Impl->actorPairFlags[group2][group1] = flags;
}

NxU32 NxScene::getActorGroupPairFlags(NxActorGroup group1, NxActorGroup group2) const
{
    // Groups out of range read as no flags, without a report.
    return group1 < 32 && group2 < 32 ? m_Impl->actorPairFlags[group1][group2] : 0;
}

void NxScene::simulate(NxReal elapsedTime)
{
    if (!Finite(elapsedTime) || elapsedTime < 0)
    {
        NX_REPORT(*m_Sdk, NXE_INVALID_PARAMETER, "NxScene::simulate: invalid elapsed time");
        return;
    }
    Impl& im = *m_Impl;
    btContactSolverInfo& solverInfo = im.world.getSolverInfo();
    // The parameter is negative and Bullet wants a positive speed: -2 becomes 2.
    solverInfo.m_restitutionVelocityThreshold = -m_Sdk->getParameter(NX_BOUNCE_THRESHOLD);
    NxU32 iterations = 4;
    // Static actors move only through their pose calls, which carry their
    // triggers along; the walk covers the bodies alone.
    for (NxActor* a : im.dynamicActors)
    {
        // Islands without a body of the kit's (none here) take the most any
        // body asks for; every other island its own bodies' (the solver).
        iterations = std::max(iterations, a->getSolverIterationCount());
        // Triggers follow their actor.
        for (NxShape* s : a->m_Shapes)
        {
            if (s->m_Impl->triggerObject)
            {
                s->m_Impl->triggerObject->setWorldTransform(ToBt(s->getGlobalPose()));
            }
        }
        NxActor::Impl& ai = *a->m_Impl;
        // A target is used once: it is applied before the step and then cleared, so a body without
        // a new one is not moved again by it.
        if (ai.hasTarget)
        {
            ai.hasTarget = false;
            ai.body->setWorldTransform(ai.target);
        }
    }
    solverInfo.m_numIterations = (int)iterations;
    // With a batch size of 1 Bullet passes each island to the solver by itself. Larger batches
    // merge islands, and the count of one would spread to the others.
    solverInfo.m_minimumSolverBatchSize = 1;
    im.joints.beforeSimulate();
    if (elapsedTime == 0)
    {
        // Bullet's step of 0 does nothing; detection alone finds what touches now.
        im.world.performDiscreteCollisionDetection();
    }
    else if (im.method == NX_TIMESTEP_VARIABLE)
    {
        // Splits the time into equal steps no longer than maxTimestep: 0.05 at a limit of 0.02
        // gives 2.5, so three steps of about 0.0167. The small subtraction keeps a ratio that
        // rounding pushed just above 2 from costing a third step; the clamp below covers times so
        // short that it yields 0.
        int subSteps = (int)std::ceil(elapsedTime / im.maxTimestep - 1e-6f);
        subSteps = std::max(1, subSteps);
        btScalar step = elapsedTime / subSteps;
        for (int i = 0; i < subSteps; ++i)
        {
            // A limit of 0 makes Bullet take the step as given, without its own clock for
            // left-over time.
            im.world.stepSimulation(step, 0, step);
            NxClothSceneAfterSolve(*this);
        }
    }
    else
    {
        // Here Bullet takes whole steps of maxTimestep and carries the rest to the next call. At
        // 0.25 with maxIter 2, a time of 0.625 runs two steps and carries 0.125; a time of 1 asks
        // for four, runs two and drops the others.
        im.world.stepSimulation(elapsedTime, (int)im.maxIter, im.maxTimestep);
        NxClothSceneAfterSolve(*this);
    }
    if (elapsedTime > 0)
    {
        for (NxActor* a : im.dynamicActors)
        {
            btRigidBody& b = *a->m_Impl->body;
            btVector3 w = b.getAngularVelocity();
            btScalar limit = a->getMaxAngularVelocity();
            // Scales the vector and so keeps its axis: at a limit of 7, (0, 14, 0) becomes (0, 7,
            // 0). This happens once after all sub-steps, so the speed may be higher between them.
            // A negative limit means none.
            if (limit >= 0 && w.length2() > limit * limit)
            {
                b.setAngularVelocity(w * (limit / w.length()));
            }
        }
    }
    im.lastStep = elapsedTime;
    im.collectPairs(*this);
    // Set at the end of an accepted call; a refused elapsed time returns earlier and leaves
    // earlier results to be fetched.
    im.pending = true;
}

bool NxScene::fetchResults(NxSimulationStatus, bool)
{
    Impl& im = *m_Impl;
    // Without a simulate since the last fetch there is nothing to deliver. Neither argument has an
    // effect.
    if (!im.pending)
    {
        return false;
    }
    // Cleared before the callbacks run, so a fetch made from within one returns false instead of
    // delivering twice.
    im.pending = false;
    NxClothSceneFetch(*this);
    // A callback may release shapes and actors: their reports still to come
    // are blanked meanwhile (Impl::forget), so these loops go by index.
    if (m_TriggerReport)
    {
        for (size_t i = 0; i < im.triggerEvents.size(); ++i)
        {
            // A copy, so the callback's own arguments do not change when it releases something and
            // the stored entry is blanked.
            TriggerEvent e = im.triggerEvents[i];
            if (e.trigger)
            {
                m_TriggerReport->onTrigger(*e.trigger, *e.other, e.status);
            }
        }
    }
    if (m_ContactReport)
    {
        for (size_t i = 0; i < im.contactEvents.size(); ++i)
        {
            ContactEvent& e = im.contactEvents[i];
            if (e.pair.actors[0])
            {
                // Points into the event's own data, so the report may read it only during the
                // call; the list is cleared below.
                e.pair.stream = e.stream.data();
                m_ContactReport->onContactNotify(e.pair, e.events);
            }
        }
    }
    // Emptied even if no report is set, so old events do not turn up after the next step.
    im.triggerEvents.clear();
    im.contactEvents.clear();
    im.joints.deliverBreaks(m_Notify);
    return true;
}
