#pragma once
// An item lying on a tile (an article, a weapon, a key, a citizen).
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace GameActors
{
struct ItemManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ItemManager);
};
} // namespace GameActors
