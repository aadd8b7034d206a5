#pragma once
// The pairing of native engine objects with their managed wrappers.
//
// A native object has at most one wrapper: an instance of the managed class
// named like its engine class (or of its nearest managed base) whose
// m_VelmoRuntimeReferenceData holds the object's instance identifier and a
// pointer to it. The native object keeps the wrapper alive through a strong
// GC handle; the wrapper does not keep the native object alive. When the
// native object is destroyed its destructor clears the wrapper's pointer and
// frees the handle; the wrapper keeps the identifier, which then resolves to
// nothing, so the wrapper compares equal to null.
#include "Runtime/Core/ScriptingTypes.h"
#include "Runtime/Objects/ObjectDefines.h"

class Object;

// The object's wrapper, created and bound on first request. Null for null, for
// a script behaviour (its managed instance is made with its script class) and
// for a class chain without a managed class. Any thread: the object-map lock
// makes pairing atomic, so racing requests end with one wrapper; a wrapper
// already bound costs the main thread no mutex.
ScriptingObjectPtr GetOrCreateScriptingWrapper(Object* object);

// Binds a new wrapper (made without constructor) to the object and returns
// it; if the object gained a wrapper meanwhile, that one is returned and the
// new one is left to the collector.
ScriptingObjectPtr BindScriptingWrapper(ScriptingObjectPtr wrapper, Object* object);

// Detaches the object's wrapper, if any (its native pointer cleared, its
// handle freed); the caller holds the object-map lock.
void UnbindScriptingWrapperLocked(Object* object);

// 0 gives null; otherwise the wrapper of the object the identifier resolves
// to (a persistent object is loaded), null when there is none.
ScriptingObjectPtr ScriptingWrapperForInstanceID(InstanceID instanceID);

// Native records that are not engine objects (tracked references) start with
// the GC handle of their wrapper, an instance of a class derived from
// VelmoEngine.TrackedReference whose m_Ptr holds the record's address.
struct TrackedReferenceBase
{
    ScriptingGCHandle wrapperHandle = 0;
};
ScriptingObjectPtr GetOrCreateTrackedReferenceWrapper(TrackedReferenceBase* record, ScriptingClassPtr klass);
// Frees the record's handle (the record is going away); the wrapper's m_Ptr
// is cleared so scripts holding it see a dead reference.
void ReleaseTrackedReferenceWrapper(TrackedReferenceBase* record);

// Wrapper liveness: alive while the cached native pointer is set, or while the
// instance identifier resolves to an object that is not a script behaviour.
bool IsScriptingObjectAlive(ScriptingObjectPtr wrapper);
// Equality of engine objects as scripts see it: a null reference and a dead
// wrapper are equal; two live wrappers are equal when they name the same
// object.
bool ScriptingObjectsEqual(ScriptingObjectPtr lhs, ScriptingObjectPtr rhs);

// Installs the object model's wrapper hooks (done once at start-up, before
// any wrapper exists; repeating it is harmless).
void InstallScriptingWrapperHooks();
