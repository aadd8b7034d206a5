// The stage's side of the zombies' turn: each zombie's report at the end of
// its turn, and the stage's loss to a zombie that reached the player.
#include "Game/Actors/ConflictManager.h"
#include "Game/Actors/TrapManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Screens/UIDebug.h"
#include "Game/Stage/GlobalSightManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/SightManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"

#include <cmath>

using GameStage::PlayerManager;
using GameStage::StageManager;
using VelmoEngine::Vector3;

// --- zombie turn ---
// shared with player turn
void PlayerManager::ExitZombieTurn(VelmoEngine::GameObject* zombie)
{
    auto manager = nabrix::Checked(zombie)->GetComponent<GameActors::ZombieManager>();
    nabrix::Checked(manager.Get());
    // Counts reports, not zombies, so each zombie must report once per turn: a repeated report
    // would end the phase early, and a missing one would keep the turn from coming back.
    flagCount++;
    const Vector3 here = zombie->get_transform()->get_position();
    const Vector3 player = get_transform()->get_position();
    // Beside means exactly one unit away on one axis and level on the other. With the player at
    // (3, 3), a zombie at (2, 3) is beside, while (2, 2) is not.
    const bool beside = (std::fabs(here.x - player.x) == 1.0f && here.y == player.y) ||
                        (std::fabs(here.y - player.y) == 1.0f && here.x == player.x);
    manager->SetAttackMark(beside);
    GameActors::ZombieState* state = manager->zombieState;
    // A zombie that began tracking early gets no sight mark here; its flag is cleared when the
    // last report is in.
    if (state->isTracking && !manager->isEarlyTracking &&
        GameStage::GlobalSightManager::instance.Get() != nullptr)
        GameStage::GlobalSightManager::instance->SetGlobalSight(manager);
    if (!state->isConflict && !state->isSturn && GameActors::ConflictManager::instance.Get() != nullptr)
        GameActors::ConflictManager::instance->ConflictCheck(manager);
    if (manager->traps.Get() != nullptr)
        for (int32_t i = 0; i < manager->traps->get_Count(); ++i)
        {
            VelmoEngine::GameObject* trap = manager->traps->get_Item(i);
            if (!VelmoEngine::Object::op_Implicit(trap))
                continue;
            const Vector3 at = trap->get_transform()->get_position();
            auto trapManager = trap->GetComponent<GameActors::TrapManager>();
            // The trap must lie on the zombie's own tile and be switched on. The break below lets
            // at most one trap stun a zombie per report.
            if (at.x != here.x || at.y != here.y || trapManager.Get() == nullptr ||
                trapManager->trapState.Get() == nullptr || !trapManager->trapState->_isTrapOn)
                continue;
            trapManager->ShowTrapHit();
            manager->SetSelfSturn();
            break;
        }
    // Everything below runs once, on the last report: with three zombies, the first two return
    // here.
    if (flagCount < zombieCount)
        return;
    if (zombieManagers.Get() != nullptr)
        for (int32_t i = 0; i < zombieManagers->get_Count(); ++i)
            zombieManagers->get_Item(i)->isEarlyTracking = false;
    if (GameActors::ConflictManager::instance.Get() != nullptr)
        GameActors::ConflictManager::instance->SetConflictPos();
    flagCount = 0;
    // Set last, so that input is accepted only after the conflict positions are settled and the
    // counter is back at zero.
    isPlayerTurn = true;
}

// shared with loss
void StageManager::GameOver(VelmoEngine::GameObject* zombie)
{
    auto manager = nabrix::Checked(zombie)->GetComponent<GameActors::ZombieManager>();
    // Several zombies can reach the player. The first one records the loss; later ones just return
    // to idle, so zombieLossCount rises once per death.
    if (isDiePlayer)
    {
        if (manager.Get() != nullptr)
            manager->SetAnim(ZN::Str("idle1"));
        return;
    }
    isDiePlayer = true;
    isGameOver = true;
    zombieLossCount++;
}
// --- end zombie turn ---
