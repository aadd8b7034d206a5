#pragma once
// VelmoEngine.UI.Slider: a selectable that edits a number between a minimum
// and a maximum. It draws nothing itself: it drives the anchors of a fill
// (or the fill amount of a filled image) and of a handle inside their
// parents; pressing, dragging and moves along its axis change the value, and
// every change is reported with the new value.
#include "Managed/VelmoEngine.UI/CanvasUpdateRegistry.h"
#include "Managed/VelmoEngine.UI/Selectable.h"
#include "Managed/VelmoEngine/Events.h"
#include "Managed/VelmoEngine/RectTransform.h"

namespace VelmoEngine::UI
{
struct Slider : Selectable
{
    NABRIX_CLASS_BODY(Slider);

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
    using SliderEventBase = VelmoEngine::Events::VelmoEventOf<float>;
    struct SliderEvent : SliderEventBase
    {
        NABRIX_CLASS_BODY(SliderEvent);
    };

    nabrix::Ref<VelmoEngine::RectTransform> m_FillRect;
    nabrix::Ref<VelmoEngine::RectTransform> m_HandleRect;
    Direction m_Direction;
    float m_MinValue;
    float m_MaxValue;
    bool m_WholeNumbers;
    float m_Value;
    nabrix::Ref<SliderEvent> m_OnValueChanged;
    nabrix::Ref<Image> m_FillImage;
    nabrix::Ref<VelmoEngine::Transform> m_FillTransform;
    nabrix::Ref<VelmoEngine::RectTransform> m_FillContainerRect;
    nabrix::Ref<VelmoEngine::Transform> m_HandleTransform;
    nabrix::Ref<VelmoEngine::RectTransform> m_HandleContainerRect;
    Vector2 m_Offset;
    VelmoEngine::DrivenRectTransformTracker m_Tracker;
    // Set while UpdateVisuals moves anchors, whose change may report back.
    bool m_UpdatingVisuals;

    void Ctor();

    // ---- properties
    nabrix::Ref<VelmoEngine::RectTransform> get_fillRect() { return m_FillRect; }
    void set_fillRect(VelmoEngine::RectTransform* value);
    nabrix::Ref<VelmoEngine::RectTransform> get_handleRect() { return m_HandleRect; }
    void set_handleRect(VelmoEngine::RectTransform* value);
    Direction get_direction() { return m_Direction; }
    void set_direction(Direction value);
    float get_minValue() { return m_MinValue; }
    void set_minValue(float value);
    float get_maxValue() { return m_MaxValue; }
    void set_maxValue(float value);
    bool get_wholeNumbers() { return m_WholeNumbers; }
    void set_wholeNumbers(bool value);
    float get_value();
    void set_value(float value) { Set(value, true); }
    float get_normalizedValue();
    void set_normalizedValue(float value);
    nabrix::Ref<SliderEvent> get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(SliderEvent* value) { m_OnValueChanged = value; }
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
    void Rebuild(CanvasUpdate) {}
    void OnDrag(PointerEventData* eventData);
    void OnInitializePotentialDrag(PointerEventData* eventData);
    bool IsDestroyed() { return UIBehaviour::IsDestroyed(); }
    nabrix::Ref<VelmoEngine::Transform> get_transform() { return Component::get_transform(); }

    // (Described as the private members they are.)
    float get_stepSize() { return m_WholeNumbers ? 1.0f : (m_MaxValue - m_MinValue) * 0.1f; }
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
    void UpdateDrag(PointerEventData* eventData, VelmoEngine::Camera* cam);
    bool MayDrag(PointerEventData* eventData);
};
} // namespace VelmoEngine::UI

NABRIX_DECLARE_ENUM(VelmoEngine::UI::Slider::Direction);
NABRIX_DECLARE_ENUM(VelmoEngine::UI::Slider::Axis);
