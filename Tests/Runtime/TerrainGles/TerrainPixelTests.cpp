// Terrains on both OpenGL ES devices against reviewed references (tolerance
// 3 per channel): six splats near with the base map far, and two
// neighbouring terrains of different detail stitched along their edge.
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Tests/Runtime/GfxDeviceGles/EngineOnGlesTarget.h"
#include "Tests/Runtime/Terrain/TerrainTestData.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
// Renders one or more hilly terrains into a 64 x 64 target and compares the pixels with a stored
// image for the device under test. SetUp creates the camera without placing it, so a test adds its
// terrains, calls Look and then ExpectReference. AddTerrain needs data that is already awake,
// because it enables the terrain at once. The fixture owns the terrains, and TearDown disables
// them all before the device goes away.
class TerrainOnEachDevice : public EngineOnGlesTarget
{
protected:
    enum
    {
        kSize = 64,
    };
    TerrainOnEachDevice() : EngineOnGlesTarget(kSize) {}

    void SetUp() override
    {
        EngineOnGlesTarget::SetUp();
        if (HasFatalFailure() || !m_Device)
            return;
        Velmo::GameObject* go = MakeTestGameObject("camera", true);
        m_CameraTransform = go->GetTransform();
        m_Camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        m_Camera->SetClearFlags(kCameraClearSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.3f, 0.5f, 1));
        m_Camera->SetFov(60);
        m_Camera->SetNear(0.5f);
        m_Camera->SetFar(1000);
        m_Camera->SetTargetBuffers(nullptr, 1, &m_Color, m_Depth);
    }
    void TearDown() override
    {
        // All terrains are disabled before any is destroyed, since neighbours have been given
        // pointers to each other.
        for (auto& terrain : m_Terrains)
            terrain->OnDisable();
        m_Terrains.clear();
        EngineOnGlesTarget::TearDown();
    }

    // The position is set before OnEnable, so the terrain starts out in its final place. The
    // returned pointer is owned by m_Terrains and stays valid as more terrains are added, because
    // the vector moves only the unique_ptrs.
    TerrainInstance* AddTerrain(TerrainData* data, const Vector3f& position)
    {
        Velmo::GameObject* go = MakeTestGameObject("terrain", true);
        go->GetTransform()->SetLocalPosition(position);
        m_Terrains.push_back(std::make_unique<TerrainInstance>(go));
        TerrainInstance* terrain = m_Terrains.back().get();
        terrain->SetTerrainData(data);
        terrain->OnEnable();
        return terrain;
    }

    void Look(const Vector3f& position, const Vector3f& euler)
    {
        m_CameraTransform->SetLocalPosition(position);
        m_CameraTransform->SetLocalEulerAngles(euler);
    }

    // Fails on any text logged while rendering as well as on a pixel mismatch. The suffix follows
    // the parameter: 2 reads the "_es2" image, otherwise "_es3".
    void ExpectReference(const char* name)
    {
        LogCapture log;
        RenderAllCameras();
        EXPECT_EQ(log.Text(), "");
        const std::vector<uint8_t> pixels = ReadTarget(true);
        const std::string reference =
            std::string("Terrain/") + name + (GetParam() == 2 ? "_es2" : "_es3") + ".png";
        EXPECT_TRUE(MatchesReferenceImage(reference, pixels.data(), kSize, kSize, 3));
    }

    Camera* m_Camera = nullptr;
    Transform* m_CameraTransform = nullptr;
    std::vector<std::unique_ptr<TerrainInstance>> m_Terrains;
};

// Heights stay between 3000 and 15000, so the cast to int16_t cannot overflow. The function
// depends only on the sample position and accepts any x, which lets a second terrain continue the
// same hills.
int16_t Hills(int x, int z)
{
    return int16_t(9000 + 6000 * std::sin(x * 0.09) * std::cos(z * 0.07));
}

TEST_P(TerrainOnEachDevice, SixSplatsNearAndTheBaseMapFar)
{
    TerrainData* data = MakeTerrainData(3, Hills, Vector3f(1, 30, 1));
    const uint8_t colours[6][3] = {{200, 60, 40},  {60, 180, 60},  {50, 80, 200},
                                   {220, 200, 60}, {150, 60, 170}, {240, 240, 240}};
    for (const auto& c : colours)
        AddSplat(*data, MakeSolidTexture(8, c[0], c[1], c[2], 255), 8);
    // Six bands along x, one splat each: bands 0-3 in the first map's
    // channels, 4 and 5 in the second's.
    const int a = 32;
    // Integer division maps 32 columns to six bands of five or six columns: 0 to 5 give band 0,
    // column 6 gives 36 / 32 = 1 and column 31 gives 186 / 32 = 5.
    auto band = [](int column) { return std::min(column * 6 / a, 5); };
    // Each texel has one full channel across the two maps together, so exactly one splat covers
    // it. Band 2 is 0xFF << 16 here and zero in the second map; band 5 is zero here and 0xFF << 8
    // there.
    Texture2D* first = MakeAlphaMap(a,
                                    [&](int column, int)
                                    {
                                        const int b = band(column);
                                        return b < 4 ? 0xFFu << (8 * b) : 0u;
                                    });
    Texture2D* second = MakeAlphaMap(a,
                                     [&](int column, int)
                                     {
                                         const int b = band(column);
                                         return b >= 4 ? 0xFFu << (8 * (b - 4)) : 0u;
                                     });
    // The maps and both resolutions are in place before AwakeAfterLoad, and the order of the maps
    // must follow the order in which the splats were added.
    data->GetSplatDatabase().GetAlphaTextures() = {PPtr<Texture2D>(first), PPtr<Texture2D>(second)};
    data->GetSplatDatabase().SetAlphamapResolution(a);
    data->GetSplatDatabase().SetBaseMapResolution(64);
    data->AwakeAfterLoad(0);
    TerrainInstance* terrain = AddTerrain(data, Vector3f(0, 0, 0));
    // Seen from z -25, the terrain runs from 25 to about 153 units ahead, so a distance of 90
    // leaves both the splats and the base map in view.
    terrain->SetBasemapDistance(90);
    Look(Vector3f(64, 45, -25), Vector3f(30, 0, 0));
    ExpectReference("six_splats_base_map_far");
}

TEST_P(TerrainOnEachDevice, TwoNeighboursStitchAlongTheirEdge)
{
    TerrainData* left = MakeTerrainData(3, Hills, Vector3f(1, 30, 1));
    // The offset of 128 matches the right terrain's position: its column 0 evaluates Hills(128,
    // z), the height where the left one ends, so the two surfaces meet.
    TerrainData* right = MakeTerrainData(
        3, [](int x, int z) { return Hills(x + 128, z); }, Vector3f(1, 30, 1));
    AddSplat(*left, MakeSolidTexture(8, 90, 160, 70, 255), 8);
    AddSplat(*right, MakeSolidTexture(8, 170, 140, 90, 255), 8);
    left->AwakeAfterLoad(0);
    right->AwakeAfterLoad(0);
    TerrainInstance* a = AddTerrain(left, Vector3f(0, 0, 0));
    TerrainInstance* b = AddTerrain(right, Vector3f(128, 0, 0));
    // Each side has to be told about the other. `b` lies towards positive x from `a` and goes in
    // the third place; `a` goes in the first place for `b`.
    a->SetNeighbors(nullptr, nullptr, b, nullptr);
    b->SetNeighbors(a, nullptr, nullptr, nullptr);
    // Unequal error limits make the left terrain finer than the right one, so their edges differ
    // in detail and the stitching has something to close. The camera below looks along the seam at
    // x 128.
    a->SetHeightmapPixelError(2);
    b->SetHeightmapPixelError(12);
    Look(Vector3f(128, 70, -40), Vector3f(35, 0, 0));
    ExpectReference("two_neighbours_stitched");
}

// Runs each test once per device, with names ending in Gles2 or Gles3.
INSTANTIATE_TEST_SUITE_P(Devices, TerrainOnEachDevice, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
