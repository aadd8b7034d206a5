#pragma once
// What scripts do to engine objects as a whole: create scriptable objects,
// destroy objects and enumerate all objects of a managed type.
#include "Runtime/Core/ScriptingTypes.h"
#include "Runtime/Objects/ObjectDefines.h"

class Object;

// VelmoEngine.ScriptableObject.CreateInstanceFromType: a new script object of
// the class; null for a null or unknown type, and null with an error logged
// for a class that does not derive from ScriptableObject.
ScriptingObjectPtr CreateScriptableObjectFromType(ScriptingObjectPtr systemType);
// VelmoEngine.ScriptableObject.CreateInstance(string): a new script object of
// the first script asset with that class name; the reasons for refusing are
// logged and give null.
ScriptingObjectPtr CreateScriptableObjectByName(const char* className);
// Run by the managed constructor of every scriptable object: an instance made
// with `new` (no instance identifier yet) is warned about and becomes the
// managed instance of a new script object.
void CreateScriptableObjectFromManaged(ScriptingObjectPtr instance);

// VelmoEngine.Object.Destroy: the object the identifier names (0 or a gone
// object: nothing) is destroyed at the first due fixed-step or update pass of
// delayed calls after `delay` seconds, never inside the call. With a delay of
// 0 or less a behaviour is disabled at once; for a game object, every
// behaviour among its components and those of its direct children.
void DestroyObjectFromScripting(InstanceID instanceID, float delay);
// VelmoEngine.Object.DestroyImmediate: destroys now under the engine's rules
// (null does nothing).
void DestroyObjectImmediateFromScripting(Object* object);

// VelmoEngine.Resources.UnloadAsset: deletes the object (null: nothing) but
// keeps its file identity, so its identifier, and the wrappers scripts still
// hold, load it again from its file when next used.
void UnloadAssetImmediately(Object* object);

// Modes of FindAllObjectsOfType.
enum FindObjectsMode
{
    kFindObjectsIncludingAssets = 0, // Object.FindObjectsOfTypeIncludingAssets
    kFindSceneObjectsOnly = 1,       // Object.FindObjectsOfType
    kFindAllObjects = 2,             // Resources.FindObjectsOfTypeAll
};
// A new array of the requested class holding the wrappers of the live objects
// of the type, by ascending instance identifier. Mode 0 and 1 leave out
// objects marked DontSave; mode 1 also leaves out objects of serialized files,
// inactive game objects and components of inactive game objects (scriptable
// objects pass). A bad type is logged and gives null.
ScriptingArrayPtr FindAllObjectsOfType(ScriptingObjectPtr systemType, int mode);
