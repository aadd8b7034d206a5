/*
 * Logs through LogMessage, DispatchLogMessage and the PrintConsole functions, then checks what
 * arrives at two places: the script callback and the console. Console entries are read from a
 * LogCapture, while the script callbacks append to a vector at namespace scope. A preprocess
 * callback, where a test installs one, supplies the traces, file and line used for both outputs.
 * Installed callbacks stay in force after the call that set them, so the fixture removes them
 * after each test. Worker threads are joined before their results are read.
 */
#include "Runtime/Core/Logging.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// Holds copies of the message and trace, so a record stays valid after the callback's pointers are
// gone.
struct ScriptLogRecord
{
    std::string message;
    std::string trace;
    LogType type;
};
// No lock guards this vector. Tests that log from a worker join it before the main thread touches
// the records again.
std::vector<ScriptLogRecord> g_ScriptLogs;

void RecordScriptLog(const char* message, const char* trace, LogType type)
{
    g_ScriptLogs.push_back({message, trace, type});
}

// Records first and logs second. If the nested message were dispatched, it would arrive here again
// and recurse without end, so a single record shows that it was refused.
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
        // A callback left installed would go on recording, or replacing traces, in whichever test
        // runs next.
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
    // The empty file name sits between two fixed spaces, hence the double space after "Filename:".
    // The line holding one space follows the empty stack trace.
    EXPECT_EQ(capture.Entries()[0].text, "Couldn't load physics\n \n(Filename:  Line: 315)\n\n");
}

TEST_F(LoggingTest, ConsoleFormatWithErrorNumber)
{
    LogCapture capture;
    LogMessage("bad", -7, "File.cpp", 12, kLogModeWarning, 0, 0);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].level, kConsoleLevelWarning);
    // A non-zero error number puts "Error: -7 " ahead of the file name; with 0 that part is left
    // out entirely.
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
    // Type and level are derived separately and may disagree. 0x804 is an error to scripts but
    // plain log on the console, and 0x20104 is an exception that also prints at log level. Mode 0
    // falls to different defaults: log for the type, error for the level.
    const Case cases[] = {
        {0x1, kLogTypeError, kConsoleLevelError},
        {0x200, kLogTypeWarning, kConsoleLevelWarning},
        {0x4, kLogTypeLog, kConsoleLevelLog},
        {0x11, kLogTypeError, kConsoleLevelError},
        {0x8011, kLogTypeError, kConsoleLevelError},
        {0x804, kLogTypeError, kConsoleLevelLog},
        {0x2, kLogTypeAssert, kConsoleLevelAssert},
        {0x4400, kLogTypeLog, kConsoleLevelLog},
        {0x4200, kLogTypeWarning, kConsoleLevelWarning},
        {0x4100, kLogTypeError, kConsoleLevelError},
        {0x20104, kLogTypeException, kConsoleLevelLog},
        {0x40200, kLogTypeWarning, kConsoleLevelWarning},
        {0, kLogTypeLog, kConsoleLevelError},
    };
    SetScriptLogCallback(&RecordScriptLog, false);
    for (const Case& c : cases)
    {
        // The mode is printed in decimal on failure, so 0x8011 shows as 32785.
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
    // The nested message is dropped from the console as well, not just kept from the callback.
    EXPECT_FALSE(capture.Contains("inside the callback"));
    EXPECT_TRUE(capture.Contains("outer"));
}

TEST_F(LoggingTest, WorkerThreadReachesConsoleButNotMainThreadOnlyCallback)
{
    // With false, the callback hears the main thread alone; with true, as set further down, it
    // hears workers too.
    SetScriptLogCallback(&RecordScriptLog, false);
    LogCapture capture;
    std::thread([] { LogMessage("from worker", 0, "", 1, kLogModeWarning, 0, 0); }).join();
    EXPECT_TRUE(g_ScriptLogs.empty());
    EXPECT_TRUE(capture.Contains("from worker"));

    SetScriptLogCallback(&RecordScriptLog, true);
    std::thread([] { LogMessage("again", 0, "", 1, kLogModeWarning, 0, 0); }).join();
    // One record, not two: the earlier worker message was skipped for the callback, not queued
    // until a callback accepting other threads was set.
    ASSERT_EQ(g_ScriptLogs.size(), 1u);
    EXPECT_EQ(g_ScriptLogs[0].message, "again");
}

TEST_F(LoggingTest, PreprocessorSuppliesTracesFileAndLineButNotMessage)
{
    SetLogPreprocessCallback(
        [](std::string& message, std::string& scriptTrace, std::string& consoleTrace, int, std::string& file,
           int& line, int, int)
        {
            // The message is passed by reference like the other strings, yet this change shows up
            // in neither output.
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
    // This console trace has no newline of its own, so the fixed " \n" follows it on the same
    // line. File and line come from the preprocessor, replacing the empty name and 1.
    EXPECT_EQ(capture.Text(), "original\nconsole trace \n(Filename: Script.cs Line: 99)\n\n");
}

TEST_F(LoggingTest, RedirectResultDecidesWhetherTextPassesOn)
{
    {
        // The argument is the redirect's result: false consumes the text, so nothing reaches
        // stdout, and true lets it through.
        LogCapture consuming(false);
        testing::internal::CaptureStdout();
        PrintConsole("hello %d\n", 1);
        // Fetching the text also ends the stdout capture, which must happen before the second
        // block starts its own, as only one can be active.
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
        // Both \r and \n end a line, and the empty lines between them yield no entry. "def" gains
        // a newline although the input ends without one.
        PrintConsoleLines("\n\nabc\r\n\r\ndef", -1);
        ASSERT_EQ(capture.Entries().size(), 2u);
        EXPECT_EQ(capture.Entries()[0].text, "abc\n");
        EXPECT_EQ(capture.Entries()[1].text, "def\n");
    }
    {
        LogCapture capture;
        PrintConsoleLines(std::string(3000, 'x').c_str(), -1);
        ASSERT_EQ(capture.Entries().size(), 3u);
        // A limit of -1 selects pieces of 1023 characters, each followed by a newline. So 3000
        // characters split into 1023 + 1023 + 954, giving entries of 1024, 1024 and 955.
        EXPECT_EQ(capture.Entries()[0].text.size(), 1024u);
        EXPECT_EQ(capture.Entries()[1].text.size(), 1024u);
        EXPECT_EQ(capture.Entries()[2].text.size(), 955u);
    }
}

TEST_F(LoggingTest, PrintConsoleFormsUseTheirLevels)
{
    LogCapture capture;
    PrintConsoleError("e%d", 0);
    PrintConsoleAssert("a%d", 1);
    PrintConsoleWarning("w%d", 2);
    PrintConsoleLog("l%d", 3);
    PrintConsole("p%d", 5);
    // Plain numbers pin the values of the level constants; 4 is used by none of these functions.
    // The texts also show that no newline is added here, unlike in PrintConsoleLines.
    const std::pair<int, const char*> expected[] = {{0, "e0"}, {1, "a1"}, {2, "w2"}, {3, "l3"}, {5, "p5"}};
    ASSERT_EQ(capture.Entries().size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(capture.Entries()[i].level, expected[i].first);
        EXPECT_EQ(capture.Entries()[i].text, expected[i].second);
    }
}

namespace
{
struct PreprocessRecord
{
    std::string message;
    int errorNumber;
    std::string file;
    int line;
    int mode;
    int instanceID;
};
// Lives at namespace scope because the lambda that fills it captures nothing.
std::vector<PreprocessRecord> g_Preprocessed;
} // namespace

TEST_F(LoggingTest, PreprocessorReceivesTheMessageDetails)
{
    // The fixture clears only the script records, so without this a repeated run in one process
    // would find the earlier record too.
    g_Preprocessed.clear();
    SetLogPreprocessCallback(
        [](std::string& message, std::string&, std::string&, int errorNumber, std::string& file, int& line,
           int mode, int instanceID) {
            g_Preprocessed.push_back({message, errorNumber, file, line, mode, instanceID});
        });
    LogCapture capture;
    // The numbers all differ, so two swapped arguments would fail a check. The callback has no
    // parameter for the last one, 99.
    LogMessage("details", 3, "Source.cpp", 42, 0x4200, 1234, 99);
    ASSERT_EQ(g_Preprocessed.size(), 1u);
    EXPECT_EQ(g_Preprocessed[0].message, "details");
    EXPECT_EQ(g_Preprocessed[0].errorNumber, 3);
    EXPECT_EQ(g_Preprocessed[0].file, "Source.cpp");
    EXPECT_EQ(g_Preprocessed[0].line, 42);
    EXPECT_EQ(g_Preprocessed[0].mode, 0x4200);
    EXPECT_EQ(g_Preprocessed[0].instanceID, 1234);
    // The instance and second identifiers appear in no output.
    EXPECT_EQ(capture.Text(), "details\n \n(Error: 3 Filename: Source.cpp Line: 42)\n\n");
}

TEST_F(LoggingTest, DispatchTakesTheCallersOwnStackTraces)
{
    SetScriptLogCallback(&RecordScriptLog, false);
    LogCapture capture;
    DispatchLogMessage("boom", "script trace", "console trace\n", 0, "", 0, 0x20104, 0, 0);
    ASSERT_EQ(g_ScriptLogs.size(), 1u);
    EXPECT_EQ(g_ScriptLogs[0].type, kLogTypeException);
    EXPECT_EQ(g_ScriptLogs[0].trace, "script trace");
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].level, kConsoleLevelLog);
    // Here the trace ends in its own newline, so the fixed " \n" stands on a line by itself. The
    // script trace goes to the callback and does not appear on the console.
    EXPECT_EQ(capture.Entries()[0].text, "boom\nconsole trace\n \n(Filename:  Line: 0)\n\n");
}

namespace
{
// Logs from a worker thread while the main thread is inside its dispatch:
// only re-entry on the same thread is refused.
void LogFromWorkerDuringDispatch(const char* message, const char* trace, LogType type)
{
    RecordScriptLog(message, trace, type);
    // The worker's message comes back to this same callback; the comparison stops it from starting
    // yet another worker. Joining here keeps the main thread inside its dispatch while the worker
    // logs, so a lock held across the callback and needed by the worker would deadlock.
    if (std::string(message) == "outer")
        std::thread([] { LogMessage("worker during dispatch", 0, "", 1, kLogModeLog, 0, 0); }).join();
}
} // namespace

TEST_F(LoggingTest, OtherThreadsMayDispatchAtTheSameTime)
{
    // True is needed for the worker's message to reach the callback at all.
    SetScriptLogCallback(&LogFromWorkerDuringDispatch, true);
    LogCapture capture;
    LogMessage("outer", 0, "", 1, kLogModeLog, 0, 0);
    ASSERT_EQ(g_ScriptLogs.size(), 2u);
    EXPECT_EQ(g_ScriptLogs[1].message, "worker during dispatch");
    EXPECT_TRUE(capture.Contains("worker during dispatch"));
    // The flag is cleared after each dispatch.
    LogMessage("next", 0, "", 1, kLogModeLog, 0, 0);
    EXPECT_TRUE(capture.Contains("next"));
}

TEST_F(LoggingTest, PrintConsoleLinesCutsAtPieceLengthAndLineBreaks)
{
    struct Case
    {
        std::string text;
        int maxPiece;
        std::vector<std::string> lines;
    };
    // A break just after a full piece adds no empty entry: 1023 characters and "\n" make one line,
    // while 1024 make a full piece and a single "a". With a limit of 3, "abcdefg" becomes "abc",
    // "def" and "g". Input holding only breaks, or nothing, prints nothing.
    const Case cases[] = {
        {std::string(1023, 'a') + "\nb", -1, {std::string(1023, 'a'), "b"}},
        {std::string(1024, 'a') + "\n", -1, {std::string(1023, 'a'), "a"}},
        {"abcdefg", 3, {"abc", "def", "g"}},
        {"abc\n\n\r\rdef\r", 3, {"abc", "def"}},
        {"\r\n\n", -1, {}},
        {"", -1, {}},
        {"50%s of %d", -1, {"50%s of %d"}}, // the text is never a format
    };
    for (const Case& c : cases)
    {
        // Keeps the label short for the long inputs; substr accepts shorter and empty strings as
        // well.
        SCOPED_TRACE(c.text.substr(0, 20));
        LogCapture capture;
        PrintConsoleLines(c.text.c_str(), c.maxPiece);
        ASSERT_EQ(capture.Entries().size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i)
        {
            EXPECT_EQ(capture.Entries()[i].text, c.lines[i] + "\n");
            EXPECT_EQ(capture.Entries()[i].level, kConsoleLevelPlain);
        }
    }
}

TEST_F(LoggingTest, MessageTextIsNeverTreatedAsAFormat)
{
    LogCapture capture;
    // Passed on as a printf format, this text would make %s, %d and %n fetch arguments that do not
    // exist.
    LogMessage("100%s %d %n", 0, "", 7, kLogModeError, 0, 0);
    EXPECT_EQ(capture.Text(), "100%s %d %n\n \n(Filename:  Line: 7)\n\n");
}

TEST_F(LoggingTest, AScriptsLogCallNamesItsMethodAndItsPlainInformationCanStayOffTheConsole)
{
    // The trace as the scripting bridge makes it: the logging method first.
    SetLogPreprocessCallback(
        [](std::string&, std::string& scriptTrace, std::string& consoleTrace, int, std::string&, int&, int,
           int)
        {
            scriptTrace = "Game.Title:Start()\n";
            consoleTrace = "Game.Title:Start()\nNabrix.Iterator:MoveNext()\n";
        });
    SetScriptLogCallback(&RecordScriptLog, false);
    struct Case
    {
        int mode;
        bool onConsoleByDefault; // with the scripts' information off
        const char* file;        // the file the console names
    };
    // The rows with the 0x4000 bit show the trace's first line, without its newline, where the
    // empty file name would stand. The remaining two keep the empty name although the same trace
    // is printed.
    const Case cases[] = {
        {0x4400, false, "Game.Title:Start()"}, // Debug.Log
        {0x4200, true, "Game.Title:Start()"},  // Debug.LogWarning
        {0x4100, true, "Game.Title:Start()"},  // Debug.LogError
        {kLogModeLog, true, ""},               // the engine's own information keeps its file
        {kLogModeScriptLog, false, ""},        // script information without the no-location bit
    };
    for (bool show : {true, false})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.mode) + (show ? " shown" : " default"));
            SetConsoleShowsScriptInformation(show);
            g_ScriptLogs.clear();
            LogCapture capture;
            LogMessage("hello", 0, "", 0, c.mode, 0, 0);
            // Put back before the checks because TearDown does not reset this switch. Left off, it
            // would keep a 0x4400 message from the console, which the mode table test expects to
            // see there.
            SetConsoleShowsScriptInformation(true);
            EXPECT_EQ(g_ScriptLogs.size(), 1u) << "the scripts' callback always hears it";
            // With the switch off, 0x4400 and kLogModeScriptLog must leave the console empty,
            // while warnings, errors and the engine's own information still print in full.
            if (show || c.onConsoleByDefault)
                EXPECT_EQ(capture.Text(),
                          std::string("hello\nGame.Title:Start()\nNabrix.Iterator:MoveNext()\n \n"
                                      "(Filename: ") +
                              c.file + " Line: 0)\n\n");
            else
                EXPECT_EQ(capture.Text(), "");
        }
}
