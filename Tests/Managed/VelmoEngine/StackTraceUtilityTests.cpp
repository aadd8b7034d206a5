// VelmoEngine.StackTraceUtility: trace post-processing, exception texts and
// formatted stack traces.
#include <gtest/gtest.h>

#include <string>

#include "Managed/VelmoEngine/StackTraceUtility.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Platform/Nabrix/Corlib/Diagnostics.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

using VelmoEngine::StackTraceUtility;

namespace TraceTests
{
// Checks how stack traces and exceptions are turned into text. Most tests feed fixed strings or
// hand-built exceptions to StackTraceUtility and compare the whole result, under a project folder
// that the fixture sets. The last test reads the live managed stack instead: Outer invokes Deep
// and Deep extracts the trace, which gives two known frames.
struct Probe : System::Object
{
    NABRIX_CLASS_BODY(Probe);
    // The parameters are not used; they are there so that the frame's text has a parameter list to
    // show, "(Int32, String)".
    static System::String* Deep(int32_t, System::String*) { return StackTraceUtility::ExtractStackTrace(); }
    // Calls Deep through the invoke entry, as a message send would.
    static System::String* Outer()
    {
        // The 2 is Deep's parameter count, and the arguments below must be added in the order of
        // its parameters.
        ScriptingInvocation invocation(ScriptingClassFindMethod(Probe::StaticClass(), "Deep", 2));
        invocation.AddInt(1);
        invocation.AddString("x");
        return static_cast<System::String*>(invocation.Invoke());
    }
};
} // namespace TraceTests

NABRIX_DEFINE_CLASS(TraceTests::Probe, System::Object, "TraceTests", "TraceTests", "Probe")
{
    b.Method<&TraceTests::Probe::Deep>("Deep");
    b.Method<&TraceTests::Probe::Outer>("Outer");
}

namespace
{
System::String* TraceText(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

std::string U(System::String* s)
{
    return ScriptingStringToUtf8(s);
}

class StackTraceText : public testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is static state shared with other tests, so the old value is kept here and
        // put back in TearDown.
        m_Previous = StackTraceUtility::projectFolder;
        // The closing slash is part of what gets removed: "/Users/dev/Project/Assets/Player.cs"
        // becomes "Assets/Player.cs", with no slash in front.
        StackTraceUtility::SetProjectFolder(TraceText("/Users/dev/Project/"));
    }
    void TearDown() override { StackTraceUtility::SetProjectFolder(m_Previous); }
    System::String* m_Previous = nullptr;
};

// Allocates the object and then runs its constructor by hand, without throwing it, so it has no
// stack trace until a test assigns one. A null message is passed on as null, which the constructor
// treats differently from a blank text.
template <class T> T* NewException(const char* message, System::Exception* inner = nullptr)
{
    T* e = static_cast<T*>(nabrix::ObjectNew(T::StaticClass()));
    e->Ctor(message ? TraceText(message) : nullptr, inner);
    return e;
}
} // namespace

TEST_F(StackTraceText, PostprocessingTable)
{
    struct Case
    {
        const char* input;
        bool strip;
        const char* output;
    };
    // In the second row, taking out "[0x00000]" leaves two spaces before "in", the same "  in "
    // form that the third row has from the start, and the path after it becomes "(at ...)" with
    // forward slashes. Each line that is kept ends in a newline, even where the input had none at
    // the end.
    const Case cases[] = {
        // The runtime's frame form: "at", offset and unknown file removed.
        {"  at Game.Player.Jump () [0x00012] in <filename unknown>:0", true, "Game.Player.Jump ()\n"},
        // A file with backslashes and a line number.
        {"at Game.Player.Jump () [0x00000] in C:\\Proj\\Assets\\Player.cs:42", true,
         "Game.Player.Jump () (at C:/Proj/Assets/Player.cs:42)\n"},
        // The project folder is removed.
        {"Game.Player:Jump()  in /Users/dev/Project/Assets/Player.cs:7", false,
         "Game.Player:Jump() (at Assets/Player.cs:7)\n"},
        // Engine frames: the first of two is dropped, the last one before a
        // script frame loses its location.
        {"VelmoEngine.Debug:Log(Object) (at x:1)\nVelmoEngine.Internal:Call() (at y:2)\nGame.Player:Update() "
         "(at z:3)\n",
         true, "VelmoEngine.Internal:Call()\nGame.Player:Update() (at z:3)\n"},
        {"VelmoEngine.Debug:Log(Object) (at x:1)\nVelmoEngine.Internal:Call() (at y:2)\nGame.Player:Update() "
         "(at z:3)\n",
         false,
         "VelmoEngine.Debug:Log(Object) (at x:1)\nVelmoEngine.Internal:Call() (at y:2)\nGame.Player:Update() "
         "(at z:3)\n"},
        {"System.Collections.Generic.List:Add() (at a:1)\nGame.Bag:Put() (at b:2)", true,
         "System.Collections.Generic.List:Add()\nGame.Bag:Put() (at b:2)\n"},
        // The last line is never folded.
        {"Game.A:B()\nVelmoEngine.X:Y() (at f:1)", true, "Game.A:B()\nVelmoEngine.X:Y() (at f:1)\n"},
        // Frames of no interest.
        {"(wrapper managed-to-native) X:Y()\nGame.A:B()\n(wrapper delegate-invoke) D:Invoke()\nat <0x00000> "
         "<unknown method>\n"
         "in (unmanaged) libfoo\n",
         false, "Game.A:B()\n"},
        // Location lines in brackets go only when stripping.
        {"Game.A:B()\n[Game.cs line 12]", true, "Game.A:B()\n"},
        {"Game.A:B()\n[Game.cs line 12]", false, "Game.A:B()\n[Game.cs line 12]\n"},
        // The editor's camera rendering ends the trace.
        {"Game.A:B()\nVelmoEditor.EditorGUIUtility:RenderGameViewCameras()\nGame.C:D()\n", true,
         "Game.A:B()\n"},
        {"Game.A:B()\nVelmoEditor.EditorGUIUtility:RenderGameViewCameras()\nGame.C:D()\n", false,
         "Game.A:B()\nVelmoEditor.EditorGUIUtility:RenderGameViewCameras()\nGame.C:D()\n"},
        // Blank lines and surrounding white space.
        {"  \n\tGame.A:B()  \r\n\n", true, "Game.A:B()\n"},
        // Only the last "  in " becomes the location.
        {"Game.A:Join(String  in, Int32)  in Assets/A.cs:9", true,
         "Game.A:Join(String  in, Int32) (at Assets/A.cs:9)\n"},
        // An unclosed offset stays.
        {"Game.A:B() [0x12", true, "Game.A:B() [0x12\n"},
        {"", true, ""},
    };
    // The flag is printed along with the input because several inputs appear twice, once with each
    // value of strip.
    for (const Case& c : cases)
        EXPECT_EQ(U(StackTraceUtility::PostprocessStacktrace(TraceText(c.input), c.strip)), c.output)
            << "input: " << c.input << " strip " << c.strip;
    // Null stands outside the table because the loop turns each input into a string first. It
    // gives an empty text, not an exception.
    EXPECT_EQ(U(StackTraceUtility::PostprocessStacktrace(nullptr, true)), "");
}

TEST_F(StackTraceText, SystemTraceTypes)
{
    struct Case
    {
        const char* name;
        bool system;
    };
    // The dot after the namespace counts: "VelmoEngineExtras.X:Y()" starts with "VelmoEngine" and
    // is still no system type. The name must also stand at the very start, so a line has to lose
    // its leading "at " before it is tested.
    const Case cases[] = {
        {"VelmoEngine.Debug:Log()", true},
        {"VelmoEditor.X:Y()", true},
        {"System.String:Concat()", true},
        {"VelmoScript.Lang.Builtins:F()", true},
        {"VelmoLang.Lang.X:Y()", true},
        {"Game.Player:Update()", false},
        {"VelmoEngineExtras.X:Y()", false},
        {"at VelmoEngine.Debug:Log()", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StackTraceUtility::IsSystemStacktraceType(TraceText(c.name)), c.system) << c.name;
}

TEST_F(StackTraceText, ExceptionWithInnerExceptionsReadsInnermostFirst)
{
    auto* inner = NewException<System::ArgumentException>("bad value");
    inner->stackTrace = TraceText("  at Game.Parser.Read () [0x00000] in <filename unknown>:0");
    // The blank message is deliberate: the line for this exception must then read "Rethrow as
    // InvalidOperationException", without a colon or text after it.
    auto* middle = NewException<System::InvalidOperationException>("  ", inner);
    middle->stackTrace = TraceText("  at Game.Loader.Load () [0x00000] in <filename unknown>:0");
    auto* outer = NewException<System::Exception>("load failed", middle);
    outer->stackTrace = TraceText("  at Game.Level.Start () [0x00000] in <filename unknown>:0");

    System::String* message = nullptr;
    System::String* trace = nullptr;
    StackTraceUtility::ExtractStringFromExceptionInternal(outer, message, trace);
    // The message comes from the innermost exception, the first cause. The outer text "load
    // failed" shows up just in its "Rethrow as" line.
    EXPECT_EQ(U(message), "ArgumentException: bad value");
    // The frames are expected as they were stored, with "at", the offset and the unknown file;
    // this call does not clean them up as PostprocessStacktrace does. Each "Rethrow as" line
    // stands between the frames of the inner exception and those of the exception it names.
    EXPECT_EQ(U(trace), "  at Game.Parser.Read () [0x00000] in <filename unknown>:0\n"
                        "Rethrow as InvalidOperationException\n"
                        "  at Game.Loader.Load () [0x00000] in <filename unknown>:0\n"
                        "Rethrow as Exception: load failed\n"
                        "  at Game.Level.Start () [0x00000] in <filename unknown>:0\n");
    EXPECT_EQ(U(StackTraceUtility::ExtractStringFromException(outer)), U(message) + "\n" + U(trace));

    // A message of spaces names the type alone; no message gives the class's default.
    auto* blank = NewException<System::ArgumentException>("   ");
    // Both variables still hold the texts of the nested exception and must be overwritten by this
    // call.
    StackTraceUtility::ExtractStringFromExceptionInternal(blank, message, trace);
    EXPECT_EQ(U(message), "ArgumentException");
    // An exception without a stack trace still contributes its line end.
    EXPECT_EQ(U(trace), "\n");
    auto* plain = NewException<System::Exception>(nullptr);
    StackTraceUtility::ExtractStringFromExceptionInternal(plain, message, trace);
    EXPECT_EQ(U(message), "Exception: Exception of type 'System.Exception' was thrown.");
}

TEST_F(StackTraceText, ExtractingFromWhatIsNoExceptionThrows)
{
    struct Case
    {
        System::Object* value;
        const char* message;
    };
    // Null and an object of the wrong class raise the same exception class, so the message is what
    // tells the two cases apart.
    const Case cases[] = {
        {nullptr, "ExtractStringFromExceptionInternal called with null exception"},
        {TraceText("text"),
         "ExtractStringFromExceptionInternal called with an exceptoin that was not of type System.Exception"},
    };
    for (const Case& c : cases)
    {
        System::String* message = nullptr;
        System::String* trace = nullptr;
        try
        {
            StackTraceUtility::ExtractStringFromExceptionInternal(c.value, message, trace);
            // Reached when the call returns normally. ADD_FAILURE records the failure without
            // leaving the test, so the other row still runs.
            ADD_FAILURE() << "nothing thrown";
        }
        catch (const nabrix::ManagedException& e)
        {
            auto* thrown = static_cast<System::Exception*>(e.Get());
            // Compares the class itself, so an exception of a class derived from ArgumentException
            // would fail as well.
            EXPECT_EQ(thrown->klass, System::ArgumentException::StaticClass());
            EXPECT_EQ(U(thrown->message), c.message);
        }
    }
}

TEST_F(StackTraceText, CurrentStackInnermostFirstWithoutItsOwnFrame)
{
    // The test body is native code and has no managed frame, so the trace is expected to end with
    // Outer.
    ScriptingInvocation outer(ScriptingClassFindMethod(TraceTests::Probe::StaticClass(), "Outer", 0));
    ScriptingObjectPtr result = outer.Invoke();
    // An exception in the script would be reported in this field, so it is checked before the
    // result is used as a string.
    ASSERT_EQ(outer.exception, nullptr);
    EXPECT_EQ(U(static_cast<System::String*>(result)), "TraceTests.Probe:Deep(Int32, String)\n"
                                                       "TraceTests.Probe:Outer()\n");

    // Called through the invoke entry itself, its own frame is skipped all the same.
    ScriptingInvocation direct(
        ScriptingClassFindMethod(StackTraceUtility::StaticClass(), "ExtractStackTrace", 0));
    // No other managed method is running here, so once its own frame is left out, nothing remains.
    EXPECT_EQ(U(static_cast<System::String*>(direct.Invoke())), "");

    // Frames of methods without a declaring type are skipped; file names
    // lose the project folder, except for Debug.
    auto* trace = static_cast<System::Diagnostics::StackTrace*>(
        nabrix::ObjectNew(System::Diagnostics::StackTrace::StaticClass()));
    // Skips no frames and asks for file information. With no managed method running, the capture
    // is empty, and so is its formatted text.
    trace->Ctor(0, true);
    EXPECT_EQ(trace->get_FrameCount(), 0);
    EXPECT_EQ(U(StackTraceUtility::ExtractFormattedStackTrace(trace)), "");
    {
        // Puts Deep on the managed stack for the length of this block without calling it. The
        // capture must happen inside, since the frame is gone at the closing brace.
        nabrix::FrameScope frame(ScriptingClassFindMethod(TraceTests::Probe::StaticClass(), "Deep", 2));
        // Runs the constructor again on the same object, whose earlier capture had no frames; it
        // now holds one and keeps it after the block.
        trace->Ctor(0, true);
    }
    ASSERT_EQ(trace->get_FrameCount(), 1);
    System::Diagnostics::StackFrame* frame = trace->GetFrame(0);
    // The file and line are filled in by hand so that the location part can be checked with known
    // values. The expected text shows the path without the project folder.
    frame->fileName = TraceText("/Users/dev/Project/Assets/Probe.cs");
    frame->lineNumber = 21;
    EXPECT_EQ(U(StackTraceUtility::ExtractFormattedStackTrace(trace)),
              "TraceTests.Probe:Deep(Int32, String) (at Assets/Probe.cs:21)\n");
    // With a single frame, 0 is the one valid index; past the end and below zero both give null.
    EXPECT_EQ(trace->GetFrame(1), nullptr);
    EXPECT_EQ(trace->GetFrame(-1), nullptr);
}
