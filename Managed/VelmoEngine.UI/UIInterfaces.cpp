/*
 * Registers the interfaces for drawing and layout with the runtime and gives C++ code a way to
 * call them. Each method appears twice: as an abstract slot in its interface's definition, and as
 * a C++ function that forwards to whatever the object's class put in that slot. The same member
 * pointer names the slot in both places, so the two must stay in step. AsInterface merely casts,
 * so the object behind the pointer must really implement the interface before one of these
 * functions is called.
 */
#include "Managed/VelmoEngine.UI/UIInterfaces.h"
#include "Managed/VelmoEngine.UI/LayoutInterfaces.h"

#include "Managed/VelmoEngine/CanvasRenderer.h"
#include "Managed/VelmoEngine/Material.h"

using VelmoEngine::UI::IGraphicEnabledDisabled;
using VelmoEngine::UI::ILayoutController;
using VelmoEngine::UI::ILayoutElement;
using VelmoEngine::UI::ILayoutGroup;
using VelmoEngine::UI::ILayoutIgnorer;
using VelmoEngine::UI::ILayoutSelfController;
using VelmoEngine::UI::IMaterialModifier;
using VelmoEngine::UI::IVertexModifier;

NABRIX_DEFINE_INTERFACE(IMaterialModifier, "VelmoEngine.UI", "VelmoEngine.UI", "IMaterialModifier")
{
    b.Abstract<&IMaterialModifier::GetModifiedMaterial>("GetModifiedMaterial");
}
nabrix::Ref<VelmoEngine::Material> IMaterialModifier::GetModifiedMaterial(VelmoEngine::Material* baseMaterial)
{
    // Dispatches through the slot, not back to this C++ function. The result may be a different
    // material from baseMaterial, so callers have to use what is returned.
    return nabrix::CallVirtual<&IMaterialModifier::GetModifiedMaterial>(this, baseMaterial);
}

NABRIX_DEFINE_INTERFACE(IVertexModifier, "VelmoEngine.UI", "VelmoEngine.UI", "IVertexModifier")
{
    // Unlike the material modifier this returns nothing; an implementer passes on its changes by
    // editing the list it is given.
    b.Abstract<&IVertexModifier::ModifyVertices>("ModifyVertices");
}
void IVertexModifier::ModifyVertices(System::Collections::Generic::List<VelmoEngine::UIVertex>* verts)
{
    nabrix::CallVirtual<&IVertexModifier::ModifyVertices>(this, verts);
}

NABRIX_DEFINE_INTERFACE(IGraphicEnabledDisabled, "VelmoEngine.UI", "VelmoEngine.UI",
                        "IGraphicEnabledDisabled")
{
    // The call carries no argument, so a listener is not told which sibling changed or whether it
    // was enabled or disabled.
    b.Abstract<&IGraphicEnabledDisabled::OnSiblingGraphicEnabledDisabled>("OnSiblingGraphicEnabledDisabled");
}
void IGraphicEnabledDisabled::OnSiblingGraphicEnabledDisabled()
{
    nabrix::CallVirtual<&IGraphicEnabledDisabled::OnSiblingGraphicEnabledDisabled>(this);
}

NABRIX_DEFINE_INTERFACE(ILayoutElement, "VelmoEngine.UI", "VelmoEngine.UI", "ILayoutElement")
{
    // The two calculate steps let an element prepare its sizes before the getters are read; an
    // element that computes on demand, such as Text, leaves them empty.
    b.Abstract<&ILayoutElement::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal");
    b.Abstract<&ILayoutElement::CalculateLayoutInputVertical>("CalculateLayoutInputVertical");
    b.Abstract<&ILayoutElement::get_minWidth>("get_minWidth");
    b.Abstract<&ILayoutElement::get_preferredWidth>("get_preferredWidth");
    // A negative size means the element states no preference: Text returns -1 for both flexible
    // sizes, but 0 for its minimum sizes.
    b.Abstract<&ILayoutElement::get_flexibleWidth>("get_flexibleWidth");
    b.Abstract<&ILayoutElement::get_minHeight>("get_minHeight");
    b.Abstract<&ILayoutElement::get_preferredHeight>("get_preferredHeight");
    b.Abstract<&ILayoutElement::get_flexibleHeight>("get_flexibleHeight");
    b.Abstract<&ILayoutElement::get_layoutPriority>("get_layoutPriority");
}
void ILayoutElement::CalculateLayoutInputHorizontal()
{
    nabrix::CallVirtual<&ILayoutElement::CalculateLayoutInputHorizontal>(this);
}
void ILayoutElement::CalculateLayoutInputVertical()
{
    nabrix::CallVirtual<&ILayoutElement::CalculateLayoutInputVertical>(this);
}
float ILayoutElement::get_minWidth()
{
    return nabrix::CallVirtual<&ILayoutElement::get_minWidth>(this);
}
float ILayoutElement::get_preferredWidth()
{
    // The getter may do real work in the implementing class, so callers should not assume it is a
    // cheap field read.
    return nabrix::CallVirtual<&ILayoutElement::get_preferredWidth>(this);
}
float ILayoutElement::get_flexibleWidth()
{
    return nabrix::CallVirtual<&ILayoutElement::get_flexibleWidth>(this);
}
float ILayoutElement::get_minHeight()
{
    return nabrix::CallVirtual<&ILayoutElement::get_minHeight>(this);
}
float ILayoutElement::get_preferredHeight()
{
    return nabrix::CallVirtual<&ILayoutElement::get_preferredHeight>(this);
}
float ILayoutElement::get_flexibleHeight()
{
    return nabrix::CallVirtual<&ILayoutElement::get_flexibleHeight>(this);
}
int32_t ILayoutElement::get_layoutPriority()
{
    return nabrix::CallVirtual<&ILayoutElement::get_layoutPriority>(this);
}

NABRIX_DEFINE_INTERFACE(ILayoutController, "VelmoEngine.UI", "VelmoEngine.UI", "ILayoutController")
{
    // Width and height are separate passes, so heights can depend on widths that are already set.
    b.Abstract<&ILayoutController::SetLayoutHorizontal>("SetLayoutHorizontal");
    b.Abstract<&ILayoutController::SetLayoutVertical>("SetLayoutVertical");
}
void ILayoutController::SetLayoutHorizontal()
{
    nabrix::CallVirtual<&ILayoutController::SetLayoutHorizontal>(this);
}
void ILayoutController::SetLayoutVertical()
{
    nabrix::CallVirtual<&ILayoutController::SetLayoutVertical>(this);
}

NABRIX_DEFINE_INTERFACE(ILayoutGroup, "VelmoEngine.UI", "VelmoEngine.UI", "ILayoutGroup")
{
    // Adds no method of its own: a group is driven through the two ILayoutController slots, and
    // the separate type lets code tell groups from self controllers.
    b.Implements<ILayoutController>();
}
NABRIX_DEFINE_INTERFACE(ILayoutSelfController, "VelmoEngine.UI", "VelmoEngine.UI", "ILayoutSelfController")
{
    b.Implements<ILayoutController>();
}
NABRIX_DEFINE_INTERFACE(ILayoutIgnorer, "VelmoEngine.UI", "VelmoEngine.UI", "ILayoutIgnorer")
{
    // A property getter is registered like any other method, under its get_ name.
    b.Abstract<&ILayoutIgnorer::get_ignoreLayout>("get_ignoreLayout");
}
bool ILayoutIgnorer::get_ignoreLayout()
{
    return nabrix::CallVirtual<&ILayoutIgnorer::get_ignoreLayout>(this);
}
