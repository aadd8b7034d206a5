#include "Managed/VelmoEngine.UI/LayoutElement.h"

#include "Managed/VelmoEngine.UI/ControlAttributes.h"
#include "Managed/VelmoEngine.UI/LayoutInterfaces.h"
#include "Managed/VelmoEngine.UI/LayoutRebuilder.h"
#include "Managed/VelmoEngine.UI/SetPropertyUtility.h"
#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/RectTransform.h"

namespace Controls = VelmoEngine::UI::Controls;
using VelmoEngine::UI::ILayoutElement;
using VelmoEngine::UI::ILayoutIgnorer;
using VelmoEngine::UI::LayoutElement;
using VelmoEngine::UI::LayoutRebuilder;
using VelmoEngine::UI::SetPropertyUtility;

NABRIX_DEFINE_CLASS(LayoutElement, VelmoEngine::EventSystems::UIBehaviour, "VelmoEngine.UI", "VelmoEngine.UI",
                    "LayoutElement")
{
    using L = LayoutElement;
    constexpr uint16_t kProtected = nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig;
    b.Implements<ILayoutElement>();
    b.Implements<ILayoutIgnorer>();
    b.Attribute<VelmoEngine::RequireComponent>(&Controls::RequireRectTransform);
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Field<&L::m_IgnoreLayout>("m_IgnoreLayout", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&L::m_MinWidth>("m_MinWidth", nabrix::kFieldAttrPrivate).Attribute<VelmoEngine::SerializeField>();
    b.Field<&L::m_MinHeight>("m_MinHeight", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&L::m_PreferredWidth>("m_PreferredWidth", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&L::m_PreferredHeight>("m_PreferredHeight", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&L::m_FlexibleWidth>("m_FlexibleWidth", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&L::m_FlexibleHeight>("m_FlexibleHeight", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Constructor<&L::Ctor>(kProtected);
    b.Override<&L::OnEnable>("OnEnable", kProtected);
    b.Override<&L::OnDisable>("OnDisable", kProtected);
    b.Override<&L::OnBeforeTransformParentChanged>("OnBeforeTransformParentChanged", kProtected);
    b.Override<&L::OnTransformParentChanged>("OnTransformParentChanged", kProtected);
    b.Override<&L::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kProtected);
    b.Virtual<&L::get_ignoreLayout>("get_ignoreLayout");
    b.Virtual<&L::set_ignoreLayout>("set_ignoreLayout");
    b.Virtual<&L::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal");
    b.Virtual<&L::CalculateLayoutInputVertical>("CalculateLayoutInputVertical");
    b.Virtual<&L::get_minWidth>("get_minWidth");
    b.Virtual<&L::set_minWidth>("set_minWidth");
    b.Virtual<&L::get_minHeight>("get_minHeight");
    b.Virtual<&L::set_minHeight>("set_minHeight");
    b.Virtual<&L::get_preferredWidth>("get_preferredWidth");
    b.Virtual<&L::set_preferredWidth>("set_preferredWidth");
    b.Virtual<&L::get_preferredHeight>("get_preferredHeight");
    b.Virtual<&L::set_preferredHeight>("set_preferredHeight");
    b.Virtual<&L::get_flexibleWidth>("get_flexibleWidth");
    b.Virtual<&L::set_flexibleWidth>("set_flexibleWidth");
    b.Virtual<&L::get_flexibleHeight>("get_flexibleHeight");
    b.Virtual<&L::set_flexibleHeight>("set_flexibleHeight");
    b.Virtual<&L::get_layoutPriority>("get_layoutPriority");
    b.Method<&L::SetDirty>("SetDirty", kProtected);
}

void LayoutElement::Ctor()
{
    m_IgnoreLayout = false;
    m_MinWidth = -1.0f;
    m_MinHeight = -1.0f;
    m_PreferredWidth = -1.0f;
    m_PreferredHeight = -1.0f;
    m_FlexibleWidth = -1.0f;
    m_FlexibleHeight = -1.0f;
    UIBehaviour::Ctor();
}

template <class T> void LayoutElement::Set(T& field, T value)
{
    if (SetPropertyUtility::SetStruct(field, value))
        SetDirty();
}
template void LayoutElement::Set<bool>(bool&, bool);
template void LayoutElement::Set<float>(float&, float);

void LayoutElement::OnEnable()
{
    UIBehaviour::OnEnable();
    SetDirty();
}

void LayoutElement::OnDisable()
{
    SetDirty();
    UIBehaviour::OnDisable();
}

void LayoutElement::SetDirty()
{
    if (!UIBehaviour::IsActiveVirtual(this))
        return;
    LayoutRebuilder::MarkLayoutForRebuild(nabrix::As<VelmoEngine::RectTransform>(get_transform()));
}
