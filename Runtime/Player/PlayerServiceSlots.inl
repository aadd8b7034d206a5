// The player's service slots, each declared once:
//   VELMO_PLAYER_SERVICE(registration, slot, function type)
// The list makes the PlayerServices struct (PlayerServices.h), the start-up
// check's rows (PlayerSlotsCheck.cpp) and the table of which registration
// fills which slot; a slot named twice is two members of one name and fails
// the build. The registration is the one of EngineStartup.cpp's table that
// fills the slot, and the only one that writes it.
// No include guard: it is read once per use, with the macro defined.

// ---- graphics device ----
VELMO_PLAYER_SERVICE(EntryPoints, isGfxDeviceValid, bool())
// Tries to recover an invalid device; true when it did.
VELMO_PLAYER_SERVICE(EntryPoints, handleInvalidGfxDevice, bool())
VELMO_PLAYER_SERVICE(EntryPoints, isGfxDeviceInsideFrame, bool())
VELMO_PLAYER_SERVICE(EntryPoints, beginGfxFrame, void())
VELMO_PLAYER_SERVICE(EntryPoints, endGfxFrame, void())
// Presents the frame; the frame timings are still those of the frame.
VELMO_PLAYER_SERVICE(EntryPoints, presentGfxFrame, void())
VELMO_PLAYER_SERVICE(EntryPoints, resetGfxFrameStats, void())

// ---- frame steps, in the order the player loop reaches them ----
VELMO_PLAYER_SERVICE(Rendering, updateProceduralTextures, void())
// Mouse position of the input manager, size of the screen manager, and
// the screen manager's cursor-inside-window state.
VELMO_PLAYER_SERVICE(Shell, getMousePosition, bool(float& x, float& y))
VELMO_PLAYER_SERVICE(Shell, getScreenSize, bool(int& width, int& height))
VELMO_PLAYER_SERVICE(ScreenManager, setCursorInsideWindow, void(bool inside))
VELMO_PLAYER_SERVICE(Loading, updateWebStreamProgress, void())
VELMO_PLAYER_SERVICE(Loading, integrateLoadedObjects, void())
VELMO_PLAYER_SERVICE(Rendering, applyRendererSceneChanges, void())
// Releases what was not used for more than framesUnused frames.
VELMO_PLAYER_SERVICE(Textures, releaseTemporaryRenderTextures, void(int framesUnused))
VELMO_PLAYER_SERVICE(IMGUI, purgeTextMeshCache, void(int framesUnused))
VELMO_PLAYER_SERVICE(Input, updateInput, void())
VELMO_PLAYER_SERVICE(Shell, dispatchShellEvents, void())
VELMO_PLAYER_SERVICE(Audio, updateAudioFixed, void())
VELMO_PLAYER_SERVICE(IMGUI, dispatchGUIEvents, void())
// The build settings' usesOnMouseEvents, and the managed mouse-event
// delivery it enables.
VELMO_PLAYER_SERVICE(Engine, usesOnMouseEvents, bool())
VELMO_PLAYER_SERVICE(Shell, sendMouseEvents, void())
VELMO_PLAYER_SERVICE(Particles, beginParticleUpdate, void())
VELMO_PLAYER_SERVICE(Audio, updateAudio, void())
// The step of the older particle components, after the audio update.
VELMO_PLAYER_SERVICE(Particles, updateLegacyParticles, void())
VELMO_PLAYER_SERVICE(Particles, endParticleUpdate, void())
VELMO_PLAYER_SERVICE(Particles, prepareRenderers, void())
VELMO_PLAYER_SERVICE(Rendering, runSkinning, void())
VELMO_PLAYER_SERVICE(Shell, deliverPluginMessages, void())
VELMO_PLAYER_SERVICE(Audio, updateVideoTextures, void())
// Off-screen cameras, then on-screen cameras, each in depth order.
VELMO_PLAYER_SERVICE(Rendering, renderCameras, void())
VELMO_PLAYER_SERVICE(IMGUI, repaintGUI, void())
VELMO_PLAYER_SERVICE(Rendering, resetRendererSceneFrameData, void())
VELMO_PLAYER_SERVICE(Shell, applyScreenRequests, void())
VELMO_PLAYER_SERVICE(Input, endInputFrame, void())
VELMO_PLAYER_SERVICE(Input, clearInputEvents, void())
VELMO_PLAYER_SERVICE(IMGUI, advanceGlyphCacheFrame, void())
VELMO_PLAYER_SERVICE(Shaders, releaseQueuedShaders, void())
VELMO_PLAYER_SERVICE(Shell, processGameCenterQueue, void())

// ---- start-up ----
VELMO_PLAYER_SERVICE(Engine, createPersistentManager, void())
VELMO_PLAYER_SERVICE(Engine, remapPath, void(const std::string& from, const std::string& to))
VELMO_PLAYER_SERVICE(Engine, initializeEngine, bool())
// Error text, empty on success.
VELMO_PLAYER_SERVICE(Engine, preloadGlobalManagers, std::string(const std::string& fileName))
VELMO_PLAYER_SERVICE(Engine, initializeEngineGraphics, bool())
// Why the GPU cannot run the player; empty when it can.
VELMO_PLAYER_SERVICE(EntryPoints, gpuUnsupportedReason, std::string())
VELMO_PLAYER_SERVICE(Shell, startHardwareStatisticsReport, void())
// Error text, empty on success. Null: the player makes the managers it
// owns (time, delayed calls) from code.
VELMO_PLAYER_SERVICE(Engine, loadGlobalManagers, std::string(const std::string& fileName))
VELMO_PLAYER_SERVICE(IMGUI, setDefaultGUIFont, void(const char* fontName))
// Awakes the objects loaded so far and fills the manager slots.
VELMO_PLAYER_SERVICE(Engine, awakeAndCollectManagers, void())
// Loads level 0 ("mainData" with "sharedassets0.assets") in one step.
VELMO_PLAYER_SERVICE(Loading, loadFirstLevel, void())

// ---- managers the player asks about; null: present ----
VELMO_PLAYER_SERVICE(Engine, hasBuildSettings, bool())
VELMO_PLAYER_SERVICE(Engine, hasPlayerSettings, bool())
// The build settings' numeric content version; null: current content.
VELMO_PLAYER_SERVICE(Engine, getContentVersionNumber, int())

// ---- pause, quit and shutdown ----
VELMO_PLAYER_SERVICE(Audio, setAudioPaused, void(bool paused))
// The cursor left the window and may no longer be shown.
VELMO_PLAYER_SERVICE(ScreenManager, releaseCursor, void())
// The input manager's quit-requested flag (the player keeps one of its own
// while the slots are empty: InstallQuitFlagFromCode).
VELMO_PLAYER_SERVICE(Shell, setQuitRequested, void())
VELMO_PLAYER_SERVICE(Shell, isQuitRequested, bool())
VELMO_PLAYER_SERVICE(Audio, stopVideoTextures, void())
// The old level's clean-up when a level replaces it: every video
// texture pauses.
VELMO_PLAYER_SERVICE(Audio, pauseVideoTextures, void())
VELMO_PLAYER_SERVICE(Loading, stopLoadingThreadWork, void())
VELMO_PLAYER_SERVICE(Loading, destroyPreloadManager, void())
VELMO_PLAYER_SERVICE(Shell, syncPlayerPrefs, void())
VELMO_PLAYER_SERVICE(Shell, shutdownTouchInput, void())
// Unloads the scene and releases the engine's render resources.
VELMO_PLAYER_SERVICE(Engine, unloadScene, void())
VELMO_PLAYER_SERVICE(Engine, destroyPersistentManager, void())
VELMO_PLAYER_SERVICE(Shell, cancelHardwareStatisticsReport, void())
