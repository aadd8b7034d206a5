// Managed events: persistent listeners resolved by name on a script, runtime
// listeners added from code, their order, the arguments of each arity, and an
// event that stays usable after a listener threw or invoked it again.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "Managed/VelmoEngine/Events.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/TextAsset.h"
#include "Managed/VelmoEngine/Vectors.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/ScriptTestFixture.h"

namespace EventTests
{

using namespace VelmoEngine::Events;
using Mode = PersistentListenerMode;

namespace EventTests
{
// Each listener appends one entry here, so a single string comparison checks which listeners ran,
// how often, in what order and with which arguments. It doesn't record the instance that was
// called, so two Listener objects running the same method leave the same text.
std::string g_Calls;

void Note(const std::string& call)
{
    // The separator goes between entries, so one call gives "A" and two give "A B". The expected
    // strings are compared exactly, so a leading or trailing space would fail them.
    if (!g_Calls.empty())
        g_Calls += " ";
    g_Calls += call;
}

std::string Text(System::String* text)
{
    // A null argument has to show up in the log as a word of its own, because several tests check
    // that null reached the listener.
    return text == nullptr ? "null" : ScriptingStringToUtf8(text);
}

std::string Number(float value)
{
    // std::to_string writes six decimals, so 0.5 starts as "0.500000" and is cut to "0.5". For 7
    // the zeros go first, leaving "7.", and then the point is dropped. The point also stops the
    // trimming, so 10 ends as "10" and not "1".
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

struct VoidEvent : VelmoEvent
{
    NABRIX_CLASS_BODY(VoidEvent);
};
using FloatEventBase = VelmoEventOf<float>;
struct FloatEvent : FloatEventBase
{
    NABRIX_CLASS_BODY(FloatEvent);
};
using StringEventBase = VelmoEventOf<System::String*>;
struct StringEvent : StringEventBase
{
    NABRIX_CLASS_BODY(StringEvent);
};
using ColorEventBase = VelmoEventOf<VelmoEngine::Color>;
struct ColorEvent : ColorEventBase
{
    NABRIX_CLASS_BODY(ColorEvent);
};
using PairEventBase = VelmoEventOf<int32_t, System::String*>;
// The base alias is more than a shorthand here: the preprocessor splits macro arguments at the
// comma in the template's argument list, so NABRIX_DEFINE_CLASS couldn't take the base type
// written out.
struct PairEvent : PairEventBase
{
    NABRIX_CLASS_BODY(PairEvent);
};
using ThreeEventBase = VelmoEventOf<int32_t, float, bool>;
struct ThreeEvent : ThreeEventBase
{
    NABRIX_CLASS_BODY(ThreeEvent);
};
using FourEventBase = VelmoEventOf<int32_t, float, bool, System::String*>;
struct FourEvent : FourEventBase
{
    NABRIX_CLASS_BODY(FourEvent);
};

// The target of nearly all events and delegates in these tests. Most methods just log their name
// and arguments, while Throw, Reenter, AddR and RemoveB also disturb the invocation that is
// calling them.
struct Listener : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Listener);
    // The event the listeners that touch "their" event use.
    static VoidEvent* s_Event;
    // Counts the calls of Reenter since SetUp, which resets it. It isn't lowered when a call
    // returns, so Reenter starts a nested invocation once per test.
    static int s_Depth;

    void A() { Note("A"); }
    void B() { Note("B"); }
    void R() { Note("R"); }
    void OnInt(int32_t value) { Note("Int(" + std::to_string(value) + ")"); }
    void OnFloat(float value) { Note("Float(" + Number(value) + ")"); }
    void OnString(System::String* value) { Note("String(" + Text(value) + ")"); }
    void OnBool(bool value) { Note(value ? "Bool(true)" : "Bool(false)"); }
    // Logs the runtime class of the object, not the declared parameter type: a stored Listener
    // appears as "Object(Listener)".
    void OnObject(VelmoEngine::Object* value)
    {
        Note(std::string("Object(") + (value ? value->klass->name : "null") + ")");
    }
    void OnTextAsset(VelmoEngine::TextAsset* value) { Note(value ? "TextAsset(set)" : "TextAsset(null)"); }
    // Takes the most general reference type, so whether it is found depends on the conversion
    // rules for the argument and not on an exact match.
    void OnAnything(System::Object*) { Note("Anything"); }
    // The alpha component is left out of the log, so a test can't tell from it whether alpha
    // arrived.
    void OnColor(VelmoEngine::Color c)
    {
        Note("Color(" + Number(c.r) + "," + Number(c.g) + "," + Number(c.b) + ")");
    }
    void OnPair(int32_t n, System::String* s) { Note("Pair(" + std::to_string(n) + "," + Text(s) + ")"); }
    void OnThree(int32_t n, float f, bool b)
    {
        Note("Three(" + std::to_string(n) + "," + Number(f) + "," + (b ? "true" : "false") + ")");
    }
    void OnFour(int32_t n, float f, bool b, System::String* s)
    {
        Note("Four(" + std::to_string(n) + "," + Number(f) + "," + (b ? "true" : "false") + "," + Text(s) +
             ")");
    }
    // Has no parameters but returns a value, so the return type is the sole reason an entry for
    // void methods can refuse it.
    int32_t Returns() { return 1; }
    // The callback of an asynchronous call: notes that it ran and whether the
    // call was complete by then, and wakes the waiting test.
    void Done(System::IAsyncResult* result)
    {
        // The callback may run on a different thread from the test. The note is written under the
        // same mutex the test waits with, so the waiter sees either no note or a whole one.
        std::lock_guard<std::mutex> lock(s_DoneMutex);
        // The cast requires that whoever starts the call passes a managed string, or null, as the
        // state.
        s_DoneNote = std::string("Done(") + (result->get_IsCompleted() ? "completed" : "running") + "," +
                     Text(static_cast<System::String*>(result->get_AsyncState().Get())) + ")";
        s_DoneSignal.notify_all();
    }
    static inline std::mutex s_DoneMutex;
    static inline std::condition_variable s_DoneSignal;
    static inline std::string s_DoneNote;
    void Throw()
    {
        // Logged before raising, so the log proves that the listener was reached and the exception
        // came from it.
        Note("Throw");
        nabrix::Throw<System::InvalidOperationException>(nabrix::StringNewUtf8("listener failed"));
    }
    void Reenter()
    {
        Note("Reenter");
        // The post-increment lets the outermost call see 0 and invoke the event again. The nested
        // call sees 1 and returns, which ends the recursion after one level.
        if (s_Depth++ == 0)
            s_Event->Invoke();
    }
    void AddR()
    {
        Note("AddR");
        // Makes a new delegate on each call, so the event gains one more R entry every time AddR
        // runs.
        s_Event->AddListener(static_cast<VelmoAction*>(
            nabrix::DelegateCreate(VelmoAction::StaticClass(), this, nabrix::FindMethod(klass, "R", 0))));
    }
    void RemoveB()
    {
        Note("RemoveB");
        // Removal goes by target and method, so no delegate object has to be kept. Calling it
        // again once B is gone has no effect, which the test of changes during an invocation
        // relies on.
        s_Event->RemoveListener(this, nabrix::FindMethod(klass, "B", 0));
    }
};
VoidEvent* Listener::s_Event = nullptr;
int Listener::s_Depth = 0;

NABRIX_DEFINE_CLASS(VoidEvent, VelmoEvent, "Game", "EventTests", "VoidEvent") {}
NABRIX_DEFINE_CLASS(FloatEvent, FloatEventBase, "Game", "EventTests", "FloatEvent") {}
NABRIX_DEFINE_CLASS(StringEvent, StringEventBase, "Game", "EventTests", "StringEvent") {}
NABRIX_DEFINE_CLASS(ColorEvent, ColorEventBase, "Game", "EventTests", "ColorEvent") {}
NABRIX_DEFINE_CLASS(PairEvent, PairEventBase, "Game", "EventTests", "PairEvent") {}
NABRIX_DEFINE_CLASS(ThreeEvent, ThreeEventBase, "Game", "EventTests", "ThreeEvent") {}
NABRIX_DEFINE_CLASS(FourEvent, FourEventBase, "Game", "EventTests", "FourEvent") {}

NABRIX_DEFINE_CLASS(Listener, VelmoEngine::ScriptBehaviour, "Game", "EventTests", "Listener")
{
    // These strings are the names that persistent calls and MethodNamed look up. A new listener
    // method has to be registered here as well before a test can refer to it by name.
    b.Method<&Listener::A>("A");
    b.Method<&Listener::B>("B");
    b.Method<&Listener::R>("R");
    b.Method<&Listener::OnInt>("OnInt");
    b.Method<&Listener::OnFloat>("OnFloat");
    b.Method<&Listener::OnString>("OnString");
    b.Method<&Listener::OnBool>("OnBool");
    b.Method<&Listener::OnObject>("OnObject");
    // Described as private on purpose: the tests still expect a persistent call to find it, so
    // lookup by name must not be limited to public methods.
    b.Method<&Listener::OnTextAsset>("OnTextAsset", nabrix::kMethodAttrPrivate);
    b.Method<&Listener::OnAnything>("OnAnything");
    b.Method<&Listener::OnColor>("OnColor");
    b.Method<&Listener::OnPair>("OnPair");
    b.Method<&Listener::OnThree>("OnThree");
    b.Method<&Listener::OnFour>("OnFour");
    b.Method<&Listener::Returns>("Returns");
    b.Method<&Listener::Done>("Done");
    b.Method<&Listener::Throw>("Throw");
    b.Method<&Listener::Reenter>("Reenter");
    b.Method<&Listener::AddR>("AddR");
    b.Method<&Listener::RemoveB>("RemoveB");
}
} // namespace EventTests

using EventTests::g_Calls;
using EventTests::Listener;
using EventTests::Text;

namespace
{
System::String* Str(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

// "Class: message" of what the call raised, "" when it returned.
std::string Raised(const std::function<void()>& call)
{
    // Only managed exceptions become text. Any other C++ exception passes through to the test
    // framework, so it can't be mistaken for an expected result.
    try
    {
        call();
    }
    catch (const nabrix::ManagedException& e)
    {
        auto* exception = static_cast<System::Exception*>(e.Get());
        // Uses the class name without its namespace, giving for example
        // "InvalidOperationException: listener failed".
        return std::string(exception->klass->name) + ": " + Text(exception->get_Message());
    }
    return "";
}

const nabrix::Method* MethodNamed(System::Object* target, const char* name)
{
    // The count of -1 accepts a method with any number of parameters. That is unambiguous here
    // because Listener registers each name once.
    return nabrix::FindMethod(target->klass, name, -1);
}

// Returns a new delegate on each call. Two calls with the same target and method give separate
// objects that the event must still treat as equal.
template <class Action> Action* ActionOf(System::Object* target, const char* method)
{
    return static_cast<Action*>(
        nabrix::DelegateCreate(Action::StaticClass(), target, MethodNamed(target, method)));
}

class EventTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the lines below create game objects, scripts and
        // managed objects. TearDown runs the other way round and clears the static event pointer
        // before the base cleans up.
        ScriptTestFixture::SetUp();
        g_Calls.clear();
        // Static state outlives a test. With a count left over from an earlier one, Reenter would
        // log its name but start no nested invocation.
        Listener::s_Depth = 0;
        m_Listener = AddScript<Listener>(*MakeGameObject("Listener"));
        m_Other = AddScript<Listener>(*MakeGameObject("Other"));
        // The static pointer and the member name the same event, so AddR, RemoveB and Reenter act
        // on the very event the test is invoking.
        Listener::s_Event = m_Void = nabrix::New<EventTests::VoidEvent>();
    }
    void TearDown() override
    {
        Listener::s_Event = nullptr;
        ScriptTestFixture::TearDown();
    }

    // Builds a persistent entry by hand and returns it, so the caller can still set its state or
    // stored argument. It appends straight to the stored list without marking the event dirty, so
    // entries belong before the first Invoke, which turns the list into callable entries.
    PersistentCall* AddPersistent(VelmoEventBase* e, VelmoEngine::Object* target, const char* method,
                                  Mode mode)
    {
        auto* call = nabrix::New<PersistentCall>();
        call->m_Target = target;
        call->m_MethodName = Str(method);
        call->m_Mode = mode;
        e->m_PersistentCalls->m_Calls->Add(call);
        return call;
    }
    void AddRuntime(const char* method) { m_Void->AddListener(ActionOf<VelmoAction>(m_Listener, method)); }

    Listener* m_Listener = nullptr;
    Listener* m_Other = nullptr;
    EventTests::VoidEvent* m_Void = nullptr;
};
} // namespace

TEST_F(EventTest, PersistentListenersRunInSerializedOrderBeforeRuntimeListeners)
{
    AddPersistent(m_Void, m_Listener, "A", Mode::Void);
    AddPersistent(m_Void, m_Listener, "Missing", Mode::Void); // skipped, silently
    AddPersistent(m_Void, m_Other, "B", Mode::Void);
    AddPersistent(m_Void, m_Listener, "B", Mode::Void)->m_CallState = VelmoEventCallState::Off;
    AddPersistent(m_Void, m_Listener, "A", Mode::Void)->m_CallState = VelmoEventCallState::EditorAndRuntime;
    AddRuntime("R"); // before the first invocation, which builds the persistent entries
    m_Void->Invoke();
    // The first A and the B of m_Other run, "Missing" resolves to nothing, the second B is Off,
    // and the last A runs. R comes last although it was added before the persistent entries were
    // built.
    EXPECT_EQ(g_Calls, "A B A R");

    // Built once: a second invocation runs the same entries.
    g_Calls.clear();
    m_Void->Invoke();
    EXPECT_EQ(g_Calls, "A B A R");
}

TEST_F(EventTest, EachModePassesItsStoredArgumentOrTheInvokedOne)
{
    auto* e = nabrix::New<EventTests::FloatEvent>();
    AddPersistent(e, m_Listener, "OnFloat", Mode::EventDefined);
    AddPersistent(e, m_Listener, "OnInt", Mode::Int)->m_Arguments->m_IntArgument = 5;
    AddPersistent(e, m_Listener, "OnFloat", Mode::Float)->m_Arguments->m_FloatArgument = 2.5f;
    AddPersistent(e, m_Listener, "OnString", Mode::String)->m_Arguments->m_StringArgument = Str("stored");
    AddPersistent(e, m_Listener, "OnBool", Mode::Bool)->m_Arguments->m_BoolArgument = true;
    // The stored object is the second Listener, so the log shows its class name,
    // "Object(Listener)".
    AddPersistent(e, m_Listener, "OnObject", Mode::Object)->m_Arguments->m_ObjectArgument = m_Other;
    AddPersistent(e, m_Listener, "A", Mode::Void);
    e->AddListener(ActionOf<VelmoActionOf<float>>(m_Other, "OnFloat"));
    e->Invoke(0.5f);
    EXPECT_EQ(g_Calls,
              "Float(0.5) Int(5) Float(2.5) String(stored) Bool(true) Object(Listener) A Float(0.5)");
    g_Calls.clear();
    // Only the EventDefined entry and the runtime listener follow the new value. The entries
    // between them repeat their stored arguments, so just the first and last log items change from
    // 0.5 to 7.
    e->Invoke(7.0f);
    EXPECT_EQ(g_Calls, "Float(7) Int(5) Float(2.5) String(stored) Bool(true) Object(Listener) A Float(7)");
}

TEST_F(EventTest, MethodsAreFoundByModeParameterTypeAndThePrimitiveTest)
{
    // One lookup: the method name, the mode, and whether a method should be found.
    struct Case
    {
        const char* method;
        Mode mode;
        const char* typeName; // the stored argument type, null for none
        bool found;
    };
    const Case cases[] = {
        {"OnInt", Mode::Int, nullptr, true},
        {"OnInt", Mode::Float, nullptr, false},      // no narrowing
        {"OnFloat", Mode::Int, nullptr, true},       // int widens to float
        {"OnAnything", Mode::Int, nullptr, false},   // the binder takes it, the primitive test does not
        {"OnAnything", Mode::String, nullptr, true}, // a string is an object
        {"OnObject", Mode::Object, nullptr, true},
        {"OnTextAsset", Mode::Object, nullptr, false}, // VelmoEngine.Object does not convert to TextAsset
        {"OnTextAsset", Mode::Object, "VelmoEngine.TextAsset, VelmoEngine, Version=0.0.0.0", true},
        {"OnObject", Mode::Object, "VelmoEngine.TextAsset, VelmoEngine", true}, // a TextAsset is an Object
        {"OnObject", Mode::Object, "No.Such.Type, Nowhere", true},              // falls back to Object
        {"OnFloat", Mode::EventDefined, nullptr, true},
        {"OnInt", Mode::EventDefined, nullptr, false},
        {"A", Mode::Void, nullptr, true},
        {"A", Mode::Int, nullptr, false},
        {"Missing", Mode::Void, nullptr, false},
        {"OnInt", static_cast<Mode>(9), nullptr, false},
    };
    // The event's own argument is a float, which decides the EventDefined rows: OnFloat matches
    // and OnInt doesn't.
    auto* e = nabrix::New<EventTests::FloatEvent>();
    for (const Case& c : cases)
    {
        PersistentCall* call = AddPersistent(e, m_Listener, c.method, c.mode);
        if (c.typeName != nullptr)
            call->m_Arguments->m_ObjectArgumentAssemblyTypeName = Str(c.typeName);
        // FindMethod is given one entry at a time and the event isn't invoked, so the entries
        // piling up in its list from earlier rows don't influence a result.
        EXPECT_EQ(e->FindMethod(call) != nullptr, c.found)
            << c.method << " mode " << (int)c.mode << " " << (c.typeName ? c.typeName : "");
    }
}

TEST_F(EventTest, StoredObjectOfTheWrongClassIsPassedAsNull)
{
    PersistentCall* call = AddPersistent(m_Void, m_Listener, "OnTextAsset", Mode::Object);
    // The type name makes the method lookup succeed. The stored object is checked separately, and
    // since a Listener isn't a TextAsset, the call still happens but with null.
    call->m_Arguments->m_ObjectArgumentAssemblyTypeName = Str("VelmoEngine.TextAsset, VelmoEngine");
    call->m_Arguments->m_ObjectArgument = m_Other; // a script, not a text asset
    m_Void->Invoke();
    EXPECT_EQ(g_Calls, "TextAsset(null)");
}

TEST_F(EventTest, DestroyedTargetsAreSkippedOnlyBeforeTheEntriesAreBuilt)
{
    AddPersistent(m_Void, m_Other, "A", Mode::Void);
    AddPersistent(m_Void, m_Listener, "B", Mode::Void);
    // Destroyed before the first Invoke, so this target is dropped while the entries are being
    // built.
    VelmoEngine::Object::DestroyImmediate(m_Other);
    m_Void->Invoke();
    EXPECT_EQ(g_Calls, "B");

    // Once built, an entry stays: a destroyed target is still a reference.
    g_Calls.clear();
    // Destroyed after the build. The entry holds its reference and isn't checked again, so B is
    // still called.
    VelmoEngine::Object::DestroyImmediate(m_Listener);
    m_Void->Invoke();
    EXPECT_EQ(g_Calls, "B");
}

TEST_F(EventTest, RuntimeListenersAddedTwiceAreCalledTwiceAndRemovedTogether)
{
    auto* e = nabrix::New<EventTests::FloatEvent>();
    auto* onFloat = ActionOf<VelmoActionOf<float>>(m_Listener, "OnFloat");
    e->AddListener(onFloat);
    e->AddListener(ActionOf<VelmoActionOf<float>>(m_Other, "OnFloat"));
    e->AddListener(ActionOf<VelmoActionOf<float>>(m_Listener, "OnFloat")); // equal target and method
    e->Invoke(1.0f);
    EXPECT_EQ(g_Calls, "Float(1) Float(1) Float(1)");

    g_Calls.clear();
    // Matches by target and method, so one removal takes out both entries of m_Listener, including
    // the one added through a different delegate object. Of three entries only that of m_Other is
    // left.
    e->RemoveListener(onFloat);
    e->Invoke(2.0f);
    EXPECT_EQ(g_Calls, "Float(2)") << "only the other listener's entry is left";
}

TEST_F(EventTest, ListenersChangedDuringAnInvocationTakeEffectInTheNextOne)
{
    AddRuntime("AddR");
    AddRuntime("RemoveB");
    AddRuntime("B");
    m_Void->Invoke();
    // The entries are copied before the first listener runs. AddR appends R and RemoveB drops B
    // meanwhile, but this pass still works through AddR, RemoveB, B.
    EXPECT_EQ(g_Calls, "AddR RemoveB B") << "the snapshot still calls B; R is new";

    g_Calls.clear();
    m_Void->Invoke();
    EXPECT_EQ(g_Calls, "AddR RemoveB R");
    g_Calls.clear();
    m_Void->Invoke();
    // Each pass adds another R for the next one: the first pass ran none, the second one, and the
    // third two.
    EXPECT_EQ(g_Calls, "AddR RemoveB R R");
}

TEST_F(EventTest, ListenerExceptionPropagatesAndTheEventWorksAfterwards)
{
    AddPersistent(m_Void, m_Listener, "A", Mode::Void);
    AddRuntime("Throw");
    AddRuntime("B");
    // A has run and Throw has logged itself by the time the exception leaves Invoke, so B isn't
    // reached.
    EXPECT_EQ(Raised([&] { m_Void->Invoke(); }), "InvalidOperationException: listener failed");
    EXPECT_EQ(g_Calls, "A Throw") << "the rest of the invocation is not called";

    // The next invocation starts from its own snapshot: nothing left over
    // from the failed one runs again.
    EXPECT_EQ(m_Void->m_Calls->m_ExecutingCalls->get_Count(), 0);
    g_Calls.clear();
    // Takes out the throwing listener so that the next invocation can finish. An entry left over
    // from the failed pass would show up as an extra name before or after "A B".
    m_Void->RemoveListener(m_Listener, const_cast<nabrix::Method*>(MethodNamed(m_Listener, "Throw")));
    EXPECT_EQ(Raised([&] { m_Void->Invoke(); }), "");
    EXPECT_EQ(g_Calls, "A B");
}

TEST_F(EventTest, ReenteringTheSameEventFinishesBothInvocations)
{
    AddRuntime("A");
    AddRuntime("Reenter");
    AddRuntime("B");
    m_Void->Invoke();
    // The outer pass logs A and Reenter, the nested pass logs A, Reenter and B in full, and then
    // the outer pass resumes with its own B. The nested pass must not use up or clear the entries
    // the outer one still has to call.
    EXPECT_EQ(g_Calls, "A Reenter A Reenter B B");
    EXPECT_EQ(m_Void->m_Calls->m_ExecutingCalls->get_Count(), 0);
}

TEST_F(EventTest, AfterDeserializationPersistentEntriesAreRebuiltAndRuntimeOnesKept)
{
    AddPersistent(m_Void, m_Listener, "A", Mode::Void);
    AddRuntime("R");
    m_Void->Invoke();
    g_Calls.clear();

    nabrix::CallVirtual<&VelmoEngine::ISerializationCallbackReceiver::OnAfterDeserialize>(m_Void);
    // The callback only marks the entries as stale, and the rebuild waits for the next Invoke.
    // That is why the method name changed below, after the callback, still takes effect.
    EXPECT_TRUE(m_Void->m_CallsDirty);
    m_Void->m_PersistentCalls->m_Calls->get_Item(0)->m_MethodName = Str("B");
    m_Void->Invoke();
    // B replaces A rather than joining it, so the old persistent entry was discarded, while R
    // survived the rebuild and still comes last.
    EXPECT_EQ(g_Calls, "B R");
}

TEST_F(EventTest, ArgumentsOfEachArityReachTheirListenersInOrder)
{
    auto* pair = nabrix::New<EventTests::PairEvent>();
    AddPersistent(pair, m_Listener, "OnPair", Mode::EventDefined);
    pair->Invoke(3, Str("three"));
    auto* three = nabrix::New<EventTests::ThreeEvent>();
    AddPersistent(three, m_Listener, "OnThree", Mode::EventDefined);
    three->Invoke(-1, 1.5f, false);
    auto* four = nabrix::New<EventTests::FourEvent>();
    AddPersistent(four, m_Listener, "OnFour", Mode::EventDefined);
    AddPersistent(four, m_Listener, "OnPair", Mode::EventDefined); // wrong parameters: skipped
    four->Invoke(4, 0.25f, true, nullptr);
    auto* color = nabrix::New<EventTests::ColorEvent>();
    color->AddListener(ActionOf<VelmoActionOf<VelmoEngine::Color>>(m_Listener, "OnColor"));
    color->Invoke(VelmoEngine::Color{1.0f, 0.5f, 0.25f, 1.0f});
    EXPECT_EQ(g_Calls, "Pair(3,three) Three(-1,1.5,false) Four(4,0.25,true,null) Color(1,0.5,0.25)");

    // An entry is bound only to a method of its own parameters.
    auto* entry = static_cast<InvokableCallOf<int32_t, float, bool>*>(
        nabrix::ObjectNew(InvokableCallOf<int32_t, float, bool>::StaticClass()));
    // The constructor takes the method as an untyped pointer, so the C++ compiler can't catch a
    // mismatch. The check happens at run time: this entry passes three arguments and OnFour
    // expects four.
    void* onFour = const_cast<nabrix::Method*>(MethodNamed(m_Listener, "OnFour"));
    EXPECT_EQ(Raised([&] { entry->Ctor(m_Listener, onFour); }),
              "ArgumentException: method arguments are incompatible");
}

TEST_F(EventTest, TypedEntriesCheckTheirArgumentArrays)
{
    auto* call = nabrix::New<InvokableCallOf<int32_t>>(ActionOf<VelmoActionOf<int32_t>>(m_Listener, "OnInt"));
    // Builds the managed object array that an entry's untyped Invoke takes. Null items are
    // allowed, since some cases need a null element.
    auto array = [](std::initializer_list<System::Object*> items)
    {
        auto* a = nabrix::ArrayOf<System::Object*>::New((int32_t)items.size());
        int32_t i = 0;
        for (System::Object* item : items)
            a->Items()[i++] = item;
        return a;
    };
    const int32_t seven = 7;
    System::Object* boxedSeven = nabrix::BoxResult(seven);
    struct Case
    {
        nabrix::ArrayOf<System::Object*>* args;
        std::string raised;
    };
    // The length is checked before the elements. A null element fails for int because there is no
    // value to unbox, a string fails on its type, and a null array raises the same error as the
    // null element.
    const Case cases[] = {
        {array({boxedSeven}), ""},
        {array({boxedSeven, boxedSeven}),
         "ArgumentException: Passed argument 'args' is invalid size. Expected size is 1"},
        {array({nullptr}), "NullReferenceException: Object reference not set to an instance of an object."},
        {array({Str("seven")}), "ArgumentException: Passed argument 'args[0]' is of the wrong type. "
                                "Type:System.String Expected:System.Int32"},
        {nullptr, "NullReferenceException: Object reference not set to an instance of an object."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Raised([&] { call->Invoke(c.args); }), c.raised);
    // Five calls were made but only the valid one is logged, so the bad arrays were refused before
    // the listener ran.
    EXPECT_EQ(g_Calls, "Int(7)");

    // A reference-type entry passes a null element on.
    g_Calls.clear();
    auto* text = nabrix::New<InvokableCallOf<System::String*>>(
        ActionOf<VelmoActionOf<System::String*>>(m_Listener, "OnString"));
    text->Invoke(array({nullptr}));
    EXPECT_EQ(g_Calls, "String(null)");

    // A cached entry ignores the invocation's arguments.
    g_Calls.clear();
    // The value 3 is fixed at construction. The array passed below has the wrong length and the
    // wrong element type, and neither is checked.
    auto* cached = nabrix::New<CachedInvokableCall<int32_t>>(
        m_Listener, const_cast<nabrix::Method*>(MethodNamed(m_Listener, "OnInt")), 3);
    cached->Invoke(array({Str("ignored"), nullptr}));
    EXPECT_EQ(g_Calls, "Int(3)");
}

TEST_F(EventTest, EntriesRefuseMissingTargetsAndMismatchedMethods)
{
    void* a = const_cast<nabrix::Method*>(MethodNamed(m_Listener, "A"));
    EXPECT_EQ(Raised([&] { nabrix::New<InvokableCall>(nullptr, a); }),
              "ArgumentNullException: Value cannot be null.");
    // Constructed by hand because this case looks at the parameter name, while Raised reports just
    // the class and message.
    auto* call = static_cast<InvokableCall*>(nabrix::ObjectNew(InvokableCall::StaticClass()));
    try
    {
        call->Ctor(m_Listener, nullptr);
        // Without this line the test would pass if the constructor raised nothing, since the check
        // in the handler would simply be skipped.
        ADD_FAILURE() << "a null function was accepted";
    }
    catch (const nabrix::ManagedException& e)
    {
        EXPECT_EQ(Text(static_cast<System::ArgumentException*>(e.Get())->paramName), "function");
    }
    void* returns = const_cast<nabrix::Method*>(MethodNamed(m_Listener, "Returns"));
    EXPECT_EQ(Raised([&] { nabrix::New<InvokableCall>(m_Listener, returns); }),
              "ArgumentException: method arguments are incompatible");
}

TEST_F(EventTest, ToStringNamesTheEventClassAfterTheObjectText)
{
    // The class name appears twice: once as the ordinary object text and once appended by the
    // event.
    EXPECT_EQ(Text(nabrix::CallVirtual<&System::Object::ToString>(m_Void)),
              "EventTests.VoidEvent EventTests.VoidEvent");
    // Searching backwards from position 0 is a prefix test, so the rest of the assembly-qualified
    // name may vary.
    EXPECT_EQ(Text(m_Void->m_TypeName).rfind("EventTests.VoidEvent, Game", 0), 0u)
        << Text(m_Void->m_TypeName);
}

TEST_F(EventTest, BeginInvokeCallsOnAWorkerAndEndInvokeWaitsForTheCallAndRaisesItsException)
{
    auto* both = static_cast<VelmoAction*>(System::Delegate::Combine(ActionOf<VelmoAction>(m_Listener, "A"),
                                                                     ActionOf<VelmoAction>(m_Listener, "B")));
    System::String* state = Str("state");
    nabrix::Ref<System::IAsyncResult> result = both->BeginInvoke(nullptr, state);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->get_AsyncState().Get(), state);
    EXPECT_FALSE(result->get_CompletedSynchronously());
    // Blocks until both delegates of the list have run. Reading the log before this point would
    // race with the worker.
    both->EndInvoke(result);
    EXPECT_TRUE(result->get_IsCompleted());
    EXPECT_EQ(g_Calls, "A B") << "every delegate of the list, in order";

    EXPECT_EQ(
        Raised([&] { both->EndInvoke(result); }),
        "InvalidOperationException: EndInvoke can only be called once for each asynchronous operation.");
    auto* other = ActionOf<VelmoAction>(m_Listener, "R");
    // This result has already been ended, yet the error is about the wrong delegate, so the match
    // is tested before the check for a second EndInvoke.
    EXPECT_EQ(Raised([&] { other->EndInvoke(result); }),
              "ArgumentException: The IAsyncResult object provided does not match this delegate.");
    EXPECT_EQ(Raised([&] { other->EndInvoke(nullptr); }).rfind("ArgumentNullException", 0), 0u);

    // What the call raised comes out of EndInvoke.
    g_Calls.clear();
    auto* throwing = ActionOf<VelmoAction>(m_Listener, "Throw");
    nabrix::Ref<System::IAsyncResult> failed = throwing->BeginInvoke(nullptr, nullptr);
    // BeginInvoke itself returns normally. The exception is kept with the result and raised on the
    // thread that calls EndInvoke.
    EXPECT_EQ(Raised([&] { throwing->EndInvoke(failed); }), "InvalidOperationException: listener failed");
    EXPECT_EQ(g_Calls, "Throw");
}

TEST_F(EventTest, BeginInvokePassesTheArgumentsAndCallsTheCallbackAfterTheCall)
{
    {
        std::lock_guard<std::mutex> lock(Listener::s_DoneMutex);
        // The wait below ends as soon as the note isn't empty, so a note left from an earlier run
        // would satisfy it at once.
        Listener::s_DoneNote.clear();
    }
    using PairAction = VelmoActionOf<int32_t, System::String*>;
    auto* pair = ActionOf<PairAction>(m_Listener, "OnPair");
    auto* callback = ActionOf<System::AsyncCallback>(m_Listener, "Done");
    // The delegate's own arguments come first, followed by the callback and the state, which Done
    // logs as "mine".
    nabrix::Ref<System::IAsyncResult> result = pair->BeginInvoke(7, Str("seven"), callback, Str("mine"));
    pair->EndInvoke(result);
    EXPECT_EQ(g_Calls, "Pair(7,seven)");
    std::unique_lock<std::mutex> lock(Listener::s_DoneMutex);
    // EndInvoke waits for the call, not for the callback, so the callback needs a wait of its own.
    // The predicate covers a callback that finished before the wait began, and the time limit
    // turns a missing one into a failure instead of a hang.
    ASSERT_TRUE(Listener::s_DoneSignal.wait_for(lock, std::chrono::seconds(30),
                                                [] { return !Listener::s_DoneNote.empty(); }));
    EXPECT_EQ(Listener::s_DoneNote, "Done(completed,mine)");

    // Both asynchronous members are described, so reflection and calls by name find them.
    EXPECT_NE(nabrix::FindMethod(PairAction::StaticClass(), "BeginInvoke", 4), nullptr);
    EXPECT_NE(nabrix::FindMethod(PairAction::StaticClass(), "EndInvoke", 1), nullptr);
    // BeginInvoke has two parameters beyond the delegate's own, the callback and the state: 2 + 2
    // = 4 for PairAction and 0 + 2 = 2 here. EndInvoke takes just the result.
    EXPECT_NE(nabrix::FindMethod(VelmoAction::StaticClass(), "BeginInvoke", 2), nullptr);
    EXPECT_NE(nabrix::FindMethod(VelmoAction::StaticClass(), "EndInvoke", 1), nullptr);
}
} // namespace EventTests
