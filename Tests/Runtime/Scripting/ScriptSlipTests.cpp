// Script slips that must not crash the game: a script class without a
// constructor of its own added as a component, and a script reaching through
// a null reference field in its Update.
#include "Tests/Runtime/Scripting/ScriptBehaviourTestFixture.h"

#include "Platform/Nabrix/Corlib/List.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Tests/Support/LogCapture.h"

#include <algorithm>

using namespace BehaviourTests;
using Strings = std::vector<std::string>;
using Velmo::GameObject;

namespace SlipScripts
{
struct Counter : BehaviourTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Counter);
    int32_t step;
    nabrix::Ref<System::Collections::Generic::List<int32_t>> steps;

    void Ctor()
    {
        ScriptBehaviour::Ctor();
        step = 3;
        steps = nabrix::New<System::Collections::Generic::List<int32_t>>();
        Record("Ctor");
    }
    void Update()
    {
        steps->Add(step);
        Record("Update:" + std::to_string(steps->get_Count() * step));
    }
};
// Declares no constructor: adding it must run Counter's.
struct FastCounter : Counter
{
    NABRIX_CLASS_BODY(FastCounter);
};

struct Chaser : BehaviourTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Chaser);
    nabrix::Ref<Chaser> target; // never set
    int32_t chased;

    void Update()
    {
        Record("Update");
        target->chased++;
        Record("unreachable");
    }
};

#define GAME_ "BehaviourTestsGame"
NABRIX_DEFINE_CLASS(Counter, BehaviourTests::ScriptBehaviour, GAME_, "", "SlipCounter")
{
    b.Field<&Counter::step>("step");
    b.Field<&Counter::steps>("steps");
    b.Constructor<&Counter::Ctor>();
    b.Method<&Counter::Update>("Update");
}
NABRIX_DEFINE_CLASS(FastCounter, Counter, GAME_, "", "SlipFastCounter") {}
NABRIX_DEFINE_CLASS(Chaser, BehaviourTests::ScriptBehaviour, GAME_, "", "SlipChaser")
{
    b.Field<&Chaser::target>("target");
    b.Field<&Chaser::chased>("chased");
    b.Method<&Chaser::Update>("Update");
}
} // namespace SlipScripts

namespace
{
Strings Only(const Strings& trace, const std::string& prefix)
{
    Strings out;
    for (const std::string& entry : trace)
        if (entry.rfind(prefix, 0) == 0)
            out.push_back(entry);
    return out;
}
} // namespace

using ScriptSlipTest = ScriptBehaviourTest;

TEST_F(ScriptSlipTest, AScriptWithoutItsOwnConstructorRunsItsBasesWhenAdded)
{
    for (const char* className : {"SlipCounter", "SlipFastCounter"})
    {
        GameObject* go = MakeGameObject(className);
        ::ScriptBehaviour* native = AddScript(*go, className);
        ASSERT_NE(native, nullptr) << className;
        EXPECT_EQ(static_cast<SlipScripts::Counter*>(native->GetInstance())->step, 3) << className;
        EXPECT_EQ(TakeTrace(), Strings{"Ctor"}) << className;
        LogCapture log;
        RunFrame();
        RunFrame();
        EXPECT_EQ(Only(TakeTrace(), "Update"), (Strings{"Update:3", "Update:6"})) << className;
        EXPECT_FALSE(log.Contains("Exception")) << log.Text();
        DestroyObjectWithChecks(go);
    }
}

TEST_F(ScriptSlipTest, ANullFieldInUpdateLogsNullReferenceExceptionAndTheNextFrameRuns)
{
    GameObject* go = MakeGameObject("Chaser");
    AddScript(*go, "SlipChaser");
    LogCapture log;
    RunFrame();
    EXPECT_TRUE(log.Contains("NullReferenceException")) << log.Text();
    EXPECT_TRUE(log.Contains("at SlipChaser.Update () ")) << log.Text();
    log.Clear();
    RunFrame();
    EXPECT_TRUE(log.Contains("NullReferenceException")) << log.Text();
    EXPECT_EQ(Only(TakeTrace(), "Update"), (Strings{"Update", "Update"}));
    EXPECT_EQ(Only(TakeTrace(), "unreachable"), Strings{});
}
