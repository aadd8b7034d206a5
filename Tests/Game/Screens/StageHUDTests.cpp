// The heads-up display's helpers: the burst replayed once, the keys,
// line breaks in texts and a button's press feedback.
#include "Game/Actors/KeyManager.h"
#include "Game/Screens/IndependentAnimationPlay.h"
#include "Game/Screens/StageHUD.h"
#include "Tests/Game/Screens/StageScreensTestSupport.h"

namespace StageHUDTests
{

namespace
{
using namespace ScreensTests;
using GameScreens::ButtonPoint;

using StageHUDTest = StageScreensTest;

// The clip lasts 0.2 s. Two calls before the first frame start one run, which is over after the
// further ten frames of 0.05 s. The third call comes when nothing is playing and still starts
// nothing, so the burst remembers that it has played rather than checking whether it is playing
// now.
TEST_F(StageHUDTest, TheBurstIsReplayedOnceHoweverOftenItIsAsked)
{
    auto* burst = UI<GameScreens::MissionClearAnimation>("Burst");
    burst->light = Img("Light");
    burst->circle = Img("Circle");
    burst->ani = Clips("Burst Clip", {{"MissionClear", 0.2f}});
    burst->Play();
    burst->Play();
    RunFrames(1, 0.05);
    EXPECT_TRUE(burst->ani->get_isPlaying());
    RunFrames(10, 0.05);
    EXPECT_FALSE(burst->ani->get_isPlaying()) << "one replay only";
    burst->Play();
    RunFrames(1, 0.05);
    EXPECT_FALSE(burst->ani->get_isPlaying());
}

// The slots follow the isKeyStage flags and the icons the isGetKey flags. Everything begins
// inactive, so an object found active was switched on by the frame that ran. Key 1 belongs to the
// stage but is not held: its slot shows and its icon does not.
TEST_F(StageHUDTest, KeySlotsFollowTheStagesKeysAndTheHeldOnes)
{
    auto* keys = AddScript<GameActors::KeyManager>(*MakeGameObject("Keys"));
    GameActors::KeyManager::instance = keys;
    auto* hud = UI<GameScreens::InGameKey>("HUD Keys");
    auto* slots = nabrix::ArrayOf<VelmoEngine::GameObject*>::New(3);
    auto* icons = nabrix::ArrayOf<VelmoEngine::GameObject*>::New(3);
    for (int i = 0; i < 3; ++i)
    {
        (*slots)[i] = Managed(MakeGameObject("Slot", false));
        (*icons)[i] = Managed(MakeGameObject("Icon", false));
    }
    hud->keyObject = slots;
    hud->keyIconObject = icons;
    keys->isKeyStage1 = keys->isKeyStage2 = true;
    keys->isGetKey2 = true;
    RunFrames(1);
    EXPECT_TRUE((*slots)[0]->get_activeSelf());
    EXPECT_TRUE((*slots)[1]->get_activeSelf());
    EXPECT_FALSE((*slots)[2]->get_activeSelf());
    EXPECT_FALSE((*icons)[0]->get_activeSelf());
    EXPECT_TRUE((*icons)[1]->get_activeSelf());
    // Reset does not touch this static, so the test clears it by hand.
    GameActors::KeyManager::instance = nullptr;
}

// In the source "\\n" stands for two characters, a backslash and an n, and the expected text has
// one line feed in their place. The replacement happens during a frame, not in set_text, hence the
// RunFrames before the check.
TEST_F(StageHUDTest, ABackslashNInATextBecomesALineBreak)
{
    auto* font = UI<GameScreens::FontSelecter>("Font");
    font->myText = Txt("Text");
    for (auto [text, shown] : {std::pair{"one\\ntwo", "one\ntwo"}, {"plain", "plain"}})
    {
        font->myText->set_text(S(text));
        RunFrames(1);
        EXPECT_EQ(Utf8(font->myText->get_text()), shown);
    }
}

TEST_F(StageHUDTest, APressAnimatesAtTimeScaleZeroAndAColourPressNeedsItsDownFirst)
{
    auto* press = UI<ButtonPoint>("Animated");
    press->aniPoint = Clips("Press", {{"ButtonPointDown", 0.2f}, {"ButtonPointUp", 0.2f}});
    VelmoEngine::Time::set_timeScale(0.0f);
    press->OnPointDownAni();
    EXPECT_TRUE(press->ip1->isPlaying);
    // Three frames of 0.1 s pass the clip's 0.2 s. At time scale 0 the scaled clock stands still,
    // so a press timed by it would still be playing here.
    RunFrames(3, 0.1);
    EXPECT_FALSE(press->ip1->isPlaying) << "it ran its length on the real clock";

    auto* tint = UI<ButtonPoint>("Tinted");
    // Mode 1 tints changeImage instead of playing a clip. The red channel tells the states apart:
    // 1 at rest, 0.5 while pressed, 1 again after the release.
    tint->nMode = 1;
    tint->changeImage = Img("Face");
    tint->color = VelmoEngine::Color{0.5f, 0.5f, 0.5f, 1.0f};
    RunFrames(1);
    tint->OnPointDownAni();
    EXPECT_EQ(tint->changeImage->get_color().r, 1.0f) << "no OnDown(true) before";
    tint->OnDown(true);
    tint->OnPointDownAni();
    EXPECT_EQ(tint->changeImage->get_color().r, 0.5f);
    tint->OnPointUpAni();
    EXPECT_EQ(tint->changeImage->get_color().r, 1.0f);
}
} // namespace
} // namespace StageHUDTests
