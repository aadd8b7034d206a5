// The rotating watcher: one quarter or half turn a turn.
#include "Game/Actors/ZombieManager.h"

using GameActors::ZombieManager;

nabrix::Enumerator ZombieManager::CoZombieRotation()
{
    co_yield nullptr;
    ReportTurn();
}
