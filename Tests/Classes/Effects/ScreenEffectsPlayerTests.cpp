// Ambient obscurance, post-process antialiasing, the down-sampled blur and
// the fisheye on a camera, through the player's frames on both GLES
// devices: the traced frame, the sizes they work at, and the image against
// reviewed references (tolerance 3 per channel).
#include "Managed/Effects/EffectsText.h"
#include "Managed/Effects/ScreenEffects.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Objects/GameObject.h"
#include "Tests/Classes/Effects/EffectsPlayerFixture.h"
#include "Tests/Support/ImageCompare.h"

#include <algorithm>

namespace ScreenEffectsPlayerTests
{

namespace
{
using namespace EffectsTest;
using Lines = std::vector<std::string>;
constexpr int kTolerance = 3;

// The probe callbacks capture nothing, so they reach the effect under test through these pointers.
// A test's setup callback assigns the one it uses. SetUp does not reset them, so a pointer is
// meaningful only in a test that has assigned it.
Effects::AmbientObscurance* g_AO = nullptr;
Effects::AntialiasingAsPostEffect* g_AA = nullptr;
Effects::Blur* g_Blur = nullptr;
Effects::Fisheye* g_Fisheye = nullptr;
// Filled by a teardown callback and compared once RunFrames has returned.
std::vector<std::string> g_ScreenSeen;

class ScreenEffectsPlayerTest : public EffectsPlayerTest
{
protected:
    void SetUp() override
    {
        EffectsPlayerTest::SetUp();
        // Cleared per test, so a run whose teardown callback never filled it compares as an empty
        // list and fails, rather than passing on an earlier test's lines.
        g_ScreenSeen.clear();
    }
};

// Packs the two callbacks into the Run that RunFrames takes. Leaving out tearDown passes an empty
// std::function.
Run With(std::function<void(Velmo::GameObject&)> setUp, std::function<void()> tearDown = nullptr)
{
    return Run{std::move(setUp), std::move(tearDown)};
}

// Returns the tail of a trace, starting with the first line equal to `from` and including it. The
// match is on the whole line, not a prefix. If the line is absent the result is empty, so the
// caller's comparison fails with a readable difference.
Lines From(const Lines& lines, const std::string& from)
{
    auto at = std::find(lines.begin(), lines.end(), from);
    return Lines(at, lines.end());
}

Effects::AmbientObscurance* AddObscurance(Velmo::GameObject& camera)
{
    auto* ao = AddEffect<Effects::AmbientObscurance>(camera);
    ao->aoShader = EffectShader("AmbientObscurance.shader");
    // A fixed pattern instead of random noise, so the image can be compared with a stored
    // reference. The remainder 0 to 15 is divided by 15 to span 0 to 1: at x = 1, y = 2 red is (5
    // + 6) % 16 = 11, giving 0.733, and green is (7 + 22) % 16 = 13, giving 0.867.
    ao->rand = MakeTexture(4, 4,
                           [](int x, int y, float c[4])
                           {
                               c[0] = float((x * 5 + y * 3) % 16) / 15.0f;
                               c[1] = float((x * 7 + y * 11) % 16) / 15.0f;
                           });
    return ao;
}

// Sets every shader the tests' modes draw with. The effect switches itself off when the
// supersampling one is missing, as a test below shows by clearing it again.
Effects::AntialiasingAsPostEffect* AddAntialiasing(Velmo::GameObject& camera)
{
    auto* aa = AddEffect<Effects::AntialiasingAsPostEffect>(camera);
    aa->ssaaShader = EffectShader("SSAA.shader");
    aa->dlaaShader = EffectShader("DLAA.shader");
    aa->nfaaShader = EffectShader("NFAA.shader");
    aa->shaderFXAAPreset2 = EffectShader("FXAAPreset2.shader");
    aa->shaderFXAAPreset3 = EffectShader("FXAAPreset3.shader");
    aa->shaderFXAAII = EffectShader("FXAAII.shader");
    aa->shaderFXAAIII = EffectShader("FXAAIII.shader");
    return aa;
}

// Runs the effect over the finished image from a probe: into a temporary,
// then back into the image the probe passes on.
template <class Effect> void OverTheImage(Effect* effect, VelmoEngine::RenderTexture* source)
{
    // The effect reads source while it draws, so it needs a separate target of the same size; the
    // result is copied back afterwards.
    auto result = VelmoEngine::RenderTexture::GetTemporary(source->get_width(), source->get_height());
    // Marks where the effect's own lines begin, for From to cut at. The Blit and the temporary
    // handled directly in this function leave no lines in the trace, which is why the expected
    // lists end with the effect's last step.
    Effects::TraceLine("probe");
    effect->OnRenderImage(source, result);
    VelmoEngine::Graphics::Blit(result, source);
    VelmoEngine::RenderTexture::ReleaseTemporary(result);
}
} // namespace

// ---------------------------------------------------------------- obscurance

TEST_P(ScreenEffectsPlayerTest, ObscuranceWithoutBlurOrDownsampleCompositesTheRawFullSizeTexture)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_AO = AddObscurance(camera);
            // With no blur rounds the trace must go straight from the obscurance draw, pass 0, to
            // the composite, pass 2, with no pass 1 or 4 between them.
            g_AO->blurIterations = 0;
            g_AO->intensity = 1.5f;
            // Disabled so that the camera does not run the effect by itself; the probe calls
            // OnRenderImage directly instead.
            g_AO->set_enabled(false);
            AddProbe(camera, [](VelmoEngine::RenderTexture* source, VelmoEngine::RenderTexture*)
                     { OverTheImage(g_AO, source); });
        })));
    // Without depth render textures the effect falls back to a plain copy. That is checked here
    // before returning, since neither the uniforms nor the reference image apply to it.
    if (!gGraphicsCaps.renderTextureFormatSupported[kRTFormatDepth])
    {
        EXPECT_EQ(From(Frame(1), "probe"), (Lines{"probe", "copy 64x64 -> 64x64"}));
        return;
    }
    const Lines frame = From(Frame(1), "probe");
    ASSERT_GE(frame.size(), 2u);
    // rfind with position 0 is a starts-with test. This vector and the matrix after it are matched
    // by name only, as their numbers depend on the camera's projection; the lines from index 3 on
    // are compared exactly.
    EXPECT_EQ(frame[1].rfind("vector _ProjInfo (", 0), 0u) << frame[1];
    // _Radius2 is the square of _Radius: 0.2 * 0.2 = 0.04.
    EXPECT_EQ(
        Lines(frame.begin() + 3, frame.end()),
        (Lines{"texture _Rand 4x4", "float _Radius 0.2", "float _Radius2 0.04", "float _Intensity 1.5",
               "float _BlurFilterDistance 1.25", "temporary 64x64 format 7", "blit 64x64 -> 64x64 pass 0",
               "texture _AOTex 64x64", "blit 64x64 -> 64x64 pass 2", "release 64x64"}));
    EXPECT_EQ(frame[2].rfind("matrix _ProjectionInv", 0), 0u) << frame[2];
    EXPECT_TRUE(MatchesReferenceImage(Reference("obscurance"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(ScreenEffectsPlayerTest, ObscuranceAtHalfSizeIsBlurredAtFullSize)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_AO = AddObscurance(camera);
            // One step of downsampling halves each side, rounding down.
            g_AO->downsample = 1;
            g_AO->set_enabled(false);
            AddProbe(camera,
                     [](VelmoEngine::RenderTexture*, VelmoEngine::RenderTexture*)
                     {
                         // Odd sizes make the rounding visible: 1023 becomes 511 and 767 becomes
                         // 383. Nothing is drawn into this source, so the test compares sizes and
                         // order and no image.
                         auto source = VelmoEngine::RenderTexture::GetTemporary(1023, 767);
                         auto dest = VelmoEngine::RenderTexture::GetTemporary(1023, 767);
                         Effects::TraceLine("probe");
                         g_AO->OnRenderImage(source, dest);
                         VelmoEngine::RenderTexture::ReleaseTemporary(source);
                         VelmoEngine::RenderTexture::ReleaseTemporary(dest);
                     });
        })));
    // Skipped rather than checked, because the test above already covers the plain copy drawn on
    // such devices.
    if (!gGraphicsCaps.renderTextureFormatSupported[kRTFormatDepth])
        GTEST_SKIP() << "no depth render textures on this device";
    // Starts at the first temporary, past the uniforms. Pass 4 brings the half-size result up to
    // full size before the blur, so both pass 1 draws, along x and then along y, work at 1023x767.
    // Each temporary is released only after the draw that reads it, and the four taken match the
    // four released.
    EXPECT_EQ(From(Frame(1), "temporary 511x383 format 7"),
              (Lines{"temporary 511x383 format 7", "blit 1023x767 -> 511x383 pass 0",
                     "temporary 1023x767 format 7", "blit 511x383 -> 1023x767 pass 4", "release 511x383",
                     "vector _Axis (1, 0, 0, 0)", "temporary 1023x767 format 7",
                     "blit 1023x767 -> 1023x767 pass 1", "release 1023x767", "vector _Axis (0, 1, 0, 0)",
                     "temporary 1023x767 format 7", "blit 1023x767 -> 1023x767 pass 1", "release 1023x767",
                     "texture _AOTex 1023x767", "blit 1023x767 -> 1023x767 pass 2", "release 1023x767"}));
}

// ---------------------------------------------------------------- antialiasing

TEST_P(ScreenEffectsPlayerTest, AntialiasingDrawsThePassesOfEachModeAndResetsTheAnisoLevel)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_AA = AddAntialiasing(camera);
            g_AA->set_enabled(false);
            AddProbe(camera,
                     [](VelmoEngine::RenderTexture* source, VelmoEngine::RenderTexture*)
                     {
                         auto result = VelmoEngine::RenderTexture::GetTemporary(64, 64);
                         Effects::TraceLine("probe");
                         using M = Effects::AAMode;
                         // Listed in the order of their numeric values, so the trace reads "mode
                         // 0" to "mode 6".
                         for (M mode : {M::FXAA2, M::FXAA3Console, M::FXAA1PresetA, M::FXAA1PresetB, M::NFAA,
                                        M::SSAA, M::DLAA})
                         {
                             Effects::TraceLine("mode " + std::to_string(int(mode)));
                             g_AA->mode = mode;
                             // Both options stay on for all modes. With them the trace shows NFAA
                             // drawing pass 1 and DLAA's second draw using pass 2.
                             g_AA->dlaaSharp = true;
                             g_AA->showGeneratedNormals = true;
                             g_AA->OnRenderImage(source, result);
                         }
                         Effects::TraceLine("none");
                         // A value that matches none of the modes above must still pass the image
                         // on, by a plain copy.
                         g_AA->mode = Effects::AAMode(9);
                         g_AA->OnRenderImage(source, result);
                         VelmoEngine::RenderTexture::ReleaseTemporary(result);
                     });
        })));
    // Mode 2 raises the source's aniso level to 4 for its draw and puts it back to 0 afterwards;
    // otherwise the raised level would stay on a texture that later modes read. Modes 4 and 6 set
    // it to 0 before drawing. Pass -1 is Blit's value for drawing all passes of the material.
    EXPECT_EQ(From(Frame(1), "probe"), (Lines{"probe",
                                              "mode 0",
                                              "blit 64x64 -> 64x64 pass -1",
                                              "mode 1",
                                              "float _EdgeThresholdMin 0.05",
                                              "float _EdgeThreshold 0.2",
                                              "float _EdgeSharpness 4",
                                              "blit 64x64 -> 64x64 pass -1",
                                              "mode 2",
                                              "aniso 64x64 4",
                                              "blit 64x64 -> 64x64 pass -1",
                                              "aniso 64x64 0",
                                              "mode 3",
                                              "blit 64x64 -> 64x64 pass -1",
                                              "mode 4",
                                              "aniso 64x64 0",
                                              "float _OffsetScale 0.2",
                                              "float _BlurRadius 18",
                                              "blit 64x64 -> 64x64 pass 1",
                                              "mode 5",
                                              "blit 64x64 -> 64x64 pass -1",
                                              "mode 6",
                                              "aniso 64x64 0",
                                              "temporary 64x64 format 7",
                                              "blit 64x64 -> 64x64 pass 0",
                                              "blit 64x64 -> 64x64 pass 2",
                                              "release 64x64",
                                              "none",
                                              "copy 64x64 -> 64x64"}));
}

TEST_P(ScreenEffectsPlayerTest, AntialiasingSmoothsTheEdgesOfTheScene)
{
    ASSERT_TRUE(RunFrames(With([](Velmo::GameObject& camera) { g_AA = AddAntialiasing(camera); })));
    // No probe follows, so the enabled effect draws straight to the screen. The mode is left at
    // its default, and the uniforms are those of mode 1 in the test above.
    EXPECT_EQ(Frame(1), (Lines{"float _EdgeThresholdMin 0.05", "float _EdgeThreshold 0.2",
                               "float _EdgeSharpness 4", "blit 64x64 -> screen pass -1"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("antialiasing"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(ScreenEffectsPlayerTest, AntialiasingWithoutItsSupersamplingShaderSwitchesOff)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_AA = AddAntialiasing(camera);
            // Cleared during setup, after AddAntialiasing has assigned it, so the effect meets the
            // missing shader when it checks its resources.
            g_AA->ssaaShader = nullptr;
        },
        [] { g_ScreenSeen = {g_AA->get_enabled() ? "on" : "off"}; })));
    EXPECT_EQ(g_ScreenSeen, (Lines{"off"}));
    // Exactly one message: the effect reports itself once and does not repeat it on later frames.
    // With no null reference logged either, it has stopped before using the missing shader.
    EXPECT_EQ(Count("The image effect Eye (AntialiasingAsPostEffect) has been disabled"), 1) << Log();
    EXPECT_EQ(Count("NullReferenceException"), 0) << Log();
    // Compared with the plain scene's reference, because a disabled effect must leave the picture
    // untouched.
    EXPECT_TRUE(MatchesReferenceImage(Reference("scene"), Pixels().data(), 64, 64, kTolerance));
}

// ---------------------------------------------------------------- blur and fisheye

TEST_P(ScreenEffectsPlayerTest, BlurWidensItsTapsPerRoundAtTheDownsampledSize)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Blur = AddEffect<Effects::Blur>(camera);
            g_Blur->blurShader = EffectShader("MobileBlur.shader");
            g_Blur->downsample = 2;
            g_Blur->blurType = Effects::GaussBlurType::SgxGauss;
        })));
    // Two downsampling steps turn 64 into 16, so _Shrink holds the ratio 64 / 16 = 4 and the
    // target size. The tap offset is 0.75 in the first round and one more, 1.75, in the second.
    // With SgxGauss each round draws passes 3 and 4. Every draw goes into a fresh temporary and
    // then releases the one it read, so five are taken and five released, the last after the copy
    // to the screen.
    EXPECT_EQ(Frame(1), (Lines{"vector _Parameter (0.75, -0.75, 0, 0)",
                               "temporary 16x16 format 0",
                               "vector _Shrink (4, 4, 16, 16)",
                               "blit 64x64 -> 16x16 pass 0",
                               "vector _Parameter (0.75, -0.75, 0, 0)",
                               "temporary 16x16 format 0",
                               "blit 16x16 -> 16x16 pass 3",
                               "release 16x16",
                               "temporary 16x16 format 0",
                               "blit 16x16 -> 16x16 pass 4",
                               "release 16x16",
                               "vector _Parameter (1.75, -1.75, 0, 0)",
                               "temporary 16x16 format 0",
                               "blit 16x16 -> 16x16 pass 3",
                               "release 16x16",
                               "temporary 16x16 format 0",
                               "blit 16x16 -> 16x16 pass 4",
                               "release 16x16",
                               "copy 16x16 -> screen",
                               "release 16x16"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("blur-optimized"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(ScreenEffectsPlayerTest, FisheyeScalesItsStrengthByTheAspect)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Fisheye = AddEffect<Effects::Fisheye>(camera);
            g_Fisheye->fishEyeShader = EffectShader("Fisheye.shader");
            g_Fisheye->strengthX = 0.6f;
            g_Fisheye->strengthY = 0.4f;
            AddProbe(camera,
                     [](VelmoEngine::RenderTexture*, VelmoEngine::RenderTexture*)
                     {
                         auto source = VelmoEngine::RenderTexture::GetTemporary(1024, 768);
                         auto dest = VelmoEngine::RenderTexture::GetTemporary(1024, 768);
                         // The effect stays enabled here and also draws in the camera's own chain,
                         // so its strengths are put back after the probe's call. Otherwise later
                         // frames, and the image compared at the end, would use 0.05 instead of
                         // 0.6 and 0.4.
                         const float x = g_Fisheye->strengthX, y = g_Fisheye->strengthY;
                         g_Fisheye->strengthX = g_Fisheye->strengthY = 0.05f;
                         Effects::TraceLine("probe");
                         g_Fisheye->OnRenderImage(source, dest);
                         g_Fisheye->strengthX = x;
                         g_Fisheye->strengthY = y;
                         VelmoEngine::RenderTexture::ReleaseTemporary(source);
                         VelmoEngine::RenderTexture::ReleaseTemporary(dest);
                     });
        })));
    const Lines frame = Frame(1);
    // The effect was added before the probe, so its own draw comes first and goes to a 64x64
    // target rather than the screen. At aspect 1 both strengths are scaled by 0.15625: 0.6 gives
    // 0.09375 and 0.4 gives 0.0625.
    EXPECT_EQ(Lines(frame.begin(), frame.begin() + 2),
              (Lines{"vector intensity (0.09375, 0.0625, 0.09375, 0.0625)", "blit 64x64 -> 64x64 pass -1"}));
    // At 1024x768 only the x strength is multiplied by the aspect: 0.05 * 4/3 * 0.15625 =
    // 0.0104167, while y stays 0.05 * 0.15625 = 0.0078125. Equal strengths make the aspect the
    // sole difference between the two.
    EXPECT_EQ(From(frame, "probe"),
              (Lines{"probe", "vector intensity (0.0104167, 0.0078125, 0.0104167, 0.0078125)",
                     "blit 1024x768 -> 1024x768 pass -1"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("fisheye"), Pixels().data(), 64, 64, kTolerance));
}

// Runs each test above once per GLES device, with ApiName labelling the instances. Both devices
// must produce the same traces and match the same references.
INSTANTIATE_TEST_SUITE_P(Api, ScreenEffectsPlayerTest, testing::Values(2, 3), ApiName);
} // namespace ScreenEffectsPlayerTests
