// Colour correction by curves and by 3D lookup, contrast enhance, crease
// shading and edge detection on a camera, through the player's frames on
// both GLES devices: the traced frame, the lookup textures they build, the
// depth data they ask for, and the image against reviewed references
// (tolerance 3 per channel).
#include "Managed/Effects/ColorEffects.h"
#include "Managed/Effects/EffectsText.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/SystemInfo.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Objects/GameObject.h"
#include "Tests/Classes/Effects/EffectsPlayerFixture.h"
#include "Tests/Support/ImageCompare.h"

#include <algorithm>
#include <cmath>

namespace ColorEffectsPlayerTests
{

namespace
{
using namespace EffectsTest;
using Lines = std::vector<std::string>;
constexpr int kTolerance = 3;

// Each set-up assigns the pointer of the effect it adds. The probes and tear-downs capture nothing
// and read it from here.
Effects::ColorCorrectionCurves* g_Curves = nullptr;
Effects::ColorCorrectionLut* g_Lut = nullptr;
Effects::ContrastEnhance* g_Contrast = nullptr;
Effects::Crease* g_Crease = nullptr;
Effects::EdgeDetectEffectNormals* g_Edges = nullptr;
// Callbacks record their findings here as text, and the test compares them after RunFrames. Some
// probes also use the length of the list to count their own calls.
std::vector<std::string> g_ColorSeen;

class ColorEffectsPlayerTest : public EffectsPlayerTest
{
protected:
    void SetUp() override
    {
        EffectsPlayerTest::SetUp();
        // The suite runs each test once per device. A list still holding three entries would stop
        // the probes that count by its length, and the second device would be judged on the
        // readings of the first.
        g_ColorSeen.clear();
    }
};

Run With(std::function<void(Velmo::GameObject&)> setUp, std::function<void()> tearDown = nullptr)
{
    // An omitted tear-down becomes an empty std::function, which throws if it is called unchecked.
    return Run{std::move(setUp), std::move(tearDown)};
}

VelmoEngine::AnimationCurve* Curve(float atZero, float atOne)
{
    // Two keys, at time 0 and time 1, fix the ends of the curve: Curve(1, 0) inverts a channel and
    // Curve(0, 0) is 0 throughout. The elements are constructed in place once the array exists.
    auto* keys = nabrix::ArrayOf<VelmoEngine::Keyframe>::New(2);
    (*keys)[0].Ctor(0, atZero);
    (*keys)[1].Ctor(1, atOne);
    return nabrix::New<VelmoEngine::AnimationCurve>(keys);
}

Effects::ColorCorrectionCurves* AddCurves(Velmo::GameObject& camera)
{
    auto* c = AddEffect<Effects::ColorCorrectionCurves>(camera);
    c->simpleColorCorrectionCurvesShader = EffectShader("ColorCorrectionCurvesSimple.shader");
    c->colorCorrectionCurvesShader = EffectShader("ColorCorrectionCurves.shader");
    c->colorCorrectionSelectiveShader = EffectShader("ColorCorrectionSelective.shader");
    // The three curves differ so that exchanged channels would alter the image: red starts at 0.2,
    // green stops at 0.6 and blue runs backwards.
    c->redChannel = Curve(0.2f, 1.0f);
    c->greenChannel = Curve(0, 0.6f);
    c->blueChannel = Curve(1, 0);
    return c;
}

// Turns a check into a word, so that a failed list comparison says in plain text what differed.
std::string Seen(bool value, const char* yes, const char* no)
{
    return value ? yes : no;
}
} // namespace

// ---------------------------------------------------------------- curves

TEST_P(ColorEffectsPlayerTest, CurvesShowInSimpleModeWithoutADepthCurve)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Curves = AddCurves(camera);
            g_Curves->saturation = 0.8f;
        },
        []
        {
            // The red curve's bake, read back: 256 steps fill every column.
            auto pixels = g_Curves->rgbChannelTex->GetPixels();
            g_ColorSeen.push_back(std::to_string(g_Curves->rgbChannelTex->get_width()) + "x" +
                                  std::to_string(g_Curves->rgbChannelTex->get_height()));
            int wrong = 0;
            // The first 256 pixels are the first row of the 256x4 texture, the row that holds the
            // red curve. Column x stands for the input x / 255, so column 0 must hold 0.2 and
            // column 255 must hold 1.
            for (int x = 0; x < 256; ++x)
            {
                const float expected =
                    std::clamp(g_Curves->redChannel->Evaluate(float(x) / 255.0f), 0.0f, 1.0f);
                // Allows 1.5 / 255, about 0.006, for the rounding of stored values. Misses are
                // added up, so the list below shows how many columns are off instead of stopping
                // at the first.
                wrong += std::fabs((*pixels)[x].r - expected) > 1.5f / 255.0f ? 1 : 0;
            }
            g_ColorSeen.push_back("wrong columns " + std::to_string(wrong));
            // Simple mode needs no depth, so the camera must not have been asked for any.
            g_ColorSeen.push_back(
                Seen(g_Curves->OwnCamera()->get_depthTextureMode() == VelmoEngine::DepthTextureMode::None,
                     "no depth", "depth"));
        })));
    // Simple mode draws straight to the screen and takes no temporary texture, unlike the depth
    // and selective path tested further down.
    EXPECT_EQ(Frame(0),
              (Lines{"texture _RgbTex 256x4", "float _Saturation 0.8", "blit 64x64 -> screen pass -1"}));
    EXPECT_EQ(g_ColorSeen, (Lines{"256x4", "wrong columns 0", "no depth"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("curves"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(ColorEffectsPlayerTest, CurvesBakeOnceUntilUpdateTexturesIsCalled)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Curves = AddCurves(camera);
            AddProbe(camera,
                     [](VelmoEngine::RenderTexture*, VelmoEngine::RenderTexture*)
                     {
                         // A new curve is seen only after the textures are updated.
                         g_Curves->redChannel = Curve(0, 0);
                         // After three readings the probe stops recording, though the curve above
                         // is still replaced on every call.
                         if (g_ColorSeen.size() == 3)
                             return;
                         // Column 255 of the first row is the end value of the red curve. The
                         // curve from AddCurves ends at 1 and reads 255; once the flat curve is
                         // baked the same pixel reads 0.
                         g_ColorSeen.push_back(std::to_string(
                             int(std::lround((*g_Curves->rgbChannelTex->GetPixels())[255].r * 255.0f))));
                         // The second reading comes a frame after the curve was replaced and still
                         // shows the old bake. The update is requested only then, so the change to
                         // 0 in the third reading can be put down to this call.
                         if (g_ColorSeen.size() == 2)
                             g_Curves->UpdateTextures();
                     });
        })));
    EXPECT_EQ(g_ColorSeen, (Lines{"255", "255", "0"}));
}

TEST_P(ColorEffectsPlayerTest, DepthCurvesAndSelectiveColourGoThroughATemporary)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            // Quads the depth texture sees, near the camera, before the sky
            // at the far plane.
            UseMeshScene();
            g_Curves = AddCurves(camera);
            g_Curves->useDepthCorrection = true;
            // The depth curve rises from 0 near the camera to 1 far away and so decides how much
            // of the depth colours a pixel takes.
            g_Curves->zCurve = Curve(0, 1);
            // Far away everything turns red, and the selective pass turns red
            // into yellow: the sky turns yellow, the near quads take the
            // colour curves alone.
            g_Curves->depthRedChannel = Curve(1, 1);
            g_Curves->depthGreenChannel = Curve(0, 0);
            g_Curves->depthBlueChannel = Curve(0, 0);
            g_Curves->selectiveCc = true;
            g_Curves->selectiveFromColor = VelmoEngine::Color{1, 0, 0, 1};
            g_Curves->selectiveToColor = VelmoEngine::Color{1, 1, 0, 1};
        },
        [] {
            g_ColorSeen = {"depth mode " +
                           std::to_string(int(g_Curves->OwnCamera()->get_depthTextureMode()))};
        })));
    // The first draw goes to a temporary because the selective pass needs the corrected image as
    // its source. The second draw reaches the screen, and the temporary is released after it has
    // been read. The depth curve fills a single row, while both sets of colour curves have
    // four-row textures.
    EXPECT_EQ(Frame(1),
              (Lines{"temporary 64x64 format 7", "texture _RgbTex 256x4", "texture _ZCurve 256x1",
                     "texture _RgbDepthTex 256x4", "float _Saturation 1", "blit 64x64 -> 64x64 pass -1",
                     "color selColor (1, 0, 0, 1)", "color targetColor (1, 1, 0, 1)",
                     "blit 64x64 -> screen pass -1", "release 64x64"}));
    // 1 stands for depth alone; the edge test below reads 3 once normals are asked for as well.
    EXPECT_EQ(g_ColorSeen, (Lines{"depth mode 1"}));
    EXPECT_TRUE(
        MatchesReferenceImage(Reference("curves-depth-selective"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(ColorEffectsPlayerTest, CurvesWithoutAColourCurveLeaveTheTexturesAlone)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Curves = AddCurves(camera);
            // One missing curve is enough. Red and blue are still set, yet nothing may be baked,
            // so the texture does not end up with some rows new and others old.
            g_Curves->greenChannel = nullptr;
            // The sample at height 0.125 is the centre of the first of four rows, (0 + 0.5) / 4.
            // That is the red row, whose curve is present, so a bake that went ahead row by row
            // would show here.
            AddProbe(
                camera,
                [](VelmoEngine::RenderTexture*, VelmoEngine::RenderTexture*)
                {
                    // Nothing baked: the created texture's first column is as it was.
                    const VelmoEngine::Color before = g_Curves->rgbChannelTex->GetPixelBilinear(0, 0.125f);
                    g_Curves->UpdateParameters();
                    const VelmoEngine::Color after = g_Curves->rgbChannelTex->GetPixelBilinear(0, 0.125f);
                    // Assigned, not appended: every frame overwrites the entry, and the last one
                    // is compared.
                    g_ColorSeen = {Seen(before.r == after.r && before.g == after.g, "unchanged", "changed")};
                });
        })));
    EXPECT_EQ(g_ColorSeen, (Lines{"unchanged"}));
    // A missing curve has to be noticed before it is evaluated, so the log must hold no null
    // reference.
    EXPECT_EQ(Count("NullReferenceException"), 0) << Log();
}

// ---------------------------------------------------------------- 3D lookup

TEST_P(ColorEffectsPlayerTest, LutStripsConvertWhenTheirHeightIsTheRootOfTheirWidth)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Lut = AddEffect<Effects::ColorCorrectionLut>(camera);
            g_Lut->shader = EffectShader("ColorCorrection3DLut.shader");
            // Disabled so that the camera does not run it; the test calls ValidDimensions and
            // Convert directly during set-up.
            g_Lut->set_enabled(false);
            // A valid strip lays h slices of h x h pixels side by side: red runs along a slice,
            // green along the rows and blue from slice to slice. With h = 16, the column x = 37
            // gives red 5 / 15 and blue 2 / 15.
            auto strip = [](int w, int h)
            {
                return MakeTexture(w, h,
                                   [w, h](int x, int y, float c[4])
                                   {
                                       // With h = 1 the divisor h - 1 would be 0. It is replaced
                                       // by 1, so the 1x1 strip holds 0 and nothing is divided by
                                       // zero.
                                       c[0] = float(x % h) / float(h - 1 > 0 ? h - 1 : 1);
                                       c[1] = float(y) / float(h - 1 > 0 ? h - 1 : 1);
                                       c[2] = float(x / h) / float(h - 1 > 0 ? h - 1 : 1);
                                       (void)w;
                                   });
            };
            auto* good = strip(256, 16);
            auto* bad = strip(256, 15);
            // 1x1 passes because 1 is its own root, and 256x15 fails because the root of 256 is
            // 16. A null texture is answered with invalid as well.
            g_ColorSeen.push_back(Seen(g_Lut->ValidDimensions(strip(1, 1)), "1x1 valid", "1x1 invalid"));
            g_ColorSeen.push_back(Seen(g_Lut->ValidDimensions(bad), "256x15 valid", "256x15 invalid"));
            g_ColorSeen.push_back(Seen(g_Lut->ValidDimensions(nullptr), "none valid", "none invalid"));
            g_Lut->Convert(good, Effects::Text("Strips/Good"));
            // Kept for the check after the refused strip, where comparing pointers tells whether
            // the 3D texture was replaced.
            VelmoEngine::Texture3D* converted = g_Lut->converted3DLut;
            g_ColorSeen.push_back(std::to_string(converted->get_width()) + "x" +
                                  std::to_string(converted->get_height()) + " from " +
                                  Effects::ObjectText(g_Lut->basedOnTempTex));
            // The refusal message quotes the name of the texture, and the log check below looks
            // for it.
            bad->set_name(Effects::Text("Fifteen"));
            g_Lut->Convert(bad, Effects::Text("Strips/Bad"));
            // A refused strip leaves the earlier 3D texture in place but clears the recorded
            // source path, hence "kept []".
            g_ColorSeen.push_back(Seen(g_Lut->converted3DLut.Get() == converted, "kept", "replaced") +
                                  std::string(" [") + Effects::ObjectText(g_Lut->basedOnTempTex) + "]");
            // Null takes another route than a badly sized strip: it is logged as a failed
            // correction, with a message of its own.
            g_Lut->Convert(nullptr, Effects::Text("x"));
            g_ColorSeen.push_back(Seen(g_Lut->get_enabled(), "on", "off"));
        })));
    EXPECT_EQ(g_ColorSeen, (Lines{"1x1 valid", "256x15 invalid", "none invalid", "16x16 from Strips/Good",
                                  "kept []", "off"}));
    EXPECT_EQ(Count("The given 2D texture Fifteen cannot be used as a 3D LUT."), 1) << Log();
    EXPECT_EQ(Count("Couldn't color correct with 3D LUT texture. Image Effect will be disabled."), 1)
        << Log();
}

TEST_P(ColorEffectsPlayerTest, LutBuildsTheIdentityOnTheFirstFrameOrSwitchesOffWithout3DTextures)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Lut = AddEffect<Effects::ColorCorrectionLut>(camera);
            // No strip is converted in this test, so the effect has to build a lookup itself.
            g_Lut->shader = EffectShader("ColorCorrection3DLut.shader");
        },
        [] { g_ColorSeen = {Seen(g_Lut->get_enabled(), "on", "off")}; })));
    if (!VelmoEngine::SystemInfo::get_supports3DTextures())
    {
        // The ES 2.0 device: the effect reports once and switches off at
        // its start, so the camera never calls it and the image passes.
        EXPECT_EQ(Frame(0), (Lines{}));
        EXPECT_EQ(g_ColorSeen, (Lines{"off"}));
        EXPECT_EQ(Count("has been disabled as it's not supported on the current platform"), 1) << Log();
        EXPECT_TRUE(MatchesReferenceImage(Reference("scene"), Pixels().data(), 64, 64, kTolerance));
        return;
    }
    // Colours must be mapped to the span between the centres of the first and last of the 16
    // texels. Scale 15 / 16 and offset 1 / 32 do that: input 0 lands on 0.03125, the centre of
    // texel 0, and input 1 on 0.96875, the centre of texel 15. Without the mapping the identity
    // would not return its input.
    EXPECT_EQ(Frame(1), (Lines{"float _Scale 0.9375", "float _Offset 0.03125", "texture _ClutTex 16x16",
                               "blit 64x64 -> screen pass 0"}));
    EXPECT_EQ(g_ColorSeen, (Lines{"on"}));
    // The identity lookup leaves the image as it was.
    EXPECT_TRUE(MatchesReferenceImage(Reference("scene"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(ColorEffectsPlayerTest, LutAppliesAConvertedStrip)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Lut = AddEffect<Effects::ColorCorrectionLut>(camera);
            g_Lut->shader = EffectShader("ColorCorrection3DLut.shader");
            // A strip that swaps red and blue and darkens green.
            g_Lut->Convert(MakeTexture(64, 8,
                                       [](int x, int y, float c[4])
                                       {
                                           // The position of a pixel stands for an input colour,
                                           // and the pixel stores the output. At x = 19, y = 0 the
                                           // input is (3/7, 1, 2/7) and the stored colour is (2/7,
                                           // 0.5, 3/7).
                                           const float r = float(x % 8) / 7.0f;
                                           // Green runs against y: row 0 stands for 1 and row 7
                                           // for 0.
                                           const float g = float(7 - y) / 7.0f;
                                           const float b = float(x / 8) / 7.0f;
                                           c[0] = b;
                                           c[1] = g * 0.5f;
                                           c[2] = r;
                                       }),
                           Effects::Text("swap"));
        })));
    if (!VelmoEngine::SystemInfo::get_supports3DTextures())
        GTEST_SKIP() << "no 3D textures on this device";
    // The same centring for 8 texels gives 7 / 8 and 1 / 16.
    EXPECT_EQ(Frame(1), (Lines{"float _Scale 0.875", "float _Offset 0.0625", "texture _ClutTex 8x8",
                               "blit 64x64 -> screen pass 0"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("lut-swap"), Pixels().data(), 64, 64, kTolerance));
}

// ---------------------------------------------------------------- contrast and crease

TEST_P(ColorEffectsPlayerTest, ContrastEnhanceSharpensAgainstAQuarterSizeBlur)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Contrast = AddEffect<Effects::ContrastEnhance>(camera);
            g_Contrast->separableBlurShader = EffectShader("SeparableBlur.shader");
            g_Contrast->contrastCompositeShader = EffectShader("ContrastComposite.shader");
            g_Contrast->intensity = 1.5f;
            // With the blur working on 16 pixels, a spread of 2 becomes the offset 2 / 16 = 0.125
            // expected below.
            g_Contrast->blurSpread = 2;
        })));
    // The source is halved twice, from 64 to 32 to 16, then blurred along y and along x. Both blur
    // draws go to a newly taken texture, since a draw must not read its own target. The composite
    // reads the full-size image together with the blurred one, so the last 16x16 texture is
    // released after it.
    EXPECT_EQ(Frame(1), (Lines{"temporary 32x32 format 7", "copy 64x64 -> 32x32", "temporary 16x16 format 7",
                               "copy 32x32 -> 16x16", "release 32x32", "vector offsets (0, 0.125, 0, 0)",
                               "temporary 16x16 format 7", "blit 16x16 -> 16x16 pass -1", "release 16x16",
                               "vector offsets (0.125, 0, 0, 0)", "temporary 16x16 format 7",
                               "blit 16x16 -> 16x16 pass -1", "release 16x16",
                               "texture _MainTexBlurred 16x16", "float intensity 1.5", "float threshhold 0",
                               "blit 64x64 -> screen pass -1", "release 16x16"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("contrast-enhance"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(ColorEffectsPlayerTest, CreaseWithoutSoftnessCompositesTheUnblurredHalfSizeDepth)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Crease = AddEffect<Effects::Crease>(camera);
            g_Crease->blurShader = EffectShader("SeparableBlur.shader");
            g_Crease->depthFetchShader = EffectShader("ConvertDepth.shader");
            g_Crease->creaseApplyShader = EffectShader("CreaseApply.shader");
            // No softness means no blur rounds, so the small depth stays a plain half-size copy of
            // the large one.
            g_Crease->softness = 0;
        })));
    if (!gGraphicsCaps.renderTextureFormatSupported[kRTFormatDepth])
    {
        // Without depth textures the effect hands the image on with a single copy.
        EXPECT_EQ(Frame(0), (Lines{"copy 64x64 -> screen"}));
        return;
    }
    // Depth is drawn at full size, then copied to half size, and the composite gets both. The two
    // textures are released after the draw that reads them.
    EXPECT_EQ(
        Frame(1),
        (Lines{"temporary 64x64 format 7", "temporary 32x32 format 7", "blit 64x64 -> 64x64 pass -1",
               "copy 64x64 -> 32x32", "texture _HrDepthTex 64x64", "texture _LrDepthTex 32x32",
               "float intensity 0.5", "blit 64x64 -> screen pass -1", "release 64x64", "release 32x32"}));
    // With no blur to set the two depths apart, the result has to match the plain scene within the
    // tolerance.
    EXPECT_TRUE(MatchesReferenceImage(Reference("scene"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(ColorEffectsPlayerTest, CreaseBlursItsDepthPerSoftnessRound)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Crease = AddEffect<Effects::Crease>(camera);
            g_Crease->blurShader = EffectShader("SeparableBlur.shader");
            g_Crease->depthFetchShader = EffectShader("ConvertDepth.shader");
            g_Crease->creaseApplyShader = EffectShader("CreaseApply.shader");
            g_Crease->softness = 2;
            g_Crease->spread = 2;
        })));
    if (!gGraphicsCaps.renderTextureFormatSupported[kRTFormatDepth])
        GTEST_SKIP() << "no depth render textures on this device";
    const Lines frame = Frame(1);
    // The offset is the spread over 512: 2 / 512 = 0.00390625. Taken from the 32 pixels of the
    // texture it would be 2 / 32 = 0.0625, so the step does not follow the size being blurred.
    // Both rounds blur once in each direction, which gives two of each line.
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "vector offsets (0, 0.00390625, 0, 0)"), 2);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "vector offsets (0.00390625, 0, 0, 0)"), 2);
    // One texture for the half-size copy and two for each of the two rounds: 1 + 2 * 2 = 5.
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "temporary 32x32 format 7"), 5);
}

// ---------------------------------------------------------------- edges

TEST_P(ColorEffectsPlayerTest, EdgeDetectionAsksForTheDepthDataOfItsModeAndKeepsFlags)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Edges = AddEffect<Effects::EdgeDetectEffectNormals>(camera);
            g_Edges->edgeDetectShader = EffectShader("EdgeDetectNormals.shader");
            // This mode works from depth alone, so the first reading must be 1.
            g_Edges->mode = Effects::EdgeDetectMode::SobelDepth;
            AddProbe(camera,
                     [](VelmoEngine::RenderTexture*, VelmoEngine::RenderTexture*)
                     {
                         if (g_ColorSeen.size() < 3)
                             g_ColorSeen.push_back(
                                 std::to_string(int(g_Edges->OwnCamera()->get_depthTextureMode())));
                         // The switch comes after the reading, so it shows from the next frame on.
                         // The readings go from 1 to 3, which means that the depth already asked
                         // for stays set when normals are added.
                         g_Edges->mode = Effects::EdgeDetectMode::TriangleDepthNormals;
                     });
        })));
    if (!gGraphicsCaps.renderTextureFormatSupported[kRTFormatDepth])
    {
        EXPECT_EQ(Frame(0), (Lines{"copy 64x64 -> screen"}));
        return;
    }
    // Depth on enable; depth and normals once the mode changed; Depth kept.
    // The effect runs after the opaque geometry, into the camera's target.
    EXPECT_EQ(g_ColorSeen, (Lines{"1", "3", "3"}));
    // An effect after the opaque geometry draws before the scene script's
    // frame mark: its first draw is the trace's first blit.
    auto first = std::find_if(m_Trace.begin(), m_Trace.end(),
                              [](const std::string& l) { return l.rfind("blit", 0) == 0; });
    // Stops the test if no blit was traced, because the next line dereferences the iterator.
    ASSERT_NE(first, m_Trace.end());
    // Pass 2 belongs to the mode chosen in the set-up, and pass 0 below to the one the probe
    // switched to.
    EXPECT_EQ(*first, "blit 64x64 -> 64x64 pass 2");
    EXPECT_EQ(Frame(1).back(), "blit 64x64 -> 64x64 pass 0");
}

TEST_P(ColorEffectsPlayerTest, LuminanceEdgesOutlineTheShapesOverTheBackgroundColour)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Edges = AddEffect<Effects::EdgeDetectEffectNormals>(camera);
            g_Edges->edgeDetectShader = EffectShader("EdgeDetectNormals.shader");
            g_Edges->mode = Effects::EdgeDetectMode::TriangleLuminance;
            g_Edges->edgesOnly = 0.5f;
            g_Edges->edgesOnlyBgColor = VelmoEngine::Color{1, 1, 0.8f, 1};
            g_Edges->lumThreshhold = 0.1f;
            // The scene script draws after the opaque effects; the probe runs
            // the edges over the finished image instead.
            g_Edges->set_enabled(false);
            AddProbe(camera,
                     [](VelmoEngine::RenderTexture* source, VelmoEngine::RenderTexture*)
                     {
                         // The effect reads source, so it must not draw into it at the same time;
                         // the result goes to a texture of its own first.
                         auto edges = VelmoEngine::RenderTexture::GetTemporary(64, 64);
                         Effects::TraceLine("probe");
                         g_Edges->OnRenderImage(source, edges);
                         // Written back into source, from where the edges reach the final image.
                         // The probe's direct engine calls add no lines to the trace, so the frame
                         // below lists the marker and the effect's own steps.
                         VelmoEngine::Graphics::Blit(edges, source);
                         VelmoEngine::RenderTexture::ReleaseTemporary(edges);
                     });
        },
        [] { g_ColorSeen = {std::to_string(int(g_Edges->OwnCamera()->get_depthTextureMode()))}; })));
    if (!gGraphicsCaps.renderTextureFormatSupported[kRTFormatDepth])
        GTEST_SKIP() << "no depth render textures on this device";
    // edgesOnly arrives as _BgFade 0.5 and lumThreshhold as _Threshold 0.1. Sensitivity, sample
    // distance and exponent were not set here and show the values the component starts with. Pass
    // 4 is the draw for the luminance mode.
    EXPECT_EQ(Frame(1), (Lines{"probe", "vector _Sensitivity (1, 1, 1, 1)", "float _BgFade 0.5",
                               "float _SampleDistance 1", "vector _BgColor (1, 1, 0.8, 1)",
                               "float _Exponent 1", "float _Threshold 0.1", "blit 64x64 -> 64x64 pass 4"}));
    // The depth every depth-needing effect asks for; no normals.
    EXPECT_EQ(g_ColorSeen, (Lines{"1"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("edges-luminance"), Pixels().data(), 64, 64, kTolerance));
}

INSTANTIATE_TEST_SUITE_P(Api, ColorEffectsPlayerTest, testing::Values(2, 3), ApiName);
} // namespace ColorEffectsPlayerTests
