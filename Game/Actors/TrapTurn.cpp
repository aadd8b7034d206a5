// A trap's turn. Launchers here fire no arrow yet: each reports at once,
// which is how a launcher that fires nothing ends its turn, so the turn
// always comes back.
#include "Game/Actors/TrapManager.h"
#include "Game/Stage/PlayerManager.h"

using GameActors::TrapManager;
using GameActors::TrapState;

void TrapManager::Interchange()
{
    switch (nabrix::Checked(trapState.Get())->_type)
    {
    case TrapState::EnumType::Trap:
        StartCoroutine(CoTrapWork());
        break;
    case TrapState::EnumType::TrapSet:
        CoTrapButtonCheck();
        break;
    case TrapState::EnumType::Range:
        FireRange();
        break;
    case TrapState::EnumType::RangeSet:
        RangeTrapButtonCheck();
        break;
    default:
        // Fences, buttons and range buttons take no turn; nor does a
        // swamp, whose danger is the zombies' sight.
        break;
    }
}

nabrix::Enumerator TrapManager::CoTrapWork()
{
    co_return;
}

void TrapManager::CoTrapButtonCheck() {}

void TrapManager::FireRange()
{
    nabrix::Checked(GameStage::PlayerManager::instance.Get())->PlayerMoveInRangeTrapStage();
}

void TrapManager::RangeTrapButtonCheck()
{
    nabrix::Checked(GameStage::PlayerManager::instance.Get())->PlayerMoveInRangeTrapStage();
}

void TrapManager::RangeTrapButtonCheckInZombie()
{
    nabrix::Checked(GameStage::PlayerManager::instance.Get())->DestroyArrow();
}
