#include "Managed/VelmoEngine.UI/LayoutRebuilder.h"

#include "Managed/VelmoEngine.UI/LayoutInterfaces.h"
#include "Managed/VelmoEngine.UI/ListPool.h"
#include "Managed/VelmoEngine/Component.h"
#include "Managed/VelmoEngine/RectTransform.h"

using namespace VelmoEngine::UI;
using EngineObject = VelmoEngine::Object;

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
    b.Virtual<&L::Rebuild>("Rebuild");
    b.Virtual<&L::get_transform>("get_transform");
    b.Virtual<&L::IsDestroyed>("IsDestroyed");
    b.Method<static_cast<bool (L::*)(LayoutRebuilder)>(&L::Equals)>("Equals");
    b.Override<static_cast<bool (L::*)(System::Object*)>(&L::Equals)>("Equals");
    b.Override<&L::GetHashCode>("GetHashCode");
    b.Override<&L::ToString>("ToString");
}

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
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(
        AsCanvasElement(nabrix::Box(LayoutRebuilder::StaticClass(), &rebuilder)));
}

void LayoutRebuilder::StripDisabledBehavioursFromList(ComponentList* components)
{
    // One pass that keeps the order of what stays.
    int32_t kept = 0;
    const int32_t count = nabrix::Checked(components)->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        VelmoEngine::Component* component = components->get_Item(i);
        auto* behaviour = nabrix::As<VelmoEngine::Behaviour>(component);
        if (behaviour != nullptr && (!behaviour->get_enabled() || !behaviour->get_isActiveAndEnabled()))
            continue;
        components->set_Item(kept++, component);
    }
    while (components->get_Count() > kept)
        components->RemoveAt(components->get_Count() - 1);
}

namespace
{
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

void LayoutRebuilder::Rebuild(CanvasUpdate) {}

VelmoEngine::Transform* LayoutRebuilder::get_transform()
{
    return m_ToRebuild.Get();
}

bool LayoutRebuilder::IsDestroyed()
{
    return EngineObject::op_Equality(m_ToRebuild.Get(), nullptr);
}

bool LayoutRebuilder::Equals(LayoutRebuilder other)
{
    return EngineObject::op_Equality(m_ToRebuild.Get(), other.m_ToRebuild.Get());
}

bool LayoutRebuilder::Equals(System::Object* other)
{
    if (other == nullptr || other->klass != LayoutRebuilder::StaticClass())
        return false;
    return Equals(*static_cast<LayoutRebuilder*>(nabrix::Unbox(other)));
}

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
