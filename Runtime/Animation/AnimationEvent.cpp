/*
 * Delivers one animation event to the scripts of a game object. For each script component it finds
 * the method by name, picks the argument from the event according to the class of the method's
 * only parameter, invokes it and hands a non-null result on as a possible coroutine. A managed
 * event object holds only a pointer to the native record, so that pointer is set before the call
 * and cleared after it. The sending state is likewise in the record only while a call runs.
 */
#include "Runtime/Animation/AnimationEvent.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/CoreManagedTypes.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cstdio>
#include <string>

namespace
{
// The native-event field of a managed AnimationEvent, by its offset.
void** EventPointerField(ScriptingObjectPtr managedEvent)
{
    // The field is looked up by name on the object's own class, and its offset is applied to the
    // start of the object. Null means the class has no such field, and callers must check for it
    // before writing.
    ScriptingClassPtr klass = ScriptingObjectGetClass(managedEvent);
    ScriptingFieldPtr field = ScriptingClassGetFieldByName(klass, "m_Ptr");
    if (field == nullptr)
        return nullptr;
    return reinterpret_cast<void**>(reinterpret_cast<char*>(managedEvent) + ScriptingFieldGetOffset(field));
}

// Shared by the three ways a signature can fail: more than one parameter, an unsupported parameter
// class, or an event object without its pointer field. Very long names are cut to fit the buffer.
void ReportBadSignature(const char* method, ScriptBehaviour& behaviour)
{
    char message[1024];
    std::snprintf(
        message, sizeof(message),
        "Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 parameters "
        "and the parameter can only be: string, float, int, enum, Object and AnimationEvent.",
        method, behaviour.GetScriptClassName().c_str());
    LogMessage(message, 0, "", 0, kLogModeError, behaviour.GetInstanceID(), 0);
}
} // namespace

bool FireAnimationEvent(AnimationEvent& event, AnimationState* state, Velmo::Component& component)
{
    Velmo::GameObject* go = component.GetGameObjectPtr();
    if (go == nullptr || !go->IsActiveInHierarchy())
        return false;
    // This may be null. The comparisons with known classes then all fail, which leaves only
    // methods without a parameter or with an enum parameter callable.
    const CoreManagedTypes* types = GetCoreManagedTypes();
    // Handlers may add or remove components; the count is read again at every
    // step.
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        if (go->GetComponentClassIDAtIndex(i) != kClassIDScriptBehaviour)
            continue;
        auto* behaviour = dynamic_cast<ScriptBehaviour*>(go->GetComponentAtIndex(i));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        ScriptingMethodPtr method = behaviour->FindMethod(event.functionName.c_str());
        if (method == nullptr)
            continue;

        ScriptingInvocation invocation(method);
        invocation.object = behaviour->GetInstance();
        invocation.objectInstanceID = behaviour->GetInstanceID();
        invocation.logException = true;
        ScriptingObjectPtr managedEvent = nullptr;
        const int parameters = ScriptingMethodGetParamCount(method);
        if (parameters == 1)
        {
            // Classes are compared by identity, without numeric conversion: a float parameter
            // takes the event's float, while a double matches no branch and is reported.
            ScriptingClassPtr type = ScriptingClassFromType(ScriptingMethodGetParamType(method, 0));
            if (types != nullptr && type == types->systemSingle)
                invocation.AddFloat(event.floatParameter);
            else if (types != nullptr && type == types->systemInt32)
                invocation.AddInt(event.intParameter);
            else if (types != nullptr && type == types->systemString)
                invocation.AddString(event.data.c_str());
            else if (types != nullptr && type != nullptr && type == types->animationEvent)
            {
                managedEvent = ScriptingObjectNew(type);
                void** field = managedEvent != nullptr ? EventPointerField(managedEvent) : nullptr;
                if (field == nullptr)
                {
                    ReportBadSignature(event.functionName.c_str(), *behaviour);
                    continue;
                }
                *field = &event;
                invocation.AddObject(managedEvent);
            }
            else if (types != nullptr && type != nullptr &&
                     (type == types->engineObject || ScriptingClassIsSubclassOf(type, types->engineObject)))
            {
                // A reference that resolves to nothing still leads to a call, with null as the
                // argument.
                Object* target = event.objectReferenceParameter.Dereference();
                invocation.AddObject(target != nullptr ? GetOrCreateScriptingWrapper(target) : nullptr);
            }
            else if (type != nullptr && ScriptingClassIsEnum(type))
                invocation.AddInt(event.intParameter);
            else
            {
                ReportBadSignature(event.functionName.c_str(), *behaviour);
                continue;
            }
        }
        else if (parameters != 0)
        {
            ReportBadSignature(event.functionName.c_str(), *behaviour);
            continue;
        }

        // The old setting is put back instead of plain false, so an event fired from inside
        // another handler does not switch immediate destruction on again for the outer call. The
        // behaviour is used again after the invocation.
        const bool previous = GetDisableImmediateDestroy();
        SetDisableImmediateDestroy(true);
        event.stateSender = state;
        ScriptingObjectPtr result = invocation.Invoke();
        SetDisableImmediateDestroy(previous);
        // The handler may have destroyed its own script, so the instance is tested again before a
        // coroutine is started on it.
        if (result != nullptr && ScriptBehaviour::IsInstanceAlive(behaviour->GetInstance()))
            behaviour->TryCreateCoroutineFromResult(method, result);
        event.stateSender = nullptr;
        if (managedEvent != nullptr)
        {
            // The script may keep the object; it must not reach the clip's
            // record any more.
            if (void** field = EventPointerField(managedEvent))
                *field = nullptr;
        }
    }
    // True says only that the object was active; it is returned even when no script has the
    // method.
    return true;
}
