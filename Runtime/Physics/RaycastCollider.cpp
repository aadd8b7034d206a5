/*
 * Gives the kit a hair-thin swept capsule that acts as a downward ray, and keeps its height and
 * pose in step with the transform. GetShapePose is the one source of the world pose: below a
 * rigidbody it is converted to the body's space, otherwise it places a static shape. The setters
 * store their value first and then touch the shape, if there is one, so they work before Create as
 * well.
 */
#include "Runtime/Physics/RaycastCollider.h"

#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Meshes/GameObjectBounds.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kMinimumLength = 0.00001f;
constexpr float kRayRadius = 0.00001f;
// Triggers get a thicker capsule than the 0.00001 of a solid ray.
constexpr float kTriggerRadius = 0.05f;
// In x, y, z, w order: half a turn about x, which points the capsule's positive y axis, the
// direction a swept shape is cast in, downwards.
const Quaternionf kHalfTurnAboutX(1, 0, 0, 0);
} // namespace

RaycastCollider::RaycastCollider(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Center(0, 0, 0), m_Length(1)
{
}

template <class TransferFunction> void RaycastCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.TransferWithTypeString(m_Center, "m_Center", Vector3f::kTypeName, kEditorValue);
    transfer.Transfer(m_Length, "m_Length", kEditorValue);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(RaycastCollider)

void RaycastCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0, 0, 0);
    m_Length = 1;
}

// Takes length and centre from the object's local bounds. The length is the y extent: bounds with
// centre y 1 and extent y 1 give length 1 and a shape position at y = 0.5. Without bounds it falls
// back to length 1 at the origin.
void RaycastCollider::SetupAsNewComponent()
{
    AABB bounds;
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && GetGameObjectLocalBounds(*go, bounds))
    {
        SetLength(bounds.m_Extent.y);
        SetCenter(bounds.m_Center);
        return;
    }
    SetLength(1);
    SetCenter(Vector3f(0, 0, 0));
}

// The absolute value admits mirrored objects: length 1 under a y scale of -2 gives 2. A zero scale
// gives 0.00001, so the capsule never gets a zero height.
float RaycastCollider::GetScaledLength()
{
    const float scaled = std::fabs(m_Length * GetGameObject().GetTransform()->GetLossyScale().y);
    return std::max(scaled, kMinimumLength);
}

void RaycastCollider::GetShapePose(Vector3f& position, Quaternionf& rotation)
{
    Transform& transform = *GetGameObject().GetTransform();
    // The offset is taken in local space and then transformed, so scale and rotation apply to it:
    // centre y 2 and length 3 put the point at local y 0.5.
    position = transform.TransformPoint(Vector3f(m_Center.x, m_Center.y - 0.5f * m_Length, m_Center.z));
    rotation = transform.GetRotation() * kHalfTurnAboutX;
}

void RaycastCollider::AwakeAfterLoad(int awakeMode)
{
    if (m_Shape != nullptr)
    {
        // Passing the fields to their own setters pushes freshly loaded values into an existing
        // shape, which is why the setters do not return early on an equal value.
        SetLength(m_Length);
        SetCenter(m_Center);
    }
    Super::AwakeAfterLoad(awakeMode);
}

void RaycastCollider::SetLength(float length)
{
    if (length != m_Length)
        m_Length = length;
    if (m_Shape == nullptr)
        return;
    m_Shape->setHeight(GetScaledLength());
    // The ray hangs half its length below the centre: a new length moves it.
    TransformChanged(kPositionChanged | kRotationChanged);
}

void RaycastCollider::SetCenter(const Vector3f& center)
{
    if (center != m_Center)
        m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kPositionChanged | kRotationChanged);
}

void RaycastCollider::Create(Rigidbody* ignoreRigidbody)
{
    if (m_Shape != nullptr)
        Cleanup();
    NxCapsuleShapeDesc desc;
    // Read only here, so a change of the trigger setting reaches the radius when the shape is
    // created anew.
    desc.radius = m_IsTrigger ? kTriggerRadius : kRayRadius;
    desc.height = GetScaledLength();
    desc.flags = NX_SWEPT_SHAPE;
    FinalizeCreate(desc, true, ignoreRigidbody);
}

void RaycastCollider::ScaleChanged()
{
    if (m_Shape != nullptr)
        m_Shape->setHeight(GetScaledLength());
}

// The collider's own transform is not taken from the first argument; GetShapePose looks it up
// itself.
bool RaycastCollider::GetRelativeToParentPose(Transform&, Transform& parent, NxMat34& out)
{
    Vector3f position;
    Quaternionf rotation;
    GetShapePose(position, rotation);
    return RelativePose(parent, position, rotation, out);
}

// A shape on a body needs a pose relative to the body's transform, one without a body needs a
// world pose. If no relative pose can be formed, the shape keeps its old one.
void RaycastCollider::TransformChanged(int changeMask)
{
    if (m_Shape == nullptr)
        return;
    if (Rigidbody* body = GetRigidbody())
    {
        NxMat34 local;
        if (GetRelativeToParentPose(*GetGameObject().GetTransform(), *body->GetGameObject().GetTransform(),
                                    local))
            m_Shape->setLocalPose(local);
    }
    else
        FetchPoseFromTransform();
    if (changeMask & kScaleChanged)
        ScaleChanged();
}

void RaycastCollider::FetchPoseFromTransform()
{
    if (m_Shape == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    GetShapePose(position, rotation);
    SetStaticPose(rotation, position);
}

VELMO_CLASS_PREREGISTRATION(RaycastCollider, RaycastCollider::PreRegister())
