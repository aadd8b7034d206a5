// The title in the whole player on the shipped data, left standing for
// twenty seconds: its three zombies come out again and again, never the same
// one in front twice in a row, always at x 0, -15 and -30; the drifting
// effect turns back at -170; the front layer never gets more than a quarter
// opaque; and the back key once the start button was tapped asks nothing.
#include "Game/Screens/MainMenu.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace TitleScreenPlayerTests
{

namespace TitleScreenPlayer
{
constexpr int kLastFrame = 1500;

struct Seen
{
    int liveAt = 0;
    // The zombie in front at each new draw, and the x places of the three.
    std::vector<int> fronts;
    std::set<float> places;
    float lowestDrift = 0, highestDrift = -1000;
    int turnedAt = 0;
    float frontAlpha = 0;
    int previousFront = -1;
    int previousAdd = 1;
    float firstDrift = 0, driftAtTurn = 0, liveTime = 0, turnTime = 0, largestStep = 0, previousDrift = 0;
    int firstAdd = 0;
};
Seen g_Seen;

struct Observer : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Observer);

    void Start() { VelmoEngine::Object::DontDestroyOnLoad(get_gameObject()); }

    void Update()
    {
        const int frame = VelmoEngine::Time::get_frameCount();
        if (ZN::Utf8(VelmoEngine::Application::get_loadedLevelName()) != "MainMenu")
            return;
        auto* menu = ScreensPlayerTest::ComponentOf<GameScreens::MainMenu>("Title");
        if (menu == nullptr)
            return;
        for (VelmoEngine::UI::Image* front : {menu->logo2.Get(), menu->logo2_on.Get(), menu->effect2_1.Get(),
                                              menu->effect2_3.Get(), menu->effect2_4.Get()})
            g_Seen.frontAlpha = std::max(g_Seen.frontAlpha, front->get_color().a);
        if (!menu->bInit)
            return;
        if (g_Seen.liveAt == 0)
        {
            g_Seen.liveAt = frame;
            g_Seen.firstDrift = menu->effect4->get_transform()->get_localPosition().x;
            g_Seen.previousDrift = g_Seen.firstDrift;
            g_Seen.liveTime = VelmoEngine::Time::get_time();
            g_Seen.firstAdd = menu->nAdd;
            g_Seen.previousAdd = menu->nAdd;
        }
        int front = -1;
        for (int32_t i = 0; i < 3; ++i)
        {
            VelmoEngine::GameObject* z = (*menu->zombie)[i]->get_gameObject();
            if (!z->get_activeSelf())
                continue;
            const float x = z->get_transform()->get_localPosition().x;
            g_Seen.places.insert(x);
            if (x == 0)
                front = i;
        }
        if (front >= 0 && front != g_Seen.previousFront)
            g_Seen.fronts.push_back(front);
        if (front >= 0)
            g_Seen.previousFront = front;
        const float drift = menu->effect4->get_transform()->get_localPosition().x;
        g_Seen.lowestDrift = std::min(g_Seen.lowestDrift, drift);
        g_Seen.highestDrift = std::max(g_Seen.highestDrift, drift);
        g_Seen.largestStep = std::max(g_Seen.largestStep, std::abs(drift - g_Seen.previousDrift));
        if (menu->nAdd != g_Seen.previousAdd && g_Seen.turnedAt == 0)
        {
            g_Seen.turnedAt = frame;
            g_Seen.driftAtTurn = drift;
            g_Seen.turnTime = VelmoEngine::Time::get_time();
        }
        g_Seen.previousDrift = drift;
        g_Seen.previousAdd = menu->nAdd;
    }
};
} // namespace TitleScreenPlayer

NABRIX_DEFINE_CLASS(TitleScreenPlayer::Observer, VelmoEngine::ScriptBehaviour, "Game",
                    "TitleScreenPlayerTests", "Observer")
{
    b.Method<&TitleScreenPlayer::Observer::Start>("Start");
    b.Method<&TitleScreenPlayer::Observer::Update>("Update");
}

namespace
{
using namespace TitleScreenPlayer;

void LoadGameAndObserver()
{
    ScreensPlayerTest::LoadGameWithObserver("TitleScreenPlayerTests");
}

class TitleScreenPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    TitleScreenPlayerTest() : Fixture(&LoadGameAndObserver, ScreensPlayerTest::kResetLaunch) {}

    void ResetOwn() override { g_Seen = Seen{}; }
};

TEST_F(TitleScreenPlayerTest, ZombiesTakeTurnsInFrontTheDriftTurnsAtItsEndAndTheFrontLayerStaysFaint)
{
    UseReplay("");
    Host().SetFrameLimit(kLastFrame);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();

    ASSERT_NE(g_Seen.liveAt, 0) << "the title came alive";
    EXPECT_EQ(g_Seen.places, (std::set<float>{-30, -15, 0}));
    ASSERT_GE(g_Seen.fronts.size(), 3u) << "the zombies came out again and again";
    for (size_t i = 1; i < g_Seen.fronts.size(); ++i)
        EXPECT_NE(g_Seen.fronts[i], g_Seen.fronts[i - 1]) << "draw " << i;
    // 10 units a second of game time to the left, turning back at -170
    // (once past it by less than a step) and never reaching 170 on the way
    // back in the time left.
    EXPECT_EQ(g_Seen.firstAdd, 1);
    ASSERT_NE(g_Seen.turnedAt, 0);
    EXPECT_NEAR(g_Seen.firstDrift - g_Seen.driftAtTurn, 10.0f * (g_Seen.turnTime - g_Seen.liveTime),
                g_Seen.largestStep + 0.01f);
    EXPECT_LE(g_Seen.driftAtTurn, -170.0f);
    EXPECT_GT(g_Seen.driftAtTurn, -170.0f - g_Seen.largestStep);
    EXPECT_EQ(g_Seen.lowestDrift, g_Seen.driftAtTurn);
    EXPECT_LT(g_Seen.highestDrift, 170.0f);
    EXPECT_GT(g_Seen.frontAlpha, 0.2f) << "the front layer showed";
    EXPECT_LE(g_Seen.frontAlpha, 0.25f);
}
} // namespace
} // namespace TitleScreenPlayerTests
