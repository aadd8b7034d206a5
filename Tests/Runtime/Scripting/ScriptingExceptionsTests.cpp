// Native code raising managed exceptions from inside an internal call: the
// class and message the script sees, and a script that catches them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace ScriptingExceptionsTests
{

namespace RaiseTests
{
// The adapter the script calls: what it does is set by the test.
std::function<void()> g_adapterBody;

// Stands where an engine internal call would be: native code entered from a managed method, free
// to raise.
void Adapter()
{
    // A body must be set first. Calling an empty std::function throws std::bad_function_call,
    // which the handler in CatchFromAdapter does not match.
    g_adapterBody();
}

struct Caller : System::Object
{
    NABRIX_CLASS_BODY(Caller);
    // Calls the adapter and lets whatever it raises unwind.
    static void CallAdapter() { Adapter(); }
    // try { adapter(); } catch (Exception e) { return e.GetType().Name + "|" + e.Message; }
    static System::String* CatchFromAdapter()
    {
        try
        {
            Adapter();
        }
        catch (const nabrix::ManagedException& caught)
        {
            // The handler receives a plain object reference, so it is cast to Exception before the
            // message can be read.
            auto* e = nabrix::Cast<System::Exception>(caught.Get());
            std::string text = e->klass->name;
            // The virtual call lets an exception class that overrides Message supply its own text.
            // The result has the form class|message, as in "NullReferenceException|" for an empty
            // message.
            text += "|" + ScriptingStringToUtf8(nabrix::CallVirtual<&System::Exception::get_Message>(e));
            return nabrix::StringNewUtf8(text.c_str());
        }
        return nabrix::StringNewUtf8("nothing thrown");
    }
};
} // namespace RaiseTests

using namespace RaiseTests;

// Entering both methods by name is what lets the tests find them with ScriptingClassFindMethod.
NABRIX_DEFINE_CLASS(Caller, System::Object, "RaiseTests", "RaiseTests", "Caller")
{
    b.Method<&Caller::CallAdapter>("CallAdapter");
    b.Method<&Caller::CatchFromAdapter>("CatchFromAdapter");
}

namespace
{
// Runs the adapter body under a script call; returns the exception it left.
System::Exception* RaisedBy(std::function<void()> body)
{
    // The body stays in the global until the next test replaces it, but it runs before this
    // function returns, so lambdas that capture the caller's locals by reference are fine here.
    g_adapterBody = std::move(body);
    ScriptingInvocation invocation(ScriptingClassFindMethod(Caller::StaticClass(), "CallAdapter", 0));
    // Turns off logging for a failure the test expects; the exception is still kept in the
    // invocation.
    invocation.logException = false;
    invocation.Invoke();
    // Null when the body raised nothing, which is why callers check the result before reading its
    // message.
    return static_cast<System::Exception*>(invocation.exception);
}

std::string Message(System::Exception* e)
{
    return ScriptingStringToUtf8(nabrix::CallVirtual<&System::Exception::get_Message>(e));
}
} // namespace

TEST(RaiseManagedExceptions, EachRaiseGivesItsClassAndFormattedMessage)
{
    struct Case
    {
        const char* what;
        std::function<void()> raise;
        // Compared by identity with the class of the exception, so a derived or a more general
        // class would fail the case.
        nabrix::Class* klass;
        const char* message;
    };
    // The cases cover printf-style formatting, a class looked up by namespace and name, and UTF-8
    // text that must survive the trip into a managed string and back. A null object is reported in
    // two ways: RaiseNullReferenceForObject leaves the message empty, while ScriptingCheckNotNull
    // writes "(null)".
    const Case cases[] = {
        {"null reference", [] { RaiseNullReferenceException("GetRef"); },
         System::NullReferenceException::StaticClass(), "GetRef"},
        {"argument", [] { RaiseArgumentException("bad value %d for '%s'", 3, "speed"); },
         System::ArgumentException::StaticClass(), "bad value 3 for 'speed'"},
        {"security", [] { RaiseSecurityException("no access to %s", "file"); },
         System::Security::SecurityException::StaticClass(), "no access to file"},
        {"index", [] { RaiseIndexOutOfRangeException("index %d of %d", 5, 2); },
         System::IndexOutOfRangeException::StaticClass(), "index 5 of 2"},
        {"named", [] { RaiseManagedException("System", "InvalidOperationException", "state %s", "busy"); },
         System::InvalidOperationException::StaticClass(), "state busy"},
        {"for object", [] { RaiseNullReferenceForObject(nullptr); },
         System::NullReferenceException::StaticClass(), ""},
        {"check not null", [] { ScriptingCheckNotNull(nullptr); },
         System::NullReferenceException::StaticClass(), "(null)"},
        {"utf-8", [] { RaiseArgumentException("caf\xC3\xA9"); }, System::ArgumentException::StaticClass(),
         "caf\xC3\xA9"},
    };
    for (const Case& c : cases)
    {
        System::Exception* e = RaisedBy(c.raise);
        ASSERT_NE(e, nullptr) << c.what;
        EXPECT_EQ(e->klass, c.klass) << c.what;
        EXPECT_EQ(Message(e), c.message) << c.what;
        // The managed stack trace names the script method that made the call.
        EXPECT_NE(ScriptingStringToUtf8(e->stackTrace).find("CallAdapter"), std::string::npos) << c.what;
    }
}

TEST(RaiseManagedExceptions, ScriptCatchesWhatTheAdapterRaised)
{
    g_adapterBody = [] { RaiseNullReferenceForObject(nullptr); };
    ScriptingInvocation invocation(ScriptingClassFindMethod(Caller::StaticClass(), "CatchFromAdapter", 0));
    ScriptingObjectPtr result = invocation.Invoke();
    // The script caught the exception itself, so nothing is left over for the invocation to
    // report.
    EXPECT_EQ(invocation.exception, nullptr);
    EXPECT_EQ(ScriptingStringToUtf8(static_cast<ScriptingStringPtr>(result)), "NullReferenceException|");
}

TEST(RaiseManagedExceptions, LongMessagesAreCutAt5119Bytes)
{
    // 6000 bytes lose their last 881. The second string has exactly 5119 and must come through
    // whole, which pins the limit from both sides.
    const std::string longText(6000, 'x');
    System::Exception* e = RaisedBy([&] { RaiseArgumentException("%s", longText.c_str()); });
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Message(e), std::string(5119, 'x'));

    const std::string exact(5119, 'y');
    e = RaisedBy([&] { RaiseArgumentException("%s", exact.c_str()); });
    EXPECT_EQ(Message(e), exact);
}

TEST(RaiseManagedExceptions, CheckNotNullPassesReferencesThrough)
{
    ScriptingObjectPtr object = ScriptingObjectNew(Caller::StaticClass());
    // A non-null reference comes back unchanged, so the check can be used inside an expression.
    EXPECT_EQ(ScriptingCheckNotNull(object), object);
}

TEST(RaiseManagedExceptions, VelmoExceptionWithoutTheEngineAssemblyIsStillCatchable)
{
    // Before the engine's assembly is known, the script still receives an
    // exception carrying the message.
    std::vector<ScriptingImagePtr> previous = GetScriptingAssemblyImages();
    // With no images listed, the engine's own exception class cannot be found and the raise falls
    // back to System.Exception. The script call still works because Caller is reached through
    // StaticClass and not through the list.
    SetScriptingAssemblyImages({});
    System::Exception* e = RaisedBy([] { RaiseVelmoException("Tag: %s is not defined!", "Enemy"); });
    // Restored ahead of the checks: a failing ASSERT_NE leaves the test at once and would
    // otherwise keep the list empty for later tests.
    SetScriptingAssemblyImages(previous);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->klass, System::Exception::StaticClass());
    EXPECT_EQ(Message(e), "Tag: Enemy is not defined!");
}
} // namespace ScriptingExceptionsTests
