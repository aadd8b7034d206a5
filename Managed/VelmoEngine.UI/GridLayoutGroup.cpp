#include "Managed/VelmoEngine.UI/GridLayoutGroup.h"

#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Mathf.h"

using VelmoEngine::Mathf;
using VelmoEngine::RectTransform;
using VelmoEngine::UI::GridLayoutGroup;
using VelmoEngine::UI::LayoutGroup;

NABRIX_DEFINE_ENUM(VelmoEngine::UI::GridLayoutGroup::Corner, "VelmoEngine.UI", "VelmoEngine.UI",
                   "GridLayoutGroup/Corner")
{
    b.Value("UpperLeft", 0);
    b.Value("UpperRight", 1);
    b.Value("LowerLeft", 2);
    b.Value("LowerRight", 3);
}
NABRIX_DEFINE_ENUM(VelmoEngine::UI::GridLayoutGroup::Axis, "VelmoEngine.UI", "VelmoEngine.UI",
                   "GridLayoutGroup/Axis")
{
    b.Value("Horizontal", 0);
    b.Value("Vertical", 1);
}
NABRIX_DEFINE_ENUM(VelmoEngine::UI::GridLayoutGroup::Constraint, "VelmoEngine.UI", "VelmoEngine.UI",
                   "GridLayoutGroup/Constraint")
{
    b.Value("Flexible", 0);
    b.Value("FixedColumnCount", 1);
    b.Value("FixedRowCount", 2);
}

NABRIX_DEFINE_CLASS(GridLayoutGroup, VelmoEngine::UI::LayoutGroup, "VelmoEngine.UI", "VelmoEngine.UI",
                    "GridLayoutGroup")
{
    using G = GridLayoutGroup;
    b.Field<&G::m_StartCorner>("m_StartCorner", nabrix::kFieldAttrFamily)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&G::m_StartAxis>("m_StartAxis", nabrix::kFieldAttrFamily)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&G::m_CellSize>("m_CellSize", nabrix::kFieldAttrFamily).Attribute<VelmoEngine::SerializeField>();
    b.Field<&G::m_Spacing>("m_Spacing", nabrix::kFieldAttrFamily).Attribute<VelmoEngine::SerializeField>();
    b.Field<&G::m_Constraint>("m_Constraint", nabrix::kFieldAttrFamily)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&G::m_ConstraintCount>("m_ConstraintCount", nabrix::kFieldAttrFamily)
        .Attribute<VelmoEngine::SerializeField>();
    b.Constructor<&G::Ctor>(nabrix::kMethodAttrFamily);
    b.Method<&G::get_startCorner>("get_startCorner");
    b.Method<&G::set_startCorner>("set_startCorner");
    b.Method<&G::get_startAxis>("get_startAxis");
    b.Method<&G::set_startAxis>("set_startAxis");
    b.Method<&G::get_cellSize>("get_cellSize");
    b.Method<&G::set_cellSize>("set_cellSize");
    b.Method<&G::get_spacing>("get_spacing");
    b.Method<&G::set_spacing>("set_spacing");
    b.Method<&G::get_constraint>("get_constraint");
    b.Method<&G::set_constraint>("set_constraint");
    b.Method<&G::get_constraintCount>("get_constraintCount");
    b.Method<&G::set_constraintCount>("set_constraintCount");
    b.Override<&G::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal");
    b.Override<&G::CalculateLayoutInputVertical>("CalculateLayoutInputVertical");
    b.Override<&G::SetLayoutHorizontal>("SetLayoutHorizontal");
    b.Override<&G::SetLayoutVertical>("SetLayoutVertical");
    b.Method<&G::SetCellsAlongAxis>("SetCellsAlongAxis", nabrix::kMethodAttrPrivate);
}

void GridLayoutGroup::Ctor()
{
    m_StartCorner = Corner::UpperLeft;
    m_StartAxis = Axis::Horizontal;
    m_CellSize = Vector2{100.0f, 100.0f};
    m_Spacing = Vector2{0.0f, 0.0f};
    m_Constraint = Constraint::Flexible;
    m_ConstraintCount = 2;
    LayoutGroup::Ctor();
}

int32_t GridLayoutGroup::ConstraintCountForLayout()
{
    // The count is stored as given; a count below 1 would divide by zero or
    // give negative cell counts, so the layout treats it as 1.
    return Mathf::Max(m_ConstraintCount, 1);
}

namespace
{
int32_t CellsThatFit(float space, float padding, float cell, float spacing)
{
    return Mathf::Max(1, Mathf::FloorToInt((space - padding + spacing + 0.001f) / (cell + spacing)));
}
} // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal()
{
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int32_t n = m_RectChildren->get_Count();
    int32_t minColumns;
    int32_t preferredColumns;
    if (m_Constraint == Constraint::FixedColumnCount)
    {
        minColumns = preferredColumns = ConstraintCountForLayout();
    }
    else if (m_Constraint == Constraint::FixedRowCount)
    {
        minColumns = preferredColumns =
            Mathf::CeilToInt((float)n / (float)ConstraintCountForLayout() - 0.001f);
    }
    else
    {
        minColumns = 1;
        preferredColumns = Mathf::CeilToInt(Mathf::Sqrt((float)n));
    }
    const float padding = (float)nabrix::Checked(m_Padding.Get())->get_horizontal();
    SetLayoutInputForAxis(padding + (m_CellSize.x + m_Spacing.x) * (float)minColumns - m_Spacing.x,
                          padding + (m_CellSize.x + m_Spacing.x) * (float)preferredColumns - m_Spacing.x,
                          -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical()
{
    const int32_t n = m_RectChildren->get_Count();
    VelmoEngine::RectOffset* padding = nabrix::Checked(m_Padding.Get());
    int32_t minRows;
    if (m_Constraint == Constraint::FixedColumnCount)
    {
        minRows = Mathf::CeilToInt((float)n / (float)ConstraintCountForLayout() - 0.001f);
    }
    else if (m_Constraint == Constraint::FixedRowCount)
    {
        minRows = ConstraintCountForLayout();
    }
    else
    {
        const float width = get_rectTransform()->get_rect().get_size().x;
        const int32_t cellCountX =
            CellsThatFit(width, (float)padding->get_horizontal(), m_CellSize.x, m_Spacing.x);
        minRows = Mathf::CeilToInt((float)n / (float)cellCountX);
    }
    const float space =
        (float)padding->get_vertical() + (m_CellSize.y + m_Spacing.y) * (float)minRows - m_Spacing.y;
    SetLayoutInputForAxis(space, space, -1.0f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int32_t axis)
{
    RectList* children = m_RectChildren;
    const int32_t n = children->get_Count();
    if (axis == 0)
    {
        // Only sizes here: the positions of both axes come in the vertical
        // pass, when the row count is known.
        for (int32_t i = 0; i < n; ++i)
        {
            RectTransform* child = children->get_Item(i);
            m_Tracker.Add(this, child,
                          (VelmoEngine::DrivenTransformProperties)(
                              (int32_t)VelmoEngine::DrivenTransformProperties::Anchors |
                              (int32_t)VelmoEngine::DrivenTransformProperties::AnchoredPosition |
                              (int32_t)VelmoEngine::DrivenTransformProperties::SizeDelta));
            child->set_anchorMin(Vector2{0.0f, 1.0f});
            child->set_anchorMax(Vector2{0.0f, 1.0f});
            child->set_sizeDelta(m_CellSize);
        }
        return;
    }

    VelmoEngine::RectOffset* padding = nabrix::Checked(m_Padding.Get());
    const Vector2 size = get_rectTransform()->get_rect().get_size();
    int32_t cellCountX;
    int32_t cellCountY;
    if (m_Constraint == Constraint::FixedColumnCount)
    {
        cellCountX = ConstraintCountForLayout();
        cellCountY = Mathf::CeilToInt((float)n / (float)cellCountX - 0.001f);
    }
    else if (m_Constraint == Constraint::FixedRowCount)
    {
        cellCountY = ConstraintCountForLayout();
        cellCountX = Mathf::CeilToInt((float)n / (float)cellCountY - 0.001f);
    }
    else
    {
        cellCountX = CellsThatFit(size.x, (float)padding->get_horizontal(), m_CellSize.x, m_Spacing.x);
        cellCountY = CellsThatFit(size.y, (float)padding->get_vertical(), m_CellSize.y, m_Spacing.y);
    }

    const int32_t cornerX = (int32_t)m_StartCorner % 2;
    const int32_t cornerY = (int32_t)m_StartCorner / 2;
    int32_t cellsPerMainAxis;
    int32_t actualCellCountX;
    int32_t actualCellCountY;
    if (m_StartAxis == Axis::Horizontal)
    {
        cellsPerMainAxis = cellCountX;
        actualCellCountX = Mathf::Clamp(cellCountX, 1, n);
        actualCellCountY = Mathf::Clamp(cellCountY, 1, Mathf::CeilToInt((float)n / (float)cellsPerMainAxis));
    }
    else
    {
        cellsPerMainAxis = cellCountY;
        actualCellCountY = Mathf::Clamp(cellCountY, 1, n);
        actualCellCountX = Mathf::Clamp(cellCountX, 1, Mathf::CeilToInt((float)n / (float)cellsPerMainAxis));
    }
    // No children: nothing to place (and no cell count to divide by).
    if (n == 0 || cellsPerMainAxis <= 0)
        return;

    const Vector2 required{
        (float)actualCellCountX * m_CellSize.x + (float)(actualCellCountX - 1) * m_Spacing.x,
        (float)actualCellCountY * m_CellSize.y + (float)(actualCellCountY - 1) * m_Spacing.y};
    const Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int32_t i = 0; i < n; ++i)
    {
        int32_t x;
        int32_t y;
        if (m_StartAxis == Axis::Horizontal)
        {
            x = i % cellsPerMainAxis;
            y = i / cellsPerMainAxis;
        }
        else
        {
            x = i / cellsPerMainAxis;
            y = i % cellsPerMainAxis;
        }
        if (cornerX == 1)
            x = actualCellCountX - 1 - x;
        if (cornerY == 1)
            y = actualCellCountY - 1 - y;
        RectTransform* child = children->get_Item(i);
        SetChildAlongAxis(child, 0, start.x + (m_CellSize.x + m_Spacing.x) * (float)x, m_CellSize.x);
        SetChildAlongAxis(child, 1, start.y + (m_CellSize.y + m_Spacing.y) * (float)y, m_CellSize.y);
    }
}
