#pragma once
// VelmoEngine.UI.ScrollRect: makes a content rect transform scrollable inside
// the component's own rect (the view) by moving the content's anchored
// position, by dragging, the wheel, a normalized position or two optional
// scrollbars. After a drag the content coasts (inertia); at the view's edges
// it is pulled back (elastic), stopped (clamped) or left alone
// (unrestricted). Every change of position or bounds is reported once a
// frame with the normalized position.
#include "Managed/VelmoEngine.UI/CanvasUpdateRegistry.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventData.h"
#include "Managed/VelmoEngine.UI/EventSystem/UIBehaviour.h"
#include "Managed/VelmoEngine/Events.h"
#include "Managed/VelmoEngine/Geometry.h"

namespace VelmoEngine
{
struct RectTransform;
}

namespace VelmoEngine::UI
{
struct Scrollbar;

struct ScrollRect : VelmoEngine::EventSystems::UIBehaviour
{
    NABRIX_CLASS_BODY(ScrollRect);
    using PointerEventData = VelmoEngine::EventSystems::PointerEventData;

    enum class MovementType : int32_t
    {
        Unrestricted = 0,
        Elastic = 1,
        Clamped = 2,
    };
    using ScrollRectEventBase = VelmoEngine::Events::VelmoEventOf<Vector2>;
    struct ScrollRectEvent : ScrollRectEventBase
    {
        NABRIX_CLASS_BODY(ScrollRectEvent);
    };

    nabrix::Ref<VelmoEngine::RectTransform> m_Content;
    bool m_Horizontal;
    bool m_Vertical;
    MovementType m_MovementType;
    float m_Elasticity;
    bool m_Inertia;
    float m_DecelerationRate;
    float m_ScrollSensitivity;
    nabrix::Ref<Scrollbar> m_HorizontalScrollbar;
    nabrix::Ref<Scrollbar> m_VerticalScrollbar;
    nabrix::Ref<ScrollRectEvent> m_OnValueChanged;
    Vector2 m_PointerStartLocalCursor;
    Vector2 m_ContentStartPosition;
    nabrix::Ref<VelmoEngine::RectTransform> m_ViewRect;
    Bounds m_ContentBounds;
    Bounds m_ViewBounds;
    Vector2 m_Velocity;
    bool m_Dragging;
    Vector2 m_PrevPosition;
    Bounds m_PrevContentBounds;
    Bounds m_PrevViewBounds;
    bool m_HasRebuiltLayout;
    nabrix::Ref<nabrix::ArrayOf<Vector3>> m_Corners;

    void Ctor();

    // ---- properties
    nabrix::Ref<VelmoEngine::RectTransform> get_content() { return m_Content; }
    void set_content(VelmoEngine::RectTransform* value) { m_Content = value; }
    bool get_horizontal() { return m_Horizontal; }
    void set_horizontal(bool value) { m_Horizontal = value; }
    bool get_vertical() { return m_Vertical; }
    void set_vertical(bool value) { m_Vertical = value; }
    MovementType get_movementType() { return m_MovementType; }
    void set_movementType(MovementType value) { m_MovementType = value; }
    float get_elasticity() { return m_Elasticity; }
    void set_elasticity(float value) { m_Elasticity = value; }
    bool get_inertia() { return m_Inertia; }
    void set_inertia(bool value) { m_Inertia = value; }
    float get_decelerationRate() { return m_DecelerationRate; }
    void set_decelerationRate(float value) { m_DecelerationRate = value; }
    float get_scrollSensitivity() { return m_ScrollSensitivity; }
    void set_scrollSensitivity(float value) { m_ScrollSensitivity = value; }
    nabrix::Ref<Scrollbar> get_horizontalScrollbar() { return m_HorizontalScrollbar; }
    void set_horizontalScrollbar(Scrollbar* value);
    nabrix::Ref<Scrollbar> get_verticalScrollbar() { return m_VerticalScrollbar; }
    void set_verticalScrollbar(Scrollbar* value);
    nabrix::Ref<ScrollRectEvent> get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(ScrollRectEvent* value) { m_OnValueChanged = value; }
    nabrix::Ref<VelmoEngine::RectTransform> get_viewRect();
    Vector2 get_velocity() { return m_Velocity; }
    void set_velocity(Vector2 value) { m_Velocity = value; }
    Vector2 get_normalizedPosition();
    void set_normalizedPosition(Vector2 value);
    float get_horizontalNormalizedPosition();
    void set_horizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float get_verticalNormalizedPosition();
    void set_verticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

    // ---- overrides and virtual operations
    void OnEnable();
    void OnDisable();
    bool IsActive();
    void Rebuild(CanvasUpdate executing);
    void StopMovement() { m_Velocity = Vector2{0, 0}; }
    void OnScroll(PointerEventData* data);
    void OnInitializePotentialDrag(PointerEventData* eventData);
    void OnBeginDrag(PointerEventData* eventData);
    void OnEndDrag(PointerEventData* eventData);
    void OnDrag(PointerEventData* eventData);
    void SetContentAnchoredPosition(Vector2 position);
    void LateUpdate();
    bool IsDestroyed() { return UIBehaviour::IsDestroyed(); }
    nabrix::Ref<VelmoEngine::Transform> get_transform() { return Component::get_transform(); }

    // (Described as the private members they are.)
    void EnsureLayoutHasRebuilt();
    void UpdatePrevData();
    void UpdateScrollbars(Vector2 offset);
    void SetNormalizedPosition(float value, int32_t axis);
    static float RubberDelta(float overStretching, float viewSize);
    void UpdateBounds();
    Bounds GetBounds();
    Vector2 CalculateOffset(Vector2 delta);
};
} // namespace VelmoEngine::UI

NABRIX_DECLARE_ENUM(VelmoEngine::UI::ScrollRect::MovementType);
