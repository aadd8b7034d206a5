// Terrain details without a drawing device: the prototypes' templates and
// atlas, the patch meshes' placement (dithering, the 12,500-object cap,
// determinism, the render modes) and the detail renderer's patch caches.
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Terrain/TerrainTestData.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace
{
// Each test gets a new sloping terrain, fills its detail database with prototypes and patches, and
// looks at what is built from them. Prototypes are first made ready, which maps their templates
// into a shared atlas and clears the dirty flag; patch geometry is then counted or built for one
// render mode at a time. The renderer tests sit one level higher and check which patches are kept
// around a camera. Edits made directly to the prototype or patch lists need the database marked
// dirty afterwards, which SetPatch does as its last step.
struct DetailTest : testing::Test
{
    void SetUp() override
    {
        StartAllEngineClasses();
        data = MakeTerrainData(
            2, [](int x, int z) { return int16_t(1000 + 30 * x + 20 * z); }, Vector3f(1, 32.766f, 1));
    }
    void TearDown() override { CleanupEngine(); }

    // The reference points into the prototype vector and holds until the next AddGrass, whose
    // push_back may move the elements. The red value lets a test tell one texture from another
    // inside the atlas.
    DetailPrototype& AddGrass(int mode, uint8_t r = 200)
    {
        DetailPrototype p;
        p.prototypeTexture = PPtr<Texture2D>(MakeSolidTexture(8, r, 180, 60, 255, false));
        p.renderMode = mode;
        data->GetDetailDatabase().GetPrototypes().push_back(p);
        return data->GetDetailDatabase().GetPrototypes().back();
    }
    // One patch of samples x samples, each layer's counts from the function.
    void SetPatch(int samples, std::vector<uint8_t> layers,
                  const std::function<int(int layer, int sx, int sz)>& count)
    {
        DetailDatabase& details = data->GetDetailDatabase();
        details.SetPatchCount(1);
        details.SetPatchSamples(samples);
        DetailPatch patch;
        patch.layerIndices = layers;
        // Counts are stored layer by layer, then row by row in z, with x running fastest: index =
        // layer * samples * samples + sz * samples + sx. With 4 samples, sample (1, 2) of layer 0
        // is entry 9. A count is kept in one byte, so the function must stay within 0 to 255.
        for (size_t l = 0; l < layers.size(); ++l)
            for (int sz = 0; sz < samples; ++sz)
                for (int sx = 0; sx < samples; ++sx)
                    patch.numberOfObjects.push_back(uint8_t(count(int(l), sx, sz)));
        // The list is replaced, not extended, so calling this again leaves a single patch,
        // matching the patch count of 1.
        details.GetPatches() = {patch};
        details.SetDirty();
    }
    // Comparing bytes demands bit-for-bit equal positions, with no tolerance for rounding.
    static std::vector<uint8_t> VertexBytes(const Mesh& mesh)
    {
        std::vector<Vector3f> v;
        mesh.GetVertices(v);
        std::vector<uint8_t> bytes(v.size() * sizeof(Vector3f));
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!v.empty())
            std::memcpy(bytes.data(), v.data(), bytes.size());
        return bytes;
    }
    TerrainData* data = nullptr;
};

// With one object wanted on each of the 64 samples, density 0.5 leaves the 32 samples of the
// higher thresholds. At four vertices and six indices an object that makes 128 and 192.
TEST_F(DetailTest, HalfDensityPlacesOneObjectWhereTheDitherThresholdIs33OrMore)
{
    AddGrass(2);
    SetPatch(8, {0}, [](int, int, int) { return 1; });
    DetailDatabase& details = data->GetDetailDatabase();
    details.EnsurePrototypesReady();
    int vertices = 0, indices = 0;
    details.CountPatchGeometry(0, 0, 2, 0.5f, vertices, indices);
    EXPECT_EQ(vertices, 4 * 32) << "half of the 8 x 8 block";
    EXPECT_EQ(indices, 6 * 32);
    // The same variables are passed again without being cleared: the counts are set by the call,
    // not added to, or this would come to 384 vertices.
    details.CountPatchGeometry(0, 0, 2, 1.0f, vertices, indices);
    EXPECT_EQ(vertices, 4 * 64) << "density 1: one on every sample";
    Mesh* mesh = details.CreatePatchMesh(0, 0, 2, 64, 64, 0.5f);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 4u * 32);
    // Objects stand on the samples of threshold 33 and more: columns 1, 3,
    // 5 and 7 of row 0 (thresholds 33, 41, 35, 43).
    std::vector<Vector2f> uv1;
    // The second uv set holds an object's place on the terrain from 0 to 1. The single patch
    // covers the whole terrain, so multiplying by 8 gives the sample.
    mesh->GetUvs(1, uv1);
    std::vector<int> rowZero;
    // Steps of four visit one vertex per object. Row 0 is the first eighth in y, and truncation
    // drops the offset within a sample: 0.19 * 8 = 1.52 is column 1.
    for (size_t i = 0; i < uv1.size(); i += 4)
        if (uv1[i].y < 1.0f / 8)
            rowZero.push_back(int(uv1[i].x * 8));
    EXPECT_EQ(rowZero, (std::vector<int>{1, 3, 5, 7}));
    // A mode without any objects gives a null mesh, not an empty one, so callers have to test for
    // it.
    EXPECT_EQ(details.CreatePatchMesh(0, 0, 1, 64, 64, 0.5f), nullptr) << "nothing of mode 1";
}

// The renderer drops patches it no longer needs and builds them again later. Grass would jump
// about if a rebuild placed it differently, so the placement must not depend on earlier builds.
TEST_F(DetailTest, PatchMeshesAreTheSameOnEveryBuild)
{
    AddGrass(2);
    // The counts run from 0 to 3, so empty samples and samples with several objects both take
    // part.
    SetPatch(8, {0}, [](int, int sx, int sz) { return (sx * 3 + sz) % 4; });
    DetailDatabase& details = data->GetDetailDatabase();
    // Nothing has called EnsurePrototypesReady here, and the mesh is expected all the same.
    Mesh* first = details.CreatePatchMesh(0, 0, 2, 64, 64, 1);
    Mesh* second = details.CreatePatchMesh(0, 0, 2, 64, 64, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(VertexBytes(*first), VertexBytes(*second));
    // Objects stand on the ground.
    std::vector<Vector3f> v;
    first->GetVertices(v);
    std::vector<Vector2f> uv1;
    first->GetUvs(1, uv1);
    // Vertex 0 is a bottom corner, so its y is the ground height itself at the place its second uv
    // names.
    EXPECT_NEAR(v[0].y, data->GetHeightmap().GetInterpolatedHeight(uv1[0].x, uv1[0].y), 1e-4f);
}

TEST_F(DetailTest, APatchMeshStopsAt12500ObjectsOfFourVertices)
{
    AddGrass(2);
    AddGrass(2, 90);
    // One layer alone asks for 16 * 16 * 200 = 51,200 objects. The cap of 12,500 is reached in its
    // 63rd sample, and nothing is left for the second layer.
    SetPatch(16, {0, 1}, [](int, int, int) { return 200; });
    DetailDatabase& details = data->GetDetailDatabase();
    details.EnsurePrototypesReady();
    int vertices = 0, indices = 0;
    details.CountPatchGeometry(0, 0, 2, 1, vertices, indices);
    EXPECT_EQ(vertices, 50000);
    EXPECT_EQ(indices, 6 * 12500) << "the second layer adds nothing";
    // The built mesh is held to the same numbers as the count, since both have to stop at the same
    // object.
    Mesh* mesh = details.CreatePatchMesh(0, 0, 2, 64, 64, 1);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 50000u);
    EXPECT_EQ(mesh->GetTotalIndexCount(), 6 * 12500);
}

TEST_F(DetailTest, UnusablePrototypesContributeNothing)
{
    struct Case
    {
        const char* what;
        // The change is a function, so the objects a case needs are made when its turn comes and
        // not while the table is set up.
        std::function<void(DetailPrototype&)> make;
    };
    const Case cases[] = {
        {"a mesh prototype of two materials",
         [](DetailPrototype& p)
         {
             Velmo::GameObject* go = MakeTestGameObject("Rock", false);
             Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
             mesh->Reset();
             const Vector3f v[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
             const Vector2f uv[3] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)};
             const uint32_t tri[3] = {0, 1, 2};
             mesh->SetVertices(v, 3);
             mesh->SetUv(0, uv, 3);
             mesh->SetTriangles(tri, 3, 0, kPrimitiveTriangles);
             static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr))
                 ->SetSharedMesh(mesh);
             auto* renderer =
                 static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
             // Mesh, uvs and filter are complete, which leaves the number of materials as the
             // reason for refusal. Both slots hold the same material: it is the count that
             // matters, not whether they differ.
             renderer->SetMaterialCount(2);
             Material* m = Material::CreateWithString("Shader \"Test/Rock\" { SubShader { Pass { } } }", 0);
             renderer->SetMaterial(0, m->GetInstanceID());
             renderer->SetMaterial(1, m->GetInstanceID());
             p.prototype = PPtr<Velmo::GameObject>(go);
             p.usePrototypeMesh = 1;
             p.renderMode = 1;
         }},
        {"a mesh prototype without its object", [](DetailPrototype& p) { p.usePrototypeMesh = 1; }},
        {"grass without its texture", [](DetailPrototype& p) { p.renderMode = 1; }},
    };
    for (const Case& c : cases)
    {
        DetailPrototype p;
        c.make(p);
        DetailDatabase& details = data->GetDetailDatabase();
        // Assigning the list drops the previous case's prototype. SetPatch follows and marks the
        // database dirty, so the templates are worked out anew for this one.
        details.GetPrototypes() = {p};
        SetPatch(4, {0}, [](int, int, int) { return 3; });
        details.EnsurePrototypesReady();
        EXPECT_TRUE(details.GetPrototypes()[0].templateVertices.empty()) << c.what;
        // All three modes are tried, because a prototype that turned up under another mode than
        // its own would otherwise go unnoticed.
        for (int mode = 0; mode < 3; ++mode)
            EXPECT_EQ(details.CreatePatchMesh(0, 0, mode, 64, 64, 1), nullptr) << c.what;
    }
}

TEST_F(DetailTest, GrassGetsTheQuadWithUvsInItsAtlasRectangle)
{
    AddGrass(2, 250);
    AddGrass(0, 20);
    DetailDatabase& details = data->GetDetailDatabase();
    details.EnsurePrototypesReady();
    ASSERT_NE(details.GetAtlas(), nullptr);
    const std::vector<DetailPrototype>& prototypes = details.GetPrototypes();
    ASSERT_EQ(prototypes[0].templateVertices.size(), 4u);
    EXPECT_EQ(prototypes[0].templateTriangles, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(prototypes[0].templateColors[0].r, 160);
    EXPECT_EQ(prototypes[0].templateColors[1].a, 255);
    // Each quad's uvs cover its own part of the atlas; the parts do not overlap.
    const Vector2f a0 = prototypes[0].templateUvs[0], a2 = prototypes[0].templateUvs[2];
    const Vector2f b0 = prototypes[1].templateUvs[0], b2 = prototypes[1].templateUvs[2];
    EXPECT_GT(a2.x - a0.x, 0);
    EXPECT_GT(a2.y - a0.y, 0);
    EXPECT_LE(a2.x, 1);
    // Two rectangles are apart when one lies wholly to one side of the other on at least one axis.
    // Touching edges are allowed.
    EXPECT_TRUE(b0.x >= a2.x || b2.x <= a0.x || b0.y >= a2.y || b2.y <= a0.y);
    // The atlas holds each texture's colour inside its rectangle.
    Texture2D* atlas = details.GetAtlas();
    const int w = atlas->GetImageWidth(), h = atlas->GetImageHeight();
    const uint8_t* pixels = atlas->GetImageData();
    ASSERT_NE(pixels, nullptr);
    // The middle of the rectangle is sampled, well away from its edges, where a neighbour or a
    // border could show.
    const int px = int((a0.x + a2.x) / 2 * w), py = int((a0.y + a2.y) / 2 * h);
    // Alpha is byte 0 of a texel, so red is byte 1. The limit of 240 leaves some room below the
    // 250 put in, yet the second texture's 20 could not pass.
    EXPECT_GE(pixels[4 * (py * w + px) + 1], 240) << "ARGB: red of the first texture";
    // Rebuilding maps the template again, not on top of the mapped values.
    details.SetDirty();
    details.EnsurePrototypesReady();
    // Mapping twice would shrink the rectangle: a corner taken from 1 to 0.5 would go on to 0.25.
    EXPECT_EQ(details.GetPrototypes()[0].templateUvs[2].x, a2.x);
}

// A terrain read on the loading thread with its preloaded atlas list packs
// the atlas there (no instance identifier yet, nothing uploaded); the first
// use on the main thread takes it in with the very uvs and pixels a
// main-thread pack gives. An empty list, or an entry that is not a texture,
// leaves the packing to the main thread.
TEST_F(DetailTest, APreloadedAtlasIsPackedOnTheLoadingThreadAndTakenInAtFirstUse)
{
    AddGrass(2, 250);
    AddGrass(0, 20);
    DetailDatabase& details = data->GetDetailDatabase();
    details.EnsurePrototypesReady();
    // A copy, so the main-thread result stays as it was for comparison with each case.
    const std::vector<DetailPrototype> packedHere = details.GetPrototypes();
    Texture2D* reference = details.GetAtlas();
    std::vector<Texture2D*> textures;
    for (const DetailPrototype& p : details.GetPrototypes())
        textures.push_back(p.prototypeTexture.Dereference());
    struct Case
    {
        const char* name;
        int entries; // of the prototypes' textures; -1 lists a mesh instead
        bool packedWhileLoading;
    } cases[] = {
        {"every prototype's texture", 2, true},
        {"an empty list", 0, false},
        {"an entry that is not a texture", -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TerrainData* loaded = MakeTerrainData(
            2, [](int x, int z) { return int16_t(1000 + 30 * x + 20 * z); }, Vector3f(1, 32.766f, 1));
        DetailDatabase& other = loaded->GetDetailDatabase();
        for (const DetailPrototype& p : packedHere)
        {
            // The prototypes start over with just texture and mode. Copying the packed ones whole
            // would bring along uvs that are already mapped, and the comparison would prove
            // nothing.
            DetailPrototype fresh;
            fresh.prototypeTexture = p.prototypeTexture;
            fresh.renderMode = p.renderMode;
            other.GetPrototypes().push_back(fresh);
        }
        for (int i = 0; i < c.entries; ++i)
            other.GetPreloadTextureAtlasData().push_back(PPtr<Texture2D>(textures[size_t(i)]));
        // A good texture comes first, so the case shows that a single wrong entry is enough to put
        // off the packing.
        if (c.entries < 0)
            other.GetPreloadTextureAtlasData().push_back(PPtr<Texture2D>(textures[0]));
        Mesh* notATexture = Object::Produce<Mesh>(kMemBaseObject);
        if (c.entries < 0)
            other.GetPreloadTextureAtlasData().push_back(
                PPtr<Texture2D>::FromInstanceID(notATexture->GetInstanceID()));
        // ThreadAwake runs on a real second thread. The join comes before anything is read, so the
        // checks need no lock.
        std::thread loading([loaded] { loaded->ThreadAwake(); });
        loading.join();
        ASSERT_EQ(other.GetAtlas() != nullptr, c.packedWhileLoading);
        if (c.packedWhileLoading)
        {
            EXPECT_EQ(other.GetAtlas()->GetInstanceID(), 0) << "not in the object map before the main thread";
        }
        // The database is still dirty even where the atlas was packed: the main thread has yet to
        // take it in, which the next call does.
        EXPECT_TRUE(other.IsDirty());
        other.EnsurePrototypesReady();
        Texture2D* atlas = other.GetAtlas();
        ASSERT_NE(atlas, nullptr);
        EXPECT_NE(atlas->GetInstanceID(), 0);
        EXPECT_EQ(atlas->GetHideFlags(), kHideAndDontSave);
        EXPECT_FALSE(other.IsDirty());
        for (size_t i = 0; i < packedHere.size(); ++i)
            for (size_t k = 0; k < packedHere[i].templateUvs.size(); ++k)
            {
                // Exact equality is asked for, because both ways are meant to go through the same
                // packing, whichever thread runs it.
                EXPECT_EQ(other.GetPrototypes()[i].templateUvs[k].x, packedHere[i].templateUvs[k].x);
                EXPECT_EQ(other.GetPrototypes()[i].templateUvs[k].y, packedHere[i].templateUvs[k].y);
            }
        ASSERT_EQ(atlas->GetImageWidth(), reference->GetImageWidth());
        ASSERT_EQ(atlas->GetImageHeight(), reference->GetImageHeight());
        // The sizes were asserted equal just above, so the byte count taken from one atlas, four
        // per texel, fits the other as well.
        EXPECT_EQ(std::memcmp(atlas->GetImageData(), reference->GetImageData(),
                              size_t(atlas->GetImageWidth() * atlas->GetImageHeight() * 4)),
                  0)
            << "the same pixels as packed on the main thread";
        Object::Delete(notATexture);
        Object::Delete(loaded);
    }
}

TEST_F(DetailTest, BillboardGrassKeepsItsCornersInTheTangentsAndWidensItsBounds)
{
    DetailPrototype& p = AddGrass(0);
    // Equal minimum and maximum leave no room for variation in size: the one object is 2 wide and
    // 3 high. The edit comes before SetPatch, which marks the database dirty.
    p.minWidth = p.maxWidth = 2;
    p.minHeight = p.maxHeight = 3;
    SetPatch(4, {0}, [](int, int sx, int sz) { return sx == 1 && sz == 2 ? 1 : 0; });
    Mesh* mesh = data->GetDetailDatabase().CreatePatchMesh(0, 0, 0, 64, 64, 1);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetVertexCount(), 4u);
    std::vector<Vector3f> v;
    mesh->GetVertices(v);
    EXPECT_EQ(v[0].x, v[3].x) << "all corners at the root";
    StrideIterator<Vector4f> tangents =
        mesh->GetVertexData().GetChannelIterator<Vector4f>(kVertexChannelTangent);
    // The tangent carries the corner's offset from the root: x is half the width to either side,
    // -1 and 1, and y is the height, 3 at the top corners.
    EXPECT_FLOAT_EQ(tangents[0].x, -1);
    EXPECT_FLOAT_EQ(tangents[1].y, 3);
    EXPECT_FLOAT_EQ(tangents[2].x, 1);
    // The vertices share one x, so without the growth the box would have no width. Here max(1, 3)
    // = 3 is added to each side, while in y the box runs from the root up by 3, which gives the
    // 1.5 below.
    EXPECT_FLOAT_EQ(mesh->GetBounds().m_Extent.x, 3) << "grown by max(half width, height)";
    EXPECT_FLOAT_EQ(mesh->GetBounds().m_Extent.y, 1.5f);
    EXPECT_FLOAT_EQ(mesh->GetBounds().m_Center.y, v[0].y + 1.5f);
}

TEST_F(DetailTest, TheRendererBuildsPatchesOnceAndDropsThoseItStopsAskingFor)
{
    AddGrass(2);
    DetailDatabase& details = data->GetDetailDatabase();
    details.SetPatchCount(8);
    details.SetPatchSamples(2);
    for (int i = 0; i < 64; ++i)
    {
        DetailPatch patch;
        patch.layerIndices = {0};
        // Two samples a side make 4 counts, with 2 objects on each.
        patch.numberOfObjects.assign(4, 2);
        details.GetPatches().push_back(patch);
    }
    // The terrain data is named by its instance identifier, not by a pointer.
    DetailRenderer renderer(data->GetInstanceID(), -1, Vector3f(0, 0, 0));
    // Patches are 8 units: a camera at (4, 5, 4) with distance 10 asks for
    // patches 0 to 4 in x and z (1 + ceil(1.25) + 1 around patch 1).
    renderer.UpdatePatches(Vector3f(4, 5, 4), nullptr, true, 10, 1);
    EXPECT_EQ(renderer.GetPatches(2).size(), 25u);
    // Patches are kept per render mode and keyed by x + z * 8, so 0 is the corner patch and 4 is
    // patch (4, 0).
    const Mesh* built = renderer.GetPatches(2).at(0).mesh;
    renderer.UpdatePatches(Vector3f(4, 5, 4), nullptr, true, 10, 1);
    EXPECT_EQ(renderer.GetPatches(2).at(0).mesh, built) << "built once";
    EXPECT_TRUE(renderer.GetPatches(2).at(0).visible);
    // Patch (4, 0) begins at x = 32, 28 units from the camera. It is built because it falls in the
    // block asked for, but it is not shown.
    EXPECT_FALSE(renderer.GetPatches(2).at(4).visible) << "patch (4, 0) is farther than 10";
    // The patch has an entry even though there is nothing to draw, so users of an entry must look
    // at the empty flag before its mesh.
    EXPECT_TRUE(renderer.GetPatches(1).at(0).empty) << "nothing of mode 1";
    // Moving on drops the patches no longer asked for.
    renderer.UpdatePatches(Vector3f(60, 5, 60), nullptr, true, 10, 1);
    EXPECT_EQ(renderer.GetPatches(2).count(0), 0u);
    // 60 / 8 = 7.5 counts as patch 8, just as 0.5 counted as 1 before. Three patches back is 5,
    // and the upper end stops at the last patch, 7, so 3 x 3 remain.
    EXPECT_EQ(renderer.GetPatches(2).size(), 9u) << "patches 5 to 7";
    // Collect off: every patch is built; those past the range are not visible.
    DetailRenderer all(data->GetInstanceID(), -1, Vector3f(0, 0, 0));
    all.UpdatePatches(Vector3f(4, 5, 4), nullptr, false, 10, 1);
    EXPECT_EQ(all.GetPatches(2).size(), 64u);
    // The far corner patch starts at 56 in x and z, well past the distance of 10 from the camera
    // at 4.
    EXPECT_FALSE(all.GetPatches(2).at(7 + 7 * 8).visible);
    all.DropAllPatches();
    EXPECT_TRUE(all.GetPatches(2).empty());
}

TEST_F(DetailTest, WithoutPatchesOrDataNothingIsBuilt)
{
    AddGrass(2);
    DetailRenderer renderer(data->GetInstanceID(), -1, Vector3f(0, 0, 0));
    // A fresh database has a patch count of 0, so there is no patch size to work from, and even a
    // distance of 80 must ask for nothing.
    renderer.UpdatePatches(Vector3f(8, 5, 8), nullptr, true, 80, 1);
    EXPECT_TRUE(renderer.GetPatches(2).empty()) << "patch count 0";
    EXPECT_EQ(data->GetDetailDatabase().CreatePatchMesh(0, 0, 2, 64, 64, 1), nullptr);
    // Identifier 0 names no object. Such a renderer can still be made and updated, and it stays
    // without patches.
    DetailRenderer orphan(0, -1, Vector3f(0, 0, 0));
    orphan.UpdatePatches(Vector3f(8, 5, 8), nullptr, true, 80, 1);
    EXPECT_TRUE(orphan.GetPatches(2).empty()) << "no terrain data";
}
} // namespace
