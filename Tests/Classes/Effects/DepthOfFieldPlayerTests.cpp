// Depth of field with bokeh on a camera, through the player's frames on
// both GLES devices: resolution dividers, the clamps and focus values it
// stores, the foreground gate, bokeh on supported and unsupported shaders,
// and the image against reviewed references (tolerance 3 per channel).
#include "Managed/Effects/DepthOfField.h"
#include "Managed/Effects/EffectsText.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Objects/GameObject.h"
#include "Tests/Classes/Effects/EffectsPlayerFixture.h"
#include "Tests/Support/ImageCompare.h"

#include <algorithm>

namespace DepthOfFieldPlayerTests
{

namespace
{
using namespace EffectsTest;
using Lines = std::vector<std::string>;
constexpr int kTolerance = 3;

// Set in each set-up callback, so that the tear-down and the probe, which capture nothing, can
// reach the same effect.
Effects::DepthOfField34* g_Dof = nullptr;
// What the callbacks note down while the player runs; the test body compares it once RunFrames has
// returned.
std::vector<std::string> g_DofSeen;

class DepthOfFieldPlayerTest : public EffectsPlayerTest
{
protected:
    void SetUp() override
    {
        EffectsPlayerTest::SetUp();
        // The list outlives a single test. Without this, a second run in the same process would
        // append to the first one's entries, and ResolutionsPickTheirDividers would find six lines
        // instead of three.
        g_DofSeen.clear();
    }
    // The tests ask this after RunFrames. Where it is true the blur passes are not expected, so a
    // test either checks for a plain copy or ends early.
    bool NoDepth() const { return !gGraphicsCaps.renderTextureFormatSupported[kRTFormatDepth]; }
};

Run With(std::function<void(Velmo::GameObject&)> setUp, std::function<void()> tearDown = nullptr)
{
    return Run{std::move(setUp), std::move(tearDown)};
}

// Counts whole lines that are exactly equal, so sizes, pass number and spacing must all match the
// trace. A line that never occurs gives 0, which the tests use to show that a pass was left out.
int CountOf(const Lines& lines, const std::string& line)
{
    return int(std::count(lines.begin(), lines.end(), line));
}

// Supplies the three shaders and a sprite and leaves the other settings at their defaults. Tests
// that set no resolution therefore depend on the default one: their traces show 32x32 and 16x16
// targets, the dividers 2 and 4 of Low.
Effects::DepthOfField34* AddDof(Velmo::GameObject& camera)
{
    auto* dof = AddEffect<Effects::DepthOfField34>(camera);
    dof->dofShader = EffectShader("DepthOfField34.shader");
    dof->dofBlurShader = EffectShader("SeparableWeightedBlurDof34.shader");
    dof->bokehShader = EffectShader("Bokeh34.shader");
    dof->bokehTexture = MakeTexture(8, 8,
                                    [](int x, int y, float c[4])
                                    {
                                        const float dx = float(x) - 3.5f, dy = float(y) - 3.5f;
                                        // A white disc around the centre of the 8x8 texture.
                                        // Offsets are 0.5 to 3.5: (2.5, 1.5) gives 8.5 and is
                                        // white, while (2.5, 2.5) gives 12.5 and is black, as is
                                        // the whole outer ring.
                                        c[0] = c[1] = c[2] = dx * dx + dy * dy < 12.0f ? 1.0f : 0.0f;
                                    });
    return dof;
}
} // namespace

TEST_P(DepthOfFieldPlayerTest, ResolutionsPickTheirDividers)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Dof = AddDof(camera);
            using R = Effects::DofResolution;
            for (R r : {R::High, R::Medium, R::Low})
            {
                g_Dof->resolution = r;
                const int32_t divider = g_Dof->GetDividerBasedOnQuality();
                // The second getter takes the first one's result, so the order matters: Medium and
                // Low share the divider 2 and differ only in the low resolution one.
                g_DofSeen.push_back(std::to_string(divider) + " " +
                                    std::to_string(g_Dof->GetLowResolutionDividerBasedOnQuality(divider)));
            }
            g_Dof->resolution = R::Low;
        })));
    // For a 64x64 image these mean 64 and 32 for High, 32 and 32 for Medium, 32 and 16 for Low.
    EXPECT_EQ(g_DofSeen, (Lines{"1 2", "2 2", "2 4"}));
}

TEST_P(DepthOfFieldPlayerTest, TheBackgroundBlurRunsAtHalfAndQuarterSizeAndStoresItsClamps)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Dof = AddDof(camera);
            // Below the lower limit of 0.1, so the value read back in the tear-down must have been
            // raised to 0.1.
            g_Dof->smoothness = 0.05f;
            g_Dof->focalPoint = 2;
        },
        []
        {
            // Read in the tear-down because the effect stores these values while it renders. The
            // comparison becomes "1" when it holds, and the 64x64 image gives a ratio of 1.
            g_DofSeen = {std::to_string(g_Dof->smoothness),
                         std::to_string(g_Dof->focalStartCurve == g_Dof->focalDistance01 * 0.1f),
                         std::to_string(g_Dof->widthOverHeight)};
        })));
    if (NoDepth())
    {
        EXPECT_EQ(Frame(0), (Lines{"copy 64x64 -> screen"}));
        return;
    }
    EXPECT_EQ(g_DofSeen, (Lines{std::to_string(0.1f), "1", std::to_string(1.0f)}));
    const Lines frame = Frame(1);
    // Stops the test here if the trace is short, since the slice below reads up to the tenth line.
    ASSERT_GE(frame.size(), 12u);
    EXPECT_EQ(frame[0], "float _ForegroundBlurExtrude 1.15");
    // Searching backwards from position 0 can only match at the start, so this checks the prefix
    // and leaves the curve's numbers open.
    EXPECT_EQ(frame[1].rfind("vector _CurveParams (", 0), 0u) << frame[1];
    // The circle of confusion goes into the image through a temporary.
    EXPECT_EQ(Lines(frame.begin() + 2, frame.begin() + 10),
              (Lines{"vector _InvRenderTargetSize (0.015625, 0.015625, 0, 0)", "temporary 32x32 format 7",
                     "temporary 32x32 format 7", "temporary 16x16 format 7", "temporary 64x64 format 7",
                     "blit 64x64 -> 64x64 pass 3", "copy 64x64 -> 64x64", "release 64x64"}));
    EXPECT_EQ(CountOf(frame, "blit 64x64 -> 32x32 pass 6"), 1);
    EXPECT_EQ(CountOf(frame, "blit 32x32 -> 16x16 pass 6"), 1);
    // The high blurriness: four hexagonal steps.
    EXPECT_EQ(CountOf(frame, "blit 16x16 -> 16x16 pass 0"), 4);
    EXPECT_EQ(CountOf(frame, "blit none -> 32x32 pass 3"), 1);
    EXPECT_EQ(CountOf(frame, "blit 64x64 -> screen pass 0"), 1);
    // Pass 5 appears when the foreground is blurred too, which this quality setting does not ask
    // for.
    EXPECT_EQ(CountOf(frame, "blit 64x64 -> 64x64 pass 5"), 0);
    EXPECT_EQ(frame.back(), "release 16x16");
    // The scene's depth is flat and behind the focus: all of it is the
    // blurred background.
    EXPECT_TRUE(MatchesReferenceImage(Reference("dof"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(DepthOfFieldPlayerTest, TheForegroundIsBlurredOnlyWithItsFocusBeyondTheNearPlane)
{
    // The focus on the near plane (0.3): the foreground passes are left out.
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Dof = AddDof(camera);
            g_Dof->quality = Effects::Dof34QualitySetting::BackgroundAndForeground;
            g_Dof->focalPoint = 0.3f;
        })));
    if (NoDepth())
        return;
    const Lines frame = Frame(1);
    EXPECT_EQ(CountOf(frame, "blit 64x64 -> 64x64 pass 5"), 0);
    // The final image is composed with pass 0, as for a background-only blur, although the quality
    // asks for both. With a blurred foreground it would be pass 4.
    EXPECT_EQ(CountOf(frame, "blit 64x64 -> screen pass 0"), 1);
}

TEST_P(DepthOfFieldPlayerTest, AForegroundFocusBlursTheForegroundToo)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Dof = AddDof(camera);
            g_Dof->quality = Effects::Dof34QualitySetting::BackgroundAndForeground;
            g_Dof->focalPoint = 4;
            // High keeps the medium texture at 64x64. At Low it would be 32x32, and the count of
            // full-size temporaries below would not hold.
            g_Dof->resolution = Effects::DofResolution::High;
        })));
    if (NoDepth())
        return;
    const Lines frame = Frame(1);
    // Foreground, medium and final textures at full size, the temporary of
    // the circle of confusion and the two blurs' own.
    EXPECT_EQ(CountOf(frame, "temporary 64x64 format 7"), 6);
    EXPECT_EQ(CountOf(frame, "blit 64x64 -> 64x64 pass 0"), 1);
    EXPECT_EQ(CountOf(frame, "blit 64x64 -> 64x64 pass 5"), 1);
    EXPECT_EQ(CountOf(frame, "texture _TapHigh 64x64"), 2);
    EXPECT_EQ(CountOf(frame, "blit 64x64 -> screen pass 4"), 1);
}

TEST_P(DepthOfFieldPlayerTest, BokehWithAnUnsupportedOrMissingShaderRendersAsWithoutBokeh)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Dof = AddDof(camera);
            // The probe calls OnRenderImage itself, so the effect is kept from also running as
            // part of the camera's own frame.
            g_Dof->set_enabled(false);
            AddProbe(camera,
                     [](VelmoEngine::RenderTexture* source, VelmoEngine::RenderTexture*)
                     {
                         auto dest = VelmoEngine::RenderTexture::GetTemporary(64, 64);
                         std::vector<std::string>* trace = Effects::GetEffectsTrace();
                         std::vector<Lines> frames;
                         for (int round = 0; round < 3; ++round)
                         {
                             // Round 0 is the yardstick, without bokeh and with a good shader.
                             // Round 1 asks for bokeh with an unsupported shader, round 2 with
                             // none.
                             g_Dof->bokeh = round != 0;
                             g_Dof->bokehShader = round == 1   ? UnsupportedShader()
                                                  : round == 2 ? nullptr
                                                               : EffectShader("Bokeh34.shader");
                             // The trace keeps growing, so its length before the call marks where
                             // this round's lines begin.
                             const size_t from = trace->size();
                             g_Dof->OnRenderImage(source, dest);
                             frames.emplace_back(trace->begin() + long(from), trace->end());
                             // Read after the call: rounds 1 and 2 switched bokeh on, and the
                             // expected "no bokeh" shows that the effect switched it off again.
                             g_DofSeen.push_back(std::string(g_Dof->bokeh ? "bokeh" : "no bokeh") +
                                                 (g_Dof->bokehSupport ? ", supported" : ", unsupported"));
                         }
                         g_DofSeen.push_back(frames[1] == frames[0] ? "same" : "different");
                         g_DofSeen.push_back(frames[2] == frames[0] ? "same" : "different");
                         VelmoEngine::RenderTexture::ReleaseTemporary(dest);
                         g_Dof->bokehShader = nullptr;
                     });
        })));
    if (NoDepth())
        return;
    // The probe adds five entries each time it runs. Only the first run's are compared, and they
    // must exist before the slice is taken.
    ASSERT_GE(g_DofSeen.size(), 5u);
    EXPECT_EQ(
        Lines(g_DofSeen.begin(), g_DofSeen.begin() + 5),
        (Lines{"no bokeh, supported", "no bokeh, unsupported", "no bokeh, unsupported", "same", "same"}));
    EXPECT_EQ(Count("NullReferenceException"), 0) << Log();
}

TEST_P(DepthOfFieldPlayerTest, BokehSplatsSpritesFromQuarterSizeSourcesAndADownsampleBelowOneCountsAsOne)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Dof = AddDof(camera);
            g_Dof->bokeh = true;
            // Zero must act as one: the bokeh sources below stay at 16x16, a quarter of the image.
            g_Dof->bokehDownsample = 0;
            g_Dof->bokehIntensity = 1.5f;
            g_Dof->bokehThreshholdLuminance = 0.3f;
            g_Dof->bokehThreshholdContrast = 0.02f;
        })));
    if (NoDepth())
        return;
    const Lines frame = Frame(1);
    // Format 2 tells the bokeh textures from the blur's own 16x16 target, which has format 7.
    EXPECT_EQ(CountOf(frame, "temporary 16x16 format 2"), 2);
    EXPECT_EQ(CountOf(frame, "blit 32x32 -> 16x16 pass 11"), 1);
    EXPECT_EQ(CountOf(frame, "meshes 1"), 1);
    EXPECT_EQ(CountOf(frame, "blit 16x16 -> 32x32 pass 8"), 1);
    // 2 / 16 + 2.4 x 1.75 x 2 / 512.
    EXPECT_EQ(CountOf(frame, "vector _ArScale (0.141406, 0.141406, 0.5, 0.5)"), 1);
    // Bright sprites of the bokeh texture where the blurred image has
    // bright, contrasting texels.
    EXPECT_TRUE(MatchesReferenceImage(Reference("dof-bokeh"), Pixels().data(), 64, 64, kTolerance));
}

INSTANTIATE_TEST_SUITE_P(Api, DepthOfFieldPlayerTest, testing::Values(2, 3), ApiName);
} // namespace DepthOfFieldPlayerTests
