#pragma once
// Rigidbody (class 54): makes its game object a simulated body. It owns one
// dynamic kit actor, in the main scene while its game object is active and in
// the never-stepped inactive scene while it is not; moving between the two
// re-creates the actor with its dynamic state. The colliders of its game
// object and of descendants without a body of their own put their shapes on
// the actor. The physics manager writes the simulated pose back into the
// Transform after each fixed step (parents first) and interpolates bodies
// that ask for it. An actor the kit refused leaves the body inert: every kit
// call is skipped. Main thread only.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Component.h"

#include <cstdint>

class NxActor;
class Rigidbody;
struct OnAnimatorMoveData;

enum ForceMode
{
    kForceModeForce = 0,
    kForceModeImpulse = 1,
    kForceModeVelocityChange = 2,
    kForceModeAcceleration = 5,
};

// A link of one of the physics manager's circular lists; a lone node points
// at itself.
struct RigidbodyListNode
{
    RigidbodyListNode* prev = this;
    RigidbodyListNode* next = this;
    Rigidbody* owner = nullptr;
    bool IsLinked() const { return next != this; }
    void Unlink()
    {
        prev->next = next;
        next->prev = prev;
        prev = next = this;
    }
    // Inserts this node before head, i.e. at the end of head's list.
    void InsertBefore(RigidbodyListNode& head)
    {
        Unlink();
        next = &head;
        prev = head.prev;
        head.prev->next = this;
        head.prev = this;
    }
};

struct RigidbodyInterpolationNode : RigidbodyListNode
{
    Vector3f previousPosition{0, 0, 0};
    Quaternionf previousRotation{0, 0, 0, 1};
    int skip = 1;
};

class Rigidbody : public Velmo::Component
{
    VELMO_DECLARE_OBJECT(Rigidbody, 54, Velmo::Component)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kFrozenMask = 0x7E,
        kKinematicFlag = 0x80,
        kDisableGravityFlag = 1
    };

    Rigidbody(MemoryLabel label, ObjectCreationMode mode);
    ~Rigidbody() override;
    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    void MessageInterestChanged(int interestMask) override;
    void Deactivate(int operation) override;

    // Makes sure the actor exists in the main scene (true) or the inactive one.
    void CreateActor(bool inMainScene);
    void ReleaseActor(bool recreateColliders);
    NxActor* GetActor() const { return m_Actor; }
    bool IsInMainScene() const { return m_InMainScene; }
    void UpdateMassDistribution();
    void FetchPoseFromTransform();
    void TransformChanged(int changeMask);
    void ApplyAnimatorMove(OnAnimatorMoveData& record);

    void SetMass(float mass);
    // The actor's mass (the stored one without an actor).
    float GetMass() const;
    void SetCenterOfMass(const Vector3f& center);
    void SetIsKinematic(bool kinematic);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetUseGravity(bool useGravity);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetConstraints(int constraints);
    int GetConstraints() const { return m_Constraints; }
    void SetCollisionDetectionMode(int mode);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetDrag(float drag);
    float GetDrag() const { return m_Drag; }
    void SetAngularDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetInterpolation(int mode);
    int GetInterpolation() const { return m_Interpolate; }

    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    void AddForce(const Vector3f& force, int mode);
    void AddRelativeForce(const Vector3f& force, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    void AddRelativeTorque(const Vector3f& torque, int mode);
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void MoveRotation(const Quaternionf& rotation);
    bool IsSleeping() const;

    // The physics manager's bookkeeping.
    bool IsTransformDriven() const { return m_TransformDriven; }
    RigidbodyInterpolationNode* GetInterpolationNode() const { return m_InterpolationNode; }
    RigidbodyListNode& GetWriteBackNode() { return m_WriteBackNode; }

private:
    bool IsKinematicInKit() const;
    void UpdateInterpolationNode();
    void UpdateWriteBackNode();

    float m_Mass;
    float m_Drag;
    float m_AngularDrag;
    bool m_UseGravity;
    bool m_IsKinematic;
    uint8_t m_Interpolate;
    int m_Constraints;
    int m_CollisionDetection;

    NxActor* m_Actor = nullptr;
    bool m_InMainScene = false;
    bool m_AutoMassProperties = true;
    int m_AppliedCollisionDetection = 0;
    bool m_TransformDriven = false;
    RigidbodyInterpolationNode* m_InterpolationNode = nullptr;
    RigidbodyListNode m_WriteBackNode;
};
