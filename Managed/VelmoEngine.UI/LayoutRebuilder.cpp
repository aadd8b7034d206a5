/*
 * Turns a layout change into a queued rebuild of the topmost rect transform it can affect, and
 * carries that rebuild out. Marking climbs through enabled parent groups, wraps the root it finds
 * in a boxed LayoutRebuilder and registers it with CanvasUpdateRegistry. Equality and hash code
 * depend on the root alone, so two boxes for one root count as the same element. When Rebuild is
 * called for the Layout stage, it walks the subtree four times, using component lists borrowed
 * from ComponentListPool that each helper returns before it ends.
 */
#include "Managed/VelmoEngine.UI/LayoutRebuilder.h"

#include "Managed/VelmoEngine.UI/LayoutInterfaces.h"
#include "Managed/VelmoEngine.UI/ListPool.h"
#include "Managed/VelmoEngine.UI/UIInterfaces.h"
#include "Managed/VelmoEngine/Component.h"
#include "Managed/VelmoEngine/RectTransform.h"

using VelmoEngine::UI::CanvasUpdate;
using VelmoEngine::UI::CanvasUpdateRegistry;
using VelmoEngine::UI::ComponentListPool;
using VelmoEngine::UI::ICanvasElement;
using VelmoEngine::UI::ILayoutController;
using VelmoEngine::UI::ILayoutElement;
using VelmoEngine::UI::ILayoutGroup;
using VelmoEngine::UI::ILayoutSelfController;
using VelmoEngine::UI::LayoutRebuilder;
using EngineObject = VelmoEngine::Object;

namespace
{
void SubscribeToDrivenProperties();
} // namespace

NABRIX_DEFINE_VALUETYPE(LayoutRebuilder, "VelmoEngine.UI", "VelmoEngine.UI", "LayoutRebuilder")
{
    using L = LayoutRebuilder;
    b.Implements<ICanvasElement>();
    b.Field<&L::m_ToRebuild>("m_ToRebuild", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrInitOnly);
    b.Constructor<&L::Ctor>();
    b.Method<&L::MarkLayoutForRebuild>("MarkLayoutForRebuild");
    b.Method<&L::MarkLayoutRootForRebuild>("MarkLayoutRootForRebuild", nabrix::kMethodAttrPrivate);
    b.Method<&L::StripDisabledBehavioursFromList>("StripDisabledBehavioursFromList",
                                                  nabrix::kMethodAttrPrivate);
    b.Method<&L::ValidLayoutGroup>("ValidLayoutGroup", nabrix::kMethodAttrPrivate);
    b.Method<&L::ValidController>("ValidController", nabrix::kMethodAttrPrivate);
    b.Method<&L::ReapplyDrivenProperties>("ReapplyDrivenProperties", nabrix::kMethodAttrPrivate);
    // The driven-properties handler is attached by the class constructor, so it is tied to the
    // class being initialised and not to any single rebuilder.
    b.ClassConstructor(&SubscribeToDrivenProperties);
    b.Virtual<&L::Rebuild>("Rebuild");
    b.Virtual<&L::get_transform>("get_transform");
    b.Virtual<&L::IsDestroyed>("IsDestroyed");
    // The casts pick one of the two Equals overloads; the typed one is a new method, while the one
    // taking an object overrides System::Object's.
    b.Method<static_cast<bool (L::*)(LayoutRebuilder)>(&L::Equals)>("Equals");
    b.Override<static_cast<bool (L::*)(System::Object*)>(&L::Equals)>("Equals");
    b.Override<&L::GetHashCode>("GetHashCode");
    b.Override<&L::ToString>("ToString");
}

// For a label in a row group that sits in a column group under a plain panel, the climb goes
// label, row, column and stops at the panel, so the column is queued. The climb needs an unbroken
// chain: a group above the panel is not reached. A missing parent also ends it, because
// ValidLayoutGroup is false for null.
void LayoutRebuilder::MarkLayoutForRebuild(VelmoEngine::RectTransform* rect)
{
    if (!EngineObject::op_Implicit(rect))
        return;
    VelmoEngine::RectTransform* root = rect;
    for (;;)
    {
        VelmoEngine::RectTransform* parent = nabrix::As<VelmoEngine::RectTransform>(root->get_parent());
        if (!ValidLayoutGroup(parent))
            break;
        root = parent;
    }
    // If the climb went nowhere, the rect must have an enabled controller of its own, or there is
    // nothing to run. If it moved, the root has already passed ValidLayoutGroup, and each layout
    // group is also a controller.
    if (root == rect && !ValidController(root))
        return;
    MarkLayoutRootForRebuild(root);
}

void LayoutRebuilder::MarkLayoutRootForRebuild(VelmoEngine::RectTransform* controller)
{
    if (!EngineObject::op_Implicit(controller))
        return;
    LayoutRebuilder rebuilder{};
    rebuilder.Ctor(controller);
    // Boxing copies the record into a heap object, so the registry does not depend on the local
    // variable after this returns.
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(
        VelmoEngine::UI::AsCanvasElement(nabrix::Box(LayoutRebuilder::StaticClass(), &rebuilder)));
}

// Works in place: from enabled A, disabled B and enabled C, C is copied into the second slot, kept
// ends at 2 and the leftover third entry is removed.
void LayoutRebuilder::StripDisabledBehavioursFromList(ComponentList* components)
{
    // One pass that keeps the order of what stays.
    int32_t kept = 0;
    const int32_t count = nabrix::Checked(components)->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        VelmoEngine::Component* component = components->get_Item(i);
        auto* behaviour = nabrix::As<VelmoEngine::Behaviour>(component);
        // A component that is not a Behaviour has no enabled state to test, so it stays in the
        // list.
        if (behaviour != nullptr && (!behaviour->get_enabled() || !behaviour->get_isActiveAndEnabled()))
            continue;
        components->set_Item(kept++, component);
    }
    // Removing from the end means that no kept entry has to shift.
    while (components->get_Count() > kept)
        components->RemoveAt(components->get_Count() - 1);
}

namespace
{
// True when the object has at least one enabled component of the given interface. The count is
// read before the list goes back to the pool, since it may be reused after that.
template <class I> bool HasEnabled(VelmoEngine::RectTransform* rect)
{
    if (!EngineObject::op_Implicit(rect))
        return false;
    auto* components = ComponentListPool::Get();
    rect->GetComponents(VelmoEngine::TypeOf<I>(), components);
    LayoutRebuilder::StripDisabledBehavioursFromList(components);
    const bool found = components->get_Count() > 0;
    ComponentListPool::Release(components);
    return found;
}
} // namespace

bool LayoutRebuilder::ValidLayoutGroup(VelmoEngine::RectTransform* parent)
{
    return HasEnabled<ILayoutGroup>(parent);
}

bool LayoutRebuilder::ValidController(VelmoEngine::RectTransform* layoutRoot)
{
    return HasEnabled<ILayoutController>(layoutRoot);
}

namespace
{
void SubscribeToDrivenProperties()
{
    using Handler = VelmoEngine::RectTransform::ReapplyDrivenProperties;
    // The target is null because ReapplyDrivenProperties is static.
    auto* handler = static_cast<Handler*>(
        nabrix::DelegateCreate(Handler::StaticClass(), nullptr,
                               nabrix::MethodOf<&LayoutRebuilder::ReapplyDrivenProperties>::method));
    VelmoEngine::RectTransform::add_reapplyDrivenProperties(handler);
}

// This and the three functions below give the four steps one signature, so the two tree walkers
// can serve both axes. Each interface conversion relies on its walker having collected components
// by that same interface.
void CalculateHorizontal(VelmoEngine::Component* c)
{
    VelmoEngine::UI::AsInterface<ILayoutElement>(c)->CalculateLayoutInputHorizontal();
}
void CalculateVertical(VelmoEngine::Component* c)
{
    VelmoEngine::UI::AsInterface<ILayoutElement>(c)->CalculateLayoutInputVertical();
}
void SetHorizontal(VelmoEngine::Component* c)
{
    VelmoEngine::UI::AsInterface<ILayoutController>(c)->SetLayoutHorizontal();
}
void SetVertical(VelmoEngine::Component* c)
{
    VelmoEngine::UI::AsInterface<ILayoutController>(c)->SetLayoutVertical();
}

bool IsSelfController(VelmoEngine::Component* c)
{
    return c != nullptr && nabrix::IsSubclassOf(c->klass, ILayoutSelfController::StaticClass());
}
} // namespace

void LayoutRebuilder::ReapplyDrivenProperties(VelmoEngine::RectTransform* driven)
{
    MarkLayoutForRebuild(driven);
}

void LayoutRebuilder::Rebuild(CanvasUpdate executing)
{
    // Calls for other canvas stages are ignored, so a rebuild does its work just once per cycle of
    // stages.
    if (executing != CanvasUpdate::Layout)
        return;
    VelmoEngine::RectTransform* root = m_ToRebuild.Get();
    // The horizontal calculation also makes a LayoutGroup collect its children, so the other three
    // passes depend on it having run.
    PerformLayoutCalculation(root, &CalculateHorizontal);
    PerformLayoutControl(root, &SetHorizontal);
    PerformLayoutCalculation(root, &CalculateVertical);
    PerformLayoutControl(root, &SetVertical);
}

// Children are calculated first so that a group can add up sizes that are already current. An
// object without enabled layout elements ends its branch, and its descendants are not visited.
void LayoutRebuilder::PerformLayoutCalculation(VelmoEngine::RectTransform* rect, Action action)
{
    if (!EngineObject::op_Implicit(rect))
        return;
    auto* components = ComponentListPool::Get();
    rect->GetComponents(VelmoEngine::TypeOf<ILayoutElement>(), components);
    StripDisabledBehavioursFromList(components);
    if (components->get_Count() > 0)
    {
        // A child with a plain transform becomes null in the cast and is turned away by the check
        // at the top of the call.
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            PerformLayoutCalculation(nabrix::As<VelmoEngine::RectTransform>(rect->GetChild(i)), action);
        for (int32_t i = 0; i < components->get_Count(); ++i)
            action(components->get_Item(i));
    }
    // The list is held during the recursion, so each level of the tree needs a separate one from
    // the pool.
    ComponentListPool::Release(components);
}

// Runs from parent to child, so a rect has its size from above before its own controllers divide
// it up. An object without enabled controllers ends its branch, even if there are groups further
// down.
void LayoutRebuilder::PerformLayoutControl(VelmoEngine::RectTransform* rect, Action action)
{
    if (!EngineObject::op_Implicit(rect))
        return;
    auto* components = ComponentListPool::Get();
    rect->GetComponents(VelmoEngine::TypeOf<ILayoutController>(), components);
    StripDisabledBehavioursFromList(components);
    if (components->get_Count() > 0)
    {
        // A self controller sizes its own rect before a group on the same
        // object places the children inside it.
        for (int32_t i = 0; i < components->get_Count(); ++i)
            if (IsSelfController(components->get_Item(i)))
                action(components->get_Item(i));
        for (int32_t i = 0; i < components->get_Count(); ++i)
            if (!IsSelfController(components->get_Item(i)))
                action(components->get_Item(i));
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            PerformLayoutControl(nabrix::As<VelmoEngine::RectTransform>(rect->GetChild(i)), action);
    }
    ComponentListPool::Release(components);
}

nabrix::Ref<VelmoEngine::Transform> LayoutRebuilder::get_transform()
{
    return m_ToRebuild.Get();
}

// The root is held from queueing until the rebuild, so it can disappear in between; this lets the
// holder of the queued element find out.
bool LayoutRebuilder::IsDestroyed()
{
    return EngineObject::op_Equality(m_ToRebuild.Get(), nullptr);
}

bool LayoutRebuilder::Equals(LayoutRebuilder other)
{
    return EngineObject::op_Equality(m_ToRebuild.Get(), other.m_ToRebuild.Get());
}

// The exact class is checked before unboxing, because the unboxed memory is read as a
// LayoutRebuilder. Null or any other type is simply unequal.
bool LayoutRebuilder::Equals(System::Object* other)
{
    if (other == nullptr || other->klass != LayoutRebuilder::StaticClass())
        return false;
    return Equals(*static_cast<LayoutRebuilder*>(nabrix::Unbox(other)));
}

// Built from the root alone to agree with Equals, so separate boxes for one root hash alike. A
// null root gives 0.
int32_t LayoutRebuilder::GetHashCode()
{
    VelmoEngine::RectTransform* root = m_ToRebuild.Get();
    return root == nullptr ? 0 : root->GetHashCode();
}

System::String* LayoutRebuilder::ToString()
{
    System::Object* root = m_ToRebuild.Get();
    System::String* text =
        root == nullptr ? nabrix::StringNewUtf8("") : nabrix::CallVirtual<&System::Object::ToString>(root);
    return System::String::Concat(nabrix::StringNewUtf8("(Layout Rebuilder for) "), text);
}
