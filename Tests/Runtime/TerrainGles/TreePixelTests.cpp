// Terrain trees on both OpenGL ES devices against reviewed references
// (tolerance 3 per channel): mesh trees near the camera, a tree halfway
// through the cross-fade band, batched billboards far away, and the
// imposter atlas their pictures come from.
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TreeBatchNode.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Textures/RenderTexture.h"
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
// Two crossing quads of half width w from height y0 to y1, appended.
void AddCross(std::vector<Vector3f>& v, std::vector<Vector3f>& n, std::vector<Vector2f>& uv,
              std::vector<uint32_t>& tri, float w, float y0, float y1)
{
    // The first quad lies in the plane z = 0 and the second in x = 0, so the cross shows some
    // width from every horizontal direction.
    for (int axis = 0; axis < 2; ++axis)
    {
        // Indices count on from what the buffers already hold, so several calls can share one
        // vertex set: in MakeTreePrefab the trunk uses vertices 0 to 7 and the crown 8 to 15.
        const uint32_t base = uint32_t(v.size());
        for (int corner = 0; corner < 4; ++corner)
        {
            // Corners go round the quad as (-w, y0), (w, y0), (w, y1), (-w, y1). The triangles
            // 0-1-2 and 0-2-3 below depend on that order.
            const float s = corner == 0 || corner == 3 ? -w : w;
            const float y = corner < 2 ? y0 : y1;
            v.push_back(axis == 0 ? Vector3f(s, y, 0) : Vector3f(0, y, s));
            n.push_back(axis == 0 ? Vector3f(0, 0.5f, -1) : Vector3f(-1, 0.5f, 0));
            uv.push_back(Vector2f(corner == 0 || corner == 3 ? 0.0f : 1.0f, corner < 2 ? 0.0f : 1.0f));
        }
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            tri.push_back(base + i);
    }
}

// Fixture for the tree tests, run with parameter 2 or 3. SetUp aims a camera at the offscreen
// target, AddForest builds an enabled terrain, Look places the camera and ExpectReference renders
// and compares. The tree lists and the atlas are inspected after that render, through TreesOf.
class TreesOnEachDevice : public EngineOnGlesTarget
{
protected:
    enum
    {
        kSize = 96,
    };
    TreesOnEachDevice() : EngineOnGlesTarget(kSize) {}

    void SetUp() override
    {
        EngineOnGlesTarget::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so it has to be
        // tested here before the target's buffers are used.
        if (HasFatalFailure() || !m_Device)
            return;
        Velmo::GameObject* go = MakeTestGameObject("camera", true);
        m_CameraTransform = go->GetTransform();
        m_Camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        m_Camera->SetClearFlags(kCameraClearSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBAf(0.55f, 0.7f, 0.9f, 1));
        m_Camera->SetFov(60);
        m_Camera->SetNear(0.3f);
        m_Camera->SetFar(1000);
        m_Camera->SetTargetBuffers(nullptr, 1, &m_Color, m_Depth);
    }
    void TearDown() override
    {
        // Undoes the OnEnable of AddForest while the device still exists; the terrains are then
        // destroyed before the base class tears down.
        for (auto& terrain : m_Terrains)
            terrain->OnDisable();
        m_Terrains.clear();
        EngineOnGlesTarget::TearDown();
    }

    // A tree 6 high: a brown trunk and a green crown whose texture's
    // corners are cut out by the alpha test, one material each.
    Velmo::GameObject* MakeTreePrefab()
    {
        std::vector<Vector3f> v, n;
        std::vector<Vector2f> uv;
        std::vector<uint32_t> trunk, crown;
        // The crown starts at 1.5, below the trunk's top at 2.5, so the two overlap by one unit
        // and no gap shows between them.
        AddCross(v, n, uv, trunk, 0.3f, 0, 2.5f);
        AddCross(v, n, uv, crown, 1.6f, 1.5f, 6);
        Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
        mesh->Reset();
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        mesh->SetVertices(v.data(), int(v.size()));
        mesh->SetNormals(n.data(), int(n.size()));
        mesh->SetUv(0, uv.data(), int(uv.size()));
        // Submesh 1 must exist before its triangles are set. The submesh order, trunk then crown,
        // has to match the material slots 0 (bark) and 1 (leaves) on the renderer.
        mesh->SetSubMeshCount(2, false);
        mesh->SetTriangles(trunk.data(), int(trunk.size()), 0, kPrimitiveTriangles);
        mesh->SetTriangles(crown.data(), int(crown.size()), 1, kPrimitiveTriangles);
        mesh->RecalculateBounds();
        Shader* shader = FindShaderByName("Nature/Tree Soft Occlusion");
        Material* bark = Material::CreateWithShader(shader, 0);
        bark->SetTexture(FastPropertyName::FromString("_MainTex"), MakeSolidTexture(8, 110, 70, 40, 255));
        Material* leaves = Material::CreateWithShader(shader, 0);
        Texture2D* crownTexture = MakeAlphaMap(16,
                                               [](int column, int row)
                                               {
                                                   // 7.5 is the middle of the 16 texels. The middle of
                                                   // an edge, column 0 and row 7, gives 56.25 + 0.25 =
                                                   // 56.5 and stays opaque; a corner gives 112.5 and is
                                                   // cut out.
                                                   const float dx = column - 7.5f, dy = row - 7.5f;
                                                   const uint32_t a = dx * dx + dy * dy < 60 ? 255u : 0u;
                                                   return 40u | (140u << 8) | (50u << 16) | (a << 24);
                                               });
        leaves->SetTexture(FastPropertyName::FromString("_MainTex"), crownTexture);
        Velmo::GameObject* go = MakeTestGameObject("Test Tree", false);
        static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr))
            ->SetSharedMesh(mesh);
        auto* renderer =
            static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
        renderer->SetMaterialCount(2);
        renderer->SetMaterial(0, bark->GetInstanceID());
        renderer->SetMaterial(1, leaves->GetInstanceID());
        return go;
    }

    // A flat 128 x 128 terrain of one splat with the trees at the given
    // normalised (x, z) spots.
    TerrainInstance* AddForest(const std::vector<Vector2f>& spots)
    {
        // Raw heights run from 3000 to 3160 in steps of 40 and repeat every five samples, so the
        // ground is nearly level but not constant.
        TerrainData* data = MakeTerrainData(
            3, [](int x, int z) { return int16_t(3000 + 40 * ((x + z) % 5)); }, Vector3f(1, 30, 1));
        AddSplat(*data, MakeSolidTexture(8, 120, 150, 80, 255), 8);
        TreePrototype prototype;
        prototype.prefab = PPtr<Velmo::GameObject>(MakeTreePrefab());
        data->GetTreeDatabase().GetPrototypes().push_back(prototype);
        int i = 0;
        for (const Vector2f& spot : spots)
        {
            TreeInstance tree;
            tree.position = TerrainVector3(spot.x, 0, spot.y);
            // Widths repeat after 3 trees and heights after 4, so a combination of the two recurs
            // only after 12. Tree 0 has both scales at 1, which keeps the single cross-fading tree
            // at its prefab size.
            tree.widthScale = 1 + 0.1f * float(i % 3);
            tree.heightScale = 1 + 0.15f * float(i % 4);
            tree.color.r = tree.color.g = tree.color.b = tree.color.a = 255;
            tree.lightmapColor.r = tree.lightmapColor.g = tree.lightmapColor.b = tree.lightmapColor.a = 255;
            data->GetTreeDatabase().GetInstances().push_back(tree);
            ++i;
        }
        data->AwakeAfterLoad(0);
        // The instances were stored with height 0, so this has to follow both the filling of the
        // list and the awakening of the data.
        data->GetTreeDatabase().UpdateInstanceHeights();
        Velmo::GameObject* go = MakeTestGameObject("terrain", true);
        // The fixture owns the instance through a unique_ptr, so the raw pointer returned stays
        // valid when more terrains are added, until TearDown clears the list.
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

    void ExpectPixels(const char* name, const std::vector<uint8_t>& pixels, int width, int height)
    {
        // Each device has its own picture: "mesh_trees" is compared with
        // Terrain/mesh_trees_es2.png or Terrain/mesh_trees_es3.png.
        const std::string reference =
            std::string("Terrain/") + name + (GetParam() == 2 ? "_es2" : "_es3") + ".png";
        EXPECT_TRUE(MatchesReferenceImage(reference, pixels.data(), width, height, 3));
    }

    void ExpectReference(const char* name)
    {
        // Capturing starts before the render and is checked right after it, so a warning logged
        // while drawing fails the test even if the picture matches.
        LogCapture log;
        RenderAllCameras();
        EXPECT_EQ(log.Text(), "");
        ExpectPixels(name, ReadTarget(true), kSize, kSize);
    }

    TreeRenderer* TreesOf(TerrainInstance& terrain)
    {
        // Null when the terrain has no renderer set, hence the ASSERT_NE in the callers. The first
        // set is enough here because the fixture makes one camera.
        return terrain.GetRendererSets().empty() ? nullptr : terrain.GetRendererSets()[0].trees;
    }

    Camera* m_Camera = nullptr;
    Transform* m_CameraTransform = nullptr;
    std::vector<std::unique_ptr<TerrainInstance>> m_Terrains;
};

std::vector<Vector2f> Row(int count, float z, float x0, float dx)
{
    std::vector<Vector2f> spots;
    // Odd trees stand 0.03 further back, which is 3.84 units on the 128 wide terrain, so that
    // neighbours do not form one flat line.
    for (int i = 0; i < count; ++i)
        spots.push_back(Vector2f(x0 + dx * float(i), z + 0.03f * float(i % 2)));
    return spots;
}

TEST_P(TreesOnEachDevice, MeshTreesNearTheCamera)
{
    // The trees stand at x 44.8 to 80.6 and z 38.4 or 42.2, at most about 35 units from the camera
    // in plan and so well inside the billboard distance of 80.
    TerrainInstance* terrain = AddForest(Row(5, 0.3f, 0.35f, 0.07f));
    terrain->SetTreeBillboardDistance(80);
    Look(Vector3f(64, 8, 10), Vector3f(10, 0, 0));
    ExpectReference("mesh_trees");
    TreeRenderer* trees = TreesOf(*terrain);
    ASSERT_NE(trees, nullptr);
    EXPECT_EQ(trees->GetMeshTrees().size(), 5u);
    EXPECT_TRUE(trees->GetIndividualBillboards().empty());
}

TEST_P(TreesOnEachDevice, ATreeHalfwayThroughTheCrossFadeIsSquashedTowardsItsBillboard)
{
    // Camera looking along +z from z 10: the tree at z 38 is 28 away, halfway
    // through the band from 20 to 36 (billboard 20, cross-fade 16) is 28.
    TerrainInstance* terrain = AddForest({Vector2f(0.5f, 38.0f / 128)});
    terrain->SetTreeBillboardDistance(20);
    terrain->SetTreeCrossFadeLength(16);
    Look(Vector3f(60, 5, 10), Vector3f(5, 20, 0));
    ExpectReference("cross_fading_tree");
    TreeRenderer* trees = TreesOf(*terrain);
    ASSERT_NE(trees, nullptr);
    // A tree inside the band still counts as a mesh tree, so it must be in this list.
    ASSERT_EQ(trees->GetMeshTrees().size(), 1u);
}

TEST_P(TreesOnEachDevice, FarTreesAreBatchedBillboardsFromTheImposterAtlas)
{
    std::vector<Vector2f> spots;
    // Ten columns and six rows; i / 10 is an integer division that gives row 0 to 5. The nearest
    // row is at z 70.4, about 80 units in front of the camera and far beyond the billboard
    // distance of 15.
    for (int i = 0; i < 60; ++i)
        spots.push_back(Vector2f(0.2f + 0.6f * float(i % 10) / 9.0f, 0.55f + 0.35f * float(i / 10) / 5.0f));
    TerrainInstance* terrain = AddForest(spots);
    terrain->SetTreeBillboardDistance(15);
    // With no cross-fade band, none of these trees can be left partly a mesh, which the empty mesh
    // list below relies on.
    terrain->SetTreeCrossFadeLength(0);
    Look(Vector3f(64, 25, -10), Vector3f(15, 0, 0));
    ExpectReference("billboard_trees");
    TreeRenderer* trees = TreesOf(*terrain);
    ASSERT_NE(trees, nullptr);
    EXPECT_TRUE(trees->GetMeshTrees().empty());
    EXPECT_EQ(trees->GetVisibleBatches().size(), 1u);
    // The atlas: one image of the tree as the camera sees it, 128 x 256
    // for a tree about half as wide as high.
    RenderTexture* atlas = trees->GetImposter()->GetTexture();
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->GetImageWidth(), 128);
    // CaptureScreenshot takes no texture argument, so the atlas has to be the active target before
    // the read. The buffer holds 128 x 256 pixels of four bytes.
    SetActiveRenderTexture(atlas, 0, -1, 0);
    std::vector<uint8_t> pixels(128 * 256 * 4);
    ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, 128, 256, pixels.data()));
    FlipRowsRGBA(pixels, 128, 256);
    ExpectPixels("tree_imposter_atlas", pixels, 128, 256);
    // Moving without turning keeps the images; a turn of 0.1 degree redraws them.
    const int renders = trees->GetImposter()->GetRenderCount();
    Look(Vector3f(70, 25, -12), Vector3f(15, 0, 0));
    RenderAllCameras();
    EXPECT_EQ(trees->GetImposter()->GetRenderCount(), renders);
    // 0.11 lies just above the 0.1 degree limit; the position is the same as in the step before,
    // so the turn alone causes the redraw.
    Look(Vector3f(70, 25, -12), Vector3f(15, 0.11f, 0));
    RenderAllCameras();
    EXPECT_EQ(trees->GetImposter()->GetRenderCount(), renders + 1);
    // Switching to linear colour space makes the next update recreate the
    // atlas at the same size and redraw it.
    const InstanceID before = trees->GetImposter()->GetTexture()->GetInstanceID();
    // The query is global state. It is reset straight after the render and before the next check,
    // so no later test sees linear colour space.
    SetActiveColorSpaceQuery([]() { return 1; });
    RenderAllCameras();
    SetActiveColorSpaceQuery(nullptr);
    RenderTexture* after = trees->GetImposter()->GetTexture();
    EXPECT_NE(after->GetInstanceID(), before);
    // Looking the old ID up again gives null only if the object is really gone, so this catches an
    // atlas that was replaced but leaked.
    EXPECT_EQ(PPtr<RenderTexture>::FromInstanceID(before).Dereference(), nullptr)
        << "the old atlas is deleted";
    EXPECT_EQ(after->GetImageWidth(), 128);
    EXPECT_EQ(after->GetImageHeight(), 256);
    // One redraw came from the turn and one from the recreated atlas.
    EXPECT_EQ(trees->GetImposter()->GetRenderCount(), renders + 2);
}

// The parameter also picks the suffix of the reference pictures in ExpectPixels, so a new value
// needs its own suffix there and its own name here.
INSTANTIATE_TEST_SUITE_P(Devices, TreesOnEachDevice, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
