#pragma once
// VelmoEngine.UI.HorizontalOrVerticalLayoutGroup: a row (horizontal group)
// or a column (vertical group) of children with spacing between them. Along
// the main axis children get their minimum below the group's minimum total,
// move together from minimum to preferred between the two totals, and share
// any surplus by their flexible sizes; across it each child fills what the
// group offers within its own minimum and (unless flexible) preferred size.
// The force-expand flags make every child at least flexible 1.
#include "Managed/VelmoEngine.UI/LayoutGroup.h"

namespace VelmoEngine::UI
{
struct HorizontalOrVerticalLayoutGroup : LayoutGroup
{
    NABRIX_CLASS_BODY(HorizontalOrVerticalLayoutGroup);

    float m_Spacing;
    bool m_ChildForceExpandWidth;
    bool m_ChildForceExpandHeight;

    void Ctor();

    float get_spacing() { return m_Spacing; }
    void set_spacing(float value) { SetProperty(m_Spacing, value); }
    bool get_childForceExpandWidth() { return m_ChildForceExpandWidth; }
    void set_childForceExpandWidth(bool value) { SetProperty(m_ChildForceExpandWidth, value); }
    bool get_childForceExpandHeight() { return m_ChildForceExpandHeight; }
    void set_childForceExpandHeight(bool value) { SetProperty(m_ChildForceExpandHeight, value); }

    void CalcAlongAxis(int32_t axis, bool isVertical);
    void SetChildrenAlongAxis(int32_t axis, bool isVertical);
};

struct HorizontalLayoutGroup : HorizontalOrVerticalLayoutGroup
{
    NABRIX_CLASS_BODY(HorizontalLayoutGroup);
    void Ctor();
    void CalculateLayoutInputHorizontal();
    void CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() { SetChildrenAlongAxis(1, false); }
};

struct VerticalLayoutGroup : HorizontalOrVerticalLayoutGroup
{
    NABRIX_CLASS_BODY(VerticalLayoutGroup);
    void Ctor();
    void CalculateLayoutInputHorizontal();
    void CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() { SetChildrenAlongAxis(1, true); }
};
} // namespace VelmoEngine::UI
