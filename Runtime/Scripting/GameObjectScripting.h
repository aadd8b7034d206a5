#pragma once
// The game-object queries that need the scripting layer: tag numbers from
// managed tag names, finding a script component by its script, and the
// checked cast to a script behaviour.
#include "Runtime/Core/ScriptingTypes.h"

#include <cstdint>

class Object;
class ScriptAsset;
class ScriptBehaviour;
namespace Velmo
{
class GameObject;
class Component;
} // namespace Velmo

// The tag number of a managed tag name (GameObject.CompareTag,
// Component.CompareTag); a name the tag manager does not know raises
// VelmoEngine.VelmoException "Tag: <name> is not defined!".
int TagFromName(ScriptingStringPtr name);

// For a class other than ScriptBehaviour, the first component derived from
// classID. For ScriptBehaviour, the first script component whose managed
// instance is of the script's class or derives from it; null without a
// script or when the script has no class.
Velmo::Component* QueryComponentOrScript(Velmo::GameObject& gameObject, int32_t classID, ScriptAsset* script);

// GameObject.AddComponent(Type): a script class (ScriptBehaviour or derived)
// gets a run-time script asset when it has none and is added as a script
// behaviour; any other class is added as the engine class of the same name.
// Returns the new component's managed wrapper; a refusal is logged with the
// game object named and gives null, as does a null type.
ScriptingObjectPtr AddComponentWithType(Velmo::GameObject& gameObject, ScriptingTypePtr type);

template <class T> T* DynamicObjectCast(Object* object);
// The object when its class derives from ScriptBehaviour, else null.
template <> ScriptBehaviour* DynamicObjectCast<ScriptBehaviour>(Object* object);
