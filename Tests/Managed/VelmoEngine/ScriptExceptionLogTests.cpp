// A script exception caught by native code becomes one log entry with the
// caller's instance identifier, its text from VelmoEngine.StackTraceUtility;
// native log entries made while scripts run get the managed stack trace.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Managed/VelmoEngine/StackTraceUtility.h"
#include "Managed/VelmoEngine/VelmoException.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Scripting/CoreManagedTypes.h"
#include "Runtime/Scripting/ScriptingExceptionLogging.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/LogCapture.h"

using VelmoEngine::StackTraceUtility;

namespace LogTests
{
// Managed test class whose methods the tests run by name through an invocation, so each exception
// passes through the engine's own catch and logging path. The methods are ordinary C++ members and
// can also call each other directly, as FailWrapped does.
struct Behaviour : System::Object
{
    NABRIX_CLASS_BODY(Behaviour);
    void Fail() { nabrix::Throw<System::InvalidOperationException>(nabrix::StringNewUtf8("boom")); }
    // Catches the exception that Fail throws and raises a new one with the first as its inner
    // exception, which gives a two-level chain. The catch must name ManagedException, since that
    // is the C++ type that carries the managed object; Get returns that object.
    void FailWrapped()
    {
        try
        {
            Fail();
        }
        catch (const nabrix::ManagedException& e)
        {
            auto* inner = static_cast<System::Exception*>(e.Get());
            auto* outer = nabrix::New<System::Exception>(nabrix::StringNewUtf8("level failed"), inner);
            nabrix::Raise(outer);
        }
    }
    // A native log entry made while the script runs (as Debug.Log does).
    void Log(int32_t mode) { LogMessage("hello", 0, "Game.cs", 12, mode, 0, 0); }
};
} // namespace LogTests

// The strings given here are what the tests depend on: Call finds methods by the registered names,
// and namespace and class name appear in the expected traces as "LogTests.Behaviour". Renaming one
// means changing the expected texts too.
NABRIX_DEFINE_CLASS(LogTests::Behaviour, System::Object, "LogTests", "LogTests", "Behaviour")
{
    b.Method<&LogTests::Behaviour::Fail>("Fail");
    b.Method<&LogTests::Behaviour::FailWrapped>("FailWrapped");
    b.Method<&LogTests::Behaviour::Log>("Log");
}

namespace
{
// One call of the dispatch function. The texts are copied into strings, so an entry stays valid
// after the callback has returned.
struct Entry
{
    std::string message, processed, trace, file;
    int line, mode, instanceID;
};
std::vector<Entry> g_entries;

// Stands in for the engine's log output once a test installs it. The two unnamed integers are not
// recorded. The braces fill Entry by position, so the order here must follow the order of its
// fields.
void Record(const char* message, const char* processed, const char* trace, int, const char* file, int line,
            int mode, int instanceID, int)
{
    g_entries.push_back({message, processed, trace, file, line, mode, instanceID});
}

struct ScriptLogLine
{
    std::string message, trace;
    LogType type;
};
std::vector<ScriptLogLine> g_scriptLog;

class ScriptExceptionLog : public testing::Test
{
protected:
    void SetUp() override
    {
        // The image list is global state, so the old one is kept for TearDown to put back.
        m_PreviousImages = GetScriptingAssemblyImages();
        SetScriptingAssemblyImages({nabrix::FindImage("VelmoEngine")});
        ScriptingClassPtr utility = StackTraceUtility::StaticClass();
        // The last argument is the parameter count of the wanted method, so it must match the
        // managed signature: 0 here, 3, 2 and 1 for the lookups below.
        m_Types.stackTraceUtility_ExtractStackTrace =
            ScriptingClassFindMethod(utility, "ExtractStackTrace", 0);
        m_Types.stackTraceUtility_ExtractStringFromExceptionInternal =
            ScriptingClassFindMethod(utility, "ExtractStringFromExceptionInternal", 3);
        m_Types.stackTraceUtility_PostprocessStacktrace =
            ScriptingClassFindMethod(utility, "PostprocessStacktrace", 2);
        m_Types.stackTraceUtility_SetProjectFolder = ScriptingClassFindMethod(utility, "SetProjectFolder", 1);
        // This hands over the address of a fixture member, which is why TearDown sets the pointer
        // back to null before the fixture is destroyed.
        SetCurrentCoreManagedTypes(&m_Types);
        // Both lists are globals and outlive a test; without clearing them, the size checks would
        // count entries from earlier tests.
        g_entries.clear();
        g_scriptLog.clear();
        m_Behaviour = ScriptingObjectNew(LogTests::Behaviour::StaticClass());
    }
    void TearDown() override
    {
        // Resets every hook whether or not the test installed it, so a test can set any of them
        // and return early from a failed ASSERT without affecting the next one.
        SetLogPreprocessCallback(nullptr);
        SetScriptLogCallback(nullptr, false);
        SetScriptingExceptionDispatchFunction(nullptr);
        SetCurrentCoreManagedTypes(nullptr);
        SetScriptingAssemblyImages(m_PreviousImages);
    }
    // Runs a Behaviour method the way the engine would and returns the exception left on the
    // invocation. An argument of -1 means that none is passed, so -1 itself cannot be sent to a
    // method.
    ScriptingObjectPtr Call(const char* name, int instanceID, int argument = -1)
    {
        // A count of -1 lets the same lookup serve Fail, which has no parameters, and Log, which
        // has one.
        ScriptingInvocation invocation(
            ScriptingClassFindMethod(LogTests::Behaviour::StaticClass(), name, -1));
        invocation.object = m_Behaviour;
        invocation.objectInstanceID = instanceID;
        if (argument != -1)
            invocation.AddInt(argument);
        invocation.Invoke();
        return invocation.exception;
    }
    static void CaptureScriptLog()
    {
        SetScriptLogCallback(
            [](const char* message, const char* trace, LogType type) {
                g_scriptLog.push_back({message, trace, type});
            },
            true);
    }

    std::vector<ScriptingImagePtr> m_PreviousImages;
    CoreManagedTypes m_Types;
    ScriptingObjectPtr m_Behaviour = nullptr;
};
} // namespace

TEST_F(ScriptExceptionLog, ThrowingScriptIsLoggedWithItsCaller)
{
    SetScriptingExceptionDispatchFunction(&Record);
    EXPECT_NE(Call("Fail", -1234), nullptr);
    // ASSERT rather than EXPECT, because the next line indexes the list and must not run when it
    // is empty.
    ASSERT_EQ(g_entries.size(), 1u);
    const Entry& e = g_entries[0];
    EXPECT_EQ(e.instanceID, -1234);
    EXPECT_EQ(e.mode, 0x20104);
    EXPECT_EQ(e.message, "InvalidOperationException: boom");
    EXPECT_EQ(e.trace, "  at LogTests.Behaviour.Fail () [0x00000] in <filename unknown>:0\n");
    // The processed trace is the raw one above without the leading "at", the offset and the
    // unknown file name.
    EXPECT_EQ(e.processed, "LogTests.Behaviour.Fail ()\n");
    EXPECT_EQ(e.file, "currently not available on nabrix");
    EXPECT_EQ(e.line, -1);

    // The engine carries on: the next call is logged on its own.
    EXPECT_NE(Call("Fail", 0), nullptr);
    ASSERT_EQ(g_entries.size(), 2u);
    EXPECT_EQ(g_entries[1].instanceID, 0);
}

TEST_F(ScriptExceptionLog, InnerExceptionGivesTheMessageAndLeadsTheTrace)
{
    SetScriptingExceptionDispatchFunction(&Record);
    Call("FailWrapped", 42);
    ASSERT_EQ(g_entries.size(), 1u);
    EXPECT_EQ(g_entries[0].message, "InvalidOperationException: boom");
    // The inner trace comes first, then a line naming the outer exception, then the outer trace.
    // Fail has no line of its own because FailWrapped calls it directly in C++ and not through an
    // invocation.
    EXPECT_EQ(g_entries[0].processed,
              "LogTests.Behaviour.FailWrapped ()\nRethrow as Exception: level failed\n"
              "LogTests.Behaviour.FailWrapped ()\n");
}

TEST_F(ScriptExceptionLog, EntryReachesScriptsAndConsole)
{
    // No dispatch function is set in this test, so the entry takes the normal route to the script
    // callback and the console.
    CaptureScriptLog();
    LogCapture capture;
    Call("Fail", 7);
    ASSERT_EQ(g_scriptLog.size(), 1u);
    EXPECT_EQ(g_scriptLog[0].message, "InvalidOperationException: boom");
    EXPECT_EQ(g_scriptLog[0].trace, "LogTests.Behaviour.Fail ()\n");
    EXPECT_EQ(g_scriptLog[0].type, kLogTypeException);
    // The console gets the raw trace with offset and file name, while the script callback above
    // got the processed one.
    EXPECT_EQ(capture.Text(), "InvalidOperationException: boom\n"
                              "  at LogTests.Behaviour.Fail () [0x00000] in <filename unknown>:0\n"
                              " \n(Filename: currently not available on nabrix Line: -1)\n\n");
}

TEST_F(ScriptExceptionLog, FailureWhileExtractingIsReported)
{
    SetScriptingExceptionDispatchFunction(&Record);
    LogCapture capture;
    // Not an exception: the managed extraction itself throws.
    LogScriptingException(nabrix::StringNewUtf8("not an exception"), 5);
    EXPECT_TRUE(
        capture.Contains("Couldn't extract exception string from exception (another exception of class "
                         "'ArgumentException' was thrown while processing the stack trace)"))
        << capture.Text();
    // A failed extraction still yields one entry, with empty texts but with the caller's
    // identifier kept.
    ASSERT_EQ(g_entries.size(), 1u);
    EXPECT_EQ(g_entries[0].message, "");
    EXPECT_EQ(g_entries[0].file, "");
    EXPECT_EQ(g_entries[0].line, -1);
    EXPECT_EQ(g_entries[0].instanceID, 5);
}

TEST_F(ScriptExceptionLog, ProjectFolderPlaceholderIsRemovedFromTraces)
{
    std::string processed;
    PostprocessStacktraceNative("at Game.A.B () [0x00000] in NabrixTOBEIMPLEMENTED/Assets/A.cs:3", processed);
    EXPECT_EQ(ScriptingStringToUtf8(StackTraceUtility::projectFolder), "NabrixTOBEIMPLEMENTED");
    // Three changes show here: "at" and the offset go, the placeholder is cut from the path to
    // leave "/Assets/A.cs:3", and the location moves into brackets.
    EXPECT_EQ(processed, "Game.A.B () (at /Assets/A.cs:3)\n");

    // Without the utility the text is left as it was.
    SetCurrentCoreManagedTypes(nullptr);
    // A known value replaces the first result, so that the check can tell an untouched string from
    // a rewritten one.
    processed = "unchanged";
    PostprocessStacktraceNative("Game.A:B()", processed);
    EXPECT_EQ(processed, "unchanged");
}

TEST_F(ScriptExceptionLog, LogEntriesMadeByScriptsCarryTheManagedStackTrace)
{
    SetLogPreprocessCallback(&ScriptingLogPreprocess);
    CaptureScriptLog();
    LogCapture capture;

    Call("Log", 0, kLogModeLog);
    ASSERT_EQ(g_scriptLog.size(), 1u);
    EXPECT_EQ(g_scriptLog[0].message, "hello");
    // The location line in brackets is dropped from the processed trace.
    EXPECT_EQ(g_scriptLog[0].trace, "LogTests.Behaviour:Log(Int32)\n");
    EXPECT_TRUE(capture.Contains(
        "hello\nLogTests.Behaviour:Log(Int32)\n\n[Game.cs line 12] \n(Filename: Game.cs Line: 12)"))
        << capture.Text();

    // 0x4000: the trace without the location.
    capture.Clear();
    // The script list keeps growing through this test while the console capture is cleared before
    // each flag case; hence the rising sizes and indexes next to searches that see only the latest
    // output.
    Call("Log", 0, kLogModeLog | kLogModeNoLocationInStackTrace);
    ASSERT_EQ(g_scriptLog.size(), 2u);
    EXPECT_EQ(g_scriptLog[1].trace, "LogTests.Behaviour:Log(Int32)\n");
    EXPECT_FALSE(capture.Contains("[Game.cs line 12]")) << capture.Text();
    EXPECT_TRUE(capture.Contains("LogTests.Behaviour:Log(Int32)")) << capture.Text();

    // 0x40000: no trace at all.
    capture.Clear();
    Call("Log", 0, kLogModeLog | kLogModeDontExtractStacktrace);
    ASSERT_EQ(g_scriptLog.size(), 3u);
    EXPECT_EQ(g_scriptLog[2].trace, "");
    EXPECT_FALSE(capture.Contains("LogTests.Behaviour")) << capture.Text();

    // Outside any script the trace is empty and nothing is attached.
    LogMessage("plain", 0, "Engine.cpp", 3, kLogModeLog, 0, 0);
    ASSERT_EQ(g_scriptLog.size(), 4u);
    EXPECT_EQ(g_scriptLog[3].trace, "");
}

TEST_F(ScriptExceptionLog, OtherThreadsGetNoManagedTrace)
{
    std::string processed = "untouched", trace = "untouched", file = "Game.cs";
    int line = 1;
    std::thread worker(
        [&]
        {
            // The worker is attached to the runtime first, so the missing trace comes from being
            // on another thread and not from being unknown to the runtime. Attach and detach must
            // happen on the same thread.
            ScriptingThreadPtr thread = AttachCurrentThreadToScripting();
            std::string message = "from a worker";
            ScriptingLogPreprocess(message, processed, trace, 0, file, line, kLogModeLog, 0);
            DetachScriptingThread(thread);
        });
    // The worker writes to these locals by reference, so they may be read only after the join.
    worker.join();
    EXPECT_EQ(processed, "untouched");
    EXPECT_EQ(trace, "untouched");
}

// ---------------------------------------------------------------- VelmoException

TEST(VelmoExceptionClass, ConstructorsSetMessageAndResult)
{
    using VelmoEngine::VelmoException;
    auto* plain = nabrix::New<VelmoException>();
    EXPECT_EQ(ScriptingStringToUtf8(plain->get_Message()), "A Velmo Runtime error occurred!");
    EXPECT_EQ(plain->get_HResult(), -2147467261);
    // The same 32 bits read as unsigned: 4294967296 - 2147467261 = 2147500035, which is
    // 0x80004003.
    EXPECT_EQ((uint32_t)plain->get_HResult(), 0x80004003u);

    auto* withMessage = nabrix::New<VelmoException>(nabrix::StringNewUtf8("busy"));
    EXPECT_EQ(ScriptingStringToUtf8(withMessage->get_Message()), "busy");
    EXPECT_EQ(withMessage->get_HResult(), VelmoException::Result);

    auto* withInner =
        nabrix::New<VelmoException>(nabrix::StringNewUtf8("outer"), static_cast<System::Exception*>(plain));
    // Compares pointers: the inner exception is the very object passed in, not a copy.
    EXPECT_EQ(withInner->get_InnerException(), plain);
    EXPECT_EQ(withInner->get_HResult(), VelmoException::Result);
    EXPECT_TRUE(ScriptingClassIsSubclassOf(VelmoException::StaticClass(), System::Exception::StaticClass()));
}

TEST(VelmoExceptionClass, RaisedFromTheEngineAssembly)
{
    // This test does not use the fixture, so it saves and restores the image list itself.
    std::vector<ScriptingImagePtr> previous = GetScriptingAssemblyImages();
    SetScriptingAssemblyImages({nabrix::FindImage("VelmoEngine")});
    try
    {
        RaiseVelmoException("Tag: %s is not defined!", "Enemy");
        // Reached only if the call returns normally; without it the test would pass with none of
        // the checks in the catch block having run.
        ADD_FAILURE() << "nothing raised";
    }
    catch (const nabrix::ManagedException& e)
    {
        auto* raised = static_cast<VelmoEngine::VelmoException*>(e.Get());
        // The cast above checks nothing at run time, so the class of the object is compared
        // explicitly.
        EXPECT_EQ(raised->klass, VelmoEngine::VelmoException::StaticClass());
        EXPECT_EQ(ScriptingStringToUtf8(raised->get_Message()), "Tag: Enemy is not defined!");
        EXPECT_EQ(raised->get_HResult(), VelmoEngine::VelmoException::Result);
    }
    // Placed after the catch block so that it runs both when the exception was caught and when
    // nothing was raised.
    SetScriptingAssemblyImages(previous);
}
