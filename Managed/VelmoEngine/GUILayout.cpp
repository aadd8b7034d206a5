/*
 * Provides the automatically laid out GUI controls on top of the fixed-rectangle ones in GUI. A
 * control obtains its rectangle from GUILayoutUtility::GetRect, then passes it to the matching GUI
 * call with the same content and style. Containers open a layout group that the corresponding End
 * call closes, so the calls must nest properly. The open group is shared state in
 * GUILayoutUtility::current, and the spacing calls read their direction from it. Areas and scroll
 * views configure their group during the Layout event and use the stored result in other events.
 */
#include "Managed/VelmoEngine/GUILayout.h"

#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUIContent.h"
#include "Managed/VelmoEngine/GUISkin.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/GUIUtility.h"
#include "Platform/Nabrix/Corlib/Stack.h"

using VelmoEngine::EventType;
using VelmoEngine::FocusType;
using VelmoEngine::GUI;
using VelmoEngine::GUIContent;
using VelmoEngine::GUILayout;
using VelmoEngine::GUILayoutGroup;
using VelmoEngine::GUILayoutOption;
using VelmoEngine::GUILayoutOptions;
using VelmoEngine::GUILayoutUtility;
using VelmoEngine::GUIStyle;
using VelmoEngine::Rect;

namespace
{
// Throws a managed NullReferenceException when there is no skin, so callers can read a style
// member from the result without their own check.
nabrix::Ref<VelmoEngine::GUISkin> Skin()
{
    nabrix::Ref<VelmoEngine::GUISkin> skin = GUI::get_skin();
    if (skin.Get() == nullptr)
        nabrix::Throw<System::NullReferenceException>(nullptr);
    return skin;
}

nabrix::Ref<GUILayoutOption> Option(GUILayoutOption::Type type, float value)
{
    return nabrix::New<GUILayoutOption>(type, nabrix::Box(nabrix::ClassOfType<float>(), &value));
}

// The argument type selects the overload and thereby the boxed type: stretch options are boxed as
// int32, fixed, minimum and maximum sizes as float.
nabrix::Ref<GUILayoutOption> Option(GUILayoutOption::Type type, int32_t value)
{
    return nabrix::New<GUILayoutOption>(type, nabrix::Box(nabrix::ClassOfType<int32_t>(), &value));
}

nabrix::Ref<GUILayoutOptions> One(GUILayoutOption* option)
{
    nabrix::Ref<GUILayoutOptions> options = GUILayoutOptions::New(1);
    options->Items()[0] = option;
    return options;
}
} // namespace

NABRIX_DEFINE_CLASS(GUILayout, System::Object, "VelmoEngine", "VelmoEngine", "GUILayout")
{
    using L = GUILayout;
    // Label also has a Texture overload, so the cast is needed to pick the string one; the address
    // alone would be ambiguous.
    b.Method<static_cast<void (*)(System::String*, GUILayoutOptions*)>(&L::Label)>("Label");
    b.Method<static_cast<bool (*)(System::String*, GUILayoutOptions*)>(&L::Button)>("Button");
    b.Method<static_cast<bool (*)(bool, System::String*, GUILayoutOptions*)>(&L::Toggle)>("Toggle");
    b.Method<&L::Space>("Space");
    b.Method<&L::FlexibleSpace>("FlexibleSpace");
    b.Method<&L::EndHorizontal>("EndHorizontal");
    b.Method<&L::EndVertical>("EndVertical");
    b.Method<&L::EndArea>("EndArea");
    b.Method<&L::Width>("Width");
    b.Method<&L::Height>("Height");
}

void GUILayout::Label(System::String* text, GUILayoutOptions* options)
{
    DoLabel(GUIContent::Temp(text), Skin()->m_label, options);
}

void GUILayout::Label(Texture* image, GUILayoutOptions* options)
{
    DoLabel(GUIContent::Temp(image), Skin()->m_label, options);
}

void GUILayout::DoLabel(GUIContent* content, GUIStyle* style, GUILayoutOptions* options)
{
    GUI::Label(GUILayoutUtility::GetRect(content, style, options), content, style);
}

void GUILayout::Box(System::String* text, GUILayoutOptions* options)
{
    DoBox(GUIContent::Temp(text), Skin()->m_box, options);
}

void GUILayout::DoBox(GUIContent* content, GUIStyle* style, GUILayoutOptions* options)
{
    GUI::Box(GUILayoutUtility::GetRect(content, style, options), content, style);
}

bool GUILayout::Button(System::String* text, GUILayoutOptions* options)
{
    return DoButton(GUIContent::Temp(text), Skin()->m_button, options);
}

bool GUILayout::DoButton(GUIContent* content, GUIStyle* style, GUILayoutOptions* options)
{
    return GUI::Button(GUILayoutUtility::GetRect(content, style, options), content, style);
}

bool GUILayout::Toggle(bool value, System::String* text, GUILayoutOptions* options)
{
    return DoToggle(value, GUIContent::Temp(text), Skin()->m_toggle, options);
}

bool GUILayout::DoToggle(bool value, GUIContent* content, GUIStyle* style, GUILayoutOptions* options)
{
    // Rectangle and value swap places compared with this function's parameters. The resulting
    // state is only returned, not stored, so the caller has to keep it for the next call.
    return GUI::Toggle(GUILayoutUtility::GetRect(content, style, options), value, content, style);
}

nabrix::Ref<System::String> GUILayout::TextField(System::String* text, GUILayoutOptions* options)
{
    return DoTextField(text, -1, false, Skin()->m_textField, options);
}

nabrix::Ref<System::String> GUILayout::TextField(System::String* text, GUIStyle* style,
                                                 GUILayoutOptions* options)
{
    return DoTextField(text, -1, false, style, options);
}

nabrix::Ref<System::String> GUILayout::DoTextField(System::String* text, int32_t maxLength, bool multiline,
                                                   GUIStyle* style, GUILayoutOptions* options)
{
    const int32_t id = GUIUtility::GetControlID(FocusType::Keyboard);
    // No input method composes text here: the field is measured with its
    // own text.
    nabrix::Ref<GUIContent> content = GUIContent::Temp(text);
    const Rect rect = GUILayoutUtility::GetRect(content, style, options);
    // Fetched again after measuring, so editing starts from the text passed in, whatever GetRect
    // did with the earlier content.
    content = GUIContent::Temp(text);
    GUI::DoTextField(rect, id, content, multiline, maxLength, style, nullptr, u'\0');
    // The content object carries the text both ways: GUI::DoTextField receives it, and the result
    // is read back from it.
    return content->get_text();
}

void GUILayout::Space(float pixels)
{
    GUIUtility::CheckOnGUI();
    // The gap runs along the direction of the open group and has zero extent across it. Space(10)
    // requests 0 by 10 with a fixed height of 10 in a vertical group, and 10 by 0 with a fixed
    // width of 10 in a horizontal one.
    if (GUILayoutUtility::current->topLevel->isVertical)
        GUILayoutUtility::GetRect(0, pixels, GUILayoutUtility::get_spaceStyle(), One(Height(pixels)));
    else
        GUILayoutUtility::GetRect(pixels, 0, GUILayoutUtility::get_spaceStyle(), One(Width(pixels)));
}

void GUILayout::FlexibleSpace()
{
    GUIUtility::CheckOnGUI();
    const bool vertical = GUILayoutUtility::current->topLevel->isVertical;
    // Stretches only along the group's own direction. The stretch value is 10000, where
    // ExpandWidth(true) and ExpandHeight(true) use 1.
    nabrix::Ref<GUILayoutOption> option =
        Option(vertical ? GUILayoutOption::Type::stretchHeight : GUILayoutOption::Type::stretchWidth,
               int32_t(10000));
    GUILayoutUtility::GetRect(0, 0, GUILayoutUtility::get_spaceStyle(), One(option));
}

void GUILayout::BeginHorizontal(GUILayoutOptions* options)
{
    BeginHorizontal(GUIContent::none, GUIStyle::get_none(), options);
}

void GUILayout::BeginHorizontal(GUIStyle* style, GUILayoutOptions* options)
{
    BeginHorizontal(GUIContent::none, style, options);
}

void GUILayout::BeginHorizontal(GUIContent* content, GUIStyle* style, GUILayoutOptions* options)
{
    GUILayoutGroup* g = GUILayoutUtility::BeginLayoutGroup(style, options, false);
    g->isVertical = false;
    // Both tests compare identity, not contents. The overload taking only options passes the two
    // shared none objects and so draws no box; a real style draws one even with empty content.
    if (style != GUIStyle::get_none().Get() || content != GUIContent::none)
        GUI::Box(g->rect, content, style);
}

void GUILayout::EndHorizontal()
{
    // Does the same as EndVertical: the group closed depends on nesting order, not on which of the
    // two is called.
    GUILayoutUtility::EndLayoutGroup();
}

void GUILayout::BeginVertical(GUILayoutOptions* options)
{
    BeginVertical(GUIContent::none, GUIStyle::get_none(), options);
}

void GUILayout::BeginVertical(GUIStyle* style, GUILayoutOptions* options)
{
    BeginVertical(GUIContent::none, style, options);
}

void GUILayout::BeginVertical(GUIContent* content, GUIStyle* style, GUILayoutOptions* options)
{
    GUILayoutGroup* g = GUILayoutUtility::BeginLayoutGroup(style, options, true);
    g->isVertical = true;
    // Only the style decides whether a box, and with it the content, is drawn.
    if (style != GUIStyle::get_none().Get())
        GUI::Box(g->rect, content, style);
}

void GUILayout::EndVertical()
{
    GUILayoutUtility::EndLayoutGroup();
}

void GUILayout::BeginArea(Rect screenRect)
{
    BeginArea(screenRect, GUIContent::none, GUIStyle::get_none());
}

void GUILayout::BeginArea(Rect screenRect, GUIContent* content, GUIStyle* style)
{
    GUIUtility::CheckOnGUI();
    GUILayoutGroup* g = GUILayoutUtility::BeginLayoutArea(style);
    if (VelmoEngine::Event::get_current()->get_type() == EventType::Layout)
    {
        g->resetCoords = true;
        // Equal minimum and maximum pin the area to the requested size, leaving layout no range to
        // choose from.
        g->minWidth = g->maxWidth = screenRect.m_Width;
        g->minHeight = g->maxHeight = screenRect.m_Height;
        // Moves the left and top edges to the requested position but keeps the right and bottom
        // edges the group already had. The requested size is carried by the limits set above, not
        // by this rectangle.
        g->rect =
            Rect::MinMaxRect(screenRect.m_XMin, screenRect.m_YMin, g->rect.get_xMax(), g->rect.get_yMax());
    }
    GUI::BeginGroup(g->rect, content, style);
}

void GUILayout::EndArea()
{
    GUIUtility::CheckOnGUI();
    // For a used event neither the layout group nor the GUI group is closed here; anything added
    // below is skipped as well.
    if (VelmoEngine::Event::get_current()->get_type() == EventType::Used)
        return;
    GUILayoutUtility::EndLayoutGroup();
    GUI::EndGroup();
}

VelmoEngine::Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, GUILayoutOptions* options)
{
    nabrix::Ref<VelmoEngine::GUISkin> skin = Skin();
    return BeginScrollView(scrollPosition, false, false, skin->m_horizontalScrollbar,
                           skin->m_verticalScrollbar, skin->m_ScrollView, options);
}

VelmoEngine::Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal,
                                                bool alwaysShowVertical, GUIStyle* horizontalScrollbar,
                                                GUIStyle* verticalScrollbar, GUIStyle* background,
                                                GUILayoutOptions* options)
{
    GUIUtility::CheckOnGUI();
    VelmoEngine::GUIScrollGroup* g = GUILayoutUtility::BeginScrollGroup(background);
    if (VelmoEngine::Event::get_current()->get_type() == EventType::Layout)
    {
        g->resetCoords = true;
        g->isVertical = true;
        g->stretchWidth = g->stretchHeight = 1;
        g->horizontalScrollbar = horizontalScrollbar;
        g->verticalScrollbar = verticalScrollbar;
        g->needsVerticalScrollbar = alwaysShowVertical;
        g->needsHorizontalScrollbar = alwaysShowHorizontal;
        // Applied last, so the caller's options act on a group that already has its defaults, such
        // as the stretch of 1 in both directions.
        g->ApplyOptions(options);
    }
    Rect view{};
    // The view rectangle starts at 0,0 and takes its size from the group's client size, while
    // g->rect gives the visible frame. The scroll position returned below is not stored here; the
    // caller must pass it in again.
    view.Set(0, 0, g->clientWidth, g->clientHeight);
    return GUI::BeginScrollView(g->rect, scrollPosition, view, alwaysShowHorizontal, alwaysShowVertical,
                                horizontalScrollbar, verticalScrollbar, background);
}

void GUILayout::EndScrollView()
{
    EndScrollView(true);
}

void GUILayout::EndScrollView(bool handleScrollWheel)
{
    GUILayoutUtility::EndLayoutGroup();
    GUI::EndScrollView(handleScrollWheel);
}

nabrix::Ref<GUILayoutOption> GUILayout::Width(float width)
{
    return Option(GUILayoutOption::Type::fixedWidth, width);
}

nabrix::Ref<GUILayoutOption> GUILayout::Height(float height)
{
    return Option(GUILayoutOption::Type::fixedHeight, height);
}

nabrix::Ref<GUILayoutOption> GUILayout::MinWidth(float minWidth)
{
    return Option(GUILayoutOption::Type::minWidth, minWidth);
}

nabrix::Ref<GUILayoutOption> GUILayout::MaxWidth(float maxWidth)
{
    return Option(GUILayoutOption::Type::maxWidth, maxWidth);
}

nabrix::Ref<GUILayoutOption> GUILayout::MinHeight(float minHeight)
{
    return Option(GUILayoutOption::Type::minHeight, minHeight);
}

nabrix::Ref<GUILayoutOption> GUILayout::ExpandWidth(bool expand)
{
    // The flag becomes an int32 of 1 or 0, so passing false still creates an explicit option with
    // stretch 0, unlike leaving the option out.
    return Option(GUILayoutOption::Type::stretchWidth, int32_t(expand ? 1 : 0));
}

nabrix::Ref<GUILayoutOption> GUILayout::ExpandHeight(bool expand)
{
    return Option(GUILayoutOption::Type::stretchHeight, int32_t(expand ? 1 : 0));
}
