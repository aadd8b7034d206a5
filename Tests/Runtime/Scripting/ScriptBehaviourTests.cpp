// Script behaviours: the life-cycle order for objects created, activated,
// deactivated and destroyed; per-frame and per-fixed-step updates; script
// exceptions logged while the others run; messages and calls by name.
#include "Tests/Runtime/Scripting/ScriptBehaviourTestFixture.h"

#include "Managed/VelmoEngine/Attributes.h"

#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectSeams.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/BehaviourManager.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptCalls.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/LogCapture.h"

#include <functional>
#include <utility>

namespace ScriptBehaviourTests
{

using namespace BehaviourTests;
using Strings = std::vector<std::string>;
using Velmo::GameObject;

// Messages of these tests, numbered with the engine's when the registry is made.
ScriptMessageId kOnBehaviourTestInt("OnBehaviourTestInt", kSendToScripts, kMessageParameterInt);
// Declared with a managed-object parameter, so the sent instance is compared with the class the
// handler takes. Receiver's handler takes a Receiver, which lets the message test send a Lifecycle
// instance and expect a logged mismatch.
ScriptMessageId kOnBehaviourTestObject("OnBehaviourTestObject", kSendToScripts,
                                       kMessageParameterManagedObject);
ScriptMessageId kOnBehaviourTestHidden("OnBehaviourTestHidden", kSendToScripts | kDontSendToDisabled);

namespace BehaviourScripts
{
using System::Object;

// The baseline script: it records its callbacks and changes nothing, so the trace is the engine's
// own call order. Having all three update methods, it shows up in the fixed, normal and late
// passes of a frame.
struct Lifecycle : BehaviourTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Lifecycle);
    void Awake() { Record("Awake", this); }
    void OnEnable() { Record("OnEnable", this); }
    void Start() { Record("Start", this); }
    void FixedUpdate() { Record("FixedUpdate", this); }
    void Update() { Record("Update", this); }
    void LateUpdate() { Record("LateUpdate", this); }
    void OnDisable() { Record("OnDisable", this); }
    void OnDestroy() { Record("OnDestroy", this); }
    // Recorded under the shorter name "Applied", which is what AnimationAwakeAndCallsByName looks
    // for.
    void OnDidApplyAnimationProperties() { Record("Applied", this); }
};
// A scriptable object: no game object.
struct Settings : BehaviourTests::ScriptableObject
{
    NABRIX_CLASS_BODY(Settings);
    void Awake() { Record("Awake", this); }
    void OnEnable() { Record("OnEnable", this); }
    void OnDisable() { Record("OnDisable", this); }
    // A separate callback that the engine runs right after OnDisable, both on unload and on
    // destruction, so a full shutdown leaves two entries before OnDestroy.
    void OnDisableINTERNAL() { Record("OnDisableINTERNAL", this); }
    void OnDestroy() { Record("OnDestroy", this); }
};
// Scripts for the add rules (their attributes are in their descriptions).
struct Unique : BehaviourTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Unique);
};
// Carries no attribute of its own. An object that already has it must still refuse a Unique, since
// the derived script counts as one.
struct UniqueChild : Unique
{
    NABRIX_CLASS_BODY(UniqueChild);
};
struct Helper : BehaviourTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Helper);
    // Names the script instead of the game object: Helper and NeedsHelper sit on the same object,
    // so "Awake:G" twice wouldn't tell which woke first.
    void Awake() { Record("Awake:Helper"); }
};
struct NeedsHelper : BehaviourTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(NeedsHelper);
    void Awake() { Record("Awake:NeedsHelper"); }
};
// Has no methods, so it leaves no trace. It serves as a required script for which no asset is
// made, and as a script with the default execution order.
struct Unlisted : BehaviourTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Unlisted);
};
// Scripts given execution orders by their assets.
struct EarlyScript : BehaviourTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(EarlyScript);
    void Awake() { Record("Awake:Early"); }
};
struct LateScript : BehaviourTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(LateScript);
    void Awake() { Record("Awake:Late"); }
};
// Only Start: started by the deferred call, never in a manager list.
struct StartOnly : BehaviourTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(StartOnly);
    void Start() { Record("Start", this); }
};
struct MainAndStart : BehaviourTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(MainAndStart);
    void Main() { Record("Main", this); }
    // An iterator: the part before the yield runs as Start itself, and the rest when the coroutine
    // is resumed. In the test that is the next frame, after its Update, so the entries read
    // Start:M, Update:M, Frame, Update:M, Start:resumed:M.
    nabrix::Enumerator Start()
    {
        Record("Start", this);
        co_yield (Object*) nullptr;
        Record("Start:resumed", this);
    }
    void Update() { Record("Update", this); }
};
struct ThrowingAwake : BehaviourTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ThrowingAwake);
    void Awake()
    {
        // Recorded before the throw, so the trace proves that Awake was entered. The other
        // callbacks are there to show which of them still run afterwards: OnDisable does, OnEnable
        // and Update don't.
        Record("Awake", this);
        nabrix::Throw<System::InvalidOperationException>(nabrix::StringNewUtf8("awake failed"));
    }
    void OnEnable() { Record("OnEnable", this); }
    void OnDisable() { Record("OnDisable", this); }
    void Update() { Record("Update", this); }
};
struct ThrowingUpdate : BehaviourTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ThrowingUpdate);
    void Update()
    {
        Record("Update", this);
        // Unlike an exception in Awake, this one leaves the behaviour enabled, and LateUpdate
        // still runs in the same frame.
        nabrix::Throw<System::InvalidOperationException>(nabrix::StringNewUtf8("update failed"));
    }
    void LateUpdate() { Record("LateUpdate", this); }
};
// Destroys its own game object in OnDisable.
struct SelfDestroyer : BehaviourTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SelfDestroyer);
    void OnDisable()
    {
        Record("OnDisable", this);
        ::ScriptBehaviour* native = NativeOf(this);
        native->BeforeDestroy(); // a second destruction from the script
    }
    void OnDestroy() { Record("OnDestroy", this); }
};
// Its methods cover the signatures that message sending must cope with: no parameter, a float,
// int, double or string, two parameters, an iterator result, and a throw. Those that take a single
// number or string write it into the event, so the trace shows what arrived after conversion.
struct Receiver : BehaviourTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Receiver);
    void Hit() { Record("Hit", this); }
    // std::to_string prints six decimals, so the first four characters give two of them for a
    // one-digit amount: 3 becomes "3.000000" and is recorded as "Damage(3.00)".
    void Damage(float amount) { Record("Damage(" + std::to_string(amount).substr(0, 4) + ")", this); }
    void Count(int32_t n) { Record("Count(" + std::to_string(n) + ")", this); }
    void Ratio(double r) { Record("Ratio(" + std::to_string(r).substr(0, 4) + ")", this); }
    void Named(System::String* text) { Record("Named(" + ScriptingStringToUtf8(text) + ")", this); }
    // A message by name brings at most one value, so this method can't be called that way; it
    // exists for the error about the missing parameter.
    void Pair(int32_t, int32_t) { Record("Pair", this); }
    // Throws without recording, so the test expects an empty trace and finds the call in the log
    // alone.
    void Boom() { nabrix::Throw<System::InvalidOperationException>(nabrix::StringNewUtf8("boom")); }
    nabrix::Enumerator Routine()
    {
        Record("Routine:0", this);
        co_yield (Object*) nullptr;
        Record("Routine:1", this);
    }
    void OnBehaviourTestInt(int32_t n) { Record("Int(" + std::to_string(n) + ")", this); }
    void OnBehaviourTestObject(Receiver* other)
    {
        Record(std::string("Object:") + (other ? "set" : "null"), this);
    }
    nabrix::Enumerator OnBehaviourTestHidden()
    {
        Record("Hidden:0", this);
        co_yield (Object*) nullptr;
        Record("Hidden:1", this);
    }
    void OnCollisionEnter() { Record("OnCollisionEnter", this); }
    // Destroys its game object, then hands back an iterator.
    System::Collections::IEnumerator* Doomed()
    {
        // Doomed is a plain function that returns an iterator, not an iterator itself, so its
        // body, destruction included, runs during the call. NativeOf is asked before the object
        // goes.
        Record("Doomed", this);
        DestroyObjectWithChecks(NativeOf(this)->GetGameObjectPtr());
        // Calling Routine here creates the iterator without running its body. The expected trace
        // is therefore "Doomed:X" alone, and a "Routine:0" entry would mean that something had
        // stepped it.
        return Routine();
    }
};
} // namespace BehaviourScripts

// The module name the fixture passes to its base, less the ".dll"; the script classes below are
// all defined under it.
#define GAME_ "BehaviourTestsGame"
namespace BehaviourScripts
{
// Binds the C++ methods to the managed names they are called by. C++ can't list a struct's
// methods, so a callback added to a script above also needs a line here, or the engine has no name
// to find it by.
NABRIX_DEFINE_CLASS(Lifecycle, BehaviourTests::ScriptBehaviour, GAME_, "", "Lifecycle")
{
    b.Method<&Lifecycle::Awake>("Awake");
    b.Method<&Lifecycle::OnEnable>("OnEnable");
    b.Method<&Lifecycle::Start>("Start");
    b.Method<&Lifecycle::FixedUpdate>("FixedUpdate");
    b.Method<&Lifecycle::Update>("Update");
    b.Method<&Lifecycle::LateUpdate>("LateUpdate");
    b.Method<&Lifecycle::OnDisable>("OnDisable");
    b.Method<&Lifecycle::OnDestroy>("OnDestroy");
    b.Method<&Lifecycle::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties");
}
NABRIX_DEFINE_CLASS(Settings, BehaviourTests::ScriptableObject, GAME_, "", "Settings")
{
    b.Method<&Settings::Awake>("Awake");
    b.Method<&Settings::OnEnable>("OnEnable");
    b.Method<&Settings::OnDisable>("OnDisable");
    b.Method<&Settings::OnDisableINTERNAL>("OnDisableINTERNAL");
    b.Method<&Settings::OnDestroy>("OnDestroy");
}
NABRIX_DEFINE_CLASS(Unique, BehaviourTests::ScriptBehaviour, GAME_, "", "Unique")
{
    b.Attribute<VelmoEngine::DisallowMultipleComponent>();
}
NABRIX_DEFINE_CLASS(UniqueChild, Unique, GAME_, "", "UniqueChild") {}
NABRIX_DEFINE_CLASS(Helper, BehaviourTests::ScriptBehaviour, GAME_, "", "Helper")
{
    b.Method<&Helper::Awake>("Awake");
}
NABRIX_DEFINE_CLASS(NeedsHelper, BehaviourTests::ScriptBehaviour, GAME_, "", "NeedsHelper")
{
    // [RequireComponent(typeof(Helper))] with a null and an unlisted class in
    // the other two slots.
    b.Attribute<VelmoEngine::RequireComponent>(
        [](System::Object* attribute)
        {
            // The callback fills in the attribute object it is handed. The slot between these two
            // stays null and has to come through as a null entry, not be closed up.
            auto* require = static_cast<VelmoEngine::RequireComponent*>(attribute);
            require->m_Type0 = static_cast<System::Type*>(nabrix::GetSystemType(Helper::StaticClass()));
            require->m_Type2 = static_cast<System::Type*>(nabrix::GetSystemType(Unlisted::StaticClass()));
        });
    b.Method<&NeedsHelper::Awake>("Awake");
}
NABRIX_DEFINE_CLASS(Unlisted, BehaviourTests::ScriptBehaviour, GAME_, "", "Unlisted") {}
NABRIX_DEFINE_CLASS(EarlyScript, BehaviourTests::ScriptBehaviour, GAME_, "", "EarlyScript")
{
    b.Method<&EarlyScript::Awake>("Awake");
}
NABRIX_DEFINE_CLASS(LateScript, BehaviourTests::ScriptBehaviour, GAME_, "", "LateScript")
{
    b.Method<&LateScript::Awake>("Awake");
}
NABRIX_DEFINE_CLASS(StartOnly, BehaviourTests::ScriptBehaviour, GAME_, "", "StartOnly")
{
    b.Method<&StartOnly::Start>("Start");
}
NABRIX_DEFINE_CLASS(MainAndStart, BehaviourTests::ScriptBehaviour, GAME_, "", "MainAndStart")
{
    b.Method<&MainAndStart::Main>("Main");
    b.Method<&MainAndStart::Start>("Start");
    b.Method<&MainAndStart::Update>("Update");
}
NABRIX_DEFINE_CLASS(ThrowingAwake, BehaviourTests::ScriptBehaviour, GAME_, "", "ThrowingAwake")
{
    b.Method<&ThrowingAwake::Awake>("Awake");
    b.Method<&ThrowingAwake::OnEnable>("OnEnable");
    b.Method<&ThrowingAwake::OnDisable>("OnDisable");
    b.Method<&ThrowingAwake::Update>("Update");
}
NABRIX_DEFINE_CLASS(ThrowingUpdate, BehaviourTests::ScriptBehaviour, GAME_, "", "ThrowingUpdate")
{
    b.Method<&ThrowingUpdate::Update>("Update");
    b.Method<&ThrowingUpdate::LateUpdate>("LateUpdate");
}
NABRIX_DEFINE_CLASS(SelfDestroyer, BehaviourTests::ScriptBehaviour, GAME_, "", "SelfDestroyer")
{
    b.Method<&SelfDestroyer::OnDisable>("OnDisable");
    b.Method<&SelfDestroyer::OnDestroy>("OnDestroy");
}
NABRIX_DEFINE_CLASS(Receiver, BehaviourTests::ScriptBehaviour, GAME_, "", "Receiver")
{
    b.Method<&Receiver::Hit>("Hit");
    b.Method<&Receiver::Damage>("Damage");
    b.Method<&Receiver::Count>("Count");
    b.Method<&Receiver::Ratio>("Ratio");
    b.Method<&Receiver::Named>("Named");
    b.Method<&Receiver::Pair>("Pair");
    b.Method<&Receiver::Boom>("Boom");
    b.Method<&Receiver::Routine>("Routine");
    b.Method<&Receiver::OnBehaviourTestInt>("OnBehaviourTestInt");
    b.Method<&Receiver::OnBehaviourTestObject>("OnBehaviourTestObject");
    b.Method<&Receiver::OnBehaviourTestHidden>("OnBehaviourTestHidden");
    b.Method<&Receiver::OnCollisionEnter>("OnCollisionEnter");
    b.Method<&Receiver::Doomed>("Doomed");
}
} // namespace BehaviourScripts

namespace
{
// Everything recorded except the frame markers of the player loop's render
// and present steps.
Strings WithoutFrameSteps(const Strings& trace)
{
    // Compares whole strings, so an event with a suffix, such as "Render:A", would be kept. The
    // "Frame" marker stays too, and the expected traces use it to show in which frame something
    // ran.
    Strings out;
    for (const std::string& entry : trace)
        if (entry != "Render" && entry != "Present")
            out.push_back(entry);
    return out;
}

// The literal picks the overload, and so the conversion under test: Boxed(4) is a boxed int that
// Ratio takes as a double, Boxed(2.7) a boxed double that Count takes as an int.
System::Object* Boxed(int32_t value)
{
    return nabrix::Box(nabrix::PrimitiveClass(nabrix::kTypeI4), &value);
}
System::Object* Boxed(double value)
{
    return nabrix::Box(nabrix::PrimitiveClass(nabrix::kTypeR8), &value);
}
} // namespace

using ScriptLifecycleTest = ScriptBehaviourTest;

TEST_F(ScriptLifecycleTest, CreatedActiveEnabledDisabledAndDestroyed)
{
    // Adding a script to an active object runs Awake and OnEnable inside AddScript, before it
    // returns. Start is owed from then on and waits for the next frame.
    GameObject* go = MakeGameObject("A");
    ::ScriptBehaviour* behaviour = AddScript(*go, "Lifecycle");
    EXPECT_EQ(TakeTrace(), (Strings{"Awake:A", "OnEnable:A"}));
    EXPECT_TRUE(behaviour->IsAwakeCalled());
    EXPECT_FALSE(behaviour->IsStarted());

    // Start at the first deferred-call point of the frame (after input),
    // before the fixed step and the updates.
    RunFrame();
    EXPECT_EQ(WithoutFrameSteps(TakeTrace()),
              (Strings{"Frame", "Start:A", "FixedUpdate:A", "Update:A", "LateUpdate:A"}));

    go->SetActive(false);
    EXPECT_EQ(TakeTrace(), (Strings{"OnDisable:A"}));
    RunFrame();
    EXPECT_EQ(WithoutFrameSteps(TakeTrace()), (Strings{"Frame"}));

    // Again active: OnEnable only; Awake and Start ran once.
    go->SetActive(true);
    EXPECT_EQ(TakeTrace(), (Strings{"OnEnable:A"}));
    // Both changes act at once and aren't merged: switching off and on again without a frame
    // between still gives the full OnDisable and OnEnable pair.
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_EQ(TakeTrace(), (Strings{"OnDisable:A", "OnEnable:A"}));
    RunFrame();
    EXPECT_EQ(WithoutFrameSteps(TakeTrace()),
              (Strings{"Frame", "FixedUpdate:A", "Update:A", "LateUpdate:A"}));

    DestroyObjectWithChecks(go);
    EXPECT_EQ(TakeTrace(), (Strings{"OnDisable:A", "OnDestroy:A"}));
    RunFrame();
    EXPECT_EQ(WithoutFrameSteps(TakeTrace()), (Strings{"Frame"}));
}

TEST_F(ScriptLifecycleTest, AwakeRunsInsideSetActiveAndEveryAwakeBeforeAnyStart)
{
    // A set of objects that becomes active together, like a loaded scene.
    GameObject* root = MakeGameObject("Root", false);
    const char* names[] = {"A", "B", "C"};
    for (const char* name : names)
    {
        // The child is active itself but goes under the inactive root before it gets its script.
        // The other way round, AddScript would find an active object and run Awake at once.
        GameObject* child = MakeGameObject(name);
        child->GetTransform()->SetParent(root->GetTransform());
        AddScript(*child, "Lifecycle");
    }
    // Nothing runs while the hierarchy is inactive.
    EXPECT_EQ(TakeTrace(), Strings{});
    RunFrame();
    EXPECT_EQ(WithoutFrameSteps(TakeTrace()), (Strings{"Frame"}));

    // Unnamed markers around the call: entries between them ran inside SetActive, and anything the
    // engine put off would come after "SetActive:end".
    Record("SetActive:begin");
    root->SetActive(true);
    Record("SetActive:end");
    EXPECT_EQ(TakeTrace(), (Strings{"SetActive:begin", "Awake:A", "OnEnable:A", "Awake:B", "OnEnable:B",
                                    "Awake:C", "OnEnable:C", "SetActive:end"}));
    // The frame goes phase by phase, not script by script: all three Starts, then all three
    // FixedUpdates, and so on, with A, B, C in creation order within a phase.
    RunFrame();
    EXPECT_EQ(
        WithoutFrameSteps(TakeTrace()),
        (Strings{"Frame", "Start:A", "Start:B", "Start:C", "FixedUpdate:A", "FixedUpdate:B", "FixedUpdate:C",
                 "Update:A", "Update:B", "Update:C", "LateUpdate:A", "LateUpdate:B", "LateUpdate:C"}));
}

TEST_F(ScriptLifecycleTest, DisabledOnActivationGetsAwakeButNoOnEnableUntilEnabled)
{
    GameObject* go = MakeGameObject("A", false);
    ::ScriptBehaviour* behaviour = AddScript(*go, "Lifecycle");
    behaviour->SetEnabled(false);
    go->SetActive(true);
    EXPECT_EQ(TakeTrace(), (Strings{"Awake:A"}));
    RunFrame();
    EXPECT_EQ(WithoutFrameSteps(TakeTrace()), (Strings{"Frame"}));
    // OnEnable comes straight from SetEnabled, and Start becomes due with it: the next frame runs
    // Start first, and the script joins all three passes in that same frame.
    behaviour->SetEnabled(true);
    EXPECT_EQ(TakeTrace(), (Strings{"OnEnable:A"}));
    RunFrame();
    EXPECT_EQ(WithoutFrameSteps(TakeTrace()),
              (Strings{"Frame", "Start:A", "FixedUpdate:A", "Update:A", "LateUpdate:A"}));
}

TEST_F(ScriptLifecycleTest, StartOnlyScriptStartsFromTheDeferredCallAndNotWhileDisabled)
{
    GameObject* go = MakeGameObject("S");
    ::ScriptBehaviour* behaviour = AddScript(*go, "StartOnly");
    // Enabled and disabled again before the frame: no Start.
    behaviour->SetEnabled(false);
    RunFrame();
    EXPECT_EQ(WithoutFrameSteps(TakeTrace()), (Strings{"Frame"}));
    EXPECT_FALSE(behaviour->IsStarted());
    // The Start that was dropped isn't lost: enabling makes it due again, and it runs in the next
    // frame. The last frame shows that it runs once.
    behaviour->SetEnabled(true);
    RunFrame();
    EXPECT_EQ(WithoutFrameSteps(TakeTrace()), (Strings{"Frame", "Start:S"}));
    RunFrame();
    EXPECT_EQ(WithoutFrameSteps(TakeTrace()), (Strings{"Frame"}));
}

TEST_F(ScriptLifecycleTest, MainRunsBeforeStartAndAnIteratorStartIsACoroutine)
{
    GameObject* go = MakeGameObject("M");
    AddScript(*go, "MainAndStart");
    // Both frames go into one trace, as the iterator's two halves are in different frames. Main
    // precedes Start, and the resumed half comes after the second frame's Update.
    RunFrame();
    RunFrame();
    EXPECT_EQ(WithoutFrameSteps(TakeTrace()),
              (Strings{"Frame", "Main:M", "Start:M", "Update:M", "Frame", "Update:M", "Start:resumed:M"}));
}

TEST_F(ScriptLifecycleTest, AwakeThrowingDisablesTheBehaviourWithoutOnEnable)
{
    LogCapture log;
    GameObject* go = MakeGameObject("T");
    ::ScriptBehaviour* behaviour = AddScript(*go, "ThrowingAwake");
    // The exception doesn't leave AddScript. The behaviour is switched off instead, and the script
    // gets OnDisable although OnEnable was never called.
    EXPECT_EQ(TakeTrace(), (Strings{"Awake:T", "OnDisable:T"}));
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_TRUE(log.Contains("awake failed"));
    RunFrame();
    EXPECT_EQ(WithoutFrameSteps(TakeTrace()), (Strings{"Frame"}));
}

TEST_F(ScriptLifecycleTest, UpdatesRunPerFrameAndFixedUpdatesPerFixedStep)
{
    GameObject* go = MakeGameObject("A");
    AddScript(*go, "Lifecycle");
    RunFrame(); // the first frame has one fixed step
    TakeTrace();
    struct Case
    {
        double seconds;
        int fixedSteps;
    };
    // The fixed step is 0.02 s.
    const Case cases[] = {{0.02, 1}, {0.005, 0}, {0.015, 1}, {0.06, 3}};
    // The rows share one clock and depend on their order. 0.005 s is too short for a step and is
    // carried over; with the next 0.015 s it makes 0.02 s and one step. 0.06 s then holds three,
    // all run before the frame's single Update.
    for (const Case& c : cases)
    {
        RunFrame(c.seconds);
        Strings expected{"Frame"};
        for (int i = 0; i < c.fixedSteps; i++)
            expected.push_back("FixedUpdate:A");
        expected.push_back("Update:A");
        expected.push_back("LateUpdate:A");
        EXPECT_EQ(WithoutFrameSteps(TakeTrace()), expected) << c.seconds;
    }
}

TEST_F(ScriptLifecycleTest, AnExceptionInOneUpdateIsLoggedAndTheOthersStillRun)
{
    GameObject* a = MakeGameObject("A");
    AddScript(*a, "Lifecycle");
    GameObject* b = MakeGameObject("B");
    AddScript(*b, "ThrowingUpdate");
    GameObject* c = MakeGameObject("C");
    AddScript(*c, "Lifecycle");
    // The first frame throws as well. The log capture is made after it, so the message checked
    // below comes from the second frame, which also proves that B is called again after its first
    // exception.
    RunFrame();
    TakeTrace();
    LogCapture log;
    RunFrame();
    EXPECT_EQ(WithoutFrameSteps(TakeTrace()),
              (Strings{"Frame", "FixedUpdate:A", "FixedUpdate:C", "Update:A", "Update:B", "Update:C",
                       "LateUpdate:A", "LateUpdate:B", "LateUpdate:C"}));
    EXPECT_TRUE(log.Contains("InvalidOperationException: update failed")) << log.Text();
}

// Scripts that change which game objects are active from inside a pass.
namespace BehaviourScripts
{
// The game object the next Switcher Update sets active or inactive (once).
GameObject* g_SwitchTarget = nullptr;
// The state to set; read when a target is present, so the test writes both before it runs the
// frame.
bool g_SwitchTo = false;

struct Switcher : BehaviourTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Switcher);
    void Update()
    {
        Record("Update", this);
        if (GameObject* target = g_SwitchTarget)
        {
            // Cleared before SetActive, which can run scripts that start another Update pass. Then
            // this Update is entered a second time, as in the PassInOnDisable case; it finds null
            // and records "Update:A" without switching again.
            g_SwitchTarget = nullptr;
            target->SetActive(g_SwitchTo);
        }
    }
};
// Runs a nested Update pass from its OnDisable: inside the deactivation,
// while its siblings are already inactive but not yet disabled.
struct PassInOnDisable : BehaviourTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(PassInOnDisable);
    void Update() { Record("Update", this); }
    void OnDisable()
    {
        Record("OnDisable", this);
        Record("NestedPass:begin");
        // Walks the update list again while the outer pass is still in it, further up the stack,
        // so both the list and the Switcher must bear being re-entered.
        GetBehaviourManager()->Update();
        Record("NestedPass:end");
    }
};
NABRIX_DEFINE_CLASS(Switcher, BehaviourTests::ScriptBehaviour, GAME_, "", "Switcher")
{
    b.Method<&Switcher::Update>("Update");
}
NABRIX_DEFINE_CLASS(PassInOnDisable, BehaviourTests::ScriptBehaviour, GAME_, "", "PassInOnDisable")
{
    b.Method<&PassInOnDisable::Update>("Update");
    b.Method<&PassInOnDisable::OnDisable>("OnDisable");
}
} // namespace BehaviourScripts

// A parent made inactive or active by another behaviour's Update: the
// behaviours of the parent and its children are never called while inactive,
// not later in the same pass, not by a pass nested inside the deactivation
// (run from the last child's OnDisable, while the parent is already inactive
// and its own behaviour not yet disabled), and join only the next pass when
// activated.
TEST_F(ScriptLifecycleTest, ParentSwitchedInsideAnotherUpdate)
{
    struct Case
    {
        const char* name;
        bool switcherFirst;    // the switcher's Update runs before the others'
        bool activate;         // the parent starts inactive and is activated
        const char* lastChild; // the script of child C (P and B have Lifecycle)
        Strings switchFrame;   // the Update and LateUpdate stages of the frame that switches
        Strings nextFrame;     // the same stages of the frame after
    };
    // Deactivation calls the children's OnDisable before the parent's, activation wakes the parent
    // first. In the last row P, B and C come too late for the Update pass that activated them, but
    // their Start runs after it and LateUpdate follows in the same frame; their first Update comes
    // in the next frame.
    const Case cases[] = {
        {"deactivated before the others' turn",
         true,
         false,
         "Lifecycle",
         {"Update:A", "OnDisable:B", "OnDisable:C", "OnDisable:P"},
         {"Update:A"}},
        {"deactivated after the others' turn",
         false,
         false,
         "Lifecycle",
         {"Update:P", "Update:B", "Update:C", "Update:Z", "OnDisable:B", "OnDisable:C", "OnDisable:P"},
         {"Update:Z"}},
        {"a pass nested in the last child's OnDisable",
         true,
         false,
         "PassInOnDisable",
         {"Update:A", "OnDisable:B", "OnDisable:C", "NestedPass:begin", "Update:A", "NestedPass:end",
          "OnDisable:P"},
         {"Update:A"}},
        {"activated before the others' turn",
         true,
         true,
         "Lifecycle",
         {"Update:A", "Awake:P", "OnEnable:P", "Awake:B", "OnEnable:B", "Awake:C", "OnEnable:C", "Start:P",
          "Start:B", "Start:C", "LateUpdate:P", "LateUpdate:B", "LateUpdate:C"},
         {"Update:A", "Update:P", "Update:B", "Update:C", "LateUpdate:P", "LateUpdate:B", "LateUpdate:C"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Creation order is the update order here: A is made before the family and Z after it, so
        // the switching script runs either ahead of the others or behind them.
        GameObject* a = c.switcherFirst ? MakeGameObject("A") : nullptr;
        if (a != nullptr)
            AddScript(*a, "Switcher");
        GameObject* parent = MakeGameObject("P", !c.activate);
        AddScript(*parent, "Lifecycle");
        GameObject* b = MakeGameObject("B");
        b->GetTransform()->SetParent(parent->GetTransform());
        AddScript(*b, "Lifecycle");
        GameObject* cObject = MakeGameObject("C");
        cObject->GetTransform()->SetParent(parent->GetTransform());
        AddScript(*cObject, c.lastChild);
        GameObject* z = c.switcherFirst ? nullptr : MakeGameObject("Z");
        if (z != nullptr)
            AddScript(*z, "Switcher");
        // Settles the scene: Start and the first updates are out of the way, except in the last
        // row, where the family is still inactive and hasn't been woken.
        RunFrame();
        TakeTrace();

        // Only the Update and LateUpdate stages: the fixed steps come first.
        const auto stages = [&]
        {
            // rfind with position 0 tests for a prefix. Taking the trace empties it, so a call
            // covers the one frame since the previous call.
            Strings out;
            for (const std::string& entry : WithoutFrameSteps(TakeTrace()))
                if (entry != "Frame" && entry.rfind("FixedUpdate:", 0) != 0)
                    out.push_back(entry);
            return out;
        };
        BehaviourScripts::g_SwitchTarget = parent;
        BehaviourScripts::g_SwitchTo = c.activate;
        RunFrame();
        EXPECT_EQ(stages(), c.switchFrame);
        EXPECT_EQ(parent->IsActiveInHierarchy(), c.activate);
        RunFrame();
        EXPECT_EQ(stages(), c.nextFrame);

        // One of a and z is null. The children come before their parent in the list, so a pointer
        // is still valid when its turn comes.
        for (GameObject* go : {a, b, cObject, parent, z})
            if (go != nullptr)
                DestroyObjectWithChecks(go);
        TakeTrace();
    }
}

// Scripts that change another behaviour from inside a pass.
namespace BehaviourScripts
{
// What the next Meddler Update does (once).
std::function<void()> g_Meddle;

struct Meddler : BehaviourTests::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Meddler);
    void Update()
    {
        Record("Update", this);
        // The action is moved out and the global emptied before it is called, so it runs once even
        // if it leads to another Update of this script. An empty function tests false, so frames
        // without an action just record.
        if (std::function<void()> meddle = std::exchange(g_Meddle, nullptr))
            meddle();
    }
};
NABRIX_DEFINE_CLASS(Meddler, BehaviourTests::ScriptBehaviour, GAME_, "", "Meddler")
{
    b.Method<&Meddler::Update>("Update");
}
} // namespace BehaviourScripts

// A behaviour that has run for some frames changed by the Update before its
// turn: the pass's own record of it (what it calls without asking the
// behaviour) must follow, in that pass and the next.
TEST_F(ScriptLifecycleTest, BehaviourChangedByAnEarlierUpdateOfThePass)
{
    struct Case
    {
        const char* name;
        std::function<void(GameObject& target, ::ScriptBehaviour& behaviour)> meddle;
        Strings changeFrame; // the Update stage of the frame that changes it
        Strings nextFrame;
    };
    // Shared by the last case, which stores the new game object here, and by the cleanup at the
    // end of the loop, which destroys it.
    GameObject* added = nullptr;
    // A script that leaves the pass before its turn misses it, and coming back at once doesn't
    // restore the turn: disabled and enabled again, T isn't updated until the next frame. The last
    // row leaves T alone, so T keeps its turn, while the added U gets Start in this frame and its
    // first Update in the next.
    const Case cases[] = {
        {"disabled",
         [](GameObject&, ::ScriptBehaviour& t) { t.SetEnabled(false); },
         {"Update:M", "OnDisable:T"},
         {"Update:M"}},
        {"destroyed",
         [](GameObject& go, ::ScriptBehaviour&) { DestroyObjectWithChecks(&go); },
         {"Update:M", "OnDisable:T", "OnDestroy:T"},
         {"Update:M"}},
        {"disabled and enabled again",
         [](GameObject&, ::ScriptBehaviour& t)
         {
             t.SetEnabled(false);
             t.SetEnabled(true);
         },
         {"Update:M", "OnDisable:T", "OnEnable:T"},
         {"Update:M", "Update:T"}},
        {"its game object deactivated and activated again",
         [](GameObject& go, ::ScriptBehaviour&)
         {
             go.SetActive(false);
             go.SetActive(true);
         },
         {"Update:M", "OnDisable:T", "OnEnable:T"},
         {"Update:M", "Update:T"}},
        {"given a new instance",
         [this](GameObject&, ::ScriptBehaviour& t)
         { t.SetScript(PPtr<ScriptAsset>(CreateScriptAssetForClass(GameClass("Lifecycle")))); },
         {"Update:M", "OnDisable:T", "OnEnable:T"},
         {"Update:M", "Update:T"}},
        {"another behaviour added",
         [this, &added](GameObject&, ::ScriptBehaviour&)
         {
             added = MakeGameObject("U");
             AddScript(*added, "Lifecycle");
         },
         {"Update:M", "Awake:U", "OnEnable:U", "Update:T", "Start:U"},
         {"Update:M", "Update:T", "Update:U"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // M is made before T, so its Update runs first and T's turn is still ahead when the change
        // is made.
        GameObject* m = MakeGameObject("M");
        AddScript(*m, "Meddler");
        GameObject* t = MakeGameObject("T");
        ::ScriptBehaviour* behaviour = AddScript(*t, "Lifecycle");
        // Taken now: a case may destroy the object.
        const InstanceID targetID = t->GetInstanceID();
        RunFrames(3);
        TakeTrace();
        const auto updates = [&]
        {
            Strings out;
            for (const std::string& entry : WithoutFrameSteps(TakeTrace()))
                if (entry != "Frame" && entry.rfind("FixedUpdate:", 0) != 0 &&
                    entry.rfind("LateUpdate:", 0) != 0)
                    out.push_back(entry);
            return out;
        };
        // Captures the loop's locals by reference. That holds because Update takes the action out
        // of the global during the RunFrame below, while they still exist.
        BehaviourScripts::g_Meddle = [&] { c.meddle(*t, *behaviour); };
        RunFrame();
        EXPECT_EQ(updates(), c.changeFrame);
        RunFrame();
        EXPECT_EQ(updates(), c.nextFrame);
        DestroyObjectWithChecks(m);
        // In the "destroyed" row t points to an object that is gone, so the saved identifier is
        // looked up instead of the pointer.
        if (Object::FindLoadedObject(targetID) != nullptr)
            DestroyObjectWithChecks(t);
        if (added != nullptr)
            DestroyObjectWithChecks(std::exchange(added, nullptr));
        TakeTrace();
    }
}

TEST_F(ScriptLifecycleTest, SecondDestructionFromAScriptIsRefusedAndOnDestroyRunsOnce)
{
    LogCapture log;
    GameObject* go = MakeGameObject("D");
    AddScript(*go, "SelfDestroyer");
    TakeTrace();
    // OnDisable calls BeforeDestroy with no guard of its own. A single OnDisable:D therefore also
    // shows that the nested call doesn't run OnDisable again, which would recurse without end.
    DestroyObjectWithChecks(go);
    // The script's own BeforeDestroy (from OnDisable) ran first; the engine's
    // second one is refused, so OnDestroy is not called twice.
    EXPECT_EQ(TakeTrace(), (Strings{"OnDisable:D", "OnDestroy:D"}));
    EXPECT_TRUE(
        log.Contains("DestroyImmediate should not be called on the same game object when destroying a "
                     "ScriptBehaviour"));
}

TEST_F(ScriptLifecycleTest, NewScriptOnAnEnabledBehaviourSwapsInstancesWithoutAwakeOrStart)
{
    GameObject* go = MakeGameObject("A");
    ::ScriptBehaviour* behaviour = AddScript(*go, "Lifecycle");
    RunFrame();
    TakeTrace();
    ScriptingObjectPtr oldInstance = behaviour->GetInstance();
    // A second asset for the same class: the reference changes and the class does not, which is
    // enough for the behaviour to build a new instance.
    ScriptAsset* other = CreateScriptAssetForClass(GameClass("Lifecycle"));
    behaviour->SetScript(PPtr<ScriptAsset>(other));
    EXPECT_EQ(TakeTrace(), (Strings{"OnDisable:A", "OnEnable:A"}));
    EXPECT_NE(behaviour->GetInstance(), oldInstance);
    EXPECT_FALSE(::ScriptBehaviour::IsInstanceAlive(oldInstance));
    EXPECT_TRUE(::ScriptBehaviour::IsInstanceAlive(behaviour->GetInstance()));
}

TEST_F(ScriptLifecycleTest, MissingScriptIsReportedAndTheBehaviourGetsNothing)
{
    GameObject* go = MakeGameObject("Lost");
    ScriptAsset* asset = CreateScriptAssetForClass(GameClass("Lifecycle"));
    // Taken while the asset exists and kept after its deletion, so it still names an object but no
    // longer leads to one. That is a missing script, as opposed to no script set.
    const PPtr<ScriptAsset> reference(asset);
    Object::Delete(asset);
    ::ScriptBehaviour* behaviour = Object::Produce<::ScriptBehaviour>(kMemBaseObjectId);
    behaviour->Reset();
    LogCapture log;
    go->AddComponentToList(behaviour);
    behaviour->SetScript(reference);
    EXPECT_TRUE(log.Contains("The referenced script on this Behaviour is missing!")) << log.Text();
    EXPECT_EQ(behaviour->GetInstance(), nullptr);
    RunFrame();
    EXPECT_EQ(WithoutFrameSteps(TakeTrace()), (Strings{"Frame"}));
}

TEST_F(ScriptLifecycleTest, SerializedFormNamesTheScriptAndReadingBuildsTheInstance)
{
    CreateScriptAssetForClass(GameClass("Lifecycle"));
    GameObject* go = MakeGameObject("A");
    ::ScriptBehaviour* behaviour = AddScript(*go, "Lifecycle");
    ASSERT_NE(behaviour->GetScriptAsset(), nullptr);

    TypeTree tree;
    TypeTreeBuilder builder(tree, 0);
    behaviour->VirtualTypeTree(builder);
    std::string dump;
    // Depth-first with the parent ahead of its children, so the tree becomes one line of
    // "name:type " pairs in the order of the data. It is a std::function so that the body can call
    // it again for the children.
    std::function<void(const TypeTree&)> walk = [&](const TypeTree& node)
    {
        dump += node.m_Name + ":" + node.m_Type + " ";
        for (const TypeTree& child : node.m_Children)
            walk(child);
    };
    walk(tree);
    EXPECT_EQ(dump.rfind("Base:ScriptBehaviour ", 0), 0u) << dump;
    // One search string for the whole run of fields, so a field inserted, dropped or moved between
    // m_Enabled and m_Name fails the check. A reference shows up as two ints, and a string as an
    // array with a size and char data.
    EXPECT_NE(dump.find("m_Enabled:UInt8 m_Script:PPtr<ScriptAsset> m_FileID:int m_PathID:int "
                        "m_Name:string Array:Array size:int data:char "),
              std::string::npos)
        << dump;

    BlockMemoryCacheWriter writer(kMemTempAllocId);
    StreamWriteTransfer write(0);
    write.SetupWrite(writer);
    behaviour->VirtualWrite(write);
    write.CompleteWriting();

    MemoryCacherReadBlocks reader(writer.GetBlocks(), (int32_t)writer.GetFileSize(), writer.GetCacheSize());
    StreamReadTransfer read(0);
    read.SetupRead(reader, 0, writer.GetFileSize());
    ::ScriptBehaviour* copy = Object::Produce<::ScriptBehaviour>(kMemBaseObjectId);
    copy->VirtualRead(read);
    // The end position must equal the written size, so reading has to consume exactly what writing
    // produced.
    EXPECT_EQ(read.EndRead(), writer.GetFileSize());
    EXPECT_EQ(copy->GetScript(), behaviour->GetScript());
    EXPECT_EQ(copy->GetScriptClass(), GameClass("Lifecycle"));
    // Reading alone builds an instance: copy was never added to a game object or given a class by
    // hand. It must be its own instance and not the original's.
    ASSERT_NE(copy->GetInstance(), nullptr);
    EXPECT_NE(copy->GetInstance(), behaviour->GetInstance());
    EXPECT_EQ(TakeTrace(), (Strings{"Awake:A", "OnEnable:A"})); // reading calls nothing
}

TEST_F(ScriptLifecycleTest, ScriptsAwakeInTheExecutionOrderOfTheirAssetsOnActivation)
{
    ScriptAsset* early = CreateScriptAssetForClass(GameClass("EarlyScript"));
    ScriptAsset* late = CreateScriptAssetForClass(GameClass("LateScript"));
    // Lower numbers wake first: -10, then scripts with the default of 0, then 5.
    early->SetExecutionOrder(-10);
    late->SetExecutionOrder(5);
    // Run-time identifiers count down: added first, the late script has the
    // larger identifier and would awake first by identifier alone.
    GameObject* go = MakeGameObject("G", false);
    ::ScriptBehaviour* lateBehaviour = AddScript(*go, "LateScript");
    ::ScriptBehaviour* earlyBehaviour = AddScript(*go, "EarlyScript");
    // Checks the premise: if the identifiers counted the other way, the wanted order would come
    // out even without execution orders.
    ASSERT_GT(lateBehaviour->GetInstanceID(), earlyBehaviour->GetInstanceID());
    ::ScriptBehaviour* unordered = AddScript(*go, "Unlisted");
    TakeTrace();
    go->SetActive(true);
    EXPECT_EQ(TakeTrace(), (Strings{"Awake:Early", "Awake:Late"}));

    // The order the awake queue asks for: the script's, 0 for anything else.
    EXPECT_EQ(GetScriptExecutionOrderOfBehaviour(earlyBehaviour->GetInstanceID()), -10);
    EXPECT_EQ(GetScriptExecutionOrderOfBehaviour(lateBehaviour->GetInstanceID()), 5);
    EXPECT_EQ(GetScriptExecutionOrderOfBehaviour(unordered->GetInstanceID()), 0);
    EXPECT_EQ(GetScriptExecutionOrderOfBehaviour(go->GetInstanceID()), 0);
    EXPECT_EQ(GetScriptExecutionOrderOfBehaviour(0), 0);
    // The order is looked up through the asset at the time of asking, so with the asset gone the
    // same behaviour falls from 5 to 0.
    DestroyObjectWithChecks(late);
    EXPECT_EQ(GetScriptExecutionOrderOfBehaviour(lateBehaviour->GetInstanceID()), 0) << "script gone";
}

TEST_F(ScriptLifecycleTest, RequiredComponentsComeFromTheManagedAttributeHelper)
{
    ScriptingArrayPtr required = ::ScriptBehaviour::GetRequiredComponents(GameClass("NeedsHelper"));
    ASSERT_NE(required, nullptr);
    // Three entries for one attribute: the array mirrors its slots, empty ones included, and
    // leaves skipping to the caller. A class without requirements gives null, not an empty array,
    // and so does a null class.
    ASSERT_EQ(ScriptingArrayLength(required), 3);
    EXPECT_EQ(ScriptingClassFromSystemType(ScriptingArrayGetRef(required, 0)), GameClass("Helper"));
    EXPECT_EQ(ScriptingArrayGetRef(required, 1), nullptr);
    EXPECT_EQ(ScriptingClassFromSystemType(ScriptingArrayGetRef(required, 2)), GameClass("Unlisted"));
    EXPECT_EQ(::ScriptBehaviour::GetRequiredComponents(GameClass("Lifecycle")), nullptr);
    EXPECT_EQ(::ScriptBehaviour::GetRequiredComponents(nullptr), nullptr);
}

namespace
{
// The hook is a plain function pointer and can't carry state, so its result and the identifier it
// was asked for are kept in these globals.
Object* g_ReadForLoadingThread = nullptr;
InstanceID g_ReadRequest = 0;
Object* ReadForLoadingThread(InstanceID instanceID)
{
    g_ReadRequest = instanceID;
    return g_ReadForLoadingThread;
}
} // namespace

TEST_F(ScriptLifecycleTest, ObjectReferenceFieldsGetWrappersAlsoOnTheLoadingThread)
{
    GameObject* go = MakeGameObject("A");
    Transform* transform = go->GetTransform();
    ScriptingObjectPtr wrapper = InstanceIDToScriptingObjectForField(transform->GetInstanceID(), 0);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(wrapper), transform);
    // An object that is already loaded gives the same wrapper with and without the loading-thread
    // flag, and identifier 0 gives null both ways; neither needs the replaced hook, which is set
    // further down.
    EXPECT_EQ(InstanceIDToScriptingObjectForField(transform->GetInstanceID(), kOnLoadingThread), wrapper);
    EXPECT_EQ(InstanceIDToScriptingObjectForField(0, 0), nullptr);
    EXPECT_EQ(InstanceIDToScriptingObjectForField(0, kOnLoadingThread), nullptr);

    // Not loaded: read for the loading thread (here a stand-in object).
    PersistentObjectHooks previous = GetPersistentObjectHooks();
    // A copy of the current hooks with one entry replaced, so the others stay as they were during
    // the call.
    PersistentObjectHooks hooks = previous;
    hooks.readObjectForLoadingThread = &ReadForLoadingThread;
    SetPersistentObjectHooks(hooks);
    g_ReadForLoadingThread = MakeGameObject("B")->GetTransform();
    ScriptingObjectPtr read = InstanceIDToScriptingObjectForField(4242, kOnLoadingThread);
    // Put back before the checks: a failing ASSERT_NE returns from the test at once and would
    // otherwise leave the hook in place.
    SetPersistentObjectHooks(previous);
    EXPECT_EQ(g_ReadRequest, 4242);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(ScriptingObjectGetCachedPtr(read), g_ReadForLoadingThread);
}

TEST_F(ScriptLifecycleTest, ScriptableObjectsAwakeWhenCreatedAndDisableWhenUnloadedOrDestroyed)
{
    ScriptAsset* asset = CreateScriptAssetForClass(GameClass("Settings"));
    ASSERT_EQ(asset->GetScriptType(), 1);
    ::ScriptBehaviour* settings = Object::Produce<::ScriptBehaviour>(kMemBaseObjectId);
    // Named before creation is finished, since there is no game object and the recorded name is
    // the behaviour's own: "Awake:S".
    settings->SetName("S");
    // The class alone is given; the behaviour finds the asset made for it above and refers to
    // that.
    settings->SetClass(GameClass("Settings"));
    EXPECT_EQ(settings->GetScript(), PPtr<ScriptAsset>(asset));
    settings->FinishCreation();
    EXPECT_EQ(TakeTrace(), (Strings{"Awake:S", "OnEnable:S"}));
    EXPECT_STREQ(settings->GetName(), "S");

    // Runs the disable callbacks and leaves the object alive. It isn't remembered as a disable, so
    // the destruction below runs the same two again before OnDestroy.
    EXPECT_TRUE(settings->CallDisableForUnload());
    EXPECT_EQ(TakeTrace(), (Strings{"OnDisable:S", "OnDisableINTERNAL:S"}));

    DestroyObjectWithChecks(settings);
    EXPECT_EQ(TakeTrace(), (Strings{"OnDisable:S", "OnDisableINTERNAL:S", "OnDestroy:S"}));
}

TEST_F(ScriptLifecycleTest, AnimationAwakeAndCallsByName)
{
    GameObject* go = MakeGameObject("A");
    ::ScriptBehaviour* behaviour = AddScript(*go, "Lifecycle");
    TakeTrace();
    // Woken after animation values were applied: only that callback.
    behaviour->AwakeAfterLoad(0x10 | kActivateAwake);
    // Despite the kActivateAwake flag there is no second Awake or OnEnable.
    EXPECT_EQ(TakeTrace(), (Strings{"Applied:A"}));

    // Calls the method directly and reports whether the name was found. The script's state doesn't
    // hold it back: OnEnable runs although the script is already enabled.
    EXPECT_TRUE(behaviour->CallMethodByName("OnEnable"));
    EXPECT_FALSE(behaviour->CallMethodByName("NoSuchMethod"));
    EXPECT_EQ(TakeTrace(), (Strings{"OnEnable:A"}));
}

TEST_F(ScriptLifecycleTest, AddingScriptsFollowsTheirAssetsAttributesAndRequirements)
{
    struct Case
    {
        const char* existing;
        const char* added;
        const char* error;
    };
    // Rows in turn: a class that isn't a ScriptBehaviour, a second Unique, a Unique beside a
    // script derived from it, and a Unique beside an unrelated script, which is allowed. When the
    // blocking script is of another class, the message has a second line that names the restricted
    // one.
    const Case cases[] = {
        {nullptr, "Settings",
         "Can't add script behaviour Settings. The script needs to derive from ScriptBehaviour!"},
        {"Unique", "Unique",
         "Can't add 'Unique' to G because a 'Unique' is already added to the game object!"},
        {"UniqueChild", "Unique",
         "Can't add 'Unique' to G because a 'UniqueChild' is already added to the game object!\nA GameObject "
         "can "
         "only contain one 'Unique' component"},
        {"Lifecycle", "Unique", nullptr},
    };
    ScriptAsset* settings = CreateScriptAssetForClass(GameClass("Settings"));
    settings->SetName("Settings");
    for (const Case& c : cases)
    {
        GameObject* go = MakeGameObject("G");
        if (c.existing != nullptr)
            AddScript(*go, c.existing);
        std::string error;
        Velmo::Component* added = AddComponent(*go, kClassIDScriptBehaviour, GameClass(c.added), &error);
        if (c.error != nullptr)
        {
            EXPECT_EQ(added, nullptr) << c.added;
            EXPECT_EQ(error, c.error);
        }
        else
            EXPECT_NE(added, nullptr) << error;
        DestroyObjectWithChecks(go);
    }

    // A refused script is named by its asset, or by its class when its asset
    // (made at run time) has no name.
    for (const char* name : {"Settings Script", ""})
    {
        settings->SetName(name);
        GameObject* plain = MakeGameObject("G");
        std::string error;
        EXPECT_EQ(AddComponent(*plain, kClassIDScriptBehaviour, GameClass("Settings"), &error), nullptr);
        EXPECT_EQ(error, std::string("Can't add script behaviour ") + (*name != '\0' ? name : "Settings") +
                             ". The script needs to derive from ScriptBehaviour!");
        DestroyObjectWithChecks(plain);
    }

    // A required script with an asset is added first; one without an asset
    // and null entries are skipped.
    CreateScriptAssetForClass(GameClass("Helper"));
    GameObject* go = MakeGameObject("G");
    TakeTrace();
    std::string error;
    ASSERT_NE(AddComponent(*go, kClassIDScriptBehaviour, GameClass("NeedsHelper"), &error), nullptr) << error;
    EXPECT_EQ(TakeTrace(), (Strings{"Awake:Helper", "Awake:NeedsHelper"}));
    // Three with the Transform: Helper at index 1 and NeedsHelper at 2. Unlisted would have made
    // it four.
    ASSERT_EQ(go->GetComponentCount(), 3);
    EXPECT_EQ(static_cast<::ScriptBehaviour*>(go->GetComponentAtIndex(1))->GetScriptClass(),
              GameClass("Helper"));
    EXPECT_EQ(static_cast<::ScriptBehaviour*>(go->GetComponentAtIndex(2))->GetScriptClass(),
              GameClass("NeedsHelper"));
}

// ---- messages and calls by name ----

using ScriptMessageTest = ScriptBehaviourTest;

TEST_F(ScriptMessageTest, SendMessageByNameWithArgumentsAndWrongSignatures)
{
    GameObject* go = MakeGameObject("R");
    AddScript(*go, "Receiver");
    TakeTrace();
    struct Case
    {
        const char* method;
        System::Object* value;
        // True when some script has a method of that name, even if the call then fails: "Boom"
        // throws, and "Count" without a value is never entered, yet both count as called.
        bool called;
        Strings trace;
        const char* error;
    };
    // Numbers are converted to the parameter's type, and a fraction is cut off toward zero: 2.7
    // gives 2 and -2.7 gives -2, where rounding down would give -3. A failed call leaves an empty
    // trace and an error in the log; an unknown name leaves neither.
    const Case cases[] = {
        {"Hit", nullptr, true, {"Hit:R"}, nullptr},
        {"Hit", Boxed(7), true, {"Hit:R"}, nullptr}, // a parameterless method ignores the value
        {"Damage", Boxed(3), true, {"Damage(3.00):R"}, nullptr},
        {"Count", Boxed(2.7), true, {"Count(2):R"}, nullptr},
        {"Count", Boxed(-2.7), true, {"Count(-2):R"}, nullptr},
        {"Ratio", Boxed(4), true, {"Ratio(4.00):R"}, nullptr},
        {"Named", (System::Object*)nabrix::StringNewUtf8("x"), true, {"Named(x):R"}, nullptr},
        // No rule passes a string to an int: the managed reflection call
        // (SetupCoroutine.InvokeMember) is tried, and finds no method taking it.
        {"Count",
         (System::Object*)nabrix::StringNewUtf8("x"),
         true,
         {},
         "MissingMethodException: Method 'Receiver.Count' not found.\n  at "
         "VelmoEngine.SetupCoroutine.InvokeMember"},
        {"Count",
         nullptr,
         true,
         {},
         "Failed to call function Count of class Receiver\nCalling function Count with no parameters but the "
         "function "
         "requires 1."},
        {"Pair",
         Boxed(1),
         true,
         {},
         "Failed to call function Pair of class Receiver\nCalling function Pair with 1 parameter but the "
         "function "
         "requires 2."},
        {"Boom", nullptr, true, {}, "InvalidOperationException: boom"},
        {"NoSuchMethod", nullptr, false, {}, nullptr},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(SendMessageToScripts(*go, c.method, c.value), c.called) << c.method;
        EXPECT_EQ(TakeTrace(), c.trace) << c.method;
        if (c.error != nullptr)
            EXPECT_TRUE(log.Contains(c.error)) << c.method << ": " << log.Text();
        else
            EXPECT_EQ(log.Text(), "") << c.method;
    }

    // An iterator method called by name becomes a coroutine.
    EXPECT_TRUE(SendMessageToScripts(*go, "Routine", nullptr));
    EXPECT_EQ(TakeTrace(), (Strings{"Routine:0:R"}));
    RunFrame();
    EXPECT_EQ(WithoutFrameSteps(TakeTrace()), (Strings{"Frame", "Routine:1:R"}));

    // An inactive game object receives nothing.
    go->SetActive(false);
    EXPECT_FALSE(SendMessageToScripts(*go, "Hit", nullptr));
    EXPECT_EQ(TakeTrace(), Strings{});

    // A receiver that destroys its game object ends the delivery (the second
    // script is not called) and its iterator result starts nothing.
    GameObject* doomed = MakeGameObject("X");
    AddScript(*doomed, "Receiver");
    AddScript(*doomed, "Receiver");
    // True although the object is gone: the first Receiver did take the message. The pointer
    // doomed isn't used after this line.
    EXPECT_TRUE(SendMessageToScripts(*doomed, "Doomed", nullptr));
    EXPECT_EQ(TakeTrace(), (Strings{"Doomed:X"}));
    // If the returned iterator had been started, a "Routine" entry would stand in one of these two
    // traces.
    RunFrame();
    EXPECT_EQ(WithoutFrameSteps(TakeTrace()), (Strings{"Frame"}));
}

TEST_F(ScriptMessageTest, RegisteredMessagesReachScriptsByTheirOptions)
{
    GameObject* go = MakeGameObject("R");
    ::ScriptBehaviour* receiver = AddScript(*go, "Receiver");
    GameObject* other = MakeGameObject("O");
    ::ScriptBehaviour* otherReceiver = AddScript(*other, "Receiver");
    GameObject* plain = MakeGameObject("P");
    ::ScriptBehaviour* lifecycle = AddScript(*plain, "Lifecycle");
    lifecycle->SetEnabled(false); // keeps its updates out of the traces below
    TakeTrace();

    MessageData number;
    number.SetData<int32_t>(5, kMessageParameterInt);
    go->SendMessage(kOnBehaviourTestInt, number);
    EXPECT_EQ(TakeTrace(), (Strings{"Int(5):R"}));

    // A parameterless handler gets the message without its argument, also
    // while disabled; a message not sent to disabled behaviours is not.
    receiver->SetEnabled(false);
    TakeTrace();
    MessageData none;
    go->SendMessage(kOnCollisionEnter, none);
    go->SendMessage(kOnBehaviourTestHidden, none);
    EXPECT_EQ(TakeTrace(), (Strings{"OnCollisionEnter:R"}));
    receiver->SetEnabled(true);
    TakeTrace();

    // A handler returning an iterator starts a coroutine.
    go->SendMessage(kOnBehaviourTestHidden, none);
    EXPECT_EQ(TakeTrace(), (Strings{"Hidden:0:R"}));
    RunFrame();
    EXPECT_EQ(WithoutFrameSteps(TakeTrace()), (Strings{"Frame", "Hidden:1:R"}));

    // A managed-object argument must fit the parameter's class.
    MessageData object;
    object.SetScriptingObject(otherReceiver->GetInstance());
    go->SendMessage(kOnBehaviourTestObject, object);
    EXPECT_EQ(TakeTrace(), (Strings{"Object:set:R"}));
    LogCapture log;
    // The Lifecycle instance is a valid ScriptBehaviour but no Receiver. The call is dropped with
    // a log message that names both classes, instead of handing the method a pointer of the wrong
    // type.
    object.SetScriptingObject(lifecycle->GetInstance());
    go->SendMessage(kOnBehaviourTestObject, object);
    EXPECT_EQ(TakeTrace(), Strings{});
    EXPECT_TRUE(
        log.Contains("OnBehaviourTestObject couldn't be called because the expected parameter Receiver "
                     "doesn't match Lifecycle."))
        << log.Text();

    // Which optional messages a script wants follows from its methods.
    EXPECT_EQ(receiver->GetMessageInterestMask(), 2);
    EXPECT_EQ(lifecycle->GetMessageInterestMask(), 0);
    // The answer comes from the scripts on the object: R has a Receiver with a handler for this
    // message, P has a Lifecycle without one.
    EXPECT_TRUE(go->WillHandleMessage(kOnBehaviourTestInt));
    EXPECT_FALSE(plain->WillHandleMessage(kOnBehaviourTestInt));
}
} // namespace ScriptBehaviourTests

// The unity group's next file may name its own game.
#undef GAME_
