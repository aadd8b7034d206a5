#pragma once
// How internal-call adapters turn managed wrappers into engine objects.
//
// A null wrapper, or one whose instance identifier is 0, is missing. A
// wrapper whose cached native pointer is set gives that object; otherwise
// the identifier is resolved (a persistent object that is not in memory is
// loaded from its file). Either way the object is taken only when its class
// derives from T. Anything else is missing.
#include "Runtime/Core/ScriptingTypes.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

// The same for a wrapper without a cached native pointer (the identifier is
// resolved, a persistent object loaded).
Object* ScriptingWrapperToObjectOfClassByInstanceID(ScriptingObjectPtr wrapper, int32_t classID);

// The engine object of the wrapper whose class derives from classID, or null.
// Inline: every internal call unwraps its `this` and its object arguments.
inline Object* ScriptingWrapperToObjectOfClass(ScriptingObjectPtr wrapper, int32_t classID)
{
    if (wrapper == nullptr)
        return nullptr;
    if (ScriptingObjectGetInstanceID(wrapper) == 0)
        return nullptr;
    // A wrapper of another class (a script handing a Texture where a Transform
    // is expected, for instance) must not reach the adapter as that class.
    if (void* cached = ScriptingObjectGetCachedPtr(wrapper))
    {
        Object* object = static_cast<Object*>(cached);
        return object->IsDerivedFrom(classID) ? object : nullptr;
    }
    return ScriptingWrapperToObjectOfClassByInstanceID(wrapper, classID);
}

// The adapters' unwrap of `this` and required object arguments: a missing
// object raises System.NullReferenceException with an empty message.
template <class T> T* GetNativeObjectFromWrapper(ScriptingObjectPtr wrapper)
{
    Object* object = ScriptingWrapperToObjectOfClass(wrapper, T::kClassID);
    if (object == nullptr)
        RaiseNullReferenceForObject(wrapper);
    return static_cast<T*>(object);
}

// The same for arguments that may legally be null: null instead of raising.
template <class T> T* TryGetNativeObjectFromWrapper(ScriptingObjectPtr wrapper)
{
    return static_cast<T*>(ScriptingWrapperToObjectOfClass(wrapper, T::kClassID));
}

// The wrapper's instance identifier, unresolved (0 for null): for objects
// the engine keeps as references and resolves on use.
int32_t ScriptingObjectToInstanceID(ScriptingObjectPtr wrapper);

inline Object* ScriptingObjectToObject(ScriptingObjectPtr wrapper)
{
    return TryGetNativeObjectFromWrapper<Object>(wrapper);
}

// Boolean arguments arrive as 32-bit integers; any non-zero value is true.
inline bool ScriptingBoolToBool(int32_t value)
{
    return value != 0;
}
