// VelmoEngine.Event over the engine's GUI event queue: a fresh event, popping
// queued events in order (an empty queue leaves the target alone), the type
// as the running GUI and one control see it, equality, hashing and the text
// form; and GUIContent's constructors and scratch contents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Input/InputEvent.h"
#include "Tests/Support/ScriptTestFixture.h"

using VelmoEngine::Event;
using VelmoEngine::EventModifiers;
using VelmoEngine::EventType;
using VelmoEngine::GUIContent;
using VelmoEngine::KeyCode;

namespace
{
// Checks managed events by sending native input records through the engine's queue and popping
// them into managed objects, then reading them back through the managed accessors. Make is the
// usual path: it queues a record, creates an event the fixture tracks and pops the record into it.
// What a popped event reports also depends on the global GUI state, so the fixture resets that
// state and the queue before and after a test, and clears the static event pointers afterwards.
// The last test covers GUIContent, which needs no events.
std::string Utf8(System::String* s)
{
    std::vector<char> out;
    nabrix::StringToUtf8(s, out);
    // The conversion ends the bytes with a terminating zero.
    return std::string(out.data());
}

class GUIEventTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        GetInputEventQueue().Clear();
        ResetGUIState();
    }
    void TearDown() override
    {
        // The records of the test's events go now: the collector scans
        // conservatively, so their finalizers may not run before the end.
        for (Event* e : m_Events)
            e->Cleanup();
        m_Events.clear();
        // The master event is not made by NewEvent, so it is missing from m_Events and needs its
        // own Cleanup. It is null unless the test asked for it.
        if (Event::s_MasterEvent != nullptr)
            Event::s_MasterEvent->Cleanup();
        // These statics outlast the fixture. Left set, they would hand a later test an event whose
        // record has been cleaned up, and the blank-event test expects no current event at all.
        Event::s_MasterEvent = Event::s_Current = nullptr;
        GetInputEventQueue().Clear();
        ResetGUIState();
        ScriptTestFixture::TearDown();
    }
    static InputEvent Key(InputEventType type, uint16_t keyCode, uint16_t character, int32_t modifiers = 0)
    {
        InputEvent e;
        e.type = type;
        e.keyCode = keyCode;
        e.character = character;
        e.modifiers = modifiers;
        return e;
    }
    static InputEvent Mouse(InputEventType type, float x, float y, int32_t modifiers = 0)
    {
        InputEvent e;
        e.type = type;
        e.mousePosition[0] = x;
        e.mousePosition[1] = y;
        e.modifiers = modifiers;
        return e;
    }
    Event* NewEvent()
    {
        Event* e = nabrix::New<Event>();
        // Tracking the event here is what lets TearDown release its record; an event created with
        // nabrix::New directly would be left to its finalizer.
        m_Events.push_back(e);
        return e;
    }
    // A managed event holding a copy of the record.
    Event* Make(const InputEvent& record)
    {
        // The pop takes the oldest record, so the queue must be empty on entry or the result holds
        // an earlier one. An Ignore record cannot be made this way: it is not queued, and the pop
        // then fails.
        GetInputEventQueue().QueueEvent(record);
        Event* e = NewEvent();
        // EXPECT rather than ASSERT, because the fatal form returns without a value and so works
        // only in void functions.
        EXPECT_TRUE(Event::PopEvent(e));
        return e;
    }
    std::vector<Event*> m_Events;
};

TEST_F(GUIEventTest, NewEventIsAnIgnoredBlankRecord)
{
    Event* e = NewEvent();
    EXPECT_EQ(e->get_type(), EventType::Ignore);
    EXPECT_EQ(e->get_rawType(), EventType::Ignore);
    EXPECT_EQ(e->get_mousePosition().x, 0.0f);
    EXPECT_EQ(e->get_mousePosition().y, 0.0f);
    EXPECT_EQ(e->get_modifiers(), EventModifiers::None);
    EXPECT_EQ(e->get_character(), u'\0');
    EXPECT_EQ(e->get_keyCode(), KeyCode::None);
    EXPECT_EQ(Utf8(e->get_commandName()), "");
    // Constructing an event does not make it the current one.
    EXPECT_EQ(Event::get_current(), nullptr);
}

TEST_F(GUIEventTest, PopEventTakesQueuedEventsOldestFirst)
{
    Event* e = NewEvent();
    // An empty queue leaves the target as it was.
    EXPECT_FALSE(Event::PopEvent(e));
    EXPECT_EQ(e->get_rawType(), EventType::Ignore);

    InputEvent ignored;
    GetInputEventQueue().QueueEvent(ignored); // Ignore events are never queued
    InputEvent command;
    command.type = kEventExecuteCommand;
    command.commandName = "Copy";
    GetInputEventQueue().QueueEvent(Key(kEventKeyDown, 97, 'a', 1));
    GetInputEventQueue().QueueEvent(command);
    // Three records were offered and two are counted, which shows that the Ignore one was dropped
    // on entry and not merely skipped by the pop.
    ASSERT_EQ(GetInputEventQueue().GetCount(), 2u);

    ASSERT_TRUE(Event::PopEvent(e));
    EXPECT_EQ(e->get_rawType(), EventType::KeyDown);
    EXPECT_EQ(e->get_keyCode(), KeyCode(97));
    EXPECT_EQ(e->get_character(), u'a');
    EXPECT_EQ(e->get_modifiers(), EventModifiers::Shift);
    // Popping into the same object again replaces the KeyDown it held, so one event can serve for
    // draining the queue.
    ASSERT_TRUE(Event::PopEvent(e));
    EXPECT_EQ(e->get_rawType(), EventType::ExecuteCommand);
    EXPECT_EQ(Utf8(e->get_commandName()), "Copy");
    EXPECT_FALSE(Event::PopEvent(e));
    EXPECT_EQ(e->get_rawType(), EventType::ExecuteCommand);

    // Use changes the stored type itself, not just the filtered view, which is why the raw type
    // reads Used as well.
    e->Use();
    EXPECT_EQ(e->get_type(), EventType::Used);
    EXPECT_EQ(e->get_rawType(), EventType::Used);
}

TEST_F(GUIEventTest, TypeAsTheGUIAndOneControlSeeIt)
{
    struct Case
    {
        InputEventType type;
        // The mouse stays at the origin in every row; inside being false means that a clip which
        // excludes the origin is pushed first.
        bool enabled, inside;
        int32_t hot, keyboard, control;
        // What get_type and GetTypeForControl should return. The raw type is expected to equal the
        // queued type in every row, whatever the filtering does.
        InputEventType forGUI, forControl;
    };
    // The MouseUp row shows why there are two results: with control 5 hot and the mouse outside
    // the clip, the GUI as a whole sees Ignore, yet control 5 still sees MouseUp and so learns
    // that its press has ended.
    const Case cases[] = {
        // A disabled GUI sees only Repaint, Layout and Used.
        {kEventKeyDown, false, true, 0, 0, 5, kEventIgnore, kEventIgnore},
        {kEventMouseDown, false, true, 0, 0, 5, kEventIgnore, kEventIgnore},
        {kEventRepaint, false, true, 0, 0, 5, kEventRepaint, kEventRepaint},
        {kEventLayout, false, true, 7, 0, 5, kEventLayout, kEventLayout},
        // Outside the clip presses, releases and drops are ignored, moves not.
        {kEventMouseDown, true, false, 0, 0, 5, kEventIgnore, kEventIgnore},
        {kEventDragPerform, true, false, 0, 0, 5, kEventIgnore, kEventIgnore},
        {kEventMouseMove, true, false, 0, 0, 5, kEventMouseMove, kEventMouseMove},
        {kEventKeyDown, true, false, 0, 0, 5, kEventKeyDown, kEventKeyDown},
        // With a hot control: mouse events outside the clip reach only it.
        {kEventMouseDrag, true, false, 5, 0, 5, kEventMouseDrag, kEventMouseDrag},
        {kEventMouseDrag, true, false, 5, 0, 6, kEventMouseDrag, kEventIgnore},
        {kEventMouseUp, true, false, 5, 0, 5, kEventIgnore, kEventMouseUp},
        // Key and scroll events also reach the keyboard control.
        {kEventKeyDown, true, false, 5, 6, 6, kEventKeyDown, kEventKeyDown},
        {kEventScrollWheel, true, false, 5, 6, 7, kEventScrollWheel, kEventIgnore},
        {kEventKeyUp, false, true, 5, 6, 5, kEventIgnore, kEventIgnore},
        // Types from Repaint on pass whatever the GUI says while one is hot.
        {kEventExecuteCommand, false, false, 5, 0, 9, kEventIgnore, kEventExecuteCommand},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " control " << c.control);
        // Without a reset per row, a clip or hot control from one row would filter the event of
        // the next.
        ResetGUIState();
        GUIGlobalState& state = GetGUIState();
        state.enabled = c.enabled;
        state.shared->hotControl = c.hot;
        state.keyboardControl = c.keyboard;
        // The mouse at the origin lies outside a clip pushed further in.
        InputEvent pointer;
        if (!c.inside)
        {
            state.clipStack.Begin(pointer);
            state.clipStack.Push(pointer, Rectf(5, 5, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
        }
        InputEvent record;
        record.type = c.type;
        Event* e = NewEvent();
        GetInputEventQueue().QueueEvent(record);
        ASSERT_TRUE(Event::PopEvent(e));
        // The casts rely on the native and managed enumerations using the same numbers.
        EXPECT_EQ(e->get_type(), EventType(c.forGUI));
        EXPECT_EQ(e->get_rawType(), EventType(c.type));
        EXPECT_EQ(e->GetTypeForControl(c.control), EventType(c.forControl));
    }
    // isKey reads the filtered type.
    ResetGUIState();
    // The last row left a hot control and a clip behind, hence the reset just before. With the GUI
    // disabled this KeyDown is filtered to Ignore, so it no longer counts as a key.
    GetGUIState().enabled = false;
    EXPECT_FALSE(Make(Key(kEventKeyDown, 97, 'a'))->get_isKey());
}

TEST_F(GUIEventTest, EqualityAndHashFollowKeysAndMousePositions)
{
    Event* a = Make(Key(kEventKeyDown, 97, 'a'));
    Event* b = Make(Key(kEventKeyDown, 97, 'b'));
    EXPECT_TRUE(a->Equals(b)) << "characters do not count";
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    // Without modifiers a key event hashes to its key code times 37, here 3589; the character
    // takes no part, in step with Equals.
    EXPECT_EQ(a->GetHashCode(), 97 * 37);
    EXPECT_FALSE(a->Equals(Make(Key(kEventKeyDown, 98, 'a'))));
    EXPECT_FALSE(a->Equals(Make(Key(kEventKeyUp, 97, 'a'))));

    Event* down = Make(Mouse(kEventMouseDown, 10, 20));
    EXPECT_TRUE(down->Equals(Make(Mouse(kEventMouseDown, 10, 20))));
    EXPECT_FALSE(down->Equals(Make(Mouse(kEventMouseDown, 10, 20, 2)))) << "modifiers differ";
    EXPECT_FALSE(down->Equals(Make(Mouse(kEventMouseDown, 11, 20))));
    // A mouse event multiplies the hash of its position by 37 and then ORs in the modifiers, here
    // 2. The product is taken unsigned so that overflow wraps instead of being undefined.
    EXPECT_EQ(Make(Mouse(kEventMouseDown, 10, 20, 2))->GetHashCode(),
              int32_t(uint32_t(VelmoEngine::Vector2{10, 20}.GetHashCode()) * 37u) | 2);

    InputEvent repaint;
    repaint.type = kEventRepaint;
    Event* r1 = Make(repaint);
    // Events that are neither key nor mouse events have nothing to compare: a repaint equals
    // itself, but not a second repaint with identical fields.
    EXPECT_TRUE(r1->Equals(r1));
    EXPECT_FALSE(r1->Equals(Make(repaint)));
    EXPECT_FALSE(r1->Equals(nullptr));
    // An object of another class compares unequal; it does not raise a cast exception.
    EXPECT_FALSE(r1->Equals(nabrix::StringNewUtf8("Repaint")));
    EXPECT_EQ(r1->GetHashCode(), 37);
}

TEST_F(GUIEventTest, TextFormNamesTypeModifiersAndKey)
{
    InputEvent command;
    command.type = kEventValidateCommand;
    command.commandName = "Paste";
    InputEvent repaint;
    repaint.type = kEventRepaint;
    struct Case
    {
        InputEvent record;
        const char* text;
    };
    // Modifiers 3 is Shift (1) plus Control (2). The character is printed as a number, with zero
    // written as a backslash and 0. The position 1.25 lies exactly halfway between two one-decimal
    // values and must round up to 1.3, not to the even 1.2.
    const Case cases[] = {
        {Key(kEventKeyDown, 97, 97, 3),
         "Event:KeyDown   Character:97   Modifiers:Shift, Control   KeyCode:A"},
        {Key(kEventKeyDown, 97, 0), "Event:KeyDown   Character:\\0   Modifiers:None   KeyCode:A"},
        {Mouse(kEventMouseUp, 1.25f, 3), "Event: MouseUp   Position: (1.3, 3.0) Modifiers: None"},
        {command, "Event: ValidateCommand  \"Paste\""},
        {repaint, "Repaint"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(Make(c.record)->ToString()), c.text);
}

TEST_F(GUIEventTest, MasterEventBecomesCurrentAndTheGUIsEvent)
{
    Event::Internal_MakeMasterEventCurrent();
    Event* master = Event::get_current();
    ASSERT_NE(master, nullptr);
    // The native GUI state points at the very record the managed event wraps, so a change made on
    // either side shows on the other.
    EXPECT_EQ(GetGUIState().currentEvent, master->m_Ptr);
    Event::Internal_MakeMasterEventCurrent();
    EXPECT_EQ(Event::get_current(), master) << "created once";
}

TEST_F(GUIEventTest, GUIContentConstructorsAndScratchContents)
{
    GUIContent* empty = nabrix::New<GUIContent>();
    EXPECT_EQ(Utf8(empty->get_text()), "");
    // Default text and tooltip are empty strings, not null, while the image is null.
    EXPECT_EQ(Utf8(empty->get_tooltip()), "");
    EXPECT_EQ(empty->get_image(), nullptr);
    GUIContent* named = nabrix::New<GUIContent>(nabrix::StringNewUtf8("hi"));
    GUIContent* copy = nabrix::New<GUIContent>(named);
    EXPECT_EQ(Utf8(copy->get_text()), "hi");
    EXPECT_EQ(Utf8(GUIContent::none->get_text()), "");

    GUIContent* a = GUIContent::Temp(nabrix::StringNewUtf8("a"));
    GUIContent* b = GUIContent::Temp(nabrix::StringNewUtf8("b"));
    // Temp hands out one shared object, so the second call overwrites the text the first caller
    // still holds. A result is good only until the next Temp call.
    EXPECT_EQ(a, b);
    EXPECT_EQ(Utf8(a->get_text()), "b");
    GUIContent::ClearStaticCache();
    // Clearing leaves the text null, unlike a newly constructed content, whose text is empty.
    EXPECT_EQ(a->get_text(), nullptr);
}
} // namespace
