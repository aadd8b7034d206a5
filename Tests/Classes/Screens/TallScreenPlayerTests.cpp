// The map's screens on a 4:3 screen (1024 x 768 points) in the whole player
// on the shipped data: the canvas keeps its width and grows taller, so the
// prologue's black cover must reach the screen's top and bottom (the map
// showed through above and below it), and the episode banner must hang from
// the screen's top (it floated over the map's middle).
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/Host/PlatformHost.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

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

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        const int frame = VelmoEngine::Time::get_frameCount();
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

    void ResetOwn() override { g_Seen = Seen{}; }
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
} // namespace
