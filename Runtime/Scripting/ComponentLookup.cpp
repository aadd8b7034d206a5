/*
 * Answers component queries by turning the requested managed class into a search key, testing game
 * objects' component entries against it, and returning managed wrappers. The single lookup stops
 * at its first match, while the array and list forms first collect native components, then wrap
 * them, and only then size their result. The list form writes straight into the managed list's
 * fields, so it depends on that object's memory layout. No state is kept between calls.
 */
#include "Runtime/Scripting/ComponentLookup.h"

#include "Platform/Nabrix/Runtime.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/CoreManagedTypes.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <vector>

using Velmo::Component;
using Velmo::GameObject;

namespace
{
// Camera and Animation stand for themselves only: their subclasses are
// different kinds of component to the scripts that ask.
constexpr int32_t kClassIDCamera = 20;
constexpr int32_t kClassIDAnimation = 111;

// At most one of the two fields is set: a classID of 0 or more takes precedence and leaves klass
// null. With neither set, the key matches nothing.
struct SearchKey
{
    int32_t classID = -1;              // an engine class, or -1
    ScriptingClassPtr klass = nullptr; // otherwise a script class or interface
};

// The lookup is exact, so a script class is not mapped to the engine class it derives from.
// Without a scripting manager the class is kept as a script class, and only script components can
// then match.
SearchKey ResolveComponentSearchKey(ScriptingClassPtr klass)
{
    SearchKey key;
    ScriptingManager* manager = GetScriptingManager();
    key.classID = manager != nullptr && klass != nullptr ? manager->ScriptingClassToClassIDExact(klass) : -1;
    if (key.classID < 0)
        key.klass = klass;
    return key;
}

// Tests one entry by its class ID first, so engine-class searches never need to fetch the
// component itself.
bool EntryMatches(GameObject& gameObject, int index, const SearchKey& key)
{
    const int32_t classID = gameObject.GetComponentClassIDAtIndex(index);
    if (key.classID >= 0)
    {
        if (classID == key.classID)
            return true;
        // A search for a base engine class also finds its derived classes, except for the two
        // classes that match exactly.
        return key.classID != kClassIDCamera && key.classID != kClassIDAnimation &&
               Object::IsDerivedFromClassID(classID, key.classID);
    }
    // This check also guards the cast below: only an entry with the script class ID may be treated
    // as a ScriptBehaviour.
    if (key.klass == nullptr || classID != kClassIDScriptBehaviour)
        return false;
    auto* behaviour = static_cast<ScriptBehaviour*>(gameObject.GetComponentAtIndex(index));
    // A script component can be without a class; it then matches no search.
    ScriptingClassPtr scriptClass = behaviour != nullptr ? behaviour->GetScriptClass() : nullptr;
    return scriptClass != nullptr && ScriptingClassIsSubclassOf(scriptClass, key.klass);
}

// Appends one game object's matches in component order. It never clears the output, so the
// hierarchy walk can gather many objects into one vector.
void MatchComponents(GameObject& gameObject, const SearchKey& key, bool includeInactive,
                     std::vector<Component*>& out)
{
    if (!includeInactive && !gameObject.IsActiveInHierarchy())
        return;
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        if (!EntryMatches(gameObject, i, key))
            continue;
        if (Component* component = gameObject.GetComponentAtIndex(i))
            out.push_back(component);
    }
}

// The hierarchy below is walked over an explicit stack: a scene may nest
// deeper than the native stack allows.
void CollectComponents(GameObject& root, const SearchKey& key, bool recursive, bool includeInactive,
                       bool reverse, std::vector<Component*>& out)
{
    // The starting object comes first in the results, whichever direction is walked.
    MatchComponents(root, key, includeInactive, out);
    if (!recursive)
        return;
    Transform* rootTransform = root.GetTransform();
    if (rootTransform == nullptr)
        return;
    if (reverse)
    {
        // Parents are visited from the nearest up to the root, so the nearest matches come first.
        for (Transform* parent = rootTransform->GetParent(); parent != nullptr; parent = parent->GetParent())
            if (GameObject* gameObject = parent->GetGameObjectPtr())
                MatchComponents(*gameObject, key, includeInactive, out);
        return;
    }
    std::vector<Transform*> pending;
    // Children are pushed last to first so that the first child is popped first. With children A
    // and B, and A1 under A, the visits run A, A1, B.
    for (int i = rootTransform->GetChildrenCount() - 1; i >= 0; i--)
        pending.push_back(rootTransform->GetChild(i));
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        if (transform == nullptr)
            continue;
        // An inactive object may add nothing here, yet its children are still pushed, since the
        // activity test sits inside MatchComponents.
        if (GameObject* gameObject = transform->GetGameObjectPtr())
            MatchComponents(*gameObject, key, includeInactive, out);
        for (int i = transform->GetChildrenCount() - 1; i >= 0; i--)
            pending.push_back(transform->GetChild(i));
    }
}

ScriptingObjectPtr WrapperOf(Component* component)
{
    return GetOrCreateScriptingWrapper(component);
}

// The fallback element class for results; null while the core managed types are not available.
ScriptingClassPtr ComponentClass()
{
    const CoreManagedTypes* types = GetCoreManagedTypes();
    return types != nullptr ? types->component : nullptr;
}

// The found components' wrappers; each is held by its native object's
// handle, so this native list may name them.
void Wrappers(const std::vector<Component*>& found, std::vector<ScriptingObjectPtr>& out)
{
    out.reserve(found.size());
    // Components without a wrapper are dropped, so the result can be shorter than the input.
    // Callers must size their arrays from the wrappers and not from the found components.
    for (Component* component : found)
        if (ScriptingObjectPtr wrapper = WrapperOf(component))
            out.push_back(wrapper);
}

// The first three fields of System.Collections.Generic.List`1.
struct ManagedListLayout
{
    // The fields are laid over the managed object itself, so their order and sizes must match the
    // runtime's list exactly.
    ScriptingObjectHeader header;
    ScriptingArrayPtr items;
    int32_t size;
    int32_t version;
};
} // namespace

// Stops at the first matching entry in component order and makes no activity test.
ScriptingObjectPtr GetComponentByClass(GameObject& gameObject, ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    const SearchKey key = ResolveComponentSearchKey(klass);
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
        if (EntryMatches(gameObject, i, key))
            return WrapperOf(gameObject.GetComponentAtIndex(i));
    return nullptr;
}

ScriptingObjectPtr GetComponentOfType(GameObject& gameObject, ScriptingObjectPtr systemType)
{
    if (systemType == nullptr)
        RaiseArgumentException("Type cannot be null.");
    return GetComponentByClass(gameObject, ScriptingClassFromSystemType(systemType));
}

ScriptingArrayPtr GetComponentsToArray(GameObject& gameObject, ScriptingObjectPtr systemType,
                                       bool useTypeAsElementClass, bool recursive, bool includeInactive,
                                       bool reverse)
{
    // A null type is not an error here, unlike in GetComponentOfType: nothing is searched and the
    // result is an empty array.
    ScriptingClassPtr klass = systemType != nullptr ? ScriptingClassFromSystemType(systemType) : nullptr;
    std::vector<Component*> found;
    if (klass != nullptr)
        CollectComponents(gameObject, ResolveComponentSearchKey(klass), recursive, includeInactive, reverse,
                          found);
    std::vector<ScriptingObjectPtr> wrappers;
    Wrappers(found, wrappers);
    // Without a class there is nothing to use as the element type, so the array falls back to the
    // component class even when the flag is set.
    ScriptingClassPtr elementClass = useTypeAsElementClass && klass != nullptr ? klass : ComponentClass();
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, (int)wrappers.size());
    for (size_t i = 0; i < wrappers.size(); i++)
        ScriptingArraySetRef(array, (int)i, wrappers[i]);
    return array;
}

void GetComponentsToList(GameObject& gameObject, ScriptingObjectPtr searchType,
                         ScriptingObjectPtr listElementType, bool recursive, bool includeInactive,
                         bool reverse, ScriptingObjectPtr list)
{
    if (list == nullptr)
        RaiseArgumentException("The results list cannot be null");
    // This must come before the list is reinterpreted below: on any other class the field writes
    // would land on unrelated memory.
    if (!ScriptingClassIsGenericList(ScriptingObjectGetClass(list)))
        RaiseArgumentException("The results list must be a System.Collections.Generic.List");
    ScriptingClassPtr klass = searchType != nullptr ? ScriptingClassFromSystemType(searchType) : nullptr;
    std::vector<Component*> found;
    if (klass != nullptr)
        CollectComponents(gameObject, ResolveComponentSearchKey(klass), recursive, includeInactive, reverse,
                          found);
    std::vector<ScriptingObjectPtr> wrappers;
    Wrappers(found, wrappers);

    auto* layout = reinterpret_cast<ManagedListLayout*>(list);
    const int count = (int)wrappers.size();
    // With three matches, an item array of length 2 is replaced by one of length 3, while one of
    // length 8 is kept and its slots 3 to 7 are set to null.
    if (layout->items == nullptr || ScriptingArrayLength(layout->items) < count)
    {
        ScriptingClassPtr elementClass =
            listElementType != nullptr ? ScriptingClassFromSystemType(listElementType) : nullptr;
        // The new array takes the list's element type and not the searched type, as the list may
        // be declared over a base class of what was searched.
        layout->items = ScriptingArrayNew(elementClass != nullptr ? elementClass : ComponentClass(), count);
    }
    const int length = ScriptingArrayLength(layout->items);
    // The loop covers the full capacity and not just the matches, so that leftover references do
    // not keep old objects alive.
    for (int i = 0; i < length; i++)
        ScriptingArraySetRef(layout->items, i, i < count ? wrappers[(size_t)i] : nullptr);
    layout->size = count;
    // The managed list's enumerators compare this number, so one that is in progress notices that
    // the contents changed.
    layout->version++;
}
