// The built-in skin "GameSkin/GameSkin.guiskin" through the player's own
// start-up on the built data folder: the skin asset loads with its styles
// (read through the script fields of GUIStyle), their nine-slice
// backgrounds and the default font, and style lookup by name finds them; a
// panel of controls and windows drawn in it, tapped by a replay, is
// compared with references under Tests/Fixtures/IMGUI (regenerate with
// VELMO_UPDATE_REFERENCES=1 and look at them).
#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/Font.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUISkin.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/GUIUtility.h"
#include "Managed/VelmoEngine/RectOffset.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/TextMeshCache.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace SkinPanelGame
{
// The panel's state is global because the player creates the component itself; the test sets and
// reads these values from outside, before and after RunPlayer.
int g_Taps = 0;
bool g_Toggle = false;
bool g_Modal = false;
// The label text of the latest repaint, which is the text that was drawn rather than one computed
// for an input event.
std::string g_LastLabel;

// Controls in the default skin, a window beside them and, when asked, a
// modal window over it all.
struct SkinPanel : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SkinPanel);
    // Runs once per GUI event, so several times in a frame. The text is built before the button is
    // handled: a tap raises g_Taps during its own event, and the label shows the new count from
    // the next event on.
    void OnGUI()
    {
        using VelmoEngine::GUI;
        using VelmoEngine::Rect;
        const std::string text = "Taps: " + std::to_string(g_Taps);
        if (VelmoEngine::Event::get_current()->get_type() == VelmoEngine::EventType::Repaint)
            g_LastLabel = text;
        GUI::Box(Rect{20, 20, 340, 300}, nabrix::StringNewUtf8("Default skin"));
        GUI::Label(Rect{40, 60, 300, 40}, nabrix::StringNewUtf8(text.c_str()));
        if (GUI::Button(Rect{40, 110, 300, 80}, nabrix::StringNewUtf8("Tap")))
            ++g_Taps;
        // The control keeps no state of its own: it takes the current value and returns the one
        // after this event, so the result must be stored back.
        g_Toggle = GUI::Toggle(Rect{40, 210, 300, 40}, g_Toggle, nabrix::StringNewUtf8("Sound"));
        // The two windows need different ids (1 and 2), because the GUI tells windows apart by id.
        GUI::Window(1, Rect{40, 360, 300, 200},
                    nabrix::MakeDelegate<GUI::WindowFunction, &SkinPanel::Tools>(this),
                    nabrix::StringNewUtf8("Tools"));
        if (g_Modal)
            GUI::ModalWindow(2, Rect{120, 420, 220, 160},
                             nabrix::MakeDelegate<GUI::WindowFunction, &SkinPanel::Confirm>(this),
                             nabrix::StringNewUtf8("Sure?"));
    }
    // Positions in a window function count from the window's corner. With the window at (40, 360),
    // the button at (10, 80) covers x 50 to 250 and y 440 to 500 on the panel.
    void Tools(int32_t)
    {
        VelmoEngine::GUI::Label(VelmoEngine::Rect{10, 30, 280, 40}, nabrix::StringNewUtf8("In a window"));
        VelmoEngine::GUI::Button(VelmoEngine::Rect{10, 80, 200, 60}, nabrix::StringNewUtf8("Pick"));
    }
    void Confirm(int32_t)
    {
        VelmoEngine::GUI::Button(VelmoEngine::Rect{20, 60, 180, 60}, nabrix::StringNewUtf8("Yes"));
    }
};
} // namespace SkinPanelGame

NABRIX_DEFINE_CLASS(SkinPanelGame::SkinPanel, VelmoEngine::ScriptBehaviour, "IMGUIGame", "", "SkinPanel")
{
    using P = SkinPanelGame::SkinPanel;
    b.Method<&P::OnGUI>("OnGUI", nabrix::kMethodAttrPrivate);
    b.Method<&P::Tools>("Tools", nabrix::kMethodAttrPrivate);
    b.Method<&P::Confirm>("Confirm", nabrix::kMethodAttrPrivate);
}

namespace
{
// LoadPanel runs inside the player and cannot return a failure, so the error text is kept here for
// the test to check after the run.
std::string g_PanelError;

// Takes the place of the player's first-level step, so the level holds one object with the panel
// on it.
void LoadPanel()
{
    Velmo::GameObject* go = CreateGameObject("Panel", "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour, SkinPanelGame::SkinPanel::StaticClass(), &error);
    g_PanelError += error;
}

// Plain copies of what the skin held while the player was running, so the checks can be made after
// RunPlayer has returned. The defaults are values the test's checks reject, so a look that stopped
// early fails at the first field it did not reach.
struct SkinSeen
{
    // Kept apart from loaded to tell a look that never took place from one that found no skin.
    bool looked = false;
    bool loaded = false;
    std::string name;
    std::string buttonName;
    bool lookupFindsButton = false;
    RectOffset buttonBorder;
    bool buttonHasBackground = false;
    bool buttonHoverHasBackground = false;
    bool windowHasBackground = false;
    bool hasFont = false;
    float labelTextRed = -1;
};
SkinSeen g_Skin;

// Gives an empty string for a null one, so an unnamed object fails a comparison instead of
// crashing the test.
std::string Text(System::String* s)
{
    return s != nullptr ? ScriptingStringToUtf8(reinterpret_cast<ScriptingStringPtr>(s)) : std::string();
}

// Installed in the player's skinning slot, which gives the test a moment inside a running frame
// when the skin can be examined.
void LookAtTheSkin()
{
    // The slot's real work still has to be done on every call, including those that return early
    // below.
    RunSkinningForRenderPass();
    // Waits until the frame count reaches 2, then looks a single time; later calls stop here.
    if (g_Skin.looked || GetTimeManager()->GetFrameCount() < 2)
        return;
    // Set before the skin is fetched, so a missing skin is recorded as looked at but not loaded.
    g_Skin.looked = true;
    VelmoEngine::GUISkin* skin = VelmoEngine::GUIUtility::Internal_GetDefaultSkin(0);
    if (skin == nullptr)
        return;
    g_Skin.loaded = true;
    g_Skin.name = Text(skin->get_name().Get());
    VelmoEngine::GUIStyle* button = skin->get_button().Get();
    if (button == nullptr)
        return;
    g_Skin.buttonName = Text(button->get_name().Get());
    // The style is named "button", so finding it under "BUTTON" shows that the lookup ignores
    // case. Comparing pointers shows that it returns the skin's own style and not a copy.
    g_Skin.lookupFindsButton = skin->FindStyle(nabrix::StringNewUtf8("BUTTON")).Get() == button;
    // The border is read from the native record behind the managed style, which is where the
    // loaded values must have arrived.
    const GUIStyleRecord& record = *static_cast<const GUIStyleRecord*>(button->m_Ptr);
    g_Skin.buttonBorder = record.border;
    g_Skin.buttonHasBackground = button->get_normal()->get_background().Get() != nullptr;
    g_Skin.buttonHoverHasBackground = button->get_hover()->get_background().Get() != nullptr;
    g_Skin.windowHasBackground = skin->get_window()->get_normal()->get_background().Get() != nullptr;
    g_Skin.hasFont = skin->get_font().Get() != nullptr;
    g_Skin.labelTextRed =
        static_cast<const GUIStyleRecord*>(skin->get_label()->m_Ptr)->states[kGUIStateNormal].textColor.r;
}

class DefaultSkinPlayerTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene("Sample");
        CopyBuiltData();
        g_Skin = SkinSeen();
        // Assigned after the base set-up, and after g_Skin has been cleared for this run.
        GetPlayerServices().runSkinning = &LookAtTheSkin;
    }
    void CopyBuiltData() { ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData()); }
};

// The built data's default resources with a level of the panel alone.
class SkinPanelPlayerTest : public DefaultSkinPlayerTest
{
protected:
    // Calls WholePlayerTest::SetUp directly and passes over the parent's: no scene is chosen, and
    // the skinning slot is not given LookAtTheSkin.
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        CopyBuiltData();
        GetPlayerServices().loadFirstLevel = &LoadPanel;
        // These globals outlive a test, so a count or a modal flag from an earlier one would
        // otherwise carry over.
        g_PanelError.clear();
        SkinPanelGame::g_Taps = 0;
        SkinPanelGame::g_Toggle = false;
        SkinPanelGame::g_Modal = false;
        SkinPanelGame::g_LastLabel.clear();
    }
    ::testing::AssertionResult FrameMatches(const char* reference)
    {
        const std::vector<uint8_t>& frame = Host().LastFrame();
        const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
        // The comparison reads four bytes per pixel from a bare pointer, so a frame that is too
        // short is turned away first. At 750 x 1334 pixels that means at least 4,002,000 bytes.
        if (frame.size() < size_t(width) * size_t(height) * 4)
            return ::testing::AssertionFailure() << "no frame";
        return MatchesReferenceImage(reference, frame.data(), width, height, 8);
    }
};

// Points on the 375 x 667 screen at scale 2: (100, 75) is pixel (200, 150),
// inside the button; (100, 115) on the toggle; (150, 230) on the window.
TEST_F(SkinPanelPlayerTest, TapsOnTheButtonAndToggleShowInTheFrameAndAClickRaisesTheWindow)
{
    // At scale 2 the second tap lands on pixel (200, 230), within the toggle's y range of 210 to
    // 250. The third lands on (300, 460): inside the window, but to the right of its "Pick"
    // button, which ends at x 250, so it hits the window itself.
    UseReplay("3 down 0 100 75\n"
              "4 up 0 100 75\n"
              "6 down 0 100 115\n"
              "7 up 0 100 115\n"
              "9 down 0 150 230\n"
              "10 up 0 150 230\n");
    Host().SetFrameLimit(12);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(g_PanelError, "");
    // A press and its release make one tap, so the count must be exactly 1 even though OnGUI runs
    // for many events.
    EXPECT_EQ(SkinPanelGame::g_Taps, 1);
    EXPECT_TRUE(SkinPanelGame::g_Toggle);
    // Proves that a repaint followed the tap, so the captured frame shows the new count.
    EXPECT_EQ(SkinPanelGame::g_LastLabel, "Taps: 1");
    EXPECT_EQ(log.Text().find("Exception"), std::string::npos) << log.Text();
    EXPECT_TRUE(FrameMatches("IMGUI/default_skin_panel.png"));
    FlushTextMeshCache();
}

TEST_F(SkinPanelPlayerTest, AModalWindowOnTopTakesTheTapMeantForTheButton)
{
    // Must come after SetUp, which clears the flag, and before RunPlayer.
    SkinPanelGame::g_Modal = true;
    // The tap falls on pixel (200, 150), inside the button and well outside the modal window,
    // which spans x 120 to 340 and y 420 to 580. The button must stay untouched all the same,
    // because a modal window takes the input of the whole panel.
    UseReplay("3 down 0 100 75\n"
              "4 up 0 100 75\n");
    Host().SetFrameLimit(6);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(SkinPanelGame::g_Taps, 0) << "the modal window took the tap";
    EXPECT_EQ(SkinPanelGame::g_LastLabel, "Taps: 0");
    EXPECT_TRUE(FrameMatches("IMGUI/default_skin_modal.png"));
    FlushTextMeshCache();
}

TEST_F(DefaultSkinPlayerTest, TheBuiltInSkinLoadsWithItsStylesBackgroundsAndFont)
{
    // Enough frames for LookAtTheSkin to reach its frame count of 2.
    Host().SetFrameLimit(3);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0) << log.Text();
    // Comes before the other checks because without a look every field below still has its
    // default.
    ASSERT_TRUE(g_Skin.looked);
    ASSERT_TRUE(g_Skin.loaded) << log.Text();
    EXPECT_EQ(g_Skin.name, "GameSkin");
    EXPECT_EQ(g_Skin.buttonName, "button") << "the cache names the built-in styles";
    EXPECT_TRUE(g_Skin.lookupFindsButton);
    EXPECT_EQ(g_Skin.buttonBorder.left, 4);
    EXPECT_EQ(g_Skin.buttonBorder.bottom, 4);
    EXPECT_TRUE(g_Skin.buttonHasBackground);
    EXPECT_TRUE(g_Skin.buttonHoverHasBackground);
    EXPECT_TRUE(g_Skin.windowHasBackground);
    EXPECT_TRUE(g_Skin.hasFont);
    // The field starts at -1, which is no colour value, so 1 must have come from the loaded style.
    EXPECT_EQ(g_Skin.labelTextRed, 1.0f) << "labels are white";
    EXPECT_EQ(log.Text().find("could not be loaded"), std::string::npos) << log.Text();
}
} // namespace
