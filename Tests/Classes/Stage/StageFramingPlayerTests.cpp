// The stage camera's framing of the player in the whole player, on a
// landscape 16:9 and a 4:3 screen: once the opening has glided from the
// goal to the player, the camera stands where the camera manager frames
// the start, and the player's tile and the stage tiles around it are on
// the screen and clear of every picture of the heads-up display, as is
// every tile of the stage's design (its columns that are not whole walls of
// rock) that the screen shows. The frames match reviewed references.
#include "Game/Stage/CameraManager.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/Stage/TouchManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Host/PlatformHost.h"
#include "Tests/Classes/HudPictures.h"
#include "Tests/Classes/Stage/StageReplaySupport.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace StageFramingPlayerTests
{

namespace
{
using namespace StageReplay;

using Box = ScreenBox;

bool Overlap(const Box& a, const Box& b, float sliver = 0)
{
    return a.left + sliver < b.right && b.left + sliver < a.right && a.bottom + sliver < b.top &&
           b.bottom + sliver < a.top;
}

std::string Describe(const Box& b)
{
    return "(" + std::to_string((int)b.left) + ", " + std::to_string((int)b.bottom) + ") - (" +
           std::to_string((int)b.right) + ", " + std::to_string((int)b.top) + ")";
}

struct Framed
{
    bool seen = false;
    VelmoEngine::Vector3 camera{}, framing{};
    float screenWidth = 0, screenHeight = 0;
    std::vector<Box> tiles;                       // the player's tile first, then its stage neighbours
    std::vector<std::pair<std::string, Box>> hud; // the heads-up pictures drawn
    std::vector<Box> field;                       // the design's tiles wholly on the screen
    std::vector<uint8_t> frame;
    int width = 0, height = 0;
};
Framed g_Framed;
int g_FramesSinceStart = -1;

// The screen box of the tile at x, y.
Box TileBox(VelmoEngine::Camera* camera, float x, float y)
{
    const VelmoEngine::Vector3 a = camera->WorldToScreenPoint({x - 0.5f, y - 0.5f, 0});
    const VelmoEngine::Vector3 b = camera->WorldToScreenPoint({x + 0.5f, y + 0.5f, 0});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The stage file's columns that are not a whole column of 1 x 1 rocks.
std::vector<int> DesignColumns(int stage, int width, int height)
{
    std::ifstream in(std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage/StageData_" +
                     std::to_string(stage) + ".txt");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    static const std::regex rock(
        "<size>1,1</size><position>(\\d+),(\\d+)</position><direction>none</direction>"
        "<artKey>rock_1x1</artKey>");
    std::set<std::pair<int, int>> rocks;
    for (std::sregex_iterator it(s.begin(), s.end(), rock), end; it != end; ++it)
        rocks.insert({std::stoi((*it)[1]), std::stoi((*it)[2])});
    std::vector<int> columns;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (!rocks.count({x, y}))
            {
                columns.push_back(x);
                break;
            }
    return columns;
}

int g_Stage = 0;

// Every picture of the stage's overlay canvases that is drawn and is not a
// screen-wide cover.
void CollectHud(float screenWidth)
{
    g_Framed.hud = DrawnHudPictures(screenWidth);
}

void Watch()
{
    GameStage::StageManager* m = GameStage::StageManager::instance.Get();
    if (g_Framed.seen || !GameStage::TouchManager::isStartGame || m == nullptr)
        return;
    // A few frames after input came on, the heads-up display has faded in.
    if (++g_FramesSinceStart < 30)
        return;
    g_Framed.seen = true;
    VelmoEngine::Camera* camera = VelmoEngine::Camera::get_main().Get();
    g_Framed.camera = camera->get_transform()->get_position();
    g_Framed.framing = GameStage::CameraManager::instance->GetCameraStartPos();
    g_Framed.screenWidth = camera->get_pixelWidth();
    g_Framed.screenHeight = camera->get_pixelHeight();
    const VelmoEngine::Vector3 p = m->playerManager->get_transform()->get_position();
    g_Framed.tiles.push_back(TileBox(camera, p.x, p.y));
    const float width = GameStage::CameraManager::instance->stageInfo.x;
    const float height = GameStage::CameraManager::instance->stageInfo.y;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
        {
            const float x = p.x + (float)dx, y = p.y + (float)dy;
            if ((dx != 0 || dy != 0) && x >= 0 && y >= 0 && x < width && y < height)
                g_Framed.tiles.push_back(TileBox(camera, x, y));
        }
    for (int x : DesignColumns(g_Stage, (int)width, (int)height))
        for (int y = 0; y < (int)height; ++y)
        {
            const Box b = TileBox(camera, (float)x, (float)y);
            if (b.left >= 0 && b.bottom >= 0 && b.right <= g_Framed.screenWidth &&
                b.top <= g_Framed.screenHeight)
                g_Framed.field.push_back(b);
        }
    CollectHud(g_Framed.screenWidth);
    const PlatformHost* host = PlatformHost::Current();
    g_Framed.frame = host->LastFrame();
    g_Framed.width = host->LastFrameWidth();
    g_Framed.height = host->LastFrameHeight();
}

struct FramingCase
{
    int stage;
    int screenWidth; // points of the landscape screen, 375 high
    const char* reference;
};

const FramingCase kFramings[] = {
    {1, 667, "Stage/framing-stage-1-16x9.png"},
    {1, 500, "Stage/framing-stage-1-4x3.png"},
    // Its start is the stage's corner tile.
    {2, 667, "Stage/framing-stage-2-16x9.png"},
    {2, 500, "Stage/framing-stage-2-4x3.png"},
};

class StageFramingPlayerTest : public StageReplayPlayerTest, public testing::WithParamInterface<FramingCase>
{
protected:
    void SetUp() override
    {
        StageReplayPlayerTest::SetUp();
        g_Framed = Framed{};
        g_FramesSinceStart = -1;
        g_Watch = &Watch;
    }
};

TEST_P(StageFramingPlayerTest, AfterTheOpeningThePlayerAndItsNeighboursAreOnScreenClearOfTheHud)
{
    // The frames this test reads come as the game reaches them: every
    // frame is drawn.
    Host().SetDrawOnlyKeptFrames(false);
    const FramingCase& c = GetParam();
    // The host's screen is given upright; the game turns it to landscape.
    Host().SetScreenSize(375, c.screenWidth);
    LogCapture log;
    g_Stage = c.stage;
    Run(c.stage, "", 400, log, 0);
    ASSERT_TRUE(g_Framed.seen) << log.Text();
    EXPECT_EQ(g_Framed.camera.x, g_Framed.framing.x);
    EXPECT_EQ(g_Framed.camera.y, g_Framed.framing.y);
    ASSERT_FALSE(g_Framed.tiles.empty());
    ASSERT_FALSE(g_Framed.hud.empty()) << "the heads-up display is drawn";
    const Box screen{0, 0, g_Framed.screenWidth, g_Framed.screenHeight};
    for (size_t t = 0; t < g_Framed.tiles.size(); ++t)
    {
        const Box& tile = g_Framed.tiles[t];
        SCOPED_TRACE((t == 0 ? "the player's tile " : "a neighbour ") + Describe(tile));
        EXPECT_TRUE(tile.left >= screen.left && tile.bottom >= screen.bottom && tile.right <= screen.right &&
                    tile.top <= screen.top)
            << "on screen " << Describe(screen);
        for (const auto& [name, box] : g_Framed.hud)
            EXPECT_FALSE(Overlap(tile, box)) << name << " " << Describe(box);
    }
    // The design's columns stand whole across the screen's width, and no
    // picture of the heads-up display covers more than a pixel's sliver of
    // a tile of them (on the 4:3 screen the mission panel's edge meets the
    // design's first column).
    EXPECT_GE(g_Framed.field.size(), 7u * 9u) << "the design's tiles on the screen";
    for (const Box& tile : g_Framed.field)
    {
        SCOPED_TRACE("a tile of the design " + Describe(tile));
        for (const auto& [name, box] : g_Framed.hud)
            EXPECT_FALSE(Overlap(tile, box, 1.0f)) << name << " " << Describe(box);
    }
    ASSERT_GE(g_Framed.frame.size(), size_t(g_Framed.width) * size_t(g_Framed.height) * 4);
    EXPECT_TRUE(
        MatchesReferenceImage(c.reference, g_Framed.frame.data(), g_Framed.width, g_Framed.height, 8));
}

INSTANTIATE_TEST_SUITE_P(Shipped, StageFramingPlayerTest, testing::ValuesIn(kFramings),
                         [](const testing::TestParamInfo<FramingCase>& info)
                         {
                             return "Stage" + std::to_string(info.param.stage) +
                                    (info.param.screenWidth == 667 ? "Wide" : "FourByThree");
                         });
} // namespace
} // namespace StageFramingPlayerTests
