// Debug.Log and its kin from a script: the console entry, the script's log
// callback (Application.RegisterLogCallback) with the log type and the
// script's stack trace, and the context object's identifier.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/UserAuthorization.h"
#include "Runtime/Platform/iOS/SystemInfo.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptingExceptionLogging.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

using VelmoEngine::Application;
using VelmoEngine::Debug;

namespace DebugTests
{
// One call of the script's log callback, copied into native strings so that the entry does not
// depend on the managed ones staying alive.
struct Entry
{
    std::string condition;
    std::string trace;
    VelmoEngine::LogType type;
};
// Written by Logger::OnLog and read by the tests. It outlives a test, so SetUp empties it.
std::vector<Entry> g_Log;

// A null string becomes "null" in lower case, which stays distinct from the "Null" that logging a
// null message is expected to give.
std::string Text(System::String* text)
{
    return text == nullptr ? "null" : ScriptingStringToUtf8(text);
}

// The script that logs. Its methods without parameters each make one debug call and are started by
// name through Call; the names also appear in the expected stack traces, so renaming one affects
// the case tables as well.
struct Logger : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Logger);

    void Log() { Debug::Log(nabrix::StringNewUtf8("hello")); }
    // The message is an object, so the number is boxed; it should arrive as the text "42".
    void LogNumber() { Debug::Log(nabrix::BoxResult(int32_t(42))); }
    void LogNull() { Debug::Log(nullptr); }
    void Warn() { Debug::LogWarning(nabrix::StringNewUtf8("careful")); }
    void WarnNull() { Debug::LogWarning(nullptr); }
    void Error() { Debug::LogError(nabrix::StringNewUtf8("broken")); }
    void ErrorNull() { Debug::LogError(nullptr); }
    // Unlike ErrorNull, this overload with a context is expected to raise on a null message
    // instead of logging "Null".
    void ErrorNullWithContext() { Debug::LogError(nullptr, this); }
    void Exception()
    {
        // The exception is made and handed over, not thrown, so Call should report that nothing
        // was raised.
        Debug::LogException(nabrix::New<System::InvalidOperationException>(nabrix::StringNewUtf8("boom")));
    }
    void WithContext() { Debug::Log(nabrix::StringNewUtf8("mine"), this); }
    void OnLog(System::String* condition, System::String* trace, VelmoEngine::LogType type)
    {
        g_Log.push_back({Text(condition), Text(trace), type});
    }
};

NABRIX_DEFINE_CLASS(Logger, VelmoEngine::ScriptBehaviour, "Game", "DebugTests", "Logger")
{
    // These strings are the names that Call and Register look up, and the lookup also compares the
    // parameter count: 0 for the logging methods, 3 for OnLog.
    b.Method<&Logger::Log>("Log");
    b.Method<&Logger::LogNumber>("LogNumber");
    b.Method<&Logger::LogNull>("LogNull");
    b.Method<&Logger::Warn>("Warn");
    b.Method<&Logger::WarnNull>("WarnNull");
    b.Method<&Logger::Error>("Error");
    b.Method<&Logger::ErrorNull>("ErrorNull");
    b.Method<&Logger::ErrorNullWithContext>("ErrorNullWithContext");
    b.Method<&Logger::Exception>("Exception");
    b.Method<&Logger::WithContext>("WithContext");
    b.Method<&Logger::OnLog>("OnLog");
}

// One identifier for each preprocessed log entry, in the order of logging.
std::vector<int> g_InstanceIDs;

// The scripting manager's preprocessing step, noting each entry's object.
void NoteInstanceID(std::string& message, std::string& processed, std::string& trace, int errorNumber,
                    std::string& file, int& line, int mode, int instanceID)
{
    // After noting the identifier, all arguments go on unchanged to the usual step, so entries are
    // processed as they would be without the hook.
    g_InstanceIDs.push_back(instanceID);
    ScriptingLogPreprocess(message, processed, trace, errorNumber, file, line, mode, instanceID);
}
} // namespace DebugTests

using DebugTests::g_Log;
using DebugTests::Logger;

namespace
{
class DebugLogTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, because the game object and the script below need the engine it
        // starts.
        ScriptTestFixture::SetUp();
        g_Log.clear();
        DebugTests::g_InstanceIDs.clear();
        m_Logger = AddScript<Logger>(*MakeGameObject("Logger"));
        Register(m_Logger);
    }
    void TearDown() override
    {
        // The delegate targets m_Logger, an object of this test's engine, so it is unregistered
        // before the base takes that engine down.
        Application::RegisterLogCallback(nullptr);
        ScriptTestFixture::TearDown();
    }

    static void Register(Logger* handler)
    {
        Application::LogCallback* callback = nullptr;
        // A null handler leaves the delegate null, and registering null removes the current
        // callback.
        if (handler != nullptr)
            callback = static_cast<Application::LogCallback*>(
                nabrix::DelegateCreate(Application::LogCallback::StaticClass(), handler,
                                       nabrix::FindMethod(handler->klass, "OnLog", 3)));
        Application::RegisterLogCallback(callback);
    }

    // Calls the script's method as the engine calls scripts; the name of
    // what it raised, "" when nothing.
    std::string Call(const char* method)
    {
        ScriptingInvocation invocation(nabrix::FindMethod(m_Logger->klass, method, 0));
        invocation.object = m_Logger;
        // Keeps a raised exception from being logged by the invocation, which would add entries to
        // the console and to g_Log that the debug call did not make.
        invocation.logException = false;
        invocation.Invoke();
        // The bare class name without its namespace, such as "NullReferenceException".
        return invocation.exception != nullptr ? invocation.exception->klass->name : "";
    }

    Logger* m_Logger = nullptr;
};
} // namespace

TEST_F(DebugLogTest, EntriesReachTheConsoleAndTheScriptCallbackWithTypeAndTrace)
{
    struct Case
    {
        const char* method;
        std::string condition;
        VelmoEngine::LogType type;
        int consoleLevel; // -1: not checked
    };
    const Case cases[] = {
        {"Log", "hello", VelmoEngine::LogType::Log, kConsoleLevelLog},
        {"LogNumber", "42", VelmoEngine::LogType::Log, kConsoleLevelLog},
        {"LogNull", "Null", VelmoEngine::LogType::Log, kConsoleLevelLog},
        {"Warn", "careful", VelmoEngine::LogType::Warning, kConsoleLevelWarning},
        {"Error", "broken", VelmoEngine::LogType::Error, kConsoleLevelError},
        {"ErrorNull", "Null", VelmoEngine::LogType::Error, kConsoleLevelError},
        // The exception entry's console level is the exception log's own.
        {"Exception", "InvalidOperationException: boom", VelmoEngine::LogType::Exception, -1},
    };
    for (const Case& c : cases)
    {
        // Emptied for each case, so that exactly one entry must come from the one call that
        // follows.
        g_Log.clear();
        LogCapture console;
        EXPECT_EQ(Call(c.method), "") << c.method;
        // An assertion that ends the test, since the lines below read entry 0.
        ASSERT_EQ(g_Log.size(), 1u) << c.method << "\n" << console.Text();
        EXPECT_EQ(g_Log[0].condition, c.condition);
        EXPECT_EQ(g_Log[0].type, c.type) << c.method;
        ASSERT_EQ(console.Entries().size(), 1u) << c.method;
        if (c.consoleLevel >= 0)
        {
            EXPECT_EQ(console.Entries()[0].level, c.consoleLevel) << c.method;
        }
        // rfind from position 0 can match only at the start, so this is a prefix test: for Log the
        // console text must begin with "hello" and a line break, and the trace may follow.
        EXPECT_EQ(console.Entries()[0].text.rfind(c.condition + "\n", 0), 0u) << console.Text();
        if (c.type != VelmoEngine::LogType::Exception) // an exception carries its own trace
        {
            // For Log the whole trace must be "DebugTests.Logger:Log()" and a line break: the
            // script's frame alone, without one for Debug.Log itself.
            EXPECT_EQ(g_Log[0].trace, std::string("DebugTests.Logger:") + c.method + "()\n") << c.method;
        }
    }
}

TEST_F(DebugLogTest, NullMessagesWithoutTheNullTextRaiseAndLogNothing)
{
    // ErrorNull is not among these: without a context, a null error is logged as "Null", as the
    // table of the test above expects.
    for (const char* method : {"WarnNull", "ErrorNullWithContext"})
    {
        LogCapture console;
        EXPECT_EQ(Call(method), "NullReferenceException") << method;
        EXPECT_TRUE(g_Log.empty()) << method;
        EXPECT_TRUE(console.Entries().empty()) << console.Text();
    }
}

TEST_F(DebugLogTest, ContextObjectNamesTheEntrysObject)
{
    // The hook is global, so the usual step is put back right after the two calls, before an
    // assertion can end the test early.
    SetLogPreprocessCallback(&DebugTests::NoteInstanceID);
    LogCapture console;
    Call("WithContext");
    Call("Log");
    SetLogPreprocessCallback(&ScriptingLogPreprocess);
    ASSERT_EQ(DebugTests::g_InstanceIDs.size(), 2u);
    EXPECT_EQ(DebugTests::g_InstanceIDs[0], m_Logger->GetInstanceID());
    // Without this check, two identifiers of 0 would satisfy the comparison above.
    EXPECT_NE(DebugTests::g_InstanceIDs[0], 0);
    // The plain Log call passes no context, which shows as identifier 0.
    EXPECT_EQ(DebugTests::g_InstanceIDs[1], 0);
}

TEST_F(DebugLogTest, RegisteringNullStopsTheCallback)
{
    // Replaces the handler that SetUp registered; the entry must still reach the console.
    Register(nullptr);
    LogCapture console;
    Call("Log");
    EXPECT_TRUE(g_Log.empty());
    EXPECT_TRUE(console.Contains("hello"));

    // Engine messages reach a registered handler too.
    Register(m_Logger);
    WarningString("engine warning");
    ASSERT_EQ(g_Log.size(), 1u);
    EXPECT_EQ(g_Log[0].condition, "engine warning");
    EXPECT_EQ(g_Log[0].type, VelmoEngine::LogType::Warning);
}

// The callback's asynchronous pair: BeginInvoke runs the handler on a worker
// with the three arguments and EndInvoke waits for it; both are found by
// name as compiled code would call them.
TEST_F(DebugLogTest, TheLogCallbackCanBeInvokedAsynchronously)
{
    // The delegate is invoked directly and nothing is logged, so the single entry expected in
    // g_Log comes from the worker's call of OnLog.
    auto* callback = static_cast<Application::LogCallback*>(nabrix::DelegateCreate(
        Application::LogCallback::StaticClass(), m_Logger, nabrix::FindMethod(m_Logger->klass, "OnLog", 3)));
    System::String* state = nabrix::StringNewUtf8("mine");
    nabrix::Ref<System::IAsyncResult> result =
        callback->BeginInvoke(nabrix::StringNewUtf8("from a worker"), nabrix::StringNewUtf8("trace"),
                              VelmoEngine::LogType::Error, nullptr, state);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->get_AsyncState().Get(), state);
    // g_Log has no lock, so it may be read only after EndInvoke has returned and the handler is
    // done.
    callback->EndInvoke(result);
    EXPECT_TRUE(result->get_IsCompleted());
    ASSERT_EQ(g_Log.size(), 1u);
    EXPECT_EQ(g_Log[0].condition, "from a worker");
    EXPECT_EQ(g_Log[0].trace, "trace");
    EXPECT_EQ(g_Log[0].type, VelmoEngine::LogType::Error);
    // Five parameters: the handler's three, then the completion callback and the state object.
    // EndInvoke takes only the result.
    EXPECT_NE(nabrix::FindMethod(Application::LogCallback::StaticClass(), "BeginInvoke", 5), nullptr);
    EXPECT_NE(nabrix::FindMethod(Application::LogCallback::StaticClass(), "EndInvoke", 1), nullptr);
}

TEST_F(DebugLogTest, ApplicationAnswersForThePlayer)
{
    EXPECT_EQ(Application::get_platform(), VelmoEngine::RuntimePlatform::IPhonePlayer);
    EXPECT_FALSE(Application::get_isEditor());
    EXPECT_FALSE(Application::get_isWebPlayer());
    EXPECT_TRUE(Application::get_isPlaying());
    EXPECT_FALSE(Debug::get_isDebugBuild());
    // The language is reset after each change to the defaults, here so that the query sees the
    // empty list, and below so that later tests do not inherit its answer.
    NSUserDefaults::setGlobalDomainStringArray("AppleLanguages", {});
    ResetPreferredLanguageForTesting();
    EXPECT_EQ((int)Application::get_systemLanguage(), 40) << "no preferred language: Unknown";
    NSUserDefaults::resetGlobalDomain();
    ResetPreferredLanguageForTesting();

    // Nothing is ever requested: a reply of either kind keeps both granted.
    for (bool reply : {true, false})
    {
        Application::ReplyToUserAuthorizationRequest(reply);
        EXPECT_EQ((int)Application::GetUserAuthorizationRequestMode(), 0);
        EXPECT_EQ(GetUserAuthorization().granted, 3u);
    }
}
