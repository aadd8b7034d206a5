#pragma once
// Process-wide callback lists for global events, so modules hook into the
// player without knowing it. Written and invoked on the main thread only.
#include "Runtime/Core/CallbackArray.h"

// Each callback is registered by its subsystem for as long as the subsystem
// (or its class) lives, and is in the start-up check's hook table
// (EngineHookSlots.cpp), like the other hooks of the layers below.
struct GlobalCallbacks
{
    // After a level was loaded and "OnLevelWasLoaded" was sent: the free
    // temporary render textures go, the text-mesh cache is flushed, cloth
    // randomness restarts and the particle systems run one update.
    CallbackArray afterLevelLoaded;
    // During a level change, after the previous scene's objects were
    // destroyed (3D physics makes its scene anew when it is empty).
    CallbackArray afterSceneObjectsDestroyed;
    // At the end of InitializeEngineGraphics (the sprite module's default material).
    CallbackArray afterGraphicsInitialized;
};

GlobalCallbacks& GetGlobalCallbacks();
