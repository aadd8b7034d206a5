// The search where the player was lost, and the sight check of a player sliding in a swamp.
#include "Game/Actors/ZombieManager.h"

using GameActors::ZombieManager;

nabrix::Enumerator ZombieManager::CoZombieSearch(bool)
{
    co_yield nullptr;
    ReportTurn();
}

nabrix::Enumerator ZombieManager::CoZombieSearch()
{
    co_yield nullptr;
    StartCoroutine(CoZombieSearch(false));
}

bool ZombieManager::InSwampSightCheck(GameActors::SightManager*)
{
    return false;
}
