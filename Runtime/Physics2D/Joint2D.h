#pragma once
// The 2D joints: each connects the body of the Rigidbody2D on its own game
// object to another rigid body's body, or to the world's ground body when
// none is given. The Box2D joint is built from the serialized values (in
// degrees and object units) when the joint is enabled or rebuilt, and
// destroyed when it is disabled, deactivated or reset.
//
// Box2D 2.4 has no rope joint and takes springs as stiffness and damping:
// a maximum-distance-only joint is a distance joint with minimum 0 and
// maximum m_Distance; frequency and damping ratio are converted with
// b2LinearStiffness, and a spring of frequency 0 is rigid.
#include "Runtime/Math/Vector2.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/Behaviour.h"

class b2Joint;
struct b2JointDef;
class Rigidbody2D;

struct JointMotor2D
{
    float m_MotorSpeed = 0;
    float m_MaximumMotorForce = 10000;
    static const char* GetTypeString() { return "JointMotor2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
        transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
    }
};

struct JointAngleLimit2D
{
    float m_LowerAngle = 0;
    float m_UpperAngle = 359;
    static const char* GetTypeString() { return "JointAngleLimit2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerAngle, "m_LowerAngle");
        transfer.Transfer(m_UpperAngle, "m_UpperAngle");
    }
};

struct JointTranslationLimits2D
{
    float m_LowerTranslation = 0;
    float m_UpperTranslation = 0;
    static const char* GetTypeString() { return "JointTranslationLimits2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerTranslation, "m_LowerTranslation");
        transfer.Transfer(m_UpperTranslation, "m_UpperTranslation");
    }
};

struct JointSuspension2D
{
    float m_DampingRatio = 0.7f;
    float m_Frequency = 2;
    float m_Angle = 90;
    static const char* GetTypeString() { return "JointSuspension2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_DampingRatio, "m_DampingRatio");
        transfer.Transfer(m_Frequency, "m_Frequency");
        transfer.Transfer(m_Angle, "m_Angle");
    }
};

class Joint2D : public Behaviour
{
    VELMO_DECLARE_ABSTRACT_OBJECT(Joint2D, 230, Behaviour)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    Joint2D(MemoryLabel label, ObjectCreationMode mode);
    ~Joint2D() override;

    void AwakeAfterLoad(int awakeMode) override;
    void Reset() override;
    void Deactivate(int operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    virtual void CreateJoint() = 0;
    virtual void ReleaseJoint(bool forgetSavedAngle);
    void RecreateJoint(bool forgetSavedAngle);
    b2Joint* GetBox2DJoint() const { return m_Joint; }

    bool GetCollideConnected() const { return m_CollideConnected; }
    void SetCollideConnected(bool value) { m_CollideConnected = value; }
    PPtr<Rigidbody2D> GetConnectedRigidBody() const { return m_ConnectedRigidBody; }
    void SetConnectedRigidBody(PPtr<Rigidbody2D> body) { m_ConnectedRigidBody = body; }

protected:
    // Whether the common conditions hold: active, a Rigidbody2D here, and a
    // connected rigid body (if any) on an active game object.
    bool CanCreate(bool requireConnected);
    void CreateJointFromDef(b2JointDef& def);
    // Body A's and B's angles for a new joint's reference angle.
    float DefaultReferenceAngle();

    bool m_CollideConnected;
    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    b2Joint* m_Joint = nullptr;
};

class AnchoredJoint2D : public Joint2D
{
    VELMO_DECLARE_ABSTRACT_OBJECT(AnchoredJoint2D, 229, Joint2D)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    AnchoredJoint2D(MemoryLabel label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;

    const Vector2f& GetAnchor() const { return m_Anchor; }
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    void SetAnchor(const Vector2f& anchor);
    void SetConnectedAnchor(const Vector2f& anchor);

protected:
    // The anchors scaled by each body's transform scale.
    void GetLocalAnchors(Vector2f& a, Vector2f& b);

    Vector2f m_Anchor;
    Vector2f m_ConnectedAnchor;
};

class DistanceJoint2D : public AnchoredJoint2D
{
    VELMO_DECLARE_OBJECT(DistanceJoint2D, 232, AnchoredJoint2D)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    DistanceJoint2D(MemoryLabel label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void CreateJoint() override;

    float m_Distance;
    bool m_MaxDistanceOnly;
};

class HingeJoint2D : public AnchoredJoint2D
{
    VELMO_DECLARE_OBJECT(HingeJoint2D, 233, AnchoredJoint2D)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    HingeJoint2D(MemoryLabel label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void CreateJoint() override;
    void ReleaseJoint(bool forgetSavedAngle) override;

    bool m_UseMotor;
    JointMotor2D m_Motor;
    bool m_UseLimits;
    JointAngleLimit2D m_AngleLimits;

private:
    float m_SavedReferenceAngle = 0;
    bool m_HasSavedReferenceAngle = false;
};

class SliderJoint2D : public AnchoredJoint2D
{
    VELMO_DECLARE_OBJECT(SliderJoint2D, 234, AnchoredJoint2D)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    SliderJoint2D(MemoryLabel label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void CreateJoint() override;
    void ReleaseJoint(bool forgetSavedAngle) override;

    float m_Angle;
    bool m_UseMotor;
    JointMotor2D m_Motor;
    bool m_UseLimits;
    JointTranslationLimits2D m_TranslationLimits;

private:
    float m_SavedReferenceAngle = 0;
    bool m_HasSavedReferenceAngle = false;
};

class SpringJoint2D : public AnchoredJoint2D
{
    VELMO_DECLARE_OBJECT(SpringJoint2D, 231, AnchoredJoint2D)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    SpringJoint2D(MemoryLabel label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void CreateJoint() override;

    float m_Distance;
    float m_DampingRatio;
    float m_Frequency;
};

class WheelJoint2D : public AnchoredJoint2D
{
    VELMO_DECLARE_OBJECT(WheelJoint2D, 235, AnchoredJoint2D)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    WheelJoint2D(MemoryLabel label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void CreateJoint() override;

    JointSuspension2D m_Suspension;
    bool m_UseMotor;
    JointMotor2D m_Motor;
};

// The component behind a Box2D joint (its user data), or null.
Joint2D* JointOfBox2DJoint(const b2Joint* joint);
