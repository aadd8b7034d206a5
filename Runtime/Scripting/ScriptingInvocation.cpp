/*
 * Finds managed methods and classes by name and calls methods so that a managed exception comes
 * back as a value. A lookup that misses gives null, and the two GetRequired functions also log it.
 * Both Invoke overrides clear the exception slot, call the runtime and pass the outcome to Finish,
 * the one place where a throw is recorded, logged and turned into a null result. A null result can
 * thus mean a throw or a method that returned null; the exception field tells the two apart.
 */
#include "Runtime/Scripting/ScriptingInvocation.h"

#include <cstdio>

#include "Platform/Nabrix/Runtime.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/ScriptingHooks.h"
#include "Runtime/Scripting/ScriptingExceptionLogging.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

// ---------------------------------------------------------------- method lookup

ScriptingMethodPtr FindScriptingMethodInClassHierarchy(ScriptingClassPtr klass, const char* name,
                                                       int searchFlags)
{
    for (ScriptingClassPtr k = klass; k; k = ScriptingClassGetParent(k))
    {
        // The -1 accepts any parameter count, so overloads are not told apart here; the nearest
        // class with a match wins.
        if (ScriptingMethodPtr m = ScriptingClassFindMethodWithFlags(k, name, -1, searchFlags))
            return m;
        // Tested after the lookup, so the class itself is searched even with this flag. A null
        // class skips the loop and gives null.
        if (searchFlags & kScriptingMethodSearchDontLookInBaseClasses)
            break;
    }
    return nullptr;
}

ScriptingMethodPtr FindScriptingMethod(const char* assemblyName, const char* nameSpace, const char* className,
                                       const char* methodName, int searchFlags)
{
    ScriptingClassPtr klass = ScriptingClassFromName(assemblyName, nameSpace, className);
    return FindScriptingMethodInClassHierarchy(klass, methodName, searchFlags);
}

ScriptingMethodPtr FindScriptingMethodByNames(const char* assemblyName, const char* nameSpace,
                                              const char* className, const char* methodName)
{
    ScriptingClassPtr klass = ScriptingClassFromName(assemblyName, nameSpace, className);
    // A method that only a base class declares is not found this way, unlike with
    // FindScriptingMethod.
    return ScriptingClassFindMethodWithFlags(klass, methodName, -1, kScriptingMethodSearchNone);
}

ScriptingMethodPtr GetRequiredScriptingMethod(const char* assemblyName, const char* nameSpace,
                                              const char* className, const char* methodName)
{
    ScriptingMethodPtr method =
        FindScriptingMethod(assemblyName, nameSpace, className, methodName, kScriptingMethodSearchNone);
    if (!method)
    {
        char message[1024];
        // Null names are printed as empty text because %s must not receive null; longer messages
        // are cut to fit the buffer.
        snprintf(message, sizeof(message), "Unable to find method %s in [%s]%s.%s",
                 methodName ? methodName : "", assemblyName ? assemblyName : "", nameSpace ? nameSpace : "",
                 className ? className : "");
        ErrorString(message);
    }
    return method;
}

ScriptingClassPtr GetRequiredScriptingClass(const char* assemblyName, const char* nameSpace,
                                            const char* className)
{
    ScriptingClassPtr klass = ScriptingClassFromName(assemblyName, nameSpace, className);
    if (!klass)
    {
        char message[1024];
        snprintf(message, sizeof(message), "Unable to find type [%s]%s.%s", assemblyName ? assemblyName : "",
                 nameSpace ? nameSpace : "", className ? className : "");
        ErrorString(message);
    }
    return klass;
}

void CollectScriptingMethods(ScriptingClassPtr klass, std::vector<ScriptingMethodPtr>& out, int searchFlags)
{
    // The flag that stops the walk is left out of the filter. A search with that flag alone
    // therefore has filter 0 and takes every method of the one class.
    const int filter = searchFlags & (kScriptingMethodSearchInstanceOnly | kScriptingMethodSearchStaticOnly |
                                      kScriptingMethodSearchParameterless);
    std::vector<ScriptingMethodPtr> own;
    for (ScriptingClassPtr k = klass; k; k = ScriptingClassGetParent(k))
    {
        // Emptied for each class so that a derived class's methods are not appended again on its
        // base's turn. The caller's vector is not cleared, and a method that is overridden can
        // appear once for each class declaring it.
        own.clear();
        ScriptingClassGetMethods(k, own);
        for (ScriptingMethodPtr m : own)
            if (filter == 0 || MethodMatchesSearchFilter(filter, ScriptingMethodIsInstance(m) ? 1 : 0,
                                                         ScriptingMethodGetParamCount(m)))
                out.push_back(m);
        if (searchFlags & kScriptingMethodSearchDontLookInBaseClasses)
            break;
    }
}

// ---------------------------------------------------------------- invocations

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs() : ScriptingInvocationNoArgs(nullptr) {}

ScriptingInvocationNoArgs::ScriptingInvocationNoArgs(ScriptingMethodPtr m)
    : method(m), methodFlag(0), object(nullptr), objectInstanceID(0), logException(true), exception(nullptr)
{
}

ScriptingObjectPtr ScriptingInvocationNoArgs::Finish(ScriptingObjectPtr result,
                                                     ScriptingObjectPtr* exceptionOut)
{
    // Overwritten on success too, so an exception kept from an earlier call does not outlive the
    // next one. This relies on the caller having nulled *exceptionOut before the call.
    exception = *exceptionOut;
    if (!exception)
        return result;
    if (logException)
        LogScriptingException(exception, objectInstanceID);
    return nullptr;
}

ScriptingObjectPtr ScriptingInvocationNoArgs::Invoke(ScriptingObjectPtr* exceptionOut)
{
    *exceptionOut = nullptr;
    InvocationArguments none;
    ScriptingObjectPtr result = ScriptingInvokeMethodNoArgs(method, object, none, exceptionOut);
    return Finish(result, exceptionOut);
}

bool ScriptingInvocationNoArgs::Check() const
{
    // There are no arguments to compare here; ScriptingInvocation adds the count test.
    return true;
}

ScriptingObjectPtr ScriptingInvocationNoArgs::Invoke()
{
    ScriptingObjectPtr thrown = nullptr;
    // A virtual call: on a ScriptingInvocation it reaches the override that passes the arguments.
    // The exception stays readable in the exception field after the local is gone.
    return Invoke(&thrown);
}

ScriptingObjectPtr ScriptingInvocationNoArgs::InvokeChecked()
{
    if (!Check())
        return nullptr;
    return Invoke();
}

bool ScriptingInvocationNoArgs::InvokeReturningBool(ScriptingObjectPtr* exceptionOut)
{
    ScriptingObjectPtr result = Invoke(exceptionOut);
    if (*exceptionOut || !result)
        return false;
    // The class must be exactly the boolean one before the box is read as a bool; a method
    // returning a boxed int 1 gives false.
    if (ScriptingObjectGetClass(result) != nabrix::PrimitiveClass(nabrix::kTypeBoolean))
        return false;
    return *static_cast<const bool*>(nabrix::Unbox(result));
}

bool ScriptingInvocationNoArgs::InvokeReturningBool()
{
    ScriptingObjectPtr thrown = nullptr;
    return InvokeReturningBool(&thrown);
}

ScriptingInvocation::ScriptingInvocation() : ScriptingInvocationNoArgs(nullptr) {}

ScriptingInvocation::ScriptingInvocation(ScriptingMethodPtr m) : ScriptingInvocationNoArgs(m) {}

void ScriptingInvocation::ConstructByClassAndName(ScriptingClassPtr klass, const char* name)
{
    // Replaces only the method; target, arguments and logging choice stay as they were.
    method = ScriptingClassFindMethod(klass, name, -1);
}

void ScriptingInvocation::ConstructByNames(const char* assemblyName, const char* nameSpace,
                                           const char* className, const char* methodName)
{
    method = FindScriptingMethodByNames(assemblyName, nameSpace, className, methodName);
}

ScriptingObjectPtr ScriptingInvocation::Invoke(ScriptingObjectPtr* exceptionOut)
{
    *exceptionOut = nullptr;
    ScriptingObjectPtr result = ScriptingInvokeMethod(method, object, arguments, exceptionOut, 0);
    return Finish(result, exceptionOut);
}

bool ScriptingInvocation::Check() const
{
    return ScriptingInvocationNoArgs::Check() && arguments.MatchesParameterCount(method);
}

void ScriptingInvocation::AdjustArgumentCount()
{
    // With three arguments and a method of two parameters, the third is dropped and the count test
    // in Check then passes. With one argument nothing is added, and Check still fails.
    arguments.AdjustArgumentCount(method);
}
