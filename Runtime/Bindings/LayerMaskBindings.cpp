// The internal calls of VelmoEngine.LayerMask: layer names of the tag manager.
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
// Always a new string, never null; an index outside 0..31 logs
// "Layer index out of bounds" and gives "".
ScriptingStringPtr LayerMask_CUSTOM_LayerToName(int32_t layer)
{
    const std::string& name = TagManager::LayerToString((uint32_t)layer);
    return ScriptingStringNewWithLength(name.data(), (int)name.size());
}

// -1 when no layer has the name.
int32_t LayerMask_CUSTOM_NameToLayer(ScriptingStringPtr layerName)
{
    return TagManager::StringToLayer(ScriptingStringToUtf8(layerName));
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION(LayerMask_LayerToName, LayerMask_CUSTOM_LayerToName)
VELMO_INTERNAL_CALL_REGISTRATION(LayerMask_NameToLayer, LayerMask_CUSTOM_NameToLayer)
