// One player move: the refusal at the stage's edges, the step coroutine
// (weapon strike, walk, what lies on the new tile), the hand-over to the
// traps and doors, the zombie phase, and the range-trap variant in which
// the launchers hand the turn to the zombies.
#include "Game/Actors/BubbleManager.h"
#include "Game/Actors/DoorManager.h"
#include "Game/Actors/ItemManager.h"
#include "Game/Actors/KeyCheck.h"
#include "Game/Actors/SpecialManager.h"
#include "Game/Actors/TrapManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Data/AchieveManager.h"
#include "Game/Data/MissionManager.h"
#include "Game/Data/UserData.h"
#include "Game/Stage/CameraManager.h"
#include "Game/Stage/OrderManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/SightManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/Stage/StageShared.h"
#include "Game/Stage/TurnServices.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

#include <cmath>

using GameActors::BossSpot;
using GameActors::DoorManager;
using GameActors::DoorState;
using GameActors::ItemManager;
using GameActors::TrapManager;
using GameActors::TrapState;
using GameActors::ZombieManager;
using GameActors::ZombieState;
using GameData::UserData;
using GameStage::PlayerManager;
using VelmoEngine::GameObject;
using VelmoEngine::Vector3;

namespace
{
using StageShared::PlayClip;

// Does nothing when no Animation is attached, so callers can name a clip without testing `anim`
// first.
void PlayAnim(PlayerManager* p, const char* clip)
{
    if (VelmoEngine::Object::op_Implicit(p->anim.Get()))
        p->anim->Play(ZN::Str(clip));
}

// The x scale doubles as the facing: 1 is left, -1 is right. RootScaleX reads it back wherever an
// effect needs a side, so other values would break those `== 1.0f` tests.
void SetRootScale(PlayerManager* p, float x)
{
    nabrix::Checked(p->playerRoot.Get())->get_transform()->set_localScale(Vector3{x, 1.0f, 1.0f});
}

float RootScaleX(PlayerManager* p)
{
    return nabrix::Checked(p->playerRoot.Get())->get_transform()->get_localScale().x;
}

// Compares exactly, with no tolerance, and ignores z. This relies on positions landing precisely
// on whole or half tiles, which the walk's clamped last frame provides.
bool SameTile(Vector3 a, Vector3 b)
{
    return a.x == b.x && a.y == b.y;
}

// The swamp sight pass of one zombie: its sight tiles in order until one
// answers true. The answer of the last tile asked.
bool SwampSightPass(PlayerManager* p, ZombieManager* z)
{
    bool seen = false;
    auto sights = z->sightManagers;
    // A zombie without sight tiles sees nothing.
    if (sights.Get() == nullptr)
        return false;
    const bool boss = z->zombieState->_type == ZombieState::EnumType::Boss;
    for (int32_t i = 0; i < sights->Length(); ++i)
    {
        seen = boss ? p->InSwampBossSightCheck((*sights)[i], z)
                    : p->InSwampSightCheck((*sights)[i], z->get_gameObject());
        // Stops at the first hit, because a check that answers true also starts the tracking;
        // asking further tiles could start it again.
        if (seen)
            break;
    }
    return seen;
}

void UpdateMission(GameData::EnumMissionType type)
{
    nabrix::Checked(GameData::MissionManager::instance.Get())->UpdateMission(type, nullptr);
}
} // namespace

bool PlayerManager::AtStageEdge(int32_t dir)
{
    // Until the stage's size is known no side counts as an edge. PlayerMove insists on `limitPos`
    // before it asks, so this early answer serves the other callers.
    if (limitPos.Get() == nullptr)
        return false;
    Vector3 p = get_transform()->get_position();
    const float width = (*limitPos)[0];
    const float height = (*limitPos)[1];
    // Tile centres run from 0 to size - 1, and each edge takes in less than half a tile around its
    // outer centre. With width 8 the right edge is 6.5 < x <= 7: a player at 7 is refused, while
    // one at 6.5, halfway through a swamp, may still finish the crossing.
    switch (dir)
    {
    case 0:
        return 0.0f <= p.x && p.x < 0.5f;
    case 1:
        return width - 1.5f < p.x && p.x <= width - 1.0f;
    case 2:
        return height - 1.5f < p.y && p.y <= height - 1.0f;
    case 3:
        return 0.0f <= p.y && p.y < 0.5f;
    default:
        return false;
    }
}

bool PlayerManager::MarkerBlocked(int32_t dir)
{
    return IsBlocked(dir) || AtStageEdge(dir);
}

void PlayerManager::PlayerMove(int32_t dir)
{
    (void)nabrix::Checked(limitPos.Get());
    const bool refused = AtStageEdge(dir);
    if (refused)
    {
        // A refused step costs nothing: the turn returns before the turn count, the idle clock or
        // the coroutine is touched.
        isPlayerTurn = true;
        return;
    }
    ++turnCount;
    playTime = 0.0f;
    StartCoroutine(CoPlayerMove(dir));
}

// Runs over many frames: swamp set-up, weapon strike, walk, arrival checks, then the hand-over.
// Losing or winning leaves early, so none of the later phases run. On a stage with range traps it
// ends after triggering them, and PlayerMoveInRangeTrapStage carries on from their reports.
nabrix::Enumerator PlayerManager::CoPlayerMove(int32_t dir)
{
    if (Object::op_Implicit(MovableObject.Get()))
        MovableObject->SetActive(false);
    VelmoEngine::Time::set_timeScale(TurnServices::GameSpeed());
    forCrowdir = dir;
    // Decided once, before anything moves, and kept for the whole walk, so the camera either
    // follows the full step or stays put.
    const bool checkCameraMove = nabrix::Checked(CameraManager::instance.Get())->CheckCameraMove(dir);
    // Until something sets these again, MarkerBlocked goes by the stage's edges alone.
    isBlockLeft = isBlockRight = isBlockUp = isBlockDown = false;
    auto playerTransform = get_transform();
    // Turns true when the step has already settled the stage; it then holds back the zombie phase
    // and its closing steps.
    bool flag = false;
    const float weaponRange = 1.0f;

    Vector3 here = playerTransform->get_position();
    // Finds a swamp under the player before the step. The loop only ever raises `isSwamp`: on the
    // second half the player is half a tile off and matches no trap, so the flag must survive from
    // the first half until EndSwampCrossing clears it.
    for (int32_t i = 0; i < traps->get_Count(); ++i)
    {
        GameObject* trap = traps->get_Item(i);
        auto tm = trap->GetComponent<TrapManager>();
        if (Object::op_Implicit(tm.Get()) && tm->trapState->_type == TrapState::EnumType::Swamp &&
            SameTile(trap->get_transform()->get_position(), here))
            isSwamp = true;
    }
    if (isSwamp)
    {
        // A swamp tile is left in two half steps, for example 3 to 3.5 and then 3.5 to 4.
        // `tempSwampTurn` reads 1 during the first and 2 during the second, which is what
        // EndSwampCrossing waits for.
        inSwampPlayerDir = dir;
        moveSpeed = 1.0f;
        moveDistance = 0.5f;
        ++tempSwampTurn;
        // The zombies look at the spot being left here; RunZombiePhase repeats the pass from the
        // spot reached.
        for (int32_t i = 0; i < zombies->get_Count(); ++i)
            SwampSightPass(this, zombies->get_Item(i)->GetComponent<ZombieManager>());
    }

    if (playerState.isGetWeapon)
    {
        // The tile struck and the facing that protects a zombie there.
        static const float kDX[4] = {-1.0f, 1.0f, 0.0f, 0.0f};
        static const float kDY[4] = {0.0f, 0.0f, 1.0f, -1.0f};
        // The guarding facing is the one towards the player: striking right from (3, 2) at a
        // zombie on (4, 2) fails if it looks left.
        static const ZombieState::EnumLookDirection kGuard[4] = {
            ZombieState::EnumLookDirection::Right, ZombieState::EnumLookDirection::Left,
            ZombieState::EnumLookDirection::Down, ZombieState::EnumLookDirection::Up};
        if (dir >= 0 && dir <= 3)
        {
            for (int32_t i = 0; i < zombieManagers->get_Count(); ++i)
            {
                nabrix::Ref<ZombieManager> z = zombieManagers->get_Item(i);
                ZombieState* zs = z->zombieState;
                Vector3 p = playerTransform->get_position();
                Vector3 q = z->get_transform()->get_position();
                if (!(q.x == p.x + kDX[dir] * weaponRange && q.y == p.y + kDY[dir] * weaponRange))
                    continue;
                // A zombie facing the player is spared, unless it is in conflict or stunned; then
                // its facing gives no protection.
                if (zs->_lookDir == kGuard[dir] && !zs->isConflict && !zs->isSturn)
                    continue;
                UseWeapon();
                if (dir == 0)
                    SetRootScale(this, 1.0f);
                else if (dir == 1)
                    SetRootScale(this, -1.0f);
                PlayAnim(this, "Attack");
                // The hit effects, the stun and the sound wait until 0.6 s into the swing; a
                // second wait of the same length lets it finish before the weapon disappears and
                // the walk begins.
                co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.6f);
                if (UserData::costumeNum != 0 && Object::op_Implicit(costumeAttackAnimator.Get()))
                {
                    tempPos = q;
                    tempPos.z = 0.0f;
                    auto effect = costumeAttackAnimator->get_transform();
                    effect->set_position(tempPos);
                    // The effect is mirrored against the character: root scale 1 gives it -1, and
                    // the reverse.
                    effect->set_localScale(RootScaleX(this) == 1.0f ? Vector3{-1.0f, 1.0f, 1.0f}
                                                                    : Vector3{1.0f, 1.0f, 1.0f});
                    // The clip name is built from the costume number, so costume 3 plays
                    // "effect_attack_costume3". Numbers outside 1 to 4 have no clip here.
                    if (UserData::costumeNum >= 1 && UserData::costumeNum <= 4)
                        costumeAttackAnimator->Play(
                            ZN::Str("effect_attack_costume" + std::to_string(UserData::costumeNum)));
                }
                z->SetHitEffect(RootScaleX(this));
                z->SetSturnByWeapon();
                z->SetDirectionMark();
                StartCoroutine(Vibrate());
                UpdateMission(GameData::EnumMissionType::attack);
                PlayClip(this, 6);
                co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.6f);
                if (Object::op_Implicit(weaponMesh.Get()))
                    weaponMesh->set_enabled(false);
                PlayAnim(this, "Idle1");
            }
        }
    }

    // The step set-up: x moves for left and right, y for up and down.
    TurnOffUI();
    direction = static_cast<EnumDirection>(dir);
    const bool horizontal = dir == 0 || dir == 1;
    // Left and down lower the coordinate, right and up raise it. From x = 4 with `moveDistance` 1,
    // direction 0 ends at 3 and direction 1 at 5.
    const float sign = (dir == 0 || dir == 3) ? -1.0f : 1.0f;
    Vector3 start = playerTransform->get_position();
    Vector3 cameraStart = nabrix::Checked(cameraTr.Get())->get_position();
    const float startPos = horizontal ? start.x : start.y;
    const float endPos = startPos + sign * moveDistance;
    const float cameraStartPos = horizontal ? cameraStart.x : cameraStart.y;
    // The camera travels the same distance as the player, which keeps its offset from the
    // character.
    const float cameraEndPos = cameraStartPos + sign * moveDistance;
    if (dir == 0)
    {
        SetRootScale(this, 1.0f);
        // Only horizontal steps change this and the root scale, so a step up or down keeps the
        // last side faced.
        leftOrRight = EnumDirection::Left;
    }
    else if (dir == 1)
    {
        SetRootScale(this, -1.0f);
        leftOrRight = EnumDirection::Right;
    }
    else if (dir == 3 && Object::op_Implicit(orderManager.Get()))
    {
        // A downward step sets its draw order before the walk, from the starting tile. The other
        // directions wait for the arrival, where SetOrder settles the order for all four from the
        // tile reached.
        orderManager->SetOrderToDown(get_gameObject(), start, OrderType::People);
        if (Object::op_Implicit(skShadowSprite.Get()))
            orderManager->SetOrderToDown(skShadowSprite->get_gameObject(), start, OrderType::Shadow);
    }
    // Progress per second, which makes `moveSpeed` a speed in tiles. A normal step (4 over 1 tile)
    // gives 4 and takes 0.25 s; a swamp half step (1 over 0.5) gives 2 and takes 0.5 s.
    // `moveDistance` must not be zero, as it is the divisor.
    const float rate = moveSpeed * (1.0f / std::fabs(startPos - endPos));
    float t = 0.0f;
    PlayClip(this, 0);
    PlayAnim(this, "Move");
    if (UserData::costumeNum == 2 && Object::op_Implicit(fxMuse.Get()))
    {
        fxMuse->get_transform()->set_position(start);
        // Stopping first makes the effect restart even if the previous step's run is still
        // playing.
        TurnServices::ParticleStop(fxMuse);
        TurnServices::ParticlePlay(fxMuse);
    }
    else if (UserData::costumeNum == 3)
    {
        // Chosen by facing and not by `dir`, so vertical steps use the side last faced.
        VelmoEngine::Component* fx = RootScaleX(this) == 1.0f ? fxNinjaLeft.Get() : fxNinjaRight.Get();
        TurnServices::ParticleStop(fx);
        TurnServices::ParticlePlay(fx);
    }
    else if (UserData::costumeNum == 4)
    {
        tempPos = start;
        tempPos.y += 1.0f;
        if (Object::op_Implicit(fxAlienOut.Get()))
            fxAlienOut->get_transform()->set_position(tempPos);
        TurnServices::ParticleStop(fxAlienOut);
        TurnServices::ParticlePlay(fxAlienOut);
        // The character is hidden for the whole walk in this costume; the arrival must switch it
        // on again.
        playerRoot->SetActive(false);
    }

    // The walk: the last frame lands exactly on the target.
    for (;;)
    {
        // `t` may overshoot 1 on a long frame. Lerp clamps it, so the position is still exactly
        // `endPos`, as the exact tile comparisons after the walk require.
        t += VelmoEngine::Time::get_deltaTime() * rate;
        Vector3 pos = playerTransform->get_position();
        Vector3 cameraPos = cameraTr->get_position();
        const float at = VelmoEngine::Mathf::Lerp(startPos, endPos, t);
        const float cameraAt = VelmoEngine::Mathf::Lerp(cameraStartPos, cameraEndPos, t);
        (horizontal ? pos.x : pos.y) = at;
        (horizontal ? cameraPos.x : cameraPos.y) = cameraAt;
        playerTransform->set_position(pos);
        if (checkCameraMove)
            cameraTr->set_position(cameraPos);
        // Tested after the positions are written, so the final frame is applied before the loop
        // ends.
        if (t >= 1.0f)
            break;
        co_yield nullptr;
    }

    // Arrival.
    if (UserData::costumeNum == 4)
    {
        playerRoot->SetActive(true);
        TurnServices::ParticleStop(fxAlienIn);
        TurnServices::ParticlePlay(fxAlienIn);
    }
    PlayAnim(this, "Idle1");
    playTime = 0.0f;
    cameraReturnPos = cameraTr->get_position();
    here = playerTransform->get_position();
    if (Object::op_Implicit(orderManager.Get()))
    {
        orderManager->SetOrder(get_gameObject(), here, OrderType::People);
        if (Object::op_Implicit(skShadowSprite.Get()))
            orderManager->SetOrder(skShadowSprite->get_gameObject(), here, OrderType::Shadow);
    }
    for (int32_t i = 0; i < keyChecks->get_Count(); ++i)
        if (keyChecks->get_Item(i)->SetNum == 1)
            keyChecks->get_Item(i)->SFXFireCheck();

    for (int32_t i = 0; i < citizenItemManagers->get_Count(); ++i)
    {
        nabrix::Ref<ItemManager> citizen = citizenItemManagers->get_Item(i);
        if (!Object::op_Implicit(citizen.Get()) || !OnPlayerTile(citizen->get_gameObject()))
            continue;
        nabrix::Checked(GameActors::BubbleManager::instance.Get())
            ->BubblePop(citizen->GetBubbleArtKey(citizen->itemArtKey));
        citizen->CitizenRescueEffect(RootScaleX(this));
        // Removing an entry shifts the later ones down, which is harmless because the loop breaks
        // right after. One step rescues at most one citizen.
        citizenItemManagers->RemoveAt(i);
        nabrix::Checked(GameData::AchieveManager::instance.Get())
            ->GoalAchieve(GameData::AchieveType::Citizen);
        break;
    }
    for (int32_t i = 0; i < specialManagerList->get_Count(); ++i)
    {
        GameActors::SpecialManager* special = specialManagerList->get_Item(i);
        if (OnPlayerTile(special->get_gameObject()))
        {
            special->Teleport();
            break;
        }
    }
    for (int32_t i = 0; i < bushes->get_Count(); ++i)
    {
        if (OnPlayerTile(bushes->get_Item(i)))
        {
            isSafe = true;
            break;
        }
        if (Object::op_Implicit(playerSkinMesh.Get()))
            playerSkinMesh->get_material()->set_color(VelmoEngine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    }
    if (isSwamp)
        for (int32_t i = 0; i < zombieManagers->get_Count(); ++i)
            if ((flag = InSwampAttackCheck(zombieManagers->get_Item(i))))
                break;
    // Read again because a special tile may have run Teleport since the arrival; the collision
    // test must use where the player stands now.
    here = playerTransform->get_position();
    for (int32_t i = 0; i < zombieManagers->get_Count(); ++i)
    {
        ZombieManager* z = zombieManagers->get_Item(i);
        ZombieState* zs = z->zombieState;
        // Zombies in conflict or stunned can be walked onto without losing. This test precedes the
        // win test, so a dangerous zombie on the goal's tile means a loss.
        if (z->get_transform()->get_position() == here && !zs->isConflict && !zs->isSturn)
        {
            stageMgr->GameOver(z->get_gameObject());
            co_return;
        }
    }
    UpdateMission(GameData::EnumMissionType::turn);
    if (OnPlayerTile(nabrix::Checked(girlFriendTr.Get())->get_gameObject()))
    {
        flag = true;
        stageMgr->GameWin();
        co_return;
    }

    // Handing over to the traps, the door fences and the zombies.
    for (int32_t i = 0; i < traps->get_Count(); ++i)
    {
        auto tm = traps->get_Item(i)->GetComponent<TrapManager>();
        if (Object::op_Implicit(tm.Get()))
            tm->Interchange();
    }
    for (int32_t i = 0; i < doors->get_Count(); ++i)
    {
        auto door = doors->get_Item(i)->GetComponent<DoorManager>();
        if (Object::op_Implicit(door.Get()) && door->doorState->_type == DoorState::EnumType::DoorFence)
            door->DoorFenceWork();
    }
    CheckForUI();
    if (rangeTrapManagers->get_Count() > 0)
    {
        // The zombie phase is not started here: the launchers report to
        // PlayerMoveInRangeTrapStage, and the last report starts it.
        for (int32_t i = 0; i < rangeTrapManagers->get_Count(); ++i)
            rangeTrapManagers->get_Item(i)->Interchange();
        co_return;
    }
    if (!flag)
        RunZombiePhase(false);
    // Must follow RunZombiePhase, which still reads `isSwamp` to choose the swamp checks.
    EndSwampCrossing();
    // With no zombie to report, the phase ends at once and the turn comes
    // back (or the swamp's second half starts).
    if (!flag && zombies->get_Count() == 0)
        EndZombiePhase();
}

void PlayerManager::EndSwampCrossing()
{
    // After the first half the count is 1 and nothing changes, so the next step is again a slow
    // half tile.
    if (tempSwampTurn != 2)
        return;
    isSwamp = false;
    tempSwampTurn = 0;
    moveSpeed = 4.0f;
    moveDistance = 1.0f;
}

void PlayerManager::PlayerMoveInRangeTrapStage()
{
    ++flagRangeCount;
    // With two turn launchers and one button launcher, the first two reports return here and the
    // third goes on.
    if (flagRangeCount < rangeTurnTrapCount + rangeButtonTrapCount)
        return;
    // Reset before the zombies move, so the next player phase counts from zero.
    flagRangeCount = 0;
    RunZombiePhase(true);
    EndSwampCrossing();
    if (zombies->get_Count() == 0)
        EndZombiePhase();
}

void PlayerManager::DestroyArrow()
{
    // Only the button launchers report in the zombie phase, one each.
    rangeTrapDestroyCount += 1.0f;
    if (rangeTrapDestroyCount >= static_cast<float>(rangeButtonTrapCount))
    {
        rangeTrapDestroyCount = 0.0f;
        SetPlayerTurn();
    }
}

void PlayerManager::RunZombiePhase(bool inRangeTrapStage)
{
    for (int32_t i = 0; i < zombies->get_Count(); ++i)
    {
        GameObject* zombie = zombies->get_Item(i);
        nabrix::Ref<ZombieManager> z = zombie->GetComponent<ZombieManager>();
        ZombieState* zs = nabrix::Checked(z.Get())->zombieState;
        if (inRangeTrapStage)
            tempZombieManager = z;
        // In a swamp the sight checks start the tracking themselves, so the set-up further down is
        // skipped and the zombie goes straight to its turn.
        if (isSwamp)
        {
            SwampSightPass(this, z);
            z->Interchange();
            continue;
        }
        Vector3 p = get_transform()->get_position();
        bool seen = false;
        if (z->sightManagers.Get() != nullptr)
            for (int32_t s = 0; s < z->sightManagers->Length() && !seen; ++s)
                seen = TurnServices::SightTileSees((*z->sightManagers)[s], p.x, p.y);
        if (seen)
        {
            if (!inRangeTrapStage && Object::op_Implicit(anim.Get()) &&
                ZN::Utf8(anim->get_gameObject()->get_name()) != "Idle_Guard")
            {
                PlayAnim(this, "Idle_Guard");
                StartCoroutine(CoPlayAnimIdle());
            }
            tempZombieManager = z;
            BossSpot spot{p.x, p.y};
            if (zs->_type == ZombieState::EnumType::Boss)
            {
                if (zs->isTracking)
                {
                    // A boss already tracking drops its old route and heads for the new spot
                    // alone; one that has just noticed the player adds the spot to its existing
                    // list, which must not be null.
                    zs->moveTargetList = nabrix::New<System::Collections::Generic::List<BossSpot>>();
                    zs->moveTargetList->Add(spot);
                    isSafe = false;
                }
                else
                    nabrix::Checked(zs->moveTargetList.Get())->Add(spot);
                zs->curSpot = 0;
            }
            else
            {
                // Other zombies keep a single target, overwritten at each sighting.
                zs->trackX = p.x;
                zs->trackY = p.y;
            }
            // Relies on the value from before this sighting, so it must stay ahead of the
            // assignment below. A first sighting plays the detection sound after 0.5 s; a repeated
            // one plays the zombie's own alarm at once.
            if (zs->isTracking)
                z->StartCoroutine(z->CoPlayOneShot(z->SFXZombieAlarm2, 0.0f));
            else
            {
                z->StartCoroutine(z->CoPlayOneShot((*nabrix::Checked(audioClips.Get()))[3], 0.5f));
                TurnServices::SetGlobalSight(z);
            }
            zs->isTracking = true;
            z->SetExMark(true);
            Vector3 q = zombie->get_transform()->get_position();
            // The reach is a square, diagonals included. With offsets of 2 and 1 tiles, a Run
            // zombie is within reach and the other types are not.
            const float reach = zs->_type == ZombieState::EnumType::Run ? 3.0f : 1.0f;
            const bool isFlash = std::fabs(q.x - p.x) <= reach && std::fabs(q.y - p.y) <= reach;
            TurnServices::SetTrackingSight(z, true, isFlash, p.x, p.y);
            z->isEarlyTracking = true;
        }
        // Comes last, so the zombie takes its turn with the tracking state just set; it also runs
        // for zombies that saw nothing.
        z->Interchange();
    }
}
