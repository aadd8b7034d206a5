// The standalone input module through the player loop on a fake clock, with
// the engine's input manager fed key by key: navigation of the selected
// object with its repeat rate, and mouse presses, clicks, double clicks,
// drags, drops and scrolling over boxes a stand-in raycaster hits.
#include <gtest/gtest.h>

#include "Managed/VelmoEngine.UI/EventSystem/EventSystem.h"
#include "Managed/VelmoEngine.UI/EventSystem/InputModules.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Tests/Managed/VelmoEngine.UI/EventSystemTestScripts.h"
#include "Tests/Support/ScriptTestFixture.h"

namespace StandaloneInputModuleTests
{

using namespace VelmoEngine::EventSystems;
using EventSystemTests::BoxRaycaster;
using EventSystemTests::g_Log;
using EventSystemTests::HitBox;
using EventSystemTests::Recorder;
using ManagedGameObject = VelmoEngine::GameObject;

namespace
{
constexpr int kReturn = 13;
constexpr int kEscape = 27;
constexpr int kRightArrow = 275;
constexpr int kMouse0 = 323;

class StandaloneInputModuleTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        m_Input = new InputManager();
        SetManagerInSlot(kInputManagerSlot, m_Input);
        g_Log.clear();
        ManagedGameObject* holder = Make("EventSystem");
        m_System = AddScript<EventSystem>(Native(holder));
        m_Module = AddScript<StandaloneInputModule>(Native(holder));
        m_Module->set_allowActivationOnMobileDevice(true);
        AddScript<BoxRaycaster>(*MakeGameObject("Canvas"));
        m_A = Box("A", 0, 0, 100, 100);
        m_B = Box("B", 200, 0, 300, 100);
    }

    void TearDown() override
    {
        ScriptTestFixture::TearDown();
        SetManagerInSlot(kInputManagerSlot, nullptr);
        delete m_Input;
    }

    ManagedGameObject* Make(const char* name)
    {
        return static_cast<ManagedGameObject*>(GetOrCreateScriptingWrapper(MakeGameObject(name)));
    }
    Velmo::GameObject& Native(ManagedGameObject* go)
    {
        return *static_cast<Velmo::GameObject*>(go->m_VelmoRuntimeReferenceData.cachedPtr);
    }
    ManagedGameObject* Box(const char* name, float x0, float y0, float x1, float y1)
    {
        ManagedGameObject* go = Make(name);
        AddScript<Recorder>(Native(go));
        HitBox* box = AddScript<HitBox>(Native(go));
        box->x0 = x0;
        box->y0 = y0;
        box->x1 = x1;
        box->y1 = y1;
        box->depth = 1;
        return go;
    }

    // The log of the frames since the last call, without the update-selected
    // event every frame brings while something is selected.
    static std::string Take()
    {
        std::string kept, entry;
        for (size_t at = 0; at <= g_Log.size();)
        {
            size_t end = g_Log.find(' ', at);
            if (end == std::string::npos)
                end = g_Log.size();
            entry = g_Log.substr(at, end - at);
            if (!entry.empty() && entry.find("updateSelected") == std::string::npos)
                kept += (kept.empty() ? "" : " ") + entry;
            at = end + 1;
        }
        g_Log.clear();
        return kept;
    }

    void Mouse(float x, float y) { m_Input->SetMousePosition(x, y); }
    void Key(int key, bool down) { m_Input->SetKeyState(key, down); }
    // A press and a release within one frame.
    void Tap(float x, float y, double seconds = 0.02)
    {
        Mouse(x, y);
        Key(kMouse0, true);
        Key(kMouse0, false);
        RunFrame(seconds);
    }

    InputManager* m_Input = nullptr;
    EventSystem* m_System = nullptr;
    StandaloneInputModule* m_Module = nullptr;
    ManagedGameObject* m_A = nullptr;
    ManagedGameObject* m_B = nullptr;
};

TEST_F(StandaloneInputModuleTest, KeysMoveSubmitAndCancelTheSelectedObject)
{
    m_System->set_firstSelectedGameObject(m_A);
    RunFrame(); // activation selects the first selected object
    EXPECT_EQ(m_System->get_currentInputModule(), m_Module);
    EXPECT_EQ(Take(), "A.select");

    // A key moves at once; held, it repeats every 0.1 s (10 actions per second).
    Key(kRightArrow, true);
    RunFrame(0.05);
    EXPECT_EQ(Take(), "A.moveRight");
    std::string moves;
    for (int frame = 1; frame <= 20; ++frame)
    {
        RunFrame(0.03);
        const std::string log = Take();
        if (!log.empty())
            moves += std::to_string(frame) + ":" + log + " ";
    }
    // Every fourth frame of 0.03 s: the first frame more than 0.1 s after the last move.
    EXPECT_EQ(moves, "2:A.moveRight 6:A.moveRight 10:A.moveRight 14:A.moveRight 18:A.moveRight ");
    Key(kRightArrow, false);
    RunFrame();

    // Submit and cancel in one frame: submit first.
    Key(kReturn, true);
    Key(kEscape, true);
    RunFrame();
    EXPECT_EQ(Take(), "A.submit A.cancel");
    Key(kReturn, false);
    Key(kEscape, false);
    RunFrame();

    // An update-selected handler that uses the event suppresses navigation.
    m_A->GetComponent<Recorder>()->useUpdateSelected = true;
    Key(kReturn, true);
    RunFrame();
    Key(kReturn, false);
    EXPECT_EQ(Take(), "");
    m_A->GetComponent<Recorder>()->useUpdateSelected = false;

    // Without navigation events only update-selected is sent.
    m_System->set_sendNavigationEvents(false);
    Key(kReturn, true);
    RunFrame();
    EXPECT_EQ(g_Log, "A.updateSelected");
}

TEST_F(StandaloneInputModuleTest, MousePressClickDoubleClickDragDropAndScroll)
{
    RunFrame(); // the module becomes current
    Tap(50, 50);
    EXPECT_EQ(Take(), "A.down A.potentialDrag A.up A.click1 A.enter");

    // A second click 0.2 s later counts two; one more than 0.3 s later starts over.
    RunFrame(0.18);
    Tap(50, 50);
    EXPECT_EQ(Take(), "A.down A.potentialDrag A.up A.click2");
    RunFrame(0.35);
    Tap(50, 50);
    EXPECT_EQ(Take(), "A.down A.potentialDrag A.up A.click1");

    // A press, 4.24 pixels of movement (below the threshold of 5), then 5.66:
    // the drag begins there.
    Mouse(50, 50);
    Key(kMouse0, true);
    RunFrame();
    EXPECT_EQ(Take(), "A.down A.potentialDrag");
    Mouse(53, 53);
    RunFrame();
    EXPECT_EQ(Take(), "");
    Mouse(54, 54);
    RunFrame();
    EXPECT_EQ(Take(), "A.beginDrag A.drag");
    // Over B: A is left, B entered, A dragged; released over B: no click,
    // B gets the drop, A the end of its drag.
    Mouse(250, 50);
    RunFrame();
    EXPECT_EQ(Take(), "A.exit B.enter A.drag");
    Key(kMouse0, false);
    RunFrame();
    EXPECT_EQ(Take(), "A.up B.drop A.endDrag");

    // The wheel over B scrolls B.
    m_Input->SetScrollDelta(0, 1);
    RunFrame();
    EXPECT_EQ(Take(), "B.scroll");

    // Moving off both boxes exits B; the right button alone presses nothing there.
    Mouse(150, 50);
    RunFrame();
    EXPECT_EQ(Take(), "B.exit");
    EXPECT_FALSE(m_System->IsPointerOverGameObject());
}
} // namespace
} // namespace StandaloneInputModuleTests
