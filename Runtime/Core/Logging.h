#pragma once
// The central log call. Engine errors, warnings and information go through
// LogMessage; nothing in the engine throws for them.
#include <cstdarg>
#include <string>

enum LogMode : int
{
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeFatal = 0x10,
    kLogModeScriptError = 0x100,
    kLogModeWarning = 0x200,
    kLogModeScriptLog = 0x400,
    kLogModeScriptMethodError = 0x800,
    kLogModeNoLocationInStackTrace = 0x4000,
    kLogModeInternalError = 0x8000,
    kLogModeException = 0x20000,
};

// The scripting API's LogType.
enum LogType
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
};

enum ConsoleLevel
{
    kConsoleLevelError = 0,
    kConsoleLevelAssert = 1,
    kConsoleLevelWarning = 2,
    kConsoleLevelLog = 3,
    kConsoleLevelPlain = 5,
};

// Returns 0 when it consumed the text.
typedef int (*LogRedirectCallback)(int level, const char* format, va_list args);
typedef void (*ScriptLogCallback)(const char* message, const char* stackTrace, LogType type);
typedef void (*LogPreprocessCallback)(std::string& message, std::string& scriptStackTrace,
                                      std::string& consoleStackTrace, int errorNumber, std::string& file,
                                      int& line, int mode, int instanceID);

void LogMessage(const char* message, int errorNumber, const char* file, int line, int mode, int instanceID,
                int identifier);
void DispatchLogMessage(const char* message, const char* scriptStackTrace, const char* consoleStackTrace,
                        int errorNumber, const char* file, int line, int mode, int instanceID,
                        int identifier);

void SetLogPreprocessCallback(LogPreprocessCallback callback);
void SetScriptLogCallback(ScriptLogCallback callback, bool anyThread);
void SetLogRedirectCallback(LogRedirectCallback callback);
// Whether the console shows scripts' plain information (Debug.Log); their
// warnings and errors, and the scripts' log callback, are not affected. On
// by default; the player turns it off unless started with -verbose.
void SetConsoleShowsScriptInformation(bool show);
// The callbacks in place, for a caller that installs its own for a while and
// then puts them back.
LogPreprocessCallback GetLogPreprocessCallback();
LogRedirectCallback GetLogRedirectCallback();

// Mapping of mode bits, exposed for the scripting bridge and for tests.
LogType LogTypeForMode(int mode);
ConsoleLevel ConsoleLevelForMode(int mode);

void PrintConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintConsoleLevel(int level, const char* format, va_list args);
void PrintConsoleError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintConsoleAssert(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintConsoleWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintConsoleLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintConsoleLines(const char* text, int maxPieceLength);

// Engine call sites pass an empty file name and their line number.
#define ErrorString(msg) LogMessage((msg), 0, "", __LINE__, kLogModeError, 0, 0)
#define ErrorStringObject(msg, instanceID) LogMessage((msg), 0, "", __LINE__, kLogModeError, (instanceID), 0)
#define WarningString(msg) LogMessage((msg), 0, "", __LINE__, kLogModeWarning, 0, 0)
#define WarningStringObject(msg, instanceID)                                                                 \
    LogMessage((msg), 0, "", __LINE__, kLogModeWarning, (instanceID), 0)
#define LogString(msg) LogMessage((msg), 0, "", __LINE__, kLogModeLog, 0, 0)
#define FatalErrorString(msg) LogMessage((msg), 0, "", __LINE__, kLogModeError | kLogModeFatal, 0, 0)
#define InternalFatalErrorString(msg)                                                                        \
    LogMessage((msg), 0, "", __LINE__, kLogModeError | kLogModeFatal | kLogModeInternalError, 0, 0)
