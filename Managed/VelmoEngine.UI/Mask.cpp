#include "Managed/VelmoEngine.UI/Mask.h"

#include "Managed/VelmoEngine.UI/Graphic.h"
#include "Managed/VelmoEngine.UI/ListPool.h"
#include "Managed/VelmoEngine.UI/MaskInterfaces.h"
#include "Managed/VelmoEngine.UI/StencilMaterial.h"
#include "Managed/VelmoEngine.UI/UIInterfaces.h"
#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Canvas.h"
#include "Managed/VelmoEngine/CanvasRenderer.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/RectTransform.h"

using VelmoEngine::UI::ComponentListPool;
using VelmoEngine::UI::Graphic;
using VelmoEngine::UI::IGraphicEnabledDisabled;
using VelmoEngine::UI::IMask;
using VelmoEngine::UI::IMaskable;
using VelmoEngine::UI::IMaterialModifier;
using VelmoEngine::UI::Mask;
using VelmoEngine::UI::Misc;
using EngineObject = VelmoEngine::Object;
using VelmoEngine::Material;
using ComponentList = System::Collections::Generic::List<VelmoEngine::Component*>;

namespace
{
bool Alive(EngineObject* o)
{
    return EngineObject::op_Implicit(o);
}

System::String* Text(const char* utf8)
{
    return nabrix::StringNewUtf8(utf8);
}

System::String* Join(System::String* a, System::String* b, System::String* c)
{
    return System::String::Concat(System::String::Concat(a, b), c);
}

// Data saved before the field was renamed keeps its older key.
void FormerlyShowGraphic(System::Object* attribute)
{
    static_cast<VelmoEngine::Serialization::FormerlySerializedAsAttribute*>(attribute)->m_oldName =
        Text("m_ShowGraphic");
}

constexpr int32_t kHideAndDontSave = 13;
constexpr int32_t kColorMaskAll = 15;
} // namespace

NABRIX_DEFINE_CLASS(Mask, VelmoEngine::EventSystems::UIBehaviour, "VelmoEngine.UI", "VelmoEngine.UI", "Mask")
{
    using M = Mask;
    b.Implements<IGraphicEnabledDisabled>();
    b.Implements<IMask>();
    b.Implements<VelmoEngine::ICanvasRaycastFilter>();
    b.Implements<IMaterialModifier>();
    b.Field<&M::m_ShowMaskGraphic>("m_ShowMaskGraphic", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::Serialization::FormerlySerializedAsAttribute>(&FormerlyShowGraphic)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&M::m_RenderMaterial>("m_RenderMaterial",
                                  nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&M::m_Graphic>("m_Graphic", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&M::m_RectTransform>("m_RectTransform",
                                 nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Constructor<&M::Ctor>();
    b.Override<&M::OnEnable>("OnEnable");
    b.Override<&M::OnDisable>("OnDisable");
    b.Virtual<&M::MaskEnabled>("MaskEnabled");
    b.Virtual<&M::OnSiblingGraphicEnabledDisabled>("OnSiblingGraphicEnabledDisabled");
    b.Virtual<&M::IsRaycastLocationValid>("IsRaycastLocationValid");
    b.Virtual<&M::GetModifiedMaterial>("GetModifiedMaterial");
    b.Method<&M::get_graphic>("get_graphic");
    b.Method<&M::get_rectTransform>("get_rectTransform");
    b.Method<&M::get_showMaskGraphic>("get_showMaskGraphic");
    b.Method<&M::set_showMaskGraphic>("set_showMaskGraphic");
    b.Method<&M::NotifyMaskStateChanged>("NotifyMaskStateChanged", nabrix::kMethodAttrPrivate);
    b.Method<&M::ClearCachedMaterial>("ClearCachedMaterial", nabrix::kMethodAttrPrivate);
}

void Mask::Ctor()
{
    m_ShowMaskGraphic = true;
    UIBehaviour::Ctor();
}

nabrix::Ref<Graphic> Mask::get_graphic()
{
    if (!Alive(m_Graphic.Get()))
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

nabrix::Ref<VelmoEngine::RectTransform> Mask::get_rectTransform()
{
    if (m_RectTransform.Get() == nullptr)
        m_RectTransform = GetComponent<VelmoEngine::RectTransform>();
    return m_RectTransform;
}

void Mask::set_showMaskGraphic(bool value)
{
    if (m_ShowMaskGraphic == value)
        return;
    m_ShowMaskGraphic = value;
    if (Graphic* g = get_graphic(); Alive(g))
        nabrix::CallVirtual<&Graphic::SetMaterialDirty>(g);
}

bool Mask::MaskEnabled()
{
    return nabrix::CallVirtual<&UIBehaviour::IsActive>(this) && Alive(get_graphic());
}

void Mask::OnSiblingGraphicEnabledDisabled()
{
    NotifyMaskStateChanged();
}

void Mask::OnEnable()
{
    UIBehaviour::OnEnable();
    NotifyMaskStateChanged();
}

void Mask::OnDisable()
{
    UIBehaviour::OnDisable();
    ClearCachedMaterial();
    NotifyMaskStateChanged();
}

void Mask::ClearCachedMaterial()
{
    if (m_RenderMaterial.Get() != nullptr)
        Misc::DestroyImmediate(m_RenderMaterial);
    m_RenderMaterial = nullptr;
}

bool Mask::IsRaycastLocationValid(VelmoEngine::Vector2 sp, VelmoEngine::Camera* eventCamera)
{
    return VelmoEngine::RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), sp,
                                                                           eventCamera);
}

nabrix::Ref<Material> Mask::GetModifiedMaterial(Material* baseMaterial)
{
    ClearCachedMaterial();
    if (!nabrix::CallVirtual<&UIBehaviour::IsActive>(this))
        return baseMaterial;
    Material* copy = nabrix::New<Material>(baseMaterial);
    m_RenderMaterial = copy;
    copy->set_name(Join(Text("Mask  ("), baseMaterial->get_name(), Text(")")));
    copy->set_hideFlags(VelmoEngine::HideFlags(kHideAndDontSave));
    if (copy->HasProperty(Text("_ColorMask")))
        copy->SetInt(Text("_ColorMask"), m_ShowMaskGraphic ? kColorMaskAll : 0);
    else
        VelmoEngine::Debug::LogWarning(
            Join(Text("Material "), baseMaterial->ToString(), Text(" doesn't have color mask")),
            baseMaterial);
    return copy;
}

void Mask::NotifyMaskStateChanged()
{
    if (Graphic* g = get_graphic(); Alive(g))
    {
        g->get_canvasRenderer()->set_isMask(nabrix::CallVirtual<&UIBehaviour::IsActive>(this));
        nabrix::CallVirtual<&Graphic::SetMaterialDirty>(g);
    }
    ComponentList* components = ComponentListPool::Get();
    GetComponentsInChildren<VelmoEngine::Component>(false, components);
    VelmoEngine::GameObject* own = get_gameObject();
    for (int32_t i = 0; i < components->get_Count(); ++i)
    {
        VelmoEngine::Component* component = components->get_Item(i);
        if (component == nullptr || EngineObject::op_Equality(component->get_gameObject(), own))
            continue;
        if (IMaskable* maskable = nabrix::As<IMaskable>(component))
            maskable->ParentMaskStateChanged();
    }
    ComponentListPool::Release(components);
}
