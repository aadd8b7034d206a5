#pragma once
// The 3D joints. A Joint (abstract, class 57) holds the actor of its own
// game object's Rigidbody either to the actor of another Rigidbody
// (m_ConnectedBody, counted as none while its game object is inactive) or to
// the world, through one kit joint in the main scene. The base keeps what
// every joint shares (anchors, axis, break limits, collision flag) and
// writes that part of the kit's description; FixedJoint and SpringJoint,
// HingeJoint, CharacterJoint and ConfigurableJoint choose the kit joint and
// fill in their own settings. Frames are written when a kit joint is made
// anew; a joint whose actors did not change keeps its live frames when it is
// made again. Without a Rigidbody on its game object a joint makes no kit
// joint. A joint the kit breaks is reported with "OnJointBreak" and then
// destroyed by the physics manager. Main thread only.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"

class NxJoint;
struct NxJointDesc;
class Rigidbody;

// The property records the joints store (also the wheel's suspension spring).
struct JointSpring
{
    float spring = 0;
    float damper = 0;
    float targetPosition = 0;
    static const char* GetTypeString() { return "JointSpring"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct JointMotor
{
    float targetVelocity = 0;
    float force = 0;
    int freeSpin = 0;
    static const char* GetTypeString() { return "JointMotor"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The two hardness values are not stored; they stay 0.
struct JointLimits
{
    float min = 0;
    float minBounce = 0;
    float minHardness = 0;
    float max = 0;
    float maxBounce = 0;
    float maxHardness = 0;
    static const char* GetTypeString() { return "JointLimits"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SoftJointLimit
{
    float limit = 0;
    float bounciness = 0;
    float spring = 0;
    float damper = 0;
    static const char* GetTypeString() { return "SoftJointLimit"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// mode bits: 1 position, 2 velocity.
struct JointDrive
{
    int mode = 0;
    float positionSpring = 0;
    float positionDamper = 0;
    float maximumForce = 3.402823466e+38f;
    static const char* GetTypeString() { return "JointDrive"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class Joint : public Velmo::Component
{
    VELMO_DECLARE_ABSTRACT_OBJECT(Joint, 57, Velmo::Component)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    Joint(MemoryLabel label, ObjectCreationMode mode);
    ~Joint() override;

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int operation) override;

    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    virtual void SetAutoConfigureConnectedAnchor(bool value);
    virtual void SetEnableCollision(bool value);
    virtual void GetWorldFrame(Vector3f& worldAnchor, Vector3f& worldAxis, Vector3f& worldNormal);
    // Builds the kit's description and creates or reloads the kit joint.
    virtual void Create() = 0;
    // mask bit 0: axes changed, bit 1: anchors changed.
    virtual void ApplyChanges(int mask) = 0;

    // The connected body (re-creates a live joint: new actors, new frames).
    void SetConnectedBody(PPtr<Rigidbody> body);
    PPtr<Rigidbody> GetConnectedBody() const { return m_ConnectedBody; }
    // Break limits: +infinity never breaks. A live joint is made again.
    void SetBreakForce(float force);
    void SetBreakTorque(float torque);
    float GetBreakForce() const { return m_BreakForce; }
    float GetBreakTorque() const { return m_BreakTorque; }
    const Vector3f& GetAxis() const { return m_Axis; }
    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    bool GetEnableCollision() const { return m_EnableCollision; }

    NxJoint* GetKitJoint() const { return m_Joint; }
    // The kit broke and releases the joint: forget it.
    void ForgetKitJoint() { m_Joint = nullptr; }
    void ReleaseJoint();

protected:
    template <class TransferFunction> void TransferHead(TransferFunction& transfer, bool withAxis);
    template <class TransferFunction> void TransferTail(TransferFunction& transfer);

    // Whether the game object is active and has a Rigidbody: without one no
    // kit joint is made.
    bool CanCreate();
    bool IsActive();
    // The connected body when it exists on an active game object.
    Rigidbody* GetActiveConnectedBody();
    // Actors, break limits, user data and collision flag; own body at
    // ownIndex, the connected one (or the world) at the other slot. Releases
    // the kit joint when an actor changed; writes fresh frames when there is
    // no kit joint (any more) or none were written yet.
    void FinalizeDesc(NxJointDesc& desc, int ownIndex);
    // Frames at ownIndex (own body) and the other slot (connected body or
    // world), so each frame lies with its actor whichever slot it takes.
    void SetupAnchorsAndAxes(NxJointDesc& desc, int mask, int ownIndex = 0);
    // The connected anchor in world space (stores it when autoConfigure).
    Vector3f CalculateConnectedAnchor(bool autoConfigure);
    // Step 5 of creation: load into the live joint or create one.
    template <class Desc> void LoadOrCreate(Desc& desc);
    // The description of a live, simulating joint, else the kit defaults.
    template <class Desc> void BeginDesc(Desc& desc);
    template <class Desc> void ApplyChangesWith(int mask, int ownIndex = 0);
    template <class Desc> void SetCollisionWith(bool value);

    PPtr<Rigidbody> m_ConnectedBody;
    Vector3f m_Anchor;
    Vector3f m_Axis;
    bool m_AutoConfigureConnectedAnchor;
    Vector3f m_ConnectedAnchor;
    float m_BreakForce;
    float m_BreakTorque;
    bool m_EnableCollision;

    NxJoint* m_Joint = nullptr;
    bool m_FramesConfigured = false;
};

class FixedJoint : public Joint
{
    VELMO_DECLARE_OBJECT(FixedJoint, 138, Joint)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    FixedJoint(MemoryLabel label, ObjectCreationMode mode);
    void Create() override;
    void ApplyChanges(int mask) override;
    void SetEnableCollision(bool value) override;
};

class SpringJoint : public Joint
{
    VELMO_DECLARE_OBJECT(SpringJoint, 145, Joint)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    SpringJoint(MemoryLabel label, ObjectCreationMode mode);
    void Reset() override;
    void Create() override;
    void ApplyChanges(int mask) override;
    void SetEnableCollision(bool value) override;

    float m_Spring;
    float m_Damper;
    float m_MinDistance;
    float m_MaxDistance;
};

class HingeJoint : public Joint
{
    VELMO_DECLARE_OBJECT(HingeJoint, 59, Joint)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    HingeJoint(MemoryLabel label, ObjectCreationMode mode);
    void Create() override;
    void ApplyChanges(int mask) override;
    void SetEnableCollision(bool value) override;

    bool m_UseSpring = false;
    JointSpring m_Spring;
    bool m_UseMotor = false;
    JointMotor m_Motor;
    bool m_UseLimits = false;
    JointLimits m_Limits;
};

class CharacterJoint : public Joint
{
    VELMO_DECLARE_OBJECT(CharacterJoint, 144, Joint)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    CharacterJoint(MemoryLabel label, ObjectCreationMode mode);
    void Reset() override;
    void CheckConsistency() override;
    void GetWorldFrame(Vector3f& worldAnchor, Vector3f& worldAxis, Vector3f& worldNormal) override;
    void Create() override;
    void ApplyChanges(int mask) override;
    void SetEnableCollision(bool value) override;
    virtual void SetSwingAxis(const Vector3f& axis);

    Vector3f m_SwingAxis;
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;

    // Run time only: the rotation drive (mode 0: none) and its targets.
    JointDrive m_RotationDrive{0, 0, 0, 0};
    Vector3f m_TargetAngularVelocity{0, 0, 0};
    Quaternionf m_CreationRotation{0, 0, 0, 1};
    Quaternionf m_FrameRotation{0, 0, 0, 1};
};

class ConfigurableJoint : public Joint
{
    VELMO_DECLARE_OBJECT(ConfigurableJoint, 153, Joint)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    ConfigurableJoint(MemoryLabel label, ObjectCreationMode mode);
    void Reset() override;
    void GetWorldFrame(Vector3f& worldAnchor, Vector3f& worldAxis, Vector3f& worldNormal) override;
    void Create() override;
    void ApplyChanges(int mask) override;
    void SetEnableCollision(bool value) override;
    virtual void SetSecondaryAxis(const Vector3f& axis);

    Vector3f m_SecondaryAxis;
    int m_XMotion = 2, m_YMotion = 2, m_ZMotion = 2;
    int m_AngularXMotion = 2, m_AngularYMotion = 2, m_AngularZMotion = 2;
    SoftJointLimit m_LinearLimit;
    SoftJointLimit m_LowAngularXLimit, m_HighAngularXLimit;
    SoftJointLimit m_AngularYLimit, m_AngularZLimit;
    Vector3f m_TargetPosition;
    Vector3f m_TargetVelocity;
    JointDrive m_XDrive, m_YDrive, m_ZDrive;
    Quaternionf m_TargetRotation{0, 0, 0, 1};
    Vector3f m_TargetAngularVelocity;
    int m_RotationDriveMode = 0;
    JointDrive m_AngularXDrive, m_AngularYZDrive, m_SlerpDrive;
    int m_ProjectionMode = 0;
    float m_ProjectionDistance = 0.1f;
    float m_ProjectionAngle = 5;
    bool m_ConfiguredInWorldSpace = false;
    bool m_SwapBodies = false;

private:
    int OwnIndex() const { return m_SwapBodies ? 1 : 0; }
};
