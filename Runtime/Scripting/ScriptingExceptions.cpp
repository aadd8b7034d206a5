/*
 * Throws managed exceptions from native code. The public functions differ only in how they pick
 * the class and the message; they all end in RaiseWithMessage, which builds the exception object
 * and raises it, so control does not come back to the caller. Names are looked up in the core
 * library, except for VelmoException, which comes from the engine's assembly.
 */
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <cstdio>

#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Messages are cut to this many bytes less one (the terminating NUL).
constexpr size_t kMessageBufferSize = 5120;

// Allocates the exception, runs its parameterless constructor, replaces its
// message and throws it. A class that cannot be found (the engine's assembly
// not loaded yet) still gives the script a catchable exception: a plain
// System.Exception with the same message.
[[noreturn]] void RaiseWithMessage(ScriptingClassPtr klass, const char* message)
{
    // Anything that is not an exception class is replaced too, because the cast below writes to a
    // field that only System.Exception and its subclasses have.
    if (!klass || !nabrix::IsSubclassOf(klass, System::Exception::StaticClass()))
        klass = System::Exception::StaticClass();
    ScriptingObjectPtr exception = ScriptingObjectNew(klass);
    ScriptingObjectPtr constructorException = nullptr;
    ScriptingObjectRunConstructor(exception, &constructorException);
    // Set after the constructor has run, since the constructor may store a default message of its
    // own.
    static_cast<System::Exception*>(exception)->message = ScriptingStringNew(message);
    nabrix::Raise(exception);
}

[[noreturn]] void RaiseFormatted(ScriptingClassPtr klass, const char* format, va_list args)
{
    char buffer[kMessageBufferSize];
    // vsnprintf cuts and terminates: a text of 6000 bytes arrives as its first 5119. A null format
    // gives an empty message.
    vsnprintf(buffer, sizeof(buffer), format ? format : "", args);
    RaiseWithMessage(klass, buffer);
}

ScriptingClassPtr CorlibClass(const char* nameSpace, const char* className)
{
    return ScriptingClassFromImage(ScriptingGetCorlib(), nameSpace, className);
}
} // namespace

// Searches the core library alone, so a class name from another assembly ends up as a plain
// System.Exception.
void RaiseManagedExceptionV(const char* nameSpace, const char* className, const char* format, va_list args)
{
    RaiseFormatted(CorlibClass(nameSpace, className), format, args);
}

void RaiseManagedException(const char* nameSpace, const char* className, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseManagedExceptionV(nameSpace, className, format, args);
}

// Each generated function fixes the namespace and class name and passes its arguments on as a
// va_list, because a variable argument list cannot be handed to another variadic function
// directly.
#define VELMO_DEFINE_RAISE_(Function, Namespace, Name)                                                       \
    void Function(const char* format, ...)                                                                   \
    {                                                                                                        \
        va_list args;                                                                                        \
        va_start(args, format);                                                                              \
        RaiseManagedExceptionV(Namespace, Name, format, args);                                               \
    }

VELMO_DEFINE_RAISE_(RaiseNullReferenceException, "System", "NullReferenceException")
VELMO_DEFINE_RAISE_(RaiseArgumentException, "System", "ArgumentException")
VELMO_DEFINE_RAISE_(RaiseSecurityException, "System.Security", "SecurityException")
VELMO_DEFINE_RAISE_(RaiseIndexOutOfRangeException, "System", "IndexOutOfRangeException")
#undef VELMO_DEFINE_RAISE_

void RaiseVelmoException(const char* format, ...)
{
    const std::vector<ScriptingImagePtr>& images = GetScriptingAssemblyImages();
    // The first loaded image is taken to be the engine's assembly, so this depends on the load
    // order. Before any image is loaded, the fallback in RaiseWithMessage applies.
    ScriptingImagePtr engine = images.empty() ? nullptr : images[0];
    ScriptingClassPtr klass = ScriptingClassFromImage(engine, "VelmoEngine", "VelmoException");
    va_list args;
    va_start(args, format);
    RaiseFormatted(klass, format, args);
}

void RaiseNullReferenceForObject(ScriptingObjectPtr /*wrapper*/)
{
    RaiseWithMessage(CorlibClass("System", "NullReferenceException"), "");
}

// Returns its argument so that a check can be written inside an expression; a null reference never
// reaches the code that uses the result.
ScriptingObjectPtr ScriptingCheckNotNull(ScriptingObjectPtr reference)
{
    if (!reference)
        RaiseWithMessage(CorlibClass("System", "NullReferenceException"), "(null)");
    return reference;
}
