// The Terrain script component and its native instance through the managed
// API: defaults, the managed value winning over the instance's copy, the
// instance kept across disable and freed on destroy, the active terrains,
// and addresses handed back by scripts: only live instances made here are
// taken, a destroyed neighbour counts as none; reconnecting a terrain that
// has lost its data.
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Terrain.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using VelmoEngine::Terrain;

std::string Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const nabrix::ManagedException& e)
    {
        return static_cast<System::Object*>(e.Get())->klass->name;
    }
    return "nothing";
}

// The terrain manager comes with the TerrainData class.
struct TerrainApiTest : ScriptTestFixture
{
    TerrainApiTest() { m_PreRegisterMoreClasses = &PreRegisterEngineClass_TerrainData; }
};

TEST_F(TerrainApiTest, DefaultsAndTheManagedValueWinning)
{
    Terrain* terrain = AddScript<Terrain>(*MakeGameObject("Terrain"));
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->get_treeDistance(), 5000.0f);
    EXPECT_NE(terrain->m_TerrainInstance, nullptr) << "reading a setting makes the instance";
    EXPECT_EQ(terrain->get_basemapDistance(), 1000.0f);
    EXPECT_EQ(terrain->get_lightmapIndex(), -1);
    EXPECT_EQ(terrain->get_lightmapSize(), 1024);
    EXPECT_TRUE(terrain->get_castShadows());
    terrain->set_splatmapDistance(500);
    EXPECT_EQ(terrain->get_basemapDistance(), 500.0f);
    TerrainInstance* instance = static_cast<TerrainInstance*>(terrain->m_TerrainInstance);
    terrain->set_detailObjectDensity(2);
    EXPECT_EQ(instance->GetDetailObjectDensity(), 1.0f);
    EXPECT_EQ(terrain->get_detailObjectDensity(), 2.0f);
    terrain->set_lightmapSize(512);
    EXPECT_EQ(terrain->get_lightmapSize(), 512);
    EXPECT_EQ(instance->GetLightmapSize(), 1024);
    terrain->ShiftLightmapIndex(2);
    EXPECT_EQ(terrain->get_lightmapIndex(), 1);
}

TEST_F(TerrainApiTest, TheInstanceOutlivesDisablingAndGoesWithTheComponent)
{
    Terrain* terrain = AddScript<Terrain>(*MakeGameObject("Terrain"));
    void* instance = terrain->get_InstanceObject();
    EXPECT_EQ(Terrain::get_activeTerrain().Get(), terrain);
    EXPECT_EQ(Terrain::get_activeTerrains()->get_Length(), 1);
    terrain->set_enabled(false);
    EXPECT_EQ(Terrain::get_activeTerrain().Get(), nullptr);
    EXPECT_EQ(Terrain::get_activeTerrains()->get_Length(), 0) << "an empty array, not null";
    terrain->set_enabled(true);
    EXPECT_EQ(terrain->m_TerrainInstance, instance);
    VelmoEngine::Object::DestroyImmediate(terrain);
    EXPECT_EQ(terrain->m_TerrainInstance, nullptr);
    EXPECT_FALSE(TerrainInstance::IsLive(static_cast<TerrainInstance*>(instance)));
}

// Reconnecting: an active terrain whose data is gone is only disabled (the
// others with theirs stay as they are: the sample scene's tiles).
TEST_F(TerrainApiTest, ReconnectingDisablesATerrainWithoutData)
{
    Terrain* terrain = AddScript<Terrain>(*MakeGameObject("Terrain"));
    void* instance = terrain->get_InstanceObject();
    ASSERT_EQ(Terrain::get_activeTerrains()->get_Length(), 1);
    Terrain::ReconnectTerrainData();
    EXPECT_EQ(Terrain::get_activeTerrains()->get_Length(), 0);
    EXPECT_EQ(Terrain::get_activeTerrain().Get(), nullptr);
    EXPECT_EQ(terrain->m_TerrainInstance, instance) << "disabled, not destroyed";
    Terrain::ReconnectTerrainData();
    EXPECT_EQ(Terrain::get_activeTerrains()->get_Length(), 0) << "a disabled terrain is not brought back";
}

TEST_F(TerrainApiTest, OnlyLiveInstancesMadeHereAreTaken)
{
    Terrain* terrain = AddScript<Terrain>(*MakeGameObject("Terrain"));
    Terrain* other = AddScript<Terrain>(*MakeGameObject("Other"));
    void* mine = terrain->get_InstanceObject();
    terrain->SetNeighbors(other, nullptr, nullptr, nullptr);
    TerrainInstance* native = static_cast<TerrainInstance*>(mine);
    EXPECT_EQ(native->GetNeighbor(0), other->m_TerrainInstance);
    VelmoEngine::Object::DestroyImmediate(other);
    EXPECT_FALSE(TerrainInstance::IsLive(native->GetNeighbor(0))) << "a destroyed neighbour is no instance";

    int64_t notAnInstance = 0x1234;
    terrain->set_InstanceObject(&notAnInstance);
    EXPECT_EQ(Raised([&] { terrain->get_treeDistance(); }), "ArgumentException");
    EXPECT_EQ(Raised([&] { terrain->Flush(); }), "ArgumentException");
    terrain->set_InstanceObject(mine);
    EXPECT_EQ(Raised([&] { terrain->Flush(); }), "nothing");
}
} // namespace
