// Content size fitters (sizes from the rect's own layout elements, applied
// in the layout rebuild) and aspect ratio fitters (applied at once).
#include <gtest/gtest.h>

#include "Managed/VelmoEngine.UI/AspectRatioFitter.h"
#include "Managed/VelmoEngine.UI/ContentSizeFitter.h"
#include "Managed/VelmoEngine.UI/HorizontalOrVerticalLayoutGroup.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/RectTransform.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Managed/VelmoEngine.UI/LayoutTestSupport.h"

using UITest::SizeElement;
using VelmoEngine::UI::AspectRatioFitter;
using VelmoEngine::UI::ContentSizeFitter;
using VelmoEngine::UI::HorizontalLayoutGroup;
using FitMode = VelmoEngine::UI::ContentSizeFitter::FitMode;
using AspectMode = VelmoEngine::UI::AspectRatioFitter::AspectMode;

namespace
{
using LayoutFitterTest = LayoutTestFixture;

// One row of the content size test: a fit mode for each axis and the size expected after the
// layout rebuild. An unconstrained axis keeps its starting 10.
struct FitCase
{
    const char* name;
    FitMode horizontal, vertical;
    float expectedWidth, expectedHeight;
};

// The rect starts 10 x 10; its element has minimum 30 x 20 and preferred
// 80 x 50.
TEST_F(LayoutFitterTest, AContentSizeFitterSizesItsRectToTheMinimumOrPreferredSize)
{
    const FitCase cases[] = {
        {"unconstrained leaves the rect", FitMode::Unconstrained, FitMode::Unconstrained, 10, 10},
        {"preferred width", FitMode::PreferredSize, FitMode::Unconstrained, 80, 10},
        {"minimum height", FitMode::Unconstrained, FitMode::MinSize, 10, 20},
        {"minimum width, preferred height", FitMode::MinSize, FitMode::PreferredSize, 30, 50},
    };
    for (const FitCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Velmo::GameObject* go = MakeRect("Label", 10, 10);
        SizeElement* sizes = AddScript<SizeElement>(*go);
        sizes->minWidth = 30;
        sizes->preferredWidth = 80;
        sizes->minHeight = 20;
        sizes->preferredHeight = 50;
        auto* fitter = AddScript<ContentSizeFitter>(*go);
        fitter->set_horizontalFit(c.horizontal);
        fitter->set_verticalFit(c.vertical);
        // The fitter's work happens in the rebuild that this call runs, so the rect must be read
        // after it. The row with a minimum height then gives 10 x 20: the width is untouched and
        // the height is the element's minimum.
        WillRenderCanvases();
        const Rectf rect = UI::ToRectTransform(go->GetTransform())->GetRect();
        EXPECT_EQ(rect.width, c.expectedWidth);
        EXPECT_EQ(rect.height, c.expectedHeight);
        // Removes the row's rect, so the next rebuild does not lay it out again.
        VelmoEngine::Object::DestroyImmediate(fitter->get_gameObject(), false);
    }
}

// Like wrapped text: the preferred height depends on the width, which the
// horizontal fit has set before the vertical sizes are calculated.
TEST_F(LayoutFitterTest, AVerticalFitSeesTheWidthTheHorizontalFitSet)
{
    Velmo::GameObject* go = MakeRect("Text", 10, 10);
    SizeElement* sizes = AddScript<SizeElement>(*go);
    sizes->preferredWidth = 80;
    // The preferred height is this number divided by the current width: 4000 / 80 = 50. Calculated
    // from the starting width of 10 it would be 400, so the expected 50 proves that the width was
    // applied first.
    sizes->heightPerWidth = 4000;
    auto* fitter = AddScript<ContentSizeFitter>(*go);
    fitter->set_horizontalFit(FitMode::PreferredSize);
    fitter->set_verticalFit(FitMode::PreferredSize);
    WillRenderCanvases();
    const Rectf rect = UI::ToRectTransform(go->GetTransform())->GetRect();
    EXPECT_EQ(rect.width, 80.0f);
    EXPECT_EQ(rect.height, 50.0f);
}

// A group that fits its children: the fitter sizes the group before the
// group places the children inside the new size.
TEST_F(LayoutFitterTest, AGroupWithAFitterGrowsWithItsChildren)
{
    Velmo::GameObject* row = MakeRect("Row", 10, 10);
    auto* group = AddScript<HorizontalLayoutGroup>(*row);
    group->set_spacing(4);
    auto* fitter = AddScript<ContentSizeFitter>(*row);
    fitter->set_horizontalFit(FitMode::PreferredSize);
    fitter->set_verticalFit(FitMode::PreferredSize);
    AddElementChild(row, "A", 10, 30, 0, 10, 20, 0);
    AddElementChild(row, "B", 10, 40, 0, 10, 25, 0);
    WillRenderCanvases();
    const Rectf rect = UI::ToRectTransform(row->GetTransform())->GetRect();
    // The preferred widths and the spacing add up, 30 + 4 + 40 = 74, while the height is the
    // larger of 20 and 25.
    EXPECT_EQ(rect.width, 74.0f);
    EXPECT_EQ(rect.height, 25.0f);
    // Child A prefers a height of 20 but gets the row's full 25, and B starts at 30 + 4 = 34. Both
    // show that the group placed its children in the fitted rect and not in the original 10 x 10.
    EXPECT_EQ(Placements(row), "(0,0 30x25) (34,0 40x25)");
}

// One row of the aspect ratio test. The ratio is width over height. Placements are measured from
// the parent's top left corner, so a 50 high rect on the bottom edge of the 300 high parent has y
// 250.
struct AspectCase
{
    const char* name;
    AspectMode mode;
    float ratio;
    const char* expected; // placement in the 400 x 300 parent
    // In the two parent modes the size delta is the difference from the parent's size: a 300 x 300
    // picture in the 400 x 300 parent has -100 and 0. In the other modes it is the plain size.
    float sizeDeltaX, sizeDeltaY;
};

// The rect starts 200 x 50 at the parent's lower left corner, its pivot in
// its centre.
TEST_F(LayoutFitterTest, AnAspectRatioFitterDerivesOneSideOrFitsTheParentAtOnce)
{
    // A derived side grows or shrinks around the centred pivot. A width of 200 at ratio 2 gives a
    // height of 100; the centre stays 25 above the parent's bottom, so the top edge lies at 75 and
    // y is 300 - 75 = 225.
    const AspectCase cases[] = {
        {"none changes nothing", AspectMode::None, 2, "(0,250 200x50)", 200, 50},
        {"width controls height", AspectMode::WidthControlsHeight, 2, "(0,225 200x100)", 200, 100},
        {"height controls width", AspectMode::HeightControlsWidth, 2, "(50,250 100x50)", 100, 50},
        {"fit in parent", AspectMode::FitInParent, 1, "(50,0 300x300)", -100, 0},
        {"envelope parent", AspectMode::EnvelopeParent, 1, "(0,-50 400x400)", 0, 100},
        {"fit in a tall parent shape", AspectMode::FitInParent, 0.5f, "(125,0 150x300)", -250, 0},
        {"a ratio of 0 leaves the height", AspectMode::WidthControlsHeight, 0, "(0,250 200x50)", 200, 50},
        {"a ratio of 0 leaves the envelope's height", AspectMode::EnvelopeParent, 0, "(0,0 400x300)", 0, 0},
    };
    for (const AspectCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Velmo::GameObject* parent = MakeRect("Parent", 400, 300);
        Velmo::GameObject* go = MakeRect("Picture", 200, 50, parent);
        UI::ToRectTransform(go->GetTransform())->SetPivot(Vector2f(0.5f, 0.5f));
        // With the pivot in the centre, half the size, 100 and 25, puts the rect's lower left
        // corner on the parent's.
        UI::ToRectTransform(go->GetTransform())->SetAnchoredPosition(Vector2f(100, 25));
        auto* fitter = AddScript<AspectRatioFitter>(*go);
        fitter->set_aspectRatio(c.ratio);
        // The mode comes last so that no other ratio is applied under it first. A ratio of 0
        // leaves the height alone, so a height derived earlier from another ratio would remain.
        // The placement is checked with no canvas pass in between.
        fitter->set_aspectMode(c.mode);
        EXPECT_EQ(Placements(parent), c.expected);
        const VelmoEngine::Vector2 sizeDelta = RectOf(go)->get_sizeDelta();
        EXPECT_EQ(sizeDelta.x, c.sizeDeltaX);
        EXPECT_EQ(sizeDelta.y, c.sizeDeltaY);
        VelmoEngine::Object::DestroyImmediate(RectOf(parent)->get_gameObject(), false);
    }
}

// The first derivation changes nothing to the eye, since 200 / 4 is already 50. Resizing to 120 x
// 50 must then make the fitter run by itself: the height asked for is replaced by 120 / 4 = 30,
// and y becomes 300 - 30 = 270 because the lower edge stays in place.
TEST_F(LayoutFitterTest, AnAspectRatioFitterFollowsItsOwnSizeChanges)
{
    Velmo::GameObject* parent = MakeRect("Parent", 400, 300);
    Velmo::GameObject* go = MakeRect("Picture", 200, 50, parent);
    auto* fitter = AddScript<AspectRatioFitter>(*go);
    fitter->set_aspectRatio(4);
    fitter->set_aspectMode(AspectMode::WidthControlsHeight);
    EXPECT_EQ(Placements(parent), "(0,250 200x50)");
    RectOf(go)->set_sizeDelta(VelmoEngine::Vector2{120, 50});
    EXPECT_EQ(Placements(parent), "(0,270 120x30)");
}
} // namespace
