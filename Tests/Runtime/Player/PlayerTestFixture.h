#pragma once
// A fresh engine for the player tests: a class registry with GameObject,
// Component, Transform, Behaviour and a recording behaviour, the behaviour
// managers, a time manager on a fake clock and a delayed-call manager.
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/Behaviour.h"
#include "Runtime/Player/BehaviourManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class TimeManager;
class DelayedCallManager;

// Everything the tests observe, in order.
extern std::vector<std::string> g_Trace;

// Registers with the Update, FixedUpdate and LateUpdate managers at its queue
// index and records each call as "<Update|FixedUpdate|LateUpdate>:<name>".
class TraceBehaviour : public Behaviour
{
    VELMO_DECLARE_OBJECT(TraceBehaviour, 201, Behaviour)
public:
    TraceBehaviour(MemoryLabel label, ObjectCreationMode mode);

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    std::string m_Label;
    int m_QueueIndex = 0;
    int m_AddCount = 0;
    int m_RemoveCount = 0;
    // Run after the call is recorded.
    std::function<void(TraceBehaviour&)> onUpdate;
    std::function<void(TraceBehaviour&)> onFixedUpdate;
    std::function<void(TraceBehaviour&)> onLateUpdate;

    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
};

class PlayerTest : public testing::Test
{
public:
    // The fake host clock the time manager reads (seconds).
    static double s_Now;

protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object with a Transform.
    Velmo::GameObject* MakeGameObject(const char* name, bool active = true);
    // A game object carrying one trace behaviour.
    TraceBehaviour* MakeBehaviour(const char* label, int queueIndex = 0, bool active = true);
    // The trace since the last call, then forgotten.
    std::vector<std::string> TakeTrace();

    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_DelayedCalls = nullptr;
};
