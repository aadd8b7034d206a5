// What a zombie checks ahead of it, how its sight tiles lie for its facing,
// which clip it plays, the marks over it, and its sounds.
#include "Game/Actors/SoundManager.h"
#include "Game/Actors/ZombieManager.h"
#include "Game/Actors/ZombieShadow.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/UIDebug.h"
#include "Game/Stage/GlobalSightManager.h"
#include "Game/Stage/OrderManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/SightManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Random.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

#include <cmath>
#include <string>

using GameActors::ZombieManager;
using VelmoEngine::Vector3;
using Look = GameActors::ZombieState::EnumLookDirection;

namespace
{
bool Present(VelmoEngine::Object* o)
{
    return VelmoEngine::Object::op_Implicit(o);
}

// The SightMgr turn from one facing to another.
nabrix::ArrayOf<float>* TurnOffset(GameStage::SightMgr* mgr, Look from, Look to, float x, float y)
{
    return mgr->Turn(from, to, x, y);
}

// Places tile i at the turned offset with the rotation and depth of the
// facing: sideways flat, up and down turned a quarter, the depth from the
// turner's order rule.
void PlaceTile(GameStage::SightMgr* mgr, VelmoEngine::Transform* tile, int32_t i, Look look, float x, float y)
{
    const float angle = look == Look::Up || look == Look::Down ? 90.0f : 0.0f;
    tile->set_localEulerAngles(Vector3{0.0f, 0.0f, angle});
    // SetZ gets the tile's index as well as the facing, so the order of sightManagers matters for
    // the depth.
    tile->set_localPosition(Vector3{x, y, mgr->SetZ(look, i)});
}
} // namespace

// Tells whether the way ahead is closed by an enabled obstacle box on the next tile, an enabled
// fence box on the border between the two tiles, or the edge of the map. Facing Right on (3,2),
// the obstacle is looked for at (4,2) and the fence at (3.5,2).
bool ZombieManager::CheckFront()
{
    const Vector3 here = Position();
    float ox = here.x;
    float oy = here.y;
    float fx = here.x;
    float fy = here.y;
    bool edge = false;
    switch (zombieState->_lookDir)
    {
    case Look::Left:
        ox -= 1.0f;
        fx -= 0.5f;
        edge = here.x == 0.0f;
        break;
    case Look::Right:
        ox += 1.0f;
        fx += 0.5f;
        // limitPos holds sizes, so the last column is one less: with 8 the edge is at x 7. Without
        // limitPos the right and upper edges are not checked, while the left and lower ones are
        // fixed at 0.
        edge = limitPos.Get() != nullptr && here.x == (*limitPos)[0] - 1.0f;
        break;
    case Look::Up:
        oy += 1.0f;
        fy += 0.5f;
        edge = limitPos.Get() != nullptr && here.y == (*limitPos)[1] - 1.0f;
        break;
    case Look::Down:
        oy -= 1.0f;
        fy -= 0.5f;
        edge = here.y == 0.0f;
        break;
    }
    if (obstacleBoxs.Get() != nullptr)
        for (int32_t i = 0; i < obstacleBoxs->get_Count(); ++i)
        {
            VelmoEngine::BoxCollider2D* box = obstacleBoxs->get_Item(i);
            // A disabled box does not block, which is how a broken obstacle opens its tile.
            if (!Present(box) || !box->get_enabled())
                continue;
            const Vector3 at = box->get_transform()->get_position();
            if (at.x == ox && at.y == oy)
                return true;
        }
    if (fences.Get() != nullptr && fenceBoxs.Get() != nullptr)
        for (int32_t i = 0; i < fences->get_Count(); ++i)
        {
            VelmoEngine::GameObject* fence = fences->get_Item(i);
            if (!Present(fence))
                continue;
            const Vector3 at = fence->get_transform()->get_position();
            if (at.x != fx || at.y != fy)
                continue;
            // fences and fenceBoxs run in parallel, entry i of one belonging to entry i of the
            // other. A fence whose box is missing or disabled lets the zombie through, and the
            // scan goes on in case another fence lies on the same border.
            if (i < fenceBoxs->get_Count() && Present(fenceBoxs->get_Item(i)) &&
                fenceBoxs->get_Item(i)->get_enabled())
                return true;
        }
    return edge;
}

// Lays the sight tiles out for the current facing, then closes those that obstacles hide. The
// order matters: the tiles are all placed before obstacles are checked, and the shadow list is
// built from the result.
void ZombieManager::SetSight()
{
    const Look look = zombieState->_lookDir;
    if (sightManagers.Get() != nullptr && sightMgr.Get() != nullptr)
    {
        for (int32_t i = 0; i < sightManagers->Length(); ++i)
        {
            VelmoEngine::Transform* tile = (*sightManagers)[i]->get_transform();
            const Vector3 local = tile->get_localPosition();
            // Turns from Down, so the tiles must lie in their Down layout on entry. For tiles
            // already turned to another facing, ChangeZombieSight starts from tempDirection
            // instead.
            nabrix::ArrayOf<float>* turned = TurnOffset(sightMgr, Look::Down, look, local.x, local.y);
            const float x = (*turned)[0];
            const float y = (*turned)[1];
            PlaceTile(sightMgr, tile, i, look, x, y);
        }
        for (int32_t i = 0; i < sightManagers->Length(); ++i)
            (*sightManagers)[i]->CheckObstacle(obstacleBoxs);
        sList = shadowMgr->GetShadowList(sightManagers, get_transform(), zombieState);
        for (int32_t j = 0; j < sightManagers->Length(); ++j)
        {
            // The key must equal shadowPos character for character. A local position of (1,-2)
            // gives "1,-2", and fractions are cut toward zero.
            const Vector3 local = (*sightManagers)[j]->get_transform()->get_localPosition();
            const std::string key = std::to_string((int32_t)std::trunc(local.x)) + "," +
                                    std::to_string((int32_t)std::trunc(local.y));
            tempString = ZN::Str(key);
            for (int32_t k = 0; k < sList->get_Count(); ++k)
            {
                Shadow* shadow = sList->get_Item(k);
                // Only shadow level 2 closes a tile here; the other levels in the list leave it
                // alone.
                if (ZN::Utf8(shadow->shadowPos) == key && shadow->shadowLevel == 2)
                {
                    (*sightManagers)[j]->SetSightState(false, false);
                    break;
                }
            }
        }
    }
    // Runs even when there are no sight tiles, so the drawing order is still updated.
    if (orderManager.Get() != nullptr)
        orderManager->SetOrder(get_gameObject(), Position(), GameStage::OrderType::Zombie);
}

void ZombieManager::ChangeZombieSight()
{
    // Called after a change of facing; an unchanged facing leaves the tiles.
    if (tempDirection == zombieState->_lookDir || sightManagers.Get() == nullptr || sightMgr.Get() == nullptr)
        return;
    for (int32_t i = 0; i < sightManagers->Length(); ++i)
    {
        VelmoEngine::Transform* tile = (*sightManagers)[i]->get_transform();
        const Vector3 local = tile->get_localPosition();
        // tempDirection must hold the facing the tiles lie for now. It is only read here, so the
        // caller has to keep it in step with _lookDir.
        nabrix::ArrayOf<float>* turned =
            TurnOffset(sightMgr, tempDirection, zombieState->_lookDir, local.x, local.y);
        const float x = (*turned)[0];
        const float y = (*turned)[1];
        PlaceTile(sightMgr, tile, i, zombieState->_lookDir, x, y);
    }
}

// Builds the clip name from the action and the facing, plays it, and for the hits starts the
// coroutine that moves on to an idle clip. "move" gives "b_move" facing Up, and "s_move" with the
// body mirrored facing Right. Without a zombieRoot the scale is left out but the clip still plays.
void ZombieManager::SetAnim(System::String* actionText)
{
    const std::string action = ZN::Utf8(actionText);
    sb = ZN::Str("");
    VelmoEngine::Transform* body = Present(zombieRoot.Get()) ? zombieRoot->get_transform().Get() : nullptr;
    auto mirror = [&]
    {
        if (body == nullptr)
            return;
        const float x = body->get_localScale().x;
        // Flips the body each time: scale 1 becomes -1, and any other value becomes 1.
        body->set_localScale(Vector3{x == 1.0f ? -1.0f : 1.0f, 1.0f, 1.0f});
    };
    auto face = [&](float x)
    {
        if (body != nullptr)
            body->set_localScale(Vector3{x, 1.0f, 1.0f});
    };
    std::string clip;
    if (action == "attack")
    {
        // An attack uses the same clip and scale for all four facings.
        face(1.0f);
        clip = "s_attack";
    }
    else if (action == "hit" || action == "hit_conflict")
    {
        mirror();
        clip = "s_hit";
        // "hit_conflict" shares the clip and the idle that follows, but not this effect.
        if (action == "hit")
            PlayFx(fxBloodHammer);
    }
    else if (action == "hit_elec")
        clip = "s_hit_elec";
    else if (action == "hit_arrow")
        clip = "s_hit_arrow";
    else
        switch (zombieState->_lookDir)
        {
        case Look::Left:
            face(1.0f);
            clip = "s_" + action;
            break;
        case Look::Right:
            face(-1.0f);
            clip = "s_" + action;
            break;
        case Look::Up:
            clip = "b_" + action;
            break;
        case Look::Down:
            clip = "f_" + action;
            break;
        }
    sb = ZN::Str(clip);
    if (Present(anim.Get()))
        anim->Play(sb);
    // Started after Play, because CoSetIdleAnim asks which clip is running.
    if (action == "hit" || action == "hit_conflict")
        StartCoroutine(CoSetIdleAnim(IdleType::groogy));
    else if (action == "hit_elec")
        StartCoroutine(CoSetIdleAnim(IdleType::elec));
    else if (action == "hit_arrow")
        StartCoroutine(CoSetIdleAnim(IdleType::arrow));
}

// Moves from a hit clip to its idle clip after a wait. Each case first tests that the hit clip is
// still playing, so a clip started during the wait is not cut off.
nabrix::Enumerator ZombieManager::CoSetIdleAnim(IdleType idleType)
{
    co_yield nullptr;
    if (!Present(anim.Get()))
        co_return;
    switch (idleType)
    {
    case IdleType::elec:
        if (anim->IsPlaying(ZN::Str("s_hit_elec")))
            anim->Play(ZN::Str("s_idle_elec"));
        break;
    case IdleType::groogy:
        co_yield nabrix::New<VelmoEngine::WaitForSeconds>(zombieState->_type == EnumType::Patrol ? 1.9f
                                                                                                 : 0.6f);
        if (anim->IsPlaying(ZN::Str("s_hit")))
            anim->Play(ZN::Str("s_idle_groogy"));
        break;
    case IdleType::arrow:
        // An arrow hit ends in the same idle clip as a hammer hit; only the wait differs, and it
        // is shorter for the boss.
        co_yield nabrix::New<VelmoEngine::WaitForSeconds>(zombieState->_type == EnumType::Boss ? 0.5f : 0.8f);
        if (anim->IsPlaying(ZN::Str("s_hit_arrow")))
            anim->Play(ZN::Str("s_idle_groogy"));
        break;
    }
}

void ZombieManager::SetDirectionMark()
{
    if (!Present(eyeGameObject.Get()))
        return;
    if (zombieState->isTracking)
    {
        eyeGameObject->SetActive(true);
        eyeAnimator->Play(ZN::Str("ExclaMark"));
    }
    else
        eyeGameObject->SetActive(false);
}

void ZombieManager::SetExMark(bool b)
{
    if (!Present(eyeGameObject.Get()))
        return;
    // Without a UIDebug instance the option counts as off and the mark stays hidden, whatever b
    // is. SetDirectionMark does not ask for this option.
    const bool option =
        GameScreens::UIDebug::instance.Get() != nullptr && GameScreens::UIDebug::instance->zombieEye;
    eyeGameObject->SetActive(b && option);
}

void ZombieManager::SetAttackMark(bool flag)
{
    if (!Present(weaponMesh.Get()))
        return;
    if (!flag)
    {
        weaponMesh->set_enabled(false);
        return;
    }
    const Vector3 here = Position();
    const Vector3 player = playerTr->get_position();
    // Compares one axis only: facing Left at x 4, a player at x 3 counts as ahead in any row, and
    // one at x 4 does not. The mark comes up only for a player who is not ahead.
    bool facing = false;
    switch (zombieState->_lookDir)
    {
    case Look::Left:
        facing = player.x < here.x;
        break;
    case Look::Right:
        facing = player.x > here.x;
        break;
    case Look::Up:
        facing = player.y > here.y;
        break;
    case Look::Down:
        facing = player.y < here.y;
        break;
    }
    if (facing)
        return;
    weaponMesh->set_enabled(true);
    weaponAnimator->Play(ZN::Str("CanAttack"));
}

void ZombieManager::SetAttackAnim()
{
    if (Present(zombieRoot.Get()))
        zombieRoot->get_transform()->set_localScale(Vector3{1.0f, 1.0f, 1.0f});
    SetAnim(ZN::Str("attack"));
}

nabrix::Enumerator ZombieManager::CoPlayOneShot(VelmoEngine::AudioClip* clip, float delay)
{
    // With sound effects off, the detect effect and the camera shake below are skipped too, not
    // just the clip.
    if (!GameData::UserData::enableSFX)
        co_return;
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(delay);
    float volume = 1.0f;
    if (clip != nullptr && clip == locateSound.Get())
    {
        if (playerMgr.Get() != nullptr)
            PlayFx(playerMgr->fxDetect);
        StartCoroutine(Vibrate());
        const int32_t count = GameStage::GlobalSightManager::instance.Get() != nullptr
                                  ? GameStage::GlobalSightManager::instance->zombieLocateSoundCount
                                  : 0;
        // The more locate sounds are counted, the quieter this one is: full for a count of 0, half
        // for 1, a quarter from 2 on.
        volume = count == 0 ? 1.0f : count == 1 ? 0.5f : 0.25f;
    }
    else if (clip != nullptr && clip == SFXZombieAlarm2.Get())
        volume = 0.5f;
    else
        volume = SoundManager::VolumeFor(get_gameObject());
    // Tested only now, so the effect and the shake for locateSound happen even without an audio
    // source.
    if (!Present(audioSource.Get()))
        co_return;
    audioSource->set_volume(volume);
    if (clip != nullptr)
        audioSource->PlayOneShot(clip);
}

nabrix::Enumerator ZombieManager::Vibrate()
{
    auto camera = VelmoEngine::Camera::get_main();
    if (camera.Get() == nullptr)
        co_return;
    VelmoEngine::Transform* cameraTr = camera->get_transform();
    const Vector3 saved = cameraTr->get_position();
    float elapsed = 0.0f;
    while (elapsed < 0.3f)
    {
        co_yield nabrix::New<VelmoEngine::WaitForEndOfFrame>();
        if (playerMgr.Get() == nullptr || !playerMgr->get_IsPlayerTurn())
            co_return;
        elapsed += VelmoEngine::Time::get_deltaTime();
        const float a = VelmoEngine::Random::Range(-0.05f, 0.05f);
        const float b = VelmoEngine::Random::Range(-0.05f, 0.05f);
        // Each offset starts from the saved position, not from the current one, so the shakes do
        // not add up and the camera stays within 0.05 of it on both axes. Depth is kept.
        cameraTr->set_position(Vector3{saved.x + a, saved.y + b, saved.z});
    }
    cameraTr->set_position(saved);
}

// Makes one alpha step, waits 0.05 seconds and starts itself again, so it pulses until the
// renderer is disabled. moveTargetMarkControl ends it that way when it hides the mark.
nabrix::Enumerator ZombieManager::CoAlphaEffect()
{
    if (!Present(moveTargetRenderer.Get()))
        co_return;
    if (moveTargetRenderer->get_enabled())
    {
        // upAndDown is true while alpha rises. The direction turns above 0.9 and below 0.1, so one
        // way takes about half a second.
        if (upAndDown)
        {
            color.a += 0.1f;
            if (color.a > 0.9f)
                upAndDown = false;
        }
        else
        {
            color.a -= 0.1f;
            if (color.a < 0.1f)
                upAndDown = true;
        }
        moveTargetRenderer->set_color(VelmoEngine::Color{color.r, color.g, color.b, color.a});
        co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.05f);
        StartCoroutine(CoAlphaEffect());
        co_return;
    }
    // Reached once the renderer is off: it goes back to opaque white, so the next mark does not
    // start half faded.
    moveTargetRenderer->set_color(VelmoEngine::Color{1.0f, 1.0f, 1.0f, 1.0f});
    upAndDown = false;
}

void ZombieManager::SetHitEffect(float)
{
    StartCoroutine(CoHitEffect());
}

nabrix::Enumerator ZombieManager::CoHitEffect()
{
    co_yield nullptr;
}
