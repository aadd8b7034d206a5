#pragma once
// Copies of objects made at run time (Object.Instantiate) and destruction
// after a delay (Object.Destroy with a time). A game object, or any of its
// components, is copied with all its components and its whole subtree of
// child transforms; any other object is copied alone. Copies are made by
// writing every source with its own transfer function into memory and
// reading the bytes into a fresh object of the same class; references among
// the copied objects are then moved to the copies, references to anything
// else are kept. All copies are awoken together at the end, so no component
// sees a half-built hierarchy. Main thread only.
#include "Runtime/Objects/ObjectDefines.h"

#include <utility>
#include <vector>

class Object;
class Transform;
struct Vector3f;
struct Quaternionf;
namespace Velmo
{
class GameObject;
}

// (source identifier, copy identifier), sorted by source, each source once.
typedef std::vector<std::pair<InstanceID, InstanceID>> TempRemapTable;

// A copy of source named "<name>(Clone)", awoken; null for a null source.
Object* CloneObject(Object* source);
// The same, with the copy's root placed at position and rotation (world
// space) before anything is awoken.
Object* InstantiateObject(Object* source, const Vector3f& position, const Quaternionf& rotation);

// The steps, for callers that need them one by one.
Object* CloneObjectImpl(Object* source, TempRemapTable& table);
void CollectAndProduceClones(Object* source, TempRemapTable& table);
Transform* CloneGameObjectHierarchy(Velmo::GameObject& gameObject, Transform* transform,
                                    TempRemapTable& table);
Object* ProduceClone(Object& source);
void AwakeClonedObjects(const TempRemapTable& table);

// A copy of a script behaviour gets its source's script, and a managed
// instance of it, before its fields are read; the scripting layer installs
// this (null: copies are read without preparation).
typedef void (*ClonePreparer)(Object& clone, Object& source);
void SetScriptClonePreparer(ClonePreparer preparer);
