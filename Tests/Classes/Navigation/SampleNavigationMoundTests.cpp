// The navigation sample's mound through the player's own start-up: its
// NavMesh names a terrain's heights besides its own detail ("Yard Mound
// Heights", 8 x 2 units of the lower yard's left end: a plateau 0.4 above
// the yard, a slope, and a low part 1.2 below it). Where the terrain is
// nearer the walker's probe than the baked surface (the plateau), a point
// on the mesh stands at the terrain's height; elsewhere (over the low part,
// beside the mound, the rest of the yards) at the baked surface (0.1 above
// the yards' tops, as the bake voxelised them).
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshQuery.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerServices.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
struct MoundPoint
{
    float x, z;
    float height; // what the mesh gives a walker there
};
const MoundPoint kMoundPoints[] = {
    {1.0f, 1.0f, 0.4f},  // the plateau
    {2.5f, 1.5f, 0.4f},  // its far end
    {6.5f, 1.0f, 0.1f},  // over the low part: the baked surface
    {12.0f, 1.0f, 0.1f}, // the lower yard beyond the mound
    {1.0f, 4.0f, 0.1f},  // beside it, off its 2 units' depth
    {8.0f, 13.0f, 0.1f}, // the upper yard
};

void (*g_MoundRunSkinning)() = nullptr;
bool g_MoundAsked = false;
std::vector<float> g_MoundHeights;
std::vector<bool> g_MoundFound;

void AskTheMound()
{
    if (g_MoundRunSkinning)
        g_MoundRunSkinning();
    NavMeshManager* manager = NavMeshManager::GetIfExists();
    if (!manager || !manager->GetQuery())
        return;
    if (g_MoundAsked)
        return;
    g_MoundAsked = true;
    const nav::NavMeshQuery& query = *manager->GetQuery();
    const nav::QueryFilter filter;
    const float extents[3] = {0.5f, 2.0f, 0.5f};
    for (const MoundPoint& p : kMoundPoints)
    {
        const float at[3] = {p.x, 0.0f, p.z};
        nav::PolyRef ref = 0;
        float nearest[3] = {};
        bool over = false;
        const bool found =
            nav::Succeeded(query.FindNearestPoly(at, extents, filter, &ref, nearest, &over)) && ref != 0;
        float height = -100;
        const bool hasHeight = found && nav::Succeeded(query.GetPolyHeight(ref, at, &height));
        g_MoundFound.push_back(found && hasHeight);
        g_MoundHeights.push_back(height);
    }
}

class SampleNavigationMoundTest : public BuiltGamePlayerTest
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        StartOnScene("NavigationSample");
        Host().UseSteppedClock();
        ASSERT_NO_FATAL_FAILURE(UseBuiltPlayerData());
        g_MoundAsked = false;
        g_MoundHeights.clear();
        g_MoundFound.clear();
        g_MoundRunSkinning = GetPlayerServices().runSkinning;
        GetPlayerServices().runSkinning = &AskTheMound;
    }
};

TEST_F(SampleNavigationMoundTest, TheMeshGivesTheTerrainsHeightWhereItIsNearerTheWalker)
{
    Host().SetFrameLimit(30);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_FALSE(log.Contains("Creating NavMesh failed")) << log.Text();
    ASSERT_TRUE(g_MoundAsked);
    ASSERT_EQ(g_MoundHeights.size(), std::size(kMoundPoints));
    for (size_t i = 0; i < g_MoundHeights.size(); ++i)
    {
        const MoundPoint& p = kMoundPoints[i];
        SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.z));
        ASSERT_TRUE(g_MoundFound[i]) << "on the mesh";
        EXPECT_NEAR(g_MoundHeights[i], p.height, 0.05f);
    }
}
} // namespace
