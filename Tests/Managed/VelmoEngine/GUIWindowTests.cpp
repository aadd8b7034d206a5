// Windows of the immediate-mode GUI through real dispatches: which window a
// click reaches and brings to the front, keyboard focus, a modal window
// taking every click, windows left undeclared, moved windows, and the order
// the window functions draw in.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUILayoutUtility.h"
#include "Managed/VelmoEngine/GUIUtility.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

namespace GUIWindowGame
{
// The log of one dispatch, with entries in call order such as "desk:Layout" or "w2:Repaint". Tests
// compare the whole sequence, so an extra or missing call fails as well as a wrong order.
std::vector<std::string> g_Calls;
// What each window's function does besides noting the call.
std::map<int32_t, std::function<void(int32_t)>> g_WindowActions;
std::function<void()> g_OnGUI;

const char* TypeName(VelmoEngine::EventType type)
{
    // The names stand in the order of the enum's values and the index is used directly, so 0 gives
    // "MouseDown", 7 "Repaint" and 12 "Used"; a value outside 0 to 12 gives "?".
    static const char* names[] = {"MouseDown",   "MouseUp",     "MouseMove", "MouseDrag", "KeyDown",
                                  "KeyUp",       "ScrollWheel", "Repaint",   "Layout",    "DragUpdated",
                                  "DragPerform", "Ignore",      "Used"};
    const int index = int(type);
    return index >= 0 && index < 13 ? names[index] : "?";
}

struct Desk : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Desk);
    void OnGUI()
    {
        // The call is noted before the action runs, so what the action does to the event cannot
        // change the entry.
        g_Calls.push_back(std::string("desk:") + TypeName(VelmoEngine::Event::get_current()->get_rawType()));
        if (g_OnGUI)
            g_OnGUI();
    }
    void WindowBody(int32_t id)
    {
        g_Calls.push_back("w" + std::to_string(id) + ":" +
                          TypeName(VelmoEngine::Event::get_current()->get_rawType()));
        // find adds no entry for a window without an action. Indexing the map would insert an
        // empty function, and calling that throws.
        auto it = g_WindowActions.find(id);
        if (it != g_WindowActions.end())
            it->second(id);
    }
};

NABRIX_DEFINE_CLASS(Desk, VelmoEngine::ScriptBehaviour, "Game", "", "GUIWindowDesk")
{
    b.Method<&Desk::OnGUI>("OnGUI");
    b.Method<&Desk::WindowBody>("WindowBody");
}
} // namespace GUIWindowGame

namespace
{
using GUIWindowGame::Desk;
using VelmoEngine::Event;
using VelmoEngine::EventType;
using VelmoEngine::GUI;
using VelmoEngine::Rect;

struct WindowShape
{
    int32_t id;
    Rect rect;
    bool modal;
};

class GUIWindowTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        DestroyGUIManager();
        GetInputEventQueue().Clear();
        GUIWindowGame::g_Calls.clear();
        GUIWindowGame::g_WindowActions.clear();
        m_Desk = AddScript<Desk>(*MakeGameObject("Desk"));
        // The windows are read from m_Windows in each call, so a test changes what is declared by
        // editing the vector between dispatches. The layout pass and the pass for the event itself
        // both declare them.
        GUIWindowGame::g_OnGUI = [this]()
        {
            for (const WindowShape& shape : m_Windows)
            {
                auto* function = nabrix::MakeDelegate<GUI::WindowFunction, &Desk::WindowBody>(m_Desk);
                const std::string title = "Window " + std::to_string(shape.id);
                System::String* text = nabrix::StringNewUtf8(title.c_str());
                // Written at each declaration, so after a dispatch the map holds the rect that the
                // last pass returned.
                m_Returned[shape.id] = shape.modal ? GUI::ModalWindow(shape.id, shape.rect, function, text)
                                                   : GUI::Window(shape.id, shape.rect, function, text);
            }
        };
    }
    void TearDown() override
    {
        // The function captures the fixture and the actions may capture locals of the finished
        // test body, so both go before either could be called again.
        GUIWindowGame::g_OnGUI = nullptr;
        GUIWindowGame::g_WindowActions.clear();
        GetInputEventQueue().Clear();
        if (Event::s_MasterEvent != nullptr)
            Event::s_MasterEvent->Cleanup();
        Event::s_MasterEvent = Event::s_Current = nullptr;
        DestroyGUIManager();
        ScriptTestFixture::TearDown();
    }
    static InputEvent Mouse(InputEventType type, float x = 0, float y = 0)
    {
        InputEvent e;
        e.type = type;
        e.mousePosition[0] = x;
        e.mousePosition[1] = y;
        return e;
    }
    std::string Dispatch(InputEvent event, bool input = true)
    {
        GUIWindowGame::g_Calls.clear();
        GetGUIManager().DoGUIEvent(event, input);
        m_LastType = event.type;
        std::string text;
        for (const std::string& c : GUIWindowGame::g_Calls)
            text += (text.empty() ? "" : " ") + c;
        return text;
    }
    void NoteOrderEachDispatch()
    {
        // The init capture copies the present function before the assignment replaces it, so the
        // new one calls the old declarations and not itself.
        GUIWindowGame::g_OnGUI = [this, declare = GUIWindowGame::g_OnGUI]()
        {
            declare();
            // The order is emptied even when there is no window list, so an old snapshot cannot
            // pass for a new one. The list is read within OnGUI because it is there just during a
            // dispatch.
            m_Order.clear();
            if (GUIWindowList* list = GetGUIState().windows.get())
            {
                for (const auto& window : list->GetWindows())
                    m_Order.push_back(window->id);
                m_Focused = list->GetFocusedWindow();
            }
        };
    }

    Desk* m_Desk = nullptr;
    std::vector<WindowShape> m_Windows;
    std::map<int32_t, Rect> m_Returned;
    std::vector<int32_t> m_Order;
    // -2 means that no snapshot was taken yet; the list itself reports -1 when no window has the
    // focus.
    int32_t m_Focused = -2;
    InputEventType m_LastType = kEventIgnore;
};

TEST_F(GUIWindowTest, AClickBringsTheWindowUnderItToTheFrontAndFocusesItOutsideClearsFocus)
{
    m_Windows = {{1, Rect{10, 10, 100, 100}, false}, {2, Rect{50, 50, 100, 100}, false}};
    NoteOrderEachDispatch();
    VelmoEngine::Vector2 local{-1, -1};
    GUIWindowGame::g_WindowActions[2] = [&local](int32_t)
    {
        if (Event::get_current()->get_rawType() == EventType::MouseDown)
            local = Event::get_current()->get_mousePosition();
    };
    // The layout pass declares both and lays them out front to back; a
    // click on the part of window 2 that window 1 does not cover reaches
    // window 2 only, before the behaviour sees it.
    EXPECT_EQ(Dispatch(Mouse(kEventMouseDown, 140, 140)),
              "desk:Layout w1:Layout w2:Layout w2:MouseDown desk:MouseDown");
    // Window 2 begins at 50, 50, so the click gives 140 - 50 = 90 on both axes.
    EXPECT_EQ(local.x, 90.0f) << "the window's function sees its own coordinates";
    EXPECT_EQ(local.y, 90.0f);
    // The snapshot is taken inside OnGUI, so a key-up dispatch follows to take a new one after the
    // click has been handled in full.
    Dispatch(Mouse(kEventKeyUp));
    EXPECT_EQ(m_Order, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(m_Focused, 2);

    // Where both overlap the front one takes it.
    EXPECT_EQ(Dispatch(Mouse(kEventMouseDown, 60, 60)),
              "desk:Layout w2:Layout w1:Layout w2:MouseDown desk:MouseDown");
    // Keys go to the focused window.
    EXPECT_EQ(Dispatch(Mouse(kEventKeyDown)), "desk:Layout w2:Layout w1:Layout w2:KeyDown desk:KeyDown");

    // A click outside every window clears the window focus.
    EXPECT_EQ(Dispatch(Mouse(kEventMouseDown, 300, 300)), "desk:Layout w2:Layout w1:Layout desk:MouseDown");
    Dispatch(Mouse(kEventKeyUp));
    EXPECT_EQ(m_Focused, -1);
    EXPECT_EQ(Dispatch(Mouse(kEventKeyDown)), "desk:Layout w2:Layout w1:Layout desk:KeyDown");
}

TEST_F(GUIWindowTest, RepaintDrawsWindowsBackToFrontAfterTheBehaviourAndTheModalOneLast)
{
    m_Windows = {{1, Rect{10, 10, 100, 100}, false},
                 {2, Rect{50, 50, 100, 100}, false},
                 {3, Rect{200, 200, 50, 50}, true}};
    // Layout runs front to back as 3, 1, 2. Drawing goes the other way: 2 first, then 1, so that
    // the front window covers it, and the modal 3 on top of both.
    EXPECT_EQ(Dispatch(Mouse(kEventRepaint), false),
              "desk:Layout w3:Layout w1:Layout w2:Layout desk:Repaint w2:Repaint w1:Repaint w3:Repaint");
}

TEST_F(GUIWindowTest, AModalWindowTakesEveryClickAndTheRestSeeIgnore)
{
    // The point 20, 20 used below is inside window 1 (10 to 110) and outside window 3 (200 to
    // 250), so position alone would pick window 1.
    m_Windows = {{1, Rect{10, 10, 100, 100}, false}, {3, Rect{200, 200, 50, 50}, true}};
    // A click on window 1 reaches the modal window; the behaviour sees it
    // as ignored and nothing behind the modal window reacts.
    EXPECT_EQ(Dispatch(Mouse(kEventMouseDown, 20, 20)),
              "desk:Layout w3:Layout w1:Layout w3:MouseDown desk:Ignore");
    EXPECT_EQ(Dispatch(Mouse(kEventScrollWheel, 20, 20)),
              "desk:Layout w3:Layout w1:Layout w3:ScrollWheel desk:Ignore");
    // A drag a control elsewhere holds still ends normally.
    GetGUIState().shared->hotControl = 77;
    // With a non-zero hotControl the behaviour gets the real MouseUp, so the control that holds
    // the mouse can let go; with 0 the same event arrives as Ignore.
    EXPECT_EQ(Dispatch(Mouse(kEventMouseUp, 20, 20)),
              "desk:Layout w3:Layout w1:Layout w3:MouseUp desk:MouseUp");
    GetGUIState().shared->hotControl = 0;
    EXPECT_EQ(Dispatch(Mouse(kEventMouseUp, 20, 20)),
              "desk:Layout w3:Layout w1:Layout w3:MouseUp desk:Ignore");

    // Focus cannot move to another window while one is modal.
    NoteOrderEachDispatch();
    GUIWindowGame::g_WindowActions[3] = [](int32_t) { GUI::FocusWindow(1); };
    Dispatch(Mouse(kEventMouseDown, 210, 210));
    // The action is removed first, so the key-up dispatch records the focus the earlier request
    // left and makes no request of its own.
    GUIWindowGame::g_WindowActions.clear();
    Dispatch(Mouse(kEventKeyUp));
    EXPECT_EQ(m_Focused, 3);
}

TEST_F(GUIWindowTest, TwoModalWindowsAreRefusedWithTheirErrors)
{
    LogCapture log;
    m_Windows = {{3, Rect{200, 200, 50, 50}, true}, {4, Rect{0, 0, 50, 50}, true}};
    Dispatch(Mouse(kEventRepaint), false);
    EXPECT_TRUE(log.Contains("You cannot show two modal windows at once"));
    EXPECT_EQ(m_Returned[4], (Rect{0, 0, 50, 50})) << "the refused one gets its own rect back";

    // A window that exists already stays a normal one.
    LogCapture later;
    // This dispatch creates window 1 as a normal window; the next one declares the same id as
    // modal while 3 still is.
    m_Windows = {{3, Rect{200, 200, 50, 50}, true}, {1, Rect{10, 10, 10, 10}, false}};
    Dispatch(Mouse(kEventRepaint), false);
    m_Windows = {{3, Rect{200, 200, 50, 50}, true}, {1, Rect{10, 10, 10, 10}, true}};
    Dispatch(Mouse(kEventRepaint), false);
    EXPECT_TRUE(
        later.Contains("Attempting to show modal windows at once; the newer windows will not be modal"));
}

TEST_F(GUIWindowTest, AnUndeclaredWindowIsDestroyedAndStartsAfreshWithNewControlIDs)
{
    m_Windows = {{1, Rect{10, 10, 100, 100}, false}};
    std::vector<int32_t> ids;
    GUIWindowGame::g_WindowActions[1] = [&ids](int32_t)
    { ids.push_back(VelmoEngine::GUIUtility::GetControlID(5, VelmoEngine::FocusType::Passive)); };
    Dispatch(Mouse(kEventRepaint), false);
    Dispatch(Mouse(kEventRepaint), false);
    // Two dispatches with a layout and a repaint each call the function four times. ids[0] is from
    // the first layout and ids[3] from the last repaint, so their equality spans both dispatches
    // and both kinds of pass.
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[0], ids[3]) << "a window keeps its control IDs while declared";

    m_Windows.clear();
    NoteOrderEachDispatch();
    // Two dispatches pass without a declaration, and m_Order keeps the snapshot of the last OnGUI
    // call, taken after the window has gone.
    Dispatch(Mouse(kEventRepaint), false);
    Dispatch(Mouse(kEventRepaint), false);
    EXPECT_TRUE(m_Order.empty());

    m_Windows = {{1, Rect{10, 10, 100, 100}, false}};
    const int32_t before = ids[0];
    ids.clear();
    Dispatch(Mouse(kEventRepaint), false);
    ASSERT_FALSE(ids.empty());
    EXPECT_NE(ids[0], before) << "a window declared again gets a fresh cache";
}

TEST_F(GUIWindowTest, AMovedWindowKeepsItsNewRectAtTheNextDeclarationUnknownIDsAreEmpty)
{
    m_Windows = {{1, Rect{10, 10, 100, 100}, false}};
    Dispatch(Mouse(kEventRepaint), false);
    // Starts at -1 so that the zeros expected below can only have come from the call for id 99,
    // which no window has.
    Rect unknown{-1, -1, -1, -1};
    bool moveOnce = true;
    GUIWindowGame::g_WindowActions[1] = [&](int32_t)
    {
        // The move is made in the first call, the layout pass, and the flag stops the repaint from
        // moving the window again, so the one-time override can be used up.
        if (moveOnce)
            VelmoEngine::GUILayoutUtility::Internal_MoveWindow(1, Rect{30, 40, 100, 100});
        moveOnce = false;
        unknown = VelmoEngine::GUILayoutUtility::Internal_GetWindowRect(99);
    };
    // Moved in the layout pass: the repaint's declaration gets the new rect.
    Dispatch(Mouse(kEventRepaint), false);
    EXPECT_EQ(unknown, (Rect{0, 0, 0, 0}));
    EXPECT_EQ(m_Returned[1], (Rect{30, 40, 100, 100})) << "the moved rect wins once";
    Dispatch(Mouse(kEventRepaint), false);
    EXPECT_EQ(m_Returned[1], (Rect{10, 10, 100, 100})) << "then the declared one again";

    // Outside a dispatch there is no list: nothing to measure or move.
    EXPECT_EQ(VelmoEngine::GUILayoutUtility::Internal_GetWindowRect(1), (Rect{0, 0, 0, 0}));
    // No expectation follows: the test passes when the call returns without an exception or a
    // crash.
    VelmoEngine::GUILayoutUtility::Internal_MoveWindow(1, Rect{1, 2, 3, 4});
}

TEST_F(GUIWindowTest, AWindowWithoutAFunctionIsSkipped)
{
    GUIWindowGame::g_OnGUI = [this]()
    {
        // Window 1 is declared before window 2, so the log also shows that a null function does
        // not stop the rest of OnGUI from running.
        GUI::Window(1, Rect{0, 0, 10, 10}, nullptr, nabrix::StringNewUtf8("none"));
        GUI::Window(2, Rect{20, 0, 10, 10},
                    nabrix::MakeDelegate<GUI::WindowFunction, &Desk::WindowBody>(m_Desk),
                    nabrix::StringNewUtf8("two"));
    };
    EXPECT_EQ(Dispatch(Mouse(kEventRepaint), false), "desk:Layout w2:Layout desk:Repaint w2:Repaint");
}
} // namespace
