// The internal calls of VelmoEngine.GameObject.
#include "Runtime/Core/Logging.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PrimitiveGameObjects.h"
#include "Runtime/Scripting/ComponentLookup.h"
#include "Runtime/Scripting/GameObjectScripting.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptCalls.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <string>
#include <vector>

using Velmo::Component;
using Velmo::GameObject;

namespace
{
// Looked up through ExactComponent, so the component's class must be this very one.
constexpr int32_t kClassIDCamera = 20;
// Looked up through DerivedComponent, since renderers come as subclasses of this class and an
// exact match would miss them.
constexpr int32_t kClassIDRenderer = 25;

// Turns the managed target into a native reference. The result is dereferenced unchecked, so this
// relies on the unwrap raising for a missing object instead of returning null.
GameObject& Self(ScriptingObjectPtr self)
{
    return *GetNativeObjectFromWrapper<GameObject>(self);
}

// The first component whose class is exactly classID.
ScriptingObjectPtr ExactComponent(GameObject& gameObject, int32_t classID)
{
    return GetOrCreateScriptingWrapper(gameObject.QueryComponentByExactClassID(classID));
}

// The counterpart of ExactComponent that goes through the non-exact query, for classes whose
// subclasses should count as well.
ScriptingObjectPtr DerivedComponent(GameObject& gameObject, int32_t classID)
{
    return GetOrCreateScriptingWrapper(gameObject.QueryComponentByClassID(classID));
}

void GameObject_CUSTOM_Internal_CreateGameObject(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // The text is kept in a local so that the pointer taken from it on the next line stays valid
    // during creation. A null name is passed as a null pointer and an empty name as a pointer to
    // "", so the two remain distinct.
    const std::string text = name != nullptr ? ScriptingStringToUtf8(name) : std::string();
    GameObject* gameObject = InternalCreateGameObject(name != nullptr ? text.c_str() : nullptr);
    // The managed object already exists when this call runs, so the new native object is bound to
    // it; asking for a wrapper, as the getters do, would not tie it to self.
    BindScriptingWrapper(self, gameObject);
}

ScriptingObjectPtr GameObject_CUSTOM_Internal_AddComponentWithType(ScriptingObjectPtr self,
                                                                   ScriptingObjectPtr componentType)
{
    // The target is unwrapped before the type is looked at, so a missing game object raises even
    // when the type is null too.
    GameObject& gameObject = Self(self);
    ScriptingClassPtr klass =
        componentType != nullptr ? ScriptingClassFromSystemType(componentType) : nullptr;
    // A null type, or one that yields no class, returns null and adds nothing.
    if (klass == nullptr)
        return nullptr;
    return AddComponentWithType(gameObject, ScriptingClassGetType(klass));
}

ScriptingObjectPtr GameObject_CUSTOM_GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return GetComponentOfType(Self(self), type);
}

ScriptingArrayPtr GameObject_CUSTOM_GetComponentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                          int32_t isGenericTypeArray, int32_t recursive,
                                                          int32_t includeInactive, int32_t reverse)
{
    // The switches arrive as 32-bit integers and are turned into bools here. Their order matters,
    // since swapped flags would still compile.
    return GetComponentsToArray(Self(self), type, ScriptingBoolToBool(isGenericTypeArray),
                                ScriptingBoolToBool(recursive), ScriptingBoolToBool(includeInactive),
                                ScriptingBoolToBool(reverse));
}

void GameObject_CUSTOM_GetComponentsForListInternal(ScriptingObjectPtr self, ScriptingObjectPtr searchType,
                                                    ScriptingObjectPtr listElementType, int32_t recursive,
                                                    int32_t includeInactive, int32_t reverse,
                                                    ScriptingObjectPtr resultList)
{
    // Unlike the array variant this returns nothing: the list supplied by the script is passed
    // along to receive the components, together with its element type.
    GetComponentsToList(Self(self), searchType, listElementType, ScriptingBoolToBool(recursive),
                        ScriptingBoolToBool(includeInactive), ScriptingBoolToBool(reverse), resultList);
}

ScriptingObjectPtr GameObject_CUSTOM_get_transform(ScriptingObjectPtr self)
{
    return GetOrCreateScriptingWrapper(Self(self).GetTransform());
}

ScriptingObjectPtr GameObject_CUSTOM_get_camera(ScriptingObjectPtr self)
{
    return ExactComponent(Self(self), kClassIDCamera);
}

ScriptingObjectPtr GameObject_CUSTOM_get_renderer(ScriptingObjectPtr self)
{
    return DerivedComponent(Self(self), kClassIDRenderer);
}

int32_t GameObject_CUSTOM_get_layer(ScriptingObjectPtr self)
{
    return (int32_t)Self(self).GetLayer();
}

void GameObject_CUSTOM_set_layer(ScriptingObjectPtr self, int32_t value)
{
    Self(self).SetLayer(value);
}

void GameObject_CUSTOM_SetActive(ScriptingObjectPtr self, int32_t value)
{
    Self(self).SetActive(ScriptingBoolToBool(value));
}

bool GameObject_CUSTOM_get_activeSelf(ScriptingObjectPtr self)
{
    return Self(self).IsActive();
}

bool GameObject_CUSTOM_get_activeInHierarchy(ScriptingObjectPtr self)
{
    return Self(self).IsActiveInHierarchy();
}

// Accepted and without effect; a null target still raises.
void GameObject_CUSTOM_set_isStatic(ScriptingObjectPtr self, int32_t value)
{
    Self(self).SetIsStatic(ScriptingBoolToBool(value));
}

ScriptingStringPtr GameObject_CUSTOM_get_tag(ScriptingObjectPtr self)
{
    // Bound by reference, so the name is not copied; it is read again below when the managed
    // string is made.
    const std::string& name = TagManager::TagToString(Self(self).GetTag());
    // An empty name is how a tag number without a definition shows up here, and it raises rather
    // than handing the script an empty tag.
    if (name.empty())
        RaiseVelmoException("GameObject has undefined tag!");
    return ScriptingStringNew(name.c_str());
}

bool GameObject_CUSTOM_CompareTag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    // Unwrapped in its own statement so that a missing target raises before the tag name is
    // resolved.
    GameObject& gameObject = Self(self);
    // The name is resolved to a tag number and the numbers are compared, not the strings.
    return gameObject.GetTag() == TagFromName(tag);
}

ScriptingArrayPtr GameObject_CUSTOM_FindGameObjectsWithTag(ScriptingStringPtr tag)
{
    // The name is resolved before the shared vector is touched, so nothing in it changes if the
    // lookup raises.
    const int tagNumber = TagFromName(tag);
    // One vector for every call: no managed code runs while it is in use.
    static std::vector<GameObject*> found;
    // Drops the previous call's results but keeps the capacity, so repeated searches can reuse the
    // same memory.
    found.clear();
    FindGameObjectsWithTag((uint16_t)tagNumber, found);
    // The array is made after the search, when the exact count is known. No match gives an array
    // of length 0, not null.
    ScriptingArrayPtr array = ScriptingArrayNew(ScriptingGetEngineClass("GameObject"), (int)found.size());
    // Index i of the array receives the wrapper of found[i], so the search order is kept.
    for (size_t i = 0; i < found.size(); i++)
        ScriptingArraySetRef(array, (int)i, GetOrCreateScriptingWrapper(found[i]));
    return array;
}

// The options are accepted and change nothing: no receiver is no error.
void GameObject_CUSTOM_SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName,
                                   ScriptingObjectPtr value, int32_t /*options*/)
{
    // The target is unwrapped first, so a missing one raises before the method name is converted.
    GameObject& gameObject = Self(self);
    // The converted name is a temporary that lives until the end of this statement, long enough
    // for the whole send but not for a receiver that kept the pointer.
    SendMessageToScripts(gameObject, ScriptingStringToUtf8(methodName).c_str(), value);
}

ScriptingObjectPtr GameObject_CUSTOM_Find(ScriptingStringPtr name)
{
    // The search yields a transform, so the next line steps from it to its game object before
    // wrapping.
    Transform* found = FindActiveGameObjectByPath(ScriptingStringToUtf8(name).c_str());
    return found != nullptr ? GetOrCreateScriptingWrapper(found->GetGameObjectPtr()) : nullptr;
}

ScriptingObjectPtr GameObject_CUSTOM_CreatePrimitive(int32_t type)
{
    // A null result is handed to the script as null, without asking for a wrapper.
    GameObject* created = CreatePrimitive(type);
    return created != nullptr ? GetOrCreateScriptingWrapper(created) : nullptr;
}
} // namespace

// The left name is the one without _CUSTOM_, the right one the function above that serves it. When
// a function is renamed or added, its entry here must follow.
VELMO_INTERNAL_CALL_REGISTRATION(GameObject_Internal_CreateGameObject,
                                 GameObject_CUSTOM_Internal_CreateGameObject)
VELMO_INTERNAL_CALL_REGISTRATION(GameObject_Internal_AddComponentWithType,
                                 GameObject_CUSTOM_Internal_AddComponentWithType)
VELMO_INTERNAL_CALL_REGISTRATION(GameObject_GetComponent, GameObject_CUSTOM_GetComponent)
VELMO_INTERNAL_CALL_REGISTRATION(GameObject_GetComponentsInternal, GameObject_CUSTOM_GetComponentsInternal)
VELMO_INTERNAL_CALL_REGISTRATION(GameObject_GetComponentsForListInternal,
                                 GameObject_CUSTOM_GetComponentsForListInternal)
VELMO_INTERNAL_CALL_REGISTRATION(GameObject_get_transform, GameObject_CUSTOM_get_transform)
VELMO_INTERNAL_CALL_REGISTRATION(GameObject_get_camera, GameObject_CUSTOM_get_camera)
VELMO_INTERNAL_CALL_REGISTRATION(GameObject_get_renderer, GameObject_CUSTOM_get_renderer)
VELMO_INTERNAL_CALL_REGISTRATION(GameObject_get_layer, GameObject_CUSTOM_get_layer)
VELMO_INTERNAL_CALL_REGISTRATION(GameObject_set_layer, GameObject_CUSTOM_set_layer)
VELMO_INTERNAL_CALL_REGISTRATION(GameObject_SetActive, GameObject_CUSTOM_SetActive)
VELMO_INTERNAL_CALL_REGISTRATION(GameObject_get_activeSelf, GameObject_CUSTOM_get_activeSelf)
VELMO_INTERNAL_CALL_REGISTRATION(GameObject_get_activeInHierarchy, GameObject_CUSTOM_get_activeInHierarchy)
VELMO_INTERNAL_CALL_REGISTRATION(GameObject_set_isStatic, GameObject_CUSTOM_set_isStatic)
VELMO_INTERNAL_CALL_REGISTRATION(GameObject_get_tag, GameObject_CUSTOM_get_tag)
VELMO_INTERNAL_CALL_REGISTRATION(GameObject_CompareTag, GameObject_CUSTOM_CompareTag)
VELMO_INTERNAL_CALL_REGISTRATION(GameObject_FindGameObjectsWithTag, GameObject_CUSTOM_FindGameObjectsWithTag)
VELMO_INTERNAL_CALL_REGISTRATION(GameObject_SendMessage, GameObject_CUSTOM_SendMessage)
VELMO_INTERNAL_CALL_REGISTRATION(GameObject_Find, GameObject_CUSTOM_Find)
VELMO_INTERNAL_CALL_REGISTRATION(GameObject_CreatePrimitive, GameObject_CUSTOM_CreatePrimitive)
