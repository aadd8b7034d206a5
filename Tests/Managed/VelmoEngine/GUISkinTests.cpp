// VelmoEngine.GUISkin: a new skin's defaults, style lookup by name ignoring
// case with custom styles, the warning for a missing name, the implicit
// string-to-style conversion, and GUI.skin inside and outside a GUI pass.
#include <string>

#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUISkin.h"
#include "Managed/VelmoEngine/GUIUtility.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <functional>

namespace SkinGame
{
// Work for the next OnGUI call. It is replaced from one Repaint to the next, and an empty function
// makes OnGUI do nothing.
std::function<void()> g_Action;

struct SkinProbe : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SkinProbe);
    void OnGUI()
    {
        if (g_Action)
            g_Action();
    }
};

NABRIX_DEFINE_CLASS(SkinProbe, VelmoEngine::ScriptBehaviour, "Game", "", "SkinProbe")
{
    b.Method<&SkinProbe::OnGUI>("OnGUI");
}
} // namespace SkinGame

namespace
{
using VelmoEngine::GUI;
using VelmoEngine::GUISkin;
using VelmoEngine::GUIStyle;

std::string SkinUtf8(System::String* s)
{
    return s == nullptr ? std::string("<null>")
                        : ScriptingStringToUtf8(reinterpret_cast<ScriptingStringPtr>(s));
}

System::String* S(const char* text)
{
    return nabrix::StringNewUtf8(text);
}

class GUISkinTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        DestroyGUIManager();
        // Static skin references outlive a test. A current skin left by an earlier one would let a
        // named style be found where a test expects the error style.
        GUISkin::current = nullptr;
        VelmoEngine::GUIUtility::s_FallbackSkin = nullptr;
        GUI::s_Skin = nullptr;
    }
    void TearDown() override
    {
        // The action captures locals of the test body by reference, and that body has returned by
        // now, so the action must be gone before another pass could call it.
        SkinGame::g_Action = nullptr;
        GUISkin::current = nullptr;
        VelmoEngine::GUIUtility::s_FallbackSkin = nullptr;
        GUI::s_Skin = nullptr;
        // Cleanup needs the event object, so it comes before the two static pointers are cleared.
        if (VelmoEngine::Event::s_MasterEvent != nullptr)
            VelmoEngine::Event::s_MasterEvent->Cleanup();
        VelmoEngine::Event::s_MasterEvent = VelmoEngine::Event::s_Current = nullptr;
        DestroyGUIManager();
        ScriptTestFixture::TearDown();
    }
    GUISkin* NewSkin(const char* name)
    {
        GUISkin* skin = VelmoEngine::ScriptableObject::CreateInstance<GUISkin>().Get();
        skin->set_name(S(name));
        return skin;
    }
    // One repaint through the GUI manager with the action as OnGUI.
    void Repaint(std::function<void()> action)
    {
        // The probe is made once per test and reused; a second one would run the action twice for
        // the same event.
        if (m_Probe == nullptr)
            m_Probe = AddScript<SkinGame::SkinProbe>(*MakeGameObject("Probe"));
        SkinGame::g_Action = std::move(action);
        InputEvent repaint;
        repaint.type = kEventRepaint;
        // One call makes two passes over OnGUI, layout and then repaint, so the action runs twice
        // and what it stores is left from the repaint.
        GetGUIManager().DoGUIEvent(repaint, false);
    }
    SkinGame::SkinProbe* m_Probe = nullptr;
};

TEST_F(GUISkinTest, ANewSkinHasDefaultSettingsAndOneEmptyCustomStyle)
{
    GUISkin* skin = NewSkin("Fresh");
    ASSERT_NE(skin->get_customStyles().Get(), nullptr);
    EXPECT_EQ(skin->get_customStyles()->Length(), 1);
    // The single slot holds null, so code that walks customStyles has to allow null entries.
    EXPECT_EQ(skin->get_customStyles()->Items()[0], nullptr);
    VelmoEngine::GUISettings* settings = skin->get_settings();
    EXPECT_TRUE(settings->m_DoubleClickSelectsWord);
    EXPECT_TRUE(settings->m_TripleClickSelectsLine);
    EXPECT_EQ(settings->m_CursorFlashSpeed, -1.0f);
    EXPECT_EQ(settings->m_SelectionColor.r, 0.5f);
    EXPECT_EQ(settings->m_SelectionColor.b, 1.0f);
}

TEST_F(GUISkinTest, StylesAreFoundByNameIgnoringCaseAndCustomStylesJoinThem)
{
    GUISkin* skin = NewSkin("Game");
    GUIStyle* special = nabrix::New<GUIStyle>();
    special->set_name(S("Label"));
    GUIStyle* extra = nabrix::New<GUIStyle>();
    extra->set_name(S("ToolPanel"));
    auto* custom = nabrix::ArrayOf<GUIStyle*>::New(3);
    custom->Items()[0] = special;
    // The empty slot sits between two styles: the search must step over it to reach "ToolPanel" at
    // index 2.
    custom->Items()[1] = nullptr;
    custom->Items()[2] = extra;
    skin->set_customStyles(custom);
    struct Case
    {
        const char* name;
        GUIStyle* expected;
    };
    const Case cases[] = {
        {"button", skin->get_button()},
        {"BUTTON", skin->get_button()},
        {"label", special}, // a custom style of a built-in's name takes its place
        {"toolpanel", extra},
        {"TOOLPANEL", extra},
        {"missing", nullptr},
    };
    // Addresses are compared, so "label" has to give the very object at index 0 and not another
    // style with an equal name.
    for (const Case& c : cases)
        EXPECT_EQ(skin->FindStyle(S(c.name)).Get(), c.expected) << c.name;
    EXPECT_EQ(SkinUtf8(skin->get_box()->get_name()), "box") << "built-in styles are named by their keys";
}

TEST_F(GUISkinTest, AMissingStyleWarnsWithTheEventTypeAndGivesTheErrorStyle)
{
    GUISkin* skin = NewSkin("Game");
    std::string warning;
    GUIStyle* found = nullptr;
    Repaint(
        [&]
        {
            // The capture is made anew in both runs, and the repaint run overwrites the text of
            // the layout run. That is why the message checked below ends in the event type
            // Repaint.
            LogCapture log;
            found = skin->GetStyle(S("Nowhere"));
            warning = log.Text();
        });
    EXPECT_EQ(found, GUISkin::get_error().Get());
    EXPECT_NE(warning.find("Unable to find style 'Nowhere' in skin 'Game' Repaint"), std::string::npos)
        << warning;
}

TEST_F(GUISkinTest, NamedStylesNeedACurrentSkin)
{
    LogCapture log;
    // SetUp left no current skin, so even the built-in name "button" gives the error style here;
    // after MakeCurrent the same conversion finds it, again ignoring case.
    EXPECT_EQ(GUIStyle::op_Implicit(S("button")).Get(), GUISkin::get_error().Get());
    EXPECT_TRUE(log.Contains("Unable to use a named GUIStyle without a current skin.")) << log.Text();

    GUISkin* skin = NewSkin("Game");
    skin->MakeCurrent();
    EXPECT_EQ(GUIStyle::op_Implicit(S("Button")).Get(), skin->get_button().Get());
}

TEST_F(GUISkinTest, EveryPassStartsWithTheDefaultSkinAndNullInstallsItAgain)
{
    GUISkin* mine = NewSkin("Mine");
    GUISkin* atStart = nullptr;
    GUISkin* afterNull = nullptr;
    GUISkin* currentAfterNull = nullptr;
    Repaint(
        [&]
        {
            atStart = GUI::get_skin();
            // Assigning the skin moves GUISkin::current along with it, so named styles are then
            // looked up in the assigned skin.
            GUI::set_skin(mine);
            EXPECT_EQ(GUISkin::current, mine);
            GUI::set_skin(nullptr);
            afterNull = GUI::get_skin();
            currentAfterNull = GUISkin::current;
        });
    ASSERT_NE(atStart, nullptr);
    EXPECT_EQ(afterNull, atStart);
    EXPECT_EQ(currentAfterNull, atStart);
    GUISkin* nextPass = nullptr;
    Repaint([&] { nextPass = GUI::get_skin(); });
    EXPECT_EQ(nextPass, atStart) << "a skin a script assigns holds only for its pass";

    bool threw = false;
    try
    {
        // The dispatches have returned, so no GUI pass is running and the getter must raise a
        // managed exception. The flag records it, because a plain return would otherwise pass
        // unnoticed.
        GUI::get_skin();
    }
    catch (const nabrix::ManagedException&)
    {
        threw = true;
    }
    EXPECT_TRUE(threw) << "GUI.skin outside OnGUI";
}
} // namespace

#include "Managed/VelmoEngine/Gizmos.h"

namespace
{
TEST_F(GUISkinTest, GizmosCallsAreRegisteredAndDoNothing)
{
    // The test passes when the calls return without an exception and the capture stays empty;
    // DrawIcon is called both with and without its last argument.
    LogCapture log;
    using VelmoEngine::Gizmos;
    Gizmos::set_color(VelmoEngine::Color{1, 0, 0, 1});
    Gizmos::set_matrix(VelmoEngine::Matrix4x4{});
    Gizmos::DrawWireCube(VelmoEngine::Vector3{0, 0, 0}, VelmoEngine::Vector3{1, 1, 1});
    Gizmos::DrawCube(VelmoEngine::Vector3{0, 0, 0}, VelmoEngine::Vector3{1, 1, 1});
    Gizmos::DrawIcon(VelmoEngine::Vector3{0, 0, 0}, S("icon"));
    Gizmos::DrawIcon(VelmoEngine::Vector3{0, 0, 0}, S("icon"), false);
    EXPECT_EQ(log.Text(), "");
}
} // namespace
