// An automatic-layout panel through the whole player: an area with a box,
// a row of buttons pushed apart by a flexible space, a toggle and a scroll
// view of twelve rows scrolled by a replayed tap in its trough; the values
// the script saw and the presented frame (compared with
// Tests/Fixtures/IMGUI/layout_panel.png; regenerate with
// VELMO_UPDATE_REFERENCES=1 and look at it) show the laid-out rectangles.
#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUIContent.h"
#include "Managed/VelmoEngine/GUILayout.h"
#include "Managed/VelmoEngine/GUISkin.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/RectOffset.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Runtime/IMGUI/TextMeshCache.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/PlayerServices.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/LogCapture.h"

#include <string>

namespace LayoutPanelGame
{
std::string g_Error;
int g_Presses = 0;
// Stays -1 until a Repaint notes the real offset, so the test's check for a value above 0 also
// fails if the panel never painted.
float g_Scroll = -1;
VelmoEngine::Rect g_LastRow{};

VelmoEngine::Texture2D* Flat(float r, float g, float b)
{
    nabrix::Ref<VelmoEngine::Texture2D> texture = nabrix::New<VelmoEngine::Texture2D>(4, 4);
    texture->set_filterMode(VelmoEngine::FilterMode::Point);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
        {
            // The outer ring of texels is darkened to 0.6 and the inner 2 x 2 keeps the full
            // colour: a red of 0.25 becomes 0.15 on the rim. The ring is one texel wide to match
            // the border of 1 that Look sets, and point filtering keeps it sharp.
            const float k = x == 0 || y == 0 || x == 3 || y == 3 ? 0.6f : 1.0f;
            texture->SetPixel(x, y, VelmoEngine::Color{r * k, g * k, b * k, 1});
        }
    texture->Apply();
    return texture;
}

// Gives a style the panel's common look. The offsets are changed in place through the objects the
// getters return, with nothing set back. A null background is passed for the label, and a
// fixedWidth of 0 leaves the style's own width alone.
void Look(VelmoEngine::GUIStyle* style, VelmoEngine::Texture2D* background, float fixedWidth = 0)
{
    style->get_normal()->set_background(background);
    style->get_normal()->set_textColor(VelmoEngine::Color{1, 1, 1, 1});
    nabrix::Ref<VelmoEngine::RectOffset> border = style->get_border();
    border->set_left(1);
    border->set_right(1);
    border->set_top(1);
    border->set_bottom(1);
    nabrix::Ref<VelmoEngine::RectOffset> padding = style->get_padding();
    padding->set_left(8);
    padding->set_right(8);
    padding->set_top(6);
    padding->set_bottom(6);
    nabrix::Ref<VelmoEngine::RectOffset> margin = style->get_margin();
    margin->set_left(4);
    margin->set_right(4);
    margin->set_top(4);
    margin->set_bottom(4);
    style->set_fontSize(26);
    if (fixedWidth != 0)
        style->set_fixedWidth(fixedWidth);
}

// The fields carry the panel's state from one OnGUI call to the next: scroll and sound are passed
// to their controls and replaced by what these return.
struct LayoutPanel : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(LayoutPanel);
    nabrix::Ref<VelmoEngine::GUISkin> skin;
    VelmoEngine::Vector2 scroll;
    bool sound;

    void OnGUI()
    {
        using VelmoEngine::GUILayout;
        if (skin.Get() == nullptr)
        {
            skin = VelmoEngine::ScriptableObject::CreateInstance<VelmoEngine::GUISkin>();
            // Comes before the Look calls, which write into the skin's style objects.
            skin->BuildStyleCache();
            Look(skin->m_box, Flat(0.15f, 0.18f, 0.25f));
            Look(skin->m_button, Flat(0.25f, 0.35f, 0.7f));
            Look(skin->m_toggle, Flat(0.95f, 0.55f, 0.15f));
            Look(skin->m_label, nullptr);
            // Has to follow Look, which has just set the text to white.
            skin->m_label->get_normal()->set_textColor(VelmoEngine::Color{1, 1, 0.6f, 1});
            Look(skin->m_verticalScrollbar, Flat(0.4f, 0.4f, 0.45f), 24);
            Look(skin->m_verticalScrollbarThumb, Flat(0.9f, 0.9f, 0.9f));
            // Look gave the thumb a padding of 6 above and below; both are cleared again here,
            // after it.
            skin->m_verticalScrollbarThumb->get_padding()->set_top(0);
            skin->m_verticalScrollbarThumb->get_padding()->set_bottom(0);
        }
        // Set before the first control, because the GUILayout calls that name no style take theirs
        // from the current skin.
        VelmoEngine::GUI::set_skin(skin);
        VelmoEngine::Rect area{};
        // In pixels: 40 to 710 across and 200 to 700 down. The replay's points are half of these,
        // so moving the area means moving the taps in the test too.
        area.Set(40, 200, 670, 500);
        GUILayout::BeginArea(area, VelmoEngine::GUIContent::none, skin->m_box);
        // Every Begin needs its End, and each event has to go through the same sequence of
        // controls, since the rectangles worked out in the layout pass are handed out in call
        // order.
        GUILayout::BeginHorizontal(nullptr);
        if (GUILayout::Button(nabrix::StringNewUtf8("Undo"), nullptr))
            ++g_Presses;
        // Takes up the width left over in the row, which holds "Undo" at the left and pushes "Save
        // map" to the right.
        GUILayout::FlexibleSpace();
        GUILayout::Button(nabrix::StringNewUtf8("Save map"), nullptr);
        GUILayout::EndHorizontal();
        GUILayout::Space(10);
        // The caption is chosen from the value before this call, so after a tap the new words
        // appear from the next OnGUI call. The caption changes but the number of controls does
        // not.
        sound = GUILayout::Toggle(sound, nabrix::StringNewUtf8(sound ? "Sound on" : "Sound off"), nullptr);
        // The two false arguments show a bar only when the content overflows, so the trough the
        // test taps exists only while the twelve rows are taller than the view. The horizontal bar
        // and the background get the empty style and draw nothing.
        scroll =
            GUILayout::BeginScrollView(scroll, false, false, VelmoEngine::GUIStyle::get_none(),
                                       skin->m_verticalScrollbar, VelmoEngine::GUIStyle::get_none(), nullptr);
        for (int i = 0; i < 12; ++i)
            GUILayout::Label(nabrix::StringNewUtf8(("Episode " + std::to_string(i + 1)).c_str()), nullptr);
        GUILayout::EndScrollView();
        GUILayout::EndArea();
        // Noted on Repaint only, so the test reads the offset that the presented frame was drawn
        // with.
        if (VelmoEngine::Event::get_current()->get_type() == VelmoEngine::EventType::Repaint)
            g_Scroll = scroll.y;
    }
};
} // namespace LayoutPanelGame

NABRIX_DEFINE_CLASS(LayoutPanelGame::LayoutPanel, VelmoEngine::ScriptBehaviour, "LayoutPanelGame", "",
                    "LayoutPanel")
{
    using P = LayoutPanelGame::LayoutPanel;
    b.Field<&P::skin>("skin", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&P::scroll>("scroll", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&P::sound>("sound", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Method<&P::OnGUI>("OnGUI", nabrix::kMethodAttrPrivate);
}

namespace LayoutPanelGame
{
void LoadLevel()
{
    Velmo::GameObject* go = CreateGameObject("Panel", "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour, LayoutPanel::StaticClass(), &error);
    g_Error += error;
}

class LayoutPanelPlayerTest : public WholePlayerTest
{
protected:
    // Puts g_Scroll back to -1 rather than 0, so that an offset left by an earlier run cannot pass
    // for this one's.
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadLevel;
        g_Error.clear();
        g_Presses = 0;
        g_Scroll = -1;
    }
};

// The points double to pixels (80, 226), (120, 282) and (686, 680), all inside the area; the last
// is 24 from its right edge and 20 from its bottom, on the scrollbar. That tap goes down and up
// within frame 9, so the bar is not held over several frames. The toggle's value has no check of
// its own and shows only in the picture.
TEST_F(LayoutPanelPlayerTest, AnAreaWithARowAToggleAndAScrollViewIsLaidOutAndScrolls)
{
    // Points of the 375 x 667 screen: "Undo" at the row's left, the toggle
    // below it, and the scroll view's trough near the bottom of its bar.
    UseReplay("3 down 0 40 113\n"
              "4 up 0 40 113\n"
              "6 down 0 60 141\n"
              "7 up 0 60 141\n"
              "9 down 0 343 340\n"
              "9 up 0 343 340\n");
    // Leaves frames after the tap at frame 9 for the new offset to be laid out, noted and drawn.
    Host().SetFrameLimit(12);
    Host().SetCaptureFrames(true);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(g_Error, "");
    EXPECT_EQ(g_Presses, 1) << log.Text();
    EXPECT_GT(g_Scroll, 0.0f) << "the trough tap paged the list";
    const std::vector<uint8_t>& frame = Host().LastFrame();
    const int width = Host().LastFrameWidth(), height = Host().LastFrameHeight();
    ASSERT_GE(frame.size(), size_t(width) * size_t(height) * 4);
    EXPECT_TRUE(MatchesReferenceImage("IMGUI/layout_panel.png", frame.data(), width, height, 8));
    FlushTextMeshCache();
}
} // namespace LayoutPanelGame
