#pragma once
// Narrow seams through which the object model reaches the subsystems above
// it: the scripting runtime (managed wrappers) and the persistent manager
// (objects that live in serialized files). Each owner installs its functions
// at start-up; until then the object model behaves as if there were no
// managed wrappers and no serialized files.
#include "Runtime/Objects/ObjectDefines.h"

#include <cstdint>

class Object;

struct ObjectScriptingHooks
{
    // Creates the handle that keeps a wrapper alive for its native object.
    uint32_t (*gcHandleNew)(void* wrapper) = nullptr;
    void (*gcHandleFree)(uint32_t handle) = nullptr;
    // The native-object pointer cached in a wrapper.
    Object* (*getCachedPtr)(void* wrapper) = nullptr;
    void (*setCachedPtr)(void* wrapper, Object* object) = nullptr;
    // The instance identifier stored in a wrapper (not checked for liveness).
    InstanceID (*getInstanceID)(void* wrapper) = nullptr;
};

struct PersistentObjectHooks
{
    // Reads the object from its file on the main thread and awakes it.
    Object* (*loadObject)(InstanceID instanceID) = nullptr;
    // Reads the object on the loading thread without integrating it.
    Object* (*readObjectForLoadingThread)(InstanceID instanceID) = nullptr;
    // Forgets the object's file identity (mode 1: the object is deleted,
    // mode 0: its file is being unloaded).
    void (*detachObjectFromFile)(InstanceID instanceID, int mode) = nullptr;
    // Whether the object is being loaded or can be loaded from its file.
    bool (*canLoadObject)(InstanceID instanceID) = nullptr;
};

// Pass default-constructed hooks to remove them.
void SetObjectScriptingHooks(const ObjectScriptingHooks& hooks);
bool HasObjectScriptingHooks();
void SetPersistentObjectHooks(const PersistentObjectHooks& hooks);
const PersistentObjectHooks& GetPersistentObjectHooks();
