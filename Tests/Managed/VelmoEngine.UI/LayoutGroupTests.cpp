// Horizontal, vertical and grid layout groups laid out by the frame's
// will-render pass: padding, spacing, child alignment, force expand, the
// totals a group reports, nested groups and children that take no part.
#include <gtest/gtest.h>

#include <functional>

#include "Managed/VelmoEngine.UI/GridLayoutGroup.h"
#include "Managed/VelmoEngine.UI/HorizontalOrVerticalLayoutGroup.h"
#include "Managed/VelmoEngine.UI/LayoutElement.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Tests/Managed/VelmoEngine.UI/LayoutTestSupport.h"

using VelmoEngine::TextAnchor;
using VelmoEngine::UI::GridLayoutGroup;
using VelmoEngine::UI::HorizontalLayoutGroup;
using VelmoEngine::UI::HorizontalOrVerticalLayoutGroup;
using VelmoEngine::UI::LayoutElement;
using VelmoEngine::UI::VerticalLayoutGroup;

namespace
{
using LayoutGroupTest = LayoutTestFixture;

// One group with two equal children, where length runs along the axis the group stacks on and the
// other side stays at 40.
struct RowCase
{
    const char* name;
    bool vertical;
    float length; // the group's size along its main axis
    TextAnchor alignment;
    bool forceExpand;
    // Written as Placements prints it, "(left,top widthxheight)" per child in sibling order,
    // measured from the group's upper left corner.
    const char* expected; // placements of the two children
};

// Two children of minimum 50, preferred 100, flexible 0 in a group with
// padding 10 on both ends of the main axis and spacing 5 (totals: minimum
// 125, preferred 225); the other axis is 40 long with no padding.
TEST_F(LayoutGroupTest, RowsAndColumnsShareTheirLengthByMinimumPreferredAndFlexibleSizes)
{
    // Both paddings take 20, so a length of 300 leaves 280 for content of 100 + 5 + 100 = 205. The
    // spare 75 shifts the block: none of it for upper left (10), half for the centre (10 + 37.5 =
    // 47.5) and the whole for the right (10 + 75 = 85). At 175, halfway from 125 to 225, each
    // child gets 50 + 0.5 * 50 = 75. At 100 the children stay at their minimum of 50 and run past
    // the end of the group. At 400 the surplus of 175 is split in two, giving 100 + 87.5 = 187.5
    // each.
    const RowCase cases[] = {
        {"preferred sizes fit, upper left", false, 300, TextAnchor::UpperLeft, false,
         "(10,0 100x40) (115,0 100x40)"},
        {"preferred sizes fit, centred block", false, 300, TextAnchor::MiddleCenter, false,
         "(47.5,0 100x40) (152.5,0 100x40)"},
        {"preferred sizes fit, right block", false, 300, TextAnchor::UpperRight, false,
         "(85,0 100x40) (190,0 100x40)"},
        {"halfway between minimum and preferred", false, 175, TextAnchor::UpperLeft, false,
         "(10,0 75x40) (90,0 75x40)"},
        {"below the minimum", false, 100, TextAnchor::UpperLeft, false, "(10,0 50x40) (65,0 50x40)"},
        {"surplus shared by forced flexibility", false, 400, TextAnchor::UpperLeft, true,
         "(10,0 187.5x40) (202.5,0 187.5x40)"},
        {"column, preferred sizes fit", true, 300, TextAnchor::UpperLeft, false,
         "(0,10 40x100) (0,115 40x100)"},
        {"column, centred block", true, 300, TextAnchor::MiddleCenter, false,
         "(0,47.5 40x100) (0,152.5 40x100)"},
        {"column, surplus shared", true, 400, TextAnchor::LowerLeft, true,
         "(0,10 40x187.5) (0,202.5 40x187.5)"},
    };
    for (const RowCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Velmo::GameObject* group = MakeRect("Group", c.vertical ? 40 : c.length, c.vertical ? c.length : 40);
        // The two group types do not convert to each other, so one branch is cast to their shared
        // base to give the conditional a common type.
        HorizontalOrVerticalLayoutGroup* layout =
            c.vertical ? static_cast<HorizontalOrVerticalLayoutGroup*>(AddScript<VerticalLayoutGroup>(*group))
                       : AddScript<HorizontalLayoutGroup>(*group);
        // Padding goes on the main axis alone, which leaves the full 40 across to the children.
        if (c.vertical)
        {
            layout->get_padding()->set_top(10);
            layout->get_padding()->set_bottom(10);
        }
        else
        {
            layout->get_padding()->set_left(10);
            layout->get_padding()->set_right(10);
        }
        layout->set_spacing(5);
        layout->set_childAlignment(c.alignment);
        // Force expand is turned off across the axis in every case, so the expected extent of 40
        // comes from the children's preferred size.
        layout->set_childForceExpandWidth(c.vertical ? false : c.forceExpand);
        layout->set_childForceExpandHeight(c.vertical ? c.forceExpand : false);
        for (const char* name : {"A", "B"})
        {
            // The arguments are minimum, preferred and flexible width, then the same for height.
            // The main axis gets 50, 100, 0 and the other 0, 40, -1, where -1 leaves the flexible
            // size unspecified.
            if (c.vertical)
                AddElementChild(group, name, 0, 40, -1, 50, 100, 0);
            else
                AddElementChild(group, name, 50, 100, 0, 0, 40, -1);
        }
        WillRenderCanvases();
        EXPECT_EQ(Placements(group), c.expected);
        // Axis 0 is horizontal and 1 vertical. The totals include padding and spacing: 20 + 5 + 2
        // * 50 = 125 and 20 + 5 + 2 * 100 = 225.
        const int32_t axis = c.vertical ? 1 : 0;
        EXPECT_EQ(layout->GetTotalMinSize(axis), 125.0f);
        EXPECT_EQ(layout->GetTotalPreferredSize(axis), 225.0f);
        // Force expand counts a child of flexible size 0 as 1, so two children add up to 2.
        EXPECT_EQ(layout->GetTotalFlexibleSize(axis), c.forceExpand ? 2.0f : 0.0f);
        // Every case builds its own group on the shared canvas, so this one goes before the next
        // is made.
        VelmoEngine::Object::DestroyImmediate(layout->get_gameObject(), false);
    }
}

// A single child in a 100 x 100 row, with only its flexible height and the alignment varying.
struct AcrossCase
{
    const char* name;
    float flexible;
    TextAnchor alignment;
    const char* expected;
};

// Across a row 100 high (no padding, force expand off): a child that
// prefers 40 gets 40 placed by the vertical part of the alignment, unless
// it is flexible, when it fills the row.
TEST_F(LayoutGroupTest, AcrossTheAxisAChildGetsItsPreferredSizeUnlessItIsFlexible)
{
    // The child is 30 x 40 in a 100 x 100 row, so 70 is spare across and 60 down. Middle right
    // puts it at 70 and 60 / 2 = 30, lower centre at 70 / 2 = 35 and 60. The flexible child takes
    // all 100 of the height, which leaves the lower alignment nothing to shift.
    const AcrossCase cases[] = {
        {"upper", 0, TextAnchor::UpperLeft, "(0,0 30x40)"},
        {"middle", 0, TextAnchor::MiddleRight, "(70,30 30x40)"},
        {"lower", 0, TextAnchor::LowerCenter, "(35,60 30x40)"},
        {"flexible fills", 1, TextAnchor::LowerLeft, "(0,0 30x100)"},
    };
    for (const AcrossCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Velmo::GameObject* group = MakeRect("Row", 100, 100);
        auto* layout = AddScript<HorizontalLayoutGroup>(*group);
        layout->set_childForceExpandWidth(false);
        layout->set_childForceExpandHeight(false);
        layout->set_childAlignment(c.alignment);
        // Minimum and preferred width are both 30 with no flexibility, so the width stays at 30 in
        // all cases.
        AddElementChild(group, "Child", 30, 30, 0, 0, 40, c.flexible);
        WillRenderCanvases();
        EXPECT_EQ(Placements(group), c.expected);
        VelmoEngine::Object::DestroyImmediate(layout->get_gameObject(), false);
    }
}

TEST_F(LayoutGroupTest, AnEmptyGroupReportsItsPaddingAsMinimumAndPreferredSize)
{
    Velmo::GameObject* group = MakeRect("Column", 100, 100);
    auto* layout = AddScript<VerticalLayoutGroup>(*group);
    // The offsets are left, right, top, bottom: 1 + 2 = 3 across and 3 + 5 = 8 down. The spacing
    // of 7 must not show up in either sum, because it only lies between children.
    layout->set_padding(nabrix::New<VelmoEngine::RectOffset>(1, 2, 3, 5));
    layout->set_spacing(7);
    WillRenderCanvases();
    EXPECT_EQ(layout->get_minWidth(), 3.0f);
    EXPECT_EQ(layout->get_preferredWidth(), 3.0f);
    EXPECT_EQ(layout->get_minHeight(), 8.0f);
    EXPECT_EQ(layout->get_preferredHeight(), 8.0f);
    EXPECT_EQ(layout->get_flexibleWidth(), 0.0f);
    EXPECT_EQ(layout->get_flexibleHeight(), 0.0f);
}

// An inactive child and one whose layout element ignores layout are neither
// measured nor moved; toggling ignoreLayout brings the child back.
TEST_F(LayoutGroupTest, InactiveAndIgnoringChildrenKeepTheirPlace)
{
    Velmo::GameObject* group = MakeRect("Row", 300, 40);
    auto* layout = AddScript<HorizontalLayoutGroup>(*group);
    layout->set_childForceExpandWidth(false);
    layout->set_childForceExpandHeight(false);
    AddElementChild(group, "A", 50, 50, 0, 0, 40, 0);
    // The excluded children sit between A and B, so a gap or a shifted B would show if either
    // still took part.
    LayoutElement* ignoring = AddElementChild(group, "Ignoring", 50, 50, 0, 0, 40, 0);
    ignoring->set_ignoreLayout(true);
    LayoutElement* inactive = AddElementChild(group, "Inactive", 50, 50, 0, 0, 40, 0);
    AddElementChild(group, "B", 50, 50, 0, 0, 40, 0);
    inactive->get_gameObject()->SetActive(false);
    WillRenderCanvases();
    // The two excluded children keep the 10 x 10 rect from MakeRect at the lower left corner,
    // which is 40 - 10 = 30 below the top of the row. B follows A directly at 50.
    EXPECT_EQ(Placements(group), "(0,0 50x40) (0,30 10x10) (0,30 10x10) (50,0 50x40)");
    // Only A and B are counted: 50 + 50.
    EXPECT_EQ(layout->get_preferredWidth(), 100.0f);

    // Nothing is marked by hand here, so the setter itself has to cause the rebuild. B then moves
    // on to 100, while the inactive child stays where it was.
    ignoring->set_ignoreLayout(false);
    WillRenderCanvases();
    EXPECT_EQ(Placements(group), "(0,0 50x40) (50,0 50x40) (0,30 10x10) (100,0 50x40)");
}

// A column of two rows: each row reports its children's sizes, so the
// column stacks rows of their preferred heights; a change to a leaf
// rebuilds from the outermost group.
TEST_F(LayoutGroupTest, NestedGroupsMeasureTheirChildrenAndRebuildFromTheOutermostGroup)
{
    Velmo::GameObject* column = MakeRect("Column", 400, 300);
    auto* outer = AddScript<VerticalLayoutGroup>(*column);
    outer->set_childForceExpandWidth(false);
    outer->set_childForceExpandHeight(false);
    outer->set_spacing(10);
    LayoutElement* leaf = nullptr;
    for (const char* name : {"Row1", "Row2"})
    {
        Velmo::GameObject* row = MakeRect(name, 10, 10, column);
        auto* inner = AddScript<HorizontalLayoutGroup>(*row);
        inner->set_childForceExpandWidth(false);
        inner->set_childForceExpandHeight(false);
        inner->get_padding()->set_left(5);
        AddElementChild(row, "Left", 20, 50, 0, 10, 30, 0);
        // After the loop, leaf is the right child of Row2, the one changed further down.
        leaf = AddElementChild(row, "Right", 20, 60, 0, 10, 20, 0);
    }
    WillRenderCanvases();
    // A row is 5 + 50 + 60 = 115 wide and as high as its taller child, 30. The second row starts
    // at 30 + 10 = 40, and the column prefers 30 + 10 + 30 = 70.
    EXPECT_EQ(Placements(column), "(0,0 115x30) (0,40 115x30)");
    EXPECT_EQ(outer->get_preferredHeight(), 70.0f);
    // Child 1 is Row2. Its left padding of 5 shifts both children, and each keeps its own
    // preferred height.
    EXPECT_EQ(Placements(column->GetTransform()->GetChild(1)->GetGameObjectPtr()),
              "(5,0 50x30) (55,0 60x20)");

    // Row2 becomes max(30, 45) = 45 high. Its size is set by the column, so rebuilding Row2 alone
    // would leave it at 30.
    leaf->set_preferredHeight(45);
    WillRenderCanvases();
    EXPECT_EQ(Placements(column), "(0,0 115x30) (0,40 115x45)");
}

// One grid whose cells hold plain rects without layout elements, so their own 10 x 10 size has no
// say in the result.
struct GridCase
{
    const char* name;
    int children;
    float width, height;
    GridLayoutGroup::Constraint constraint;
    int32_t count;
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::Axis axis;
    TextAnchor alignment;
    // Null where the case is only about the preferred sizes.
    const char* expected;
    float preferredWidth, preferredHeight;
};

// Cells of 100 x 100 without spacing or padding unless said otherwise.
TEST_F(LayoutGroupTest, GridsPlaceChildrenInCellsFromTheirStartCornerAlongTheirStartAxis)
{
    using C = GridLayoutGroup::Constraint;
    using K = GridLayoutGroup::Corner;
    using A = GridLayoutGroup::Axis;
    // A flexible grid fits as many cells as its rect allows, 250 / 100 giving two columns, but it
    // prefers a width near a square: five children ask for ceil(sqrt(5)) = 3 columns or 300, ten
    // for 4 or 400. Its preferred height follows from the actual width, so ten children in 1000
    // need one row of 100. Two fixed rows of five children need ceil(5 / 2) = 3 columns. The start
    // corner only mirrors the order of the cells; the alignment moves the whole block, such as 200
    // x 200 in 250 x 300 to (25,50).
    const GridCase cases[] = {
        {"flexible: two columns fit 250", 5, 250, 300, C::Flexible, 2, K::UpperLeft, A::Horizontal,
         TextAnchor::UpperLeft,
         "(0,0 100x100) (100,0 100x100) (0,100 100x100) (100,100 100x100) (0,200 100x100)", 300, 300},
        {"flexible from the lower right", 5, 250, 300, C::Flexible, 2, K::LowerRight, A::Horizontal,
         TextAnchor::UpperLeft,
         "(100,200 100x100) (0,200 100x100) (100,100 100x100) (0,100 100x100) (100,0 100x100)", 300, 300},
        {"flexible, columns first", 5, 250, 300, C::Flexible, 2, K::UpperLeft, A::Vertical,
         TextAnchor::UpperLeft,
         "(0,0 100x100) (0,100 100x100) (0,200 100x100) (100,0 100x100) (100,100 100x100)", 300, 300},
        {"flexible, block centred", 3, 250, 300, C::Flexible, 2, K::UpperLeft, A::Horizontal,
         TextAnchor::MiddleCenter, "(25,50 100x100) (125,50 100x100) (25,150 100x100)", 200, 200},
        {"ten children prefer four columns", 10, 1000, 100, C::Flexible, 2, K::UpperLeft, A::Horizontal,
         TextAnchor::UpperLeft, nullptr, 400, 100},
        {"two rows of five: three columns", 5, 300, 200, C::FixedRowCount, 2, K::UpperLeft, A::Horizontal,
         TextAnchor::UpperLeft,
         "(0,0 100x100) (100,0 100x100) (200,0 100x100) (0,100 100x100) (100,100 100x100)", 300, 200},
        {"two rows of four: two columns", 4, 300, 200, C::FixedRowCount, 2, K::UpperLeft, A::Horizontal,
         TextAnchor::UpperLeft, nullptr, 200, 200},
        {"three fixed columns", 4, 300, 200, C::FixedColumnCount, 3, K::UpperRight, A::Horizontal,
         TextAnchor::UpperLeft, "(200,0 100x100) (100,0 100x100) (0,0 100x100) (200,100 100x100)", 300, 200},
        {"a count of 0 counts as 1", 2, 300, 200, C::FixedColumnCount, 0, K::UpperLeft, A::Horizontal,
         TextAnchor::UpperLeft, "(0,0 100x100) (0,100 100x100)", 100, 200},
    };
    for (const GridCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Velmo::GameObject* group = MakeRect("Grid", c.width, c.height);
        auto* grid = AddScript<GridLayoutGroup>(*group);
        grid->set_constraint(c.constraint);
        grid->set_constraintCount(c.count);
        grid->set_startCorner(c.corner);
        grid->set_startAxis(c.axis);
        grid->set_childAlignment(c.alignment);
        for (int i = 0; i < c.children; ++i)
            MakeRect("Cell", 10, 10, group);
        WillRenderCanvases();
        // The preferred sizes below are compared either way.
        if (c.expected != nullptr)
        {
            EXPECT_EQ(Placements(group), c.expected);
        }
        EXPECT_EQ(grid->get_preferredWidth(), c.preferredWidth);
        EXPECT_EQ(grid->get_preferredHeight(), c.preferredHeight);
        EXPECT_EQ(grid->get_constraintCount(), c.count);
        VelmoEngine::Object::DestroyImmediate(grid->get_gameObject(), false);
    }
}

TEST_F(LayoutGroupTest, GridSpacingAndPaddingOffsetTheCells)
{
    Velmo::GameObject* group = MakeRect("Grid", 300, 300);
    auto* grid = AddScript<GridLayoutGroup>(*group);
    grid->set_cellSize(VelmoEngine::Vector2{50, 40});
    grid->set_spacing(VelmoEngine::Vector2{10, 5});
    grid->set_padding(nabrix::New<VelmoEngine::RectOffset>(7, 0, 3, 0));
    grid->set_constraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->set_constraintCount(2);
    for (int i = 0; i < 3; ++i)
        MakeRect("Cell", 10, 10, group);
    WillRenderCanvases();
    // The second column starts at 7 + 50 + 10 = 67 and the second row at 3 + 40 + 5 = 48.
    EXPECT_EQ(Placements(group), "(7,3 50x40) (67,3 50x40) (7,48 50x40)");
    // Two columns, one gap and the left padding make 2 * 50 + 10 + 7 = 117; two rows make 2 * 40 +
    // 5 + 3 = 88. The flexible width of -1 means unspecified, unlike the 0 an empty column
    // reports.
    EXPECT_EQ(grid->get_minWidth(), 117.0f);
    EXPECT_EQ(grid->get_preferredHeight(), 88.0f);
    EXPECT_EQ(grid->get_flexibleWidth(), -1.0f);
}
} // namespace
