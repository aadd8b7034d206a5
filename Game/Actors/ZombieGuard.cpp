// The guard's walk: one step along its facing, turning back at a blocked
// way; the same step is the chase of a tracking guard or watcher. Also the
// step helpers the other walking turns share.
#include "Game/Actors/ItemManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Screens/UIDebug.h"
#include "Game/Stage/GlobalSightManager.h"
#include "Game/Stage/OrderManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/SightManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

#include <cmath>

using GameActors::ZombieManager;
using GameStage::TrackingManager;
using VelmoEngine::Vector3;
using Look = GameActors::ZombieState::EnumLookDirection;

namespace
{
// Down is handled by the default branch, so a value outside the four directions also comes back as
// Up.
Look Opposite(Look look)
{
    switch (look)
    {
    case Look::Left:
        return Look::Right;
    case Look::Right:
        return Look::Left;
    case Look::Up:
        return Look::Down;
    default:
        return Look::Up;
    }
}

// BeginStep and TweenStep have to agree on the axis: Left and Right move x, Up and Down move y.
bool Sideways(Look look)
{
    return look == Look::Left || look == Look::Right;
}
} // namespace

void ZombieManager::SightsOff()
{
    if (sightManagers.Get() != nullptr)
        for (int32_t i = 0; i < sightManagers->Length(); ++i)
            (*sightManagers)[i]->SetSightState(false, false);
}

// The old facing goes into tempDirection before _lookDir is overwritten, so both are available
// when ChangeZombieSight runs. A call with the current facing leaves the sight as it is.
void ZombieManager::Face(EnumLookDirection look)
{
    tempDirection = zombieState->_lookDir;
    zombieState->_lookDir = look;
    if (tempDirection != look)
        ChangeZombieSight();
}

// Gives the two ends of a step on the axis of the facing only. From x = 2 with a distance of 1,
// Left yields 2 and 1, Right yields 2 and 3.
void ZombieManager::BeginStep(float distance, float& startPos, float& endPos)
{
    const Vector3 here = Position();
    switch (zombieState->_lookDir)
    {
    case Look::Left:
        startPos = here.x;
        endPos = startPos - distance;
        break;
    case Look::Right:
        startPos = here.x;
        endPos = startPos + distance;
        break;
    case Look::Up:
        startPos = here.y;
        endPos = startPos + distance;
        break;
    case Look::Down:
        startPos = here.y;
        endPos = startPos - distance;
        // Only a downward step touches the order before it moves; LandStep sets it again on
        // arrival for every direction.
        if (orderManager.Get() != nullptr)
            orderManager->SetOrderToDown(get_gameObject(), here, GameStage::OrderType::Zombie);
        break;
    }
}

// The position is read afresh and one coordinate replaced, so the other axis keeps its value. The
// last call of a walk passes a time of 1 or more and has to leave the zombie exactly on endPos,
// because OnTile compares without tolerance.
void ZombieManager::TweenStep(float startPos, float endPos, float time)
{
    Vector3 pos = Position();
    if (Sideways(zombieState->_lookDir))
        pos.x = VelmoEngine::Mathf::Lerp(startPos, endPos, time);
    else
        pos.y = VelmoEngine::Mathf::Lerp(startPos, endPos, time);
    get_transform()->set_position(pos);
}

bool ZombieManager::OnPlayer()
{
    const Vector3 player = playerTr->get_position();
    return OnTile(player.x, player.y);
}

// Returns true when the step ended on the player and the game is over. The caller must then stop
// its turn, as CoZombieMove does by leaving before the citizen check and ReportTurnEnd.
bool ZombieManager::LandStep()
{
    if (orderManager.Get() != nullptr)
        orderManager->SetOrder(get_gameObject(), Position(), GameStage::OrderType::Zombie);
    if (!OnPlayer())
        return false;
    stageMgr->GameOver(get_gameObject());
    return true;
}

// The player is seen when a sight tile lies at exactly the player's position and its box exists
// and is enabled. The first such tile settles it, and false also covers a zombie without sight
// tiles.
bool ZombieManager::LookForPlayer(bool withSound)
{
    if (sightManagers.Get() == nullptr)
        return false;
    const Vector3 player = playerTr->get_position();
    for (int32_t i = 0; i < sightManagers->Length(); ++i)
    {
        SightManager* tile = (*sightManagers)[i];
        const Vector3 at = tile->get_transform()->get_position();
        if (at.x != player.x || at.y != player.y || !VelmoEngine::Object::op_Implicit(tile->box.Get()) ||
            !tile->box->get_enabled())
            continue;
        zombieState->trackX = player.x;
        zombieState->trackY = player.y;
        // The tracked tile is renewed at each sighting, but the sound and the tracking sight
        // belong to the first one only. The flag must therefore be tested before it is set below.
        if (!zombieState->isTracking)
        {
            if (withSound)
                StartCoroutine(CoPlayOneShot(lookAroundSound, 0.5f));
            if (TrackingManager::instance.Get() != nullptr)
                TrackingManager::instance->SetTrackingSight(this, true, zombieState->trackX,
                                                            zombieState->trackY);
        }
        zombieState->isTracking = true;
        if (VelmoEngine::Object::op_Implicit(eyeGameObject.Get()))
        {
            eyeGameObject->SetActive(true);
            eyeAnimator->Play(ZN::Str("ExclaMark"));
        }
        ShowTrackingShadows();
        return true;
    }
    return false;
}

// The turn is spread over frames: the walk, then the landing, then a citizen caught on the tile,
// then the search for the player from the new tile. ReportTurnEnd comes last, so a kill holds the
// turn open for its three seconds.
nabrix::Enumerator ZombieManager::CoZombieMove()
{
    ZombieState* state = zombieState;
    const Vector3 start = Position();
    state->returnX = start.x;
    state->returnY = start.y;
    SightsOff();
    moveTargetMarkControl(false, false);
    if (CheckFront())
    {
        // A chase stops at a closed door; a patrol turns back there.
        if (CheckFrontDoor() && state->isTracking)
        {
            // -5 in both fields means no tile to return to, which undoes the start tile noted
            // above since the zombie has not moved.
            state->returnX = -5.0f;
            state->returnY = -5.0f;
            ReportTurnEnd();
            co_return;
        }
        // Turning back does not use up the turn; the step below starts at once in the new
        // direction.
        Face(Opposite(state->_lookDir));
    }
    float startPos = 0.0f;
    float endPos = 0.0f;
    BeginStep(state->moveDistance, startPos, endPos);
    SetDirectionMark();
    SetAnim(ZN::Str("move"));
    // Dividing by the distance makes moveSpeed units per second, so moveDistance must not be zero.
    // At 1.6, a step of 1 takes 0.625 seconds and a step of 2 takes 1.25.
    const float rate = moveSpeed * (1.0f / std::fabs(startPos - endPos));
    float time = 0.0f;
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
    if (citizenItemManagers.Get() != nullptr)
        for (int32_t i = 0; i < citizenItemManagers->get_Count(); ++i)
        {
            nabrix::Ref<ItemManager> citizen = citizenItemManagers->get_Item(i);
            if (!VelmoEngine::Object::op_Implicit(citizen.Get()))
                continue;
            const Vector3 at = citizen->get_transform()->get_position();
            if (!OnTile(at.x, at.y))
                continue;
            const float scaleX = VelmoEngine::Object::op_Implicit(zombieRoot.Get())
                                     ? zombieRoot->get_transform()->get_localScale().x
                                     : 1.0f;
            StartCoroutine(citizen->CoCitizenDie(scaleX));
            KillCitizen(true);
            co_yield nabrix::New<VelmoEngine::WaitForSeconds>(3.0f);
            KillCitizen(false);
            citizenItemManagers->Remove(citizen);
            // One citizen at most dies per step. Leaving the loop here also matters because Remove
            // has just changed the list being walked.
            break;
        }
    ShowTrackingShadows();
    LookForPlayer(true);
    ReportTurnEnd();
}

// Calls come in pairs: true saves the body's local position and shifts it, false puts the saved
// position back. A false without an earlier true would restore an outdated position.
void ZombieManager::KillCitizen(bool isKilling)
{
    if (!VelmoEngine::Object::op_Implicit(zombieRoot.Get()))
        return;
    VelmoEngine::Transform* body = zombieRoot->get_transform();
    if (isKilling)
    {
        saveZombieRootPos = body->get_localPosition();
        // Truncation leaves -1 or 1 only for a body at full scale; 0.9 becomes 0 and is not
        // shifted. The shift replaces the local position, it is not added to it.
        const int32_t side = (int32_t)std::trunc(body->get_localScale().x);
        if (side == -1)
            body->set_localPosition(Vector3{-0.3f, 0.0f, 0.0f});
        else if (side == 1)
            body->set_localPosition(Vector3{0.3f, 0.0f, 0.0f});
        if (VelmoEngine::Object::op_Implicit(anim.Get()))
            anim->Play(ZN::Str("s_attack"));
        return;
    }
    body->set_localPosition(saveZombieRootPos);
    SetAnim(ZN::Str("idle1"));
}

bool ZombieManager::CheckFrontDoor()
{
    return CheckFrontDoor((int32_t)zombieState->_lookDir);
}

// A door lies on the edge between two tiles, half a unit from the zombie: at (2, 3) facing Left it
// is looked for at (1.5, 3). It counts as closed while its collider is enabled. The numbers follow
// EnumLookDirection, and others give false.
bool ZombieManager::CheckFrontDoor(int32_t dir)
{
    if (doorBoxs.Get() == nullptr || dir < 0 || dir > 3)
        return false;
    const Vector3 here = Position();
    float x = here.x;
    float y = here.y;
    switch ((Look)dir)
    {
    case Look::Left:
        x -= 0.5f;
        break;
    case Look::Right:
        x += 0.5f;
        break;
    case Look::Up:
        y += 0.5f;
        break;
    case Look::Down:
        y -= 0.5f;
        break;
    }
    for (int32_t i = 0; i < doorBoxs->get_Count(); ++i)
    {
        VelmoEngine::BoxCollider2D* door = doorBoxs->get_Item(i);
        if (!VelmoEngine::Object::op_Implicit(door))
            continue;
        const Vector3 at = door->get_transform()->get_position();
        if (at.x == x && at.y == y && door->get_enabled())
            return true;
    }
    return false;
}
