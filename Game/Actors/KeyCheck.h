#pragma once
// A lock, fire, ladder or wire that a key of its set opens.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace GameActors
{
struct KeyCheck : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(KeyCheck);
};
} // namespace GameActors
