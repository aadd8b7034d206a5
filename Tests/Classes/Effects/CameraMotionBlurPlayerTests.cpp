// Camera motion blur on a camera, through the player's frames on both GLES
// devices: the clamps it stores, tile sizes and radius, one remembered view
// per frame, the velocity view, the shader-level-50 branch where the device
// claims it, and the image of a camera turned between frames against
// reviewed references (tolerance 3 per channel).
#include "Managed/Effects/CameraMotionBlur.h"
#include "Managed/Effects/EffectsText.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Objects/GameObject.h"
#include "Tests/Classes/Effects/EffectsPlayerFixture.h"
#include "Tests/Support/ImageCompare.h"

#include <algorithm>

namespace CameraMotionBlurPlayerTests
{

namespace
{
using namespace EffectsTest;
using Lines = std::vector<std::string>;
constexpr int kTolerance = 3;

// The set-up, probe and tear-down callbacks capture nothing, so they reach the component through
// this pointer. Every test's set-up assigns it before the camera draws.
Effects::CameraMotionBlur* g_Motion = nullptr;
std::vector<std::string> g_MotionSeen;
GfxCapabilities g_MotionCaps;

class CameraMotionBlurPlayerTest : public EffectsPlayerTest
{
protected:
    void SetUp() override
    {
        EffectsPlayerTest::SetUp();
        // The list outlives the fixture, and the suite runs on two devices. The clamp test takes a
        // non-empty list as a sign that its cases are done, so entries left from the first device
        // would make it skip them on the second.
        g_MotionSeen.clear();
    }
    // Without depth or half-float targets the effect switches itself off.
    bool Unsupported() const
    {
        // Tests ask this after RunFrames. In the level-50 test that is after the tear-down has put
        // the device's own capabilities back.
        return !gGraphicsCaps.renderTextureFormatSupported[kRTFormatDepth] ||
               !gGraphicsCaps.renderTextureFormatSupported[kRTFormatARGBHalf];
    }
};

// The velocity format: two half-float channels where the device has them.
std::string Vel()
{
    // The leading space lets the text follow a size directly, as in "temporary 8x8" + Vel().
    return gGraphicsCaps.renderTextureFormatSupported[kRTFormatRGHalf] ? " format 13" : " format 2";
}

Run With(std::function<void(Velmo::GameObject&)> setUp, std::function<void()> tearDown = nullptr)
{
    return Run{std::move(setUp), std::move(tearDown)};
}

int CountOf(const Lines& lines, const std::string& prefix)
{
    // rfind with start 0 can match only at the first character, which makes this a starts-with
    // test. A prefix that ends in a number therefore counts longer numbers too: 9 also takes 9.5.
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

Lines From(const Lines& lines, const std::string& from)
{
    // The matching line itself is kept as the first element. If it is absent, find returns end()
    // and the result is empty.
    auto at = std::find(lines.begin(), lines.end(), from);
    return Lines(at, lines.end());
}

Effects::CameraMotionBlur* AddMotionBlur(Velmo::GameObject& camera)
{
    auto* m = AddEffect<Effects::CameraMotionBlur>(camera);
    m->shader = EffectShader("CameraMotionBlur.shader");
    m->dx11MotionBlurShader = EffectShader("CameraMotionBlurDX11.shader");
    // (x * 3 + y) % 4 gives row 0 the values 0, 3, 2, 1 and adds one per row, so the levels 0,
    // 1/3, 2/3 and 1 appear once in each row and column. The pattern is fixed, so the images can
    // be compared between runs.
    m->noiseTexture =
        MakeTexture(4, 4, [](int x, int y, float c[4]) { c[0] = float((x * 3 + y) % 4) / 3.0f; });
    return m;
}

// Turns the camera a little after each frame.
void TurnEachFrame(Velmo::GameObject& camera, float degrees)
{
    static float s_Degrees;
    // The probe captures nothing, so the angle travels in a static, and a later call replaces it.
    // A turn made in one frame appears as a change of view in the next, so the tests using this
    // look at Frame(1).
    s_Degrees = degrees;
    AddProbe(camera,
             [](VelmoEngine::RenderTexture*, VelmoEngine::RenderTexture*)
             {
                 auto transform = g_Motion->get_transform();
                 VelmoEngine::Vector3 angles = transform->get_eulerAngles();
                 angles.y += s_Degrees;
                 transform->set_eulerAngles(angles);
             });
}
} // namespace

TEST_P(CameraMotionBlurPlayerTest, VelocitiesAreClampedAndTilesSizedByTheRadius)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Motion = AddMotionBlur(camera);
            // Disabled so that the camera does not run it; the probe calls OnRenderImage itself
            // with textures of a chosen size.
            g_Motion->set_enabled(false);
            AddProbe(camera,
                     [](VelmoEngine::RenderTexture*, VelmoEngine::RenderTexture*)
                     {
                         if (!g_MotionSeen.empty())
                             return;
                         using F = Effects::MotionBlurFilter;
                         auto source = VelmoEngine::RenderTexture::GetTemporary(1024, 768);
                         auto dest = VelmoEngine::RenderTexture::GetTemporary(1024, 768);
                         struct Case
                         {
                             F filter;
                             float set;
                         };
                         for (const Case& c : {Case{F::Reconstruction, 1}, Case{F::Reconstruction, 30},
                                               Case{F::LocalBlur, 30}, Case{F::Reconstruction, 10},
                                               Case{F::ReconstructionDX11, 30}})
                         {
                             g_Motion->filterType = c.filter;
                             // The effect writes its clamped radius back into this field, so every
                             // case sets it anew and reads it after the call.
                             g_Motion->maxVelocity = c.set;
                             Effects::TraceLine("case");
                             g_Motion->OnRenderImage(source, dest);
                             g_MotionSeen.push_back(std::to_string(int(g_Motion->maxVelocity)));
                         }
                         g_MotionSeen.push_back(std::to_string(Effects::CameraMotionBlur::divRoundUp(7, 2)) +
                                                " " +
                                                std::to_string(Effects::CameraMotionBlur::divRoundUp(8, 2)));
                         VelmoEngine::RenderTexture::ReleaseTemporary(source);
                         VelmoEngine::RenderTexture::ReleaseTemporary(dest);
                     });
        })));
    if (Unsupported())
        GTEST_SKIP() << "no depth or half-float targets on this device";
    // 1 is raised to 2; the reconstruction keeps at most 10, the local blur
    // keeps 30; the level-50 branch without its material falls back.
    EXPECT_EQ(g_MotionSeen, (Lines{"2", "10", "30", "10", "10", "4 4"}));
    const Lines frame = From(Frame(0), "case");
    std::vector<Lines> cases;
    for (const std::string& line : frame)
    {
        // The marker itself is not stored, so cases[i][0] is the first thing the effect did in
        // case i.
        if (line == "case")
            cases.emplace_back();
        else if (!cases.empty())
            cases.back().push_back(line);
    }
    // ASSERT ends the test here on a wrong count, because the lines below index up to cases[4].
    ASSERT_EQ(cases.size(), 5u);
    EXPECT_EQ(cases[0][0], "temporary 1024x768" + Vel());
    // Radius 1 was raised to 2, so the tile texture is 1024 / 2 by 768 / 2.
    EXPECT_EQ(cases[0][1], "temporary 512x384" + Vel());
    // Radius 10 gives 1024 / 10 = 102.4 and 768 / 10 = 76.8, both rounded up. The effect takes two
    // textures of this size.
    EXPECT_EQ(CountOf(cases[1], "temporary 103x77" + Vel()), 2);
    // The shader gets 9 although the field holds 10, which fits 1024 / 103 = 9.9 cut to a whole
    // number.
    EXPECT_EQ(CountOf(cases[1], "float _MaxVelocity 9"), 1);
    // Radius 30 is kept here: 1024 / 30 = 34.1 becomes 35 and 768 / 30 = 25.6 becomes 26.
    EXPECT_EQ(CountOf(cases[2], "temporary 35x26" + Vel()), 2);
    EXPECT_EQ(CountOf(cases[3], "float _MaxRadiusOrKInPaper 9"), 1);
    // Three release lines close a run, as the velocity view test spells out, so the blur draw is
    // fourth from the end.
    EXPECT_EQ(cases[1][cases[1].size() - 4], "blit 1024x768 -> 1024x768 pass 4");
    EXPECT_EQ(cases[2][cases[2].size() - 4], "blit 1024x768 -> 1024x768 pass 5");
    EXPECT_EQ(cases[4][cases[4].size() - 4], "blit 1024x768 -> 1024x768 pass 4");
}

TEST_P(CameraMotionBlurPlayerTest, TheViewIsRememberedOncePerFrameHoweverOftenTheEffectRuns)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Motion = AddMotionBlur(camera);
            g_Motion->velocityDownsample = 0;
            AddProbe(camera,
                     [](VelmoEngine::RenderTexture* source, VelmoEngine::RenderTexture*)
                     {
                         auto dest = VelmoEngine::RenderTexture::GetTemporary(64, 64);
                         Effects::TraceLine("again");
                         // The camera has already run the effect in this frame. If this second run
                         // stored the view again, the trace would hold a second "remember" line.
                         g_Motion->OnRenderImage(source, dest);
                         VelmoEngine::RenderTexture::ReleaseTemporary(dest);
                     });
        })));
    if (Unsupported())
    {
        // The probe calls OnRenderImage even where the effect has switched itself off; no view may
        // be stored then.
        EXPECT_EQ(CountOf(Frame(1), "remember"), 0);
        return;
    }
    const Lines frame = Frame(1);
    EXPECT_EQ(CountOf(frame, "remember"), 1);
    EXPECT_EQ(CountOf(frame, "again"), 1);
    // A velocity divisor below 1 counts as 1.
    EXPECT_EQ(frame[0], "temporary 64x64" + Vel());
    // Two runs with two tile textures each make four.
    EXPECT_EQ(CountOf(frame, "temporary 8x8" + Vel()), 4);
}

TEST_P(CameraMotionBlurPlayerTest, TheVelocityViewReplacesTheBlurredImage)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Motion = AddMotionBlur(camera);
            g_Motion->showVelocity = true;
            g_Motion->showVelocityScale = 3;
        })));
    if (Unsupported())
        return;
    const Lines frame = Frame(1);
    // Guards end() - 5 below, which would point before begin() on a shorter list.
    ASSERT_GE(frame.size(), 5u);
    EXPECT_EQ(Lines(frame.end() - 5, frame.end()),
              (Lines{"float _DisplayVelocityScale 3", "blit 64x64 -> screen pass 1", "release 64x64",
                     "release 8x8", "release 8x8"}));
}

TEST_P(CameraMotionBlurPlayerTest, ACameraTurnedBetweenFramesIsBlurredAlongItsTurn)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Motion = AddMotionBlur(camera);
            g_Motion->filterType = Effects::MotionBlurFilter::CameraMotion;
            g_Motion->rotationScale = 4;
            TurnEachFrame(camera, 3);
        })));
    if (Unsupported())
        return;
    const Lines frame = Frame(1);
    ASSERT_GE(frame.size(), 3u);
    EXPECT_EQ(CountOf(frame, "vector _BlurDirectionPacked ("), 1);
    // The full-size draw with pass 0, which the reconstruction test counts once, is absent here:
    // this filter passes one packed direction and blurs with pass 6.
    EXPECT_EQ(CountOf(frame, "blit 64x64 -> 64x64 pass 0"), 0);
    EXPECT_EQ(CountOf(frame, "blit 64x64 -> 64x64 pass 6"), 1);
    EXPECT_TRUE(MatchesReferenceImage(Reference("motion-camera"), Pixels().data(), 64, 64, kTolerance));
}

TEST_P(CameraMotionBlurPlayerTest,
       TheLevelFiftyBranchRunsWhereTheDeviceClaimsComputeAndTheReconstructionElsewhere)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            // The capabilities are global, so they are saved first. They change before the
            // component is added, so that it sees level 50 from its first call.
            g_MotionCaps = gGraphicsCaps;
            gGraphicsCaps.shaderLevel = 50;
            gGraphicsCaps.hasComputeBuffers = true;
            g_Motion = AddMotionBlur(camera);
            g_Motion->filterType = Effects::MotionBlurFilter::ReconstructionDX11;
            // 16 lies above the 10 that the ordinary reconstruction allows, so finding it
            // unchanged shows which branch ran.
            g_Motion->maxVelocity = 16;
        },
        []
        {
            // Later tests read the same global, so the claim must not outlast this run.
            gGraphicsCaps = g_MotionCaps;
            g_MotionSeen = {Effects::Exists(g_Motion->dx11MotionBlurMaterial) ? "second material" : "none",
                            std::to_string(int(g_Motion->maxVelocity))};
        })));
    if (Unsupported())
        return;
    // The claimed device keeps the radius of 16 (tiles of 4 x 4).
    EXPECT_EQ(g_MotionSeen, (Lines{"second material", "16"}));
    const Lines frame = Frame(1);
    EXPECT_EQ(CountOf(frame, "temporary 4x4" + Vel()), 2);
    EXPECT_EQ(CountOf(frame, "float _SoftZDistance 0.005"), 1);
    // A trace line gives the pass but not the material. The ordinary reconstruction uses passes 2,
    // 3 and 4 for its tile and blur draws, this branch 0, 1 and 2. The last draw goes to the
    // screen because no probe follows the effect.
    EXPECT_EQ(CountOf(frame, "blit 64x64 -> 4x4 pass 0"), 1);
    EXPECT_EQ(CountOf(frame, "blit 4x4 -> 4x4 pass 1"), 1);
    EXPECT_EQ(CountOf(frame, "blit 64x64 -> screen pass 2"), 1);
}

TEST_P(CameraMotionBlurPlayerTest, ReconstructionBlursTheImageOfATurningCamera)
{
    ASSERT_TRUE(RunFrames(With(
        [](Velmo::GameObject& camera)
        {
            g_Motion = AddMotionBlur(camera);
            g_Motion->velocityScale = 1;
            TurnEachFrame(camera, 2);
        })));
    if (Unsupported())
        return;
    const Lines frame = Frame(1);
    // The filter is left at its default, and the four draws show that this is the reconstruction:
    // one at full size, two on the 8x8 tiles, then the blur.
    EXPECT_EQ(CountOf(frame, "blit 64x64 -> 64x64 pass 0"), 1);
    EXPECT_EQ(CountOf(frame, "blit 64x64 -> 8x8 pass 2"), 1);
    EXPECT_EQ(CountOf(frame, "blit 8x8 -> 8x8 pass 3"), 1);
    EXPECT_EQ(CountOf(frame, "blit 64x64 -> 64x64 pass 4"), 1);
    EXPECT_TRUE(
        MatchesReferenceImage(Reference("motion-reconstruction"), Pixels().data(), 64, 64, kTolerance));
}

INSTANTIATE_TEST_SUITE_P(Api, CameraMotionBlurPlayerTest, testing::Values(2, 3), ApiName);
} // namespace CameraMotionBlurPlayerTests
