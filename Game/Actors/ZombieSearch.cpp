// The search where the player was lost: four quarter turns clockwise with
// the sight shown; and the sight test for a player sliding through a swamp,
// who stands half a tile off the grid.
#include "Game/Actors/TrapManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Actors/ZombieShadow.h"
#include "Game/Screens/UIDebug.h"
#include "Game/Stage/GlobalSightManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/SightManager.h"
#include "Game/Stage/StageShared.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

#include <cmath>
#include <string>

using GameActors::ZombieManager;
using VelmoEngine::Vector3;
using Look = GameActors::ZombieState::EnumLookDirection;

namespace
{
using StageShared::Clockwise;

// Can be null, so both uses below test it first.
GameStage::TrackingManager* Marks()
{
    return GameStage::TrackingManager::instance.Get();
}
} // namespace

// Turns, rebuilds the sight and looks for the player, up to four times. A sighting leaves the loop
// at once and keeps the zombie facing that way; four empty looks bring it back to its starting
// direction. Both outcomes report the turn's end exactly once, so a caller that starts this must
// not report as well.
nabrix::Enumerator ZombieManager::CoZombieSearch(bool returnClear)
{
    ZombieState* state = zombieState;
    bool flag = false;
    if (returnClear)
    {
        state->returnX = -5.0f;
        state->returnY = -5.0f;
    }
    moveTargetMarkControl(false, false);
    for (int32_t i = 0; i < 4; ++i)
    {
        SightsOff();
        Face(Clockwise(state->_lookDir));
        SetAnim(ZN::Str("idle1"));
        // Every tile has to be switched on and tested against the obstacles before GetShadowList
        // runs, because that call reads which tile boxes are enabled.
        for (int32_t t = 0; t < sightManagers->Length(); ++t)
        {
            (*sightManagers)[t]->SetSightState(true, true);
            (*sightManagers)[t]->CheckObstacle(obstacleBoxs);
        }
        sList = shadowMgr->GetShadowList(sightManagers, get_transform(), state);
        for (int32_t t = 0; t < sightManagers->Length(); ++t)
        {
            const Vector3 local = (*sightManagers)[t]->get_transform()->get_localPosition();
            // The key must be built exactly as the shadow list builds its own: both coordinates
            // truncated toward zero and joined by a comma, so a tile at local (-2, 0) becomes
            // "-2,0".
            const std::string key = std::to_string((int32_t)std::trunc(local.x)) + "," +
                                    std::to_string((int32_t)std::trunc(local.y));
            tempString = ZN::Str(key);
            for (int32_t k = 0; k < sList->get_Count(); ++k)
                if (sList->get_Item(k)->shadowLevel == 2 && ZN::Utf8(sList->get_Item(k)->shadowPos) == key)
                {
                    (*sightManagers)[t]->SetSightState(false, false);
                    break;
                }
        }
        // A sliding player is between tiles and would fail the exact position test below. The loop
        // stops at the first hit, since the next tile's result would overwrite flag.
        if (playerMgr->isSwamp)
            for (int32_t t = 0; t < sightManagers->Length(); ++t)
            {
                flag = InSwampSightCheck((*sightManagers)[t]);
                if (flag)
                    break;
            }
        const Vector3 player = playerTr->get_position();
        bool seen = false;
        for (int32_t t = 0; t < sightManagers->Length() && !seen; ++t)
        {
            SightManager* tile = (*sightManagers)[t];
            const Vector3 at = tile->get_transform()->get_position();
            // Positions are compared exactly, so this matches only a player standing right on the
            // tile, and a tile whose box is missing or disabled sees nothing.
            if (at.x != player.x || at.y != player.y || !VelmoEngine::Object::op_Implicit(tile->box.Get()) ||
                !tile->box->get_enabled())
                continue;
            // A boss walks a list of targets, so the old list is replaced by one holding just the
            // player's spot, and curSpot goes back to its start.
            if (state->_type == EnumType::Boss)
            {
                state->moveTargetList = nabrix::New<BossSpotList>();
                state->moveTargetList->Add(BossSpot{player.x, player.y});
                playerMgr->isSafe = false;
                ShowTrackingShadows();
                state->curSpot = 0;
            }
            state->trackX = player.x;
            state->trackY = player.y;
            state->isTracking = true;
            if (VelmoEngine::Object::op_Implicit(eyeGameObject.Get()))
            {
                eyeGameObject->SetActive(true);
                eyeAnimator->Play(ZN::Str("ExclaMark"));
            }
            ShowTrackingShadows();
            flag = true;
            seen = true;
        }
        if (flag)
            break;
        // Holds each empty look for a tenth of a second, so a search that finds nobody takes about
        // 0.4 seconds.
        co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.1f);
    }
    if (flag)
    {
        isShowGlobalSight = false;
        const Vector3 here = Position();
        // Only a runner can be near, and diagonals count: from (3, 2) a target at (4, 3) is near,
        // one at (5, 2) is not.
        const bool near = state->_type == EnumType::Run && std::fabs(here.x - state->trackX) <= 1.0f &&
                          std::fabs(here.y - state->trackY) <= 1.0f;
        if (Marks() != nullptr)
            Marks()->SetTrackingSight(this, true, near, state->trackX, state->trackY);
        ReportTurnEnd();
        co_return;
    }
    StartCoroutine(CoPlayOneShot(SFXZombieIdle2, 0.0f));
    if (Marks() != nullptr)
        Marks()->SetTrackingSight(this, false);
    isShowGlobalSight = false;
    // A boss stays in tracking even after an empty search; the other kinds give it up here.
    if (state->_type != EnumType::Boss)
        state->isTracking = false;
    SetDirectionMark();
    for (int32_t t = 0; t < sightManagers->Length(); ++t)
        (*sightManagers)[t]->SetRelease();
    ReportTurnEnd();
}

// Waits one frame, then searches with the return place kept. The wait lets CoZombieRun clear isRun
// before the search begins.
nabrix::Enumerator ZombieManager::CoZombieSearch()
{
    co_yield nullptr;
    StartCoroutine(CoZombieSearch(false));
}

// Tests one sight tile against a player half a tile off the grid. On a hit it moves the tracked
// spot half a tile on, so that the zombie heads for a whole tile, and returns true.
bool ZombieManager::InSwampSightCheck(GameStage::SightManager* sManager)
{
    nabrix::Checked(sManager);
    ZombieState* state = zombieState;
    const Vector3 here = Position();
    const Vector3 player = playerTr->get_position();
    const Vector3 tile = sManager->get_transform()->get_position();
    // On the zombie's own tile the player must be exactly half a tile ahead. Facing right at (4,
    // 2), a player at (4.5, 2) gives the target (5, 2). Neither traps nor the tile's box matter in
    // this case.
    if (tile.x == here.x && tile.y == here.y)
    {
        float dx = 0.0f;
        float dy = 0.0f;
        switch (state->_lookDir)
        {
        case Look::Left:
            dx = -0.5f;
            break;
        case Look::Right:
            dx = 0.5f;
            break;
        case Look::Up:
            dy = 0.5f;
            break;
        case Look::Down:
            dy = -0.5f;
            break;
        }
        if (player.x != here.x + dx || player.y != here.y + dy)
            return false;
        state->trackX = player.x + dx;
        state->trackY = player.y + dy;
        return true;
    }
    if (traps.Get() == nullptr)
        return false;
    // Any other tile counts only if a swamp trap lies exactly on it and its box is enabled.
    for (int32_t i = 0; i < traps->get_Count(); ++i)
    {
        VelmoEngine::GameObject* trap = traps->get_Item(i);
        if (!VelmoEngine::Object::op_Implicit(trap))
            continue;
        auto manager = trap->GetComponent<TrapManager>();
        if (manager.Get() == nullptr || manager->trapState.Get() == nullptr ||
            manager->trapState->_type != TrapState::EnumType::Swamp)
            continue;
        const Vector3 at = trap->get_transform()->get_position();
        if (at.x != tile.x || at.y != tile.y)
            continue;
        if (!VelmoEngine::Object::op_Implicit(sManager->box.Get()) || !sManager->box->get_enabled())
            continue;
        // The player must be half a tile from the tile's centre on one axis and level with it on
        // the other.
        const bool beside =
            (player.y == tile.y && (player.x == tile.x - 0.5f || player.x == tile.x + 0.5f)) ||
            (player.x == tile.x && (player.y == tile.y + 0.5f || player.y == tile.y - 0.5f));
        if (!beside)
            continue;
        // The target lies half a tile further in the direction of the slide. With the player at
        // (5.5, 2), direction 1 gives (6, 2) and direction 0 gives (5, 2). Any other value leaves
        // the tracked spot as it was.
        switch (playerMgr->inSwampPlayerDir)
        {
        case 0:
            state->trackX = player.x - 0.5f;
            state->trackY = player.y;
            break;
        case 1:
            state->trackX = player.x + 0.5f;
            state->trackY = player.y;
            break;
        case 2:
            state->trackX = player.x;
            state->trackY = player.y + 0.5f;
            break;
        case 3:
            state->trackX = player.x;
            state->trackY = player.y - 0.5f;
            break;
        default:
            break;
        }
        state->isTracking = true;
        SetExMark(true);
        return true;
    }
    return false;
}
