// The stage's screens on screens of other shapes than 16:9, in the whole
// player on the shipped stage 1: on a 4:3 tablet (1024 x 768 points) the
// pause, tutorial and result screens' shades and covers, and the tip and
// save-disc popups' shades, reach the screen's top and bottom (they stopped
// in a 16:9 band, the stage bright above and below), and on a tall phone
// (812 x 375 points, 19.5:9) the pause button stands wholly on the screen
// (the canvas kept its width and cut the top and bottom of the layout off)
// and the shades reach its sides.
#include "Game/Stage/StageManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Host/PlatformHost.h"
#include "Tests/Classes/Stage/StageReplaySupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace StageScreenEdgesPlayerTests
{

namespace
{
using namespace StageReplay;

struct Box
{
    float left = 0, bottom = 0, right = 0, top = 0; // screen pixels from the bottom left
};

std::string Describe(const Box& b)
{
    return "(" + std::to_string((int)b.left) + ", " + std::to_string((int)b.bottom) + ") - (" +
           std::to_string((int)b.right) + ", " + std::to_string((int)b.top) + ")";
}

struct Seen
{
    bool seen = false;
    float screenWidth = 0, screenHeight = 0;
    std::map<std::string, Box> boxes; // the screens' panels, shown or not, and the pause button
};
Seen g_Edges;
int g_Frames = 0;

// The screens' full-screen panels and the pause button, found under their
// canvas also while hidden.
const char* const kPanels[] = {"PauseModal",
                               "PauseModal/Pause Dim",
                               "Pause Cover",
                               "Tutorial",
                               "ClearModal",
                               "ClearModal/Result Black",
                               "TipPopup/TipPopup Shade",
                               "SaveDiscPopup/SaveDiscPopup Shade"};

bool BoxOf(VelmoEngine::Transform* under, const char* path, Box& box)
{
    VelmoEngine::Transform* t = under->Find(ZN::Str(path)).Get();
    auto* rect = t != nullptr ? nabrix::As<VelmoEngine::RectTransform>(t) : nullptr;
    if (rect == nullptr)
        return false;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Vector3>> corners =
        nabrix::ArrayOf<VelmoEngine::Vector3>::New(4);
    rect->GetWorldCorners(corners.Get());
    box = {(*corners)[0].x, (*corners)[0].y, (*corners)[2].x, (*corners)[2].y};
    return true;
}

void Watch()
{
    // A few frames in, the canvas scaler has sized the canvas to the screen.
    if (g_Edges.seen || ++g_Frames < 30)
        return;
    VelmoEngine::GameObject* canvas = VelmoEngine::GameObject::Find(ZN::Str("Stage Screens Canvas")).Get();
    if (canvas == nullptr)
        return;
    g_Edges.seen = true;
    VelmoEngine::Camera* camera = VelmoEngine::Camera::get_main().Get();
    g_Edges.screenWidth = camera->get_pixelWidth();
    g_Edges.screenHeight = camera->get_pixelHeight();
    VelmoEngine::Transform* under = canvas->get_transform().Get();
    for (const char* path : kPanels)
        if (Box b; BoxOf(under, path, b))
            g_Edges.boxes[path] = b;
    if (Box b; BoxOf(under, "PauseButton", b))
        g_Edges.boxes["PauseButton"] = b;
}

struct ScreenCase
{
    double width, height; // points of the landscape screen
    const char* name;
};

void PrintTo(const ScreenCase& c, std::ostream* out)
{
    *out << c.name;
}

const ScreenCase kScreens[] = {{1024, 768, "Tablet4x3"}, {812, 375, "TallPhone"}, {667, 375, "Phone16x9"}};

class StageScreenEdgesPlayerTest : public StageReplayPlayerTest,
                                   public testing::WithParamInterface<ScreenCase>
{
protected:
    void SetUp() override
    {
        StageReplayPlayerTest::SetUp();
        g_Edges = Seen{};
        g_Frames = 0;
        g_Watch = &Watch;
    }
};

TEST_P(StageScreenEdgesPlayerTest, TheShadesCoverTheWholeScreenAndThePauseButtonStandsOnIt)
{
    const ScreenCase& c = GetParam();
    // The host's screen is given upright; the game turns it to landscape.
    Host().SetScreenSize(c.height, c.width);
    LogCapture log;
    Run(1, "", 120, log);
    ASSERT_TRUE(g_Edges.seen) << log.Text();
    const Box screen{0, 0, g_Edges.screenWidth, g_Edges.screenHeight};
    EXPECT_NEAR(screen.right / screen.top, c.width / c.height, 0.01);
    for (const char* path : kPanels)
    {
        SCOPED_TRACE(path);
        ASSERT_EQ(g_Edges.boxes.count(path), 1u);
        const Box& b = g_Edges.boxes[path];
        // A pixel's rounding aside, the panel reaches every edge.
        EXPECT_LE(b.left, screen.left + 1) << Describe(b);
        EXPECT_LE(b.bottom, screen.bottom + 1) << Describe(b);
        EXPECT_GE(b.right, screen.right - 1) << Describe(b);
        EXPECT_GE(b.top, screen.top - 1) << Describe(b);
    }
    ASSERT_EQ(g_Edges.boxes.count("PauseButton"), 1u);
    const Box& pause = g_Edges.boxes["PauseButton"];
    EXPECT_TRUE(pause.left >= screen.left && pause.bottom >= screen.bottom && pause.right <= screen.right &&
                pause.top <= screen.top)
        << "the pause button " << Describe(pause) << " on the screen " << Describe(screen);
    EXPECT_GT(pause.right - pause.left, 0);
}

INSTANTIATE_TEST_SUITE_P(Shipped, StageScreenEdgesPlayerTest, testing::ValuesIn(kScreens),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });
} // namespace
} // namespace StageScreenEdgesPlayerTests
