#pragma once
// Calling managed methods from native code. An invocation names a method, a
// target and up to ten typed arguments, calls the runtime's invoke entry and
// keeps a thrown exception instead of letting it cross native frames: the
// exception ends in the invocation (and, by default, in the log) and the call
// returns null.
//
//     ScriptingInvocation invocation(method);
//     invocation.object = instance;          // null for a static method
//     invocation.objectInstanceID = GetInstanceID();
//     invocation.Arguments().AddInt(3);
//     ScriptingObjectPtr result = invocation.Invoke();
#include <vector>

#include "Runtime/Core/ScriptingTypes.h"
#include "Runtime/Scripting/InvocationArguments.h"

// ---- method lookup (null when nothing matches) ----

// The class, then (unless kScriptingMethodSearchDontLookInBaseClasses) its
// bases, nearest first; any parameter count.
ScriptingMethodPtr FindScriptingMethodInClassHierarchy(ScriptingClassPtr klass, const char* name,
                                                       int searchFlags);
// Class by ScriptingClassFromName, then FindScriptingMethodInClassHierarchy.
ScriptingMethodPtr FindScriptingMethod(const char* assemblyName, const char* nameSpace, const char* className,
                                       const char* methodName, int searchFlags);
// Class by name, then the class's own methods only, any parameter count.
ScriptingMethodPtr FindScriptingMethodByNames(const char* assemblyName, const char* nameSpace,
                                              const char* className, const char* methodName);
// FindScriptingMethod without flags; logs an error when the method is missing.
ScriptingMethodPtr GetRequiredScriptingMethod(const char* assemblyName, const char* nameSpace,
                                              const char* className, const char* methodName);
// ScriptingClassFromName; logs an error when the class is missing.
ScriptingClassPtr GetRequiredScriptingClass(const char* assemblyName, const char* nameSpace,
                                            const char* className);
// Appends every method of the class that passes flags 1, 2 and 4, then
// (unless flag 8) those of each base class in turn.
void CollectScriptingMethods(ScriptingClassPtr klass, std::vector<ScriptingMethodPtr>& out, int searchFlags);

// ---- invocations ----

class ScriptingInvocationNoArgs
{
public:
    ScriptingInvocationNoArgs();
    explicit ScriptingInvocationNoArgs(ScriptingMethodPtr method);
    virtual ~ScriptingInvocationNoArgs() = default;

    // Calls the method; a thrown exception is stored in `exception` and in
    // *exceptionOut, logged when logException is set, and the result is null.
    virtual ScriptingObjectPtr Invoke(ScriptingObjectPtr* exceptionOut);
    virtual bool Check() const;

    // The result, or null when the method threw.
    ScriptingObjectPtr Invoke();
    // Invoke() when Check() passes, else null without calling.
    ScriptingObjectPtr InvokeChecked();
    // True when nothing was thrown and the boxed boolean result is true.
    bool InvokeReturningBool(ScriptingObjectPtr* exceptionOut);
    bool InvokeReturningBool();

    ScriptingMethodPtr method;
    // Carried with the method reference; the invoke does not consult it.
    uint8_t methodFlag;
    ScriptingObjectPtr object;
    // The native object on whose behalf the call is made (a script
    // component); only the context of a logged exception.
    int objectInstanceID;
    bool logException;
    ScriptingObjectPtr exception;

protected:
    ScriptingObjectPtr Finish(ScriptingObjectPtr result, ScriptingObjectPtr* exceptionOut);
};

class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    ScriptingInvocation();
    explicit ScriptingInvocation(ScriptingMethodPtr method);

    // method = ScriptingClassFindMethod(klass, name, -1); null when absent.
    void ConstructByClassAndName(ScriptingClassPtr klass, const char* name);
    // method = FindScriptingMethodByNames(...); null when absent.
    void ConstructByNames(const char* assemblyName, const char* nameSpace, const char* className,
                          const char* methodName);

    using ScriptingInvocationNoArgs::Invoke;
    ScriptingObjectPtr Invoke(ScriptingObjectPtr* exceptionOut) override;
    // The base check and the argument count equal to the parameter count.
    bool Check() const override;

    // Drops surplus arguments when the method takes fewer.
    void AdjustArgumentCount();

    InvocationArguments& Arguments() { return arguments; }
    void AddBoolean(bool value) { arguments.AddBoolean(value); }
    void AddInt(int32_t value) { arguments.AddInt(value); }
    void AddFloat(float value) { arguments.AddFloat(value); }
    void AddString(const char* utf8) { arguments.AddString(utf8); }
    void AddObject(ScriptingObjectPtr value) { arguments.AddObject(value); }
    void AddStruct(void* address) { arguments.AddStruct(address); }
    void AddIntPtr(void* pointer) { arguments.AddIntPtr(pointer); }

    InvocationArguments arguments;
};
