// The least of the stage's members that the player's turn calls: the end
// of the stage, the checkpoint marker, the player's in-stage feedback and
// the swamp sight checks.
#include "Game/Actors/ZombieManager.h"
#include "Game/Stage/CheckPointArea.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/Stage/TouchManager.h"
#include "Managed/VelmoEngine/GameObject.h"

using GameStage::PlayerManager;
using GameStage::StageManager;

// shared with player feedback
void PlayerManager::CheckForUI() {}

void PlayerManager::TurnOffUI() {}

nabrix::Enumerator PlayerManager::Vibrate()
{
    co_return;
}

// shared with swamp sight checks
bool PlayerManager::InSwampSightCheck(VelmoEngine::Component*, VelmoEngine::GameObject*)
{
    return false;
}

bool PlayerManager::InSwampBossSightCheck(VelmoEngine::Component*, GameActors::ZombieManager*)
{
    return false;
}

bool PlayerManager::InSwampAttackCheck(GameActors::ZombieManager*)
{
    return false;
}
