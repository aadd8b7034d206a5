#pragma once
// CharacterController (class 143): a capsule collider that walks through
// the world by swept collide-and-slide moves of the kit's controller library
// instead of by dynamics. It owns one kit controller (a kinematic actor with
// a capsule shape in the main scene) while enabled on an active game object,
// keeps the Transform and the controller in step, and keeps the last move's
// collision flags and velocity. Each shape the kit reports touched during a
// move reaches the game object's scripts as "OnControllerColliderHit", in
// the kit's order. Root motion ("OnAnimatorMoveBuiltin") moves
// it with gravity blended in. A description the kit refuses (a negative skin
// width or step offset) is logged naming the component, which then stays
// without a controller. Main thread only.
#include "Runtime/Core/ScriptingTypes.h"
#include "Runtime/Physics/Collider.h"

#include <vector>

class NxController;
class NxControllerManager;
struct OnAnimatorMoveData;

// One shape the capsule touched during a move.
struct ControllerHitRecord
{
    Collider* collider; // the touched shape's collider (null without one)
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength;
};

class CharacterController : public Collider
{
    VELMO_DECLARE_OBJECT(CharacterController, 143, Collider)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kCollisionSides = 1,
        kCollisionUp = 2,
        kCollisionDown = 4
    };

    CharacterController(MemoryLabel label, ObjectCreationMode mode);
    ~CharacterController() override;
    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void Reset() override;
    void SetupAsNewComponent() override;
    void SetIsTrigger(bool trigger) override;
    ColliderBounds GetBounds() override;
    void Create(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(int changeMask) override;

    // Moves by the displacement; the collision flags (sides 1, up 2, down 4),
    // 0 without a controller.
    unsigned Move(const Vector3f& displacement);
    void ApplyAnimatorMove(OnAnimatorMoveData& record);

    void SetRadius(float radius);
    void SetHeight(float height);
    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    // (radius, cylinder height between the caps) after the world scale.
    void GetScaledCapsule(float& radius, float& cylinderHeight);
    Vector3f GetWorldCenter();

    NxController* GetController() const { return m_Controller; }
    unsigned GetCollisionFlags() const { return m_CollisionFlags; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    float GetVerticalSpeed() const { return m_VerticalSpeed; }
    void SetVerticalSpeed(float speed) { m_VerticalSpeed = speed; }

    float m_MinMoveDistance;
    float m_SkinWidth;
    float m_SlopeLimit;
    float m_StepOffset;
    float m_Height;
    float m_Radius;
    Vector3f m_Center;

private:
    void PushScaledDimensions();

    NxController* m_Controller = nullptr;
    bool m_CollisionDetection = true;
    float m_VerticalSpeed = 0;
    Vector3f m_Velocity{0, 0, 0};
    unsigned m_CollisionFlags = 0;
};

// The managed "ControllerColliderHit" of a hit, installed by the managed
// layer; without it no hit messages are sent.
typedef ScriptingObjectPtr (*ManagedControllerHitFactory)(CharacterController& controller,
                                                          const ControllerHitRecord& hit);
void SetManagedControllerHitFactory(ManagedControllerHitFactory factory);
bool HasManagedControllerHitFactory();

// The kit's controller manager, made at physics start-up and released at
// shutdown (PhysicsManager).
void CreateControllerManager();
void DestroyControllerManager();
NxControllerManager* GetControllerManager();
