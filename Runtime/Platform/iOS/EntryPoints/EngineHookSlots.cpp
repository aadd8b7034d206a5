#include "Runtime/Platform/iOS/EntryPoints/EngineHookSlots.h"

#include "Runtime/Animation/LegacyCurveBinding.h"
#include "Runtime/GfxDevice/GfxDeviceEngineHooks.h"
#include "Runtime/GfxDevice/GfxDevicePlatformHooks.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/Loading/Downloads/WWW.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Meshes/LineRenderer.h"
#include "Runtime/Objects/ObjectSeams.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Rendering/CameraRenderHooks.h"
#include "Runtime/Scripting/Coroutine.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptFieldSerialization.h"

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
    // The scripting runtime's start-up.
    {"objectScriptingHooks", &HasObjectScriptingHooks, nullptr},
    {"playerLoopFinalizerStep", &HasPlayerLoopFinalizerStep, nullptr},
    {"shutdownFinalPass", &HasShutdownFinalPass, nullptr},
    // Loading.
    {"coroutineDownloadWaits", &HasCoroutineDownloadWaits, nullptr},
    // Shaders and textures: what a device's reload after a context loss does
    // above it, and the failed shaders' release after the cameras.
    {"playerLoopFailedShaderStep", &HasPlayerLoopFailedShaderStep, nullptr},
    {"gfxDeviceReloadShaders", [] { return GetGfxDeviceEngineHooks().reloadShaders != nullptr; }, nullptr},
    {"gfxDeviceCompilingShaderName", [] { return GetGfxDeviceEngineHooks().compilingShaderName != nullptr; },
     nullptr},
    {"gfxDeviceReloadTextures", [] { return GetGfxDeviceEngineHooks().reloadTextures != nullptr; }, nullptr},
    {"gfxDeviceReleaseRenderTextures",
     [] { return GetGfxDeviceEngineHooks().releaseRenderTextures != nullptr; }, nullptr},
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
