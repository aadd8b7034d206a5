// The stage's frame on screens of three shapes in the whole player on the
// shipped stage 1: the stage's canvases keep their width (1334 units), so a
// 4:3 screen makes them taller than 750 and a wider one shorter. The frame's
// corners must stand in the screen's corners and the stars' band beside the
// top left one (they stood inside a 4:3 screen, and would stand outside a
// wider one), and the intro's cover, the pause and result screens and the
// tutorial's shade must cover the whole screen (a 4:3 screen showed the
// stage above and below them).
#include "Tests/Classes/Stage/StageReplaySupport.h"

#include "Game/Screens/StageUI.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Host/PlatformHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace
{
// A rect's edges in its canvas's units from the canvas's middle.
struct Edges
{
    float left = 0, bottom = 0, right = 0, top = 0;
};

// A canvas's own rect; any other rect offset by its place in its parent.
Edges EdgesOf(VelmoEngine::RectTransform* rect, bool canvas = false)
{
    const VelmoEngine::Rect r = rect->get_rect();
    const VelmoEngine::Vector3 at = canvas ? VelmoEngine::Vector3{0, 0, 0} : rect->get_localPosition();
    return {at.x + r.m_XMin, at.y + r.m_YMin, at.x + r.m_XMin + r.m_Width, at.y + r.m_YMin + r.m_Height};
}

VelmoEngine::RectTransform* RectOf(VelmoEngine::Transform* transform)
{
    return transform != nullptr ? nabrix::As<VelmoEngine::RectTransform>(transform) : nullptr;
}

struct FrameSeen
{
    bool coverSeen = false, partsSeen = false;
    Edges stageCanvas, screensCanvas, cover;
    std::map<std::string, Edges> parts;   // the in-stage pictures, by sprite
    std::map<std::string, Edges> screens; // the screen-wide panels, by name
};
FrameSeen g_Frame;

void WatchFrame()
{
    VelmoEngine::GameObject* holder = VelmoEngine::GameObject::Find(ZN::Str("Stage UI")).Get();
    auto* ui = holder != nullptr ? holder->GetComponent<GameScreens::StageUI>().Get() : nullptr;
    if (ui == nullptr || g_Frame.partsSeen)
        return;
    VelmoEngine::GameObject* canvas = VelmoEngine::GameObject::Find(ZN::Str("Stage Canvas")).Get();
    VelmoEngine::GameObject* screens = VelmoEngine::GameObject::Find(ZN::Str("Stage Screens Canvas")).Get();
    if (canvas == nullptr || screens == nullptr)
        return;
    if (!g_Frame.coverSeen && ui->fadeBG->get_gameObject()->get_activeInHierarchy())
    {
        g_Frame.coverSeen = true;
        g_Frame.cover = EdgesOf(RectOf(ui->fadeBG->get_transform().Get()));
    }
    // Once the pictures have faded in.
    VelmoEngine::UI::Image* first = (*ui->ingameImage)[0];
    if (!first->get_gameObject()->get_activeInHierarchy() || first->get_color().a < 1.0f)
        return;
    g_Frame.partsSeen = true;
    g_Frame.stageCanvas = EdgesOf(RectOf(canvas->get_transform().Get()), true);
    g_Frame.screensCanvas = EdgesOf(RectOf(screens->get_transform().Get()), true);
    for (int32_t i = 0; i < 7; ++i)
    {
        VelmoEngine::UI::Image* image = (*ui->ingameImage)[i];
        std::string name = ZN::Utf8(image->get_sprite()->get_name());
        if (g_Frame.parts.count(name))
            name += " " + std::to_string(i);
        g_Frame.parts[name] = EdgesOf(RectOf(image->get_transform().Get()));
    }
    // Hidden until asked for: found under their canvas by path.
    for (const char* path : {"PauseModal", "PauseModal/Pause Dim", "Pause Cover", "ClearModal",
                             "ClearModal/Result Shake", "ClearModal/Result Black", "Tutorial"})
    {
        VelmoEngine::RectTransform* rect = RectOf(screens->get_transform()->Find(ZN::Str(path)).Get());
        if (rect != nullptr)
            g_Frame.screens[path] = EdgesOf(rect);
    }
}

struct ScreenShape
{
    const char* name;
    int width, height; // points of the landscape screen (the host's is given upright)
};

const ScreenShape kShapes[] = {
    {"FourByThree", 1024, 768},
    {"SixteenByNine", 667, 375},
    {"Wider", 812, 375},
};

class StageFrameCornersPlayerTest : public StageReplay::StageReplayPlayerTest,
                                    public testing::WithParamInterface<ScreenShape>
{
protected:
    void SetUp() override
    {
        StageReplayPlayerTest::SetUp();
        g_Frame = FrameSeen{};
        StageReplay::g_Watch = &WatchFrame;
    }
};

void ExpectSameEdges(const Edges& actual, const Edges& expected)
{
    EXPECT_NEAR(actual.left, expected.left, 0.01f);
    EXPECT_NEAR(actual.bottom, expected.bottom, 0.01f);
    EXPECT_NEAR(actual.right, expected.right, 0.01f);
    EXPECT_NEAR(actual.top, expected.top, 0.01f);
}

TEST_P(StageFrameCornersPlayerTest, TheFrameStandsInTheScreensCornersAndTheScreensCoverIt)
{
    const ScreenShape& shape = GetParam();
    Host().SetScreenSize(shape.height, shape.width);
    LogCapture log;
    Run(1, "", 160, log);
    ASSERT_TRUE(g_Frame.coverSeen) << log.Text();
    ASSERT_TRUE(g_Frame.partsSeen) << log.Text();

    const Edges& c = g_Frame.stageCanvas;
    // The canvas holds the whole 1334 x 750 layout and grows along the
    // screen's longer side.
    const float aspect = float(shape.width) / float(shape.height);
    EXPECT_NEAR(c.right - c.left, std::max(1334.0f, 750.0f * aspect), 0.5f);
    EXPECT_NEAR(c.top - c.bottom, std::max(750.0f, 1334.0f / aspect), 0.5f);

    ASSERT_EQ(g_Frame.parts.size(), 7u);
    const auto part = [](const char* name) -> const Edges&
    {
        EXPECT_TRUE(g_Frame.parts.count(name)) << name;
        return g_Frame.parts[name];
    };
    // The corners are 110 units square.
    ExpectSameEdges(part("HudCornerTL"), {c.left, c.top - 110, c.left + 110, c.top});
    ExpectSameEdges(part("HudCornerTR"), {c.right - 110, c.top - 110, c.right, c.top});
    ExpectSameEdges(part("HudCornerBR"), {c.right - 110, c.bottom, c.right, c.bottom + 110});
    // The band (196 x 64) and its three stars (52 square) on one line 53
    // units under the screen's top, right of the top left corner.
    ExpectSameEdges(part("HudStarBand"), {c.left + 129, c.top - 85, c.left + 325, c.top - 21});
    for (const auto& [name, x] :
         {std::pair{"HudStarSlot", 167.0f}, {"HudStarSlot 4", 227.0f}, {"HudStarSlot 5", 287.0f}})
    {
        SCOPED_TRACE(name);
        ExpectSameEdges(part(name), {c.left + x - 26, c.top - 79, c.left + x + 26, c.top - 27});
    }

    {
        SCOPED_TRACE("the intro's cover");
        ExpectSameEdges(g_Frame.cover, c);
    }
    ASSERT_EQ(g_Frame.screens.size(), 7u);
    for (const auto& [name, edges] : g_Frame.screens)
    {
        SCOPED_TRACE(name);
        ExpectSameEdges(edges, g_Frame.screensCanvas);
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedStage1, StageFrameCornersPlayerTest, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<ScreenShape>& info)
                         { return std::string(info.param.name); });
} // namespace
