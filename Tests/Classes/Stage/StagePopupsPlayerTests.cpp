// The stage's popups a player opens, in the whole player on the shipped
// data, with real taps at the objects' places on the screen: stage 1's tip
// board opens its tip, whose close button puts it away and gives the
// swipes back; the save disc that stage 1's checkpoint shows once the
// player has passed it opens its notice with its title, its text and its
// OK button, which closes it and gives the swipes back; clearing stage 10
// as the furthest stage opens the hidden stage's notice over the result,
// with its texts and an OK button that closes it.
#include "Game/Data/DataIOManager.h"
#include "Game/Data/UserData.h"
#include "Game/Screens/PopupUI.h"
#include "Game/Stage/PlayerManager.h"
#include "Game/Stage/StageManager.h"
#include "Game/Stage/TipInput.h"
#include "Game/Stage/TouchManager.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine.UI/Button.h"
#include "Managed/VelmoEngine.UI/Text.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Resources.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Host/HostInput.h"
#include "Platform/Host/PlatformHost.h"
#include "Tests/Classes/Stage/StageReplaySupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace StagePopupsPlayerTests
{

namespace
{
using GameStage::StageManager;
using namespace StageReplay;

// Touches queued for later frames: a tap is a finger down and, in the next
// frame, up; a swipe a down, a move and a lift.
struct Planned
{
    int frame;
    HostInputEvent event;
};
std::vector<Planned> g_Touches;

int Frame()
{
    return VelmoEngine::Time::get_frameCount();
}

void PlanTapAt(int frame, double x, double yFromBottom)
{
    HostInputEvent e;
    e.kind = HostInputKind::PointerDown;
    e.x = x;
    e.y = VelmoEngine::Screen::get_height() - yFromBottom;
    g_Touches.push_back({frame, e});
    e.kind = HostInputKind::PointerUp;
    g_Touches.push_back({frame + 1, e});
}

// The centre of a UI object of an overlay canvas (screen pixels from the
// bottom left; the screen is one pixel a point).
void PlanTapOnUI(int frame, VelmoEngine::GameObject* object)
{
    auto* rect = nabrix::Checked(nabrix::As<VelmoEngine::RectTransform>(object->get_transform().Get()));
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::Vector3>> corners =
        nabrix::ArrayOf<VelmoEngine::Vector3>::New(4);
    rect->GetWorldCorners(corners.Get());
    PlanTapAt(frame, ((*corners)[0].x + (*corners)[2].x) / 2.0, ((*corners)[0].y + (*corners)[2].y) / 2.0);
}

// A stage object's place through the stage's camera.
void PlanTapOnWorld(int frame, VelmoEngine::Transform* transform)
{
    const VelmoEngine::Vector3 at =
        VelmoEngine::Camera::get_main()->WorldToScreenPoint(transform->get_position());
    PlanTapAt(frame, at.x, at.y);
}

void PlanSwipe(int frame, char move)
{
    SwipeLine line;
    ASSERT_TRUE(SwipeLineFor(move, line));
    HostInputEvent e;
    e.kind = HostInputKind::PointerDown, e.x = line.x0, e.y = line.y0;
    g_Touches.push_back({frame, e});
    e.kind = HostInputKind::PointerMove, e.x = (line.x0 + line.x1) / 2.0, e.y = (line.y0 + line.y1) / 2.0;
    g_Touches.push_back({frame + 2, e});
    e.kind = HostInputKind::PointerUp, e.x = line.x1, e.y = line.y1;
    g_Touches.push_back({frame + 4, e});
}

void PostDueTouches()
{
    const int frame = Frame();
    PlatformHost* host = PlatformHost::Current();
    while (!g_Touches.empty() && g_Touches.front().frame <= frame)
    {
        host->QueueInput(g_Touches.front().event);
        g_Touches.erase(g_Touches.begin());
    }
}

std::string TextOf(VelmoEngine::UI::Text* text)
{
    return text != nullptr && text->get_text() != nullptr ? ZN::Utf8(text->get_text()) : "<none>";
}

VelmoEngine::GameObject* Named(const char* name)
{
    return VelmoEngine::GameObject::Find(ZN::Str(name)).Get();
}

// What a popup showed once it had faded in, and how its closing went.
struct PopupSeen
{
    int phase = 0, phaseAt = 0;
    std::string title, body, button;
    bool opened = false, closed = false, swipesBack = false;
    std::string playerAfter;
};
PopupSeen g_Popup;

void Next(int frame)
{
    ++g_Popup.phase;
    g_Popup.phaseAt = frame;
}

std::string PlayerAt()
{
    const VelmoEngine::Vector3 p = StageManager::instance->GetPlayer()->get_transform()->get_position();
    return std::to_string((int)p.x) + "," + std::to_string((int)p.y);
}

bool ReadyForTouches(StageManager* m)
{
    return m->playerManager->isPlayerTurn && GameStage::TouchManager::isStartGame && !m->isShowPopup;
}

// Reads the popup's four texts and taps its closing control.
void SeeAndClose(GameScreens::PopupUI* popup, const char* close, int frame)
{
    g_Popup.opened = popup->get_gameObject()->get_activeSelf();
    g_Popup.title = TextOf((*popup->text)[0]);
    g_Popup.body = TextOf((*popup->text)[1]);
    g_Popup.button = TextOf((*popup->text)[3]);
    if (VelmoEngine::GameObject* button = Named(close))
        PlanTapOnUI(frame + 1, button);
}

// After the close: the popup is gone, and a swipe up moves the player.
void AfterClose(GameScreens::PopupUI* popup, StageManager* m, int frame, int since)
{
    if (g_Popup.phase == 4 && frame >= since + 40)
    {
        g_Popup.closed = !popup->get_gameObject()->get_activeSelf() && !m->isShowPopup;
        g_Popup.playerAfter = PlayerAt();
        PlanSwipe(frame + 1, 'U');
        Next(frame);
    }
    else if (g_Popup.phase == 5 && frame >= since + 60)
    {
        g_Popup.swipesBack = PlayerAt() != g_Popup.playerAfter;
        g_Popup.playerAfter = PlayerAt();
        Next(frame);
    }
}

void WatchTip()
{
    PostDueTouches();
    StageManager* m = StageManager::instance.Get();
    auto* popup = nabrix::As<GameScreens::PopupUI>(m->tipPopup.Get());
    const int frame = Frame();
    if (g_Popup.phase == 0 && frame >= 420 && ReadyForTouches(m))
    {
        // One of the boards near the start.
        auto boards = VelmoEngine::Object::FindObjectsOfType<GameStage::TipInput>();
        if (boards->Length() > 0)
            PlanTapOnWorld(frame + 1, (*boards)[0]->get_transform());
        Next(frame);
    }
    else if (g_Popup.phase == 1 && frame >= g_Popup.phaseAt + 40)
    {
        if (popup->get_gameObject()->get_activeSelf())
            SeeAndClose(popup, "TipPopup Close", frame);
        Next(frame);
        Next(frame); // no button caption to read
    }
    else if (g_Popup.phase >= 4)
        AfterClose(popup, m, frame, g_Popup.phaseAt);
    else if (g_Popup.phase == 3)
        Next(frame);
}

void WatchSaveDisc()
{
    PostDueTouches();
    StageManager* m = StageManager::instance.Get();
    auto* popup = nabrix::As<GameScreens::PopupUI>(m->saveDiscPopup.Get());
    const int frame = Frame();
    if (g_Popup.phase == 0 && frame >= 420 && ReadyForTouches(m))
    {
        // Up column 3 onto the checkpoint at 3,6 and off it: leaving it
        // shows the disc.
        for (int i = 0; i < 7; ++i)
            PlanSwipe(frame + 1 + 60 * i, 'U');
        Next(frame);
    }
    else if (g_Popup.phase == 1 && frame >= g_Popup.phaseAt + 480 && ReadyForTouches(m))
    {
        auto discs = VelmoEngine::Object::FindObjectsOfType<GameStage::SaveDiscInput>();
        if (discs->Length() > 0)
            PlanTapOnWorld(frame + 1, (*discs)[0]->get_transform());
        Next(frame);
    }
    else if (g_Popup.phase == 2 && frame >= g_Popup.phaseAt + 40)
    {
        if (popup->get_gameObject()->get_activeSelf())
            SeeAndClose(popup, "SaveDiscPopup OK", frame);
        Next(frame);
    }
    else if (g_Popup.phase == 3)
        Next(frame);
    else if (g_Popup.phase >= 4)
    {
        // The swipe after the close goes on up column 3.
        AfterClose(popup, m, frame, g_Popup.phaseAt);
    }
}

class StagePopupsPlayerTest : public StageReplayPlayerTest
{
protected:
    void SetUp() override
    {
        StageReplayPlayerTest::SetUp();
        g_Touches.clear();
        g_Popup = PopupSeen{};
    }
};

TEST_F(StagePopupsPlayerTest, TheTipBoardsPopupClosesByItsButtonAndTheSwipesComeBack)
{
    g_Watch = &WatchTip;
    LogCapture log;
    Run(1, "", 720, log);
    ASSERT_TRUE(g_Popup.opened) << "the tap on the board opened no tip\n" << log.Text();
    EXPECT_NE(g_Popup.title, "");
    EXPECT_NE(g_Popup.body, "");
    EXPECT_TRUE(g_Popup.closed) << "the tip stays over the stage, the swipes ignored";
    EXPECT_TRUE(g_Popup.swipesBack) << "the player stands at " << g_Popup.playerAfter;
}

TEST_F(StagePopupsPlayerTest, TheSaveDiscsNoticeSaysWhatItIsAndClosesByItsButton)
{
    g_Watch = &WatchSaveDisc;
    LogCapture log;
    Run(1, "", 1260, log);
    ASSERT_TRUE(g_Popup.opened) << "the tap on the save disc opened nothing\n" << log.Text();
    EXPECT_EQ(g_Popup.title, "Checkpoint saved");
    EXPECT_EQ(g_Popup.body,
              "If a zombie catches you, the pause screen or the result screen takes you back here.");
    EXPECT_EQ(g_Popup.button, "OK");
    EXPECT_TRUE(g_Popup.closed) << "the notice stays over the stage, the swipes ignored";
    EXPECT_TRUE(g_Popup.swipesBack) << "the player stands at " << g_Popup.playerAfter;
}

// Stage 10 as the furthest stage reached, as the stored progress holds it
// (the stage reads it as it loads): its clear opens the hidden stage's
// notice once the stars have landed.
void TenIsTheFurthest()
{
    using GameData::UserData;
    GameData::DataIOManager::LoadBaseAll();
    UserData::currentEpisode = 1;
    UserData::currentStage = UserData::lastStage = UserData::lastStageWithoutHidden = 10;
    UserData::SaveUserTable(nullptr);
}

void WatchHiddenNotice()
{
    PostDueTouches();
    StageManager* m = StageManager::instance.Get();
    const int frame = Frame();
    // Found while it shows (a search finds active objects only), kept for
    // after the close.
    static VelmoEngine::GameObject* notice = nullptr;
    if (g_Popup.phase <= 1)
        notice = Named("Hidden Stage Popup");
    auto* popup = notice != nullptr ? notice->GetComponent<GameScreens::PopupUI>().Get() : nullptr;
    if (g_Popup.phase == 0 && frame >= 420 && ReadyForTouches(m))
    {
        m->GameWin(); // the clear itself is the other tests' business
        Next(frame);
    }
    else if (g_Popup.phase == 1 && notice != nullptr && notice->get_activeSelf())
        Next(frame);
    else if (g_Popup.phase == 2 && frame >= g_Popup.phaseAt + 40)
    {
        g_Popup.opened = true;
        if (popup != nullptr)
            SeeAndClose(popup, "Hidden Stage Popup OK", frame);
        Next(frame);
    }
    else if (g_Popup.phase == 3 && frame >= g_Popup.phaseAt + 20)
    {
        g_Popup.closed = notice != nullptr && !notice->get_activeSelf();
        Next(frame);
    }
}

TEST_F(StagePopupsPlayerTest, ClearingStageTenOpensTheHiddenStagesNoticeWhichItsButtonCloses)
{
    g_Watch = &WatchHiddenNotice;
    g_BeforeStage = &TenIsTheFurthest;
    LogCapture log;
    Run(10, "", 1200, log);
    ASSERT_TRUE(g_Popup.opened) << "no hidden stage's notice over the result\n" << log.Text();
    EXPECT_EQ(g_Popup.title, "A hidden stage!");
    EXPECT_EQ(
        g_Popup.body,
        "A hidden stage waits on this episode's map. Clear it with three stars to win a collection piece.");
    EXPECT_EQ(g_Popup.button, "OK");
    EXPECT_TRUE(g_Popup.closed) << "the notice stays over the result screen";
}
} // namespace
} // namespace StagePopupsPlayerTests
