#pragma once
// The platform log: each message is one line on standard error, led by the
// process name and id as the system log shows it. A test may divert it.
#include <cstdarg>
#include <string>

void NSLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void NSLogv(const char* format, va_list args);

// Receives each formatted message instead of standard error (null restores).
typedef void (*NSLogSink)(const std::string& message);
void NSLogSetSink(NSLogSink sink);

// Whether a message would land on the same open file as standard output
// (no sink, and standard error is that terminal or pipe too).
bool NSLogWritesToStandardOutput();
