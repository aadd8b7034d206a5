/*
 * Turns managed exceptions into log entries and adds managed stack traces to ordinary ones. For an
 * exception, LogScriptingException extracts message and trace, has the trace post-processed and
 * hands the result to the dispatch function. For other entries, ScriptingLogPreprocess asks
 * managed code for the current stack and fills in the caller's trace strings. Both paths meet in
 * PostprocessStacktraceNative. Since managed code run here can itself throw or log, a process-wide
 * flag and a per-thread flag stop these functions from calling each other without end.
 */
#include "Runtime/Scripting/ScriptingExceptionLogging.h"

#include <atomic>
#include <cstdio>

#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Scripting/CoreManagedTypes.h"
#include "Runtime/Scripting/InvocationArguments.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Atomic because the function can be replaced while another thread is logging; it is never null,
// as the setter puts the default back for null.
std::atomic<ScriptingExceptionDispatchFunction> g_dispatch{&DispatchLogMessage};
std::atomic<bool> g_projectFolderSet{false};
// The preprocessing step runs managed code; a log entry made meanwhile on the
// same thread gets no trace of its own rather than recursing.
thread_local bool t_inPreprocess = false;

const char* const kExceptionFileText = "currently not available on nabrix";

// Takes a pointer to the member so that the null check on the table sits in one place. The table
// is read on each call, so a method missing early on is found once the core types are loaded.
ScriptingMethodPtr CoreMethod(ScriptingMethodPtr CoreManagedTypes::*entry)
{
    const CoreManagedTypes* types = GetCoreManagedTypes();
    return types ? types->*entry : nullptr;
}

// Type name and message of one exception, as the managed utility writes them.
std::string TypeAndMessage(ScriptingObjectPtr exception)
{
    std::string text = ScriptingClassGetName(ScriptingObjectGetClass(exception));
    if (nabrix::IsSubclassOf(exception->klass, System::Exception::StaticClass()))
    {
        std::string message = ScriptingStringToUtf8(static_cast<System::Exception*>(exception)->message);
        // A message of nothing but white space is left out, giving "Type" instead of "Type: ".
        if (message.find_first_not_of(" \t\r\n") != std::string::npos)
            text += ": " + message;
    }
    return text;
}

// Without the engine's managed utility (before the scripting manager has
// loaded) the entry still names the exception: innermost type and message,
// and the traces from the innermost outwards.
void ExtractWithoutManagedUtility(ScriptingObjectPtr exception, std::string& message, std::string& trace)
{
    message.clear();
    trace.clear();
    // Walks from the outermost exception inwards and puts each trace in front of what is collected
    // so far. For A wrapping B the result is B's trace, then "Rethrow as A: message", then A's
    // trace.
    for (ScriptingObjectPtr e = exception; e;)
    {
        std::string own;
        ScriptingObjectPtr inner = nullptr;
        if (nabrix::IsSubclassOf(e->klass, System::Exception::StaticClass()))
        {
            auto* ex = static_cast<System::Exception*>(e);
            own = ScriptingStringToUtf8(ex->stackTrace);
            inner = ex->innerException;
        }
        trace = trace.empty() ? own : own + "\n" + trace;
        // Overwritten on each round, so the innermost exception's text is what remains after the
        // loop.
        message = TypeAndMessage(e);
        if (inner)
            trace = "Rethrow as " + message + "\n" + trace;
        e = inner;
    }
}
} // namespace

void SetScriptingExceptionDispatchFunction(ScriptingExceptionDispatchFunction function)
{
    g_dispatch.store(function ? function : &DispatchLogMessage);
}

void PostprocessStacktraceNative(const char* stackTrace, std::string& processed)
{
    // The project folder is set lazily, at the first trace processed after the managed utility is
    // available; until then each call tries again.
    if (!g_projectFolderSet.load())
    {
        if (ScriptingMethodPtr setFolder = CoreMethod(&CoreManagedTypes::stackTraceUtility_SetProjectFolder))
        {
            // Marked before the call, not after. If the setter throws, LogScriptingException comes
            // back into this function, and with the flag still clear it would invoke the setter
            // again, without end. A failed attempt is therefore not repeated.
            g_projectFolderSet.store(true);
            // A placeholder, so the folder text the post-processing removes
            // is never empty.
            InvocationArguments arguments;
            arguments.AddString("NabrixTOBEIMPLEMENTED");
            ScriptingObjectPtr exception = nullptr;
            ScriptingInvokeMethod(setFolder, nullptr, arguments, &exception, 0);
            if (exception)
                LogScriptingException(exception, 0);
        }
    }

    ScriptingMethodPtr postprocess = CoreMethod(&CoreManagedTypes::stackTraceUtility_PostprocessStacktrace);
    if (!postprocess)
        return;
    InvocationArguments arguments;
    arguments.AddString(stackTrace ? stackTrace : "");
    arguments.AddBoolean(true);
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = ScriptingInvokeMethod(postprocess, nullptr, arguments, &exception, 0);
    if (exception)
    {
        // Written straight to the console: LogScriptingException would run the same
        // post-processing again and could fail the same way.
        PrintConsole("Failed to postprocess stacktrace\n");
        return;
    }
    processed = ScriptingStringToUtf8(static_cast<ScriptingStringPtr>(result));
}

void ExtractScriptingExceptionInfo(ScriptingObjectPtr exception, ScriptingExceptionInfo& info)
{
    // Resetting first means that the early returns below leave empty strings and line -1, not
    // values from an earlier use of the struct.
    info = ScriptingExceptionInfo();
    if (!exception)
        return;

    std::string message, trace;
    ScriptingMethodPtr extract =
        CoreMethod(&CoreManagedTypes::stackTraceUtility_ExtractStringFromExceptionInternal);
    if (extract)
    {
        // The managed method writes its two results into these slots, whose addresses are passed
        // as arguments; they are read only once the call is known not to have thrown.
        ScriptingStringPtr messageSlot = nullptr;
        ScriptingStringPtr traceSlot = nullptr;
        InvocationArguments arguments;
        arguments.AddObject(exception);
        arguments.AddStruct(&messageSlot);
        arguments.AddStruct(&traceSlot);
        ScriptingObjectPtr second = nullptr;
        ScriptingInvokeMethod(extract, nullptr, arguments, &second, 0);
        if (second)
        {
            std::string text =
                "Couldn't extract exception string from exception (another exception of class '";
            text += ScriptingClassGetName(ScriptingObjectGetClass(second));
            text += "' was thrown while processing the stack trace)";
            ErrorString(text.c_str());
            return;
        }
        message = ScriptingStringToUtf8(messageSlot);
        trace = ScriptingStringToUtf8(traceSlot);
    }
    else
        ExtractWithoutManagedUtility(exception, message, trace);

    // When post-processing is not possible, processedTrace stays empty from the reset above, while
    // stackTrace still carries the full text.
    PostprocessStacktraceNative(trace.c_str(), info.processedTrace);
    info.message = message;
    info.stackTrace = trace;
    info.errorNumber = 0;
    info.file = kExceptionFileText;
    info.line = -1;
}

void LogScriptingException(ScriptingObjectPtr exception, int instanceID)
{
    ScriptingExceptionInfo info;
    ExtractScriptingExceptionInfo(exception, info);
    // The dispatch function gets pointers into info, which lives only until this function returns,
    // so a replacement that keeps the texts has to copy them.
    g_dispatch.load()(info.message.c_str(), info.processedTrace.c_str(), info.stackTrace.c_str(),
                      info.errorNumber, info.file.c_str(), info.line,
                      kLogModeException | kLogModeScriptError | kLogModeLog, instanceID, 0);
}

void ScriptingLogPreprocess(std::string& /*message*/, std::string& processedStackTrace,
                            std::string& stackTrace, int /*errorNumber*/, std::string& file, int& line,
                            int mode, int /*instanceID*/)
{
    // Managed code may be run only on a thread attached to the runtime, so this test comes before
    // any lookup or call.
    if (!CurrentThreadIsMainThread() || !nabrix::IsThreadAttached() || (mode & kLogModeDontExtractStacktrace))
        return;
    if (t_inPreprocess)
        return;

    ScriptingClassPtr utility = ScriptingClassFromName("VelmoEngine.dll", "VelmoEngine", "StackTraceUtility");
    ScriptingMethodPtr extract = ScriptingClassFindMethod(utility, "ExtractStackTrace", 0);
    if (!extract)
        return;

    // Stays set through the post-processing below as well, which can log in turn. Each return from
    // here on has to clear it, or this thread would get no more traces.
    t_inPreprocess = true;
    InvocationArguments arguments;
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectPtr result = ScriptingInvokeMethodNoArgs(extract, nullptr, arguments, &exception);
    if (exception)
    {
        PrintConsole("Failed to extract nabrix stacktrace from Log message\n");
        t_inPreprocess = false;
        return;
    }
    std::string trace = ScriptingStringToUtf8(static_cast<ScriptingStringPtr>(result));
    // With no managed trace the caller's strings are left exactly as they came in.
    if (trace.empty())
    {
        t_inPreprocess = false;
        return;
    }
    if (!(mode & kLogModeNoLocationInStackTrace))
    {
        char suffix[64];
        snprintf(suffix, sizeof(suffix), " line %d]", line);
        trace = trace + "\n[" + file + suffix;
    }
    stackTrace = trace;
    PostprocessStacktraceNative(trace.c_str(), processedStackTrace);
    t_inPreprocess = false;
}
