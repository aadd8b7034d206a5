#pragma once
// SphereCollider (class 135): a sphere of m_Radius around m_Center, scaled by
// the largest axis of the Transform's lossy world scale (at least 1e-5).
#include "Runtime/Physics/Collider.h"

class SphereCollider : public Collider
{
    VELMO_DECLARE_OBJECT(SphereCollider, 135, Collider)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    SphereCollider(MemoryLabel label, ObjectCreationMode mode);

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void SetupAsNewComponent() override;
    void Create(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    NxCCDSkeleton* CreateCCDSkeleton(float scale) override;
    void TransformChanged(int changeMask) override;
    void FetchPoseFromTransform() override;
    bool GetRelativeToParentPose(Transform& self, Transform& parent, NxMat34& out) override;
    ColliderBounds GetBounds() override;

    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    float GetScaledRadius();

private:
    float m_Radius;
    Vector3f m_Center;
};
