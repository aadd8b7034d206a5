#include "Managed/VelmoEngine.UI/GraphicRaycaster.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "Managed/VelmoEngine.UI/EventSystem/PhysicsRaycasters.h"
#include "Managed/VelmoEngine.UI/Graphic.h"
#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/Transform.h"

using VelmoEngine::Camera;
using VelmoEngine::Canvas;
using VelmoEngine::Quaternion;
using VelmoEngine::RenderMode;
using VelmoEngine::Vector2;
using VelmoEngine::Vector3;
using VelmoEngine::EventSystems::RaycasterPhysicsHit;
using VelmoEngine::EventSystems::RaycastResult;
using VelmoEngine::UI::Graphic;
using VelmoEngine::UI::GraphicRaycaster;
using VelmoEngine::UI::GraphicRegistry;
using EngineObject = VelmoEngine::Object;

namespace
{
void RequireCanvas(System::Object* attribute)
{
    static_cast<VelmoEngine::RequireComponent*>(attribute)->Ctor(VelmoEngine::TypeOf<Canvas>());
}

void Menu(System::Object* attribute)
{
    static_cast<VelmoEngine::AddComponentMenu*>(attribute)->Ctor(
        nabrix::StringNewUtf8("Event/Graphic Raycaster"));
}

void FormerlyIgnoreReversed(System::Object* attribute)
{
    static_cast<VelmoEngine::Serialization::FormerlySerializedAsAttribute*>(attribute)->m_oldName =
        nabrix::StringNewUtf8("ignoreReversedGraphics");
}

void FormerlyBlocking(System::Object* attribute)
{
    static_cast<VelmoEngine::Serialization::FormerlySerializedAsAttribute*>(attribute)->m_oldName =
        nabrix::StringNewUtf8("blockingObjects");
}

GraphicRaycaster::GraphicList* SortedGraphics()
{
    if (GraphicRaycaster::s_SortedGraphics == nullptr)
        GraphicRaycaster::s_SortedGraphics = nabrix::New<GraphicRaycaster::GraphicList>();
    return GraphicRaycaster::s_SortedGraphics;
}

bool IsOverlay(Canvas* canvas)
{
    return canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay;
}
} // namespace

NABRIX_DEFINE_ENUM(VelmoEngine::UI::GraphicRaycaster::BlockingObjects, "VelmoEngine.UI", "VelmoEngine.UI",
                   "GraphicRaycaster/BlockingObjects")
{
    b.Value("None", 0);
    b.Value("TwoD", 1);
    b.Value("ThreeD", 2);
    b.Value("All", 3);
}

GraphicRaycaster::GraphicList* GraphicRaycaster::s_SortedGraphics;

NABRIX_DEFINE_CLASS(GraphicRaycaster, VelmoEngine::EventSystems::BaseRaycaster, "VelmoEngine.UI",
                    "VelmoEngine.UI", "GraphicRaycaster")
{
    using R = GraphicRaycaster;
    using Formerly = VelmoEngine::Serialization::FormerlySerializedAsAttribute;
    b.Attribute<VelmoEngine::AddComponentMenu>(&Menu);
    b.Attribute<VelmoEngine::RequireComponent>(&RequireCanvas);
    b.Constant<int32_t>("kNoEventMaskSet", R::kNoEventMaskSet, nabrix::kFieldAttrFamily);
    b.StaticField("s_SortedGraphics", &R::s_SortedGraphics, nabrix::kFieldAttrPrivate);
    b.Field<&R::m_IgnoreReversedGraphics>("m_IgnoreReversedGraphics", nabrix::kFieldAttrPrivate)
        .Attribute<Formerly>(&FormerlyIgnoreReversed)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&R::m_BlockingObjects>("m_BlockingObjects", nabrix::kFieldAttrPrivate)
        .Attribute<Formerly>(&FormerlyBlocking)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&R::m_BlockingMask>("m_BlockingMask", nabrix::kFieldAttrFamily)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&R::m_Canvas>("m_Canvas", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&R::m_RaycastResults>("m_RaycastResults",
                                  nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Constructor<&R::Ctor>(nabrix::kMethodAttrFamily);
    b.Method<&R::get_ignoreReversedGraphics>("get_ignoreReversedGraphics");
    b.Method<&R::set_ignoreReversedGraphics>("set_ignoreReversedGraphics");
    b.Method<&R::get_blockingObjects>("get_blockingObjects");
    b.Method<&R::set_blockingObjects>("set_blockingObjects");
    b.Method<&R::get_canvas>("get_canvas");
    b.Override<&R::get_sortOrderPriority>("get_sortOrderPriority");
    b.Override<&R::get_renderOrderPriority>("get_renderOrderPriority");
    b.Override<&R::get_eventCamera>("get_eventCamera");
    b.Override<static_cast<void (R::*)(R::PointerEventData*, R::ResultList*)>(&R::Raycast)>("Raycast");
    b.Method<static_cast<void (*)(Canvas*, Camera*, Vector2, R::GraphicList*)>(&R::Raycast)>("Raycast");
}

void GraphicRaycaster::Ctor()
{
    ScriptBehaviour::Ctor();
    m_IgnoreReversedGraphics = true;
    m_BlockingObjects = BlockingObjects::None;
    m_BlockingMask.m_Mask = kNoEventMaskSet;
    m_RaycastResults = nabrix::New<GraphicList>();
}

nabrix::Ref<Canvas> GraphicRaycaster::get_canvas()
{
    if (m_Canvas != nullptr)
        return m_Canvas;
    m_Canvas = get_gameObject()->GetComponent<Canvas>();
    return m_Canvas;
}

int32_t GraphicRaycaster::get_sortOrderPriority()
{
    Canvas* c = nabrix::Checked(get_canvas());
    return IsOverlay(c) ? c->get_sortingOrder() : INT32_MIN;
}

int32_t GraphicRaycaster::get_renderOrderPriority()
{
    Canvas* c = nabrix::Checked(get_canvas());
    return IsOverlay(c) ? c->get_renderOrder() : INT32_MIN;
}

nabrix::Ref<Camera> GraphicRaycaster::get_eventCamera()
{
    Canvas* c = nabrix::Checked(get_canvas());
    const RenderMode mode = c->get_renderMode();
    if (mode == RenderMode::ScreenSpaceOverlay)
        return nullptr;
    Camera* world = c->get_worldCamera();
    if (mode == RenderMode::ScreenSpaceCamera && EngineObject::op_Equality(world, nullptr))
        return nullptr;
    return EngineObject::op_Inequality(world, nullptr) ? world : Camera::get_main().Get();
}

void GraphicRaycaster::Raycast(Canvas* canvas, Camera* eventCamera, Vector2 pointerPosition,
                               GraphicList* results)
{
    GraphicRegistry::GraphicSet* graphics = GraphicRegistry::GetGraphicsForCanvas(canvas);
    GraphicList* sorted = SortedGraphics();
    sorted->Clear();
    // The depths read once: the canvas assigned them when it last drew.
    std::vector<int32_t> depths;
    for (int32_t i = 0; i < graphics->get_Count(); ++i)
    {
        Graphic* graphic = graphics->get_Item(i);
        const int32_t depth = graphic->get_depth();
        if (depth == -1)
            continue;
        if (!VelmoEngine::RectTransformUtility::RectangleContainsScreenPoint(graphic->get_rectTransform(),
                                                                             pointerPosition, eventCamera))
            continue;
        if (!nabrix::CallVirtual<&Graphic::Raycast>(graphic, pointerPosition, eventCamera))
            continue;
        sorted->Add(graphic);
        depths.push_back(depth);
    }
    // Front-most (highest depth) first; an insertion sort keeps equal depths
    // in the registry's order.
    Graphic** items = sorted->_items->Items();
    const int32_t count = sorted->get_Count();
    for (int32_t i = 1; i < count; ++i)
    {
        Graphic* graphic = items[i];
        const int32_t depth = depths[i];
        int32_t j = i;
        for (; j > 0 && depths[j - 1] < depth; --j)
        {
            items[j] = items[j - 1];
            depths[j] = depths[j - 1];
        }
        items[j] = graphic;
        depths[j] = depth;
    }
    for (int32_t i = 0; i < count; ++i)
        results->Add(items[i]);
}

void GraphicRaycaster::Raycast(PointerEventData* eventData, ResultList* resultAppendList)
{
    Canvas* c = get_canvas();
    if (EngineObject::op_Equality(c, nullptr))
        return;
    Camera* camera = BaseRaycaster::EventCameraOf(this);
    const bool hasCamera = EngineObject::op_Inequality(camera, nullptr);
    const Vector2 position = eventData->position;

    // Pointers outside the camera's viewport (or the screen) hit nothing.
    Vector2 viewport;
    if (!hasCamera)
        viewport = Vector2{position.x / (float)VelmoEngine::Screen::get_width(),
                           position.y / (float)VelmoEngine::Screen::get_height()};
    else
    {
        const Vector3 v = camera->ScreenToViewportPoint(Vector3{position.x, position.y, 0.0f});
        viewport = Vector2{v.x, v.y};
    }
    if (viewport.x < 0.0f || viewport.x > 1.0f || viewport.y < 0.0f || viewport.y > 1.0f)
        return;

    float hitDistance = FLT_MAX;
    VelmoEngine::Ray ray{};
    if (hasCamera)
        ray = camera->ScreenPointToRay(Vector3{position.x, position.y, 0.0f});

    // Colliders in front of the canvas block its graphics. Without a camera
    // there are no clip planes to bound the cast, so nothing blocks.
    const bool overlay = IsOverlay(c);
    if (!overlay && m_BlockingObjects != BlockingObjects::None && hasCamera)
    {
        const float length = camera->get_farClipPlane() - camera->get_nearClipPlane();
        const VelmoEngine::EventSystems::RaycasterPhysics& physics =
            VelmoEngine::EventSystems::GetRaycasterPhysics();
        std::vector<RaycasterPhysicsHit> hits;
        if ((m_BlockingObjects == BlockingObjects::ThreeD || m_BlockingObjects == BlockingObjects::All) &&
            physics.raycastAll3D != nullptr)
        {
            physics.raycastAll3D(ray, length, m_BlockingMask.m_Mask, hits);
            for (const RaycasterPhysicsHit& hit : hits)
                if (hit.distance < hitDistance)
                    hitDistance = hit.distance;
        }
        hits.clear();
        if ((m_BlockingObjects == BlockingObjects::TwoD || m_BlockingObjects == BlockingObjects::All) &&
            physics.raycastAll2D != nullptr)
        {
            physics.raycastAll2D(Vector2{ray.m_Origin.x, ray.m_Origin.y},
                                 Vector2{ray.m_Direction.x, ray.m_Direction.y}, length, m_BlockingMask.m_Mask,
                                 hits);
            // The first hit along the ray replaces the 3D distance, even when farther.
            if (!hits.empty())
                hitDistance = length * hits[0].fraction;
        }
    }

    m_RaycastResults->Clear();
    Raycast(c, camera, position, m_RaycastResults);

    for (int32_t i = 0; i < m_RaycastResults->get_Count(); ++i)
    {
        Graphic* graphic = m_RaycastResults->get_Item(i);
        VelmoEngine::GameObject* go = graphic->get_gameObject();
        VelmoEngine::Transform* transform = go->get_transform();
        if (m_IgnoreReversedGraphics)
        {
            const Vector3 graphicForward =
                Quaternion::op_Multiply(transform->get_rotation(), Vector3::get_forward());
            const Vector3 viewerForward =
                hasCamera
                    ? Quaternion::op_Multiply(camera->get_transform()->get_rotation(), Vector3::get_forward())
                    : Vector3::get_forward();
            if (!(Vector3::Dot(viewerForward, graphicForward) > 0.0f))
                continue;
        }
        float distance = 0.0f;
        if (hasCamera && !overlay)
        {
            const Vector3 forward = transform->get_forward();
            const Vector3 toGraphic = Vector3::op_Subtraction(transform->get_position(), ray.m_Origin);
            distance = Vector3::Dot(forward, toGraphic) / Vector3::Dot(forward, ray.m_Direction);
            if (distance < 0.0f || std::isnan(distance))
                continue;
        }
        if (distance >= hitDistance)
            continue;
        RaycastResult result{};
        result.m_GameObject = go;
        result.module = this;
        result.distance = distance;
        result.index = (float)resultAppendList->get_Count();
        result.depth = graphic->get_depth();
        result.sortingLayer = c->get_sortingLayerID();
        result.sortingOrder = c->get_sortingOrder();
        resultAppendList->Add(result);
    }
}
