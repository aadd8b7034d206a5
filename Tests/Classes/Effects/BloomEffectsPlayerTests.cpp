// The glow effects on a camera, through the player's frames on both GLES
// devices: the passes, temporaries and properties of each frame, the clamps
// they store back, and the image against reviewed references (tolerance 3
// per channel).
#include "Managed/Effects/BloomEffects.h"
#include "Managed/Effects/EffectsText.h"
#include "Managed/Effects/ScreenEffects.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Graphics.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Camera.h"
#include "Tests/Classes/Effects/EffectsPlayerFixture.h"
#include "Tests/Support/ImageCompare.h"

#include <algorithm>
#include <cmath>

namespace BloomEffectsPlayerTests
{

namespace
{
using namespace EffectsTest;
using Lines = std::vector<std::string>;
constexpr int kTolerance = 3;

// The effects of the current run (static data, seen by the collector).
Effects::Bloom* g_Bloom = nullptr;
// Like the other effect pointers, this is assigned in a test's setup callback and read again in
// its closing callback or probe, so a test must add the effect before it touches the pointer.
Effects::BloomAndLensFlares* g_OldBloom = nullptr;
Effects::FastBloom* g_FastBloom = nullptr;
// Strings noted by callbacks inside the player run and compared after RunFrames returns. It
// outlives a single test, so SetUp empties it.
std::vector<std::string> g_BloomSeen;

// One clamp check: which of the two blooms to use, the iteration count given to it, and the count
// its field should hold after the run.
struct ClampCase
{
    bool older;
    int32_t set;
    int32_t stored;
};
// The test sets this before calling CheckBlurIterations, whose callbacks capture nothing and read
// the case from here.
ClampCase g_Clamp;

class BloomEffectsPlayerTest : public EffectsPlayerTest
{
protected:
    // The base fixture is set up first; then the notes of the previous test are dropped, since
    // some tests append to the list or test whether it is empty.
    void SetUp() override
    {
        EffectsPlayerTest::SetUp();
        g_BloomSeen.clear();
    }
    void CheckBlurIterations();
};

// Packs the setup callback and the optional closing callback into the Run that RunFrames takes.
// The closing callback is where tests read back what the frames left in the effect's fields.
Run With(std::function<void(Velmo::GameObject&)> setUp, std::function<void()> tearDown = nullptr)
{
    return Run{std::move(setUp), std::move(tearDown)};
}

// Counts by prefix, not by whole line: rfind with position 0 can match at the start alone. A
// prefix ending in "pass 1" therefore also counts "pass 10", so choose the stretch of trace with
// that in mind.
int CountOf(const Lines& lines, const std::string& prefix)
{
    int n = 0;
    for (const std::string& line : lines)
        n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// Matches the whole line, unlike CountOf and From, so numbers must be written just as the trace
// prints them.
bool Has(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lines from the first one starting with `from` to the end.
Lines From(const Lines& lines, const std::string& from)
{
    // With no match, `at` is the end and the result is empty. Callers that index into the result
    // or take iterators from it must assert its size first.
    auto at =
        std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(from, 0) == 0; });
    return Lines(at, lines.end());
}

// The shaders are assigned by hand, before the first frame, because the component is created in
// code and no scene fills these fields. Tests change further settings on the returned pointer.
Effects::Bloom* AddBloom(Velmo::GameObject& camera)
{
    auto* b = AddEffect<Effects::Bloom>(camera);
    b->screenBlendShader = EffectShader("BlendForBloom.shader");
    b->lensFlareShader = EffectShader("LensFlareCreate.shader");
    b->blurAndFlaresShader = EffectShader("BlurAndFlares.shader");
    b->brightPassFilterShader = EffectShader("BrightPassFilter2.shader");
    return b;
}

// The older bloom splits its work over seven shaders where the newer one has four, and its bright
// pass comes from a different shader file, so the two helpers can't share a list.
Effects::BloomAndLensFlares* AddOldBloom(Velmo::GameObject& camera)
{
    auto* b = AddEffect<Effects::BloomAndLensFlares>(camera);
    b->screenBlendShader = EffectShader("BlendForBloom.shader");
    b->lensFlareShader = EffectShader("LensFlareCreate.shader");
    b->vignetteShader = EffectShader("VignetteShader.shader");
    b->separableBlurShader = EffectShader("SeparableBlur.shader");
    b->addBrightStuffOneOneShader = EffectShader("BlendOneOne.shader");
    b->hollywoodFlaresShader = EffectShader("MultipassHollywoodFlares.shader");
    b->brightPassFilterShader = EffectShader("BrightPassFilterForBloom.shader");
    return b;
}

Effects::FastBloom* AddFastBloom(Velmo::GameObject& camera)
{
    auto* b = AddEffect<Effects::FastBloom>(camera);
    b->fastBloomShader = EffectShader("FastBloom.shader");
    return b;
}

} // namespace

// ---------------------------------------------------------------- bloom

TEST_P(BloomEffectsPlayerTest, BloomAtHighQualityBlursAQuarterImageAndCompositesThroughHalfSize)
{
    // The whole trace is compared, so the order of property sets, draws and releases counts as
    // much as their values. The 64 x 64 image gives 32 x 32 at half size and 16 x 16 at a quarter.
    // The blur widens per round: 0.00488281 x 1.25 = 0.00610352. Nine temporaries are taken and
    // nine released; a leaked one would show as a missing release line.
    ASSERT_TRUE(RunFrames(With([](Velmo::GameObject& camera) { g_Bloom = AddBloom(camera); })));
    // The default: two blur rounds accumulated into the first quarter
    // texture, no flares (intensity 0), the additive composite.
    EXPECT_EQ(Frame(1), (Lines{"temporary 16x16 format 7",
                               "temporary 32x32 format 7",
                               "blit 64x64 -> 32x32 pass 2",
                               "temporary 16x16 format 7",
                               "blit 32x32 -> 16x16 pass 2",
                               "blit 16x16 -> 16x16 pass 6",
                               "release 16x16",
                               "release 32x32",
                               "temporary 16x16 format 7",
                               "vector _Threshhold (0.5, 0.5, 0.5, 0.5)",
                               "blit 16x16 -> 16x16 pass 1",
                               "temporary 16x16 format 7",
                               "vector _Offsets (0, 0.00488281, 0, 0)",
                               "blit 16x16 -> 16x16 pass 4",
                               "release 16x16",
                               "temporary 16x16 format 7",
                               "vector _Offsets (0.00488281, 0, 0, 0)",
                               "blit 16x16 -> 16x16 pass 4",
                               "release 16x16",
                               "clear 16x16",
                               "copy 16x16 -> 16x16",
                               "temporary 16x16 format 7",
                               "vector _Offsets (0, 0.00610352, 0, 0)",
                               "blit 16x16 -> 16x16 pass 4",
                               "release 16x16",
                               "temporary 16x16 format 7",
                               "vector _Offsets (0.00610352, 0, 0, 0)",
                               "blit 16x16 -> 16x16 pass 4",
                               "release 16x16",
                               "restore 16x16",
                               "blit 16x16 -> 16x16 pass 10",
                               "clear 16x16",
                               "blit 16x16 -> 16x16 pass 6",
                               "float _Intensity 0.5",
                               "texture _ColorBuffer 64x64",
                               "temporary 32x32 format 7",
                               "copy 16x16 -> 32x32",
                               "blit 32x32 -> screen pass 1",
                               "release 32x32",
                               "release 16x16",
                               "release 16x16"}));
    // The trace proves which draws were issued, the image what the shaders made of them; a shader
    // fault would leave the trace unchanged.
    EXPECT_TRUE(MatchesReferenceImage(Reference("bloom"), Pixels().data(), 64, 64, kTolerance));
}

// One player run per case: the bloom keeps 1..10, the older bloom only
// raises values below 1; the clamped value is stored back.
void BloomEffectsPlayerTest::CheckBlurIterations()
{
    // The count is set in the setup callback, before any frame, and read back in the closing one,
    // so the value seen is the one the effect itself stored while rendering.
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            // The pointer is stored in its global within the same expression, because the closing
            // callback needs the same component again.
            if (g_Clamp.older)
                (g_OldBloom = AddOldBloom(camera))->bloomBlurIterations = g_Clamp.set;
            else
                (g_Bloom = AddBloom(camera))->bloomBlurIterations = g_Clamp.set;
        },
        []
        {
            // Assigns a new one-element list instead of appending, so the comparison below holds
            // whatever the list held before.
            g_BloomSeen = {std::to_string(g_Clamp.older ? g_OldBloom->bloomBlurIterations
                                                        : g_Bloom->bloomBlurIterations)};
        })));
    // The stored field and the number of blur draws are checked separately: a clamp applied to the
    // loop alone would pass the second check and fail this one.
    EXPECT_EQ(g_BloomSeen, (Lines{std::to_string(g_Clamp.stored)}));
    // Two blur directions per round.
    EXPECT_EQ(CountOf(Frame(1), g_Clamp.older ? "vector offsets" : "vector _Offsets"), 2 * g_Clamp.stored);
}

// Zero becomes one round, which the trace shows as two offset lines. Without the lower bound there
// would be no blur draw at all.
TEST_P(BloomEffectsPlayerTest, BloomRaisesZeroBlurIterationsToOne)
{
    g_Clamp = ClampCase{false, 0, 1};
    CheckBlurIterations();
}
// Twenty-five becomes ten rounds, so twenty offset lines are expected.
TEST_P(BloomEffectsPlayerTest, BloomLowersTwentyFiveBlurIterationsToTen)
{
    g_Clamp = ClampCase{false, 25, 10};
    CheckBlurIterations();
}
// The same lower bound as the newer bloom, but this effect's property is spelled "offsets" without
// the underscore, which is why the helper picks its prefix by effect.
TEST_P(BloomEffectsPlayerTest, OlderBloomRaisesZeroBlurIterationsToOne)
{
    g_Clamp = ClampCase{true, 0, 1};
    CheckBlurIterations();
}
// There is no upper bound here: all 25 rounds run and give 50 offset lines. Adding the newer
// bloom's limit of ten to this effect would break the test.
TEST_P(BloomEffectsPlayerTest, OlderBloomKeepsTwentyFiveBlurIterations)
{
    g_Clamp = ClampCase{true, 25, 25};
    CheckBlurIterations();
}

// The flare mode is left at its default, and a non-zero lensflareIntensity is what switches the
// flares on. One flare blur round keeps the trace short.
TEST_P(BloomEffectsPlayerTest, AnamorphicFlaresStartFromTheBlurredBloom)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Bloom = AddBloom(camera);
            g_Bloom->lensflareIntensity = 2;
            g_Bloom->lensflareThreshhold = 0.1f;
            g_Bloom->hollywoodFlareBlurIterations = 1;
        })));
    // The offset (1, 0, 0, 0) marks the start of the flare work; the bloom's own blur offsets
    // before it are small fractions such as 0.00488281.
    const Lines flares = From(Frame(1), "vector _Offsets (1, 0, 0, 0)");
    // Guards the begin() + 9 below: if the marker line were missing, the list would be empty and
    // the iterator out of range.
    ASSERT_GE(flares.size(), 30u);
    // The pre-pass reads the blurred bloom, whose last write was the
    // accumulated copy; the flare texture is drawn only after it.
    EXPECT_EQ(Lines(flares.begin(), flares.begin() + 9),
              (Lines{"vector _Offsets (1, 0, 0, 0)", "vector _Threshhold (0.1, 1, 0, 0)",
                     "vector _TintColor (0.6, 0.6, 1.2, 1.125)", "float _Saturation 0.75", "discard 16x16",
                     "blit 16x16 -> 16x16 pass 2", "discard 16x16", "blit 16x16 -> 16x16 pass 3",
                     "vector _Offsets (0.00488281, 0, 0, 0)"}));
    // This prefix would count pass 10 too, but the bloom's own accumulating draws lie before the
    // marker and are already cut off.
    EXPECT_EQ(CountOf(flares, "blit 16x16 -> 16x16 pass 1"), 3);
    // One round of flare blur, two directions, so two draws.
    EXPECT_EQ(CountOf(flares, "blit 16x16 -> 16x16 pass 4"), 2);
    EXPECT_TRUE(Has(flares, "float _Intensity 1"));
    EXPECT_TRUE(Has(flares, "blit 16x16 -> 16x16 pass 9"));
    // Pass -1 is the draw that follows the four ghost colours in the ghosting mode; its absence
    // shows that the anamorphic mode doesn't run that step as well.
    EXPECT_EQ(CountOf(flares, "blit 16x16 -> 16x16 pass -1"), 0);
    EXPECT_TRUE(MatchesReferenceImage(Reference("bloom-anamorphic"), Pixels().data(), 64, 64, kTolerance));
}

// Differences from the high quality trace: the first shrink is a plain copy instead of pass 2, and
// the quarter image goes straight to the screen without the half-size step. With one blur round
// there is nothing to accumulate, so no pass 10 appears. Screen blending ends in pass 0, where the
// additive composite ends in pass 1.
TEST_P(BloomEffectsPlayerTest, CheapGhostingBloomScreensTheQuarterImage)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Bloom = AddBloom(camera);
            g_Bloom->quality = Effects::BloomQuality::Cheap;
            g_Bloom->screenBlendMode = Effects::BloomScreenBlendMode::Screen;
            g_Bloom->lensflareMode = Effects::LensFlareStyle::Ghosting;
            g_Bloom->lensflareIntensity = 1;
            g_Bloom->bloomIntensity = 1.5f;
            g_Bloom->bloomBlurIterations = 1;
        })));
    // The bright pass runs twice with different thresholds: 0.5 for the bloom, then 0.3 for the
    // flares on the blurred result. The ghosts are drawn over a restored target, so the bloom
    // already in it is kept.
    EXPECT_EQ(Frame(1), (Lines{"temporary 16x16 format 7",
                               "temporary 32x32 format 7",
                               "copy 64x64 -> 32x32",
                               "blit 32x32 -> 16x16 pass 6",
                               "release 32x32",
                               "temporary 16x16 format 7",
                               "vector _Threshhold (0.5, 0.5, 0.5, 0.5)",
                               "blit 16x16 -> 16x16 pass 1",
                               "temporary 16x16 format 7",
                               "vector _Offsets (0, 0.00488281, 0, 0)",
                               "blit 16x16 -> 16x16 pass 4",
                               "release 16x16",
                               "temporary 16x16 format 7",
                               "vector _Offsets (0.00488281, 0, 0, 0)",
                               "blit 16x16 -> 16x16 pass 4",
                               "release 16x16",
                               "temporary 16x16 format 7",
                               "vector _Threshhold (0.3, 0.3, 0.3, 0.3)",
                               "blit 16x16 -> 16x16 pass 0",
                               "vector colorA (0.4, 0.4, 0.8, 0.75)",
                               "vector colorB (0.4, 0.8, 0.8, 0.75)",
                               "vector colorC (0.8, 0.4, 0.8, 0.75)",
                               "vector colorD (0.8, 0.4, 0, 0.75)",
                               "restore 16x16",
                               "blit 16x16 -> 16x16 pass -1",
                               "release 16x16",
                               "float _Intensity 1.5",
                               "texture _ColorBuffer 64x64",
                               "blit 16x16 -> screen pass 0",
                               "release 16x16",
                               "release 16x16"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("bloom-ghosting"), Pixels().data(), 64, 64, kTolerance));
}

// Screen blending is asked for although the half-float path must add, so the final pass number
// tells which path was taken: pass 1 adds, pass 0 screens.
TEST_P(BloomEffectsPlayerTest, AutomaticHdrOnAHalfFloatCameraWorksInHalfFloatAndAdds)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            // The HDR flag is set on the runtime camera, not on the effect; the bloom has to find
            // out by itself from the image it is given.
            camera.QueryComponent<::Camera>()->SetHDRSetting(true);
            g_Bloom = AddBloom(camera);
            g_Bloom->screenBlendMode = Effects::BloomScreenBlendMode::Screen;
            // The probe assigns the list anew in each call, so however many frames run it holds
            // one entry, the source format. The closing callback then appends the second, and the
            // indexes 0 and 1 below stay valid.
            AddProbe(camera, [](VelmoEngine::RenderTexture* source, VelmoEngine::RenderTexture*)
                     { g_BloomSeen = {std::to_string(int(source->get_format()))}; });
        },
        [] { g_BloomSeen.push_back(g_Bloom->doHdr ? "hdr" : "ldr"); })));
    // Copied once, as both paths below search it.
    const Lines frame = Frame(1);
    // The format of the camera's image decides which expectations apply, not the API number, so a
    // device that gains half-float targets moves to the stricter branch without a change here.
    if (g_BloomSeen[0] != std::to_string(int(VelmoEngine::RenderTextureFormat::ARGBHalf)))
    {
        // No half-float camera targets on this device: the plain path.
        EXPECT_EQ(g_BloomSeen[1], "ldr");
        EXPECT_TRUE(Has(frame, "blit 32x32 -> screen pass 0"));
        return;
    }
    EXPECT_EQ(g_BloomSeen[1], "hdr");
    // The same seven quarter-size and two half-size temporaries as the default bloom, now in half
    // float. A single one left in format 7 would cut bright values off at that step, which the
    // zero count below rules out.
    EXPECT_EQ(CountOf(frame, "temporary 16x16 format 2"), 7);
    EXPECT_EQ(CountOf(frame, "temporary 32x32 format 2"), 2);
    EXPECT_EQ(CountOf(frame, "temporary 16x16 format 7"), 0);
    EXPECT_TRUE(Has(frame, "blit 32x32 -> 64x64 pass 1"));
}

// Calls Vignette directly for the four combinations of mask or no mask and same or separate
// textures. Source and target being the same texture is the delicate one, since a texture can't be
// read while it is drawn to.
TEST_P(BloomEffectsPlayerTest, VignetteInPlaceWithoutAMaskLeavesTheTexture)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Bloom = AddBloom(camera);
            AddProbe(camera,
                     [](VelmoEngine::RenderTexture*, VelmoEngine::RenderTexture*)
                     {
                         // Both temporaries are held at the same time, so they are two different
                         // textures even though their size is equal.
                         auto a = VelmoEngine::RenderTexture::GetTemporary(8, 8);
                         auto b = VelmoEngine::RenderTexture::GetTemporary(8, 8);
                         // Marker lines split the trace by case. "probe" followed directly by
                         // "apart" in the expected list is the proof that the in-place call
                         // without a mask drew nothing.
                         Effects::TraceLine("probe");
                         g_Bloom->lensFlareVignetteMask = nullptr;
                         g_Bloom->Vignette(1, a, a);
                         Effects::TraceLine("apart");
                         g_Bloom->Vignette(1, a, b);
                         Effects::TraceLine("masked");
                         // The 4 x 4 size differs from the 8 x 8 targets, so the trace shows that
                         // the mask, and not the image, is bound as _ColorBuffer.
                         g_Bloom->lensFlareVignetteMask =
                             MakeTexture(4, 4, [](int, int, float c[4]) { c[0] = c[1] = c[2] = 0.5f; });
                         // In place the draw has no source ("blit none", pass 7) and works on the
                         // restored content of the target; with separate textures the next call
                         // reads the source through pass 3.
                         g_Bloom->Vignette(1, a, a);
                         g_Bloom->Vignette(1, a, b);
                         // The mask is taken off again because the bloom is still active on the
                         // camera and would use it in later rendering.
                         g_Bloom->lensFlareVignetteMask = nullptr;
                         VelmoEngine::RenderTexture::ReleaseTemporary(a);
                         VelmoEngine::RenderTexture::ReleaseTemporary(b);
                     });
        })));
    EXPECT_EQ(From(Frame(1), "probe"),
              (Lines{"probe", "apart", "clear 8x8", "copy 8x8 -> 8x8", "masked", "texture _ColorBuffer 4x4",
                     "restore 8x8", "blit none -> 8x8 pass 7", "texture _ColorBuffer 4x4", "restore 8x8",
                     "blit 8x8 -> 8x8 pass 3"}));
}

// At a quarter size each working texel stands for a 4 x 4 block of the
// image: a one-texel highlight must glow wherever in its block it sits, or
// it pops in and out of the glow as it moves by a texel.
TEST_P(BloomEffectsPlayerTest, FastBloomAtLowResolutionGlowsForAHighlightAtEachTexelOfItsBlock)
{
    // Sixteen 16 x 16 tiles; in tile k the block at (4, 4) holds one white
    // texel at (k % 4, k / 4) of the block.
    const auto spot = [](int x, int y)
    {
        // Tiles are numbered row by row. Texel (21, 4) lies in tile 1, whose spot is one texel to
        // the right of the block's corner; tile 4 starts the second row and moves its spot down by
        // one instead.
        const int k = (y / 16) * 4 + x / 16;
        return x % 16 == 4 + k % 4 && y % 16 == 4 + k / 4;
    };
    // One frame carries all sixteen positions, so they share the same settings and can be compared
    // with each other.
    ASSERT_TRUE(RunFrames(With(
        [spot](Velmo::GameObject& camera)
        {
            g_FastBloom = AddFastBloom(camera);
            // Disabled so that it doesn't render the camera's image on its own; the probe calls
            // OnRenderImage by hand with a prepared picture.
            g_FastBloom->set_enabled(false);
            g_FastBloom->resolution = Effects::FastBloomResolution::Low;
            // A threshold of 0 lets the faint average of a single lit texel through. Any cut here
            // would be taken for a loss in the down-sample.
            g_FastBloom->threshhold = 0;
            // Doubling lifts the glow well above the 8-bit rounding: 255 / 16 is about 16, doubled
            // about 32 before the up-sample spreads it.
            g_FastBloom->intensity = 2;
            // No blur: the glow is the down-sample itself.
            g_FastBloom->blurSize = 0;
            g_FastBloom->blurIterations = 1;
            AddProbe(camera,
                     [spot](VelmoEngine::RenderTexture* source, VelmoEngine::RenderTexture*)
                     {
                         // The picture is first drawn into a render texture, as that is what
                         // OnRenderImage takes.
                         auto spots = VelmoEngine::RenderTexture::GetTemporary(64, 64);
                         VelmoEngine::Graphics::Blit(MakeTexture(64, 64,
                                                                 [spot](int x, int y, float c[4])
                                                                 {
                                                                     if (spot(x, y))
                                                                         c[0] = c[1] = c[2] = 1;
                                                                 }),
                                                     spots);
                         // The result is written over the probe's own source image, which is how
                         // it reaches the pixels read back after the run.
                         g_FastBloom->OnRenderImage(spots, source);
                         VelmoEngine::RenderTexture::ReleaseTemporary(spots);
                     });
        })));
    const std::vector<uint8_t>& pixels = Pixels();
    // The loops below index up to 64 x 64 x 4 bytes, so a short read-back has to stop the test
    // here.
    ASSERT_EQ(pixels.size(), 64u * 64u * 4u);
    // The glow of each tile: its brightest texel other than the spot.
    int glow[16] = {};
    // The spot itself is skipped: the composite keeps the original white texel there, and its 255
    // would hide the glow around it.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (!spot(x, y))
            {
                const int k = (y / 16) * 4 + x / 16;
                // The read-back rows run opposite to y, so y = 0 is row 63. The + 1 picks green;
                // the spots are grey, so one channel is enough.
                glow[k] = std::max(glow[k], int(pixels[(size_t(63 - y) * 64 + size_t(x)) * 4 + 1]));
            }
    // A sixteenth of the white texel, doubled, spread by the bilinear
    // up-sample: about 25 at the block's centre.
    for (int k = 0; k < 16; ++k)
    {
        // Names the position in a failure message, as both checks below sit in a loop over all
        // sixteen.
        SCOPED_TRACE("highlight at (" + std::to_string(k % 4) + ", " + std::to_string(k / 4) +
                     ") of its block");
        EXPECT_GE(glow[k], 18);
        // Evenness is the point of the test, so each position is held to the first one within 3
        // steps, besides the absolute floor of 18.
        EXPECT_LE(std::abs(glow[k] - glow[0]), 3);
    }
}

// The down-samples that make the fast bloom's and the blur's working
// texture, on screens of other sizes than multiples of the shrink: each
// source column's and row's share of the working texture (the sum of what it
// adds to the working texels, read back) must be the same, one over the
// ratio of the sizes, so a highlight glows alike wherever it is.
struct DownSampleShares
{
    // The case's name, used in failure messages.
    const char* what;
    // Selects both the effect and its setting; MeasureDownSampleShares turns it into a material, a
    // pass and a shrink.
    int kind; // 0 fast bloom Low, 1 fast bloom High, 2 blur downsample 2, 3 blur downsample 1
    int width, height;
    // Filled in by the measurement. Zero means that the case was never measured, which the test
    // asserts against.
    int targetWidth = 0, targetHeight = 0;
    // Running sums, one entry per source column and row, built up over the eight phases. The empty
    // initialisers let the case table stop after the height.
    std::vector<double> columns{}, rows{};
};
// The test fills in the cases, the probe adds the measurements during the run, and the test checks
// them afterwards.
std::vector<DownSampleShares> g_Shares;
Effects::Blur* g_DownBlur = nullptr;

// For each screen size and phase, draws a pattern of lit columns and rows, shrinks it with each
// effect's real material, and credits what the working texels read to the source column or row it
// came from. It adds to the sums in g_Shares, so running it twice on the same cases would double
// them.
void MeasureDownSampleShares()
{
    using VelmoEngine::Color;
    using VelmoEngine::RenderTexture;
    using VelmoEngine::Texture2D;
    // Every eighth column lit in red and every eighth row in green (a
    // working texel's area is at most six texels wide, so each working
    // texel reads one lit column or row at most); eight phases light them all.
    const int kSpacing = 8;
    // Distinct sizes only, so cases of one size share their textures and patterns: the eleven
    // cases come down to five sizes, or 40 patterns instead of 88.
    std::vector<std::pair<int, int>> sizes;
    for (const DownSampleShares& c : g_Shares)
        if (std::find(sizes.begin(), sizes.end(), std::make_pair(c.width, c.height)) == sizes.end())
            sizes.emplace_back(c.width, c.height);
    for (const auto& [width, height] : sizes)
    {
        auto source = RenderTexture::GetTemporary(width, height);
        auto destination = RenderTexture::GetTemporary(width, height);
        for (int phase = 0; phase < kSpacing; ++phase)
        {
            Texture2D* lit = MakeTexture(width, height,
                                         [phase](int x, int y, float c[4])
                                         {
                                             // Columns go to red and rows to green, so a single
                                             // draw measures both axes without mixing them.
                                             c[0] = x % kSpacing == phase ? 1.0f : 0.0f;
                                             c[1] = y % kSpacing == phase ? 1.0f : 0.0f;
                                         });
            VelmoEngine::Graphics::Blit(lit, source);
            // Destroyed at once, as the pattern now lives in `source`; otherwise eight full-size
            // textures would pile up per size.
            VelmoEngine::Object::DestroyImmediate(lit);
            for (DownSampleShares& c : g_Shares)
            {
                if (c.width != width || c.height != height)
                    continue;
                // In the first phase this creates zeros. In later phases the size is unchanged, so
                // resize leaves the sums gathered so far alone.
                c.columns.resize(size_t(width));
                c.rows.resize(size_t(height));
                // The effect runs once to set its material up; its down-sample
                // pass is then drawn again into a texture of its working size.
                VelmoEngine::Material* material = nullptr;
                // Pass 0 is what the blur cases use; the fast bloom's down-sample is pass 1.
                int pass = 0, shrink = 1;
                if (c.kind <= 1)
                {
                    // Set again for each case, because one component serves both resolutions and
                    // still has the setting of the case before.
                    g_FastBloom->resolution =
                        c.kind == 0 ? Effects::FastBloomResolution::Low : Effects::FastBloomResolution::High;
                    // This call must come before the material is read and used: it also sets
                    // _Shrink on it, which depends on the resolution and the source size.
                    g_FastBloom->OnRenderImage(source, destination);
                    material = g_FastBloom->fastBloomMaterial;
                    pass = 1;
                    shrink = c.kind == 0 ? 4 : 2;
                }
                else
                {
                    // The blur's setting counts halvings: 2 means a quarter (shrink 4), 1 means
                    // half (shrink 2).
                    g_DownBlur->downsample = c.kind == 2 ? 2 : 1;
                    g_DownBlur->OnRenderImage(source, destination);
                    material = g_DownBlur->blurMaterial;
                    shrink = c.kind == 2 ? 4 : 2;
                }
                // Whole-number division, as for a working texture: 67 / 4 gives 16 texels, each
                // covering 67 / 16 = 4.1875 source columns. This uneven ratio is what the odd
                // sizes are there to test.
                c.targetWidth = width / shrink;
                c.targetHeight = height / shrink;
                auto target = RenderTexture::GetTemporary(c.targetWidth, c.targetHeight);
                VelmoEngine::Graphics::Blit(source, target, material, pass);
                // ReadPixels reads from the active render texture, so the target has to be made
                // active before it.
                RenderTexture::set_active(target);
                auto* readback = nabrix::New<Texture2D>(c.targetWidth, c.targetHeight,
                                                        VelmoEngine::TextureFormat::ARGB32, false);
                readback->ReadPixels(VelmoEngine::Rect{0, 0, float(c.targetWidth), float(c.targetHeight)}, 0,
                                     0);
                auto pixels = readback->GetPixels();
                // The target is made inactive before it is released, so that the active texture
                // isn't one already handed back to the pool.
                RenderTexture::set_active(nullptr);
                RenderTexture::ReleaseTemporary(target);
                // Each working column (row) reads the lit column (row) nearest
                // the centre of its area; all its rows (columns) alike.
                const auto attribute =
                    [&](int count, int size, int targetSize, auto value, std::vector<double>& to)
                {
                    // Source texels per working texel, as a fraction; rounding it to the shrink
                    // would drift along the axis and credit the wrong columns.
                    const double ratio = double(size) / targetSize;
                    for (int i = 0; i < targetSize; ++i)
                    {
                        // The centre in source texel indexes; the - 0.5 is there because texel n
                        // has its centre at n + 0.5. For 67 columns onto 16, working texel 0 is
                        // centred at 0.5 x 4.1875 - 0.5 = 1.59.
                        const double centre = (i + 0.5) * ratio - 0.5;
                        // The nearest index of the form phase + 8n. From centre 1.59, phase 2
                        // gives column 2, while phase 7 gives -1, a lit column that would lie
                        // outside the image.
                        const int lit = phase + kSpacing * int(std::lround((centre - phase) / kSpacing));
                        // Near the edges the nearest lit column may not exist; then there is
                        // nothing to credit.
                        if (lit >= 0 && lit < count)
                            to[size_t(lit)] += value(i);
                    }
                };
                // Red depends on x alone and green on y alone, so one line through the middle of
                // the target is enough for each axis.
                const int middleRow = c.targetHeight / 2, middleColumn = c.targetWidth / 2;
                attribute(
                    width, width, c.targetWidth,
                    [&](int i) { return double((*pixels)[middleRow * c.targetWidth + i].r); }, c.columns);
                attribute(
                    height, height, c.targetHeight,
                    [&](int j) { return double((*pixels)[j * c.targetWidth + middleColumn].g); }, c.rows);
                // Has to come after both sums are taken and inside the loop, or each case and
                // phase would leave a texture behind.
                VelmoEngine::Object::DestroyImmediate(readback);
            }
        }
        RenderTexture::ReleaseTemporary(source);
        RenderTexture::ReleaseTemporary(destination);
    }
}

TEST_P(BloomEffectsPlayerTest, DownSamplesCountEverySourceTexelTheSameOnScreensOfAnySize)
{
    // 64 x 64 divides evenly and is the plain case; the others leave a remainder on at least one
    // axis for their shrink.
    g_Shares = {
        {"fast bloom Low, 64 x 64", 0, 64, 64},        {"fast bloom Low, 66 x 66", 0, 66, 66},
        {"fast bloom Low, 67 x 67", 0, 67, 67},        {"fast bloom Low, 65 x 70", 0, 65, 70},
        {"fast bloom Low, 750 x 1334", 0, 750, 1334},  {"fast bloom High, 67 x 67", 1, 67, 67},
        {"fast bloom High, 750 x 1334", 1, 750, 1334}, {"blur downsample 2, 66 x 66", 2, 66, 66},
        {"blur downsample 2, 67 x 67", 2, 67, 67},     {"blur downsample 2, 750 x 1334", 2, 750, 1334},
        {"blur downsample 1, 67 x 67", 3, 67, 67},
    };
    // Keeps the measurement to one run, however often the probe is called, and afterwards tells
    // the test that it took place at all.
    bool measured = false;
    ASSERT_TRUE(RunFrames(With(
                              [&measured](Velmo::GameObject& camera)
                              {
                                  g_FastBloom = AddFastBloom(camera);
                                  // Both effects are switched off and driven by hand, so the
                                  // frame's own rendering doesn't use them between measurements.
                                  g_FastBloom->set_enabled(false);
                                  // A threshold above 0 would take light away from each working
                                  // texel, and the sums would fall short of the share.
                                  g_FastBloom->threshhold = 0;
                                  g_FastBloom->blurIterations = 1;
                                  g_DownBlur = AddEffect<Effects::Blur>(camera);
                                  g_DownBlur->blurShader = EffectShader("MobileBlur.shader");
                                  g_DownBlur->set_enabled(false);
                                  AddProbe(
                                      camera,
                                      [&measured](VelmoEngine::RenderTexture*, VelmoEngine::RenderTexture*)
                                      {
                                          if (!measured)
                                              MeasureDownSampleShares();
                                          measured = true;
                                      });
                              }),
                          1));
    // If the probe was never called, the sums are empty and there is nothing worth checking.
    ASSERT_TRUE(measured);
    for (const DownSampleShares& c : g_Shares)
    {
        SCOPED_TRACE(c.what);
        // A case that was passed over would have empty lists, and the loop in `check` would then
        // pass without comparing anything.
        ASSERT_GT(c.targetWidth, 0);
        // Read back in 8 bits: within 4 % of the share.
        const auto check = [](const std::vector<double>& shares, double share, const char* axis)
        {
            // Counts the misses but describes just the first, so a 1334-row case that fails
            // throughout still gives one readable message.
            int wrong = 0;
            std::string first;
            for (size_t i = 0; i < shares.size(); ++i)
                if (std::abs(shares[i] / share - 1.0) > 0.04)
                {
                    if (wrong++ == 0)
                        first = std::string(axis) + " " + std::to_string(i) + " counts " +
                                std::to_string(shares[i] / share) + " of its share";
                }
            EXPECT_EQ(wrong, 0) << first;
        };
        // The expected share is the inverse of the real size ratio, not of the nominal shrink: for
        // 67 columns onto 16 it is 16 / 67 = 0.239, where 1 / 4 would already be off by more than
        // the 4 % allowed.
        check(c.columns, double(c.targetWidth) / c.width, "column");
        check(c.rows, double(c.targetHeight) / c.height, "row");
    }
}

// ---------------------------------------------------------------- the older bloom

TEST_P(BloomEffectsPlayerTest, OlderBloomAnamorphicFlaresReadTheLastBlurStep)
{
    // The combined mode is used because it runs the streak flares, whose first read must find the
    // blurred image still intact.
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_OldBloom = AddOldBloom(camera);
            g_OldBloom->lensflares = true;
            g_OldBloom->lensflareMode = Effects::LensflareStyle34::Combined;
            g_OldBloom->lensflareThreshhold = 0.2f;
            g_OldBloom->bloomIntensity = 0.8f;
        })));
    const Lines frame = Frame(1);
    // The spelling with the underscore and capital marks the flare step; this effect's ghosting
    // flares set "threshhold" in lower case.
    const Lines flares = From(frame, "vector _Threshhold");
    // Needed before the iterators below and before frame[at - 1], which would otherwise look at
    // the end of the frame.
    ASSERT_FALSE(flares.empty());
    // The line before the flares' first read is the last blur step's draw,
    // not a discard of what it drew.
    const size_t at = frame.size() - flares.size();
    EXPECT_EQ(frame[at - 1], "blit 16x16 -> 16x16 pass -1");
    // The second threshold value is 1 / (1 - 0.2) = 1.25, which stretches what is left above the
    // threshold back to full range. The tint is the flare colour times its alpha: 0.4 x 0.75 = 0.3
    // and 0.75 x 0.75 = 0.5625. The discard may come only after the draw that reads the blurred
    // image.
    EXPECT_EQ(Lines(flares.begin(), flares.begin() + 4),
              (Lines{"vector _Threshhold (0.2, 1.25, 0, 0)", "vector tintColor (0.3, 0.3, 0.6, 0.5625)",
                     "blit 16x16 -> 16x16 pass 2", "discard 16x16"}));
    EXPECT_TRUE(Has(flares, "float vignetteIntensity 1"));
    EXPECT_TRUE(Has(flares, "float _Intensity 1"));
    // Fourth from the end, because three releases follow the composite. Pass 1 is the additive
    // blend.
    EXPECT_EQ(frame[frame.size() - 4], "blit 16x16 -> screen pass 1");
    EXPECT_TRUE(MatchesReferenceImage(Reference("bloom-old-combined"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(BloomEffectsPlayerTest, OlderBloomGhostingFlaresFromTheBlurredBloom)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_OldBloom = AddOldBloom(camera);
            g_OldBloom->lensflares = true;
            g_OldBloom->lensflareMode = Effects::LensflareStyle34::Ghosting;
            g_OldBloom->screenBlendMode = Effects::BloomScreenBlendMode34::Screen;
            g_OldBloom->bloomBlurIterations = 1;
        })));
    // The search includes the value 0.3 because the bright pass of the bloom sets the same
    // property earlier with another threshold. Here the second number is 1 / (1 - 0.3) = 1.42857.
    // Each discard follows the draw that last needed the texture's content, and three releases
    // close the frame.
    EXPECT_EQ(From(Frame(1), "vector threshhold (0.3"),
              (Lines{"vector threshhold (0.3, 1.42857, 0, 0)", "float useSrcAlphaAsMask 0",
                     "blit 16x16 -> 16x16 pass -1", "discard 16x16", "float vignetteIntensity 0.975",
                     "blit 16x16 -> 16x16 pass -1", "discard 16x16", "vector colorA (0.4, 0.4, 0.8, 0.75)",
                     "vector colorB (0.4, 0.8, 0.8, 0.75)", "vector colorC (0.8, 0.4, 0.8, 0.75)",
                     "vector colorD (0.8, 0.4, 0, 0.75)", "blit 16x16 -> 16x16 pass -1", "discard 16x16",
                     "float _Intensity 1", "texture _ColorBuffer 64x64", "blit 16x16 -> screen pass 0",
                     "release 16x16", "release 16x16", "release 16x16"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("bloom-old-ghosting"), Pixels().data(), 64, 64, kTolerance));
}

// ---------------------------------------------------------------- the cheap bloom

TEST_P(BloomEffectsPlayerTest, FastBloomAtLowResolutionWorksAtAQuarterAndGrowsItsBlurPerRound)
{
    // Driven by hand on 1024 x 768 textures instead of the 64 x 64 camera image, so the quarter
    // size is 256 x 192 and both sides differ; swapped width and height would show.
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_FastBloom = AddFastBloom(camera);
            // Switched off so the component adds no lines of its own to the trace; only the
            // probe's call is measured.
            g_FastBloom->set_enabled(false);
            g_FastBloom->blurIterations = 2;
            g_FastBloom->blurSize = 2;
            AddProbe(camera,
                     [](VelmoEngine::RenderTexture*, VelmoEngine::RenderTexture*)
                     {
                         auto source = VelmoEngine::RenderTexture::GetTemporary(1024, 768);
                         auto dest = VelmoEngine::RenderTexture::GetTemporary(1024, 768);
                         // Written after the temporaries are made, so the expected list starts
                         // with the effect's first step.
                         Effects::TraceLine("probe");
                         g_FastBloom->OnRenderImage(source, dest);
                         VelmoEngine::RenderTexture::ReleaseTemporary(source);
                         VelmoEngine::RenderTexture::ReleaseTemporary(dest);
                     });
        })));
    // At low resolution the blur size of 2 enters as 1, and the second round adds 1 to it. The
    // last two parameters are threshold and intensity. Each direction takes a new texture and
    // releases the one it read, so no more than two working textures are held at once.
    EXPECT_EQ(From(Frame(1), "probe"), (Lines{"probe",
                                              "vector _Parameter (1, 0, 0.25, 0.75)",
                                              "temporary 256x192 format 0",
                                              "vector _Shrink (4, 4, 256, 192)",
                                              "blit 1024x768 -> 256x192 pass 1",
                                              "vector _Parameter (1, 0, 0.25, 0.75)",
                                              "temporary 256x192 format 0",
                                              "blit 256x192 -> 256x192 pass 2",
                                              "release 256x192",
                                              "temporary 256x192 format 0",
                                              "blit 256x192 -> 256x192 pass 3",
                                              "release 256x192",
                                              "vector _Parameter (2, 0, 0.25, 0.75)",
                                              "temporary 256x192 format 0",
                                              "blit 256x192 -> 256x192 pass 2",
                                              "release 256x192",
                                              "temporary 256x192 format 0",
                                              "blit 256x192 -> 256x192 pass 3",
                                              "release 256x192",
                                              "texture _Bloom 256x192",
                                              "blit 1024x768 -> 1024x768 pass 0",
                                              "release 256x192"}));
}

// Here the effect stays enabled and draws to the screen itself. The Sgx type uses passes 4 and 5
// for the two directions where the standard blur uses 2 and 3.
TEST_P(BloomEffectsPlayerTest, FastBloomSgxAtHighResolutionBlursAtHalfSize)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_FastBloom = AddFastBloom(camera);
            g_FastBloom->resolution = Effects::FastBloomResolution::High;
            g_FastBloom->blurType = Effects::FastBloomBlurType::Sgx;
            g_FastBloom->intensity = 1.2f;
            g_FastBloom->threshhold = 0.3f;
        })));
    // High resolution halves 64 to 32, with _Shrink giving the ratio and the working size. The
    // threshold 0.3 and intensity 1.2 arrive as the last two values of _Parameter.
    EXPECT_EQ(Frame(1), (Lines{"vector _Parameter (1, 0, 0.3, 1.2)", "temporary 32x32 format 0",
                               "vector _Shrink (2, 2, 32, 32)", "blit 64x64 -> 32x32 pass 1",
                               "vector _Parameter (1, 0, 0.3, 1.2)", "temporary 32x32 format 0",
                               "blit 32x32 -> 32x32 pass 4", "release 32x32", "temporary 32x32 format 0",
                               "blit 32x32 -> 32x32 pass 5", "release 32x32", "texture _Bloom 32x32",
                               "blit 64x64 -> screen pass 0", "release 32x32"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("fastbloom"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(BloomEffectsPlayerTest, FastBloomMakesANewMaterialAfterBeingDisabled)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_FastBloom = AddFastBloom(camera);
            AddProbe(camera,
                     [](VelmoEngine::RenderTexture*, VelmoEngine::RenderTexture*)
                     {
                         // The probe may be called in later frames too; a second pass would append
                         // its notes again and break the exact comparison at the end.
                         if (g_BloomSeen.size() != 0)
                             return;
                         // Kept for its address alone. After the effect is disabled the object is
                         // destroyed, so this pointer must not be dereferenced.
                         VelmoEngine::Material* first = g_FastBloom->fastBloomMaterial;
                         g_FastBloom->set_enabled(false);
                         g_BloomSeen.push_back(Effects::Exists(g_FastBloom->fastBloomMaterial) ? "kept"
                                                                                               : "destroyed");
                         g_FastBloom->set_enabled(true);
                         // Called by hand because enabling the effect within the probe doesn't
                         // render it; this is the step that makes the new material.
                         g_FastBloom->CheckResources();
                         g_BloomSeen.push_back(g_FastBloom->fastBloomMaterial.Get() != first ? "new"
                                                                                             : "same");
                     });
        },
        [] { g_BloomSeen.push_back(Effects::Exists(g_FastBloom->fastBloomMaterial) ? "live" : "none"); })));
    // "live" comes from the closing callback and shows that the new material was still there at
    // the end of the run.
    EXPECT_EQ(g_BloomSeen, (Lines{"destroyed", "new", "live"}));
}

// Runs each TEST_P above once per device, so a new test in this suite has to hold on both or
// branch by what the device can do.
INSTANTIATE_TEST_SUITE_P(Api, BloomEffectsPlayerTest, testing::Values(2, 3), ApiName);
} // namespace BloomEffectsPlayerTests
