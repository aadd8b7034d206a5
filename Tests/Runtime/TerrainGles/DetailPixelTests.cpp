// Terrain details on both OpenGL ES devices against reviewed references
// (tolerance 3 per channel): waving grass and billboard grass from a
// texture, and small detail meshes, over a flat terrain.
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Tests/Runtime/GfxDeviceGles/EngineOnGlesTarget.h"
#include "Tests/Runtime/Terrain/TerrainTestData.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace
{
// Draws a small meadow with terrain details into a 96 x 96 target and compares the pixels with a
// stored image for the device under test. SetUp aims a camera at the target, MakeMeadow builds
// awake terrain data, Show puts it in the scene and ExpectReference renders and compares. A test
// has to call them in that order, since Show enables the terrain with the data as it then stands.
// The terrain lives in m_Terrain and is disabled before the base fixture tears down the device.
class DetailsOnEachDevice : public EngineOnGlesTarget
{
protected:
    enum
    {
        kSize = 96,
    };
    DetailsOnEachDevice() : EngineOnGlesTarget(kSize) {}

    void SetUp() override
    {
        EngineOnGlesTarget::SetUp();
        // Leaves m_Camera and m_Terrain null when the base could not set up a device; TearDown
        // copes with that.
        if (HasFatalFailure() || !m_Device)
            return;
        Velmo::GameObject* go = MakeTestGameObject("camera", true);
        // Patches are 8 units deep and rows 0 and 1 are empty, so the details begin at z 16, two
        // units in front of the camera.
        go->GetTransform()->SetLocalPosition(Vector3f(32, 4, 14));
        go->GetTransform()->SetLocalEulerAngles(Vector3f(20, 0, 0));
        m_Camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        m_Camera->SetClearFlags(kCameraClearSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBAf(0.55f, 0.7f, 0.9f, 1));
        m_Camera->SetFov(60);
        m_Camera->SetNear(0.3f);
        m_Camera->SetFar(500);
        m_Camera->SetTargetBuffers(nullptr, 1, &m_Color, m_Depth);
    }
    void TearDown() override
    {
        // Null when the test has already dropped its terrain or never showed one. OnDisable has to
        // run while the device still exists, so the base TearDown comes last.
        if (m_Terrain)
            m_Terrain->OnDisable();
        m_Terrain.reset();
        EngineOnGlesTarget::TearDown();
    }

    // A 64 x 64 flat terrain with 8 x 8 patches of 8 x 8 samples, every
    // sample of the patch rows from z 2 on holding `count` objects of each
    // given prototype.
    // With packWhileLoading the terrain data is read as on the loading
    // thread, its preloaded atlas list naming the prototypes' textures.
    TerrainData* MakeMeadow(std::vector<DetailPrototype> prototypes, int count, bool packWhileLoading = false)
    {
        TerrainData* data = MakeTerrainData(
            2, [](int, int) { return int16_t(2000); }, Vector3f(1, 30, 1));
        AddSplat(*data, MakeSolidTexture(8, 110, 90, 60, 255), 8);
        DetailDatabase& details = data->GetDetailDatabase();
        details.GetPrototypes() = prototypes;
        details.SetPatchCount(8);
        details.SetPatchSamples(8);
        for (int z = 0; z < 8; ++z)
            for (int x = 0; x < 8; ++x)
            {
                // Patches are appended with x running fastest, so patch (x, z) sits at index z * 8
                // + x and the first 16 are the empty ones.
                DetailPatch patch;
                for (size_t l = 0; l < prototypes.size(); ++l)
                    patch.layerIndices.push_back(uint8_t(l));
                // One block of 64 counts per layer, one block after the other: two prototypes give
                // 128 entries. Counts are bytes, so `count` must stay within 255.
                patch.numberOfObjects.assign(prototypes.size() * 64, z >= 2 ? uint8_t(count) : uint8_t(0));
                details.GetPatches().push_back(patch);
            }
        if (packWhileLoading)
        {
            for (const DetailPrototype& p : prototypes)
                details.GetPreloadTextureAtlasData().push_back(p.prototypeTexture);
            // The join comes straight away, so the data is never touched by two threads at once.
            // The atlas must exist before AwakeAfterLoad below runs, which shows that ThreadAwake
            // packed it.
            std::thread loading([data] { data->ThreadAwake(); });
            loading.join();
            EXPECT_NE(details.GetAtlas(), nullptr) << "packed on the loading thread";
        }
        data->AwakeAfterLoad(packWhileLoading ? 3 : 0);
        return data;
    }

    // A 16 x 16 texture of upright blades, two columns wide with two clear columns between them.
    // The height varies by column: column 1 is opaque in rows 0 to 12, column 5 in rows 0 to 13
    // and column 9 in rows 0 to 9. Clear texels keep the blade colour and differ only in alpha.
    // The top byte of `rgb` must be zero, as alpha is or-ed into it.
    static Texture2D* GrassBlades(uint32_t rgb)
    {
        return MakeAlphaMap(16,
                            [rgb](int column, int row)
                            {
                                const bool blade =
                                    (column % 4 == 1 || column % 4 == 2) && row < 14 - (column % 5);
                                return rgb | ((blade ? 255u : 0u) << 24);
                            });
    }

    // Expects data that is already awake. A terrain shown earlier must be disabled and reset
    // first, because the assignment would destroy it without a call to OnDisable.
    void Show(TerrainData* data)
    {
        Velmo::GameObject* go = MakeTestGameObject("terrain", true);
        m_Terrain = std::make_unique<TerrainInstance>(go);
        m_Terrain->SetTerrainData(data);
        m_Terrain->SetDetailObjectDistance(40);
        m_Terrain->OnEnable();
    }

    // Any text logged during the render fails the test, even if the image matches. Each device has
    // its own reference, for example "Terrain/detail_meshes_es2.png" for parameter 2.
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
    std::unique_ptr<TerrainInstance> m_Terrain;
};

// Waving grass and pale billboard grass; drawn the same whether their atlas
// was packed at first use or on the loading thread.
TEST_P(DetailsOnEachDevice, WavingAndBillboardGrass)
{
    // Both passes compare against the same reference image, so a difference caused by where the
    // atlas was packed shows up as a failure.
    for (const bool packWhileLoading : {false, true})
    {
        SCOPED_TRACE(packWhileLoading ? "atlas packed while loading" : "atlas packed at first use");
        DetailPrototype waving;
        waving.prototypeTexture = PPtr<Texture2D>(GrassBlades(70u | (170u << 8) | (60u << 16)));
        waving.renderMode = 2;
        waving.minWidth = 0.6f;
        waving.maxWidth = 1.0f;
        waving.minHeight = 0.5f;
        waving.maxHeight = 0.9f;
        // Pale billboard blades, tinted yellow by their colours.
        DetailPrototype billboard = waving;
        // The copy keeps the size range of the waving grass; only texture, mode and healthy colour
        // differ.
        billboard.prototypeTexture = PPtr<Texture2D>(GrassBlades(230u | (230u << 8) | (220u << 16)));
        billboard.renderMode = 0;
        billboard.healthyColor = TerrainColor(0.9f, 0.8f, 0.3f, 1);
        Show(MakeMeadow({waving, billboard}, 1, packWhileLoading));
        ExpectReference("grass_waving_and_billboard");
        const DetailRenderer* details = m_Terrain->GetRendererSets()[0].details;
        ASSERT_NE(details, nullptr);
        // The two modes are the renderMode values set above. Counting visible patches after the
        // render proves that each kind has more than four in view, which an image match alone
        // would not tell.
        for (int mode : {0, 2})
        {
            int visible = 0;
            for (const auto& entry : details->GetPatches(mode))
                visible += entry.second.visible;
            EXPECT_GT(visible, 4) << "mode " << mode;
        }
        // Without this the next pass would replace an enabled terrain. After the last pass it
        // leaves m_Terrain null, so TearDown skips it.
        m_Terrain->OnDisable();
        m_Terrain.reset();
    }
}

TEST_P(DetailsOnEachDevice, DetailMeshes)
{
    // A small pyramid of four faces, turned and scaled per object.
    Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
    mesh->Reset();
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    // The base is a unit square centred on the origin at y 0, so an object stands on the ground,
    // with its tip 0.8 above.
    const Vector3f v[5] = {Vector3f(-0.5f, 0, -0.5f), Vector3f(0.5f, 0, -0.5f), Vector3f(0.5f, 0, 0.5f),
                           Vector3f(-0.5f, 0, 0.5f), Vector3f(0, 0.8f, 0)};
    const Vector2f uv[5] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1),
                            Vector2f(0.5f, 0.5f)};
    // Each side joins two base corners to the tip, vertex 4; there is no bottom face. The faces
    // share their vertices, so a corner has a single normal for the two sides that meet there.
    const uint32_t tri[12] = {0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0};
    mesh->SetVertices(v, 5);
    mesh->SetUv(0, uv, 5);
    mesh->SetTriangles(tri, 12, 0, kPrimitiveTriangles);
    mesh->RecalculateNormals();
    Velmo::GameObject* rock = MakeTestGameObject("Rock", false);
    static_cast<MeshFilter*>(AddComponent(*rock, MeshFilter::kClassID, nullptr, nullptr))
        ->SetSharedMesh(mesh);
    auto* renderer =
        static_cast<MeshRenderer*>(AddComponent(*rock, MeshRenderer::kClassID, nullptr, nullptr));
    Material* material = Material::CreateWithShader(FindShaderByName("Diffuse"), 0);
    material->SetTexture(FastPropertyName::FromString("_MainTex"), MakeSolidTexture(8, 150, 140, 130, 255));
    // The slot has to exist before SetMaterial can fill index 0.
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(0, material->GetInstanceID());
    DetailPrototype rocks;
    rocks.prototype = PPtr<Velmo::GameObject>(rock);
    // Takes the shape from the `rock` object, where the grass prototypes supply a texture instead.
    rocks.usePrototypeMesh = 1;
    rocks.renderMode = 1;
    rocks.minWidth = 0.5f;
    rocks.maxWidth = 1.2f;
    rocks.minHeight = 0.5f;
    rocks.maxHeight = 1.2f;
    rocks.healthyColor = TerrainColor(0.6f, 0.6f, 0.65f, 1);
    rocks.dryColor = TerrainColor(0.5f, 0.45f, 0.4f, 1);
    // One object in every second sample.
    TerrainData* data = MakeMeadow({rocks}, 1);
    // Runs before Show, so the terrain is enabled with the thinned counts. Of 64 samples the 32
    // with an even index keep one object; empty patches stay empty.
    for (DetailPatch& patch : data->GetDetailDatabase().GetPatches())
        for (size_t i = 0; i < patch.numberOfObjects.size(); ++i)
            patch.numberOfObjects[i] = patch.numberOfObjects[i] != 0 && i % 2 == 0 ? 1 : 0;
    Show(data);
    ExpectReference("detail_meshes");
}

// The parameter is the major version of OpenGL ES; ExpectReference picks the image suffix by it.
INSTANTIATE_TEST_SUITE_P(Devices, DetailsOnEachDevice, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
