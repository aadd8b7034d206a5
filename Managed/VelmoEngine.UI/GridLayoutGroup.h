#pragma once
// VelmoEngine.UI.GridLayoutGroup: children in cells of one fixed size, row
// by row or column by column from a chosen corner, with a flexible number
// of columns (as many as fit) or a fixed number of columns or rows.
#include "Managed/VelmoEngine.UI/LayoutGroup.h"

namespace VelmoEngine::UI
{
struct GridLayoutGroup : LayoutGroup
{
    NABRIX_CLASS_BODY(GridLayoutGroup);

    enum class Corner : int32_t
    {
        UpperLeft = 0,
        UpperRight = 1,
        LowerLeft = 2,
        LowerRight = 3,
    };
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };
    enum class Constraint : int32_t
    {
        Flexible = 0,
        FixedColumnCount = 1,
        FixedRowCount = 2,
    };

    Corner m_StartCorner;
    Axis m_StartAxis;
    Vector2 m_CellSize;
    Vector2 m_Spacing;
    Constraint m_Constraint;
    int32_t m_ConstraintCount;

    void Ctor();

    Corner get_startCorner() { return m_StartCorner; }
    void set_startCorner(Corner value) { SetProperty(m_StartCorner, value); }
    Axis get_startAxis() { return m_StartAxis; }
    void set_startAxis(Axis value) { SetProperty(m_StartAxis, value); }
    Vector2 get_cellSize() { return m_CellSize; }
    void set_cellSize(Vector2 value) { SetProperty(m_CellSize, value); }
    Vector2 get_spacing() { return m_Spacing; }
    void set_spacing(Vector2 value) { SetProperty(m_Spacing, value); }
    Constraint get_constraint() { return m_Constraint; }
    void set_constraint(Constraint value) { SetProperty(m_Constraint, value); }
    int32_t get_constraintCount() { return m_ConstraintCount; }
    void set_constraintCount(int32_t value) { SetProperty(m_ConstraintCount, value); }

    void CalculateLayoutInputHorizontal();
    void CalculateLayoutInputVertical();
    void SetLayoutHorizontal() { SetCellsAlongAxis(0); }
    void SetLayoutVertical() { SetCellsAlongAxis(1); }
    void SetCellsAlongAxis(int32_t axis);

private:
    // A fixed constraint's count as the formulas may use it (at least 1).
    int32_t ConstraintCountForLayout();
};
} // namespace VelmoEngine::UI

NABRIX_DECLARE_ENUM(VelmoEngine::UI::GridLayoutGroup::Corner);
NABRIX_DECLARE_ENUM(VelmoEngine::UI::GridLayoutGroup::Axis);
NABRIX_DECLARE_ENUM(VelmoEngine::UI::GridLayoutGroup::Constraint);
