#pragma once
// What the player calls in the engine's other subsystems: one function slot
// per operation. The player's start-up fills every slot through the owning
// subsystem's registration function and refuses to start with one left
// empty (PlayerSlotsCheck.h). The loop skips an empty slot, so a test may run
// it with only the steps it watches. Written during start-up, read on the
// main thread.
#include <string>

struct PlayerServices
{
    // ---- graphics device ----
    // Null: the device counts as valid.
    bool (*isGfxDeviceValid)() = nullptr;
    // Tries to recover an invalid device; true when it did.
    bool (*handleInvalidGfxDevice)() = nullptr;
    bool (*isGfxDeviceInsideFrame)() = nullptr;
    void (*beginGfxFrame)() = nullptr;
    void (*endGfxFrame)() = nullptr;
    // Presents the frame; the frame timings are still those of the frame.
    void (*presentGfxFrame)() = nullptr;
    void (*resetGfxFrameStats)() = nullptr;

    // ---- frame steps, in the order the player loop reaches them ----
    void (*updateProceduralTextures)() = nullptr;
    // Mouse position of the input manager, size of the screen manager, and
    // the screen manager's cursor-inside-window state.
    bool (*getMousePosition)(float& x, float& y) = nullptr;
    bool (*getScreenSize)(int& width, int& height) = nullptr;
    void (*setCursorInsideWindow)(bool inside) = nullptr;
    void (*updateWebStreamProgress)() = nullptr;
    void (*integrateLoadedObjects)() = nullptr;
    void (*applyRendererSceneChanges)() = nullptr;
    // Releases what was not used for more than framesUnused frames.
    void (*releaseTemporaryRenderTextures)(int framesUnused) = nullptr;
    void (*purgeTextMeshCache)(int framesUnused) = nullptr;
    void (*updateInput)() = nullptr;
    void (*dispatchShellEvents)() = nullptr;
    void (*updateAudioFixed)() = nullptr;
    void (*dispatchGUIEvents)() = nullptr;
    // The build settings' usesOnMouseEvents, and the managed mouse-event
    // delivery it enables.
    bool (*usesOnMouseEvents)() = nullptr;
    void (*sendMouseEvents)() = nullptr;
    void (*beginParticleUpdate)() = nullptr;
    void (*updateAudio)() = nullptr;
    // The step of the older particle components, after the audio update.
    void (*updateLegacyParticles)() = nullptr;
    void (*endParticleUpdate)() = nullptr;
    void (*prepareRenderers)() = nullptr;
    void (*runSkinning)() = nullptr;
    void (*deliverPluginMessages)() = nullptr;
    void (*updateVideoTextures)() = nullptr;
    // Off-screen cameras, then on-screen cameras, each in depth order.
    void (*renderCameras)() = nullptr;
    void (*repaintGUI)() = nullptr;
    void (*resetRendererSceneFrameData)() = nullptr;
    void (*applyScreenRequests)() = nullptr;
    void (*endInputFrame)() = nullptr;
    void (*clearInputEvents)() = nullptr;
    void (*advanceGlyphCacheFrame)() = nullptr;
    void (*releaseQueuedShaders)() = nullptr;
    void (*processGameCenterQueue)() = nullptr;

    // ---- start-up ----
    void (*createPersistentManager)() = nullptr;
    void (*remapPath)(const std::string& from, const std::string& to) = nullptr;
    bool (*initializeEngine)() = nullptr;
    // Error text, empty on success.
    std::string (*preloadGlobalManagers)(const std::string& fileName) = nullptr;
    bool (*initializeEngineGraphics)() = nullptr;
    // Why the GPU cannot run the player; empty when it can.
    std::string (*gpuUnsupportedReason)() = nullptr;
    void (*startHardwareStatisticsReport)() = nullptr;
    // Error text, empty on success. Null: the player makes the managers it
    // owns (time, delayed calls) from code.
    std::string (*loadGlobalManagers)(const std::string& fileName) = nullptr;
    void (*setDefaultGUIFont)(const char* fontName) = nullptr;
    // Awakes the objects loaded so far and fills the manager slots.
    void (*awakeAndCollectManagers)() = nullptr;
    // Loads level 0 ("mainData" with "sharedassets0.assets") in one step.
    void (*loadFirstLevel)() = nullptr;

    // ---- managers the player asks about; null: present ----
    bool (*hasBuildSettings)() = nullptr;
    bool (*hasPlayerSettings)() = nullptr;
    // The build settings' numeric content version; null: current content.
    int (*getContentVersionNumber)() = nullptr;

    // ---- pause, quit and shutdown ----
    void (*setAudioPaused)(bool paused) = nullptr;
    // The cursor left the window and may no longer be shown.
    void (*releaseCursor)() = nullptr;
    // The input manager's quit-requested flag.
    void (*setQuitRequested)() = nullptr;
    bool (*isQuitRequested)() = nullptr;
    void (*stopVideoTextures)() = nullptr;
    // The old level's clean-up when a level replaces it: every video
    // texture pauses.
    void (*pauseVideoTextures)() = nullptr;
    void (*stopLoadingThreadWork)() = nullptr;
    void (*destroyPreloadManager)() = nullptr;
    void (*syncPlayerPrefs)() = nullptr;
    void (*shutdownTouchInput)() = nullptr;
    // Unloads the scene and releases the engine's render resources.
    void (*unloadScene)() = nullptr;
    void (*destroyPersistentManager)() = nullptr;
    void (*cancelHardwareStatisticsReport)() = nullptr;
};

PlayerServices& GetPlayerServices();
