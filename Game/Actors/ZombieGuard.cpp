// The guard's walk: one step along its facing, turning back at a blocked way.
#include "Game/Actors/ZombieManager.h"

using GameActors::ZombieManager;

nabrix::Enumerator ZombieManager::CoZombieMove()
{
    co_yield nullptr;
    ReportTurn();
}

void ZombieManager::KillCitizen(bool) {}
