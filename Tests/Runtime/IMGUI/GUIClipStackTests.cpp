// The GUI clip stack: nested clip arithmetic (partly or wholly outside the
// parent), mouse positions and deltas in local coordinates, the scroll
// wheel's delta, the GUI matrix, and the balance and matrix errors.
#include <gtest/gtest.h>

#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/Input/InputEvent.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Fills in the type, position and delta, leaving the other fields as InputEvent's constructor sets
// them. Begin, Push, Pop, End and SetMatrix take this event and may rewrite its position and
// delta, so a test reads the results from the event itself.
InputEvent MouseAt(float x, float y, InputEventType type = kEventMouseDrag, float dx = 0, float dy = 0)
{
    InputEvent e;
    e.type = type;
    e.mousePosition[0] = x;
    e.mousePosition[1] = y;
    e.delta[0] = dx;
    e.delta[1] = dy;
    return e;
}

// Stands for "no scroll" and "no render offset" in the Push calls. Being at namespace scope, it
// can also be used in the lambdas below, which capture nothing.
const Vector2f kZero(0, 0);

TEST(GUIClipStackTest, PushClipsAgainstTheParentAndKeepsLocalCoordinates)
{
    struct Case
    {
        const char* name;
        Rectf parent;
        Rectf child;
        // What is left of the child after the parent has cut it, in absolute coordinates. In the
        // second case the child would span (90, 45) to (120, 85). The parent starts at (100, 50),
        // so 20 by 35 remain.
        Rectf physical;
        // The amount cut off at the left and top, as a negative scroll. A child that lies wholly
        // past the right or bottom edge has none: it keeps its origin and loses its width or
        // height instead.
        Vector2f scroll;
        // The visible part in the child's own coordinates. With 10 and 5 cut off at the left and
        // top it starts at (10, 5), not at zero.
        Rectf visible;
    };
    const Case cases[] = {
        {"inside", Rectf(100, 50, 200, 100), Rectf(10, 20, 30, 40), Rectf(110, 70, 30, 40), Vector2f(0, 0),
         Rectf(0, 0, 30, 40)},
        {"partly left and above", Rectf(100, 50, 200, 100), Rectf(-10, -5, 30, 40), Rectf(100, 50, 20, 35),
         Vector2f(-10, -5), Rectf(10, 5, 20, 35)},
        {"wholly right", Rectf(100, 50, 200, 100), Rectf(300, 0, 30, 40), Rectf(400, 50, 0, 40),
         Vector2f(0, 0), Rectf(0, 0, 0, 40)},
        {"wholly below", Rectf(100, 50, 200, 100), Rectf(0, 120, 30, 40), Rectf(100, 170, 30, 0),
         Vector2f(0, 0), Rectf(0, 0, 30, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GUIClipStack stack;
        InputEvent event = MouseAt(0, 0);
        // Begin lays down the root entry that the first Push needs. Pushing on an empty stack is
        // refused with an error, as the misuse test below shows.
        stack.Begin(event);
        stack.Push(event, c.parent, kZero, kZero, false);
        stack.Push(event, c.child, kZero, kZero, false);
        const GUIClipEntry& top = stack.GetTop();
        EXPECT_EQ(top.physicalRect, c.physical);
        EXPECT_EQ(top.scrollOffset.x, c.scroll.x);
        EXPECT_EQ(top.scrollOffset.y, c.scroll.y);
        // The rectangle is kept as it was passed, in the parent's coordinates and uncut.
        EXPECT_EQ(top.screenRect, c.child);
        EXPECT_EQ(stack.GetVisibleRect(), c.visible);
        // The child's content origin is where the child was pushed,
        // cut or not.
        const Vector2f origin = stack.ToLocal(Vector2f(c.parent.x + c.child.x, c.parent.y + c.child.y));
        // In the partly cut case the absolute point is (90, 45). Less the physical origin (100,
        // 50) and the scroll (-10, -5), that gives (0, 0).
        EXPECT_EQ(origin.x, 0.0f);
        EXPECT_EQ(origin.y, 0.0f);
    }
}

TEST(GUIClipStackTest, MousePositionsAreLocalToTheInnermostClipAndAbsoluteAfterEnd)
{
    GUIClipStack stack;
    InputEvent event = MouseAt(130, 80, kEventMouseDrag, 4, 2);
    stack.Begin(event);
    EXPECT_EQ(event.mousePosition[0], 130.0f);
    // The local x is 130 - 100 - 5 = 25 and the local y is 80 - 50 = 30.
    stack.Push(event, Rectf(100, 50, 200, 100), Vector2f(5, 0), kZero, false);
    EXPECT_EQ(event.mousePosition[0], 25.0f) << "the scroll offset shifts the content";
    EXPECT_EQ(event.mousePosition[1], 30.0f);
    // A nested clip counts from its parent's local coordinates, scroll included: 25 - 10 = 15 and
    // 30 - 10 = 20.
    stack.Push(event, Rectf(10, 10, 50, 50), kZero, kZero, false);
    EXPECT_EQ(event.mousePosition[0], 15.0f);
    EXPECT_EQ(event.mousePosition[1], 20.0f);
    EXPECT_TRUE(stack.IsMouseInsideClip());
    // Clips without a matrix merely translate, so a movement keeps its length.
    EXPECT_EQ(event.delta[0], 4.0f);
    EXPECT_EQ(event.delta[1], 2.0f);
    // The mouse is now at (-25, -20) relative to this clip, which puts it outside.
    stack.Push(event, Rectf(40, 40, 5, 5), kZero, kZero, false);
    EXPECT_FALSE(stack.IsMouseInsideClip());
    stack.Pop(event);
    stack.Pop(event);
    EXPECT_EQ(event.mousePosition[0], 25.0f);
    // The third Pop leaves the root alone on the stack, as End needs to find it balanced.
    stack.Pop(event);
    stack.End(event);
    EXPECT_EQ(event.mousePosition[0], 130.0f);
    EXPECT_EQ(event.mousePosition[1], 80.0f);
    EXPECT_EQ(event.delta[0], 4.0f);
}

TEST(GUIClipStackTest, ScrollWheelKeepsItsDeltaThroughScaledClips)
{
    GUIClipStack stack;
    // For a wheel event the delta is the amount scrolled, not a movement of the pointer.
    InputEvent event = MouseAt(10, 10, kEventScrollWheel, 0, 3);
    stack.Begin(event);
    Matrix4x4f scale;
    // Under this matrix the movement of a mouse event is halved, as the next test shows. The
    // wheel's 3 has to come through unchanged.
    scale.SetScale(Vector3f(2, 2, 1));
    stack.SetMatrix(event, scale);
    stack.Push(event, Rectf(1, 1, 100, 100), kZero, kZero, false);
    EXPECT_EQ(event.delta[1], 3.0f);
    stack.Pop(event);
    EXPECT_EQ(event.delta[1], 3.0f);
    stack.End(event);
    EXPECT_EQ(event.delta[1], 3.0f);
}

TEST(GUIClipStackTest, TheGUIMatrixMapsTheMouseBackThroughItsInverse)
{
    GUIClipStack stack;
    InputEvent event = MouseAt(200, 100, kEventMouseDown, 8, 4);
    stack.Begin(event);
    Matrix4x4f scale;
    // The z scale stays 1, because a zero there would leave the matrix without an inverse and
    // SetMatrix would refuse it.
    scale.SetScale(Vector3f(2, 2, 1));
    stack.SetMatrix(event, scale);
    EXPECT_EQ(event.mousePosition[0], 100.0f);
    EXPECT_EQ(event.mousePosition[1], 50.0f);
    EXPECT_EQ(event.delta[0], 4.0f) << "movement scales too";
    // The clip is placed in scaled coordinates: the mouse at (100, 50) is 10 by 10 into it,
    // although its absolute position is (200, 100).
    stack.Push(event, Rectf(90, 40, 20, 20), kZero, kZero, false);
    EXPECT_EQ(event.mousePosition[0], 10.0f);
    EXPECT_TRUE(stack.IsMouseInsideClip());
}

TEST(GUIClipStackTest, RenderOffsetsFollowTheParentUnlessReset)
{
    GUIClipStack stack;
    InputEvent event = MouseAt(0, 0);
    stack.Begin(event);
    stack.Push(event, Rectf(100, 50, 200, 100), kZero, Vector2f(3, 4), false);
    EXPECT_EQ(stack.GetTop().renderOffset.x, 3.0f);
    // Without the reset the offsets add up: 3 from the parent and 1 of its own.
    stack.Push(event, Rectf(10, 10, 50, 50), Vector2f(-2, 0), Vector2f(1, 1), false);
    EXPECT_EQ(stack.GetTop().renderOffset.x, 4.0f);
    EXPECT_EQ(stack.GetTop().globalScrollOffset.x, -2.0f);
    // With the last argument true the parent's render offset of 4 is not added. The physical x is
    // 100 + 10 + 5, moved by the middle clip's scroll of -2, which makes 113.
    stack.Push(event, Rectf(5, 5, 10, 10), Vector2f(1, 0), Vector2f(7, 0), true);
    // Own scroll + physical origin + offset: 1 + 113 + 7.
    EXPECT_EQ(stack.GetTop().renderOffset.x, 121.0f);
}

TEST(GUIClipStackTest, MisuseIsReportedAndChangesNothing)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing. They get the stack
        // and the event as arguments.
        void (*act)(GUIClipStack& stack, InputEvent& event);
        const char* message; // null: nothing logged
        // The count includes the root entry that Begin adds, so 1 means that a single entry is
        // left.
        size_t entriesAfter;
    };
    const Case cases[] = {
        {"push on an empty stack",
         [](GUIClipStack& s, InputEvent& e) { s.Push(e, Rectf(0, 0, 1, 1), kZero, kZero, false); },
         "GUIClip pushing empty stack not allowed.", 0},
        {"pop of the root",
         [](GUIClipStack& s, InputEvent& e)
         {
             s.Begin(e);
             s.Pop(e);
         },
         "Invalid GUIClip stack popping", 1},
        {"end with a clip left open",
         [](GUIClipStack& s, InputEvent& e)
         {
             s.Begin(e);
             s.Push(e, Rectf(0, 0, 1, 1), kZero, kZero, false);
             s.End(e);
         },
         "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)", 1},
        {"end on an empty stack", [](GUIClipStack& s, InputEvent& e) { s.End(e); },
         "GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)", 0},
        {"used events are not reported",
         [](GUIClipStack& s, InputEvent& e)
         {
             s.Begin(e);
             s.Push(e, Rectf(0, 0, 1, 1), kZero, kZero, false);
             // The type changes while a clip is still open. There are two entries and three Ends,
             // so the calls cannot balance, yet with a used event nothing may be logged.
             e.type = kEventUsed;
             s.End(e);
             s.End(e);
             s.End(e);
         },
         nullptr, 0},
        {"a matrix without inverse",
         [](GUIClipStack& s, InputEvent& e)
         {
             s.Begin(e);
             Matrix4x4f flat;
             // A z scale of 0 makes the determinant 1 * 1 * 0 = 0, so no inverse exists.
             flat.SetScale(Vector3f(1, 1, 0));
             s.SetMatrix(e, flat);
             // Checked in here because the table has no column for the matrix: the refused one
             // must leave the identity in place.
             EXPECT_TRUE(s.GetMatrix().IsIdentity(1e-6f));
         },
         "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale "
         "by 0 "
         "on Z-axis?",
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GUIClipStack stack;
        InputEvent event = MouseAt(5, 5, kEventMouseDown);
        // The capture has to exist before the action runs, or it would miss the message.
        LogCapture log;
        c.act(stack, event);
        if (c.message != nullptr)
            EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        else
            EXPECT_EQ(log.Text(), "");
        EXPECT_EQ(stack.GetCount(), c.entriesAfter);
    }
}
} // namespace
