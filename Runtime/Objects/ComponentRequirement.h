#pragma once
// Adding components: the rule tables (which classes a component requires,
// which it conflicts with, which may be added more than once), the
// validation of a request with everything it must bring along, and the
// attachment of the collected components, requirements first.
#include "Runtime/Core/ScriptingTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmo
{
class GameObject;
class Component;
} // namespace Velmo

// One component to add: an engine class, and for script behaviours the
// managed class of the script.
struct ComponentToAdd
{
    int32_t classID;
    ScriptingClassPtr scriptClass;
};
typedef std::vector<ComponentToAdd> ComponentToAddList;

// Each query builds the tables on first use; a class without an entry has an
// empty list. Lists are ascending and free of duplicates.
const std::vector<int32_t>& GetRequiredComponents(int32_t classID);
const std::vector<int32_t>& GetConflictingComponents(int32_t classID);
bool IsMultipleAllowed(int32_t classID);
// Forgets the tables; the next query builds them again from the registered
// classes (start-up and shutdown, and tests that register classes anew).
void ClearComponentRequirementTables();

// Adds the component with every component it requires, or nothing. Refusals
// are written into error (when given). Returns the requested component.
Velmo::Component* AddComponent(Velmo::GameObject& gameObject, int32_t classID, ScriptingClassPtr scriptClass,
                               std::string* error);
// By class name (a leading "VelmoEngine." is ignored) or script class name.
Velmo::Component* AddComponentByName(Velmo::GameObject& gameObject, const char* name, std::string* error);
// Adds each name of the null-terminated list; failures are logged and the
// next name is still added.
void AddComponentsByName(Velmo::GameObject& gameObject, const char* const* names);

// The validation phase: appends what must be added to toAdd (requirements
// first) and every accepted class to pending.
bool CanAddComponent(Velmo::GameObject& gameObject, int32_t classID, ScriptingClassPtr scriptClass,
                     ComponentToAddList& toAdd, ComponentToAddList& pending, std::string* error);
// Produces and attaches one component without the rule checks.
Velmo::Component* AddComponentUnchecked(Velmo::GameObject& gameObject, int32_t classID,
                                        ScriptingClassPtr scriptClass, std::string* error);
// False, with a message naming the classes that could be added instead, when
// the required class is abstract.
bool CheckRequiredComponentClass(Velmo::GameObject& gameObject, int32_t classID, std::string* error);

// What adding script behaviours needs from the scripting layer, installed
// by it at start-up. Without it a script behaviour is added with no further
// checks and no bound script.
struct ComponentScriptingHooks
{
    // The checks of a script class: its script status, the single-inclusion
    // rule and the components the script requires (validated through
    // CanAddComponent). Appends the script itself to toAdd on success.
    bool (*canAddScript)(Velmo::GameObject& gameObject, ScriptingClassPtr scriptClass,
                         ComponentToAddList& toAdd, ComponentToAddList& pending,
                         std::string* error) = nullptr;
    // Binds a new script behaviour to its script; may run script code.
    void (*bindScript)(Velmo::Component* component, ScriptingClassPtr scriptClass) = nullptr;
    // The script class registered under a class name, or null.
    ScriptingClassPtr (*findScriptClassByName)(const char* name) = nullptr;
    // The script class of a script behaviour, or null.
    ScriptingClassPtr (*getScriptClass)(Velmo::Component* component) = nullptr;
    // The script class's name for messages ("Mover").
    std::string (*getScriptClassName)(ScriptingClassPtr scriptClass) = nullptr;
    // A script behaviour's full script class name ("Zombies.Mover"): the
    // namespace-qualified name of Object.ToString.
    std::string (*getScriptFullClassName)(Velmo::Component* component) = nullptr;
    // True once the destruction of a script behaviour has begun (its
    // OnDestroy may be running), so it must not be destroyed again.
    bool (*isScriptDestructionBegun)(Velmo::Component* component) = nullptr;
};
void SetComponentScriptingHooks(const ComponentScriptingHooks& hooks);
const ComponentScriptingHooks& GetComponentScriptingHooks();
