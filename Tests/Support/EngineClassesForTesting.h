#pragma once
// A fresh engine class registry for the tests of the layers above the object
// model (player, scripting, the shell with a scene), and the scripting
// manager those with scripts load.
#include <vector>

class ScriptRuntimeManager;
namespace Velmo
{
class GameObject;
}
namespace nabrix
{
struct Image;
}

// Starts a fresh class registry: Object, EditorExtension, GameObject,
// Component, Transform and Behaviour, then what preRegisterMore pre-registers;
// registers them all (and resolves the game-manager slots' class identifiers
// when asked), creates the message registry, initializes the classes and
// builds the message table.
void StartEngineClasses(void (*preRegisterMore)() = nullptr, bool resolveManagerSlots = false);

// A fresh class registry with every engine class of the class list, as the
// player registers them (InitializeEngine), the classes post-initialized and
// the message table built. For tests that want the whole engine rather than
// a smaller set; CleanupEngine ends it.
void StartAllEngineClasses();

// StartEngineClasses with what a scene with scripts needs on top: NamedObject,
// TextAsset, ScriptAsset, ScriptBehaviour (with its scripting callbacks) and
// the scripting manager, the manager slots resolved; preRegisterMore adds the
// test's own.
void StartScriptingEngineClasses(void (*preRegisterMore)() = nullptr);

// A scripting manager produced and loaded with the two assemblies (file
// names, e.g. "VelmoEngine.dll"). The line naming the engine's common
// classes that are not built yet is kept out of the console.
ScriptRuntimeManager* LoadScriptingManager(const char* engineAssembly, const char* gameAssembly);

// Deletes every object but the scripting manager, then the manager (which
// may be null).
void DeleteObjectsThenScriptingManager(ScriptRuntimeManager* manager);

// The end of a scene with scripts that a test started: every game object is
// destroyed, then the other objects and the scripting manager; what the
// scripts dropped is collected and finalized; the message registry, the class
// registry and the component tables are cleared, and the assemblies the
// runtime knew before the scene (previousImages) are put back.
void UnloadScriptedScene(ScriptRuntimeManager* manager, const std::vector<nabrix::Image*>& previousImages);

// The first loaded game object of that name, or null (a whole-player test
// looking at the scene it runs).
Velmo::GameObject* FindLoadedGameObject(const char* name);
