/*
 * Ties a native component to a managed instance of its script class and carries engine events into
 * that class's methods. Setting a script or class ends in RebuildMonoInstance, which takes a
 * shared method table from the script cache, creates or adopts the instance and binds the two.
 * AddToManager then joins the update lists the table calls for and runs Awake and OnEnable;
 * RemoveFromManager undoes this. Managed code may destroy the component during a call, so the
 * methods keep the instance in a local and test it before touching members again. Free functions
 * serve the object model through hook tables that other layers also fill.
 */
#include "Runtime/Scripting/ScriptBehaviour.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectCloning.h"
#include "Runtime/Objects/ObjectSeams.h"
#include "Runtime/Player/DelayedCallManager.h"
#include "Runtime/Scripting/CoreManagedTypes.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/RenderObjectList.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptFieldSerialization.h"
#include "Runtime/Scripting/ScriptingDirectCall.h"
#include "Runtime/Scripting/ScriptingExceptionLogging.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/AwakeQueue.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Serialization/TypeTree.h"

#include <cassert>

using Velmo::GameObject;

namespace
{
// The object-map lock for the scope (recursive: the destructor already runs
// under it).
struct ObjectMapLock
{
    ObjectMapLock() { Object::LockObjectMap(); }
    ~ObjectMapLock() { Object::UnlockObjectMap(); }
    ObjectMapLock(const ObjectMapLock&) = delete;
    ObjectMapLock& operator=(const ObjectMapLock&) = delete;
};

// False without a game object as well, so a scriptable object, which has none, counts as inactive
// here. AwakeAfterLoad therefore has to test for that type separately.
bool IsGameObjectActive(const ScriptBehaviour& behaviour)
{
    GameObject* go = behaviour.GetGameObjectPtr();
    return go != nullptr && go->IsActiveInHierarchy();
}

// The cast is unchecked. It holds because InitializeClass installs this handler for kClassID, so
// receivers are expected to be script behaviours.
void MessageHandlerForScripts(Object* receiver, int messageID, MessageData& data)
{
    static_cast<ScriptBehaviour*>(receiver)->HandleMessage(messageID, data);
}

bool MessageQueryForScripts(Object* receiver, int messageID, MessageData&)
{
    return static_cast<ScriptBehaviour*>(receiver)->WillHandleMessage(messageID);
}

// ---- the object model's hooks for script components ----
void BindScriptHook(Velmo::Component* component, ScriptingClassPtr klass)
{
    // Does nothing for a component that is not a script behaviour or for a null class, so the
    // component keeps whatever script it had.
    ScriptBehaviour* behaviour = ObjectCast<ScriptBehaviour>(component);
    if (behaviour == nullptr || klass == nullptr)
        return;
    // The class's script asset when there is one, else the class alone.
    if (ScriptAsset* asset = FindScriptByClass(klass))
        behaviour->SetScript(PPtr<ScriptAsset>(asset), nullptr);
    else
        behaviour->SetClass(klass, nullptr);
}

// Callers that only want the yes or no pass null for the text.
void SetAddError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}

// Why a script asset of this status cannot be added (its name fills %s).
const char* ScriptStatusRefusal(const ScriptAsset& asset)
{
    // The order of the tests decides which text the user sees: a missing class is reported before
    // the editor folder, and the editor folder before the remaining states. CanAddScriptHook asks
    // only for assets whose type is not kScriptTypeBehaviour, so a scriptable object ends in the
    // default text.
    const int status = asset.GetScriptType();
    if (status == kScriptTypeClassDoesNotExist)
        return "Can't add script behaviour %s. The scripts file name does not match the name of the class "
               "defined in "
               "the script!";
    if (asset.IsEditorScript())
        return "Can't add script behaviour %s because it is an editor script. To attach a script it needs to "
               "be "
               "outside the 'Editor' folder.";
    switch (status)
    {
    case kScriptTypeClassIsInterface:
        return "Can't add script behaviour %s. The script can't be an interface!";
    case kScriptTypeClassIsAbstract:
        return "Can't add script behaviour %s. The script class can't be abstract!";
    case kScriptTypeNotInitialized:
        return "Script %s has not finished compilation yet. Please wait until compilation of the script has "
               "finished "
               "and try again.";
    case kScriptTypeClassIsGeneric:
        return "Can't add script behaviour %s. Generic ScriptBehaviours are not supported!";
    default:
        return "Can't add script behaviour %s. The script needs to derive from ScriptBehaviour!";
    }
}

// A managed static method of the attribute helper, called with the class's
// System.Type.
ScriptingObjectPtr CallAttributeHelper(ScriptingMethodPtr method, ScriptingClassPtr klass)
{
    // A null method (the helper was not found) or a null class gives a null result, which the
    // callers read as "the attribute says nothing": no single-inclusion rule and no required
    // components.
    if (method == nullptr || klass == nullptr)
        return nullptr;
    ScriptingInvocation invocation(method);
    invocation.AddObject(ScriptingClassGetSystemType(klass));
    return invocation.Invoke();
}

// The managed class standing for a component: its script class for a script
// behaviour, else the class registered for its class identifier.
ScriptingClassPtr ManagedClassOf(int32_t classID, ScriptingClassPtr scriptClass)
{
    if (scriptClass != nullptr)
        return scriptClass;
    // Null when there is no scripting manager or the identifier is not registered.
    // IsClassOrDerived turns that null into false, so such a component never satisfies a
    // requirement.
    ScriptingManager* manager = GetScriptingManager();
    return manager != nullptr && Object::FindClassInfo(classID) != nullptr
               ? manager->ClassIDToScriptingClass(classID)
               : nullptr;
}

bool IsClassOrDerived(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    // Equality is tested beside the subclass query so that a class counts as its own base whatever
    // that query answers for equal arguments.
    return klass != nullptr && (klass == base || ScriptingClassIsSubclassOf(klass, base));
}

// The script checks of adding a script component: its asset's status, the
// single-inclusion rule and the components the script requires.
bool CanAddScriptHook(GameObject& go, ScriptingClassPtr scriptClass, ComponentToAddList& toAdd,
                      ComponentToAddList& pending, std::string* error)
{
    // The checks run from cheap to costly: the asset's status, then the single-inclusion rule,
    // then the required components, which can lead back into CanAddComponent for further classes.
    // A refusal returns false at once, and entries already put into toAdd stay there, so the
    // caller must not use the list after a false result.
    const char* scriptName = scriptClass != nullptr ? ScriptingClassGetName(scriptClass) : "";
    if (ScriptAsset* asset = scriptClass != nullptr ? FindScriptByClass(scriptClass) : nullptr)
    {
        if (asset->GetScriptType() != kScriptTypeBehaviour)
        {
            // An asset made at run time for an unlisted class has no name of its own.
            const char* assetName = *asset->GetName() != '\0' ? asset->GetName() : scriptName;
            SetAddError(error, FormatString(ScriptStatusRefusal(*asset), assetName));
            return false;
        }
    }

    const CoreManagedTypes* common = GetCoreManagedTypes();
    if (common != nullptr && scriptClass != nullptr)
    {
        // The helper answers with the System.Type that carries the rule, which may be a base of
        // the class being added. Null means that several copies are allowed, and the loop below
        // then ends before its first step.
        ScriptingClassPtr single = ScriptingClassFromSystemType(CallAttributeHelper(
            common->attributeHelperEngine_GetParentTypeDisallowingMultipleInclusion, scriptClass));
        for (int i = 0; single != nullptr && i < go.GetComponentCount(); i++)
        {
            if (go.GetComponentClassIDAtIndex(i) != kClassIDScriptBehaviour)
                continue;
            ScriptBehaviour* existing = ObjectCast<ScriptBehaviour>(go.GetComponentAtIndex(i));
            ScriptingClassPtr existingClass = existing != nullptr ? existing->GetScriptClass() : nullptr;
            // Compared with the class that carries the rule, not with the class being added. If
            // Base carries it and DerivedA is on the object, adding DerivedB is refused: the text
            // names DerivedA as already added, and since DerivedA is not Base a second line says
            // that only one Base fits.
            if (!IsClassOrDerived(existingClass, single))
                continue;
            std::string text =
                FormatString("Can't add '%s' to %s because a '%s' is already added to the game object!",
                             scriptName, go.GetName(), ScriptingClassGetName(existingClass));
            if (existingClass != single)
                text += FormatString("\nA GameObject can only contain one '%s' component",
                                     ScriptingClassGetName(single));
            SetAddError(error, text);
            return false;
        }

        ScriptingArrayPtr required = reinterpret_cast<ScriptingArrayPtr>(
            CallAttributeHelper(common->attributeHelperEngine_GetRequiredComponents, scriptClass));
        const int count = ScriptingArrayLength(required);
        for (int i = 0; i < count; i++)
        {
            // An empty slot in the array, or a type with no class behind it, is skipped and does
            // not refuse the script.
            ScriptingClassPtr type = ScriptingClassFromSystemType(ScriptingArrayGetRef(required, i));
            if (type == nullptr)
                continue;
            // Components still waiting in the pending list count as present. Without this, two
            // scripts of one request that require each other, or the same third component, would
            // ask for it again.
            bool present = false;
            for (const ComponentToAdd& entry : pending)
                present = present || IsClassOrDerived(ManagedClassOf(entry.classID, entry.scriptClass), type);
            // Stops at the first match, since present is part of the loop condition. Script
            // behaviours are judged by their script class, because their class identifier is the
            // same for every script; other components go through the class registered for their
            // identifier.
            for (int c = 0; !present && c < go.GetComponentCount(); c++)
            {
                const int32_t classID = go.GetComponentClassIDAtIndex(c);
                ScriptingClassPtr scriptOfComponent = nullptr;
                if (classID == kClassIDScriptBehaviour)
                {
                    ScriptBehaviour* behaviour = ObjectCast<ScriptBehaviour>(go.GetComponentAtIndex(c));
                    scriptOfComponent = behaviour != nullptr ? behaviour->GetScriptClass() : nullptr;
                    present = IsClassOrDerived(scriptOfComponent, type);
                }
                else
                    present = IsClassOrDerived(ManagedClassOf(classID, nullptr), type);
            }
            if (present)
                continue;
            int32_t requiredID = -1;
            ScriptingClassPtr requiredScript = nullptr;
            // An engine class is accepted only when its name is registered, its namespace is
            // VelmoEngine (case ignored) and it derives from Component. The namespace test keeps a
            // user class that merely shares an engine class's name from being taken for the
            // engine's; such a class is looked up as a script next. A type that is neither is
            // passed over.
            const int32_t engineID = Object::StringToClassID(ScriptingClassGetName(type));
            if (CompareIgnoreCase(ScriptingClassGetNamespace(type), "VelmoEngine") == 0 && engineID >= 0 &&
                Object::IsDerivedFromClassID(engineID, Velmo::Component::kClassID))
                requiredID = engineID;
            else if (FindScriptByClass(type) != nullptr)
            {
                requiredID = kClassIDScriptBehaviour;
                requiredScript = type;
            }
            else
                continue;
            // The requirement must pass its own checks, with its own requirements, before the
            // script may be added. One failure refuses the whole script.
            if (!CheckRequiredComponentClass(go, requiredID, error) ||
                !CanAddComponent(go, requiredID, requiredScript, toAdd, pending, error))
                return false;
        }
    }
    // Appended only after the required components went through CanAddComponent with the same list,
    // so a script comes after whatever its requirements put there. Reordering this would place a
    // script ahead of the components it relies on.
    toAdd.push_back(ComponentToAdd{kClassIDScriptBehaviour, scriptClass});
    return true;
}

ScriptingClassPtr GetScriptClassHook(Velmo::Component* component)
{
    ScriptBehaviour* behaviour = ObjectCast<ScriptBehaviour>(component);
    return behaviour != nullptr ? behaviour->GetScriptClass() : nullptr;
}

ScriptingClassPtr FindScriptClassByNameHook(const char* name)
{
    ScriptAsset* asset = FindScriptByClassName(name != nullptr ? name : "");
    return asset != nullptr ? asset->GetScriptClass() : nullptr;
}

std::string GetScriptClassNameHook(ScriptingClassPtr klass)
{
    return ScriptingClassGetName(klass);
}

std::string GetScriptFullClassNameHook(Velmo::Component* component)
{
    // Unlike GetScriptClassHook this does not check the type: the caller must already know that
    // the component is a script behaviour.
    return static_cast<ScriptBehaviour*>(component)->GetScriptFullClassName();
}

bool IsScriptDestructionBegunHook(Velmo::Component* component)
{
    return static_cast<ScriptBehaviour*>(component)->IsDestroying();
}
} // namespace

// A copy gets its source's script (and a fresh managed instance of it)
// before the copy's fields are read into that instance.
static void PrepareScriptClone(Object& clone, Object& source)
{
    ScriptBehaviour* to = ObjectCast<ScriptBehaviour>(&clone);
    ScriptBehaviour* from = ObjectCast<ScriptBehaviour>(&source);
    if (to != nullptr && from != nullptr)
        to->CopyScriptFrom(*from);
}

void InstallScriptBehaviourComponentHooks()
{
    // Starts from the table in force and replaces only the script entries, so hooks set by other
    // code survive the install.
    ComponentScriptingHooks hooks = GetComponentScriptingHooks();
    hooks.canAddScript = &CanAddScriptHook;
    hooks.bindScript = &BindScriptHook;
    hooks.getScriptClass = &GetScriptClassHook;
    hooks.findScriptClassByName = &FindScriptClassByNameHook;
    hooks.getScriptClassName = &GetScriptClassNameHook;
    hooks.getScriptFullClassName = &GetScriptFullClassNameHook;
    hooks.isScriptDestructionBegun = &IsScriptDestructionBegunHook;
    SetComponentScriptingHooks(hooks);
}

bool HasScriptBehaviourComponentHooks()
{
    const ComponentScriptingHooks& hooks = GetComponentScriptingHooks();
    return hooks.canAddScript != nullptr && hooks.bindScript != nullptr && hooks.getScriptClass != nullptr &&
           hooks.findScriptClassByName != nullptr && hooks.getScriptClassName != nullptr &&
           hooks.getScriptFullClassName != nullptr && hooks.isScriptDestructionBegun != nullptr;
}

ScriptingObjectPtr InstanceIDToScriptingObjectForField(InstanceID instanceID, uint32_t transferFlags)
{
    // Away from the loading thread the identifier alone is enough to get a wrapper. On the loading
    // thread the object is first looked for among those already loaded.
    if ((transferFlags & kOnLoadingThread) == 0)
        return ScriptingWrapperForInstanceID(instanceID);
    if (instanceID == 0)
        return nullptr;
    Object* object = Object::FindLoadedObjectLocked(instanceID);
    const PersistentObjectHooks& persistent = GetPersistentObjectHooks();
    // Only positive identifiers are handed to the persistent reader, and only when the object is
    // not loaded yet. For a negative one that is not loaded, object stays null and goes to the
    // wrapper call as null.
    if (object == nullptr && instanceID > 0 && persistent.readObjectForLoadingThread != nullptr)
        object = persistent.readObjectForLoadingThread(instanceID);
    return GetOrCreateScriptingWrapper(object);
}

ScriptBehaviour::ScriptBehaviour(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_DidAwake(false), m_DidStart(false), m_UseGUILayout(true),
      m_IsDestroying(false), m_Methods(nullptr), m_ScriptCache(nullptr), m_UpdateNode(this),
      m_FixedUpdateNode(this), m_LateUpdateNode(this), m_GUINode(this), m_RenderObjectNode(this)
{
    // The coroutine list is a ring with this member as its head, so an empty list is a head that
    // points at itself. The destructor's loop relies on that to find the end.
    m_Coroutines.prev = m_Coroutines.next = &m_Coroutines;
}

ScriptBehaviour::~ScriptBehaviour()
{
    // The audio filter first: releasing it stops a source that plays it.
    DeleteAudioFilter();
    {
        // Held over both calls, so that no other thread using the object map can come between the
        // instance being unbound and the coroutines being stopped.
        ObjectMapLock lock;
        ReleaseMonoInstance();
        StopAllCoroutines();
    }
    UnlinkAllNodes();
    // A record still listed belongs to a step that is running; it is only
    // unlinked here and freed by its last release.
    while (m_Coroutines.next != &m_Coroutines)
    {
        // The loop ends because Unlink moves the head on to the next record. Clearing the back
        // pointer tells the running step that its behaviour is gone; left set, it would point to
        // freed memory.
        CoroutineRecord* record = static_cast<CoroutineRecord*>(m_Coroutines.next);
        record->Unlink();
        record->behaviour = nullptr;
    }
    m_Coroutines.prev = m_Coroutines.next = nullptr;
}

void ScriptBehaviour::InitializeClass()
{
    InstallDefaultMessageHandler(kClassID, &MessageHandlerForScripts, &MessageQueryForScripts);
    RegisterRenamedField("GUISkin", "customStyles", "m_CustomStyles");
    RegisterRenamedField("ScriptBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    SetScriptClonePreparer(&PrepareScriptClone);
    // Scripts awake in execution order, on activation and in loaded levels.
    AwakeQueue::SetScriptExecutionOrderQuery(&GetScriptExecutionOrderOfBehaviour);
}

void ScriptBehaviour::CleanupClass()
{
    // Takes back the two functions InitializeClass handed out, so neither the awake queue nor the
    // cloning code calls into this class after its cleanup.
    AwakeQueue::SetScriptExecutionOrderQuery(nullptr);
    SetScriptClonePreparer(nullptr);
}

void ScriptBehaviour::PreRegisterWithCallbacks()
{
    PreRegister(&ScriptBehaviour::InitializeClass, nullptr, &ScriptBehaviour::CleanupClass);
}

bool ScriptBehaviour::IsInstanceAlive(ScriptingObjectPtr instance)
{
    // The cached pointer in the managed object leads to the native one and is null once the two
    // are unbound. Only the managed object is read, so the test works after a call that destroyed
    // the behaviour, provided the caller saved the instance beforehand.
    return instance != nullptr && ScriptingObjectGetCachedPtr(instance) != nullptr;
}

void ScriptBehaviour::UnlinkAllNodes()
{
    m_UpdateNode.Unlink();
    m_FixedUpdateNode.Unlink();
    m_LateUpdateNode.Unlink();
    m_GUINode.Unlink();
    m_RenderObjectNode.Unlink();
}

int ScriptBehaviour::ReleaseBeforeDestroy()
{
    // Leaves the lists before giving up the method table, since the nodes may hold direct calls
    // that point into it.
    UnlinkAllNodes();
    DeleteAudioFilter();
    if (m_ScriptCache != nullptr)
    {
        // m_Methods points to the same record as m_ScriptCache and holds no reference of its own,
        // so it has to be cleared before the release, which may free the record. The stamp is
        // bumped because a component without a table no longer handles the same messages.
        m_Methods = nullptr;
        BumpMessageHandlersStamp();
        ReleaseScriptAssetCache(m_ScriptCache);
        m_ScriptCache = nullptr;
    }
    Super::ReleaseBeforeDestroy();
    return 1;
}

// ---- names and script information ----

const char* ScriptBehaviour::GetName() const
{
    // A component attached to a game object shares its name; m_Name counts only for an object
    // without one, such as a scriptable object. SetName chooses by the same rule, so a name set on
    // an attached component renames the game object and leaves m_Name as it was.
    if (GameObject* go = GetGameObjectPtr())
        return go->GetName();
    return m_Name.c_str();
}

void ScriptBehaviour::SetName(const char* name)
{
    if (GameObject* go = GetGameObjectPtr())
        go->SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

ScriptAsset* ScriptBehaviour::GetScriptAsset() const
{
    // Resolved from the identifier on each call instead of being kept as a pointer, so the result
    // can turn null when the asset is gone. Callers test it each time.
    return ObjectCast<ScriptAsset>(InstanceIDToObjectThreadSafe(m_Script.GetInstanceID()));
}

ScriptingClassPtr ScriptBehaviour::GetScriptClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetClass() : nullptr;
}

std::string ScriptBehaviour::GetScriptClassName() const
{
    if (ScriptAsset* asset = GetScriptAsset())
        return asset->GetScriptClassName();
    if (ScriptingClassPtr klass = GetScriptClass())
        return ScriptingClassGetName(klass);
    return std::string();
}

std::string ScriptBehaviour::GetScriptFullClassName() const
{
    // The asset's answer comes first and the bound class is the fallback for scripts without one.
    // Namespace "Game" and class "Door" give "Game.Door", an empty namespace gives "Door", and
    // with neither asset nor class the result is empty.
    if (ScriptAsset* asset = GetScriptAsset())
        return asset->GetScriptFullClassName();
    if (ScriptingClassPtr klass = GetScriptClass())
    {
        const std::string nameSpace = ScriptingClassGetNamespace(klass);
        const std::string name = ScriptingClassGetName(klass);
        return nameSpace.empty() ? name : nameSpace + "." + name;
    }
    return std::string();
}

int ScriptBehaviour::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->GetScriptType() : kScriptTypeNotInitialized;
}

ScriptingMethodPtr ScriptBehaviour::GetMethod(int index) const
{
    // Goes by m_Methods, not m_ScriptCache: a class of invalid type keeps its record for type and
    // class queries while m_Methods stays null, so none of its methods is found or called from
    // here.
    return m_Methods != nullptr ? m_Methods->GetMethod(index) : nullptr;
}

// ---- script and managed instance ----

void ScriptBehaviour::SetScript(PPtr<ScriptAsset> script, ScriptingObjectPtr instance)
{
    // Setting the same script again does not rebuild: the present instance and its field values
    // stay, and the instance argument is not used. Transfer depends on this, since it sets the
    // script on every read.
    if (script == m_Script)
    {
        CheckMissingScript();
        return;
    }
    m_Script = script;
    ScriptAsset* asset = GetScriptAsset();
    // A null asset, or one without a class, still goes through the rebuild. That drops the old
    // instance and leaves the type check in RebuildMonoInstance to report the problem.
    RebuildFromScript(asset != nullptr ? asset->GetScriptClass() : nullptr, instance);
}

void ScriptBehaviour::SetClass(ScriptingClassPtr klass, ScriptingObjectPtr instance)
{
    if (klass == nullptr)
    {
        CheckMissingScript();
        return;
    }
    // A class with an asset goes through SetScript when the asset has a valid type and a class, so
    // that m_Script refers to it and is stored with the component. In the other cases the rebuild
    // is done directly and m_Script keeps its value.
    ScriptAsset* asset = FindScriptByClass(klass);
    if (asset == nullptr)
    {
        RebuildFromScript(klass, instance);
        return;
    }
    if (!IsValidScriptClassType(asset->GetScriptType()))
    {
        ErrorString(
            FormatString("Instance of %s couldn't be created. The the script class needs to derive from "
                         "ScriptableObject.",
                         ScriptingClassGetName(klass))
                .c_str());
        RebuildFromScript(klass, instance);
        return;
    }
    if (asset->GetScriptClass() != nullptr)
    {
        SetScript(PPtr<ScriptAsset>(asset), instance);
        return;
    }
    ErrorString(
        FormatString("Instance of %s couldn't be created. All script needs to successfully compile first!",
                     ScriptingClassGetName(klass))
            .c_str());
    RebuildFromScript(klass, instance);
}

void ScriptBehaviour::CopyScriptFrom(const ScriptBehaviour& source)
{
    // Copies the reference when the source's asset can be found, otherwise the bare class. Passing
    // a null instance makes the copy create its own, so two behaviours never share one managed
    // object this way.
    if (source.GetScriptAsset() != nullptr)
        SetScript(source.m_Script, nullptr);
    else
        SetClass(source.GetScriptClass(), nullptr);
}

void ScriptBehaviour::CheckMissingScript()
{
    if (m_ScriptCache == nullptr || m_ScriptCache->GetClass() == nullptr)
        WarningStringObject("The referenced script on this Behaviour is missing!", GetInstanceID());
}

void ScriptBehaviour::RebuildFromScript(ScriptingClassPtr klass, ScriptingObjectPtr instance)
{
    // Must come while the old instance and table are still in place: RemoveFromManager calls
    // OnDisable on that instance and looks in that table to decide whether a delayed start has to
    // be cancelled. After the rebuild the new instance goes through AddToManager with its own
    // table, which may join other lists.
    if (IsAddedToManager())
        RemoveFromManager();
    RebuildMonoInstance(klass, instance, GetScriptAsset());
    if (IsAddedToManager())
        AddToManager();
}

void ScriptBehaviour::ReleaseMonoInstance()
{
    // Which messages this component handles changes with its instance.
    BumpMessageHandlersStamp();
    {
        ObjectMapLock lock;
        UnbindScriptingWrapperLocked(this);
    }
    // Cleared before the reference below is given back, as it points into the same record.
    m_Methods = nullptr;
    // The managers' direct calls point into the cache and at the instance.
    m_UpdateNode.ForgetDirectCall();
    m_FixedUpdateNode.ForgetDirectCall();
    m_LateUpdateNode.ForgetDirectCall();
    if (m_ScriptCache != nullptr)
    {
        ReleaseScriptAssetCache(m_ScriptCache);
        m_ScriptCache = nullptr;
    }
}

void ScriptBehaviour::EnsureScriptCache(ScriptingClassPtr klass, ScriptAsset* asset)
{
    // Keeps a record that is already there, so a change of class needs ReleaseMonoInstance first.
    // With an asset the class comes from the asset and klass is not looked at.
    if (m_ScriptCache != nullptr)
        return;
    // The builder hands the record over with one reference taken for us.
    if (asset != nullptr)
        m_ScriptCache = BuildScriptAssetCache(asset->GetScriptClass(), asset->IsEditorScript(), this);
    else
        m_ScriptCache = BuildScriptAssetCache(klass, false, this);
}

void ScriptBehaviour::RebuildMonoInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance,
                                          ScriptAsset* asset)
{
    // Drops the old record too; otherwise EnsureScriptCache would keep it and the new instance
    // would run with the old class's methods.
    ReleaseMonoInstance();
    struct BumpOnReturn
    {
        // Runs on each way out of the function, after m_Methods has its final value. The bump in
        // ReleaseMonoInstance came before that, so an answer worked out in between would otherwise
        // pass for current.
        ~BumpOnReturn() { BumpMessageHandlersStamp(); }
    } bump;
    EnsureScriptCache(klass, asset);
    const int type = GetScriptType();
    // For an invalid class the record stays held, so GetScriptType can still tell why, but
    // m_Methods stays null and no instance is made.
    if (!IsValidScriptClassType(type))
    {
        WarningStringObject(GetScriptCacheErrorMessage(type, GetScriptFullClassName().c_str()).c_str(),
                            GetInstanceID());
        return;
    }
    m_Methods = m_ScriptCache;
    // An instance handed in is only bound. Its constructor is not run here, because it was created
    // by someone else.
    if (instance != nullptr)
    {
        BindScriptingWrapper(instance, this);
        return;
    }
    ScriptingObjectPtr created = ScriptingObjectNew(m_ScriptCache->GetClass());
    if (created == nullptr)
    {
        WarningStringObject(FormatString("The script behaviour '%s' could not be instantiated!",
                                         GetScriptFullClassName().c_str())
                                .c_str(),
                            GetInstanceID());
        return;
    }
    // Bound before the constructor runs, so that constructor code already finds the native object
    // behind it. An exception from the constructor is logged and the instance stays bound.
    BindScriptingWrapper(created, this);
    ScriptingObjectPtr exception = nullptr;
    ScriptingObjectRunConstructor(created, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, ScriptingObjectGetInstanceID(created));
}

void ScriptBehaviour::FinishCreation()
{
    // Default values go in first and Awake comes last, so script code run by AwakeAfterLoad sees a
    // component that is already set up.
    Reset();
    SetupAsNewComponent();
    AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
}

// ---- calls ----

bool ScriptBehaviour::CallMethodChecked(ScriptingMethodPtr method)
{
    // The invoke entry directly, the exception logged as an invocation logs
    // it. The method may have destroyed this behaviour: nothing of it is
    // read after the call.
    const InstanceID instanceID = GetInstanceID();
    ScriptingObjectPtr exception = nullptr;
    // The result says only whether an exception was thrown. True does not mean that the behaviour
    // still exists, so callers that go on using it test the saved instance.
    ScriptingInvokeParameterlessReturningBool(method, GetInstance(), &exception);
    if (exception == nullptr)
        return true;
    LogScriptingException(exception, instanceID);
    return false;
}

bool ScriptBehaviour::CallMethodByName(const char* name)
{
    ScriptingMethodPtr method =
        FindScriptingMethodInClassHierarchy(GetScriptClass(), name, kScriptingMethodSearchParameterless);
    if (method == nullptr)
        return false;
    CallMethodChecked(method);
    // True means that a method of that name was found and called, even when it threw; the
    // exception has been logged by then.
    return true;
}

void ScriptBehaviour::CallAwake()
{
    // Set before the call, so that an Awake which switches the component off and on again does not
    // lead to a second Awake. It is also set when the class has no Awake, because OnDisable and
    // OnDestroy are called only after this flag.
    m_DidAwake = true;
    ScriptingMethodPtr awake = GetMethod(kScriptMethodAwake);
    if (awake == nullptr)
        return;
    ScriptingObjectPtr instance = GetInstance();
    const bool ok = CallMethodChecked(awake);
    // A behaviour whose Awake threw is switched off. The instance is tested first because Awake
    // may have destroyed the behaviour before throwing.
    if (!ok && IsInstanceAlive(instance))
        SetEnabled(false);
}

void ScriptBehaviour::RunFirstStart()
{
    if (m_DidStart)
        return;
    // Set before any script code runs: Main or Start may cause another update or delayed call of
    // this behaviour, which must not start it twice.
    m_DidStart = true;
    ScriptingObjectPtr instance = GetInstance();
    if (ScriptingMethodPtr main = GetMethod(kScriptMethodCoroutineMain))
    {
        CallMethodOrStartCoroutine(main, nullptr);
        // Main may destroy the behaviour, and looking up Start would then read freed memory.
        if (!IsInstanceAlive(instance))
            return;
    }
    if (ScriptingMethodPtr start = GetMethod(kScriptMethodCoroutineStart))
        CallMethodOrStartCoroutine(start, nullptr);
}

void ScriptBehaviour::DelayedStartCall(Object* object, void*)
{
    ScriptBehaviour* behaviour = static_cast<ScriptBehaviour*>(object);
    // An update may have come first and started the behaviour through InvokeUpdateEntry; the
    // delayed call then has nothing left to do.
    if (!behaviour->m_DidStart)
        behaviour->RunFirstStart();
}

inline void ScriptBehaviour::InvokeUpdateEntry(int index)
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
        return;
    // The first call of any kind runs Start ahead of itself when the delayed start has not come
    // yet, so Update never runs before Start.
    if (!m_DidStart)
    {
        RunFirstStart();
        if (!IsInstanceAlive(instance))
            return;
    }
    // Looked up only after Start, which may have changed the script and with it the table. The
    // active test also comes after it, so a Start that deactivates the game object suppresses this
    // call.
    const ScriptMethodEntry* entry = m_Methods != nullptr ? m_Methods->GetMethodEntry(index) : nullptr;
    if (entry == nullptr || entry->method == nullptr || !IsActiveForCall())
        return;
    // The entry's direct call, the exception logged as CallMethodChecked
    // logs it (the call may have destroyed this behaviour).
    const InstanceID instanceID = GetInstanceID();
    ScriptingObjectPtr exception = nullptr;
    ScriptingInvokeDirectReturningBool(entry->direct, instance, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, instanceID);
}

inline bool ScriptBehaviour::IsActiveForCall() const
{
    // A behaviour registered with its managers is on a game object active
    // in the hierarchy: the activation walk that makes the object inactive
    // takes it out before the walk ends. So outside such a walk the game
    // object (lines of memory a pass over thousands of behaviours would
    // otherwise read for each) need not be asked; inside one, where a
    // script's OnDisable runs while the object is already inactive and its
    // other behaviours are not yet out, it is asked.
    if (IsAddedToManager() && !GameObject::IsAnyActivationRunning())
    {
        assert(IsGameObjectActive(*this));
        return true;
    }
    return IsGameObjectActive(*this);
}

bool ScriptBehaviour::GetDirectCall(BehaviourCallKind kind, BehaviourDirectCall& call)
{
    // Only the plain call of a started behaviour: the first Start and a
    // missing method or instance take the full path.
    const int index = kind == kBehaviourCallFixedUpdate  ? kScriptMethodFixedUpdate
                      : kind == kBehaviourCallLateUpdate ? kScriptMethodLateUpdate
                                                         : kScriptMethodUpdate;
    ScriptingObjectPtr instance = GetInstance();
    // Refusing is always allowed: the caller then uses Update, FixedUpdate or LateUpdate, which
    // make the same tests and run Start if needed.
    if (!m_DidStart || !IsInstanceAlive(instance) || m_Methods == nullptr)
        return false;
    const ScriptMethodEntry* entry = m_Methods->GetMethodEntry(index);
    if (entry == nullptr || entry->method == nullptr)
        return false;
    call.invoke = &ScriptBehaviour::InvokeDirectUpdateEntry;
    call.target = instance;
    // Points into the table of the shared record, not to a copy. It stays valid only while this
    // behaviour holds its reference, which is why ReleaseMonoInstance makes the nodes forget their
    // direct calls before letting the record go.
    call.data = entry;
    return true;
}

bool ScriptBehaviour::InvokeDirectUpdateEntry(Behaviour& owner, void* target, const void* data)
{
    // The instance still wraps this behaviour (a released one no longer
    // does, and the release drops the direct calls too), so the entry of its
    // cache is valid and Start has run. During an activation walk the game
    // object must be asked: the full path does that.
    ScriptingObjectPtr instance = static_cast<ScriptingObjectPtr>(target);
    // False means that nothing was called, and the full path is still due. The first test reads
    // the managed object and only compares the owner's address.
    if (ScriptingObjectGetCachedPtr(instance) != static_cast<ScriptBehaviour*>(&owner) ||
        GameObject::IsAnyActivationRunning())
        return false;
    const ScriptMethodEntry* entry = static_cast<const ScriptMethodEntry*>(data);
    // The wrapper carries the behaviour's identifier: the behaviour itself
    // is not read (the call may destroy it).
    const InstanceID instanceID = ScriptingObjectGetInstanceID(instance);
    ScriptingObjectPtr exception = nullptr;
    ScriptingInvokeDirectReturningBool(entry->direct, instance, &exception);
    if (exception != nullptr)
        LogScriptingException(exception, instanceID);
    return true;
}

void ScriptBehaviour::Update()
{
    InvokeUpdateEntry(kScriptMethodUpdate);
}

void ScriptBehaviour::FixedUpdate()
{
    InvokeUpdateEntry(kScriptMethodFixedUpdate);
}

void ScriptBehaviour::LateUpdate()
{
    InvokeUpdateEntry(kScriptMethodLateUpdate);
}

void ScriptBehaviour::CallOnRenderObject()
{
    // Takes the same path as the updates, so a render call that comes before the first update also
    // starts the behaviour.
    InvokeUpdateEntry(kScriptMethodRenderObject);
}

bool ScriptBehaviour::CallDisableForUnload()
{
    ScriptingObjectPtr instance = GetInstance();
    // Only scriptable objects are handled here; a component gets its OnDisable from
    // RemoveFromManager. True means that the object may still be used, including when there was
    // nothing to call, and false that OnDisable destroyed it.
    if (GetScriptAsset() == nullptr || instance == nullptr || GetScriptType() != kScriptTypeScriptableObject)
        return true;
    return CallOnDisableMethods(instance);
}

bool ScriptBehaviour::CallOnDisableMethods(ScriptingObjectPtr instance)
{
    if (ScriptingMethodPtr onDisable = GetMethod(kScriptMethodOnDisable))
        CallMethodChecked(onDisable);
    // The user's OnDisable may destroy the object, so the internal one is looked up only if the
    // instance is still bound. The result tells the caller whether members may still be read.
    if (!IsInstanceAlive(instance))
        return false;
    if (ScriptingMethodPtr onDisableInternal = GetMethod(kScriptMethodOnDisableInternal))
        CallMethodChecked(onDisableInternal);
    return IsInstanceAlive(instance);
}

ScriptingArrayPtr ScriptBehaviour::GetRequiredComponents(ScriptingClassPtr klass)
{
    const CoreManagedTypes* common = GetCoreManagedTypes();
    ScriptingMethodPtr method =
        common != nullptr ? common->attributeHelperEngine_GetRequiredComponents : nullptr;
    if (method == nullptr || klass == nullptr)
        return nullptr;
    ScriptingInvocation invocation(method);
    invocation.AddObject(ScriptingClassGetSystemType(klass));
    return reinterpret_cast<ScriptingArrayPtr>(invocation.Invoke());
}

// ---- life cycle ----

void ScriptBehaviour::AwakeAfterLoad(int awakeMode)
{
    GameObject* go = GetGameObjectPtr();
    // The mask depends on which messages the script handles, so it is refreshed before any script
    // code below can run.
    if (go != nullptr)
        go->UpdateMessageMask();

    ScriptingObjectPtr instance = GetInstance();
    if (instance != nullptr)
    {
        const bool active = go != nullptr && go->IsActiveInHierarchy();
        if ((awakeMode & 0x10) != 0 && active)
        {
            if (ScriptingMethodPtr applied = GetMethod(kScriptMethodOnDidApplyAnimationProperties))
                CallMethodChecked(applied);
            if (!IsInstanceAlive(instance))
                return;
        }
        // Enabled on an active game object: the behaviour part adds it to
        // its managers, whose AddToManager calls Awake and OnEnable.
        if (!(GetEnabled() && IsGameObjectActive(*this)) && !m_DidAwake)
        {
            // Two cases wake here. A disabled component on an active game object gets Awake alone,
            // and OnEnable follows when it is enabled. A scriptable object has no managers to do
            // it, so it gets Awake and OnEnable in a row. A component on an inactive game object
            // gets neither until it is activated.
            const bool scriptableObject = GetScriptType() == kScriptTypeScriptableObject;
            if (IsGameObjectActive(*this) || scriptableObject)
            {
                CallAwake();
                if (!IsInstanceAlive(instance))
                    return;
                if (scriptableObject)
                {
                    if (ScriptingMethodPtr onEnable = GetMethod(kScriptMethodOnEnable))
                        CallMethodChecked(onEnable);
                    if (!IsInstanceAlive(instance))
                        return;
                }
            }
        }
    }
    // Comes last because it may add the behaviour to its managers and so run more script code; the
    // returns above skip it once the behaviour is gone.
    Super::AwakeAfterLoad(awakeMode);
}

namespace
{
void (*g_AddScriptGUIBehaviour)(BehaviourListNode& node) = nullptr;
} // namespace

void SetScriptGUIHook(void (*add)(BehaviourListNode& node))
{
    g_AddScriptGUIBehaviour = add;
}

bool HasScriptGUIHook()
{
    return g_AddScriptGUIBehaviour != nullptr;
}

void ScriptBehaviour::AddToManagerLists()
{
    ScriptAsset* asset = GetScriptAsset();
    // A class known without an asset has no execution order of its own and runs at 0. Lists are
    // joined only for methods the class has, so a behaviour without LateUpdate costs nothing in
    // that pass.
    const int queueIndex = asset != nullptr ? asset->GetExecutionOrder() : 0;
    if (GetMethod(kScriptMethodUpdate) != nullptr)
        GetBehaviourManager()->AddBehaviour(m_UpdateNode, queueIndex);
    if (GetMethod(kScriptMethodFixedUpdate) != nullptr)
        GetFixedBehaviourManager()->AddBehaviour(m_FixedUpdateNode, queueIndex);
    if (GetMethod(kScriptMethodLateUpdate) != nullptr)
        GetLateBehaviourManager()->AddBehaviour(m_LateUpdateNode, queueIndex);
    if (GetMethod(kScriptMethodRenderObject) != nullptr)
        AddRenderObjectBehaviour(m_RenderObjectNode);
    // Without an installed hook the GUI method is left out silently, as in a player built without
    // the GUI layer.
    if (GetMethod(kScriptMethodGUI) != nullptr && g_AddScriptGUIBehaviour != nullptr)
        g_AddScriptGUIBehaviour(m_GUINode);
}

namespace
{
// OnRenderImage joins and leaves the camera's image filters through the
// rendering layer, which installs these when it is linked in.
void (*g_AddScriptImageFilter)(ScriptBehaviour& behaviour) = nullptr;
void (*g_RemoveScriptImageFilter)(ScriptBehaviour& behaviour) = nullptr;

void AddScriptImageFilter(ScriptBehaviour& behaviour)
{
    // Both image filter calls do nothing until the rendering layer has set its hooks, so the life
    // cycle code can call them without asking.
    if (g_AddScriptImageFilter != nullptr)
        g_AddScriptImageFilter(behaviour);
}

void RemoveScriptImageFilter(ScriptBehaviour& behaviour)
{
    if (g_RemoveScriptImageFilter != nullptr)
        g_RemoveScriptImageFilter(behaviour);
}
} // namespace

void SetScriptImageFilterHooks(void (*add)(ScriptBehaviour& behaviour),
                               void (*remove)(ScriptBehaviour& behaviour))
{
    g_AddScriptImageFilter = add;
    g_RemoveScriptImageFilter = remove;
}

bool HasScriptImageFilterHooks()
{
    return g_AddScriptImageFilter != nullptr && g_RemoveScriptImageFilter != nullptr;
}

namespace
{
ScriptAudioFilterHooks g_AudioFilterHooks;
}

void SetScriptAudioFilterHooks(const ScriptAudioFilterHooks& hooks)
{
    // The table is copied, so the caller's structure need not outlive the call.
    g_AudioFilterHooks = hooks;
}

bool HasScriptAudioFilterHooks()
{
    return g_AudioFilterHooks.create != nullptr && g_AudioFilterHooks.getOrCreateDSP != nullptr &&
           g_AudioFilterHooks.getDSP != nullptr && g_AudioFilterHooks.setBypass != nullptr;
}

FMOD::DSP* ScriptBehaviour::GetAudioFilterDSP()
{
    if (g_AudioFilterHooks.create == nullptr)
        return nullptr;
    if (m_AudioFilter == nullptr)
    {
        GameObject* go = GetGameObjectPtr();
        // The conditions apply to creation only: the class must have the audio read method and the
        // game object must be active. Once the filter exists it is returned even when the object
        // is inactive, which lets RemoveFromManager still reach it.
        if (GetMethod(kScriptMethodAudioFilterRead) == nullptr || go == nullptr || !go->IsActiveInHierarchy())
            return nullptr;
        m_AudioFilter = g_AudioFilterHooks.create(*this);
        if (m_AudioFilter == nullptr)
            return nullptr;
    }
    return g_AudioFilterHooks.getOrCreateDSP(*m_AudioFilter);
}

FMOD::DSP* ScriptBehaviour::GetAudioFilterDSPIfExists()
{
    // Never creates a filter, unlike GetAudioFilterDSP, so it suits callers that only want to
    // look.
    if (m_AudioFilter == nullptr || g_AudioFilterHooks.getDSP == nullptr)
        return nullptr;
    return g_AudioFilterHooks.getDSP(*m_AudioFilter);
}

void ScriptBehaviour::SetAudioFilterBypass(bool bypass)
{
    // Asks through the creating getter, so AddToManager's call with false is also what makes the
    // filter of a newly enabled script. For scripts without the audio method the getter gives null
    // and nothing happens.
    FMOD::DSP* dsp = GetAudioFilterDSP();
    if (dsp != nullptr && g_AudioFilterHooks.setBypass != nullptr)
        g_AudioFilterHooks.setBypass(dsp, bypass);
}

void ScriptBehaviour::DeleteAudioFilter()
{
    delete m_AudioFilter;
    // Cleared because both ReleaseBeforeDestroy and the destructor come here; the second delete
    // then gets null and does nothing.
    m_AudioFilter = nullptr;
}

void ScriptBehaviour::AddToManager()
{
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
        return;
    // Start is scheduled before Awake runs. If Awake disables the behaviour, RemoveFromManager
    // finds the scheduled call and cancels it. Enabling again schedules it once more even after
    // the first start, and DelayedStartCall then does nothing.
    if (GetMethod(kScriptMethodCoroutineStart) != nullptr || GetMethod(kScriptMethodCoroutineMain) != nullptr)
        ScheduleDelayedCall(&ScriptBehaviour::DelayedStartCall, this, nullptr, nullptr,
                            kRunFixedFrameRate | kRunDynamicFrameRate | kRunStartupFrame, -10.0f);
    AddToManagerLists();

    if (!m_DidAwake)
    {
        CallAwake();
        // CallAwake disables a behaviour whose Awake threw, so this return also keeps OnEnable
        // from following a failed Awake.
        if (!IsInstanceAlive(instance) || !GetEnabled())
            return;
    }
    if (ScriptingMethodPtr onEnable = GetMethod(kScriptMethodOnEnable))
    {
        // Asked again because Awake may have deactivated the game object while leaving the
        // behaviour enabled.
        if (IsGameObjectActive(*this))
        {
            ScriptingInvocationNoArgs invocation(onEnable);
            invocation.object = instance;
            invocation.objectInstanceID = GetInstanceID();
            invocation.Invoke();
        }
        if (!IsInstanceAlive(instance) || !GetEnabled())
            return;
    }
    // Reached only if the behaviour is alive and enabled after both calls, so one that switched
    // itself off does not join the image filters or have its audio turned on.
    AddScriptImageFilter(*this);
    SetAudioFilterBypass(false);
}

void ScriptBehaviour::RemoveFromManager()
{
    // Leaves the lists before OnDisable, so that no update reaches the behaviour while or after it
    // is being disabled.
    UnlinkAllNodes();
    RemoveScriptImageFilter(*this);
    ScriptingObjectPtr instance = GetInstance();
    if (instance == nullptr)
        return;
    // A behaviour that never woke gets no OnDisable, which keeps the calls paired with Awake and
    // OnEnable.
    if (IsInstanceAlive(instance) && m_DidAwake)
        CallOnDisableMethods(instance);
    if (!IsInstanceAlive(instance))
        return;
    SetAudioFilterBypass(true);
    // Disabled before its first start: it starts when enabled again.
    if (GetMethod(kScriptMethodCoroutineStart) != nullptr || GetMethod(kScriptMethodCoroutineMain) != nullptr)
    {
        if (DelayedCallManager* calls = GetDelayedCallManager())
            calls->Cancel(this, &ScriptBehaviour::DelayedStartCall);
    }
}

void ScriptBehaviour::Deactivate(int operation)
{
    // Done before the base class's part, so that no coroutine step is left waiting on an object
    // that is going inactive.
    StopAllCoroutines();
    Super::Deactivate(operation);
}

void ScriptBehaviour::BeforeDestroy()
{
    // OnDisable or OnDestroy below can ask for the same object to be destroyed again. The flag
    // stops that second pass, which would call them twice.
    if (m_IsDestroying)
    {
        ErrorString("DestroyImmediate should not be called on the same game object when destroying a "
                    "ScriptBehaviour");
        return;
    }
    m_IsDestroying = true;
    ScriptingObjectPtr instance = GetInstance();
    // Without a prior Awake neither OnDisable nor OnDestroy is called: script code that never saw
    // the beginning is not told of the end.
    if (instance == nullptr || !m_DidAwake)
        return;
    // A scriptable object is in no manager, so its OnDisable is called here; for a component it
    // belongs to RemoveFromManager.
    if (GetScriptType() == kScriptTypeScriptableObject)
        CallOnDisableMethods(instance);
    if (!IsInstanceAlive(instance))
        return;
    if (ScriptingMethodPtr onDestroy = GetMethod(kScriptMethodOnDestroy))
        CallMethodChecked(onDestroy);
}

// ---- serialized form ----

template <class TransferFunction> void ScriptBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Read into a local, because SetScript compares its argument with m_Script to see a change.
    // Reading straight into the member would make the two equal, and the instance would not be
    // rebuilt.
    PPtr<ScriptAsset> script = m_Script;
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", kHiddenField);
    transfer.Align();
    // A changed script rebuilds the managed instance, into which the script's
    // own fields are then read.
    if (TransferStoresReferences(transfer))
        SetScript(script, nullptr);
    ScriptingObjectPtr instance = GetInstance();
    // With no managed instance, as for a missing script, only the native fields above take part.
    if (instance == nullptr)
        return;
    ScriptingClassPtr klass = GetScriptClass();
    // Chosen at compile time by the type of the transfer. A transfer of another type handles the
    // native fields and leaves the script's own fields alone.
    if constexpr (std::is_same_v<TransferFunction, StreamReadTransfer>)
        ReadScriptFields(transfer, instance, klass, m_ScriptCache);
    else if constexpr (std::is_same_v<TransferFunction, StreamWriteTransfer>)
        WriteScriptFields(transfer, instance, klass, m_ScriptCache);
    else if constexpr (std::is_same_v<TransferFunction, PointerRemapTransfer>)
        RemapScriptFields(transfer, instance, klass, m_ScriptCache);
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
        BuildScriptFieldTypeTree(transfer, instance, klass, m_ScriptCache);
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(ScriptBehaviour)

VELMO_CLASS_PREREGISTRATION(ScriptBehaviour, ScriptBehaviour::PreRegisterWithCallbacks())
