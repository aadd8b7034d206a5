// The development stage launcher: its button's place and its refusal of a
// stage text that is no number.
#include "Game/Screens/StageSelector.h"
#include "Tests/Game/Screens/ScreensTestSupport.h"

namespace StageLauncherTests
{

namespace
{
using namespace ScreensTests;
using GameScreens::StageSelector;

// The rectangle's left edge lies at half the width and its top at half the height less 50, half
// the button's own height. For 1024 by 768 that is 512 and 384 - 50 = 334. Halves are rounded to
// whole numbers first: 1023 gives 511.5 and so 512, and 767 gives 383.5, then 384 and 334.
TEST_F(ScreensTest, TheLauncherShowsStageOneAndPlacesItsButtonByTheScreensHalves)
{
    StageSelector* launcher = AddScript<StageSelector>(*MakeGameObject("Launcher"));
    EXPECT_EQ(Utf8(launcher->stage), "1");
    const struct
    {
        int width, height;
        float x, y;
    } cases[] = {{1024, 768, 512, 334}, {750, 1334, 375, 617}, {1023, 767, 512, 334}};
    for (const auto& c : cases)
    {
        VelmoEngine::Rect r = StageSelector::StartButtonRect(c.width, c.height);
        EXPECT_EQ(r.get_x(), c.x) << c.width;
        EXPECT_EQ(r.get_y(), c.y) << c.height;
        EXPECT_EQ(r.get_width(), 200);
        EXPECT_EQ(r.get_height(), 100);
    }
    launcher->stage = S("twelve");
    // The text is parsed before the scene change is recorded, so the list of loaded scenes is
    // still empty after the exception.
    EXPECT_EQ(GameTests::Raised([&] { launcher->StartStage(); }), "FormatException");
    EXPECT_EQ(GameStage::GameManager::loadedSceneList->get_Count(), 0);
}
} // namespace
} // namespace StageLauncherTests
