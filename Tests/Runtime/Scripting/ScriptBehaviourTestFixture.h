#pragma once
// Shared by the script-behaviour, message and coroutine tests: test scripts
// in "BehaviourTestsGame" (on the engine's own managed classes) that record
// what they are called with, and a fixture on ScriptTestFixture (a fresh
// engine with the real player loop on a fake clock) whose render and present
// steps record "Render" and "Present".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/YieldInstructions.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Coroutine.h"
#include "Runtime/Core/ScriptingTypes.h"
#include "Tests/Support/ScriptTestFixture.h"

class ScriptBehaviour;

namespace BehaviourTests
{
// The engine's own managed classes; test scripts derive from them.
using VelmoEngine::Behaviour;
using VelmoEngine::Component;
using VelmoEngine::Coroutine;
using VelmoEngine::ScriptableObject;
using VelmoEngine::ScriptBehaviour;
using VelmoEngine::WaitForEndOfFrame;
using VelmoEngine::WaitForFixedUpdate;
using VelmoEngine::WaitForSeconds;
using VelmoEngine::YieldInstruction;

// ---- what the scripts record ----
// "<event>:<game object name>" per call, in order.
extern std::vector<std::string> g_Trace;
void Record(const std::string& event, System::Object* self);
void Record(const std::string& event);
// The native behaviour of a script instance (null once it is gone).
::ScriptBehaviour* NativeOf(System::Object* self);
} // namespace BehaviourTests

class ScriptBehaviourTest : public ScriptTestFixture
{
protected:
    ScriptBehaviourTest() : ScriptTestFixture("BehaviourTestsGame.dll") {}
    void SetUp() override;
    void TearDown() override;

    // One player-loop frame after moving the clock by seconds; the trace
    // gets "Frame" first.
    void RunFrame(double seconds = 0.02) override;
    // The trace since the last call, then forgotten.
    std::vector<std::string> TakeTrace();
};
