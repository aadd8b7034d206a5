// The logo screen's timing: 25 frames in, 2.5 seconds held, 25 frames out,
// and "MainMenu" asked for in the frame the alpha reaches 0.
#include "Game/Screens/PlayMovie.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Tests/Game/Screens/ScreensTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace LogoTests
{

namespace
{
using namespace ScreensTests;
using GameScreens::PlayMovie;

class LogoTest : public ScreensTest
{
protected:
    // A frame of `seconds`, the logo's Update in it (the logo's object stays
    // inactive so that its Start, the start-up's part, does not run).
    void LogoFrame(PlayMovie* logo, double seconds = 0.02)
    {
        RunFrame(seconds);
        logo->Update();
    }

    PlayMovie* MakeLogo()
    {
        // Without Start: the movie, the fonts and the tables are the
        // start-up's; the test begins where the text is set.
        Velmo::GameObject* go = MakeGameObject("Logo", false);
        PlayMovie* logo = AddScript<PlayMovie>(*go);
        logo->image = UI<VelmoEngine::UI::Image>("Image");
        logo->text = UI<VelmoEngine::UI::Text>("Text");
        logo->image->set_color(VelmoEngine::Color{1, 1, 1, 0});
        logo->text->set_color(VelmoEngine::Color{1, 1, 1, 0});
        return logo;
    }
};

TEST_F(LogoTest, TheLogoFadesInHoldsAndFadesOutThenAsksForTheMainMenuOnce)
{
    PlayMovie* logo = MakeLogo();
    // Until the sequence starts the logo stays invisible.
    for (int i = 0; i < 10; ++i)
        LogoFrame(logo);
    EXPECT_EQ(logo->image->get_color().a, 0.0f);
    logo->bSound = true;
    int fadeIn = 0;
    while (logo->fSpeed > 0 && fadeIn < 100)
    {
        LogoFrame(logo);
        ++fadeIn;
    }
    EXPECT_EQ(fadeIn, 25);
    EXPECT_EQ(logo->image->get_color().a, 1.0f);
    EXPECT_EQ(logo->text->get_color().a, 1.0f);
    // The hold counts game time: 2.5 seconds at 0.02 a frame.
    int hold = 0;
    while (logo->fWaitTime < logo->fLimitTime && hold < 1000)
    {
        LogoFrame(logo);
        ++hold;
    }
    EXPECT_NEAR(hold, 125, 1);
    EXPECT_EQ(logo->image->get_color().a, 1.0f);
    LogCapture log;
    int fadeOut = 0;
    while (!log.Contains("Load MainMenu") && fadeOut < 100)
    {
        LogoFrame(logo);
        ++fadeOut;
    }
    EXPECT_EQ(fadeOut, 25);
    EXPECT_EQ(logo->image->get_color().a, 0.0f);
    EXPECT_FALSE(logo->bWait);
    for (int i = 0; i < 5; ++i)
        LogoFrame(logo);
    EXPECT_EQ(log.Text().find("Load MainMenu"), log.Text().rfind("Load MainMenu"));
}

TEST_F(LogoTest, NextSceneBeforeTheSequenceLoadsNothing)
{
    PlayMovie* logo = MakeLogo();
    LogCapture log;
    logo->NextScene();
    EXPECT_FALSE(log.Contains("Load MainMenu"));
}
} // namespace
} // namespace LogoTests
