#include "Runtime/Scripting/GameObjectScripting.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Scripting/CoreManagedTypes.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <string>

using Velmo::Component;
using Velmo::GameObject;

int TagFromName(ScriptingStringPtr name)
{
    std::string text = ScriptingStringToUtf8(name);
    int tag = TagManager::StringToTag(text);
    if (tag == -1)
        RaiseVelmoException("Tag: %s is not defined!", text.c_str());
    return tag;
}

template <> ScriptBehaviour* DynamicObjectCast<ScriptBehaviour>(Object* object)
{
    if (object == nullptr || !object->IsDerivedFrom(ScriptBehaviour::kClassID))
        return nullptr;
    return static_cast<ScriptBehaviour*>(object);
}

Component* QueryComponentOrScript(GameObject& gameObject, int32_t classID, ScriptAsset* script)
{
    if (classID != ScriptBehaviour::kClassID)
        return gameObject.QueryComponentByClassID(classID);
    ScriptingClassPtr scriptClass = script != nullptr ? script->GetScriptClass() : nullptr;
    if (scriptClass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); i++)
    {
        if (!Object::IsDerivedFromClassID(gameObject.GetComponentClassIDAtIndex(i),
                                          ScriptBehaviour::kClassID))
            continue;
        ScriptBehaviour* behaviour = DynamicObjectCast<ScriptBehaviour>(gameObject.GetComponentAtIndex(i));
        ScriptingObjectPtr instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        if (instance == nullptr)
            continue;
        ScriptingClassPtr instanceClass = ScriptingObjectGetClass(instance);
        if (instanceClass == scriptClass || ScriptingClassIsSubclassOf(instanceClass, scriptClass))
            return behaviour;
    }
    return nullptr;
}

namespace
{
ScriptingClassPtr ManagedScriptBehaviourClass()
{
    const CoreManagedTypes* core = GetCoreManagedTypes();
    if (core != nullptr && core->scriptBehaviour != nullptr)
        return core->scriptBehaviour;
    return ScriptingGetEngineClass("ScriptBehaviour", true);
}
} // namespace

ScriptingObjectPtr AddComponentWithType(GameObject& gameObject, ScriptingTypePtr type)
{
    ScriptingClassPtr klass = type != nullptr ? ScriptingClassFromType(type) : nullptr;
    if (klass == nullptr)
        return nullptr;
    const InstanceID gameObjectID = gameObject.GetInstanceID();
    std::string error;
    Component* component = nullptr;
    ScriptingClassPtr scriptBase = ManagedScriptBehaviourClass();
    if (scriptBase != nullptr && ScriptingClassIsSubclassOf(klass, scriptBase))
    {
        if (FindScriptByClass(klass) == nullptr)
            CreateScriptAssetForClass(klass);
        component = AddComponent(gameObject, ScriptBehaviour::kClassID, klass, &error);
    }
    else
    {
        const int32_t classID = Object::StringToClassID(ScriptingClassGetName(klass));
        // A class that is no component (a script object, say) is named as
        // the script wrote it.
        if (classID < 0 || !Object::IsDerivedFromClassID(classID, Component::kClassID))
            error = FormatString("Can't add component because '%s' is not derived from Component.",
                                 ScriptingClassGetName(klass));
        else
            component = AddComponent(gameObject, classID, nullptr, &error);
    }
    if (component != nullptr)
        return GetOrCreateScriptingWrapper(component);
    // Script code run by the attempt may have destroyed the game object.
    const bool alive = Object::FindLoadedObject(gameObjectID) != nullptr;
    LogMessage(error.c_str(), 0, "", __LINE__, kLogModeLog, alive ? gameObjectID : 0, 0);
    return nullptr;
}
