#pragma once
// BoxCollider (class 65): a box of m_Size (full edges, local units) around
// m_Center, scaled by the Transform's lossy world scale. Size, centre and
// scale changes update the live shape in place.
#include "Runtime/Physics/Collider.h"

class BoxCollider : public Collider
{
    VELMO_DECLARE_OBJECT(BoxCollider, 65, Collider)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    BoxCollider(MemoryLabel label, ObjectCreationMode mode);

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void SetupAsNewComponent() override;
    void Create(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    NxCCDSkeleton* CreateCCDSkeleton(float scale) override;
    void TransformChanged(int changeMask) override;
    void FetchPoseFromTransform() override;
    bool GetRelativeToParentPose(Transform& self, Transform& parent, NxMat34& out) override;

    void SetSize(const Vector3f& size);
    const Vector3f& GetSize() const { return m_Size; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    // |size x world scale| / 2 per axis.
    Vector3f GetScaledHalfExtents();

private:
    Vector3f m_Size;
    Vector3f m_Center;
};
