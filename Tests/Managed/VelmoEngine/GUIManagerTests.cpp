// The immediate-mode GUI manager driving scripts' OnGUI: who gets which
// event in which order, what a used event does (focus, the mouse-used flag,
// the queue), control IDs and Tab cycling through real passes, exceptions in
// OnGUI, and behaviours destroyed during a dispatch.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUIUtility.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

namespace GUIGame
{
// Sends synthetic input through the native GUI manager and checks what scripts' OnGUI methods saw.
// A Probe logs its object's name and the event type on every call, then runs an action the test
// may have set for it; through these actions tests use events, request control IDs, throw or
// destroy other behaviours in the middle of a dispatch. Dispatch sends one event, returns the
// logged calls in order and keeps the type the event ended with, which tells whether somebody used
// it. The log, the actions, the queue and the manager are global, so the fixture clears them
// around each test.
std::vector<std::string> g_Calls;
struct Probe;
// Many actions capture locals of the test by reference, so none may run once the test body has
// returned; TearDown empties this map before doing anything else.
std::map<Probe*, std::function<void(Probe*)>> g_Actions;

const char* TypeName(VelmoEngine::EventType type)
{
    // Indexed by the numeric event type, so the order must follow the enumeration. A type beyond
    // these thirteen is shown as a question mark instead of reading past the end.
    static const char* names[] = {"MouseDown",   "MouseUp",     "MouseMove", "MouseDrag", "KeyDown",
                                  "KeyUp",       "ScrollWheel", "Repaint",   "Layout",    "DragUpdated",
                                  "DragPerform", "Ignore",      "Used"};
    const int index = int(type);
    return index >= 0 && index < 13 ? names[index] : "?";
}

struct Probe : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Probe);
    std::string Name()
    {
        return ScriptingStringToUtf8(static_cast<ScriptingStringPtr>(get_gameObject()->get_name()));
    }
    void OnGUI()
    {
        // Logged before the action runs, so an event the action uses still appears under its
        // original type. The raw type is taken because the filtered one depends on the GUI state.
        g_Calls.push_back(Name() + ":" + TypeName(VelmoEngine::Event::get_current()->get_rawType()));
        // Looked up with find, since indexing would insert an empty function for a probe without
        // an action, and calling that throws.
        auto it = g_Actions.find(this);
        if (it != g_Actions.end())
            it->second(this);
    }
};

NABRIX_DEFINE_CLASS(Probe, VelmoEngine::ScriptBehaviour, "Game", "", "GUIProbe")
{
    b.Method<&Probe::OnGUI>("OnGUI");
}
} // namespace GUIGame

namespace
{
using GUIGame::Probe;
using VelmoEngine::Event;
using VelmoEngine::EventType;
using VelmoEngine::FocusType;
using VelmoEngine::GUIUtility;

class GUIManagerTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        // Keyboard focus is kept in the manager between dispatches, so a manager left from an
        // earlier test would bring its focus along.
        DestroyGUIManager();
        GetInputEventQueue().Clear();
        GUIGame::g_Calls.clear();
        GUIGame::g_Actions.clear();
    }
    void TearDown() override
    {
        GUIGame::g_Actions.clear();
        GetInputEventQueue().Clear();
        if (Event::s_MasterEvent != nullptr)
            Event::s_MasterEvent->Cleanup();
        Event::s_MasterEvent = Event::s_Current = nullptr;
        DestroyGUIManager();
        ScriptTestFixture::TearDown();
    }
    Probe* Add(const char* name, bool layout = true)
    {
        Velmo::GameObject* go = MakeGameObject(name);
        Probe* probe = AddScript<Probe>(*go);
        // AddScript returns the managed object, while the layout switch sits on the native
        // component. That one is found as the last component, which holds only while nothing else
        // has been added since.
        dynamic_cast<::ScriptBehaviour*>(go->GetComponentAtIndex(go->GetComponentCount() - 1))
            ->SetUseGUILayout(layout);
        return probe;
    }
    static InputEvent Mouse(InputEventType type, float x = 0, float y = 0)
    {
        InputEvent e;
        e.type = type;
        e.mousePosition[0] = x;
        e.mousePosition[1] = y;
        return e;
    }
    static InputEvent Key(uint16_t character, int32_t modifiers = 0)
    {
        // No key code is set: these tests identify keys by character alone, and Tab is sent as
        // character 9.
        InputEvent e;
        e.type = kEventKeyDown;
        e.character = character;
        e.modifiers = modifiers;
        return e;
    }
    // One dispatch; the calls it made, joined.
    std::string Dispatch(InputEvent event, bool input = true)
    {
        GUIGame::g_Calls.clear();
        // The event is Dispatch's own copy, and DoGUIEvent changes it in place, turning its type
        // to Used once a behaviour uses it. The caller's record stays as it was, so the result is
        // read from m_LastType.
        GetGUIManager().DoGUIEvent(event, input);
        m_LastType = event.type;
        std::string text;
        for (const std::string& c : GUIGame::g_Calls)
            text += (text.empty() ? "" : " ") + c;
        return text;
    }
    static void UseOn(Probe* probe, EventType type)
    {
        GUIGame::g_Actions[probe] = [type](Probe*)
        {
            // The action also runs for the Layout event that precedes the input, so without this
            // check it would use that one too. Setting this action replaces whatever the probe had
            // before.
            if (Event::get_current()->get_rawType() == type)
                Event::get_current()->Use();
        };
    }
    InputEventType m_LastType = kEventIgnore;
};

TEST_F(GUIManagerTest, WithoutBehavioursADispatchOnlyClearsTheMouseUsedFlag)
{
    EXPECT_EQ(Dispatch(Mouse(kEventMouseDown)), "");
    EXPECT_FALSE(GetGUIManager().GetMouseUsed());
    EXPECT_EQ(m_LastType, kEventMouseDown);
}

TEST_F(GUIManagerTest, NonLayoutBehavioursComeFirstThenLayoutPassThenInputAndTheFirstUseStops)
{
    // The two kinds are added alternately, so the grouping seen in the calls cannot come from
    // creation order.
    Probe* l1 = Add("L1");
    Add("N1", false);
    Add("L2");
    Add("N2", false);
    EXPECT_EQ(Dispatch(Mouse(kEventMouseDown)),
              "N1:MouseDown N2:MouseDown L1:Layout L2:Layout L1:MouseDown L2:MouseDown");
    EXPECT_EQ(m_LastType, kEventMouseDown);
    // Repaint visits the layout users from the highest depth down; equal
    // depths keep their order, so the walk runs it backwards.
    EXPECT_EQ(Dispatch(Mouse(kEventRepaint), false),
              "N1:Repaint N2:Repaint L1:Layout L2:Layout L2:Repaint L1:Repaint");

    // Once one uses the event the rest are not called for it.
    UseOn(l1, EventType::MouseDown);
    EXPECT_EQ(Dispatch(Mouse(kEventMouseDown)), "N1:MouseDown N2:MouseDown L1:Layout L2:Layout L1:MouseDown");
    // The caller of the manager learns of the use through the type; L2 had its Layout call but
    // gets no MouseDown.
    EXPECT_EQ(m_LastType, kEventUsed);
}

TEST_F(GUIManagerTest, AUseByANonLayoutBehaviourSkipsTheOthersButNotTheLayoutPass)
{
    Probe* n1 = Add("N1", false);
    Add("N2", false);
    Add("L1");
    UseOn(n1, EventType::KeyDown);
    // Layout is an event of its own, so L1 still receives it although N1 has used the KeyDown; the
    // KeyDown itself reaches neither N2 nor L1.
    EXPECT_EQ(Dispatch(Key('a')), "N1:KeyDown L1:Layout");
    EXPECT_EQ(m_LastType, kEventUsed);
}

TEST_F(GUIManagerTest, MouseDownOutsideEveryControlClearsFocusAndAUsedOneMarksTheMouseUsed)
{
    Probe* p = Add("P");
    GetGUIState().keyboardControl = 0;
    // Focus lives in the manager between dispatches.
    GUIGame::g_Actions[p] = [](Probe*) { GUIUtility::set_keyboardControl(42); };
    Dispatch(Key('a'));
    GUIGame::g_Actions.clear();
    int32_t seen = 0;
    // This action only reads the focus, so the 42 it sees was carried over from the previous
    // dispatch. It uses no event either, which leaves the MouseDown below unused.
    GUIGame::g_Actions[p] = [&seen](Probe*) { seen = GUIUtility::get_keyboardControl(); };
    Dispatch(Key('b'));
    EXPECT_EQ(seen, 42);

    Dispatch(Mouse(kEventMouseDown));
    EXPECT_FALSE(GetGUIManager().GetMouseUsed());
    // The probe ran during the MouseDown as well, but the focus left after that dispatch shows
    // only in a further one.
    Dispatch(Key('c'));
    EXPECT_EQ(seen, 0) << "an unused MouseDown clears keyboard focus";

    UseOn(p, EventType::MouseDown);
    Dispatch(Mouse(kEventMouseDown));
    EXPECT_TRUE(GetGUIManager().GetMouseUsed());
    Dispatch(Mouse(kEventRepaint), false);
    EXPECT_FALSE(GetGUIManager().GetMouseUsed()) << "every repaint starts afresh";
}

TEST_F(GUIManagerTest, UsedEventsLeaveTheQueueAndMouseMovesAreNeverDispatched)
{
    Probe* p = Add("P");
    UseOn(p, EventType::MouseDown);
    InputEventQueue& queue = GetInputEventQueue();
    queue.QueueEvent(Mouse(kEventMouseMove, 1, 1));
    queue.QueueEvent(Mouse(kEventMouseDown, 2, 2));
    queue.QueueEvent(Key('x'));
    queue.QueueEvent(Mouse(kEventMouseDown, 3, 3));
    GUIGame::g_Calls.clear();
    GetGUIManager().DispatchQueuedEvents();
    for (const std::string& call : GUIGame::g_Calls)
        EXPECT_EQ(call.find("MouseMove"), std::string::npos) << call;
    // Four events went in. Both MouseDowns were used and removed; the undispatched MouseMove and
    // the unused KeyDown stay, in their old order.
    ASSERT_EQ(queue.GetCount(), 2u);
    EXPECT_EQ(queue[0].type, kEventMouseMove);
    EXPECT_EQ(queue[1].type, kEventKeyDown);

    // The repaint is made from the newest event of the frame.
    Vector2f at(0, 0);
    GUIGame::g_Actions[p] = [&at](Probe*)
    {
        const VelmoEngine::Vector2 m = Event::get_current()->get_mousePosition();
        at = Vector2f(m.x, m.y);
    };
    GetGUIManager().Repaint();
    // The newest event was the MouseDown at (3, 3). It has already left the queue, so the manager
    // must have kept its position apart from the queue.
    EXPECT_EQ(at.x, 3.0f);
    EXPECT_EQ(at.y, 3.0f);
}

TEST_F(GUIManagerTest, ControlIDsFollowCallOrderAcrossEvents)
{
    Probe* p = Add("P");
    std::vector<int32_t> ids;
    bool swap = false;
    GUIGame::g_Actions[p] = [&](Probe*)
    {
        // The action runs once for Layout and once for the key, so the list is emptied first and
        // ends up holding the IDs of the last pass.
        ids.clear();
        ids.push_back(GUIUtility::GetControlID(swap ? 2 : 1, FocusType::Native));
        ids.push_back(GUIUtility::GetControlID(swap ? 1 : 2, FocusType::Native));
        ids.push_back(GUIUtility::GetControlID(7, FocusType::Passive));
        ids.push_back(GUIUtility::GetControlID(7, FocusType::Passive));
    };
    Dispatch(Key('a'));
    const std::vector<int32_t> first = ids;
    EXPECT_NE(first[2], first[3]) << "the same hint twice gives two IDs";
    Dispatch(Key('a'));
    EXPECT_EQ(ids, first) << "stable from event to event";
    // A lookup continues after the entry it matched last. Hint 2 now comes first and finds its old
    // ID, first[1]; hint 1 sits before that entry, so it is not found again.
    swap = true;
    Dispatch(Key('a'));
    EXPECT_EQ(ids[0], first[1]);
    EXPECT_NE(ids[1], first[0]) << "hint 1 now comes after hint 2's entry: a new ID";

    // While the event is used every request gets -1.
    GUIGame::g_Actions[p] = [&](Probe*)
    {
        // There is no type check here, so the Layout event is used as well as the key.
        Event::get_current()->Use();
        ids.assign(1, GUIUtility::GetControlID(1, FocusType::Native));
    };
    Dispatch(Key('a'));
    EXPECT_EQ(ids[0], -1);

    // Outside OnGUI a counter hands out increasing IDs.
    const int32_t a = GUIUtility::GetControlID(1, FocusType::Native);
    const int32_t b = GUIUtility::GetControlID(1, FocusType::Native);
    EXPECT_EQ(b, a + 1);
}

TEST_F(GUIManagerTest, TabAndShiftTabCycleThroughKeyboardControls)
{
    Probe* first = Add("A");
    Probe* second = Add("B");
    std::map<Probe*, std::vector<int32_t>> ids;
    bool withControls = true;
    auto controls = [&](Probe* p)
    {
        std::vector<int32_t>& mine = ids[p];
        mine.clear();
        // Lets the end of the test run the same probes without a single control to focus.
        if (!withControls)
            return;
        mine.push_back(GUIUtility::GetControlID(1, FocusType::Keyboard));
        mine.push_back(GUIUtility::GetControlID(2, FocusType::Native)); // never focused by Tab
        mine.push_back(GUIUtility::GetControlID(3, FocusType::Keyboard));
    };
    GUIGame::g_Actions[first] = controls;
    GUIGame::g_Actions[second] = controls;
    Dispatch(Mouse(kEventRepaint), false);
    // Index 1 is the Native control, which Tab must skip. Taking the values from one repaint works
    // for all later dispatches because IDs are stable while the call order stays the same.
    const int32_t a0 = ids[first][0], a2 = ids[first][2], b0 = ids[second][0], b2 = ids[second][2];

    struct Case
    {
        int32_t from;
        bool shift;
        int32_t to;
    };
    // The Tab order is a0, a2, b0, b2, across both behaviours. Going forward from a2 therefore
    // crosses into the second probe, and from b2 it wraps to a0. With no focus, 0, forward starts
    // at the first control and backward at the last.
    const Case cases[] = {
        {0, false, a0}, {a0, false, a2}, {a2, false, b0}, {b2, false, a0}, // wraps to the first
        {0, true, b2},  {b2, true, b0},  {b0, true, a2},  {a0, true, b2},  // wraps to the last
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "from " << c.from << (c.shift ? " back" : " forward"));
        GUIGame::g_Actions[first] = [&, c](Probe* p)
        {
            // Layout comes before the key event, so the starting focus is in place by the time the
            // Tab is handled. Setting it for the key event too would be needless.
            if (Event::get_current()->get_rawType() == EventType::Layout)
                GUIUtility::set_keyboardControl(c.from);
            controls(p);
        };
        // Neither a control ID in the table nor the empty focus, so a repaint that failed to run
        // the reading action would show as a mismatch.
        int32_t focused = -1;
        GUIGame::g_Actions[second] = [&](Probe* p) { controls(p); };
        Dispatch(Key(9, c.shift ? 1 : 0));
        // Replaces the action that forces the starting focus; otherwise the Layout pass of the
        // following repaint would set it back before it could be read.
        GUIGame::g_Actions[first] = [&](Probe*) { focused = GUIUtility::get_keyboardControl(); };
        Dispatch(Mouse(kEventRepaint), false);
        EXPECT_EQ(focused, c.to);
    }
    // The last row left b2 focused, so the expected 0 means that Tab drops an existing focus when
    // there is no control to move to.
    withControls = false;
    GUIGame::g_Actions[first] = controls;
    GUIGame::g_Actions[second] = controls;
    Dispatch(Key(9));
    int32_t focused = -1;
    GUIGame::g_Actions[first] = [&](Probe*) { focused = GUIUtility::get_keyboardControl(); };
    Dispatch(Mouse(kEventRepaint), false);
    EXPECT_EQ(focused, 0) << "no focusable control";
}

TEST_F(GUIManagerTest, ExitGUIExceptionEndsAPassQuietlyOtherExceptionsAreLoggedAndTheNextRunsClean)
{
    Probe* leaver = Add("Leaver");
    Probe* thrower = Add("Thrower");
    Probe* next = Add("Next");
    GUIGame::g_Actions[leaver] = [](Probe*)
    {
        // The clip is pushed and deliberately not popped, so the exception leaves the stack
        // unbalanced and the manager has to restore it before the next behaviour runs.
        VelmoEngine::GUIClip::Push(VelmoEngine::Rect{10, 10, 5, 5}, {0, 0}, {0, 0}, false);
        nabrix::Raise(nabrix::New<VelmoEngine::ExitGUIException>());
    };
    GUIGame::g_Actions[thrower] = [](Probe*)
    {
        VelmoEngine::GUIClip::Push(VelmoEngine::Rect{10, 10, 5, 5}, {0, 0}, {0, 0}, false);
        nabrix::Throw<System::InvalidOperationException>(nabrix::StringNewUtf8("broken panel"));
    };
    size_t clipsSeen = 0;
    float mouseSeen = -1;
    int32_t depthSeen = -1;
    GUIGame::g_Actions[next] = [&](Probe*)
    {
        // Next runs after both probes that threw. A leftover clip would raise this count above the
        // root's 1, and the mouse must again read 50, as it was dispatched.
        clipsSeen = GetGUIState().clipStack.GetCount();
        mouseSeen = Event::get_current()->get_mousePosition().x;
        depthSeen = GUIUtility::Internal_GetGUIDepth();
    };
    LogCapture log;
    Dispatch(Mouse(kEventMouseDown, 50, 60));
    EXPECT_EQ(clipsSeen, 1u) << "only the root clip";
    EXPECT_EQ(mouseSeen, 50.0f);
    EXPECT_EQ(depthSeen, 1);
    EXPECT_TRUE(log.Contains("broken panel"));
    EXPECT_FALSE(log.Contains("ExitGUIException"));
    EXPECT_FALSE(log.Contains("GUIClips")) << "an exception leaves no balance complaint";
    bool threwInstanceLogged = false;
    // The message was found above; this looks for the exception's class name as well, in any of
    // the captured entries.
    for (const CapturedConsoleText& entry : log.Entries())
        threwInstanceLogged |= entry.text.find("InvalidOperationException") != std::string::npos;
    EXPECT_TRUE(threwInstanceLogged);
    // The nesting depth and the current ID cache must be put back on the exception paths too, or
    // code outside OnGUI would appear to be inside a pass.
    EXPECT_EQ(GetGUIState().guiDepth, 0);
    EXPECT_EQ(GetGUIState().currentIDCache, nullptr);
}

TEST_F(GUIManagerTest, EndGUIFromExceptionAcceptsOnlyTheEarlyExitRequest)
{
    auto exitRequest = nabrix::New<VelmoEngine::ExitGUIException>();
    // The exit request may arrive as the inner exception of another one, so the check has to look
    // through the wrapper. Null is accepted as input and is simply not an exit request.
    auto wrapped = nabrix::New<System::Exception>(nabrix::StringNewUtf8("outer"), exitRequest);
    auto unrelated = nabrix::New<System::Exception>(nabrix::StringNewUtf8("other"));
    EXPECT_TRUE(GUIUtility::EndGUIFromException(exitRequest));
    EXPECT_TRUE(GUIUtility::EndGUIFromException(wrapped));
    EXPECT_FALSE(GUIUtility::EndGUIFromException(unrelated));
    EXPECT_FALSE(GUIUtility::EndGUIFromException(nullptr));
}

TEST_F(GUIManagerTest, UnbalancedClipsAreReportedWhenThePassEnds)
{
    Probe* p = Add("P");
    int pushes = 0, pops = 0;
    // The counts are captured by reference, so one action serves all rows of the table.
    GUIGame::g_Actions[p] = [&](Probe*)
    {
        for (int i = 0; i < pushes; ++i)
            VelmoEngine::GUIClip::Push(VelmoEngine::Rect{0, 0, 5, 5}, {0, 0}, {0, 0}, false);
        for (int i = 0; i < pops; ++i)
            VelmoEngine::GUIClip::Pop();
    };
    struct Case
    {
        int pushes, pops;
        const char* message; // null: nothing logged
    };
    // With one pop and no push only the root clip is there to remove, which is reported as
    // invalid. Two pushes and one pop leave a clip over, which is noticed when the pass ends.
    const Case cases[] = {
        {1, 1, nullptr},
        {2, 1, "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)"},
        {0, 1, "Invalid GUIClip stack popping"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pushes << " pushes, " << c.pops << " pops");
        pushes = c.pushes;
        pops = c.pops;
        // A new capture per row keeps an earlier row's messages out. The action runs for Layout
        // and for Repaint, so an error can be logged twice; hence the search for the text instead
        // of an exact comparison.
        LogCapture log;
        Dispatch(Mouse(kEventRepaint), false);
        if (c.message == nullptr)
            EXPECT_EQ(log.Text(), "");
        else
            EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    }
}

TEST_F(GUIManagerTest, ABehaviourDestroyedDuringTheDispatchIsSkipped)
{
    Probe* killer = Add("Killer");
    Probe* victim = Add("Victim");
    Add("After");
    bool armed = false;
    GUIGame::g_Actions[killer] = [&](Probe*)
    {
        // Waiting for MouseDown means that the victim has already had its Layout call and is still
        // due for the input when it is destroyed.
        if (armed && Event::get_current()->get_rawType() == EventType::MouseDown)
        {
            armed = false;
            // The map is keyed by pointer, so the victim's entry goes while the pointer is still
            // good. Erasing another entry of a std::map does not disturb the killer's own
            // function, which is running now.
            GUIGame::g_Actions.erase(victim);
            VelmoEngine::Object::DestroyImmediate(victim);
        }
    };
    EXPECT_EQ(Dispatch(Mouse(kEventMouseUp)),
              "Killer:Layout Victim:Layout After:Layout Killer:MouseUp Victim:MouseUp After:MouseUp");
    armed = true;
    // The walk goes on past the destroyed behaviour: After still gets its MouseDown. The next
    // dispatch no longer lists the victim even for Layout.
    EXPECT_EQ(Dispatch(Mouse(kEventMouseDown)), "Killer:Layout Victim:Layout After:Layout Killer:MouseDown "
                                                "After:MouseDown");
    EXPECT_EQ(Dispatch(Mouse(kEventRepaint), false),
              "Killer:Layout After:Layout After:Repaint Killer:Repaint");
}

TEST_F(GUIManagerTest, CheckOnGUIThrowsOutsideAPassAndPassesInside)
{
    Probe* p = Add("P");
    // Starts as true, so the test also fails if OnGUI was not called at all.
    bool threwInside = true;
    GUIGame::g_Actions[p] = [&](Probe*)
    {
        try
        {
            GUIUtility::CheckOnGUI();
            threwInside = false;
        }
        catch (const nabrix::ManagedException&)
        {
        }
    };
    Dispatch(Mouse(kEventRepaint), false);
    EXPECT_FALSE(threwInside);
    try
    {
        GUIUtility::CheckOnGUI();
        FAIL() << "no exception outside OnGUI";
    }
    catch (const nabrix::ManagedException& e)
    {
        auto* exception = static_cast<System::Exception*>(e.Get());
        // As gives null when the object is not of the class asked for, so this checks the
        // exception's type and not only its message.
        EXPECT_NE(nabrix::As<System::ArgumentException>(exception), nullptr);
        EXPECT_EQ(ScriptingStringToUtf8(static_cast<ScriptingStringPtr>(exception->get_Message())),
                  "You can only call GUI functions from inside OnGUI.");
    }
}

TEST_F(GUIManagerTest, EveryPassStartsWithWhiteColoursEnabledAndUnchanged)
{
    Probe* a = Add("A");
    Probe* b = Add("B");
    // The three start values are the opposite of what is expected, so an action that never ran
    // cannot pass the test.
    VelmoEngine::Color seen{};
    bool enabled = false;
    bool changed = true;
    GUIGame::g_Actions[a] = [](Probe*)
    {
        VelmoEngine::GUI::set_color(VelmoEngine::Color{1, 0, 0, 1});
        VelmoEngine::GUI::set_enabled(false);
        VelmoEngine::GUI::set_changed(true);
    };
    // Repaint walks the layout users backwards, so B repaints before A does. B's readings still
    // follow A's changes, because A has already made them in its Layout call.
    GUIGame::g_Actions[b] = [&](Probe*)
    {
        seen = VelmoEngine::GUI::get_color();
        enabled = VelmoEngine::GUI::get_enabled();
        changed = GetGUIState().changed;
    };
    Dispatch(Mouse(kEventRepaint), false);
    // Green tells the two colours apart: the red that A sets also has 1 in its red and alpha
    // parts, but 0 here.
    EXPECT_EQ(seen.g, 1.0f);
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(changed);
}
} // namespace
