#pragma once
// Logged script exceptions and managed stack traces in log entries.
//
// A managed exception caught by native code becomes one log entry (mode
// exception | script error | log, log type Exception) with the innermost
// exception's type and message, the processed stack trace for scripts and
// the full trace for the console, and the instance identifier of the object
// on whose behalf the failing call was made. The text comes from the managed
// VelmoEngine.StackTraceUtility.
#include <string>

#include "Runtime/Core/ScriptingTypes.h"

struct ScriptingExceptionInfo
{
    std::string message;        // "Type: message" of the innermost exception
    std::string processedTrace; // after PostprocessStacktrace
    std::string stackTrace;     // the full trace
    int errorNumber = 0;
    std::string file;
    int line = -1;
};

// Log mode bit: no managed stack trace is attached to the entry.
constexpr int kLogModeDontExtractStacktrace = 0x40000;

// Logs the exception; instanceID names the object that made the call (0 for none).
void LogScriptingException(ScriptingObjectPtr exception, int instanceID);
void ExtractScriptingExceptionInfo(ScriptingObjectPtr exception, ScriptingExceptionInfo& info);
// Runs the managed post-processing (engine frames folded, file names and
// offsets tidied); leaves `processed` as it is when that is not possible.
void PostprocessStacktraceNative(const char* stackTrace, std::string& processed);

// The log preprocessing step: attaches the current managed stack trace to
// log entries made on the main thread while it is attached to the runtime.
// The scripting manager installs it with SetLogPreprocessCallback.
void ScriptingLogPreprocess(std::string& message, std::string& processedStackTrace, std::string& stackTrace,
                            int errorNumber, std::string& file, int& line, int mode, int instanceID);

// Where LogScriptingException hands its entry (DispatchLogMessage unless a
// test observes the entries).
typedef void (*ScriptingExceptionDispatchFunction)(const char* message, const char* scriptStackTrace,
                                                   const char* consoleStackTrace, int errorNumber,
                                                   const char* file, int line, int mode, int instanceID,
                                                   int identifier);
void SetScriptingExceptionDispatchFunction(ScriptingExceptionDispatchFunction function);
