/*
 * Drives the options panel: handlers change the static settings in UserData, save them and start a
 * short fade that Update then carries out frame by frame. OnEnable copies the settings into the
 * images and fade levels, so each fade starts from what is on show. The three toggles share one
 * set of helpers, each with its own running flag, level and signed speed. The move speed text
 * fades out, changes while invisible and fades in again. The social and contact buttons take their
 * addresses from the services configuration and open nothing when the address is empty.
 */
#include "Game/Screens/OptionUI.h"

#include "Game/Data/LocalText.h"
#include "Game/Data/UserData.h"
#include "Game/Online/ZNFacebook.h"
#include "Game/Online/ZNTwitter.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/WWW.h"
#include "Platform/CrossPromotion/CrossPromotion.h"
#include "Platform/GameAnalytics/GA.h"
#include "Runtime/Platform/iOS/ServicesConfig.h"

using GameActors::BGMManager;
using GameData::UserData;
using GameScreens::OptionUI;

NABRIX_DEFINE_CLASS(OptionUI, VelmoEngine::ScriptBehaviour, "Game", "", "OptionUI")
{
    using C = OptionUI;
    b.Constructor<&C::Ctor>();
    b.Field<&C::twitter>("twitter");
    b.Field<&C::option>("option");
    b.Field<&C::social>("social");
    b.Field<&C::bgm>("bgm");
    b.Field<&C::sfx>("sfx");
    b.Field<&C::recode>("recode");
    b.Field<&C::contact>("contact");
    b.Field<&C::credit>("credit");
    b.Field<&C::twitterText>("twitterText");
    b.Field<&C::facebookText>("facebookText");
    b.Field<&C::moreGamesText>("moreGamesText");
    b.Field<&C::textMoveSpeedTitle>("textMoveSpeedTitle");
    b.Field<&C::BGMImage>("BGMImage");
    b.Field<&C::SFXImage>("SFXImage");
    b.Field<&C::RecodeImage>("RecodeImage");
    b.Field<&C::textMoveSpeed>("textMoveSpeed");
    b.Field<&C::ver>("ver");
    b.Field<&C::left>("left");
    b.Field<&C::right>("right");
    b.Field<&C::nPreMoveSpeed>("nPreMoveSpeed", nabrix::kFieldAttrPrivate);
    b.Field<&C::bTextFade>("bTextFade", nabrix::kFieldAttrPrivate);
    b.Field<&C::fTextFade>("fTextFade", nabrix::kFieldAttrPrivate);
    b.Field<&C::fTextSpeed>("fTextSpeed", nabrix::kFieldAttrPrivate);
    b.Field<&C::bBGMFade>("bBGMFade", nabrix::kFieldAttrPrivate);
    b.Field<&C::fBGMFade>("fBGMFade", nabrix::kFieldAttrPrivate);
    b.Field<&C::fBGMFadeSpeed>("fBGMFadeSpeed", nabrix::kFieldAttrPrivate);
    b.Field<&C::bSFXFade>("bSFXFade", nabrix::kFieldAttrPrivate);
    b.Field<&C::fSFXFade>("fSFXFade", nabrix::kFieldAttrPrivate);
    b.Field<&C::fSFXFadeSpeed>("fSFXFadeSpeed", nabrix::kFieldAttrPrivate);
    b.Field<&C::bRecedeFade>("bRecedeFade", nabrix::kFieldAttrPrivate);
    b.Field<&C::fRecodeFade>("fRecodeFade", nabrix::kFieldAttrPrivate);
    b.Field<&C::fRecodeFadeSpeed>("fRecodeFadeSpeed", nabrix::kFieldAttrPrivate);
    b.Method<&C::Start>("Start");
    b.Method<&C::OnEnable>("OnEnable");
    b.Method<&C::Update>("Update");
    b.Method<&C::OnBGM>("OnBGM");
    b.Method<&C::OnSFX>("OnSFX");
    b.Method<&C::OnRecode>("OnRecode");
    b.Method<&C::OnMoveSpeed>("OnMoveSpeed");
    b.Method<&C::OnContactUs>("OnContactUs");
    b.Method<&C::OnCredit>("OnCredit");
    b.Method<&C::OnFacebook>("OnFacebook");
    b.Method<&C::OnTwitter>("OnTwitter");
    b.Method<&C::OnMoreGames>("OnMoreGames");
    b.Method<&C::UpdateMoveSpeedText>("UpdateMoveSpeedText");
}

namespace
{
using VelmoEngine::Color;

System::String* Shared(int32_t id)
{
    return GameData::LocalTextData::GetLocalText(id, ZN::Str("system"));
}

void Click()
{
    GameScreens::PlayUIClip(BGMManager::UIType::CLICK);
}

// The toggle image's look for a setting when the panel is shown.
void ShowToggle(VelmoEngine::UI::Image* image, bool on, float& level)
{
    // Sets the level along with the colour, so that a later fade carries on from the shown state.
    GameScreens::Required(image)->set_color(on ? Color{1, 1, 1, 1} : Color{0, 0, 0, 1});
    level = on ? 1.0f : 0.0f;
}

// Gives the speed the sign of the new setting and leaves the level alone, so a second tap in
// mid-fade turns the fade round from its current brightness.
void StartToggleFade(bool on, bool& running, float& speed)
{
    running = true;
    if ((on && speed < 0) || (!on && speed > 0))
        speed = -speed;
}

void StepToggleFade(VelmoEngine::UI::Image* image, bool& running, float& level, float speed)
{
    if (!running)
        return;
    // At a speed of 0.1 a full fade takes about ten frames.
    level += speed;
    GameScreens::Required(image)->set_color(Color{level, level, level, 1});
    // Float steps rarely hit the limit exactly, so the level is pinned to 1 or 0 and the fade
    // stops there.
    if (level >= 1)
    {
        image->set_color(Color{1, 1, 1, 1});
        level = 1;
        running = false;
    }
    else if (level <= 0)
    {
        image->set_color(Color{1, 1, 1, 0});
        level = 0;
        running = false;
    }
}

// An empty address means the service is not configured, and the tap then opens nothing.
void Open(const std::string& address)
{
    if (!address.empty())
        VelmoEngine::Application::OpenURL(ZN::Str(address));
}
} // namespace

void OptionUI::Ctor()
{
    ScriptBehaviour::Ctor();
    // The speed text starts fully visible, so its first fade has to run downwards.
    fTextFade = 1.0f;
    fTextSpeed = -0.2f;
    fBGMFadeSpeed = 0.1f;
    fSFXFadeSpeed = 0.1f;
    fRecodeFadeSpeed = 0.1f;
}

void OptionUI::Start()
{
    // Facebook may already be set up when this panel starts, so it is initialised only if needed.
    if (!ZN::ZNFacebook::get_isInit())
        ZN::ZNFacebook::Init();
    const ServicesConfig& config = GetServicesConfig();
    // Twitter needs both the scene object and the two keys; if one is missing it is left
    // uninitialised.
    if (VelmoEngine::Object::op_Implicit(twitter.Get()) && !config.twitterConsumerKey.empty() &&
        !config.twitterConsumerSecret.empty())
    {
        twitter->SetKeys(ZN::Str(config.twitterConsumerKey), ZN::Str(config.twitterConsumerSecret));
        twitter->Initialize();
    }
    // The app opening is reported only after a successful Init.
    if (CrossPromotion::Init(config.crossPromotionToken, config.crossPromotionSecret, ""))
        CrossPromotion::AppOpen();
    // The table holds the addresses of the reference fields with their row in the "system" column,
    // so a new caption needs just one more entry here.
    const std::pair<nabrix::Ref<Text>*, int32_t> captions[] = {{&option, 3},
                                                               {&social, 4},
                                                               {&bgm, 5},
                                                               {&sfx, 6},
                                                               {&contact, 7},
                                                               {&credit, 8},
                                                               {&facebookText, 26},
                                                               {&twitterText, 27},
                                                               {&textMoveSpeedTitle, 30},
                                                               {&moreGamesText, 31},
                                                               {&recode, 32}};
    for (const auto& [text, row] : captions)
        Required(text->Get())->set_text(LocalRow(row, "system"));
    // The version shown is a literal, so it has to be changed by hand.
    Required(ver.Get())->set_text(ZN::Str("1.1"));
}

void OptionUI::OnEnable()
{
    ShowToggle(BGMImage, UserData::enableBGM, fBGMFade);
    ShowToggle(SFXImage, UserData::enableSFX, fSFXFade);
    ShowToggle(RecodeImage, UserData::enableRecode, fRecodeFade);
    nPreMoveSpeed = UserData::moveSpeed;
    UpdateMoveSpeedText();
}

// Turns the stored speed into its label: up to 10 is X 1, up to 25 is X 2 and up to 40 is X 3.
// Above 40 the label keeps its last text.
void OptionUI::UpdateMoveSpeedText()
{
    const int32_t speed = UserData::moveSpeed;
    const char* text = speed < 11 ? "X 1" : speed < 26 ? "X 2" : speed <= 40 ? "X 3" : nullptr;
    if (text != nullptr)
        Required(textMoveSpeed.Get())->set_text(ZN::Str(text));
}

// Steps through 10, 25 and 40 as a ring: right from 40 gives 10, left from 10 gives 40. A value in
// between counts as the next stop up, so 17 goes to 40 on the right and to 10 on the left. Above
// 40 the speed is returned unchanged.
int32_t OptionUI::NextMoveSpeed(int32_t speed, bool bLeft)
{
    if (speed > 40)
        return speed;
    if (speed <= 10)
        return bLeft ? 40 : 25;
    if (speed <= 25)
        return bLeft ? 10 : 40;
    return bLeft ? 25 : 10;
}

void OptionUI::Update()
{
    if (bTextFade)
    {
        // From 1 at -0.2 a frame, the text is gone after about five frames and back after about
        // five more.
        fTextFade += fTextSpeed;
        Text* text = Required(textMoveSpeed.Get());
        text->set_color(Color{1, 1, 1, fTextFade});
        if (fTextFade >= 1)
        {
            text->set_color(Color{1, 1, 1, 1});
            // Points the speed downwards again, ready for the next change.
            fTextSpeed = -fTextSpeed;
            fTextFade = 1;
            bTextFade = false;
        }
        else if (fTextFade <= 0)
        {
            // The label changes only here, at zero alpha, so the switch is not seen. The running
            // flag stays set and the reversed speed brings the new text in.
            UpdateMoveSpeedText();
            text->set_color(Color{1, 1, 1, 0});
            fTextSpeed = -fTextSpeed;
            fTextFade = 0;
        }
    }
    StepToggleFade(BGMImage, bBGMFade, fBGMFade, fBGMFadeSpeed);
    StepToggleFade(SFXImage, bSFXFade, fSFXFade, fSFXFadeSpeed);
    StepToggleFade(RecodeImage, bRecedeFade, fRecodeFade, fRecodeFadeSpeed);
}

void OptionUI::OnBGM()
{
    Click();
    // The setting is flipped before the save, the music switch and the fade, because all three go
    // by the new value.
    UserData::enableBGM = !UserData::enableBGM;
    UserData::SaveUserTable(nullptr);
    BGMManager* music = BGMManager::instance.Get();
    // Without a music manager the setting is still saved and the image still fades; only the
    // switch is skipped.
    if (VelmoEngine::Object::op_Implicit(music))
        music->SwitchBGM(UserData::enableBGM);
    else
        VelmoEngine::Debug::Log(ZN::Str("BGMManager null exception"));
    StartToggleFade(UserData::enableBGM, bBGMFade, fBGMFadeSpeed);
}

void OptionUI::OnSFX()
{
    Click();
    UserData::enableSFX = !UserData::enableSFX;
    UserData::SaveUserTable(nullptr);
    // No manager is called here, unlike for the music: the change consists of the flag and its
    // saved copy.
    StartToggleFade(UserData::enableSFX, bSFXFade, fSFXFadeSpeed);
}

void OptionUI::OnRecode()
{
    Click();
    UserData::enableRecode = !UserData::enableRecode;
    UserData::SaveUserTable(nullptr);
    StartToggleFade(UserData::enableRecode, bRecedeFade, fRecodeFadeSpeed);
}

void OptionUI::OnMoveSpeed(bool bLeft)
{
    Click();
    nPreMoveSpeed = UserData::moveSpeed;
    SetActive(left, true);
    SetActive(right, true);
    // The new speed counts and is saved at once, although its label appears only when the fade
    // reaches zero.
    UserData::moveSpeed = NextMoveSpeed(UserData::moveSpeed, bLeft);
    // A tap while the text is fading in must send it down again, or the fade would end at 1
    // without passing the point where the label is refreshed.
    if (fTextSpeed > 0)
        fTextSpeed = -fTextSpeed;
    bTextFade = true;
    UserData::SaveUserTable(nullptr);
}

void OptionUI::OnContactUs()
{
    Click();
    Open(GetServicesConfig().contactURL);
}

void OptionUI::OnCredit()
{
    Click();
    PlayBGM(BGMManager::BGMType::THEME);
}

void OptionUI::OnFacebook()
{
    GA_Design::NewEvent("Social:Facebook", 1.0f);
    Click();
    // Posting requires a login. Without one this tap only starts it, and nothing here posts
    // afterwards, so the user taps again.
    if (ZN::ZNFacebook::get_isLogin())
        ZN::ZNFacebook::Post(nullptr, nullptr, ZN::Str(GetServicesConfig().storeURL), Shared(50), Shared(51),
                             Shared(52), nullptr, nullptr);
    else
        ZN::ZNFacebook::Login(ZN::Str("publish_actions,public_profile"));
}

// Builds the address of the tweet form, or an empty string when no host is configured, which Open
// then ignores.
std::string OptionUI::TweetAddress(System::String* text)
{
    const ServicesConfig& config = GetServicesConfig();
    if (config.tweetHost.empty())
        return std::string();
    // The text and the shared address are escaped because an & or # inside them would cut the
    // query short. The host and the hashtag go in as they are, so the configuration must hold them
    // ready for use.
    return "https://" + config.tweetHost +
           "/intent/tweet?text=" + ZN::Utf8(VelmoEngine::WWW::EscapeURL(text).Get()) +
           "&url=" + ZN::Utf8(VelmoEngine::WWW::EscapeURL(ZN::Str(config.shareURL)).Get()) +
           "&hashtags=" + config.hashtag;
}

void OptionUI::OnTwitter()
{
    // Recorded before the address is built, so it counts taps, including those that open nothing.
    GA_Design::NewEvent("Social:Twitter", 1.0f);
    Click();
    Open(TweetAddress(Shared(50)));
}

void OptionUI::OnMoreGames()
{
    GA_Design::NewEvent("Social:MoreGames", 1.0f);
    CrossPromotion::ContentRequest("more_games_only", true, true);
}
