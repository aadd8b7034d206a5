#pragma once
// A zombie on the stage: its kind, state and the sprites that show it.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace GameActors
{
struct ZombieManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ZombieManager);
};
} // namespace GameActors
