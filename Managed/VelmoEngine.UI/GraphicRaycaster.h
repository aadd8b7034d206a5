#pragma once
// VelmoEngine.UI.GraphicRaycaster: on a canvas, hits the UI graphics of that
// canvas under the pointer, front-most first, optionally blocked by 2D or 3D
// colliders that lie in front of them (camera and world canvases only).
#include "Managed/VelmoEngine.UI/EventSystem/BaseRaycaster.h"
#include "Managed/VelmoEngine/LayerMask.h"

namespace VelmoEngine
{
struct Canvas;
} // namespace VelmoEngine

namespace VelmoEngine::UI
{
struct Graphic;

struct GraphicRaycaster : VelmoEngine::EventSystems::BaseRaycaster
{
    NABRIX_CLASS_BODY(GraphicRaycaster);
    using GraphicList = System::Collections::Generic::List<Graphic*>;
    using PointerEventData = VelmoEngine::EventSystems::PointerEventData;
    static constexpr int32_t kNoEventMaskSet = -1;

    enum class BlockingObjects : int32_t
    {
        None = 0,
        TwoD = 1,
        ThreeD = 2,
        All = 3,
    };

    // Scratch list of the static hit test; holds the last query's graphics.
    static GraphicList* s_SortedGraphics;

    bool m_IgnoreReversedGraphics;
    BlockingObjects m_BlockingObjects;
    LayerMask m_BlockingMask;
    nabrix::Ref<VelmoEngine::Canvas> m_Canvas;
    nabrix::Ref<GraphicList> m_RaycastResults;

    void Ctor();

    bool get_ignoreReversedGraphics() { return m_IgnoreReversedGraphics; }
    void set_ignoreReversedGraphics(bool value) { m_IgnoreReversedGraphics = value; }
    BlockingObjects get_blockingObjects() { return m_BlockingObjects; }
    void set_blockingObjects(BlockingObjects value) { m_BlockingObjects = value; }
    nabrix::Ref<VelmoEngine::Canvas> get_canvas();

    int32_t get_sortOrderPriority();
    int32_t get_renderOrderPriority();
    nabrix::Ref<VelmoEngine::Camera> get_eventCamera();
    void Raycast(PointerEventData* eventData, ResultList* resultAppendList);
    // The graphics of one canvas under the point, front-most first.
    static void Raycast(VelmoEngine::Canvas* canvas, VelmoEngine::Camera* eventCamera,
                        Vector2 pointerPosition, GraphicList* results);
};
} // namespace VelmoEngine::UI

NABRIX_DECLARE_ENUM(VelmoEngine::UI::GraphicRaycaster::BlockingObjects);
