#pragma once
// A special tile: a teleport entrance, exit or round trip.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace GameActors
{
struct SpecialManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SpecialManager);
};
} // namespace GameActors
