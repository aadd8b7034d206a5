// The player's turn: the set-up at the stage's start, the zombies' reports
// that close a zombie phase, and the hand-back of the turn.
#include "Game/Actors/KeyCheck.h"
#include "Game/Actors/MovableManager.h"
#include "Game/Actors/TrapManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Data/UserData.h"
#include "Game/Stage/CameraManager.h"
#include "Game/Stage/CheckPointArea.h"
#include "Game/Stage/CheckPointManager.h"
#include "Game/Stage/OrderManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/Stage/StageShared.h"
#include "Game/Stage/TouchManager.h"
#include "Game/Stage/TurnServices.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

using GameActors::TrapManager;
using GameActors::TrapState;
using GameActors::ZombieManager;
using GameActors::ZombieState;
using GameStage::PlayerManager;
using GameStage::PlayerState;
using VelmoEngine::GameObject;
using VelmoEngine::Vector3;

NABRIX_DEFINE_VALUETYPE(PlayerState, "Game", "", "PlayerState")
{
    b.Field<&PlayerState::isGetWeapon>("isGetWeapon");
    b.Field<&PlayerState::isNearZombie>("isNearZombie");
    b.Field<&PlayerState::inTracked>("inTracked");
    b.Field<&PlayerState::outTracked>("outTracked");
}

// These numbers are the direction codes used across the player's code: IsBlocked switches on them,
// and EndZombiePhase casts direction to an integer for PlayerMove.
NABRIX_DEFINE_ENUM(PlayerManager::EnumDirection, "Game", "", "PlayerManager/EnumDirection")
{
    b.Value("Left", 0);
    b.Value("Right", 1);
    b.Value("Up", 2);
    b.Value("Down", 3);
}

namespace
{
// Arguments for PlayBGM: 2 is played when the relief comes, 3 whenever a tracking zombie reports.
constexpr int32_t kBGMEpisode = 2;
constexpr int32_t kBGMDetect = 3;

using StageShared::PlayClip;
} // namespace

// Any value outside 0 to 3 counts as unblocked, so SetPlayerTurn checks the range itself before it
// asks.
bool PlayerManager::IsBlocked(int32_t dir)
{
    switch (dir)
    {
    case 0:
        return isBlockLeft;
    case 1:
        return isBlockRight;
    case 2:
        return isBlockUp;
    case 3:
        return isBlockDown;
    default:
        return false;
    }
}

// Compares x and y as exact floats and ignores z. A player standing half a tile off, as in a swamp
// slide, therefore matches no object on a tile centre.
bool PlayerManager::OnPlayerTile(GameObject* go)
{
    Vector3 p = get_transform()->get_position();
    Vector3 q = nabrix::Checked(go)->get_transform()->get_position();
    return p.x == q.x && p.y == q.y;
}

void PlayerManager::Start()
{
    // A scale of -1 on x mirrors the figure left to right.
    nabrix::Checked(playerRoot.Get())->get_transform()->set_localScale(Vector3{-1.0f, 1.0f, 1.0f});
    StageManager* stage = nabrix::Checked(StageManager::instance.Get());
    limitPos = stage->limitPos;
    // A fresh start keeps isStartGame false and runs the camera's opening; the other branch has no
    // opening and sets it to true at once.
    if (CheckPointManager::resetCheckPoint)
    {
        TouchManager::isStartGame = false;
        CameraManager* camera = nabrix::Checked(CameraManager::instance.Get());
        camera->StartCameraAction();
        cameraReturnPos = camera->GetCameraStartPos();
    }
    else
    {
        // A restart from a checkpoint, or a stage started on its own
        // (`-scene Stage`, which no screen sent here). The camera reads the
        // stage's size and frames the start as a fresh start's opening ends,
        // so it follows the player's steps on a big stage and centres a
        // small one; a checkpoint's restore then moves it to the snapshot.
        CameraManager* camera = nabrix::Checked(CameraManager::instance.Get());
        const Vector3 framing = camera->GetCameraStartPos();
        if (Object::op_Implicit(cameraTr.Get()))
        {
            // The camera keeps its depth: only where it looks changes.
            Vector3 at = cameraTr->get_position();
            at.x = framing.x;
            at.y = framing.y;
            cameraTr->set_position(at);
            cameraReturnPos = at;
        }
        TurnServices::PlayLoadingScreen(loadingManager);
        camera->CheckPointEndPosEffect();
        TouchManager::isStartGame = true;
    }

    zombies = stage->zombieList;
    zombieManagers = stage->zombieManagerList;
    citizenItemManagers = stage->citizenItemManagerList;
    // Taken once, here. ExitZombieTurn closes a phase when flagCount equals this number, so it has
    // to match the zombies that report.
    zombieCount = zombies->get_Count();
    traps = stage->trapList;
    doors = stage->doorList;
    bushes = stage->bushList;
    checkPoints = stage->checkPointAreaList;
    specialManagerList = stage->specialManagerList;
    rangeTrapManagers = stage->rangeTrapManagerList;
    trapManagers = stage->trapManagerList;
    rangeTrapCount = static_cast<float>(stage->rangeTrapCount);
    keyChecks = stage->keyCheckList;

    for (int32_t i = 0; i < keyChecks->get_Count(); ++i)
        if (keyChecks->get_Item(i)->SetNum == 1)
            keyChecks->get_Item(i)->SFXFireCheck();
    // Counts turn-driven launchers (Range) and button launchers (RangeSet) apart; other types in
    // the list add to neither counter.
    for (int32_t i = 0; i < rangeTrapManagers->get_Count(); ++i)
    {
        TrapState::EnumType type = rangeTrapManagers->get_Item(i)->trapState->_type;
        if (type == TrapState::EnumType::Range)
            ++rangeTurnTrapCount;
        else if (type == TrapState::EnumType::RangeSet)
            ++rangeButtonTrapCount;
    }

    Vector3 here = get_transform()->get_position();
    if (Object::op_Implicit(orderManager.Get()))
    {
        orderManager->SetOrder(get_gameObject(), here, OrderType::People);
        if (Object::op_Implicit(skShadowSprite.Get()))
            orderManager->SetOrder(skShadowSprite->get_gameObject(), here, OrderType::Shadow);
    }

    StartCoroutine(CoPlayTimeCheck());
    StartCoroutine(CoStartMovableCheck());
    CheckForUI();
}

// Expects one call from each zombie in a phase. Every call updates that zombie's mark, tracking,
// conflict and trap state, and the call that brings flagCount to zombieCount also ends the phase.
// With three zombies the first two calls return early and the third runs EndZombiePhase.
void PlayerManager::ExitZombieTurn(GameObject* obj)
{
    ++flagCount;
    tempZombieManager = nabrix::Checked(obj)->GetComponent<ZombieManager>();
    ZombieManager* z = nabrix::Checked(tempZombieManager.Get());
    ZombieState* zs = nabrix::Checked(z->zombieState.Get());

    // The attack mark tells which zombie a held weapon can strike: one on a
    // neighbouring tile that does not face the player.
    bool mark = false;
    if (playerState.isGetWeapon)
    {
        Vector3 p = get_transform()->get_position();
        Vector3 q = obj->get_transform()->get_position();
        using Look = ZombieState::EnumLookDirection;
        // With the player at (4, 2), a zombie at (3, 2) is on the left and gets the mark unless it
        // looks right, which is towards the player. Diagonal neighbours never match.
        mark = (q.x == p.x - 1.0f && q.y == p.y && zs->_lookDir != Look::Right) ||
               (q.x == p.x + 1.0f && q.y == p.y && zs->_lookDir != Look::Left) ||
               (q.x == p.x && q.y == p.y + 1.0f && zs->_lookDir != Look::Down) ||
               (q.x == p.x && q.y == p.y - 1.0f && zs->_lookDir != Look::Up);
    }
    // Called with false too, so a mark from an earlier phase goes away once the zombie turns,
    // moves off or the weapon is spent.
    z->SetAttackMark(mark);

    if (zs->isTracking)
    {
        // One tracking zombie is enough to clear outTracked for the whole phase, whatever the
        // others report, and that holds back the relief.
        playerState.inTracked = true;
        playerState.outTracked = false;
        TurnServices::HeartBeat(obj);
        TurnServices::PlayBGM(kBGMDetect);
        // The swamp checks set isEarlyTracking when they start or continue a chase, and they deal
        // with the global sight themselves, so such a zombie is not registered again here.
        if (!z->isEarlyTracking)
            TurnServices::SetGlobalSight(z);
    }
    if (!zs->isConflict && !zs->isSturn)
        TurnServices::ConflictCheck(z);

    // An active trap under the zombie stuns it.
    Vector3 q = obj->get_transform()->get_position();
    // The position test is exact, and objects without a TrapManager are passed over. The break
    // lets only the first active trap on the tile act, so the zombie is stunned once per report.
    for (int32_t i = 0; i < traps->get_Count(); ++i)
    {
        GameObject* trap = traps->get_Item(i);
        Vector3 t = trap->get_transform()->get_position();
        auto tm = trap->GetComponent<TrapManager>();
        if (t.x == q.x && t.y == q.y && Object::op_Implicit(tm.Get()) && tm->trapState->_isTrapOn)
        {
            TurnServices::ParticlePlay(tm->fxTrapHit);
            TurnServices::ParticleStop(tm->fxTrapOn);
            TurnServices::ParticleStop(tm->fxTrapReady);
            z->SetSelfSturn();
            break;
        }
    }

    if (flagCount != zombieCount)
        return;
    EndZombiePhase();
}

// Runs once all zombies have reported: clears the early-tracking flags, settles relief and warning
// sounds, works the traps, then either returns the turn or lets a swamp slide go on.
void PlayerManager::EndZombiePhase()
{
    for (int32_t i = 0; i < zombieManagers->get_Count(); ++i)
        zombieManagers->get_Item(i)->isEarlyTracking = false;
    TurnServices::EndGlobalSightPhase();

    // Relief: someone tracked the player before and nobody did this phase.
    if (playerState.inTracked && playerState.outTracked)
    {
        PlayClip(this, 2);
        playerState.inTracked = false;
        TurnServices::HeartRelieve();
        TurnServices::PlayBGM(kBGMEpisode);
    }
    // Must follow the relief test. Example: a zombie tracks in phase one, leaving inTracked true
    // and outTracked false, so no relief; this line then sets outTracked. If nobody tracks in
    // phase two, both are true, relief plays and inTracked is cleared, so phase three stays quiet.
    playerState.outTracked = true;
    if (playerState.isNearZombie)
        PlayClip(this, 1);
    TurnServices::SetConflictPos();
    // Zeroed before the turn is handed on, so that the next phase counts its reports from the
    // start.
    flagCount = 0;

    // Flips every TrapSet trap first, then runs the check of each button launcher, and returns how
    // many launchers there were. The swamp path ignores that number.
    auto trapSetsAndButtons = [this]()
    {
        for (int32_t i = 0; i < traps->get_Count(); ++i)
        {
            auto tm = traps->get_Item(i)->GetComponent<TrapManager>();
            if (Object::op_Implicit(tm.Get()) && tm->trapState->_type == TrapState::EnumType::TrapSet)
                tm->Interchange();
        }
        int32_t buttons = 0;
        for (int32_t i = 0; i < rangeTrapManagers->get_Count(); ++i)
        {
            TrapManager* tm = rangeTrapManagers->get_Item(i);
            if (tm->trapState->_type == TrapState::EnumType::RangeSet)
            {
                tm->RangeTrapButtonCheckInZombie();
                ++buttons;
            }
        }
        return buttons;
    };

    if (!isSwamp)
    {
        // A button launcher's check gives the turn back itself.
        if (trapSetsAndButtons() == 0)
            SetPlayerTurn();
        if (Object::op_Implicit(MovableObject.Get()))
            MovableObject->SetActive(true);
        // Handles at most four entries and accepts a shorter array; the index picks both the
        // manager and the marker.
        if (movableManagers.Get() != nullptr)
            for (int32_t i = 0; i < 4 && i < movableManagers->Length(); ++i)
                (*movableManagers)[i]->MovableCheck(MarkerBlocked(i));
        VelmoEngine::Time::set_timeScale(1.0f);
        return;
    }
    // In a swamp the turn is withheld first. When tempSwampTurn is 1 the player is moved on in its
    // current direction without being asked; otherwise SetPlayerTurn decides.
    isPlayerTurn = false;
    trapSetsAndButtons();
    if (tempSwampTurn == 1)
        PlayerMove(static_cast<int32_t>(direction));
    else
        SetPlayerTurn();
    VelmoEngine::Time::set_timeScale(1.0f);
}

// Gives control back, unless a move was queued during the zombies' phase; an unblocked queued move
// is carried out straight away.
void PlayerManager::SetPlayerTurn()
{
    VelmoEngine::Time::set_timeScale(1.0f);
    for (int32_t i = 0; i < checkPoints->get_Count(); ++i)
    {
        CheckPointArea* area = checkPoints->get_Item(i);
        // Only an area not yet checked in counts, so standing on a used checkpoint does not save
        // again. The break limits this to one checkpoint per hand-back.
        if (OnPlayerTile(area->get_gameObject()) && !area->isCheckIn)
        {
            area->SetCheckIn();
            TurnServices::SetCheckPoint();
            break;
        }
    }

    TouchManager* touch = TouchManager::instance.Get();
    // 4 stands for no queued move, and a scene without a TouchManager is treated the same way.
    const int32_t queued = Object::op_Implicit(touch) ? touch->keepMove : 4;
    if (queued == 4)
    {
        isPlayerTurn = true;
        return;
    }
    if (queued >= 0 && queued <= 3)
    {
        // A blocked move is dropped and the player gets an ordinary turn instead.
        if (IsBlocked(queued))
            isPlayerTurn = true;
        else
            PlayerMove(queued);
    }
    // touch cannot be null here, because a missing manager gave 4 and returned above. Clearing the
    // queue keeps the same move from being repeated on the next hand-back.
    touch->keepMove = 4;
}
