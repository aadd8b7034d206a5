// The game's own camera vignette through the player's frames on both GLES
// devices: what it draws per frame (its prepass only with blur or
// intensity, two half-size separable blur rounds, the aberration pass) and
// the image it leaves, against reviewed references (tolerance 3 per
// channel).
#include "Game/Screens/ZNVignetting.h"
#include "Managed/Effects/EffectsDraw.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Tests/Classes/Effects/EffectsPlayerFixture.h"
#include "Tests/Support/ImageCompare.h"

#include <algorithm>

namespace ZNVignettingPlayerTests
{

namespace
{
using namespace EffectsTest;
using GameScreens::ZNVignetting;
using Lines = std::vector<std::string>;
constexpr int kTolerance = 3;

ZNVignetting* g_Vignette = nullptr;

Run With(std::function<void(Velmo::GameObject&)> setUp)
{
    return Run{std::move(setUp), [] { g_Vignette = nullptr; }};
}

ZNVignetting* AddVignette(Velmo::GameObject& camera)
{
    auto* v = AddEffect<ZNVignetting>(camera);
    v->vignetteShader = EffectShader("Vignetting.shader");
    v->separableBlurShader = EffectShader("SeparableBlur.shader");
    v->chromAberrationShader = EffectShader("ChromaticAberration.shader");
    return v;
}

int CountOf(const Lines& lines, const std::string& prefix)
{
    return (int)std::count_if(lines.begin(), lines.end(),
                              [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

class ZNVignettingPlayerTest : public EffectsPlayerTest
{
};

TEST_P(ZNVignettingPlayerTest, TheBlurredVignetteRunsTwoHalfSizeRoundsThenTheAberration)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Vignette = AddVignette(camera);
            g_Vignette->intensity = 1.2f;
            g_Vignette->blur = 0.8f;
        })));
    const Lines frame = Frame(1);
    EXPECT_EQ(frame.front(), "temporary 64x64 format 0");
    EXPECT_EQ(CountOf(frame, "temporary 32x32"), 5) << "the half-size image and four blur targets";
    EXPECT_EQ(CountOf(frame, "release 32x32"), 5) << "every half-size image goes back";
    EXPECT_EQ(CountOf(frame, "vector offsets (0, 0.00146484, 0, 0)"), 2);
    EXPECT_EQ(CountOf(frame, "vector offsets (0.00146484, 0, 0, 0)"), 2) << "64 / 64 wide";
    EXPECT_EQ(CountOf(frame, "texture _VignetteTex 32x32"), 1);
    EXPECT_EQ(frame[frame.size() - 3], "blit 64x64 -> screen pass 1");
    EXPECT_EQ(frame.back(), "release 32x32");
    EXPECT_TRUE(MatchesReferenceImage(Reference("zn-vignetting-blur"), Pixels().data(), 64, 64, kTolerance));
}

// Without blur the aberration darkens its own taps as the vignette would
// have: the corners darken in one pass onto the screen, the picture as the
// two passes drew it (within the references' tolerance).
TEST_P(ZNVignettingPlayerTest, WithoutBlurTheVignetteDarkensTheCornersInTheAberrationsPass)
{
    ASSERT_TRUE(RunFrames(With([](Velmo::GameObject& camera) { g_Vignette = AddVignette(camera); })));
    EXPECT_EQ(Frame(1), (Lines{"float _ChromaticAberration 0.2", "float _AxialAberration 0.5",
                               "vector _BlurDistance (-2.5, 2.5, 0, 0)", "float _Luminance 4",
                               "float _Intensity 0.375", "blit 64x64 -> screen pass 3"}));
    EXPECT_TRUE(MatchesReferenceImage(Reference("zn-vignetting"), Pixels().data(), 64, 64, kTolerance));
}

// Edge cases: no prepass without blur and intensity (the source itself is
// read); a luminance dependency of 0 gives the reciprocal of the
// smallest normal float; odd sizes halve downwards; the advanced mode uses
// pass 2.
TEST_P(ZNVignettingPlayerTest, EdgeCasesOfPrepassLuminanceOddSizesAndMode)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Vignette = AddVignette(camera);
            g_Vignette->set_enabled(false);
            AddProbe(camera,
                     [](VelmoEngine::RenderTexture*, VelmoEngine::RenderTexture* destination)
                     {
                         ZNVignetting* v = g_Vignette;
                         v->set_enabled(true);
                         nabrix::Ref<VelmoEngine::RenderTexture> source = Effects::Fx::Temporary(101, 75);
                         Effects::TraceLine("no prepass");
                         v->intensity = 0;
                         v->blur = 0;
                         v->luminanceDependency = 0;
                         v->mode = ZNVignetting::AberrationMode::Simple;
                         v->OnRenderImage(source, destination);
                         Effects::TraceLine("odd size");
                         v->intensity = 0.375f;
                         v->blur = 1;
                         v->luminanceDependency = 0.25f;
                         v->mode = ZNVignetting::AberrationMode::Advanced;
                         v->OnRenderImage(source, destination);
                         Effects::Fx::Release(source);
                         v->set_enabled(false);
                     });
        })));
    const Lines frame = Frame(1);
    const auto noPrepass = std::find(frame.begin(), frame.end(), "no prepass");
    const auto odd = std::find(frame.begin(), frame.end(), "odd size");
    ASSERT_NE(noPrepass, frame.end());
    ASSERT_NE(odd, frame.end());
    EXPECT_EQ(Lines(noPrepass + 1, odd),
              (Lines{"float _ChromaticAberration 0.2", "float _AxialAberration 0.5",
                     "vector _BlurDistance (-2.5, 2.5, 0, 0)", "float _Luminance 8.50706e+37",
                     "blit 101x75 -> screen pass 1"}));
    const Lines second(odd + 1, frame.end());
    EXPECT_EQ(second.front(), "temporary 101x75 format 0");
    EXPECT_EQ(CountOf(second, "temporary 50x37"), 5);
    EXPECT_EQ(CountOf(second, "vector offsets (0.00108776, 0, 0, 0)"), 2) << "0.75 / 512 / (101 / 75)";
    EXPECT_EQ(CountOf(second, "blit 101x75 -> screen pass 2"), 1);
}

INSTANTIATE_TEST_SUITE_P(Api, ZNVignettingPlayerTest, testing::Values(2, 3), ApiName);
} // namespace
} // namespace ZNVignettingPlayerTests
