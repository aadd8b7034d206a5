/*
 * Turns presses, drags and axis moves into a value from 0 to 1 and shows it by placing the
 * handle's anchors inside its parent rect. Value changes from dragging, paging and set_value meet
 * in Set, which clamps, redraws through UpdateVisuals and then raises the event. Drawing and
 * dragging both depend on m_ContainerRect, so UpdateCachedReferences has to run before them
 * whenever the handle changes or the component is enabled. A press starts the ClickRepeat
 * coroutine, and the shared flag isPointerDownAndNotDragging ends it once a drag begins or the
 * pointer is released. The definition blocks at the top publish the types and members by name to
 * the managed type system.
 */
#include "Managed/VelmoEngine.UI/Scrollbar.h"

#include "Managed/VelmoEngine.UI/AxisMove.h"

#include "Managed/VelmoEngine.UI/ControlAttributes.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventInterfaces.h"
#include "Managed/VelmoEngine.UI/SetPropertyUtility.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

namespace Controls = VelmoEngine::UI::Controls;
using VelmoEngine::Mathf;
using VelmoEngine::Rect;
using VelmoEngine::RectTransformUtility;
using VelmoEngine::Vector2;
using VelmoEngine::EventSystems::IBeginDragHandler;
using VelmoEngine::EventSystems::IDragHandler;
using VelmoEngine::EventSystems::IInitializePotentialDragHandler;
using VelmoEngine::EventSystems::InputButton;
using VelmoEngine::UI::ICanvasElement;
using VelmoEngine::UI::Scrollbar;
using VelmoEngine::UI::Selectable;
using VelmoEngine::UI::SetPropertyUtility;
using ScrollEvent = Scrollbar::ScrollEvent;
using EngineObject = VelmoEngine::Object;

namespace
{
// Asks the engine's own conversion to bool rather than comparing the pointer with null, so the
// engine decides what counts as an existing object.
bool Alive(EngineObject* o)
{
    return EngineObject::op_Implicit(o);
}

// Returns a reference so that UpdateVisuals can assign to one component of an anchor. Zero picks x
// and anything else y, which matches Axis::Horizontal being 0 and Axis::Vertical being 1.
float& AxisOf(Vector2& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}
} // namespace

// The numbers repeat those of the enum in the header, and the two lists have to change together.
// m_Direction is a serialized field of this type, so renumbering would also change the meaning of
// stored values.
NABRIX_DEFINE_ENUM(VelmoEngine::UI::Scrollbar::Direction, "VelmoEngine.UI", "VelmoEngine.UI",
                   "Scrollbar/Direction")
{
    b.Value("LeftToRight", 0);
    b.Value("RightToLeft", 1);
    b.Value("BottomToTop", 2);
    b.Value("TopToBottom", 3);
}

NABRIX_DEFINE_ENUM(VelmoEngine::UI::Scrollbar::Axis, "VelmoEngine.UI", "VelmoEngine.UI", "Scrollbar/Axis")
{
    b.Value("Horizontal", 0);
    b.Value("Vertical", 1);
}

NABRIX_DEFINE_CLASS(ScrollEvent, Scrollbar::ScrollEventBase, "VelmoEngine.UI", "VelmoEngine.UI",
                    "Scrollbar/ScrollEvent")
{
    b.Flags(nabrix::kTypeAttrSerializable);
}

NABRIX_DEFINE_CLASS(Scrollbar, VelmoEngine::UI::Selectable, "VelmoEngine.UI", "VelmoEngine.UI", "Scrollbar")
{
    using S = Scrollbar;
    // Marks run-time state that is not saved with the component. The container, for instance, is
    // found again in OnEnable.
    constexpr uint16_t kTransient = nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized;
    constexpr uint16_t kProtected = nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig;
    b.Attribute<VelmoEngine::AddComponentMenu>(&Controls::Menu<"UI/Scrollbar", 32>);
    b.Attribute<VelmoEngine::RequireComponent>(&Controls::RequireRectTransform);
    b.Implements<IBeginDragHandler>();
    b.Implements<IDragHandler>();
    b.Implements<IInitializePotentialDragHandler>();
    b.Implements<ICanvasElement>();
    // Private to scripts but still saved, because SerializeField is attached. The same pairing is
    // used for the five fields that follow.
    b.Field<&S::m_HandleRect>("m_HandleRect", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_Direction>("m_Direction", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_Value>("m_Value", nabrix::kFieldAttrPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_Size>("m_Size", nabrix::kFieldAttrPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_NumberOfSteps>("m_NumberOfSteps", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_OnValueChanged>("m_OnValueChanged", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_ContainerRect>("m_ContainerRect", kTransient);
    b.Field<&S::m_Offset>("m_Offset", kTransient);
    b.Field<&S::m_Tracker>("m_Tracker", kTransient);
    b.Field<&S::m_PointerDownRepeat>("m_PointerDownRepeat", kTransient);
    b.Field<&S::isPointerDownAndNotDragging>("isPointerDownAndNotDragging", kTransient);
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
    b.Override<&S::OnPointerUp>("OnPointerUp");
    // Registered with Virtual rather than Override, as are the next five: these answer the
    // interfaces listed above and do not replace a method that Selectable registers.
    b.Virtual<&S::Rebuild>("Rebuild");
    b.Virtual<&S::OnBeginDrag>("OnBeginDrag");
    b.Virtual<&S::OnDrag>("OnDrag");
    b.Virtual<&S::OnInitializePotentialDrag>("OnInitializePotentialDrag");
    b.Virtual<&S::IsDestroyed>("IsDestroyed");
    b.Virtual<&S::get_transform>("get_transform");

    b.Method<&S::get_handleRect>("get_handleRect");
    b.Method<&S::set_handleRect>("set_handleRect");
    b.Method<&S::get_direction>("get_direction");
    b.Method<&S::set_direction>("set_direction");
    b.Method<&S::get_value>("get_value");
    b.Method<&S::set_value>("set_value");
    b.Method<&S::get_size>("get_size");
    b.Method<&S::set_size>("set_size");
    b.Method<&S::get_numberOfSteps>("get_numberOfSteps");
    b.Method<&S::set_numberOfSteps>("set_numberOfSteps");
    b.Method<&S::get_onValueChanged>("get_onValueChanged");
    b.Method<&S::set_onValueChanged>("set_onValueChanged");
    b.Method<&S::SetDirection>("SetDirection");
    b.Method<&S::get_stepSize>("get_stepSize", nabrix::kMethodAttrPrivate);
    b.Method<&S::get_axis>("get_axis", nabrix::kMethodAttrPrivate);
    b.Method<&S::get_reverseValue>("get_reverseValue", nabrix::kMethodAttrPrivate);
    // Set has two overloads, so the cast is needed to say which address is meant. The one-argument
    // form is private and forwards with the callback turned on.
    b.Method<static_cast<void (S::*)(float)>(&S::Set)>("Set", nabrix::kMethodAttrPrivate);
    b.Method<static_cast<void (S::*)(float, bool)>(&S::Set)>("Set", kProtected);
    b.Method<&S::UpdateCachedReferences>("UpdateCachedReferences", nabrix::kMethodAttrPrivate);
    b.Method<&S::UpdateVisuals>("UpdateVisuals", nabrix::kMethodAttrPrivate);
    b.Method<&S::UpdateDrag>("UpdateDrag", nabrix::kMethodAttrPrivate);
    b.Method<&S::MayDrag>("MayDrag", nabrix::kMethodAttrPrivate);
    b.Method<&S::ClickRepeat>("ClickRepeat", kProtected);
}

// Fields get their defaults before the base constructor runs, the order C# gives to field
// initialisers. With these defaults the handle covers 0.8 to 1.0 of the track: movement is 1 * (1
// - 0.2) = 0.8. The event object is created here because Set invokes it without a null check.
void Scrollbar::Ctor()
{
    m_Direction = Direction::LeftToRight;
    m_Value = 1.0f;
    m_Size = 0.2f;
    m_NumberOfSteps = 0;
    m_OnValueChanged = nabrix::New<ScrollEvent>();
    Selectable::Ctor();
}

// ---------------------------------------------------------------- properties

void Scrollbar::set_handleRect(VelmoEngine::RectTransform* value)
{
    if (SetPropertyUtility::SetClass(m_HandleRect, value))
    {
        // The container is the parent of the new handle, so it must be looked up before drawing.
        // Otherwise the new handle would be placed on the strength of the old one's parent.
        UpdateCachedReferences();
        UpdateVisuals();
    }
}

void Scrollbar::set_direction(Direction value)
{
    // Only the drawing changes. The value stays the same and no event is raised, so a handle at
    // the left end for value 0 moves to the right end under RightToLeft.
    if (SetPropertyUtility::SetStruct(m_Direction, value))
        UpdateVisuals();
}

float Scrollbar::get_value()
{
    // Rounds to the nearest of the evenly spaced steps. With 5 steps a stored 0.3 becomes
    // Round(1.2) / 4 = 0.25. Counts of 0 and 1 mean a continuous value, and excluding 1 also
    // avoids dividing by zero.
    if (m_NumberOfSteps > 1)
        return Mathf::Round(m_Value * (float)(m_NumberOfSteps - 1)) / (float)(m_NumberOfSteps - 1);
    return m_Value;
}

void Scrollbar::set_size(float value)
{
    // Clamping comes before the comparison, so asking for 1.5 when the size is already 1 counts as
    // no change. A new size is redrawn but not reported, since the event carries the value alone.
    if (SetPropertyUtility::SetStruct(m_Size, Mathf::Clamp01(value)))
        UpdateVisuals();
}

void Scrollbar::set_numberOfSteps(int32_t value)
{
    if (SetPropertyUtility::SetStruct(m_NumberOfSteps, value))
    {
        // Passing the stored value through Set again lets listeners hear when the new step count
        // shifts it: 0.3 reads as 0.25 once there are 5 steps. Set returns early when nothing
        // shifts, hence the separate redraw after it.
        Set(m_Value);
        UpdateVisuals();
    }
}

void Scrollbar::Set(float input, bool sendCallback)
{
    // Keeps the raw stored value from before the write, because get_value below already works from
    // the new one.
    const float currentValue = m_Value;
    m_Value = Mathf::Clamp01(input);
    // Compared with the stepped value: a raw change within one step is
    // stored but neither drawn nor reported.
    if (currentValue == get_value())
        return;
    // The value is stored and drawn before listeners run, so a listener that reads the scrollbar
    // sees the new state. It receives the stepped value, not the raw input.
    UpdateVisuals();
    if (sendCallback)
        m_OnValueChanged->Invoke(get_value());
}

void Scrollbar::SetDirection(Direction direction, bool includeRectLayouts)
{
    SetDirectionFlippingLayout(this, direction, includeRectLayouts);
}

// ---------------------------------------------------------------- life cycle

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    // Has to come before the two calls below, which draw nothing while m_ContainerRect is null.
    UpdateCachedReferences();
    // Brings a loaded value into the range 0 to 1 without raising the event, so enabling the
    // component does not look like a user change. The explicit redraw that follows is needed
    // because Set returns early for an unchanged value.
    Set(m_Value, false);
    UpdateVisuals();
}

void Scrollbar::OnDisable()
{
    // Gives up the hold on the handle's anchors that UpdateVisuals registered. It is taken again
    // on the next enable.
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Scrollbar::OnRectTransformDimensionsChange()
{
    // Anchors are fractions of the parent, so the new dimensions do not enter the calculation; the
    // call applies the same placement again.
    UpdateVisuals();
}

// ---------------------------------------------------------------- showing the value

void Scrollbar::UpdateCachedReferences()
{
    // Cleared first, so a missing handle or a handle without a parent leaves null. UpdateVisuals
    // and the drag methods take null to mean that there is no track to work with.
    m_ContainerRect = nullptr;
    if (!Alive(m_HandleRect))
        return;
    VelmoEngine::Transform* parent = m_HandleRect->get_transform()->get_parent();
    if (Alive(parent))
        m_ContainerRect = parent->GetComponent<VelmoEngine::RectTransform>();
}

// Places the handle by anchors alone. The free part of the track is 1 - m_Size and the value says
// how much of it lies before the handle. At value 0.5 and size 0.2 movement is 0.4, giving anchors
// 0.4 and 0.6.
void Scrollbar::UpdateVisuals()
{
    // Drops the previous registration before adding a new one, so repeated redraws do not pile up
    // entries. It also releases the handle when the container has gone.
    m_Tracker.Clear();
    if (!Alive(m_ContainerRect))
        return;
    m_Tracker.Add(this, m_HandleRect, VelmoEngine::DrivenTransformProperties::Anchors);
    const int32_t axis = (int32_t)get_axis();
    // The full range 0 to 1 is kept on the other axis, so the handle stretches across the track's
    // thickness.
    Vector2 anchorMin{0, 0};
    Vector2 anchorMax{1, 1};
    const float movement = get_value() * (1.0f - m_Size);
    if (get_reverseValue())
    {
        // Mirrors the span for the reversed directions. At value 0.25 and size 0.2 movement is
        // 0.2, so the handle lies between 0.6 and 0.8, measured from the left or the bottom.
        AxisOf(anchorMin, axis) = 1.0f - movement - m_Size;
        AxisOf(anchorMax, axis) = 1.0f - movement;
    }
    else
    {
        AxisOf(anchorMin, axis) = movement;
        AxisOf(anchorMax, axis) = movement + m_Size;
    }
    m_HandleRect->set_anchorMin(anchorMin);
    m_HandleRect->set_anchorMax(anchorMax);
}

// ---------------------------------------------------------------- dragging and paging

bool Scrollbar::MayDrag(PointerEventData* eventData)
{
    // The virtual calls let a derived class decide on activity and interactivity. The event is
    // examined last, after both of those tests have passed.
    return UIBehaviour::IsActiveVirtual(this) && nabrix::CallVirtual<&Selectable::IsInteractable>(this) &&
           nabrix::Checked(eventData)->get_button() == InputButton::Left;
}

void Scrollbar::OnBeginDrag(PointerEventData* eventData)
{
    // Comes before the checks, so paging stops even if the drag itself is then refused.
    isPointerDownAndNotDragging = false;
    if (!MayDrag(eventData) || !Alive(m_ContainerRect))
        return;
    // Stays zero when the drag starts off the handle, which makes UpdateDrag centre the handle on
    // the pointer. On the handle, the distance from its centre to the pointer is kept, so it does
    // not jump when grabbed.
    m_Offset = Vector2{0, 0};
    if (RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->get_position(),
                                                           eventData->get_enterEventCamera()))
    {
        Vector2 localMousePos{};
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(
                m_HandleRect, eventData->get_position(), eventData->get_pressEventCamera(), localMousePos))
        {
            Vector2 center = m_HandleRect->get_rect().get_center();
            m_Offset = Vector2{localMousePos.x - center.x, localMousePos.y - center.y};
        }
    }
}

void Scrollbar::OnDrag(PointerEventData* eventData)
{
    if (!MayDrag(eventData) || !Alive(m_ContainerRect))
        return;
    UpdateDrag(eventData);
}

void Scrollbar::UpdateDrag(PointerEventData* eventData)
{
    if (nabrix::Checked(eventData)->get_button() != InputButton::Left || !Alive(m_ContainerRect))
        return;
    Vector2 localCursor{};
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(
            m_ContainerRect, eventData->get_position(), eventData->get_pressEventCamera(), localCursor))
        return;
    Rect container = m_ContainerRect->get_rect();
    // Moves the origin to the container's minimum corner and takes off the grab offset, which
    // gives where the handle's centre should be.
    Vector2 handleCenterRelativeToContainerCorner{localCursor.x - m_Offset.x - container.get_x(),
                                                  localCursor.y - m_Offset.y - container.get_y()};
    Vector2 handleSize = m_HandleRect->get_rect().get_size();
    Vector2 sizeDelta = m_HandleRect->get_sizeDelta();
    // Goes from the centre to the lower corner by half the handle's extent. sizeDelta is the part
    // of the size that does not come from the anchors, so it is taken out first and what remains
    // matches the span that UpdateVisuals sets.
    Vector2 handleCorner{handleCenterRelativeToContainerCorner.x - (handleSize.x - sizeDelta.x) * 0.5f,
                         handleCenterRelativeToContainerCorner.y - (handleSize.y - sizeDelta.y) * 0.5f};
    const float parentSize = get_axis() == Axis::Horizontal ? container.get_width() : container.get_height();
    // The distance the handle can travel. On a track 200 wide with size 0.2 that is 160, so a
    // corner at 80 gives value 0.5. A handle that fills the track leaves 0, and the return below
    // avoids dividing by it.
    const float remainingSize = parentSize * (1.0f - m_Size);
    if (remainingSize <= 0.0f)
        return;
    // Reversed directions subtract from 1 because the corner is always measured from the left or
    // bottom. A pointer beyond either end gives a result outside 0 to 1, which Set clamps.
    switch (m_Direction)
    {
    case Direction::LeftToRight:
        Set(handleCorner.x / remainingSize);
        break;
    case Direction::RightToLeft:
        Set(1.0f - handleCorner.x / remainingSize);
        break;
    case Direction::BottomToTop:
        Set(handleCorner.y / remainingSize);
        break;
    case Direction::TopToBottom:
        Set(1.0f - handleCorner.y / remainingSize);
        break;
    }
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData* eventData)
{
    // Lets the drag begin with the first movement instead of after a minimum distance, so small
    // adjustments of the handle are possible.
    nabrix::Checked(eventData)->set_useDragThreshold(false);
}

void Scrollbar::OnPointerDown(PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    // The base call handles selection and the pressed look. The flag must be true before the
    // coroutine starts, since ClickRepeat tests it before its first page.
    Selectable::OnPointerDown(eventData);
    isPointerDownAndNotDragging = true;
    m_PointerDownRepeat = StartCoroutine(ClickRepeat(eventData));
}

void Scrollbar::OnPointerUp(PointerEventData* eventData)
{
    Selectable::OnPointerUp(eventData);
    // Cleared without asking MayDrag, so the paging loop also ends if the scrollbar stopped being
    // interactable during the press.
    isPointerDownAndNotDragging = false;
}

nabrix::Enumerator Scrollbar::ClickRepeat(PointerEventData* eventData)
{
    // One page toward the pointer per rendered frame, for as long as the
    // press is held off the handle and no drag has begun.
    while (isPointerDownAndNotDragging)
    {
        // Tested again on each pass, so paging pauses once the handle has reached the pointer and
        // resumes if the pointer is moved off it while still held.
        if (!RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->get_position(),
                                                                eventData->get_enterEventCamera()))
        {
            Vector2 localMousePos{};
            if (RectTransformUtility::ScreenPointToLocalPointInRectangle(
                    m_HandleRect, eventData->get_position(), eventData->get_pressEventCamera(),
                    localMousePos))
            {
                const float axisCoordinate =
                    get_axis() == Axis::Horizontal ? localMousePos.x : localMousePos.y;
                // The coordinate is relative to the handle's own origin, so a negative one means
                // left of or below it. A page is one handle size: from 0.5 with size 0.2, a press
                // on the left gives 0.3 under LeftToRight but 0.7 under RightToLeft, where values
                // grow leftwards. Set clamps at the ends.
                if (axisCoordinate < 0.0f)
                    set_value(get_value() - (get_reverseValue() ? -m_Size : m_Size));
                else
                    set_value(get_value() + (get_reverseValue() ? -m_Size : m_Size));
            }
        }
        co_yield nabrix::New<VelmoEngine::WaitForEndOfFrame>();
    }
    m_PointerDownRepeat = nullptr;
}

// ---------------------------------------------------------------- moves

void Scrollbar::OnMove(AxisEventData* eventData)
{
    MoveAlongAxis(this, eventData);
}

nabrix::Ref<Selectable> Scrollbar::FindSelectableOnLeft()
{
    // Returning null makes Selectable::Navigate leave the selection where it is, so the move
    // remains available for changing the value. The second argument is true for left and right and
    // false for up and down.
    return KeepsMovesForValue(this, true) ? nullptr : Selectable::FindSelectableOnLeft();
}

nabrix::Ref<Selectable> Scrollbar::FindSelectableOnRight()
{
    return KeepsMovesForValue(this, true) ? nullptr : Selectable::FindSelectableOnRight();
}

nabrix::Ref<Selectable> Scrollbar::FindSelectableOnUp()
{
    return KeepsMovesForValue(this, false) ? nullptr : Selectable::FindSelectableOnUp();
}

nabrix::Ref<Selectable> Scrollbar::FindSelectableOnDown()
{
    return KeepsMovesForValue(this, false) ? nullptr : Selectable::FindSelectableOnDown();
}
