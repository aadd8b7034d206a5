#include "Managed/VelmoEngine.UI/HorizontalOrVerticalLayoutGroup.h"

#include "Managed/VelmoEngine.UI/LayoutUtility.h"
#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Mathf.h"

using VelmoEngine::Mathf;
using VelmoEngine::RectTransform;
using VelmoEngine::UI::HorizontalLayoutGroup;
using VelmoEngine::UI::HorizontalOrVerticalLayoutGroup;
using VelmoEngine::UI::LayoutGroup;
using VelmoEngine::UI::LayoutUtility;
using VelmoEngine::UI::VerticalLayoutGroup;

NABRIX_DEFINE_CLASS(HorizontalOrVerticalLayoutGroup, VelmoEngine::UI::LayoutGroup, "VelmoEngine.UI",
                    "VelmoEngine.UI", "HorizontalOrVerticalLayoutGroup")
{
    using G = HorizontalOrVerticalLayoutGroup;
    constexpr uint16_t kProtected = nabrix::kMethodAttrFamily | nabrix::kMethodAttrHideBySig;
    b.Flags(nabrix::kTypeAttrAbstract);
    b.Field<&G::m_Spacing>("m_Spacing", nabrix::kFieldAttrFamily).Attribute<VelmoEngine::SerializeField>();
    b.Field<&G::m_ChildForceExpandWidth>("m_ChildForceExpandWidth", nabrix::kFieldAttrFamily)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&G::m_ChildForceExpandHeight>("m_ChildForceExpandHeight", nabrix::kFieldAttrFamily)
        .Attribute<VelmoEngine::SerializeField>();
    b.Constructor<&G::Ctor>(kProtected);
    b.Method<&G::get_spacing>("get_spacing");
    b.Method<&G::set_spacing>("set_spacing");
    b.Method<&G::get_childForceExpandWidth>("get_childForceExpandWidth");
    b.Method<&G::set_childForceExpandWidth>("set_childForceExpandWidth");
    b.Method<&G::get_childForceExpandHeight>("get_childForceExpandHeight");
    b.Method<&G::set_childForceExpandHeight>("set_childForceExpandHeight");
    b.Method<&G::CalcAlongAxis>("CalcAlongAxis", kProtected);
    b.Method<&G::SetChildrenAlongAxis>("SetChildrenAlongAxis", kProtected);
}

NABRIX_DEFINE_CLASS(HorizontalLayoutGroup, VelmoEngine::UI::HorizontalOrVerticalLayoutGroup, "VelmoEngine.UI",
                    "VelmoEngine.UI", "HorizontalLayoutGroup")
{
    using G = HorizontalLayoutGroup;
    b.Constructor<&G::Ctor>(nabrix::kMethodAttrFamily);
    b.Override<&G::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal");
    b.Override<&G::CalculateLayoutInputVertical>("CalculateLayoutInputVertical");
    b.Override<&G::SetLayoutHorizontal>("SetLayoutHorizontal");
    b.Override<&G::SetLayoutVertical>("SetLayoutVertical");
}

NABRIX_DEFINE_CLASS(VerticalLayoutGroup, VelmoEngine::UI::HorizontalOrVerticalLayoutGroup, "VelmoEngine.UI",
                    "VelmoEngine.UI", "VerticalLayoutGroup")
{
    using G = VerticalLayoutGroup;
    b.Constructor<&G::Ctor>(nabrix::kMethodAttrFamily);
    b.Override<&G::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal");
    b.Override<&G::CalculateLayoutInputVertical>("CalculateLayoutInputVertical");
    b.Override<&G::SetLayoutHorizontal>("SetLayoutHorizontal");
    b.Override<&G::SetLayoutVertical>("SetLayoutVertical");
}

void HorizontalOrVerticalLayoutGroup::Ctor()
{
    m_Spacing = 0.0f;
    m_ChildForceExpandWidth = true;
    m_ChildForceExpandHeight = true;
    LayoutGroup::Ctor();
}

void HorizontalLayoutGroup::Ctor()
{
    HorizontalOrVerticalLayoutGroup::Ctor();
}

void VerticalLayoutGroup::Ctor()
{
    HorizontalOrVerticalLayoutGroup::Ctor();
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

namespace
{
struct ChildSizes
{
    float min, preferred, flexible;
};

ChildSizes SizesOf(RectTransform* child, int32_t axis, bool forceExpand)
{
    ChildSizes s{LayoutUtility::GetMinSize(child, axis), LayoutUtility::GetPreferredSize(child, axis),
                 LayoutUtility::GetFlexibleSize(child, axis)};
    if (forceExpand)
        s.flexible = Mathf::Max(s.flexible, 1.0f);
    return s;
}
} // namespace

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int32_t axis, bool isVertical)
{
    VelmoEngine::RectOffset* padding = nabrix::Checked(m_Padding.Get());
    const float pad = (float)(axis == 0 ? padding->get_horizontal() : padding->get_vertical());
    float totalMin = pad;
    float totalPreferred = pad;
    float totalFlexible = 0.0f;
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const bool forceExpand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    RectList* children = m_RectChildren;
    for (int32_t i = 0; i < children->get_Count(); ++i)
    {
        const ChildSizes s = SizesOf(children->get_Item(i), axis, forceExpand);
        if (alongOtherAxis)
        {
            totalMin = Mathf::Max(s.min + pad, totalMin);
            totalPreferred = Mathf::Max(s.preferred + pad, totalPreferred);
            totalFlexible = Mathf::Max(s.flexible, totalFlexible);
        }
        else
        {
            totalMin += s.min + m_Spacing;
            totalPreferred += s.preferred + m_Spacing;
            totalFlexible += s.flexible;
        }
    }
    if (!alongOtherAxis && children->get_Count() > 0)
    {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    totalPreferred = Mathf::Max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int32_t axis, bool isVertical)
{
    VelmoEngine::RectOffset* padding = nabrix::Checked(m_Padding.Get());
    const float size = get_rectTransform()->get_rect().get_size().get_Item(axis);
    const float pad = (float)(axis == 0 ? padding->get_horizontal() : padding->get_vertical());
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const bool forceExpand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    RectList* children = m_RectChildren;
    if (alongOtherAxis)
    {
        const float inner = size - pad;
        for (int32_t i = 0; i < children->get_Count(); ++i)
        {
            RectTransform* child = children->get_Item(i);
            const ChildSizes s = SizesOf(child, axis, forceExpand);
            const float required = Mathf::Clamp(inner, s.min, s.flexible > 0.0f ? size : s.preferred);
            SetChildAlongAxis(child, axis, GetStartOffset(axis, required), required);
        }
        return;
    }

    float pos = (float)(axis == 0 ? padding->get_left() : padding->get_top());
    if (GetTotalFlexibleSize(axis) == 0.0f && GetTotalPreferredSize(axis) < size)
        pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - pad);
    float t = 0.0f;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        t = Mathf::Clamp01((size - GetTotalMinSize(axis)) /
                           (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    float extra = 0.0f;
    if (size > GetTotalPreferredSize(axis) && GetTotalFlexibleSize(axis) > 0.0f)
        extra = (size - GetTotalPreferredSize(axis)) / GetTotalFlexibleSize(axis);
    for (int32_t i = 0; i < children->get_Count(); ++i)
    {
        RectTransform* child = children->get_Item(i);
        const ChildSizes s = SizesOf(child, axis, forceExpand);
        const float childSize = Mathf::Lerp(s.min, s.preferred, t) + s.flexible * extra;
        SetChildAlongAxis(child, axis, pos, childSize);
        pos += childSize + m_Spacing;
    }
}
