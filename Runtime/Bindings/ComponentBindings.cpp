// The internal calls of VelmoEngine.Component.
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/ComponentLookup.h"
#include "Runtime/Scripting/GameObjectScripting.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

using Velmo::Component;
using Velmo::GameObject;

namespace
{
// Calls on a component are mostly answered by its game object: the component is unwrapped, its
// game object is fetched or an exception is raised, and the query runs there. The shortcut
// properties such as camera and collider have no functions of their own; two templates take a
// class ID, and the registrations at the end choose the template and the ID for each property.
// Lookups by managed type are passed to the shared component lookup functions. The IDs below
// belong to the shortcuts, while the two rigidbody IDs come from a header.
constexpr int32_t kClassIDCamera = 20;
constexpr int32_t kClassIDRenderer = 25;
constexpr int32_t kClassIDCollider2D = 53;
constexpr int32_t kClassIDCollider = 56;
constexpr int32_t kClassIDAudioSource = 82;

// Every adapter but InternalGetGameObject needs the game object.
GameObject& ComponentGetGameObjectOrThrow(ScriptingObjectPtr self)
{
    GameObject* gameObject = GetNativeObjectFromWrapper<Component>(self)->GetGameObjectPtr();
    // The dereference below relies on this raise not returning.
    if (gameObject == nullptr)
        RaiseVelmoException("The component is not attached to any game object!");
    return *gameObject;
}

ScriptingObjectPtr Component_CUSTOM_InternalGetTransform(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(ComponentGetGameObjectOrThrow(self).GetTransform());
}

// This getter bypasses the throwing helper, so a detached component passes a null game object to
// the wrapper call and does not raise.
ScriptingObjectPtr Component_CUSTOM_InternalGetGameObject(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(GetNativeObjectFromWrapper<Component>(self)->GetGameObjectPtr());
}

// The class ID is a template argument so that each instantiation is a plain function taking just
// self, as the registration needs. Component_get_collider, for example, becomes the instantiation
// for 56 and calls QueryComponentByClassID(56).
template <int32_t ClassID> ScriptingObjectPtr Component_CUSTOM_DerivedShortcut(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(ComponentGetGameObjectOrThrow(self).QueryComponentByClassID(ClassID));
}

// Same shape as the template above but with the exact-ID query; camera and rigidbody2D use it.
// Moving a property from one template to the other changes which query answers it.
template <int32_t ClassID> ScriptingObjectPtr Component_CUSTOM_ExactShortcut(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(
        ComponentGetGameObjectOrThrow(self).QueryComponentByExactClassID(ClassID));
}

ScriptingObjectPtr Component_CUSTOM_GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return GetComponentOfType(ComponentGetGameObjectOrThrow(self), type);
}

ScriptingArrayPtr Component_CUSTOM_GetComponentsWithCorrectReturnType(ScriptingObjectPtr self,
                                                                      ScriptingObjectPtr type)
{
    // The four flags are positional and fixed here, so script cannot influence them; the list form
    // below takes two of its flags from the caller.
    return GetComponentsToArray(ComponentGetGameObjectOrThrow(self), type, true, false, true, false);
}

// The results go into the list the caller supplies and nothing is returned. The flag before the
// list is fixed to false.
void Component_CUSTOM_GetComponentsForListInternal(ScriptingObjectPtr self, ScriptingObjectPtr searchType,
                                                   ScriptingObjectPtr listElementType, int32_t recursive,
                                                   int32_t includeInactive, ScriptingObjectPtr resultList)
{
    GetComponentsToList(ComponentGetGameObjectOrThrow(self), searchType, listElementType,
                        ScriptingBoolToBool(recursive), ScriptingBoolToBool(includeInactive), false,
                        resultList);
}

bool Component_CUSTOM_CompareTag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    // The game object is resolved first, so a detached component raises before the tag name is
    // looked up. The comparison is then between two tag values, not two strings.
    GameObject& gameObject = ComponentGetGameObjectOrThrow(self);
    return gameObject.GetTag() == TagFromName(tag);
}
} // namespace

// The shortcut templates are instantiated by being named in this list. One template argument
// passes through the macro intact; a second would bring a comma, which the preprocessor would take
// as the start of another macro argument.
VELMO_INTERNAL_CALL_REGISTRATION(Component_InternalGetTransform, Component_CUSTOM_InternalGetTransform)
VELMO_INTERNAL_CALL_REGISTRATION(Component_InternalGetGameObject, Component_CUSTOM_InternalGetGameObject)
VELMO_INTERNAL_CALL_REGISTRATION(Component_get_rigidbody, Component_CUSTOM_DerivedShortcut<kClassIDRigidbody>)
VELMO_INTERNAL_CALL_REGISTRATION(Component_get_rigidbody2D,
                                 Component_CUSTOM_ExactShortcut<kClassIDRigidbody2D>)
VELMO_INTERNAL_CALL_REGISTRATION(Component_get_camera, Component_CUSTOM_ExactShortcut<kClassIDCamera>)
VELMO_INTERNAL_CALL_REGISTRATION(Component_get_renderer, Component_CUSTOM_DerivedShortcut<kClassIDRenderer>)
VELMO_INTERNAL_CALL_REGISTRATION(Component_get_audio, Component_CUSTOM_DerivedShortcut<kClassIDAudioSource>)
VELMO_INTERNAL_CALL_REGISTRATION(Component_get_collider, Component_CUSTOM_DerivedShortcut<kClassIDCollider>)
VELMO_INTERNAL_CALL_REGISTRATION(Component_get_collider2D,
                                 Component_CUSTOM_DerivedShortcut<kClassIDCollider2D>)
VELMO_INTERNAL_CALL_REGISTRATION(Component_GetComponent, Component_CUSTOM_GetComponent)
VELMO_INTERNAL_CALL_REGISTRATION(Component_GetComponentsWithCorrectReturnType,
                                 Component_CUSTOM_GetComponentsWithCorrectReturnType)
VELMO_INTERNAL_CALL_REGISTRATION(Component_GetComponentsForListInternal,
                                 Component_CUSTOM_GetComponentsForListInternal)
VELMO_INTERNAL_CALL_REGISTRATION(Component_CompareTag, Component_CUSTOM_CompareTag)
