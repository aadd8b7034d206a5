/*
 * Resolves a wrapper through its instance identifier, for wrappers with no cached native pointer,
 * and reads that identifier without resolving it, giving 0 for null.
 */
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"

#include "Runtime/Scripting/ScriptingRuntime.h"

Object* ScriptingWrapperToObjectOfClassByInstanceID(ScriptingObjectPtr wrapper, int32_t classID)
{
    Object* object = InstanceIDToObject(ScriptingObjectGetInstanceID(wrapper));
    if (object != nullptr && object->IsDerivedFrom(classID))
        return object;
    return nullptr;
}

int32_t ScriptingObjectToInstanceID(ScriptingObjectPtr wrapper)
{
    return wrapper != nullptr ? ScriptingObjectGetInstanceID(wrapper) : 0;
}
