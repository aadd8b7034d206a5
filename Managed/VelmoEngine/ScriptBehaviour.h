#pragma once
// VelmoEngine.ScriptBehaviour, the base class of every script component, and
// VelmoEngine.ScriptableObject, the base class of script objects that live
// without a game object. Their native side is the engine's ScriptBehaviour
// (messages, coroutines, script objects).
#include "Managed/VelmoEngine/Component.h"

namespace VelmoEngine
{
struct Coroutine;

struct ScriptBehaviour : Behaviour
{
    NABRIX_CLASS_BODY(ScriptBehaviour);

    void Ctor();
    // Runs the routine at once up to its first yield; what it yields decides
    // when it goes on (null: next frame; WaitForSeconds, WaitForFixedUpdate,
    // WaitForEndOfFrame, another Coroutine).
    nabrix::Ref<Coroutine> StartCoroutine(System::Collections::IEnumerator* routine)
    {
        return StartCoroutine_Auto(routine);
    }
    nabrix::Ref<Coroutine> StartCoroutine_Auto(System::Collections::IEnumerator* routine);
    // The iterator method of that name (with value as its one argument).
    nabrix::Ref<Coroutine> StartCoroutine(System::String* methodName, System::Object* value);
    nabrix::Ref<Coroutine> StartCoroutine(System::String* methodName)
    {
        return StartCoroutine(methodName, nullptr);
    }
    void StopCoroutine(System::Collections::IEnumerator* routine)
    {
        StopCoroutineViaEnumerator_Auto(routine);
    }
    void StopCoroutine(Coroutine* routine) { StopCoroutine_Auto(routine); }
    void StopCoroutineViaEnumerator_Auto(System::Collections::IEnumerator* routine);
    void StopCoroutine_Auto(Coroutine* routine);
    void StopAllCoroutines();
};

struct ScriptableObject : Object
{
    NABRIX_CLASS_BODY(ScriptableObject);

    // An instance made with `new` is warned about and still becomes a live
    // script object.
    void Ctor() { Internal_CreateScriptableObject(this); }
    static void Internal_CreateScriptableObject(ScriptableObject* self);
    // A new script object of the script with that class name; null (and an
    // error logged) when there is none or it is no script object.
    static nabrix::Ref<ScriptableObject> CreateInstance(System::String* className);
    static nabrix::Ref<ScriptableObject> CreateInstance(System::Type* type)
    {
        return CreateInstanceFromType(type);
    }
    // A new script object of the class; null (and an error logged) when the
    // class does not derive from ScriptableObject.
    static nabrix::Ref<ScriptableObject> CreateInstanceFromType(System::Type* type);
    template <class T> static nabrix::Ref<T> CreateInstance()
    {
        return nabrix::Cast<T>(
            CreateInstance(static_cast<System::Type*>(nabrix::GetSystemType(T::StaticClass()))));
    }
};
} // namespace VelmoEngine
