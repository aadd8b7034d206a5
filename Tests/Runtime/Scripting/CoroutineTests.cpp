// Coroutines: where each yield kind resumes in the frame, nested coroutines,
// two waiters on one coroutine, stopping, and dying with the owner.
#include "Tests/Runtime/Scripting/ScriptBehaviourTestFixture.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/DelayedCallManager.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/LogCapture.h"

#include <gc/gc.h>

#include <algorithm>
#include <functional>
#include <thread>

namespace CoroutineTests
{

using namespace BehaviourTests;
using Strings = std::vector<std::string>;
using Velmo::GameObject;

namespace CoroutineScripts
{
using System::Object;

// Records the frame points (FixedUpdate, Update, LateUpdate) and runs the
// test's action in its first Update.
struct Driver : BehaviourTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Driver);
    // Shared by all Drivers, so StartDriver sets it for the next one to run its first Update; an
    // empty function is skipped.
    static std::function<void(Driver*)> s_OnFirstUpdate;
    int32_t updates;
    nabrix::Ref<Coroutine> own; // the Coroutine of WaitForItself

    void FixedUpdate() { Record("FixedUpdate"); }
    void Update()
    {
        Record("Update");
        if (updates++ == 0 && s_OnFirstUpdate)
            s_OnFirstUpdate(this);
    }
    void LateUpdate() { Record("LateUpdate"); }

    nabrix::Enumerator YieldNull()
    {
        // Code up to the first yield runs inside StartCoroutine, before it returns, so "co:0"
        // marks the start and "co:1" the point of resumption.
        Record("co:0");
        co_yield (Object*) nullptr;
        Record("co:1");
    }
    nabrix::Enumerator Wait(float seconds)
    {
        Record("co:0");
        co_yield (Object*) nabrix::New<WaitForSeconds>(seconds);
        Record("co:1");
    }
    nabrix::Enumerator WaitFixed()
    {
        Record("co:0");
        co_yield (Object*) nabrix::New<WaitForFixedUpdate>();
        Record("co:1");
    }
    nabrix::Enumerator WaitEnd()
    {
        Record("co:0");
        co_yield (Object*) nabrix::New<WaitForEndOfFrame>();
        Record("co:1");
    }
    nabrix::Enumerator Inner(System::String* label)
    {
        const std::string name = ScriptingStringToUtf8(label);
        Record(name + ":0");
        co_yield (Object*) nullptr;
        Record(name + ":1");
    }
    nabrix::Enumerator Outer()
    {
        Record("outer:0");
        // StartCoroutine runs Inner to its own yield before Outer yields, which gives the order
        // outer:0, inner:0. Inner must still be waiting at that point, or Outer would carry on
        // without a wait.
        co_yield (Object*) StartCoroutine(Inner(nabrix::StringNewUtf8("inner"))).Get();
        Record("outer:1");
    }
    // The tests hand it coroutines that go on to finish, are stopped or throw, and look for
    // whether the ":1" entry follows.
    nabrix::Enumerator AwaitCoroutine(Coroutine* awaited, System::String* label)
    {
        const std::string name = ScriptingStringToUtf8(label);
        Record(name + ":0");
        co_yield (Object*) awaited;
        Record(name + ":1");
    }
    // It never yields, so it is finished by the time StartCoroutine returns, which then gives
    // null.
    nabrix::Enumerator Immediate()
    {
        Record("immediate");
        co_return;
    }
    nabrix::Enumerator Failing()
    {
        Record("failing:0");
        co_yield (Object*) nullptr;
        // Thrown in the second step, so the exception comes out of a resume in a later frame and
        // not out of StartCoroutine.
        nabrix::Throw<System::InvalidOperationException>(nabrix::StringNewUtf8("coroutine failed"));
    }
    nabrix::Enumerator WaitForItself()
    {
        Record("self:0");
        // This first wait is needed: it lets StartCoroutine return so that the test can store the
        // result in own before the next step yields it.
        co_yield (Object*) nullptr;
        co_yield own.Get();
        Record("self:1");
    }
    nabrix::Enumerator Forever(System::String* label)
    {
        const std::string name = ScriptingStringToUtf8(label);
        // There is no end condition: it goes on until stopped or until its owner is deactivated or
        // destroyed. Each step shows its number, so starting "loop" records loop:0 and the next
        // frame loop:1.
        for (int32_t i = 0;; i++)
        {
            Record(name + ":" + std::to_string(i));
            co_yield (Object*) nullptr;
        }
    }
};
std::function<void(Driver*)> Driver::s_OnFirstUpdate;

#define GAME_ "BehaviourTestsGame"
NABRIX_DEFINE_CLASS(Driver, BehaviourTests::ScriptBehaviour, GAME_, "", "CoroutineDriver")
{
    b.Field<&Driver::updates>("updates");
    b.Field<&Driver::own>("own");
    // Registered names are what a start by name and a logged trace go by: "Inner" and "YieldNull"
    // are started by name, and "Failing" must appear in the trace of its exception. Coroutines
    // such as Wait are called directly from C++ and are left out.
    b.Method<&Driver::Failing>("Failing");
    b.Method<&Driver::FixedUpdate>("FixedUpdate");
    b.Method<&Driver::Update>("Update");
    b.Method<&Driver::LateUpdate>("LateUpdate");
    b.Method<&Driver::YieldNull>("YieldNull");
    b.Method<&Driver::Inner>("Inner");
    b.Method<&Driver::Forever>("Forever");
}

// Waits on one WaitForSeconds it keeps, for ever: the script allocates
// nothing after its start, so whatever its resumes allocate is the engine's.
struct KeptWait : BehaviourTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(KeptWait);
    nabrix::Ref<WaitForSeconds> wait;
    int32_t updates;
    int32_t resumes;

    void Update() { updates++; }
    nabrix::Enumerator Walk()
    {
        for (;;)
        {
            // The same object is yielded on every turn. A New<WaitForSeconds> here would allocate
            // on each resume and spoil the count in the allocation test.
            co_yield (Object*) wait.Get();
            resumes++;
        }
    }
};

NABRIX_DEFINE_CLASS(KeptWait, BehaviourTests::ScriptBehaviour, GAME_, "", "CoroutineKeptWait")
{
    b.Field<&KeptWait::wait>("wait");
    b.Field<&KeptWait::updates>("updates");
    b.Field<&KeptWait::resumes>("resumes");
    b.Method<&KeptWait::Update>("Update");
    b.Method<&KeptWait::Walk>("Walk");
}

// An enumerator written by hand whose Current throws at its second step.
struct BadCurrent : Object
{
    NABRIX_CLASS_BODY(BadCurrent);
    int32_t steps;
    bool MoveNext()
    {
        // Counted before it is recorded, so the first move is step:1. It returns true every time,
        // which leaves the exception from Current as the one thing that can end the coroutine from
        // within.
        Record("step:" + std::to_string(++steps));
        return true;
    }
    Object* get_Current()
    {
        // Step 1 yields null, an ordinary one-frame wait; step 2 throws after MoveNext has already
        // recorded its entry.
        if (steps == 2)
            nabrix::Throw<System::InvalidOperationException>(nabrix::StringNewUtf8("no current"));
        return nullptr;
    }
    void Reset() {}
};

NABRIX_DEFINE_CLASS(BadCurrent, Object, GAME_, "", "BadCurrent")
{
    // Methods that implement an interface have to be virtual in the class's metadata; final keeps
    // a derived class from overriding them.
    constexpr uint16_t kInterface =
        nabrix::kMethodAttrPublic | nabrix::kMethodAttrVirtual | nabrix::kMethodAttrFinal;
    b.Implements<System::Collections::IEnumerator>();
    b.Field<&BadCurrent::steps>("steps");
    b.Method<&BadCurrent::MoveNext>("MoveNext", kInterface);
    b.Method<&BadCurrent::get_Current>("get_Current", kInterface);
    b.Method<&BadCurrent::Reset>("Reset", kInterface);
}
} // namespace CoroutineScripts

using CoroutineScripts::Driver;

namespace
{
// Turns the Enumerator into the interface pointer that the case table's std::function returns, so
// that the lambdas there share one return type.
System::Collections::IEnumerator* AsEnumerator(nabrix::Enumerator e)
{
    return e;
}

// The trace without the frame markers and the steps every frame has
// (fixed update, render, present).
Strings WithoutFrame(const Strings& trace)
{
    // Update and LateUpdate are kept on purpose: they show whether a resume came between them. A
    // frame with nothing else in it leaves just those two.
    Strings out;
    for (const std::string& entry : trace)
        if (entry != "Frame" && entry != "FixedUpdate" && entry != "Render" && entry != "Present")
            out.push_back(entry);
    return out;
}
} // namespace

class CoroutineTest : public ScriptBehaviourTest
{
protected:
    void TearDown() override
    {
        // Dropped before the base tear-down, as the action may hold references to locals of the
        // finished test.
        Driver::s_OnFirstUpdate = nullptr;
        ScriptBehaviourTest::TearDown();
    }

    // A driver on an active game object, its first frame (with one fixed
    // step) run with action in its first Update.
    Driver* StartDriver(std::function<void(Driver*)> action, const char* name = "D")
    {
        // Runs no frame itself: the action waits for the caller's next RunFrame, and a null action
        // means that the test starts its coroutines directly.
        Driver::s_OnFirstUpdate = std::move(action);
        GameObject* go = MakeGameObject(name);
        // Overwritten on each call. A test with two drivers has to save the first one's native
        // object before it starts the second.
        m_Native = AddScript(*go, "CoroutineDriver");
        return static_cast<Driver*>(m_Native->GetInstance());
    }

    ::ScriptBehaviour* m_Native = nullptr;
};

TEST_F(CoroutineTest, ResumptionPointsByYieldKind)
{
    // Each coroutine starts in the first frame's Update; frames advance by
    // the 0.02 s fixed step, so every frame has one fixed step.
    struct Case
    {
        const char* name;
        // Takes the driver when called, because the driver does not exist yet when the table is
        // built.
        std::function<System::Collections::IEnumerator*(Driver*)> routine;
        Strings frames;
    };
    const Strings firstFrame = {"Frame", "FixedUpdate", "Update", "co:0", "LateUpdate", "Render", "Present"};
    const Case cases[] = {
        {"yield null",
         [](Driver* d) { return AsEnumerator(d->YieldNull()); },
         {"Frame", "FixedUpdate", "Update", "co:0", "LateUpdate", "Render", "Present", //
          "Frame", "FixedUpdate", "Update", "co:1", "LateUpdate", "Render", "Present"}},
        {"wait 0 s",
         [](Driver* d) { return AsEnumerator(d->Wait(0.0f)); },
         {"Frame", "FixedUpdate", "Update", "co:0", "LateUpdate", "Render", "Present", //
          "Frame", "FixedUpdate", "Update", "co:1", "LateUpdate", "Render", "Present"}},
        {"wait 0.05 s",
         [](Driver* d) { return AsEnumerator(d->Wait(0.05f)); },
         {"Frame", "FixedUpdate", "Update", "co:0",       "LateUpdate", "Render",  "Present", //
          "Frame", "FixedUpdate", "Update", "LateUpdate", "Render",     "Present",            //
          "Frame", "FixedUpdate", "Update", "LateUpdate", "Render",     "Present",            //
          "Frame", "FixedUpdate", "Update", "co:1",       "LateUpdate", "Render",  "Present"}},
        {"wait for fixed update",
         [](Driver* d) { return AsEnumerator(d->WaitFixed()); },
         {"Frame", "FixedUpdate", "Update", "co:0", "LateUpdate", "Render", "Present", //
          "Frame", "FixedUpdate", "co:1", "Update", "LateUpdate", "Render", "Present"}},
        {"wait for end of frame",
         [](Driver* d) { return AsEnumerator(d->WaitEnd()); },
         {"Frame", "FixedUpdate", "Update", "co:0", "LateUpdate", "Render", "co:1", "Present"}},
        {"nested",
         [](Driver* d) { return AsEnumerator(d->Outer()); },
         {"Frame", "FixedUpdate", "Update", "outer:0", "inner:0", "LateUpdate", "Render", "Present", //
          "Frame", "FixedUpdate", "Update", "inner:1", "outer:1", "LateUpdate", "Render", "Present"}},
    };
    // Worked through for "wait 0.05 s": started in the first frame, it has waited 0.02 s in the
    // second, 0.04 s in the third and 0.06 s in the fourth, the first to reach 0.05. A wait of 0 s
    // still takes one frame, like null. In the nested case the outer coroutine goes on in the same
    // frame in which the inner one ends.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartDriver([&](Driver* d) { d->StartCoroutine(c.routine(d)); });
        TakeTrace();
        // The expected trace itself says how many frames to run: four "Frame" entries for 0.05 s,
        // one for the end of frame case.
        const int frames = (int)std::count(c.frames.begin(), c.frames.end(), std::string("Frame"));
        for (int i = 0; i < frames; i++)
            RunFrame();
        EXPECT_EQ(TakeTrace(), c.frames);
        // Finished coroutines leave the list.
        EXPECT_EQ(m_Native->GetCoroutineCount(), 0);
        // The driver goes before the next case, and the trace of that clean-up frame is thrown
        // away, so nothing of this case can mix with the next driver's entries.
        DestroyObjectWithChecks(m_Native->GetGameObjectPtr());
        RunFrame();
        TakeTrace();
    }
}

TEST_F(CoroutineTest, StartRunsToTheFirstYieldAndAFinishedCoroutineGivesNull)
{
    Driver* driver = StartDriver(nullptr);
    TakeTrace();
    Coroutine* running = driver->StartCoroutine(driver->YieldNull());
    EXPECT_EQ(TakeTrace(), (Strings{"co:0"}));
    ASSERT_NE(running, nullptr);
    EXPECT_NE(running->m_Ptr, nullptr);
    EXPECT_EQ(driver->StartCoroutine(driver->Immediate()), nullptr);
    EXPECT_EQ(TakeTrace(), (Strings{"immediate"}));

    // By name, with an argument.
    Coroutine* named = driver->StartCoroutine(nabrix::StringNewUtf8("Inner"),
                                              (System::Object*)nabrix::StringNewUtf8("byname"));
    EXPECT_NE(named, nullptr);
    EXPECT_EQ(TakeTrace(), (Strings{"byname:0"}));
    LogCapture log;
    EXPECT_EQ(driver->StartCoroutine(nabrix::StringNewUtf8("Missing"), nullptr), nullptr);
    EXPECT_TRUE(log.Contains("Coroutine 'Missing' couldn't be started!"));
}

// A test that keeps a Coroutine on its stack, where the conservative
// collector may still see it at tear-down, releases its record itself rather
// than leave it to a finalizer that might not run before the program ends.
static void ReleaseHeldCoroutine(Coroutine* coroutine)
{
    // Clears m_Ptr, so a finalizer that does run later finds nothing left to release.
    coroutine->ReleaseCoroutine();
}

TEST_F(CoroutineTest, YieldingAFinishedCoroutineContinuesAtOnce)
{
    Driver* driver = StartDriver(nullptr);
    Coroutine* inner = driver->StartCoroutine(driver->Inner(nabrix::StringNewUtf8("inner")));
    // One frame takes inner through its second and last step. Its record can still be read because
    // the managed Coroutine holds on to it.
    RunFrame();
    TakeTrace();
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(static_cast<CoroutineRecord*>(inner->m_Ptr)->done);
    // Null shows that the waiter finished inside this call: yielding a finished coroutine gave it
    // nothing to wait for.
    EXPECT_EQ(driver->StartCoroutine(driver->AwaitCoroutine(inner, nabrix::StringNewUtf8("late"))), nullptr);
    EXPECT_EQ(TakeTrace(), (Strings{"late:0", "late:1"}));
    ReleaseHeldCoroutine(inner);
}

TEST_F(CoroutineTest, OnlyOneCoroutineMayWaitForAnother)
{
    Driver* driver = StartDriver(nullptr);
    Coroutine* inner = driver->StartCoroutine(driver->Inner(nabrix::StringNewUtf8("inner")));
    // The first waiter takes inner's single place. The second is refused when it yields, inside
    // its own StartCoroutine, so the log capture has to be open before that call.
    driver->StartCoroutine(driver->AwaitCoroutine(inner, nabrix::StringNewUtf8("first")));
    LogCapture log;
    driver->StartCoroutine(driver->AwaitCoroutine(inner, nabrix::StringNewUtf8("second")));
    EXPECT_TRUE(
        log.Contains("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine "
                     "can wait for another coroutine!"));
    TakeTrace();
    // The first frame ends inner and resumes the first waiter; the second would show a late resume
    // of the refused one.
    RunFrame();
    RunFrame();
    Strings trace = TakeTrace();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "first:1"), trace.end());
    EXPECT_EQ(std::find(trace.begin(), trace.end(), "second:1"), trace.end());
    ReleaseHeldCoroutine(inner);
}

TEST_F(CoroutineTest, StoppingAnAwaitedCoroutineEndsItsWaiterWithoutResuming)
{
    Driver* driver = StartDriver(nullptr);
    // Forever can't finish by itself, so the waiter's end can come only from the stop.
    Coroutine* inner = driver->StartCoroutine(driver->Forever(nabrix::StringNewUtf8("inner")));
    driver->StartCoroutine(driver->AwaitCoroutine(inner, nabrix::StringNewUtf8("waiter")));
    EXPECT_EQ(m_Native->GetCoroutineCount(), 2);
    // One stop takes two coroutines off the list: inner, and the waiter that depended on it.
    driver->StopCoroutine_Auto(inner);
    EXPECT_EQ(m_Native->GetCoroutineCount(), 0);
    TakeTrace();
    RunFrame();
    RunFrame();
    Strings trace = WithoutFrame(TakeTrace());
    EXPECT_EQ(trace, (Strings{"Update", "LateUpdate", "Update", "LateUpdate"}));
    ReleaseHeldCoroutine(inner);
}

TEST_F(CoroutineTest, StopByEnumeratorStartedTwiceCancelsBothWaitsAndUnlinksTheEarlier)
{
    Driver* driver = StartDriver(nullptr);
    System::Collections::IEnumerator* routine = driver->Forever(nabrix::StringNewUtf8("loop"));
    // Two records share one enumerator. The first start records loop:0 and the second moves it on
    // to loop:1, so both wait for a frame at the same time.
    driver->StartCoroutine(routine);
    driver->StartCoroutine(routine); // the same enumerator: its next step
    EXPECT_EQ(m_Native->GetCoroutineCount(), 2);
    driver->StopCoroutine(routine);
    // Both waits are cancelled (each releases its record); the earlier record
    // is also unlinked.
    EXPECT_EQ(m_Native->GetCoroutineCount(), 0);
    TakeTrace();
    RunFrame();
    EXPECT_EQ(WithoutFrame(TakeTrace()), (Strings{"Update", "LateUpdate"}));
}

TEST_F(CoroutineTest, DeactivationStopsCoroutinesAndActivationDoesNotRestartThem)
{
    Driver* driver = StartDriver(nullptr);
    driver->StartCoroutine(driver->Forever(nabrix::StringNewUtf8("loop")));
    GameObject* go = m_Native->GetGameObjectPtr();
    go->SetActive(false);
    EXPECT_EQ(m_Native->GetCoroutineCount(), 0);
    go->SetActive(true);
    TakeTrace();
    RunFrame();
    EXPECT_EQ(WithoutFrame(TakeTrace()), (Strings{"Update", "LateUpdate"}));

    // Starting on an inactive game object is refused and runs nothing.
    go->SetActive(false);
    LogCapture log;
    EXPECT_EQ(driver->StartCoroutine(driver->YieldNull()), nullptr);
    // An empty trace shows that the enumerator was not moved even once: "co:0" would have come at
    // the start.
    EXPECT_EQ(TakeTrace(), Strings{});
    EXPECT_TRUE(log.Contains("Coroutine couldn't be started because the the game object 'D' is inactive!"));
}

TEST_F(CoroutineTest, CoroutinesDieWithTheirOwner)
{
    Driver* driver = StartDriver(nullptr);
    driver->StartCoroutine(driver->Forever(nabrix::StringNewUtf8("loop")));
    driver->StartCoroutine(driver->Wait(0.05f));
    TakeTrace();
    DestroyObjectWithChecks(m_Native->GetGameObjectPtr());
    // Five frames cover 0.1 s, twice the 0.05 s wait, so a resume that outlived its owner would
    // have come due.
    for (int i = 0; i < 5; i++)
        RunFrame();
    EXPECT_EQ(WithoutFrame(TakeTrace()), Strings{});
    // The pending resumes are delayed calls; none may be left behind for the destroyed behaviour.
    EXPECT_EQ(m_DelayedCalls->GetCallCount(), 0u);
}

TEST_F(CoroutineTest, StoppedThroughAnotherBehaviourItsPendingResumeFails)
{
    Driver* driver = StartDriver(nullptr, "D");
    ::ScriptBehaviour* first = m_Native;
    Driver* other = StartDriver(nullptr, "E");
    Coroutine* loop = driver->StartCoroutine(driver->Forever(nabrix::StringNewUtf8("loop")));
    // The loop belongs to D but is stopped through E. It leaves D's list, yet its resume is still
    // queued, and when the next frame reaches it, the failure is logged and no step runs.
    other->StopCoroutine_Auto(loop);
    EXPECT_EQ(first->GetCoroutineCount(), 0);
    TakeTrace();
    LogCapture log;
    RunFrame();
    EXPECT_TRUE(log.Contains("Coroutine continue failure"));
    Strings trace = TakeTrace();
    EXPECT_EQ(std::find(trace.begin(), trace.end(), "loop:1"), trace.end());
}

TEST_F(CoroutineTest, AnExceptionEndsTheCoroutineAndIsLogged)
{
    Driver* driver = StartDriver(nullptr);
    driver->StartCoroutine(driver->Failing());
    TakeTrace();
    LogCapture log;
    RunFrame();
    RunFrame();
    EXPECT_TRUE(log.Contains("InvalidOperationException: coroutine failed")) << log.Text();
    EXPECT_EQ(m_Native->GetCoroutineCount(), 0);
}

// A Current that throws ends the coroutine at that step, logged with the
// exception; its enumerator is never moved again.
TEST_F(CoroutineTest, AThrowingCurrentEndsTheCoroutineAndIsLogged)
{
    Driver* driver = StartDriver(nullptr);
    auto* enumerator = nabrix::New<CoroutineScripts::BadCurrent>();
    // The cast goes by way of System::Object because BadCurrent doesn't derive from IEnumerator in
    // C++; it implements the interface through its class definition.
    driver->StartCoroutine(
        static_cast<System::Collections::IEnumerator*>(static_cast<System::Object*>(enumerator)));
    EXPECT_EQ(TakeTrace(), Strings{"step:1"});
    EXPECT_EQ(m_Native->GetCoroutineCount(), 1);
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame)
        RunFrame();
    // There is no step:3 in the two later frames, though MoveNext would have returned true again.
    EXPECT_EQ(WithoutFrame(TakeTrace()),
              (Strings{"Update", "step:2", "LateUpdate", "Update", "LateUpdate", "Update", "LateUpdate"}));
    EXPECT_TRUE(log.Contains("InvalidOperationException: no current")) << log.Text();
    EXPECT_EQ(m_Native->GetCoroutineCount(), 0);
}

TEST_F(CoroutineTest, InternalCallsCheckTheirArguments)
{
    Driver* driver = StartDriver(nullptr);
    struct Case
    {
        const char* name;
        std::function<void()> call;
        const char* exceptionClass;
        const char* message;
    };
    Driver* unbound = (Driver*)nabrix::ObjectNew(driver->klass); // made with new: no engine object
    const Case cases[] = {
        {"null routine", [&] { driver->StartCoroutine_Auto(nullptr); }, "NullReferenceException", "(null)"},
        {"null name", [&] { driver->StartCoroutine(nullptr, nullptr); }, "NullReferenceException", "(null)"},
        {"unbound start", [&] { unbound->StartCoroutine(driver->YieldNull()); }, "ArgumentException",
         "Coroutines can only be started from a ScriptBehaviour"},
        {"unbound stop", [&] { unbound->StopCoroutine(driver->YieldNull()); }, "ArgumentException",
         "Coroutines can only be stopped on a ScriptBehaviour"},
        {"null coroutine", [&] { driver->StopCoroutine_Auto(nullptr); }, "NullReferenceException", "(null)"},
    };
    for (const Case& c : cases)
    {
        // Starts as null for every case; if the call throws nothing it stays null and the
        // assertion names the case.
        System::Object* raised = nullptr;
        try
        {
            c.call();
        }
        catch (const nabrix::ManagedException& e)
        {
            raised = e.Get();
        }
        ASSERT_NE(raised, nullptr) << c.name;
        EXPECT_STREQ(ScriptingClassGetName(ScriptingObjectGetClass(raised)), c.exceptionClass) << c.name;
        EXPECT_EQ(ScriptingStringToUtf8(static_cast<System::Exception*>(raised)->message), c.message)
            << c.name;
    }
}

TEST_F(CoroutineTest, WaitingCoroutinesSurviveACollection)
{
    Driver* driver = StartDriver(nullptr);
    driver->StartCoroutine(driver->Inner(nabrix::StringNewUtf8("kept")));
    // At 0.02 s a frame this comes due in the second frame (0.04 s), within the three that are
    // run. Both returned Coroutine objects are dropped, so the test itself holds no reference to
    // them.
    driver->StartCoroutine(driver->Wait(0.03f));
    TakeTrace();
    // Only the records' handles keep the enumerators (and their frames) alive.
    nabrix::Collect();
    RunFrame();
    RunFrame();
    RunFrame();
    Strings trace = WithoutFrame(TakeTrace());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "kept:1"), trace.end());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "co:1"), trace.end());
    EXPECT_EQ(m_Native->GetCoroutineCount(), 0);
}

// Resuming a waiting coroutine and waiting again, and the frames around it,
// take nothing from the collector's heap: collections then come only from
// what scripts allocate.
TEST_F(CoroutineTest, ResumesAndFramesAllocateNothingOnTheCollectorsHeap)
{
    std::vector<CoroutineScripts::KeptWait*> waiters;
    for (int i = 0; i < 50; i++)
    {
        GameObject* go = MakeGameObject(("W" + std::to_string(i)).c_str());
        auto* waiter =
            static_cast<CoroutineScripts::KeptWait*>(AddScript(*go, "CoroutineKeptWait")->GetInstance());
        waiter->wait = nabrix::New<WaitForSeconds>(0.05f);
        waiter->StartCoroutine(waiter->Walk());
        waiters.push_back(waiter);
    }
    // Lets one-time allocations of the first frames happen before the count is taken.
    RunFrames(10);
    const int32_t resumesBefore = waiters[0]->resumes;
    // This is the total ever allocated, not the heap in use, so it never falls and a collection in
    // between can't hide an allocation.
    const GC_word allocatedBefore = GC_get_total_bytes();
    RunFrames(100);
    EXPECT_EQ(GC_get_total_bytes() - allocatedBefore, 0u);
    // Guards against passing because nothing happened. At 0.02 s a frame a 0.05 s wait takes three
    // frames, so 100 frames give about 33 resumes.
    EXPECT_GE(waiters[0]->resumes - resumesBefore, 30) << "the waits resume every few frames";
    EXPECT_EQ(waiters[0]->updates, 110);
}

TEST_F(CoroutineTest, ReleasingTheManagedCoroutineBeforeOrAfterItFinishes)
{
    Driver* driver = StartDriver(nullptr);
    // Released while running: the record lives on until the coroutine ends.
    Coroutine* running = driver->StartCoroutine(driver->Inner(nabrix::StringNewUtf8("early")));
    ASSERT_NE(running, nullptr);
    // The record is fetched before the release, which sets m_Ptr to null. It may be read until the
    // coroutine ends, but not after the RunFrame below, which finishes it.
    CoroutineRecord* record = static_cast<CoroutineRecord*>(running->m_Ptr);
    running->ReleaseCoroutine();
    EXPECT_FALSE(record->hasManagedCoroutine);
    EXPECT_EQ(running->m_Ptr, nullptr);
    EXPECT_EQ(m_Native->GetCoroutineCount(), 1);
    // Released after it finished: the record is deleted then.
    Coroutine* finished = driver->StartCoroutine(driver->Inner(nabrix::StringNewUtf8("late")));
    TakeTrace();
    RunFrame();
    // Both resume in the same frame, in the order they were started; releasing the managed object
    // of the first did not disturb it.
    EXPECT_EQ(WithoutFrame(TakeTrace()), (Strings{"Update", "early:1", "late:1", "LateUpdate"}));
    EXPECT_EQ(m_Native->GetCoroutineCount(), 0);
    EXPECT_TRUE(static_cast<CoroutineRecord*>(finished->m_Ptr)->done);
    finished->ReleaseCoroutine();
    EXPECT_EQ(finished->m_Ptr, nullptr);
    // A second release (the finalizer after an explicit call) finds nothing.
    finished->ReleaseCoroutine();
}

TEST_F(CoroutineTest, AnExceptionInALaterStepNamesTheScriptClassAndTheIteratorMethod)
{
    Driver* driver = StartDriver(nullptr);
    driver->StartCoroutine(driver->Failing());
    LogCapture log;
    RunFrame();
    RunFrame();
    // The trace carries the registered script name, CoroutineDriver, and not the C++ name Driver,
    // and the method name given in the class definition.
    EXPECT_TRUE(log.Contains("InvalidOperationException: coroutine failed\n  at CoroutineDriver.Failing () "))
        << log.Text();
}

TEST_F(CoroutineTest, AWaiterWhoseAwaitedCoroutineThrowsEndsWithoutResuming)
{
    Driver* driver = StartDriver(nullptr);
    Coroutine* failing = driver->StartCoroutine(driver->Failing());
    driver->StartCoroutine(driver->AwaitCoroutine(failing, nabrix::StringNewUtf8("waiter")));
    EXPECT_EQ(m_Native->GetCoroutineCount(), 2);
    LogCapture log;
    // Failing throws in the first of these frames; the others give the waiter time to resume
    // wrongly.
    for (int i = 0; i < 3; i++)
        RunFrame();
    EXPECT_TRUE(log.Contains("coroutine failed")) << log.Text();
    EXPECT_TRUE(log.Contains("the coroutine waiting for it ends without resuming")) << log.Text();
    Strings trace = TakeTrace();
    EXPECT_EQ(std::find(trace.begin(), trace.end(), "waiter:1"), trace.end());
    EXPECT_EQ(m_Native->GetCoroutineCount(), 0);
    // Nothing waits for it any more: yielding it again continues at once.
    EXPECT_EQ(driver->StartCoroutine(driver->AwaitCoroutine(failing, nabrix::StringNewUtf8("late"))),
              nullptr);
    // "late:1" without a frame in between means that the failed coroutine counts as finished for a
    // new waiter.
    EXPECT_EQ(TakeTrace(), (Strings{"late:0", "late:1"}));
}

TEST_F(CoroutineTest, ACoroutineWaitingForItselfIsLoggedAndEnds)
{
    Driver* driver = StartDriver(nullptr);
    driver->own = driver->StartCoroutine(driver->WaitForItself());
    ASSERT_NE(driver->own, nullptr);
    LogCapture log;
    RunFrame();
    RunFrame();
    EXPECT_TRUE(log.Contains("A coroutine can't wait for itself!")) << log.Text();
    Strings trace = TakeTrace();
    EXPECT_EQ(std::find(trace.begin(), trace.end(), "self:1"), trace.end());
    EXPECT_EQ(m_Native->GetCoroutineCount(), 0);
    EXPECT_TRUE(static_cast<CoroutineRecord*>(driver->own->m_Ptr)->done);
}

TEST_F(CoroutineTest, StartingOrStoppingFromAnotherThreadIsLoggedAndRefused)
{
    Driver* driver = StartDriver(nullptr);
    driver->StartCoroutine(driver->Forever(nabrix::StringNewUtf8("loop")));
    TakeTrace();
    LogCapture log;
    Coroutine* started = nullptr;
    std::thread worker(
        [&]
        {
            ScriptingThreadPtr thread = AttachCurrentThreadToScripting();
            started = driver->StartCoroutine(driver->YieldNull());
            driver->StartCoroutine(nabrix::StringNewUtf8("YieldNull"), nullptr);
            driver->StopAllCoroutines();
            DetachCurrentThreadFromScripting(thread);
        });
    // started and the log are read after the join, so the worker is done with both.
    worker.join();
    EXPECT_EQ(started, nullptr);
    EXPECT_TRUE(log.Contains("StartCoroutine can only be called from the main thread.")) << log.Text();
    EXPECT_TRUE(log.Contains("StopAllCoroutines can only be called from the main thread.")) << log.Text();
    EXPECT_EQ(TakeTrace(), Strings{}); // nothing started ran
    // The count is still 1: the loop from the main thread survived the worker's StopAllCoroutines,
    // and neither start added one.
    EXPECT_EQ(m_Native->GetCoroutineCount(), 1);
}
} // namespace CoroutineTests

// The unity group's next file may name its own game.
#undef GAME_
