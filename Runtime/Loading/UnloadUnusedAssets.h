#pragma once
// The collection of assets nothing references any more: marks from the
// roots (scene components, asset bundles, DontSave objects, the managers)
// through every object's references and what managed code still holds, then
// unloads every loaded object left unmarked. Main thread only.
#include "Runtime/Objects/ObjectDefines.h"

class Object;

void CollectUnusedAssets();

// What managed code holds, supplied by the scripting layer (null: nothing).
// Each function calls mark(instanceID, context) for every engine object whose
// managed wrapper it reaches.
typedef void (*MarkInstanceIDFunction)(InstanceID instanceID, void* context);
struct UnusedAssetsManagedTracer
{
    // Before marking starts and after it ends.
    void (*begin)() = nullptr;
    void (*end)() = nullptr;
    // Wrappers reachable from every static field.
    void (*markFromStatics)(MarkInstanceIDFunction mark, void* context) = nullptr;
    // Wrappers reachable from a script behaviour's managed instance and from
    // the enumerators of its running coroutines.
    void (*markFromBehaviour)(Object* behaviour, MarkInstanceIDFunction mark, void* context) = nullptr;
};
void SetUnusedAssetsManagedTracer(const UnusedAssetsManagedTracer* tracer);
