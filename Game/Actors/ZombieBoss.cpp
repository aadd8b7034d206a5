// The boss: its waypoint patrol, its chase along the queue of the player's
// footsteps (two steps a turn, stopped by closed doors), its look-around
// when the queue is used up, and its move-target mark.
#include "Game/Actors/ZombieManager.h"
#include "Game/Screens/UIDebug.h"
#include "Game/Stage/GlobalSightManager.h"
#include "Game/Stage/OrderManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/SightManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/Stage/StageShared.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

#include <algorithm>
#include <cmath>

using GameActors::BossSpot;
using GameActors::ZombieManager;
using VelmoEngine::Vector3;
using Look = GameActors::ZombieState::EnumLookDirection;

namespace
{
// The direction of a step toward `to`, x first; false when standing on it.
bool Toward(Vector3 from, BossSpot to, Look& look)
{
    // From (2,2) to (4,5) the answer is Right until x is 4, and Up after that. On false, look
    // keeps the value the caller put in.
    if (to.x < from.x)
        look = Look::Left;
    else if (to.x > from.x)
        look = Look::Right;
    else if (to.y > from.y)
        look = Look::Up;
    else if (to.y < from.y)
        look = Look::Down;
    else
        return false;
    return true;
}

using StageShared::Clockwise;

GameStage::TrackingManager* BossMarks()
{
    return GameStage::TrackingManager::instance.Get();
}

bool Seeing(GameStage::SightManager* tile, Vector3 player)
{
    // A tile sees the player only on exactly the same coordinates and with its box enabled, so
    // disabling the box blinds the tile.
    const Vector3 at = tile->get_transform()->get_position();
    return at.x == player.x && at.y == player.y && VelmoEngine::Object::op_Implicit(tile->box.Get()) &&
           tile->box->get_enabled();
}
} // namespace

// Plays one chase turn of at most two passes, each of them a step and a look. A sighting replaces
// the queue with the player's tile; otherwise that tile may be added at the end. When the queue
// runs out, CoBossSearch takes over and reports the end of the turn itself, so this coroutine must
// not report it as well.
nabrix::Enumerator ZombieManager::CoZombieBossTrack()
{
    ZombieState* state = zombieState;
    bool isLookingPlayer = false;
    // Cleared once per turn, so at most one footstep is added in the two passes.
    isAddMoveTargetCheck = false;
    SightsOff();
    moveTargetMarkControl(false, false);
    BossSpotList* track = state->moveTargetList;
    // An empty queue also ends up here, since curSpot 0 is not below a count of 0. The code
    // further down relies on at least one entry.
    if (state->curSpot >= track->get_Count())
    {
        StartCoroutine(CoBossSearch());
        co_return;
    }
    {
        const BossSpot target = track->get_Item(state->curSpot);
        // The boss already stands on the current entry, so the next one becomes the target. With
        // one entry and curSpot 0, curSpot becomes 1, nothing is left and the search starts.
        if (OnTile(target.x, target.y))
        {
            state->curSpot++;
            if (state->curSpot >= track->get_Count())
            {
                StartCoroutine(CoBossSearch());
                co_return;
            }
        }
    }
    for (int32_t bossTurn = 0;;)
    {
        bool isBlock = false;
        Look dir = state->_lookDir;
        // The list is read from state again on each pass, because a sighting puts a new list there
        // and track would still point to the old one. Two equal entries in a row can leave no
        // step; the boss then only looks, and the pass still counts.
        const bool hasStep = Toward(Position(), state->moveTargetList->get_Item(state->curSpot), dir);
        // A closed door stops the step before Face is called, so the boss keeps its old facing. It
        // still looks once before the turn ends.
        if (hasStep && CheckFrontDoor((int32_t)dir))
            isBlock = true;
        else if (hasStep)
        {
            Face(dir);
            float startPos = 0.0f;
            float endPos = 0.0f;
            BeginStep(state->moveDistance, startPos, endPos);
            SetAnim(ZN::Str("move"));
            // time runs from 0 to 1, so the step lasts distance divided by moveSpeed: distance 1
            // at speed 2 takes half a second. startPos and endPos must differ, or the division has
            // no finite result.
            const float rate = moveSpeed * (1.0f / std::fabs(startPos - endPos));
            float time = 0.0f;
            do
            {
                time += VelmoEngine::Time::get_deltaTime() * rate;
                TweenStep(startPos, endPos, time);
                co_yield nullptr;
            } while (time < 1.0f);
            SetAnim(ZN::Str("idle1"));
        }
        SetDirectionMark();
        // When LandStep returns true the coroutine ends without reporting the end of the turn
        // here.
        if (LandStep())
            co_return;
        ShowTrackingShadows();
        const Vector3 player = playerTr->get_position();
        bool seen = false;
        for (int32_t t = 0; t < sightManagers->Length(); ++t)
            if (Seeing((*sightManagers)[t], player))
            {
                // Older footsteps are dropped with the old list, and curSpot has to go back to 0
                // to point at the single new entry.
                state->moveTargetList = nabrix::New<BossSpotList>();
                state->moveTargetList->Add(BossSpot{player.x, player.y});
                playerMgr->isSafe = false;
                ShowTrackingShadows();
                state->curSpot = 0;
                // Stays true for the rest of the turn, so a second pass that loses sight of the
                // player adds no footstep.
                isLookingPlayer = true;
                state->bossWait = false;
                seen = true;
                break;
            }
        if (!seen)
        {
            BossSpotList* list = state->moveTargetList;
            const BossSpot current = list->get_Item(std::min(state->curSpot, list->get_Count() - 1));
            const BossSpot last = list->get_Item(list->get_Count() - 1);
            const bool onCurrent =
                state->curSpot < list->get_Count() && current.x == player.x && current.y == player.y;
            const bool onLast = last.x == player.x && last.y == player.y;
            // Only the current and the last entry are compared, so a tile walked over earlier can
            // enter the queue again. With (2,2) and (3,2) queued and the player on (3,3), neither
            // safe nor in a swamp, (3,3) becomes the third entry.
            if (!isLookingPlayer && !state->bossWait && !playerMgr->isSafe && !playerMgr->isSwamp &&
                !onCurrent && !onLast && !isAddMoveTargetCheck)
            {
                list->Add(BossSpot{player.x, player.y});
                isAddMoveTargetCheck = true;
            }
        }
        if (isBlock)
        {
            ReportTurnEnd();
            co_return;
        }
        if (++bossTurn >= 2)
        {
            ReportTurnEnd();
            co_return;
        }
        moveTargetMarkControl(false, false);
        const BossSpot target = state->moveTargetList->get_Item(state->curSpot);
        // Same advance as before the first pass, needed again because the step may have reached
        // the current entry.
        if (OnTile(target.x, target.y))
        {
            state->curSpot++;
            if (state->curSpot >= state->moveTargetList->get_Count())
            {
                StartCoroutine(CoBossSearch());
                co_return;
            }
        }
    }
}

// Plays one patrol turn: at most one step along the route in bossSpot, then one look. A sighting
// turns the patrol into a chase by filling moveTargetList and setting isTracking.
nabrix::Enumerator ZombieManager::CoZombieBossPatrol()
{
    ZombieState* state = zombieState;
    SightsOff();
    moveTargetMarkControl(false, false);
    // A restored or released boss may hold a queue index past its route.
    if (state->curSpot < 0 || state->curSpot >= state->SpotCount)
        state->curSpot = 0;
    if (state->SpotCount > 0)
    {
        const BossSpot spot = state->bossSpot->get_Item(state->curSpot);
        if (OnTile(spot.x, spot.y))
        {
            // The route is a ring: with three spots, reaching spot 2 makes curSpot 3, which wraps
            // to 0.
            state->curSpot++;
            if (state->curSpot == state->SpotCount)
                state->curSpot = 0;
        }
    }
    Look dir = state->_lookDir;
    // A route whose next waypoint is the boss's own tile gives no step:
    // the boss stays and only looks.
    const bool hasStep =
        state->SpotCount > 0 && Toward(Position(), state->bossSpot->get_Item(state->curSpot), dir);
    if (hasStep)
    {
        Face(dir);
        float startPos = 0.0f;
        float endPos = 0.0f;
        BeginStep(state->moveDistance, startPos, endPos);
        SetAnim(ZN::Str("move"));
        const float rate = moveSpeed * (1.0f / std::fabs(startPos - endPos));
        float time = 0.0f;
        // The loop runs at least once, and its last TweenStep call gets a time of 1 or a little
        // more.
        do
        {
            time += VelmoEngine::Time::get_deltaTime() * rate;
            TweenStep(startPos, endPos, time);
            co_yield nullptr;
        } while (time < 1.0f);
        SetAnim(ZN::Str("idle1"));
        SetDirectionMark();
        if (LandStep())
            co_return;
    }
    ShowTrackingShadows();
    const Vector3 player = playerTr->get_position();
    for (int32_t t = 0; t < sightManagers->Length(); ++t)
        if (Seeing((*sightManagers)[t], player))
        {
            state->moveTargetList->Add(BossSpot{player.x, player.y});
            // Tested before isTracking is set below, so the sound and the tracking mark come only
            // with the first sighting.
            if (!state->isTracking)
            {
                StartCoroutine(CoPlayOneShot(lookAroundSound, 0.5f));
                if (BossMarks() != nullptr)
                    BossMarks()->SetTrackingSight(this, true, player.x, player.y);
            }
            state->isTracking = true;
            if (VelmoEngine::Object::op_Implicit(eyeGameObject.Get()))
            {
                eyeGameObject->SetActive(true);
                eyeAnimator->Play(ZN::Str("ExclaMark"));
            }
            ShowTrackingShadows();
            // Until now curSpot counted route spots; from here on it counts entries of the chase
            // queue, so it starts again at 0.
            state->curSpot = 0;
            break;
        }
    ReportTurnEnd();
}

// Turns the boss up to four times and looks after each turn. Each way out of this coroutine
// reports the end of the turn, which the chase relies on when it hands over.
nabrix::Enumerator ZombieManager::CoBossSearch()
{
    ZombieState* state = zombieState;
    // While this is set the chase adds no footsteps. A direct sighting clears it, here or in the
    // chase; a search that finds nothing leaves it set.
    state->bossWait = true;
    bool flag = false;
    moveTargetMarkControl(false, false);
    for (int32_t i = 0; i < 4; ++i)
    {
        SightsOff();
        Face(Clockwise(state->_lookDir));
        ShowTrackingShadows();
        // The swamp check starts at tile 1, so tile 0 takes no part. Its result is acted on only
        // after the direct look below, which therefore wins when both succeed.
        if (playerMgr->isSwamp)
            for (int32_t t = 1; t < sightManagers->Length(); ++t)
            {
                flag = InSwampSightCheck((*sightManagers)[t]);
                if (flag)
                    break;
            }
        const Vector3 player = playerTr->get_position();
        for (int32_t t = 0; t < sightManagers->Length(); ++t)
            if (Seeing((*sightManagers)[t], player))
            {
                SetAnim(ZN::Str("idle1"));
                state->moveTargetList = nabrix::New<BossSpotList>();
                state->moveTargetList->Add(BossSpot{player.x, player.y});
                playerMgr->isSafe = false;
                ShowTrackingShadows();
                state->curSpot = 0;
                state->trackX = player.x;
                state->trackY = player.y;
                state->isTracking = true;
                if (VelmoEngine::Object::op_Implicit(eyeGameObject.Get()))
                {
                    eyeGameObject->SetActive(true);
                    eyeAnimator->Play(ZN::Str("ExclaMark"));
                }
                state->bossWait = false;
                if (BossMarks() != nullptr)
                    BossMarks()->SetTrackingSight(this, true, state->trackX, state->trackY);
                ReportTurnEnd();
                co_return;
            }
        // The swamp check alone succeeded: the mark gets trackX and trackY as they stand, and no
        // new queue is built at this point.
        if (flag)
        {
            if (BossMarks() != nullptr)
                BossMarks()->SetTrackingSight(this, true, state->trackX, state->trackY);
            ReportTurnEnd();
            co_return;
        }
        // The pause also follows the fourth look, so a fruitless search takes at least 0.4
        // seconds.
        co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.1f);
    }
    if (BossMarks() != nullptr)
        BossMarks()->SetTrackingSight(this, false);
    SetDirectionMark();
    for (int32_t t = 0; t < sightManagers->Length(); ++t)
        (*sightManagers)[t]->SetNormalSight();
    ReportTurnEnd();
}

void ZombieManager::moveTargetMarkControl(bool isShow, bool isConflict)
{
    if (!VelmoEngine::Object::op_Implicit(moveTargetRenderer.Get()))
        return;
    if (!isShow)
    {
        moveTargetRenderer->set_enabled(false);
        return;
    }
    // Must come before CoAlphaEffect is started, because that coroutine stops pulsing when it
    // finds the renderer disabled.
    moveTargetRenderer->set_enabled(true);
    if (isConflict)
        StartCoroutine(CoAlphaEffect());
    else if (VelmoEngine::Object::op_Implicit(moveTargetAnim.Get()))
        moveTargetAnim->Play(ZN::Str("warning"));
    ZombieState* state = zombieState;
    const Vector3 here = Position();
    // -5 stands for "no target found" and is replaced by the zombie's own tile further down.
    float x = -5.0f;
    float y = -5.0f;
    if (state->_type == EnumType::Boss)
    {
        if (state->isTracking)
        {
            if (state->moveTargetList->get_Count() > 0)
            {
                const BossSpot last = state->moveTargetList->get_Item(state->moveTargetList->get_Count() - 1);
                x = last.x;
                y = last.y;
            }
        }
        else if (state->SpotCount > 0)
        {
            // Showing the mark can move curSpot, by the same rule as the patrol. The patrol then
            // finds a spot that is not the boss's tile and does not advance a second time.
            if (state->curSpot < 0 || state->curSpot >= state->SpotCount)
                state->curSpot = 0;
            BossSpot spot = state->bossSpot->get_Item(state->curSpot);
            if (OnTile(spot.x, spot.y))
            {
                state->curSpot++;
                if (state->curSpot == state->SpotCount)
                    state->curSpot = 0;
                spot = state->bossSpot->get_Item(state->curSpot);
            }
            Look dir = Look::Left;
            // With no step toward the waypoint the mark stays on the boss.
            if (Toward(here, spot, dir))
            {
                // The mark shows the next tile, not the waypoint: a boss on (4,2) heading for
                // (7,5) gets its mark on (5,2).
                x = here.x + (dir == Look::Left ? -1.0f : dir == Look::Right ? 1.0f : 0.0f);
                y = here.y + (dir == Look::Up ? 1.0f : dir == Look::Down ? -1.0f : 0.0f);
            }
        }
    }
    else if (state->isConflict)
    {
        x = state->returnX;
        y = state->returnY;
    }
    else
    {
        x = state->trackX;
        y = state->trackY;
    }
    if (x == -5.0f)
    {
        x = here.x;
        y = here.y;
    }
    moveTargetObject->get_transform()->set_position(Vector3{x, y, 0.0f});
    if (orderManager.Get() != nullptr)
        orderManager->SetOrder(moveTargetObject, moveTargetObject->get_transform()->get_position(),
                               GameStage::OrderType::MoveTarget);
}
