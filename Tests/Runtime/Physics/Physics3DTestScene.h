#pragma once
// A small 3D physics scene for the tests: a fresh class registry with the 3D
// physics classes and a recording component, the physics manager in its
// slot, and helpers that make game objects with colliders and bodies and
// step the world. The recorder wants every collision message (its game
// object's actors report enter, stay and exit) and writes each trigger and
// collision message it gets as "receiver:Message:other".
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class PhysicsManager;
class Rigidbody;
class BoxCollider;
class SphereCollider;
class CapsuleCollider;
struct CollisionReport;
namespace Velmo
{
class GameObject;
}

class ContactRecorder3D : public Velmo::Component
{
    VELMO_DECLARE_OBJECT(ContactRecorder3D, 100, Velmo::Component)
public:
    ContactRecorder3D(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    static void InitializeClass();
    int GetMessageInterestMask() override { return 3; }
    static std::vector<std::string> s_Messages;
    // Each collision message's report as its receiver saw it.
    static std::vector<CollisionReport> s_Collisions;
    // The force of each "OnJointBreak" (recorded as "receiver:OnJointBreak").
    static std::vector<float> s_BreakForces;
    // A hook run inside each trigger message (after recording it).
    static void (*s_OnTrigger)(ContactRecorder3D& receiver, Object* other);
};

class Physics3DScene : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object at position with a recorder.
    Velmo::GameObject* MakeObject(const char* name, const Vector3f& position, bool recorder = true);
    Rigidbody* AddBody(Velmo::GameObject* go);
    BoxCollider* AddBox(Velmo::GameObject* go, const Vector3f& size, bool trigger = false);
    SphereCollider* AddSphere(Velmo::GameObject* go, float radius, bool trigger = false);
    CapsuleCollider* AddCapsule(Velmo::GameObject* go);
    // The physics manager's fixed step, count times.
    void Step(int count = 1);
    std::vector<std::string> TakeMessages();

    PhysicsManager* m_Manager = nullptr;
};
