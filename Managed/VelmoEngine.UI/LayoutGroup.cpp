/*
 * Works out which child rect transforms take part in a group's layout, where a run of children
 * starts, and how each child is placed on an axis. Setters and hooks queue a rebuild with
 * LayoutRebuilder, which later calls the calculation and placement methods through the layout
 * interfaces. The horizontal calculation has to come first, because it refills the child list and
 * clears the driven-property tracker that placement fills again. Derived groups store their
 * results with SetLayoutInputForAxis, and the size getters read those totals back.
 */
#include "Managed/VelmoEngine.UI/LayoutGroup.h"

#include "Managed/VelmoEngine.UI/ControlAttributes.h"
#include "Managed/VelmoEngine.UI/LayoutInterfaces.h"
#include "Managed/VelmoEngine.UI/LayoutRebuilder.h"
#include "Managed/VelmoEngine.UI/UIInterfaces.h"
#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/GameObject.h"

namespace Controls = VelmoEngine::UI::Controls;
using VelmoEngine::RectTransform;
using VelmoEngine::TextAnchor;
using VelmoEngine::UI::ILayoutController;
using VelmoEngine::UI::ILayoutElement;
using VelmoEngine::UI::ILayoutGroup;
using VelmoEngine::UI::ILayoutIgnorer;
using VelmoEngine::UI::LayoutGroup;
using VelmoEngine::UI::LayoutRebuilder;
using EngineObject = VelmoEngine::Object;

NABRIX_DEFINE_CLASS(LayoutGroup, VelmoEngine::EventSystems::UIBehaviour, "VelmoEngine.UI", "VelmoEngine.UI",
                    "LayoutGroup")
{
    using L = LayoutGroup;
    constexpr uint16_t kProtected = nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig;
    constexpr uint16_t kNotSerialized = nabrix::kFieldAttrFamily | nabrix::kFieldAttrNotSerialized;
    // The class is abstract: a concrete group has to supply the vertical calculation and both
    // placement methods registered as abstract below.
    b.Flags(nabrix::kTypeAttrAbstract);
    b.Implements<ILayoutElement>();
    b.Implements<ILayoutController>();
    b.Implements<ILayoutGroup>();
    b.Attribute<VelmoEngine::RequireComponent>(&Controls::RequireRectTransform);
    b.Attribute<VelmoEngine::DisallowMultipleComponent>();
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Field<&L::m_Padding>("m_Padding", nabrix::kFieldAttrFamily).Attribute<VelmoEngine::SerializeField>();
    b.Field<&L::m_ChildAlignment>("m_ChildAlignment", nabrix::kFieldAttrFamily)
        .Attribute<VelmoEngine::Serialization::FormerlySerializedAsAttribute>(
            &Controls::Formerly<"m_Alignment">)
        .Attribute<VelmoEngine::SerializeField>();
    // This and the fields below are working state, filled again by get_rectTransform and the
    // layout passes, so unlike the padding and the alignment they are not serialized.
    b.Field<&L::m_Rect>("m_Rect", nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&L::m_Tracker>("m_Tracker", kNotSerialized);
    b.Field<&L::m_TotalMinSize>("m_TotalMinSize",
                                nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&L::m_TotalPreferredSize>("m_TotalPreferredSize",
                                      nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&L::m_TotalFlexibleSize>("m_TotalFlexibleSize",
                                     nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&L::m_RectChildren>("m_RectChildren",
                                nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Constructor<&L::Ctor>(kProtected);

    b.Method<&L::get_padding>("get_padding");
    b.Method<&L::set_padding>("set_padding");
    b.Method<&L::get_childAlignment>("get_childAlignment");
    b.Method<&L::set_childAlignment>("set_childAlignment");
    b.Method<&L::get_rectTransform>("get_rectTransform", kProtected);
    b.Method<&L::get_rectChildren>("get_rectChildren", kProtected);
    b.Method<&L::get_isRootLayoutGroup>("get_isRootLayoutGroup", nabrix::kMethodAttrPrivate);

    b.Override<&L::OnEnable>("OnEnable", kProtected);
    b.Override<&L::OnDisable>("OnDisable", kProtected);
    b.Override<&L::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kProtected);
    b.Override<&L::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kProtected);
    b.Virtual<&L::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal");
    b.Abstract<&L::CalculateLayoutInputVertical>("CalculateLayoutInputVertical");
    b.Virtual<&L::get_minWidth>("get_minWidth");
    b.Virtual<&L::get_preferredWidth>("get_preferredWidth");
    b.Virtual<&L::get_flexibleWidth>("get_flexibleWidth");
    b.Virtual<&L::get_minHeight>("get_minHeight");
    b.Virtual<&L::get_preferredHeight>("get_preferredHeight");
    b.Virtual<&L::get_flexibleHeight>("get_flexibleHeight");
    b.Virtual<&L::get_layoutPriority>("get_layoutPriority");
    b.Abstract<&L::SetLayoutHorizontal>("SetLayoutHorizontal");
    b.Abstract<&L::SetLayoutVertical>("SetLayoutVertical");
    b.Virtual<&L::OnTransformChildrenChanged>("OnTransformChildrenChanged", kProtected);

    b.Method<&L::GetTotalMinSize>("GetTotalMinSize", kProtected);
    b.Method<&L::GetTotalPreferredSize>("GetTotalPreferredSize", kProtected);
    b.Method<&L::GetTotalFlexibleSize>("GetTotalFlexibleSize", kProtected);
    b.Method<&L::SetLayoutInputForAxis>("SetLayoutInputForAxis", kProtected);
    b.Method<&L::GetStartOffset>("GetStartOffset", kProtected);
    b.Method<&L::SetChildAlongAxis>("SetChildAlongAxis", kProtected);
    b.Method<&L::SetDirty>("SetDirty", kProtected);
}

// Fields get their defaults before the base constructor runs, so anything reached from it already
// finds a padding object and a child list.
void LayoutGroup::Ctor()
{
    m_Padding = nabrix::New<VelmoEngine::RectOffset>();
    m_ChildAlignment = TextAnchor::UpperLeft;
    m_TotalMinSize = Vector2{0.0f, 0.0f};
    m_TotalPreferredSize = Vector2{0.0f, 0.0f};
    m_TotalFlexibleSize = Vector2{0.0f, 0.0f};
    m_RectChildren = nabrix::New<RectList>();
    UIBehaviour::Ctor();
    if (m_Padding.Get() == nullptr)
        m_Padding = nabrix::New<VelmoEngine::RectOffset>();
}

void LayoutGroup::set_padding(VelmoEngine::RectOffset* value)
{
    // Compared by reference, so assigning the same offset object after editing its values returns
    // early and queues no rebuild.
    SetProperty(m_Padding, value);
}

void LayoutGroup::set_childAlignment(TextAnchor value)
{
    SetProperty(m_ChildAlignment, value);
}

// Looks the rect transform up on first use and caches it. The cast gives null on a plain
// transform, and the lookup is then repeated on the next call.
nabrix::Ref<RectTransform> LayoutGroup::get_rectTransform()
{
    if (EngineObject::op_Equality(m_Rect.Get(), nullptr))
        m_Rect = nabrix::As<RectTransform>(get_transform());
    return m_Rect;
}

// A group is a root when it has no parent or its parent carries no ILayoutGroup component. The
// enabled state of the parent's group is not consulted here, whereas
// LayoutRebuilder::ValidLayoutGroup leaves disabled behaviours out.
bool LayoutGroup::get_isRootLayoutGroup()
{
    VelmoEngine::Transform* parent = get_transform()->get_parent();
    if (EngineObject::op_Equality(parent, nullptr))
        return true;
    return EngineObject::op_Equality(parent->GetComponent(VelmoEngine::TypeOf<ILayoutGroup>()), nullptr);
}

// Refills the existing list object instead of making a new one, so a pointer obtained from
// get_rectChildren stays the same while its contents change. The vertical calculation gets no
// collection step of its own here, so an override has to call this base version before it reads
// the children.
void LayoutGroup::CalculateLayoutInputHorizontal()
{
    RectList* children = m_RectChildren;
    children->Clear();
    RectTransform* rect = get_rectTransform();
    for (int32_t i = 0; i < rect->get_childCount(); ++i)
    {
        auto* child = nabrix::As<RectTransform>(rect->GetChild(i));
        // A child with a plain transform has no rect to size, so it is passed over.
        if (child == nullptr)
            continue;
        VelmoEngine::Component* ignorer = child->GetComponent(VelmoEngine::TypeOf<ILayoutIgnorer>());
        if (!child->get_gameObject()->get_activeInHierarchy())
            continue;
        // Without an ignorer component the child takes part; with one, its current
        // get_ignoreLayout answer decides, so the flag is read afresh on each calculation.
        if (EngineObject::op_Inequality(ignorer, nullptr) &&
            VelmoEngine::UI::AsInterface<ILayoutIgnorer>(ignorer)->get_ignoreLayout())
            continue;
        children->Add(child);
    }
    // Drops the claims on children placed last time, including those no longer in the list.
    // SetChildAlongAxis claims the current ones again in both placement passes, which run after
    // this point.
    m_Tracker.Clear();
}

// Forwards to the derived class through the virtual slot, since this class has no calculation of
// its own. An override must not call this version, as the dispatch would lead straight back to the
// override.
void LayoutGroup::CalculateLayoutInputVertical()
{
    nabrix::CallVirtual<&LayoutGroup::CalculateLayoutInputVertical>(this);
}

// Both placement methods dispatch in the same way as the vertical calculation, with the same rule
// for overrides.
void LayoutGroup::SetLayoutHorizontal()
{
    nabrix::CallVirtual<&LayoutGroup::SetLayoutHorizontal>(this);
}

void LayoutGroup::SetLayoutVertical()
{
    nabrix::CallVirtual<&LayoutGroup::SetLayoutVertical>(this);
}

void LayoutGroup::OnEnable()
{
    UIBehaviour::OnEnable();
    SetDirty();
}

// Marks the layout directly because SetDirty returns without queueing once the group reports
// itself inactive. Clearing the tracker first gives up the children this group was driving.
void LayoutGroup::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour::OnDisable();
}

void LayoutGroup::OnRectTransformDimensionsChange()
{
    UIBehaviour::OnRectTransformDimensionsChange();
    // A nested group's size comes from its parent's layout, already running.
    if (get_isRootLayoutGroup())
        SetDirty();
}

void LayoutGroup::OnDidApplyAnimationProperties()
{
    SetDirty();
}

void LayoutGroup::OnTransformChildrenChanged()
{
    SetDirty();
}

// Axis 0 writes the width totals and axis 1 the height totals. For example, (100, 200, 1, 0) makes
// the minimum width 100, the preferred width 200 and the flexible width 1, and leaves the heights
// alone.
void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible,
                                        int32_t axis)
{
    m_TotalMinSize.set_Item(axis, totalMin);
    m_TotalPreferredSize.set_Item(axis, totalPreferred);
    m_TotalFlexibleSize.set_Item(axis, totalFlexible);
}

// With a width of 200, a left padding of 10, a horizontal padding of 20, children needing 120 and
// a factor of 0.5, the surplus is 200 - 140 = 60 and the start is 10 + 30 = 40. The surplus is not
// clamped: at a width of 100 it is -40 and the start is -10, so the overflow is shared between
// both sides.
float LayoutGroup::GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding)
{
    VelmoEngine::RectOffset* padding = nabrix::Checked(m_Padding.Get());
    const float required = requiredSpaceWithoutPadding +
                           (float)(axis == 0 ? padding->get_horizontal() : padding->get_vertical());
    const float available = get_rectTransform()->get_rect().get_size().get_Item(axis);
    const float surplus = available - required;
    const int32_t alignment = (int32_t)m_ChildAlignment;
    // The alignment value is read as a cell of a grid three wide: the remainder is the column and
    // the quotient the row. Value 5 gives column 2, factor 1.0 across, and row 1, factor 0.5 down.
    const float factor = axis == 0 ? (float)(alignment % 3) * 0.5f : (float)(alignment / 3) * 0.5f;
    return (float)(axis == 0 ? padding->get_left() : padding->get_top()) + surplus * factor;
}

// The position is measured from the left or top edge, the same origin GetStartOffset uses. A null
// child is ignored.
void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int32_t axis, float pos, float size)
{
    if (EngineObject::op_Equality(rect, nullptr))
        return;
    // Claims anchors, position and size together although one call places a single axis, so the
    // same claim is made again for the other axis.
    m_Tracker.Add(this, rect,
                  (VelmoEngine::DrivenTransformProperties)(
                      (int32_t)VelmoEngine::DrivenTransformProperties::Anchors |
                      (int32_t)VelmoEngine::DrivenTransformProperties::AnchoredPosition |
                      (int32_t)VelmoEngine::DrivenTransformProperties::SizeDelta));
    rect->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos,
                                        size);
}

// An inactive group queues nothing; OnEnable calls this again when the group comes back, so
// changes made in between are still laid out.
void LayoutGroup::SetDirty()
{
    if (!UIBehaviour::IsActiveVirtual(this))
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}
