/*
 * Turns a tab click into two animations that run side by side in Update. OnButtonClick works out
 * the numbers, and each frame then advances the highlight's slide until bClick drops and the
 * cover's fade until fFade is back at 0 or below. The screens change in the middle of the fade, by
 * the myIndex stored at the click. OnButtonMove places the highlight without either animation.
 */
#include "Game/Screens/StageSelectButtonUI.h"

#include "Game/Online/ZNGameCenter.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/VideoRecording/VideoRecorder.h"

#include <cmath>

using GameScreens::StageSelectButtonUI;

NABRIX_DEFINE_CLASS(StageSelectButtonUI, VelmoEngine::ScriptBehaviour, "Game", "", "StageSelectButtonUI")
{
    using C = StageSelectButtonUI;
    b.Constructor<&C::Ctor>();
    b.Field<&C::STANDARD>("STANDARD", nabrix::kFieldAttrPrivate);
    b.Field<&C::MOVE>("MOVE", nabrix::kFieldAttrPrivate);
    b.Field<&C::target>("target", nabrix::kFieldAttrPrivate);
    b.Field<&C::acc>("acc", nabrix::kFieldAttrPrivate);
    b.Field<&C::speed>("speed", nabrix::kFieldAttrPrivate);
    b.Field<&C::bClick>("bClick", nabrix::kFieldAttrPrivate);
    b.Field<&C::fFade>("fFade", nabrix::kFieldAttrPrivate);
    b.Field<&C::fFadeSpeed>("fFadeSpeed", nabrix::kFieldAttrPrivate);
    b.Field<&C::myIndex>("myIndex", nabrix::kFieldAttrPrivate);
    b.Field<&C::buttonFade>("buttonFade", nabrix::kFieldAttrPrivate);
    b.Field<&C::buttonFadeSpeed>("buttonFadeSpeed", nabrix::kFieldAttrPrivate);
    b.Field<&C::button>("button");
    b.Field<&C::fadeImage>("fadeImage");
    b.Field<&C::collection>("collection");
    b.Field<&C::option>("option");
    b.Field<&C::extendMenu>("extendMenu");
    b.Field<&C::requireLoginPopup>("requireLoginPopup");
    b.Method<&C::Start>("Start");
    b.Method<&C::Update>("Update");
    b.Method<&C::OnButtonClick>("OnButtonClick");
    b.Method<&C::OnButtonMove>("OnButtonMove");
    b.Method<&C::OnClipcast>("OnClipcast");
    b.Method<&C::OnAchievement>("OnAchievement");
    b.Method<&C::ZNGameCenterCallback>("ZNGameCenterCallback");
    b.Method<&C::OnGooglePlay>("OnGooglePlay");
    b.Method<&C::OnLeaderBoad>("OnLeaderBoad");
}

void StageSelectButtonUI::Ctor()
{
    ScriptBehaviour::Ctor();
    // The height of tab 0 and the distance between tabs: tabs 0 to 3 lie at y 210, 106, 2 and
    // -102.
    STANDARD = 210;
    MOVE = 104;
}

void StageSelectButtonUI::FoldSideMenu()
{
    VelmoEngine::Animation* menu = Required(extendMenu.Get());
    // An x above -700 counts as folded out. Without this test the closing clip would play again on
    // a menu that is already in.
    if (menu->get_transform()->get_localPosition().x > -700)
        menu->Play(ZN::Str("GoogleExtendMenuOff"));
}

void StageSelectButtonUI::OnButtonClick(int32_t index)
{
    // A click on the current tab makes no sound, leaves the side menu alone and starts no fade.
    if (index == myIndex)
        return;
    PlayUIClip(GameActors::BGMManager::UIType::CLICK);
    FoldSideMenu();
    Required(fadeImage.Get())->get_gameObject()->SetActive(true);
    myIndex = index;
    bClick = true;
    target = STANDARD - (float)index * MOVE;
    const float d = std::fabs(target - Required(button.Get())->get_transform()->get_localPosition().y);
    // A tab within 10 of the highlight keeps the step it had and starts no
    // cover, so it switches no screen.
    if (d < 10)
        return;
    // Both values grow with the distance, so each slide takes 24 frames however far it goes. From
    // tab 0 to tab 3 the distance is 312: the first step is 1.95 and every later one is 0.975
    // longer.
    acc = d / 320;
    speed = d / 160;
    // Starts just above 0, because Update takes 0 or less as a finished fade and would hide the
    // cover at once.
    fFade = 0.01f;
    fFadeSpeed = 0.05f;
    buttonFade = 1;
    buttonFadeSpeed = 0.05f;
}

void StageSelectButtonUI::Update()
{
    if (bClick)
    {
        VelmoEngine::Transform* highlight = Required(button.Get())->get_transform();
        VelmoEngine::Vector3 p = highlight->get_localPosition();
        if (target > p.y)
        {
            // The last step is cut to land exactly on the target. The equality test below relies
            // on that; a full step would overshoot and the highlight would swing back and forth.
            if (target - p.y < speed)
                p.y = target;
            else
                p.y += speed;
        }
        else if (target < p.y)
        {
            if (p.y - target < speed)
                p.y = target;
            else
                p.y -= speed;
        }
        // There, the move is over (also when it started there).
        if (p.y == target)
            bClick = false;
        highlight->set_localPosition(p);
        speed += acc;
    }
    VelmoEngine::UI::Image* cover = Required(fadeImage.Get());
    // Idle or finished: the cover is switched off so that it no longer lies over the screen. The
    // slide above has already had its step by then.
    if (fFade <= 0)
    {
        cover->get_gameObject()->SetActive(false);
        return;
    }
    // Tested before the step is added, so fFade itself stays at 1 or below. It climbs from 0.01 by
    // 0.05 to 0.96; the next step would give 1.01, so the sign turns and the value falls to 0.91.
    // The negative step keeps this branch from running twice in one fade.
    if (fFade + fFadeSpeed > 1)
    {
        // Under the full cover: the screens switch and both fades turn.
        fFadeSpeed = -fFadeSpeed;
        buttonFadeSpeed = -buttonFadeSpeed;
        switch (myIndex)
        {
        case 0:
            SetActive(collection, false);
            SetActive(option, false);
            break;
        case 1:
            SetActive(collection, true);
            SetActive(option, false);
            break;
        case 3:
            SetActive(collection, false);
            SetActive(option, true);
            break;
        // Tab 2 has no case of its own: the fade runs, but both screens stay as they were.
        default:
            break;
        }
    }
    // Subtracted here while the cover's step is added, so the highlight is faintest when the cover
    // is strongest.
    buttonFade -= buttonFadeSpeed;
    fFade += fFadeSpeed;
    SetWhite(cover, fFade);
    SetWhite(Required(button.Get()), buttonFade);
}

void StageSelectButtonUI::OnButtonMove(int32_t index)
{
    // Leaves myIndex, the cover and the screens untouched. A slide still under way ends in the
    // next Update, which finds the highlight on its target.
    FoldSideMenu();
    target = STANDARD - (float)index * MOVE;
    VelmoEngine::Transform* highlight = Required(button.Get())->get_transform();
    VelmoEngine::Vector3 p = highlight->get_localPosition();
    p.y = target;
    highlight->set_localPosition(p);
}

void StageSelectButtonUI::OnClipcast()
{
    FoldSideMenu();
    VideoRecorder::Show();
}

void StageSelectButtonUI::OnAchievement()
{
    if (ZN::ZNGameCenter::isLoggedIn())
        ZN::ZNGameCenter::ShowAchievementUI();
    else
        ZN::ZNGameCenter::SignIn(
            nabrix::MakeDelegate<ZN::ZNGameCenterCallback, &StageSelectButtonUI::ZNGameCenterCallback>(this));
}

void StageSelectButtonUI::ZNGameCenterCallback(bool success)
{
    // Only a failed sign-in shows anything; after a successful one the achievements open with the
    // next click.
    if (!success)
        SetActive(requireLoginPopup, true);
}
