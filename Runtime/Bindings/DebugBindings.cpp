// The internal calls of VelmoEngine.Debug: script text into the engine log.
#include "Runtime/Core/Logging.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptionLogging.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <string>

namespace
{
// Script entries are logged without the engine's source location: the log's
// preprocessing step puts the script's own trace and location there.
constexpr int kScriptLogMode = kLogModeScriptLog | kLogModeNoLocationInStackTrace;     // 0x4400
constexpr int kScriptWarningMode = kLogModeWarning | kLogModeNoLocationInStackTrace;   // 0x4200
constexpr int kScriptErrorMode = kLogModeScriptError | kLogModeNoLocationInStackTrace; // 0x4100

int InstanceIDOrZero(ScriptingObjectPtr obj)
{
    return obj != nullptr ? ScriptingObjectGetInstanceID(obj) : 0;
}

void Debug_CUSTOM_INTERNAL_CALL_DrawLine(void*, void*, void*, float, int32_t)
{
    // The player draws no debug lines.
}

void Debug_CUSTOM_Internal_Log(int32_t level, ScriptingStringPtr msg, ScriptingObjectPtr obj)
{
    const int mode = level == 0 ? kScriptLogMode : level == 1 ? kScriptWarningMode : kScriptErrorMode;
    const std::string text = ScriptingStringToUtf8(msg);
    LogMessage(text.c_str(), 0, "", 0, mode, InstanceIDOrZero(obj), 0);
}

void Debug_CUSTOM_Internal_LogException(ScriptingObjectPtr exception, ScriptingObjectPtr obj)
{
    // Nothing to report: the caller's mistake, raised where it was made.
    if (exception == nullptr)
        RaiseNullReferenceException("exception");
    LogScriptingException(exception, InstanceIDOrZero(obj));
}

bool Debug_CUSTOM_get_isDebugBuild()
{
    // Before the build settings are loaded nothing says this is a debug build.
    const BuildSettings* settings = GetBuildSettingsPointer();
    return settings != nullptr && settings->isDebugBuild;
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION(Debug_INTERNAL_CALL_DrawLine, Debug_CUSTOM_INTERNAL_CALL_DrawLine)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(Debug_Internal_Log, Debug_CUSTOM_Internal_Log)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(Debug_Internal_LogException, Debug_CUSTOM_Internal_LogException)
VELMO_INTERNAL_CALL_REGISTRATION_ANY_THREAD(Debug_get_isDebugBuild, Debug_CUSTOM_get_isDebugBuild)
