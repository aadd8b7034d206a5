// The right half of the cloth sample through the player's own start-up in
// this process: a balloon (a closed sphere of cloth) hung on a hook by a
// two-way attachment keeps its shape under its pressure and collides with
// itself; a hammock slung between two pegs by tearable attachments (two-way
// at the left peg, one-way at the right) is stretched by its own weight
// until most of them let go and it hangs by a few particles; a second cape,
// whose limits are biased along its skinned normals, is made (the sample's
// reference pictures show it). On the left a "Bubble", the built-in sphere
// (its seams' vertices drawn apart from the particles they share) as a
// pressurised, tearable cloth, hangs on a "Thorn" and tears open at its
// foot under its pressure and weight: the torn triangles are drawn with the
// new particles' render vertices. The balloon breathes: an Animator on it
// plays a loop that swells its pressure from 1.5 to 3.5 and back every two
// seconds, which the cloth hands on to the kit as it comes. The wind dies
// on the flag: after three seconds of waving its legacy Animation ("Flag
// Lull", clamped for ever) turns its cloth off, and the flag hangs still,
// asleep.
#include "Platform/Host/PlatformHost.h"
#include "Platform/PhysX/NxCloth.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{
struct ClothSeen
{
    int frames = 0;
    // Attached particles of the hammock on its first frame and its last.
    NxU32 hammockFirst = 0, hammockLast = 0;
    NxU32 balloonFlags = 0;
    NxU32 balloonAttached = 0;
    // The balloon's narrowest extent over the run (its width at start: 1).
    float balloonNarrowest = std::numeric_limits<float>::infinity();
    // The lowest the hammock's particles came on the last frame.
    float hammockLowest = 0;
    bool capeRightSeen = false;
    // The bubble: its particles and triangles on the first frame and the
    // last, whether it draws from render arrays of its own (the sphere's
    // seams) and the first frame a drawn index named no render vertex.
    NxU32 bubbleParticlesFirst = 0, bubbleParticlesLast = 0;
    uint32_t bubbleIndicesFirst = 0, bubbleIndicesLast = 0, bubbleRenderIndicesLast = 0;
    bool bubbleRenderArrays = false;
    int bubbleBadIndexFrame = 0;
    // The balloon on each frame: its component's pressure, the kit's, and
    // its width across the view.
    struct Breath
    {
        float pressure = 0, kitPressure = 0, width = 0, thickness = 0, bending = 0;
        NxU32 flags = 0;
    };
    std::map<int, Breath> balloon;
    // The flag on each frame: its component on, the kit cloth asleep, and
    // how far its particles moved since the frame before.
    struct Lull
    {
        bool enabled = false, sleeping = false;
        float moved = 0;
    };
    std::map<int, Lull> flag;
    std::vector<NxVec3> flagBefore;
};
ClothSeen g_Cloth;

std::vector<NxVec3> Positions(const NxCloth& cloth)
{
    std::vector<NxVec3> positions(cloth.getNumberOfParticles());
    if (!positions.empty())
        cloth.getPositions(positions.data(), sizeof(NxVec3));
    return positions;
}

void WatchTheCloth()
{
    RunSkinningForRenderPass();
    ++g_Cloth.frames;
    std::vector<Object*> cloths;
    Object::FindObjectsOfType(InteractiveCloth::kClassID, &cloths);
    for (Object* o : cloths)
    {
        auto* cloth = static_cast<InteractiveCloth*>(o);
        const NxCloth* kit = cloth->GetNxCloth();
        if (kit == nullptr)
            continue;
        const std::string name = cloth->GetGameObject().GetName();
        const std::vector<NxVec3> positions = Positions(*kit);
        if (name == "Hammock")
        {
            if (g_Cloth.frames == 1)
                g_Cloth.hammockFirst = kit->getNbAttachedParticles();
            g_Cloth.hammockLast = kit->getNbAttachedParticles();
            g_Cloth.hammockLowest = std::numeric_limits<float>::infinity();
            for (const NxVec3& p : positions)
                g_Cloth.hammockLowest = std::min(g_Cloth.hammockLowest, p.y);
        }
        if (name == "Bubble")
        {
            if (g_Cloth.frames == 1)
            {
                g_Cloth.bubbleParticlesFirst = kit->getNumberOfParticles();
                g_Cloth.bubbleIndicesFirst = cloth->m_NumIndices;
            }
            g_Cloth.bubbleParticlesLast = kit->getNumberOfParticles();
            g_Cloth.bubbleIndicesLast = cloth->m_NumIndices;
            g_Cloth.bubbleRenderIndicesLast = cloth->m_NumRenderIndices;
            g_Cloth.bubbleRenderArrays = cloth->m_RenderIndicesSource == &cloth->m_RenderIndices;
            for (uint32_t i = 0; i < cloth->m_NumRenderIndices && i < cloth->m_RenderIndices.size(); ++i)
                if (cloth->m_RenderIndices[i] >= cloth->m_NumRenderVertices &&
                    g_Cloth.bubbleBadIndexFrame == 0)
                    g_Cloth.bubbleBadIndexFrame = g_Cloth.frames;
        }
        if (name == "Flag")
        {
            ClothSeen::Lull& lull = g_Cloth.flag[g_Cloth.frames];
            lull.enabled = cloth->GetEnabled();
            lull.sleeping = kit->isSleeping();
            for (size_t i = 0; i < positions.size() && i < g_Cloth.flagBefore.size(); ++i)
            {
                const NxVec3 &a = positions[i], &b = g_Cloth.flagBefore[i];
                lull.moved =
                    std::max(lull.moved, std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                                                   (a.z - b.z) * (a.z - b.z)));
            }
            g_Cloth.flagBefore = positions;
        }
        if (name == "Balloon")
        {
            g_Cloth.balloonFlags = kit->getFlags();
            g_Cloth.balloonAttached = kit->getNbAttachedParticles();
            NxVec3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
            for (const NxVec3& p : positions)
            {
                lo = NxVec3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
                hi = NxVec3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
            }
            if (!positions.empty())
                g_Cloth.balloonNarrowest =
                    std::min({g_Cloth.balloonNarrowest, hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
            ClothSeen::Breath& breath = g_Cloth.balloon[g_Cloth.frames];
            breath.pressure = cloth->GetPressure();
            breath.kitPressure = kit->getPressure();
            breath.width = hi.x - lo.x;
            breath.thickness = kit->getThickness();
            breath.bending = kit->getBendingStiffness();
            breath.flags = kit->getFlags();
        }
    }
    std::vector<Object*> skinned;
    Object::FindObjectsOfType(SkinnedCloth::kClassID, &skinned);
    for (Object* o : skinned)
        if (static_cast<SkinnedCloth*>(o)->GetGameObject().GetName() == std::string("Caped Right") &&
            static_cast<SkinnedCloth*>(o)->GetNxCloth() != nullptr)
            g_Cloth.capeRightSeen = true;
}

double ClothSampleClock()
{
    return PlatformHost::Current()->Now();
}

class SampleClothPartsTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        StartOnScene("ClothSample");
        Host().UseSteppedClock();
        TimeManager::SetClockOverrideForTesting(&ClothSampleClock);
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        g_Cloth = ClothSeen();
        GetPlayerServices().runSkinning = &WatchTheCloth;
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        WholePlayerTest::TearDown();
    }
};

TEST_F(SampleClothPartsTest, TheBalloonKeepsItsShapeAndTheHammockTearsOffItsPegs)
{
    Host().SetFrameLimit(120);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_GE(g_Cloth.frames, 119);
    EXPECT_FALSE(log.Contains("createCloth")) << log.Text();
    // The balloon: pressure and self-collision on, held by the hook, and
    // never squashed below most of its width (a sphere of radius 0.5).
    EXPECT_NE(g_Cloth.balloonFlags & NX_CLF_PRESSURE, 0u);
    EXPECT_NE(g_Cloth.balloonFlags & NX_CLF_SELFCOLLISION, 0u);
    EXPECT_GT(g_Cloth.balloonAttached, 0u);
    EXPECT_GT(g_Cloth.balloonNarrowest, 0.7f);
    // The hammock: held along both pegs at first; by the end most of its
    // attachments have let go, a few still hold, and its free part hangs
    // well below the pegs (at y -0.4).
    EXPECT_GT(g_Cloth.hammockFirst, 2 * g_Cloth.hammockLast);
    EXPECT_GT(g_Cloth.hammockLast, 0u);
    EXPECT_LT(g_Cloth.hammockLowest, -1.5f);
    EXPECT_TRUE(g_Cloth.capeRightSeen);
    // The bubble tore: new particles where it split, its triangles renamed
    // to them, every drawn index naming a render vertex.
    EXPECT_TRUE(g_Cloth.bubbleRenderArrays) << "the sphere's seams give it render arrays of its own";
    EXPECT_GT(g_Cloth.bubbleParticlesLast, g_Cloth.bubbleParticlesFirst) << "the bubble never tore";
    EXPECT_EQ(g_Cloth.bubbleRenderIndicesLast, g_Cloth.bubbleIndicesLast);
    EXPECT_GE(g_Cloth.bubbleIndicesLast, g_Cloth.bubbleIndicesFirst);
    EXPECT_EQ(g_Cloth.bubbleBadIndexFrame, 0) << "a drawn triangle named a vertex that is not drawn";
}

TEST_F(SampleClothPartsTest, TheBalloonBreathesByItsAnimatorsPressureCurve)
{
    Host().SetFrameLimit(150);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Cloth")) << "no setting refused: " << log.Text();
    ASSERT_GE(g_Cloth.balloon.size(), 140u);
    // Every frame the kit has the pressure the component has, and the
    // settings the level stores stay as they were while the pressure moves.
    float lowest = 10, highest = 0;
    int highestFrame = 0, lowestAfter = 0;
    for (const auto& [frame, breath] : g_Cloth.balloon)
    {
        SCOPED_TRACE(frame);
        EXPECT_NEAR(breath.kitPressure, breath.pressure, 1e-5f);
        EXPECT_NEAR(breath.thickness, 0.04f, 1e-5f);
        EXPECT_NEAR(breath.bending, 0.3f, 1e-5f);
        EXPECT_NE(breath.flags & NX_CLF_PRESSURE, 0u);
        EXPECT_NE(breath.flags & NX_CLF_SELFCOLLISION, 0u);
        EXPECT_NE(breath.flags & NX_CLF_BENDING, 0u);
        EXPECT_GE(breath.pressure, 1.5f - 1e-3f);
        EXPECT_LE(breath.pressure, 3.5f + 1e-3f);
        lowest = std::min(lowest, breath.pressure);
        if (frame <= 60 && breath.pressure > highest)
        {
            highest = breath.pressure;
            highestFrame = frame;
        }
        if (frame > 40 && frame <= 80 && breath.pressure < 1.51f && lowestAfter == 0)
            lowestAfter = frame;
    }
    EXPECT_NEAR(highest, 3.5f, 0.01f);
    EXPECT_NEAR(lowest, 1.5f, 0.01f);
    // 30 frames a second: full after a second, empty again after two.
    EXPECT_NEAR(highestFrame, 31, 2);
    EXPECT_NEAR(lowestAfter, 61, 2);
    // It swells with its breath: wider a while after its fullest than a
    // while after its emptiest.
    auto widthAround = [&](int from, int to)
    {
        float sum = 0;
        int n = 0;
        for (int f = from; f <= to; ++f)
            if (auto it = g_Cloth.balloon.find(f); it != g_Cloth.balloon.end())
            {
                sum += it->second.width;
                ++n;
            }
        return n > 0 ? sum / float(n) : 0.0f;
    };
    EXPECT_GT(widthAround(95, 105), widthAround(125, 135) + 0.01f)
        << widthAround(95, 105) << " " << widthAround(125, 135);
}

// As the player draws it: more of the balloon's red, up right, a while
// after its fullest breath (frame 91) than a while after its emptiest.
TEST(SampleClothBalloonPictureTest, TheBalloonSwellsAndShrinksAsThePlayerDrawsIt)
{
    PlayerFolder folder("velmo-sample-cloth-balloon", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    auto red = [&](int frames)
    {
        const PlayerFrame frame =
            folder.RunForFrameOnTheSteppedClock({"-scene", "ClothSample", "-frames", std::to_string(frames)});
        EXPECT_TRUE(frame.read) << frame.output;
        int n = 0;
        if (!frame.read)
            return n;
        for (float fy = 0.0f; fy < 0.40f; fy += 0.003f)
            for (float fx = 0.78f; fx < 1.0f; fx += 0.002f)
            {
                const std::vector<int> p = frame.At(fx, fy);
                n += p[0] > 120 && p[0] > p[1] + 60 && p[0] > p[2] + 60;
            }
        return n;
    };
    const int full = red(100), empty = red(130);
    EXPECT_GT(empty, 200) << "the balloon is there";
    EXPECT_GT(full, empty + empty / 50) << full << " " << empty;
}

TEST_F(SampleClothPartsTest, TheFlagHangsStillOnceItsClipTurnsItsClothOff)
{
    Host().SetFrameLimit(200);
    LogCapture log;
    EXPECT_EQ(RunPlayer(), 0) << log.Text();
    ASSERT_GE(g_Cloth.flag.size(), 190u);
    // The frame the clip turns the cloth off: about three seconds in (30
    // frames a second; the clip's clock starts with the level's load).
    int off = 0;
    for (const auto& [frame, lull] : g_Cloth.flag)
        if (!lull.enabled && off == 0)
            off = frame;
    ASSERT_GT(off, 50);
    ASSERT_LT(off, 100);
    float movedBefore = 0;
    for (const auto& [frame, lull] : g_Cloth.flag)
    {
        SCOPED_TRACE(frame);
        if (frame > 5 && frame < off)
        {
            EXPECT_TRUE(lull.enabled);
            EXPECT_FALSE(lull.sleeping);
            movedBefore = std::max(movedBefore, lull.moved);
        }
        if (frame >= off)
        {
            EXPECT_FALSE(lull.enabled) << "clamped for ever: off for good";
        }
        if (frame > off + 1)
        {
            EXPECT_TRUE(lull.sleeping) << "put to sleep";
            EXPECT_LT(lull.moved, 1e-5f) << "still";
        }
    }
    EXPECT_GT(movedBefore, 0.01f) << "it waved before";
}

// As the player draws it: the flag (left of the middle, up) changes from
// frame to frame while it waves, and not at all once its clip has turned
// its cloth off.
TEST(SampleClothFlagPictureTest, TheFlagWavesThenHangsStillAsThePlayerDrawsIt)
{
    PlayerFolder folder("velmo-sample-cloth-flag", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    auto flag = [&](int frames)
    {
        const PlayerFrame frame =
            folder.RunForFrameOnTheSteppedClock({"-scene", "ClothSample", "-frames", std::to_string(frames)});
        EXPECT_TRUE(frame.read) << frame.output;
        std::vector<int> pixels;
        for (float fy = 0.13f; frame.read && fy < 0.50f; fy += 0.01f)
            for (float fx = 0.27f; fx < 0.39f; fx += 0.005f)
                for (int v : frame.At(fx, fy))
                    pixels.push_back(v);
        return pixels;
    };
    EXPECT_NE(flag(20), flag(40)) << "waving";
    EXPECT_EQ(flag(150), flag(190)) << "still";
}
} // namespace
