/*
 * Answers a blocked move with a short picture beside the player. ShowStuckUI ignores a side whose
 * hint is still up; otherwise it marks the side, plays a bump and hands position and direction to
 * the first free StuckCheck of the pool. That hint fades in, waits for ShowStuckEnd, fades out,
 * and only then clears the side's flag through StuckManager::instance and returns itself to the
 * pool. The manager therefore has to outlive the fades of its hints, and its Start needs
 * StageManager::instance to be set.
 */
#include "Game/Stage/StuckManager.h"

#include "Game/Stage/EndPositionManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Random.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

using GameStage::EnumDir;
using GameStage::StuckCheck;
using GameStage::StuckManager;
using VelmoEngine::Color;
using VelmoEngine::Vector3;

nabrix::Ref<StuckManager> StuckManager::instance;

// These numbers, the enumerators and the dir argument of ShowStuckUI agree with each other, so
// they have to change together.
NABRIX_DEFINE_ENUM(EnumDir, "Game", "", "EnumDir")
{
    b.Value("LEFT", 0);
    b.Value("RIGHT", 1);
    b.Value("UP", 2);
    b.Value("DOWN", 3);
}

NABRIX_DEFINE_CLASS(StuckCheck, VelmoEngine::ScriptBehaviour, "Game", "", "StuckCheck")
{
    b.Field<&StuckCheck::isUse>("isUse");
    b.Field<&StuckCheck::animator>("animator");
    b.Field<&StuckCheck::sprite>("sprite");
    b.Field<&StuckCheck::parentTr>("parentTr");
    b.Field<&StuckCheck::stuckDir>("stuckDir");
    b.Field<&StuckCheck::tempColor>("tempColor");
    b.Method<&StuckCheck::ShowStuckStart>("ShowStuckStart");
    b.Method<&StuckCheck::CoFadeIn>("CoFadeIn");
    b.Method<&StuckCheck::CoFadeOut>("CoFadeOut");
    b.Method<&StuckCheck::ShowStuckEnd>("ShowStuckEnd");
}

NABRIX_DEFINE_CLASS(StuckManager, VelmoEngine::ScriptBehaviour, "Game", "", "StuckManager")
{
    b.StaticField("instance", &StuckManager::instance);
    b.Field<&StuckManager::playerTr>("playerTr");
    b.Field<&StuckManager::stucks>("stucks");
    b.Field<&StuckManager::isShowLeft>("isShowLeft");
    b.Field<&StuckManager::isShowRight>("isShowRight");
    b.Field<&StuckManager::isShowUp>("isShowUp");
    b.Field<&StuckManager::isShowDown>("isShowDown");
    b.Field<&StuckManager::stuckPos>("stuckPos");
    b.Field<&StuckManager::stuckDir>("stuckDir");
    b.Field<&StuckManager::playerManager>("playerManager");
    b.Method<&StuckManager::Awake>("Awake");
    b.Method<&StuckManager::Start>("Start");
    b.Method<&StuckManager::OnDestroy>("OnDestroy");
    b.Method<&StuckManager::ShowStuckUI>("ShowStuckUI");
}

namespace
{
// The hint's state machine; a hint without one shows its picture only.
void SetShowStuck(VelmoEngine::Component* animator, bool on)
{
    if (!VelmoEngine::Object::op_Implicit(animator))
        return;
    // The name is passed as the object itself but the bool by its address, so `on` has to stay
    // alive until the call returns.
    System::Object* name = ZN::Str("IsShowStuck");
    void* args[2] = {name, &on};
    GameStage::InvokeByName(animator, "SetBool", 2, args);
}

// Real seconds of the last frame: the fades ignore the time scale.
float RealFrameTime()
{
    // Dividing takes the scale back out: a frame of 0.04 scaled seconds at a time scale of 2
    // lasted 0.02 real seconds. The time scale has to be above zero here.
    return VelmoEngine::Time::get_deltaTime() / VelmoEngine::Time::get_timeScale();
}
} // namespace

void StuckManager::Awake()
{
    instance = this;
}

void StuckManager::Start()
{
    playerManager = nabrix::Checked(StageManager::instance.Get())->playerManager;
}

void StuckManager::OnDestroy()
{
    // Only the registered manager clears the reference, so a late destroy of an old one leaves its
    // successor in place.
    if (instance.Get() == this)
        instance = nullptr;
}

void StuckManager::ShowStuckUI(int32_t dir)
{
    const Vector3 p = nabrix::Checked(playerTr.Get())->get_position();
    // A side whose flag is up returns before the sound, so repeated swipes at one wall stay silent
    // until its hint has faded out. The hint lies one unit from the player at a fixed z of -1:
    // from (4, 2), dir 2 gives (4, 3, -1).
    switch (dir)
    {
    case 0:
        if (isShowLeft)
            return;
        stuckPos = Vector3{p.x - 1.0f, p.y, -1.0f};
        stuckDir = EnumDir::LEFT;
        isShowLeft = true;
        break;
    case 1:
        if (isShowRight)
            return;
        stuckPos = Vector3{p.x + 1.0f, p.y, -1.0f};
        stuckDir = EnumDir::RIGHT;
        isShowRight = true;
        break;
    case 2:
        if (isShowUp)
            return;
        stuckPos = Vector3{p.x, p.y + 1.0f, -1.0f};
        stuckDir = EnumDir::UP;
        isShowUp = true;
        break;
    case 3:
        if (isShowDown)
            return;
        stuckPos = Vector3{p.x, p.y - 1.0f, -1.0f};
        stuckDir = EnumDir::DOWN;
        isShowDown = true;
        break;
    default:
        return;
    }
    const int32_t k = VelmoEngine::Random::Range(7, 9);
    PlayerManager* pm = nabrix::Checked(playerManager.Get());
    // The sound's coroutine is started on the player's component, so it runs there and not on this
    // object.
    pm->StartCoroutine(pm->CoPlayOneShot((*nabrix::Checked(pm->audioClips.Get()))[k], 0.0f));
    auto* pool = nabrix::Checked(stucks.Get());
    for (int32_t i = 0; i < pool->Length(); ++i)
    {
        StuckCheck* hint = nabrix::Checked((*pool)[i]);
        if (!hint->isUse)
        {
            hint->ShowStuckStart(stuckPos, stuckDir);
            return;
        }
    }
}

void StuckCheck::ShowStuckStart(Vector3 pos, EnumDir dir)
{
    // The picture is made transparent before it moves, so it does not appear at full strength
    // ahead of the fade.
    nabrix::Checked(sprite.Get())->set_color(Color{1.0f, 1.0f, 1.0f, 0.0f});
    // Each hint keeps its own direction, because the manager's stuckDir is overwritten when
    // another side's hint starts. CoFadeOut needs it to clear the right flag.
    stuckDir = dir;
    isUse = true;
    nabrix::Checked(parentTr.Get())->set_position(pos);
    StartCoroutine(CoFadeIn());
    SetShowStuck(animator, true);
}

nabrix::Enumerator StuckCheck::CoFadeIn()
{
    tempColor = Color{1.0f, 1.0f, 1.0f, 0.0f};
    float time = 0.0f;
    while (time < 0.3f)
    {
        // Time advances before the alpha is chosen, so the first step already shows 0.15 or more.
        // With frames of 0.02 s the third step is at 0.06 and shows 0.3; one long frame can jump
        // straight to 1.
        time += RealFrameTime();
        tempColor.a = time < 0.05f   ? 0.15f
                      : time < 0.1f  ? 0.3f
                      : time < 0.15f ? 0.45f
                      : time < 0.2f  ? 0.6f
                      : time < 0.25f ? 0.75f
                                     : 1.0f;
        nabrix::Checked(sprite.Get())->set_color(tempColor);
        co_yield nullptr;
    }
    nabrix::Checked(sprite.Get())->set_color(Color{1.0f, 1.0f, 1.0f, 1.0f});
}

nabrix::Enumerator StuckCheck::CoFadeOut()
{
    tempColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    float time = 0.0f;
    // 0.9 below 0.2 s, 0.8 below 0.4 s, ... 0.1 below 1.8 s, then 0.
    static const float kUntil[9] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.2f, 1.4f, 1.6f, 1.8f};
    static const float kAlpha[9] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f};
    while (time < 2.0f)
    {
        time += RealFrameTime();
        float alpha = 0.0f;
        // The first limit above `time` decides: at 0.5 s the limits 0.2 and 0.4 are passed, 0.6
        // matches, and alpha becomes 0.7. From 1.8 s on no limit matches and alpha stays 0.
        for (int i = 0; i < 9; ++i)
        {
            if (time < kUntil[i])
            {
                alpha = kAlpha[i];
                break;
            }
        }
        tempColor.a = alpha;
        nabrix::Checked(sprite.Get())->set_color(tempColor);
        co_yield nullptr;
    }
    nabrix::Checked(sprite.Get())->set_color(Color{1.0f, 1.0f, 1.0f, 0.0f});
    StuckManager* manager = nabrix::Checked(StuckManager::instance.Get());
    // The side is released only after the full fade, so a second hint cannot overlap this one on
    // the same side.
    switch (stuckDir)
    {
    case EnumDir::LEFT:
        manager->isShowLeft = false;
        break;
    case EnumDir::RIGHT:
        manager->isShowRight = false;
        break;
    case EnumDir::UP:
        manager->isShowUp = false;
        break;
    case EnumDir::DOWN:
        manager->isShowDown = false;
        break;
    }
    // From here ShowStuckUI may pick this hint again, so it has to come after the last colour
    // change.
    isUse = false;
    SetShowStuck(animator, false);
    nabrix::Checked(parentTr.Get())
        ->set_position(nabrix::Checked(parentTr->get_parent().Get())->get_position());
}

void StuckCheck::ShowStuckEnd()
{
    StartCoroutine(CoFadeOut());
}
