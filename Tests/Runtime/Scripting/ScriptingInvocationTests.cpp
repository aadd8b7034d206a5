// Calling managed methods from native code: method searches, the argument
// block with every argument kind and its ten-argument limit, and exceptions
// that stay in the invocation and end in the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Scripting/ScriptingExceptionLogging.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/LogCapture.h"

namespace ScriptingInvocationTests
{

namespace InvocationTests
{
using System::Object;
using System::String;

// A value type whose fields the callee changes, to show that a struct argument refers to the
// caller's own memory.
struct Point
{
    NABRIX_CLASS_BODY(Point);
    float x, y;
};

// What the last call received.
struct Received
{
    bool b = false;
    int32_t i = 0;
    float f = 0;
    std::string s;
    // Kept only to compare addresses with what the test passed in; neither pointer is followed.
    Object* o = nullptr;
    void* p = nullptr;
    // Counted by WithParameter, Update and Throw only. The other methods leave it alone, so it
    // cannot tell whether they ran.
    int calls = 0;
};
// Global because the managed methods have no link to the running test. SetUp resets it, so each
// test starts from the defaults above.
Received g_received;

// OnlyInBase is declared here alone, to show whether a search climbs to the base class. Shared is
// declared again in Script, to show which declaration a search meets first.
struct Base : Object
{
    NABRIX_CLASS_BODY(Base);
    void OnlyInBase() {}
    void Shared() {}
};

struct Script : Base
{
    NABRIX_CLASS_BODY(Script);
    // Not set by any constructor: the tests count on a new managed object starting at zero, as two
    // calls of Update must give exactly 2.
    int32_t counter;

    void Shared() {}
    static int32_t Static() { return 7; }
    void Instance() {}
    void WithParameter(int32_t value)
    {
        g_received.i = value;
        ++g_received.calls;
    }
    void Update()
    {
        ++counter;
        ++g_received.calls;
    }
    // The parameter order is the order in which the test has to add its arguments.
    String* AllKinds(bool b, int32_t i, float f, String* s, Object* o, Point& point, void* p)
    {
        g_received.b = b;
        g_received.i = i;
        g_received.f = f;
        // Copied out as UTF-8 during the call, so the test does not depend on the managed string
        // afterwards.
        g_received.s = ScriptingStringToUtf8(s);
        g_received.o = o;
        g_received.p = p;
        point.x += 1; // by reference: the caller sees the change
        return nabrix::StringNewUtf8("done");
    }
    static int32_t Ten(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h,
                       int32_t i, int32_t j)
    {
        // Each parameter has its own weight, so the order of arguments matters and not just their
        // values. With 1 to 10 the sum is 385; swapping the first two would turn 1 + 4 into 2 + 2
        // and give 384.
        return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g + 8 * h + 9 * i + 10 * j;
    }
    void Throw()
    {
        // Counted before the throw, so a call that fails still shows up as made.
        ++g_received.calls;
        nabrix::Throw<System::InvalidOperationException>(nabrix::StringNewUtf8("script failed"));
    }
    bool Yes() { return true; }
    bool No() { return false; }
    // Returns a non-zero integer, which would pass for true if the result were read without regard
    // to its type.
    int32_t NotABool() { return 1; }
};
} // namespace InvocationTests

using namespace InvocationTests;

NABRIX_DEFINE_VALUETYPE(Point, "InvocationTests", "InvocationTests", "Point")
{
    b.Field<&Point::x>("x");
    b.Field<&Point::y>("y");
}

NABRIX_DEFINE_CLASS(Base, System::Object, "InvocationTests", "InvocationTests", "Base")
{
    b.Method<&Base::OnlyInBase>("OnlyInBase");
    b.Method<&Base::Shared>("Shared");
}

NABRIX_DEFINE_CLASS(Script, Base, "InvocationTests", "InvocationTests", "Script")
{
    b.Field<&Script::counter>("counter");
    // The order of these entries is visible to the tests: collected methods come back in it, so
    // Shared must stay first and Static ahead of Ten.
    b.Method<&Script::Shared>("Shared");
    b.Method<&Script::Static>("Static");
    b.Method<&Script::Instance>("Instance");
    b.Method<&Script::WithParameter>("WithParameter");
    b.Method<&Script::Update>("Update");
    b.Method<&Script::AllKinds>("AllKinds");
    b.Method<&Script::Ten>("Ten");
    b.Method<&Script::Throw>("Throw");
    b.Method<&Script::Yes>("Yes");
    b.Method<&Script::No>("No");
    b.Method<&Script::NotABool>("NotABool");
    // A generic method definition is never found by a search.
    b.Method<&Script::Instance>("Generic").GenericDefinition();
}

namespace
{
// Holds its own copies of the text, so an entry can be examined after the logging call has
// returned.
struct LoggedEntry
{
    std::string message;
    std::string processedTrace;
    std::string trace;
    std::string file;
    int line;
    int mode;
    int instanceID;
};
std::vector<LoggedEntry> g_logged;

// Has the parameter list the dispatch hook calls for; the two unnamed integers are not recorded.
void RecordEntry(const char* message, const char* scriptStackTrace, const char* consoleStackTrace, int,
                 const char* file, int line, int mode, int instanceID, int)
{
    g_logged.push_back({message, scriptStackTrace, consoleStackTrace, file, line, mode, instanceID});
}

class ScriptInvocation : public testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousImages = GetScriptingAssemblyImages();
        // Limits searches by name to this one image, so classes of other assemblies cannot answer
        // them.
        SetScriptingAssemblyImages({nabrix::GetImage("InvocationTests")});
        g_received = Received();
        g_logged.clear();
        // From here on, logged script exceptions land in g_logged. The hook is process-wide, so
        // TearDown has to remove it again.
        SetScriptingExceptionDispatchFunction(&RecordEntry);
        m_Script = static_cast<Script*>(ScriptingObjectNew(Script::StaticClass()));
    }
    void TearDown() override
    {
        SetScriptingExceptionDispatchFunction(nullptr);
        SetScriptingAssemblyImages(m_PreviousImages);
    }
    ScriptingMethodPtr Method(const char* name)
    {
        // A count of -1 accepts any number of parameters, so Ten with its ten and Update with none
        // are both found.
        return ScriptingClassFindMethod(Script::StaticClass(), name, -1);
    }

    std::vector<ScriptingImagePtr> m_PreviousImages;
    Script* m_Script = nullptr;
};
} // namespace

TEST_F(ScriptInvocation, SearchFlagsFilterStaticInstanceAndParameterCount)
{
    struct Case
    {
        const char* name;
        // -1 means any count. Count and flags are separate filters and a method has to pass both:
        // WithParameter is refused under the parameterless flag even though -1 would accept it.
        int count;
        int flags;
        bool found;
    };
    const Case cases[] = {
        {"Static", -1, kScriptingMethodSearchNone, true},
        {"Static", -1, kScriptingMethodSearchInstanceOnly, false},
        {"Static", -1, kScriptingMethodSearchStaticOnly, true},
        {"Instance", -1, kScriptingMethodSearchStaticOnly, false},
        {"Instance", -1, kScriptingMethodSearchInstanceOnly, true},
        {"WithParameter", -1, kScriptingMethodSearchParameterless, false},
        {"WithParameter", 1, kScriptingMethodSearchInstanceOnly, true},
        {"WithParameter", 0, kScriptingMethodSearchNone, false},
        {"Instance", 0, kScriptingMethodSearchParameterless, true},
        {"instance", -1, kScriptingMethodSearchNone, false}, // case-sensitive
        {"Generic", -1, kScriptingMethodSearchNone, false},
        {"OnlyInBase", -1, kScriptingMethodSearchNone, false}, // own methods only
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptingClassFindMethodWithFlags(Script::StaticClass(), c.name, c.count, c.flags) !=
                      nullptr,
                  c.found)
            << c.name << " flags " << c.flags << " count " << c.count;
}

TEST_F(ScriptInvocation, HierarchySearchReachesBasesUnlessTold)
{
    // The last argument is a set of search flags, not a parameter count; zero means no
    // restriction.
    ScriptingMethodPtr inBase = FindScriptingMethodInClassHierarchy(Script::StaticClass(), "OnlyInBase", 0);
    ASSERT_NE(inBase, nullptr);
    // A method found by climbing reports the class that declares it, not the class the search
    // began with.
    EXPECT_EQ(inBase->klass, Base::StaticClass());
    EXPECT_EQ(FindScriptingMethodInClassHierarchy(Script::StaticClass(), "OnlyInBase",
                                                  kScriptingMethodSearchDontLookInBaseClasses),
              nullptr);
    // The nearest declaration wins.
    EXPECT_EQ(FindScriptingMethodInClassHierarchy(Script::StaticClass(), "Shared", 0)->klass,
              Script::StaticClass());

    // The image is named InvocationTests, yet asking for "Game.dll" finds the class. The two
    // lookups differ in reach: FindScriptingMethod climbs to base classes, while
    // FindScriptingMethodByNames stops at the named class.
    EXPECT_NE(FindScriptingMethod("Game.dll", "InvocationTests", "Script", "OnlyInBase", 0), nullptr);
    EXPECT_EQ(FindScriptingMethodByNames("Game.dll", "InvocationTests", "Script", "OnlyInBase"), nullptr);
    EXPECT_EQ(FindScriptingMethodByNames("Game.dll", "InvocationTests", "Script", "Ten"), Method("Ten"));

    std::vector<ScriptingMethodPtr> statics;
    CollectScriptingMethods(Script::StaticClass(), statics, kScriptingMethodSearchStaticOnly);
    // Own statics, then System.Object's (ReferenceEquals).
    ASSERT_EQ(statics.size(), 3u);
    // Base declares no static methods, so the list goes straight from Script's two to the one of
    // System.Object.
    EXPECT_STREQ(statics[0]->name, "Static");
    EXPECT_STREQ(statics[1]->name, "Ten");
    EXPECT_STREQ(statics[2]->name, "ReferenceEquals");

    std::vector<ScriptingMethodPtr> parameterless;
    CollectScriptingMethods(Script::StaticClass(), parameterless,
                            kScriptingMethodSearchParameterless | kScriptingMethodSearchInstanceOnly);
    std::vector<std::string> names;
    for (ScriptingMethodPtr m : parameterless)
        names.push_back(m->name);
    // Own methods first, then the base's (then System.Object's).
    ASSERT_GE(names.size(), 10u);
    // Only the first place and a minimum size are fixed, as the tail depends on what System.Object
    // declares.
    EXPECT_EQ(names[0], "Shared");
    EXPECT_EQ(std::count(names.begin(), names.end(), "OnlyInBase"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "WithParameter"), 0);
    std::vector<ScriptingMethodPtr> own;
    // Without the instance-only flag, static methods are allowed too; what matters here is that no
    // method of a base class slips in.
    CollectScriptingMethods(Script::StaticClass(), own,
                            kScriptingMethodSearchParameterless |
                                kScriptingMethodSearchDontLookInBaseClasses);
    for (ScriptingMethodPtr m : own)
        EXPECT_EQ(m->klass, Script::StaticClass()) << m->name;
}

TEST_F(ScriptInvocation, RequiredLookupsLogWhatIsMissing)
{
    LogCapture capture;
    EXPECT_NE(GetRequiredScriptingClass("Game.dll", "InvocationTests", "Script"), nullptr);
    // OnlyInBase is accepted, so the required lookup searches base classes as FindScriptingMethod
    // does.
    EXPECT_NE(GetRequiredScriptingMethod("Game.dll", "InvocationTests", "Script", "OnlyInBase"), nullptr);
    // Must come before the failing lookups, which write to the same capture. Success leaves the
    // log untouched.
    EXPECT_EQ(capture.Text(), "");

    EXPECT_EQ(GetRequiredScriptingClass("Game.dll", "InvocationTests", "Missing"), nullptr);
    EXPECT_TRUE(capture.Contains("Unable to find type [Game.dll]InvocationTests.Missing")) << capture.Text();
    // A failed lookup logs and returns null instead of raising, so the caller still has to test
    // the result.
    EXPECT_EQ(GetRequiredScriptingMethod("Game.dll", "InvocationTests", "Script", "Nope"), nullptr);
    EXPECT_TRUE(capture.Contains("Unable to find method Nope in [Game.dll]InvocationTests.Script"))
        << capture.Text();
}

TEST_F(ScriptInvocation, EveryArgumentKindReachesTheMethod)
{
    ScriptingObjectPtr other = ScriptingObjectNew(Base::StaticClass());
    Point point{1.5f, 2.0f};
    int native = 0;

    // The method is static in neither sense of use: it needs a target object as well as its seven
    // arguments, and the target does not count as one of them.
    ScriptingInvocation invocation(Method("AllKinds"));
    invocation.object = m_Script;
    invocation.AddBoolean(true);
    invocation.AddInt(-42);
    invocation.AddFloat(0.25f);
    invocation.AddString("h\xC3\xA9llo");
    invocation.AddObject(other);
    invocation.AddStruct(&point);
    invocation.AddIntPtr(&native);

    const InvocationArguments& a = invocation.arguments;
    ASSERT_EQ(a.GetCount(), 7);
    const int expectedTags[] = {kInvocationArgBoolean, kInvocationArgInt,    kInvocationArgFloat,
                                kInvocationArgString,  kInvocationArgObject, kInvocationArgStruct,
                                kInvocationArgIntPtr};
    // Each argument keeps a tag for its kind beside its value, at the same index and in the order
    // of the Add calls.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(a.types[i], expectedTags[i]) << i;
    // Booleans, integers and floats live in the value slots; the rest pass as themselves.
    EXPECT_EQ(a.values[0], 1);
    // For these kinds the pointer refers into the invocation's own value slots, so a plain
    // memberwise copy of the block would still point at the original.
    EXPECT_EQ(a.pointers[0], &a.values[0]);
    EXPECT_EQ(a.pointers[2], &a.values[2]);
    EXPECT_EQ(a.pointers[4], other);
    EXPECT_EQ(a.pointers[5], &point);
    EXPECT_EQ(a.pointers[6], &native);

    ASSERT_TRUE(invocation.Check());
    ScriptingObjectPtr result = invocation.Invoke();
    EXPECT_EQ(invocation.exception, nullptr);
    EXPECT_EQ(ScriptingStringToUtf8(static_cast<ScriptingStringPtr>(result)), "done");
    EXPECT_TRUE(g_received.b);
    EXPECT_EQ(g_received.i, -42);
    // 0.25 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(g_received.f, 0.25f);
    EXPECT_EQ(g_received.s, "h\xC3\xA9llo");
    EXPECT_EQ(g_received.o, other);
    EXPECT_EQ(g_received.p, &native);
    // The struct went by address, so the callee's x += 1 turned 1.5 into 2.5 here; y was not
    // touched.
    EXPECT_EQ(point.x, 2.5f);
    EXPECT_EQ(point.y, 2.0f);
}

TEST_F(ScriptInvocation, TenArgumentsAtMost)
{
    // Ten is static, so no target object is set.
    ScriptingInvocation invocation(Method("Ten"));
    for (int i = 1; i <= 10; ++i)
        invocation.AddInt(i);
    ASSERT_EQ(invocation.arguments.GetCount(), InvocationArguments::kMaxArgs);
    ASSERT_TRUE(invocation.Check());
    ScriptingObjectPtr result = invocation.Invoke();
    ASSERT_NE(result, nullptr);
    // The integer result comes back boxed in an object and has to be unboxed before it is read.
    EXPECT_EQ(*static_cast<int32_t*>(nabrix::Unbox(result)), 385); // sum of i * i

    // An eleventh argument has no place: it is dropped and the ten stay as they were.
    invocation.AddInt(99);
    invocation.AddObject(m_Script);
    EXPECT_EQ(invocation.arguments.GetCount(), InvocationArguments::kMaxArgs);
    // The last slot still holds 10 from the loop, not 99, and its tag is still an integer although
    // an object was offered after it.
    EXPECT_EQ(invocation.arguments.values[9], 10);
    EXPECT_EQ(invocation.arguments.types[9], kInvocationArgInt);
    // Arguments stay in the block after a call, so the same invocation can run again without
    // adding them anew.
    EXPECT_EQ(*static_cast<int32_t*>(nabrix::Unbox(invocation.Invoke())), 385);

    invocation.arguments.Clear();
    EXPECT_EQ(invocation.arguments.GetCount(), 0);
    // Zero arguments against ten parameters: clearing the block leaves the method in place, and
    // the counts no longer agree.
    EXPECT_FALSE(invocation.Check());
}

TEST_F(ScriptInvocation, CheckComparesArgumentAndParameterCounts)
{
    ScriptingInvocation invocation(Method("WithParameter"));
    invocation.object = m_Script;
    invocation.AddInt(5);
    invocation.AddInt(6);
    EXPECT_FALSE(invocation.Check());
    // InvokeChecked makes the same comparison first and, when it fails, returns null without
    // entering the method. Here two arguments meet one parameter.
    EXPECT_EQ(invocation.InvokeChecked(), nullptr);
    EXPECT_EQ(g_received.calls, 0) << "a failed check calls nothing";

    // Surplus arguments are dropped from the end: 5 and 6 become just 5, which is the value the
    // method then receives.
    invocation.AdjustArgumentCount();
    EXPECT_EQ(invocation.arguments.GetCount(), 1);
    EXPECT_TRUE(invocation.Check());
    invocation.InvokeChecked();
    EXPECT_EQ(g_received.calls, 1);
    EXPECT_EQ(g_received.i, 5);

    // Fewer arguments than parameters are not padded.
    ScriptingInvocation tooFew(Method("Ten"));
    tooFew.AddInt(1);
    // One argument against ten parameters stays one, so the check goes on failing.
    tooFew.AdjustArgumentCount();
    EXPECT_EQ(tooFew.arguments.GetCount(), 1);
    EXPECT_FALSE(tooFew.Check());
}

TEST_F(ScriptInvocation, ConstructionByNames)
{
    ScriptingInvocation byClass;
    byClass.ConstructByClassAndName(Script::StaticClass(), "Update");
    EXPECT_EQ(byClass.method, Method("Update"));
    EXPECT_EQ(byClass.object, nullptr);
    EXPECT_EQ(byClass.objectInstanceID, 0);
    // Logging is on by default; a caller that expects a failure has to turn it off.
    EXPECT_TRUE(byClass.logException);
    EXPECT_EQ(byClass.exception, nullptr);

    // Begins with a valid method to show that a failed search overwrites it with null and does not
    // leave the old one to be called by mistake.
    ScriptingInvocation missing(Method("Update"));
    missing.ConstructByClassAndName(Script::StaticClass(), "DoesNotExist");
    EXPECT_EQ(missing.method, nullptr);

    ScriptingInvocation byNames;
    byNames.ConstructByNames("Game.dll", "InvocationTests", "Script", "Update");
    EXPECT_EQ(byNames.method, Method("Update"));
    byNames.ConstructByNames("Game.dll", "InvocationTests", "Script", "OnlyInBase");
    EXPECT_EQ(byNames.method, nullptr) << "by names searches the class's own methods";

    ScriptingInvocationNoArgs update(Method("Update"));
    update.object = m_Script;
    // One invocation may be used again and again; both calls reach the same object, so its counter
    // ends at 2.
    update.Invoke();
    update.Invoke();
    EXPECT_EQ(m_Script->counter, 2);
}

TEST_F(ScriptInvocation, ThrowingScriptIsLoggedWithCallerAndEngineCarriesOn)
{
    ScriptingInvocationNoArgs failing(Method("Throw"));
    failing.object = m_Script;
    // A number set by the caller and passed on to the log entry. It is not derived from the target
    // object.
    failing.objectInstanceID = -1234;
    ScriptingObjectPtr slot = nullptr;
    // On failure the return value is null and the exception is given out twice, in the slot and in
    // the invocation's own field.
    EXPECT_EQ(failing.Invoke(&slot), nullptr);
    ASSERT_NE(failing.exception, nullptr);
    EXPECT_EQ(slot, failing.exception);
    EXPECT_EQ(ScriptingObjectGetClass(failing.exception), System::InvalidOperationException::StaticClass());

    ASSERT_EQ(g_logged.size(), 1u);
    EXPECT_EQ(g_logged[0].instanceID, -1234);
    EXPECT_EQ(g_logged[0].mode, kLogModeException | kLogModeScriptError | kLogModeLog);
    // The raw value is pinned beside the named flags, so a changed flag bit is noticed even when
    // the names still match.
    EXPECT_EQ(g_logged[0].mode, 0x20104);
    EXPECT_NE(g_logged[0].message.find("InvalidOperationException: script failed"), std::string::npos)
        << g_logged[0].message;
    EXPECT_NE(g_logged[0].trace.find("Throw"), std::string::npos) << g_logged[0].trace;

    // The next call runs normally, and a new invoke clears the old exception.
    ScriptingInvocationNoArgs update(Method("Update"));
    update.object = m_Script;
    update.Invoke();
    EXPECT_EQ(m_Script->counter, 1);
    // The same invocation and slot are used again while both still hold the earlier exception, so
    // a success has to reset them to null.
    failing.method = Method("Update");
    failing.Invoke(&slot);
    EXPECT_EQ(failing.exception, nullptr);
    EXPECT_EQ(slot, nullptr);

    // Without logging the exception is kept all the same.
    g_logged.clear();
    ScriptingInvocation quiet(Method("Throw"));
    quiet.object = m_Script;
    quiet.logException = false;
    EXPECT_EQ(quiet.Invoke(), nullptr);
    // Turning logging off affects the report only; the caller can still learn of the failure from
    // this field.
    EXPECT_NE(quiet.exception, nullptr);
    EXPECT_TRUE(g_logged.empty());
}

TEST_F(ScriptInvocation, ExceptionReachesTheRealLogAsAnException)
{
    // Takes out the hook that SetUp installed, so the exception goes down the ordinary logging
    // path.
    SetScriptingExceptionDispatchFunction(nullptr);
    // Starts with a different type, so the check below passes only if the callback really ran.
    LogType seenType = kLogTypeLog;
    // The callback captures nothing, so it reaches the local variable through this static pointer.
    static LogType* s_seen;
    s_seen = &seenType;
    SetScriptLogCallback([](const char*, const char*, LogType type) { *s_seen = type; }, true);
    LogCapture capture;
    ScriptingInvocation failing(Method("Throw"));
    failing.object = m_Script;
    failing.Invoke();
    // The callback has to go before seenType does: a later log entry would otherwise write through
    // a pointer to a dead local.
    SetScriptLogCallback(nullptr, false);
    EXPECT_EQ(seenType, kLogTypeException);
    EXPECT_TRUE(capture.Contains("InvalidOperationException: script failed")) << capture.Text();
    EXPECT_TRUE(capture.Contains("(Filename: currently not available on nabrix Line: -1)")) << capture.Text();
}

TEST_F(ScriptInvocation, ReturningBool)
{
    ScriptingInvocation yes(Method("Yes"));
    yes.object = m_Script;
    EXPECT_TRUE(yes.InvokeReturningBool());
    ScriptingInvocation no(Method("No"));
    no.object = m_Script;
    EXPECT_FALSE(no.InvokeReturningBool());
    ScriptingInvocation notBool(Method("NotABool"));
    notBool.object = m_Script;
    // The method returned 1, but as an integer. Only a real boolean result can count as true.
    EXPECT_FALSE(notBool.InvokeReturningBool());

    ScriptingInvocation failing(Method("Throw"));
    failing.object = m_Script;
    failing.logException = false;
    ScriptingObjectPtr slot = nullptr;
    // False alone does not tell a script's "no" from a failure; the slot does, as it is non-null
    // only after an exception.
    EXPECT_FALSE(failing.InvokeReturningBool(&slot));
    EXPECT_NE(slot, nullptr);
}

TEST_F(ScriptInvocation, InstanceMethodWithoutTargetThrowsInsteadOfCrashing)
{
    // No target is set, while Update is an instance method. The failure is an ordinary managed
    // exception and takes the usual path to the log.
    ScriptingInvocation invocation(Method("Update"));
    invocation.objectInstanceID = 77;
    EXPECT_EQ(invocation.Invoke(), nullptr);
    ASSERT_NE(invocation.exception, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(invocation.exception), System::NullReferenceException::StaticClass());
    ASSERT_EQ(g_logged.size(), 1u);
    // The identifier is reported even though there is no object, so the log can still name the
    // intended target.
    EXPECT_EQ(g_logged[0].instanceID, 77);
}
} // namespace ScriptingInvocationTests
