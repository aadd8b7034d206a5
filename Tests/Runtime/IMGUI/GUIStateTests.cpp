// The GUI state's control IDs, names, focus by name, the per-pass reset and
// Tab cycling over lists of control-ID caches.
#include <gtest/gtest.h>

#include "Runtime/IMGUI/GUIState.h"

namespace
{
// The GUI state is global and would carry focus, clips and IDs from one test into the next, so it
// is reset both before and after.
class GUIStateTest : public testing::Test
{
protected:
    void SetUp() override { ResetGUIState(); }
    void TearDown() override { ResetGUIState(); }
    GUIGlobalState& State() { return GetGUIState(); }
};

TEST_F(GUIStateTest, IDsComeFromTheCacheInCallOrderAndFromTheCounterOutside)
{
    GUIGlobalState& state = State();
    // Outside a pass the hint does not matter: the same hint gives a new ID, one higher, on the
    // second call.
    const int32_t outside1 = state.GetControlID(5, kGUIFocusNative);
    const int32_t outside2 = state.GetControlID(5, kGUIFocusNative);
    EXPECT_EQ(outside2, outside1 + 1);

    GUIControlIDCache cache;
    state.currentEvent->type = kEventMouseDown;
    // Between Begin and End the IDs are recorded in this cache together with their hints, and
    // later passes over it find them again.
    state.BeginOnGUI(cache);
    const int32_t a = state.GetControlID(1, kGUIFocusNative);
    const int32_t b = state.GetControlID(2, kGUIFocusNative);
    const int32_t b2 = state.GetControlID(2, kGUIFocusNative);
    state.EndOnGUI();
    EXPECT_NE(b, b2);

    struct Case
    {
        const char* name;
        std::vector<int32_t> hints;
        std::vector<int32_t> expected;
    };
    // The search goes forward from the last match. Leaving out the first control skips its entry.
    // When the two are swapped, hint 2 finds b, and hint 1 then lies behind that match, so it gets
    // a new ID.
    const Case cases[] = {
        {"same order", {1, 2, 2}, {a, b, b2}},
        {"first control left out", {2, 2}, {b, b2}},
        {"swapped", {2, 1}, {b, -2}}, // -2: a new ID
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases replay against the cache recorded above, which is why a, b and b2 can be
        // expected again.
        state.BeginOnGUI(cache);
        for (size_t i = 0; i < c.hints.size(); ++i)
        {
            const int32_t id = state.GetControlID(c.hints[i], kGUIFocusNative);
            if (c.expected[i] == -2)
            {
                EXPECT_NE(id, a);
                // New IDs come from a rising counter, so this one must exceed b2, the highest
                // handed out so far.
                EXPECT_GT(id, b2);
            }
            else
                EXPECT_EQ(id, c.expected[i]);
        }
        state.EndOnGUI();
    }
    state.BeginOnGUI(cache);
    // Once the event is used, a control gets -1 even though its hint is in the cache.
    state.currentEvent->type = kEventUsed;
    EXPECT_EQ(state.GetControlID(1, kGUIFocusNative), -1);
    state.EndOnGUI();
    EXPECT_EQ(state.guiDepth, 0);
}

TEST_F(GUIStateTest, RectsAreKeptForFocusableControlsOutsideLayout)
{
    GUIGlobalState& state = State();
    GUIControlIDCache cache;
    const Rectf rect(1, 2, 3, 4);
    struct Case
    {
        InputEventType type;
        GUIFocusType focus;
        bool kept;
    };
    const Case cases[] = {
        {kEventRepaint, kGUIFocusKeyboard, true},
        {kEventLayout, kGUIFocusKeyboard, false},
        {kEventRepaint, kGUIFocusNative, false},
        {kEventRepaint, kGUIFocusPassive, false},
    };
    // A fresh hint for each case makes a new entry at the end of the cache, which is the one
    // back() looks at. A repeated hint could match an entry of an earlier pass.
    int hint = 100;
    for (const Case& c : cases)
    {
        state.currentEvent->type = c.type;
        state.BeginOnGUI(cache);
        state.GetControlID(hint++, c.focus, &rect);
        state.EndOnGUI();
        EXPECT_EQ(cache.GetEntries().back().rect == rect, c.kept)
            << "type " << c.type << " focus " << c.focus;
    }
}

TEST_F(GUIStateTest, NamesAttachToTheNextControlThatIsNotPassiveAndFocusFindsThem)
{
    GUIGlobalState& state = State();
    GUIControlIDCache cache;
    state.currentEvent->type = kEventRepaint;
    state.BeginOnGUI(cache);
    // The pending name is owned by the state and waits for a control to take it. The passive one
    // leaves it alone, the keyboard one takes it and so clears the pointer.
    state.pendingControlName.reset(new std::string("name field"));
    state.GetControlID(1, kGUIFocusPassive);
    const int32_t field = state.GetControlID(2, kGUIFocusKeyboard);
    state.EndOnGUI();
    EXPECT_EQ(state.pendingControlName, nullptr);

    state.FocusControl("name field");
    EXPECT_EQ(state.keyboardControl, field);
    // An unknown name clears the keyboard focus instead of leaving it on the field.
    state.FocusControl("nothing of that name");
    EXPECT_EQ(state.keyboardControl, 0);

    // Outside OnGUI a name is not registered.
    state.pendingControlName.reset(new std::string("outside"));
    state.GetControlID(3, kGUIFocusKeyboard);
    state.FocusControl("outside");
    EXPECT_EQ(state.keyboardControl, 0);
}

TEST_F(GUIStateTest, EveryPassStartsWhiteEnabledAndUnchanged)
{
    GUIGlobalState& state = State();
    GUIControlIDCache cache;
    // The four values are set to something else first, so that the checks after Begin can tell a
    // reset from a default.
    state.color = ColorRGBAf(1, 0, 0, 1);
    state.backgroundColor = ColorRGBAf(0, 1, 0, 1);
    state.enabled = false;
    state.changed = true;
    state.BeginOnGUI(cache);
    EXPECT_EQ(state.color, ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(state.backgroundColor, ColorRGBAf(1, 1, 1, 1));
    EXPECT_TRUE(state.enabled);
    EXPECT_FALSE(state.changed);
    EXPECT_EQ(state.depth, 1);
    EXPECT_EQ(state.guiDepth, 1);
    // The state holds the address of the caller's cache until End, so the cache has to live
    // through the whole pass.
    EXPECT_EQ(state.currentIDCache, &cache);
    state.mouseTooltip.reset(new std::u16string(u"tip"));
    state.EndOnGUI();
    EXPECT_EQ(state.mouseTooltip, nullptr);
    EXPECT_EQ(state.currentIDCache, nullptr);
}

// Runs one KeyDown pass over each cache asking for the given hints (focus
// Keyboard when the hint is positive, Native otherwise); the IDs per cache.
std::vector<std::vector<int32_t>> KeyPass(GUIGlobalState& state, std::vector<GUIControlIDCache>& caches,
                                          const std::vector<std::vector<int32_t>>& hints)
{
    std::vector<std::vector<int32_t>> ids(caches.size());
    state.currentEvent->type = kEventKeyDown;
    // The hints run parallel to the caches, so there must be as many lists of hints as caches.
    for (size_t i = 0; i < caches.size(); ++i)
    {
        state.BeginOnGUI(caches[i]);
        for (int32_t hint : hints[i])
            ids[i].push_back(state.GetControlID(hint, hint > 0 ? kGUIFocusKeyboard : kGUIFocusNative));
        state.EndOnGUI();
    }
    return ids;
}

TEST_F(GUIStateTest, TabAndShiftTabCycleAndWrapAcrossCaches)
{
    GUIGlobalState& state = State();
    // The vector gets its full size here and does not grow, so the pointers collected in the list
    // below stay valid.
    std::vector<GUIControlIDCache> caches(3);
    const std::vector<std::vector<int32_t>> hints = {{1, -2, 3}, {-1}, {4, 5}};
    const std::vector<std::vector<int32_t>> ids = KeyPass(state, caches, hints);
    const int32_t a1 = ids[0][0], a3 = ids[0][2], c4 = ids[2][0], c5 = ids[2][1], native = ids[0][1];
    std::vector<GUIControlIDCache*> list;
    for (GUIControlIDCache& c : caches)
        list.push_back(&c);

    struct Case
    {
        int32_t from;
        bool forward;
        int32_t to;
    };
    // The stops in order are a1, a3, c4 and c5. The Native controls are passed over, so a3 leads
    // straight to c4. Starting from 0 or from a Native control, forward gives the first stop, and
    // back from 0 gives the last.
    const Case cases[] = {
        {0, true, a1},  {a1, true, a3},  {a3, true, c4},  {c4, true, c5},  {c5, true, a1},
        {0, false, c5}, {c5, false, c4}, {c4, false, a3}, {a1, false, c5}, {native, true, a1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << (c.forward ? " forward" : " back"));
        state.keyboardControl = c.from;
        // The same hints over the same caches bring back the same IDs, so the ones taken before
        // the loop still hold.
        KeyPass(state, caches, hints);
        state.CycleKeyboardControl(list, c.forward);
        EXPECT_EQ(state.keyboardControl, c.to);
    }

    std::vector<GUIControlIDCache> none(2);
    const std::vector<std::vector<int32_t>> nativeOnly = {{-1}, {-2}};
    KeyPass(state, none, nativeOnly);
    // No control has this ID, and neither cache has a keyboard control to move to, so the focus
    // ends at 0.
    state.keyboardControl = 77;
    state.CycleKeyboardControl({&none[0], &none[1]}, true);
    EXPECT_EQ(state.keyboardControl, 0);
}

TEST_F(GUIStateTest, EventTypesThroughADisabledGUIAndOutsideTheClip)
{
    GUIGlobalState& state = State();
    InputEvent event;
    struct Case
    {
        InputEventType type;
        bool enabled;
        bool inside;
        int32_t hot;
        int32_t control;
        InputEventType forGUI;
        InputEventType forControl;
    };
    // With the GUI disabled, or the mouse outside the clip, a press is ignored while a repaint
    // still passes. Once control 5 is hot, the drag reaches the GUI and control 5 from outside the
    // clip, but control 6 gets Ignore.
    const Case cases[] = {
        {kEventMouseDown, false, true, 0, 1, kEventIgnore, kEventIgnore},
        {kEventRepaint, false, true, 0, 1, kEventRepaint, kEventRepaint},
        {kEventMouseDown, true, false, 0, 1, kEventIgnore, kEventIgnore},
        {kEventMouseDrag, true, false, 5, 5, kEventMouseDrag, kEventMouseDrag},
        {kEventMouseDrag, true, false, 5, 6, kEventMouseDrag, kEventIgnore},
        {kEventKeyDown, true, false, 5, 6, kEventKeyDown, kEventIgnore},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        // Drops the hot control and the clip that the case before left open. The state is fetched
        // again afterwards.
        ResetGUIState();
        GUIGlobalState& s = GetGUIState();
        s.enabled = c.enabled;
        s.shared->hotControl = c.hot;
        InputEvent pointer;
        // The clip covers (5, 5) to (15, 15), and the case counts on a default event's mouse
        // position lying outside it. With no clip pushed the mouse counts as inside.
        if (!c.inside)
        {
            s.clipStack.Begin(pointer);
            s.clipStack.Push(pointer, Rectf(5, 5, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
        }
        event.type = c.type;
        EXPECT_EQ(GetEventTypeForGUI(s, event), c.forGUI);
        EXPECT_EQ(GetEventTypeForControl(s, event, c.control), c.forControl);
    }
    (void)state;
}
} // namespace
