#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Shaders/Procedural/ProceduralGenerationQueue.h"

#include "Runtime/Animation/AnimationRegistration.h"
#include "Runtime/Audio/AudioRegistration.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/IMGUI/IMGUIRegistration.h"
#include "Runtime/Input/InputPlayerSteps.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/LoadingRegistration.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Navigation/NavigationRegistration.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/BuildSettings.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/DefaultCursor.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/GlobalManagerLoading.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/Settings/PlayerSettings.h"
#include "Runtime/Objects/Settings/SettingsServices.h"
#include "Runtime/Particles/ParticleRegistration.h"
#include "Runtime/Physics/PhysicsRegistration.h"
#include "Runtime/Physics2D/Physics2DRegistration.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/IOSRegistration.h"
#include "Runtime/Platform/iOS/PlayerPrefs.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/RenderPathLoop.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/RenderingRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialization/AwakeQueue.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRegistration.h"
#include "Runtime/Terrain/TerrainRegistration.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/Textures/TextureRegistration.h"
#include "Runtime/UI/UIRegistration.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
bool g_GraphicsInitialized = false;

constexpr int kIPhonePlayer = 8;

// Every live object the filter accepts, collected before any is touched: a
// destroy may take others with it, so each is looked up again by identifier.
template <class Filter> std::vector<InstanceID> CollectLiveObjects(Filter filter)
{
    std::vector<Object*> live;
    Object::FindObjectsOfType(kClassIDObject, &live);
    std::vector<InstanceID> selected;
    for (Object* object : live)
        if (filter(object))
            selected.push_back(object->GetInstanceID());
    return selected;
}

void DestroyGameObjects(bool includeDontSave)
{
    std::vector<InstanceID> gameObjects = CollectLiveObjects(
        [includeDontSave](Object* object)
        {
            return !object->IsPersistent() && object->IsDerivedFrom(kClassIDGameObject) &&
                   (includeDontSave || (object->GetHideFlags() & kDontSave) == 0);
        });
    // The last made first, so what scripts see while they are disabled does
    // not hang on the order of the object table: objects made later (an
    // event system after the canvases it serves) go before what they serve.
    std::sort(gameObjects.begin(), gameObjects.end(), [](InstanceID a, InstanceID b) { return a > b; });
    DestroyGameObjectsRootsFirst(gameObjects);
}

void DeleteNonManagers(bool includeDontSave)
{
    const std::vector<InstanceID> objects = CollectLiveObjects(
        [includeDontSave](Object* object)
        {
            return !object->IsDerivedFrom(kClassIDGameManager) &&
                   (includeDontSave || (object->GetHideFlags() & kDontSave) == 0);
        });
    for (InstanceID instanceID : objects)
        if (Object* object = Object::FindLoadedObject(instanceID))
            Object::Delete(object);
}

void ForgetFileMapping(Object* object)
{
    if (PersistentManager* persistent = GetPersistentManagerPtr())
        persistent->DetachObjectFromFile(object->GetInstanceID(), 0);
}

void CreatePersistentManagerForPlayer()
{
    if (GetPersistentManagerPtr() == nullptr)
        CreatePathNamePersistentManager();
}

void RemapPathForPlayer(const std::string& from, const std::string& to)
{
    if (PersistentManager* persistent = GetPersistentManagerPtr())
        persistent->SetPathRemap(from, to);
}

void AwakeAndCollectStartupManagers()
{
    AwakeQueue queue(kMemBaseObjectId);
    AwakeAndCollectManagers(queue);
}

bool HasPlayerSettingsManager()
{
    return GetManagerFromSlot(kPlayerSettingsSlot) != nullptr;
}

bool HasBuildSettingsManager()
{
    return GetBuildSettingsPointer() != nullptr;
}

int GetContentVersionNumberOfBuild()
{
    const BuildSettings* settings = GetBuildSettingsPointer();
    return settings != nullptr ? (int)settings->GetContentVersionNumber() : 0;
}

bool BuildUsesOnMouseEvents()
{
    const BuildSettings* settings = GetBuildSettingsPointer();
    return settings != nullptr && settings->usesOnMouseEvents;
}

int GetPlayerPrefsInt(const char* key, int defaultValue)
{
    return PlayerPrefs::GetInt(key, defaultValue);
}

// The player settings' colour space (gamma unless the device renders in
// linear space), -1 before the settings exist.
int ActiveColorSpaceOfPlayerSettings()
{
    const PlayerSettings* settings = GetPlayerSettingsPointer();
    return settings != nullptr ? settings->GetActiveColorSpace() : -1;
}
} // namespace

bool InitializeEngine()
{
    SetCurrentThreadAsMainThread();
    // A program that starts the engine without the player's start-up (the
    // content tools, fuzzers, benchmarks) gets the subsystems' registrations
    // here; the player's ran before it, and their slot holds this function.
    if (GetPlayerServices().initializeEngine == nullptr)
        InstallEngineStartupServices();
    ClearComponentRequirementTables();
    PreRegisterBuildClasses();
    Object::RegisterAllClasses();
    CreateMessageRegistry();
    GetManagerSlotTable().ResolveClassIDs();
    // Each class's own initialisation: the module managers make their
    // modules and set the interfaces the layers below reach them through
    // (ModuleInterfaces.h), and register their global callbacks.
    Object::InitializeAllClasses();
    g_GraphicsInitialized = false;
    return true;
}

bool InitializeEngineGraphics()
{
    if (g_GraphicsInitialized)
        return true;
    PrintConsole("Initialize engine version: %s\n", GetEngineVersionString());
    if (GetJobScheduler() == nullptr)
        CreateJobScheduler();
    InitializeShaderSystem();
    Object::PostInitializeAllClasses();
    BuildMessageTable();
    RegisterBuiltinResources();
    // The error shader's runtime shader becomes the default every unusable
    // shader draws with; the clear shader serves clears by quad.
    Shader::LoadDefaultShaders();
    GraphicsHelper::SetClearPassSetter(&ApplyClearShaderPass);
    g_GraphicsInitialized = true;
    GetGlobalCallbacks().afterGraphicsInitialized.Invoke();
    return true;
}

void UnloadAllObjects()
{
    DestroyGameObjects(false);
    DestroyGameObjects(true);
    DeleteNonManagers(false);
    DeleteNonManagers(true);
    // Later slots first: the delayed-call manager's cleanups may still ask
    // the time manager (slot 7) for the time.
    for (int slot = kManagerCount - 1; slot >= 1; slot--)
    {
        Object* manager = GetManagerFromSlot(slot);
        if (manager == nullptr)
            continue;
        ForgetFileMapping(manager);
        SetManagerInSlot(slot, nullptr);
        Object::Delete(manager);
    }
    const std::vector<InstanceID> rest = CollectLiveObjects([](Object*) { return true; });
    for (InstanceID instanceID : rest)
        if (Object* object = Object::FindLoadedObject(instanceID))
            Object::Delete(object);
    // The player settings went with the rest: the slot must not keep
    // pointing at them.
    SetManagerInSlot(kPlayerSettingsSlot, nullptr);
}

void CleanupEngine()
{
    // Every object and manager first: their render resources go with them.
    UnloadAllObjects();
    // Caches of objects by instance identifier: the next engine hands out
    // the same identifiers to other objects.
    CleanupBlitMaterial();
    CleanupDeferredRenderLoop();
    CleanupGUITextureMaterial();
    // Their identifiers name objects of this engine's persistent manager; the
    // next one would hand the same identifiers to other objects.
    ForgetBuiltinResources();
    GetCameraRegistry().Clear();
    GraphicsHelper::SetClearPassSetter(nullptr);
    ShutdownShaderSystem();
    DestroyMessageRegistry();
    Object::CleanupAllClasses();
    CleanupRenamedFields();
    CleanupDefaultCursor();
    DestroyJobScheduler();
    g_GraphicsInitialized = false;
}

int GetRuntimePlatform()
{
    return kIPhonePlayer;
}

void RegisterEngineStartup(PlayerServices& services)
{
    FillSlot(services.createPersistentManager, &CreatePersistentManagerForPlayer);
    FillSlot(services.remapPath, &RemapPathForPlayer);
    FillSlot(services.initializeEngine, &InitializeEngine);
    FillSlot(services.preloadGlobalManagers, &PreloadGlobalManagers);
    FillSlot(services.initializeEngineGraphics, &InitializeEngineGraphics);
    FillSlot(services.loadGlobalManagers, &PlayerLoadGlobalManagers);
    FillSlot(services.awakeAndCollectManagers, &AwakeAndCollectStartupManagers);
    FillSlot(services.hasPlayerSettings, &HasPlayerSettingsManager);
    FillSlot(services.hasBuildSettings, &HasBuildSettingsManager);
    FillSlot(services.getContentVersionNumber, &GetContentVersionNumberOfBuild);
    FillSlot(services.usesOnMouseEvents, &BuildUsesOnMouseEvents);
    FillSlot(services.unloadScene, &CleanupEngine);
    FillSlot(services.destroyPersistentManager, &DestroyPersistentManager);
    // The quality settings pick their level from the preferences; the player
    // settings set the default cursor once the device exists and answer the
    // active colour space.
    FillSlot(GetSettingsServices().getPlayerPrefsInt, &GetPlayerPrefsInt);
    FillSlot(GetSettingsServices().isGfxDevice, &IsGfxDevice);
    SetActiveColorSpaceQuery(&ActiveColorSpaceOfPlayerSettings);
}

void InstallEngineStartupServices()
{
    RegisterEngineSubsystems(GetPlayerServices());
}

namespace
{
struct SubsystemRegistration
{
    const char* name;
    void (*registerSubsystem)(PlayerServices& services);
};

// In layer order: the engine's own start-up first, the shell's entry
// points last.
const SubsystemRegistration kSubsystemRegistrations[] = {
    {"Engine", &RegisterEngineStartup},
    {"Input", &RegisterInput},
    {"Scripting", &RegisterScripting},
    {"Loading", &RegisterLoading},
    {"Shaders", &RegisterShaders},
    {"Textures", &RegisterTextures},
    {"ScreenManager", &RegisterScreenManager},
    {"Rendering", &RegisterRendering},
    {"Audio", &RegisterAudio},
    {"Physics", &RegisterPhysics},
    {"Physics2D", &RegisterPhysics2D},
    {"Navigation", &RegisterNavigation},
    {"Terrain", &RegisterTerrain},
    {"Animation", &RegisterAnimation},
    {"Particles", &RegisterParticles},
    {"iOS", &RegisterIOSPlatform},
    {"IMGUI", &RegisterIMGUI},
    {"UI", &RegisterUI},
    {"EntryPoints", &RegisterGfxDeviceEntryPoints},
    {"Shell", &RegisterShellEntryPoints},
};

std::vector<std::string>& SubsystemsLeftOut()
{
    static std::vector<std::string> names;
    return names;
}
} // namespace

void RegisterEngineSubsystems(PlayerServices& services)
{
    const std::vector<std::string>& leftOut = SubsystemsLeftOut();
    for (const SubsystemRegistration& registration : kSubsystemRegistrations)
        if (std::find(leftOut.begin(), leftOut.end(), registration.name) == leftOut.end())
            registration.registerSubsystem(services);
}

void LeaveEngineSubsystemOutForTesting(const char* name)
{
    SubsystemsLeftOut().push_back(name);
}

std::vector<std::string> GetEngineSubsystemNames()
{
    std::vector<std::string> names;
    for (const SubsystemRegistration& registration : kSubsystemRegistrations)
        names.push_back(registration.name);
    return names;
}
