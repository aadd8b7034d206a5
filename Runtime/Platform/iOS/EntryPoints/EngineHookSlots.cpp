#include "Runtime/Platform/iOS/EntryPoints/EngineHookSlots.h"

#include "Runtime/Animation/LegacyCurveBinding.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Core/RuntimeModules.h"
#include "Runtime/GfxDevice/GfxDeviceEngineHooks.h"
#include "Runtime/GfxDevice/GfxDevicePlatformHooks.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/Downloads/WWW.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Meshes/LineRenderer.h"
#include "Runtime/Objects/ObjectSeams.h"
#include "Runtime/Platform/iOS/TouchInput.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Rendering/CameraRenderHooks.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptFieldSerialization.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
struct HookSlot
{
    const char* name;
    bool (*filled)();
    // Null: the player needs it.
    const char* optionalBecause;
};

// Grouped by the registration that installs them, in layer order.
const HookSlot kHookSlots[] = {
    // The object model's files: installed while a persistent manager
    // exists, which the player's start-up makes first.
    {"persistentObjectHooks",
     []
     {
         const PersistentObjectHooks& hooks = GetPersistentObjectHooks();
         return hooks.loadObject != nullptr && hooks.readObjectForLoadingThread != nullptr &&
                hooks.detachObjectFromFile != nullptr && hooks.canLoadObject != nullptr;
     },
     nullptr},
    // The scripting runtime's start-up.
    {"objectScriptingHooks", &HasObjectScriptingHooks, nullptr},
    {"playerLoopFinalizerStep", &HasPlayerLoopFinalizerStep, nullptr},
    {"shutdownFinalPass", &HasShutdownFinalPass, nullptr},
    {"scriptBehaviourComponentHooks", &HasScriptBehaviourComponentHooks, nullptr},
    // Loading.
    {"coroutineDownloadWaits", &HasCoroutineDownloadWaits, nullptr},
    // Shaders and textures: what a device's reload after a context loss does
    // above it, the failed shaders' release after the cameras and the
    // built-in shaders by name.
    {"playerLoopFailedShaderStep", &HasPlayerLoopFailedShaderStep, nullptr},
    {"gfxDeviceReloadShaders", [] { return GetGfxDeviceEngineHooks().reloadShaders != nullptr; }, nullptr},
    {"gfxDeviceCompilingShaderName", [] { return GetGfxDeviceEngineHooks().compilingShaderName != nullptr; },
     nullptr},
    {"builtinShaderLookup", [] { return BuiltinResourceManager::HasEngineTableLookup(Shader::kClassID); },
     nullptr},
    {"gfxDeviceReloadTextures", [] { return GetGfxDeviceEngineHooks().reloadTextures != nullptr; }, nullptr},
    {"gfxDeviceReleaseRenderTextures",
     [] { return GetGfxDeviceEngineHooks().releaseRenderTextures != nullptr; }, nullptr},
    // The built-in runtime modules, each named by its subsystem.
    {"navigationModule", [] { return HasBuiltinModuleRegistration(BuiltinModule::kNavigation); }, nullptr},
    {"legacyAnimationModule", [] { return HasBuiltinModuleRegistration(BuiltinModule::kLegacyAnimation); },
     nullptr},
    {"physicsModule", [] { return HasBuiltinModuleRegistration(BuiltinModule::kPhysics); }, nullptr},
    {"terrainModule", [] { return HasBuiltinModuleRegistration(BuiltinModule::kTerrain); }, nullptr},
    {"physics2DModule", [] { return HasBuiltinModuleRegistration(BuiltinModule::kPhysics2D); }, nullptr},
    {"audioModule", [] { return HasBuiltinModuleRegistration(BuiltinModule::kAudio); }, nullptr},
    {"uiModule", [] { return HasBuiltinModuleRegistration(BuiltinModule::kUI); }, nullptr},
    // The module interfaces, each set by its module's class initialisation
    // (the engine's start-up) for as long as the module exists.
    {"iPhysics", [] { return GetIPhysics() != nullptr; }, nullptr},
    {"iRaycast", [] { return GetIRaycast() != nullptr; }, nullptr},
    {"iTerrainManager", [] { return GetITerrainManager() != nullptr; }, nullptr},
    {"iAudio", [] { return GetIAudio() != nullptr; }, nullptr},
    {"iAnimation", [] { return GetIAnimation() != nullptr; }, nullptr},
    {"iAnimationStateNetworkProvider", [] { return GetIAnimationStateNetworkProvider() != nullptr; },
     nullptr},
    {"iPhysics2D", [] { return GetIPhysics2D() != nullptr; }, nullptr},
    // Rendering.
    {"scriptImageFilterHooks", &HasScriptImageFilterHooks, nullptr},
    {"additiveLightmapsStep", &HasAdditiveLightmapsStep, nullptr},
    {"lineRendererCameraMatrices", &LineRenderer::HasCurrentCameraMatrices, nullptr},
    // Audio.
    {"scriptAudioFilterHooks", &HasScriptAudioFilterHooks, nullptr},
    // Animation: legacy curves on skinned meshes' blend-shape weights.
    {"legacyBlendShapeHooks",
     []
     {
         const LegacyBlendShapeHooks& hooks = GetLegacyBlendShapeHooks();
         return hooks.findChannel != nullptr && hooks.setWeight != nullptr;
     },
     nullptr},
    // The iOS layer.
    {"wwwRequestFactory", &WWW::HasRequestFactory, nullptr},
    // The shell's registration: game controllers polled as each touch frame
    // closes.
    {"touchFramePollHook", &HasTouchFramePollHook, nullptr},
    // The immediate-mode GUI.
    {"scriptGUIHook", &HasScriptGUIHook, nullptr},
    {"guiRepaintHook", &GUIClipStack::HasRepaintHook, nullptr},
    {"cameraGUILayerHook", &HasCameraGUILayerHook, nullptr},
    {"scriptGUIStyleTransfers", &HasScriptGUIStyleTransfers, nullptr},
    {"flushTextMeshCache", &HasFlushTextMeshCacheFunction, nullptr},
    // The entry points: the devices present through the shell.
    {"gfxDevicePresentFrame", [] { return GetGfxDevicePlatformHooks().presentFrame != nullptr; }, nullptr},
    {"gfxDeviceBackBufferFramebuffer",
     [] { return GetGfxDevicePlatformHooks().backBufferFramebuffer != nullptr; }, nullptr},
};
} // namespace

std::vector<std::string> FindEmptyEngineHooks()
{
    std::vector<std::string> empty;
    for (const HookSlot& slot : kHookSlots)
        if (slot.optionalBecause == nullptr && !slot.filled())
            empty.push_back(slot.name);
    return empty;
}
