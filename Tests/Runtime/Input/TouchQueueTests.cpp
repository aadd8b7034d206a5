// The touch queue: touches settled into phases per frame, finger ids as slot
// indexes, deltas summed over a frame's events, views ignored or measured in
// the main view, stale touches, and the mouse derived from the touches
// (buttons, position, delta and GUI mouse events).
#include "Platform/UIKit/UITouch.h"
#include "Platform/UIKit/UIView.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/TouchInput.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

namespace
{
class TouchQueueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        BuildKeyNameTables();
        SetScreenManager(new ScreenManagerIPhone);
        // 375 x 667 points shown on 750 x 1334 pixels.
        GetScreenManagerIPhone()->SetScreenSize(750, 1334);
        SetManagerInSlot(kInputManagerSlot, &m_Input);
        m_View.setFrame(CGRectMake(0, 0, 375, 667));
        SetTouchMainView(&m_View);
        InitTouches();
        GetInputEventQueue().Clear();
    }

    void TearDown() override
    {
        ShutdownTouches();
        SetTouchMainView(nullptr);
        SetManagerInSlot(kInputManagerSlot, nullptr);
        SetScreenManager(nullptr);
        GetInputEventQueue().Clear();
    }

    UITouch* Down(double x, double y, int taps = 1, UIView* view = nullptr)
    {
        m_Touches.push_back(std::make_unique<UITouch>(view ? view : &m_View, CGPoint{x, y}, m_Time, taps));
        UITouch* touch = m_Touches.back().get();
        m_Live.push_back(touch);
        ProcessTouches({touch}, m_Live);
        return touch;
    }
    void Move(UITouch* touch, double x, double y, UITouchPhase phase = UITouchPhaseMoved)
    {
        touch->moveTo(CGPoint{x, y}, m_Time, phase);
        ProcessTouches({touch}, m_Live);
    }
    void Up(UITouch* touch, UITouchPhase phase = UITouchPhaseEnded)
    {
        touch->moveTo(touch->locationInView(nullptr), m_Time, phase);
        ProcessTouches({touch}, m_Live);
        std::erase(m_Live, touch);
    }

    // Closes a frame (as the shell does before each player frame) and
    // returns "finger:phase" of each touch of that frame; the input
    // manager's frame ends as the player loop ends it.
    std::string Frame()
    {
        m_Input.EndFrame();
        GetInputEventQueue().Clear();
        FinishTouchFrame();
        m_Time += 1.0 / 60.0;
        std::string text;
        TouchData touch;
        for (unsigned i = 0; i < GetTouchCount(); i++)
        {
            EXPECT_TRUE(GetTouch(i, touch));
            text += (text.empty() ? "" : " ") + std::to_string(touch.fingerId) + ":" + "BMSEC"[touch.phase];
        }
        return text;
    }

    TouchData TouchAt(unsigned index)
    {
        TouchData touch{};
        EXPECT_TRUE(GetTouch(index, touch));
        return touch;
    }

    std::string MouseEvents()
    {
        std::string text;
        InputEvent event;
        while (GetInputEventQueue().PopEvent(event))
        {
            const char* names[] = {"Down", "Up", "Move", "Drag"};
            text += (text.empty() ? "" : " ") + std::string(names[event.type]) + std::to_string(event.button);
            if (event.mousePosition[0] == FLT_MAX && event.mousePosition[1] == FLT_MAX)
                text += "@away";
        }
        return text;
    }

    InputManager m_Input;
    UIView m_View;
    double m_Time = 100.0;
    std::vector<std::unique_ptr<UITouch>> m_Touches;
    NSTouchSet m_Live;
};

TEST_F(TouchQueueTest, ATouchLivesThroughItsPhasesFrameByFrame)
{
    UITouch* a = Down(100, 200);
    EXPECT_EQ(Frame(), "0:B");
    EXPECT_EQ(Frame(), "0:S") << "no events: stationary";
    Move(a, 110, 200);
    EXPECT_EQ(Frame(), "0:M");
    Move(a, 110, 200, UITouchPhaseStationary);
    EXPECT_EQ(Frame(), "0:S");
    Up(a);
    EXPECT_EQ(Frame(), "0:E");
    EXPECT_EQ(Frame(), "") << "gone after its end";

    // Cancelled the same way.
    UITouch* b = Down(10, 10);
    EXPECT_EQ(Frame(), "0:B");
    Up(b, UITouchPhaseCancelled);
    EXPECT_EQ(Frame(), "0:C");
    EXPECT_EQ(Frame(), "");
}

TEST_F(TouchQueueTest, AnEndInTheFrameOfTheStartIsSeenOneFrameLater)
{
    UITouch* a = Down(100, 200);
    Move(a, 120, 200);
    Up(a);
    EXPECT_EQ(Frame(), "0:B");
    EXPECT_EQ(Frame(), "0:E");
    EXPECT_EQ(TouchAt(0).positionDelta[0], 0.0f) << "the deferred end has no movement";
    EXPECT_EQ(Frame(), "");
}

TEST_F(TouchQueueTest, FingersKeepTheirSlotAndFreedSlotsAreTakenAgain)
{
    UITouch* a = Down(10, 10);
    UITouch* b = Down(20, 20);
    EXPECT_EQ(Frame(), "0:B 1:B");
    Up(a);
    Move(b, 25, 20);
    EXPECT_EQ(Frame(), "0:E 1:M");
    UITouch* c = Down(30, 30); // a later frame: slot 0 is released first
    EXPECT_EQ(Frame(), "0:B 1:S");
    Up(b);
    Up(c);
    EXPECT_EQ(Frame(), "0:E 1:E");
    EXPECT_EQ(GetActiveTouchCount(), 0u);
}

TEST_F(TouchQueueTest, PositionsAreScreenPixelsFromTheBottomAndDeltasSumOverTheFrame)
{
    UITouch* a = Down(100, 0);
    Frame();
    TouchData t = TouchAt(0);
    EXPECT_EQ(t.position[0], 200.0f);
    EXPECT_EQ(t.position[1], 1334.0f) << "the top of the view is the top of the screen";
    EXPECT_EQ(t.rawPosition[1], 0.0f);
    EXPECT_EQ(t.tapCount, 1);

    m_Time += 0.01;
    Move(a, 110, 10);
    m_Time += 0.02;
    Move(a, 130, 667);
    Move(a, 130, 667, UITouchPhaseStationary); // keeps Moved
    EXPECT_EQ(Frame(), "0:M");
    t = TouchAt(0);
    EXPECT_EQ(t.position[0], 260.0f);
    EXPECT_EQ(t.position[1], 0.0f) << "the bottom of the view is y 0";
    EXPECT_EQ(t.rawPosition[1], 667.0f);
    EXPECT_EQ(t.positionDelta[0], 60.0f);
    EXPECT_EQ(t.positionDelta[1], -1334.0f);
    EXPECT_NEAR(t.timeDelta, 1.0 / 60.0 + 0.03, 1e-3);
}

TEST_F(TouchQueueTest, RegisteredViewsAreIgnoredOrMeasuredInTheMainView)
{
    UIView ignored(CGRectMake(0, 0, 10, 10));
    UIView banner(CGRectMake(0, 0, 375, 50));
    SetViewTouchProcessing(&ignored, 0);
    SetViewTouchProcessing(&banner, 1);
    Down(5, 5, 1, &ignored);
    Down(75, 0, 1, &banner);
    EXPECT_EQ(Frame(), "0:B");
    EXPECT_EQ(TouchAt(0).position[0], 150.0f) << "measured against the main view's 375 points";
    EXPECT_EQ(TouchAt(0).position[1], 1334.0f);

    // Back to default processing: the banner's own size counts.
    SetViewTouchProcessing(&banner, 2);
    DropViewTouchProcessing(&ignored);
    m_Live.clear();
    ResetTouches();
    Down(75, 25, 1, &banner);
    Frame();
    EXPECT_EQ(TouchAt(0).position[1], 667.0f);
}

TEST_F(TouchQueueTest, ATouchMissingFromTheEventIsCancelledAsStale)
{
    UITouch* a = Down(10, 10);
    Frame();
    LogCapture log;
    UITouch* b = Down(20, 20);
    std::erase(m_Live, a);
    Move(b, 21, 20);
    EXPECT_TRUE(log.Contains("Stale touch detected!")) << log.Text();
    // Not updated in this frame, so the frame does not show it; it no longer
    // counts as active and its slot goes with the next event.
    EXPECT_EQ(Frame(), "1:B");
    EXPECT_EQ(GetActiveTouchCount(), 1u);
    Down(30, 30);
    EXPECT_EQ(Frame(), "0:B 1:S");
}

TEST_F(TouchQueueTest, MoreThan128FingersAreIgnoredSilently)
{
    for (int i = 0; i < 130; i++)
        Down(i, i);
    Frame();
    EXPECT_EQ(GetTouchCount(), 128u);
    EXPECT_EQ(TouchAt(127).fingerId, 127);
}

TEST_F(TouchQueueTest, TheMouseFollowsTheTouches)
{
    UITouch* a = Down(100, 667);
    Frame();
    EXPECT_TRUE(m_Input.GetKeyDown(323));
    EXPECT_EQ(m_Input.GetMousePositionX(), 200.0f);
    EXPECT_EQ(m_Input.GetMouseDeltaX(), 200.0f) << "the jump from the last mean position";
    EXPECT_EQ(MouseEvents(), "Move0 Down0");

    Move(a, 110, 667);
    Frame();
    EXPECT_TRUE(m_Input.GetKey(323));
    EXPECT_FALSE(m_Input.GetKeyDown(323));
    EXPECT_EQ(m_Input.GetMouseDeltaX(), 20.0f);
    EXPECT_EQ(MouseEvents(), "Drag0");

    // A second and third finger hold mouse 1 and 2; the position is the mean.
    UITouch* b = Down(200, 667);
    UITouch* c = Down(300, 667);
    Frame();
    EXPECT_TRUE(m_Input.GetKey(324) && m_Input.GetKey(325));
    EXPECT_EQ(m_Input.GetMousePositionX(), (220.0f + 400.0f + 600.0f) / 3.0f);
    EXPECT_EQ(MouseEvents(), "Drag0 Down1") << "the first finger still drags; the second only went down";

    Up(c);
    Up(b);
    Frame();
    EXPECT_EQ(MouseEvents(), "Up1 Up0@away") << "the mean did not move";
    EXPECT_TRUE(m_Input.GetKeyUp(324) && m_Input.GetKeyUp(325));
    Frame();

    Up(a);
    Frame();
    EXPECT_TRUE(m_Input.GetKeyUp(323));
    EXPECT_EQ(MouseEvents(), "Up0 Up0@away");
    Frame();
    EXPECT_FALSE(m_Input.GetKey(323));
    EXPECT_EQ(m_Input.GetMousePositionX(), 220.0f) << "the position stays after the fingers left";
    EXPECT_EQ(MouseEvents(), "");

    // A new tap after the pause: the delta is the jump from where the last
    // touches were, and the GUI events count the taps.
    Down(50, 667, 2);
    Frame();
    EXPECT_EQ(m_Input.GetMouseDeltaX(), 100.0f - 220.0f);
    InputEvent event;
    ASSERT_TRUE(GetInputEventQueue().PopEvent(event));
    EXPECT_EQ(event.type, kEventMouseMove);
    EXPECT_EQ(event.clickCount, 2);
    EXPECT_EQ(event.pressure, 1.0f);
    EXPECT_EQ(event.mousePosition[1], 1334.0f) << "GUI coordinates grow downwards";
}
} // namespace
