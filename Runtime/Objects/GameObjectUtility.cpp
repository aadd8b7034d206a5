/*
 * Creates, destroys and searches game objects and components, working on whole hierarchies through
 * WalkGameObjectHierarchy. Checked destruction enters at DestroyObjectWithChecks, which picks a
 * path by class: a component is deactivated, unlisted and deleted alone, while a game object goes
 * to DestroyGameObject, which takes its hierarchy along. That second path deactivates, marks,
 * unlinks, collects and then deletes in one batch, and the order matters because the deletion runs
 * under the object-map lock, where nothing may call out. Code called on the way can destroy
 * objects, so several functions hold instance IDs and look them up again. The searches append to
 * the caller's vector without clearing it.
 */
#include "Runtime/Objects/GameObjectUtility.h"

#include "Runtime/Core/LabeledArray.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/HierarchyWalk.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectSeams.h"
#include "Runtime/Objects/Transform.h"

#include <algorithm>
#include <cstdarg>
#include <set>

using Velmo::Component;
using Velmo::GameObject;

namespace
{
const char kDestroyMultipleTimes[] = "Destroying object multiple times. Don't use DestroyImmediate on the "
                                     "same object in OnDisable or OnDestroy.";
const char kCannotDestroyGameObjectWhileActivating[] =
    "Cannot destroy GameObject while it is being activated or deactivated.";

// Reads names until the null that must end them; without it va_arg would run past the arguments.
// The caller starts and ends args. The strings are borrowed, so the list is usable only while the
// caller's strings live.
std::vector<const char*> CollectNames(const char* first, va_list args)
{
    std::vector<const char*> names;
    for (const char* name = first; name != nullptr; name = va_arg(args, const char*))
        names.push_back(name);
    // AddComponentsByName is handed a bare pointer with no length, so the terminator goes into the
    // list too: "Transform", null becomes two entries, and a null first name still gives one.
    names.push_back(nullptr);
    return names;
}

// Returns null when the object can't be produced. Components are added last, so with activate set
// they join a game object that has already been awakened and activated.
GameObject* CreateGameObjectImpl(const char* name, bool activate, int hideFlags, bool setHideFlags,
                                 const std::vector<const char*>& componentNames)
{
    GameObject* go = Object::Produce<GameObject>(kMemBaseObjectId);
    if (go == nullptr)
        return nullptr;
    // The separate bool tells "leave the flags alone" from "set them to 0": CreateGameObject
    // passes 0 with false, so SetHideFlags isn't called.
    if (setHideFlags)
        go->SetHideFlags(hideFlags);
    go->Reset();
    go->SetName(name);
    go->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    if (activate)
        go->Activate();
    AddComponentsByName(*go, componentNames.data());
    return go;
}

// Looks the ID up again and compares addresses. The pointer is never followed, so it may already
// dangle; an ID that now yields null or another object counts as gone.
bool ComponentStillExists(InstanceID id, Component* component)
{
    return PPtr<Component>::FromInstanceID(id).Dereference() == component;
}

// Null for a root, for a game object without a transform, and for a father transform that has no
// game object.
GameObject* FatherGameObject(GameObject& go)
{
    Transform* transform = go.GetTransform();
    Transform* father = transform != nullptr ? transform->GetParent() : nullptr;
    return father != nullptr ? father->GetGameObjectPtr() : nullptr;
}

// All refusals come first and return before the component is changed. After them the order is
// deactivate, BeforeDestroy, leave the component list, delete.
void DestroyComponentWithChecks(Component& component, bool skipDependencyCheck)
{
    // A script behaviour whose OnDestroy may be running must not be deleted
    // under it, with or without a game object.
    const ComponentScriptingHooks& hooks = GetComponentScriptingHooks();
    if (component.IsDerivedFrom(kClassIDScriptBehaviour) && hooks.isScriptDestructionBegun != nullptr &&
        hooks.isScriptDestructionBegun(&component))
    {
        ErrorString(kDestroyMultipleTimes);
        return;
    }
    GameObject* go = component.GetGameObjectPtr();
    // Without an owner there is no list to leave and no activation to disturb, so the checks below
    // don't apply, but BeforeDestroy still runs.
    if (go == nullptr)
    {
        component.BeforeDestroy();
        Object::Delete(&component);
        return;
    }
    if (GetDisableImmediateDestroy())
    {
        ErrorStringObject(
            "Destroying components immediately is not permitted during physics trigger/contact, "
            "animation event callbacks or OnValidate. You must use Destroy instead.",
            component.GetInstanceID());
        return;
    }
    if (go->IsDestroying())
    {
        ErrorString(kDestroyMultipleTimes);
        return;
    }
    if (go->IsActivating())
    {
        ErrorStringObject("Cannot destroy Component while GameObject is being activated or deactivated.",
                          go->GetInstanceID());
        return;
    }
    if (!skipDependencyCheck)
    {
        std::string error;
        if (!CanRemoveComponent(component, &error))
        {
            // The text stays empty when the component isn't in its game object's list; that
            // refusal is silent.
            if (!error.empty())
                ErrorStringObject(error.c_str(), component.GetInstanceID());
            return;
        }
    }
    // Stands outside the condition above, so a RectTransform is refused even when the caller skips
    // the dependency check.
    if (component.GetClassID() == kClassIDRectTransform)
    {
        ErrorStringObject(
            FormatString("Can't destroy RectTransform component of '%s'. If you want to destroy the game "
                         "object, please call 'Destroy' on the game object instead. Destroying the "
                         "RectTransform component is not allowed.",
                         go->GetName())
                .c_str(),
            component.GetInstanceID());
        return;
    }

    // Script code run below may destroy the component itself.
    const InstanceID id = component.GetInstanceID();
    if (go->IsActiveInHierarchy())
    {
        component.Deactivate(kWillDestroySingleComponentDeactivate);
        // If the component was destroyed during Deactivate, its memory is gone and BeforeDestroy
        // would run on a dead object. The same test follows BeforeDestroy for the same reason.
        if (!ComponentStillExists(id, &component))
            return;
    }
    component.BeforeDestroy();
    if (!ComponentStillExists(id, &component))
        return;
    // Owner and index are fetched afresh, because the calls above may have changed the list; an
    // index taken earlier could remove a different component.
    go = component.GetGameObjectPtr();
    int index = go != nullptr ? go->GetComponentIndex(&component) : -1;
    if (index >= 0)
        go->RemoveComponentAtIndex(index);
    else
        ErrorString("Component Removing internal failure");
    // Comes after the removal so that the list doesn't keep an entry for a deleted object. It also
    // runs when no entry was found, after the error is logged.
    Object::Delete(&component);
}

// Marks the game objects of the hierarchy as being destroyed and counts the
// objects to delete; a game object in the middle of activation is left out
// with its subtree.
size_t PrepareForDestruction(GameObject& root)
{
    size_t count = 0;
    WalkGameObjectHierarchy(root,
                            [&](GameObject& go)
                            {
                                if (go.IsActivating())
                                {
                                    ErrorStringObject(kCannotDestroyGameObjectWhileActivating,
                                                      go.GetInstanceID());
                                    return false;
                                }
                                go.MarkBeingDestroyed();
                                // One for the game object plus its components: a root with 3
                                // components and a child with 2 give 4 + 3 = 7, which
                                // DestroyGameObject reserves.
                                count += (size_t)go.GetComponentCount() + 1;
                                return true;
                            });
    return count;
}

void AppendForDeletion(Object* object, LabeledArray<Object*>& list)
{
    // The persistent flag is cleared even when no detach hook is installed; objects without it go
    // straight into the list.
    if (object->IsPersistent())
    {
        const PersistentObjectHooks& hooks = GetPersistentObjectHooks();
        if (hooks.detachObjectFromFile != nullptr)
            hooks.detachObjectFromFile(object->GetInstanceID(), 1);
        // Forgotten by its file now: the deletion below runs under the
        // object-map lock and must not call out again.
        Object::SetIsPersistent(object, false);
    }
    list.PushBack(object);
}

// Lists the hierarchy's objects, descendants before fathers and components
// before their game object.
void CollectForDeletion(GameObject& root, LabeledArray<Object*>& list)
{
    // The first callback runs before the children and can refuse a subtree, the second after them.
    // For a root A with child B the list becomes B's components, B, A's components, A.
    WalkGameObjectHierarchy<NoHierarchyWalkState>(
        root,
        [](GameObject& go, NoHierarchyWalkState&)
        {
            Transform* transform = go.GetTransform();
            if (go.IsActivating())
            {
                // It survives as a root of its own.
                if (transform != nullptr)
                {
                    // The father is about to be deleted, so both directions of the link must go
                    // before this transform is left behind.
                    transform->RemoveFromParent(true);
                    transform->ForgetDestroyedFather();
                }
                ErrorStringObject(kCannotDestroyGameObjectWhileActivating, go.GetInstanceID());
                return false;
            }
            // The child count is read on each pass because the body removes children.
            for (int i = 0; transform != nullptr && i < transform->GetChildrenCount(); i++)
            {
                // A transform whose game object failed to load can't go with
                // one: it is cut loose as a root, so that no link to the
                // deleted father outlives it.
                Transform* child = transform->GetChild(i);
                // Children with a game object stay linked, since the walk reaches them through
                // these links.
                if (child == nullptr || child->GetGameObjectPtr() != nullptr)
                    continue;
                transform->RemoveChild(child);
                // RemoveChild may leave the child's own link to its father standing. It is dropped
                // here, and cached values below the child are invalidated because they may rest on
                // that father.
                if (child->GetParent() == transform)
                {
                    child->ForgetDestroyedFather();
                    child->InvalidateCacheRecursive();
                }
                // Another child now sits at this index: with a, b, c and b removed at 1, c is at
                // 1, and stepping back lets the loop visit it.
                i--;
            }
            return true;
        },
        [&](GameObject& go, NoHierarchyWalkState&)
        {
            for (int i = 0; i < go.GetComponentCount(); i++)
            {
                // Null entries are left out, so the list can end up shorter than the reserved
                // count.
                if (Component* component = go.GetComponentAtIndex(i))
                    AppendForDeletion(component, list);
            }
            AppendForDeletion(&go, list);
        });
}

void DeleteBatch(LabeledArray<Object*>& list)
{
    // One hold of the map lock for the whole batch: no other thread sees it
    // half deleted.
    Object::LockObjectMap();
    for (Object* object : list)
    {
        // Nulls come from DestroyObjectsByInstanceID when an ID names no loaded object.
        if (object != nullptr)
            Object::Delete(object);
    }
    Object::UnlockObjectMap();
}

// Filters in two steps: first by the class number in the component list, then by the class of the
// object itself. With considerActivity false, includeInactive has no effect and each game object
// is looked at.
void CollectComponentsInChildren(GameObject& root, bool includeInactive, int32_t classID, bool exactClass,
                                 bool considerActivity, std::vector<Component*>& out)
{
    WalkGameObjectHierarchy(root,
                            [&](GameObject& go)
                            {
                                // True skips this game object's components but lets the walk go on
                                // to its children, which are tested for themselves.
                                if (considerActivity && !includeInactive && !go.IsActiveInHierarchy())
                                    return true;
                                for (int i = 0; i < go.GetComponentCount(); i++)
                                {
                                    // Testing the listed number first avoids fetching components
                                    // that can't match.
                                    int32_t componentClass = go.GetComponentClassIDAtIndex(i);
                                    bool matches =
                                        exactClass ? componentClass == classID
                                                   : Object::IsDerivedFromClassID(componentClass, classID);
                                    if (!matches)
                                        continue;
                                    Component* component = go.GetComponentAtIndex(i);
                                    if (component == nullptr)
                                        continue;
                                    // The listed number is checked against the object it names.
                                    const int32_t real = component->GetClassID();
                                    if (exactClass ? real == classID : component->IsDerivedFrom(classID))
                                        out.push_back(component);
                                }
                                return true;
                            });
}
} // namespace

// ---------------------------------------------------------------- creating

GameObject* CreateGameObject(const char* name, const char* componentName, ...)
{
    va_list args;
    va_start(args, componentName);
    // A null componentName ends the names at once, with no further argument read; otherwise the
    // caller must close them with a null.
    std::vector<const char*> names = CollectNames(componentName, args);
    va_end(args);
    return CreateGameObjectImpl(name, true, 0, false, names);
}

// Like CreateGameObject, but the caller decides on activation, and hideFlags is applied even when
// it is 0.
GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, int hideFlags,
                                          const char* componentName, ...)
{
    va_list args;
    va_start(args, componentName);
    std::vector<const char*> names = CollectNames(componentName, args);
    va_end(args);
    return CreateGameObjectImpl(name, activate, hideFlags, true, names);
}

// Only a null name gets the default text; an empty one is kept.
GameObject* InternalCreateGameObject(const char* name)
{
    return CreateGameObject(name != nullptr ? name : "New Game Object", "Transform", nullptr);
}

// Defaults are set first, so SetupAsNewComponent works on top of them and AwakeAfterLoad sees the
// result of both.
void ResetAndAwake(Object& object)
{
    object.Reset();
    object.SetupAsNewComponent();
    object.AwakeAfterLoad(kInactiveComponentAwake);
}

// -------------------------------------------------------------- destroying

void DestroyObjectWithChecks(Object* object, bool skipDependencyCheck)
{
    // Null is accepted and does nothing. skipDependencyCheck matters only on the component path
    // below.
    if (object == nullptr)
        return;
    if (object->IsDerivedFrom(Component::kClassID))
    {
        DestroyComponentWithChecks(*static_cast<Component*>(object), skipDependencyCheck);
        return;
    }
    if (object->IsDerivedFrom(kClassIDGameObject))
    {
        GameObject* go = static_cast<GameObject*>(object);
        if (GetDisableImmediateDestroy())
        {
            ErrorStringObject(
                "Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                "animation event callbacks or OnValidate. You must use Destroy instead.",
                go->GetInstanceID());
            return;
        }
        if (go->IsDestroying())
        {
            ErrorString(kDestroyMultipleTimes);
            return;
        }
        // The father counts too: destroying go takes it out of the father's children while the
        // father's activation is still under way.
        GameObject* fatherGO = FatherGameObject(*go);
        if (go->IsActivating() || (fatherGO != nullptr && fatherGO->IsActivating()))
        {
            ErrorStringObject(kCannotDestroyGameObjectWhileActivating, go->GetInstanceID());
            return;
        }
        DestroyGameObject(go);
        return;
    }
    if (object->IsDerivedFrom(kClassIDAssetBundle))
    {
        ErrorStringObject("Destroying AssetBundle directly is not permitted.\n"
                          "Use AssetBundle.UnloadBundle to destroy an asset bundle.",
                          object->GetInstanceID());
        return;
    }
    // Objects of other classes have no hierarchy or component list to leave, so they are deleted
    // directly.
    Object::Delete(object);
}

// Walks the component list once, gathering the classes that require this one and counting the
// components that could serve them. error may be null; it is left untouched when the component
// isn't listed and cleared on success.
bool CanRemoveComponent(Component& component, std::string* error)
{
    GameObject* go = component.GetGameObjectPtr();
    if (go == nullptr || go->GetComponentIndex(&component) < 0)
        return false;
    // Compares the exact class, so a RectTransform passes here and is stopped in
    // DestroyComponentWithChecks instead.
    if (component.GetClassID() == Transform::kClassID)
    {
        if (error != nullptr)
            *error = FormatString(
                "Can't destroy Transform component of '%s'. If you want to destroy the game object, "
                "please call 'Destroy' on the game object instead. Destroying the transform "
                "component is not allowed.",
                go->GetName());
        return false;
    }

    const int32_t classID = component.GetClassID();
    const ComponentScriptingHooks& hooks = GetComponentScriptingHooks();
    // Script behaviours share one class number, so they are told apart by their script class as
    // well.
    const bool isScript = classID == kClassIDScriptBehaviour && hooks.getScriptClass != nullptr;
    ScriptingClassPtr scriptClass = isScript ? hooks.getScriptClass(&component) : nullptr;
    std::string dependents;
    int sameKind = 0;
    for (int i = 0; i < go->GetComponentCount(); i++)
    {
        int32_t entryClass = go->GetComponentClassIDAtIndex(i);
        const std::vector<int32_t>& required = GetRequiredComponents(entryClass);
        // The search relies on GetRequiredComponents returning its numbers in ascending order.
        if (std::binary_search(required.begin(), required.end(), classID))
        {
            if (!dependents.empty())
                dependents += ", ";
            dependents += Object::ClassIDToString(entryClass);
        }
        if (entryClass != classID)
            continue;
        if (isScript)
        {
            Component* entry = go->GetComponentAtIndex(i);
            if (scriptClass != nullptr && entry != nullptr && hooks.getScriptClass(entry) == scriptClass)
                sameKind++;
        }
        else
            sameKind++;
    }
    // sameKind includes the component itself, so 2 means another one remains for the dependents.
    // With a single one the count is 1 and removal is refused; with two, either may go.
    if (!dependents.empty() && sameKind < 2)
    {
        if (error != nullptr)
            *error = FormatString("Can't remove %s because %s depends on it",
                                  GetComponentDisplayName(component).c_str(), dependents.c_str());
        return false;
    }
    if (error != nullptr)
        error->clear();
    return true;
}

void DestroyGameObject(GameObject* gameObject)
{
    if (gameObject == nullptr)
        return;
    // Runs while the hierarchy is still linked and nothing is marked, so whatever deactivation
    // calls finds it whole. The refusals of DestroyObjectWithChecks are not repeated here.
    gameObject->Deactivate(kWillDestroyGameObjectDeactivate);

    const size_t count = PrepareForDestruction(*gameObject);
    // Unlinks the root alone, so that the surviving father keeps no link to a deleted child; links
    // inside the hierarchy are still needed by the collecting walk.
    if (Transform* transform = gameObject->GetTransform())
        transform->RemoveFromParent(true);

    LabeledArray<Object*> list(kMemGarbageCollectorId);
    list.Reserve(count);
    // Detaching from files happens in this step, before DeleteBatch takes the lock.
    CollectForDeletion(*gameObject, list);
    DeleteBatch(list);
}

// Deletes exactly the named objects, without deactivating, unlinking or taking children along. All
// IDs are looked up before the first deletion.
void DestroyObjectsByInstanceID(const InstanceID* instanceIDs, int count)
{
    if (instanceIDs == nullptr || count <= 0)
        return;
    LabeledArray<Object*> list(kMemGarbageCollectorId);
    list.Reserve((size_t)count);
    for (int i = 0; i < count; i++)
        list.PushBack(Object::FindLoadedObject(instanceIDs[i]));
    DeleteBatch(list);
}

// ---------------------------------------------------------------- searches

void FindGameObjectsWithTag(uint16_t tag, std::vector<GameObject*>& out)
{
    Velmo::ActiveGameObjectLists* lists = Velmo::GetActiveGameObjectLists();
    if (lists == nullptr)
        return;
    // The list is circular and ends on returning to its head; the null test covers a head that was
    // never linked. Inactive game objects aren't listed, and matches come oldest first.
    for (Velmo::ActiveListNode* node = lists->tagged.next; node != nullptr && node != &lists->tagged;
         node = node->next)
    {
        if (node->owner->GetTag() == tag)
            out.push_back(node->owner);
    }
}

void SendMessageToAllActiveGameObjects(const ScriptMessageId& message, MessageData& data)
{
    std::vector<Object*> gameObjects;
    Object::FindObjectsOfType(kClassIDGameObject, &gameObjects);
    // Keeps IDs rather than pointers, since a pointer could dangle after an earlier receiver ran.
    // The set also makes the sending order ascending by ID, not by hierarchy.
    std::set<InstanceID> active;
    for (Object* object : gameObjects)
    {
        if (static_cast<GameObject*>(object)->IsActiveInHierarchy())
            active.insert(object->GetInstanceID());
    }
    // Receivers may destroy or deactivate game objects visited later.
    for (InstanceID id : active)
    {
        Object* object = Object::FindLoadedObject(id);
        if (object == nullptr || !object->IsDerivedFrom(kClassIDGameObject))
            continue;
        GameObject* go = static_cast<GameObject*>(object);
        // Activity is asked again because a receiver may have switched this one off. Game objects
        // created during the sending aren't in the set and get no message.
        if (go->IsActiveInHierarchy())
            go->SendMessage(message, data);
    }
}

Component* FindComponentInParents(GameObject& gameObject, int32_t classID)
{
    // Starts at the game object itself, so its own component wins over one further up. Activity
    // isn't considered, and classes derived from classID don't match.
    for (GameObject* go = &gameObject; go != nullptr; go = FatherGameObject(*go))
    {
        if (Component* component = go->QueryComponentByExactClassID(classID))
            return component;
    }
    return nullptr;
}

void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, int32_t classID,
                             std::vector<Component*>& out)
{
    // Accepts derived classes and honours includeInactive.
    CollectComponentsInChildren(gameObject, includeInactive, classID, false, true, out);
}

void GetComponentsOfExactClassInChildren(GameObject& gameObject, int32_t classID,
                                         std::vector<Component*>& out)
{
    // Exact class only, with activity ignored, so components on inactive game objects are returned
    // too.
    CollectComponentsInChildren(gameObject, true, classID, true, false, out);
}

// ------------------------------------------------------------------- texts

std::string ObjectToString(Object* object)
{
    if (object == nullptr)
        return "null";
    std::string typeName;
    const ComponentScriptingHooks& hooks = GetComponentScriptingHooks();
    if (object->GetClassID() == kClassIDScriptBehaviour)
    {
        // Without this hook the type stays empty, so an object named "Cube" would read "Cube ()".
        if (hooks.getScriptFullClassName != nullptr)
            typeName = hooks.getScriptFullClassName(static_cast<Component*>(object));
    }
    else
        typeName = "VelmoEngine." + object->GetClassName();
    return FormatString("%s (%s)", object->GetName(), typeName.c_str());
}

std::string GetComponentDisplayName(Component& component)
{
    const ComponentScriptingHooks& hooks = GetComponentScriptingHooks();
    // A script class named "Mover" gives "Mover (Script)". When a hook or the script class is
    // missing, the plain class name is returned.
    if (component.IsDerivedFrom(kClassIDScriptBehaviour) && hooks.getScriptClass != nullptr &&
        hooks.getScriptClassName != nullptr)
    {
        ScriptingClassPtr scriptClass = hooks.getScriptClass(&component);
        if (scriptClass != nullptr)
            return hooks.getScriptClassName(scriptClass) + " (Script)";
    }
    return component.GetClassName();
}

// Takes two passes because destroying a root takes its descendants along. For a child listed
// before its root, the first pass skips the child and destroys the root, and the second finds
// neither loaded.
void DestroyGameObjectsRootsFirst(const std::vector<InstanceID>& gameObjects)
{
    for (InstanceID instanceID : gameObjects)
    {
        Velmo::GameObject* gameObject = ObjectCast<Velmo::GameObject>(Object::FindLoadedObject(instanceID));
        if (gameObject == nullptr)
            continue;
        Transform* transform = gameObject->GetTransform();
        if (transform == nullptr || transform->GetParent() == nullptr)
            DestroyObjectWithChecks(gameObject);
    }
    // Picks up what is still loaded, such as a child whose root wasn't in the list. Each ID is
    // looked up just before use, since the previous destruction may have deleted it.
    for (InstanceID instanceID : gameObjects)
        if (Object* object = Object::FindLoadedObject(instanceID))
            DestroyObjectWithChecks(object);
}
