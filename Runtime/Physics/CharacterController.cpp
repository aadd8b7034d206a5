/*
 * Wraps the kit's capsule controllers as components and keeps them in step with the Transform.
 * Create builds the kit object from the scaled fields, and Cleanup gives it back to one manager
 * shared by the whole program, which must exist before Create can succeed. Move runs the kit's
 * sweep, sends the hits gathered in the shared g_HitReport to scripts, then writes the reached
 * position to the Transform. While m_Controller is null, moves do nothing and size changes just
 * store the field.
 */
#include "Runtime/Physics/CharacterController.h"

#include "Platform/PhysX/NxController.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Meshes/GameObjectBounds.h"
#include "Runtime/Objects/AnimatorMoveData.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <cmath>

namespace
{
NxControllerManager* g_ControllerManager = nullptr;
ManagedControllerHitFactory g_HitFactory = nullptr;

// Collects the shapes touched during a move, for controllers whose game
// object handles "OnControllerColliderHit". Nothing is pushed.
struct ControllerHitReport : NxUserControllerHitReport
{
    // Create hands the same report object to each controller, so the contents belong to whichever
    // move ran last. Move clears the list before its sweep and takes the contents out right after.
    std::vector<ControllerHitRecord> records;
    NxControllerAction onShapeHit(const NxControllerShapeHit& hit) override
    {
        auto* controller = hit.controller != nullptr
                               ? static_cast<CharacterController*>(hit.controller->getUserData())
                               : nullptr;
        Velmo::GameObject* go = controller != nullptr ? controller->GetGameObjectPtr() : nullptr;
        if (go == nullptr || !go->WillHandleMessage(kOnControllerColliderHit))
            return NX_ACTION_NONE;
        records.push_back({hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr,
                           Vector3f((float)hit.worldPos.x, (float)hit.worldPos.y, (float)hit.worldPos.z),
                           Vector3f(hit.worldNormal.x, hit.worldNormal.y, hit.worldNormal.z),
                           Vector3f(hit.dir.x, hit.dir.y, hit.dir.z), hit.length});
        return NX_ACTION_NONE;
    }
    // Contacts between two controllers leave no record, so Move sends no message for them.
    NxControllerAction onControllerHit(const NxControllersHit&) override { return NX_ACTION_NONE; }
};

ControllerHitReport g_HitReport;

void HandleAnimatorMove(Object* receiver, int, MessageData& data)
{
    // The message carries a pointer to the sender's record, so what ApplyAnimatorMove writes into
    // it, such as handled, is visible to the sender.
    if (auto* record = data.GetData<OnAnimatorMoveData*>())
        static_cast<CharacterController*>(receiver)->ApplyAnimatorMove(*record);
}

NxExtendedVec3 ToKitPosition(const Vector3f& v)
{
    return NxExtendedVec3(v.x, v.y, v.z);
}
} // namespace

void CreateControllerManager()
{
    if (g_ControllerManager == nullptr)
        g_ControllerManager = NxCreateControllerManager(nullptr);
}

void DestroyControllerManager()
{
    if (g_ControllerManager != nullptr)
        g_ControllerManager->release();
    // With the pointer null, a component cleaned up later skips its release call and just drops
    // its pointers, and CreateControllerManager can make a new manager.
    g_ControllerManager = nullptr;
}

void SetManagedControllerHitFactory(ManagedControllerHitFactory factory)
{
    g_HitFactory = factory;
}

bool HasManagedControllerHitFactory()
{
    return g_HitFactory != nullptr;
}

NxControllerManager* GetControllerManager()
{
    return g_ControllerManager;
}

CharacterController::CharacterController(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_MinMoveDistance(0), m_SkinWidth(0.08f), m_SlopeLimit(45), m_StepOffset(0.3f),
      m_Height(2), m_Radius(0.3f), m_Center(0, 0, 0)
{
}

CharacterController::~CharacterController()
{
    CharacterController::Cleanup();
}

void CharacterController::InitializeClass()
{
    // Registered under this class's ID, which is what lets HandleAnimatorMove cast its receiver
    // without a check.
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnAnimatorMoveBuiltin, &HandleAnimatorMove,
                                              kMessageParameterAnimatorMove);
}

template <class TransferFunction> void CharacterController::Transfer(TransferFunction& transfer)
{
    // The collider's own fields are not part of this class's stored form.
    Velmo::Component::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Height, "m_Height", kEditorValue);
    transfer.Transfer(m_Radius, "m_Radius", kEditorValue);
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", kEditorValue);
    transfer.Transfer(m_StepOffset, "m_StepOffset", kEditorValue);
    transfer.Transfer(m_SkinWidth, "m_SkinWidth", kEditorValue);
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.TransferWithTypeString(m_Center, "m_Center", Vector3f::kTypeName, 0x200000);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(CharacterController)

void CharacterController::Reset()
{
    Super::Reset();
    // The same defaults stand in the constructor, so change both together. A live kit controller
    // is not told of them here.
    m_MinMoveDistance = 0;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45;
    m_StepOffset = 0.3f;
    m_Height = 2;
    m_Radius = 0.3f;
    m_Center = Vector3f(0, 0, 0);
}

void CharacterController::SetupAsNewComponent()
{
    AABB bounds;
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && GetGameObjectLocalBounds(*go, bounds))
    {
        const Vector3f& c = bounds.m_Center;
        const Vector3f& e = bounds.m_Extent;
        // Measured from the local origin to the far corner of the bounds; m_Center is left as it
        // is. Bounds with centre (0, 1, 0) and extent (0.5, 1, 0.25) give radius max(0.5, 0.25) =
        // 0.5 and height 2 * (1 + 1) = 4.
        SetRadius(std::max(c.x + e.x, c.z + e.z));
        SetHeight(2 * (c.y + e.y));
        return;
    }
    SetRadius(0.5f);
    SetHeight(2);
}

void CharacterController::AwakeAfterLoad(int awakeMode)
{
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActiveInHierarchy())
        Create(nullptr);
    Super::AwakeAfterLoad(awakeMode);
}

void CharacterController::SetIsTrigger(bool trigger)
{
    if (trigger)
        ErrorStringObject("A Character Controller cannot be a trigger.", GetInstanceID());
    m_IsTrigger = false;
}

void CharacterController::GetScaledCapsule(float& radius, float& cylinderHeight)
{
    // The radius follows the larger of the x and z scales and the height the y scale, with signs
    // dropped for mirrored objects. Height 2 and radius 0.3 at scale (2, 1, 1) give radius 0.6 and
    // cylinder height 2 - 1.2 = 0.8.
    const Vector3f s = GetGameObject().GetTransform()->GetLossyScale();
    const float height = std::max(std::fabs(m_Height * s.y), 1e-5f);
    const float r = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    // A scaled height of 0.2 with radius 0.3 would give 0.2 - 0.6 = -0.4, so the cylinder is held
    // at 1e-5 and the capsule is nearly a sphere, taller than the height asked for.
    cylinderHeight = std::max(height - 2 * r, 1e-5f);
    radius = std::max(r, 1e-5f);
}

Vector3f CharacterController::GetWorldCenter()
{
    return GetGameObject().GetTransform()->TransformPoint(m_Center);
}

void CharacterController::Create(Rigidbody*)
{
    NxScene* scene = GetMainPhysicsScene();
    // A damaged file can leave the game object without a Transform.
    if (scene == nullptr || g_ControllerManager == nullptr || GetGameObjectPtr() == nullptr ||
        GetGameObject().GetTransform() == nullptr)
        return;
    NxCapsuleControllerDesc desc;
    desc.position = ToKitPosition(GetWorldCenter());
    desc.upDirection = NX_Y;
    // The kit takes the cosine of the steepest walkable angle: 45 degrees gives about 0.707, while
    // 120 degrees, with a cosine of -0.5, is held at 0.
    desc.slopeLimit = std::max(std::cos(m_SlopeLimit / 360 * 2 * 3.1415927f), 0.0f);
    desc.skinWidth = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.callback = &g_HitReport;
    desc.interactionFlag = NXIF_INTERACTION_USE_FILTER;
    desc.userData = this;
    GetScaledCapsule(desc.radius, desc.height);
    desc.climbingMode = CLIMB_CONSTRAINED;
    // The old controller goes before the new one is made, so its pointer is not lost and two
    // capsules do not overlap in the scene.
    Cleanup();
    m_Controller = g_ControllerManager->createController(scene, desc);
    if (m_Controller == nullptr)
    {
        // A negative skin width or step offset: stay without a controller.
        ErrorStringObject(
            "CharacterController could not be created: its skin width and step offset must not be "
            "negative.",
            GetInstanceID());
        return;
    }
    NxActor* actor = m_Controller->getActor();
    // The shape belongs to the kit's actor and goes away with the controller, which is why Cleanup
    // clears both pointers together.
    m_Shape = actor->getShapes()[0];
    m_Shape->userData = this;
    m_Shape->setGroup((NxCollisionGroup)GetGameObject().GetLayer());
    m_Controller->setCollision(m_CollisionDetection);
}

void CharacterController::Cleanup()
{
    if (m_Controller == nullptr)
        return;
    if (g_ControllerManager != nullptr)
        g_ControllerManager->releaseController(*m_Controller);
    m_Controller = nullptr;
    m_Shape = nullptr;
}

void CharacterController::PushScaledDimensions()
{
    if (m_Controller == nullptr)
        return;
    float radius, height;
    GetScaledCapsule(radius, height);
    m_Controller->setRadius(radius);
    m_Controller->setHeight(height);
}

void CharacterController::ScaleChanged()
{
    PushScaledDimensions();
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    PushScaledDimensions();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    PushScaledDimensions();
}

void CharacterController::TransformChanged(int changeMask)
{
    if (m_Controller == nullptr)
        return;
    if (changeMask & 8)
        PushScaledDimensions();
    if (changeMask & 1)
    {
        // A teleport: the controller follows at once and stops falling.
        m_Controller->setPosition(ToKitPosition(GetWorldCenter()));
        m_VerticalSpeed = 0;
    }
}

ColliderBounds CharacterController::GetBounds()
{
    if (m_Shape == nullptr)
        return Super::GetBounds();
    const Vector3f c = GetWorldCenter();
    float r, h;
    GetScaledCapsule(r, h);
    ColliderBounds bounds;
    bounds.center = c;
    bounds.extents = Vector3f(r, h / 2 + r, r);
    return bounds;
}

unsigned CharacterController::Move(const Vector3f& displacement)
{
    if (m_Controller == nullptr)
        return 0;
    const NxExtendedVec3 before = m_Controller->getDebugPosition();
    // The kit caches nearby geometry between moves. This makes it gather the geometry again, so
    // colliders that moved or vanished since the last move are not met at their old place.
    m_Controller->reportSceneChanged();
    NxU32 groups = 0;
    const int layer = GetGameObject().GetLayer();
    if (PhysicsManager* manager = GetPhysicsManager())
    {
        for (int other = 0; other < 32; other++)
            if (manager->GetLayerCollision(layer, other))
                groups |= 1u << other;
    }
    else
    {
        groups = 0xffffffff;
    }
    NxU32 flags = 0;
    g_HitReport.records.clear();
    m_Controller->move(NxVec3(displacement.x, displacement.y, displacement.z), groups, m_MinMoveDistance,
                       flags, 1.0f);
    // Scripts may only schedule destruction while the hits go out.
    const bool wasDisabled = GetDisableImmediateDestroy();
    SetDisableImmediateDestroy(true);
    std::vector<ControllerHitRecord> hits;
    // Taken into a local list because a handler may call Move again, which clears and refills the
    // shared one while this loop is still running.
    hits.swap(g_HitReport.records);
    for (const ControllerHitRecord& hit : hits)
    {
        ScriptingObjectPtr managed = g_HitFactory != nullptr ? g_HitFactory(*this, hit) : nullptr;
        // One missing managed object ends the loop, so the hits after it are dropped as well.
        if (managed == nullptr)
            break;
        MessageData data;
        data.SetScriptingObject(managed);
        SendMessage(kOnControllerColliderHit, data);
        if (m_Controller == nullptr)
        {
            // A handler released the controller: the rest is dropped and the
            // last move's state stays as it was.
            SetDisableImmediateDestroy(wasDisabled);
            return flags;
        }
    }
    SetDisableImmediateDestroy(wasDisabled);
    m_CollisionFlags = flags;
    // Landing ends the fall, so ApplyAnimatorMove builds the speed up from zero again. An upward
    // speed is kept even with the flag set.
    if ((flags & kCollisionDown) && m_VerticalSpeed < 0)
        m_VerticalSpeed = 0;
    const NxExtendedVec3& afterKit = m_Controller->getFilteredPosition();
    const Vector3f after((float)afterKit.x, (float)afterKit.y, (float)afterKit.z);
    const Vector3f start((float)before.x, (float)before.y, (float)before.z);
    TimeManager* time = GetTimeManager();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0;
    // A step of 0.1 with dt 0.02 gives a velocity of 5. For dt of 1e-5 or less the plain
    // displacement is stored, which avoids dividing by zero.
    m_Velocity = (after - start) * (dt > 1e-5f ? 1.0f / dt : 1.0f);
    // Its own move of the Transform is no teleport for the controller.
    NxController* controller = m_Controller;
    // While this is null TransformChanged returns at once. Otherwise it would set the kit position
    // again and zero m_VerticalSpeed in the middle of a fall.
    m_Controller = nullptr;
    GetGameObject().GetTransform()->MovePositionByPointOffset(after, m_Center);
    m_Controller = controller;
    return flags;
}

void CharacterController::ApplyAnimatorMove(OnAnimatorMoveData& record)
{
    if (!m_Enabled)
        return;
    TimeManager* time = GetTimeManager();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0;
    PhysicsManager* manager = GetPhysicsManager();
    const float gravity = manager != nullptr ? manager->GetGravity().y : -9.81f;
    m_VerticalSpeed += dt * gravity;
    const float w = std::clamp(record.gravityWeight, 0.0f, 1.0f);
    Vector3f displacement = record.deltaPosition;
    // Weight 1 lets gravity replace the animated height, and weight 0 keeps the animation's y
    // alone. From rest, dt 0.02 and gravity -9.81 give a speed of -0.1962, so weight 0.25 and an
    // animated y of 0.1 make 0.25 * -0.003924 + 0.075, about 0.074.
    displacement.y = dt * m_VerticalSpeed * w + displacement.y * (1 - w);
    Move(displacement);
    GetGameObject().GetTransform()->SetRotation(record.rotation);
    record.handled = true;
}

VELMO_CLASS_PREREGISTRATION(CharacterController,
                            CharacterController::PreRegister(&CharacterController::InitializeClass))
