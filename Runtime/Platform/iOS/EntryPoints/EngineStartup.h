#pragma once
// The engine's own start-up and shutdown around the player: InitializeEngine
// before any graphics exist, InitializeEngineGraphics once the device
// exists, CleanupEngine when the player unloads its scene. Main thread only.
#include <string>
#include <vector>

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

// The player's start-up of the engine (the player's main, and the test
// fixtures that start a whole player): runs RegisterEngineSubsystems on the
// player's slots. It is the one call that registers the engine's
// subsystems; InitializeEngine makes it for programs that start the engine
// without the player (the content tools, fuzzers, benchmarks).
void InstallEngineStartupServices();

// The engine's own registration ("Engine"): the player's start-up and
// shutdown slots (persistent manager, path remapping, the three entry
// points above, the global-manager loading, the build and player settings'
// answers, the scene's unloading), the settings' services (the quality
// settings read the player preferences) and the active colour-space query.
void RegisterEngineStartup(PlayerServices& services);

// Every registration of the engine's subsystems (each fills the player's
// slots it owns, PlayerServiceSlots.inl, and the hooks the layers below it
// call), in layer order: the engine's own, input, scripting, loading,
// shaders, textures, the screen manager, rendering, audio, 3D and 2D
// physics, navigation, terrain, animation, particles, the iOS layer, the
// immediate-mode GUI, the canvas, then the entry points' device and shell
// slots. Each fills only what is still empty (FillSlot), so what a test
// filled first is kept and running them again changes nothing.
void RegisterEngineSubsystems(PlayerServices& services);
// A test's player started with one subsystem's registration left out (named
// as in the registration: "IMGUI", "Rendering", ...), to see the start-up's check
// name what it would have filled.
void LeaveEngineSubsystemOutForTesting(const char* name);
// The registrations' names, in the order RegisterEngineSubsystems runs them.
std::vector<std::string> GetEngineSubsystemNames();
