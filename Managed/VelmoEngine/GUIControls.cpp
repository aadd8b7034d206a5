// GUI's controls: labels, boxes, buttons, toggles, the repeat button,
// textures, selection grids, sliders, scrollbars and text fields.
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUIContent.h"
#include "Managed/VelmoEngine/GUISkin.h"
#include "Managed/VelmoEngine/GUIStateObjects.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/GUIUtility.h"
#include "Managed/VelmoEngine/Graphics.h"
#include "Managed/VelmoEngine/InternalDrawTextureArguments.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/RectOffset.h"
#include "Managed/VelmoEngine/SliderHandler.h"
#include "Managed/VelmoEngine/TextEditor.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Managed/VelmoEngine/TouchScreenKeyboard.h"
#include "Platform/Nabrix/Corlib/Stack.h"

#include <cmath>
#include <string>
#include <vector>

using VelmoEngine::EventType;
using VelmoEngine::FocusType;
using VelmoEngine::GUI;
using VelmoEngine::GUIContent;
using VelmoEngine::GUISkin;
using VelmoEngine::GUIStyle;
using VelmoEngine::GUIUtility;
using VelmoEngine::Rect;
using VelmoEngine::ScaleMode;
using VelmoEngine::Texture;
using VelmoEngine::Vector2;

namespace
{
// Turns a missing event into a managed NullReferenceException, so callers can use the result
// without a check of their own.
VelmoEngine::Event* Current()
{
    VelmoEngine::Event* e = VelmoEngine::Event::get_current();
    if (e == nullptr)
        nabrix::Throw<System::NullReferenceException>(nullptr);
    return e;
}

// Hands the pointer back after the check, which lets callers test and dereference in one
// expression.
template <class T> T* NotNull(T* value)
{
    if (value == nullptr)
        nabrix::Throw<System::NullReferenceException>(nullptr);
    return value;
}

// Reads the static field directly and throws when it is null, whereas the sliders and text fields
// go through get_skin, which may install the default skin.
GUISkin* Skin()
{
    return NotNull(GUI::s_Skin);
}

Rect MakeRect(float x, float y, float width, float height)
{
    Rect r{};
    r.Set(x, y, width, height);
    return r;
}

// Whole-pixel rounding of grid cells: halves go away from zero.
float RoundHalfAway(float value)
{
    // For example 2.5 gives 3 and -2.5 gives -3.
    return std::round(value);
}

VelmoEngine::Color32 ToColor32(VelmoEngine::Color c)
{
    // Clamping first keeps the product within 0 to 255, the range of the byte cast. The cast
    // truncates, so 0.5 becomes 127.5 and then 127.
    auto channel = [](float v) { return uint8_t(VelmoEngine::Mathf::Clamp01(v) * 255.0f); };
    return VelmoEngine::Color32{channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}
} // namespace

// ---------------------------------------------------------------- basic controls

void GUI::Label(Rect position, System::String* text)
{
    // The text travels in the shared scratch content, so it has to be consumed before another
    // control calls Temp with a string.
    Label(position, GUIContent::Temp(text), Skin()->m_label);
}

void GUI::Label(Rect position, Texture* image)
{
    Label(position, GUIContent::Temp(image), Skin()->m_label);
}

void GUI::Label(Rect position, System::String* text, GUIStyle* style)
{
    Label(position, GUIContent::Temp(text), style);
}

void GUI::Label(Rect position, GUIContent* content, GUIStyle* style)
{
    // The native side takes the style's native record, not the managed object, so the null check
    // has to happen before m_Ptr is read.
    DoLabel(position, content, NotNull(style)->m_Ptr);
}

void GUI::Box(Rect position, System::String* text)
{
    Box(position, GUIContent::Temp(text), Skin()->m_box);
}

void GUI::Box(Rect position, System::String* text, GUIStyle* style)
{
    Box(position, GUIContent::Temp(text), style);
}

void GUI::Box(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::CheckOnGUI();
    // The ID is taken for each event type, not just for Repaint, so the controls after this one
    // get the same IDs in every pass.
    const int32_t id = GUIUtility::GetControlID(boxHash, FocusType::Passive);
    if (Current()->get_type() == EventType::Repaint)
        NotNull(style)->Draw(position, content, id);
}

bool GUI::Button(Rect position, System::String* text)
{
    // Get unwraps the reference to a raw pointer so NotNull can check it before m_Ptr is read. The
    // native call does the event handling and reports the click.
    return DoButton(position, GUIContent::Temp(text), NotNull(Skin()->m_button.Get())->m_Ptr);
}

bool GUI::Button(Rect position, Texture* image)
{
    return DoButton(position, GUIContent::Temp(image), NotNull(Skin()->m_button.Get())->m_Ptr);
}

bool GUI::Button(Rect position, GUIContent* content)
{
    return DoButton(position, content, NotNull(Skin()->m_button.Get())->m_Ptr);
}

bool GUI::Button(Rect position, GUIContent* content, GUIStyle* style)
{
    return DoButton(position, content, NotNull(style)->m_Ptr);
}

bool GUI::Toggle(Rect position, bool value, System::String* text)
{
    return Toggle(position, value, GUIContent::Temp(text), Skin()->m_toggle);
}

bool GUI::Toggle(Rect position, bool value, GUIContent* content, GUIStyle* style)
{
    // Unlike DoButton, the native toggle receives an ID from its caller, so it is allocated here
    // with the rectangle as a further hint.
    const int32_t id = GUIUtility::GetControlID(toggleHash, FocusType::Native, position);
    return DoToggle(position, id, value, content, NotNull(style)->m_Ptr);
}

// Reports true repeatedly while held: on each Repaint with the pointer over the button, and once
// more on a release inside it. The press itself returns false and merely claims the hot control.
// Callers that want a slower rhythm have to filter the result, as ScrollerRepeatButton does.
bool GUI::DoRepeatButton(Rect position, GUIContent* content, GUIStyle* style, FocusType focusType)
{
    GUIUtility::CheckOnGUI();
    const int32_t id = GUIUtility::GetControlID(repeatButtonHash, focusType, position);
    VelmoEngine::Event* e = Current();
    switch (e->GetTypeForControl(id))
    {
    case EventType::Repaint:
        NotNull(style)->Draw(position, content, id);
        // Dragging off the button pauses the repeat but keeps the hot control, so it resumes when
        // the pointer comes back.
        return GUIUtility::get_hotControl() == id && position.Contains(e->get_mousePosition());
    case EventType::MouseUp:
        // A release belongs to the control that took the press; without this test, any repeat
        // button would swallow releases meant for others.
        if (GUIUtility::get_hotControl() != id)
            return false;
        GUIUtility::set_hotControl(0);
        // Marks the event as used, which Scroller looks for afterwards to learn that one of its
        // arrows was let go.
        e->Use();
        return position.Contains(e->get_mousePosition());
    case EventType::MouseDown:
        if (position.Contains(e->get_mousePosition()))
        {
            GUIUtility::set_hotControl(id);
            e->Use();
        }
        return false;
    default:
        return false;
    }
}

void GUI::DrawTexture(Rect position, Texture* image)
{
    // An aspect of 0 asks the full overload to work it out from the image, though stretching
    // ignores the aspect anyway.
    DrawTexture(position, image, ScaleMode::StretchToFill, true, 0.0f);
}

bool GUI::CalculateScaledTextureRects(Rect position, ScaleMode scaleMode, float imageAspect, Rect& screenRect,
                                      Rect& sourceRect)
{
    // Compared with imageAspect, this tells whether the target is relatively wider than the image,
    // and so which axis is cropped or padded below.
    const float destAspect = position.m_Width / position.m_Height;
    switch (scaleMode)
    {
    case ScaleMode::StretchToFill:
        screenRect = position;
        sourceRect = MakeRect(0, 0, 1, 1);
        return true;
    case ScaleMode::ScaleAndCrop:
        screenRect = position;
        if (destAspect > imageAspect)
        {
            // The target is wider, so the full image width is shown and its height is cropped
            // around the middle. A 200 by 100 target and aspect 1 give s = 1 / 2 = 0.5 and a
            // source of (0, 0.25, 1, 0.5).
            const float s = imageAspect / destAspect;
            sourceRect = MakeRect(0, (1 - s) * 0.5f, 1, s);
        }
        else
        {
            // The target is narrower, so the sides are cropped. A 100 by 100 target and aspect 2
            // give s = 0.5 and a source of (0.25, 0, 0.5, 1).
            const float s = destAspect / imageAspect;
            sourceRect = MakeRect(0.5f - s * 0.5f, 0, s, 1);
        }
        return true;
    case ScaleMode::ScaleToFit:
        sourceRect = MakeRect(0, 0, 1, 1);
        if (destAspect > imageAspect)
        {
            // The whole image is kept and centred with bars at the sides. A target at x 10 sized
            // 200 by 100 and aspect 1 give s = 0.5, so the image starts at 10 + 0.5 * 200 * 0.5 =
            // 60 and is 100 wide.
            const float s = imageAspect / destAspect;
            screenRect = MakeRect(position.m_XMin + (1 - s) * position.m_Width * 0.5f, position.m_YMin,
                                  s * position.m_Width, position.m_Height);
        }
        else
        {
            // Here the bars go above and below. A 100 by 100 target and aspect 2 give s = 0.5, a
            // top offset of 25 and a height of 50.
            const float s = destAspect / imageAspect;
            screenRect = MakeRect(position.m_XMin, position.m_YMin + (1 - s) * position.m_Height * 0.5f,
                                  position.m_Width, s * position.m_Height);
        }
        return true;
    default:
        // Both output rectangles are left untouched, so a caller must not use them after a false
        // result.
        return false;
    }
}

void GUI::DrawTexture(Rect position, Texture* image, ScaleMode scaleMode, bool alphaBlend, float imageAspect)
{
    // Other event types leave before the image is examined, so the null warning below appears once
    // per Repaint and not for each event.
    if (Current()->get_type() != EventType::Repaint)
        return;
    if (!VelmoEngine::Object::op_Implicit(image))
    {
        Debug::LogWarning(nabrix::StringNewUtf8("null texture passed to GUI.DrawTexture"));
        return;
    }
    // Both sides are converted before dividing, since integer division would turn a 300 by 200
    // image's aspect of 1.5 into 1.
    if (imageAspect == 0)
        imageAspect = float(image->get_width()) / float(image->get_height());
    InternalDrawTextureArguments arguments{};
    // The rectangles are written straight into the draw arguments; an unknown scale mode ends the
    // call with nothing drawn.
    if (!CalculateScaledTextureRects(position, scaleMode, imageAspect, arguments.screenRect,
                                     arguments.sourceRect))
        return;
    arguments.texture = image;
    // The GUI colour tints the image, read at the time of the draw, so a set_color call must come
    // before it.
    arguments.color = ToColor32(get_color());
    arguments.mat = alphaBlend ? get_blendMaterial() : get_blitMaterial();
    Graphics::DrawTexture(arguments);
}

void GUI::DrawTextureWithTexCoords(Rect position, Texture* image, Rect texCoords)
{
    DrawTextureWithTexCoords(position, image, texCoords, true);
}

void GUI::DrawTextureWithTexCoords(Rect position, Texture* image, Rect texCoords, bool alphaBlend)
{
    if (Current()->get_type() != EventType::Repaint)
        return;
    InternalDrawTextureArguments arguments{};
    // The target is used as given, with no aspect or scale mode. texCoords are in the same units
    // as above, where (0, 0, 1, 1) is the whole image.
    arguments.screenRect = position;
    arguments.sourceRect = texCoords;
    arguments.texture = image;
    arguments.color = ToColor32(get_color());
    arguments.mat = alphaBlend ? get_blendMaterial() : get_blitMaterial();
    Graphics::DrawTexture(arguments);
}

// ---------------------------------------------------------------- selection grids

int32_t GUI::SelectionGrid(Rect position, int32_t selected, nabrix::ArrayOf<System::String*>* texts,
                           int32_t xCount)
{
    // The null style makes the next overload fall back to the skin's button style.
    return SelectionGrid(position, selected, GUIContent::Temp(texts), xCount, nullptr);
}

int32_t GUI::SelectionGrid(Rect position, int32_t selected, nabrix::ArrayOf<GUIContent*>* contents,
                           int32_t xCount, GUIStyle* style)
{
    if (style == nullptr)
        style = Skin()->m_button;
    // One style fills the first, middle and last roles too, so cells do not differ by their place
    // in the grid.
    return DoButtonGrid(position, selected, contents, xCount, style, style, style, style);
}

// Adds up the gaps between the columns of one row. Neighbouring margins overlap rather than add,
// so a gap is the larger of the left cell's right margin and the right cell's left margin.
int32_t GUI::CalcTotalHorizSpacing(int32_t xCount, GUIStyle* style, GUIStyle* firstStyle, GUIStyle* midStyle,
                                   GUIStyle* lastStyle)
{
    (void)style;
    if (xCount < 2)
        return 0;
    // With two columns there is a single gap and no middle cell, so the middle style's margins
    // must not take part.
    if (xCount == 2)
        return Mathf::Max(firstStyle->get_margin()->get_right(), lastStyle->get_margin()->get_left());
    const int32_t midLeft = midStyle->get_margin()->get_left();
    const int32_t midRight = midStyle->get_margin()->get_right();
    // xCount columns have xCount - 1 gaps: first to middle, xCount - 3 between middles, and middle
    // to last. With four columns and margins of 4 throughout, that is 4 + 4 * 1 + 4 = 12.
    return Mathf::Max(firstStyle->get_margin()->get_right(), midLeft) +
           Mathf::Max(midLeft, midRight) * (xCount - 3) +
           Mathf::Max(midRight, lastStyle->get_margin()->get_left());
}

// Lays out the cells row by row from the top left of position, in index order, so a cell's place
// in the array is also its index in the contents. The last row may be partly filled.
nabrix::Ref<nabrix::ArrayOf<Rect>> GUI::CalcMouseRects(Rect position, int32_t count, int32_t xCount,
                                                       float elemWidth, float elemHeight, GUIStyle* style,
                                                       GUIStyle* firstStyle, GUIStyle* midStyle,
                                                       GUIStyle* lastStyle, bool addBorders)
{
    nabrix::Ref<nabrix::ArrayOf<Rect>> rects = nabrix::ArrayOf<Rect>::New(count);
    float x = position.m_XMin;
    float y = position.m_YMin;
    int32_t column = 0;
    GUIStyle* leading = count < 2 ? style : firstStyle;
    // This has to match the row gap in DoButtonGrid, which takes the same value off the height
    // before sharing it among the rows.
    const float rowGap = float(Mathf::Max(style->get_margin()->get_top(), style->get_margin()->get_bottom()));
    for (int32_t i = 0; i < count; ++i)
    {
        Rect r = MakeRect(x, y, elemWidth, elemHeight);
        if (addBorders)
            r = leading->get_margin()->Add(r);
        // Both edges are rounded and the width follows from them, instead of rounding the width
        // itself. With a left edge of 10.4 and a width of 20.3, the edges become 10 and 31, so the
        // width is 21. The running x stays unrounded, so rounding errors do not build up along the
        // row.
        const float left = RoundHalfAway(r.m_XMin);
        r.m_Width = RoundHalfAway(r.m_XMin + r.m_Width) - left;
        r.m_XMin = left;
        rects->Items()[i] = r;
        GUIStyle* next = i == count - 2 ? lastStyle : midStyle;
        ++column;
        // Once a row holds xCount cells, x returns to the left edge and y moves down by one cell
        // and one gap.
        if (column < xCount)
            x += elemWidth +
                 float(Mathf::Max(leading->get_margin()->get_right(), next->get_margin()->get_left()));
        else
        {
            column = 0;
            x = position.m_XMin;
            y += elemHeight + rowGap;
        }
    }
    return rects;
}

// Returns the index of the cell under the mouse. With findNearest it falls back to the closest
// cell when none contains the point; -1 means no match.
int32_t GUI::GetButtonGridMouseSelection(nabrix::ArrayOf<Rect>* buttonRects, Vector2 mousePos,
                                         bool findNearest)
{
    const int32_t count = buttonRects->Length();
    for (int32_t i = 0; i < count; ++i)
    {
        const Rect& r = buttonRects->Items()[i];
        // Left and top edges count as inside, right and bottom edges do not, so a point on the
        // border shared by two touching cells belongs to just one of them.
        if (r.m_XMin <= mousePos.x && mousePos.x < r.m_XMin + r.m_Width && r.m_YMin <= mousePos.y &&
            mousePos.y < r.m_YMin + r.m_Height)
            return i;
    }
    if (!findNearest)
        return -1;
    // Distances are compared squared, so this limit corresponds to about 3162 units; a point
    // farther than that from each cell still yields -1.
    float best = 10000000.0f;
    int32_t nearest = -1;
    for (int32_t i = 0; i < count; ++i)
    {
        const Rect& r = buttonRects->Items()[i];
        // Clamping the mouse into the cell gives the cell's closest point. For a cell spanning 0
        // to 100 and a mouse at 130, nx is 100 and dx is -30.
        const float nx = Mathf::Clamp(mousePos.x, r.m_XMin, r.m_XMin + r.m_Width);
        const float ny = Mathf::Clamp(mousePos.y, r.m_YMin, r.m_YMin + r.m_Height);
        const float dx = nx - mousePos.x;
        const float dy = ny - mousePos.y;
        const float distance = dx * dx + dy * dy;
        // The strict comparison lets the lower index win when two cells are equally close.
        if (distance < best)
        {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

// Handles one event for a whole grid under a single control ID and returns the selected index. The
// press claims the hot control, the release picks the cell, and Repaint draws; other events return
// the selection unchanged.
int32_t GUI::DoButtonGrid(Rect position, int32_t selected, nabrix::ArrayOf<GUIContent*>* contents,
                          int32_t xCount, GUIStyle* style, GUIStyle* firstStyle, GUIStyle* midStyle,
                          GUIStyle* lastStyle)
{
    GUIUtility::CheckOnGUI();
    const int32_t count = NotNull(contents)->Length();
    // An empty grid returns before a control ID is requested, as does the xCount check below,
    // which also keeps xCount from dividing by zero.
    if (count == 0)
        return selected;
    if (xCount <= 0)
    {
        Debug::LogWarning(nabrix::StringNewUtf8(
            "You are trying to create a SelectionGrid with zero or less elements to be displayed in the "
            "horizontal direction. Set xCount to a positive value."));
        return selected;
    }
    NotNull(style);
    NotNull(firstStyle);
    NotNull(midStyle);
    NotNull(lastStyle);
    const int32_t id = GUIUtility::GetControlID(buttonGridHash, FocusType::Native, position);
    // Rounds up so a partial last row counts: 7 items in 3 columns give (7 + 2) / 3 = 3 rows.
    const int32_t rows = (count + xCount - 1) / xCount;
    const int32_t totalHorizSpacing = CalcTotalHorizSpacing(xCount, style, firstStyle, midStyle, lastStyle);
    const int32_t totalVertSpacing =
        Mathf::Max(style->get_margin()->get_top(), style->get_margin()->get_bottom()) * (rows - 1);
    // A fixed width in the style wins, even if the cells then do not fill the rectangle. Otherwise
    // the gaps come off first: 320 wide with 8 of spacing and 3 columns gives (320 - 8) / 3 = 104.
    const float elemWidth = style->get_fixedWidth() != 0
                                ? style->get_fixedWidth()
                                : (position.m_Width - float(totalHorizSpacing)) / float(xCount);
    const float elemHeight = style->get_fixedHeight() != 0
                                 ? style->get_fixedHeight()
                                 : (position.m_Height - float(totalVertSpacing)) / float(rows);
    VelmoEngine::Event* e = Current();
    // The cell size stays the same while the origin varies: mouse events use the grid's own
    // position, and drawing uses an origin of zero inside the clip.
    auto rectsAt = [&](Rect area)
    {
        return CalcMouseRects(area, count, xCount, elemWidth, elemHeight, style, firstStyle, midStyle,
                              lastStyle, false);
    };
    switch (e->GetTypeForControl(id))
    {
    case EventType::MouseDown:
        // Nearest-cell matching lets a press in a gap between cells count too. The selection does
        // not change yet; that waits for the release.
        if (position.Contains(e->get_mousePosition()) &&
            GetButtonGridMouseSelection(rectsAt(position), e->get_mousePosition(), true) != -1)
        {
            GUIUtility::set_hotControl(id);
            e->Use();
        }
        return selected;
    case EventType::MouseUp:
    {
        if (GUIUtility::get_hotControl() != id)
            return selected;
        GUIUtility::set_hotControl(0);
        e->Use();
        // The release need not land on a cell or inside the grid: the closest cell is chosen.
        const int32_t chosen = GetButtonGridMouseSelection(rectsAt(position), e->get_mousePosition(), true);
        // Set even when the chosen cell was already the selected one, so callers that need a real
        // change must compare the indices.
        set_changed(true);
        return chosen;
    }
    case EventType::MouseDrag:
        // Consumes drags that began here so that later controls do not react to them.
        if (GUIUtility::get_hotControl() == id)
            e->Use();
        return selected;
    case EventType::Repaint:
        break;
    default:
        return selected;
    }

    // From here on the cells are laid out relative to the grid's corner, and the mouse position is
    // read after this push to be compared with them.
    GUIClip::Push(position, Vector2{0, 0}, Vector2{0, 0}, false);
    // Popping in a destructor keeps the clip stack balanced even when a null content entry throws
    // in the middle of drawing.
    struct PopAlways
    {
        ~PopAlways() { GUIClip::Pop(); }
    } popAlways;
    Rect local = MakeRect(0, 0, position.m_Width, position.m_Height);
    nabrix::Ref<nabrix::ArrayOf<Rect>> rects = rectsAt(local);
    const bool pressed = GUIUtility::get_hotControl() == id;
    const Vector2 mouse = e->get_mousePosition();
    // While the grid is pressed, the nearest cell is highlighted, matching what a release would
    // choose. Otherwise the pointer has to be right on a cell.
    const int32_t hover = GetButtonGridMouseSelection(rects, mouse, pressed);
    // Combined with the earlier value, so a control that already claimed the mouse in this pass is
    // not overruled.
    GUIUtility::set_mouseUsed(GUIUtility::get_mouseUsed() || local.Contains(mouse));
    const bool enabled = get_enabled();
    const int32_t hot = GUIUtility::get_hotControl();
    // The last cell is tested before the first, and a lone cell uses the plain style since it is
    // both at once.
    auto styleOf = [&](int32_t i)
    {
        if (count == 1)
            return style;
        if (i == count - 1)
            return lastStyle;
        if (i == 0)
            return firstStyle;
        return midStyle;
    };
    // No cell lights up while another control is hot, and a disabled grid highlights just while it
    // holds the hot control itself.
    auto isHover = [&](int32_t i) { return i == hover && (enabled || hot == id) && (hot == id || hot == 0); };
    // The selected cell is skipped here and drawn after the others, so it lies on top where styles
    // overlap their neighbours.
    for (int32_t i = 0; i < count; ++i)
    {
        if (i == selected)
            continue;
        styleOf(i)->Draw(rects->Items()[i], NotNull(contents->Items()[i]), isHover(i), pressed && enabled,
                         false, false);
    }
    // A selection outside the array, such as -1, is allowed and means that no cell is drawn as
    // selected.
    if (selected >= 0 && selected < count)
        styleOf(selected)->Draw(rects->Items()[selected], NotNull(contents->Items()[selected]),
                                isHover(selected), pressed, true, false);
    // Left alone when no cell is hovered, so a tooltip set by an earlier control survives.
    if (hover >= 0)
        set_tooltip(NotNull(contents->Items()[hover])->get_tooltip());
    return selected;
}

// ---------------------------------------------------------------- sliders and scrollbars

float GUI::HorizontalSlider(Rect position, float value, float leftValue, float rightValue)
{
    nabrix::Ref<GUISkin> skin = get_skin();
    // A slider's thumb marks a single value, so its size is 0; the scrollbars pass their visible
    // extent through the same Slider call.
    return Slider(position, value, 0, leftValue, rightValue, skin->m_horizontalSlider,
                  get_skin()->m_horizontalSliderThumb, true,
                  GUIUtility::GetControlID(sliderHash, FocusType::Native, position));
}

float GUI::VerticalSlider(Rect position, float value, float topValue, float bottomValue)
{
    nabrix::Ref<GUISkin> skin = get_skin();
    return Slider(position, value, 0, topValue, bottomValue, skin->m_verticalSlider,
                  get_skin()->m_verticalSliderThumb, false,
                  GUIUtility::GetControlID(sliderHash, FocusType::Native, position));
}

float GUI::Slider(Rect position, float value, float size, float start, float end, GUIStyle* slider,
                  GUIStyle* thumb, bool horiz, int32_t id)
{
    GUIUtility::CheckOnGUI();
    // The handler lives for one event and is given its full input each time, so nothing stored in
    // this struct carries over to the next call; what links the events of one drag is the id.
    SliderHandler handler{};
    handler.Ctor(position, value, size, start, end, slider, thumb, horiz, id);
    return handler.Handle();
}

namespace
{
// Finds a scrollbar's part by naming convention in the current skin: a style named "bar" with the
// suffix "thumb" looks up "barthumb". A custom scrollbar style therefore needs its parts
// registered under matching names.
nabrix::Ref<GUIStyle> Companion(GUIStyle* style, const char* suffix)
{
    std::vector<char> name;
    nabrix::StringToUtf8(NotNull(style)->get_name(), name);
    // An empty buffer has no characters to read, so it is treated as an empty name.
    std::string text(name.empty() ? "" : name.data());
    text += suffix;
    return GUI::get_skin()->GetStyle(nabrix::StringNewUtf8(text.c_str()));
}
} // namespace

float GUI::HorizontalScrollbar(Rect position, float value, float size, float leftValue, float rightValue,
                               GUIStyle* style)
{
    nabrix::Ref<GUIStyle> thumb = Companion(style, "thumb");
    nabrix::Ref<GUIStyle> left = Companion(style, "leftbutton");
    nabrix::Ref<GUIStyle> right = Companion(style, "rightbutton");
    return Scroller(position, value, size, leftValue, rightValue, style, thumb, left, right, true);
}

float GUI::VerticalScrollbar(Rect position, float value, float size, float topValue, float bottomValue,
                             GUIStyle* style)
{
    // The vertical bar uses "upbutton" and "downbutton", which fill Scroller's left and right
    // roles: the low and high ends of the bar.
    nabrix::Ref<GUIStyle> thumb = Companion(style, "thumb");
    nabrix::Ref<GUIStyle> up = Companion(style, "upbutton");
    nabrix::Ref<GUIStyle> down = Companion(style, "downbutton");
    return Scroller(position, value, size, topValue, bottomValue, style, thumb, up, down, false);
}

// Combines a slider with an arrow at both ends and returns the new, clamped value. It uses one ID
// for the slider part and one in each arrow, three in total, which BeginScrollView must mirror
// when a bar is hidden.
float GUI::Scroller(Rect position, float value, float size, float leftValue, float rightValue,
                    GUIStyle* slider, GUIStyle* thumb, GUIStyle* leftButton, GUIStyle* rightButton,
                    bool horiz)
{
    GUIUtility::CheckOnGUI();
    const int32_t id = GUIUtility::GetControlID(sliderHash, FocusType::Passive, position);
    const float x = position.m_XMin, y = position.m_YMin, w = position.m_Width, h = position.m_Height;
    Rect sliderRect, minRect, maxRect;
    if (horiz)
    {
        // The arrows take their fixed sizes from the ends and the slider gets the rest: 200 wide
        // with two 15-wide arrows leaves 170, starting at x + 15. A fixed width of 0 leaves that
        // arrow no area.
        const float lw = NotNull(leftButton)->get_fixedWidth();
        const float rw = NotNull(rightButton)->get_fixedWidth();
        sliderRect = MakeRect(x + lw, y, w - lw - rw, h);
        minRect = MakeRect(x, y, lw, h);
        maxRect = MakeRect(x + w - rw, y, rw, h);
    }
    else
    {
        const float th = NotNull(leftButton)->get_fixedHeight();
        const float bh = NotNull(rightButton)->get_fixedHeight();
        sliderRect = MakeRect(x, y + th, w, h - th - bh);
        minRect = MakeRect(x, y, w, th);
        maxRect = MakeRect(x, y + h - bh, w, bh);
    }
    // The slider goes first, so the arrows below step from the value it returns.
    value = Slider(sliderRect, value, size, leftValue, rightValue, slider, thumb, horiz, id);
    // Sampled after the slider and before the arrows, so a change to Used afterwards can be put
    // down to an arrow consuming the release.
    const bool wasMouseUp = Current()->get_type() == EventType::MouseUp;
    // The sign follows the range, so the first arrow moves towards leftValue in both directions.
    // For a range of 100 to 0 the step is negative, and subtracting it raises the value.
    const float step = leftValue < rightValue ? scrollStepSize : -scrollStepSize;
    if (ScrollerRepeatButton(id, minRect, leftButton))
        value -= step;
    if (ScrollerRepeatButton(id, maxRect, rightButton))
        value += step;
    // Forgetting the scroller makes the next press count as a first click, which steps at once
    // instead of waiting out the repeat delay.
    if (wasMouseUp && Current()->get_type() == EventType::Used)
        scrollControlID = 0;
    // The value marks the start of the visible part, so its upper limit is reduced by size. A
    // range of 0 to 300 with size 100 allows 0 to 200; reversed, 300 to 0 gives the same limits.
    const float low = leftValue < rightValue ? leftValue : rightValue;
    const float high = leftValue < rightValue ? rightValue - size : leftValue - size;
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

bool GUI::ScrollerRepeatButton(int32_t scrollerID, Rect rect, GUIStyle* style)
{
    if (!DoRepeatButton(rect, GUIContent::none, style, FocusType::Passive))
        return false;
    // Both arrows of a scroller share its ID, so this tells whether the scroller is newly pressed,
    // not which arrow was.
    const bool firstClick = scrollControlID != scrollerID;
    scrollControlID = scrollerID;
    bool result = false;
    const double now = Internal_GetScrollClock();
    if (firstClick)
    {
        result = true;
        nextScrollStepTime = now + 0.25;
    }
    else if (now >= nextScrollStepTime)
    {
        result = true;
        // Counted from now and not from the previous due time, so a slow frame yields one step and
        // no burst of missed ones.
        nextScrollStepTime = now + 0.03;
    }
    // A held button reports through Repaint events, so another one is requested here to keep the
    // repeat going without mouse movement.
    if (Current()->get_type() == EventType::Repaint)
        InternalRepaintEditorWindow();
    return result;
}

// ---------------------------------------------------------------- text fields

nabrix::Ref<System::String> GUI::TextField(Rect position, System::String* text)
{
    // A negative length means no limit.
    return TextField(position, text, -1);
}

nabrix::Ref<System::String> GUI::TextField(Rect position, System::String* text, int32_t maxLength)
{
    // The scratch content carries the text both ways: DoTextField replaces its text when the user
    // has typed, and the result is read back below. Nothing in between may call Temp with a
    // string.
    nabrix::Ref<GUIContent> content = GUIContent::Temp(text);
    const int32_t id = GUIUtility::GetControlID(FocusType::Keyboard, position);
    DoTextField(position, id, content, false, maxLength, get_skin()->m_textField, nullptr, u'\0');
    return content->get_text();
}

nabrix::Ref<System::String> GUI::TextArea(Rect position, System::String* text)
{
    return TextArea(position, text, -1);
}

nabrix::Ref<System::String> GUI::TextArea(Rect position, System::String* text, int32_t maxLength)
{
    nabrix::Ref<GUIContent> content = GUIContent::Temp(text);
    const int32_t id = GUIUtility::GetControlID(FocusType::Keyboard, position);
    // Differs from TextField in the multiline flag and the skin style. The null secureText and
    // zero mask select plain, unmasked text.
    DoTextField(position, id, content, true, maxLength, get_skin()->m_textArea, nullptr, u'\0');
    return content->get_text();
}

nabrix::Ref<System::String> GUI::TextArea(Rect position, System::String* text, GUIStyle* style)
{
    nabrix::Ref<GUIContent> content = GUIContent::Temp(text);
    const int32_t id = GUIUtility::GetControlID(FocusType::Keyboard, position);
    DoTextField(position, id, content, true, -1, style, nullptr, u'\0');
    return content->get_text();
}

namespace
{
// Returns the same string when it fits or the limit is negative. The limit counts UTF-16 units,
// and a null text throws when a limit applies.
System::String* CutTo(System::String* text, int32_t maxLength)
{
    if (maxLength >= 0 && NotNull(text)->get_Length() > maxLength)
        return nabrix::StringNewUtf16(text->Chars(), maxLength);
    return text;
}
} // namespace

// Prepares the field's TextEditor for this event and passes on to the touch-screen handler. The
// edited text comes back through content, which the caller reads after the call.
void GUI::DoTextField(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                      GUIStyle* style, System::String* secureText, char16_t maskChar)
{
    NotNull(content);
    // Trimmed before the editor sees it, so the editor and the returned text agree on the limit.
    if (maxLength >= 0)
        content->set_text(CutTo(content->get_text(), maxLength));
    GUIUtility::CheckOnGUI();
    // The editor is looked up by control ID, which is how the open keyboard is found again in
    // later events. The ID must therefore stay the same from one pass to the next.
    TextEditor* editor = GUIStateObjects::GetStateObject<TextEditor>(id);
    // The caller owns the text and may have changed it since the last event, so the editor is
    // brought up to date each time, along with its rectangle and style.
    editor->content->set_text(content->get_text());
    editor->SaveBackup();
    editor->position = position;
    editor->style = style;
    editor->multiline = multiline;
    editor->controlID = id;
    // Has to follow the text assignment, since the new text may be shorter than the one the
    // editor's positions were set for.
    editor->ClampPos();
    if (GUIUtility::get_keyboardControl() == id && Current()->get_type() != EventType::Layout)
        editor->UpdateScrollOffsetIfNeeded();
    HandleTextFieldEventForTouchscreen(position, id, content, multiline, maxLength, style, secureText,
                                       maskChar, editor);
}

// Typing happens in the on-screen keyboard, not here: a press opens it, and each Repaint copies
// its text back. Other events leave content as it is.
void GUI::HandleTextFieldEventForTouchscreen(Rect position, int32_t id, GUIContent* content, bool multiline,
                                             int32_t maxLength, GUIStyle* style, System::String* secureText,
                                             char16_t maskChar, TextEditor* editor)
{
    VelmoEngine::Event* e = Current();
    switch (e->get_type())
    {
    case EventType::Repaint:
    {
        if (TouchScreenKeyboard* keyboard = editor->keyboardOnScreen)
        {
            // The limit is applied again because the keyboard's text has not passed through
            // DoTextField's trimming.
            content->set_text(CutTo(keyboard->get_text(), maxLength));
            // The text flows back while the user types, but the changed flag is raised just once,
            // when the keyboard is finished. Clearing the reference ends the copying.
            if (keyboard->get_done())
            {
                editor->keyboardOnScreen = nullptr;
                set_changed(true);
            }
        }
        // The mask replaces the text for the draw alone; without restoring it, the caller would
        // get the mask characters back as the password.
        nabrix::Ref<System::String> saved = content->get_text();
        if (secureText != nullptr)
            content->set_text(PasswordFieldGetStrToShow(saved, maskChar));
        NotNull(style)->Draw(position, content, id, false);
        content->set_text(saved);
        break;
    }
    case EventType::MouseDown:
    {
        if (!position.Contains(e->get_mousePosition()))
            break;
        GUIUtility::set_hotControl(id);
        // Detaches the keyboard from the previously pressed field, so that field stops copying
        // text now meant for this one. -1 stands for no earlier field.
        if (hotTextField != -1 && hotTextField != id)
            GUIStateObjects::GetStateObject<TextEditor>(hotTextField)->keyboardOnScreen = nullptr;
        hotTextField = id;
        if (GUIUtility::get_keyboardControl() != id)
            GUIUtility::set_keyboardControl(id);
        // With secureText the keyboard starts from the real password instead of the content, and
        // the last argument switches it to secure entry.
        editor->keyboardOnScreen = TouchScreenKeyboard::Open(
            secureText != nullptr ? secureText : content->get_text().Get(), TouchScreenKeyboardType::Default,
            true, multiline, secureText != nullptr);
        e->Use();
        break;
    }
    default:
        break;
    }
}

nabrix::Ref<System::String> GUI::PasswordFieldGetStrToShow(System::String* password, char16_t maskChar)
{
    const EventType type = Current()->get_type();
    // For other event types the real text is returned, so the result is not masked under all
    // conditions.
    if (type != EventType::Repaint && type != EventType::MouseDown)
        return password;
    const int32_t length = NotNull(password)->get_Length();
    // One mask character per UTF-16 unit, so "abc" with '*' shows as "***".
    std::u16string masked(size_t(length), maskChar);
    return nabrix::StringNewUtf16(masked.data(), length);
}

// ---------------------------------------------------------------- groups and scroll views

namespace
{
using ScrollViewStack = System::Collections::Generic::Stack<VelmoEngine::ScrollViewState*>;

// Creates the stack on first use. The field is declared as a plain Object, so the unchecked cast
// relies on it holding a stack made here.
ScrollViewStack* ScrollViews()
{
    if (GUI::s_ScrollViewStates == nullptr)
        GUI::s_ScrollViewStates = nabrix::New<ScrollViewStack>();
    return static_cast<ScrollViewStack*>(GUI::s_ScrollViewStates);
}

float ClampLowFirst(float value, float low, float high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}
} // namespace

void GUI::BeginGroup(Rect position)
{
    // The shared none objects tell the full overload that there is nothing to draw.
    BeginGroup(position, GUIContent::none, GUIStyle::get_none());
}

void GUI::BeginGroup(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::CheckOnGUI();
    const int32_t id = GUIUtility::GetControlID(beginGroupHash, FocusType::Passive);
    // Compared by pointer: a group with neither content nor style draws nothing and does not claim
    // the mouse, so it is invisible to input behind it.
    if (content != GUIContent::none || style != GUIStyle::get_none().Get())
    {
        VelmoEngine::Event* e = Current();
        if (e->get_type() == EventType::Repaint)
            NotNull(style)->Draw(position, content, id);
        else if (position.Contains(e->get_mousePosition()))
            GUIUtility::set_mouseUsed(true);
    }
    // Pushed for each event type, not just Repaint, and undone by EndGroup, so the two calls must
    // be paired in every pass.
    GUIClip::Push(position, Vector2{0, 0}, Vector2{0, 0}, false);
}

void GUI::EndGroup()
{
    GUIClip::Pop();
}

Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect)
{
    nabrix::Ref<GUIStyle> hs = get_skin()->m_horizontalScrollbar;
    nabrix::Ref<GUIStyle> vs = get_skin()->m_verticalScrollbar;
    nabrix::Ref<GUIStyle> background = get_skin()->m_ScrollView;
    return BeginScrollView(position, scrollPosition, viewRect, false, false, hs, vs, background);
}

// Opens a clipped, scrolled area, runs its scrollbars and returns the new scroll position, which
// the caller must pass in again next time. Each call must be matched by EndScrollView, which pops
// both the state and the clip pushed here.
Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                             bool alwaysShowVertical, GUIStyle* hs, GUIStyle* vs, GUIStyle* background)
{
    GUIUtility::CheckOnGUI();
    const int32_t id = GUIUtility::GetControlID(scrollviewHash, FocusType::Passive);
    ScrollViewState* state = GUIStateObjects::GetStateObject<ScrollViewState>(id);
    // A wheel scroll from EndScrollView comes too late for that call's return value, so it is
    // stored and replaces the caller's position once, here.
    if (state->apply)
    {
        scrollPosition = state->scrollPosition;
        state->apply = false;
    }
    state->position = position;
    state->scrollPosition = scrollPosition;
    state->viewRect = viewRect;
    state->visibleRect = MakeRect(viewRect.m_XMin, viewRect.m_YMin, position.m_Width, position.m_Height);
    ScrollViews()->Push(state);
    Rect clip = position;
    VelmoEngine::Event* e = Current();
    GUIStyle* none = GUIStyle::get_none();
    // Takes the same three IDs as a Scroller: one slider and two repeat buttons. Standing in for a
    // hidden bar, it keeps the IDs of the following controls from shifting when a bar appears or
    // disappears.
    auto placeholderIDs = []
    {
        GUIUtility::GetControlID(sliderHash, FocusType::Passive);
        GUIUtility::GetControlID(repeatButtonHash, FocusType::Passive);
        GUIUtility::GetControlID(repeatButtonHash, FocusType::Passive);
    };
    const EventType type = e->get_type();
    if (type == EventType::Layout)
    {
        // Layout draws no bars and does not decide which are needed, so it reserves the IDs of
        // both.
        placeholderIDs();
        placeholderIDs();
    }
    else if (type != EventType::Used)
    {
        NotNull(hs);
        NotNull(vs);
        bool needsH = false, needsV = false;
        auto showHorizontal = [&]
        {
            state->visibleRect.m_Height =
                position.m_Height - hs->get_fixedHeight() + float(hs->get_margin()->get_top());
            clip.m_Height -= hs->get_fixedHeight() + float(hs->get_margin()->get_top());
            needsH = true;
        };
        if (alwaysShowHorizontal || viewRect.m_Width > position.m_Width)
            showHorizontal();
        // Compared with the clip height, which a horizontal bar has already reduced, so showing
        // that bar can make the vertical one necessary as well.
        if (alwaysShowVertical || viewRect.m_Height > clip.m_Height)
        {
            state->visibleRect.m_Width =
                position.m_Width - vs->get_fixedWidth() + float(vs->get_margin()->get_left());
            clip.m_Width -= vs->get_fixedWidth() + float(vs->get_margin()->get_left());
            needsV = true;
            // The reverse case: a vertical bar narrows the clip, and content that fitted may no
            // longer do so. A 100 by 210 view in a 100 by 200 area needs a vertical bar; with a
            // bar width of 15 and margin of 1 the clip is 84 wide, so the horizontal bar follows.
            if (!needsH && viewRect.m_Width > clip.m_Width)
                showHorizontal();
        }
        if (type == EventType::Repaint && background != none)
            NotNull(background)
                ->Draw(position, position.Contains(e->get_mousePosition()), false, needsH && needsV, false);
        if (needsH && hs != none)
            scrollPosition.x = HorizontalScrollbar(
                MakeRect(position.m_XMin, position.m_YMin + position.m_Height - hs->get_fixedHeight(),
                         clip.m_Width, hs->get_fixedHeight()),
                scrollPosition.x, clip.m_Width, 0, viewRect.m_Width, hs);
        else
        {
            placeholderIDs();
            // With a real style, no bar means the content fits, so the position returns to 0. With
            // the none style, the bar is hidden on purpose and scrolling still works: a 500-wide
            // view in a 200-wide area keeps positions from 0 to 300.
            scrollPosition.x = hs != none
                                   ? 0.0f
                                   : ClampLowFirst(scrollPosition.x, 0,
                                                   Mathf::Max(viewRect.m_Width - position.m_Width, 0.0f));
        }
        if (needsV && vs != none)
            scrollPosition.y = VerticalScrollbar(
                MakeRect(position.m_XMin + clip.m_Width + float(vs->get_margin()->get_left()),
                         position.m_YMin, vs->get_fixedWidth(), clip.m_Height),
                scrollPosition.y, clip.m_Height, 0, viewRect.m_Height, vs);
        else
        {
            placeholderIDs();
            scrollPosition.y = vs != none
                                   ? 0.0f
                                   : ClampLowFirst(scrollPosition.y, 0,
                                                   Mathf::Max(viewRect.m_Height - position.m_Height, 0.0f));
        }
    }
    // Shifts the contents so the scrolled point of viewRect lands on the clip's corner. The offset
    // is rounded to whole pixels, while the returned position keeps its fraction, so small
    // movements are not lost. A scroll of 10.4 with a view origin of 0 gives -10.
    GUIClip::Push(clip,
                  Vector2{RoundHalfAway(-scrollPosition.x - viewRect.m_XMin),
                          RoundHalfAway(-scrollPosition.y - viewRect.m_YMin)},
                  Vector2{0, 0}, false);
    return scrollPosition;
}

void GUI::EndScrollView()
{
    EndScrollView(true);
}

// Closes the innermost scroll view and, if asked, handles the wheel for it. Passing false leaves
// the wheel event for an enclosing view or a later control.
void GUI::EndScrollView(bool handleScrollWheel)
{
    ScrollViewState* state = ScrollViews()->Peek();
    GUIUtility::CheckOnGUI();
    // The clip must go before the mouse is read, because state->position was given in the
    // coordinates outside the scroll view.
    GUIClip::Pop();
    ScrollViews()->Pop();
    VelmoEngine::Event* e = Current();
    if (handleScrollWheel && e->get_type() == EventType::ScrollWheel &&
        state->position.Contains(e->get_mousePosition()))
    {
        const Vector2 delta = e->get_delta();
        // One unit of wheel delta scrolls by 20, so a delta of 3 moves the position by 60, held
        // between 0 and the part of the view that does not fit.
        state->scrollPosition.x = Mathf::Clamp(state->scrollPosition.x + delta.x * 20.0f, 0.0f,
                                               state->viewRect.m_Width - state->visibleRect.m_Width);
        state->scrollPosition.y = Mathf::Clamp(state->scrollPosition.y + delta.y * 20.0f, 0.0f,
                                               state->viewRect.m_Height - state->visibleRect.m_Height);
        // The caller already has this pass's position, so the flag asks the next BeginScrollView
        // with the same ID to return the new one.
        state->apply = true;
        // Inner views end first, so using the event here keeps the views around this one from
        // scrolling too.
        e->Use();
    }
}
