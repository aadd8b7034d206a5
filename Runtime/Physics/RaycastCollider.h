#pragma once
// RaycastCollider (class 140): a legacy collider shaped as a ray, a capsule
// of almost no radius hanging below m_Center along the game object's
// vertical axis, m_Length local units long (scaled by the world scale's y,
// at least 1e-5). It takes no part in its body's mass.
#include "Runtime/Physics/Collider.h"

class RaycastCollider : public Collider
{
    VELMO_DECLARE_OBJECT(RaycastCollider, 140, Collider)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    RaycastCollider(MemoryLabel label, ObjectCreationMode mode);

    void Reset() override;
    void SetupAsNewComponent() override;
    void AwakeAfterLoad(int awakeMode) override;
    void Create(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    bool GetRelativeToParentPose(Transform& self, Transform& parent, NxMat34& out) override;
    void TransformChanged(int changeMask) override;
    void FetchPoseFromTransform() override;

    void SetLength(float length);
    float GetLength() const { return m_Length; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    float GetScaledLength();
    // The shape's world pose: the point half the length below the centre,
    // turned half about the local x axis.
    void GetShapePose(Vector3f& position, Quaternionf& rotation);

private:
    Vector3f m_Center;
    float m_Length;
};
