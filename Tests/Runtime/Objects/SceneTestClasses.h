#pragma once
// A scene fixture for the game-object, component and transform tests: a fresh
// class registry with GameObject, Component, Transform, a RectTransform
// stand-in, a recording probe component and stand-ins named like the engine
// classes the component rules mention, plus a built message registry.
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Every probe call and every message a probe receives, as text:
// "<what>:<game object name>[:<value>]".
extern std::vector<std::string> g_SceneEvents;

namespace standin
{
// Registered under the engine's name and identifier.
class RectTransform : public Transform
{
    VELMO_DECLARE_OBJECT(RectTransform, 224, Transform)
public:
    RectTransform(MemoryLabel label, ObjectCreationMode mode) : Transform(label, mode) {}
};
} // namespace standin

// Records its calls; its class handles the transform and component messages.
class TestProbe : public Velmo::Component
{
    VELMO_DECLARE_OBJECT(TestProbe, 201, Velmo::Component)
public:
    TestProbe(MemoryLabel label, ObjectCreationMode mode) : Velmo::Component(label, mode) {}
    ~TestProbe() override;
    void AwakeAfterLoad(int mode) override;
    void Deactivate(int operation) override;
    void BeforeDestroy() override;
    void MessageInterestChanged(int mask) override;

    // Run from Deactivate / BeforeDestroy (then cleared by the test).
    static std::function<void(TestProbe&, int)> s_OnDeactivate;
    static std::function<void(TestProbe&)> s_OnBeforeDestroy;
    std::string m_Tag;
};

// A probe whose class handles no message at all.
class TestSilentProbe : public Velmo::Component
{
    VELMO_DECLARE_OBJECT(TestSilentProbe, 202, Velmo::Component)
public:
    TestSilentProbe(MemoryLabel label, ObjectCreationMode mode) : Velmo::Component(label, mode) {}
    ~TestSilentProbe() override;
};

class SceneTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Pre-registers a fixture's own classes before the registry is built.
    virtual void PreRegisterMoreClasses() {}

    // A game object with a Transform, active unless told otherwise.
    Velmo::GameObject* MakeGameObject(const char* name, bool active = true);
    Transform* MakeTransform(const char* name, Transform* father = nullptr, bool active = true);
    // Adds a component of the class (no rule checks) and returns it.
    Velmo::Component* Add(Velmo::GameObject& go, int32_t classID);
    TestProbe* AddProbe(Velmo::GameObject& go, const char* tag = "");
    // Events recorded since the last call, then forgotten.
    std::vector<std::string> TakeEvents();
};
