#include "Runtime/Player/PlayerSlotsCheck.h"

#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"

#include <iterator>

namespace
{
struct ServiceSlot
{
    const char* name;
    bool (*filled)(const PlayerServices&);
    // Null: the player needs it.
    const char* optionalBecause;
};

struct CallbackSlot
{
    const char* name;
    bool (*filled)(const PlayerLoopCallbacks&);
    const char* optionalBecause;
};

// A slot that may stay empty is written VELMO_OPTIONAL_SERVICE(slot, "why")
// or VELMO_OPTIONAL_CALLBACK(slot, "why").
// clang-format off
#define VELMO_OPTIONAL_SERVICE(slot, reason) \
    ServiceSlot{#slot, [](const PlayerServices& s) { return s.slot != nullptr; }, reason}
#define VELMO_OPTIONAL_CALLBACK(slot, reason) \
    CallbackSlot{#slot, [](const PlayerLoopCallbacks& c) { return c.slot != nullptr; }, reason}
// clang-format on
#define VELMO_SERVICE(slot) VELMO_OPTIONAL_SERVICE(slot, nullptr)
#define VELMO_CALLBACK(slot) VELMO_OPTIONAL_CALLBACK(slot, nullptr)

const ServiceSlot kServiceSlots[] = {
    VELMO_SERVICE(isGfxDeviceValid),
    VELMO_SERVICE(handleInvalidGfxDevice),
    VELMO_SERVICE(isGfxDeviceInsideFrame),
    VELMO_SERVICE(beginGfxFrame),
    VELMO_SERVICE(endGfxFrame),
    VELMO_SERVICE(presentGfxFrame),
    VELMO_SERVICE(resetGfxFrameStats),
    VELMO_SERVICE(updateProceduralTextures),
    VELMO_SERVICE(getMousePosition),
    VELMO_SERVICE(getScreenSize),
    VELMO_SERVICE(setCursorInsideWindow),
    VELMO_SERVICE(updateWebStreamProgress),
    VELMO_SERVICE(integrateLoadedObjects),
    VELMO_SERVICE(applyRendererSceneChanges),
    VELMO_SERVICE(releaseTemporaryRenderTextures),
    VELMO_SERVICE(purgeTextMeshCache),
    VELMO_SERVICE(updateInput),
    VELMO_SERVICE(dispatchShellEvents),
    VELMO_SERVICE(updateAudioFixed),
    VELMO_SERVICE(dispatchGUIEvents),
    VELMO_SERVICE(usesOnMouseEvents),
    VELMO_SERVICE(sendMouseEvents),
    VELMO_SERVICE(beginParticleUpdate),
    VELMO_SERVICE(updateAudio),
    VELMO_SERVICE(updateLegacyParticles),
    VELMO_SERVICE(endParticleUpdate),
    VELMO_SERVICE(prepareRenderers),
    VELMO_SERVICE(runSkinning),
    VELMO_SERVICE(deliverPluginMessages),
    VELMO_SERVICE(updateVideoTextures),
    VELMO_SERVICE(renderCameras),
    VELMO_SERVICE(repaintGUI),
    VELMO_SERVICE(resetRendererSceneFrameData),
    VELMO_SERVICE(applyScreenRequests),
    VELMO_SERVICE(endInputFrame),
    VELMO_SERVICE(clearInputEvents),
    VELMO_SERVICE(advanceGlyphCacheFrame),
    VELMO_SERVICE(releaseQueuedShaders),
    VELMO_SERVICE(processGameCenterQueue),
    VELMO_SERVICE(createPersistentManager),
    VELMO_SERVICE(remapPath),
    VELMO_SERVICE(initializeEngine),
    VELMO_SERVICE(preloadGlobalManagers),
    VELMO_SERVICE(initializeEngineGraphics),
    VELMO_SERVICE(gpuUnsupportedReason),
    VELMO_SERVICE(startHardwareStatisticsReport),
    VELMO_SERVICE(loadGlobalManagers),
    VELMO_SERVICE(setDefaultGUIFont),
    VELMO_SERVICE(awakeAndCollectManagers),
    VELMO_SERVICE(loadFirstLevel),
    VELMO_SERVICE(hasBuildSettings),
    VELMO_SERVICE(hasPlayerSettings),
    VELMO_SERVICE(getContentVersionNumber),
    VELMO_SERVICE(setAudioPaused),
    VELMO_SERVICE(releaseCursor),
    VELMO_SERVICE(setQuitRequested),
    VELMO_SERVICE(isQuitRequested),
    VELMO_SERVICE(stopVideoTextures),
    VELMO_SERVICE(pauseVideoTextures),
    VELMO_SERVICE(stopLoadingThreadWork),
    VELMO_SERVICE(destroyPreloadManager),
    VELMO_SERVICE(syncPlayerPrefs),
    VELMO_SERVICE(shutdownTouchInput),
    VELMO_SERVICE(unloadScene),
    VELMO_SERVICE(destroyPersistentManager),
    VELMO_SERVICE(cancelHardwareStatisticsReport),
};

const CallbackSlot kCallbackSlots[] = {
    VELMO_CALLBACK(AnimatorFixedUpdate1),
    VELMO_CALLBACK(AnimatorFixedUpdate2),
    VELMO_CALLBACK(AnimatorUpdate1),
    VELMO_CALLBACK(AnimatorUpdate2),
    VELMO_CALLBACK(LegacyAnimationUpdate),
    VELMO_CALLBACK(PhysicsResetInterpolatedPoses),
    VELMO_CALLBACK(PhysicsFixedUpdate),
    VELMO_CALLBACK(PhysicsInterpolate),
    VELMO_CALLBACK(PhysicsZeroTimeScaleUpdate),
    VELMO_CALLBACK(ClothUpdate),
    VELMO_CALLBACK(Physics2DFixedUpdate),
    VELMO_CALLBACK(Physics2DInterpolate),
    VELMO_CALLBACK(NavMeshUpdate),
    VELMO_CALLBACK(CanvasBeginFrame),
    VELMO_CALLBACK(CanvasPrepareCameraCanvases),
    VELMO_CALLBACK(CanvasSendWillRender),
    VELMO_CALLBACK(CanvasUpdateWorldCanvases),
    VELMO_CALLBACK(CanvasUpdateCameraCanvases),
    VELMO_CALLBACK(CanvasRenderOverlays),
    VELMO_CALLBACK(CanvasRenderForCamera),
};

#undef VELMO_SERVICE
#undef VELMO_OPTIONAL_SERVICE
#undef VELMO_CALLBACK
#undef VELMO_OPTIONAL_CALLBACK

// Every slot is a function pointer: a slot added to either table's struct
// without a row here fails the build.
static_assert(sizeof(PlayerServices) == std::size(kServiceSlots) * sizeof(void (*)()),
              "every PlayerServices slot needs a row in kServiceSlots");
static_assert(sizeof(PlayerLoopCallbacks) == std::size(kCallbackSlots) * sizeof(void (*)()),
              "every PlayerLoopCallbacks slot needs a row in kCallbackSlots");
} // namespace

std::vector<std::string> FindEmptyPlayerSlots(const PlayerServices& services,
                                              const PlayerLoopCallbacks& callbacks)
{
    std::vector<std::string> empty;
    for (const ServiceSlot& slot : kServiceSlots)
        if (slot.optionalBecause == nullptr && !slot.filled(services))
            empty.push_back(slot.name);
    for (const CallbackSlot& slot : kCallbackSlots)
        if (slot.optionalBecause == nullptr && !slot.filled(callbacks))
            empty.push_back(slot.name);
    return empty;
}

std::string DescribeEmptyPlayerSlots(const std::vector<std::string>& names)
{
    if (names.empty())
        return std::string();
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return "the player's start-up left " + std::to_string(names.size()) +
           (names.size() == 1 ? " step" : " steps") +
           " empty, which its subsystem's registration fills: " + list;
}
