#include "Game/Actors/ItemManager.h"

using GameActors::ItemManager;

NABRIX_DEFINE_CLASS(ItemManager, VelmoEngine::ScriptBehaviour, "Game", "", "ItemManager") {}
