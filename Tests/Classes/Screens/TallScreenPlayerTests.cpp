// The map's screens on a 4:3 screen (1024 x 768 points) in the whole player
// on the shipped data: the canvas keeps its width and grows taller, so the
// prologue's black cover must reach the screen's top and bottom (the map
// showed through above and below it), and the episode banner must hang from
// the screen's top (it floated over the map's middle).
// On a tall phone's 19.5:9 screen (812 x 375 points) the canvas keeps its
// height and grows wider: the title's play ring, the prologue's next arrow
// and stage 1's spot stand wholly on the screen (they were cut off at its
// foot), and taps on them lead from the title to stage 1's ready popup.
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/Host/PlatformHost.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace TallScreenPlayerTests
{

namespace TallScreenPlayer
{
// Frames: the title's Play button and the prologue's first page.
constexpr int kTitleTap = 230, kPrologueSeen = 400;

struct Seen
{
    // Top and bottom edges, in the canvas's units from its middle.
    float canvasTop = 0, canvasBottom = 0;
    float coverTop = 0, coverBottom = 0;
    bool prologue = false;
    float bannerTop = 0, bannerBottom = 0;
    bool banner = false;
};
Seen g_Seen;

VelmoEngine::RectTransform* RectOf(const char* object)
{
    VelmoEngine::GameObject* o = VelmoEngine::GameObject::Find(ZN::Str(object)).Get();
    return o != nullptr ? nabrix::As<VelmoEngine::RectTransform>(o->get_transform().Get()) : nullptr;
}

// The rect's top and bottom in its parent's units (the canvas's, for
// objects on it): its rect offset by its place.
void Edges(VelmoEngine::RectTransform* rect, float& top, float& bottom)
{
    const VelmoEngine::Rect r = rect->get_rect();
    const float y = rect->get_localPosition().y;
    bottom = y + r.m_YMin;
    top = bottom + r.m_Height;
}

// Tall phone: frames the title's prompt, a prologue page and the map with
// the marker at stage 1 stand, and the tap on stage 1's spot.
constexpr int kTitleShown = 228, kPrologueShown = 440, kSpotShown = 1039, kSpotTap = 1040;

struct ScreenBox
{
    float left = 0, bottom = 0, right = 0, top = 0; // screen pixels from the bottom left
};

struct TallSeen
{
    bool watch = false; // the tall phone's case
    float screenWidth = 0, screenHeight = 0;
    std::map<std::string, ScreenBox> boxes; // by object name, as each stood when looked at
    int readyShownAt = 0;
};
TallSeen g_Tall;

void KeepBox(const char* object)
{
    VelmoEngine::RectTransform* rect = RectOf(object);
    if (rect == nullptr)
        return;
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Vector3>> corners =
        nabrix::ArrayOf<VelmoEngine::Vector3>::New(4);
    rect->GetWorldCorners(corners.Get());
    g_Tall.boxes[object] = {(*corners)[0].x, (*corners)[0].y, (*corners)[2].x, (*corners)[2].y};
}

void WatchTall(int frame)
{
    g_Tall.screenWidth = (float)VelmoEngine::Screen::get_width();
    g_Tall.screenHeight = (float)VelmoEngine::Screen::get_height();
    const std::string scene = ZN::Utf8(VelmoEngine::Application::get_loadedLevelName());
    if (scene == "MainMenu" && frame == kTitleShown)
        KeepBox("TapEffect");
    if (scene != "StageSelect")
        return;
    if (frame == kPrologueShown)
        KeepBox("Cut Next");
    if (frame == kSpotShown)
        KeepBox("1");
    if (g_Tall.readyShownAt == 0 &&
        VelmoEngine::Object::op_Implicit(VelmoEngine::GameObject::Find(ZN::Str("Ready"))))
        g_Tall.readyShownAt = frame;
}

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        const int frame = VelmoEngine::Time::get_frameCount();
        if (g_Tall.watch)
        {
            WatchTall(frame);
            return;
        }
        if (ZN::Utf8(VelmoEngine::Application::get_loadedLevelName()) != "StageSelect")
            return;
        VelmoEngine::RectTransform* canvas = RectOf("Canvas");
        if (canvas == nullptr)
            return;
        const VelmoEngine::Rect c = canvas->get_rect();
        g_Seen.canvasBottom = c.m_YMin;
        g_Seen.canvasTop = c.m_YMin + c.m_Height;
        if (frame != kPrologueSeen)
            return;
        if (VelmoEngine::RectTransform* cover = RectOf("Cut Scene"))
        {
            g_Seen.prologue = true;
            Edges(cover, g_Seen.coverTop, g_Seen.coverBottom);
        }
        if (VelmoEngine::RectTransform* banner = RectOf("Banner"))
        {
            g_Seen.banner = true;
            Edges(banner, g_Seen.bannerTop, g_Seen.bannerBottom);
        }
    }
};
} // namespace TallScreenPlayer

NABRIX_DEFINE_CLASS(TallScreenPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game", "TallScreenPlayerTests",
                    "Observer")
{
    b.Method<&TallScreenPlayer::Observer::Start>("Start");
    b.Method<&TallScreenPlayer::Observer::Update>("Update");
}

namespace
{
using namespace TallScreenPlayer;
using ScreensPlayerTest::Tap;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("TallScreenPlayerTests");
}

class TallScreenPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    TallScreenPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    void ResetOwn() override
    {
        g_Seen = Seen{};
        g_Tall = TallSeen{};
    }
};

TEST_F(TallScreenPlayerTest, TheProloguesCoverFillsTheScreenAndTheBannerHangsFromItsTop)
{
    Host().SetScreenSize(1024, 768);
    // The title's Play button, in points of the 1024 x 768 screen.
    UseReplay(Tap(kTitleTap, 512, 577));
    Host().SetFrameLimit(kPrologueSeen + 5);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();

    ASSERT_TRUE(g_Seen.prologue);
    EXPECT_GT(g_Seen.canvasTop, 540) << "a 4:3 canvas is taller than 16:9's 1080";
    EXPECT_EQ(g_Seen.coverTop, g_Seen.canvasTop);
    EXPECT_EQ(g_Seen.coverBottom, g_Seen.canvasBottom);

    // The banner keeps its 200 units under the screen's top edge.
    ASSERT_TRUE(g_Seen.banner);
    EXPECT_FLOAT_EQ(g_Seen.bannerTop, g_Seen.canvasTop);
    EXPECT_FLOAT_EQ(g_Seen.bannerTop - g_Seen.bannerBottom, 200.0f);
}

TEST_F(TallScreenPlayerTest, OnATallPhoneThePlayRingTheNextArrowAndTheFirstSpotStandOnTheScreen)
{
    // The host's screen is given upright; the game turns it to landscape.
    Host().SetScreenSize(375, 812);
    g_Tall.watch = true;
    // In points of the 812 x 375 screen: the canvases keep the layout's
    // height, so the title's tap area and the prologue's arrow stand where
    // the 16:9 layout puts them, centred across the wider screen.
    std::string replay = Tap(kTitleTap, 406, 302);
    for (int frame = 300; frame <= 760; frame += 10)
        replay += Tap(frame, 670, 340);
    replay += Tap(kSpotTap, 316, 350);
    UseReplay(replay);
    Host().SetFrameLimit(kSpotTap + 10);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();

    ASSERT_GT(g_Tall.screenWidth, 0);
    EXPECT_NEAR(g_Tall.screenWidth / g_Tall.screenHeight, 812.0 / 375.0, 0.01);
    for (const char* object : {"TapEffect", "Cut Next", "1"})
    {
        SCOPED_TRACE(object);
        ASSERT_EQ(g_Tall.boxes.count(object), 1u) << "not shown when looked at";
        const ScreenBox& b = g_Tall.boxes[object];
        EXPECT_GT(b.right - b.left, 0);
        EXPECT_GE(b.left, 0);
        EXPECT_GE(b.bottom, 0);
        EXPECT_LE(b.right, g_Tall.screenWidth);
        EXPECT_LE(b.top, g_Tall.screenHeight);
    }
    // The taps reached the title, the prologue and the spot.
    EXPECT_EQ(g_Tall.readyShownAt, kSpotTap + 2) << "stage 1's ready popup opens from its spot";
}
} // namespace
} // namespace TallScreenPlayerTests
