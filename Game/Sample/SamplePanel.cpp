#include "Game/Sample/SamplePanel.h"

#include "Game/ZN/ZNHelpers.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUIContent.h"
#include "Managed/VelmoEngine/GUISkin.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/RectOffset.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/Texture.h"

#include <cmath>
#include <cstdio>
#include <string>

using Sample::SamplePanel;
using VelmoEngine::Color;
using VelmoEngine::GUI;
using VelmoEngine::GUIStyle;
using VelmoEngine::Rect;

namespace
{
const char* const kTools[] = {"Door", "Tile", "Zombie", "Trap", "Weapon", "Spot"};
constexpr int32_t kToolCount = 6;
constexpr int32_t kStageCount = 10;
constexpr float kPanelWidth = 710, kPanelHeight = 700;

using ZNHelpers::R;

System::String* SampleText(const std::string& text)
{
    return nabrix::StringNewUtf8(text.c_str());
}

// A flat 4 x 4 texture of one colour with a darker rim one texel wide.
VelmoEngine::Texture2D* Flat(float r, float g, float b)
{
    nabrix::Ref<VelmoEngine::Texture2D> texture = nabrix::New<VelmoEngine::Texture2D>(4, 4);
    texture->set_filterMode(VelmoEngine::FilterMode::Point);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
        {
            const bool rim = x == 0 || y == 0 || x == 3 || y == 3;
            const float k = rim ? 0.6f : 1.0f;
            texture->SetPixel(x, y, Color{r * k, g * k, b * k, 1});
        }
    texture->Apply();
    return texture;
}

void Background(GUIStyle* style, VelmoEngine::Texture2D* normal, VelmoEngine::Texture2D* on = nullptr)
{
    style->get_normal()->set_background(normal);
    style->get_normal()->set_textColor(Color{1, 1, 1, 1});
    style->get_hover()->set_background(normal);
    style->get_hover()->set_textColor(Color{1, 1, 1, 1});
    style->get_active()->set_background(on != nullptr ? on : normal);
    style->get_active()->set_textColor(Color{1, 1, 1, 1});
    if (on != nullptr)
    {
        style->get_onNormal()->set_background(on);
        style->get_onNormal()->set_textColor(Color{1, 1, 1, 1});
        style->get_onHover()->set_background(on);
        style->get_onHover()->set_textColor(Color{1, 1, 1, 1});
    }
    nabrix::Ref<VelmoEngine::RectOffset> border = style->get_border();
    border->set_left(1);
    border->set_right(1);
    border->set_top(1);
    border->set_bottom(1);
}

void TextStyle(GUIStyle* style, VelmoEngine::TextAnchor anchor)
{
    style->set_fontSize(26);
    style->set_alignment(anchor);
}
} // namespace

NABRIX_DEFINE_CLASS(SamplePanel, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SamplePanel")
{
    b.Field<&SamplePanel::mapSize>("mapSize");
    b.Field<&SamplePanel::sound>("sound");
    b.Field<&SamplePanel::tool>("tool");
    b.Field<&SamplePanel::zoom>("zoom");
    b.Field<&SamplePanel::stagesScroll>("stagesScroll");
    b.Field<&SamplePanel::skin>("skin", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&SamplePanel::shown>("shown", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Method<&SamplePanel::OnGUI>("OnGUI", nabrix::kMethodAttrPrivate);
    b.Method<&SamplePanel::Summary>("Summary");
}

void SamplePanel::MakeSkin()
{
    skin = VelmoEngine::ScriptableObject::CreateInstance<VelmoEngine::GUISkin>();
    VelmoEngine::GUISkin* s = skin;
    s->BuildStyleCache();
    VelmoEngine::Texture2D* panel = Flat(0.15f, 0.18f, 0.25f);
    VelmoEngine::Texture2D* field = Flat(0.3f, 0.3f, 0.35f);
    VelmoEngine::Texture2D* button = Flat(0.25f, 0.35f, 0.7f);
    VelmoEngine::Texture2D* on = Flat(0.95f, 0.55f, 0.15f);
    VelmoEngine::Texture2D* track = Flat(0.4f, 0.4f, 0.45f);
    VelmoEngine::Texture2D* thumb = Flat(0.9f, 0.9f, 0.9f);
    Background(s->m_box, panel);
    TextStyle(s->m_box, VelmoEngine::TextAnchor::UpperCenter);
    TextStyle(s->m_label, VelmoEngine::TextAnchor::MiddleLeft);
    s->m_label->get_normal()->set_textColor(Color{1, 1, 0.6f, 1});
    Background(s->m_textField, field);
    TextStyle(s->m_textField, VelmoEngine::TextAnchor::MiddleCenter);
    Background(s->m_button, button, on);
    TextStyle(s->m_button, VelmoEngine::TextAnchor::MiddleCenter);
    Background(s->m_toggle, button, on);
    TextStyle(s->m_toggle, VelmoEngine::TextAnchor::MiddleCenter);
    Background(s->m_horizontalSlider, track);
    Background(s->m_horizontalSliderThumb, thumb);
    s->m_horizontalSliderThumb->set_fixedWidth(24);
    Background(s->m_verticalScrollbar, track);
    s->m_verticalScrollbar->set_fixedWidth(24);
    Background(s->m_verticalScrollbarThumb, thumb);
    s->m_verticalScrollbarUpButton->set_fixedHeight(0);
    s->m_verticalScrollbarDownButton->set_fixedHeight(0);
    s->m_horizontalScrollbar->set_fixedHeight(24);
}

nabrix::Ref<System::String> SamplePanel::Summary()
{
    char zoomText[32];
    std::snprintf(zoomText, sizeof zoomText, "%.1f", double(zoom));
    std::vector<char> size;
    nabrix::StringToUtf8(mapSize.Get() != nullptr ? mapSize.Get() : nabrix::StringNewUtf8(""), size);
    const std::string toolName = tool >= 0 && tool < kToolCount ? kTools[tool] : "none";
    return SampleText("size " + std::string(size.data()) + ", sound " + (sound ? "on" : "off") + ", " +
                      toolName + ", zoom " + zoomText);
}

void SamplePanel::OnGUI()
{
    if (skin.Get() == nullptr)
        MakeSkin();
    if (mapSize.Get() == nullptr)
        mapSize = SampleText("7");
    if (zoom < 1)
        zoom = 1;
    GUI::set_skin(skin);

    // The panel keeps its size and stands in the middle of the screen, so
    // it fits a landscape screen as well as a portrait one.
    const float x = std::floor((float(VelmoEngine::Screen::get_width()) - kPanelWidth) / 2);
    const float y = std::floor((float(VelmoEngine::Screen::get_height()) - kPanelHeight) / 2);
    GUI::Box(R(x, y, kPanelWidth, kPanelHeight), SampleText("Editor"));
    GUI::Label(R(x + 30, y + 50, 220, 60), SampleText("Map size"));
    mapSize = GUI::TextField(R(x + 260, y + 50, 160, 60), mapSize, 3);
    sound = GUI::Toggle(R(x + 450, y + 50, 220, 60), sound, SampleText(sound ? "Sound on" : "Sound off"));

    nabrix::Ref<nabrix::ArrayOf<System::String*>> tools = nabrix::ArrayOf<System::String*>::New(kToolCount);
    for (int32_t i = 0; i < kToolCount; ++i)
        tools->Items()[i] = SampleText(kTools[i]);
    tool = GUI::SelectionGrid(R(x + 30, y + 130, 650, 140), tool, tools, 3);

    GUI::Label(R(x + 30, y + 290, 160, 50), SampleText("Zoom"));
    zoom = GUI::HorizontalSlider(R(x + 190, y + 300, 490, 30), zoom, 1, 4);

    stagesScroll =
        GUI::BeginScrollView(R(x + 30, y + 360, 650, 260), stagesScroll, R(0, 0, 600, kStageCount * 60));
    for (int32_t i = 0; i < kStageCount; ++i)
        GUI::Label(R(10, float(i) * 60, 400, 60), SampleText("Stage " + std::to_string(i + 1)));
    GUI::EndScrollView();

    nabrix::Ref<System::String> summary = Summary();
    GUI::Label(R(x + 30, y + 630, 650, 60), summary);
    // Each change of the values is logged once, as the editor would apply it.
    if (VelmoEngine::Event::get_current()->get_type() == VelmoEngine::EventType::Repaint &&
        (shown.Get() == nullptr || !System::String::op_Equality(shown, summary)))
    {
        shown = summary;
        VelmoEngine::Debug::Log(System::String::Concat(SampleText("Panel: "), summary));
    }
}
