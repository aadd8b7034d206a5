// Taps on the stage's tip board and save disc in the whole player, on the
// shipped stage 5: a replayed tap on the board at 8,1 opens the tip popup
// with the board's title, a release 15 points from the touch's start still
// counts as a tap, and a drag of 16 points opens nothing. The save disc over
// the checkpoint at 7,4 appears once the player has left the marker, and a
// tap on it opens the save-disc popup.
#include "Game/Screens/PopupUI.h"
#include "Game/Screens/ScreenHelpers.h"
#include "Game/Stage/CheckPointArea.h"
#include "Game/Stage/StageManager.h"
#include "Game/Stage/TipInput.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Tests/Classes/Stage/StageReplaySupport.h"

#include <gtest/gtest.h>

namespace
{
using GameStage::StageManager;
using StageReplay::g_Seen;

struct Watched
{
    bool tipShown = false;     // the stage's tip flag, ever set
    bool tipPopupOpen = false; // the tip popup's object, ever active
    bool discPopupOpen = false;
    bool discReady = false;    // the disc's tap area switched on
    std::string tipTitle;      // the tip popup's title once open
    std::string expectedTitle; // the board's title row in the local texts
};
Watched g_Watched;

bool Active(VelmoEngine::Component* c)
{
    return VelmoEngine::Object::op_Implicit(c) && c->get_gameObject()->get_activeSelf();
}

void Watch()
{
    StageManager* m = StageManager::instance.Get();
    g_Watched.tipShown |= m->isShowTip;
    g_Watched.tipPopupOpen |= Active(m->tipPopup.Get());
    g_Watched.discPopupOpen |= Active(m->saveDiscPopup.Get());
    if (auto* areas = m->GetCheckPointAreas(); areas != nullptr && areas->get_Count() > 0)
        if (auto* disc = nabrix::As<GameStage::SaveDiscInput>(areas->get_Item(0)->saveDiscInput.Get()))
            g_Watched.discReady |=
                VelmoEngine::Object::op_Implicit(disc->box.Get()) && disc->box->get_enabled();
    auto* tip = nabrix::As<GameScreens::PopupUI>(m->tipPopup.Get());
    if (g_Watched.tipTitle.empty() && tip != nullptr && Active(tip) && tip->text.Get() != nullptr &&
        tip->text->Length() > 0 && VelmoEngine::Object::op_Implicit((*tip->text)[0]))
    {
        g_Watched.tipTitle = ZN::Utf8((*tip->text)[0]->get_text());
        // The board's title row (the tip table's tipTitle1 for stage 5).
        g_Watched.expectedTitle = ZN::Utf8(GameScreens::LocalRow(53, "tipTitle"));
    }
}

class StageTipDiscPlayerTest : public StageReplay::StageReplayPlayerTest
{
protected:
    void SetUp() override
    {
        StageReplayPlayerTest::SetUp();
        g_Watched = Watched{};
        StageReplay::g_Watch = &Watch;
    }
};

// A touch down at (x, y) points from the top-left, up `travel` points to the
// right two frames later.
std::string Tap(long frame, int x, int y, int travel = 0)
{
    return std::to_string(frame) + " down 0 " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(frame + 2) + " up 0 " + std::to_string(x + travel) + " " + std::to_string(y) + "\n";
}

// The board at 8,1 stands at (365, 301) on the screen while the camera
// rests on the player at the start.
struct TipCase
{
    const char* name;
    int travel; // points between the touch's start and its end
    bool opens;
};

class StageTipPlayerTest : public StageTipDiscPlayerTest, public testing::WithParamInterface<TipCase>
{
};

TEST_P(StageTipPlayerTest, ATapOnTheBoardOpensTheTipPopup)
{
    const TipCase& c = GetParam();
    LogCapture log;
    Run(5, Tap(400, 365, 301, c.travel), 460, log);
    EXPECT_EQ(g_Watched.tipShown, c.opens);
    EXPECT_EQ(g_Watched.tipPopupOpen, c.opens);
    EXPECT_FALSE(g_Watched.discPopupOpen);
    if (c.opens)
    {
        // The board's title row of the tip table, in the popup's title.
        EXPECT_EQ(g_Watched.tipTitle, g_Watched.expectedTitle);
        EXPECT_FALSE(g_Watched.expectedTitle.empty());
    }
}

const TipCase kTips[] = {
    {"Tap", 0, true},
    {"WithinFifteenPoints", 15, true},
    {"DragOfSixteenPoints", 16, false},
};

INSTANTIATE_TEST_SUITE_P(Stage5, StageTipPlayerTest, testing::ValuesIn(kTips),
                         [](const testing::TestParamInfo<TipCase>& info)
                         { return std::string(info.param.name); });

// Five steps up: past the checkpoint at 7,4 onto 7,5, where the disc over
// the marker has appeared; the camera has followed the player, and the
// disc stands at (343, 217) on the screen.
TEST_F(StageTipDiscPlayerTest, TheSaveDiscAppearsOnceThePlayerLeavesTheMarkerAndATapOpensItsPopup)
{
    LogCapture log;
    Run(5, StageReplay::Swipes("UUUUU", 420, 60) + Tap(800, 343, 217), 860, log);
    EXPECT_EQ(g_Seen.steps, "7,0 7,1 7,2 7,3 7,4 7,5");
    EXPECT_TRUE(g_Watched.discReady);
    EXPECT_TRUE(g_Watched.discPopupOpen);
    EXPECT_FALSE(g_Watched.tipPopupOpen);
}

} // namespace
