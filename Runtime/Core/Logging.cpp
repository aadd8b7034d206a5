#include "Runtime/Core/Logging.h"

#include "Runtime/Core/MainThread.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace
{
// Read by any thread that logs (workers log their errors); set by the main
// thread, so it is atomic.
std::atomic<LogRedirectCallback> g_Redirect{nullptr};
std::atomic<bool> g_ConsoleShowsScriptInformation{true};
ScriptLogCallback g_ScriptLogCallback = nullptr;
bool g_ScriptLogAnyThread = false;
LogPreprocessCallback g_Preprocess = nullptr;
// Set while this thread dispatches a message: a message logged from inside
// a callback on the same thread is dropped instead of recursing.
thread_local bool t_Dispatching = false;

void PrintConsoleLevelF(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void PrintConsoleLevelF(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintConsoleLevel(level, format, args);
    va_end(args);
}
} // namespace

LogType LogTypeForMode(int mode)
{
    if (mode & 0x20000)
        return kLogTypeException;
    if (mode & 0x102951)
        return kLogTypeError;
    if (mode & 0x2)
        return kLogTypeAssert;
    if (mode & 0x1280)
        return kLogTypeWarning;
    return kLogTypeLog;
}

ConsoleLevel ConsoleLevelForMode(int mode)
{
    if (mode & 0x404)
        return kConsoleLevelLog;
    if (mode & 0x280)
        return kConsoleLevelWarning;
    if (mode & 0x2)
        return kConsoleLevelAssert;
    return kConsoleLevelError;
}

void LogMessage(const char* message, int errorNumber, const char* file, int line, int mode, int instanceID,
                int identifier)
{
    if (message == nullptr)
        message = "";
    if (file == nullptr)
        file = "";
    LogPreprocessCallback preprocess = g_Preprocess;
    if (preprocess == nullptr)
    {
        DispatchLogMessage(message, "", "", errorNumber, file, line, mode, instanceID, identifier);
        return;
    }
    // The callback sees copies; only its file and line are taken over.
    std::string messageCopy(message);
    std::string fileCopy(file);
    std::string scriptTrace, consoleTrace;
    preprocess(messageCopy, scriptTrace, consoleTrace, errorNumber, fileCopy, line, mode, instanceID);
    // A script's log call names no file; its line then says which script
    // method logged it, the innermost frame of the trace.
    if ((mode & kLogModeNoLocationInStackTrace) && fileCopy.empty() && !consoleTrace.empty())
        fileCopy = consoleTrace.substr(0, consoleTrace.find('\n'));
    DispatchLogMessage(message, scriptTrace.c_str(), consoleTrace.c_str(), errorNumber, fileCopy.c_str(),
                       line, mode, instanceID, identifier);
}

void DispatchLogMessage(const char* message, const char* scriptStackTrace, const char* consoleStackTrace,
                        int errorNumber, const char* file, int line, int mode, int /*instanceID*/,
                        int /*identifier*/)
{
    if (t_Dispatching)
        return;
    t_Dispatching = true;

    const LogType type = LogTypeForMode(mode);
    ScriptLogCallback scriptCallback = g_ScriptLogCallback;
    if (scriptCallback != nullptr && (g_ScriptLogAnyThread || CurrentThreadIsMainThread()))
        scriptCallback(message, scriptStackTrace ? scriptStackTrace : "", type);

    // A script's plain information is for the scripts' own log callback; the
    // console shows it only when asked to (warnings and errors always).
    const bool scriptInformation =
        (mode & kLogModeScriptLog) && !(mode & (kLogModeError | kLogModeAssert | kLogModeScriptError |
                                                kLogModeWarning | kLogModeException));
    if (scriptInformation && !g_ConsoleShowsScriptInformation.load(std::memory_order_relaxed))
    {
        t_Dispatching = false;
        return;
    }

    std::string consoleText(message ? message : "");
    consoleText += "\n";
    if (consoleStackTrace)
        consoleText += consoleStackTrace;

    const int level = ConsoleLevelForMode(mode);
    if (errorNumber == 0)
        PrintConsoleLevelF(level, "%s \n(Filename: %s Line: %li)\n\n", consoleText.c_str(), file ? file : "",
                           (long)line);
    else
        PrintConsoleLevelF(level, "%s \n(Error: %li Filename: %s Line: %li)\n\n", consoleText.c_str(),
                           (long)errorNumber, file ? file : "", (long)line);

    t_Dispatching = false;
}

void SetConsoleShowsScriptInformation(bool show)
{
    g_ConsoleShowsScriptInformation.store(show, std::memory_order_relaxed);
}

void SetLogPreprocessCallback(LogPreprocessCallback callback)
{
    g_Preprocess = callback;
}

void SetScriptLogCallback(ScriptLogCallback callback, bool anyThread)
{
    g_ScriptLogCallback = callback;
    g_ScriptLogAnyThread = anyThread;
}

void SetLogRedirectCallback(LogRedirectCallback callback)
{
    g_Redirect.store(callback, std::memory_order_release);
}

LogPreprocessCallback GetLogPreprocessCallback()
{
    return g_Preprocess;
}

LogRedirectCallback GetLogRedirectCallback()
{
    return g_Redirect.load(std::memory_order_acquire);
}

void PrintConsoleLevel(int level, const char* format, va_list args)
{
    if (LogRedirectCallback redirect = g_Redirect.load(std::memory_order_acquire))
    {
        va_list copy;
        va_copy(copy, args);
        int result = redirect(level, format, copy);
        va_end(copy);
        if (result == 0)
            return;
    }
    // Errors and warnings go to standard error, so a run with its output
    // sent elsewhere still shows them (and `2>file` keeps them); the rest to
    // standard output. Whichever thread logs: the stream is read here, never
    // kept, so no thread races another to set it.
    FILE* stream =
        level == kConsoleLevelError || level == kConsoleLevelAssert || level == kConsoleLevelWarning ? stderr
                                                                                                     : stdout;
    std::vfprintf(stream, format, args);
    std::fflush(stream);
}

#define VELMO_PRINT_CONSOLE_FORM(name, level)                                                                \
    void name(const char* format, ...)                                                                       \
    {                                                                                                        \
        va_list args;                                                                                        \
        va_start(args, format);                                                                              \
        PrintConsoleLevel(level, format, args);                                                              \
        va_end(args);                                                                                        \
    }

VELMO_PRINT_CONSOLE_FORM(PrintConsole, kConsoleLevelPlain)
VELMO_PRINT_CONSOLE_FORM(PrintConsoleError, kConsoleLevelError)
VELMO_PRINT_CONSOLE_FORM(PrintConsoleAssert, kConsoleLevelAssert)
VELMO_PRINT_CONSOLE_FORM(PrintConsoleWarning, kConsoleLevelWarning)
VELMO_PRINT_CONSOLE_FORM(PrintConsoleLog, kConsoleLevelLog)

void PrintConsoleLines(const char* text, int maxPieceLength)
{
    if (text == nullptr)
        return;
    const size_t maxPiece = maxPieceLength < 0 ? 1023 : (size_t)maxPieceLength;
    if (maxPiece == 0)
        return;
    const char* p = text;
    while (*p == '\n' || *p == '\r')
        ++p;
    std::string piece;
    while (*p != '\0')
    {
        size_t length = std::strcspn(p, "\n\r");
        bool cut = length > maxPiece;
        if (cut)
            length = maxPiece;
        piece.assign(p, length);
        PrintConsole("%s\n", piece.c_str());
        p += length;
        if (!cut)
            while (*p == '\n' || *p == '\r')
                ++p;
    }
}
