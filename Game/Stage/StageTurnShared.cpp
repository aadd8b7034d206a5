// The least of the stage's members that the player's turn calls: the end
// of the stage and the checkpoint marker.
#include "Game/Actors/ZombieManager.h"
#include "Game/Stage/CheckPointArea.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/Stage/TouchManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/GameObject.h"

using GameStage::PlayerManager;
using GameStage::StageManager;

// shared with loss and win; a zombie that reaches a player already lost
// goes back to its idle.
void StageManager::GameOver(VelmoEngine::GameObject* zombie)
{
    auto manager = nabrix::Checked(zombie)->GetComponent<GameActors::ZombieManager>();
    if (isDiePlayer)
    {
        if (manager.Get() != nullptr)
            manager->SetAnim(ZN::Str("idle1"));
        return;
    }
    isDiePlayer = true;
    isGameOver = true;
    zombieLossCount++;
    if (VelmoEngine::Object::op_Implicit(TouchManager::instance.Get()))
        TouchManager::instance->isPlaying = false;
}

void StageManager::GameWin()
{
    isGameClear = true;
    if (VelmoEngine::Object::op_Implicit(TouchManager::instance.Get()))
        TouchManager::instance->isPlaying = false;
}

// shared with checkpoints
void GameStage::CheckPointArea::SetCheckIn()
{
    isCheckIn = true;
}
