// Scriptable objects made from scripts: script objects (class 114) without a
// game object whose managed instance is of a ScriptableObject class.
#include "Runtime/Scripting/ScriptObjectLifetime.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Scripting/CoreManagedTypes.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Shared first step of the three creation paths. Each then binds a class or a script asset, and
// only after that calls FinishCreation; the two that return an instance read it last.
ScriptBehaviour* ProduceScriptObject()
{
    return Object::Produce<ScriptBehaviour>(kMemBaseObjectId);
}
} // namespace

ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr systemType)
{
    ScriptingClassPtr klass = ScriptingClassFromSystemType(systemType);
    if (klass == nullptr)
        return nullptr;
    // Any other class would become a script object that no script can use as
    // one: a component class without a game object, or not even an engine
    // object.
    const CoreManagedTypes* types = GetCoreManagedTypes();
    // Also refuses while the core managed types are not loaded, since the base class cannot be
    // checked then.
    if (types == nullptr || types->scriptableObject == nullptr ||
        !ScriptingClassIsSubclassOf(klass, types->scriptableObject))
    {
        ErrorString(
            FormatString("Instance of %s couldn't be created. The the script class needs to derive from "
                         "ScriptableObject.",
                         ScriptingClassGetName(klass))
                .c_str());
        return nullptr;
    }
    ScriptBehaviour* script = ProduceScriptObject();
    if (script == nullptr)
        return nullptr;
    // Binds by class alone, so no script asset is needed, unlike creation by name.
    script->SetClass(klass);
    script->FinishCreation();
    return script->GetInstance();
}

ScriptingObjectPtr CreateScriptableObjectByName(const char* className)
{
    // A null name is looked up as an empty one, which also keeps the pointer valid for the %s in
    // the messages below.
    const char* name = className != nullptr ? className : "";
    ScriptAsset* asset = FindScriptByClassName(name);
    if (asset == nullptr)
    {
        ErrorString(FormatString(
                        "Instance of %s couldn't be created because there is no script with that name.", name)
                        .c_str());
        return nullptr;
    }
    // The three refusals go from general to specific, no asset, wrong kind of script, no class, so
    // the logged text names the first condition that failed.
    if (asset->GetScriptType() != kScriptTypeScriptableObject)
    {
        ErrorString(
            FormatString("Instance of %s couldn't be created. The the script class needs to derive from "
                         "ScriptableObject.",
                         name)
                .c_str());
        return nullptr;
    }
    // An asset can be of the right script type and still have no class, which is why this is
    // tested apart from the type.
    if (asset->GetScriptClass() == nullptr)
    {
        ErrorString(
            FormatString(
                "Instance of %s couldn't be created. All script needs to successfully compile first!", name)
                .c_str());
        return nullptr;
    }
    ScriptBehaviour* script = ProduceScriptObject();
    if (script == nullptr)
        return nullptr;
    // Binds through the asset, so the new object refers to its script and not just to a class.
    script->SetScript(PPtr<ScriptAsset>(asset));
    script->FinishCreation();
    return script->GetInstance();
}

void CreateScriptableObjectFromManaged(ScriptingObjectPtr instance)
{
    // Objects made by the two functions above also run the managed constructor that leads here.
    // Their identifier is already set, and this test keeps them from getting a second script
    // object and a false warning.
    if (instance == nullptr || ScriptingObjectGetInstanceID(instance) != 0)
        return; // made natively by one of the two operations above
    ScriptingClassPtr klass = ScriptingObjectGetClass(instance);
    const char* nameSpace = ScriptingClassGetNamespace(klass);
    const char* name = ScriptingClassGetName(klass);
    // The dot appears only with a namespace: class Enemy in Game is reported as "Game.Enemy must
    // be instantiated", without a namespace as "Enemy must be instantiated".
    WarningString(
        FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead "
                     "of new %s.",
                     nameSpace, nameSpace[0] != '\0' ? "." : "", name, name)
            .c_str());
    ScriptBehaviour* script = ProduceScriptObject();
    if (script == nullptr)
        return;
    // Passing the instance makes the script object adopt the one the script is constructing.
    // Nothing is returned, because the script already holds it.
    script->SetClass(klass, instance);
    script->FinishCreation();
}
