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
// -metal-stand-in: makes the Metal framework's stand-in present before the
// shell chooses its renderer, so the run goes through the engine's Metal
// device. The stand-in then acts as a device that finishes each command
// buffer as it is committed (the frame rings are reused and nothing is
// kept); it records the draws without drawing them. Says so on standard
// output.
void AppShellUseMetalStandIn();
// After a run on the stand-in: one line on standard output with the device's
// renderer number and the frames presented, draws and pipelines recorded;
// then the stand-in is taken away. Nothing without the stand-in.
void AppShellEndMetalStandIn();
// Motion sensors start the accelerometer only.
void DisableGyroscopeFeature();
extern bool gyroscopeEnabled;
