#pragma once
// VelmoEngine.UI.Scrollbar: a selectable with a handle covering a fraction
// (the size) of its track at a position between 0 and 1 (the value). It
// drives the handle's anchors inside the track; dragging the handle, holding
// a press on the track (one page toward the pointer per frame) and moves
// along its axis change the value, optionally in discrete steps, and every
// change is reported with the new value.
#include "Managed/VelmoEngine.UI/CanvasUpdateRegistry.h"
#include "Managed/VelmoEngine.UI/Selectable.h"
#include "Managed/VelmoEngine/Events.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct Coroutine;
}

namespace VelmoEngine::UI
{
struct Scrollbar : Selectable
{
    NABRIX_CLASS_BODY(Scrollbar);

    enum class Direction : int32_t
    {
        LeftToRight = 0,
        RightToLeft = 1,
        BottomToTop = 2,
        TopToBottom = 3,
    };
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };
    using ScrollEventBase = VelmoEngine::Events::VelmoEventOf<float>;
    struct ScrollEvent : ScrollEventBase
    {
        NABRIX_CLASS_BODY(ScrollEvent);
    };

    nabrix::Ref<VelmoEngine::RectTransform> m_HandleRect;
    Direction m_Direction;
    float m_Value;
    float m_Size;
    int32_t m_NumberOfSteps;
    nabrix::Ref<ScrollEvent> m_OnValueChanged;
    nabrix::Ref<VelmoEngine::RectTransform> m_ContainerRect;
    Vector2 m_Offset;
    VelmoEngine::DrivenRectTransformTracker m_Tracker;
    nabrix::Ref<VelmoEngine::Coroutine> m_PointerDownRepeat;
    bool isPointerDownAndNotDragging;

    void Ctor();

    // ---- properties
    nabrix::Ref<VelmoEngine::RectTransform> get_handleRect() { return m_HandleRect; }
    void set_handleRect(VelmoEngine::RectTransform* value);
    Direction get_direction() { return m_Direction; }
    void set_direction(Direction value);
    float get_value();
    void set_value(float value) { Set(value, true); }
    float get_size() { return m_Size; }
    void set_size(float value);
    int32_t get_numberOfSteps() { return m_NumberOfSteps; }
    void set_numberOfSteps(int32_t value);
    nabrix::Ref<ScrollEvent> get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(ScrollEvent* value) { m_OnValueChanged = value; }
    void SetDirection(Direction direction, bool includeRectLayouts);

    // ---- overrides and virtual operations
    void OnEnable();
    void OnDisable();
    void OnRectTransformDimensionsChange();
    nabrix::Ref<Selectable> FindSelectableOnLeft();
    nabrix::Ref<Selectable> FindSelectableOnRight();
    nabrix::Ref<Selectable> FindSelectableOnUp();
    nabrix::Ref<Selectable> FindSelectableOnDown();
    void OnMove(AxisEventData* eventData);
    void OnPointerDown(PointerEventData* eventData);
    void OnPointerUp(PointerEventData* eventData);
    void Rebuild(CanvasUpdate) {}
    void OnBeginDrag(PointerEventData* eventData);
    void OnDrag(PointerEventData* eventData);
    void OnInitializePotentialDrag(PointerEventData* eventData);
    bool IsDestroyed() { return UIBehaviour::IsDestroyed(); }
    nabrix::Ref<VelmoEngine::Transform> get_transform() { return Component::get_transform(); }

    // (Described as the private members they are.)
    float get_stepSize() { return m_NumberOfSteps > 1 ? 1.0f / (float)(m_NumberOfSteps - 1) : 0.1f; }
    Axis get_axis()
    {
        return m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft
                   ? Axis::Horizontal
                   : Axis::Vertical;
    }
    bool get_reverseValue()
    {
        return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom;
    }
    void Set(float input) { Set(input, true); }
    void Set(float input, bool sendCallback);
    void UpdateCachedReferences();
    void UpdateVisuals();
    void UpdateDrag(PointerEventData* eventData);
    bool MayDrag(PointerEventData* eventData);
    nabrix::Enumerator ClickRepeat(PointerEventData* eventData);
};
} // namespace VelmoEngine::UI

NABRIX_DECLARE_ENUM(VelmoEngine::UI::Scrollbar::Direction);
NABRIX_DECLARE_ENUM(VelmoEngine::UI::Scrollbar::Axis);
