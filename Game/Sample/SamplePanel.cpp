/*
 * Draws an editor-like screen with immediate-mode GUI calls: a panel in the middle, a Brush window
 * to its left, a Preview group to its right and a caption that lives in the scene. OnGUI runs for
 * each GUI event; it builds the skin the first time, fills in missing values, then issues the
 * controls and writes what they return straight back into the fields. The three areas share those
 * fields, so the lamp can be switched from the window and from the preview. Summaries made from
 * the fields are compared with the last ones logged, on Repaint events, so a change is logged
 * once. The Brush window's buttons also reach the clipboard and log the window's layout.
 */
#include "Game/Sample/SamplePanel.h"
#include "Game/Sample/SampleLog.h"

#include "Game/ZN/ZNHelpers.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUIContent.h"
#include "Managed/VelmoEngine/GUIElement.h"
#include "Managed/VelmoEngine/GUILayout.h"
#include "Managed/VelmoEngine/GUILayoutUtility.h"
#include "Managed/VelmoEngine/GUISkin.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/GUIUtility.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/RectOffset.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/TextEditor.h"
#include "Managed/VelmoEngine/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using Sample::SamplePanel;
using VelmoEngine::Color;
using VelmoEngine::GUI;
using VelmoEngine::GUILayout;
using VelmoEngine::GUILayoutUtility;
using VelmoEngine::GUIStyle;
using VelmoEngine::Rect;

namespace
{
// The position in this list is the value kept in tool, so reordering the names changes what a
// stored number means. kToolCount has to match the list's length, because loops and range tests go
// by it.
const char* const kTools[] = {"Door", "Tile", "Zombie", "Trap", "Weapon", "Spot"};
constexpr int32_t kToolCount = 6;
constexpr int32_t kStageCount = 10;
constexpr float kPanelWidth = 710, kPanelHeight = 700;
// The Brush window and the Preview group stand beside the panel, this wide,
// this far from it.
constexpr float kSideWidth = 280, kSideGap = 16;
constexpr int32_t kBrushWindowID = 1;
// The step buttons keep the brush within these two, ends included.
constexpr int32_t kBrushMin = 1, kBrushMax = 9;
constexpr int32_t kSwatchCount = 6;
// Six swatches take 420 across before margins, while the window leaves 256 inside its side padding
// (280 - 12 - 12), so the row needs its scroll view.
constexpr float kSwatchSize = 70;
const float kSwatchColours[kSwatchCount][3] = {{0.85f, 0.3f, 0.25f}, {0.95f, 0.75f, 0.2f},
                                               {0.3f, 0.75f, 0.35f}, {0.25f, 0.6f, 0.9f},
                                               {0.6f, 0.35f, 0.85f}, {0.9f, 0.9f, 0.9f}};

using ZNHelpers::R;

// Takes UTF-8 and reads up to the first zero character.
System::String* SampleText(const std::string& text)
{
    return nabrix::StringNewUtf8(text.c_str());
}

// A flat 4 x 4 texture of one colour with a darker rim one texel wide.
VelmoEngine::Texture2D* Flat(float r, float g, float b)
{
    nabrix::Ref<VelmoEngine::Texture2D> texture = nabrix::New<VelmoEngine::Texture2D>(4, 4);
    // Point filtering keeps the rim a hard line when the picture is stretched. The rim takes 12 of
    // the 16 texels; the four in the middle keep the full colour.
    texture->set_filterMode(VelmoEngine::FilterMode::Point);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
        {
            const bool rim = x == 0 || y == 0 || x == 3 || y == 3;
            const float k = rim ? 0.6f : 1.0f;
            texture->SetPixel(x, y, Color{r * k, g * k, b * k, 1});
        }
    // SetPixel changes the texture's copy in memory; Apply sends it to the graphics side, where
    // drawing reads it.
    texture->Apply();
    return texture;
}

// A picture of two halves, side by side (wide) or one above the other, so
// each scale mode shows what it keeps.
VelmoEngine::Texture2D* Halves(int32_t width, int32_t height, Color first, Color second)
{
    nabrix::Ref<VelmoEngine::Texture2D> texture = nabrix::New<VelmoEngine::Texture2D>(width, height);
    texture->set_filterMode(VelmoEngine::FilterMode::Point);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            // Texture rows run from the bottom: the tall one's first half is its top.
            const bool inFirst = width >= height ? x < width / 2 : y >= height / 2;
            // An 8 x 4 picture has its first colour in columns 0 to 3, a 4 x 8 one in rows 4 to 7.
            // A square one would be split side by side.
            texture->SetPixel(x, y, inFirst ? first : second);
        }
    texture->Apply();
    return texture;
}

// A lamp's glow: a 32 x 32 disc of yellow, clear around it.
VelmoEngine::Texture2D* Lamp()
{
    nabrix::Ref<VelmoEngine::Texture2D> texture = nabrix::New<VelmoEngine::Texture2D>(32, 32);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
        {
            // 15.5 is the middle of 0 to 31, so the disc is centred between texels. With a radius
            // of 14 its widest rows run from column 2 to 29, which leaves two clear columns on
            // either side.
            const float dx = float(x) - 15.5f, dy = float(y) - 15.5f;
            const bool inside = dx * dx + dy * dy <= 14.0f * 14.0f;
            // The clear texels keep the same yellow and differ in alpha alone, so a filtered edge
            // fades out without a dark fringe.
            texture->SetPixel(x, y, Color{1.0f, 0.85f, 0.3f, inside ? 1.0f : 0.0f});
        }
    texture->Apply();
    return texture;
}

// The array is made as long as the number of options given, so it holds no empty slot when the
// second is left out.
nabrix::Ref<VelmoEngine::GUILayoutOptions> Options(nabrix::Ref<VelmoEngine::GUILayoutOption> first,
                                                   nabrix::Ref<VelmoEngine::GUILayoutOption> second = nullptr)
{
    nabrix::Ref<VelmoEngine::GUILayoutOptions> options =
        VelmoEngine::GUILayoutOptions::New(second.Get() != nullptr ? 2 : 1);
    (*options)[0] = first.Get();
    if (second.Get() != nullptr)
        (*options)[1] = second.Get();
    return options;
}

// Hover looks the same as normal, so nothing changes as the pointer passes. A pressed control
// shows the second picture if there is one; the "on" states are set just in that case, for
// controls that can stay switched on.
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
    // One texel on each side is left out of the stretching, which matches the rim Flat draws: the
    // rim stays thin at any size of control.
    nabrix::Ref<VelmoEngine::RectOffset> border = style->get_border();
    border->set_left(1);
    border->set_right(1);
    border->set_top(1);
    border->set_bottom(1);
}

// Gives the common text size; a style that needs smaller words sets its own.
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
    b.Field<&SamplePanel::brush>("brush");
    b.Field<&SamplePanel::light>("light");
    b.Field<&SamplePanel::pan>("pan");
    b.Field<&SamplePanel::lamp>("lamp");
    b.Field<&SamplePanel::swatchScroll>("swatchScroll");
    b.Field<&SamplePanel::brushNote>("brushNote");
    b.Field<&SamplePanel::brushNotes>("brushNotes");
    b.Field<&SamplePanel::notesFocused>("notesFocused");
    b.Field<&SamplePanel::captionShowsValues>("captionShowsValues");
    // From here on the fields hold things the panel makes or finds again while it runs, or the
    // texts it last showed, so they are kept out of serialization. The ones above hold the user's
    // values.
    b.Field<&SamplePanel::captionShown>("captionShown",
                                        nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&SamplePanel::caption>("caption", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&SamplePanel::skin>("skin", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&SamplePanel::shown>("shown", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&SamplePanel::brushShown>("brushShown",
                                      nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&SamplePanel::group>("group", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&SamplePanel::wrapped>("wrapped", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&SamplePanel::lastEvent>("lastEvent",
                                     nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&SamplePanel::wide>("wide", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&SamplePanel::tall>("tall", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&SamplePanel::icon>("icon", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&SamplePanel::swatches>("swatches", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Method<&SamplePanel::OnGUI>("OnGUI", nabrix::kMethodAttrPrivate);
    b.Method<&SamplePanel::Summary>("Summary");
    b.Method<&SamplePanel::BrushSummary>("BrushSummary");
    b.Method<&SamplePanel::BrushWindow>("BrushWindow", nabrix::kMethodAttrPrivate);
}

// Builds the skin, the two extra styles and the pictures as one set. OnGUI tests just the skin
// before calling this, so anything added here must not be needed before the skin exists.
void SamplePanel::MakeSkin()
{
    skin = VelmoEngine::ScriptableObject::CreateInstance<VelmoEngine::GUISkin>();
    VelmoEngine::GUISkin* s = skin;
    // Comes before the styles are touched, as the lines below use them without a null test.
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
    // Labels get no background from Background, so their text colour is set on its own, after the
    // size and alignment.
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
    // No height hides the vertical scrollbar's arrow buttons. The horizontal scrollbar keeps its
    // own, given a width further down.
    s->m_verticalScrollbarUpButton->set_fixedHeight(0);
    s->m_verticalScrollbarDownButton->set_fixedHeight(0);
    s->m_horizontalScrollbar->set_fixedHeight(24);
    // The Brush window and the Preview group's own parts.
    // A window shows its "on" state while it has the focus; its title
    // stands in its top padding, lifted there from the contents' top.
    VelmoEngine::Texture2D* window = Flat(0.12f, 0.2f, 0.22f);
    // The same picture goes in for both states, so the window looks alike with and without the
    // focus.
    Background(s->m_window, window, window);
    TextStyle(s->m_window, VelmoEngine::TextAnchor::UpperCenter);
    s->m_window->set_padding(nabrix::New<VelmoEngine::RectOffset>(12, 12, 44, 12));
    // The top padding of 44 less the lift of 38 puts the title 6 below the window's edge, while
    // the contents start at 44.
    s->m_window->set_contentOffset(VelmoEngine::Vector2{0, -38});
    Background(s->m_horizontalScrollbar, track);
    Background(s->m_horizontalScrollbarThumb, thumb);
    Background(s->m_horizontalScrollbarLeftButton, button);
    s->m_horizontalScrollbarLeftButton->set_fixedWidth(28);
    Background(s->m_horizontalScrollbarRightButton, button);
    s->m_horizontalScrollbarRightButton->set_fixedWidth(28);
    // A field with the focus shows it in a lighter grey.
    VelmoEngine::Texture2D* focused = Flat(0.45f, 0.45f, 0.55f);
    s->m_textField->get_focused()->set_background(focused);
    s->m_textField->get_focused()->set_textColor(Color{1, 1, 1, 1});
    Background(s->m_textArea, field);
    s->m_textArea->get_focused()->set_background(focused);
    s->m_textArea->get_focused()->set_textColor(Color{1, 1, 1, 1});
    // The notes area does not go through TextStyle; it has smaller words and wraps them.
    s->m_textArea->set_fontSize(20);
    s->m_textArea->set_wordWrap(true);
    s->m_textArea->set_padding(nabrix::New<VelmoEngine::RectOffset>(8, 8, 6, 6));
    Background(s->m_verticalSlider, track);
    // The vertical slider has its track's width and its thumb's height fixed, the thumb's height
    // being the size along the direction of the drag.
    s->m_verticalSlider->set_fixedWidth(24);
    Background(s->m_verticalSliderThumb, thumb);
    s->m_verticalSliderThumb->set_fixedHeight(24);
    // A framed group whose contents start below its title.
    group = nabrix::New<GUIStyle>();
    Background(group, Flat(0.2f, 0.26f, 0.3f));
    TextStyle(group, VelmoEngine::TextAnchor::UpperCenter);
    group->set_padding(nabrix::New<VelmoEngine::RectOffset>(8, 8, 36, 8));
    group->set_margin(nabrix::New<VelmoEngine::RectOffset>(0, 0, 6, 6));
    // The same lift as the window's title: 36 less 32 puts the group's title 4 below its top edge.
    group->set_contentOffset(VelmoEngine::Vector2{0, -32});
    // Small words that wrap to the window's width.
    wrapped = nabrix::New<GUIStyle>();
    wrapped->set_fontSize(18);
    wrapped->set_wordWrap(true);
    wrapped->get_normal()->set_textColor(Color{0.75f, 0.85f, 0.8f, 1});
    // One picture is twice as wide as it is high and the other the reverse, so fitting and
    // cropping leave out different parts of each.
    wide = Halves(8, 4, Color{0.95f, 0.55f, 0.15f, 1}, Color{0.25f, 0.45f, 0.9f, 1});
    tall = Halves(4, 8, Color{0.3f, 0.75f, 0.35f, 1}, Color{0.6f, 0.35f, 0.85f, 1});
    icon = Lamp();
    swatches = nabrix::ArrayOf<VelmoEngine::Texture2D*>::New(kSwatchCount);
    for (int32_t i = 0; i < kSwatchCount; ++i)
        swatches->Items()[i] = Flat(kSwatchColours[i][0], kSwatchColours[i][1], kSwatchColours[i][2]);
}

// Gives a line such as "size 7, sound on, Door, zoom 1.0". A missing map size reads as empty text
// and a tool outside the list as "none".
nabrix::Ref<System::String> SamplePanel::Summary()
{
    char zoomText[32];
    // One decimal also limits the log: a drag from 1.31 to 1.34 gives the same text, so OnGUI sees
    // no change.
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
    // The tests from here to the notes run in every event and give a fresh component its starting
    // values. A zoom or brush of 0 is below its range and is raised to 1; the note and the notes
    // become empty text because the clipboard methods ask for their length without a null test.
    if (mapSize.Get() == nullptr)
        mapSize = SampleText("7");
    if (zoom < 1)
        zoom = 1;
    if (brush < kBrushMin)
        brush = kBrushMin;
    if (brushNote.Get() == nullptr)
        brushNote = SampleText("");
    if (brushNotes.Get() == nullptr)
        brushNotes = SampleText("");
    // Set before the first control of the event, since controls that are given no style take
    // theirs from the current skin.
    GUI::set_skin(skin);

    // The panel keeps its size and stands in the middle of the screen, so
    // it fits a landscape screen as well as a portrait one.
    const float x = std::floor((float(VelmoEngine::Screen::get_width()) - kPanelWidth) / 2);
    const float y = std::floor((float(VelmoEngine::Screen::get_height()) - kPanelHeight) / 2);
    GUI::Box(R(x, y, kPanelWidth, kPanelHeight), SampleText("Editor"));
    // The window's contents come from BrushWindow, through a delegate bound to this panel, and are
    // placed from the window's own corner, not the screen's.
    GUI::Window(kBrushWindowID, R(x - kSideGap - kSideWidth, y, kSideWidth, kPanelHeight),
                nabrix::MakeDelegate<GUI::WindowFunction, &SamplePanel::BrushWindow>(this),
                SampleText("Brush"));
    // Runs before the panel's own controls, so any GUI colour or enabled state it left changed
    // would show in them.
    Preview(x + kPanelWidth + kSideGap, y);
    GUI::Label(R(x + 30, y + 50, 220, 60), SampleText("Map size"));
    // Up to three characters. The text is kept as typed and is not turned into a number.
    mapSize = GUI::TextField(R(x + 260, y + 50, 160, 60), mapSize, 3);
    // The words are made from the value before the tap, so they catch up in the next event.
    sound = GUI::Toggle(R(x + 450, y + 50, 220, 60), sound, SampleText(sound ? "Sound on" : "Sound off"));

    nabrix::Ref<nabrix::ArrayOf<System::String*>> tools = nabrix::ArrayOf<System::String*>::New(kToolCount);
    for (int32_t i = 0; i < kToolCount; ++i)
        tools->Items()[i] = SampleText(kTools[i]);
    // Six names in three columns make two rows. The returned index is the position in kTools.
    tool = GUI::SelectionGrid(R(x + 30, y + 130, 650, 140), tool, tools, 3);

    GUI::Label(R(x + 30, y + 290, 160, 50), SampleText("Zoom"));
    zoom = GUI::HorizontalSlider(R(x + 190, y + 300, 490, 30), zoom, 1, 4);

    // Ten stages of 60 make contents 600 high in a view of 260, so the scroll runs from 0 to 340.
    // The labels below are placed within the contents, not on the screen.
    stagesScroll =
        GUI::BeginScrollView(R(x + 30, y + 360, 650, 260), stagesScroll, R(0, 0, 600, kStageCount * 60));
    for (int32_t i = 0; i < kStageCount; ++i)
        GUI::Label(R(10, float(i) * 60, 400, 60), SampleText("Stage " + std::to_string(i + 1)));
    GUI::EndScrollView();

    // Made after the controls, so it already holds a change made in this event.
    nabrix::Ref<System::String> summary = Summary();
    GUI::Label(R(x + 30, y + 630, 650, 60), summary);
    // Each change of the values is logged once, as the editor would apply it.
    if (VelmoEngine::Event::get_current()->get_type() == VelmoEngine::EventType::Repaint &&
        (shown.Get() == nullptr || !System::String::op_Equality(shown, summary)))
    {
        // Keeping the text stops the next repaint from logging it again. The null test above lets
        // the starting values be logged once too.
        shown = summary;
        VelmoEngine::Debug::Log(System::String::Concat(SampleText("Panel: "), summary));
    }
    // Comes after the panel's and the preview's controls: a press that one of them has used no
    // longer counts as MouseDown, so it cannot toggle the caption as well.
    UpdateCaption();
    // Compared apart from the panel's summary, so moving the brush does not log the panel line
    // again.
    nabrix::Ref<System::String> brushSummary = BrushSummary();
    if (VelmoEngine::Event::get_current()->get_type() == VelmoEngine::EventType::Repaint &&
        (brushShown.Get() == nullptr || !System::String::op_Equality(brushShown, brushSummary)))
    {
        brushShown = brushSummary;
        VelmoEngine::Debug::Log(System::String::Concat(SampleText("Brush: "), brushSummary));
    }
}

// Finds the caption when it has none, lets a press on it switch between a fixed title and the
// current values, and brings its text up to date on Repaint.
void SamplePanel::UpdateCaption()
{
    if (!VelmoEngine::Object::op_Implicit(caption))
    {
        // The search happens when there is no live caption, so one that was destroyed is looked
        // for again. If the object or its text component is missing, the method gives up for this
        // event and tries again in the next.
        nabrix::Ref<VelmoEngine::GameObject> holder = VelmoEngine::GameObject::Find(SampleText("Caption"));
        if (!VelmoEngine::Object::op_Implicit(holder))
            return;
        caption = holder->GetComponent<VelmoEngine::GUIText>();
        if (!VelmoEngine::Object::op_Implicit(caption))
            return;
    }
    VelmoEngine::Event* e = VelmoEngine::Event::get_current();
    if (e->get_type() == VelmoEngine::EventType::MouseDown)
    {
        // The GUI's points run down from the top; the layer's from the bottom.
        nabrix::Ref<VelmoEngine::Camera> camera = VelmoEngine::Camera::get_main();
        // With no main camera, or a camera without this layer, the press is ignored.
        nabrix::Ref<VelmoEngine::GUILayer> layer = VelmoEngine::Object::op_Implicit(camera)
                                                       ? camera->GetComponent<VelmoEngine::GUILayer>()
                                                       : nullptr;
        if (VelmoEngine::Object::op_Implicit(layer))
        {
            const VelmoEngine::Vector2 at = e->get_mousePosition();
            // Flips y: on a screen 1080 high, a press at 50 from the top is tested at 1030 from
            // the bottom.
            nabrix::Ref<VelmoEngine::GUIElement> hit = layer->HitTest(
                VelmoEngine::Vector3{at.x, float(VelmoEngine::Screen::get_height()) - at.y, 0});
            if (hit.Get() == caption.Get() && hit.Get() != nullptr)
            {
                captionShowsValues = !captionShowsValues;
                // Marks the press as taken, so controls that see the event later leave it alone.
                e->Use();
            }
        }
        // The toggle just changes the flag; the new words are set in the Repaint that follows.
        return;
    }
    if (e->get_type() != VelmoEngine::EventType::Repaint)
        return;
    const std::string toolName = tool >= 0 && tool < kToolCount ? kTools[tool] : "none";
    // With the values shown, the text reads like "Door · brush 1 · lamp off". Light and pan are
    // not part of it.
    nabrix::Ref<System::String> text =
        captionShowsValues ? SampleText(toolName + " \u00b7 brush " + std::to_string(brush) +
                                        " \u00b7 lamp " + (lamp ? "on" : "off"))
                           : SampleText("Panel sample \u2014 Brush \u00b7 Editor \u00b7 Preview");
    if (captionShown.Get() != nullptr && System::String::op_Equality(captionShown, text))
        return;
    // Remembered so that the caption is written and logged when its words change, not on each
    // repaint.
    captionShown = text;
    caption->set_text(text);
    VelmoEngine::Debug::Log(System::String::Concat(SampleText("Caption: "), text));
}

nabrix::Ref<System::String> SamplePanel::BrushSummary()
{
    char text[96];
    // Gives a line such as "brush 3, lamp on, light 0.5, pan 40". The rounding hides small drags
    // from the log, and snprintf cuts the text to the buffer instead of running past it.
    std::snprintf(text, sizeof text, "brush %d, lamp %s, light %.1f, pan %.0f", int(brush),
                  lamp ? "on" : "off", double(light), double(pan));
    return SampleText(text);
}

// The window's id goes unused because this function serves one window. Clicks here change values
// and words, not how many controls are issued, which keeps the layout entries in step.
void SamplePanel::BrushWindow(int32_t)
{
    // The same calls in every event, so the Layout event's rectangles are
    // read back in order.
    VelmoEngine::GUISkin* s = skin;
    // Each touch as the window gets it, before a control takes it.
    VelmoEngine::Event* current = VelmoEngine::Event::get_current();
    if (current->get_isMouse())
    {
        // Kept for the label near the window's foot, which shows it until the next mouse event.
        lastEvent = current->ToString();
        VelmoEngine::Debug::Log(System::String::Concat(SampleText("Brush event: "), lastEvent));
    }
    GUILayout::Box(SampleText("Round brush"), nullptr);
    // Held down, a step button steps once a frame.
    GUILayout::BeginHorizontal(s->m_box, nullptr);
    // Reserves a place in the row's layout, since the repeat button takes a rectangle and does no
    // layout itself. The plus button does the same.
    const Rect less = GUILayoutUtility::GetRect(50, 50, s->m_button, Options(GUILayout::Width(50)));
    if (GUI::DoRepeatButton(less, VelmoEngine::GUIContent::Temp(SampleText("-")), s->m_button,
                            VelmoEngine::FocusType::Passive))
        brush = std::max(brush - 1, kBrushMin);
    // Stands between the two buttons, so it already shows a step down from this event, while a
    // step up shows in the next one. The minimum width leaves room for the number.
    GUILayout::Label(SampleText("Size " + std::to_string(brush)),
                     Options(GUILayout::MinWidth(100), GUILayout::ExpandHeight(true)));
    // Holding the button takes the brush from 8 to 9 and leaves it there; at the other end the
    // minus button stops at 1.
    const Rect more = GUILayoutUtility::GetRect(50, 50, s->m_button, Options(GUILayout::Width(50)));
    if (GUI::DoRepeatButton(more, VelmoEngine::GUIContent::Temp(SampleText("+")), s->m_button,
                            VelmoEngine::FocusType::Passive))
        brush = std::min(brush + 1, kBrushMax);
    GUILayout::EndHorizontal();
    GUILayout::Space(6);
    // A button with a picture beside its words.
    nabrix::Ref<VelmoEngine::GUIContent> lampContent =
        nabrix::New<VelmoEngine::GUIContent>(SampleText(lamp ? "Lamp on" : "Lamp off"));
    // The words were chosen from the lamp's state before this event's click. The preview's picture
    // button flips the same field.
    lampContent->set_image(icon);
    if (GUILayout::DoButton(lampContent, s->m_button,
                            Options(GUILayout::MinHeight(56), GUILayout::MaxWidth(220))))
        lamp = !lamp;
    // The swatches stand in a row wider than the window: the scroll view
    // shows its horizontal scrollbar.
    GUILayout::BeginVertical(VelmoEngine::GUIContent::Temp(SampleText("Swatches")), group, nullptr);
    // The two flags ask for the horizontal scrollbar at all times and the vertical one when
    // needed. The height is 70 for a swatch plus 34, of which the scrollbar takes 24.
    swatchScroll = GUILayout::BeginScrollView(swatchScroll, true, false, s->m_horizontalScrollbar,
                                              s->m_verticalScrollbar, GUIStyle::get_none(),
                                              Options(GUILayout::Height(kSwatchSize + 34)));
    GUILayout::BeginHorizontal(nullptr);
    for (int32_t i = 0; i < kSwatchCount; ++i)
    {
        // Asked for in every event, as the place has to be reserved in the Layout event before it
        // can be drawn into in Repaint.
        const Rect place = GUILayoutUtility::GetRect(kSwatchSize, kSwatchSize);
        GUI::DrawTexture(place, swatches->Items()[i]);
    }
    // Closed in the reverse order of opening: the row, the scroll view, then the framed group. A
    // missing or swapped end would upset the layout of what follows.
    GUILayout::EndHorizontal();
    GUILayout::EndScrollView(true);
    GUILayout::EndVertical();
    GUILayout::BeginVertical(nullptr);
    GUILayout::BeginHorizontal(nullptr);
    GUILayout::Label(SampleText("Note"), nullptr);
    GUILayout::FlexibleSpace();
    // The focus goes to the other field, which shows it in its own colour.
    if (GUILayout::Button(SampleText("Next"), Options(GUILayout::Width(90))))
    {
        // The flag says which of the two fields has the focus. The names must match the ones given
        // just before the fields below.
        notesFocused = !notesFocused;
        GUI::FocusControl(SampleText(notesFocused ? "notes" : "note"));
    }
    GUILayout::EndHorizontal();
    // A tap on a field gives it the focus too: Next then goes on from there.
    int32_t focus = VelmoEngine::GUIUtility::get_keyboardControl();
    // Names whichever control comes next, so nothing may stand between this and the field.
    GUI::SetNextControlName(SampleText("note"));
    brushNote = GUILayout::TextField(brushNote, Options(GUILayout::MaxWidth(240), GUILayout::MinHeight(50)));
    // The focus was read after the Next button and before the field, so a difference means the
    // field took it during its own call. A tap on a field that already has the focus changes
    // nothing, and the flag is already right.
    if (VelmoEngine::GUIUtility::get_keyboardControl() != focus)
        notesFocused = false;
    // The place is asked for separately because FromClipboard needs the same rectangle for its
    // editor.
    const Rect notes = GUILayoutUtility::GetRect(240, 96, s->m_textArea,
                                                 Options(GUILayout::MaxWidth(240), GUILayout::Height(96)));
    // Read afresh, since the note field may just have taken the focus; the older value would make
    // that look like a tap on the notes.
    focus = VelmoEngine::GUIUtility::get_keyboardControl();
    GUI::SetNextControlName(SampleText("notes"));
    brushNotes = GUI::TextArea(notes, brushNotes, s->m_textArea);
    if (VelmoEngine::GUIUtility::get_keyboardControl() != focus)
        notesFocused = true;
    // The note cut or copied to the clipboard, and the clipboard pasted at
    // the end of the notes, through a text editor as every text control
    // reaches the clipboard.
    GUILayout::BeginHorizontal(nullptr);
    // The three answers are kept and acted on after the row is closed, so all its buttons are
    // issued whichever was pressed. Widths and gaps add up to 240 (74 + 6 + 74 + 6 + 80), the
    // fields' greatest width.
    const bool cut =
        GUILayout::Button(SampleText("Cut"), Options(GUILayout::Width(74), GUILayout::Height(44)));
    GUILayout::Space(6);
    const bool copy =
        GUILayout::Button(SampleText("Copy"), Options(GUILayout::Width(74), GUILayout::Height(44)));
    GUILayout::Space(6);
    const bool paste =
        GUILayout::Button(SampleText("Paste"), Options(GUILayout::Width(80), GUILayout::Height(44)));
    GUILayout::EndHorizontal();
    if (cut || copy)
        ToClipboard(cut);
    if (paste)
        FromClipboard(notes);
    GUILayout::EndVertical();
    // There is a label before the first touch too, so the number of layout entries is the same
    // from the start.
    GUILayout::DoLabel(VelmoEngine::GUIContent::Temp(lastEvent.Get() != nullptr ? lastEvent.Get()
                                                                                : SampleText("No touch yet")),
                       wrapped, nullptr);
    // Takes up the spare height and so pushes the last row to the window's foot.
    GUILayout::FlexibleSpace();
    GUILayout::BeginHorizontal(nullptr);
    GUILayout::Label(icon, Options(GUILayout::Width(40), GUILayout::Height(40)));
    GUILayout::FlexibleSpace();
    // The window's layout as the last layout pass left it, one line an
    // entry, for the one who builds the panel.
    if (GUILayout::Button(SampleText("Layout"), Options(GUILayout::Width(110), GUILayout::Height(40))))
        LogLayout();
    GUILayout::EndHorizontal();
}

// Writes the first layout group's description to the log, split so that each line is an entry of
// its own. With no cache or no groups it logs nothing.
void SamplePanel::LogLayout()
{
    VelmoEngine::LayoutCache* cache = GUILayoutUtility::current;
    if (cache == nullptr || cache->layoutGroups->get_Count() == 0)
        return;
    const std::string text = Sample::LogText(cache->layoutGroups->get_Item(0)->ToString());
    size_t start = 0;
    while (start <= text.size())
    {
        // Past the last line break find returns npos, and min turns that into the text's end. For
        // "a\nb" the first round logs "a" and moves on to 2, the second logs "b" and moves on to
        // 4, which ends the loop. A closing line break gives one empty line more.
        const size_t end = std::min(text.find('\n', start), text.size());
        VelmoEngine::Debug::Log(SampleText("Brush layout: " + text.substr(start, end - start)));
        start = end + 1;
    }
}

// Puts the whole note on the clipboard through a text editor made for this one use; cutting also
// empties the note.
void SamplePanel::ToClipboard(bool cut)
{
    if (brushNote->get_Length() == 0)
    {
        // Nothing selected, nothing copied: the clipboard keeps what it had.
        VelmoEngine::Debug::Log(SampleText(cut ? "Clipboard: no note to cut" : "Clipboard: no note to copy"));
        return;
    }
    nabrix::Ref<VelmoEngine::TextEditor> editor = nabrix::New<VelmoEngine::TextEditor>();
    editor->content->set_text(brushNote);
    // Copying and deleting work on the selection, so without this the editor would have nothing to
    // act on.
    editor->SelectAll();
    editor->Copy();
    if (cut)
    {
        // Comes after the copy, while the text is still selected. The note is then read back from
        // the editor, now empty.
        editor->DeleteSelection();
        brushNote = editor->content->get_text();
    }
    // Quotes the clipboard itself, so the log shows what arrived there; after a cut the note no
    // longer holds the words.
    VelmoEngine::Debug::Log(System::String::Concat(
        SampleText(cut ? "Clipboard: cut \"" : "Clipboard: copied \""),
        System::String::Concat(VelmoEngine::GUIUtility::get_systemCopyBuffer(), SampleText("\""))));
}

void SamplePanel::FromClipboard(const Rect& notes)
{
    // The editor stands where the notes area does, its cursor after the
    // last character, so the pasted words follow the notes.
    VelmoEngine::GUISkin* s = skin;
    nabrix::Ref<VelmoEngine::TextEditor> editor = nabrix::New<VelmoEngine::TextEditor>();
    editor->content->set_text(brushNotes);
    editor->style = s->m_textArea;
    editor->position = notes;
    editor->multiline = true;
    // Both ends of the selection stand at the same place, so it is empty and the blank and the
    // pasted words are inserted without replacing any notes.
    editor->pos = editor->selectPos = brushNotes->get_Length();
    nabrix::Ref<System::String> pasted = VelmoEngine::GUIUtility::get_systemCopyBuffer();
    // Checked before the blank goes in, so an empty clipboard leaves the notes exactly as they
    // were.
    if (pasted.Get() == nullptr || pasted->get_Length() == 0)
    {
        VelmoEngine::Debug::Log(SampleText("Clipboard: nothing to paste"));
        return;
    }
    // A blank keeps the pasted words apart from the last ones.
    if (brushNotes->get_Length() > 0 && brushNotes->get_Chars(brushNotes->get_Length() - 1) != u' ')
        editor->ReplaceSelection(SampleText(" "));
    // Pasting "blue" after "red" gives "red blue". Empty notes, or notes that already end in a
    // blank, get no extra one; notes that end in a line break do.
    editor->Paste();
    // The editor worked on its own content until now; this is where the field takes the result.
    brushNotes = editor->content->get_text();
    VelmoEngine::Debug::Log(System::String::Concat(SampleText("Notes: "), brushNotes));
}

// Draws the pictures in three scale modes with the controls that act on them: the light, the pan,
// the lamp and Reset.
void SamplePanel::Preview(float x, float y)
{
    VelmoEngine::GUISkin* s = skin;
    // Places inside the group count from its own corner until EndGroup, which is why the numbers
    // below do not use x and y.
    GUI::BeginGroup(R(x, y, kSideWidth, kPanelHeight), VelmoEngine::GUIContent::Temp(SampleText("Preview")),
                    s->m_box);
    GUI::Label(R(20, 44, 110, 30), SampleText("Wide"));
    GUI::Label(R(150, 44, 110, 30), SampleText("Tall"));
    // Each scale mode on a wide and a tall picture, tinted by the light.
    const VelmoEngine::ScaleMode modes[] = {VelmoEngine::ScaleMode::ScaleToFit,
                                            VelmoEngine::ScaleMode::ScaleAndCrop,
                                            VelmoEngine::ScaleMode::StretchToFill};
    const char* const names[] = {"Fit", "Crop", "Stretch"};
    // Kept so that the colour can be put back after each pair of pictures; the frames and the
    // names are drawn without the light's tint.
    const Color tint = GUI::get_color();
    for (int32_t i = 0; i < 3; ++i)
    {
        // The rows start at 80, 240 and 400. A frame of 110 and a name that ends 148 below the
        // row's top fit in the step of 160.
        const float top = 80 + float(i) * 160;
        GUI::Box(R(20, top, 100, 110), SampleText(""), s->m_textField);
        GUI::Box(R(130, top, 100, 110), SampleText(""), s->m_textField);
        // Multiplies the pictures' colours: a light of 1 shows them as they are, 0 makes them
        // black.
        GUI::set_color(Color{light, light, light, 1});
        // In a frame of 100 x 110, Fit draws the wide picture at 100 x 50 and the tall one at 55 x
        // 110. Crop fills the frame and cuts off what sticks out, and Stretch fills it by giving
        // up the proportions. The last 0 means the picture's own proportions are used.
        GUI::DrawTexture(R(20, top, 100, 110), wide, modes[i], true, 0);
        GUI::DrawTexture(R(130, top, 100, 110), tall, modes[i], true, 0);
        GUI::set_color(tint);
        GUI::Label(R(20, top + 112, 210, 36), SampleText(names[i]));
    }
    // The first limit belongs to the top end, so full light is at the top and dark at the bottom.
    light = GUI::VerticalSlider(R(244, 80, 24, 440), light, 1, 0);
    // The thumb covers 20 of the range 0 to 100, so the pan itself runs from 0 to 80.
    pan = GUI::HorizontalScrollbar(R(20, 570, 248, 24), pan, 20, 0, 100, s->m_horizontalScrollbar);
    if (GUI::Button(R(20, 616, 56, 56), icon))
        lamp = !lamp;
    // Back to the full light and the left edge; dimmed while there is
    // nothing to bring back.
    nabrix::Ref<VelmoEngine::GUIContent> reset = nabrix::New<VelmoEngine::GUIContent>(SampleText("Reset"));
    // Worked out after the slider and the scrollbar, so a change made in this event already
    // counts.
    const bool away = light != 1 || pan != 0;
    GUI::set_backgroundColor(away ? Color{1, 1, 1, 1} : Color{0.45f, 0.45f, 0.45f, 1});
    // A disabled button takes no click, so the values are reset just when there is something to
    // reset.
    GUI::set_enabled(away);
    if (GUI::Button(R(90, 616, 178, 56), reset))
    {
        light = 1;
        pan = 0;
    }
    // The enabled state and the background colour are put back to plain values here. Otherwise the
    // panel's controls, drawn after the preview, would be dimmed and dead whenever Reset is.
    GUI::set_enabled(true);
    GUI::set_backgroundColor(Color{1, 1, 1, 1});
    // Gives the screen's coordinates back; without it the panel's controls would be placed, and
    // clipped, inside this group.
    GUI::EndGroup();
}
