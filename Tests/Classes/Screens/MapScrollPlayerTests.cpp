// The episode map in the whole player on the shipped data, from a second
// launch: a finger drags the map up the episodes, a quick swipe flings it
// on after the finger has left, and a drag of the scroll bar's handle puts
// the map where the handle says; the banner names the episode in view.
#include "Game/Screens/MapScroll.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Host/PlatformHost.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace MapScrollPlayerTests
{

namespace MapScrollPlayer
{
// Replay frames of the second launch.
constexpr int kTitleTap = 230, kDragDown = 340, kDragUp = 380, kFlingDown = 420, kFlingUp = 423,
              kHandleDown = 500, kHandleUp = 520, kLastFrame = 530;

// A rect on the screen, in pixels of the frame from its top left.
struct Box
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool Holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
    bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

struct Seen
{
    bool seed = false;
    std::map<int, float> mapY, handleY;
    std::map<int, std::string> number, name;
    // The frame drawn before keepAt, the banner's band and its words and
    // star, the map and stage 4's spot at that moment.
    int keepAt = 0;
    std::vector<uint8_t> frame;
    int width = 0, height = 0;
    Box band, map, spotFour;
    std::vector<Box> words;
};
Seen g_Seen;

using ScreensPlayerTest::TextOf;

// An overlay canvas's world is the screen's pixels from the bottom left.
Box BoxOf(const char* object, int width, int height)
{
    VelmoEngine::GameObject* o = nabrix::Checked(VelmoEngine::GameObject::Find(ZN::Str(object)).Get());
    auto* rect = nabrix::Checked(nabrix::As<VelmoEngine::RectTransform>(o->get_transform()));
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Vector3>> corners =
        nabrix::ArrayOf<VelmoEngine::Vector3>::New(4);
    rect->GetWorldCorners(corners.Get());
    const float scale = float(height) / float(VelmoEngine::Screen::get_height());
    return {std::max(0, int((*corners)[0].x * scale)), std::max(0, height - int((*corners)[2].y * scale)),
            std::min(width, int((*corners)[2].x * scale)),
            std::min(height, height - int((*corners)[0].y * scale))};
}

void KeepBanner()
{
    const PlatformHost& host = *PlatformHost::Current();
    g_Seen.frame = host.LastFrame();
    g_Seen.width = host.LastFrameWidth();
    g_Seen.height = host.LastFrameHeight();
    const int w = g_Seen.width, h = g_Seen.height;
    g_Seen.band = BoxOf("Banner", w, h);
    g_Seen.map = BoxOf("Map", w, h);
    g_Seen.spotFour = BoxOf("4", w, h);
    for (const char* word :
         {"Episode Number", "Episode Name", "Stars Earned", "Stars Needed", "Banner Star", "Banner Slash"})
        g_Seen.words.push_back(BoxOf(word, w, h));
}

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        const int frame = VelmoEngine::Time::get_frameCount();
        if (g_Seen.seed || ZN::Utf8(VelmoEngine::Application::get_loadedLevelName()) != "StageSelect")
            return;
        VelmoEngine::GameObject* map = VelmoEngine::GameObject::Find(ZN::Str("Map")).Get();
        VelmoEngine::GameObject* handle = VelmoEngine::GameObject::Find(ZN::Str("Scroll Handle")).Get();
        if (map == nullptr || handle == nullptr)
            return;
        // The frame before keepAt is the one KeepBanner reads.
        if (frame == g_Seen.keepAt - 1)
            DrawThisFrame();
        g_Seen.mapY[frame] = map->get_transform()->get_localPosition().y;
        g_Seen.handleY[frame] = handle->get_transform()->get_localPosition().y;
        g_Seen.number[frame] = TextOf("Episode Number");
        g_Seen.name[frame] = TextOf("Episode Name");
        if (frame == g_Seen.keepAt)
            KeepBanner();
    }
};
} // namespace MapScrollPlayer

NABRIX_DEFINE_CLASS(MapScrollPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game", "MapScrollPlayerTests",
                    "Observer")
{
    b.Method<&MapScrollPlayer::Observer::Start>("Start");
    b.Method<&MapScrollPlayer::Observer::Update>("Update");
}

namespace
{
using namespace MapScrollPlayer;
using GameScreens::MapScroll;
using GameScreens::ScrollBar;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("MapScrollPlayerTests");
}

std::string Line(int frame, const char* action, int x, int y)
{
    return std::to_string(frame) + " " + action + " 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

float HandleOfMap(float mapY)
{
    return -(mapY + 360) / MapScroll::MAX_HIGHT * ScrollBar::MAX_HIGHT;
}

float MapOfHandle(float handleY)
{
    return -(handleY * MapScroll::MAX_HIGHT / ScrollBar::MAX_HIGHT + 360);
}

class MapScrollPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    MapScrollPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    void ResetOwn() override { g_Seen = Seen{}; }
};

TEST_F(MapScrollPlayerTest, DragsFlingsAndTheHandleMoveTheMapAndTheBannerNamesTheEpisode)
{
    // A first launch stores the new player's tables.
    g_Seen.seed = true;
    UseReplay(ScreensPlayerTest::Tap(kTitleTap, 333, 302));
    Host().SetFrameLimit(300);
    {
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
    }
    RelaunchOnUserData();

    // Points of the 667 x 375 screen (two pixels a point, y down): a slow
    // drag of 100 points down the right of the map, clear of its spots; a
    // swipe of 60 points in three frames; the bar's handle pressed and
    // dragged up to the bar's top and beyond.
    std::string replay = ScreensPlayerTest::Tap(kTitleTap, 333, 302);
    replay += Line(kDragDown, "down", 490, 120);
    for (int i = 1; i <= 10; ++i)
        replay += Line(kDragDown + i, "move", 490, 120 + 10 * i);
    replay += Line(kDragUp, "up", 490, 220);
    replay += Line(kFlingDown, "down", 490, 120) + Line(kFlingDown + 1, "move", 490, 150) +
              Line(kFlingDown + 2, "move", 490, 180) + Line(kFlingUp, "up", 490, 180);
    replay += Line(kHandleDown, "down", 549, 275);
    for (int i = 1; i <= 5; ++i)
        replay += Line(kHandleDown + i, "move", 549, 275 - 15 * i);
    replay += Line(kHandleDown + 10, "move", 549, 150) + Line(kHandleUp, "up", 549, 150);
    UseReplay(replay);
    Host().SetFrameLimit(kLastFrame);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();

    ASSERT_TRUE(g_Seen.mapY.count(kDragDown - 1));
    EXPECT_EQ(g_Seen.mapY[kDragDown - 1], -360) << "episode 1 in view before the drag";
    EXPECT_EQ(g_Seen.number[kDragDown - 1], "Episode 1");
    EXPECT_EQ(g_Seen.name[kDragDown - 1], "The Quiet Town");

    // The drag moved the map down with the finger and the handle with it:
    // a frame's drag applies the pointer's move the map measured in the
    // frame before, so the ten steps of 20 pixels move it by nine. The
    // finger's slow lift flung nothing.
    EXPECT_EQ(g_Seen.mapY[kDragUp - 1], -540);
    EXPECT_EQ(g_Seen.handleY[kDragUp - 1], HandleOfMap(-540));
    EXPECT_EQ(g_Seen.mapY[kFlingDown - 1], -540);

    // The swipe: the finger's travel of 120 pixels again each frame after
    // the lift, shrinking by a fifth a frame, about five times the travel.
    const float released = g_Seen.mapY[kFlingUp];
    EXPECT_LT(released, -540) << "the swipe dragged the map too";
    EXPECT_FLOAT_EQ(g_Seen.mapY[kFlingUp + 1] - released, -120);
    EXPECT_FLOAT_EQ(g_Seen.mapY[kFlingUp + 2] - g_Seen.mapY[kFlingUp + 1], -96);
    const float flung = g_Seen.mapY[kHandleDown - 1];
    EXPECT_NEAR(flung - released, -600, 5);
    EXPECT_EQ(g_Seen.handleY[kHandleDown - 1], HandleOfMap(flung));

    // The handle follows the finger 45 pixels below it and the map the
    // handle (seen a frame after the finger's last move); at the bar's top
    // both stop, the top episode in view.
    EXPECT_FLOAT_EQ(g_Seen.handleY[kHandleDown + 6], 2 * (375 - 200) - 45);
    EXPECT_EQ(g_Seen.mapY[kHandleDown + 6], MapOfHandle(g_Seen.handleY[kHandleDown + 6]));
    EXPECT_EQ(g_Seen.number[kHandleDown + 6], "Episode 4");
    EXPECT_EQ(g_Seen.name[kHandleDown + 6], "The Hospital");
    EXPECT_EQ(g_Seen.handleY[kLastFrame - 1], ScrollBar::MAX_HIGHT);
    EXPECT_EQ(g_Seen.mapY[kLastFrame - 1], -360 - MapScroll::MAX_HIGHT);
}

TEST_F(MapScrollPlayerTest, NothingOfTheMapShowsThroughTheBannerOverIt)
{
    // A first launch stores the new player's tables.
    g_Seen.seed = true;
    UseReplay(ScreensPlayerTest::Tap(kTitleTap, 333, 302));
    Host().SetFrameLimit(300);
    {
        LogCapture log;
        ASSERT_EQ(RunPlayer(), 0) << log.Text();
    }
    RelaunchOnUserData();
    Host().SetCaptureFrames(true);
    // The map has faded in, episode 1 at the bottom of the screen: stage
    // 4's spot stands under the banner.
    g_Seen.keepAt = kDragDown;
    UseReplay(ScreensPlayerTest::Tap(kTitleTap, 333, 302));
    Host().SetFrameLimit(kDragDown + 1);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_GE(g_Seen.frame.size(), size_t(g_Seen.width) * size_t(g_Seen.height) * 4) << log.Text();
    EXPECT_EQ(g_Seen.mapY[kDragDown], -360);
    ASSERT_TRUE(g_Seen.spotFour.Meets(g_Seen.band)) << "a spot under the banner";

    // Across the map's width, the band outside its words and star is one
    // flat colour.
    const Box& band = g_Seen.band;
    const uint8_t* first = nullptr;
    int checked = 0, through = 0;
    for (int y = band.y0; y < band.y1; ++y)
        for (int x = std::max(band.x0, g_Seen.map.x0); x < std::min(band.x1, g_Seen.map.x1); ++x)
        {
            if (std::any_of(g_Seen.words.begin(), g_Seen.words.end(),
                            [&](const Box& word) { return word.Holds(x, y); }))
                continue;
            const uint8_t* p = &g_Seen.frame[(size_t(y) * size_t(g_Seen.width) + size_t(x)) * 4];
            if (first == nullptr)
                first = p;
            ++checked;
            through += std::abs(p[0] - first[0]) > 2 || std::abs(p[1] - first[1]) > 2 ||
                       std::abs(p[2] - first[2]) > 2;
        }
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(through, 0) << "of " << checked << " pixels of the band";
    // The frame read is a drawn one: the banner's words stand out of it.
    int inked = 0;
    for (const Box& word : g_Seen.words)
        for (int y = word.y0; y < word.y1; ++y)
            for (int x = word.x0; x < word.x1; ++x)
            {
                const uint8_t* p = &g_Seen.frame[(size_t(y) * size_t(g_Seen.width) + size_t(x)) * 4];
                inked +=
                    first != nullptr && (std::abs(p[0] - first[0]) > 40 || std::abs(p[1] - first[1]) > 40 ||
                                         std::abs(p[2] - first[2]) > 40);
            }
    EXPECT_GT(inked, 50) << "the banner's words are drawn";
}
} // namespace
} // namespace MapScrollPlayerTests
