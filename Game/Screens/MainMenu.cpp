/*
 * Runs the title screen from Update in two stages. The logos fade in from the first frame,
 * download finished or not; once loadCMS reports bTolvane, a one-time block switches the effects
 * on and sets bInit, and later frames then move, fade and pulse them. Start must make sure the
 * text tables are loaded before it fills any text, because the texts are read from them.
 * PlaceZombies is called on each of those later frames but deals a new line-up only when its three
 * animations have stopped. Fades advance by a fixed amount per frame, while the drift and the
 * pulsing prompt follow delta time.
 */
#include "Game/Screens/MainMenu.h"

#include "Game/Data/BaseTables.h"
#include "Game/Data/DataIOManager.h"
#include "Game/Data/LoadCMS.h"
#include "Game/Data/UserData.h"
#include "Game/Online/ZNGameCenter.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/Stage/GameManager.h"
#include "Game/ZN/ZNPlatform.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/Notifications.h"
#include "Managed/VelmoEngine/Random.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/GameAnalytics/GA.h"
#include "Platform/Nabrix/Corlib/DateTime.h"

#include <cmath>

using GameScreens::MainMenu;
using VelmoEngine::Vector3;

NABRIX_DEFINE_CLASS(MainMenu, VelmoEngine::ScriptBehaviour, "Game", "", "MainMenu")
{
    b.Constructor<&MainMenu::Ctor>();
    b.Field<&MainMenu::logo>("logo");
    b.Field<&MainMenu::logo2>("logo2");
    b.Field<&MainMenu::logo_on>("logo_on");
    b.Field<&MainMenu::logo2_on>("logo2_on");
    b.Field<&MainMenu::effect1>("effect1");
    b.Field<&MainMenu::effect3>("effect3");
    b.Field<&MainMenu::effect4>("effect4");
    b.Field<&MainMenu::effect2_1>("effect2_1");
    b.Field<&MainMenu::effect2_3>("effect2_3");
    b.Field<&MainMenu::effect2_4>("effect2_4");
    b.Field<&MainMenu::tap>("tap");
    b.Field<&MainMenu::copy>("copy");
    b.Field<&MainMenu::loadCMS>("loadCMS");
    b.Field<&MainMenu::stageselect>("stageselect");
    b.Field<&MainMenu::shakeCam>("shakeCam");
    b.Field<&MainMenu::shakeCam2>("shakeCam2");
    b.Field<&MainMenu::titleNoNetwork>("titleNoNetwork");
    b.Field<&MainMenu::textNoNetwork>("textNoNetwork");
    b.Field<&MainMenu::systemNoNetwork>("systemNoNetwork");
    b.Field<&MainMenu::titleUnstableNetwork>("titleUnstableNetwork");
    b.Field<&MainMenu::textUnstableNetwork>("textUnstableNetwork");
    b.Field<&MainMenu::systemUnstableNetwork>("systemUnstableNetwork");
    b.Field<&MainMenu::titleNoResponseNetwork>("titleNoResponseNetwork");
    b.Field<&MainMenu::textNoResponseNetwork>("textNoResponseNetwork");
    b.Field<&MainMenu::systemNoResponseNetwork>("systemNoResponseNetwork");
    b.Field<&MainMenu::zombie>("zombie");
    b.Field<&MainMenu::rainEffect>("rainEffect");
    b.Field<&MainMenu::bStartGame>("bStartGame");
    b.Field<&MainMenu::bInit>("bInit");
    b.Field<&MainMenu::alphaRadius>("alphaRadius");
    b.Field<&MainMenu::nAdd>("nAdd");
    b.Field<&MainMenu::fFade>("fFade");
    b.Field<&MainMenu::fLogoFade>("fLogoFade");
    b.Field<&MainMenu::frontAlpha>("frontAlpha");
    b.Field<&MainMenu::num1>("num1");
    b.Method<&MainMenu::Start>("Start");
    b.Method<&MainMenu::Update>("Update");
    b.Method<&MainMenu::OnExit>("OnExit");
}

namespace
{
using VelmoEngine::GameObject;

void SetText(VelmoEngine::UI::Text* text, int32_t row, const char* column)
{
    GameScreens::Required(text)->set_text(GameScreens::LocalRow(row, column));
}

GameObject* ObjectOf(VelmoEngine::Component* component)
{
    return GameScreens::Required(component)->get_gameObject();
}

// Reads the whole position and writes it back, so y and z stay as they were.
void SetLocalX(VelmoEngine::Component* component, float x)
{
    VelmoEngine::Transform* t = GameScreens::Required(component)->get_transform();
    Vector3 p = t->get_localPosition();
    p.x = x;
    t->set_localPosition(p);
}
} // namespace

void MainMenu::Ctor()
{
    ScriptBehaviour::Ctor();
    // Three halves of pi, where the sine is -1: the prompt's alpha, (sin + 1) / 2, therefore
    // starts at 0 and rises.
    alphaRadius = 4.712389f;
    // With 1 the drift runs towards negative x, since Update multiplies it by -10; -1 sends it
    // back.
    nAdd = 1;
    // Divides the alpha of the second layer of logos and effects: a full fade of 1 gives that
    // layer 0.25.
    frontAlpha = 4.0f;
    // No zombie has led yet; PlaceZombies skips its repeat test while this is negative.
    num1 = -1;
}

void MainMenu::Start()
{
    VelmoEngine::Debug::Log(ZN::Str("Start MainMenu"));
    // Started on its own (-scene MainMenu), the logo has not loaded the
    // game's tables and fonts: the title does it.
    if (GameData::DataContainer::localTextDataInfoTableList.Get() == nullptr ||
        GameData::DataContainer::localTextDataInfoTableList->get_Count() == 0)
    {
        GameStage::GameManager::FontInit();
        GameData::DataIOManager::LoadBaseAll();
    }
    SetText(tap, 0, "system");
    // Row 15 titles two of the popups and row 25 serves all three, so editing either row changes
    // several popups.
    SetText(titleNoNetwork, 15, "popup");
    SetText(textNoNetwork, 16, "popup");
    SetText(systemNoNetwork, 25, "system");
    SetText(titleUnstableNetwork, 15, "popup");
    SetText(textUnstableNetwork, 18, "popup");
    SetText(systemUnstableNetwork, 25, "system");
    SetText(titleNoResponseNetwork, 19, "popup");
    SetText(textNoResponseNetwork, 20, "popup");
    SetText(systemNoResponseNetwork, 25, "system");
    if (IsFirstLaunch())
        GA_User::NewUser(GA_Gender::Undefined, 2015, 0);
    ZN::ZNGameCenter::SignIn();
    // The reminder fires five days after the last visit of the title.
    VelmoEngine::NotificationServices::CancelAllLocalNotifications();
    // The pending notifications are cancelled first, so repeated visits push one reminder back
    // instead of piling up several.
    auto* reminder = nabrix::New<VelmoEngine::LocalNotification>();
    reminder->set_fireDate(System::DateTime::get_Now().AddSeconds(432000.0));
    reminder->set_alertBody(LocalRow(34, "system"));
    reminder->set_soundName(ZN::Str("alert.wav"));
    VelmoEngine::NotificationServices::ScheduleLocalNotification(reminder);
}

void MainMenu::Update()
{
    if (fLogoFade < 1)
    {
        SetWhite(logo, fLogoFade);
        SetWhite(logo2, fLogoFade / frontAlpha);
        fLogoFade += 0.005f;
        // Added float steps can land slightly past 1, so the last one writes the exact end values,
        // 1 and 0.25.
        if (fLogoFade >= 1)
        {
            SetWhite(logo, 1);
            SetWhite(logo2, 1 / frontAlpha);
        }
    }
    // Polled each frame until the download flag is up, then done once: without bInit both shake
    // animations would be started again on every frame.
    if (!bInit && Required(loadCMS.Get())->bTolvane)
    {
        for (VelmoEngine::Component* c :
             {(VelmoEngine::Component*)effect1.Get(), (VelmoEngine::Component*)effect3.Get(),
              (VelmoEngine::Component*)effect4.Get(), (VelmoEngine::Component*)effect2_1.Get(),
              (VelmoEngine::Component*)effect2_3.Get(), (VelmoEngine::Component*)effect2_4.Get(),
              (VelmoEngine::Component*)copy.Get()})
            ObjectOf(c)->SetActive(true);
        SetActive(stageselect, true);
        bInit = true;
        Required(shakeCam.Get())->Play(ZN::Str("ef_logo_shake"));
        Required(shakeCam2.Get())->Play(ZN::Str("ef_logo_shake"));
        SetActive(rainEffect, true);
    }
    // Stands before the bInit return, so the exit popup can be opened during the download too;
    // bStartGame turns it off.
    if (!bStartGame && VelmoEngine::Input::GetKeyDown(VelmoEngine::KeyCode::Escape))
        ::ZNPlatform::ShowGameExitPopup(LocalRow(10, "system"), LocalRow(11, "system"));
    if (!bInit)
        return;
    PlaceZombies();
    // The drifting effect turns at -170 and 170.
    const float step = VelmoEngine::Time::get_deltaTime() * -10.0f * (float)nAdd;
    // With nAdd at 1 and a frame of 0.02 s the step is -0.2, which makes ten units a second.
    VelmoEngine::Transform* drift = Required(effect4.Get())->get_transform();
    Vector3 p = drift->get_localPosition();
    p.x += step;
    drift->set_localPosition(p);
    // Placed from effect4's position, one step further along, rather than moved on its own, so the
    // two layers cannot drift apart.
    Required(effect2_4.Get())->get_transform()->set_localPosition(Vector3{p.x + step, p.y, p.z});
    // The direction is set rather than flipped: if the effect is still beyond the limit on the
    // next frame, it keeps heading back instead of turning again.
    if (p.x <= -170)
        nAdd = -1;
    else if (p.x >= 170)
        nAdd = 1;
    // Takes about 500 frames to reach 1 and is held there, as every alpha below is derived from
    // it.
    fFade += 0.002f;
    if (fFade > 1)
        fFade = 1;
    SetAlpha(effect1, fFade);
    SetAlpha(effect3, fFade);
    SetWhite(effect4, fFade);
    SetWhite(logo_on, fFade);
    // The second layer borrows the tint of effect1 and effect3 and replaces just the alpha, so
    // recolouring those two recolours both layers.
    VelmoEngine::Color c1 = effect1->get_color();
    VelmoEngine::Color c3 = effect3->get_color();
    c1.a = fFade / frontAlpha;
    c3.a = fFade / frontAlpha;
    Required(effect2_1.Get())->set_color(c1);
    Required(effect2_3.Get())->set_color(c3);
    SetWhite(effect2_4, fFade / frontAlpha);
    SetWhite(logo2_on, fFade / frontAlpha);
    // Runs at twice the pace of the effects: the foot line is fully visible when fFade reaches
    // 0.5, after about 250 frames.
    const float copyAlpha = std::min(fFade * 2, 1.0f);
    SetWhite(copy, copyAlpha);
    // The prompt waits until fFade passes 0.15, about 75 frames after the effects came on.
    if (copyAlpha > 0.3f)
    {
        ObjectOf(tap)->SetActive(true);
        SetWhite(tap, (std::sin(alphaRadius) + 1) * 0.5f);
        // Two radians a second, so one pulse from dark to bright and back lasts about 3.1 seconds.
        alphaRadius += VelmoEngine::Time::get_deltaTime() * 2;
    }
}

// Deals the three zombies into a random order and restarts them. Called every frame, it does
// nothing while any of the three is still playing, so a line-up lasts as long as its longest
// animation.
void MainMenu::PlaceZombies()
{
    nabrix::ArrayOf<VelmoEngine::Animation*>* zombies = Required(zombie.Get());
    // The indices 0 to 2 are used below without further tests; entries beyond the third are
    // ignored.
    if (zombies->Length() < 3)
        nabrix::RaiseIndexOutOfRange();
    for (int32_t i = 0; i < 3; ++i)
        if (Required((*zombies)[i])->get_isPlaying())
            return;
    for (int32_t i = 0; i < 3; ++i)
        ObjectOf((*zombies)[i])->SetActive(false);
    // The zombie in front (x = 0) is never the same one twice running.
    int32_t first = VelmoEngine::Random::Range(0, 3);
    // Example: if zombie 2 led last time, the draw repeats until it gives 0 or 1.
    while (num1 >= 0 && first == num1)
        first = VelmoEngine::Random::Range(0, 3);
    num1 = first;
    int32_t second = VelmoEngine::Random::Range(0, 3);
    while (second == num1)
        second = VelmoEngine::Random::Range(0, 3);
    // Two indices are taken by now, so this loop can end on one value only. With first 0 and
    // second 2, third is 1.
    int32_t third = VelmoEngine::Random::Range(0, 3);
    while (third == num1 || third == second)
        third = VelmoEngine::Random::Range(0, 3);
    const int32_t order[3] = {first, second, third};
    const float xs[3] = {0, -15, -30};
    // For the order 0, 2, 1, zombie 0 stands at x 0, zombie 2 at -15 and zombie 1 at -30.
    for (int32_t i = 0; i < 3; ++i)
    {
        VelmoEngine::Animation* z = (*zombies)[order[i]];
        ObjectOf(z)->SetActive(true);
        z->Play();
        SetLocalX(z, xs[i]);
    }
}

void MainMenu::OnExit()
{
    VelmoEngine::Application::Quit();
}
