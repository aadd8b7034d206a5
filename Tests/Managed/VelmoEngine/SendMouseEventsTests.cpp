// Mouse messages for scripts: enter, over, exit, down, drag, up and up-as-
// button in their order over frames, with a fake pick standing in for the
// camera and collider queries.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/SendMouseEvents.h"
#include "Platform/Nabrix/Corlib/Corlib.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Scripting/InputScripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <string>
#include <vector>

namespace MouseGame
{
// Runs the mouse step frame by frame and compares the messages that reached the scripts as one
// line of text per frame. Step sets the button and what lies under the pointer, FakePick hands
// that to the mouse step, and the handlers of MouseTarget append to this list, which Step then
// joins. The list and g_Under are globals because the handlers and the plain function pointer of
// the pick have no access to the fixture, so SetUp and TearDown have to reset them.
std::vector<std::string> g_Messages;

struct MouseTarget : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(MouseTarget);
    void Record(const char* message)
    {
        // The object's name comes first so that two objects with the same script can be told
        // apart: Enter on the object A becomes "A.Enter".
        g_Messages.push_back(
            ScriptingStringToUtf8(static_cast<ScriptingStringPtr>(get_gameObject()->get_name())) + "." +
            message);
    }
    void OnMouseEnter() { Record("Enter"); }
    void OnMouseOver() { Record("Over"); }
    void OnMouseExit() { Record("Exit"); }
    void OnMouseDown() { Record("Down"); }
    void OnMouseDrag() { Record("Drag"); }
    void OnMouseUp() { Record("Up"); }
    void OnMouseUpAsButton() { Record("UpAsButton"); }
};

NABRIX_DEFINE_CLASS(MouseTarget, VelmoEngine::ScriptBehaviour, "Game", "", "MouseTarget")
{
    // Nothing in the tests calls the handlers directly; they are reached through the names
    // registered here.
    b.Method<&MouseTarget::OnMouseEnter>("OnMouseEnter");
    b.Method<&MouseTarget::OnMouseOver>("OnMouseOver");
    b.Method<&MouseTarget::OnMouseExit>("OnMouseExit");
    b.Method<&MouseTarget::OnMouseDown>("OnMouseDown");
    b.Method<&MouseTarget::OnMouseDrag>("OnMouseDrag");
    b.Method<&MouseTarget::OnMouseUp>("OnMouseUp");
    b.Method<&MouseTarget::OnMouseUpAsButton>("OnMouseUpAsButton");
}
} // namespace MouseGame

namespace
{
using VelmoEngine::HitInfo;
using VelmoEngine::SendMouseEvents;

// What the fake pick finds under the pointer, per kind (GUI, 3D, 2D).
HitInfo g_Under[3];

// Ignores the position and the number it is given. It fills all three entries, so a kind with
// nothing under the pointer reports an empty hit.
void FakePick(VelmoEngine::Vector3, int32_t, HitInfo hits[3])
{
    for (int i = 0; i < 3; i++)
        hits[i] = g_Under[i];
}

class SendMouseEventsTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        m_Input = new InputManager();
        SetManagerInSlot(kInputManagerSlot, m_Input);
        // The mouse step remembers the hovered and the pressed object between frames; a leftover
        // would add messages such as an Exit to the first frame of this test.
        SendMouseEvents::ResetState();
        SendMouseEvents::SetMousePick(&FakePick);
        MouseGame::g_Messages.clear();
        m_Camera = Wrapper(MakeGameObject("Camera"));
        m_A = Target("A");
        m_B = Target("B");
    }

    void TearDown() override
    {
        // g_Under outlives the fixture and would otherwise keep pointers to this test's objects.
        for (HitInfo& hit : g_Under)
            hit = HitInfo{};
        SendMouseEvents::SetMousePick(nullptr);
        SendMouseEvents::ResetState();
        delete m_Input;
        ScriptTestFixture::TearDown();
    }

    static VelmoEngine::Object* Wrapper(Velmo::GameObject* go)
    {
        return reinterpret_cast<VelmoEngine::Object*>(GetOrCreateScriptingWrapper(go));
    }

    VelmoEngine::GameObject* Target(const char* name)
    {
        Velmo::GameObject* go = MakeGameObject(name);
        AddScript<MouseGame::MouseTarget>(*go);
        return static_cast<VelmoEngine::GameObject*>(Wrapper(go));
    }

    // One frame of the mouse step with the button as given, the pointer
    // over target (through the 3D kind), and the messages it sent.
    std::string Step(bool held, VelmoEngine::GameObject* over, int kind = 1)
    {
        // The previous frame must be closed before the button is set, so that a change counts as a
        // press or release in this frame alone. A second Step(true, ...) then reads as held and
        // gives Drag, not Down.
        m_Input->EndFrame();
        m_Input->SetKeyState(323, held);
        // Writes the entry of this kind and leaves the other two as the test set them.
        g_Under[kind] = over != nullptr ? HitInfo{over, m_Camera} : HitInfo{};
        MouseGame::g_Messages.clear();
        SendMouseEventsToScripts();
        std::string text;
        for (const std::string& m : MouseGame::g_Messages)
            text += (text.empty() ? "" : " ") + m;
        return text;
    }

    InputManager* m_Input = nullptr;
    VelmoEngine::Object* m_Camera = nullptr;
    VelmoEngine::GameObject* m_A = nullptr;
    VelmoEngine::GameObject* m_B = nullptr;
};

TEST_F(SendMouseEventsTest, APressAndReleaseOnOneObjectSendsTheMessagesInOrder)
{
    EXPECT_EQ(Step(false, m_A), "A.Enter A.Over");
    EXPECT_EQ(Step(false, m_A), "A.Over");
    EXPECT_EQ(Step(true, m_A), "A.Down A.Over") << "no drag in the frame of the press";
    EXPECT_EQ(Step(true, m_A), "A.Drag A.Over");
    // UpAsButton comes before Up, and is sent because the pointer is still over the object that
    // took the press.
    EXPECT_EQ(Step(false, m_A), "A.UpAsButton A.Up A.Over");
    EXPECT_EQ(Step(false, nullptr), "A.Exit");
    EXPECT_EQ(Step(false, nullptr), "");
}

TEST_F(SendMouseEventsTest, ThePressedObjectKeepsDraggingAndReleasingElsewhereIsOnlyAnUp)
{
    // Button messages go out before hover messages, so a press in the very first frame gives Down
    // ahead of Enter.
    EXPECT_EQ(Step(true, m_A), "A.Down A.Enter A.Over");
    EXPECT_EQ(Step(true, m_B), "A.Drag A.Exit B.Enter B.Over");
    EXPECT_EQ(Step(true, nullptr), "A.Drag B.Exit") << "drags go to the pressed object off it too";
    // The press belongs to A, so the release over B gives A an Up without UpAsButton and gives B
    // no button message.
    EXPECT_EQ(Step(false, m_B), "A.Up B.Enter B.Over");
    // A press on nothing sends no button messages.
    EXPECT_EQ(Step(true, nullptr), "B.Exit");
    EXPECT_EQ(Step(false, nullptr), "");
}

TEST_F(SendMouseEventsTest, TheKindsOfHitAreTrackedApart)
{
    g_Under[0] = HitInfo{m_B, m_Camera}; // a GUI element stays under the pointer
    // Step writes entry 2 and leaves entry 0 alone. The messages follow the order of the entries,
    // with B's complete before A's.
    EXPECT_EQ(Step(false, m_A, 2), "B.Enter B.Over A.Enter A.Over");
    EXPECT_EQ(Step(false, m_A, 2), "B.Over A.Over");
}

TEST_F(SendMouseEventsTest, WithoutAPickNothingIsUnderThePointer)
{
    EXPECT_EQ(Step(false, m_A), "A.Enter A.Over");
    SendMouseEvents::SetMousePick(nullptr);
    // Step still puts A into g_Under, but with no pick nobody reads it: the hover ends with Exit
    // and the press finds no object, so the release below has nobody to notify.
    EXPECT_EQ(Step(true, m_A), "A.Exit");
    EXPECT_EQ(Step(false, m_A), "");
}
} // namespace
