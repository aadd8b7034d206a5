#pragma once
// Rigidbody2D: owns one dynamic or kinematic Box2D body while its game object
// is active. The world manager writes the body's pose into the transform
// after each fixed step; a transform moved by a script or the hierarchy
// teleports the body. The body's mass is the component's m_Mass whatever the
// area of its shapes, with the shapes' inertia scaled to it and trigger
// fixtures left out.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Component.h"

#include <cstdint>

class b2Body;
class Rigidbody2D;

enum ForceMode2D
{
    kForceMode2DForce = 0,
    kForceMode2DImpulse = 1,
};

enum RigidbodyInterpolation2D
{
    kInterpolation2DNone = 0,
    kInterpolation2DInterpolate = 1,
    kInterpolation2DExtrapolate = 2,
};

// A link of one of the world manager's intrusive lists.
struct Rigidbody2DLink
{
    Rigidbody2DLink* prev = nullptr;
    Rigidbody2DLink* next = nullptr;
    Rigidbody2D* owner = nullptr;
};

struct Pose2D
{
    Vector3f position{0, 0, 0};
    Quaternionf rotation{0, 0, 0, 1};
};

struct OnAnimatorMoveData;

class Rigidbody2D : public Velmo::Component
{
    VELMO_DECLARE_OBJECT(Rigidbody2D, 50, Velmo::Component)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    Rigidbody2D(MemoryLabel label, ObjectCreationMode mode);
    ~Rigidbody2D() override;
    static void InitializeClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int operation) override;

    void CreateBody();
    void DestroyBody(int operation = kNormalDeactivate);
    b2Body* GetBody() const { return m_Body; }

    void AddForce(const Vector2f& force, int mode);
    void AddTorque(float torque, int mode);
    Vector2f GetVelocity() const;
    // Degrees per second.
    float GetAngularVelocity() const;
    void SetGravityScale(float scale);
    void SetIsKinematic(bool kinematic);
    void SetSleepMode(uint8_t mode);
    // Applies the component's mass rule to the body (after every fixture
    // change and type change: Box2D recomputes mass from the shapes then).
    void ApplyMassData();
    void RecreateJoints();
    // Restores the angular velocity and damping a root-motion drive replaced.
    void FinishAngularDrive();
    // Root motion from an Animator on the game object ("OnAnimatorMoveBuiltin").
    void AnimatorMove(OnAnimatorMoveData& record);

    // The rigid body a collider on go belongs to: go's own, else the nearest
    // ancestor's, skipping ignore and inactive ones.
    static Rigidbody2D* FindAttachedRigidbody(Velmo::GameObject* go, Rigidbody2D* ignore);

    void TransformChanged(int mask);

    float GetMass() const { return m_Mass; }
    void SetMass(float mass) { m_Mass = mass; }
    float GetLinearDrag() const { return m_LinearDrag; }
    void SetLinearDrag(float drag) { m_LinearDrag = drag; }
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag) { m_AngularDrag = drag; }
    float GetGravityScale() const { return m_GravityScale; }
    bool GetFixedAngle() const { return m_FixedAngle; }
    void SetFixedAngle(bool fixed) { m_FixedAngle = fixed; }
    bool GetIsKinematic() const { return m_IsKinematic; }
    uint8_t GetInterpolate() const { return m_Interpolate; }
    void SetInterpolate(uint8_t mode) { m_Interpolate = mode; }
    uint8_t GetSleepingMode() const { return m_SleepingMode; }
    void SetSleepingModeField(uint8_t mode) { m_SleepingMode = mode; }
    uint8_t GetCollisionDetection() const { return m_CollisionDetection; }
    void SetCollisionDetection(uint8_t mode) { m_CollisionDetection = mode; }

    // The world manager's bookkeeping.
    Rigidbody2DLink m_DepthLink;
    Rigidbody2DLink m_InterpolationLink;
    Pose2D m_PreviousPose;
    Pose2D m_LastWrittenPose;
    Pose2D m_CurrentPose;
    bool m_Writing = false;
    bool m_HasPreviousPose = false;
    bool m_AngularDrivePending = false;
    float m_SavedAngularVelocity = 0;

    // The world manager's note of whether this body's game object hears
    // trigger messages, and the handlers' stamp it was found at.
    uint64_t m_HearingStamp = 0;
    bool m_HearsTriggers = false;

private:
    void RehomeColliders(bool all);

    float m_Mass;
    float m_LinearDrag;
    float m_AngularDrag;
    float m_GravityScale;
    bool m_FixedAngle;
    bool m_IsKinematic;
    uint8_t m_Interpolate;
    uint8_t m_SleepingMode;
    uint8_t m_CollisionDetection;

    b2Body* m_Body = nullptr;
};

// The rigid body behind a Box2D body (its user data); null for the ground.
Rigidbody2D* RigidbodyOfBody(const b2Body* body);
