// The older family of image effects on a camera, through the player's
// frames on both GLES devices: the support test at Start, what each effect
// draws and stores back per frame, and the image it leaves against
// reviewed references (tolerance 3 per channel).
#include "Managed/Effects/EffectsText.h"
#include "Managed/Effects/ImageEffects.h"
#include "Managed/Effects/PostEffects.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Time.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/RenderPathLoop.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Classes/Effects/EffectsPlayerFixture.h"
#include "Tests/Support/ImageCompare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ImageEffectsPlayerTests
{

namespace
{
using namespace EffectsTest;
using Lines = std::vector<std::string>;
constexpr int kTolerance = 3;

// The empty subclass gives these tests a suite of their own, so the INSTANTIATE line at the end
// covers them and no tests written directly on EffectsPlayerTest.
class ImageEffectsPlayerTest : public EffectsPlayerTest
{
};

VelmoEngine::Texture2D* Ramp()
{
    // A ramp that inverts red, keeps green and halves blue.
    return MakeTexture(32, 1,
                       [](int x, int, float c[4])
                       {
                           // Dividing by 31 rather than 32 makes both ends exact: texel 0 gives t
                           // = 0 and the colour (1, 0, 0), texel 31 gives t = 1 and (0, 1, 0.5).
                           const float t = float(x) / 31.0f;
                           c[0] = 1.0f - t;
                           c[1] = t;
                           c[2] = t * 0.5f;
                       });
}

// A fixed grey pattern of 32 levels takes the place of random noise, so the result can be compared
// with a reference. The seed shifts the pattern: at texel (0, 0) seed 1 gives 17 / 31 = 0.548, and
// seed 2 gives 34 % 32 = 2, so 2 / 31 = 0.065. The noise test relies on this to tell its grain
// texture from its scratch texture.
VelmoEngine::Texture2D* Speckles(int seed)
{
    return MakeTexture(16, 16,
                       [seed](int x, int y, float c[4])
                       {
                           const float v = float((x * 29 + y * 53 + seed * 17) % 32) / 31.0f;
                           c[0] = c[1] = c[2] = v;
                       });
}

// Text that a run's callbacks collect and the test compares after RunFrames returns. Nothing
// clears it between tests, so a test that reads it must first assign the whole list.
std::vector<std::string> g_Seen;
// The callbacks capture nothing, so they reach the effects of the current run through these
// pointers. They are set in setUp and read in probes and tearDown. Nothing resets them after a
// run, so a test must set the ones it uses itself and not rely on an earlier test.
Effects::ImageEffectBase* g_Single = nullptr;
Effects::NoiseEffect* g_Noise = nullptr;
Effects::MotionBlur* g_Motion = nullptr;
Effects::GlowEffect* g_Glow = nullptr;
Effects::BlurEffect* g_Blur = nullptr;
Effects::ContrastStretchEffect* g_Contrast = nullptr;
Effects::SSAOEffect* g_SSAO = nullptr;
// gGraphicsCaps is a global that outlives a test. The test that changes it keeps a copy here and
// puts it back in tearDown; without that, later tests would run with the reduced capabilities.
GfxCapabilities g_SavedCaps;

// Leaving out tearDown puts an empty std::function into the Run. Both callbacks are taken by value
// and moved on, so a test can pass lambdas directly.
Run With(std::function<void(Velmo::GameObject&)> setUp, std::function<void()> tearDown = nullptr)
{
    return Run{std::move(setUp), std::move(tearDown)};
}

// Compares whole lines, not prefixes: "accumulation 64x64" is found only where a traced line reads
// exactly that.
bool Contains(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// For effects that take one shader in a field named shader. The shader is assigned in setUp,
// straight after the component is added, so it is in place when the support test runs at Start.
// g_Single keeps just the latest effect added this way; the typed pointer is returned so that a
// test can set the effect's own fields.
template <class T> T* AddSingle(Velmo::GameObject& camera, const char* shader)
{
    T* effect = AddEffect<T>(camera);
    effect->shader = EffectShader(shader);
    g_Single = effect;
    return effect;
}

struct SingleCase
{
    const char* image;
    std::function<void(Velmo::GameObject&)> add;
    Lines frame;
};

// ---------------------------------------------------------------- single pass

TEST_P(ImageEffectsPlayerTest, RampCorrectionLooksEachChannelUp)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            AddSingle<Effects::ColorCorrectionEffect>(camera, "ColorCorrectionEffect.shader")->textureRamp =
                Ramp();
        })));
    // Frame indices start at 0, so this is the second frame, past what an effect sets up once in
    // the first. The ramp must be bound before the blit that reads it, and the comparison of whole
    // lists checks that order too.
    EXPECT_EQ(Frame(1), (Lines{"texture _RampTex 32x1", "blit 64x64 -> screen pass -1"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("ramp"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(ImageEffectsPlayerTest, GrayscaleShiftsTheRampByItsOffset)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            auto* g = AddSingle<Effects::GrayscaleEffect>(camera, "GrayscaleEffect.shader");
            g->textureRamp = Ramp();
            // A negative offset must reach the shader as it is: the expected trace has -0.1, not a
            // value clamped to zero.
            g->rampOffset = -0.1f;
        })));
    EXPECT_EQ(Frame(1),
              (Lines{"texture _RampTex 32x1", "float _RampOffset -0.1", "blit 64x64 -> screen pass -1"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("grayscale"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(ImageEffectsPlayerTest, SepiaToneIsOneBlit)
{
    ASSERT_TRUE(RunFrames(With([](Velmo::GameObject& camera)
                               { AddSingle<Effects::SepiaToneEffect>(camera, "SepiaToneEffect.shader"); })));
    // The effect sets no property of its own, so the blit is the whole trace; an extra line here
    // would mean extra state set per frame.
    EXPECT_EQ(Frame(1), (Lines{"blit 64x64 -> screen pass -1"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("sepia"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(ImageEffectsPlayerTest, TwirlAndVortexDistortAroundTheirCentre)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            // The angle is left at its default. The expected 0.872665 is 50 degrees in radians (50
            // x 3.14159 / 180), and the vortex's 120 degrees become 2.0944 in the same way. The
            // centre and radius travel as one vector, centre first.
            auto* t = AddSingle<Effects::TwirlEffect>(camera, "TwirlEffect.shader");
            t->center = VelmoEngine::Vector2{0.5f, 0.2f};
            t->radius = VelmoEngine::Vector2{0.6f, 0.6f};
            auto* v = AddSingle<Effects::VortexEffect>(camera, "VortexEffect.shader");
            v->angle = 120;
        })));
    const Lines frame = Frame(1);
    // Each effect traces four lines, and the effects run in the order they were added: 0 to 3
    // belong to the twirl, 4 to 7 to the vortex. The size is asserted because the indexing below
    // would read past the end of a shorter list.
    ASSERT_EQ(frame.size(), 8u);
    EXPECT_EQ(frame[1], "vector _CenterRadius (0.5, 0.2, 0.6, 0.6)");
    EXPECT_EQ(frame[2], "float _Angle 0.872665");
    // The vortex's centre and radius were not set, so this line also pins their defaults: the
    // middle of the image and a radius of 0.4.
    EXPECT_EQ(frame[5], "vector _CenterRadius (0.5, 0.5, 0.4, 0.4)");
    EXPECT_EQ(frame[6], "float _Angle 2.0944");
    EXPECT_TRUE(MatchesReferenceImage(Reference("twirl-vortex"), Pixels().data(), 64, 64, kTolerance));
}

// A source stored upside down (negative texel height) mirrors the centre
// and turns the other way.
TEST_P(ImageEffectsPlayerTest, TwirlIntoAFlippedSourceMirrorsItsCentre)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            auto* twirl = AddSingle<Effects::TwirlEffect>(camera, "TwirlEffect.shader");
            // Switched off so that its own drawing adds no lines to the frame. The probe still
            // uses its material to call the shared distortion helper directly.
            twirl->set_enabled(false);
            AddProbe(camera,
                     [](VelmoEngine::RenderTexture*, VelmoEngine::RenderTexture*)
                     {
                         // The probe is called in other frames too. frameCount starts at 1 in the
                         // first frame, so the value 2 puts the lines into Frame(1), the frame
                         // read below.
                         if (VelmoEngine::Time::get_frameCount() != 2)
                             return;
                         auto flipped = VelmoEngine::RenderTexture::GetTemporary(64, 64);
                         auto out = VelmoEngine::RenderTexture::GetTemporary(64, 64);
                         // The texel size is set on the native texture, so the managed wrapper is
                         // unwrapped first. The class ID passed along is what makes the
                         // static_cast valid.
                         auto* native = static_cast<::RenderTexture*>(
                             ScriptingWrapperToObjectOfClass(flipped, ::RenderTexture::kClassID));
                         // Only the sign of the texel height changes, which is the mark the helper
                         // reads as "upside down"; the pixels are not touched.
                         native->SetTexelSize(1.0f / 64.0f, -1.0f / 64.0f);
                         Effects::TraceLine("flipped");
                         // With a flipped source the centre's height becomes 1 - 0.2 = 0.8 and the
                         // 50 degrees become -0.872665 radians. The radius stays at (0.3, 0.3).
                         Effects::ImageEffects::RenderDistortion(g_Single->get_material(), flipped, out, 50,
                                                                 VelmoEngine::Vector2{0.5f, 0.2f},
                                                                 VelmoEngine::Vector2{0.3f, 0.3f});
                         // The positive height is restored before the release, so the temporary is
                         // given back in the state in which it was taken.
                         native->SetTexelSize(1.0f / 64.0f, 1.0f / 64.0f);
                         VelmoEngine::RenderTexture::ReleaseTemporary(out);
                         VelmoEngine::RenderTexture::ReleaseTemporary(flipped);
                     });
        })));
    const Lines frame = Frame(1);
    const auto at = std::find(frame.begin(), frame.end(), "flipped");
    ASSERT_NE(at, frame.end()) << testing::PrintToString(frame);
    // The marker and the four lines after it must exist before at + 4 is read. The line at + 1 is
    // left unchecked.
    ASSERT_GE(frame.end() - at, 5);
    EXPECT_EQ(*(at + 2), "vector _CenterRadius (0.5, 0.8, 0.3, 0.3)");
    EXPECT_EQ(*(at + 3), "float _Angle -0.872665");
    EXPECT_EQ(*(at + 4), "blit 64x64 -> 64x64 pass -1");
}

TEST_P(ImageEffectsPlayerTest, WithoutImageEffectsEveryEffectSwitchesOffAtStart)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_SavedCaps = gGraphicsCaps;
            // The one capability taken away. It is changed before the effects are added and put
            // back only in tearDown, so the support tests at Start and the frames after them see
            // it missing.
            gGraphicsCaps.npotRenderTextures = 0;
            AddSingle<Effects::SepiaToneEffect>(camera, "SepiaToneEffect.shader");
            g_Motion = AddSingle<Effects::MotionBlur>(camera, "MotionBlur.shader");
            g_Noise = AddEffect<Effects::NoiseEffect>(camera);
            g_Noise->shaderRGB = EffectShader("NoiseEffectShaderRGB.shader");
            g_Noise->shaderYUV = EffectShader("NoiseEffectShaderYUV.shader");
            g_Glow = AddEffect<Effects::GlowEffect>(camera);
            g_Blur = AddEffect<Effects::BlurEffect>(camera);
            g_Contrast = AddEffect<Effects::ContrastStretchEffect>(camera);
            g_SSAO = AddEffect<Effects::SSAOEffect>(camera);
        },
        []
        {
            // Restoring first does not affect the list below: the effects were switched off at
            // Start, and putting the capability back does not switch them on again.
            gGraphicsCaps = g_SavedCaps;
            g_Seen = {g_Single->get_enabled() ? "on" : "off", g_Motion->get_enabled() ? "on" : "off",
                      g_Noise->get_enabled() ? "on" : "off",  g_Glow->get_enabled() ? "on" : "off",
                      g_Blur->get_enabled() ? "on" : "off",   g_Contrast->get_enabled() ? "on" : "off",
                      g_SSAO->get_enabled() ? "on" : "off"};
        })));
    // Motion blur has render textures, then fails the base test as the others do.
    EXPECT_EQ(g_Seen, (Lines{"off", "off", "off", "off", "off", "off", "off"}));
    EXPECT_EQ(Frame(1), (Lines{}));
    // The last four effects were added without shaders, so this also checks that switching off
    // does not trip over an unset one.
    EXPECT_EQ(Count("NullReferenceException"), 0) << Log();
}

// ---------------------------------------------------------------- motion blur and noise

TEST_P(ImageEffectsPlayerTest, MotionBlurClampsItsAmountAndAccumulatesFromACopy)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Motion = AddSingle<Effects::MotionBlur>(camera, "MotionBlur.shader");
            // Above the limit on purpose. The amount is clamped to 0.92 and stored back, and the
            // shader gets the rest, 1 - 0.92 = 0.08, as _AccumOrig.
            g_Motion->blurAmount = 1;
            g_Motion->extraBlur = true;
        },
        [] { g_Seen = {std::to_string(g_Motion->blurAmount)}; })));
    // Both sides go through std::to_string, so the floats are compared as text with six decimals
    // and need no tolerance of their own.
    EXPECT_EQ(g_Seen, (Lines{std::to_string(0.92f)}));
    // The first frame makes the accumulation texture and fills it with the source, so there is no
    // earlier image to blend with. Extra blur then shrinks it to a quarter of each side (64 / 4 =
    // 16) and stretches it back, before the new frame is blended in and the result copied to the
    // screen.
    EXPECT_EQ(Frame(0),
              (Lines{"accumulation 64x64", "copy 64x64 -> 64x64", "temporary 16x16 format 7",
                     "copy 64x64 -> 16x16", "copy 16x16 -> 64x64", "release 16x16", "texture _MainTex 64x64",
                     "float _AccumOrig 0.08", "blit 64x64 -> 64x64 pass -1", "copy 64x64 -> screen"}));
    // The texture must survive between frames; were it made again each frame, there would be no
    // trail.
    EXPECT_FALSE(Contains(Frame(1), "accumulation 64x64"));
    EXPECT_TRUE(MatchesReferenceImage(Reference("motionblur"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(ImageEffectsPlayerTest, MotionBlurStartsAgainFromTheFrameWhenTheSizeChanges)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Motion = AddSingle<Effects::MotionBlur>(camera, "MotionBlur.shader");
            AddProbe(camera,
                     [](VelmoEngine::RenderTexture*, VelmoEngine::RenderTexture*)
                     {
                         if (VelmoEngine::Time::get_frameCount() != 2)
                             return;
                         auto small = VelmoEngine::RenderTexture::GetTemporary(32, 16);
                         auto out = VelmoEngine::RenderTexture::GetTemporary(32, 16);
                         // Calls the effect by hand with a smaller source, after its normal 64x64
                         // draw of the same frame. The accumulation no longer fits and is made
                         // again at 32x16. The next regular frame is 64x64 once more, so Frame(2)
                         // has to make it a third time.
                         g_Motion->OnRenderImage(small, out);
                         VelmoEngine::RenderTexture::ReleaseTemporary(out);
                         VelmoEngine::RenderTexture::ReleaseTemporary(small);
                     });
        },
        [] { g_Seen = {Effects::Fx::SizeText(g_Motion->accumTexture)}; })));
    EXPECT_TRUE(Contains(Frame(1), "accumulation 32x16"));
    EXPECT_TRUE(Contains(Frame(2), "accumulation 64x64"));
}

TEST_P(ImageEffectsPlayerTest, NoiseClampsItsParametersAndFallsBackToRGB)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Noise = AddEffect<Effects::NoiseEffect>(camera);
            g_Noise->shaderRGB = EffectShader("NoiseEffectShaderRGB.shader");
            // The fallback to RGB is decided by this shader not being supported. The effect then
            // also leaves the YUV material unmade, which tearDown checks.
            g_Noise->shaderYUV = UnsupportedShader();
            g_Noise->monochrome = false;
            g_Noise->grainTexture = Speckles(1);
            g_Noise->scratchTexture = Speckles(2);
            // Three values outside their ranges: 0 frames per second is raised to 1, a grain size
            // of 100 is cut to 50 and an intensity of 9 to 5. The clamped values are stored in the
            // fields, so tearDown can read them there.
            g_Noise->scratchFPS = 0;
            g_Noise->grainSize = 100;
            g_Noise->grainIntensityMax = 9;
        },
        []
        {
            g_Seen = {g_Noise->rgbFallback ? "rgb fallback" : "yuv", std::to_string(g_Noise->scratchFPS),
                      std::to_string(g_Noise->grainSize), std::to_string(g_Noise->grainIntensityMax),
                      Effects::Exists(g_Noise->m_MaterialYUV) ? "yuv material" : "no yuv material"};
        })));
    EXPECT_EQ(g_Seen, (Lines{"rgb fallback", std::to_string(1.0f), std::to_string(50.0f),
                             std::to_string(5.0f), "no yuv material"}));
    const Lines frame = Frame(1);
    ASSERT_EQ(frame.size(), 6u) << testing::PrintToString(frame);
    EXPECT_EQ(frame[0], "texture _GrainTex 16x16");
    EXPECT_EQ(frame[1], "texture _ScratchTex 16x16");
    EXPECT_EQ(frame[5], "blit 64x64 -> screen pass -1");
    EXPECT_TRUE(MatchesReferenceImage(Reference("noise"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(ImageEffectsPlayerTest, NoiseWithoutItsTexturesPassesTheImageAndWarnsOnce)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Noise = AddEffect<Effects::NoiseEffect>(camera);
            g_Noise->shaderRGB = EffectShader("NoiseEffectShaderRGB.shader");
            g_Noise->shaderYUV = EffectShader("NoiseEffectShaderYUV.shader");
            // Only the grain texture is set. One missing texture is enough for the effect to copy
            // the source unchanged, so the image must equal the plain scene.
            g_Noise->grainTexture = Speckles(1);
        })));
    EXPECT_EQ(Frame(1), (Lines{"copy 64x64 -> screen"}));
    // The warning is counted over the whole run, not per frame: the effect stays on and copies in
    // each frame, but must not fill the log.
    EXPECT_EQ(Count("needs its grain and scratch textures; the image passes unchanged."), 1) << Log();
    EXPECT_EQ(Count("NullReferenceException"), 0);
    EXPECT_TRUE(MatchesReferenceImage(Reference("scene"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(ImageEffectsPlayerTest, NoiseWithoutShadersSaysSoAndSwitchesOff)
{
    ASSERT_TRUE(
        RunFrames(With([](Velmo::GameObject& camera) { g_Noise = AddEffect<Effects::NoiseEffect>(camera); },
                       [] { g_Seen = {g_Noise->get_enabled() ? "on" : "off"}; })));
    EXPECT_EQ(g_Seen, (Lines{"off"}));
    // A count of exactly one also shows that the effect, once off, does not repeat its test.
    EXPECT_EQ(Count("Noise shaders are not set up! Disabling noise effect."), 1);
}

// ---------------------------------------------------------------- multi pass

void AddGlow(Velmo::GameObject& camera)
{
    // Glow needs its three shaders together. The test of an unset shader sets just the first of
    // them, and the effect switches itself off.
    g_Glow = AddEffect<Effects::GlowEffect>(camera);
    g_Glow->downsampleShader = EffectShader("GlowDownsample.shader");
    g_Glow->blurShader = EffectShader("GlowConeTap.shader");
    g_Glow->compositeShader = EffectShader("GlowCompose.shader");
}

TEST_P(ImageEffectsPlayerTest, GlowClampsItsIntensityAndBlursAtAQuarter)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            AddGlow(camera);
            g_Glow->glowIntensity = 12;
            g_Glow->blurIterations = 2;
        },
        [] { g_Seen = {std::to_string(g_Glow->glowIntensity)}; })));
    EXPECT_EQ(g_Seen, (Lines{std::to_string(10.0f)}));
    // The iterations alternate buffers: take a new 16x16 temporary, draw the taps into it, release
    // the old one. The offset grows by 0.7 per round, 0.5 and then 1.2. Three temporaries are
    // taken and three released, so nothing is left over. The colour is set back to (1, 1, 1, 1)
    // before the glow is drawn over the copied source.
    EXPECT_EQ(Frame(1),
              (Lines{"temporary 16x16 format 7", "color (1, 1, 1, 0)", "blit 64x64 -> 16x16 pass -1",
                     "color (1, 1, 1, 1.25)", "temporary 16x16 format 7",
                     "taps 16x16 -> 16x16 (0.5, 0.5) (-0.5, 0.5) (0.5, -0.5) (-0.5, -0.5)", "release 16x16",
                     "temporary 16x16 format 7",
                     "taps 16x16 -> 16x16 (1.2, 1.2) (-1.2, 1.2) (1.2, -1.2) (-1.2, -1.2)", "release 16x16",
                     "copy 64x64 -> screen", "color (1, 1, 1, 1)", "blit 16x16 -> screen pass -1",
                     "release 16x16"}));
}

TEST_P(ImageEffectsPlayerTest, GlowWithoutIterationsCompositesTheDownsampledImage)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            AddGlow(camera);
            g_Glow->blurIterations = 0;
        })));
    // Without iterations there are no taps, and the one downsampled buffer goes straight to the
    // screen. The default intensity gives the alpha 0.375, against 1.25 for the clamped 10 in the
    // test above.
    EXPECT_EQ(Frame(1),
              (Lines{"temporary 16x16 format 7", "color (1, 1, 1, 0)", "blit 64x64 -> 16x16 pass -1",
                     "color (1, 1, 1, 0.375)", "copy 64x64 -> screen", "color (1, 1, 1, 1)",
                     "blit 16x16 -> screen pass -1", "release 16x16"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("glow"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(ImageEffectsPlayerTest, AnUnsetShaderSwitchesAMultiPassEffectOffWithoutAnException)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Glow = AddEffect<Effects::GlowEffect>(camera);
            // The glow gets one of its three shaders and the others get none, which covers a
            // partly set up effect as well as an empty one.
            g_Glow->downsampleShader = EffectShader("GlowDownsample.shader");
            g_Contrast = AddEffect<Effects::ContrastStretchEffect>(camera);
            g_SSAO = AddEffect<Effects::SSAOEffect>(camera);
            g_Blur = AddEffect<Effects::BlurEffect>(camera);
        },
        []
        {
            g_Seen = {g_Glow->get_enabled() ? "on" : "off", g_Contrast->get_enabled() ? "on" : "off",
                      g_SSAO->get_enabled() ? "on" : "off", g_Blur->get_enabled() ? "on" : "off"};
        })));
    EXPECT_EQ(g_Seen, (Lines{"off", "off", "off", "off"}));
    EXPECT_EQ(Count("Exception"), 0) << Log();
    EXPECT_TRUE(MatchesReferenceImage(Reference("scene"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(ImageEffectsPlayerTest, BlurSpreadsItsTapsByIteration)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Blur = AddEffect<Effects::BlurEffect>(camera);
            g_Blur->blurShader = EffectShader("BlurEffectConeTaps.shader");
        })));
    // The first taps also shrink the image to a quarter of each side. Three rounds at the same
    // size follow, with offsets 0.5 + 0.6 x i: 0.5, 1.1 and 1.7. Each releases its input after
    // drawing, and the last buffer is released after the copy, so four temporaries meet four
    // releases.
    EXPECT_EQ(Frame(1),
              (Lines{"temporary 16x16 format 7", "taps 64x64 -> 16x16 (-1, -1) (-1, 1) (1, 1) (1, -1)",
                     "temporary 16x16 format 7",
                     "taps 16x16 -> 16x16 (-0.5, -0.5) (-0.5, 0.5) (0.5, 0.5) (0.5, -0.5)", "release 16x16",
                     "temporary 16x16 format 7",
                     "taps 16x16 -> 16x16 (-1.1, -1.1) (-1.1, 1.1) (1.1, 1.1) (1.1, -1.1)", "release 16x16",
                     "temporary 16x16 format 7",
                     "taps 16x16 -> 16x16 (-1.7, -1.7) (-1.7, 1.7) (1.7, 1.7) (1.7, -1.7)", "release 16x16",
                     "copy 16x16 -> screen", "release 16x16"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("blur"), Pixels().data(), 64, 64, kTolerance));
}

void AddContrast(Velmo::GameObject& camera)
{
    // One shader for each stage: luminance, reduction, adaptation and the final apply.
    g_Contrast = AddEffect<Effects::ContrastStretchEffect>(camera);
    g_Contrast->shaderLum = EffectShader("ContrastStretchLuminance.shader");
    g_Contrast->shaderReduce = EffectShader("ContrastStretchReduction.shader");
    g_Contrast->shaderAdapt = EffectShader("ContrastStretchAdaptation.shader");
    g_Contrast->shaderApply = EffectShader("ContrastStretchApply.shader");
}

TEST_P(ImageEffectsPlayerTest, ContrastStretchReducesToOneTexelAndAdaptsBetweenTwo)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            AddContrast(camera);
            AddProbe(camera,
                     [](VelmoEngine::RenderTexture*, VelmoEngine::RenderTexture*)
                     {
                         if (VelmoEngine::Time::get_frameCount() != 2)
                             return;
                         // A 1 x 1 source has nothing to reduce.
                         auto one = VelmoEngine::RenderTexture::GetTemporary(1, 1);
                         auto out = VelmoEngine::RenderTexture::GetTemporary(1, 1);
                         Effects::TraceLine("one texel");
                         // Called directly, because the camera's own source is 64x64 and cannot
                         // reach this case. The marker traced just before it separates these lines
                         // from the effect's normal ones in the same frame.
                         g_Contrast->OnRenderImage(one, out);
                         VelmoEngine::RenderTexture::ReleaseTemporary(out);
                         VelmoEngine::RenderTexture::ReleaseTemporary(one);
                     });
        })));
    const Lines frame = Frame(0);
    // Counts just the halving blits. The same-size luminance blit, the last step into 1x1 and the
    // blits to the screen are excluded, so a 64x64 source leaves five.
    int reductions = 0;
    for (const std::string& line : frame)
        reductions += line.rfind("blit", 0) == 0 && line.find("-> 1x1") == std::string::npos &&
                              line.find("64x64 -> 64x64") == std::string::npos &&
                              line.find("screen") == std::string::npos
                          ? 1
                          : 0;
    EXPECT_EQ(reductions, 5) << testing::PrintToString(frame); // 32, 16, 8, 4, 2
    EXPECT_TRUE(Contains(frame, "texture _AdaptTex 1x1"));
    const Lines second = Frame(1);
    const auto one = std::find(second.begin(), second.end(), "one texel");
    ASSERT_NE(one, second.end());
    // The range ends before one + 3, so it holds the two lines after the marker: one buffer and
    // one luminance blit. The adaptation has to follow at once, with no reduction in between.
    EXPECT_EQ(Lines(one + 1, one + 3), (Lines{"temporary 1x1 format 7", "blit 1x1 -> 1x1 pass -1"}));
    EXPECT_TRUE(std::string(*(one + 3)).rfind("texture _CurTex 1x1", 0) == 0) << *(one + 3);
}

float g_DeltaTime = 0;

// With speed 0.5 and a frame of 1/60 s the exponent is 30 / 60 = 0.5, so the factor is 1 - 0.707 =
// 0.293; at 1/30 s it is 0.5. The lower bound of 0.01 takes over when a frame lasts less than
// about half a millisecond.
TEST_P(ImageEffectsPlayerTest, ContrastStretchAdaptsAtTheFrameRate)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            AddContrast(camera);
            g_Contrast->adaptationSpeed = 0.5f;
            AddProbe(camera,
                     [](VelmoEngine::RenderTexture*, VelmoEngine::RenderTexture*)
                     {
                         // The third frame is traced as Frame(2), so the time has to be taken in
                         // that same frame; another frame's time would give a different factor.
                         if (VelmoEngine::Time::get_frameCount() == 3)
                             g_DeltaTime = VelmoEngine::Time::get_deltaTime();
                     });
        })));
    // 1 - (1 - speed)^(30 dt), at least 0.01.
    const float lerp = std::max(0.01f, 1.0f - std::pow(0.5f, 30.0f * g_DeltaTime));
    char expected[80];
    // %g prints six significant digits, as the traced numbers do, so the two texts can be compared
    // exactly. The last three numbers come from the effect's defaults.
    std::snprintf(expected, sizeof(expected), "vector _AdaptParams (%g, 0.2, 0.6, 0)", double(lerp));
    EXPECT_TRUE(Contains(Frame(2), expected)) << expected << "\n" << testing::PrintToString(Frame(2));
    // The adapted range moves by the frames' times, which vary a little
    // between runs: a wider tolerance.
    EXPECT_TRUE(MatchesReferenceImage(Reference("contrast"), Pixels().data(), 64, 64, 10));
}

TEST_P(ImageEffectsPlayerTest, SSAORendersOcclusionInFivePassesAndAsksForDepthNormals)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_SSAO = AddEffect<Effects::SSAOEffect>(camera);
            g_SSAO->m_SSAOShader = EffectShader("SSAOShader.shader");
            // Values outside their ranges: a blur of 9 is cut to 4, a downsampling of 0 is raised
            // to 1 and a radius of 0 to 0.05. The fields must hold the clamped values afterwards.
            g_SSAO->m_Blur = 9;
            g_SSAO->m_Downsampling = 0;
            g_SSAO->m_Radius = 0;
        },
        []
        {
            g_Seen = {std::to_string(g_SSAO->m_Blur), std::to_string(g_SSAO->m_Downsampling),
                      std::to_string(g_SSAO->m_Radius), g_SSAO->get_enabled() ? "on" : "off",
                      "depth " + std::to_string(int(
                                     g_SSAO->GetComponent<VelmoEngine::Camera>()->get_depthTextureMode()))};
        })));
    // Entry 1 is the depth format. A device without it switches the effect off, and the trace
    // below does not apply to it.
    if (!gGraphicsCaps.renderTextureFormatSupported[1])
    {
        EXPECT_EQ(g_Seen[3], "off");
        return;
    }
    EXPECT_EQ(g_Seen, (Lines{"4", "1", std::to_string(0.05f), "on", "depth 2"}));
    // The far corner is 1000 x tan(30 degrees) = 577.35, from a square 60-degree view 1000 deep.
    // Pass 1 draws the occlusion, pass 3 blurs it across and then down, and pass 4 combines it
    // with the source. The blur step is 4 / 64 = 0.0625 along one axis at a time, and each buffer
    // is released once the next one is drawn.
    EXPECT_EQ(Frame(1), (Lines{"temporary 64x64 format 7", "vector _FarCorner (577.35, 577.35, 1000, 0)",
                               "vector _NoiseScale (64, 64, 0, 0)", "vector _Params (0.05, 0.01, 1, 1.5)",
                               "blit none -> 64x64 pass 1", "temporary 64x64 format 7",
                               "vector _TexelOffsetScale (0.0625, 0, 0, 0)", "texture _SSAO 64x64",
                               "blit none -> 64x64 pass 3", "release 64x64", "temporary 64x64 format 7",
                               "vector _TexelOffsetScale (0, 0.0625, 0, 0)", "texture _SSAO 64x64",
                               "blit 64x64 -> 64x64 pass 3", "release 64x64", "texture _SSAO 64x64",
                               "blit 64x64 -> 64x64 pass 4", "release 64x64"}));
}

TEST_P(ImageEffectsPlayerTest, SSAOWithoutBlurCompositesStraightFromTheSource)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_SSAO = AddEffect<Effects::SSAOEffect>(camera);
            g_SSAO->m_SSAOShader = EffectShader("SSAOShader.shader");
            g_SSAO->m_Blur = 0;
            g_SSAO->m_SampleCount = Effects::SSAOSamples::High;
        })));
    if (!gGraphicsCaps.renderTextureFormatSupported[1])
        GTEST_SKIP() << "no depth render textures on this device";
    // Without blur the occlusion buffer goes directly to pass 4. The default downsampling halves
    // it to 32x32, the noise scale follows that size, and High picks pass 2 where the default
    // quality above drew pass 1.
    EXPECT_EQ(Frame(1), (Lines{"temporary 32x32 format 7", "vector _FarCorner (577.35, 577.35, 1000, 0)",
                               "vector _NoiseScale (32, 32, 0, 0)", "vector _Params (0.4, 0.01, 1, 1.5)",
                               "blit 64x64 -> 32x32 pass 2", "texture _SSAO 32x32",
                               "blit 64x64 -> 64x64 pass 4", "release 32x32"}));
}

TEST_P(ImageEffectsPlayerTest, SSAOWithAShaderOfOtherPassesSwitchesOff)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_SSAO = AddEffect<Effects::SSAOEffect>(camera);
            // A shader that loads and works but belongs to another effect. No branch for the
            // device is needed: one without depth textures switches the effect off as well.
            g_SSAO->m_SSAOShader = EffectShader("Tonemapper.shader");
        },
        [] { g_Seen = {g_SSAO->get_enabled() ? "on" : "off"}; })));
    EXPECT_EQ(g_Seen, (Lines{"off"}));
}

// SSAO runs after the opaque geometry; tonemapping is where the image
// leaves high dynamic range. The camera's filters carry both flags.
TEST_P(ImageEffectsPlayerTest, TheCameraTakesTheEffectsFlagsFromTheirMethods)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_SSAO = AddEffect<Effects::SSAOEffect>(camera);
            g_SSAO->m_SSAOShader = EffectShader("SSAOShader.shader");
            auto* tonemapping = AddEffect<Effects::Tonemapping>(camera);
            tonemapping->tonemapper = EffectShader("Tonemapper.shader");
            // Read inside setUp, before a frame is drawn: the filters are registered when the
            // components are added. The argument true asks for the filters after the opaque
            // geometry, false for those after everything.
            const ImageFilters& filters =
                camera.QueryComponent<::Camera>()->GetRenderLoop().GetImageFilters();
            g_Seen = {std::to_string(filters.GetFilterCount(true)),
                      std::to_string(filters.GetFilterCount(false))};
            // GetFilter(…, 0) needs a filter to be there. If a count is wrong, the list stays at
            // two entries and the comparison below fails with the counts in its message.
            if (filters.GetFilterCount(true) == 1 && filters.GetFilterCount(false) == 1)
            {
                g_Seen.push_back(filters.GetFilter(true, 0).transformsToLDR ? "ssao to LDR" : "ssao");
                g_Seen.push_back(filters.GetFilter(false, 0).transformsToLDR ? "tonemapping to LDR"
                                                                             : "tonemapping");
                g_Seen.push_back(filters.GetFilter(false, 0).afterOpaque ? "after opaque"
                                                                         : "after everything");
            }
        })));
    EXPECT_EQ(g_Seen, (Lines{"1", "1", "ssao", "tonemapping to LDR", "after everything"}));
}

// Without this line Google Test would not run the parameterised tests above. The values 2 and 3
// are the GLES versions, and ApiName turns them into the test names.
INSTANTIATE_TEST_SUITE_P(Api, ImageEffectsPlayerTest, testing::Values(2, 3), ApiName);
} // namespace
} // namespace ImageEffectsPlayerTests
