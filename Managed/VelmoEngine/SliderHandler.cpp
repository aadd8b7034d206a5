/*
 * Runs one slider or scrollbar for one GUI event and returns its new value. Handle picks the
 * method for the event type: a press takes hot control and starts either a drag or paging, drags
 * move the value, a release gives hot control up, and a repaint draws and repeats paging while the
 * trough is held. Drag data lives in the SliderState kept for the control id, while the paging
 * side and next step time are shared through GUI. ThumbRect and ValuesPerPixel supply the geometry
 * that converts between pixels and values, for ranges running in either direction.
 */
#include "Managed/VelmoEngine/SliderHandler.h"

#include "Managed/VelmoEngine/Event.h"
#include "Managed/VelmoEngine/GUI.h"
#include "Managed/VelmoEngine/GUIContent.h"
#include "Managed/VelmoEngine/GUIStateObjects.h"
#include "Managed/VelmoEngine/GUIStyle.h"
#include "Managed/VelmoEngine/GUIUtility.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/RectOffset.h"

using VelmoEngine::EventType;
using VelmoEngine::GUI;
using VelmoEngine::GUIUtility;
using VelmoEngine::Rect;
using VelmoEngine::SliderHandler;
using VelmoEngine::SliderState;

namespace
{
// The first repeat of a held trough or arrow, then the ones after it.
constexpr double kFirstRepeatDelay = 0.25;
constexpr double kRepeatInterval = 0.03;

// Raises the managed null reference exception when no event is being processed, so the callers
// need no check of their own.
VelmoEngine::Event* Current()
{
    VelmoEngine::Event* e = VelmoEngine::Event::get_current();
    if (e == nullptr)
        nabrix::Throw<System::NullReferenceException>(nullptr);
    return e;
}

Rect MakeRect(float x, float y, float width, float height)
{
    Rect r{};
    r.Set(x, y, width, height);
    return r;
}
} // namespace

NABRIX_DEFINE_CLASS(SliderState, System::Object, "VelmoEngine", "VelmoEngine", "SliderState")
{
    b.Field<&SliderState::dragStartPos>("dragStartPos");
    b.Field<&SliderState::dragStartValue>("dragStartValue");
    b.Field<&SliderState::isDragging>("isDragging");
}

NABRIX_DEFINE_VALUETYPE(SliderHandler, "VelmoEngine", "VelmoEngine", "SliderHandler")
{
    using H = SliderHandler;
    const uint16_t kPrivate = nabrix::kFieldAttrPrivate;
    b.Field<&H::position>("position", kPrivate);
    b.Field<&H::currentValue>("currentValue", kPrivate);
    b.Field<&H::size>("size", kPrivate);
    b.Field<&H::start>("start", kPrivate);
    b.Field<&H::end>("end", kPrivate);
    b.Field<&H::slider>("slider", kPrivate);
    b.Field<&H::thumb>("thumb", kPrivate);
    b.Field<&H::horiz>("horiz", kPrivate);
    b.Field<&H::id>("id", kPrivate);
    b.Constructor<&H::Ctor>();
    b.Method<&H::Handle>("Handle");
}

void SliderHandler::Ctor(Rect position_, float currentValue_, float size_, float start_, float end_,
                         GUIStyle* slider_, GUIStyle* thumb_, bool horiz_, int32_t id_)
{
    position = position_;
    currentValue = currentValue_;
    size = size_;
    start = start_;
    end = end_;
    slider = slider_;
    thumb = thumb_;
    horiz = horiz_;
    id = id_;
}

// Without both styles there is nothing to measure or draw, so the value passes through unchanged.
float SliderHandler::Handle()
{
    if (slider == nullptr || thumb == nullptr)
        return currentValue;
    switch (CurrentEventType())
    {
    case EventType::MouseDown:
        return OnMouseDown();
    case EventType::MouseDrag:
        return OnMouseDrag();
    case EventType::MouseUp:
        return OnMouseUp();
    case EventType::Repaint:
        return OnRepaint();
    default:
        return currentValue;
    }
}

EventType SliderHandler::CurrentEventType()
{
    return Current()->GetTypeForControl(id);
}

// A size of 0 leaves no page to move by, so such a slider jumps to the pointer instead.
bool SliderHandler::SupportsPageMovements()
{
    return size != 0 && GUI::get_usePageScrollbars();
}

float SliderHandler::MinValue()
{
    return Mathf::Min(start, end);
}

// The value marks the lower edge of the visible part, so it stops `size` short of the top. A range
// of 0 to 100 with size 20 gives 0 to 80, and so does 100 to 0.
float SliderHandler::MaxValue()
{
    return Mathf::Max(start, end) - size;
}

float SliderHandler::Clamp(float value)
{
    return Mathf::Clamp(value, MinValue(), MaxValue());
}

SliderState* SliderHandler::State()
{
    return GUIStateObjects::GetStateObject<SliderState>(id);
}

// Relative to the slider's corner along its axis, unlike ThumbRect, which is in the same
// coordinates as `position`.
float SliderHandler::MousePosition()
{
    const Vector2 mouse = Current()->get_mousePosition();
    return horiz ? mouse.x - position.get_x() : mouse.y - position.get_y();
}

// The part of the thumb's length that does not depend on `size`. ValuesPerPixel takes it off the
// track, so the thumb at the greatest value still ends inside the padding.
float SliderHandler::ThumbSize()
{
    if (horiz)
        return thumb->get_fixedWidth() != 0 ? thumb->get_fixedWidth()
                                            : float(thumb->get_padding()->get_horizontal());
    return thumb->get_fixedHeight() != 0 ? thumb->get_fixedHeight()
                                         : float(thumb->get_padding()->get_vertical());
}

// The result is pixels per unit of value: 200 free pixels over a range of 0 to 100 give 2. Callers
// multiply by it to get pixels and divide by it to get values. It is negative when start is above
// end, and start must differ from end.
float SliderHandler::ValuesPerPixel()
{
    if (horiz)
        return (position.get_width() - float(slider->get_padding()->get_horizontal()) - ThumbSize()) /
               (end - start);
    return (position.get_height() - float(slider->get_padding()->get_vertical()) - ThumbSize()) /
           (end - start);
}

// With start 0, end 100, size 20, a scale of 2 and a ThumbSize of 10, value 30 puts the thumb 60
// pixels along with a length of 50. Reversed to 100 to 0 the scale is -2, so the offset is
// measured from v + size, (30 + 20 - 100) * -2 = 100, and size * vpp is subtracted to keep the
// length at 50.
Rect SliderHandler::ThumbRect()
{
    // An empty range has no pixel scale; its thumb sits at the start.
    const float vpp = IsEmptySlider() ? 0.0f : ValuesPerPixel();
    const float v = ClampedCurrentValue();
    nabrix::Ref<RectOffset> padding = slider->get_padding();
    if (horiz)
    {
        if (start < end)
            return MakeRect((v - start) * vpp + position.get_x() + float(padding->get_left()),
                            position.get_y() + float(padding->get_top()), size * vpp + ThumbSize(),
                            position.get_height() - float(padding->get_vertical()));
        if (IsEmptySlider())
            return MakeRect(position.get_x() + float(padding->get_left()),
                            position.get_y() + float(padding->get_top()), ThumbSize(),
                            position.get_height() - float(padding->get_vertical()));
        return MakeRect((v + size - start) * vpp + position.get_x() + float(padding->get_left()),
                        position.get_y(), ThumbSize() - size * vpp, position.get_height());
    }
    if (start < end)
        return MakeRect(position.get_x() + float(padding->get_left()),
                        (v - start) * vpp + position.get_y() + float(padding->get_top()),
                        position.get_width() - float(padding->get_horizontal()), size * vpp + ThumbSize());
    return MakeRect(position.get_x() + float(padding->get_left()),
                    (v + size - start) * vpp + position.get_y() + float(padding->get_top()),
                    position.get_width() - float(padding->get_horizontal()), ThumbSize() - size * vpp);
}

// Widens a small thumb to at least 12 pixels each way for grabbing, centred on what is drawn. A
// thumb 4 wide at x 50 is grabbed from 46 to 58.
Rect SliderHandler::ThumbSelectionRect()
{
    Rect r = ThumbRect();
    constexpr float kMinGrab = 12.0f;
    if (r.get_width() < kMinGrab)
    {
        // The shift needs the old width, so it comes before the width is changed.
        r.set_x(r.get_x() - (kMinGrab - r.get_width()) / 2);
        r.set_width(kMinGrab);
    }
    if (r.get_height() < kMinGrab)
    {
        r.set_y(r.get_y() - (kMinGrab - r.get_height()) / 2);
        r.set_height(kMinGrab);
    }
    return r;
}

// Records where the drag began; OnMouseDrag works from this pair instead of adding up small
// movements, so rounding does not build up.
void SliderHandler::StartDraggingWithValue(float dragStartValue)
{
    SliderState* state = State();
    state->dragStartPos = MousePosition();
    state->dragStartValue = dragStartValue;
    state->isDragging = true;
}

float SliderHandler::ValueForCurrentMousePosition()
{
    const Rect thumbRect = ThumbRect();
    const float extent = horiz ? thumbRect.m_Width : thumbRect.m_Height;
    return (MousePosition() - extent * 0.5f) / ValuesPerPixel() + start - size * 0.5f;
}

// The thumb's far edge, made relative to the slider so that it can be compared with MousePosition.
float SliderHandler::PageUpMovementBound()
{
    Rect thumbRect = ThumbRect();
    return horiz ? thumbRect.get_xMax() - position.get_x() : thumbRect.get_yMax() - position.get_y();
}

float SliderHandler::PageMovementValue()
{
    // A page is nine tenths of the visible size, so a little of the old view remains. With size 10
    // and value 50, a press before the thumb gives 41 and one after it 59. The sign flips for a
    // reversed range, so that the thumb still moves towards the pointer.
    float step = size * 0.9f * (start > end ? -1.0f : 1.0f);
    if (MousePosition() <= PageUpMovementBound())
        return Clamp(currentValue - step);
    return Clamp(currentValue + step);
}

int32_t SliderHandler::CurrentScrollTroughSide()
{
    const Vector2 mouse = Current()->get_mousePosition();
    const Rect thumbRect = ThumbRect();
    const float along = horiz ? mouse.x : mouse.y;
    const float edge = horiz ? thumbRect.m_XMin : thumbRect.m_YMin;
    // The values -1 and 1 leave 0 free to mean that no trough is being held.
    return along <= edge ? -1 : 1;
}

float SliderHandler::OnMouseDown()
{
    // An empty range is refused here because the pixel scale would divide by zero.
    if (!position.Contains(Current()->get_mousePosition()) || IsEmptySlider())
        return currentValue;
    GUI::scrollTroughSide = 0;
    // Hot control is how the later drag, release and repaint events recognise this slider as the
    // pressed one.
    GUIUtility::set_hotControl(id);
    Current()->Use();
    if (ThumbSelectionRect().Contains(Current()->get_mousePosition()))
    {
        StartDraggingWithValue(ClampedCurrentValue());
        // Grabbing the thumb does not alter the value yet, so GUI is not marked as changed.
        return currentValue;
    }
    GUI::set_changed(true);
    if (SupportsPageMovements())
    {
        // Clears what an earlier drag on this id may have left, so that moving the mouse while
        // paging does not drag.
        State()->isDragging = false;
        GUI::nextScrollStepTime = GUI::Internal_GetScrollClock() + kFirstRepeatDelay;
        GUI::scrollTroughSide = CurrentScrollTroughSide();
        return PageMovementValue();
    }
    const float value = ValueForCurrentMousePosition();
    // The drag starts from the unclamped value, while the caller receives the clamped one.
    StartDraggingWithValue(value);
    return Clamp(value);
}

float SliderHandler::OnMouseDrag()
{
    if (GUIUtility::get_hotControl() != id)
        return currentValue;
    SliderState* state = State();
    if (!state->isDragging)
        return currentValue;
    GUI::set_changed(true);
    Current()->Use();
    // Movement since the press is converted to value: from 20, a move of 30 pixels at a scale of 2
    // gives 35.
    return Clamp(state->dragStartValue + (MousePosition() - state->dragStartPos) / ValuesPerPixel());
}

float SliderHandler::OnMouseUp()
{
    if (GUIUtility::get_hotControl() == id)
    {
        Current()->Use();
        GUIUtility::set_hotControl(0);
    }
    return currentValue;
}

float SliderHandler::OnRepaint()
{
    slider->Draw(position, GUIContent::none, id);
    thumb->Draw(ThumbRect(), GUIContent::none, id);
    const Vector2 mouse = Current()->get_mousePosition();
    if (GUIUtility::get_hotControl() != id || !position.Contains(mouse) || IsEmptySlider())
        return currentValue;
    if (ThumbRect().Contains(mouse))
    {
        // While paging, the thumb has now reached the pointer, so the hold ends. During a drag the
        // side is 0 and hot control is kept.
        if (GUI::scrollTroughSide != 0)
            GUIUtility::set_hotControl(0);
        return currentValue;
    }
    const double now = GUI::Internal_GetScrollClock();
    if (now < GUI::nextScrollStepTime)
        return currentValue;
    // Paging pauses while the pointer is on the other side of the thumb from where it was pressed,
    // so the thumb does not swing back and forth.
    if (CurrentScrollTroughSide() != GUI::scrollTroughSide)
        return currentValue;
    // Counted from now, not from the missed time, so a slow frame is not followed by a burst of
    // steps.
    GUI::nextScrollStepTime = now + kRepeatInterval;
    if (SupportsPageMovements())
    {
        State()->isDragging = false;
        GUI::set_changed(true);
        return PageMovementValue();
    }
    return ClampedCurrentValue();
}
