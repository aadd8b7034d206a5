#include "Managed/VelmoEngine.UI/ScrollRect.h"

#include "Managed/VelmoEngine.UI/ControlAttributes.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventInterfaces.h"
#include "Managed/VelmoEngine.UI/Scrollbar.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Time.h"
#include "Managed/VelmoEngine/Transform.h"

#include <limits>

namespace Controls = VelmoEngine::UI::Controls;
using VelmoEngine::Bounds;
using VelmoEngine::Mathf;
using VelmoEngine::Rect;
using VelmoEngine::RectTransformUtility;
using VelmoEngine::Vector2;
using VelmoEngine::Vector3;
using VelmoEngine::EventSystems::IBeginDragHandler;
using VelmoEngine::EventSystems::IDragHandler;
using VelmoEngine::EventSystems::IEndDragHandler;
using VelmoEngine::EventSystems::IInitializePotentialDragHandler;
using VelmoEngine::EventSystems::InputButton;
using VelmoEngine::EventSystems::IScrollHandler;
using VelmoEngine::UI::ICanvasElement;
using VelmoEngine::UI::ScrollRect;
using ScrollRectEvent = ScrollRect::ScrollRectEvent;
using EngineObject = VelmoEngine::Object;
using FloatAction = VelmoEngine::Events::VelmoActionOf<float>;

namespace
{
bool Alive(EngineObject* o)
{
    return EngineObject::op_Implicit(o);
}

float& AxisOf(Vector2& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}

float AxisOf(Vector3 v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}

bool IsZero(Vector2 v)
{
    return Vector2::op_Equality(v, Vector2{0, 0});
}

template <auto Method> FloatAction* Listener(ScrollRect* view)
{
    return static_cast<FloatAction*>(
        nabrix::DelegateCreate(FloatAction::StaticClass(), view, nabrix::MethodOf<Method>::method));
}
} // namespace

NABRIX_DEFINE_ENUM(VelmoEngine::UI::ScrollRect::MovementType, "VelmoEngine.UI", "VelmoEngine.UI",
                   "ScrollRect/MovementType")
{
    b.Value("Unrestricted", 0);
    b.Value("Elastic", 1);
    b.Value("Clamped", 2);
}

NABRIX_DEFINE_CLASS(ScrollRectEvent, ScrollRect::ScrollRectEventBase, "VelmoEngine.UI", "VelmoEngine.UI",
                    "ScrollRect/ScrollRectEvent")
{
    b.Flags(nabrix::kTypeAttrSerializable);
}

NABRIX_DEFINE_CLASS(ScrollRect, VelmoEngine::EventSystems::UIBehaviour, "VelmoEngine.UI", "VelmoEngine.UI",
                    "ScrollRect")
{
    using S = ScrollRect;
    constexpr uint16_t kSerialized = nabrix::kFieldAttrPrivate;
    constexpr uint16_t kTransient = nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized;
    constexpr uint16_t kProtected = nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig;
    b.Attribute<VelmoEngine::AddComponentMenu>(&Controls::Menu<"UI/Scroll Rect", 33>);
    b.Attribute<VelmoEngine::SelectionBaseAttribute>();
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::RequireComponent>(&Controls::RequireRectTransform);
    b.Implements<IInitializePotentialDragHandler>();
    b.Implements<IBeginDragHandler>();
    b.Implements<IDragHandler>();
    b.Implements<IEndDragHandler>();
    b.Implements<IScrollHandler>();
    b.Implements<ICanvasElement>();
    b.Field<&S::m_Content>("m_Content", kSerialized).Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_Horizontal>("m_Horizontal", kSerialized).Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_Vertical>("m_Vertical", kSerialized).Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_MovementType>("m_MovementType", kSerialized).Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_Elasticity>("m_Elasticity", kSerialized).Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_Inertia>("m_Inertia", kSerialized).Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_DecelerationRate>("m_DecelerationRate", kSerialized)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_ScrollSensitivity>("m_ScrollSensitivity", kSerialized)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_HorizontalScrollbar>("m_HorizontalScrollbar", kSerialized)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_VerticalScrollbar>("m_VerticalScrollbar", kSerialized)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_OnValueChanged>("m_OnValueChanged", kSerialized).Attribute<VelmoEngine::SerializeField>();
    b.Field<&S::m_PointerStartLocalCursor>("m_PointerStartLocalCursor", kTransient);
    b.Field<&S::m_ContentStartPosition>("m_ContentStartPosition", kTransient);
    b.Field<&S::m_ViewRect>("m_ViewRect", kTransient);
    b.Field<&S::m_ContentBounds>("m_ContentBounds", kTransient);
    b.Field<&S::m_ViewBounds>("m_ViewBounds", kTransient);
    b.Field<&S::m_Velocity>("m_Velocity", kTransient);
    b.Field<&S::m_Dragging>("m_Dragging", kTransient);
    b.Field<&S::m_PrevPosition>("m_PrevPosition", kTransient);
    b.Field<&S::m_PrevContentBounds>("m_PrevContentBounds", kTransient);
    b.Field<&S::m_PrevViewBounds>("m_PrevViewBounds", kTransient);
    b.Field<&S::m_HasRebuiltLayout>("m_HasRebuiltLayout", kTransient);
    b.Field<&S::m_Corners>("m_Corners", kTransient | nabrix::kFieldAttrInitOnly);
    b.Constructor<&S::Ctor>();

    b.Override<&S::OnEnable>("OnEnable");
    b.Override<&S::OnDisable>("OnDisable");
    b.Override<&S::IsActive>("IsActive");
    b.Virtual<&S::Rebuild>("Rebuild");
    b.Virtual<&S::StopMovement>("StopMovement");
    b.Virtual<&S::OnScroll>("OnScroll");
    b.Virtual<&S::OnInitializePotentialDrag>("OnInitializePotentialDrag");
    b.Virtual<&S::OnBeginDrag>("OnBeginDrag");
    b.Virtual<&S::OnEndDrag>("OnEndDrag");
    b.Virtual<&S::OnDrag>("OnDrag");
    b.Virtual<&S::SetContentAnchoredPosition>("SetContentAnchoredPosition", kProtected);
    b.Virtual<&S::LateUpdate>("LateUpdate", kProtected);
    b.Virtual<&S::IsDestroyed>("IsDestroyed");
    b.Virtual<&S::get_transform>("get_transform");

    b.Method<&S::get_content>("get_content");
    b.Method<&S::set_content>("set_content");
    b.Method<&S::get_horizontal>("get_horizontal");
    b.Method<&S::set_horizontal>("set_horizontal");
    b.Method<&S::get_vertical>("get_vertical");
    b.Method<&S::set_vertical>("set_vertical");
    b.Method<&S::get_movementType>("get_movementType");
    b.Method<&S::set_movementType>("set_movementType");
    b.Method<&S::get_elasticity>("get_elasticity");
    b.Method<&S::set_elasticity>("set_elasticity");
    b.Method<&S::get_inertia>("get_inertia");
    b.Method<&S::set_inertia>("set_inertia");
    b.Method<&S::get_decelerationRate>("get_decelerationRate");
    b.Method<&S::set_decelerationRate>("set_decelerationRate");
    b.Method<&S::get_scrollSensitivity>("get_scrollSensitivity");
    b.Method<&S::set_scrollSensitivity>("set_scrollSensitivity");
    b.Method<&S::get_horizontalScrollbar>("get_horizontalScrollbar");
    b.Method<&S::set_horizontalScrollbar>("set_horizontalScrollbar");
    b.Method<&S::get_verticalScrollbar>("get_verticalScrollbar");
    b.Method<&S::set_verticalScrollbar>("set_verticalScrollbar");
    b.Method<&S::get_onValueChanged>("get_onValueChanged");
    b.Method<&S::set_onValueChanged>("set_onValueChanged");
    b.Method<&S::get_viewRect>("get_viewRect", kProtected);
    b.Method<&S::get_velocity>("get_velocity");
    b.Method<&S::set_velocity>("set_velocity");
    b.Method<&S::get_normalizedPosition>("get_normalizedPosition");
    b.Method<&S::set_normalizedPosition>("set_normalizedPosition");
    b.Method<&S::get_horizontalNormalizedPosition>("get_horizontalNormalizedPosition");
    b.Method<&S::set_horizontalNormalizedPosition>("set_horizontalNormalizedPosition");
    b.Method<&S::get_verticalNormalizedPosition>("get_verticalNormalizedPosition");
    b.Method<&S::set_verticalNormalizedPosition>("set_verticalNormalizedPosition");
    b.Method<&S::SetHorizontalNormalizedPosition>("SetHorizontalNormalizedPosition",
                                                  nabrix::kMethodAttrPrivate);
    b.Method<&S::SetVerticalNormalizedPosition>("SetVerticalNormalizedPosition", nabrix::kMethodAttrPrivate);
    b.Method<&S::EnsureLayoutHasRebuilt>("EnsureLayoutHasRebuilt", nabrix::kMethodAttrPrivate);
    b.Method<&S::UpdatePrevData>("UpdatePrevData", nabrix::kMethodAttrPrivate);
    b.Method<&S::UpdateScrollbars>("UpdateScrollbars", nabrix::kMethodAttrPrivate);
    b.Method<&S::SetNormalizedPosition>("SetNormalizedPosition", nabrix::kMethodAttrPrivate);
    b.Method<&S::RubberDelta>("RubberDelta", nabrix::kMethodAttrPrivate);
    b.Method<&S::UpdateBounds>("UpdateBounds", nabrix::kMethodAttrPrivate);
    b.Method<&S::GetBounds>("GetBounds", nabrix::kMethodAttrPrivate);
    b.Method<&S::CalculateOffset>("CalculateOffset", nabrix::kMethodAttrPrivate);
}

void ScrollRect::Ctor()
{
    m_Horizontal = true;
    m_Vertical = true;
    m_MovementType = MovementType::Elastic;
    m_Elasticity = 0.1f;
    m_Inertia = true;
    m_DecelerationRate = 0.135f;
    m_ScrollSensitivity = 1.0f;
    m_OnValueChanged = nabrix::New<ScrollRectEvent>();
    m_Corners = nabrix::ArrayOf<Vector3>::New(4);
    UIBehaviour::Ctor();
}

// ---------------------------------------------------------------- properties

void ScrollRect::set_horizontalScrollbar(Scrollbar* value)
{
    if (Alive(m_HorizontalScrollbar))
        m_HorizontalScrollbar->get_onValueChanged()->RemoveListener(
            Listener<&ScrollRect::SetHorizontalNormalizedPosition>(this));
    m_HorizontalScrollbar = value;
    if (Alive(m_HorizontalScrollbar))
        m_HorizontalScrollbar->get_onValueChanged()->AddListener(
            Listener<&ScrollRect::SetHorizontalNormalizedPosition>(this));
}

void ScrollRect::set_verticalScrollbar(Scrollbar* value)
{
    if (Alive(m_VerticalScrollbar))
        m_VerticalScrollbar->get_onValueChanged()->RemoveListener(
            Listener<&ScrollRect::SetVerticalNormalizedPosition>(this));
    m_VerticalScrollbar = value;
    if (Alive(m_VerticalScrollbar))
        m_VerticalScrollbar->get_onValueChanged()->AddListener(
            Listener<&ScrollRect::SetVerticalNormalizedPosition>(this));
}

nabrix::Ref<VelmoEngine::RectTransform> ScrollRect::get_viewRect()
{
    if (m_ViewRect.Get() == nullptr)
        m_ViewRect = nabrix::As<VelmoEngine::RectTransform>(get_transform());
    return m_ViewRect;
}

Vector2 ScrollRect::get_normalizedPosition()
{
    return Vector2{get_horizontalNormalizedPosition(), get_verticalNormalizedPosition()};
}

void ScrollRect::set_normalizedPosition(Vector2 value)
{
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

float ScrollRect::get_horizontalNormalizedPosition()
{
    UpdateBounds();
    const Vector3 contentSize = m_ContentBounds.get_size();
    const Vector3 viewSize = m_ViewBounds.get_size();
    const Vector3 viewMin = m_ViewBounds.get_min();
    const Vector3 contentMin = m_ContentBounds.get_min();
    if (contentSize.x <= viewSize.x)
        return viewMin.x > contentMin.x ? 1.0f : 0.0f;
    return (viewMin.x - contentMin.x) / (contentSize.x - viewSize.x);
}

float ScrollRect::get_verticalNormalizedPosition()
{
    UpdateBounds();
    const Vector3 contentSize = m_ContentBounds.get_size();
    const Vector3 viewSize = m_ViewBounds.get_size();
    const Vector3 viewMin = m_ViewBounds.get_min();
    const Vector3 contentMin = m_ContentBounds.get_min();
    if (contentSize.y <= viewSize.y)
        return viewMin.y > contentMin.y ? 1.0f : 0.0f;
    return (viewMin.y - contentMin.y) / (contentSize.y - viewSize.y);
}

void ScrollRect::SetNormalizedPosition(float value, int32_t axis)
{
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    if (!Alive(m_Content))
        return;
    const float hiddenLength =
        AxisOf(m_ContentBounds.get_size(), axis) - AxisOf(m_ViewBounds.get_size(), axis);
    const float contentBoundsMinPosition = AxisOf(m_ViewBounds.get_min(), axis) - value * hiddenLength;
    Vector3 localPosition = m_Content->get_localPosition();
    float& component = axis == 0 ? localPosition.x : localPosition.y;
    const float newLocalPosition =
        component + contentBoundsMinPosition - AxisOf(m_ContentBounds.get_min(), axis);
    if (Mathf::Abs(component - newLocalPosition) > 0.01f)
    {
        component = newLocalPosition;
        m_Content->set_localPosition(localPosition);
        AxisOf(m_Velocity, axis) = 0.0f;
        UpdateBounds();
    }
}

// ---------------------------------------------------------------- life cycle and rebuilding

void ScrollRect::OnEnable()
{
    UIBehaviour::OnEnable();
    if (Alive(m_HorizontalScrollbar))
        m_HorizontalScrollbar->get_onValueChanged()->AddListener(
            Listener<&ScrollRect::SetHorizontalNormalizedPosition>(this));
    if (Alive(m_VerticalScrollbar))
        m_VerticalScrollbar->get_onValueChanged()->AddListener(
            Listener<&ScrollRect::SetVerticalNormalizedPosition>(this));
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(AsCanvasElement(this));
}

void ScrollRect::OnDisable()
{
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(AsCanvasElement(this));
    if (Alive(m_HorizontalScrollbar))
        m_HorizontalScrollbar->get_onValueChanged()->RemoveListener(
            Listener<&ScrollRect::SetHorizontalNormalizedPosition>(this));
    if (Alive(m_VerticalScrollbar))
        m_VerticalScrollbar->get_onValueChanged()->RemoveListener(
            Listener<&ScrollRect::SetVerticalNormalizedPosition>(this));
    m_HasRebuiltLayout = false;
    UIBehaviour::OnDisable();
}

bool ScrollRect::IsActive()
{
    return UIBehaviour::IsActive() && Alive(m_Content);
}

void ScrollRect::Rebuild(CanvasUpdate executing)
{
    if (executing != CanvasUpdate::PostLayout)
        return;
    UpdateBounds();
    UpdateScrollbars(Vector2{0, 0});
    UpdatePrevData();
    m_HasRebuiltLayout = true;
}

void ScrollRect::EnsureLayoutHasRebuilt()
{
    if (!m_HasRebuiltLayout && !CanvasUpdateRegistry::IsRebuildingLayout())
        VelmoEngine::Canvas::ForceUpdateCanvases();
}

// ---------------------------------------------------------------- input

void ScrollRect::OnScroll(PointerEventData* data)
{
    if (!UIBehaviour::IsActiveVirtual(this))
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    Vector2 delta = nabrix::Checked(data)->get_scrollDelta();
    // Wheel down is positive; the content moving up is positive.
    delta.y *= -1.0f;
    if (m_Vertical && !m_Horizontal)
    {
        if (Mathf::Abs(delta.x) > Mathf::Abs(delta.y))
            delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (m_Horizontal && !m_Vertical)
    {
        if (Mathf::Abs(delta.y) > Mathf::Abs(delta.x))
            delta.x = delta.y;
        delta.y = 0.0f;
    }
    Vector2 start = m_Content->get_anchoredPosition();
    Vector2 position{start.x + delta.x * m_ScrollSensitivity, start.y + delta.y * m_ScrollSensitivity};
    if (m_MovementType == MovementType::Clamped)
    {
        Vector2 offset = CalculateOffset(Vector2{position.x - start.x, position.y - start.y});
        position = Vector2{position.x + offset.x, position.y + offset.y};
    }
    nabrix::CallVirtual<&ScrollRect::SetContentAnchoredPosition>(this, position);
    UpdateBounds();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData*)
{
    m_Velocity = Vector2{0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData* eventData)
{
    if (nabrix::Checked(eventData)->get_button() != InputButton::Left || !UIBehaviour::IsActiveVirtual(this))
        return;
    UpdateBounds();
    m_PointerStartLocalCursor = Vector2{0, 0};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(get_viewRect(), eventData->get_position(),
                                                             eventData->get_pressEventCamera(),
                                                             m_PointerStartLocalCursor);
    m_ContentStartPosition = m_Content->get_anchoredPosition();
    m_Dragging = true;
}

void ScrollRect::OnEndDrag(PointerEventData* eventData)
{
    if (nabrix::Checked(eventData)->get_button() != InputButton::Left)
        return;
    m_Dragging = false;
}

void ScrollRect::OnDrag(PointerEventData* eventData)
{
    if (nabrix::Checked(eventData)->get_button() != InputButton::Left || !UIBehaviour::IsActiveVirtual(this))
        return;
    Vector2 localCursor{};
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(
            get_viewRect(), eventData->get_position(), eventData->get_pressEventCamera(), localCursor))
        return;
    UpdateBounds();
    Vector2 position{m_ContentStartPosition.x + (localCursor.x - m_PointerStartLocalCursor.x),
                     m_ContentStartPosition.y + (localCursor.y - m_PointerStartLocalCursor.y)};
    Vector2 current = m_Content->get_anchoredPosition();
    Vector2 offset = CalculateOffset(Vector2{position.x - current.x, position.y - current.y});
    position = Vector2{position.x + offset.x, position.y + offset.y};
    if (m_MovementType == MovementType::Elastic)
    {
        const Vector3 viewSize = m_ViewBounds.get_size();
        if (offset.x != 0.0f)
            position.x = position.x - RubberDelta(offset.x, viewSize.x);
        if (offset.y != 0.0f)
            position.y = position.y - RubberDelta(offset.y, viewSize.y);
    }
    nabrix::CallVirtual<&ScrollRect::SetContentAnchoredPosition>(this, position);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position)
{
    Vector2 current = m_Content->get_anchoredPosition();
    if (!m_Horizontal)
        position.x = current.x;
    if (!m_Vertical)
        position.y = current.y;
    if (Vector2::op_Inequality(position, current))
    {
        m_Content->set_anchoredPosition(position);
        UpdateBounds();
    }
}

// ---------------------------------------------------------------- motion

void ScrollRect::LateUpdate()
{
    if (!Alive(m_Content))
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float deltaTime = VelmoEngine::Time::get_unscaledDeltaTime();
    Vector2 offset = CalculateOffset(Vector2{0, 0});
    if (!m_Dragging && (!IsZero(offset) || !IsZero(m_Velocity)))
    {
        const Vector2 start = m_Content->get_anchoredPosition();
        Vector2 position = start;
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            float& velocity = AxisOf(m_Velocity, axis);
            if (m_MovementType == MovementType::Elastic && AxisOf(offset, axis) != 0.0f)
            {
                float speed = velocity;
                const float current = axis == 0 ? start.x : start.y;
                AxisOf(position, axis) =
                    Mathf::SmoothDamp(current, current + AxisOf(offset, axis), speed, m_Elasticity,
                                      std::numeric_limits<float>::infinity(), deltaTime);
                velocity = speed;
            }
            else if (m_Inertia)
            {
                velocity *= Mathf::Pow(m_DecelerationRate, deltaTime);
                if (Mathf::Abs(velocity) < 1.0f)
                    velocity = 0.0f;
                AxisOf(position, axis) += velocity * deltaTime;
            }
            else
            {
                velocity = 0.0f;
            }
        }
        if (!IsZero(m_Velocity))
        {
            if (m_MovementType == MovementType::Clamped)
            {
                offset = CalculateOffset(Vector2{position.x - start.x, position.y - start.y});
                position = Vector2{position.x + offset.x, position.y + offset.y};
            }
            nabrix::CallVirtual<&ScrollRect::SetContentAnchoredPosition>(this, position);
        }
    }
    if (m_Dragging && m_Inertia)
    {
        // A frame without time measures no velocity: dividing by it would
        // turn the velocity into infinities or NaN that the coasting then
        // carries into the content's position.
        if (deltaTime > 0.0f)
        {
            const Vector2 current = m_Content->get_anchoredPosition();
            const Vector2 newVelocity{(current.x - m_PrevPosition.x) / deltaTime,
                                      (current.y - m_PrevPosition.y) / deltaTime};
            const float t = Mathf::Clamp01(deltaTime * 10.0f);
            m_Velocity = Vector2{m_Velocity.x + (newVelocity.x - m_Velocity.x) * t,
                                 m_Velocity.y + (newVelocity.y - m_Velocity.y) * t};
        }
    }
    if (Bounds::op_Inequality(m_ViewBounds, m_PrevViewBounds) ||
        Bounds::op_Inequality(m_ContentBounds, m_PrevContentBounds) ||
        Vector2::op_Inequality(m_Content->get_anchoredPosition(), m_PrevPosition))
    {
        UpdateScrollbars(offset);
        m_OnValueChanged->Invoke(get_normalizedPosition());
        UpdatePrevData();
    }
}

void ScrollRect::UpdatePrevData()
{
    m_PrevPosition = Alive(m_Content) ? m_Content->get_anchoredPosition() : Vector2{0, 0};
    m_PrevViewBounds = m_ViewBounds;
    m_PrevContentBounds = m_ContentBounds;
}

void ScrollRect::UpdateScrollbars(Vector2 offset)
{
    const Vector3 contentSize = m_ContentBounds.get_size();
    const Vector3 viewSize = m_ViewBounds.get_size();
    if (Alive(m_HorizontalScrollbar))
    {
        m_HorizontalScrollbar->set_size(
            contentSize.x > 0.0f ? Mathf::Clamp01((viewSize.x - Mathf::Abs(offset.x)) / contentSize.x)
                                 : 1.0f);
        m_HorizontalScrollbar->set_value(get_horizontalNormalizedPosition());
    }
    if (Alive(m_VerticalScrollbar))
    {
        m_VerticalScrollbar->set_size(
            contentSize.y > 0.0f ? Mathf::Clamp01((viewSize.y - Mathf::Abs(offset.y)) / contentSize.y)
                                 : 1.0f);
        m_VerticalScrollbar->set_value(get_verticalNormalizedPosition());
    }
}

float ScrollRect::RubberDelta(float overStretching, float viewSize)
{
    return (1.0f - 1.0f / (Mathf::Abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           Mathf::Sign(overStretching);
}

// ---------------------------------------------------------------- bounds

void ScrollRect::UpdateBounds()
{
    Rect view = get_viewRect()->get_rect();
    Vector2 viewCenter = view.get_center();
    Vector2 viewSize = view.get_size();
    m_ViewBounds.Ctor(Vector3{viewCenter.x, viewCenter.y, 0}, Vector3{viewSize.x, viewSize.y, 0});
    m_ContentBounds = GetBounds();
    if (!Alive(m_Content))
        return;
    // A content smaller than the view counts as large as the view, grown
    // away from its pivot.
    Vector3 contentSize = m_ContentBounds.get_size();
    Vector3 contentPos = m_ContentBounds.get_center();
    Vector3 excess{viewSize.x - contentSize.x, viewSize.y - contentSize.y, 0.0f - contentSize.z};
    Vector2 pivot = m_Content->get_pivot();
    if (excess.x > 0.0f)
    {
        contentPos.x -= excess.x * (pivot.x - 0.5f);
        contentSize.x = viewSize.x;
    }
    if (excess.y > 0.0f)
    {
        contentPos.y -= excess.y * (pivot.y - 0.5f);
        contentSize.y = viewSize.y;
    }
    m_ContentBounds.set_size(contentSize);
    m_ContentBounds.set_center(contentPos);
}

Bounds ScrollRect::GetBounds()
{
    Bounds bounds{};
    if (!Alive(m_Content))
        return bounds;
    const float big = std::numeric_limits<float>::max();
    Vector3 vMin{big, big, big};
    Vector3 vMax{-big, -big, -big};
    VelmoEngine::Matrix4x4 toLocal = get_viewRect()->get_worldToLocalMatrix();
    m_Content->GetWorldCorners(m_Corners);
    for (int32_t j = 0; j < 4; ++j)
    {
        Vector3 v = toLocal.MultiplyPoint3x4((*m_Corners)[j]);
        vMin = Vector3::Min(v, vMin);
        vMax = Vector3::Max(v, vMax);
    }
    bounds.Ctor(vMin, Vector3{0, 0, 0});
    bounds.Encapsulate(vMax);
    return bounds;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta)
{
    Vector2 offset{0, 0};
    if (m_MovementType == MovementType::Unrestricted)
        return offset;
    const Vector3 contentMin3 = m_ContentBounds.get_min();
    const Vector3 contentMax3 = m_ContentBounds.get_max();
    const Vector3 viewMin = m_ViewBounds.get_min();
    const Vector3 viewMax = m_ViewBounds.get_max();
    Vector2 min{contentMin3.x, contentMin3.y};
    Vector2 max{contentMax3.x, contentMax3.y};
    if (m_Horizontal)
    {
        min.x += delta.x;
        max.x += delta.x;
        if (min.x > viewMin.x)
            offset.x = viewMin.x - min.x;
        else if (max.x < viewMax.x)
            offset.x = viewMax.x - max.x;
    }
    if (m_Vertical)
    {
        min.y += delta.y;
        max.y += delta.y;
        if (max.y < viewMax.y)
            offset.y = viewMax.y - max.y;
        else if (min.y > viewMin.y)
            offset.y = viewMin.y - min.y;
    }
    return offset;
}
