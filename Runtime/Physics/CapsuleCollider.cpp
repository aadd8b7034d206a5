/*
 * Keeps a PhysX capsule matched to a radius, a full height, a direction and the Transform.
 * GetScaledSize turns the stored sizes into the kit's radius and core height, and GetShapeRotation
 * adds the direction to the Transform's rotation; creation, resizing, pose and bounds build on
 * these two. The setters for radius, height and centre store first and touch the shape only when
 * one exists.
 */
#include "Runtime/Physics/CapsuleCollider.h"

#include "Platform/PhysX/NxCCDSkeleton.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Meshes/GameObjectBounds.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsMath.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kMinimumSize = 1e-5f;
// Sine and cosine of 45 degrees, the half angle a quaternion needs for a quarter turn.
constexpr float kHalfSqrt2 = 0.70710678f;
} // namespace

CapsuleCollider::CapsuleCollider(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Radius(0.5f), m_Height(1), m_Direction(1), m_Center(0, 0, 0)
{
}

template <class TransferFunction> void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius", kEditorValue);
    transfer.Transfer(m_Height, "m_Height", kEditorValue);
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.TransferWithTypeString(m_Center, "m_Center", Vector3f::kTypeName, 0);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)

void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 1;
    m_Direction = 1;
    m_Center = Vector3f(0, 0, 0);
}

// The fit takes the capsule as standing along Y: extents (0.3, 1, 0.4) give radius 0.4 and height
// 2. m_Direction is left as it is.
void CapsuleCollider::SetupAsNewComponent()
{
    AABB bounds;
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && GetGameObjectLocalBounds(*go, bounds))
    {
        SetRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.z));
        SetHeight(bounds.m_Extent.y * 2.0f);
        SetCenter(bounds.m_Center);
        return;
    }
    SetRadius(0.5f);
    SetHeight(1);
    SetCenter(Vector3f(0, 0, 0));
}

// The caps are taken off the full height: radius 0.5 and height 2 at scale (1, 2, 3) give radius
// 1.5 and core height 4 - 3 = 1. When the caps use up the whole height, the core drops to
// kMinimumSize and the shape is almost a sphere.
void CapsuleCollider::GetScaledSize(float& radius, float& coreHeight)
{
    const Vector3f s = GetGameObject().GetTransform()->GetLossyScale();
    radius = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    coreHeight = std::max(std::max(std::fabs(m_Height * s.y), kMinimumSize) - 2.0f * radius, kMinimumSize);
    radius = std::max(radius, kMinimumSize);
}

// The quarter turn is on the right, so it acts in local space before the Transform's rotation. A
// capsule is the same from both ends, so the sign of the turn doesn't matter. Directions other
// than 0 and 2 keep Y.
Quaternionf CapsuleCollider::GetShapeRotation()
{
    const Quaternionf rotation = GetGameObject().GetTransform()->GetRotation();
    // A quarter turn about Z lays the kit's Y axis along X; about X, along Z.
    if (m_Direction == 0)
        return rotation * Quaternionf(0, 0, kHalfSqrt2, kHalfSqrt2);
    if (m_Direction == 2)
        return rotation * Quaternionf(kHalfSqrt2, 0, 0, kHalfSqrt2);
    return rotation;
}

void CapsuleCollider::Create(Rigidbody* ignoreRigidbody)
{
    if (m_Shape != nullptr)
        Cleanup();
    NxCapsuleShapeDesc desc;
    GetScaledSize(desc.radius, desc.height);
    FinalizeCreate(desc, true, ignoreRigidbody);
}

void CapsuleCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    float radius, height;
    // Both values are sent, since the core height depends on the radius as well as the Y scale.
    GetScaledSize(radius, height);
    m_Shape->setRadius(radius);
    m_Shape->setHeight(height);
    UpdateCCDSkeleton();
}

NxCCDSkeleton* CapsuleCollider::CreateCCDSkeleton(float scale)
{
    float r, h;
    GetScaledSize(r, h);
    const float a = r * scale, b = h * scale;
    const Vector3f points[10] = {{0, -a - b, 0}, {-a, -b, 0}, {0, -b, -a}, {a, -b, 0}, {0, -b, a},
                                 {-a, b, 0},     {0, b, -a},  {a, b, 0},   {0, b, a},  {0, a + b, 0}};
    // Points 0 and 9 are the poles, 1 to 4 the lower ring and 5 to 8 the upper: four triangles at
    // each end and eight between the rings make 16.
    const unsigned triangles[48] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3,
                                    3, 7, 8, 3, 8, 4, 4, 8, 5, 4, 5, 1, 9, 6, 5, 9, 7, 6, 9, 8, 7, 9, 5, 8};
    return MakeCCDSkeleton(points, 10, triangles, 16);
}

void CapsuleCollider::TransformChanged(int changeMask)
{
    RePoseShape(changeMask);
}

void CapsuleCollider::FetchPoseFromTransform()
{
    if (m_Shape == nullptr)
        return;
    const Vector3f centre = GetGameObject().GetTransform()->TransformPoint(m_Center);
    const Quaternionf rotation = GetShapeRotation();
    // A NaN or infinite pose is reported and not passed on, so the actor's pose is left as it was.
    if (!IsFinite(centre) || !IsFinite(rotation))
    {
        ReportNonFinitePose();
        return;
    }
    NxActor& actor = m_Shape->getActor();
    actor.setGlobalPosition(NxVec3(centre.x, centre.y, centre.z));
    actor.setGlobalOrientationQuat(NxQuat(rotation.x, rotation.y, rotation.z, rotation.w));
}

bool CapsuleCollider::GetRelativeToParentPose(Transform& self, Transform& parent, NxMat34& out)
{
    // Uses GetShapeRotation, not the Transform's rotation, so the direction is included.
    return RelativePose(parent, self.TransformPoint(m_Center), GetShapeRotation(), out);
}

ColliderBounds CapsuleCollider::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    float radius, height;
    GetScaledSize(radius, height);
    const Vector3f centre = GetGameObject().GetTransform()->TransformPoint(m_Center);
    // Half the core, turned to world space, reaches from the centre to one cap's centre. Growing
    // the box around both cap centres by the radius covers the caps: upright with radius 0.5 and
    // core 1, the extents are (0.5, 1, 0.5).
    const Vector3f axis = RotateByQuaternion(GetShapeRotation(), Vector3f(0, height * 0.5f, 0));
    const Vector3f a = centre - axis;
    const Vector3f b = centre + axis;
    const Vector3f lo(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    const Vector3f hi(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    return ColliderBounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f + Vector3f(radius, radius, radius)};
}

void CapsuleCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    float r, h;
    GetScaledSize(r, h);
    m_Shape->setRadius(r);
    UpdateRigidbodyMass();
    UpdateCCDSkeleton();
}

void CapsuleCollider::SetHeight(float height)
{
    m_Height = height;
    if (m_Shape == nullptr)
        return;
    float r, h;
    GetScaledSize(r, h);
    m_Shape->setHeight(h);
    UpdateRigidbodyMass();
    UpdateCCDSkeleton();
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kPositionChanged | kRotationChanged | kColliderOwnChange);
}

void CapsuleCollider::AwakeAfterLoad(int awakeMode)
{
    if (m_Shape != nullptr)
    {
        // The setters get the stored values back, because loading fills the fields without
        // touching the shape.
        SetRadius(m_Radius);
        SetHeight(m_Height);
        SetCenter(m_Center);
        TransformChanged(kColliderOwnChange);
    }
    Super::AwakeAfterLoad(awakeMode);
}

VELMO_CLASS_PREREGISTRATION(CapsuleCollider, CapsuleCollider::PreRegister())
