#include "Runtime/Core/Logging.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
struct ScriptLogRecord
{
    std::string message;
    std::string trace;
    LogType type;
};
std::vector<ScriptLogRecord> g_ScriptLogs;

void RecordScriptLog(const char* message, const char* trace, LogType type)
{
    g_ScriptLogs.push_back({message, trace, type});
}

void ReenteringScriptLog(const char* message, const char* trace, LogType type)
{
    RecordScriptLog(message, trace, type);
    LogMessage("logged from inside the callback", 0, "", 1, kLogModeError, 0, 0);
}

class LoggingTest : public testing::Test
{
protected:
    void SetUp() override { g_ScriptLogs.clear(); }
    void TearDown() override
    {
        SetScriptLogCallback(nullptr, false);
        SetLogPreprocessCallback(nullptr);
    }
};
} // namespace

TEST_F(LoggingTest, ConsoleFormatWithoutErrorNumber)
{
    LogCapture capture;
    LogMessage("Couldn't load physics", 0, "", 315, 0x8011, 0, 0);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].level, kConsoleLevelError);
    EXPECT_EQ(capture.Entries()[0].text, "Couldn't load physics\n \n(Filename:  Line: 315)\n\n");
}

TEST_F(LoggingTest, ConsoleFormatWithErrorNumber)
{
    LogCapture capture;
    LogMessage("bad", -7, "File.cpp", 12, kLogModeWarning, 0, 0);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].level, kConsoleLevelWarning);
    EXPECT_EQ(capture.Entries()[0].text, "bad\n \n(Error: -7 Filename: File.cpp Line: 12)\n\n");
}

TEST_F(LoggingTest, ModesMapToLogTypeAndConsoleLevel)
{
    struct Case
    {
        int mode;
        LogType type;
        ConsoleLevel level;
    };
    const Case cases[] = {
        {0x1, kLogTypeError, kConsoleLevelError},       {0x200, kLogTypeWarning, kConsoleLevelWarning},
        {0x4, kLogTypeLog, kConsoleLevelLog},            {0x11, kLogTypeError, kConsoleLevelError},
        {0x8011, kLogTypeError, kConsoleLevelError},     {0x804, kLogTypeError, kConsoleLevelLog},
        {0x2, kLogTypeAssert, kConsoleLevelAssert},      {0x4400, kLogTypeLog, kConsoleLevelLog},
        {0x4200, kLogTypeWarning, kConsoleLevelWarning}, {0x4100, kLogTypeError, kConsoleLevelError},
        {0x20104, kLogTypeException, kConsoleLevelLog},  {0x40200, kLogTypeWarning, kConsoleLevelWarning},
        {0, kLogTypeLog, kConsoleLevelError},
    };
    SetScriptLogCallback(&RecordScriptLog, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        g_ScriptLogs.clear();
        LogCapture capture;
        LogMessage("m", 0, "", 1, c.mode, 0, 0);
        ASSERT_EQ(g_ScriptLogs.size(), 1u);
        EXPECT_EQ(g_ScriptLogs[0].type, c.type);
        ASSERT_EQ(capture.Entries().size(), 1u);
        EXPECT_EQ(capture.Entries()[0].level, c.level);
    }
}

TEST_F(LoggingTest, ReentrantMessageOnSameThreadIsDropped)
{
    SetScriptLogCallback(&ReenteringScriptLog, false);
    LogCapture capture;
    LogMessage("outer", 0, "", 1, kLogModeError, 0, 0);
    ASSERT_EQ(g_ScriptLogs.size(), 1u);
    EXPECT_EQ(g_ScriptLogs[0].message, "outer");
    EXPECT_FALSE(capture.Contains("inside the callback"));
    EXPECT_TRUE(capture.Contains("outer"));
}

TEST_F(LoggingTest, WorkerThreadReachesConsoleButNotMainThreadOnlyCallback)
{
    SetScriptLogCallback(&RecordScriptLog, false);
    LogCapture capture;
    std::thread([] { LogMessage("from worker", 0, "", 1, kLogModeWarning, 0, 0); }).join();
    EXPECT_TRUE(g_ScriptLogs.empty());
    EXPECT_TRUE(capture.Contains("from worker"));

    SetScriptLogCallback(&RecordScriptLog, true);
    std::thread([] { LogMessage("again", 0, "", 1, kLogModeWarning, 0, 0); }).join();
    ASSERT_EQ(g_ScriptLogs.size(), 1u);
    EXPECT_EQ(g_ScriptLogs[0].message, "again");
}

TEST_F(LoggingTest, PreprocessorSuppliesTracesFileAndLineButNotMessage)
{
    SetLogPreprocessCallback([](std::string& message, std::string& scriptTrace, std::string& consoleTrace, int,
                                std::string& file, int& line, int, int) {
        message = "changed";
        scriptTrace = "script trace";
        consoleTrace = "console trace";
        file = "Script.cs";
        line = 99;
    });
    SetScriptLogCallback(&RecordScriptLog, false);
    LogCapture capture;
    LogMessage("original", 0, "", 1, kLogModeError, 0, 0);
    ASSERT_EQ(g_ScriptLogs.size(), 1u);
    EXPECT_EQ(g_ScriptLogs[0].message, "original");
    EXPECT_EQ(g_ScriptLogs[0].trace, "script trace");
    EXPECT_EQ(capture.Text(), "original\nconsole trace \n(Filename: Script.cs Line: 99)\n\n");
}

TEST_F(LoggingTest, RedirectResultDecidesWhetherTextPassesOn)
{
    {
        LogCapture consuming(false);
        testing::internal::CaptureStdout();
        PrintConsole("hello %d\n", 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        ASSERT_EQ(consuming.Entries().size(), 1u);
        EXPECT_EQ(consuming.Entries()[0].level, kConsoleLevelPlain);
    }
    {
        LogCapture passing(true);
        testing::internal::CaptureStdout();
        PrintConsole("hello %d\n", 2);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello 2\n");
        EXPECT_TRUE(passing.Contains("hello 2"));
    }
}

TEST_F(LoggingTest, PrintConsoleLinesSkipsEmptyLinesAndCutsLongOnes)
{
    {
        LogCapture capture;
        PrintConsoleLines("\n\nabc\r\n\r\ndef", -1);
        ASSERT_EQ(capture.Entries().size(), 2u);
        EXPECT_EQ(capture.Entries()[0].text, "abc\n");
        EXPECT_EQ(capture.Entries()[1].text, "def\n");
    }
    {
        LogCapture capture;
        PrintConsoleLines(std::string(3000, 'x').c_str(), -1);
        ASSERT_EQ(capture.Entries().size(), 3u);
        EXPECT_EQ(capture.Entries()[0].text.size(), 1024u);
        EXPECT_EQ(capture.Entries()[1].text.size(), 1024u);
        EXPECT_EQ(capture.Entries()[2].text.size(), 955u);
    }
}
