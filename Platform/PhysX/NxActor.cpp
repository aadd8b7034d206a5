// Actors: the body and compound each is simulated by, their shapes, mass,
// poses, velocities, forces, damping, sleep and body flags.
#include "Platform/PhysX/NxSceneImpl.h"

#include <algorithm>

// The actor's impl holds the body, so the reference must not outlive the actor.
btRigidBody& NxActorBody(const NxActor& actor)
{
    return *actor.impl()->body;
}

// Leads from a Bullet collision object, and the child index within its compound, back to the shape
// behind it. The result is null for an object without a tagged actor, or when no child matches and
// there is more than one candidate. actorOut is written only once an actor is found, and it stays
// written even if the result is then null.
NxShape* NxShapeOfObject(const btCollisionObject* object, int childIndex, NxActor** actorOut)
{
    ObjectTag* tag = object != nullptr ? TagOf(object) : nullptr;
    if (tag == nullptr || tag->actor == nullptr)
        return nullptr;
    if (actorOut)
        *actorOut = tag->actor;
    // A trigger has an object of its own with a single child, so the child index tells nothing
    // more.
    if (tag->trigger)
        return tag->trigger;
    NxShape* const* shapes = tag->actor->getShapes();
    NxShape* only = nullptr;
    int bodily = 0;
    for (NxU32 i = 0; i < tag->actor->getNbShapes(); ++i)
    {
        // Triggers and wheels carry index -1, because rebuildChildren puts neither into the body's
        // compound.
        if (shapes[i]->impl()->childIndex < 0)
            continue;
        ++bodily;
        only = shapes[i];
        if (shapes[i]->impl()->childIndex == childIndex)
            return shapes[i];
    }
    // A lone bodily shape is the answer whatever the index was: a box plus a wheel gives the box
    // even for -1. With two or more it would be a guess, so the result is null.
    return bodily == 1 ? only : nullptr;
}

NxActor::NxActor() : m_Impl(std::make_unique<Impl>()) {}

NxActor::~NxActor() = default;

// The guard of the calls that need a body with mass. On a static actor it reports the caller's
// text as an invalid operation and returns false. A kinematic actor is dynamic in this sense and
// passes, so callers that must exclude it test the flag themselves.
bool NxActor::requireDynamic(const char* call) const
{
    if (!m_Dynamic)
    {
        m_Scene->getPhysicsSDK().reportError(NXE_INVALID_OPERATION, call, __FILE__, __LINE__);
        return false;
    }
    return true;
}

void NxActor::setGroup(NxActorGroup group)
{
    // 31 is the last valid group, the same limit createShape puts on shapes.
    if (group > 31)
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER, "NxActor::setGroup: group out of range");
        return;
    }
    m_Group = group;
}

NxMat34 NxActor::getGlobalPose() const
{
    // Bullet's body frame is the centre of mass; the actor's lies apart from it.
    btTransform com = m_Impl->body->getWorldTransform();
    // The body's pose is actor * massLocal, so the actor's is body * inverse(massLocal). With an
    // unrotated actor, the centre of mass at (0, 1, 0) and the body at (5, 3, 0), the actor stands
    // at (5, 2, 0).
    return FromBt(com * ToBt(m_MassLocalPose).inverse());
}

NxVec3 NxActor::getGlobalPosition() const
{
    return getGlobalPose().t;
}

NxQuat NxActor::getGlobalOrientationQuat() const
{
    btTransform com = m_Impl->body->getWorldTransform();
    // The mass frame may be turned to the principal axes of inertia, so the body's own rotation is
    // not the actor's.
    return FromBt((com * ToBt(m_MassLocalPose).inverse()).getRotation());
}

// Places the actor at once, with nothing swept along the way and its velocities left alone.
// moveGlobalPose instead records a target for a kinematic actor.
void NxActor::setGlobalPose(const NxMat34& pose)
{
    if (!Finite(pose))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setGlobalPose: pose is not finite");
        return;
    }
    btRigidBody& b = *m_Impl->body;
    btTransform com = ToBt(pose) * ToBt(m_MassLocalPose);
    b.setWorldTransform(com);
    // Bullet interpolates from this second transform, which would otherwise still hold the old
    // place.
    b.setInterpolationWorldTransform(com);
    // A target recorded by an earlier moveGlobalPose no longer applies once the actor has been
    // placed elsewhere.
    m_Impl->hasTarget = false;
    if (m_Impl->inWorld)
    {
        // Refreshes the broadphase box, which only a body in the world has.
        m_Scene->m_Impl->world.updateSingleAabb(&b);
    }
    // Triggers follow at once, so queries before the next step find them.
    for (NxShape* s : m_Shapes)
    {
        if (s->m_Impl->triggerObject)
        {
            s->m_Impl->triggerObject->setWorldTransform(ToBt(s->getGlobalPose()));
            m_Scene->m_Impl->world.updateSingleAabb(s->m_Impl->triggerObject.get());
        }
    }
    if (m_Dynamic)
    {
        // A sleeping body would stay hanging at its new place instead of falling.
        b.activate(true);
    }
}

void NxActor::setGlobalPosition(const NxVec3& position)
{
    if (!Finite(position))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setGlobalPosition: position is not finite");
        return;
    }
    // Only the translation is replaced; the rotation goes back in as it was read.
    NxMat34 pose = getGlobalPose();
    pose.t = position;
    setGlobalPose(pose);
}

void NxActor::setGlobalOrientationQuat(const NxQuat& rotation)
{
    if (!Finite(rotation))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setGlobalOrientationQuat: rotation is not finite");
        return;
    }
    NxMat34 pose = getGlobalPose();
    pose.M.fromQuat(rotation);
    setGlobalPose(pose);
}

// Records a target in the body's centre-of-mass frame and moves nothing itself. It needs a dynamic
// actor with NX_BF_KINEMATIC raised. A later call replaces the target, and setGlobalPose drops it.
void NxActor::moveGlobalPose(const NxMat34& pose)
{
    if (!Finite(pose))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::moveGlobalPose: pose is not finite");
        return;
    }
    if (!requireDynamic("NxActor::moveGlobalPose: the actor is static") || !readBodyFlag(NX_BF_KINEMATIC))
    {
        // requireDynamic has already reported a static actor, so only the dynamic but not
        // kinematic case is reported here.
        if (m_Dynamic)
        {
            NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_OPERATION,
                      "NxActor::moveGlobalPose: the actor is not kinematic");
        }
        return;
    }
    m_Impl->hasTarget = true;
    m_Impl->target = ToBt(pose) * ToBt(m_MassLocalPose);
}

void NxActor::moveGlobalPosition(const NxVec3& position)
{
    if (!Finite(position))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::moveGlobalPosition: position is not finite");
        return;
    }
    // Starts from the pending target if there is one, so that a position and an orientation given
    // one after the other both hold. Starting from the current pose, the second call would undo
    // the first.
    NxMat34 pose =
        m_Impl->hasTarget ? FromBt(m_Impl->target * ToBt(m_MassLocalPose).inverse()) : getGlobalPose();
    pose.t = position;
    moveGlobalPose(pose);
}

void NxActor::moveGlobalOrientationQuat(const NxQuat& rotation)
{
    if (!Finite(rotation))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::moveGlobalOrientationQuat: rotation is not finite");
        return;
    }
    // The pending target keeps its position here, as it keeps its rotation in moveGlobalPosition.
    NxMat34 pose =
        m_Impl->hasTarget ? FromBt(m_Impl->target * ToBt(m_MassLocalPose).inverse()) : getGlobalPose();
    pose.M.fromQuat(rotation);
    moveGlobalPose(pose);
}

// Copies and checks the fields of the description's type, then the common ones, makes the Bullet
// shape and rebuilds the compound. Bad input is reported and gives null; the half-made shape is
// deleted before the actor's list or a mesh's reference count has changed. A successful shape
// stays in m_Shapes until releaseShape deletes it.
NxShape* NxActor::createShape(const NxShapeDesc& desc)
{
    NxPhysicsSDK& sdk = m_Scene->getPhysicsSDK();
    // Failures are gathered in this flag rather than returned at once, so that they leave through
    // the one cleanup below.
    bool valid = Finite(desc.localPose) && desc.group < 32 && Finite(desc.skinWidth);
    auto* shape = new NxShape();
    shape->m_Type = desc.type;
    // The type field alone picks the cast, so desc must really be the struct that belongs to its
    // type.
    switch (desc.type)
    {
    case NX_SHAPE_BOX:
    {
        const NxVec3& d = static_cast<const NxBoxShapeDesc&>(desc).dimensions;
        valid = valid && Finite(d) && d.x >= 0 && d.y >= 0 && d.z >= 0;
        shape->m_Dimensions = d;
        break;
    }
    case NX_SHAPE_SPHERE:
    {
        NxReal r = static_cast<const NxSphereShapeDesc&>(desc).radius;
        valid = valid && Finite(r) && r >= 0;
        shape->m_Radius = r;
        break;
    }
    case NX_SHAPE_CAPSULE:
    {
        const auto& c = static_cast<const NxCapsuleShapeDesc&>(desc);
        valid = valid && Finite(c.radius) && c.radius >= 0 && Finite(c.height) && c.height >= 0;
        shape->m_Radius = c.radius;
        shape->m_Height = c.height;
        shape->m_CapsuleFlags = c.flags;
        break;
    }
    case NX_SHAPE_MESH:
    {
        const auto& m = static_cast<const NxTriangleMeshShapeDesc&>(desc);
        valid = valid && m.meshData != nullptr;
        shape->m_TriangleMesh = m.meshData;
        shape->m_MeshFlags = m.meshFlags;
        break;
    }
    case NX_SHAPE_CONVEX:
    {
        const auto& c = static_cast<const NxConvexShapeDesc&>(desc);
        valid = valid && c.meshData != nullptr;
        shape->m_ConvexMesh = c.meshData;
        shape->m_MeshFlags = c.meshFlags;
        break;
    }
    case NX_SHAPE_HEIGHTFIELD:
    {
        const auto& h = static_cast<const NxHeightFieldShapeDesc&>(desc);
        valid = valid && h.isValid();
        // Leaves before a refused description's height field is dereferenced for the geometry.
        if (!valid)
            break;
        shape->m_HeightField = h.heightField;
        shape->m_MeshFlags = h.meshFlags;
        auto geometry = std::make_unique<NxHeightFieldGeometry>();
        geometry->heightScale = h.heightScale;
        geometry->rowScale = h.rowScale;
        geometry->columnScale = h.columnScale;
        geometry->highBits = h.materialIndexHighBits;
        geometry->hole = h.holeMaterial;
        NxBuildHeightFieldGeometry(*h.heightField, *geometry);
        shape->m_Impl->heightField = std::move(geometry);
        break;
    }
    case NX_SHAPE_WHEEL:
    {
        const auto& w = static_cast<const NxWheelShapeDesc&>(desc);
        // A wheel is accepted only on a dynamic actor.
        valid = valid && w.isValid() && m_Dynamic;
        if (!valid)
            break;
        shape->m_Radius = w.radius;
        auto wheel = std::make_unique<NxWheelState>();
        wheel->suspensionTravel = w.suspensionTravel;
        wheel->suspension = w.suspension;
        wheel->longitudal = w.longitudalTireForceFunction;
        wheel->lateral = w.lateralTireForceFunction;
        wheel->inverseWheelMass = w.inverseWheelMass;
        wheel->wheelFlags = w.wheelFlags;
        wheel->motorTorque = w.motorTorque;
        wheel->brakeTorque = w.brakeTorque;
        wheel->steerAngle = w.steerAngle;
        shape->m_Impl->wheel = std::move(wheel);
        // A wheel is never a trigger.
        shape->m_Flags &= ~NX_TRIGGER_ENABLE;
        break;
    }
    default:
        valid = false;
    }
    if (!valid)
    {
        delete shape;
        NX_REPORT(sdk, NXE_INVALID_PARAMETER, "NxActor::createShape: invalid shape description");
        return nullptr;
    }
    shape->m_Actor = this;
    shape->m_Group = desc.group;
    shape->m_LocalPose = desc.localPose;
    // The description's flags are taken as given, except that a wheel loses the trigger bit.
    shape->m_Flags = desc.shapeFlags & (desc.type == NX_SHAPE_WHEEL ? ~NxU32(NX_TRIGGER_ENABLE) : ~NxU32(0));
    shape->m_Material = desc.materialIndex;
    // A negative skin width asks for the SDK's default, while 0 is a width of its own and is kept.
    shape->m_SkinWidth = desc.skinWidth >= 0 ? desc.skinWidth : sdk.getParameter(NX_SKIN_WIDTH);
    shape->setCCDSkeleton(desc.ccdSkeleton);
    shape->m_Sequence = sdk.nextSequence();
    shape->userData = desc.userData;
    shape->m_Impl->tag.actor = this;
    // NxMakeBulletShape gets nothing but the shape, so the dimensions, meshes and height field
    // have to be in place by now.
    shape->m_Impl->shape = NxMakeBulletShape(*shape);
    // Mesh references are counted only after the validity check, so a refused description leaves
    // no count behind.
    if (shape->m_TriangleMesh)
    {
        shape->m_TriangleMesh->m_References++;
    }
    if (shape->m_ConvexMesh)
    {
        shape->m_ConvexMesh->m_References++;
    }
    if (shape->m_HeightField)
    {
        shape->m_HeightField->m_References++;
    }
    m_Shapes.push_back(shape);
    // The comparison adds 1 for a wheel and 0 for other shapes; releaseShape subtracts the same
    // way.
    m_Scene->m_Impl->wheelShapes += shape->getType() == NX_SHAPE_WHEEL;
    rebuildChildren();
    return shape;
}

// Takes the shape out of the scene's records, the actor's list, the world and the compound, and
// deletes it last. A shape of another actor is reported and left alone.
void NxActor::releaseShape(NxShape& shape)
{
    auto it = std::find(m_Shapes.begin(), m_Shapes.end(), &shape);
    if (it == m_Shapes.end())
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::releaseShape: not a shape of this actor");
        return;
    }
    // Both calls are given the shape's address, so they run while it still exists.
    m_Scene->m_Impl->forget(&shape, nullptr);
    NxForgetWheelGround(m_Scene->m_Impl->actors, &shape);
    m_Scene->m_Impl->wheelShapes -= shape.getType() == NX_SHAPE_WHEEL;
    m_Shapes.erase(it);
    if (shape.m_Impl->triggerObject)
    {
        // Bullet's world keeps a plain pointer to the object, so it has to be removed there before
        // it is destroyed.
        m_Scene->m_Impl->world.removeCollisionObject(shape.m_Impl->triggerObject.get());
        shape.m_Impl->triggerObject.reset();
    }
    // The old compound still names the shape until the rebuild replaces it.
    rebuildChildren();
    delete &shape;
}

// Puts the non-trigger shapes into the body's compound (relative to the
// centre of mass) and gives each trigger its own object; the body re-enters
// the world so Bullet forgets cached pairs of the old compound.
void NxActor::rebuildChildren()
{
    Impl& ai = *m_Impl;
    btDiscreteDynamicsWorld& world = m_Scene->m_Impl->world;
    if (ai.inWorld)
    {
        world.removeRigidBody(ai.body.get());
        ai.inWorld = false;
    }
    std::unique_ptr<btCompoundShape> compound = std::make_unique<ActorCompoundShape>((int)m_Shapes.size());
    // Shape poses are relative to the actor, compound children relative to the centre of mass. A
    // shape at (0, 3, 0) with the centre of mass at (0, 1, 0) and no rotation becomes a child at
    // (0, 2, 0).
    btTransform toCom = ToBt(m_MassLocalPose).inverse();
    for (NxShape* s : m_Shapes)
    {
        NxShape::Impl& si = *s->m_Impl;
        if (s->m_Type == NX_SHAPE_WHEEL)
        {
            // No volume in the world: the wheel's ray is cast each step.
            si.childIndex = -1;
            si.tag.trigger = nullptr;
            continue;
        }
        bool trigger = (s->m_Flags & NX_TRIGGER_ENABLE) != 0;
        if (!trigger)
        {
            // The shape was a trigger at the last rebuild and is one no longer. Its object leaves
            // the world first, then goes before the compound it points to.
            if (si.triggerObject)
            {
                world.removeCollisionObject(si.triggerObject.get());
                si.triggerObject.reset();
                si.triggerCompound.reset();
            }
            si.tag.trigger = nullptr;
            // Taken before the child is added, so the count is the slot it will get: 0 for the
            // first. NxShapeOfObject finds the shape by this number.
            si.childIndex = compound->getNumChildShapes();
            compound->addChildShape(toCom * ToBt(s->m_LocalPose), si.shape.get());
            continue;
        }
        if (si.triggerObject)
        {
            // The object must be out of the world before the assignments below destroy it and its
            // compound.
            world.removeCollisionObject(si.triggerObject.get());
        }
        si.tag.trigger = s;
        si.childIndex = -1;
        si.triggerCompound = std::make_unique<ActorCompoundShape>(1);
        btTransform identity;
        identity.setIdentity();
        // The child sits at the identity because the object itself carries the shape's global
        // pose.
        si.triggerCompound->addChildShape(identity, si.shape.get());
        si.triggerObject = std::make_unique<btCollisionObject>();
        si.triggerObject->setCollisionShape(si.triggerCompound.get());
        // This is the way back from Bullet: NxShapeOfObject reads the actor and the trigger from
        // the tag.
        si.triggerObject->setUserPointer(&si.tag);
        // Without contact response, overlaps are detected but nothing is pushed. The kinematic
        // flag lets a dynamic actor's trigger be moved along with it.
        si.triggerObject->setCollisionFlags(
            btCollisionObject::CF_NO_CONTACT_RESPONSE |
            (m_Dynamic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
        // Bullet skips a pair when both of its objects are inactive, so the trigger is kept awake
        // to go on noticing sleeping bodies.
        si.triggerObject->setActivationState(DISABLE_DEACTIVATION);
        si.triggerObject->setWorldTransform(ToBt(s->getGlobalPose()));
        world.addCollisionObject(si.triggerObject.get());
    }
    // The body is pointed at the new compound before the move below destroys the old one.
    ai.body->setCollisionShape(compound.get());
    ai.compound = std::move(compound);
    // Bullet decides when a body is added whether it ever moves.
    if (m_Dynamic)
    {
        applyBodyFlags();
    }
    world.addRigidBody(ai.body.get());
    ai.inWorld = true;
}

// Hands m_Mass and m_Inertia to Bullet. A kinematic body gets mass 0, which Bullet treats as
// infinite, while the members keep the real values for when the flag is cleared.
void NxActor::applyMass()
{
    if (!m_Dynamic)
    {
        return;
    }
    btRigidBody& b = *m_Impl->body;
    bool kinematic = readBodyFlag(NX_BF_KINEMATIC);
    b.setMassProps(kinematic ? 0 : m_Mass, kinematic ? btVector3(0, 0, 0) : ToBt(m_Inertia));
    // A mass of 0 makes Bullet mark the body static; kinematic ones are not.
    b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    // setMassProps sets only the inertia in the body's own axes; the world tensor has to be
    // derived from it and the rotation.
    b.updateInertiaTensor();
}

// Derives the mass, the centre of mass and the inertia from the shapes that are not triggers. A
// positive totalMass wins over the density: a volume of 2 at density 3 gives mass 6, but with
// totalMass 10 it gives 10.
void NxActor::updateMassFromShapes(NxReal density, NxReal totalMass)
{
    if (!requireDynamic("NxActor::updateMassFromShapes: the actor is static"))
    {
        return;
    }
    if (!Finite(density) || !Finite(totalMass) || density < 0 || totalMass < 0)
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::updateMassFromShapes: density or mass is not valid");
        return;
    }
    btScalar volume = 0;
    btVector3 centre(0, 0, 0);
    for (NxShape* s : m_Shapes)
    {
        if (s->getFlags() & NX_TRIGGER_ENABLE)
        {
            continue;
        }
        btScalar v = NxShapeVolume(*s);
        volume += v;
        centre += ToBt(s->m_LocalPose.t) * v;
    }
    // The average of the shape positions weighted by volume: volume 1 at x = 0 and volume 3 at x =
    // 4 give 12 / 4 = 3. Without any volume it falls back to the actor's origin.
    centre = volume > 0 ? centre / volume : btVector3(0, 0, 0);
    NxReal mass = totalMass > 0 ? totalMass : density * volume;
    // Reached when both arguments are 0 or the shapes have no volume. A mass of 0 would mean an
    // immovable body to Bullet, so 1 is used.
    if (!(mass > 0))
    {
        mass = 1;
    }
    // Each shape's inertia tensor about its own centre, turned into actor
    // axes, plus the parallel-axis part; the sum's principal axes become the
    // mass frame's rotation and its principal moments the inertia.
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (NxShape* s : m_Shapes)
    {
        if (s->getFlags() & NX_TRIGGER_ENABLE)
        {
            continue;
        }
        btScalar v = NxShapeVolume(*s);
        // Each shape takes its share by volume: mass 8 over volumes 1 and 3 gives 2 and 6.
        btScalar m = volume > 0 ? mass * v / volume : 0;
        btVector3 local(0, 0, 0);
        if (v > 0)
        {
            s->m_Impl->shape->calculateLocalInertia(m, local);
        }
        if (s->getType() == NX_SHAPE_BOX)
        {
            // The dimensions are half extents, hence m / 3 and not m / 12. A mass of 3 with half
            // extents (1, 2, 3) gives (13, 10, 5). This replaces what Bullet calculated above.
            NxVec3 d = s->getDimensions();
            local = btVector3(d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y) * (m / 3);
        }
        btMatrix3x3 r = ToBt(s->m_LocalPose).getBasis();
        // scaled() multiplies the columns, so this is R * diag(local) * R^T, the tensor seen in
        // the actor's axes.
        btMatrix3x3 own = r.scaled(local) * r.transpose();
        btVector3 d = ToBt(s->m_LocalPose.t) - centre;
        // Used for the parallel-axis part, m * (dd on the diagonal - d[i] * d[j]). A mass of 2 at
        // d = (3, 0, 0) adds 0 about x and 18 about y and z.
        const btScalar dd = d.length2();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                tensor[i][j] += own[i][j] + m * ((i == j ? dd : 0) - d[i] * d[j]);
    }
    btMatrix3x3 axes;
    axes.setIdentity();
    btMatrix3x3 diagonal = tensor;
    // Jacobi rotations, at most 20 of them. Afterwards the diagonal holds the principal moments,
    // and axes turns the principal frame into the actor's.
    diagonal.diagonalize(axes, btScalar(1e-9), 20);
    btVector3 inertia(diagonal[0][0], diagonal[1][1], diagonal[2][2]);
    // No axis has a positive moment, as when no shape has volume. The inertia of a solid sphere of
    // radius 1 stands in, 2/5 of the mass about each axis: mass 5 gives 2.
    if (!(inertia.x() > 0) && !(inertia.y() > 0) && !(inertia.z() > 0))
    {
        inertia = btVector3(1, 1, 1) * mass * btScalar(0.4);
        axes.setIdentity();
    }
    // Read while m_MassLocalPose is still the old one. The body is then moved to the new centre of
    // mass, and the actor itself stays where it was.
    NxMat34 actorPose = getGlobalPose();
    m_Mass = mass;
    m_Inertia = FromBt(inertia);
    m_MassLocalPose = FromBt(btTransform(axes, centre));
    m_Impl->body->setWorldTransform(ToBt(actorPose) * ToBt(m_MassLocalPose));
    m_Impl->body->setInterpolationWorldTransform(m_Impl->body->getWorldTransform());
    // The children's poses are relative to the centre of mass, which has just changed.
    rebuildChildren();
    applyMass();
}

void NxActor::setMass(NxReal mass)
{
    if (!requireDynamic("NxActor::setMass: the actor is static"))
    {
        return;
    }
    // Mass 0 is refused because Bullet would take the body for an immovable one.
    if (!Finite(mass) || mass <= 0)
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER, "NxActor::setMass: mass is not valid");
        return;
    }
    m_Mass = mass;
    applyMass();
}

void NxActor::setMassSpaceInertiaTensor(const NxVec3& inertia)
{
    if (!requireDynamic("NxActor::setMassSpaceInertiaTensor: the actor is static"))
    {
        return;
    }
    // Components of 0 are allowed: Bullet gives such an axis an inverse inertia of 0, so torque
    // does not turn the body about it.
    if (!Finite(inertia) || inertia.x < 0 || inertia.y < 0 || inertia.z < 0)
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setMassSpaceInertiaTensor: inertia is not valid");
        return;
    }
    m_Inertia = inertia;
    applyMass();
}

// Shifts the mass frame inside the actor while the actor's own pose stays the same: the pose is
// read with the old frame, the body is moved by the new one, and the children are placed anew
// around it.
void NxActor::setCMassOffsetLocalPose(const NxMat34& pose)
{
    if (!requireDynamic("NxActor::setCMassOffsetLocalPose: the actor is static"))
    {
        return;
    }
    if (!Finite(pose))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setCMassOffsetLocalPose: pose is not finite");
        return;
    }
    NxMat34 actorPose = getGlobalPose();
    m_MassLocalPose = pose;
    m_Impl->body->setWorldTransform(ToBt(actorPose) * ToBt(pose));
    m_Impl->body->setInterpolationWorldTransform(m_Impl->body->getWorldTransform());
    rebuildChildren();
    applyMass();
}

// This is the velocity of the centre of mass, which differs from that of the actor's origin when
// the actor spins. A static actor gives zero.
NxVec3 NxActor::getLinearVelocity() const
{
    return m_Dynamic ? FromBt(m_Impl->body->getLinearVelocity()) : NxVec3();
}

NxVec3 NxActor::getAngularVelocity() const
{
    return m_Dynamic ? FromBt(m_Impl->body->getAngularVelocity()) : NxVec3();
}

void NxActor::setLinearVelocity(const NxVec3& velocity)
{
    if (!Finite(velocity))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setLinearVelocity: velocity is not finite");
        return;
    }
    if (requireDynamic("NxActor::setLinearVelocity: the actor is static"))
    {
        m_Impl->body->setLinearVelocity(ToBt(velocity));
        // A sleeping body would keep the new velocity without moving.
        m_Impl->body->activate(true);
    }
}

void NxActor::setAngularVelocity(const NxVec3& velocity)
{
    if (!Finite(velocity))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setAngularVelocity: velocity is not finite");
        return;
    }
    if (requireDynamic("NxActor::setAngularVelocity: the actor is static"))
    {
        m_Impl->body->setAngularVelocity(ToBt(velocity));
        m_Impl->body->activate(true);
    }
}

// Acts at the centre of mass, so it causes no spin. Forces work over the coming step, impulses
// change the velocity at once. With mass 2 and a value of 10, NX_FORCE accelerates by 5 and
// NX_ACCELERATION by 10, NX_IMPULSE changes the velocity by 5 and NX_VELOCITY_CHANGE by 10.
void NxActor::addForce(const NxVec3& force, NxForceMode mode, bool wakeUp)
{
    if (!Finite(force))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER, "NxActor::addForce: force is not finite");
        return;
    }
    // A static actor is reported, a kinematic one ignored without a report.
    if (!requireDynamic("NxActor::addForce: the actor is static") || readBodyFlag(NX_BF_KINEMATIC))
    {
        return;
    }
    btRigidBody& b = *m_Impl->body;
    btVector3 f = ToBt(force);
    switch (mode)
    {
    case NX_FORCE:
        b.applyCentralForce(f);
        break;
    case NX_ACCELERATION:
        // Bullet divides by the mass again, so the result does not depend on it.
        b.applyCentralForce(f * m_Mass);
        break;
    // The smooth modes are applied at once, just like the plain ones.
    case NX_IMPULSE:
    case NX_SMOOTH_IMPULSE:
        b.applyCentralImpulse(f);
        break;
    case NX_VELOCITY_CHANGE:
    case NX_SMOOTH_VELOCITY_CHANGE:
        b.applyCentralImpulse(f * m_Mass);
        break;
    default:
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER, "NxActor::addForce: unknown force mode");
        return;
    }
    if (wakeUp)
    {
        b.activate(true);
    }
}

void NxActor::addTorque(const NxVec3& torque, NxForceMode mode, bool wakeUp)
{
    if (!Finite(torque))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::addTorque: torque is not finite");
        return;
    }
    // Kinematic bodies have to leave here: their inverse inertia is all zeros and could not be
    // inverted below.
    if (!requireDynamic("NxActor::addTorque: the actor is static") || readBodyFlag(NX_BF_KINEMATIC))
    {
        return;
    }
    btRigidBody& b = *m_Impl->body;
    btVector3 t = ToBt(torque);
    // Accelerations and velocity changes scale by the inertia about each axis.
    btVector3 inertiaWorld = b.getInvInertiaTensorWorld().inverse() * t;
    switch (mode)
    {
    case NX_FORCE:
        b.applyTorque(t);
        break;
    case NX_ACCELERATION:
        b.applyTorque(inertiaWorld);
        break;
    case NX_IMPULSE:
    case NX_SMOOTH_IMPULSE:
        b.applyTorqueImpulse(t);
        break;
    case NX_VELOCITY_CHANGE:
    case NX_SMOOTH_VELOCITY_CHANGE:
        b.applyTorqueImpulse(inertiaWorld);
        break;
    default:
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER, "NxActor::addTorque: unknown force mode");
        return;
    }
    if (wakeUp)
    {
        b.activate(true);
    }
}

void NxActor::addLocalForce(const NxVec3& force, NxForceMode mode, bool wakeUp)
{
    if (!Finite(force))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::addLocalForce: force is not finite");
        return;
    }
    // Turned by the actor's rotation and not the body's, since the mass frame may have axes of its
    // own.
    addForce(FromBt(quatRotate(ToBt(getGlobalOrientationQuat()), ToBt(force))), mode, wakeUp);
}

void NxActor::addLocalTorque(const NxVec3& torque, NxForceMode mode, bool wakeUp)
{
    if (!Finite(torque))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::addLocalTorque: torque is not finite");
        return;
    }
    // The torque is given in the actor's axes as well, and addTorque expects world axes.
    addTorque(FromBt(quatRotate(ToBt(getGlobalOrientationQuat()), ToBt(torque))), mode, wakeUp);
}

// Gathers the state from the actor's members and the live body. A static actor returns false and
// leaves desc untouched.
bool NxActor::saveBodyToDesc(NxBodyDesc& desc) const
{
    if (!m_Dynamic)
    {
        return false;
    }
    desc.massLocalPose = m_MassLocalPose;
    desc.massSpaceInertia = m_Inertia;
    desc.mass = m_Mass;
    desc.linearVelocity = getLinearVelocity();
    desc.angularVelocity = getAngularVelocity();
    desc.linearDamping = getLinearDamping();
    desc.angularDamping = getAngularDamping();
    desc.maxAngularVelocity = m_MaxAngularVelocity;
    // The thresholds are kept only in the body. One set with a negative value therefore comes back
    // as the default it was resolved to.
    desc.sleepLinearVelocity = m_Impl->body->getLinearSleepingThreshold();
    desc.sleepAngularVelocity = m_Impl->body->getAngularSleepingThreshold();
    desc.solverIterationCount = m_SolverIterations;
    desc.CCDMotionThreshold = m_CCDMotionThreshold;
    desc.flags = m_BodyFlags;
    return true;
}

void NxActor::setCMassOffsetLocalPosition(const NxVec3& position)
{
    // Keeps the rotation of the mass frame, which belongs with the principal moments in m_Inertia.
    NxMat34 pose = m_MassLocalPose;
    pose.t = position;
    setCMassOffsetLocalPose(pose);
}

void NxActor::setGlobalOrientation(const NxMat33& rotation)
{
    setGlobalOrientationQuat(rotation.toQuat());
}

void NxActor::moveGlobalOrientation(const NxMat33& rotation)
{
    moveGlobalOrientationQuat(rotation.toQuat());
}

NxReal NxActor::getLinearDamping() const
{
    // Bullet's damping value has another form: the setters convert with DampingToBullet, and this
    // converts back.
    return m_Dynamic ? DampingFromBullet(m_Impl->body->getLinearDamping()) : 0;
}

NxReal NxActor::getAngularDamping() const
{
    return m_Dynamic ? DampingFromBullet(m_Impl->body->getAngularDamping()) : 0;
}

void NxActor::setLinearDamping(NxReal damping)
{
    if (!Finite(damping) || damping < 0)
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setLinearDamping: invalid damping");
        return;
    }
    if (requireDynamic("NxActor::setLinearDamping: the actor is static"))
    {
        // Bullet takes both dampings in one call. The angular one is passed back as Bullet holds
        // it, without conversion.
        m_Impl->body->setDamping(DampingToBullet(damping), m_Impl->body->getAngularDamping());
    }
}

void NxActor::setAngularDamping(NxReal damping)
{
    if (!Finite(damping) || damping < 0)
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setAngularDamping: invalid damping");
        return;
    }
    if (requireDynamic("NxActor::setAngularDamping: the actor is static"))
    {
        // Here the linear damping goes back unchanged.
        m_Impl->body->setDamping(m_Impl->body->getLinearDamping(), DampingToBullet(damping));
    }
}

void NxActor::setMaxAngularVelocity(NxReal velocity)
{
    if (!Finite(velocity))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setMaxAngularVelocity: velocity is not finite");
        return;
    }
    if (requireDynamic("NxActor::setMaxAngularVelocity: the actor is static"))
    {
        // Only stored here, without a call to Bullet; saveBodyToDesc reads it back.
        m_MaxAngularVelocity = velocity;
    }
}

void NxActor::setSleepLinearVelocity(NxReal velocity)
{
    if (!Finite(velocity))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setSleepLinearVelocity: velocity is not finite");
        return;
    }
    if (requireDynamic("NxActor::setSleepLinearVelocity: the actor is static"))
    {
        btRigidBody& b = *m_Impl->body;
        // A negative velocity asks for the SDK's default, which is kept squared, hence the root: a
        // parameter of 0.04 would give 0.2. The other threshold is passed back as it was, because
        // Bullet sets both together.
        float v = velocity >= 0
                      ? velocity
                      : std::sqrt(m_Scene->getPhysicsSDK().getParameter(NX_DEFAULT_SLEEP_LIN_VEL_SQUARED));
        b.setSleepingThresholds(v, b.getAngularSleepingThreshold());
    }
}

void NxActor::setSleepAngularVelocity(NxReal velocity)
{
    if (!Finite(velocity))
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setSleepAngularVelocity: velocity is not finite");
        return;
    }
    if (requireDynamic("NxActor::setSleepAngularVelocity: the actor is static"))
    {
        btRigidBody& b = *m_Impl->body;
        // The angular default is a squared value too.
        float v = velocity >= 0
                      ? velocity
                      : std::sqrt(m_Scene->getPhysicsSDK().getParameter(NX_DEFAULT_SLEEP_ANG_VEL_SQUARED));
        b.setSleepingThresholds(b.getLinearSleepingThreshold(), v);
    }
}

void NxActor::setCCDMotionThreshold(NxReal threshold)
{
    if (!requireDynamic("NxActor::setCCDMotionThreshold: the actor is static"))
        return;
    if (!std::isfinite(threshold) || threshold < 0)
    {
        NX_REPORT(m_Scene->getPhysicsSDK(), NXE_INVALID_PARAMETER,
                  "NxActor::setCCDMotionThreshold: invalid threshold");
        return;
    }
    // Stored only; a value of 0 is accepted.
    m_CCDMotionThreshold = threshold;
}

void NxActor::setSolverIterationCount(NxU32 count)
{
    if (requireDynamic("NxActor::setSolverIterationCount: the actor is static"))
    {
        // Held between 1 and 255 without a report: 0 becomes 1 and 300 becomes 255.
        m_SolverIterations = std::max(1u, std::min(255u, count));
    }
}

void NxActor::raiseBodyFlag(NxBodyFlag flag)
{
    if (requireDynamic("NxActor::raiseBodyFlag: the actor is static"))
    {
        m_BodyFlags |= flag;
        // The bit has no effect on the Bullet body until the flags are applied.
        applyBodyFlags();
    }
}

void NxActor::clearBodyFlag(NxBodyFlag flag)
{
    if (requireDynamic("NxActor::clearBodyFlag: the actor is static"))
    {
        m_BodyFlags &= ~(NxU32)flag;
        applyBodyFlags();
    }
}

// Turns m_BodyFlags into the body's collision flags, activation state, mass, gravity and axis
// factors. It works them out from the members each time, so it can be repeated after a change.
// rebuildChildren calls it before the body re-enters the world.
void NxActor::applyBodyFlags()
{
    btRigidBody& b = *m_Impl->body;
    bool kinematic = readBodyFlag(NX_BF_KINEMATIC);
    // Both bits are cleared first, so that a body that is no longer kinematic does not keep the
    // old one.
    int flags = b.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic)
    {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    b.setCollisionFlags(flags);
    if (kinematic)
    {
        // A kinematic body follows its targets, not forces, so it never falls asleep and gives up
        // the velocity it had.
        b.setActivationState(DISABLE_DEACTIVATION);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
    }
    else if (b.getActivationState() == DISABLE_DEACTIVATION)
    {
        // The body was kinematic until now. setActivationState does not leave
        // DISABLE_DEACTIVATION, so the state is forced, and the sleep timer starts again from 0.
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0);
    }
    // Comes before setGravity, which turns the acceleration into a force by the body's current
    // mass and would find 0 after a kinematic phase.
    applyMass();
    // Otherwise addRigidBody would replace this body's gravity with the world's, undoing
    // NX_BF_DISABLE_GRAVITY.
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(readBodyFlag(NX_BF_DISABLE_GRAVITY) || kinematic ? btVector3(0, 0, 0)
                                                                  : m_Scene->m_Impl->gravity);
    // A factor of 0 cancels motion on that world axis: with only NX_BF_FROZEN_POS_Y raised the
    // linear factor is (1, 0, 1).
    auto axis = [this](NxBodyFlag f) { return readBodyFlag(f) ? btScalar(0) : btScalar(1); };
    b.setLinearFactor(
        btVector3(axis(NX_BF_FROZEN_POS_X), axis(NX_BF_FROZEN_POS_Y), axis(NX_BF_FROZEN_POS_Z)));
    b.setAngularFactor(
        btVector3(axis(NX_BF_FROZEN_ROT_X), axis(NX_BF_FROZEN_ROT_Y), axis(NX_BF_FROZEN_ROT_Z)));
}

bool NxActor::isSleeping() const
{
    if (!m_Dynamic)
    {
        return true;
    }
    int state = m_Impl->body->getActivationState();
    // WANTS_DEACTIVATION counts as asleep too, although such a body still waits for the rest of
    // its island.
    return state == ISLAND_SLEEPING || state == WANTS_DEACTIVATION;
}

void NxActor::wakeUp()
{
    if (requireDynamic("NxActor::wakeUp: the actor is static"))
    {
        m_Impl->body->activate(true);
    }
}

void NxActor::putToSleep()
{
    // A static actor is reported; a kinematic one is passed over silently, as it has to stay
    // awake.
    if (requireDynamic("NxActor::putToSleep: the actor is static") && !readBodyFlag(NX_BF_KINEMATIC))
    {
        btRigidBody& b = *m_Impl->body;
        // Cleared so that the body does not resume its old motion when it is woken.
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        // Forced, so that it holds whatever state the body was in.
        b.forceActivationState(ISLAND_SLEEPING);
    }
}
