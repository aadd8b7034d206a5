#include "Runtime/Scripting/ScriptingObjectUnwrap.h"

#include "Runtime/Scripting/ScriptingRuntime.h"

Object* ScriptingWrapperToObjectOfClass(ScriptingObjectPtr wrapper, int32_t classID)
{
    if (wrapper == nullptr)
        return nullptr;
    InstanceID instanceID = ScriptingObjectGetInstanceID(wrapper);
    if (instanceID == 0)
        return nullptr;
    // A wrapper of another class (a script handing a Texture where a Transform
    // is expected, for instance) must not reach the adapter as that class.
    if (void* cached = ScriptingObjectGetCachedPtr(wrapper))
    {
        Object* object = static_cast<Object*>(cached);
        return object->IsDerivedFrom(classID) ? object : nullptr;
    }
    Object* object = InstanceIDToObject(instanceID);
    if (object != nullptr && object->IsDerivedFrom(classID))
        return object;
    return nullptr;
}

int32_t ScriptingObjectToInstanceID(ScriptingObjectPtr wrapper)
{
    return wrapper != nullptr ? ScriptingObjectGetInstanceID(wrapper) : 0;
}
