#pragma once
// The shell's start-up before the engine is touched: the uncaught-exception
// logger, the system-version flags, where the engine's console text goes,
// the configuration folder and the game controller framework's lookup.
#include <cstdarg>

class NSException;

void AppShellInit();
// The shell's own part of its library's registration (the library's table,
// RegisterShell, runs it): the application delegate, and the hook through
// which the engine closes each touch frame by polling the game controllers.
// Running it again changes nothing.
void RegisterShellServices();
void InstallUncaughtExceptionLogger();
void UncaughtExceptionLogger(const NSException& exception);
// The engine's log redirect: the text also goes to the platform log; always 1.
int AppShellLogToSystemLog(int level, const char* format, va_list args);
// Null-terminated list of the folders the font system scans.
const char* const* AppShellGetSystemFontFolders();
// Motion sensors start the accelerometer only.
void DisableGyroscopeFeature();
extern bool gyroscopeEnabled;
