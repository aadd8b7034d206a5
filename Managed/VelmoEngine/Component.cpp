/*
 * Registers the managed classes Component and Behaviour with the runtime and forwards their
 * members to the native engine. A forwarding member keeps its internal call in a function-local
 * static, built on the first call and reused afterwards, and passes itself as the first argument.
 * Searches through children and parents go to the game object instead, which is fetched anew for
 * each search. The generic members in the header end up in the same calls, with typeof(T) as the
 * type argument.
 */
#include "Managed/VelmoEngine/Component.h"

#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/ScriptAttributes.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Behaviour;
using VelmoEngine::Component;
using VelmoEngine::GameObject;
using VelmoEngine::Transform;
using VelmoEngine::WrapperlessIcall;
using VelmoEngineInternal::TypeInferenceRule;
using VelmoEngineInternal::TypeInferenceRuleAttribute;
using Rules = VelmoEngineInternal::TypeInferenceRules;
using ComponentList = System::Collections::Generic::List<Component*>;

NABRIX_DEFINE_CLASS(Component, VelmoEngine::Object, "VelmoEngine", "VelmoEngine", "Component")
{
    using C = Component;
    using System::Type;
    // Registered as private to managed code, although the C++ members are public so that the
    // header's templates and this registration can reach them.
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig;
    b.Constructor<&C::Ctor>();
    b.Method<&C::get_transform>("get_transform");
    // WrapperlessIcall marks the members whose own body makes an internal call. get_transform,
    // get_gameObject and the child and parent searches go through another member and are
    // registered without it.
    b.Method<&C::InternalGetTransform>("InternalGetTransform", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&C::get_gameObject>("get_gameObject");
    b.Method<&C::InternalGetGameObject>("InternalGetGameObject", kInternal).Attribute<WrapperlessIcall>();
    b.Method<&C::get_rigidbody>("get_rigidbody").Attribute<WrapperlessIcall>();
    b.Method<&C::get_rigidbody2D>("get_rigidbody2D").Attribute<WrapperlessIcall>();
    b.Method<&C::get_camera>("get_camera").Attribute<WrapperlessIcall>();
    b.Method<&C::get_renderer>("get_renderer").Attribute<WrapperlessIcall>();
    b.Method<&C::get_audio>("get_audio").Attribute<WrapperlessIcall>();
    b.Method<&C::get_collider>("get_collider").Attribute<WrapperlessIcall>();
    b.Method<&C::get_collider2D>("get_collider2D").Attribute<WrapperlessIcall>();
    // The cast picks the overload that takes a Type, because the header also declares a template
    // GetComponent under this name.
    b.Method<static_cast<nabrix::Ref<C> (C::*)(Type*)>(&C::GetComponent)>("GetComponent")
        .Attribute<WrapperlessIcall>()
        .Attribute<TypeInferenceRuleAttribute>(&TypeInferenceRule<Rules::TypeReferencedByFirstArgument>);
    b.Method<static_cast<nabrix::Ref<C> (C::*)(Type*)>(&C::GetComponentInChildren)>("GetComponentInChildren")
        .Attribute<TypeInferenceRuleAttribute>(&TypeInferenceRule<Rules::TypeReferencedByFirstArgument>);
    b.Method<static_cast<nabrix::Ref<C> (C::*)(Type*)>(&C::GetComponentInParent)>("GetComponentInParent")
        .Attribute<TypeInferenceRuleAttribute>(&TypeInferenceRule<Rules::TypeReferencedByFirstArgument>);
    b.Method<&C::GetComponentsWithCorrectReturnType>("GetComponentsWithCorrectReturnType", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&C::GetComponentsForListInternal>("GetComponentsForListInternal", kInternal)
        .Attribute<WrapperlessIcall>();
    // The list overload is chosen by its full signature, since GetComponents also names two
    // templates.
    b.Method<static_cast<void (C::*)(Type*, ComponentList*)>(&C::GetComponents)>("GetComponents");
    b.Method<&C::CompareTag>("CompareTag").Attribute<WrapperlessIcall>();
}

NABRIX_DEFINE_CLASS(Behaviour, Component, "VelmoEngine", "VelmoEngine", "Behaviour")
{
    b.Constructor<&Behaviour::Ctor>();
    b.Method<&Behaviour::get_enabled>("get_enabled").Attribute<WrapperlessIcall>();
    b.Method<&Behaviour::set_enabled>("set_enabled").Attribute<WrapperlessIcall>();
    b.Method<&Behaviour::get_isActiveAndEnabled>("get_isActiveAndEnabled").Attribute<WrapperlessIcall>();
}

// Name is pasted into both the member and its kInternalCallLookup_Component_ constant, so a getter
// added here needs a lookup entry of exactly that name. For example, get_camera uses
// kInternalCallLookup_Component_get_camera. Each expansion has its own static, so the getters
// share no state.
#define VELMO_COMPONENT_GETTER_(Result, Name)                                                                \
    nabrix::ApiResult<Result> Component::Name()                                                              \
    {                                                                                                        \
        static nabrix::InternalCall<Result(Component*)> icall(kInternalCallLookup_Component_##Name);         \
        return icall(this);                                                                                  \
    }
VELMO_COMPONENT_GETTER_(Transform*, InternalGetTransform)
VELMO_COMPONENT_GETTER_(GameObject*, InternalGetGameObject)
VELMO_COMPONENT_GETTER_(Component*, get_rigidbody)
VELMO_COMPONENT_GETTER_(Component*, get_rigidbody2D)
VELMO_COMPONENT_GETTER_(Component*, get_camera)
VELMO_COMPONENT_GETTER_(Component*, get_renderer)
VELMO_COMPONENT_GETTER_(Component*, get_audio)
VELMO_COMPONENT_GETTER_(Component*, get_collider)
VELMO_COMPONENT_GETTER_(Component*, get_collider2D)
#undef VELMO_COMPONENT_GETTER_

nabrix::Ref<Component> Component::GetComponent(System::Type* type)
{
    // The result is typed as plain Component. The header's GetComponent<T> narrows it with As,
    // while the child and parent versions use Cast.
    static nabrix::InternalCall<Component*(Component*, System::Type*)> icall(
        kInternalCallLookup_Component_GetComponent);
    return icall(this, type);
}

nabrix::Ref<Component> Component::GetComponentInChildren(System::Type* t)
{
    // An unattached component has a null game object, so Checked raises NullReferenceException
    // here, whereas GetComponent on the same component raises VelmoException from its internal
    // call.
    return nabrix::Checked(get_gameObject())->GetComponentInChildren(t);
}

nabrix::Ref<Component> Component::GetComponentInParent(System::Type* t)
{
    // Fails in the same way as the child search when there is no game object.
    return nabrix::Checked(get_gameObject())->GetComponentInParent(t);
}

nabrix::Ref<nabrix::ArrayOf<Component*>> Component::GetComponentsWithCorrectReturnType(System::Type* type)
{
    // The array is typed as Component* on this side. The header's GetComponents<T> casts it to an
    // array of T*, which relies on the native side creating the array with the element type asked
    // for.
    static nabrix::InternalCall<nabrix::ArrayOf<Component*>*(Component*, System::Type*)> icall(
        kInternalCallLookup_Component_GetComponentsWithCorrectReturnType);
    return icall(this, type);
}

void Component::GetComponentsForListInternal(System::Type* searchType, System::Type* listElementType,
                                             bool recursive, bool includeInactive, System::Object* resultList)
{
    // Managed bools cross into native code as 32-bit integers.
    static nabrix::InternalCall<void(Component*, System::Type*, System::Type*, int32_t, int32_t,
                                     System::Object*)>
        icall(kInternalCallLookup_Component_GetComponentsForListInternal);
    // The order of the two types matters: the first selects the components, the second describes
    // the elements of resultList. The list is passed as a plain Object, so the compiler can't
    // check that it matches listElementType.
    icall(this, searchType, listElementType, recursive ? 1 : 0, includeInactive ? 1 : 0, resultList);
}

void Component::GetComponents(System::Type* type, ComponentList* results)
{
    // The element type is Component whatever type is searched for, because results is a List of
    // Component. The generic overload passes T for both types instead, to match its List of T. The
    // search stays on this game object (recursive is false) and takes in inactive ones
    // (includeInactive is true).
    GetComponentsForListInternal(type, TypeOf<Component>(), false, true, results);
}

bool Component::CompareTag(System::String* tag)
{
    static nabrix::InternalCall<bool(Component*, System::String*)> icall(
        kInternalCallLookup_Component_CompareTag);
    return icall(this, tag);
}

void Component::GetComponentsInChildrenOfGameObject(System::Type* type, bool includeInactive,
                                                    System::Object* result)
{
    // Search type and element type are the same here because the header's template passes a List
    // of that very T. The list travels as an Object so that this body can stay out of the header,
    // where GameObject is only declared.
    nabrix::Checked(get_gameObject())
        ->GetComponentsForListInternal(type, type, true, includeInactive, false, result);
}

bool Behaviour::get_enabled()
{
    static nabrix::InternalCall<bool(Behaviour*)> icall(kInternalCallLookup_Behaviour_get_enabled);
    return icall(this);
}

void Behaviour::set_enabled(bool value)
{
    // A managed bool crosses into native code as a 32-bit integer.
    static nabrix::InternalCall<void(Behaviour*, int32_t)> icall(kInternalCallLookup_Behaviour_set_enabled);
    icall(this, value ? 1 : 0);
}

bool Behaviour::get_isActiveAndEnabled()
{
    static nabrix::InternalCall<bool(Behaviour*)> icall(kInternalCallLookup_Behaviour_get_isActiveAndEnabled);
    // Asked from the native side on each call, not worked out here from get_enabled.
    return icall(this);
}
