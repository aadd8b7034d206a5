#pragma once
// The options panel of the stage-select scene: music, sound and recording
// toggles whose images fade to the new state (a toggle pressed mid-fade
// turns back from where it is), the move-speed selector cycling 10, 25 and
// 40 (its text changes at the bottom of its fade), and the share, more
// games, contact and credits buttons. Every change is stored at once. The
// Twitter keys, the cross-promotion credentials and the pages it opens
// come from the services configuration; without them Twitter is not set
// up and cross-promotion stays idle, while the analytics events still go.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine::UI
{
struct Image;
struct Text;
} // namespace VelmoEngine::UI

namespace ZN
{
struct ZNTwitter;
}

namespace GameScreens
{
struct OptionUI : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(OptionUI);
    using Text = VelmoEngine::UI::Text;
    using Image = VelmoEngine::UI::Image;
    nabrix::Ref<ZN::ZNTwitter> twitter;
    nabrix::Ref<Text> option, social, bgm, sfx, recode, contact, credit, twitterText, facebookText,
        moreGamesText, textMoveSpeedTitle;
    nabrix::Ref<Image> BGMImage, SFXImage, RecodeImage;
    nabrix::Ref<Text> textMoveSpeed;
    nabrix::Ref<Text> ver;
    nabrix::Ref<VelmoEngine::GameObject> left, right;
    int32_t nPreMoveSpeed;
    bool bTextFade;
    float fTextFade, fTextSpeed;
    bool bBGMFade;
    float fBGMFade, fBGMFadeSpeed;
    bool bSFXFade;
    float fSFXFade, fSFXFadeSpeed;
    bool bRecedeFade;
    float fRecodeFade, fRecodeFadeSpeed;

    void Ctor();
    void Start();
    void OnEnable();
    void Update();
    void OnBGM();
    void OnSFX();
    void OnRecode();
    void OnMoveSpeed(bool bLeft);
    void OnContactUs();
    void OnCredit();
    void OnFacebook();
    void OnTwitter();
    void OnMoreGames();
    void UpdateMoveSpeedText();

    // The next move speed of the cycle 10, 25, 40; above 40 stays.
    static int32_t NextMoveSpeed(int32_t speed, bool bLeft);
    // The tweet page's address for the configured host, share link and
    // hashtag.
    static std::string TweetAddress(System::String* text);
};
} // namespace GameScreens
