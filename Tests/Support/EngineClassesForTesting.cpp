/*
 * Starts the engine's class system for tests and takes it down again. StartEngineClasses registers
 * a small core set plus whatever a callback adds, StartScriptingEngineClasses layers the scripting
 * classes on it, and StartAllEngineClasses goes through the engine's own initialization instead.
 * LoadScriptingManager then produces the manager from two assembly names, and UnloadScriptedScene
 * undoes the state in order: objects, managed finalizers, then the class tables.
 */
#include "Tests/Support/EngineClassesForTesting.h"

#include "Platform/Nabrix/Runtime.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/Behaviour.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Tests/Support/LogCapture.h"

#include <cstring>
#include <vector>

void StartEngineClasses(void (*preRegisterMore)(), bool resolveManagerSlots)
{
    using Velmo::GameObject;
    // Starts from emptied class and requirement tables, so a test can call this after another one
    // has already started classes.
    Object::CleanupAllClasses();
    Object::StaticInitialize();
    ClearComponentRequirementTables();
    Object::PreRegister();
    EditorExtension::PreRegister();
    GameObject::PreRegister(&GameObject::InitializeClass, nullptr, &GameObject::CleanupClass);
    Velmo::Component::PreRegister();
    Transform::PreRegister();
    Behaviour::PreRegister(&Behaviour::InitializeClass, nullptr, &Behaviour::CleanupClass);
    // Extra classes have to be added here, since RegisterAllClasses and the steps after it work on
    // what was pre-registered.
    if (preRegisterMore != nullptr)
        preRegisterMore();
    Object::RegisterAllClasses();
    if (resolveManagerSlots)
        GetManagerSlotTable().ResolveClassIDs();
    // The message registry exists before the class initializers run, and the message table is
    // built once they are done.
    CreateMessageRegistry();
    Object::InitializeAllClasses();
    BuildMessageTable();
}

void StartAllEngineClasses()
{
    Object::CleanupAllClasses();
    Object::StaticInitialize();
    InitializeEngine();
    Object::PostInitializeAllClasses();
    BuildMessageTable();
}

namespace
{
// Keeps its value after start-up; each call to StartScriptingEngineClasses overwrites it, with
// null too.
void (*g_PreRegisterMoreScriptingClasses)() = nullptr;
}

void StartScriptingEngineClasses(void (*preRegisterMore)())
{
    // A capture-free lambda cannot see the argument: it goes through a global.
    g_PreRegisterMoreScriptingClasses = preRegisterMore;
    // The lambda runs inside this call, so the global has to be set first. The scripting classes
    // are pre-registered before the caller's own.
    StartEngineClasses(
        []
        {
            NamedObject::PreRegister();
            TextAsset::PreRegister();
            ScriptAsset::PreRegister();
            ScriptBehaviour::PreRegisterWithCallbacks();
            ScriptRuntimeManager::RegisterClassCallback();
            if (g_PreRegisterMoreScriptingClasses != nullptr)
                g_PreRegisterMoreScriptingClasses();
        },
        true);
    // The hooks the subsystems install below them, as the player's start-up
    // does.
    InstallEngineStartupServices();
}

ScriptRuntimeManager* LoadScriptingManager(const char* engineAssembly, const char* gameAssembly)
{
    // Lives until the function returns, so it covers the log output of the load in AwakeAfterLoad,
    // which needs the assembly names already set.
    LogCapture quiet;
    ScriptRuntimeManager* manager = Object::Produce<ScriptRuntimeManager>(kMemBaseObjectId);
    manager->GetAssemblyNames() = {engineAssembly, gameAssembly};
    manager->AwakeAfterLoad(0);
    return manager;
}

// The manager goes last, so it is still there while the other objects are deleted. With a null
// manager nothing is skipped and every listed object is deleted.
void DeleteObjectsThenScriptingManager(ScriptRuntimeManager* manager)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(kClassIDObject, &objects);
    for (Object* object : objects)
    {
        if (object != manager)
            Object::Delete(object);
    }
    if (manager != nullptr)
        Object::Delete(manager);
}

void UnloadScriptedScene(ScriptRuntimeManager* manager, const std::vector<nabrix::Image*>& previousImages)
{
    // Roots only, found again by identifier: destroying a root destroys its
    // children, which must not be read (or destroyed) again afterwards.
    std::vector<Object*> objects;
    Object::FindObjectsOfType(Velmo::GameObject::kClassID, &objects);
    std::vector<int> ids;
    for (Object* object : objects)
        ids.push_back(object->GetInstanceID());
    for (int id : ids)
    {
        auto* go = static_cast<Velmo::GameObject*>(Object::FindLoadedObject(id));
        // If root 1 has child 2, destroying 1 makes the lookup of 2 return null and it is skipped.
        // If 2 is listed first, its parent check leaves it to go with the root. An object without
        // a transform counts as a root.
        if (go != nullptr && (go->GetTransform() == nullptr || go->GetTransform()->GetParent() == nullptr))
            DestroyObjectWithChecks(go);
    }
    DeleteObjectsThenScriptingManager(manager);
    // Objects the scripts dropped (coroutines among them) release their
    // records when finalized.
    nabrix::Collect();
    // Finalizers run while the classes are still registered; the tables below are dropped only
    // after that.
    nabrix::RunPendingFinalizers();
    DestroyMessageRegistry();
    Object::CleanupAllClasses();
    ClearComponentRequirementTables();
    // Default hooks replace the installed ones, and the caller's earlier image list is put back,
    // so the next test doesn't inherit this one's scripting state.
    SetComponentScriptingHooks(ComponentScriptingHooks{});
    SetScriptingAssemblyImages(previousImages);
}

// Names are compared exactly, including case. Among duplicates the first one FindObjectsOfType
// lists is returned; without a match the result is null.
Velmo::GameObject* FindLoadedGameObject(const char* name)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(Velmo::GameObject::kClassID, &objects);
    for (Object* o : objects)
        if (std::strcmp(o->GetName(), name) == 0)
            return static_cast<Velmo::GameObject*>(o);
    return nullptr;
}
