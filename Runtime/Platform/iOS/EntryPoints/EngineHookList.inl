// The hooks through which a lower layer of the engine reaches a higher one,
// each declared once:
//   VELMO_ENGINE_HOOK(registration, when, hook, query)
// The registration is the one of the engine's table (EngineStartup.cpp)
// whose absence leaves the hook empty: for what the engine's start-up makes,
// the engine's own ("Engine", which fills that start-up's slots); None for
// a hook of a subsystem's init and clean-up pair or of a library's
// registration (checked as the libraries are, GetLibrariesLeftOut). "when" is kRegistration for a hook the registration
// installs itself, kInitCleanup for one a subsystem's init and clean-up
// pair installs (run as the main thread starts), kEngineStart for one the
// engine's own start-up makes (its classes' initialisation, the persistent
// manager). The query tells whether it is filled. The list
// makes the check's rows (EngineHookSlots.cpp) and an enumeration of the
// names, so a name given twice fails the build instead of standing in for
// another. Grouped by what installs them, in layer order. No include
// guard: read once per use, with the macro defined.

// The object model's files: installed while a persistent manager
// exists, which the player's start-up makes first.
VELMO_ENGINE_HOOK(Engine, kEngineStart, persistentObjectHooks, [] {
    const PersistentObjectHooks& hooks = GetPersistentObjectHooks();
    return hooks.loadObject != nullptr && hooks.readObjectForLoadingThread != nullptr &&
           hooks.detachObjectFromFile != nullptr && hooks.canLoadObject != nullptr; })
// The engine's own start-up.
VELMO_ENGINE_HOOK(Engine, kRegistration, activeColorSpaceQuery, &HasActiveColorSpaceQuery)
// The scripting runtime's: its registration installs them, and so does the
// runtime's own start-up (InitializeScriptingRuntime, which the player's
// main and every program that runs scripts make), so no one registration's
// absence leaves them empty.
VELMO_ENGINE_HOOK(None, kRegistration, objectScriptingHooks, &HasObjectScriptingHooks)
VELMO_ENGINE_HOOK(None, kRegistration, playerLoopFinalizerStep, &HasPlayerLoopFinalizerStep)
VELMO_ENGINE_HOOK(None, kRegistration, shutdownFinalPass, &HasShutdownFinalPass)
VELMO_ENGINE_HOOK(None, kRegistration, scriptBehaviourComponentHooks, &HasScriptBehaviourComponentHooks)
// Loading.
VELMO_ENGINE_HOOK(Loading, kRegistration, coroutineDownloadWaits, &HasCoroutineDownloadWaits)
// Shaders and textures: what a device's reload after a context loss
// does above it, the failed shaders' release after the cameras and
// the built-in shaders by name.
VELMO_ENGINE_HOOK(Shaders, kRegistration, playerLoopFailedShaderStep, &HasPlayerLoopFailedShaderStep)
VELMO_ENGINE_HOOK(Shaders, kRegistration, gfxDeviceReloadShaders, [] { return GetGfxDeviceEngineHooks().reloadShaders != nullptr; })
VELMO_ENGINE_HOOK(Shaders, kRegistration, gfxDeviceCompilingShaderName, [] { return GetGfxDeviceEngineHooks().compilingShaderName != nullptr; })
VELMO_ENGINE_HOOK(Shaders, kRegistration, builtinShaderLookup, [] { return BuiltinResourceManager::HasEngineTableLookup(Shader::kClassID); })
VELMO_ENGINE_HOOK(Textures, kRegistration, gfxDeviceReloadTextures, [] { return GetGfxDeviceEngineHooks().reloadTextures != nullptr; })
VELMO_ENGINE_HOOK(Textures, kRegistration, gfxDeviceReleaseRenderTextures, [] { return GetGfxDeviceEngineHooks().releaseRenderTextures != nullptr; })
// The built-in runtime modules, each named by its subsystem.
VELMO_ENGINE_HOOK(Navigation, kRegistration, navigationModule, [] { return HasBuiltinModuleRegistration(BuiltinModule::kNavigation); })
VELMO_ENGINE_HOOK(Animation, kRegistration, legacyAnimationModule, [] { return HasBuiltinModuleRegistration(BuiltinModule::kLegacyAnimation); })
VELMO_ENGINE_HOOK(Physics, kRegistration, physicsModule, [] { return HasBuiltinModuleRegistration(BuiltinModule::kPhysics); })
VELMO_ENGINE_HOOK(Terrain, kRegistration, terrainModule, [] { return HasBuiltinModuleRegistration(BuiltinModule::kTerrain); })
VELMO_ENGINE_HOOK(Physics2D, kRegistration, physics2DModule, [] { return HasBuiltinModuleRegistration(BuiltinModule::kPhysics2D); })
VELMO_ENGINE_HOOK(Audio, kRegistration, audioModule, [] { return HasBuiltinModuleRegistration(BuiltinModule::kAudio); })
VELMO_ENGINE_HOOK(UI, kRegistration, uiModule, [] { return HasBuiltinModuleRegistration(BuiltinModule::kUI); })
// The module interfaces, each set by its module's class
// initialisation (the engine's start-up) for as long as the module
// exists.
VELMO_ENGINE_HOOK(Engine, kEngineStart, iPhysics, [] { return GetIPhysics() != nullptr; })
VELMO_ENGINE_HOOK(Engine, kEngineStart, iRaycast, [] { return GetIRaycast() != nullptr; })
VELMO_ENGINE_HOOK(Engine, kEngineStart, iTerrainManager, [] { return GetITerrainManager() != nullptr; })
VELMO_ENGINE_HOOK(Audio, kRegistration, iAudio, [] { return GetIAudio() != nullptr; })
VELMO_ENGINE_HOOK(Engine, kEngineStart, iAnimation, [] { return GetIAnimation() != nullptr; })
VELMO_ENGINE_HOOK(Engine, kEngineStart, iAnimationStateNetworkProvider, [] { return GetIAnimationStateNetworkProvider() != nullptr; })
VELMO_ENGINE_HOOK(Engine, kEngineStart, iPhysics2D, [] { return GetIPhysics2D() != nullptr; })
// The global callbacks (GlobalCallbacks.h), each registered for as
// long as its subsystem or class lives.
VELMO_ENGINE_HOOK(None, kInitCleanup, texturesAfterLevelLoaded, &HasTextureLevelLoadedCallback)
VELMO_ENGINE_HOOK(None, kInitCleanup, textMeshCacheAfterLevelLoaded,
     [] { return GetGlobalCallbacks().afterLevelLoaded.Contains(&FlushTextMeshCache); })
VELMO_ENGINE_HOOK(Engine, kEngineStart, clothAfterLevelLoaded, [] { return GetGlobalCallbacks().afterLevelLoaded.Contains(&ResetClothRandom); })
VELMO_ENGINE_HOOK(None, kInitCleanup, particlesAfterLevelLoaded, &HasParticleLevelLoadedCallback)
VELMO_ENGINE_HOOK(Engine, kEngineStart, physicsAfterSceneObjectsDestroyed,
     [] { return GetGlobalCallbacks().afterSceneObjectsDestroyed.Contains(&RecreatePhysicsSceneIfEmpty); })
VELMO_ENGINE_HOOK(Engine, kEngineStart, spritesAfterGraphicsInitialized,
     [] { return GetGlobalCallbacks().afterGraphicsInitialized.Contains(&SpriteRenderer::LoadDefaultMaterial); })
// Rendering.
VELMO_ENGINE_HOOK(Rendering, kRegistration, scriptImageFilterHooks, &HasScriptImageFilterHooks)
VELMO_ENGINE_HOOK(Rendering, kRegistration, additiveLightmapsStep, &HasAdditiveLightmapsStep)
VELMO_ENGINE_HOOK(Rendering, kRegistration, lineRendererCameraMatrices, &LineRenderer::HasCurrentCameraMatrices)
VELMO_ENGINE_HOOK(Rendering, kRegistration, dynamicBatchingTexGenQuery, &HasPassNeedsObjectSpaceTexGenFunction)
// Audio.
VELMO_ENGINE_HOOK(Audio, kRegistration, scriptAudioFilterHooks, &HasScriptAudioFilterHooks)
// Animation: legacy curves on skinned meshes' blend-shape weights.
VELMO_ENGINE_HOOK(Animation, kRegistration, legacyBlendShapeHooks, [] {
    const LegacyBlendShapeHooks& hooks = GetLegacyBlendShapeHooks();
    return hooks.findChannel != nullptr && hooks.setWeight != nullptr; })
// The iOS layer.
VELMO_ENGINE_HOOK(iOS, kRegistration, wwwRequestFactory, &WWW::HasRequestFactory)
// The shell's registration: game controllers polled as each touch
// frame closes.
VELMO_ENGINE_HOOK(None, kRegistration, touchFramePollHook, &HasTouchFramePollHook)
// The immediate-mode GUI.
VELMO_ENGINE_HOOK(IMGUI, kRegistration, scriptGUIHook, &HasScriptGUIHook)
VELMO_ENGINE_HOOK(IMGUI, kRegistration, guiRepaintHook, &GUIClipStack::HasRepaintHook)
VELMO_ENGINE_HOOK(IMGUI, kRegistration, cameraGUILayerHook, &HasCameraGUILayerHook)
VELMO_ENGINE_HOOK(IMGUI, kRegistration, scriptGUIStyleTransfers, &HasScriptGUIStyleTransfers)
VELMO_ENGINE_HOOK(IMGUI, kRegistration, flushTextMeshCache, &HasFlushTextMeshCacheFunction)
// The entry points: the devices present through the shell.
VELMO_ENGINE_HOOK(EntryPoints, kRegistration, gfxDevicePresentFrame, [] { return GetGfxDevicePlatformHooks().presentFrame != nullptr; })
VELMO_ENGINE_HOOK(EntryPoints, kRegistration, gfxDeviceBackBufferFramebuffer, [] { return GetGfxDevicePlatformHooks().backBufferFramebuffer != nullptr; })
// The managed API's library registration (RegisterManagedHooks): the
// managed records the collision and controller-hit messages carry.
VELMO_ENGINE_HOOK(None, kRegistration, managedCollisionFactory, &HasManagedCollisionFactory)
VELMO_ENGINE_HOOK(None, kRegistration, managedControllerHitFactory, &HasManagedControllerHitFactory)
VELMO_ENGINE_HOOK(None, kRegistration, managedCollision2DFactory, [] { return GetManagedCollision2DFactory() != nullptr; })
