#pragma once
// Operations on whole game objects and on objects in general: creating a
// game object with components, destroying objects under the engine's rules,
// searches over game objects and hierarchies, sending one message to every
// active game object, and the texts that name objects.
#include "Runtime/Objects/ObjectDefines.h"

#include <cstdint>
#include <string>
#include <vector>

class Object;
class Transform;
struct MessageData;
class ScriptMessageId;
namespace Velmo
{
class GameObject;
class Component;
} // namespace Velmo

// Creates an active game object with the named components; the list of
// names ends with nullptr.
Velmo::GameObject* CreateGameObject(const char* name, const char* componentName, ...);
// The same with hide flags (set before Reset); activated only when activate.
Velmo::GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags,
                                                 const char* componentName, ...);
// The scripting constructor: "New Game Object" for a null name, with one
// Transform.
Velmo::GameObject* InternalCreateGameObject(const char* name);
// Reset, SetupAsNewComponent, then AwakeAfterLoad(0).
void ResetAndAwake(Object& object);

// The one entry for destroying an engine object at run time; refusals are
// logged and destroy nothing.
void DestroyObjectWithChecks(Object* object, bool skipDependencyCheck = false);
bool CanRemoveComponent(Velmo::Component& component, std::string* error);
// Destroys the game object with its components and all its descendants,
// descendants before fathers, components before their game object.
void DestroyGameObject(Velmo::GameObject* gameObject);
// Destroys the listed game objects still alive, the roots among them first in
// list order (each takes its children with it), then whatever is left.
void DestroyGameObjectsRootsFirst(const std::vector<InstanceID>& gameObjects);
// Deletes the objects of the identifiers found in the map as one batch.
void DestroyObjectsByInstanceID(const InstanceID* instanceIDs, int count);

// Searches.
void FindGameObjectsWithTag(uint16_t tag, std::vector<Velmo::GameObject*>& out);
void SendMessageToAllActiveGameObjects(const ScriptMessageId& message, MessageData& data);
// The game object itself, then the game object of each father: the first
// component of exactly classID.
Velmo::Component* FindComponentInParents(Velmo::GameObject& gameObject, int32_t classID);
void GetComponentsInChildren(Velmo::GameObject& gameObject, bool includeInactive, int32_t classID,
                             std::vector<Velmo::Component*>& out);
void GetComponentsOfExactClassInChildren(Velmo::GameObject& gameObject, int32_t classID,
                                         std::vector<Velmo::Component*>& out);

// Texts.
// "null", or "<name> (VelmoEngine.<class>)"; for a script behaviour
// "<name> (<namespace>.<script class>)".
std::string ObjectToString(Object* object);
// The class name; for a script behaviour its script's class name and
// " (Script)".
std::string GetComponentDisplayName(Velmo::Component& component);
