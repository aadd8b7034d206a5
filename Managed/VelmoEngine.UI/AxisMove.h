#pragma once
// What Slider and Scrollbar share. A move along the control's own axis
// changes its value by one step (in the direction its reverse flag gives)
// when no selectable lies that way; any other move navigates. With
// automatic navigation the control's own axis never navigates, so the
// value takes every move along it.
#include "Managed/VelmoEngine.UI/EventSystem/EventData.h"
#include "Managed/VelmoEngine.UI/Selectable.h"
#include "Managed/VelmoEngine/RectTransform.h"

namespace VelmoEngine::UI
{
template <class Control> void MoveAlongAxis(Control* control, EventSystems::AxisEventData* eventData)
{
    using EventSystems::MoveDirection;
    if (!EventSystems::UIBehaviour::IsActiveVirtual(control) ||
        !nabrix::CallVirtual<&Selectable::IsInteractable>(control))
    {
        control->Selectable::OnMove(eventData);
        return;
    }
    const bool horizontal = control->get_axis() == Control::Axis::Horizontal;
    const float step = control->get_reverseValue() ? -control->get_stepSize() : control->get_stepSize();
    const MoveDirection direction = nabrix::Checked(eventData)->get_moveDir();
    bool ownAxis = false;
    Selectable* next = nullptr;
    float change = 0.0f;
    switch (direction)
    {
    case MoveDirection::Left:
        ownAxis = horizontal;
        next = ownAxis ? nabrix::CallVirtual<&Selectable::FindSelectableOnLeft>(control) : nullptr;
        change = -step;
        break;
    case MoveDirection::Right:
        ownAxis = horizontal;
        next = ownAxis ? nabrix::CallVirtual<&Selectable::FindSelectableOnRight>(control) : nullptr;
        change = step;
        break;
    case MoveDirection::Up:
        ownAxis = !horizontal;
        next = ownAxis ? nabrix::CallVirtual<&Selectable::FindSelectableOnUp>(control) : nullptr;
        change = step;
        break;
    case MoveDirection::Down:
        ownAxis = !horizontal;
        next = ownAxis ? nabrix::CallVirtual<&Selectable::FindSelectableOnDown>(control) : nullptr;
        change = -step;
        break;
    default:
        return;
    }
    if (ownAxis && next == nullptr)
        control->Set(control->get_value() + change);
    else
        control->Selectable::OnMove(eventData);
}

// True when the control keeps moves in this direction for its value.
template <class Control> bool KeepsMovesForValue(Control* control, bool horizontalDirection)
{
    return control->m_Navigation.get_mode() == Navigation::Mode::Automatic &&
           control->get_axis() == (horizontalDirection ? Control::Axis::Horizontal : Control::Axis::Vertical);
}
// Sets the direction; with includeRectLayouts the control's own layout is
// flipped to match a change of axis or of reversal.
template <class Control>
void SetDirectionFlippingLayout(Control* control, typename Control::Direction direction,
                                bool includeRectLayouts)
{
    const typename Control::Axis oldAxis = control->get_axis();
    const bool oldReverse = control->get_reverseValue();
    control->set_direction(direction);
    if (!includeRectLayouts)
        return;
    auto* rect = nabrix::As<VelmoEngine::RectTransform>(control->get_transform());
    if (control->get_axis() != oldAxis)
        VelmoEngine::RectTransformUtility::FlipLayoutAxes(rect, true, true);
    if (control->get_reverseValue() != oldReverse)
        VelmoEngine::RectTransformUtility::FlipLayoutOnAxis(rect, (int32_t)control->get_axis(), true, true);
}
} // namespace VelmoEngine::UI
