#include "Game/Actors/ZombieManager.h"

using GameActors::ZombieManager;

NABRIX_DEFINE_CLASS(ZombieManager, VelmoEngine::ScriptBehaviour, "Game", "", "ZombieManager") {}
