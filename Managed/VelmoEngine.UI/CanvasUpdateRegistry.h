#pragma once
// VelmoEngine.UI.CanvasUpdateRegistry: the queues of UI elements waiting for
// a layout or a graphic rebuild. Once per rendered frame, when the canvases
// are about to draw (Canvas.willRenderCanvases), every queued element runs
// through the canvas-update stages in order and the queues are emptied, so
// an element rebuilds at most once a frame however often it was marked.
#include "Managed/VelmoEngine.UI/IndexedSet.h"
#include "Platform/Nabrix/Corlib/GenericDelegates.h"

namespace VelmoEngine
{
struct Transform;
}

namespace VelmoEngine::UI
{
enum class CanvasUpdate : int32_t
{
    Prelayout = 0,
    Layout = 1,
    PostLayout = 2,
    PreRender = 3,
    LatePreRender = 4,
    MaxUpdateValue = 5,
};

// Anything that can be queued for rebuilding.
struct ICanvasElement : System::Object
{
    NABRIX_CLASS_BODY(ICanvasElement);
    void Rebuild(CanvasUpdate executing);
    nabrix::Ref<VelmoEngine::Transform> get_transform();
    bool IsDestroyed();
};

// An object whose class implements ICanvasElement, seen as the interface (C++
// knows the interface only through the class's slots).
inline nabrix::Ref<ICanvasElement> AsCanvasElement(System::Object* element)
{
    return static_cast<ICanvasElement*>(element);
}

struct CanvasUpdateRegistry : System::Object
{
    NABRIX_CLASS_BODY(CanvasUpdateRegistry);
    using ElementSet = Collections::IndexedSet<ICanvasElement*>;

    static CanvasUpdateRegistry* s_Instance;
    static System::Comparison<ICanvasElement*>* s_SortLayoutFunction;
    static System::Predicate<ICanvasElement*>* s_LayoutRebuildQueueRemovePredicate;
    static System::Predicate<ICanvasElement*>* s_GraphicRebuildQueueRemovePredicate;

    bool m_PerformingLayoutUpdate;
    bool m_PerformingGraphicUpdate;
    nabrix::Ref<ElementSet> m_LayoutRebuildQueue;
    nabrix::Ref<ElementSet> m_GraphicRebuildQueue;

    void Ctor();
    static nabrix::Ref<CanvasUpdateRegistry> get_instance();

    static void RegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
    static void RegisterCanvasElementForGraphicRebuild(ICanvasElement* element);
    static void UnRegisterCanvasElementForRebuild(ICanvasElement* element);
    static bool IsRebuildingLayout();
    static bool IsRebuildingGraphics();

    void InternalRegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
    void InternalRegisterCanvasElementForGraphicRebuild(ICanvasElement* element);
    void InternalUnRegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
    void InternalUnRegisterCanvasElementForGraphicRebuild(ICanvasElement* element);

    // The will-render handler: layout stages over the sorted layout queue,
    // then the render stages over the graphic queue.
    void PerformUpdate();
    bool ObjectValidForUpdate(ICanvasElement* element);
    static int32_t ParentCount(VelmoEngine::Transform* child);
    static int32_t SortLayoutList(ICanvasElement* x, ICanvasElement* y);

    // The queues' removal test: an empty reference or a destroyed element.
    static bool IsNullOrDestroyed(ICanvasElement* element);

private:
    void RunStages(ElementSet* queue, CanvasUpdate first, CanvasUpdate last);
};
} // namespace VelmoEngine::UI

NABRIX_DECLARE_ENUM(VelmoEngine::UI::CanvasUpdate);
