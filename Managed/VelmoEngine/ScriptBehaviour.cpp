/*
 * Connects script components and scriptable objects to the engine: construction, starting and
 * stopping coroutines, and creating instances by class name or type. Typed public overloads are
 * registered without the engine-call mark, next to differently named methods that carry it, such
 * as StartCoroutine_Auto and CreateInstanceFromType. The bodies here are thin: they pass the
 * object and its arguments to a call held in a function-local static and return what comes back.
 */
#include "Managed/VelmoEngine/ScriptBehaviour.h"

#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/ScriptAttributes.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Managed/VelmoEngine/YieldInstructions.h"
#include "Runtime/Scripting/InternalCallList.h"

using System::Collections::IEnumerator;
using VelmoEngine::Coroutine;
using VelmoEngine::ScriptableObject;
using VelmoEngine::ScriptBehaviour;
using VelmoEngine::WrapperlessIcall;

namespace
{
// A named array with static storage, because a string literal cannot be a template argument for
// DefaultValue. It holds the four letters of the word, not a null pointer.
constexpr char kNullText[] = "null";
} // namespace

NABRIX_DEFINE_CLASS(ScriptBehaviour, VelmoEngine::Behaviour, "VelmoEngine", "VelmoEngine", "ScriptBehaviour")
{
    using S = ScriptBehaviour;
    b.Constructor<&S::Ctor>();
    // StartCoroutine has three overloads, and the cast picks the one meant. They share one
    // registered name, so reflection tells them apart by parameter types.
    b.Method<static_cast<nabrix::Ref<Coroutine> (S::*)(IEnumerator*)>(&S::StartCoroutine)>("StartCoroutine");
    b.Method<&S::StartCoroutine_Auto>("StartCoroutine_Auto").Attribute<WrapperlessIcall>();
    // Parameter positions count from zero and leave out the receiver, so 1 is the value argument
    // and methodName is 0. The attribute merely records the documented default as text; passing it
    // is left to the shorter overload.
    b.Method<static_cast<nabrix::Ref<Coroutine> (S::*)(System::String*, System::Object*)>(
        &S::StartCoroutine)>("StartCoroutine")
        .Attribute<WrapperlessIcall>()
        .ParameterAttribute<VelmoEngine::Internal::DefaultValueAttribute>(
            1, &VelmoEngine::Internal::DefaultValue<kNullText>);
    b.Method<static_cast<nabrix::Ref<Coroutine> (S::*)(System::String*)>(&S::StartCoroutine)>(
         "StartCoroutine")
        .Attribute<VelmoEngine::Internal::ExcludeFromDocsAttribute>();
    // Stopping takes either the enumerator that was started or the Coroutine that starting
    // returned. The two _Auto methods below match those two kinds of handle.
    b.Method<static_cast<void (S::*)(IEnumerator*)>(&S::StopCoroutine)>("StopCoroutine");
    b.Method<static_cast<void (S::*)(Coroutine*)>(&S::StopCoroutine)>("StopCoroutine");
    b.Method<&S::StopCoroutineViaEnumerator_Auto>("StopCoroutineViaEnumerator_Auto")
        .Attribute<WrapperlessIcall>();
    b.Method<&S::StopCoroutine_Auto>("StopCoroutine_Auto").Attribute<WrapperlessIcall>();
    b.Method<&S::StopAllCoroutines>("StopAllCoroutines").Attribute<WrapperlessIcall>();
}

NABRIX_DEFINE_CLASS(ScriptableObject, VelmoEngine::Object, "VelmoEngine", "VelmoEngine", "ScriptableObject")
{
    using S = ScriptableObject;
    b.Constructor<&S::Ctor>();
    // Private and static, with the new object as parameter 0, which is the one marked writable.
    b.Method<&S::Internal_CreateScriptableObject>("Internal_CreateScriptableObject",
                                                  nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig)
        .Attribute<WrapperlessIcall>()
        .ParameterAttribute<VelmoEngine::WritableAttribute>(0);
    // The overload taking a name is an engine call itself. The one taking a type is not; the
    // engine call for types is the private CreateInstanceFromType, under a name of its own.
    b.Method<static_cast<nabrix::Ref<S> (*)(System::String*)>(&S::CreateInstance)>("CreateInstance")
        .Attribute<WrapperlessIcall>();
    b.Method<static_cast<nabrix::Ref<S> (*)(System::Type*)>(&S::CreateInstance)>("CreateInstance");
    b.Method<&S::CreateInstanceFromType>("CreateInstanceFromType",
                                         nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig)
        .Attribute<WrapperlessIcall>();
}

// Hands the object under construction to the engine, so a derived script's constructor must let
// this one run for the engine to learn of the object.
void ScriptBehaviour::Ctor()
{
    static nabrix::InternalCall<void(ScriptBehaviour*)> icall(kInternalCallLookup_ScriptBehaviour_ctor);
    icall(this);
}

// The returned Coroutine is the handle StopCoroutine_Auto accepts, so keep it if the routine may
// have to be stopped that way.
nabrix::Ref<Coroutine> ScriptBehaviour::StartCoroutine_Auto(IEnumerator* routine)
{
    static nabrix::InternalCall<Coroutine*(ScriptBehaviour*, IEnumerator*)> icall(
        kInternalCallLookup_ScriptBehaviour_StartCoroutine_Auto);
    return icall(this, routine);
}

// The routine is identified by its method name, and value travels along as a plain object. Neither
// is checked here; a null value is the documented default.
nabrix::Ref<Coroutine> ScriptBehaviour::StartCoroutine(System::String* methodName, System::Object* value)
{
    static nabrix::InternalCall<Coroutine*(ScriptBehaviour*, System::String*, System::Object*)> icall(
        kInternalCallLookup_ScriptBehaviour_StartCoroutine);
    return icall(this, methodName, value);
}

// Takes the enumerator object, not a Coroutine. Its lookup constant differs from that of
// StopCoroutine_Auto, and the two must stay matched to their parameter types.
void ScriptBehaviour::StopCoroutineViaEnumerator_Auto(IEnumerator* routine)
{
    static nabrix::InternalCall<void(ScriptBehaviour*, IEnumerator*)> icall(
        kInternalCallLookup_ScriptBehaviour_StopCoroutineViaEnumerator_Auto);
    icall(this, routine);
}

void ScriptBehaviour::StopCoroutine_Auto(Coroutine* routine)
{
    static nabrix::InternalCall<void(ScriptBehaviour*, Coroutine*)> icall(
        kInternalCallLookup_ScriptBehaviour_StopCoroutine_Auto);
    icall(this, routine);
}

void ScriptBehaviour::StopAllCoroutines()
{
    static nabrix::InternalCall<void(ScriptBehaviour*)> icall(
        kInternalCallLookup_ScriptBehaviour_StopAllCoroutines);
    icall(this);
}

// The method is static, so the object to set up comes in as self and not as this; the engine call
// has the same single parameter.
void ScriptableObject::Internal_CreateScriptableObject(ScriptableObject* self)
{
    static nabrix::InternalCall<void(ScriptableObject*)> icall(
        kInternalCallLookup_ScriptableObject_Internal_CreateScriptableObject);
    icall(self);
}

nabrix::Ref<ScriptableObject> ScriptableObject::CreateInstance(System::String* className)
{
    static nabrix::InternalCall<ScriptableObject*(System::String*)> icall(
        kInternalCallLookup_ScriptableObject_CreateInstance);
    return icall(className);
}

// Returns the base type, so a caller that wants the concrete class has to cast the result.
nabrix::Ref<ScriptableObject> ScriptableObject::CreateInstanceFromType(System::Type* type)
{
    static nabrix::InternalCall<ScriptableObject*(System::Type*)> icall(
        kInternalCallLookup_ScriptableObject_CreateInstanceFromType);
    return icall(type);
}
