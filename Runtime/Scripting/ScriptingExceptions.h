#pragma once
// Managed exceptions raised by internal-call adapters. Engine errors are
// logged, not thrown; only an adapter that received a null or destroyed
// object, a bad argument, or a request the engine's state forbids raises an
// ordinary managed exception that the calling script can catch. None of
// these functions returns: the exception unwinds from the adapter to the
// nearest managed handler (or to the invoke entry, which keeps it).
//
// Messages are formatted printf-style and cut to 5119 bytes.
#include <cstdarg>

#include "Runtime/Core/ScriptingTypes.h"

// A new instance of the core library's class nameSpace.className.
[[noreturn]] void RaiseManagedException(const char* nameSpace, const char* className, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
[[noreturn]] void RaiseManagedExceptionV(const char* nameSpace, const char* className, const char* format,
                                         va_list args);

// System.NullReferenceException
[[noreturn]] void RaiseNullReferenceException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// System.ArgumentException
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// System.Security.SecurityException
[[noreturn]] void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// System.IndexOutOfRangeException
[[noreturn]] void RaiseIndexOutOfRangeException(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
// VelmoEngine.VelmoException, from the engine's own assembly (the first of
// the scripting manager's images).
[[noreturn]] void RaiseVelmoException(const char* format, ...) __attribute__((format(printf, 1, 2)));

// System.NullReferenceException with an empty message, for a wrapper that was
// null or whose engine object is gone.
[[noreturn]] void RaiseNullReferenceForObject(ScriptingObjectPtr wrapper);

// Returns the reference; null raises System.NullReferenceException "(null)".
ScriptingObjectPtr ScriptingCheckNotNull(ScriptingObjectPtr reference);
