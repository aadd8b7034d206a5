// The map's scrolling limits, the scroll bar's mirror of it, swipes and
// the banner's episode index.
#include "Game/Screens/MapScroll.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Tests/Game/Screens/ScreensTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace MapScrollTests
{

namespace
{
using namespace ScreensTests;
using GameScreens::EpisodeInfoUI;
using GameScreens::MapScroll;
using GameScreens::ScrollBar;

// Heights are positive but the map moves down to show them, so height 4224 appears here as -4224.
float Y(VelmoEngine::Component* c)
{
    return c->get_transform()->get_localPosition().y;
}

float Y(VelmoEngine::GameObject* o)
{
    return o->get_transform()->get_localPosition().y;
}

// The scripts sit on active objects, so RunFrame updates them and the tests need not call Update.
class MapScrollTest : public ScreensTest
{
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        map = AddScript<MapScroll>(*MakeGameObject("Map"));
        info = AddScript<EpisodeInfoUI>(*MakeGameObject("Banner"));
        // A text widget serves as the handle, since only its object and position are used.
        map->scroll = UI<VelmoEngine::UI::Text>("Handle")->get_gameObject();
        map->episodeInfoUI = info;
        info->max = UI<VelmoEngine::UI::Text>("Max");
        info->value = UI<VelmoEngine::UI::Text>("Value");
        info->episodeNum = UI<VelmoEngine::UI::Text>("Number");
        info->episodeName = UI<VelmoEngine::UI::Text>("Name");
    }

    MapScroll* map = nullptr;
    EpisodeInfoUI* info = nullptr;
};

TEST_F(MapScrollTest, AJumpKeepsTheMapInItsRangeAndTheHandleAndBannerFollow)
{
    struct Case
    {
        float height;
        float mapY;
        int episode;
    };
    // The map's y is the negated height, held between -17257 and -360. The episode is the height
    // in whole units of 4224: 4583 gives 1, 17257 gives 4.
    const Case cases[] = {
        {0, -360, 0},     {360, -360, 0},   {-500, -360, 0},    {4224, -4224, 1},
        {4583, -4583, 1}, {8448, -8448, 2}, {17257, -17257, 4}, {30000, -17257, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        map->ForceMove(c.height);
        EXPECT_EQ(Y(map), c.mapY);
        // The map's range of 16897 is scaled to the handle's 313: height 4224 gives 3864 / 16897 *
        // 313, about 71.58.
        EXPECT_FLOAT_EQ(Y(map->scroll), -(c.mapY + 360) / 16897 * 313);
        EXPECT_EQ(info->curruntEpisode, c.episode);
    }
}

TEST_F(MapScrollTest, ASwipeFlingsTheMapByFourFifthsOfTheLastStepEachFrameUntilUnderOne)
{
    // Starts far from both limits, so clamping cannot shorten the steps measured below.
    map->ForceMove(5000);
    map->bSwipe = true;
    map->mouseDelta = 100;
    std::vector<float> steps;
    float last = Y(map);
    while (map->bSwipe && steps.size() < 100)
    {
        RunFrame();
        steps.push_back(Y(map) - last);
        last = Y(map);
    }
    ASSERT_GE(steps.size(), 3u);
    EXPECT_FLOAT_EQ(steps[0], 100);
    EXPECT_FLOAT_EQ(steps[1], 80);
    EXPECT_FLOAT_EQ(steps[2], 64);
    // Step 21 is 100 * 0.8^20, about 1.15; the next would be 0.92, which is under 1 and ends the
    // fling.
    EXPECT_EQ(steps.size(), 21u);
    // The steps add up to (100 - 0.922337) / 0.2, about 495.39, so the map ends near -4504.61.
    EXPECT_NEAR(Y(map) + 5000, 500 - 0.922337f * 5, 0.01f);
    // Against the bottom the fling stops at the limit.
    map->bSwipe = true;
    map->mouseDelta = 10000;
    RunFrames(3);
    EXPECT_EQ(Y(map), -360);
}

TEST_F(MapScrollTest, TheBannerShowsTheEpisodeOnScreenWithItsStars)
{
    (*info->episodeMax)[1] = 36;
    (*info->episodeValue)[1] = 7;
    // 5000 / 4224 is a little over 1, which selects entry 1 of the star arrays.
    map->ForceMove(5000);
    RunFrame();
    EXPECT_EQ(Utf8(info->max->get_text()), "36");
    EXPECT_EQ(Utf8(info->value->get_text()), "7");
    // The number and the name come from different rows of the same column: the episode's index,
    // and that index plus 10.
    EXPECT_EQ(Utf8(info->episodeNum->get_text()), "episodeName 1");
    EXPECT_EQ(Utf8(info->episodeName->get_text()), "episodeName 11");
    // An episode marked -1 keeps the star texts as they were.
    (*info->episodeMax)[2] = -1;
    map->ForceMove(9000);
    RunFrame();
    // Still the 36 of episode 1, although the banner's names have moved on to episode 2.
    EXPECT_EQ(Utf8(info->max->get_text()), "36");
    EXPECT_EQ(Utf8(info->episodeNum->get_text()), "episodeName 2");
}

// A language table with a header and no rows (or too few) leaves the
// banner's names empty with one error, not an exception every frame.
TEST_F(MapScrollTest, ALanguageTableWithoutTheRowsLeavesTheBannersNamesEmpty)
{
    ZN::RowList* rows = nullptr;
    // A lone header parses successfully into a list without rows, so the banner meets a valid but
    // empty table.
    ASSERT_TRUE(ZN::ZNStringParser::ParseCSVToTableList(S("ID\tepisodeName\n"), rows));
    GameData::DataContainer::localTextDataInfoTableList = rows;
    LogCapture log;
    map->ForceMove(5000);
    // Three frames are run so that an error logged per frame would be counted more than once.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(GameTests::Raised([&] { RunFrame(); }), "");
    EXPECT_EQ(Utf8(info->episodeNum->get_text()), "");
    EXPECT_EQ(Utf8(info->episodeName->get_text()), "");
    size_t errors = 0;
    for (const auto& entry : log.Entries())
        errors += entry.text.find("EpisodeInfoUI: the language table RVLocalText_Eng.rvd has no row 1 ") !=
                  std::string::npos;
    EXPECT_EQ(errors, 1u) << log.Text();
}

TEST_F(MapScrollTest, TheScrollBarGlidesTheMapToAHeightSpeedingUpWhenAsked)
{
    ScrollBar* bar = AddScript<ScrollBar>(*MakeGameObject("Bar"));
    // The bar moves the same handle as the map, so both scripts act on one position.
    bar->scroll = map->scroll;
    bar->target = map->get_gameObject();
    // Plain: 2 a frame, then the snap.
    bar->ForceUpdate(360 + 16897.0f * 10 / 313, false);
    EXPECT_FLOAT_EQ(bar->targetY, 10);
    // Four frames at 2 each bring the handle from 0 to 8; two more finish the glide at 10.
    RunFrames(4);
    EXPECT_FLOAT_EQ(Y(map->scroll), 8);
    RunFrames(2);
    EXPECT_FALSE(bar->bScroll);
    EXPECT_FLOAT_EQ(Y(map->scroll), 10);
    EXPECT_FLOAT_EQ(Y(map), -(10 * 16897.0f / 313 + 360));
    // Accelerating: 0, then 0.005, 0.011, 0.018 ... a frame.
    bar->ForceUpdate(360 + 16897.0f * 100 / 313, true);
    // The step starts at 0 and its growth rises too: 0.005, then 0.006, then 0.007. Three frames
    // add 0.016 to the handle's 10.
    RunFrames(3);
    EXPECT_NEAR(Y(map->scroll), 10 + 0 + 0.005f + 0.011f, 1e-4f);
    // Below the map's foot the target is the bottom.
    bar->ForceUpdate(0, false);
    // Height 0 lies under the lowest height of 360 and would give about -6.67, so the target is
    // held at 0.
    EXPECT_EQ(bar->targetY, 0);
}
} // namespace
} // namespace MapScrollTests
