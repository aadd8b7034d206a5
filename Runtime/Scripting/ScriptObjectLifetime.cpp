/*
 * Carries out what scripts ask of engine objects as a whole: destroying them, unloading them and
 * listing those of a managed type. Destruction turns an instance identifier into a native object,
 * may disable behaviours at once, and leaves the removal to the delayed-call machinery. Listing
 * narrows in stages: managed class to native class ID, to instance identifiers, to loaded objects
 * that pass the mode's filters, to wrappers of the exact managed class, and last to a managed
 * array. The helpers at the top decide what counts as a scene object and keep no state between
 * calls.
 */
#include "Runtime/Scripting/ScriptObjectLifetime.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ObjectCloning.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/Behaviour.h"
#include "Runtime/Player/DelayedCallManager.h"
#include "Runtime/Scripting/CoreManagedTypes.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <vector>

namespace
{
// A script object whose script class is a scriptable object (its managed
// instance is its wrapper).
bool IsScriptableObjectInstance(Object& object)
{
    const CoreManagedTypes* types = GetCoreManagedTypes();
    // Only the cached instance is looked at and none is created, so a script object that has no
    // managed instance yet does not count as scriptable.
    ScriptingObjectPtr instance = static_cast<ScriptingObjectPtr>(object.GetCachedScriptingObject());
    return types != nullptr && types->scriptableObject != nullptr && instance != nullptr &&
           ScriptingClassIsSubclassOf(ScriptingObjectGetClass(instance), types->scriptableObject);
}

// Whether mode 1 keeps the object: not from a file, and a game object or a
// component only while active in the hierarchy (scriptable objects pass).
bool IsSceneObject(Object& object)
{
    if (object.IsPersistent())
        return false;
    if (object.IsDerivedFrom<Velmo::GameObject>())
        return static_cast<Velmo::GameObject&>(object).IsActiveInHierarchy();
    if (object.IsDerivedFrom<Velmo::Component>())
    {
        // This test has to come before the game object test below: a scriptable object has no game
        // object and would be dropped there.
        if (object.GetClassID() == kClassIDScriptBehaviour && IsScriptableObjectInstance(object))
            return true;
        Velmo::GameObject* gameObject = static_cast<Velmo::Component&>(object).GetGameObjectPtr();
        return gameObject != nullptr && gameObject->IsActiveInHierarchy();
    }
    // Objects that are neither game objects nor components have no active state, so not being
    // persistent is enough.
    return true;
}
} // namespace

namespace
{
// Covers the components of this one game object; going down to children is left to the caller.
void DisableBehaviours(Velmo::GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        Velmo::Component* component = gameObject.GetComponentAtIndex(i);
        if (component != nullptr && component->IsDerivedFrom<Behaviour>())
            static_cast<Behaviour*>(component)->SetEnabled(false);
    }
}
} // namespace

void DestroyObjectFromScripting(InstanceID instanceID, float delay)
{
    Object* object = instanceID != 0 ? InstanceIDToObject(instanceID) : nullptr;
    if (object == nullptr)
        return;
    // The object lives on until its delayed call is due, so with no delay its behaviours are
    // switched off here rather than staying enabled until then. With a delay of 2 they keep their
    // state for those two seconds.
    if (delay <= 0.0f)
    {
        if (object->IsDerivedFrom<Behaviour>())
        {
            static_cast<Behaviour*>(object)->SetEnabled(false);
        }
        else if (object->IsDerivedFrom<Velmo::GameObject>())
        {
            Velmo::GameObject& gameObject = static_cast<Velmo::GameObject&>(*object);
            DisableBehaviours(gameObject);
            if (Transform* transform = gameObject.GetTransform())
            {
                // One level deep: with A the parent of B and B the parent of C, destroying A
                // disables the behaviours of A and B, while those of C keep their state until the
                // destruction.
                for (int i = 0; i < transform->GetChildrenCount(); i++)
                {
                    Transform* child = transform->GetChild(i);
                    if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                        DisableBehaviours(*child->GetGameObjectPtr());
                }
            }
        }
    }
    DestroyObjectDelayed(object, delay);
}

void DestroyObjectImmediateFromScripting(Object* object)
{
    DestroyObjectWithChecks(object, false);
}

ScriptingArrayPtr FindAllObjectsOfType(ScriptingObjectPtr systemType, int mode)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(systemType);
    if (klass == nullptr)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    int classID = ScriptingClassToClassID(klass);
    // The class ID is range-checked before it is used for the search; a managed class without a
    // native counterpart ends here with an error.
    if (classID < 0 || classID >= kClassCount)
    {
        ErrorString(
            (std::string(
                 "FindAllObjectsOfType: The type has to be derived from VelmoEngine.Object. Type is ") +
             ScriptingClassGetName(klass) + ".")
                .c_str());
        return nullptr;
    }

    std::vector<InstanceID> instanceIDs;
    Object::FindInstanceIDsOfType(classID, &instanceIDs, true);
    // Every wrapper gathered here is held by its live native object's handle,
    // so the collector keeps them while this list (which it does not scan)
    // names them.
    std::vector<ScriptingObjectPtr> found;
    found.reserve(instanceIDs.size());
    for (InstanceID instanceID : instanceIDs)
    {
        // The search gave identifiers, not pointers, so each is resolved again and those with no
        // loaded object are passed over.
        Object* object = Object::FindLoadedObject(instanceID);
        if (object == nullptr)
            continue;
        if ((object->GetHideFlags() & kDontSave) != 0 && mode != kFindAllObjects)
            continue;
        if (mode == kFindSceneObjectsOnly && !IsSceneObject(*object))
            continue;
        ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(object);
        // Script classes share one native class, so the search by class ID can return instances of
        // unrelated scripts; the managed class decides. It also keeps out elements that would not
        // fit the array's type.
        if (wrapper == nullptr || !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass))
            continue;
        found.push_back(wrapper);
    }
    // Sized by the survivors, not by the identifiers: ten found and three kept give length 3 with
    // no null slots, and no match gives an empty array, not null.
    ScriptingArrayPtr array = ScriptingArrayNew(klass, (int)found.size());
    for (size_t i = 0; i < found.size(); i++)
        ScriptingArraySetRef(array, (int)i, found[i]);
    return array;
}

void UnloadAssetImmediately(Object* object)
{
    Object::DeleteKeepingFileIdentity(object);
}
