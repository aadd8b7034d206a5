#pragma once
// A small 2D physics scene for the tests: a fresh class registry with the 2D
// classes and a recording component, the settings in their manager slot,
// and helpers that make game objects with colliders and rigid bodies and
// step the world. The recorder writes every 2D contact message it gets as
// "receiver:Message:other".
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class Physics2DSettings;
class Rigidbody2D;
class Collider2D;
class BoxCollider2D;
namespace Velmo
{
class GameObject;
}

class ContactRecorder2D : public Velmo::Component
{
    VELMO_DECLARE_OBJECT(ContactRecorder2D, 100, Velmo::Component)
public:
    ContactRecorder2D(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}
    static void InitializeClass();
    static std::vector<std::string> s_Messages;
};

enum BodyKind2D
{
    kNoBody,
    kStaticBody = kNoBody,
    kKinematicBody,
    kDynamicBody,
};

class Physics2DScene : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object at position with a recorder.
    Velmo::GameObject* MakeObject(const char* name, const Vector3f& position);
    Rigidbody2D* AddBody(Velmo::GameObject* go, BodyKind2D kind);
    BoxCollider2D* AddBox(Velmo::GameObject* go, const Vector2f& size, bool trigger = false);
    // A game object with an optional rigid body and a box collider.
    Velmo::GameObject* MakeBoxObject(const char* name, const Vector3f& position, BodyKind2D kind,
                                     const Vector2f& size = Vector2f(1, 1), bool trigger = false);
    void Step(int count = 1);
    std::vector<std::string> TakeMessages();

    Physics2DSettings* m_Settings = nullptr;
};
