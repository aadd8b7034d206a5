// The runner: two steps a turn once it has seen the player.
#include "Game/Actors/ZombieManager.h"

using GameActors::ZombieManager;

nabrix::Enumerator ZombieManager::CoZombieRun()
{
    co_yield nullptr;
    ReportTurn();
}
