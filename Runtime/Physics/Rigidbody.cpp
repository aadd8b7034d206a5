/*
 * Holds a body's settings and mirrors them into a kit actor whose userData points back here.
 * Setters of stored settings write the field first and the actor only if there is one, so the
 * settings outlast a missing scene or a refused creation. AwakeAfterLoad puts the actor into the
 * main or the inactive scene and Deactivate moves it to the inactive one; a move means a new actor
 * that takes over the old body state. TransformChanged and FetchPoseFromTransform carry poses from
 * the transform to the kit, while two list nodes enrol the body with the physics manager.
 */
#include "Runtime/Physics/Rigidbody.h"

#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Objects/AnimatorMoveData.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsMath.h"
#include "Runtime/Physics/RaycastCollider.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <cmath>
#include <vector>

namespace
{
// Keeps the stored mass above zero, which a dynamic body needs.
constexpr float kMinimumMass = 1e-7f;

void HandleTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody*>(receiver)->TransformChanged(data.GetData<int>());
}

void HandleAnimatorMove(Object* receiver, int, MessageData& data)
{
    // The record is shared by its receivers and may be null; ApplyAnimatorMove marks it handled
    // through this pointer.
    if (auto* record = data.GetData<OnAnimatorMoveData*>())
        static_cast<Rigidbody*>(receiver)->ApplyAnimatorMove(*record);
}

NxVec3 ToKit(const Vector3f& v)
{
    return NxVec3(v.x, v.y, v.z);
}

Vector3f FromKit(const NxVec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

NxQuat ToKit(const Quaternionf& q)
{
    return NxQuat(q.x, q.y, q.z, q.w);
}
} // namespace

Rigidbody::Rigidbody(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Mass(1), m_Drag(0), m_AngularDrag(0.05f), m_UseGravity(true),
      m_IsKinematic(false), m_Interpolate(0), m_Constraints(0), m_CollisionDetection(0)
{
    // The lists hold nodes and not bodies, so the node must lead back to its body.
    m_WriteBackNode.owner = this;
}

Rigidbody::~Rigidbody()
{
    // The body is going away, so its colliders lose their shapes and are not created again from
    // here.
    ReleaseActor(false);
    m_WriteBackNode.Unlink();
}

void Rigidbody::InitializeClass()
{
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnTransformChanged, &HandleTransformChanged,
                                              kMessageParameterInt);
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnAnimatorMoveBuiltin, &HandleAnimatorMove,
                                              kMessageParameterAnimatorMove);
}

template <class TransferFunction> void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass", kEditorValue);
    transfer.Transfer(m_Drag, "m_Drag", kEditorValue);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", kEditorValue);
    transfer.Transfer(m_UseGravity, "m_UseGravity", kEditorValue);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    // Pads after the small fields above, so that m_Constraints starts on an aligned position. The
    // order of these calls is the stored layout.
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints", 0x400001);
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // NaN fails the comparison and is raised too.
    if (!(m_Mass >= kMinimumMass))
        m_Mass = kMinimumMass;
}

// Asks the actor and not m_IsKinematic: the two can differ, for instance after loading and before
// the setter has run. False without an actor.
bool Rigidbody::IsKinematicInKit() const
{
    return m_Actor != nullptr && m_Actor->readBodyFlag(NX_BF_KINEMATIC);
}

// Ensures an actor in the wanted scene. Nothing happens if it is already there; an actor in the
// other scene is replaced, since an actor belongs to the scene that made it.
void Rigidbody::CreateActor(bool inMainScene)
{
    if (m_Actor != nullptr && m_InMainScene == inMainScene)
        return;
    NxScene* scene = inMainScene ? GetMainPhysicsScene() : GetInactivePhysicsScene();
    if (scene == nullptr)
        return;
    NxBodyDesc body;
    PhysicsManager* manager = GetPhysicsManager();
    body.solverIterationCount = (NxU32)(manager != nullptr ? manager->GetSolverIterationCount()
                                                           : PhysicsManager::kDefaultSolverIterations);
    if (m_Actor != nullptr)
    {
        // Must come before the release: afterwards the old actor's state is gone. The saved state
        // replaces the defaults set above, and the fields are not consulted on this path.
        m_Actor->saveBodyToDesc(body);
        ReleaseActor(true);
    }
    else
    {
        // The new actor has no shapes to derive mass from, so mass and inertia are given outright
        // and the density below stays 0.
        body.massSpaceInertia = NxVec3(1, 1, 1);
        body.mass = m_Mass;
        body.linearDamping = m_Drag;
        body.angularDamping = m_AngularDrag;
        // The constraint bits are the kit's own freeze flags and go in unshifted; the mask keeps
        // stray stored bits from switching other body flags.
        body.flags = (m_UseGravity ? 0u : (NxU32)NX_BF_DISABLE_GRAVITY) |
                     (m_IsKinematic ? (NxU32)NX_BF_KINEMATIC : 0u) | ((NxU32)m_Constraints & kFrozenMask);
    }
    NxActorDesc desc;
    desc.body = &body;
    desc.density = 0;
    desc.userData = this;
    // Refused values (a stored NaN, say) are reported by the kit; the body
    // then stays without an actor and every later call skips the kit.
    m_Actor = scene->createActor(desc);
    m_InMainScene = inMainScene;
    if (m_Actor != nullptr && inMainScene)
    {
        // A new actor knows nothing of the messages its object listens to, so its group has to be
        // set again.
        if (Velmo::GameObject* go = GetGameObjectPtr())
            MessageInterestChanged(go->GetSupportedMessages());
    }
    UpdateInterpolationNode();
}

// Frees the actor together with its shapes and both list nodes. With recreateColliders the
// colliders are made again at once, told to ignore this body, so they do not seek to attach to an
// actor that is gone.
void Rigidbody::ReleaseActor(bool recreateColliders)
{
    if (m_Actor != nullptr)
    {
        // Collected before the first Cleanup, because releasing shapes changes the very array that
        // is being walked.
        std::vector<Collider*> colliders;
        colliders.reserve(m_Actor->getNbShapes());
        for (NxU32 i = 0; i < m_Actor->getNbShapes(); i++)
            if (auto* collider = static_cast<Collider*>(m_Actor->getShapes()[i]->userData))
                colliders.push_back(collider);
        for (Collider* collider : colliders)
            collider->Cleanup();
        NxActor* actor = m_Actor;
        // Cleared before the colliders are recreated, so code that looks at this body meanwhile
        // sees no actor and not a dying one.
        m_Actor = nullptr;
        actor->getScene().releaseActor(*actor);
        if (recreateColliders)
            for (Collider* collider : colliders)
                collider->CreateIfActive(this);
        m_AppliedCollisionDetection = m_CollisionDetection;
    }
    if (m_InterpolationNode != nullptr)
        m_InterpolationNode->Unlink();
    delete m_InterpolationNode;
    m_InterpolationNode = nullptr;
    // CreateActor does not link this node again; that is left to UpdateWriteBackNode at the end of
    // AwakeAfterLoad.
    m_WriteBackNode.Unlink();
}

// Does nothing once SetCenterOfMass has turned automatic mass off, so a centre set by hand is not
// overwritten.
void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr || !m_AutoMassProperties)
        return;
    // Triggers and ray-cast colliders give a body no mass of their own.
    bool hasSolidShape = false;
    for (NxU32 i = 0; i < m_Actor->getNbShapes(); i++)
    {
        const NxShape* shape = m_Actor->getShapes()[i];
        const auto* collider = static_cast<const Collider*>(shape->userData);
        if (!shape->getFlag(NX_TRIGGER_ENABLE) &&
            (collider == nullptr || !collider->IsDerivedFrom(RaycastCollider::kClassID)))
            hasSolidShape = true;
    }
    // Density 0 with a total mass has the kit spread m_Mass over the shapes and derive centre and
    // inertia from them.
    if (hasSolidShape)
        m_Actor->updateMassFromShapes(0, m_Mass);
    else
    {
        // With nothing to derive from, the body acts as a point at its origin with unit inertia.
        m_Actor->setMass(m_Mass);
        m_Actor->setCMassOffsetLocalPosition(NxVec3(0, 0, 0));
        m_Actor->setMassSpaceInertiaTensor(NxVec3(1, 1, 1));
    }
}

void Rigidbody::FetchPoseFromTransform()
{
    // A damaged file can leave the game object without a Transform.
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransform() : nullptr;
    if (m_Actor == nullptr || transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    NxMat34 pose = MakeKitPose(rotation, position);
    m_Actor->setGlobalPose(pose);
    if (IsKinematicInKit())
    {
        // A kinematic body also has a target it moves to in the next step. Setting only the pose
        // would leave an older target to pull it back.
        m_Actor->moveGlobalPose(pose);
        m_TransformDriven = true;
    }
}

// Passes a change of the transform on to the actor, touching only the parts named in changeMask.
// An awake dynamic body ignores it while the manager has transform messages switched off;
// kinematic and sleeping bodies still follow.
void Rigidbody::TransformChanged(int changeMask)
{
    if (m_Actor == nullptr)
        return;
    PhysicsManager* manager = GetPhysicsManager();
    const bool kinematic = IsKinematicInKit();
    if (manager != nullptr && !manager->GetTransformMessageEnabled() && !kinematic && !m_Actor->isSleeping())
        return;
    Transform* transform = GetGameObject().GetTransform();
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    // Position and rotation together, or a scale change alone, send the full pose; rotation alone
    // or position alone sends just that part, so the other keeps the kit's value.
    const bool both = (changeMask & kPositionChanged) && (changeMask & kRotationChanged);
    enum
    {
        kNothing,
        kPose,
        kRotation,
        kPosition
    } what = both || (changeMask & kScaleChanged)   ? kPose
             : (changeMask & kRotationChanged) != 0 ? kRotation
             : (changeMask & kPositionChanged) != 0 ? kPosition
                                                    : kNothing;
    if (what == kNothing)
        return;
    const NxMat34 pose = MakeKitPose(rotation, position);
    // Puts the actor there at once. Only reached with one of the three real cases, so the last
    // branch can assume position.
    auto teleport = [&]
    {
        if (what == kPose)
            m_Actor->setGlobalPose(pose);
        else if (what == kRotation)
            m_Actor->setGlobalOrientationQuat(ToKit(rotation));
        else
            m_Actor->setGlobalPosition(pose.t);
    };
    if (kinematic)
    {
        // Legacy animation of physics moves the target only.
        if ((changeMask & 0x10) == 0)
            teleport();
        if (what == kPose)
            m_Actor->moveGlobalPose(pose);
        else if (what == kRotation)
            m_Actor->moveGlobalOrientationQuat(ToKit(rotation));
        else
            m_Actor->moveGlobalPosition(pose.t);
        // Records that the target came from the transform; SetPosition, SetRotation and
        // MoveRotation on a kinematic body clear it again.
        m_TransformDriven = true;
        return;
    }
    teleport();
    // A teleport must not be smoothed, so interpolation is told to leave out the jump.
    if (m_InterpolationNode != nullptr)
        m_InterpolationNode->skip = 1;
}

// Applies an animator's root motion to the body, once per record: the handled mark stops a second
// receiver from applying it again. A kinematic body is placed directly, a dynamic one gets a
// velocity that should cover the movement in one step.
void Rigidbody::ApplyAnimatorMove(OnAnimatorMoveData& record)
{
    if (m_Actor == nullptr || record.handled)
        return;
    if (IsKinematicInKit())
    {
        SetPosition(GetPosition() + record.deltaPosition);
        SetRotation(record.rotation);
    }
    else
    {
        const NxQuat kq = m_Actor->getGlobalOrientationQuat();
        const Quaternionf q(kq.x, kq.y, kq.z, kq.w);
        const Vector3f v = FromKit(m_Actor->getLinearVelocity());
        TimeManager* time = GetTimeManager();
        // Without a time manager this is 0, so the animation then contributes no velocity.
        const float invDelta = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
        const float weight = record.gravityWeight;
        if (!m_Actor->readBodyFlag(NX_BF_DISABLE_GRAVITY))
        {
            PhysicsManager* manager = GetPhysicsManager();
            const Vector3f gravity = manager != nullptr ? manager->GetGravity() : Vector3f(0, -9.81f, 0);
            m_Actor->addForce(ToKit(gravity * -(1.0f - weight)), NX_FORCE, true);
        }
        const Quaternionf inverse = Conjugate(q);
        const Vector3f a = RotateByQuaternion(inverse, v);
        const Vector3f b = RotateByQuaternion(inverse, record.deltaPosition * invDelta);
        // Blended in the body's own axes: sideways and forward speed come from the animation,
        // vertical speed is shared by weight. With weight 0.25, a physics speed of -4 and an
        // animation speed of 2, y becomes -1 + 1.5 = 0.5. Weight 1 keeps the vertical speed of
        // physics whole.
        const Vector3f local(b.x, weight * a.y + (1.0f - weight) * b.y, b.z);
        m_Actor->setLinearVelocity(ToKit(RotateByQuaternion(q, local)));
        MoveRotation(record.rotation);
    }
    record.handled = true;
}

void Rigidbody::MessageInterestChanged(int interestMask)
{
    if (m_Actor != nullptr)
        m_Actor->setGroup(ActorGroupForInterest(interestMask));
}

// Owns the interpolation node: it exists only while a mode is set and the body is meant for the
// main scene. An existing node is kept, so repeated calls do not enter the body twice.
void Rigidbody::UpdateInterpolationNode()
{
    if (m_Interpolate != 0 && m_InMainScene)
    {
        if (m_InterpolationNode == nullptr)
        {
            m_InterpolationNode = new RigidbodyInterpolationNode();
            m_InterpolationNode->owner = this;
            if (PhysicsManager* manager = GetPhysicsManager())
                manager->AddToInterpolationList(*m_InterpolationNode);
        }
        return;
    }
    // Taken out of the manager's list before it is deleted, or the list would hold a dangling
    // node.
    if (m_InterpolationNode != nullptr)
        m_InterpolationNode->Unlink();
    delete m_InterpolationNode;
    m_InterpolationNode = nullptr;
}

// Files the node under its transform's depth in the hierarchy. Unlinking first makes a repeated
// call a move, so the node is never in two lists.
void Rigidbody::UpdateWriteBackNode()
{
    m_WriteBackNode.Unlink();
    if (!m_InMainScene)
        return;
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->AddToWriteBackList(GetGameObject().GetTransform()->GetDepth(), m_WriteBackNode);
}

void Rigidbody::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->GetTransform() == nullptr)
    {
        // A damaged file: a body needs its game object's Transform.
        ErrorStringObject("Rigidbody needs a Transform on its game object.", GetInstanceID());
        // Returning before CreateActor leaves the body without an actor, a state the other methods
        // test for.
        return;
    }
    const bool active = go != nullptr && go->IsActiveInHierarchy();
    CreateActor(active);
    // After a load from disk a newly made actor already got these values through its descriptor.
    // On other awakes CreateActor may have kept or carried over an older actor, so the fields are
    // pushed again.
    if ((awakeMode & kDidLoadFromDisk) == 0)
    {
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetConstraints(m_Constraints);
    }
    UpdateInterpolationNode();
    if (active)
        FetchPoseFromTransform();
    // Comes after the pose fetch, which sets the mark for a kinematic body; a dynamic one must not
    // keep it from earlier.
    if (!IsKinematicInKit())
        m_TransformDriven = false;
    // A body added from code takes over the colliders already below it, as
    // one that becomes active again does; without this they would stay on
    // static actors while the body falls through everything.
    if ((awakeMode & (kActivateAwake | kInstantiateOrCreateFromCodeAwake)) != 0 && go != nullptr && active &&
        go->GetTransform() != nullptr)
    {
        MessageData data;
        go->GetTransform()->SendMessageToHierarchy(kForceRecreateCollider, data);
    }
    // Last, because the actor's release inside CreateActor unlinks the node.
    if (go != nullptr)
        UpdateWriteBackNode();
}

// Moves the actor to the inactive scene, so its body state survives until the object is active
// again. When the whole game object is being destroyed the move is skipped, as the destructor
// releases the actor anyway.
void Rigidbody::Deactivate(int operation)
{
    Super::Deactivate(operation);
    if (operation != kWillDestroyGameObjectDeactivate)
        CreateActor(false);
    // Needed even after CreateActor, which leaves the node linked when there is no actor to
    // release or the move was skipped.
    m_WriteBackNode.Unlink();
}

void Rigidbody::Reset()
{
    Super::Reset();
    m_Mass = 1;
    m_Drag = 0;
    m_AngularDrag = 0.05f;
    m_Constraints = 0;
    m_IsKinematic = false;
    m_UseGravity = true;
    if (m_Actor == nullptr)
    {
        // Both are set, so that no change of mode appears to be pending.
        m_CollisionDetection = m_AppliedCollisionDetection = 0;
        m_Interpolate = 0;
        return;
    }
    SetMass(1);
    SetAngularDrag(0.05f);
    SetDrag(0);
    SetConstraints(0);
    SetIsKinematic(false);
    SetUseGravity(true);
    SetCollisionDetectionMode(0);
    m_Interpolate = 0;
}

void Rigidbody::SetMass(float mass)
{
    m_Mass = mass;
    if (m_Actor == nullptr)
        return;
    // A new mass changes the inertia too, so automatic bodies recompute everything; after
    // SetCenterOfMass only the mass is replaced.
    if (m_AutoMassProperties)
        UpdateMassDistribution();
    else
        m_Actor->setMass(mass);
}

float Rigidbody::GetMass() const
{
    return m_Actor != nullptr ? m_Actor->getMass() : m_Mass;
}

// There is no field behind the centre: without an actor the call has no effect, and the value
// lives in the actor alone.
void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    if (m_Actor == nullptr)
        return;
    m_Actor->setCMassOffsetLocalPosition(ToKit(center));
    m_AutoMassProperties = false;
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Actor != nullptr)
    {
        if (kinematic)
            m_Actor->raiseBodyFlag(NX_BF_KINEMATIC);
        else
            m_Actor->clearBodyFlag(NX_BF_KINEMATIC);
    }
    UpdateInterpolationNode();
    // The mark belongs to the earlier mode; the next pose taken from the transform sets it again
    // for a kinematic body.
    m_TransformDriven = false;
}

void Rigidbody::SetUseGravity(bool useGravity)
{
    m_UseGravity = useGravity;
    if (m_Actor == nullptr)
        return;
    if (useGravity)
    {
        m_Actor->clearBodyFlag(NX_BF_DISABLE_GRAVITY);
        // A sleeping body would otherwise go on hanging in the air after gravity returns.
        m_Actor->wakeUp();
    }
    else
        m_Actor->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
}

void Rigidbody::SetConstraints(int constraints)
{
    const int frozen = constraints & kFrozenMask;
    if (m_Actor != nullptr)
    {
        // Releasing an axis wakes the body; freezing one does not.
        if ((m_Constraints & ~constraints) != 0)
            m_Actor->wakeUp();
        // Clearing the whole mask first lets one call both free and freeze axes. Going from 6 to 2
        // leaves 6 & ~2 = 4, a released bit, and wakes the body; going from 2 to 6 leaves 0 and
        // does not.
        m_Actor->clearBodyFlag((NxBodyFlag)kFrozenMask);
        m_Actor->raiseBodyFlag((NxBodyFlag)frozen);
    }
    m_Constraints = frozen;
}

void Rigidbody::SetCollisionDetectionMode(int mode)
{
    // Compared with the applied mode, not the stored one: AwakeAfterLoad passes the stored field
    // itself, so comparing with that would never find a change.
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = m_AppliedCollisionDetection = mode;
    if (m_Actor == nullptr)
        return;
    // The shapes must be built anew to take on the mode. The colliders are copied out first,
    // because each ReCreate alters the actor's shape array.
    std::vector<Collider*> colliders;
    for (NxU32 i = 0; i < m_Actor->getNbShapes(); i++)
        if (auto* collider = static_cast<Collider*>(m_Actor->getShapes()[i]->userData))
            colliders.push_back(collider);
    for (Collider* collider : colliders)
        collider->ReCreate();
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->setLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->setAngularDamping(drag);
}

void Rigidbody::SetInterpolation(int mode)
{
    m_Interpolate = (uint8_t)mode;
    UpdateInterpolationNode();
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getLinearVelocity()) : Vector3f(0, 0, 0);
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setLinearVelocity(ToKit(velocity));
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getAngularVelocity()) : Vector3f(0, 0, 0);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setAngularVelocity(ToKit(velocity));
}

// Kinematic bodies are left out here and in the three methods below. The mode is cast straight to
// the kit's enum, so callers must use its values; the final true wakes a sleeping body.
void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    if (m_Actor != nullptr && !IsKinematicInKit())
        m_Actor->addForce(ToKit(force), (NxForceMode)mode, true);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    if (m_Actor != nullptr && !IsKinematicInKit())
        m_Actor->addLocalForce(ToKit(force), (NxForceMode)mode, true);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !IsKinematicInKit())
        m_Actor->addTorque(ToKit(torque), (NxForceMode)mode, true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !IsKinematicInKit())
        m_Actor->addLocalTorque(ToKit(torque), (NxForceMode)mode, true);
}

// Reads the kit's pose, which can differ from the transform's; the origin is returned without an
// actor.
Vector3f Rigidbody::GetPosition() const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getGlobalPosition()) : Vector3f(0, 0, 0);
}

Quaternionf Rigidbody::GetRotation() const
{
    if (m_Actor == nullptr)
        return Quaternionf::Identity();
    const NxQuat q = m_Actor->getGlobalOrientationQuat();
    return Quaternionf(q.x, q.y, q.z, q.w);
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    if (IsKinematicInKit())
    {
        m_Actor->setGlobalPosition(ToKit(position));
        // Pose and target are set together, so the next step does not drag the body back to an
        // older target.
        m_Actor->moveGlobalPosition(ToKit(position));
        m_TransformDriven = false;
        return;
    }
    // Set for dynamic bodies only, so that the jump is not drawn as a glide.
    if (m_InterpolationNode != nullptr)
        m_InterpolationNode->skip = 1;
    m_Actor->setGlobalPosition(ToKit(position));
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    if (IsKinematicInKit())
    {
        m_Actor->setGlobalOrientationQuat(ToKit(rotation));
        m_Actor->moveGlobalOrientationQuat(ToKit(rotation));
        m_TransformDriven = false;
        return;
    }
    if (m_InterpolationNode != nullptr)
        m_InterpolationNode->skip = 1;
    m_Actor->setGlobalOrientationQuat(ToKit(rotation));
}

// A kinematic body gets only a new target and turns there during the next step. A dynamic body is
// turned at once, yet without the interpolation skip that SetRotation sets.
void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    NxMat33 m;
    m.fromQuat(ToKit(rotation));
    if (IsKinematicInKit())
    {
        m_Actor->moveGlobalOrientation(m);
        m_TransformDriven = false;
    }
    else
        m_Actor->setGlobalOrientation(m);
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor != nullptr && m_Actor->isSleeping();
}

VELMO_CLASS_PREREGISTRATION(Rigidbody, Rigidbody::PreRegister(&Rigidbody::InitializeClass))
