// Scatter depth of field on a camera, through the player's frames on both
// GLES devices: the passes of each sample count, the clamps it stores, the
// focus view, the circle of confusion written through a temporary, the
// compute branch's buffers and calls where the device claims compute, and
// the image against reviewed references (tolerance 3 per channel).
#include "Managed/Effects/DepthOfFieldScatter.h"
#include "Managed/Effects/EffectsText.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Objects/GameObject.h"
#include "Tests/Classes/Effects/EffectsPlayerFixture.h"
#include "Tests/Support/ImageCompare.h"

#include <algorithm>

namespace DepthOfFieldScatterPlayerTests
{

namespace
{
using namespace EffectsTest;
using Lines = std::vector<std::string>;
constexpr int kTolerance = 3;

// Set in a test's setUp while the player loads the scene, and used by the probe hook and tearDown
// of the same run. The component belongs to that scene, so the checks after RunFrames read
// g_ScatterSeen instead of this pointer.
Effects::DepthOfFieldScatter* g_Scatter = nullptr;
// Carries values out of the lambdas, which capture nothing, to the checks that follow RunFrames.
// SetUp empties it, so one test's values cannot meet another's.
std::vector<std::string> g_ScatterSeen;
GfxCapabilities g_ScatterCaps;

class DepthOfFieldScatterPlayerTest : public EffectsPlayerTest
{
protected:
    void SetUp() override
    {
        EffectsPlayerTest::SetUp();
        g_ScatterSeen.clear();
    }
    // Asked only after RunFrames, so a device that lacks depth render textures must still get
    // through the player without errors; the checks on passes and images are left out there.
    bool NoDepth() const { return !gGraphicsCaps.renderTextureFormatSupported[kRTFormatDepth]; }
};

Run With(std::function<void(Velmo::GameObject&)> setUp, std::function<void()> tearDown = nullptr)
{
    return Run{std::move(setUp), std::move(tearDown)};
}

Lines Blits(const Lines& lines)
{
    Lines kept;
    for (const std::string& line : lines)
        if (line.rfind("blit", 0) == 0)
            kept.push_back(line);
    return kept;
}

int CountOf(const Lines& lines, const std::string& line)
{
    return int(std::count(lines.begin(), lines.end(), line));
}

Effects::DepthOfFieldScatter* AddScatter(Velmo::GameObject& camera)
{
    auto* s = AddEffect<Effects::DepthOfFieldScatter>(camera);
    s->dofHdrShader = EffectShader("DepthOfFieldScatter.shader");
    s->dx11BokehShader = EffectShader("DX11Dof.shader");
    return s;
}
} // namespace

TEST_P(DepthOfFieldScatterPlayerTest, EachSampleCountBlursAndCompositesWithItsPasses)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Scatter = AddScatter(camera);
            // The probe below calls OnRenderImage itself, three times a frame, so the component is
            // switched off and takes no turn of its own.
            g_Scatter->set_enabled(false);
            AddProbe(camera,
                     [](VelmoEngine::RenderTexture* source, VelmoEngine::RenderTexture*)
                     {
                         auto dest = VelmoEngine::RenderTexture::GetTemporary(64, 64);
                         std::vector<std::string>* trace = Effects::GetEffectsTrace();
                         using S = Effects::BlurSampleCount;
                         for (S count : {S::Low, S::Medium, S::High})
                         {
                             g_Scatter->blurSampleCount = count;
                             // An index, not an iterator: the effect appends to this same vector,
                             // and growth would invalidate iterators. Lines from here to the end
                             // come from this one call.
                             const size_t from = trace->size();
                             g_Scatter->OnRenderImage(source, dest);
                             // The pass number is the last word of a blit line, so "blit 64x64 ->
                             // 32x32 pass 6" adds "6 " and one call gives a string like "0 6 11 12
                             // ".
                             std::string passes;
                             for (const std::string& line :
                                  Blits(Lines(trace->begin() + long(from), trace->end())))
                                 passes += line.substr(line.rfind(' ') + 1) + " ";
                             g_ScatterSeen.push_back(passes);
                         }
                         VelmoEngine::RenderTexture::ReleaseTemporary(dest);
                     });
        })));
    if (NoDepth())
        return;
    // The circle of confusion through a temporary (pass 0), the down-sample
    // (6), the blur and the composite of each sample count.
    ASSERT_GE(g_ScatterSeen.size(), 3u);
    // Three entries are added per frame, so the first three are the first frame's Low, Medium and
    // High. Low and Medium differ in the blur (11 against 17), Medium and High in the composite
    // (12 against 18).
    EXPECT_EQ(Lines(g_ScatterSeen.begin(), g_ScatterSeen.begin() + 3),
              (Lines{"0 6 11 12 ", "0 6 17 12 ", "0 6 17 18 "}));
}

TEST_P(DepthOfFieldScatterPlayerTest, ApertureAndFocalSizeAreClampedAndStored)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Scatter = AddScatter(camera);
            g_Scatter->aperture = -3;
            g_Scatter->focalSize = 5;
            g_Scatter->maxBlurSize = 0.01f;
        },
        []
        {
            // Read after the last frame, so these are the values the effect left in its fields: -3
            // became 0, 5 became 2 and 0.01 became 0.1.
            g_ScatterSeen = {std::to_string(g_Scatter->aperture), std::to_string(g_Scatter->focalSize),
                             std::to_string(g_Scatter->maxBlurSize)};
        })));
    if (NoDepth())
        return;
    EXPECT_EQ(g_ScatterSeen, (Lines{std::to_string(0.0f), std::to_string(2.0f), std::to_string(0.1f)}));
    const Lines frame = Frame(1);
    ASSERT_FALSE(frame.empty());
    // Only the start of the line is compared: the prefix ends after the third comma and the fourth
    // component stays open. The 2 and the 0 agree with the clamped focal size and aperture.
    EXPECT_EQ(frame[0].rfind("vector _CurveParams (1, 2, 0, ", 0), 0u) << frame[0];
}

TEST_P(DepthOfFieldScatterPlayerTest, TheFocusViewDrawsOnlyTheVisualisation)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Scatter = AddScatter(camera);
            g_Scatter->visualizeFocus = true;
            g_Scatter->nearBlur = true;
        })));
    if (NoDepth())
        return;
    // Foreground dilation at half size, merged through a temporary.
    EXPECT_EQ(Blits(Frame(1)),
              (Lines{"blit 64x64 -> 32x32 pass 4", "blit 32x32 -> 32x32 pass 2", "blit 32x32 -> 32x32 pass 2",
                     "blit 64x64 -> 64x64 pass 13", "blit 64x64 -> screen pass 16"}));
    EXPECT_EQ(CountOf(Frame(1), "restore 64x64"), 1);
    EXPECT_TRUE(MatchesReferenceImage(Reference("scatter-focus"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(DepthOfFieldScatterPlayerTest, TheDiscBlurAtHalfSizeBlursTheScene)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Scatter = AddScatter(camera);
            g_Scatter->maxBlurSize = 3;
            g_Scatter->aperture = 20;
        })));
    if (NoDepth())
        return;
    EXPECT_EQ(CountOf(Frame(1), "vector _Offsets (6, 6, 6, 6)"), 1);
    EXPECT_TRUE(MatchesReferenceImage(Reference("scatter-disc"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(DepthOfFieldScatterPlayerTest, AtHighResolutionOneFullSizePassBlurs)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Scatter = AddScatter(camera);
            g_Scatter->highResolution = true;
        })));
    if (NoDepth())
        return;
    // No 32x32 target appears and no composite follows: pass 17, the blur of Medium and High in
    // the sample count test, writes straight to the screen.
    EXPECT_EQ(Blits(Frame(1)), (Lines{"blit 64x64 -> 64x64 pass 0", "blit 64x64 -> screen pass 17"}));
    EXPECT_EQ(CountOf(Frame(1), "vector _Offsets (0, 4, 0.025, 4)"), 1);
}

TEST_P(DepthOfFieldScatterPlayerTest, TheComputeBranchScattersFromItsBuffersWhereTheDeviceClaimsCompute)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            // The whole structure is saved before two fields are overwritten, and the new values
            // are in place before the effect is added, so its checks find them from the start.
            g_ScatterCaps = gGraphicsCaps;
            gGraphicsCaps.shaderLevel = 50;
            gGraphicsCaps.hasComputeBuffers = true;
            g_Scatter = AddScatter(camera);
            g_Scatter->blurType = Effects::ScatterBlurType::DX11;
            g_Scatter->nearBlur = true;
        },
        []
        {
            gGraphicsCaps = g_ScatterCaps;
            // Both reads come before the component is disabled, since disabling is what frees
            // cbPoints; the entry pushed last shows that it did.
            g_ScatterSeen = {Effects::Exists(g_Scatter->dx11bokehMaterial) ? "bokeh material" : "none",
                             g_Scatter->cbPoints != nullptr ? "points" : "no points"};
            g_Scatter->set_enabled(false);
            g_ScatterSeen.push_back(g_Scatter->cbPoints == nullptr ? "released" : "kept");
        })));
    if (NoDepth())
        return;
    EXPECT_EQ(g_ScatterSeen, (Lines{"bokeh material", "points", "released"}));
    EXPECT_EQ(Count("Exception"), 0) << Log();
    // The buffers are made once, on the first check.
    int made = 0;
    // The whole trace is searched, not one frame, so buffers made again in a later frame would
    // raise the count above 2.
    for (const std::string& line : m_Trace)
        made += line == "buffer 1 x 16 type 256" || line == "buffer 90000 x 28 type 2" ? 1 : 0;
    EXPECT_EQ(made, 2);
    const Lines frame = Frame(1);
    EXPECT_EQ(CountOf(frame, "random write 1"), 1);
    EXPECT_EQ(CountOf(frame, "copy count"), 1);
    EXPECT_EQ(CountOf(frame, "points indirect"), 1);
    EXPECT_EQ(CountOf(frame, "pass 1"), 1);
    EXPECT_EQ(CountOf(frame, "blit 64x64 -> screen pass 9"), 1);
    EXPECT_EQ(CountOf(frame, "vector _Offsets (4, 4, 4, 4)"), 1);
}

// Each value is the GLES version that Api() hands to the host, and ApiName turns it into the
// test's suffix, Gles2 or Gles3.
INSTANTIATE_TEST_SUITE_P(Api, DepthOfFieldScatterPlayerTest, testing::Values(2, 3), ApiName);
} // namespace DepthOfFieldScatterPlayerTests
