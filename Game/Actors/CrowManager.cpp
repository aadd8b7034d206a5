/*
 * Lets a crow flee when the player's area touches it. The trigger starts two coroutines side by
 * side: CoCrowFly moves the crow and CoDestroy fades it. The flight has no end of its own that
 * matters, because CoDestroy destroys the object first. The player's forCrowdir decides whether
 * the crow flies at all and to which side.
 */
#include "Game/Actors/CrowManager.h"

#include "Game/Data/UserData.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/Sk2D/Sk2D.h"
#include "Managed/Sk2D/Sk2DAnimation.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Random.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

using GameActors::CrowManager;

NABRIX_DEFINE_CLASS(CrowManager, VelmoEngine::ScriptBehaviour, "Game", "", "CrowManager")
{
    b.Field<&CrowManager::skSprite>("skSprite");
    b.Field<&CrowManager::color>("color");
    b.Method<&CrowManager::CoDestroy>("CoDestroy");
    // --- stage objects ---
    b.Field<&CrowManager::skAnimator>("skAnimator");
    b.Field<&CrowManager::sfxCrying>("sfxCrying");
    b.Field<&CrowManager::sfxWing>("sfxWing");
    b.Method<&CrowManager::OnTriggerEnter2D>("OnTriggerEnter2D");
    b.Method<&CrowManager::CoCrowFly>("CoCrowFly");
    // --- end stage objects ---
}

nabrix::Enumerator CrowManager::CoDestroy()
{
    co_yield nullptr;
    // Starts from opaque white, so the first fade step also replaces any tint the sprite had.
    color = VelmoEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.5f);
    while (color.a > 0.0f)
    {
        color.a -= 0.05f;
        skSprite->set_color(color);
        co_yield nabrix::New<VelmoEngine::WaitForSeconds>(0.05f);
    }
    VelmoEngine::Object::Destroy(get_gameObject());
}

void CrowManager::OnTriggerEnter2D(VelmoEngine::Collider2D* coll)
{
    // Compared as text: the project need not define every tag named here.
    if (ZN::Utf8(nabrix::Checked(coll)->get_gameObject()->get_tag()) != "PlayerArea")
        return;
    // Here the crow vanishes at once, with no flight, fade or sound.
    if (nabrix::Checked(GameStage::PlayerManager::instance.Get())->forCrowdir == 4)
    {
        VelmoEngine::Object::Destroy(get_gameObject());
        return;
    }
    get_transform()->set_localScale(VelmoEngine::Vector3{1.0f, 1.0f, 1.0f});
    StartCoroutine(CoCrowFly());
    StartCoroutine(CoDestroy());
    // Tested after the coroutines have started: switching sound off silences the crow but does not
    // keep it from flying.
    if (!GameData::UserData::enableSFX)
        return;
    if (VelmoEngine::Object::op_Implicit(sfxWing.Get()))
        sfxWing->Play();
    // A caw one time in three.
    if (VelmoEngine::Random::Range(1, 101) <= 33 && VelmoEngine::Object::op_Implicit(sfxCrying.Get()))
        sfxCrying->Play();
}

nabrix::Enumerator CrowManager::CoCrowFly()
{
    co_yield nullptr;
    if (VelmoEngine::Object::op_Implicit(skAnimator.Get()))
        skAnimator->Play(ZN::Str("CrowFly"));
    float flyLeft = -3.0f;
    float flyRight = 3.0f;
    const int32_t dir = nabrix::Checked(GameStage::PlayerManager::instance.Get())->forCrowdir;
    // Direction 0 picks a sideways offset from -3 to -0.5 and direction 1 one from 0.5 to 3, so
    // the crow clearly leaves to that side; other values use the full -3 to 3.
    if (dir == 0)
        flyRight = -0.5f;
    else if (dir == 1)
        flyLeft = 0.5f;
    const float flyAngle = VelmoEngine::Random::Range(flyLeft, flyRight);
    const VelmoEngine::Vector3 flyTarget =
        get_transform()->get_position() + VelmoEngine::Vector3{flyAngle, 8.0f, 0.0f};
    for (float t = 0.0f; t < 1.0f;)
    {
        t += VelmoEngine::Time::get_deltaTime() * 0.08f;
        // The start point is read anew each frame, so t is the share of the remaining way and the
        // crow gathers speed. Alone, t would need 12.5 seconds to reach 1.
        get_transform()->set_position(
            VelmoEngine::Vector3::Lerp(get_transform()->get_position(), flyTarget, t));
        co_yield nullptr;
    }
}
