// Teleport tiles: pairing at start, the jump to the partner tile, the boss
// sent where the player vanished, and the camera's glide.
#include "Game/Actors/SpecialManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Data/UserData.h"
#include "Game/Stage/CameraManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

using GameActors::SpecialManager;
using GameActors::SpecialState;
using VelmoEngine::Vector3;
using SpecialKind = SpecialState::EnumType;

void SpecialManager::Awake()
{
    auto camera = VelmoEngine::GameObject::Find(ZN::Str("Main Camera"));
    // Without a camera of that name cameraTr stays unset, and CoCameraMove then ends before its
    // first step.
    if (Object::op_Implicit(camera.Get()))
        cameraTr = camera->get_transform();
}

// Needs specialState on this tile and on those it is compared with, so the set-up from the records
// must be complete. A tile that finds no match keeps hasPartner unset, which is what stops
// Teleport later.
void SpecialManager::Start()
{
    GameStage::StageManager* stage = nabrix::Checked(GameStage::StageManager::instance.Get());
    player = stage->GetPlayer();
    const SpecialKind kind = nabrix::Checked(specialState.Get())->_type;
    // An exit is only ever a target, so it looks for no partner and logs no warning.
    if (kind == SpecialKind::Exit)
        return;
    const SpecialKind wanted = kind == SpecialKind::Enter        ? SpecialKind::Exit
                               : kind == SpecialKind::RoundTrip1 ? SpecialKind::RoundTrip2
                                                                 : SpecialKind::RoundTrip1;
    auto tiles = stage->GetSpecialManagers();
    for (int32_t i = 0; tiles != nullptr && i < tiles->get_Count(); ++i)
    {
        SpecialManager* other = tiles->get_Item(i);
        // The wanted kind always differs from the tile's own, so a tile cannot pair with itself.
        // With several matches in one set the first in the stage's list wins.
        if (other->specialState->_type == wanted && other->specialState->_set == specialState->_set)
        {
            targetPos = other->get_transform()->get_position();
            hasPartner = true;
            return;
        }
    }
    const Vector3 p = get_transform()->get_position();
    VelmoEngine::Debug::LogWarning(ZN::Str(
        "SpecialManager: the teleport of set " + std::to_string(specialState->_set) + " at " +
        std::to_string((int)p.x) + "," + std::to_string((int)p.y) + " has no partner; it does not teleport"));
}

void SpecialManager::OnTriggerEnter2D(VelmoEngine::Collider2D* coll)
{
    // Compared as text: the project need not define every tag named here.
    if (ZN::Utf8(nabrix::Checked(coll)->get_gameObject()->get_tag()) != "Player" ||
        specialState->_type == SpecialKind::Exit)
        return;
    if (Object::op_Implicit(enterMesh.Get()))
        enterMesh->set_enabled(false);
}

void SpecialManager::Teleport()
{
    if (nabrix::Checked(specialState.Get())->_type == SpecialKind::Exit || !hasPartner)
        return;
    GameStage::StageManager* stage = nabrix::Checked(GameStage::StageManager::instance.Get());
    VelmoEngine::Transform* playerTr = nabrix::Checked(player.Get())->get_transform();
    // Read before the jump below: the bosses are sent to the tile the player left, not to the one
    // the player lands on.
    const Vector3 from = playerTr->get_position();
    auto zombies = stage->GetZombieManagers();
    for (int32_t i = 0; zombies != nullptr && i < zombies->get_Count(); ++i)
    {
        ZombieState* zs = zombies->get_Item(i)->zombieState;
        // Only a boss that is tracking and not yet waiting gets the spot. Setting bossWait
        // afterwards keeps a second teleport from adding another spot while the first is pending.
        if (zs == nullptr || !zs->isTracking || zs->_type != ZombieState::EnumType::Boss || zs->bossWait)
            continue;
        nabrix::Checked(zs->moveTargetList.Get())->Add(BossSpot{from.x, from.y});
        zs->bossWait = true;
    }
    Vector3 to = targetPos;
    // The depth follows from the row instead of the partner's own z: a partner at y 3 puts the
    // player at z 35.
    to.z = to.y * 10.0f + 5.0f;
    playerTr->set_position(to);
    if (GameData::UserData::enableSFX && Object::op_Implicit(SFXManhole.Get()))
        SFXManhole->Play();
    // Started after the player has moved, because the coroutine works out its goal from the
    // player's current position.
    StartCoroutine(CoCameraMove());
}

nabrix::Enumerator SpecialManager::CoCameraMove()
{
    if (!Object::op_Implicit(cameraTr.Get()) ||
        !Object::op_Implicit(GameStage::CameraManager::instance.Get()))
        co_return;
    const Vector3 start = cameraTr->get_position();
    Vector3 end =
        GameStage::CameraManager::instance->GetCameraTeleportPos(player->get_transform()->get_position());
    // Replaces whatever z the camera manager returned, so the glide ends at this fixed depth.
    end.z = -350.0f;
    // t grows by 6 a second. At 0.02 s a frame it gains 0.12 each time and ends after nine steps,
    // going from 0.96 to 1.08; arriving exactly at the end point therefore relies on Lerp limiting
    // t to 1.
    for (float t = 0.0f; t < 1.0f;)
    {
        t += VelmoEngine::Time::get_deltaTime() * 6.0f;
        cameraTr->set_position(Vector3::Lerp(start, end, t));
        co_yield nullptr;
    }
}
