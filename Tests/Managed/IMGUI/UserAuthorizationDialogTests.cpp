// The user authorization dialog through real GUI passes: where its window
// sits, the screen too small for it, the three buttons' replies, one skin
// for the dialog's whole life, and a request mode it has no text for.
#include <string>
#include <vector>

#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/GUILayoutUtility.h"
#include "Managed/VelmoEngine/GUISkin.h"
#include "Managed/VelmoEngine/GUIStateObjects.h"
#include "Managed/VelmoEngine/UserAuthorizationDialog.h"
#include "Runtime/Core/UserAuthorization.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

namespace
{
using VelmoEngine::Event;
using VelmoEngine::GUILayoutUtility;
using VelmoEngine::Rect;
using VelmoEngine::UserAuthorizationDialog;

// Records where texts are drawn (window-local rectangles).
class DialogTextRecorder : public GUIStyleRenderer
{
public:
    // One drawn text with the rectangle it was drawn in. The strings are how the tests see which
    // button or message a pass put on the screen.
    struct Text
    {
        std::string text;
        Rectf rect;
    };
    std::vector<Text> texts;
    bool TextureExists(int32_t) override { return false; }
    Vector2f GetTextureSize(int32_t) override { return Vector2f(0, 0); }
    Vector2f MeasureText(const GUIStyleRecord&, const std::u16string& text, float) override
    {
        // Text size depends on length alone, so layout needs no font: "Allow" has 5 characters and
        // measures 30 x 12. A line break counts as one more character and adds no height.
        return Vector2f(float(text.size()) * 6.0f, 12.0f);
    }
    float GetLineHeight(const GUIStyleRecord&) override { return 12.0f; }
    void SetClipRect(const Rectf&) override {}
    void DrawTexture(const Rectf&, int32_t, const RectOffset&, const ColorRGBAf&) override {}
    void DrawText(const GUIStyleRecord&, const Rectf& rect, const std::u16string& text, float,
                  const ColorRGBAf&) override
    {
        // Narrows each UTF-16 unit to one char, which keeps ASCII texts intact so they compare
        // equal to plain literals.
        texts.push_back({std::string(text.begin(), text.end()), rect});
    }
};

// Starts each test from fresh GUI state, because the manager, the event queue, the layout cache
// and the authorization record are globals that outlive a test.
class UserAuthorizationDialogTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        DestroyGUIManager();
        GetInputEventQueue().Clear();
        ResetGUIState();
        GUILayoutUtility::Reset();
        VelmoEngine::GUIStateObjects::Clear();
        // The renderer is a member of this fixture, so TearDown has to unset the pointer before
        // the fixture is destroyed.
        SetGUIStyleRenderer(&m_Recorder);
        SetScreenManager(new ScreenManager());
        // A copy, not a reference: Raise and the dialog write to the global record, and TearDown
        // puts this copy back.
        m_Saved = GetUserAuthorization();
    }
    void TearDown() override
    {
        SetGUIStyleRenderer(nullptr);
        GetInputEventQueue().Clear();
        // Cleanup needs the master event, so it runs before both static pointers are cleared.
        if (Event::s_MasterEvent != nullptr)
            Event::s_MasterEvent->Cleanup();
        Event::s_MasterEvent = Event::s_Current = nullptr;
        DestroyGUIManager();
        GUILayoutUtility::Reset();
        GetUserAuthorization() = m_Saved;
        ScriptTestFixture::TearDown();
    }
    // A request of the mode, and the dialog the engine would raise for it,
    // started on a screen of the size.
    UserAuthorizationDialog* Raise(uint32_t mode, float width = 1024, float height = 768)
    {
        // The size has to be set before the dialog starts, since the window's place and the
        // refusal both depend on it.
        GetScreenManager()->SetCurrentResolution(width, height);
        // With nothing granted beforehand, a granted value seen later can come only from the
        // dialog's reply.
        GetUserAuthorization().granted = 0;
        GetUserAuthorization().requested = mode;
        m_Object = MakeGameObject("UserAuthorizationDialog");
        UserAuthorizationDialog* dialog = AddScript<UserAuthorizationDialog>(*m_Object);
        RunFrame();
        return dialog;
    }
    void Send(InputEventType type, float x = 0, float y = 0)
    {
        InputEvent e;
        e.type = type;
        e.mousePosition[0] = x;
        e.mousePosition[1] = y;
        // Dropping the earlier texts leaves just those drawn by this event. After a mouse event
        // the list no longer describes the last repaint.
        m_Recorder.texts.clear();
        GetGUIManager().DoGUIEvent(e, type != kEventRepaint);
    }
    // Presses and releases the button showing the text, found in a repaint.
    bool Click(UserAuthorizationDialog& dialog, const std::string& text)
    {
        // Button positions are known only from drawn texts, so a repaint comes first. Texts are
        // compared whole, so "Allow" does not match "Always Allow for this Site".
        Send(kEventRepaint);
        for (const DialogTextRecorder::Text& t : m_Recorder.texts)
            if (t.text == text)
            {
                // Recorded rectangles are local to the window, so its corner is added to reach
                // screen coordinates. With the window at x 320, a text at x 100 and 30 wide is
                // pressed at 320 + 100 + 15 = 435. Both coordinates must be worked out before
                // Send, which clears the list that t refers to; returning straight afterwards also
                // keeps the loop from going on over it.
                const float x = dialog.windowRect.m_XMin + t.rect.x + t.rect.width / 2;
                const float y = dialog.windowRect.m_YMin + t.rect.y + t.rect.height / 2;
                Send(kEventMouseDown, x, y);
                Send(kEventMouseUp, x, y);
                return true;
            }
        return false;
    }

    DialogTextRecorder m_Recorder;
    UserAuthorizationRecord m_Saved;
    // Set by Raise and replaced by the next call, so a test that raises several dialogs destroys
    // the current one first.
    Velmo::GameObject* m_Object = nullptr;
};

TEST_F(UserAuthorizationDialogTest, TheWindowIsCentredAndAScreenTooSmallRefuses)
{
    struct Case
    {
        float width, height;
        Rect window;
        bool refused;
    };
    // The centre of 1024 x 768 gives (1024 - 385) / 2 = 319.5 and (768 - 155) / 2 = 306.5,
    // expected as 320 and 307. An exact fit of 385 x 155 is accepted; one unit less in either
    // direction is refused, with the corner still at 0.
    const Case cases[] = {
        {1024, 768, Rect{320, 307, 385, 155}, false},
        {385, 155, Rect{0, 0, 385, 155}, false},
        {384, 155, Rect{0, 0, 385, 155}, true},
        {385, 154, Rect{0, 0, 385, 155}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(int(c.width)) + " x " + std::to_string(int(c.height)));
        // Capturing starts before Raise because the refusal is logged while the dialog starts.
        LogCapture log;
        UserAuthorizationDialog* dialog = Raise(1, c.width, c.height);
        EXPECT_EQ(dialog->windowRect, c.window);
        EXPECT_EQ(log.Contains("Screen is to small to display authorization dialog. Authorization denied."),
                  c.refused);
        EXPECT_EQ(GetUserAuthorization().requested, c.refused ? 0u : 1u) << "a refusal ends the request";
        // Zero in both outcomes: a refusal grants nothing, and a dialog on show has not been
        // answered yet.
        EXPECT_EQ(GetUserAuthorization().granted, 0u);
        Send(kEventRepaint);
        EXPECT_EQ(dialog->windowRect, c.window) << "the window keeps its rect";
        DestroyGameObject(m_Object);
        GetUserAuthorization() = m_Saved;
    }
}

TEST_F(UserAuthorizationDialogTest, EachButtonRepliesAndTheTextNamesTheDevices)
{
    struct Case
    {
        const char* button;
        uint32_t granted;
    };
    // Both allowing buttons grant the requested mode, 2, and "Deny" leaves 0.
    const Case cases[] = {{"Deny", 0}, {"Always Allow for this Site", 2}, {"Allow", 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        UserAuthorizationDialog* dialog = Raise(2);
        Send(kEventRepaint);
        bool named = false;
        for (const DialogTextRecorder::Text& t : m_Recorder.texts)
            named = named || t.text == "The content on this site would like to use\nyour computer's "
                                       "microphone. The sounds\nfrom your microphone may be recorded.";
        EXPECT_TRUE(named);
        // Stops the test if the button was not drawn, since the checks below need a reply.
        ASSERT_TRUE(Click(*dialog, c.button));
        EXPECT_EQ(GetUserAuthorization().requested, 0u) << "the reply ends the request";
        EXPECT_EQ(GetUserAuthorization().granted, c.granted);
        DestroyGameObject(m_Object);
    }
}

TEST_F(UserAuthorizationDialogTest, OneSkinServesEveryEventAndGoesWithTheDialog)
{
    UserAuthorizationDialog* dialog = Raise(3);
    Send(kEventRepaint);
    VelmoEngine::GUISkin* skin = dialog->m_Skin;
    ASSERT_NE(skin, nullptr);
    // The ID is taken while the skin is alive, because the pointer must not be followed once the
    // dialog is gone.
    const InstanceID skinID = skin->GetInstanceID();
    // The point (1, 1) lies outside the window, whose corner is at (320, 307), so no button is
    // pressed and the dialog stays open.
    for (InputEventType type : {kEventMouseDown, kEventMouseUp, kEventRepaint, kEventKeyDown})
        Send(type, 1, 1);
    EXPECT_EQ(dialog->m_Skin.Get(), skin) << "built once, not in every event";
    // Shows that the lookup finds a living skin, which gives the null after the destruction its
    // meaning.
    ASSERT_NE(Object::FindLoadedObject(skinID), nullptr);
    DestroyGameObject(m_Object);
    EXPECT_EQ(Object::FindLoadedObject(skinID), nullptr) << "the skin is destroyed with the dialog";
}

TEST_F(UserAuthorizationDialogTest, AModeWithoutTextLeavesTheLayoutOfLaterEventsIntact)
{
    LogCapture log;
    Raise(8);
    // A layout group left open by one event would upset a later one, so the events are mixed and
    // repeated. The point (400, 400) is inside the window.
    for (int i = 0; i < 3; ++i)
    {
        Send(kEventRepaint);
        Send(kEventMouseDown, 400, 400);
        Send(kEventMouseUp, 400, 400);
    }
    EXPECT_FALSE(log.Contains("Mismatched")) << log.Text();
    EXPECT_FALSE(log.Contains("GUILayout")) << log.Text();
    bool anyButton = false;
    // The last mouse event emptied the recorded texts, so another repaint is needed before looking
    // for buttons.
    Send(kEventRepaint);
    for (const DialogTextRecorder::Text& t : m_Recorder.texts)
        anyButton = anyButton || t.text == "Allow" || t.text == "Deny";
    EXPECT_FALSE(anyButton) << "nothing to ask, nothing to answer";
    // The request is still pending: the dialog neither answered nor refused it.
    EXPECT_EQ(GetUserAuthorization().requested, 8u);
}
} // namespace
