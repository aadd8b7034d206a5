// VelmoEngine.GUIStyle and GUIStyleState over native style records: the
// defaults, wrappers that borrow the style's record, the null-pointer guard
// of the calls that take a style pointer, and a button in a script's OnGUI
// clicked through the GUI manager.
#include <string>
#include <vector>

#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUIContent.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/RectOffset.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

namespace StyleGame
{
int g_Clicks = 0;

// A button over the left half of a 100 × 40 area.
struct ButtonPanel : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ButtonPanel);
    nabrix::Ref<VelmoEngine::GUIStyle> style;
    void OnGUI()
    {
        // The style is created at the first OnGUI call and kept in the field. It has to exist
        // before DoButton, which gets the raw record pointer and raises an exception when that is
        // null.
        if (style.Get() == nullptr)
            style = nabrix::New<VelmoEngine::GUIStyle>();
        // OnGUI runs again for layout, press and release, yet DoButton returns true in just one of
        // those calls for a complete click, so the count goes up by one.
        if (VelmoEngine::GUI::DoButton(VelmoEngine::Rect{0, 0, 50, 40},
                                       VelmoEngine::GUIContent::Temp(nabrix::StringNewUtf8("Go")),
                                       style->m_Ptr))
            ++g_Clicks;
    }
};

NABRIX_DEFINE_CLASS(ButtonPanel, VelmoEngine::ScriptBehaviour, "Game", "", "ButtonPanel")
{
    b.Field<&ButtonPanel::style>("style", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Method<&ButtonPanel::OnGUI>("OnGUI");
}
} // namespace StyleGame

namespace
{
using VelmoEngine::GUIContent;
using VelmoEngine::GUIStyle;
using VelmoEngine::GUIStyleState;
using VelmoEngine::Rect;

std::string StyleUtf8(System::String* s)
{
    return ScriptingStringToUtf8(reinterpret_cast<ScriptingStringPtr>(s));
}

// The message of the managed exception the call raises; "" when none.
template <class F> std::string NullReferenceMessage(F call)
{
    // Three outcomes stay apart: the exception's own message, a fixed text for a different managed
    // exception, and an empty string for a normal return. A comparison with the expected message
    // then fails visibly for the last two.
    try
    {
        call();
    }
    catch (const nabrix::ManagedException& e)
    {
        auto* exception = static_cast<System::Exception*>(e.Get());
        if (nabrix::As<System::NullReferenceException>(exception) == nullptr)
            return "not a NullReferenceException";
        return StyleUtf8(exception->get_Message());
    }
    return "";
}

class GUIStyleManagedTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        // Removing the manager makes the next GetGUIManager start with a new one, without state
        // such as a claimed mouse from an earlier test.
        DestroyGUIManager();
    }
    void TearDown() override
    {
        // The queue outlives the fixture, so input left unhandled must not reach the next test.
        GetInputEventQueue().Clear();
        // The master event is cleaned up while the pointer still reaches it; s_Current is cleared
        // in the same step so that it does not go on naming the old event.
        if (VelmoEngine::Event::s_MasterEvent != nullptr)
            VelmoEngine::Event::s_MasterEvent->Cleanup();
        VelmoEngine::Event::s_MasterEvent = VelmoEngine::Event::s_Current = nullptr;
        DestroyGUIManager();
        ScriptTestFixture::TearDown();
    }
};

TEST_F(GUIStyleManagedTest, ANewStyleHasTheDefaultsAndKeepsItsWrappers)
{
    GUIStyle* style = nabrix::New<GUIStyle>();
    EXPECT_TRUE(style->get_stretchWidth());
    EXPECT_FALSE(style->get_stretchHeight());
    EXPECT_FALSE(style->get_wordWrap());
    EXPECT_EQ(style->get_fixedWidth(), 0.0f);
    EXPECT_EQ(style->get_fixedHeight(), 0.0f);
    EXPECT_EQ(style->get_imagePosition(), VelmoEngine::ImagePosition::ImageLeft);
    EXPECT_EQ(style->get_normal().Get(), style->get_normal().Get());
    EXPECT_NE(style->get_normal().Get(), style->get_hover().Get());
    EXPECT_EQ(style->get_normal()->m_SourceStyle.Get(), style);

    style->set_name(nabrix::StringNewUtf8("button"));
    EXPECT_EQ(StyleUtf8(style->ToString()), "GUIStyle 'button'");

    // The setter copies the four values into the record and leaves the wrapper in place. The
    // earlier wrapper therefore reads the new padding: horizontal 1 + 2 = 3, vertical 3 + 4 = 7.
    VelmoEngine::RectOffset* earlier = style->get_padding();
    style->set_padding(nabrix::New<VelmoEngine::RectOffset>(1, 2, 3, 4));
    EXPECT_EQ(style->get_padding().Get(), earlier) << "the wrapper stays";
    EXPECT_EQ(earlier->get_horizontal(), 3);
    EXPECT_EQ(earlier->get_vertical(), 7);
    EXPECT_EQ(static_cast<GUIStyleRecord*>(style->m_Ptr)->padding.left, 1);
    EXPECT_EQ(NullReferenceMessage([&] { style->set_margin(nullptr); }),
              "Exception of type 'System.NullReferenceException' was thrown.");

    // Text colour and the height rule read through to the record.
    style->get_hover()->set_textColor(VelmoEngine::Color{0.25f, 0.5f, 0.75f, 1});
    EXPECT_EQ(static_cast<GUIStyleRecord*>(style->m_Ptr)->states[kGUIStateHover].textColor.g, 0.5f);
    // With word wrap on, the height depends on the width; once the record says image only, it does
    // not, although word wrap is still on.
    style->set_wordWrap(true);
    EXPECT_TRUE(style->get_isHeightDependantOnWidth());
    static_cast<GUIStyleRecord*>(style->m_Ptr)->imagePosition = kImageOnly;
    EXPECT_FALSE(style->get_isHeightDependantOnWidth());
}

TEST_F(GUIStyleManagedTest, BorrowedStatesFreeNothingAndOwnStatesFreeTheirs)
{
    GUIStyle* style = nabrix::New<GUIStyle>();
    GUIStyleState* borrowed = style->get_active();
    void* record = borrowed->m_Ptr;
    // Finalize is called by hand, so the test does not wait for a collection. The borrowed record
    // is part of the style, and freeing it here would damage the style.
    borrowed->Finalize();
    EXPECT_EQ(borrowed->m_Ptr, record) << "a borrowed state keeps pointing into its style";
    EXPECT_EQ(style->GetStyleStatePtr(2), record);

    GUIStyleState* own = nabrix::New<GUIStyleState>();
    ASSERT_NE(own->m_Ptr, nullptr);
    EXPECT_EQ(static_cast<::GUIStyleState*>(own->m_Ptr)->textColor.a, 1.0f);
    own->Finalize();
    EXPECT_EQ(own->m_Ptr, nullptr);
    style->Cleanup();
}

TEST_F(GUIStyleManagedTest, CallsTakingAStylePointerRaiseGetRefForZero)
{
    // The content and the rect are valid, so in the calls that take a style pointer the null one
    // is what they have to trip over.
    GUIContent* content = GUIContent::none;
    Rect r{0, 0, 10, 10};
    struct Case
    {
        const char* name;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"DoLabel", [&] { VelmoEngine::GUI::DoLabel(r, content, nullptr); }},
        {"DoButton", [&] { VelmoEngine::GUI::DoButton(r, content, nullptr); }},
        {"DoToggle", [&] { VelmoEngine::GUI::DoToggle(r, 5, true, content, nullptr); }},
        {"Draw2", [&] { GUIStyle::INTERNAL_CALL_Internal_Draw2(nullptr, r, content, 5, false); }},
        {"CalcSize",
         [&]
         {
             VelmoEngine::Vector2 size{};
             GUIStyle::Internal_CalcSize(nullptr, content, size);
         }},
        {"LineHeight", [&] { GUIStyle::Internal_GetLineHeight(nullptr); }},
        {"Draw with explicit states",
         [&]
         {
             VelmoEngine::Internal_DrawArguments arguments{};
             GUIStyle::Internal_Draw(content, arguments);
         }},
        {"freed style",
         [&]
         {
             GUIStyle* style = nabrix::New<GUIStyle>();
             // Cleanup leaves the style without a record, so a plain getter raises the same
             // exception as a null pointer passed in.
             style->Cleanup();
             style->get_fixedWidth();
         }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NullReferenceMessage(c.call), "GetRef") << c.name;
}

TEST_F(GUIStyleManagedTest, DrawingWithANullContentIsReported)
{
    GUIStyle* style = nabrix::New<GUIStyle>();
    LogCapture log;
    style->Draw(Rect{0, 0, 10, 10}, nullptr, 3);
    EXPECT_TRUE(log.Contains("Style.Draw may not be called with GUIContent that is null.")) << log.Text();
    // Cleared so that the next message can only come from Internal_CalcSize. The style pointer is
    // valid there, so null content is reported in the log and no exception leaves the call.
    log.Clear();
    VelmoEngine::Vector2 size{};
    GUIStyle::Internal_CalcSize(style->m_Ptr, nullptr, size);
    EXPECT_TRUE(log.Contains("GUIContent is null. Use GUIContent.none.")) << log.Text();
}

TEST_F(GUIStyleManagedTest, AButtonInOnGUIClicksThroughTheManagerAndClaimsTheMouse)
{
    Velmo::GameObject* go = MakeGameObject("Panel");
    AddScript<StyleGame::ButtonPanel>(*go);
    StyleGame::g_Clicks = 0;
    struct Case
    {
        float downX, upX;
        int clicks;
    };
    // The button covers x from 0 to 50. A press at 10 and a release at 20 are both on it, which is
    // one click. With either of them at 80 there is none.
    const Case cases[] = {{10, 20, 1}, {10, 80, 0}, {80, 10, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "down at " << c.downX << ", up at " << c.upX);
        StyleGame::g_Clicks = 0;
        InputEvent down;
        down.type = kEventMouseDown;
        down.mousePosition[0] = c.downX;
        down.mousePosition[1] = 10;
        // The copy keeps the y of 10, which lies within the button's height of 40, so x alone
        // decides the outcome.
        InputEvent up = down;
        up.type = kEventMouseUp;
        up.mousePosition[0] = c.upX;
        GetInputEventQueue().QueueEvent(down);
        GetInputEventQueue().QueueEvent(up);
        GetGUIManager().DispatchQueuedEvents();
        EXPECT_EQ(StyleGame::g_Clicks, c.clicks);
        EXPECT_EQ(GetGUIManager().GetMouseUsed(), c.downX < 50) << "a press on the button claims the mouse";
        EXPECT_EQ(GetInputEventQueue().GetCount(), c.downX < 50 ? 0u : 2u);
        // The press at 80 leaves its two events queued, and the queue is emptied so that they
        // cannot be dispatched again with a later case.
        GetInputEventQueue().Clear();
        GetGUIManager().Repaint();
    }
}
} // namespace
