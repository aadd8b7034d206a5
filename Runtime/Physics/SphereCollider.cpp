/*
 * Keeps a kit sphere shape in step with a stored radius and centre. Both stay unscaled in their
 * fields: the world scale enters only when a value goes to the shape, the radius through
 * GetScaledRadius and the centre through TransformPoint. Create builds the shape, and the setters,
 * scale changes and moves then update it in place. While m_Shape is null they only store values,
 * which the next Create uses.
 */
#include "Runtime/Physics/SphereCollider.h"

#include "Platform/PhysX/NxCCDSkeleton.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Meshes/GameObjectBounds.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <algorithm>
#include <cmath>

namespace
{
// Keeps a zero radius or a zero scale from giving the kit a sphere of no size.
constexpr float kMinimumSize = 1e-5f;
} // namespace

SphereCollider::SphereCollider(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Radius(0.5f), m_Center(0, 0, 0)
{
}

template <class TransferFunction> void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Radius, "m_Radius", kEditorValue);
    transfer.TransferWithTypeString(m_Center, "m_Center", Vector3f::kTypeName, 0);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f(0, 0, 0);
}

void SphereCollider::SetupAsNewComponent()
{
    AABB bounds;
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && GetGameObjectLocalBounds(*go, bounds))
    {
        // The extents are half sizes, so the largest one serves as the radius directly: (1, 2,
        // 0.5) gives 2.
        SetRadius(std::max({bounds.m_Extent.x, bounds.m_Extent.y, bounds.m_Extent.z}));
        SetCenter(bounds.m_Center);
        return;
    }
    SetRadius(0.5f);
    SetCenter(Vector3f(0, 0, 0));
}

float SphereCollider::GetScaledRadius()
{
    const Vector3f s = GetGameObject().GetTransform()->GetLossyScale();
    const float largest = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return std::max(std::fabs(m_Radius * largest), kMinimumSize);
}

void SphereCollider::Create(Rigidbody* ignoreRigidbody)
{
    // A repeated call first drops the old shape, so the collider does not own two.
    if (m_Shape != nullptr)
        Cleanup();
    NxSphereShapeDesc desc;
    desc.radius = GetScaledRadius();
    FinalizeCreate(desc, true, ignoreRigidbody);
}

void SphereCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    m_Shape->setRadius(GetScaledRadius());
    UpdateCCDSkeleton();
}

// Approximates the sphere by an octahedron whose corners lie on the axes. Points 0 and 5 are the
// bottom and top, 1 to 4 the ring between them; four triangles fan out from each pole, all wound
// to face outward.
NxCCDSkeleton* SphereCollider::CreateCCDSkeleton(float scale)
{
    const float x = GetScaledRadius() * scale;
    const Vector3f points[6] = {{0, -x, 0}, {-x, 0, 0}, {0, 0, -x}, {x, 0, 0}, {0, 0, x}, {0, x, 0}};
    const unsigned triangles[24] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 5, 2, 1, 5, 3, 2, 5, 4, 3, 5, 1, 4};
    return MakeCCDSkeleton(points, 6, triangles, 8);
}

void SphereCollider::TransformChanged(int changeMask)
{
    RePoseShape(changeMask);
}

void SphereCollider::FetchPoseFromTransform()
{
    if (m_Shape == nullptr)
        return;
    Transform& transform = *GetGameObject().GetTransform();
    SetStaticPose(transform.GetRotation(), transform.TransformPoint(m_Center));
}

bool SphereCollider::GetRelativeToParentPose(Transform& self, Transform& parent, NxMat34& out)
{
    return RelativePose(parent, self.TransformPoint(m_Center), self.GetRotation(), out);
}

ColliderBounds SphereCollider::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    const float r = GetScaledRadius();
    return ColliderBounds{GetGameObject().GetTransform()->TransformPoint(m_Center), Vector3f(r, r, r)};
}

void SphereCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (m_Shape == nullptr)
        return;
    m_Shape->setRadius(GetScaledRadius());
    UpdateRigidbodyMass();
    UpdateCCDSkeleton();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    // A moved centre shifts the shape just as a moved Transform does, so it takes the same path.
    if (m_Shape != nullptr)
        TransformChanged(kPositionChanged | kRotationChanged | kColliderOwnChange);
}

void SphereCollider::AwakeAfterLoad(int awakeMode)
{
    // Loading can change the fields under a live shape. The setters do not compare with the old
    // value, so passing the fields to themselves still updates the shape.
    if (m_Shape != nullptr)
    {
        SetRadius(m_Radius);
        SetCenter(m_Center);
    }
    Super::AwakeAfterLoad(awakeMode);
}

VELMO_CLASS_PREREGISTRATION(SphereCollider, SphereCollider::PreRegister())
