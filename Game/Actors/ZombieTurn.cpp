// The zombie's turn: what holds it (an active trap, a stun, a conflict),
// what it does when free, and the stuns that come from outside.
#include "Game/Actors/ConflictManager.h"
#include "Game/Actors/TrapManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Screens/UIDebug.h"
#include "Game/Stage/GlobalSightManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/SightManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Transform.h"

#include <cmath>

using GameActors::ZombieManager;
using VelmoEngine::Vector3;

namespace
{
GameStage::TrackingManager* TurnMarks()
{
    return GameStage::TrackingManager::instance.Get();
}

void PlayFxNamed(VelmoEngine::Component* fx, const char* name)
{
    if (!VelmoEngine::Object::op_Implicit(fx))
        return;
    nabrix::Method* method = nabrix::FindMethodInHierarchy(fx->klass, name, 1);
    if (method == nullptr || method->IsStatic())
        return;
    bool withChildren = true;
    void* args[1] = {&withChildren};
    System::Object* exception = nullptr;
    nabrix::RuntimeInvoke(method, fx, args, &exception);
    if (exception != nullptr)
        nabrix::Raise(exception);
}
} // namespace

// --- zombie turn ---
void GameActors::TrapManager::ShowTrapHit()
{
    PlayFxNamed(fxTrapHit, "Play");
    PlayFxNamed(fxTrapOn, "Stop");
    PlayFxNamed(fxTrapReady, "Stop");
    look = 3; // the move markers read the hit look as no danger
}
// --- end zombie turn ---

void ZombieManager::ReportTurnEnd()
{
    if (playerMgr.Get() == nullptr && VelmoEngine::Object::op_Implicit(playerTr.Get()))
    {
        playerTr->get_gameObject()->SendMessage(ZN::Str("ExitZombieTurn"), get_gameObject(),
                                                VelmoEngine::SendMessageOptions::RequireReceiver);
        return;
    }
    nabrix::Checked(playerMgr.Get())->ExitZombieTurn(get_gameObject());
}

void ZombieManager::Interchange()
{
    ZombieState* state = nabrix::Checked(zombieState.Get());
    const Vector3 here = Position();

    // An active trap under the zombie stuns it, whatever it was doing.
    if (traps.Get() != nullptr)
        for (int32_t i = 0; i < traps->get_Count(); ++i)
        {
            VelmoEngine::GameObject* trap = traps->get_Item(i);
            if (!VelmoEngine::Object::op_Implicit(trap))
                continue;
            const Vector3 at = trap->get_transform()->get_position();
            if (at.x != here.x || at.y != here.y)
                continue;
            auto manager = trap->GetComponent<TrapManager>();
            if (manager.Get() == nullptr || manager->trapState.Get() == nullptr ||
                !manager->trapState->_isTrapOn)
                continue;
            manager->ShowTrapHit();
            SetSturnByTrap();
            ReportTurnEnd();
            return;
        }

    auto wakeUpMark = [&]
    {
        if (TurnMarks() == nullptr)
            return;
        const bool none = state->returnX == -5.0f;
        TurnMarks()->SetTrackingSight(this, true, true, none ? here.x : state->returnX,
                                      none ? here.y : state->returnY);
    };
    auto bossQueueStep = [&]
    {
        if (state->_type == EnumType::Boss && !playerMgr->isSafe && !state->bossWait && state->isTracking)
        {
            const Vector3 player = playerTr->get_position();
            state->moveTargetList->Add(BossSpot{player.x, player.y});
        }
    };
    auto release = [&](bool fromStun)
    {
        const Vector3 player = playerTr->get_position();
        if (player.x == here.x && player.y == here.y)
        {
            stageMgr->GameOver(get_gameObject());
            return;
        }
        ResetConflictPos();
        if (fromStun)
        {
            state->isSturn = false;
            curSturn = 0;
        }
        else
        {
            state->isConflict = false;
            curConflict = 0;
        }
        if (state->_type != EnumType::Boss)
            StartCoroutine(CoZombieConflict());
        else if (state->isTracking)
        {
            if (TurnMarks() != nullptr)
                TurnMarks()->SetTrackingSight(this, true, player.x, player.y);
            StartCoroutine(CoZombieBossTrack());
            if (VelmoEngine::Object::op_Implicit(eyeGameObject.Get()))
            {
                eyeGameObject->SetActive(true);
                eyeAnimator->Play(ZN::Str("ExclaMark"));
            }
        }
        else
        {
            if (!fromStun && TurnMarks() != nullptr)
                TurnMarks()->SetTrackingSight(this, false);
            StartCoroutine(CoZombieBossPatrol());
        }
    };

    if (state->isSturn)
    {
        if (curSturn < maxSturn)
        {
            curSturn++;
            sturnCount--;
            if (sturnCount == 1 && state->_type != EnumType::Boss)
                wakeUpMark();
            bossQueueStep();
            ReportTurnEnd();
        }
        else
            release(true);
        return;
    }
    if (state->isConflict)
    {
        if (curConflict < maxConflict)
        {
            curConflict++;
            sturnCount--;
            if (sturnCount == 1)
            {
                if (state->_type != EnumType::Boss)
                    wakeUpMark();
                else if (!state->isTracking && state->SpotCount > 0)
                {
                    if (state->curSpot < 0 || state->curSpot >= state->SpotCount)
                        state->curSpot = 0;
                    BossSpot spot = state->bossSpot->get_Item(state->curSpot);
                    if (spot.x == here.x && spot.y == here.y)
                    {
                        state->curSpot++;
                        if (state->curSpot >= state->SpotCount)
                            state->curSpot = 0;
                        spot = state->bossSpot->get_Item(state->curSpot);
                    }
                    bool has = true;
                    float tx = here.x;
                    float ty = here.y;
                    if (spot.x < here.x)
                        tx = here.x - 1.0f;
                    else if (spot.x > here.x)
                        tx = here.x + 1.0f;
                    else if (spot.y > here.y)
                        ty = here.y + 1.0f;
                    else if (spot.y < here.y)
                        ty = here.y - 1.0f;
                    else
                        has = false;
                    if (has && TurnMarks() != nullptr)
                        TurnMarks()->SetTrackingSight(this, true, tx, ty);
                }
            }
            bossQueueStep();
            ReportTurnEnd();
        }
        else
            release(false);
        return;
    }
    if (state->isTracking)
    {
        if (state->_type == EnumType::Boss)
        {
            if (!playerMgr->isSafe && TurnMarks() != nullptr)
            {
                const Vector3 player = playerTr->get_position();
                TurnMarks()->SetTrackingSight(this, true, player.x, player.y);
            }
            StartCoroutine(CoZombieBossTrack());
            return;
        }
        const float reach = state->_type == EnumType::Run ? 3.0f : 1.0f;
        const bool near =
            std::fabs(here.x - state->trackX) <= reach && std::fabs(here.y - state->trackY) <= reach;
        if (TurnMarks() != nullptr)
            TurnMarks()->SetTrackingSight(this, true, near, state->trackX, state->trackY);
        if (here.x == state->trackX && here.y == state->trackY)
            StartCoroutine(CoZombieSearch(true));
        else if (CheckSwampRotation())
            StartCoroutine(CoZombieSearch(true));
        else if (state->_type == EnumType::Run)
            StartCoroutine(CoZombieRun());
        else
            StartCoroutine(CoZombieMove());
        return;
    }
    switch (state->_type)
    {
    case EnumType::Patrol:
        StartCoroutine(CoZombieMove());
        break;
    case EnumType::Hold:
        StartCoroutine(CoRenewSight());
        break;
    case EnumType::Rotation:
        StartCoroutine(CoZombieRotation());
        break;
    case EnumType::Run:
        StartCoroutine(state->_rotDir != EnumRotDirection::None ? CoZombieRotation() : CoRenewSight());
        break;
    case EnumType::Boss:
        StartCoroutine(CoZombieBossPatrol());
        break;
    }
}

namespace
{
void Hold(ZombieManager* z, int32_t turns, const char* clip)
{
    z->maxSturn = turns;
    z->sturnCount = turns + 1;
    z->curSturn = 0;
    if (VelmoEngine::Object::op_Implicit(z->eyeGameObject.Get()))
        z->eyeGameObject->SetActive(false);
    if (TurnMarks() != nullptr)
        TurnMarks()->SetTrackingSight(z, false);
    z->moveTargetMarkControl(false, false);
    z->SetAnim(ZN::Str(clip));
}

void Held(ZombieManager* z)
{
    z->SightsOff();
    z->zombieState->isSturn = true;
    z->zombieState->isConflict = false;
}
} // namespace

void ZombieManager::SetSturnByTrap()
{
    Hold(this, 3, "hit_elec");
    Held(this);
}

void ZombieManager::SetSturnByWeapon()
{
    Hold(this, 3, "hit");
    Held(this);
}

void ZombieManager::SetSelfSturn()
{
    Hold(this, 2, "hit_elec");
    Held(this);
}

void ZombieManager::SetSturnByArrow(System::String* dir)
{
    StartCoroutine(CoPlayOneShot(SFXHitByArrow, 0.0f));
    Hold(this, 3, "hit_arrow");
    const std::string d = ZN::Utf8(dir);
    const float scaleX = VelmoEngine::Object::op_Implicit(zombieRoot.Get())
                             ? zombieRoot->get_transform()->get_localScale().x
                             : 1.0f;
    const bool front = scaleX == 1.0f ? (d == "right" || d == "up") : (d == "left" || d == "up");
    PlayFx(front ? fxBloodArrowFront.Get() : fxBloodArrowBack.Get());
    Held(this);
}

void ZombieManager::SetConflict(ConflictZombieInfo* info)
{
    nabrix::Checked(info);
    curConflict = 0;
    maxConflict = 2;
    SetAnim(ZN::Str("hit_conflict"));
    sturnCount = 3;
    if (VelmoEngine::Object::op_Implicit(eyeGameObject.Get()))
        eyeGameObject->SetActive(false);
    if (TurnMarks() != nullptr)
        TurnMarks()->SetTrackingSight(this, false);
    moveTargetMarkControl(false, false);
    if (VelmoEngine::Object::op_Implicit(hitParticle.Get()))
    {
        Vector3 at = Position();
        at.y += 1.0f;
        nabrix::Ref<VelmoEngine::GameObject> clone = nabrix::As<VelmoEngine::GameObject>(
            VelmoEngine::Object::Instantiate(hitParticle, at, get_transform()->get_rotation()));
        if (clone.Get() != nullptr)
        {
            auto renderers = clone->GetComponentsInChildren<VelmoEngine::Renderer>(true);
            for (int32_t i = 0; i < renderers->Length(); ++i)
                (*renderers)[i]->set_sortingLayerName(ZN::Str("Particle"));
        }
    }
    SightsOff();
    zombieState->isConflict = true;
    if (VelmoEngine::Object::op_Implicit(zombieRoot.Get()))
        zombieRoot->get_transform()->set_localPosition(info->_conflictPos);
}

void ZombieManager::ResetConflictPos()
{
    if (VelmoEngine::Object::op_Implicit(zombieRoot.Get()))
        zombieRoot->get_transform()->set_localPosition(Vector3{0.0f, 0.0f, -1.0f});
}

bool ZombieManager::CheckSwampRotation()
{
    const Vector3 here = Position();
    switch (zombieState->_lookDir)
    {
    case EnumLookDirection::Left:
    case EnumLookDirection::Right:
        return zombieState->trackY != here.y;
    default:
        return zombieState->trackX != here.x;
    }
}

nabrix::Enumerator ZombieManager::CoZombieSturn()
{
    co_yield nullptr;
}
