#pragma once
// The engine's own start-up and shutdown around the player: InitializeEngine
// before any graphics exist, InitializeEngineGraphics once the device
// exists, CleanupEngine when the player unloads its scene. Main thread only.

struct PlayerServices;

// Records the main thread, registers every engine class (EngineClassList.h),
// creates the message registry, resolves the manager slots' classes and
// runs the classes' initialisation callbacks. True.
bool InitializeEngine();
// Once per start (later calls return at once): prints the engine version,
// starts the job scheduler, runs the classes' post-initialisation callbacks,
// builds the class-by-message table and runs the callbacks registered to
// follow graphics start-up. True.
bool InitializeEngineGraphics();
// Destroys and deletes every object and manager (UnloadAllObjects), then
// frees the message registry, the classes' state and the job scheduler. A
// later InitializeEngine starts over.
void CleanupEngine();
// Game objects first (destroyed with their components), then every other
// object, then the managers from the last slot down; every manager slot is
// empty afterwards.
void UnloadAllObjects();
// IPhonePlayer (8) of the managed RuntimePlatform enumeration.
int GetRuntimePlatform();

// Fills the player's start-up and shutdown slots (PlayerServices) with the
// engine's: persistent manager, path remapping, the three entry points
// above, the global-manager loading and the build settings' answers; the
// quality settings read the player preferences. Then RegisterEngineSubsystems.
void InstallEngineStartupServices();

// The engine subsystems' registrations of their player steps and of the
// hooks the layers below them call, in layer order: input, scripting,
// loading, shaders, textures, the screen manager, rendering, audio, 3D and
// 2D physics, navigation, terrain, animation (their player-loop steps and
// built-in runtime modules), particles, the iOS layer, the immediate-mode
// GUI, the canvas and the entry points' own.
// The shell's start-up and InitializeEngine run them as well (a shell started
// without the engine's start-up services still runs a frame whole, and tools
// that start the engine get the same hooks); running them again changes
// nothing.
void RegisterEngineSubsystems(PlayerServices& services);
// A test's player started with one subsystem's registration left out (named
// as in the registration: "IMGUI", "Rendering", ...), to see the start-up's check
// name what it would have filled.
void LeaveEngineSubsystemOutForTesting(const char* name);
