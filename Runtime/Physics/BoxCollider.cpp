/*
 * Keeps a PhysX box shape matched to a size, a centre and the Transform's scale. The setters store
 * the value first and touch the shape only if there is one, so a size set earlier simply waits for
 * Create. Size and scale reach the shape as half extents from GetScaledHalfExtents, while the
 * centre goes in through the pose.
 */
#include "Runtime/Physics/BoxCollider.h"

#include "Platform/PhysX/NxCCDSkeleton.h"
#include "Platform/PhysX/NxPhysics.h"
#include "Runtime/Meshes/GameObjectBounds.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <cmath>

namespace
{
}

BoxCollider::BoxCollider(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Size(0, 0, 0), m_Center(0, 0, 0)
{
}

template <class TransferFunction> void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.TransferWithTypeString(m_Size, "m_Size", Vector3f::kTypeName, kEditorValue);
    transfer.TransferWithTypeString(m_Center, "m_Center", Vector3f::kTypeName, 0);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)

void BoxCollider::Reset()
{
    Super::Reset();
    m_Size = Vector3f(1, 1, 1);
    m_Center = Vector3f(0, 0, 0);
}

// m_Extent is a half size, so extents of (0.5, 1, 0.5) give a size of (1, 2, 1). Without a
// GameObject or bounds the result is a unit cube.
void BoxCollider::SetupAsNewComponent()
{
    AABB bounds;
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && GetGameObjectLocalBounds(*go, bounds))
    {
        SetSize(bounds.m_Extent * 2.0f);
        SetCenter(bounds.m_Center);
        return;
    }
    SetSize(Vector3f(1, 1, 1));
    SetCenter(Vector3f(0, 0, 0));
}

// The absolute value keeps a mirrored scale from producing negative extents: size 2 at scale -3
// gives 3.
Vector3f BoxCollider::GetScaledHalfExtents()
{
    const Vector3f scale = GetGameObject().GetTransform()->GetLossyScale();
    return Vector3f(std::fabs(m_Size.x * scale.x * 0.5f), std::fabs(m_Size.y * scale.y * 0.5f),
                    std::fabs(m_Size.z * scale.z * 0.5f));
}

void BoxCollider::Create(Rigidbody* ignoreRigidbody)
{
    // Clears out an earlier shape, so Create can also be called to rebuild.
    if (m_Shape != nullptr)
        Cleanup();
    NxBoxShapeDesc desc;
    const Vector3f half = GetScaledHalfExtents();
    desc.dimensions = NxVec3(half.x, half.y, half.z);
    FinalizeCreate(desc, true, ignoreRigidbody);
}

void BoxCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    const Vector3f half = GetScaledHalfExtents();
    m_Shape->setDimensions(NxVec3(half.x, half.y, half.z));
    UpdateCCDSkeleton();
}

NxCCDSkeleton* BoxCollider::CreateCCDSkeleton(float scale)
{
    const Vector3f h = GetScaledHalfExtents();
    const float a = h.x * scale, b = h.y * scale, c = h.z * scale;
    const Vector3f points[8] = {{a, -b, -c},  {a, -b, c},  {a, b, -c},  {a, b, c},
                                {-a, -b, -c}, {-a, -b, c}, {-a, b, -c}, {-a, b, c}};
    // Two triangles per face. In a point index, 4 stands for -X, 2 for +Y and 1 for +Z, so
    // reordering the points breaks this table.
    const unsigned triangles[36] = {0, 1, 3, 0, 3, 2, 3, 7, 6, 3, 6, 2, 1, 5, 7, 1, 7, 3,
                                    4, 6, 7, 4, 7, 5, 1, 0, 4, 5, 1, 4, 4, 0, 2, 4, 2, 6};
    return MakeCCDSkeleton(points, 8, triangles, 12);
}

void BoxCollider::TransformChanged(int changeMask)
{
    RePoseShape(changeMask);
}

void BoxCollider::FetchPoseFromTransform()
{
    if (m_Shape == nullptr)
        return;
    Transform& transform = *GetGameObject().GetTransform();
    SetStaticPose(transform.GetRotation(), transform.TransformPoint(m_Center));
}

bool BoxCollider::GetRelativeToParentPose(Transform& self, Transform& parent, NxMat34& out)
{
    return RelativePose(parent, self.TransformPoint(m_Center), self.GetRotation(), out);
}

// m_Size must be stored before GetScaledHalfExtents reads it. The CCD skeleton has the extents
// baked into its points, so it is refreshed along with the shape.
void BoxCollider::SetSize(const Vector3f& size)
{
    m_Size = size;
    if (m_Shape == nullptr)
        return;
    const Vector3f half = GetScaledHalfExtents();
    m_Shape->setDimensions(NxVec3(half.x, half.y, half.z));
    UpdateRigidbodyMass();
    UpdateCCDSkeleton();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape != nullptr)
        TransformChanged(kPositionChanged | kRotationChanged | kColliderOwnChange);
}

void BoxCollider::AwakeAfterLoad(int awakeMode)
{
    // Loading writes the fields directly, so the setters are called with the stored values to
    // carry them to a live shape.
    if (m_Shape != nullptr)
    {
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Super::AwakeAfterLoad(awakeMode);
}

VELMO_CLASS_PREREGISTRATION(BoxCollider, BoxCollider::PreRegister())
