#pragma once
// Direct calls of checked methods (ScriptingMakeDirectCall), inline for the
// callers that make thousands a frame: the update entries of script
// behaviours and the steps of coroutines. Each gives what the general
// invocation gives (a method that cannot be called directly, or a null
// target, goes through it).
#include "Platform/Nabrix/Runtime.h"
#include "Runtime/Core/ScriptingTypes.h"

inline nabrix::DirectCall ToNabrixDirectCall(const ScriptingDirectCall& call)
{
    nabrix::DirectCall direct;
    direct.method = call.method;
    direct.pointer = call.pointer;
    direct.kind = static_cast<nabrix::DirectCallKind>(call.kind);
    return direct;
}

// ScriptingInvokeParameterlessReturningBool.
inline bool ScriptingInvokeDirectReturningBool(const ScriptingDirectCall& call, ScriptingObjectPtr target,
                                               ScriptingObjectPtr* exception)
{
    return nabrix::InvokeDirectReturningBoolean(ToNabrixDirectCall(call), target, exception);
}

// ScriptingInvokeMethod without arguments.
inline ScriptingObjectPtr ScriptingInvokeDirectReturningObject(const ScriptingDirectCall& call,
                                                               ScriptingObjectPtr target,
                                                               ScriptingObjectPtr* exception)
{
    return nabrix::InvokeDirectReturningReference(ToNabrixDirectCall(call), target, exception);
}
