/*
 * Keeps a number between two limits and shows it by moving the anchors of a fill and a handle
 * inside their parent rectangles. Setters and pointer input end in Set, which clamps, rounds,
 * redraws and, if asked, raises the event. A press or drag runs through UpdateDrag, which turns a
 * screen point into a share from 0 to 1 and passes it to set_normalizedValue. Drawing and dragging
 * rely on cached parent rectangles, so the caches have to be refreshed before a redraw whenever
 * the fill or handle is replaced.
 */
#include "Managed/VelmoEngine.UI/Slider.h"

#include "Managed/VelmoEngine.UI/AxisMove.h"

#include "Managed/VelmoEngine.UI/ControlAttributes.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventInterfaces.h"
#include "Managed/VelmoEngine.UI/Image.h"
#include "Managed/VelmoEngine.UI/SetPropertyUtility.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Transform.h"

namespace Controls = VelmoEngine::UI::Controls;
using VelmoEngine::Mathf;
using VelmoEngine::Rect;
using VelmoEngine::RectTransformUtility;
using VelmoEngine::Vector2;
using VelmoEngine::EventSystems::IDragHandler;
using VelmoEngine::EventSystems::IInitializePotentialDragHandler;
using VelmoEngine::EventSystems::InputButton;
using VelmoEngine::UI::ICanvasElement;
using VelmoEngine::UI::Selectable;
using VelmoEngine::UI::Slider;
using SliderEvent = Slider::SliderEvent;
using EngineObject = VelmoEngine::Object;

namespace
{
// Uses the engine object's conversion to bool instead of a plain pointer test, so the engine
// decides what counts as present.
bool Alive(EngineObject* o)
{
    return EngineObject::op_Implicit(o);
}

// Returns a reference so that callers can write the chosen component as well as read it. Axis 0
// picks x, and other numbers pick y.
float& AxisOf(Vector2& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}
} // namespace

NABRIX_DEFINE_ENUM(VelmoEngine::UI::Slider::Direction, "VelmoEngine.UI", "VelmoEngine.UI", "Slider/Direction")
{
    b.Value("LeftToRight", 0);
    b.Value("RightToLeft", 1);
    b.Value("BottomToTop", 2);
    b.Value("TopToBottom", 3);
}

// UpdateVisuals and UpdateDrag cast an Axis to int32_t and pass it to AxisOf, so Horizontal has to
// stay 0.
NABRIX_DEFINE_ENUM(VelmoEngine::UI::Slider::Axis, "VelmoEngine.UI", "VelmoEngine.UI", "Slider/Axis")
{
    b.Value("Horizontal", 0);
    b.Value("Vertical", 1);
}

NABRIX_DEFINE_CLASS(SliderEvent, Slider::SliderEventBase, "VelmoEngine.UI", "VelmoEngine.UI",
                    "Slider/SliderEvent")
{
    b.Flags(nabrix::kTypeAttrSerializable);
}

NABRIX_DEFINE_CLASS(Slider, VelmoEngine::UI::Selectable, "VelmoEngine.UI", "VelmoEngine.UI", "Slider")
{
    using S = Slider;
    // For state that is worked out again at run time: cached references, the grab offset, the
    // tracker and the redraw guard. None of it belongs in saved data.
    constexpr uint16_t kTransient = nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized;
    constexpr uint16_t kProtected = nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig;
    b.Attribute<VelmoEngine::AddComponentMenu>(&Controls::Menu<"UI/Slider", 34>);
    b.Attribute<VelmoEngine::RequireComponent>(&Controls::RequireRectTransform);
    b.Implements<IDragHandler>();
    b.Implements<IInitializePotentialDragHandler>();
    b.Implements<ICanvasElement>();
    b.Field<&S::m_FillRect>("m_FillRect", nabrix::kFieldAttrPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_HandleRect>("m_HandleRect", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_Direction>("m_Direction", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_MinValue>("m_MinValue", nabrix::kFieldAttrPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_MaxValue>("m_MaxValue", nabrix::kFieldAttrPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_WholeNumbers>("m_WholeNumbers", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_Value>("m_Value", nabrix::kFieldAttrPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_OnValueChanged>("m_OnValueChanged", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_FillImage>("m_FillImage", kTransient);
    b.Field<&S::m_FillTransform>("m_FillTransform", kTransient);
    b.Field<&S::m_FillContainerRect>("m_FillContainerRect", kTransient);
    b.Field<&S::m_HandleTransform>("m_HandleTransform", kTransient);
    b.Field<&S::m_HandleContainerRect>("m_HandleContainerRect", kTransient);
    b.Field<&S::m_Offset>("m_Offset", kTransient);
    b.Field<&S::m_Tracker>("m_Tracker", kTransient);
    b.Field<&S::m_UpdatingVisuals>("m_UpdatingVisuals", kTransient);
    b.Constructor<&S::Ctor>();

    b.Override<&S::OnEnable>("OnEnable");
    b.Override<&S::OnDisable>("OnDisable");
    b.Override<&S::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange");
    b.Override<&S::FindSelectableOnLeft>("FindSelectableOnLeft");
    b.Override<&S::FindSelectableOnRight>("FindSelectableOnRight");
    b.Override<&S::FindSelectableOnUp>("FindSelectableOnUp");
    b.Override<&S::FindSelectableOnDown>("FindSelectableOnDown");
    b.Override<&S::OnMove>("OnMove");
    b.Override<&S::OnPointerDown>("OnPointerDown");
    b.Virtual<&S::Rebuild>("Rebuild");
    b.Virtual<&S::OnDrag>("OnDrag");
    b.Virtual<&S::OnInitializePotentialDrag>("OnInitializePotentialDrag");
    b.Virtual<&S::IsDestroyed>("IsDestroyed");
    b.Virtual<&S::get_transform>("get_transform");

    b.Method<&S::get_fillRect>("get_fillRect");
    b.Method<&S::set_fillRect>("set_fillRect");
    b.Method<&S::get_handleRect>("get_handleRect");
    b.Method<&S::set_handleRect>("set_handleRect");
    b.Method<&S::get_direction>("get_direction");
    b.Method<&S::set_direction>("set_direction");
    b.Method<&S::get_minValue>("get_minValue");
    b.Method<&S::set_minValue>("set_minValue");
    b.Method<&S::get_maxValue>("get_maxValue");
    b.Method<&S::set_maxValue>("set_maxValue");
    b.Method<&S::get_wholeNumbers>("get_wholeNumbers");
    b.Method<&S::set_wholeNumbers>("set_wholeNumbers");
    b.Method<&S::get_value>("get_value");
    b.Method<&S::set_value>("set_value");
    b.Method<&S::get_normalizedValue>("get_normalizedValue");
    b.Method<&S::set_normalizedValue>("set_normalizedValue");
    b.Method<&S::get_onValueChanged>("get_onValueChanged");
    b.Method<&S::set_onValueChanged>("set_onValueChanged");
    b.Method<&S::SetDirection>("SetDirection");
    b.Method<&S::get_stepSize>("get_stepSize", nabrix::kMethodAttrPrivate);
    b.Method<&S::get_axis>("get_axis", nabrix::kMethodAttrPrivate);
    b.Method<&S::get_reverseValue>("get_reverseValue", nabrix::kMethodAttrPrivate);
    // Set is overloaded, so its address alone would be ambiguous as a template argument; the cast
    // selects the overload to register.
    b.Method<static_cast<void (S::*)(float)>(&S::Set)>("Set", nabrix::kMethodAttrPrivate);
    b.Method<static_cast<void (S::*)(float, bool)>(&S::Set)>("Set", kProtected);
    b.Method<&S::UpdateCachedReferences>("UpdateCachedReferences", nabrix::kMethodAttrPrivate);
    b.Method<&S::UpdateVisuals>("UpdateVisuals", nabrix::kMethodAttrPrivate);
    b.Method<&S::UpdateDrag>("UpdateDrag", nabrix::kMethodAttrPrivate);
    b.Method<&S::MayDrag>("MayDrag", nabrix::kMethodAttrPrivate);
}

// A new slider runs from left to right over 0 to 1 and starts full, with the value at 1. The event
// is created here because Set invokes it without a null check.
void Slider::Ctor()
{
    m_Direction = Direction::LeftToRight;
    m_MinValue = 0.0f;
    m_MaxValue = 1.0f;
    m_Value = 1.0f;
    m_OnValueChanged = nabrix::New<SliderEvent>();
    Selectable::Ctor();
}

// ---------------------------------------------------------------- properties

void Slider::set_fillRect(VelmoEngine::RectTransform* value)
{
    if (SetPropertyUtility::SetClass(m_FillRect, value))
    {
        // The caches come first: UpdateVisuals reads m_FillContainerRect and m_FillImage, which
        // would otherwise still describe the former fill.
        UpdateCachedReferences();
        UpdateVisuals();
    }
}

void Slider::set_handleRect(VelmoEngine::RectTransform* value)
{
    if (SetPropertyUtility::SetClass(m_HandleRect, value))
    {
        // Same order as for the fill: the container has to belong to the new handle before
        // UpdateVisuals places the handle in it.
        UpdateCachedReferences();
        UpdateVisuals();
    }
}

void Slider::set_direction(Direction value)
{
    // The value is not touched. Only the axis and the end it is drawn from change, so a redraw is
    // enough and no event is raised.
    if (SetPropertyUtility::SetStruct(m_Direction, value))
        UpdateVisuals();
}

void Slider::set_minValue(float value)
{
    if (SetPropertyUtility::SetStruct(m_MinValue, value))
    {
        // Set clamps the value to the new limit and reports it if it moves: 2 on 0..10 becomes 3
        // when the minimum rises to 3. If the value holds, Set returns without drawing, yet its
        // share of the range has changed: 5 is 0.5 of 0..10 but about 0.29 of 3..10. The separate
        // UpdateVisuals covers that case.
        Set(m_Value);
        UpdateVisuals();
    }
}

void Slider::set_maxValue(float value)
{
    if (SetPropertyUtility::SetStruct(m_MaxValue, value))
    {
        // As with the minimum: on 0..10, lowering the maximum to 4 takes a value of 5 down to 4
        // and sends the event, while raising it to 20 keeps 5 and redraws it at 0.25.
        Set(m_Value);
        UpdateVisuals();
    }
}

void Slider::set_wholeNumbers(bool value)
{
    if (SetPropertyUtility::SetStruct(m_WholeNumbers, value))
    {
        // Turning the option on rounds the stored value, so 2.4 becomes 2 and is reported. Turning
        // it off does not bring the fraction back, as it was not kept.
        Set(m_Value);
        UpdateVisuals();
    }
}

float Slider::get_value()
{
    // m_Value is serialized and can be filled without passing through Set, so whole numbers are
    // rounded on reading too.
    return m_WholeNumbers ? Mathf::Round(m_Value) : m_Value;
}

float Slider::get_normalizedValue()
{
    // Limits that are practically equal leave no range to take a share of, so the position is
    // fixed at 0.
    if (Mathf::Approximately(m_MinValue, m_MaxValue))
        return 0.0f;
    return Mathf::InverseLerp(m_MinValue, m_MaxValue, get_value());
}

void Slider::set_normalizedValue(float value)
{
    // The inverse of get_normalizedValue, with the rounding and the event of set_value: 0.3 on
    // 0..8 gives 2.4, which is stored as 2 when whole numbers are on.
    set_value(Mathf::Lerp(m_MinValue, m_MaxValue, value));
}

void Slider::Set(float input, bool sendCallback)
{
    // Clamping comes before rounding: 12.7 on 0..10 is first cut to 10, and 7.6 passes through and
    // becomes 8 with whole numbers on.
    float newValue = Mathf::Clamp(input, m_MinValue, m_MaxValue);
    if (m_WholeNumbers)
        newValue = Mathf::Round(newValue);
    // An unchanged result ends the call with no redraw and no event. This also stops a listener
    // that writes the same value back from calling itself without end.
    if (m_Value == newValue)
        return;
    // Stored and drawn before the event goes out, so a listener that reads the slider finds the
    // new value.
    m_Value = newValue;
    UpdateVisuals();
    if (sendCallback)
        m_OnValueChanged->Invoke(newValue);
}

void Slider::SetDirection(Direction direction, bool includeRectLayouts)
{
    SetDirectionFlippingLayout(this, direction, includeRectLayouts);
}

// ---------------------------------------------------------------- life cycle

void Slider::OnEnable()
{
    Selectable::OnEnable();
    UpdateCachedReferences();
    // Brings the stored value within the limits without raising the event. Set returns early if
    // the value already fits, so the redraw below is still needed for the first display.
    Set(m_Value, false);
    UpdateVisuals();
}

void Slider::OnDisable()
{
    // Releases the anchors claimed in UpdateVisuals, so a disabled slider no longer counts as
    // driving them.
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Slider::OnRectTransformDimensionsChange()
{
    UIBehaviour::OnRectTransformDimensionsChange();
    UpdateVisuals();
}

// ---------------------------------------------------------------- showing the value

void Slider::UpdateCachedReferences()
{
    if (Alive(m_FillRect))
    {
        m_FillTransform = m_FillRect->get_transform();
        // An Image on the fill is optional: UpdateVisuals tests for it and moves the anchors when
        // there is none.
        m_FillImage = m_FillRect->GetComponent<Image>();
        VelmoEngine::Transform* parent = m_FillTransform->get_parent();
        if (Alive(parent))
            m_FillContainerRect = parent->GetComponent<VelmoEngine::RectTransform>();
    }
    else
    {
        // UpdateVisuals tests only the container before it uses m_FillRect, so a missing fill has
        // to clear the container here.
        m_FillContainerRect = nullptr;
        m_FillImage = nullptr;
    }
    if (Alive(m_HandleRect))
    {
        m_HandleTransform = m_HandleRect->get_transform();
        VelmoEngine::Transform* parent = m_HandleTransform->get_parent();
        if (Alive(parent))
            m_HandleContainerRect = parent->GetComponent<VelmoEngine::RectTransform>();
    }
    else
    {
        // With no handle container, UpdateVisuals skips the handle and UpdateDrag falls back to
        // the fill's container.
        m_HandleContainerRect = nullptr;
    }
}

void Slider::UpdateVisuals()
{
    // A fill or handle that is the slider's own rectangle (or a father of
    // it) reports each anchor move back as a change of the slider's
    // rectangle: that nested call is dropped, as the running one sets every
    // anchor anyway, so any wiring settles after one pass.
    if (m_UpdatingVisuals)
        return;
    // Lowers the guard on leaving the scope, even through an exception. A flag left set would drop
    // each later redraw.
    struct Running
    {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(m_UpdatingVisuals);
    // Earlier claims are dropped before the current rectangles are added again below, so a fill or
    // handle that has been replaced does not stay marked as driven.
    m_Tracker.Clear();
    const int32_t axis = (int32_t)get_axis();
    const float nv = get_normalizedValue();
    if (Alive(m_FillContainerRect))
    {
        m_Tracker.Add(this, m_FillRect, VelmoEngine::DrivenTransformProperties::Anchors);
        // Starts from anchors that span the whole container, then narrows the slider's axis only.
        // At a share of 0.3 the normal direction sets the maximum to 0.3, filling 0..0.3; the
        // reversed one sets the minimum to 0.7, filling 0.7..1. A filled image keeps the full span
        // and shows the share through its fill amount instead.
        Vector2 anchorMin{0, 0};
        Vector2 anchorMax{1, 1};
        Image* fillImage = m_FillImage;
        if (Alive(fillImage) && fillImage->get_type() == Image::Type::Filled)
            fillImage->set_fillAmount(nv);
        else if (get_reverseValue())
            AxisOf(anchorMin, axis) = 1.0f - nv;
        else
            AxisOf(anchorMax, axis) = nv;
        m_FillRect->set_anchorMin(anchorMin);
        m_FillRect->set_anchorMax(anchorMax);
    }
    if (Alive(m_HandleContainerRect))
    {
        m_Tracker.Add(this, m_HandleRect, VelmoEngine::DrivenTransformProperties::Anchors);
        Vector2 anchorMin{0, 0};
        Vector2 anchorMax{1, 1};
        // Both anchors on the axis get the same number, so the handle sits at a point instead of
        // stretching: at 0.3, or at 0.7 when reversed. Across the axis it still spans the
        // container.
        AxisOf(anchorMin, axis) = AxisOf(anchorMax, axis) = get_reverseValue() ? 1.0f - nv : nv;
        m_HandleRect->set_anchorMin(anchorMin);
        m_HandleRect->set_anchorMax(anchorMax);
    }
}

// ---------------------------------------------------------------- pointer and moves

bool Slider::MayDrag(PointerEventData* eventData)
{
    // The event is looked at last, so an inactive or non-interactable slider answers false without
    // touching it.
    return UIBehaviour::IsActiveVirtual(this) && nabrix::CallVirtual<&Selectable::IsInteractable>(this) &&
           nabrix::Checked(eventData)->get_button() == InputButton::Left;
}

void Slider::UpdateDrag(PointerEventData* eventData, VelmoEngine::Camera* cam)
{
    // The handle's container comes first, so the pointer is measured in the area the handle moves
    // in. A slider with only a fill uses the fill's container, and one with neither ignores the
    // pointer.
    VelmoEngine::RectTransform* clickRect =
        Alive(m_HandleContainerRect) ? m_HandleContainerRect.Get() : m_FillContainerRect.Get();
    const int32_t axis = (int32_t)get_axis();
    if (!Alive(clickRect))
        return;
    Rect area = clickRect->get_rect();
    Vector2 size = area.get_size();
    // The size is a divisor below. Written as a negated comparison, the test refuses NaN as well
    // as zero and negative sizes.
    if (!(AxisOf(size, axis) > 0.0f))
        return;
    Vector2 localCursor{};
    // If the screen point cannot be mapped onto the rectangle, the value stays as it is.
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, eventData->get_position(), cam,
                                                                  localCursor))
        return;
    // Local coordinates count from the pivot, so the area's x and y are subtracted to measure from
    // its lower left corner, and then the grab offset is taken off. With an area from -100 that is
    // 200 wide, a cursor at -40 and an offset of 10, this gives 50 and a share of 0.25, or 0.75
    // when reversed. Clamp01 holds a pointer outside the area at the nearer end.
    Vector2 p{localCursor.x - area.get_x() - m_Offset.x, localCursor.y - area.get_y() - m_Offset.y};
    float t = Mathf::Clamp01(AxisOf(p, axis) / AxisOf(size, axis));
    set_normalizedValue(get_reverseValue() ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData* eventData)
{
    // A refused press does not reach the base class either, so it has no effect on the
    // selectable's own state.
    if (!MayDrag(eventData))
        return;
    Selectable::OnPointerDown(eventData);
    // Cleared on each accepted press, so an offset left by an earlier grab of the handle cannot
    // shift a press on the track.
    m_Offset = Vector2{0, 0};
    if (Alive(m_HandleContainerRect) &&
        RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->get_position(),
                                                           eventData->get_enterEventCamera()))
    {
        // Pressing the handle leaves the value alone and only remembers where it was grabbed, in
        // the handle's own coordinates. UpdateDrag subtracts this, so the handle does not jump to
        // centre itself under the pointer. A press elsewhere takes the other branch and moves the
        // value at once.
        Vector2 localMousePos{};
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(
                m_HandleRect, eventData->get_position(), eventData->get_pressEventCamera(), localMousePos))
            m_Offset = localMousePos;
    }
    else
    {
        UpdateDrag(eventData, eventData->get_pressEventCamera());
    }
}

void Slider::OnDrag(PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    // The press camera serves for the whole drag, so the cursor is measured through the same
    // camera as m_Offset was.
    UpdateDrag(eventData, eventData->get_pressEventCamera());
}

void Slider::OnInitializePotentialDrag(PointerEventData* eventData)
{
    // With the threshold off, a drag starts at the first movement instead of after the event
    // system's minimum distance, so small changes of the value are possible.
    nabrix::Checked(eventData)->set_useDragThreshold(false);
}

void Slider::OnMove(AxisEventData* eventData)
{
    MoveAlongAxis(this, eventData);
}

nabrix::Ref<Selectable> Slider::FindSelectableOnLeft()
{
    // Null means no neighbour, so a horizontal move that is kept for the value does not also carry
    // the selection away. The flag is true for left and right, false for up and down.
    return KeepsMovesForValue(this, true) ? nullptr : Selectable::FindSelectableOnLeft();
}

nabrix::Ref<Selectable> Slider::FindSelectableOnRight()
{
    return KeepsMovesForValue(this, true) ? nullptr : Selectable::FindSelectableOnRight();
}

nabrix::Ref<Selectable> Slider::FindSelectableOnUp()
{
    return KeepsMovesForValue(this, false) ? nullptr : Selectable::FindSelectableOnUp();
}

nabrix::Ref<Selectable> Slider::FindSelectableOnDown()
{
    return KeepsMovesForValue(this, false) ? nullptr : Selectable::FindSelectableOnDown();
}
