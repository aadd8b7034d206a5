#include "Managed/VelmoEngine.UI/MaskableGraphic.h"

#include "Managed/VelmoEngine.UI/ListPool.h"
#include "Managed/VelmoEngine.UI/MaskInterfaces.h"
#include "Managed/VelmoEngine.UI/StencilMaterial.h"
#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Transform.h"

using VelmoEngine::UI::IMaskable;
using VelmoEngine::UI::MaskableGraphic;
using ComponentList = System::Collections::Generic::List<VelmoEngine::Component*>;

NABRIX_DEFINE_CLASS(MaskableGraphic, VelmoEngine::UI::Graphic, "VelmoEngine.UI", "VelmoEngine.UI",
                    "MaskableGraphic")
{
    using M = MaskableGraphic;
    b.Flags(nabrix::kTypeAttrAbstract);
    b.Implements<IMaskable>();
    b.Field<&M::m_Maskable>("m_Maskable", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&M::m_MaskMaterial>("m_MaskMaterial", nabrix::kFieldAttrFamily | nabrix::kFieldAttrNotSerialized);
    b.Field<&M::m_IncludeForMasking>("m_IncludeForMasking",
                                     nabrix::kFieldAttrFamily | nabrix::kFieldAttrNotSerialized);
    b.Field<&M::m_StencilValue>("m_StencilValue", nabrix::kFieldAttrFamily | nabrix::kFieldAttrNotSerialized);
    b.Field<&M::m_ShouldRecalculate>("m_ShouldRecalculate",
                                     nabrix::kFieldAttrFamily | nabrix::kFieldAttrNotSerialized);
    b.Constructor<&M::Ctor>();
    b.Override<&M::OnEnable>("OnEnable");
    b.Override<&M::OnDisable>("OnDisable");
    b.Override<&M::OnTransformParentChanged>("OnTransformParentChanged");
    b.Override<&M::SetMaterialDirty>("SetMaterialDirty");
    b.Override<&M::get_material>("get_material");
    b.Override<&M::set_material>("set_material");
    b.Virtual<&M::ParentMaskStateChanged>("ParentMaskStateChanged");
    b.Method<&M::get_maskable>("get_maskable");
    b.Method<&M::set_maskable>("set_maskable");
    b.Method<&M::ClearMaskMaterial>("ClearMaskMaterial", nabrix::kMethodAttrPrivate);
    b.Method<&M::UpdateInternalState>("UpdateInternalState", nabrix::kMethodAttrPrivate);
    b.Method<&M::GetStencilForGraphic>("GetStencilForGraphic", nabrix::kMethodAttrPrivate);
}

void MaskableGraphic::Ctor()
{
    m_Maskable = true;
    m_ShouldRecalculate = true;
    Graphic::Ctor();
}

void MaskableGraphic::set_maskable(bool value)
{
    if (value == m_Maskable)
        return;
    m_Maskable = value;
    nabrix::CallVirtual<&Graphic::SetMaterialDirty>(this);
}

nabrix::Ref<VelmoEngine::Material> MaskableGraphic::get_material()
{
    UpdateInternalState();
    if (m_IncludeForMasking)
    {
        if (!VelmoEngine::Object::op_Implicit(m_MaskMaterial.Get()))
            m_MaskMaterial = StencilMaterial::Add(Graphic::get_material(), (1 << m_StencilValue) - 1);
        if (m_MaskMaterial.Get() != nullptr)
            return m_MaskMaterial;
    }
    return Graphic::get_material();
}

void MaskableGraphic::OnEnable()
{
    Graphic::OnEnable();
    m_ShouldRecalculate = true;
}

void MaskableGraphic::OnDisable()
{
    Graphic::OnDisable();
    ClearMaskMaterial();
}

void MaskableGraphic::OnTransformParentChanged()
{
    Graphic::OnTransformParentChanged();
    m_ShouldRecalculate = true;
}

void MaskableGraphic::ParentMaskStateChanged()
{
    m_ShouldRecalculate = true;
    nabrix::CallVirtual<&Graphic::SetMaterialDirty>(this);
}

void MaskableGraphic::SetMaterialDirty()
{
    Graphic::SetMaterialDirty();
    ClearMaskMaterial();
}

void MaskableGraphic::ClearMaskMaterial()
{
    StencilMaterial::Remove(m_MaskMaterial);
    m_MaskMaterial = nullptr;
}

int32_t MaskableGraphic::GetStencilForGraphic()
{
    VelmoEngine::Transform* current = get_transform()->get_parent();
    ComponentList* components = ComponentListPool::Get();
    int32_t depth = 0;
    while (current != nullptr)
    {
        current->GetComponents(VelmoEngine::TypeOf<IMask>(), components);
        for (int32_t i = 0; i < components->get_Count(); ++i)
        {
            IMask* mask = nabrix::As<IMask>(components->get_Item(i));
            if (mask != nullptr && mask->MaskEnabled())
            {
                depth = VelmoEngine::Mathf::Clamp(depth + 1, 0, 8);
                break;
            }
        }
        current = current->get_parent();
    }
    ComponentListPool::Release(components);
    return depth;
}

void MaskableGraphic::UpdateInternalState()
{
    if (!m_ShouldRecalculate)
        return;
    m_StencilValue = GetStencilForGraphic();
    m_IncludeForMasking = false;
    ComponentList* components = ComponentListPool::Get();
    for (VelmoEngine::Transform* current = get_transform()->get_parent(); m_Maskable && current != nullptr;
         current = current->get_parent())
    {
        current->GetComponents(VelmoEngine::TypeOf<IMask>(), components);
        if (components->get_Count() > 0)
        {
            m_IncludeForMasking = true;
            break;
        }
    }
    m_ShouldRecalculate = false;
    ComponentListPool::Release(components);
}
