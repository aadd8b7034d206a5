// Script slips that must not crash the game: a script class without a
// constructor of its own added as a component, a script reaching through
// a null reference field in its Update, and a script that destroys its own
// game object at once and then fails in the same call.
#include "Tests/Runtime/Scripting/ScriptBehaviourTestFixture.h"

#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Nabrix/Corlib/List.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptCalls.h"
#include "Tests/Support/LogCapture.h"

#include <algorithm>
#include <functional>

namespace ScriptSlipTests
{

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

// Destroys its own game object at once, then asks the engine for its
// transform, which raises as the behaviour is gone: from Update, from a
// coroutine's step, from a message by name and from a registered message.
struct Vanisher : BehaviourTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Vanisher);
    int32_t when; // 0 Update, 1 coroutine step

    void Vanish(const char* where)
    {
        Record(std::string("Vanish:") + where);
        VelmoEngine::Object::DestroyImmediate(get_gameObject());
        get_transform()->get_position();
        Record("unreachable");
    }
    void Start()
    {
        if (when == 1)
            StartCoroutine(Steps());
    }
    void Update()
    {
        if (when == 0)
            Vanish("Update");
    }
    nabrix::Enumerator Steps()
    {
        co_yield nullptr;
        Vanish("Step");
    }
    void Vanish() { Vanish("Vanish"); }
    void OnCollisionEnter() { Vanish("OnCollisionEnter"); }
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
NABRIX_DEFINE_CLASS(Vanisher, BehaviourTests::ScriptBehaviour, GAME_, "", "SlipVanisher")
{
    b.Field<&Vanisher::when>("when");
    b.Method<&Vanisher::Start>("Start");
    b.Method<&Vanisher::Update>("Update");
    b.Method<&Vanisher::Steps>("Steps");
    b.Method<static_cast<void (Vanisher::*)()>(&Vanisher::Vanish)>("Vanish");
    b.Method<&Vanisher::OnCollisionEnter>("OnCollisionEnter");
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

TEST_F(ScriptSlipTest, AScriptThatDestroysItsGameObjectAndThenRaisesIsLoggedAndTheFrameGoesOn)
{
    struct Case
    {
        const char* name;
        int32_t when;
        std::function<void(GameObject&)> provoke; // after the first frame
        const char* where;
    };
    const Case cases[] = {
        {"Update", 0, [](GameObject&) {}, "Update"},
        {"coroutine step", 1, [](GameObject&) {}, "Step"},
        {"message by name", 2, [](GameObject& go) { SendMessageToScripts(go, "Vanish", nullptr); }, "Vanish"},
        {"registered message", 2,
         [](GameObject& go)
         {
             MessageData none;
             go.SendMessage(kOnCollisionEnter, none);
         },
         "OnCollisionEnter"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* go = MakeGameObject("Vanisher");
        ::ScriptBehaviour* native = AddScript(*go, "SlipVanisher");
        ASSERT_NE(native, nullptr);
        static_cast<SlipScripts::Vanisher*>(native->GetInstance())->when = c.when;
        // A bystander whose updates show that the frames go on.
        GameObject* bystander = MakeGameObject("Bystander");
        AddScript(*bystander, "SlipCounter");
        TakeTrace();
        LogCapture log;
        RunFrame();
        c.provoke(*go); // go may be gone from here on
        RunFrame();
        RunFrame();
        const Strings trace = TakeTrace();
        EXPECT_EQ(Only(trace, "Update:"), (Strings{"Update:3", "Update:6", "Update:9"}));
        EXPECT_EQ(Only(trace, "Vanish:"), Strings{std::string("Vanish:") + c.where});
        EXPECT_EQ(Only(trace, "unreachable"), Strings{});
        EXPECT_TRUE(log.Contains("NullReferenceException")) << log.Text();
        DestroyObjectWithChecks(bystander);
    }
}
} // namespace ScriptSlipTests

// The unity group's next file may name its own game.
#undef GAME_
