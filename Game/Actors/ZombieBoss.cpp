// The boss: its waypoint patrol, its chase along the player's footsteps and its search.
#include "Game/Actors/ZombieManager.h"

using GameActors::ZombieManager;

nabrix::Enumerator ZombieManager::CoZombieBossTrack()
{
    co_yield nullptr;
    ReportTurn();
}

nabrix::Enumerator ZombieManager::CoZombieBossPatrol()
{
    co_yield nullptr;
    ReportTurn();
}

nabrix::Enumerator ZombieManager::CoBossSearch()
{
    co_yield nullptr;
    ReportTurn();
}

void ZombieManager::moveTargetMarkControl(bool, bool) {}

bool ZombieManager::CheckFrontDoor(int32_t)
{
    return false;
}
