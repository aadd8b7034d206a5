#pragma once
// The collection of assets nothing references any more: marks from the
// roots (scene components, asset bundles, DontSave objects, the managers)
// through every object's references and what managed code still holds, then
// unloads every loaded object left unmarked. Main thread only.
#include "Runtime/Objects/ObjectDefines.h"

class Object;

void CollectUnusedAssets();
