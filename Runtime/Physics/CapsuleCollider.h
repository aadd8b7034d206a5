#pragma once
// CapsuleCollider (class 136): a capsule of m_Radius and full height m_Height
// around m_Center, along the Transform's local X, Y or Z (m_Direction 0, 1,
// 2). Whatever the direction, the radius scales with the larger of the X and
// Z world scale and the height with the Y one; radius and core height never
// fall below 1e-5.
#include "Runtime/Physics/Collider.h"

class CapsuleCollider : public Collider
{
    VELMO_DECLARE_OBJECT(CapsuleCollider, 136, Collider)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    CapsuleCollider(MemoryLabel label, ObjectCreationMode mode);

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
    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    int GetDirection() const { return m_Direction; }
    // Stored only: a live shape takes a new direction at its next
    // AwakeAfterLoad.
    void SetDirection(int direction) { m_Direction = direction; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }

    // The kit's radius and core height (between the caps' centres).
    void GetScaledSize(float& radius, float& coreHeight);
    // World rotation of the kit's capsule (its axis is its local Y).
    Quaternionf GetShapeRotation();

private:
    float m_Radius;
    float m_Height;
    int m_Direction;
    Vector3f m_Center;
};
