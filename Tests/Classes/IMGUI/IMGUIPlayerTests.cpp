// The immediate-mode GUI through the player's real start-up and frame: a
// script's OnGUI draws a label and a button over the cameras' image; a
// replayed tap on the button reaches it through the shell's touch-to-mouse
// emulation and the GUI dispatch, the label shows the count, and the frame
// the player presents is compared with a reference under
// Tests/Fixtures/IMGUI (regenerate with VELMO_UPDATE_REFERENCES=1 and look
// at it).
#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUIContent.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/TextMeshCache.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Classes/UIPlayerScene.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <string>

namespace IMGUIGame
{
// The script runs inside the player and the test outside it, so they share these globals. SetUp
// clears them because they outlive a single test.
std::string g_Error;
int g_Taps = 0;
std::string g_LastLabel;

// A 12 × 12 nine-slice of two colours.
Texture2D* Frame(uint8_t r, uint8_t g, uint8_t b)
{
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    texture->Reset();
    texture->InitTexture(12, 12, kTexFormatRGBA32, 0, 1);
    texture->SetFilterMode(0);
    uint8_t* pixels = texture->GetImageDataForWriting();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
        {
            // Three texels on each side are edge (0 to 2 and 9 to 11), which leaves a 6 x 6
            // middle. The width has to match the border of 3 set in MakeStyles, or the stretched
            // middle would take in edge texels. Edge channels are halved: Frame(60, 90, 200) has
            // an edge of 30, 45, 100.
            const bool edge = x < 3 || y < 3 || x > 8 || y > 8;
            uint8_t* p = pixels + (y * 12 + x) * 4;
            p[0] = edge ? r / 2 : r;
            p[1] = edge ? g / 2 : g;
            p[2] = edge ? b / 2 : b;
            p[3] = 255;
        }
    texture->Apply(false, false);
    return texture;
}

// "Taps: N" above a button that counts the taps on it.
struct TapPanel : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(TapPanel);
    nabrix::Ref<VelmoEngine::GUIStyle> label;
    nabrix::Ref<VelmoEngine::GUIStyle> button;

    // Writes straight into the native records behind the two managed styles, so no skin is
    // involved. OnGUI hands the same m_Ptr values to DoLabel and DoButton.
    void MakeStyles()
    {
        label = nabrix::New<VelmoEngine::GUIStyle>();
        button = nabrix::New<VelmoEngine::GUIStyle>();
        GUIStyleRecord& l = *static_cast<GUIStyleRecord*>(label->m_Ptr);
        l.fontSize = 32;
        l.states[kGUIStateNormal].textColor = ColorRGBAf(1, 1, 0.3f, 1);
        GUIStyleRecord& b = *static_cast<GUIStyleRecord*>(button->m_Ptr);
        b.fontSize = 32;
        b.alignment = 4;
        b.border = RectOffset{3, 3, 3, 3};
        // The record holds a texture by its instance ID, not by pointer. Each state has its own
        // colour, so the reference picture also shows which state the button was drawn in.
        b.states[kGUIStateNormal].background = Frame(60, 90, 200)->GetInstanceID();
        b.states[kGUIStateHover].background = Frame(80, 140, 255)->GetInstanceID();
        b.states[kGUIStateActive].background = Frame(255, 150, 40)->GetInstanceID();
        for (int i = 0; i < kGUIStateCount; ++i)
            b.states[i].textColor = ColorRGBAf(1, 1, 1, 1);
    }

    void OnGUI()
    {
        // The styles are made on the first call and kept in the fields. MakeStyles sets both, so
        // testing one is enough.
        if (label.Get() == nullptr)
            MakeStyles();
        // The text is built before DoButton can count a tap, so a new count shows from the next
        // OnGUI call on.
        const std::string text = "Taps: " + std::to_string(g_Taps);
        // OnGUI runs for several events in a frame. Noting the text only on Repaint keeps the
        // words that were actually drawn.
        if (VelmoEngine::Event::get_current()->get_type() == VelmoEngine::EventType::Repaint)
            g_LastLabel = text;
        VelmoEngine::GUI::DoLabel(VelmoEngine::Rect{40, 40, 400, 60},
                                  VelmoEngine::GUIContent::Temp(nabrix::StringNewUtf8(text.c_str())),
                                  label->m_Ptr);
        if (VelmoEngine::GUI::DoButton(VelmoEngine::Rect{40, 120, 300, 100},
                                       VelmoEngine::GUIContent::Temp(nabrix::StringNewUtf8("Tap")),
                                       button->m_Ptr))
            ++g_Taps;
    }
};
} // namespace IMGUIGame

NABRIX_DEFINE_CLASS(IMGUIGame::TapPanel, VelmoEngine::ScriptBehaviour, "IMGUIGame", "", "TapPanel")
{
    using P = IMGUIGame::TapPanel;
    b.Field<&P::label>("label", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&P::button>("button", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    // The runtime finds OnGUI through this entry. MakeStyles needs none, as only OnGUI calls it.
    b.Method<&P::OnGUI>("OnGUI", nabrix::kMethodAttrPrivate);
}

namespace IMGUIGame
{
void LoadLevel()
{
    Velmo::GameObject* go = CreateGameObject("Panel", "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour, TapPanel::StaticClass(), &error);
    // An error cannot fail the test from inside the player's start-up, so it is kept here and
    // checked after the run.
    g_Error += error;
}

class IMGUIPlayerTest : public WholePlayerTest
{
protected:
    // The level hook has to be in place before the test calls RunPlayer, which builds the level
    // through it.
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadLevel;
        g_Error.clear();
        g_LastLabel.clear();
        g_Taps = 0;
    }
};

// The button covers pixels 40 to 340 across and 120 to 220 down. The second press starts inside it
// but is released at point (170, 300), pixel (340, 600), far below it, so only the first press
// counts.
TEST_F(IMGUIPlayerTest, ATapOnTheGUIButtonChangesTheLabelAndTheFrameShowsIt)
{
    // Points on the 375 x 667 screen at scale 2: (100, 80) is pixel (200,
    // 160), inside the button.
    UseReplay("3 down 0 100 80\n"
              "4 up 0 100 80\n"
              "6 down 0 100 80\n"
              "7 up 0 170 300\n");
    // The last replay line is at frame 7, so the limit leaves time for the release to be handled
    // and drawn.
    Host().SetFrameLimit(9);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(g_Error, "");
    EXPECT_EQ(g_Taps, 1) << "the second press was released off the button";
    EXPECT_EQ(g_LastLabel, "Taps: 1");
    const std::vector<uint8_t>& frame = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    // The comparison reads four bytes a pixel, so a short buffer has to stop the test first.
    ASSERT_GE(frame.size(), size_t(width) * size_t(height) * 4);
    EXPECT_TRUE(MatchesReferenceImage("IMGUI/tap_panel.png", frame.data(), width, height, 8));
    FlushTextMeshCache();
}
} // namespace IMGUIGame
