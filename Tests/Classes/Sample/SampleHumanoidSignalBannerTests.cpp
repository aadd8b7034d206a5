// The humanoid sample's sign, banner and rod tip through the player's own
// start-up and frame. "Signal" is an Animator whose clip shows its sprite renderer's
// pictures in turn (a curve of object references: block, ball, star,
// walker, half a second each, round and round); "Banner" a legacy
// Animation whose looping clip scrolls its cube's picture to the right and
// back by its material's texture offset (one curve naming the material by
// its index) while another holds the texture's scale. "Tip", a ball that
// is a child of the rod's Animator (which keeps its skeleton without
// Transforms) named after one of its bones, is placed where that bone is
// every frame: it rides the swaying rod's bend.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Classes/Sample/SampleModelLookup.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
struct SignalBannerFrame
{
    std::string sprite;
    bool ownMaterial = false;
    float offsetX = -1, scaleX = -1;
    bool tip = false;
    Vector3f tipAt, tipLocal;
};
std::map<int, SignalBannerFrame> g_SignalBanner;

// In the frame's skinning step, after the animation passes.
void RecordTheSignAndBanner()
{
    RunSkinningForRenderPass();
    SignalBannerFrame seen;
    if (Velmo::GameObject* face = FindLoadedGameObject("Signal Face"))
        if (auto* renderer = face->QueryComponent<SpriteRenderer>())
            if (Sprite* sprite = renderer->GetSprite().Dereference())
                seen.sprite = sprite->GetName();
    if (Velmo::GameObject* banner = FindLoadedGameObject("Banner"))
        if (auto* renderer = banner->QueryComponent<Renderer>())
            if (Material* material = PPtr<Material>::FromInstanceID(renderer->GetMaterial(0)))
            {
                seen.ownMaterial = std::string(material->GetName()) != "Banner Material";
                const FastPropertyName tex = FastPropertyName::FromString("_MainTex");
                seen.offsetX = material->GetTextureOffset(tex).x;
                seen.scaleX = material->GetTextureScale(tex).x;
            }
    if (Velmo::GameObject* tip = FindLoadedGameObject("Tip"))
    {
        seen.tip = true;
        seen.tipAt = tip->GetTransform()->GetPosition();
        seen.tipLocal = tip->GetTransform()->GetLocalPosition();
    }
    g_SignalBanner[GetTimeManager()->GetFrameCount()] = seen;
}

double SignClock()
{
    return PlatformHost::Current()->Now();
}

class SampleSignalBannerTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene("HumanoidSample");
        Host().UseSteppedClock();
        TimeManager::SetClockOverrideForTesting(&SignClock);
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        g_SignalBanner.clear();
        GetPlayerServices().runSkinning = &RecordTheSignAndBanner;
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        WholePlayerTest::TearDown();
    }
};

TEST_F(SampleSignalBannerTest, TheSignShowsItsPicturesInTurnRoundAndRound)
{
    Host().SetFrameLimit(260);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_EQ(log.Text().find("Exception"), std::string::npos) << log.Text();
    ASSERT_GE(g_SignalBanner.size(), 250u) << log.Text();
    // Each change of picture: the frame and the picture it turns to.
    std::vector<std::pair<int, std::string>> changes;
    std::string before;
    for (const auto& [frame, seen] : g_SignalBanner)
    {
        SCOPED_TRACE(frame);
        EXPECT_FALSE(seen.sprite.empty()) << "the sign always shows a picture";
        if (seen.sprite != before)
            changes.emplace_back(frame, seen.sprite);
        before = seen.sprite;
    }
    const std::vector<std::string> order = {"Block", "Ball", "Star", "Walker"};
    ASSERT_GE(changes.size(), 8u);
    for (size_t i = 0; i < changes.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(changes[i].second, order[i % order.size()]) << "in turn, and round again";
        if (i > 0)
        {
            EXPECT_NEAR(changes[i].first - changes[i - 1].first, 15, 1)
                << "half a second each (30 frames a second)";
        }
    }
}

TEST_F(SampleSignalBannerTest, TheBannerScrollsRightAndBackByItsMaterialsTextureOffset)
{
    Host().SetFrameLimit(260);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_GE(g_SignalBanner.size(), 250u) << log.Text();
    float highest = 0;
    int highestFrame = 0;
    std::vector<int> backAtTheStart;
    for (const auto& [frame, seen] : g_SignalBanner)
    {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(seen.ownMaterial) << "the clip writes the renderer's own copy of the material";
        EXPECT_NEAR(seen.scaleX, 0.5f, 1e-4f) << "half the picture's width shown";
        EXPECT_GE(seen.offsetX, -1e-4f);
        EXPECT_LE(seen.offsetX, 0.5f + 1e-4f);
        if (frame <= 120 && seen.offsetX > highest)
        {
            highest = seen.offsetX;
            highestFrame = frame;
        }
        if (frame > 40 && seen.offsetX < 0.01f)
            backAtTheStart.push_back(frame);
    }
    EXPECT_NEAR(highest, 0.5f, 0.01f);
    EXPECT_NEAR(highestFrame, 31, 2) << "right for a second";
    ASSERT_FALSE(backAtTheStart.empty());
    EXPECT_NEAR(backAtTheStart.front(), 61, 2) << "and back in the next";
}

TEST_F(SampleSignalBannerTest, TheRodsTipBallFollowsItsBoneAsTheRodSways)
{
    Host().SetFrameLimit(150);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_GE(g_SignalBanner.size(), 140u) << log.Text();
    float lowX = 1e9f, highX = -1e9f;
    for (const auto& [frame, seen] : g_SignalBanner)
    {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(seen.tip);
        lowX = std::min(lowX, seen.tipAt.x);
        highX = std::max(highX, seen.tipAt.x);
        // The bone is 0.3 above the rod's own bone, 0.3 above the root: it
        // swings round that, never far from 0.6 up.
        EXPECT_GT(seen.tipAt.y, 0.45f);
        EXPECT_LT(seen.tipAt.y, 0.65f);
        // The level puts it at the rod's foot; the Animator puts it at its
        // bone, 0.6 above the rod's root.
        EXPECT_NEAR(seen.tipLocal.y, 0.6f, 0.01f) << "placed by the Animator, not where the level put it";
    }
    EXPECT_GT(highX - lowX, 0.1f) << "it sways with the rod";
}

// As the player draws them (30 frames a second on the stepped clock): the
// sign's middle and corner in each picture's colours (their own, the
// sprite material drawing them unlit), and the banner the same when its
// scroll comes back to where it started, different half way.
TEST(SampleSignalBannerPictureTest, TheSignsPicturesAndTheBannersScrollAsThePlayerDrawsThem)
{
    PlayerFolder folder("velmo-sample-signal-banner", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    // The sign's middle, and below a row across the banner, as fractions
    // of the frame (the camera shows 2.6 units' height from y -0.25 to
    // 2.35).
    const float signX = 0.8135f, signY = 0.0769f;
    // A point inside the sign's upper right corner: the block fills it,
    // the round pictures leave the sky behind it.
    const float cornerX = signX + 0.026f, cornerY = signY - 0.046f;
    struct Case
    {
        int frames;
        std::vector<int> middle, corner;
    };
    const std::vector<int> white = {255, 255, 255}, sky = {51, 56, 77};
    // Half a second (15 frames) a picture: the block, the ball, the star,
    // the walker's face, and the block again.
    for (const Case& c : {Case{7, white, white}, Case{22, white, sky}, Case{37, {250, 210, 60}, sky},
                          Case{52, {110, 190, 90}, sky}, Case{67, white, white}})
    {
        SCOPED_TRACE(c.frames);
        const PlayerFrame frame = folder.RunForFrameOnTheSteppedClock(
            {"-scene", "HumanoidSample", "-frames", std::to_string(c.frames)});
        ASSERT_TRUE(frame.read) << frame.output;
        const std::vector<int> middle = frame.At(signX, signY), corner = frame.At(cornerX, cornerY);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(middle[size_t(k)], c.middle[size_t(k)], 12) << "the middle's channel " << k;
            EXPECT_NEAR(corner[size_t(k)], c.corner[size_t(k)], 12) << "the corner's channel " << k;
        }
    }
    auto bannerRow = [&](int frames)
    {
        const PlayerFrame frame = folder.RunForFrameOnTheSteppedClock(
            {"-scene", "HumanoidSample", "-frames", std::to_string(frames)});
        std::vector<int> row;
        for (float fx = 0.225f; fx < 0.30f; fx += 0.005f)
            for (int v : frame.At(fx, 0.969f))
                row.push_back(v);
        return row;
    };
    const std::vector<int> start = bannerRow(2), half = bannerRow(32), again = bannerRow(62);
    EXPECT_EQ(start, again) << "back where it started after two seconds";
    EXPECT_NE(start, half) << "scrolled half the picture's width";
}
} // namespace
