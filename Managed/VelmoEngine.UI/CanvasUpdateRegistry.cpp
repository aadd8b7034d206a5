/*
 * Collects UI elements that need a layout or graphic rebuild and processes them in one batch
 * before canvases render. Elements enter through the static Register methods, which forward to a
 * single lazily created instance. That instance subscribes PerformUpdate to the canvas's
 * willRenderCanvases event. PerformUpdate purges dead elements, runs the layout stages from
 * parents to children, then runs the graphic stages, emptying each queue after its run. Two flags
 * mark the running phase, and the registration and removal methods consult them to protect the
 * queue being walked.
 */
#include "Managed/VelmoEngine.UI/CanvasUpdateRegistry.h"

#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Nabrix/Corlib/Formatting.h"

using VelmoEngine::UI::CanvasUpdate;
using VelmoEngine::UI::CanvasUpdateRegistry;
using VelmoEngine::UI::ICanvasElement;
using EngineObject = VelmoEngine::Object;

// The numbers are the order of execution. RunStages counts from one value to the next, 0 to 2 for
// layout and 3 to 4 for graphics, so a new stage has to keep both ranges contiguous.
// MaxUpdateValue lies past the last stage run.
NABRIX_DEFINE_ENUM(CanvasUpdate, "VelmoEngine.UI", "VelmoEngine.UI", "CanvasUpdate")
{
    b.Value("Prelayout", 0);
    b.Value("Layout", 1);
    b.Value("PostLayout", 2);
    b.Value("PreRender", 3);
    b.Value("LatePreRender", 4);
    b.Value("MaxUpdateValue", 5);
}

NABRIX_DEFINE_INTERFACE(ICanvasElement, "VelmoEngine.UI", "VelmoEngine.UI", "ICanvasElement")
{
    b.Abstract<&ICanvasElement::Rebuild>("Rebuild");
    b.Abstract<&ICanvasElement::get_transform>("get_transform");
    b.Abstract<&ICanvasElement::IsDestroyed>("IsDestroyed");
}

// Called on an interface pointer, this and the two methods below dispatch to the implementation of
// the object's actual class.
void ICanvasElement::Rebuild(CanvasUpdate executing)
{
    nabrix::CallVirtual<&ICanvasElement::Rebuild>(this, executing);
}
nabrix::Ref<VelmoEngine::Transform> ICanvasElement::get_transform()
{
    return nabrix::CallVirtual<&ICanvasElement::get_transform>(this);
}
bool ICanvasElement::IsDestroyed()
{
    return nabrix::CallVirtual<&ICanvasElement::IsDestroyed>(this);
}

CanvasUpdateRegistry* CanvasUpdateRegistry::s_Instance;
// The comparison and the two predicates are created on the first PerformUpdate and then reused,
// which avoids allocating delegates on each update.
System::Comparison<ICanvasElement*>* CanvasUpdateRegistry::s_SortLayoutFunction;
System::Predicate<ICanvasElement*>* CanvasUpdateRegistry::s_LayoutRebuildQueueRemovePredicate;
System::Predicate<ICanvasElement*>* CanvasUpdateRegistry::s_GraphicRebuildQueueRemovePredicate;

NABRIX_DEFINE_CLASS(CanvasUpdateRegistry, System::Object, "VelmoEngine.UI", "VelmoEngine.UI",
                    "CanvasUpdateRegistry")
{
    using R = CanvasUpdateRegistry;
    b.StaticField("s_Instance", &R::s_Instance, nabrix::kFieldAttrPrivate);
    b.StaticField("s_SortLayoutFunction", &R::s_SortLayoutFunction,
                  nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
    b.StaticField("<>f__am$cache0", &R::s_LayoutRebuildQueueRemovePredicate, nabrix::kFieldAttrPrivate);
    b.StaticField("<>f__am$cache1", &R::s_GraphicRebuildQueueRemovePredicate, nabrix::kFieldAttrPrivate);
    b.Field<&R::m_PerformingLayoutUpdate>("m_PerformingLayoutUpdate", nabrix::kFieldAttrPrivate);
    b.Field<&R::m_PerformingGraphicUpdate>("m_PerformingGraphicUpdate", nabrix::kFieldAttrPrivate);
    b.Field<&R::m_LayoutRebuildQueue>("m_LayoutRebuildQueue",
                                      nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
    b.Field<&R::m_GraphicRebuildQueue>("m_GraphicRebuildQueue",
                                       nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
    b.Constructor<&R::Ctor>();
    b.Method<&R::get_instance>("get_instance");
    b.Method<&R::ObjectValidForUpdate>("ObjectValidForUpdate");
    b.Method<&R::PerformUpdate>("PerformUpdate");
    b.Method<&R::ParentCount>("ParentCount");
    b.Method<&R::SortLayoutList>("SortLayoutList");
    b.Method<&R::RegisterCanvasElementForLayoutRebuild>("RegisterCanvasElementForLayoutRebuild");
    b.Method<&R::InternalRegisterCanvasElementForLayoutRebuild>(
        "InternalRegisterCanvasElementForLayoutRebuild");
    b.Method<&R::RegisterCanvasElementForGraphicRebuild>("RegisterCanvasElementForGraphicRebuild");
    b.Method<&R::InternalRegisterCanvasElementForGraphicRebuild>(
        "InternalRegisterCanvasElementForGraphicRebuild");
    b.Method<&R::UnRegisterCanvasElementForRebuild>("UnRegisterCanvasElementForRebuild");
    b.Method<&R::InternalUnRegisterCanvasElementForLayoutRebuild>(
        "InternalUnRegisterCanvasElementForLayoutRebuild");
    b.Method<&R::InternalUnRegisterCanvasElementForGraphicRebuild>(
        "InternalUnRegisterCanvasElementForGraphicRebuild");
    b.Method<&R::IsRebuildingLayout>("IsRebuildingLayout");
    b.Method<&R::IsRebuildingGraphics>("IsRebuildingGraphics");
    b.Method<&R::IsNullOrDestroyed>("IsNullOrDestroyed");
}

void CanvasUpdateRegistry::Ctor()
{
    // Both queues must exist before the subscription below, because PerformUpdate uses them
    // without a null check.
    m_LayoutRebuildQueue = nabrix::New<ElementSet>();
    m_GraphicRebuildQueue = nabrix::New<ElementSet>();
    using Handler = VelmoEngine::Canvas::WillRenderCanvases;
    VelmoEngine::Canvas::add_willRenderCanvases(static_cast<Handler*>(nabrix::DelegateCreate(
        Handler::StaticClass(), this, nabrix::MethodOf<&CanvasUpdateRegistry::PerformUpdate>::method)));
}

nabrix::Ref<CanvasUpdateRegistry> CanvasUpdateRegistry::get_instance()
{
    // Creating the instance is also what hooks up PerformUpdate, so whichever static call comes
    // first, even a query such as IsRebuildingLayout, starts the registry.
    if (s_Instance == nullptr)
        s_Instance = nabrix::New<CanvasUpdateRegistry>();
    return s_Instance;
}

void CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(ICanvasElement* element)
{
    get_instance()->InternalRegisterCanvasElementForLayoutRebuild(element);
}

void CanvasUpdateRegistry::InternalRegisterCanvasElementForLayoutRebuild(ICanvasElement* element)
{
    // Adding is allowed during the layout pass, unlike in the graphic queue. RunStages reads the
    // count again at each step, so an element added in mid-walk can still be reached, starting
    // with the stage then running.
    m_LayoutRebuildQueue->Add(element);
}

void CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(ICanvasElement* element)
{
    get_instance()->InternalRegisterCanvasElementForGraphicRebuild(element);
}

namespace
{
// The message with {0} replaced by the element's text form.
System::String* WithElement(const char* format, ICanvasElement* element)
{
    auto* args = nabrix::ArrayOf<System::Object*>::New(1);
    args->Items()[0] = element;
    return nabrix::StringFormat(nabrix::StringNewUtf8(format), args);
}
} // namespace

void CanvasUpdateRegistry::InternalRegisterCanvasElementForGraphicRebuild(ICanvasElement* element)
{
    // A request made during the graphic pass is logged and dropped, not deferred, so the caller
    // has to ask again later. During the layout pass this flag is still false, which lets layout
    // code queue graphics for the same update.
    if (m_PerformingGraphicUpdate)
    {
        VelmoEngine::Debug::LogError(WithElement("Trying to add {0} for graphic rebuild while we are already "
                                                 "inside a graphic rebuild loop. This is not supported.",
                                                 element));
        return;
    }
    m_GraphicRebuildQueue->Add(element);
}

void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(ICanvasElement* element)
{
    CanvasUpdateRegistry* instance = get_instance();
    // An element may wait in either queue or in both. Each call checks its own phase flag: during
    // layout the first logs an error and leaves the element queued, while the second still removes
    // it.
    instance->InternalUnRegisterCanvasElementForLayoutRebuild(element);
    instance->InternalUnRegisterCanvasElementForGraphicRebuild(element);
}

static constexpr const char* kRemoveWhileRebuilding = "Trying to remove {0} from rebuild list while we are "
                                                      "already inside a rebuild loop. This is not supported.";

void CanvasUpdateRegistry::InternalUnRegisterCanvasElementForLayoutRebuild(ICanvasElement* element)
{
    // RunStages walks the queue by index, so a removal in mid-walk could move entries and make it
    // skip one.
    if (m_PerformingLayoutUpdate)
    {
        VelmoEngine::Debug::LogError(WithElement(kRemoveWhileRebuilding, element));
        return;
    }
    m_LayoutRebuildQueue->Remove(element);
}

void CanvasUpdateRegistry::InternalUnRegisterCanvasElementForGraphicRebuild(ICanvasElement* element)
{
    if (m_PerformingGraphicUpdate)
    {
        VelmoEngine::Debug::LogError(WithElement(kRemoveWhileRebuilding, element));
        return;
    }
    m_GraphicRebuildQueue->Remove(element);
}

bool CanvasUpdateRegistry::IsRebuildingLayout()
{
    // True from just before the layout queue is sorted until it has been cleared.
    return get_instance()->m_PerformingLayoutUpdate;
}

bool CanvasUpdateRegistry::IsRebuildingGraphics()
{
    return get_instance()->m_PerformingGraphicUpdate;
}

bool CanvasUpdateRegistry::ObjectValidForUpdate(ICanvasElement* element)
{
    if (element == nullptr)
        return false;
    // An engine object can be destroyed while a reference to it remains, so a null test is not
    // enough and the engine's own conversion to bool decides. The class check must come first,
    // since it is what justifies the cast from the interface pointer. Other elements count as
    // valid when not null.
    if (nabrix::IsSubclassOf(element->klass, EngineObject::StaticClass()))
        return EngineObject::op_Implicit(
            reinterpret_cast<EngineObject*>(static_cast<System::Object*>(element)));
    return true;
}

// Gives the depth in the hierarchy by walking up to the root: 0 for a root, 2 for a grandchild of
// it. A null or destroyed transform also gives 0.
int32_t CanvasUpdateRegistry::ParentCount(VelmoEngine::Transform* child)
{
    if (!EngineObject::op_Implicit(child))
        return 0;
    int32_t count = 0;
    for (VelmoEngine::Transform* parent = child->get_parent(); EngineObject::op_Implicit(parent);
         parent = parent->get_parent())
        ++count;
    return count;
}

// Orders by depth, so parents are rebuilt before their children: depths 1 and 3 give -2, which
// puts x first. Equal depths compare as 0 whatever their place in the hierarchy. Neither element
// may be null.
int32_t CanvasUpdateRegistry::SortLayoutList(ICanvasElement* x, ICanvasElement* y)
{
    return ParentCount(nabrix::Checked(x)->get_transform()) -
           ParentCount(nabrix::Checked(y)->get_transform());
}

// Asks the element itself through its interface, whereas ObjectValidForUpdate asks the engine. As
// a predicate for RemoveAll, true means the element is dropped.
bool CanvasUpdateRegistry::IsNullOrDestroyed(ICanvasElement* element)
{
    return element == nullptr || element->IsDestroyed();
}

void CanvasUpdateRegistry::RunStages(ElementSet* queue, CanvasUpdate first, CanvasUpdate last)
{
    // Stages form the outer loop, so the whole queue finishes one stage before the next begins.
    // Elements A and B run as A0, B0, A1, B1, A2, B2, and Layout can rely on the Prelayout work of
    // both.
    for (int32_t stage = (int32_t)first; stage <= (int32_t)last; ++stage)
    {
        for (int32_t i = 0; i < queue->get_Count(); ++i)
        {
            // Declared outside the try block so that the handler can see it; it stays null if
            // fetching the item is what failed.
            ICanvasElement* element = nullptr;
            try
            {
                element = queue->get_Item(i);
                // Checked again at each stage, because an earlier Rebuild may have destroyed an
                // element that passed the purge in PerformUpdate.
                if (ObjectValidForUpdate(element))
                    element->Rebuild((CanvasUpdate)stage);
            }
            catch (const nabrix::ManagedException& exception)
            {
                // The context is the same element's transform; asking a broken
                // element for it must not end the walk either.
                VelmoEngine::Transform* context = nullptr;
                try
                {
                    if (element != nullptr)
                        context = element->get_transform();
                }
                catch (const nabrix::ManagedException&)
                {
                }
                // Logging here keeps one failing element from stopping the rest. If the exception
                // left this method, PerformUpdate would end with its phase flag set and the queue
                // not emptied.
                VelmoEngine::Debug::LogException(static_cast<System::Exception*>(exception.Get()), context);
            }
        }
    }
}

void CanvasUpdateRegistry::PerformUpdate()
{
    using Predicate = System::Predicate<ICanvasElement*>;
    if (s_LayoutRebuildQueueRemovePredicate == nullptr)
        s_LayoutRebuildQueueRemovePredicate = static_cast<Predicate*>(
            nabrix::DelegateCreate(Predicate::StaticClass(), nullptr,
                                   nabrix::MethodOf<&CanvasUpdateRegistry::IsNullOrDestroyed>::method));
    // The purge must come before the sort, because SortLayoutList requires non-null elements and
    // asks them for their transforms.
    m_LayoutRebuildQueue->RemoveAll(s_LayoutRebuildQueueRemovePredicate);
    if (s_GraphicRebuildQueueRemovePredicate == nullptr)
        s_GraphicRebuildQueueRemovePredicate = static_cast<Predicate*>(
            nabrix::DelegateCreate(Predicate::StaticClass(), nullptr,
                                   nabrix::MethodOf<&CanvasUpdateRegistry::IsNullOrDestroyed>::method));
    m_GraphicRebuildQueue->RemoveAll(s_GraphicRebuildQueueRemovePredicate);

    m_PerformingLayoutUpdate = true;
    if (s_SortLayoutFunction == nullptr)
        s_SortLayoutFunction = static_cast<System::Comparison<ICanvasElement*>*>(
            nabrix::DelegateCreate(System::Comparison<ICanvasElement*>::StaticClass(), nullptr,
                                   nabrix::MethodOf<&CanvasUpdateRegistry::SortLayoutList>::method));
    // Sorted once, before the stages; elements added during the walk are not put in depth order.
    m_LayoutRebuildQueue->Sort(s_SortLayoutFunction);
    RunStages(m_LayoutRebuildQueue, CanvasUpdate::Prelayout, CanvasUpdate::PostLayout);
    m_LayoutRebuildQueue->Clear();

    // The graphic phase starts only after layout is complete, so graphics are rebuilt with final
    // sizes and include elements queued by layout code.
    m_PerformingLayoutUpdate = false;
    m_PerformingGraphicUpdate = true;
    // This queue is not sorted by depth, so graphic rebuilds must not depend on parents coming
    // first.
    RunStages(m_GraphicRebuildQueue, CanvasUpdate::PreRender, CanvasUpdate::LatePreRender);
    // Cleared while the flag is still set. Elements are not carried over, so one that needs
    // another rebuild must register again.
    m_GraphicRebuildQueue->Clear();
    m_PerformingGraphicUpdate = false;
}
