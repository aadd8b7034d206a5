/*
 * Reacts to calls and polled state on the stage screen. The clear burst, the key display and the
 * text watcher do their work in per-frame updates, so a call such as the burst's Play only sets a
 * flag that the next update acts on. The button feedback runs the other way: its handlers start a
 * clip or set a colour at once. In colour mode a press needs OnDown(true) before OnPointDownAni,
 * and the release gives back the colour which that press saved.
 */
#include "Game/Screens/StageHUD.h"

#include "Game/Actors/KeyManager.h"
#include "Game/Screens/IndependentAnimationPlay.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/Stage/GameManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"

using GameScreens::ButtonPoint;
using GameScreens::FontSelecter;
using GameScreens::InGameKey;
using GameScreens::MissionClearAnimation;

NABRIX_DEFINE_CLASS(MissionClearAnimation, VelmoEngine::ScriptBehaviour, "Game", "", "MissionClearAnimation")
{
    b.Field<&MissionClearAnimation::light>("light");
    b.Field<&MissionClearAnimation::circle>("circle");
    b.Field<&MissionClearAnimation::ani>("ani");
    b.Field<&MissionClearAnimation::bPlayOnce>("bPlayOnce", nabrix::kFieldAttrPrivate);
    b.Field<&MissionClearAnimation::nPlayCount>("nPlayCount", nabrix::kFieldAttrPrivate);
    b.Method<&MissionClearAnimation::Start>("Start");
    b.Method<&MissionClearAnimation::Update>("Update");
    b.Method<&MissionClearAnimation::Play>("Play");
}

NABRIX_DEFINE_CLASS(InGameKey, VelmoEngine::ScriptBehaviour, "Game", "", "InGameKey")
{
    b.Field<&InGameKey::keyObject>("keyObject");
    b.Field<&InGameKey::keyIconObject>("keyIconObject");
    b.Method<&InGameKey::Start>("Start");
    b.Method<&InGameKey::Update>("Update");
}

NABRIX_DEFINE_CLASS(FontSelecter, VelmoEngine::ScriptBehaviour, "Game", "", "FontSelecter")
{
    b.Field<&FontSelecter::myText>("myText");
    b.Method<&FontSelecter::Start>("Start");
    b.Method<&FontSelecter::Update>("Update");
}

NABRIX_DEFINE_CLASS(ButtonPoint, VelmoEngine::ScriptBehaviour, "Game", "", "ButtonPoint")
{
    b.Field<&ButtonPoint::nMode>("nMode");
    b.Field<&ButtonPoint::aniPoint>("aniPoint");
    b.Field<&ButtonPoint::changeImage>("changeImage");
    b.Field<&ButtonPoint::color>("color");
    b.Field<&ButtonPoint::ip1>("ip1", nabrix::kFieldAttrPrivate);
    b.Field<&ButtonPoint::ip2>("ip2", nabrix::kFieldAttrPrivate);
    b.Field<&ButtonPoint::preColor>("preColor", nabrix::kFieldAttrPrivate);
    b.Field<&ButtonPoint::bDown>("bDown", nabrix::kFieldAttrPrivate);
    b.Constructor<&ButtonPoint::Ctor>();
    b.Method<&ButtonPoint::Start>("Start");
    b.Method<&ButtonPoint::Update>("Update");
    b.Method<&ButtonPoint::OnPointDownAni>("OnPointDownAni");
    b.Method<&ButtonPoint::OnPointUpAni>("OnPointUpAni");
    b.Method<&ButtonPoint::OnDown>("OnDown");
}

void MissionClearAnimation::Update()
{
    // The burst's clip animates the z scale as the images' transparency.
    SetWhite(light, Required(light.Get())->get_transform()->get_localScale().z);
    SetWhite(circle, Required(circle.Get())->get_transform()->get_localScale().z);
    // Three conditions start the clip: Play was called, the count is still 0 and no clip is
    // running. The count then goes from 0 to 1, so the clip starts once however often Play is
    // called afterwards.
    if (bPlayOnce && nPlayCount <= 0 && !Required(ani.Get())->get_isPlaying())
    {
        nPlayCount += 1;
        ani->Play();
    }
}

void MissionClearAnimation::Play()
{
    // Only arms the burst; the clip itself starts in the next Update that finds ani idle.
    bPlayOnce = true;
}

void InGameKey::Update()
{
    GameActors::KeyManager* keys = Required(GameActors::KeyManager::instance.Get());
    // Slot i of both arrays belongs to entry i of keyObject and keyIconObject, so isKeyStage2 and
    // isGetKey2 drive index 1. Both are set every frame, which also hides an object again when its
    // flag drops.
    const bool stageKeys[3] = {keys->isKeyStage1, keys->isKeyStage2, keys->isKeyStage3};
    const bool heldKeys[3] = {keys->isGetKey1, keys->isGetKey2, keys->isGetKey3};
    for (int32_t i = 0; i < 3; ++i)
    {
        SetActive(At(keyObject, i), stageKeys[i]);
        SetActive(At(keyIconObject, i), heldKeys[i]);
    }
}

void FontSelecter::Start()
{
    // Before the logo has loaded the language's fonts (a stage started on
    // its own) there is none to give: the text keeps the scene's font
    // rather than losing every glyph.
    if (myText.Get() != nullptr && GameStage::GameManager::FONT_NOW.Get() != nullptr)
        myText->set_font(GameStage::GameManager::FONT_NOW);
}

void FontSelecter::Update()
{
    const std::string text = ZN::Utf8(Required(myText.Get())->get_text());
    // The text is set only when it holds a backslash followed by the letter n. One rewrite removes
    // every such pair and cannot form a new one, so later frames stop here until the text is
    // changed.
    if (text.find("\\n") == std::string::npos)
        return;
    std::string broken;
    broken.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Five characters such as A, B, backslash, n, C become four with a real line break in the
        // middle. The length check keeps a lone backslash at the end of the text. Going byte by
        // byte is fine in UTF-8, where neither character occurs inside a longer sequence.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n')
        {
            broken += '\n';
            ++i;
        }
        else
            broken += text[i];
    }
    myText->set_text(ZN::Str(broken));
}

void ButtonPoint::Ctor()
{
    // Press and release each get a player of their own, so neither overwrites the other's
    // progress.
    ip1 = nabrix::New<IndependentAnimationPlay>();
    ip2 = nabrix::New<IndependentAnimationPlay>();
}

void ButtonPoint::Start()
{
    if (ip1.Get() == nullptr)
        Ctor(); // a scene's data brings the players empty
    if (changeImage.Get() != nullptr)
        preColor = changeImage->get_color();
}

void ButtonPoint::OnPointDownAni()
{
    if (nMode == 0)
    {
        // Stops and rewinds the player by hand, so a press during a running clip hands Play an
        // idle player at time 0.
        ip1->isPlaying = false;
        ip1->progressTime = ip1->lastTime = 0.0f;
        StartCoroutine(ip1->Play(aniPoint, ZN::Str("ButtonPointDown"), false, nullptr));
    }
    else if (nMode == 1 && bDown)
    {
        // Taken at each press, not just in Start, so a colour that was changed in between comes
        // back on release.
        preColor = Required(changeImage.Get())->get_color();
        changeImage->set_color(color);
    }
}

void ButtonPoint::OnPointUpAni()
{
    if (nMode == 0)
    {
        ip2->isPlaying = false;
        ip2->progressTime = ip2->lastTime = 0.0f;
        StartCoroutine(ip2->Play(aniPoint, ZN::Str("ButtonPointUp"), false, nullptr));
    }
    else if (nMode == 1)
        Required(changeImage.Get())->set_color(preColor);
}

void ButtonPoint::OnDown(bool _bDown)
{
    // Read by the colour mode's press only; the clip mode ignores it.
    bDown = _bDown;
}
