// The canvas scaler's policies at several screen sizes and densities, what
// it writes to its canvas and when, and the canvases it leaves alone.
#include <gtest/gtest.h>

#include <cmath>

#include "Managed/VelmoEngine.UI/CanvasScaler.h"
#include "Managed/VelmoEngine/Canvas.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/UI/Canvas.h"
#include "Tests/Managed/VelmoEngine.UI/LayoutTestSupport.h"
#include "Tests/Support/LogCapture.h"

using VelmoEngine::UI::CanvasScaler;
using ScaleMode = CanvasScaler::ScaleMode;
using MatchMode = CanvasScaler::ScreenMatchMode;
using Unit = CanvasScaler::Unit;

namespace
{
// A screen of a chosen density.
class DenseScreen : public ScreenManager
{
public:
    // A density of 0 stands for a screen that does not know its density, which one of the cases
    // below uses.
    explicit DenseScreen(float dpi) : m_Dpi(dpi) {}
    float GetDPI() const override { return m_Dpi; }

private:
    float m_Dpi;
};

class CanvasScalerTest : public LayoutTestFixture
{
protected:
    // The resolution is set on whichever manager is current, so the new screen has to be installed
    // first.
    void UseScreen(int width, int height, float dpi)
    {
        SetScreenManager(new DenseScreen(dpi));
        GetScreenManager()->SetCurrentResolution((float)width, (float)height);
    }
    // Reads go through the managed wrapper of the native canvas, so the tests see the values a
    // script would see.
    VelmoEngine::Canvas* ManagedCanvas() { return Wrapper<VelmoEngine::Canvas>(m_Canvas); }
};

// One row of the policy table. Fields that a mode does not use still hold a value, such as the
// unit in the screen size rows.
struct ScaleCase
{
    const char* name;
    ScaleMode mode;
    MatchMode match;
    // 0 follows the width and 1 follows the height. Values outside that range are clamped, as the
    // row with weight 3 shows.
    float weight;
    int width, height;
    float dpi;
    Unit unit;
    float expectedScale, expectedPixelsPerUnit;
};

TEST_F(CanvasScalerTest, EachPolicyGivesItsScaleFactorAndReferencePixelsPerUnit)
{
    // The reference is 800 by 600, so 1600 by 600 has ratios 2 and 1. Expand takes the smaller,
    // shrink the larger, and weight 0.5 blends their logarithms: 2 to the power 0.5 is 1.414, not
    // the plain average 1.5. With 1600 by 300 the ratios 2 and 0.5 cancel out to 1. In physical
    // size the scale is the density over the units in an inch, 326 / 72 for points, and the pixels
    // per unit are 100 * 72 / 96 = 75.
    const ScaleCase cases[] = {
        {"constant pixel size", ScaleMode::ConstantPixelSize, MatchMode::MatchWidthOrHeight, 0, 320, 240, 0,
         Unit::Points, 1.5f, 100},
        {"twice the reference, width", ScaleMode::ScaleWithScreenSize, MatchMode::MatchWidthOrHeight, 0, 1600,
         1200, 0, Unit::Points, 2, 100},
        {"twice the reference, height", ScaleMode::ScaleWithScreenSize, MatchMode::MatchWidthOrHeight, 1,
         1600, 1200, 0, Unit::Points, 2, 100},
        {"wide screen, half and half", ScaleMode::ScaleWithScreenSize, MatchMode::MatchWidthOrHeight, 0.5f,
         1600, 600, 0, Unit::Points, std::sqrt(2.0f), 100},
        {"wide screen, weight past 1 is 1", ScaleMode::ScaleWithScreenSize, MatchMode::MatchWidthOrHeight, 3,
         1600, 600, 0, Unit::Points, 1, 100},
        {"wide screen, expand", ScaleMode::ScaleWithScreenSize, MatchMode::Expand, 0, 1600, 600, 0,
         Unit::Points, 1, 100},
        {"wide screen, shrink", ScaleMode::ScaleWithScreenSize, MatchMode::Shrink, 0, 1600, 600, 0,
         Unit::Points, 2, 100},
        {"twice as wide, half as high", ScaleMode::ScaleWithScreenSize, MatchMode::MatchWidthOrHeight, 0.5f,
         1600, 300, 0, Unit::Points, 1, 100},
        {"small screen, width", ScaleMode::ScaleWithScreenSize, MatchMode::MatchWidthOrHeight, 0, 400, 300, 0,
         Unit::Points, 0.5f, 100},
        {"326 dpi in points", ScaleMode::ConstantPhysicalSize, MatchMode::MatchWidthOrHeight, 0, 640, 960,
         326, Unit::Points, 326.0f / 72.0f, 75},
        {"no density: 96 dpi", ScaleMode::ConstantPhysicalSize, MatchMode::MatchWidthOrHeight, 0, 640, 960, 0,
         Unit::Points, 96.0f / 72.0f, 75},
        {"192 dpi in inches", ScaleMode::ConstantPhysicalSize, MatchMode::MatchWidthOrHeight, 0, 640, 960,
         192, Unit::Inches, 192, 100.0f / 96.0f},
        {"192 dpi in centimetres", ScaleMode::ConstantPhysicalSize, MatchMode::MatchWidthOrHeight, 0, 640,
         960, 192, Unit::Centimeters, 192.0f / 2.54f, 100.0f * 2.54f / 96.0f},
    };
    for (const ScaleCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        UseScreen(c.width, c.height, c.dpi);
        // A fresh scaler for each row keeps values remembered from the previous row out of the
        // result.
        auto* scaler = AddScript<CanvasScaler>(*m_CanvasObject);
        scaler->set_uiScaleMode(c.mode);
        // Set in every row, but only the constant pixel size row expects 1.5. The other rows show
        // that their modes ignore it.
        scaler->set_scaleFactor(1.5f);
        scaler->set_screenMatchMode(c.match);
        scaler->set_matchWidthOrHeight(c.weight);
        scaler->set_physicalUnit(c.unit);
        // The setters only store the policy as far as this test relies on them; the canvas is
        // checked after a frame has run.
        RunFrames(1);
        // The expected values come from roots and divisions, so they are compared with a small
        // rounding tolerance. The neutral values below are compared exactly.
        EXPECT_FLOAT_EQ(ManagedCanvas()->get_scaleFactor(), c.expectedScale);
        EXPECT_FLOAT_EQ(ManagedCanvas()->get_referencePixelsPerUnit(), c.expectedPixelsPerUnit);

        // Disabled, the scaler gives the canvas back the neutral values.
        scaler->set_enabled(false);
        EXPECT_EQ(ManagedCanvas()->get_scaleFactor(), 1.0f);
        EXPECT_EQ(ManagedCanvas()->get_referencePixelsPerUnit(), 100.0f);
        // The canvas object is shared by all rows, so the scaler must be gone at once, before the
        // next row adds its own.
        VelmoEngine::Object::DestroyImmediate(scaler, false);
    }
}

TEST_F(CanvasScalerTest, TheCanvasIsWrittenOnlyWhenTheComputedValueChanges)
{
    UseScreen(1600, 1200, 0);
    auto* scaler = AddScript<CanvasScaler>(*m_CanvasObject);
    scaler->set_uiScaleMode(ScaleMode::ScaleWithScreenSize);
    RunFrames(1);
    // 1600 / 800 is 2, and so is 1200 / 600.
    EXPECT_EQ(ManagedCanvas()->get_scaleFactor(), 2.0f);
    // Someone else changes the canvas: an unchanged screen writes nothing.
    m_Canvas->SetScaleFactor(3.0f);
    // The scaler computes 2 again, the same as the value it wrote last, so the canvas keeps the
    // foreign 3. A comparison with the canvas itself would have put 2 back.
    RunFrames(1);
    EXPECT_EQ(ManagedCanvas()->get_scaleFactor(), 3.0f);
    // At the reference size the result is 1, which differs from the last written 2, so the scaler
    // writes again and replaces the 3.
    GetScreenManager()->SetCurrentResolution(800, 600);
    RunFrames(1);
    EXPECT_EQ(ManagedCanvas()->get_scaleFactor(), 1.0f);
}

TEST_F(CanvasScalerTest, WorldCanvasesGetTheDynamicPixelDensityAndNestedCanvasesAreLeftAlone)
{
    UseScreen(1600, 1200, 0);
    m_Canvas->SetRenderMode(2);
    auto* scaler = AddScript<CanvasScaler>(*m_CanvasObject);
    scaler->set_uiScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->set_dynamicPixelsPerUnit(3);
    scaler->set_referencePixelsPerUnit(50);
    RunFrames(1);
    // By screen size 1600 by 1200 would give 2. Reading 3 shows that a world canvas takes the
    // dynamic density and ignores the scale mode.
    EXPECT_EQ(ManagedCanvas()->get_scaleFactor(), 3.0f);
    EXPECT_EQ(ManagedCanvas()->get_referencePixelsPerUnit(), 50.0f);

    // The object sits under the root canvas's object, which makes its canvas a nested one.
    Velmo::GameObject* nestedObject = MakeUIObject("Nested", m_CanvasObject, UI::Canvas::kClassID);
    UI::Canvas* nested = nestedObject->QueryComponent<UI::Canvas>();
    auto* nestedScaler = AddScript<CanvasScaler>(*nestedObject);
    // 5 occurs nowhere else in the test, so finding it on the nested canvas could only mean that
    // this scaler wrote there.
    nestedScaler->set_scaleFactor(5);
    RunFrames(1);
    EXPECT_TRUE(!nested->IsRootCanvas());
    EXPECT_NE(nested->GetScaleFactor(), 5.0f);
    // The root's values must also survive the frame in which the nested scaler ran.
    EXPECT_EQ(ManagedCanvas()->get_scaleFactor(), 3.0f);
    EXPECT_EQ(ManagedCanvas()->get_referencePixelsPerUnit(), 50.0f);
}

// The canvas goes away under an enabled scaler: disabling the scaler then
// has nothing to give the neutral values back to, and says nothing.
TEST_F(CanvasScalerTest, AScalerWhoseCanvasIsGoneDoesNothing)
{
    auto* scaler = AddScript<CanvasScaler>(*m_CanvasObject);
    scaler->set_scaleFactor(2);
    RunFrames(1);
    EXPECT_EQ(ManagedCanvas()->get_scaleFactor(), 2.0f);
    // Only the canvas component is destroyed. The scaler stays on the object and is still enabled,
    // so disabling it takes the path without a canvas.
    VelmoEngine::Object::DestroyImmediate(ManagedCanvas());
    // Capturing starts after the destruction, so the empty log speaks only for the disabling and
    // the frame that follows.
    LogCapture log;
    scaler->set_enabled(false);
    RunFrames(1);
    EXPECT_EQ(log.Text(), "");
}
} // namespace
