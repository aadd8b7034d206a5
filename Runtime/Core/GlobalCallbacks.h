#pragma once
// Process-wide callback lists for global events, so modules hook into the
// player without knowing it. Written and invoked on the main thread only.
#include "Runtime/Core/CallbackArray.h"

struct GlobalCallbacks
{
    // After a level was loaded and "OnLevelWasLoaded" was sent (3D physics).
    CallbackArray afterLevelLoaded;
    // Registered by the legacy animation module; never invoked.
    CallbackArray animationHook;
    // During a level change, after the previous scene's objects were destroyed.
    CallbackArray afterSceneObjectsDestroyed;
    CallbackArray unused3;
    CallbackArray unused4;
    // At the end of InitializeEngineGraphics (the sprite module's default material).
    CallbackArray afterGraphicsInitialized;
    CallbackArray unused6;
    CallbackArray unused7;
};

GlobalCallbacks& GetGlobalCallbacks();
