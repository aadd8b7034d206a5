#pragma once
// WheelCollider (class 146): a wheel with a suspension on the kit's wheel
// shape. It hangs only on a body (without a Rigidbody above it, it logs an
// error and builds nothing), never takes a material or trigger setting
// (the kit's friction-free material 2 stays: all grip comes from the two
// friction curves) and takes its axes from its Transform: the suspension
// along local -y, rolling along local z. Radius and travel scale with the
// Transform's Y world scale alone.
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Joint.h"

struct WheelFrictionCurve
{
    float extremumSlip = 1;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000;
    static const char* GetTypeString() { return "WheelFrictionCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    bool operator==(const WheelFrictionCurve& o) const
    {
        return extremumSlip == o.extremumSlip && extremumValue == o.extremumValue &&
               asymptoteSlip == o.asymptoteSlip && asymptoteValue == o.asymptoteValue &&
               stiffnessFactor == o.stiffnessFactor;
    }
};

class WheelCollider : public Collider
{
    VELMO_DECLARE_OBJECT(WheelCollider, 146, Collider)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    WheelCollider(MemoryLabel label, ObjectCreationMode mode);

    void Reset() override;
    void AwakeAfterLoad(int awakeMode) override;
    void SetupAsNewComponent() override;
    bool SupportsMaterial() const override { return false; }
    void Create(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    void TransformChanged(int changeMask) override;
    void FetchPoseFromTransform() override;
    bool GetRelativeToParentPose(Transform& self, Transform& parent, NxMat34& out) override;

    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetSuspensionDistance(float distance);
    float GetSuspensionDistance() const { return m_SuspensionDistance; }
    void SetSuspensionSpring(const JointSpring& spring);
    const JointSpring& GetSuspensionSpring() const { return m_SuspensionSpring; }
    void SetForwardFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetForwardFriction() const { return m_ForwardFriction; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetSidewaysFriction() const { return m_SidewaysFriction; }
    void SetMass(float mass);
    float GetMass() const { return m_Mass; }

    // What the kit gets: |radius x sy| and |travel x sy| (at least 1e-5),
    // 1 / mass (100000 for a mass below 1e-5).
    float GetScaledRadius();
    float GetScaledSuspensionDistance();
    float GetInverseWheelMass() const;

private:
    void WakeBody();

    Vector3f m_Center;
    JointSpring m_SuspensionSpring;
    WheelFrictionCurve m_ForwardFriction;
    WheelFrictionCurve m_SidewaysFriction;
    float m_Radius;
    float m_SuspensionDistance;
    float m_Mass;
};
