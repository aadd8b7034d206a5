/*
 * Gathers zombies by the tile they stop on, spreads those that share one over its corners, and
 * walks a zombie back out of a conflict. During the turn ConflictCheck puts each zombie into the
 * group of its position; SetConflictPos then hands out offsets and starts an empty list for the
 * next turn. CoZombieConflict belongs to ZombieManager: it steps towards the zombie's return
 * point, then starts the search. On the way it may stop at a door or end the game on the player's
 * tile.
 */
#include "Game/Actors/ConflictManager.h"

#include "Game/Actors/ZombieManager.h"
#include "Game/Stage/OrderManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/GameObject.h"
#include <cmath>

using GameActors::ConflictGroup;
using GameActors::ConflictManager;
using GameActors::ConflictZombieInfo;
using GameActors::ZombieManager;
using VelmoEngine::Vector3;
using Look = GameActors::ZombieState::EnumLookDirection;

nabrix::Ref<ConflictManager> ConflictManager::instance;

NABRIX_DEFINE_CLASS(ConflictZombieInfo, System::Object, "Game", "", "ConflictManager/ZombieInfo")
{
    b.Field<&ConflictZombieInfo::_zombieManager>("_zombieManager");
    b.Field<&ConflictZombieInfo::_moveDistance>("_moveDistance");
    b.Field<&ConflictZombieInfo::_order>("_order");
    b.Field<&ConflictZombieInfo::_conflictPos>("_conflictPos");
}

NABRIX_DEFINE_CLASS(ConflictGroup, System::Object, "Game", "", "ConflictManager/ConflictGroup")
{
    b.Field<&ConflictGroup::_zombieManagerList>("_zombieManagerList");
    b.Field<&ConflictGroup::_position>("_position");
}

NABRIX_DEFINE_CLASS(ConflictManager, VelmoEngine::ScriptBehaviour, "Game", "", "ConflictManager")
{
    b.StaticField("instance", &ConflictManager::instance);
    b.Field<&ConflictManager::bumped>("bumped");
    b.Field<&ConflictManager::tempConflictGroup>("tempConflictGroup");
    b.Field<&ConflictManager::conflictGroupList>("conflictGroupList");
    b.Field<&ConflictManager::zombieInfo>("zombieInfo");
    b.Field<&ConflictManager::moveUpList>("moveUpList");
    b.Field<&ConflictManager::moveDownList>("moveDownList");
    b.Field<&ConflictManager::moveLeftList>("moveLeftList");
    b.Field<&ConflictManager::moveRightList>("moveRightList");
    b.Field<&ConflictManager::audioSource>("audioSource");
    b.Method<&ConflictManager::Awake>("Awake");
    b.Method<&ConflictManager::Start>("Start");
    b.Method<&ConflictManager::OnDestroy>("OnDestroy");
}

void ConflictManager::Awake()
{
    instance = this;
    audioSource = get_gameObject()->GetComponent<VelmoEngine::AudioSource>();
}

void ConflictManager::Start()
{
    conflictGroupList = nabrix::New<ListOf<ConflictGroup*>>();
}

void ConflictManager::OnDestroy()
{
    // Clears the shared pointer only while it still names this manager; a newer one that has
    // already run Awake keeps its place.
    if (instance.Get() == this)
        instance = nullptr;
}

// Looks for a group at the zombie's position and joins it, or opens a new group. The first zombie
// on a tile makes no sound; the second and later ones play the bump clip. Call it once per zombie
// and turn, as nothing here filters out a zombie added twice.
void ConflictManager::ConflictCheck(ZombieManager* manager)
{
    nabrix::Checked(manager);
    // Covers a call that comes before Start has made the list.
    if (conflictGroupList.Get() == nullptr)
        conflictGroupList = nabrix::New<ListOf<ConflictGroup*>>();
    const Vector3 at = manager->get_transform()->get_position();
    for (int32_t i = 0; i < conflictGroupList->get_Count(); ++i)
    {
        ConflictGroup* group = conflictGroupList->get_Item(i);
        if (!Vector3::op_Equality(group->_position, at))
            continue;
        group->_zombieManagerList->Add(manager);
        manager->StartCoroutine(manager->CoPlayOneShot(bumped, 0.0f));
        return;
    }
    tempConflictGroup = nabrix::New<ConflictGroup>();
    tempConflictGroup->_zombieManagerList = nabrix::New<ListOf<ZombieManager*>>();
    tempConflictGroup->_zombieManagerList->Add(manager);
    tempConflictGroup->_position = at;
    conflictGroupList->Add(tempConflictGroup);
}

// Run this after the turn's ConflictCheck calls. Three zombies on one tile get the offsets (-0.2,
// 0.2), (0.2, -0.2) and (0.2, 0.2) in order of arrival, so the first arrival is moved off the
// centre too.
void ConflictManager::SetConflictPos()
{
    // Corners of the shared tile by order of arrival; the fifth and later
    // stand at its centre.
    static const Vector3 corners[4] = {
        {-0.2f, 0.2f, 0.0f},
        {0.2f, -0.2f, 0.0f},
        {0.2f, 0.2f, 0.0f},
        {-0.2f, -0.2f, 0.0f},
    };
    if (conflictGroupList.Get() != nullptr)
        for (int32_t i = 0; i < conflictGroupList->get_Count(); ++i)
        {
            ConflictGroup* group = conflictGroupList->get_Item(i);
            // A zombie alone on its tile is in no conflict and is left as it is.
            if (group->_zombieManagerList->get_Count() < 2)
                continue;
            for (int32_t k = 0; k < group->_zombieManagerList->get_Count(); ++k)
            {
                // Each zombie gets an info object of its own, so the next pass of the loop cannot
                // change an offset already handed out.
                zombieInfo = nabrix::New<ConflictZombieInfo>();
                zombieInfo->_conflictPos = k < 4 ? corners[k] : Vector3{0.0f, 0.0f, 0.0f};
                group->_zombieManagerList->get_Item(k)->SetConflict(zombieInfo);
            }
        }
    // Without a new list, last turn's zombies would still count as standing on their old tiles.
    conflictGroupList = nabrix::New<ListOf<ConflictGroup*>>();
}

namespace
{
// The way back from the walk's first tile to the return point; false when
// the zombie stands on it.
bool WayBack(GameActors::ZombieState* state, float fromX, float fromY, Look& look)
{
    // Sideways comes before up and down: from (3, 2) to a return point at (1, 5) the answer is
    // Left, and Up is given only once x is equal. The comparisons are exact, so both positions
    // must be whole tile coordinates.
    if (state->returnX < fromX)
        look = Look::Left;
    else if (state->returnX > fromX)
        look = Look::Right;
    else if (state->returnY > fromY)
        look = Look::Up;
    else if (state->returnY < fromY)
        look = Look::Down;
    else
        return false;
    return true;
}
} // namespace

// A walker takes one step, a runner up to two. A finished walk stores its first tile as the new
// return point: a walker going from (3, 2) to its return point (2, 2) will next head for (3, 2). A
// walk stopped by a door keeps the old point.
nabrix::Enumerator ZombieManager::CoZombieConflict()
{
    co_yield nullptr;
    ZombieState* state = zombieState;
    const Vector3 from = Position();
    const float tempReturnX = from.x;
    const float tempReturnY = from.y;
    auto searchHere = [&]
    {
        SetDirectionMark();
        SetAnim(ZN::Str("idle1"));
        StartCoroutine(CoZombieSearch());
    };
    // With returnX at -5 there is no walk; the zombie searches where it stands.
    if (state->returnX == -5.0f)
    {
        searchHere();
        co_return;
    }
    const bool runner = state->_type == EnumType::Run;
    for (int32_t i = 0; i < (runner ? 2 : 1); ++i)
    {
        Look look = Look::Left;
        // The direction is measured from the walk's first tile on both passes, so a runner's
        // second step goes the same way as its first.
        if (!WayBack(state, tempReturnX, tempReturnY, look))
        {
            state->returnX = tempReturnX;
            state->returnY = tempReturnY;
            searchHere();
            co_return;
        }
        Face(look);
        if (CheckFrontDoor())
        {
            searchHere();
            co_return;
        }
        float startPos = 0.0f;
        float endPos = 0.0f;
        BeginStep(1.0f, startPos, endPos);
        if (runner)
            moveSpeed = 4.0f;
        SetDirectionMark();
        SetAnim(ZN::Str("move"));
        // Progress per second: a step of one tile at speed 4 gives 4, so it lasts a quarter of a
        // second. The runner's speed must be set before this, and BeginStep must give two
        // different ends, as their distance is the divisor.
        const float rate = moveSpeed / std::fabs(endPos - startPos);
        float time = 0.0f;
        do
        {
            time += VelmoEngine::Time::get_deltaTime() * rate;
            TweenStep(startPos, endPos, time);
            co_yield nullptr;
        } while (time < 1.0f);
        SetAnim(ZN::Str("idle1"));
        if (orderManager.Get() != nullptr)
            orderManager->SetOrder(get_gameObject(), Position(), GameStage::OrderType::Zombie);
        // Reaching the player ends the coroutine with no search and no new return point.
        if (OnPlayer())
        {
            stageMgr->GameOver(get_gameObject());
            co_return;
        }
        if (!runner)
            break;
        if (OnTile(state->returnX, state->returnY))
        {
            state->returnX = tempReturnX;
            state->returnY = tempReturnY;
            searchHere();
            co_return;
        }
        if (i == 0 && CheckFrontDoor())
        {
            searchHere();
            co_return;
        }
    }
    state->returnX = tempReturnX;
    state->returnY = tempReturnY;
    StartCoroutine(CoZombieSearch());
}
