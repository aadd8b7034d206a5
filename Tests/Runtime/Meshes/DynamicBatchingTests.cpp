/*
 * Checks how renderers' meshes are merged into dynamic and static batches, which runs may merge,
 * and that a merged batch holds the right bytes. The fixture makes renderers and wraps them in
 * BatchItems; MeshRenderer::BatchDraw or a DynamicBatchCollector draws them on a recording device,
 * whose call names and vertex and index data are then compared. The device outlives a single draw,
 * so tests empty its call list or its recorded draws before the step they measure. Later tests
 * draw the same run over several frames and require a kept batch to equal one built afresh.
 */
#include "Runtime/Meshes/DynamicBatching.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/RenderingRegistration.h"
#include "Tests/Runtime/Meshes/MeshTestFixture.h"
#include "Tests/Support/TestGameObjects.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
// Fixture that makes objects to draw and reads back what the device was asked to do.
class DynamicBatchingTest : public MeshTestFixture
{
protected:
    // Makes an object with a mesh filter and a renderer, placed at the given local position, and
    // returns the renderer. Renderers given the same mesh share it.
    MeshRenderer* MakeDrawn(Mesh* mesh, const Vector3f& position = Vector3f(0, 0, 0))
    {
        Velmo::GameObject* go = MakeTestGameObject("drawn", true);
        go->GetTransform()->SetLocalPosition(position);
        auto* filter = static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr));
        filter->SetSharedMesh(mesh);
        return static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
    }
    // Copies the world matrix as it is now. A renderer moved or scaled afterwards needs a new
    // item, and a test may change an item's matrix without touching the renderer.
    BatchItem Item(MeshRenderer* renderer, int transformType = 0, int subset = 0)
    {
        BatchItem item;
        item.worldMatrix = renderer->GetTransformInfo().worldMatrix;
        item.renderer = renderer;
        item.subsetIndex = subset;
        item.transformType = transformType;
        return item;
    }
    // Returns the names of the calls since the last time, joined by spaces, and clears the list.
    // Tests also call it just to drop what setup has recorded. InvalidateState is left out because
    // it draws nothing.
    std::string Calls()
    {
        std::string out;
        for (const std::string& c : Device().calls)
            if (c != "InvalidateState")
                out += (out.empty() ? "" : " ") + c;
        Device().calls.clear();
        return out;
    }
    // Binds channel c to component c for each bit c of the mask; 0x0B binds channels 0, 1 and 3.
    static VertexChannelBindings Bindings(uint32_t mask)
    {
        VertexChannelBindings b;
        for (int c = 0; c < kVertexChannelCount; ++c)
            if (mask & (1u << c))
                b.Bind(c, c);
        return b;
    }
};

// Up to 300 vertices may be batched with three channels, but not with four, and 301 are too many
// even with one.
TEST_F(DynamicBatchingTest, MeshSizeLimitsDecideWhatMayBeBatched)
{
    struct Case
    {
        const char* name;
        int grid;        // (grid + 1)^2 vertices
        uint32_t mask;   // channels the pass reads
        int vertexCount; // sub-mesh vertices asked about
        bool compressed;
        bool expected;
    };
    const Case cases[] = {
        {"300 vertices, 3 channels", 4, 0x0B, 300, false, true},
        {"300 vertices, 4 channels", 4, 0x0F, 300, false, false},
        {"301 vertices", 4, 0x01, 301, false, false},
        {"compressed streams", 4, 0x01, 25, true, false},
        {"small", 4, 0x3F, 25, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The grid has 25 vertices in each row of the table. The count passed in is what gets
        // judged, so the limits need no larger mesh.
        Mesh* mesh = NewGrid(c.grid, 0x0B);
        mesh->SetStreamCompression(c.compressed ? 1 : 0);
        EXPECT_EQ(CanDynamicBatchMesh(*mesh, c.mask, c.vertexCount), c.expected);
    }
    // Vertices without indices: three would be few enough, but there are no triangles to copy.
    Mesh* noIndices = NewMesh();
    const Vector3f p[3] = {};
    noIndices->SetVertices(p, 3);
    EXPECT_FALSE(CanDynamicBatchMesh(*noIndices, 0x01, 3));
}

TEST_F(DynamicBatchingTest, BatchDrawMergesExactlyTheRunsTheRulesAllow)
{
    Mesh* small = NewGrid(2, 0x0B);  // 9 vertices
    Mesh* other = NewGrid(3, 0x0B);  // 16 vertices, the same channels
    Mesh* large = NewGrid(20, 0x0B); // 441 vertices: never batched
    Mesh* noUV = NewGrid(2, 0x03);   // other channels
    Mesh* lines = NewGrid(2, 0x0B);
    // Takes the place of the grid's triangles, so the size and channels match the other small
    // meshes and just the topology differs.
    const uint32_t strip[4] = {0, 1, 3, 4};
    lines->SetTriangles(strip, 4, 0, kMeshTopologyLineStrip);
    // a and c share one mesh and b has another, which gives runs of one mesh as well as of
    // several.
    MeshRenderer* a = MakeDrawn(small);
    MeshRenderer* b = MakeDrawn(other, Vector3f(2, 0, 0));
    MeshRenderer* c = MakeDrawn(small, Vector3f(4, 0, 0));
    MeshRenderer* big = MakeDrawn(large);
    MeshRenderer* plain = MakeDrawn(noUV);
    MeshRenderer* line = MakeDrawn(lines);
    // A large grid whose second sub-mesh is one small triangle.
    Mesh* twoParts = NewGrid(20, 0x0B);
    // A row of this grid has 21 vertices, so the triangle spans vertices 0 to 21. The range of the
    // sub-mesh is small though the mesh holds 441 vertices.
    const uint32_t corner[3] = {0, 1, 21};
    twoParts->SetSubMeshCount(2, false);
    twoParts->SetTriangles(corner, 3, 1, kMeshTopologyTriangles);
    MeshRenderer* parts = MakeDrawn(twoParts, Vector3f(6, 0, 0));
    // One renderer, with the sub-mesh as the part that varies.
    const auto part = [&](int subset)
    {
        BatchItem item = Item(parts);
        item.subsetIndex = subset;
        return item;
    };
    struct Case
    {
        const char* name;
        std::vector<BatchItem> items;
        const char* calls;
    };
    // Items merge with their neighbours only, since the order of drawing is kept. In {a, big, c}
    // the two small ones could share a batch, but the large one between leaves each as a run of
    // one, and a run of one is a plain DrawVBO without Begin and End.
    const Case cases[] = {
        {"three small meshes",
         {Item(a), Item(b), Item(c)},
         "BeginDynamic DynamicMesh DynamicMesh DynamicMesh EndDynamic"},
        {"one mesh twice in a row, then another",
         {Item(a), Item(c), Item(b)},
         "BeginDynamic DynamicMesh DynamicMesh DynamicMesh EndDynamic"},
        {"one mesh twice in a row, a large one between",
         {Item(c), Item(a), Item(big), Item(c), Item(a)},
         "BeginDynamic DynamicMesh DynamicMesh EndDynamic DrawVBO BeginDynamic DynamicMesh DynamicMesh "
         "EndDynamic"},
        {"a transform type change splits",
         {Item(a), Item(b), Item(c, 2)},
         "BeginDynamic DynamicMesh DynamicMesh EndDynamic DrawVBO"},
        {"a large mesh is drawn alone", {Item(a), Item(big), Item(c)}, "DrawVBO DrawVBO DrawVBO"},
        {"one mesh's small sub-mesh twice, then its large one",
         {part(1), part(1), part(0)},
         "BeginDynamic DynamicMesh DynamicMesh EndDynamic DrawVBO"},
        {"other channels split", {Item(a), Item(plain), Item(c)}, "DrawVBO DrawVBO DrawVBO"},
        {"line strips are never merged", {Item(line), Item(line)}, "DrawVBO DrawVBO"},
        {"a single item", {Item(b)}, "DrawVBO"},
    };
    const VertexChannelBindings bindings = Bindings(0x0B);
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // Discards what setup, or the case before, has left in the list.
        Calls();
        MeshRenderer::BatchDraw(k.items.data(), int(k.items.size()), bindings);
        EXPECT_EQ(Calls(), k.calls);
    }
}

TEST_F(DynamicBatchingTest, StaticBatchRunsShareOneDrawUntilTheTransformTypeChanges)
{
    // One mesh for three renderers: sub-mesh 0 comes from the grid and the two others are single
    // triangles.
    Mesh* combined = NewGrid(2, 0x01);
    combined->SetSubMeshCount(3, true);
    const uint32_t tri[3] = {0, 1, 4};
    combined->SetTriangles(tri, 3, 1, kMeshTopologyTriangles);
    combined->SetTriangles(tri, 3, 2, kMeshTopologyTriangles);
    MeshRenderer* r[3];
    for (int i = 0; i < 3; ++i)
    {
        r[i] = MakeDrawn(combined);
        // Gives each renderer its own sub-mesh of the shared mesh, the same index that its item
        // carries below.
        r[i]->SetSubsetIndex(0, i);
    }
    const VertexChannelBindings bindings = Bindings(0x01);
    Calls();
    std::vector<BatchItem> items = {Item(r[0], 0, 0), Item(r[1], 0, 1), Item(r[2], 0, 2)};
    MeshRenderer::BatchDraw(items.data(), 3, bindings);
    EXPECT_EQ(Calls(), "BeginStatic StaticMesh StaticMesh StaticMesh EndStatic");
    // The types now read 0, 1, 0. No neighbours agree, so three runs of one remain.
    items[1].transformType = 1;
    MeshRenderer::BatchDraw(items.data(), 3, bindings);
    EXPECT_EQ(Calls(), "DrawVBO DrawVBO DrawVBO");
}

TEST_F(DynamicBatchingTest, MergedVerticesEqualEachMeshDrawnWithItsMatrix)
{
    Mesh* mesh = NewGrid(2, 0x0B);
    MeshRenderer* a = MakeDrawn(mesh, Vector3f(1, 0, 0));
    MeshRenderer* b = MakeDrawn(mesh, Vector3f(0, 3, 0));
    // Has to come before the items are made, as they copy the world matrix.
    b->GetGameObject().GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
    const VertexChannelBindings bindings = Bindings(0x0B);
    std::vector<BatchItem> items = {Item(a, 1), Item(b, 1)};
    Device().dynamicVBO.draws.clear();
    MeshRenderer::BatchDraw(items.data(), 2, bindings);
    ASSERT_EQ(Device().dynamicVBO.draws.size(), 1u);
    // Two meshes of 9 vertices, and two times 24 indices: a 2 by 2 grid has 8 triangles.
    const MeshRecordedChunk& chunk = Device().dynamicVBO.draws[0];
    EXPECT_EQ(chunk.vertices, 18);
    EXPECT_EQ(chunk.indices, 48);
    // A uniformly scaled batch is drawn as non-uniform (type 2).
    EXPECT_EQ(Device().lastBatchTransformType, 2);

    // Bytes per merged vertex. The position takes the first 12 and the normal the next 12.
    const int stride = GetBatchVertexStride(0x0B);
    StrideIterator<Vector3f> source =
        mesh->GetVertexData().GetChannelIterator<Vector3f>(kVertexChannelVertex);
    for (int item = 0; item < 2; ++item)
    {
        const Matrix4x4f& m = items[size_t(item)].worldMatrix;
        for (int v = 0; v < 9; ++v)
        {
            Vector3f merged, normal;
            // Copied out of the byte buffer rather than read through a cast pointer. The second
            // mesh's vertices start at vertex 9.
            std::memcpy(&merged, chunk.vertexBytes.data() + size_t(item * 9 + v) * size_t(stride), 12);
            std::memcpy(&normal, chunk.vertexBytes.data() + size_t(item * 9 + v) * size_t(stride) + 12, 12);
            // Exact: the batch must hold the very floats that MultiplyPoint3 gives.
            EXPECT_EQ(merged, m.MultiplyPoint3(source[size_t(v)]));
            // The second object is scaled by 2, so its normal would be -2 if it were not brought
            // back to unit length.
            EXPECT_FLOAT_EQ(normal.z, -1.0f); // unit length under the uniform scale
        }
    }
    // The second mesh's indices are rebased by the first one's 9 vertices.
    const std::vector<uint32_t> original = SubMeshIndices(*mesh, 0);
    // The first mesh fills indices 0 to 23, so 24 is the first one of the second mesh.
    EXPECT_EQ(chunk.indexBytes[24], original[0] + 9);
}

TEST_F(DynamicBatchingTest, VerticesWrittenIntoTheBatchHaveTheBitsOfTheCopyThroughTheDevice)
{
    // The renderer writes its transformed vertices straight into the batch;
    // they must come out as if copied in through DynamicBatchMesh under the
    // identity, which turns negative zeros positive and spreads an
    // infinity's NaNs. Values at the special points, under matrices that make
    // and keep negative zeros.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Both zeros, a denormal, the infinities, a NaN, and 3e38, which overflows once doubled by a
    // matrix below.
    const float values[] = {-0.0f, 0.0f, 1.5f, -2.25f, 1e-40f, inf, -inf, nan, 3e38f, -7.0f};
    Mesh* mesh = NewGrid(2, 0x0B);
    std::vector<Vector3f> positions(9), normals(9);
    for (int v = 0; v < 9; ++v)
    {
        // The strides 3 and 7 have no factor in common with 10, so each component walks the table
        // in its own order and the special values meet in different combinations.
        positions[size_t(v)] = Vector3f(values[v % 10], values[(v * 3 + 1) % 10], values[(v * 7 + 2) % 10]);
        normals[size_t(v)] = Vector3f(values[(v + 4) % 10], -0.0f, values[(v * 3 + 5) % 10]);
    }
    // All three components negative zero, a mix that the strides above do not produce.
    positions[0] = Vector3f(-0.0f, -0.0f, -0.0f);
    normals[1] = Vector3f(-0.0f, -0.0f, -0.0f);
    mesh->SetVertices(positions.data(), 9);
    mesh->SetNormals(normals.data(), 9);
    MeshRenderer* a = MakeDrawn(mesh);
    MeshRenderer* b = MakeDrawn(mesh);
    Matrix4x4f negativeZeros;
    // Negative zeros where the identity has positive ones. Adding -0 to -0 keeps the sign while
    // adding +0 loses it, so the y translation here decides whether a negative zero survives.
    negativeZeros.SetIdentity();
    negativeZeros.Get(0, 1) = -0.0f;
    negativeZeros.Get(1, 3) = -0.0f;
    Matrix4x4f moved;
    // An uneven scale with one mirrored axis, plus a turn and a move, so that no element is left
    // trivial.
    moved.SetPositionRotationScale(Vector3f(3, -0.5f, 7), Quaternionf(0.1f, 0.7f, -0.2f, 0.68f),
                                   Vector3f(2, -1, 0.5f));
    Matrix4x4f identity;
    identity.SetIdentity();
    const Matrix4x4f* matrices[] = {&identity, &negativeZeros, &moved};
    const VertexChannelBindings bindings = Bindings(0x0B);
    // All nine ordered pairs, so each matrix is tried in the first place of the batch and in the
    // second.
    for (const Matrix4x4f* first : matrices)
        for (const Matrix4x4f* second : matrices)
        {
            std::vector<BatchItem> items = {Item(a), Item(b)};
            // Replaces the matrix in the item alone; both renderers stay at the origin.
            items[0].worldMatrix = *first;
            items[1].worldMatrix = *second;
            Device().dynamicVBO.draws.clear();
            MeshRenderer::BatchDraw(items.data(), 2, bindings);
            ASSERT_EQ(Device().dynamicVBO.draws.size(), 1u);
            // A copy, not a reference: the second batch below is appended to the same list, which
            // may move its elements.
            const std::vector<uint8_t> written = Device().dynamicVBO.draws[0].vertexBytes;

            // The same vertices transformed aside and copied in.
            VertexBufferData data;
            mesh->GetVertexBufferData(0x0B, data);
            const int stride = GetBatchVertexStride(0x0B);
            // Room for the nine transformed vertices of one mesh, used again for the next item.
            std::vector<uint8_t> aside(size_t(9) * size_t(stride));
            const uint16_t* indices = reinterpret_cast<const uint16_t*>(mesh->GetIndexBuffer().data());
            const SubMesh& sm = mesh->GetSubMesh(0);
            // Room for both meshes: 18 vertices and twice the sub-mesh's indices.
            Device().BeginDynamicBatching(bindings, 0x0B, 18, 2 * int(sm.indexCount), kPrimitiveTriangles);
            for (const BatchItem& item : items)
            {
                // The world matrix is applied here, so the device's copy that follows is given the
                // identity; a second matrix would transform the vertices twice.
                TransformDynamicBatchVertices(aside.data(), item.worldMatrix, data.buffer, data.streams,
                                              data.channels, 0, 9, 0x0B);
                Device().DynamicBatchMesh(aside.data(), identity.GetPtr(), 0, 9, indices, sm.firstByte,
                                          int(sm.indexCount));
            }
            // Ending the batch records it, which makes it draw 1, after BatchDraw's draw 0.
            Device().EndDynamicBatching(0);
            ASSERT_EQ(Device().dynamicVBO.draws.size(), 2u);
            const std::vector<uint8_t>& copied = Device().dynamicVBO.draws[1].vertexBytes;
            ASSERT_EQ(written.size(), copied.size());
            // Bits are compared rather than floats, because -0 equals 0 and a NaN does not equal
            // itself. Going four bytes at a time lets the message name the vertex and the byte.
            for (size_t k = 0; k < written.size(); k += 4)
                ASSERT_EQ(std::memcmp(written.data() + k, copied.data() + k, 4), 0)
                    << "vertex " << k / size_t(stride) << ", byte " << k % size_t(stride);
            EXPECT_EQ(Device().dynamicVBO.draws[0].indexBytes, Device().dynamicVBO.draws[1].indexBytes);
        }
}

TEST_F(DynamicBatchingTest, CollectorFlushesOnChangesAndDrawsSinglesDirectly)
{
    Mesh* mesh = NewGrid(2, 0x0B);
    MeshRenderer* a = MakeDrawn(mesh);
    MeshRenderer* b = MakeDrawn(mesh, Vector3f(1, 0, 0));
    const VertexChannelBindings bindings = Bindings(0x0B);
    const VertexChannelBindings other = Bindings(0x03);
    Calls();
    {
        // The scope ends the collector's life before the calls are read.
        DynamicBatchCollector collector;
        // The first two items agree in bindings and transform type, so they wait in one run and
        // nothing is drawn yet.
        collector.Add(a, 0, &bindings, a->GetTransformInfo().worldMatrix, 0);
        collector.Add(b, 0, &bindings, b->GetTransformInfo().worldMatrix, 0);
        EXPECT_EQ(collector.GetItemCount(), 2);
        collector.Add(a, 0, &other, a->GetTransformInfo().worldMatrix, 0); // flushes the two
        EXPECT_EQ(collector.GetItemCount(), 1);
        collector.Flush(); // one item: drawn through its own Render
        EXPECT_EQ(collector.GetItemCount(), 0);
    }
    EXPECT_EQ(Calls(), "BeginDynamic DynamicMesh DynamicMesh EndDynamic DrawVBO");

    // A pass that does not read positions draws at once.
    const VertexChannelBindings noPositions = Bindings(0x08);
    // The mask 0x08 lacks bit 0, the positions, without which vertices cannot be moved into world
    // space. The item is drawn inside Add and never held, so the count stays 0.
    DynamicBatchCollector collector;
    collector.Add(a, 0, &noPositions, a->GetTransformInfo().worldMatrix, 0);
    EXPECT_EQ(collector.GetItemCount(), 0);
    EXPECT_EQ(Calls(), "DrawVBO");
}

// The rendering registration's question to the device: a fixed-function
// pass whose texture stages generate coordinates from object-space positions
// or normals is drawn object by object, since a batch's vertices are already
// in world space; any other pass is batched.
TEST_F(DynamicBatchingTest, APassGeneratingObjectSpaceCoordinatesIsDrawnOneByOne)
{
    struct Case
    {
        const char* name;
        // What the device will answer when asked about the current pass.
        bool fromPositions, fromNormals;
        const char* drawn;
    };
    const Case cases[] = {
        {"no texgen", false, false, "BeginDynamic DynamicMesh DynamicMesh EndDynamic"},
        {"from positions", true, false, "DrawVBO DrawVBO"},
        {"from normals", false, true, "DrawVBO DrawVBO"},
        {"from both", true, true, "DrawVBO DrawVBO"},
    };
    Mesh* mesh = NewGrid(2, 0x0B);
    MeshRenderer* a = MakeDrawn(mesh);
    MeshRenderer* b = MakeDrawn(mesh, Vector3f(1, 0, 0));
    const VertexChannelBindings bindings = Bindings(0x0B);
    // Installs the question to the device. The assertion after it makes sure that a function is in
    // place before its answers are tested.
    InstallDynamicBatchingTexGenQuery();
    ASSERT_TRUE(HasPassNeedsObjectSpaceTexGenFunction());
    for (const Case& c : cases)
    {
        Device().texGenFromPositions = c.fromPositions;
        Device().texGenFromNormals = c.fromNormals;
        Calls();
        {
            DynamicBatchCollector collector;
            collector.Add(a, 0, &bindings, a->GetTransformInfo().worldMatrix, 0);
            collector.Add(b, 0, &bindings, b->GetTransformInfo().worldMatrix, 0);
            collector.Flush();
        }
        EXPECT_EQ(Calls(), c.drawn) << c.name;
    }
    // The function is global and would otherwise stay installed for later tests, as would the
    // device's two flags.
    SetPassNeedsObjectSpaceTexGenFunction(nullptr);
    Device().texGenFromPositions = Device().texGenFromNormals = false;
}

// What the recording device drew in one call of BatchDraw.
struct DrawnBatches
{
    // The four lists run in parallel, with one entry in each for every batch drawn.
    std::vector<int> vertices, indices;
    std::vector<std::vector<uint8_t>> vertexBytes;
    std::vector<std::vector<uint16_t>> indexBytes;
    // Compares counts, bytes and order together, so a run split in another place is unequal too.
    bool operator==(const DrawnBatches&) const = default;
};

// Draws a run while the device may reuse a kept batch, and again after it has forgotten them, so
// that the two results can be compared.
class KeptBatchTest : public DynamicBatchingTest
{
public:
    // The cases' functions make renderers and items through the fixture.
    using DynamicBatchingTest::Item;
    using DynamicBatchingTest::MakeDrawn;

protected:
    // Clears the recorded draws before and after, so the result holds the batches of this one
    // call.
    DrawnBatches Draw(const std::vector<BatchItem>& items, const VertexChannelBindings& bindings)
    {
        Device().dynamicVBO.draws.clear();
        MeshRenderer::BatchDraw(items.data(), int(items.size()), bindings);
        DrawnBatches out;
        for (const MeshRecordedChunk& chunk : Device().dynamicVBO.draws)
        {
            out.vertices.push_back(chunk.vertices);
            out.indices.push_back(chunk.indices);
            out.vertexBytes.push_back(chunk.vertexBytes);
            out.indexBytes.push_back(chunk.indexBytes);
        }
        Device().dynamicVBO.draws.clear();
        return out;
    }
    // The same items drawn by a device that kept nothing.
    DrawnBatches DrawAfresh(const std::vector<BatchItem>& items, const VertexChannelBindings& bindings)
    {
        // Forgetting first forces a full build. Forgetting again afterwards keeps this reference
        // draw from counting as a frame of the run being tested.
        Device().ForgetKeptDynamicBatches();
        DrawnBatches out = Draw(items, bindings);
        Device().ForgetKeptDynamicBatches();
        return out;
    }
};

TEST_F(KeptBatchTest, EveryChangeToABatchesRunGivesTheBatchBuiltAfresh)
{
    // Six renderers of one quad mesh and one of another; three frames make
    // the run kept, then one change, drawn three times (written, kept, the
    // copy), each against the same items drawn with nothing kept.
    struct Scene
    {
        // What a case may change: the meshes, the renderers and their order, and the channels that
        // the pass reads.
        Mesh* quad;
        Mesh* other;
        std::vector<MeshRenderer*> renderers;
        VertexChannelBindings bindings;
    };
    struct Case
    {
        const char* name;
        // Changes the scene; returns the items drawn afterwards.
        std::vector<BatchItem> (*change)(KeptBatchTest& test, Scene& scene);
    };
    // Static, so that the lambdas in the table can use it without a capture; with one they would
    // not convert to plain function pointers. It makes fresh items, and so picks up the current
    // matrices.
    static const auto itemsOf = [](KeptBatchTest& t, const std::vector<MeshRenderer*>& renderers)
    {
        std::vector<BatchItem> items;
        for (MeshRenderer* r : renderers)
            items.push_back(t.Item(r));
        return items;
    };
    const Case cases[] = {
        {"nothing changes", [](KeptBatchTest& t, Scene& s) { return itemsOf(t, s.renderers); }},
        {"one renderer moved",
         [](KeptBatchTest& t, Scene& s)
         {
             s.renderers[2]->GetGameObject().GetTransform()->SetLocalPosition(Vector3f(9, -4, 2));
             return itemsOf(t, s.renderers);
         }},
        {"one renderer's matrix differs in its last bit",
         [](KeptBatchTest& t, Scene& s)
         {
             // Changes the item's matrix alone, by the smallest step a float can take: renderer 3
             // stands at x = 3, which becomes about 3.0000002. A comparison with a tolerance would
             // miss it.
             std::vector<BatchItem> items = itemsOf(t, s.renderers);
             float& x = items[3].worldMatrix.Get(0, 3);
             x = std::nextafter(x, 100.0f);
             return items;
         }},
        {"the shared mesh's vertices set again",
         [](KeptBatchTest& t, Scene& s)
         {
             std::vector<Vector3f> positions = {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {2, 3, 1}};
             s.quad->SetVertices(positions.data(), 4);
             return itemsOf(t, s.renderers);
         }},
        {"the shared mesh's vertex bytes edited in place, unannounced",
         [](KeptBatchTest& t, Scene& s)
         {
             // Writes through the edit access with no setter called after it, so the change has to
             // be noticed without being told.
             StrideIterator<Vector3f> position =
                 s.quad->GetVertexDataForEdit().GetChannelIterator<Vector3f>(kVertexChannelVertex);
             position[1].y = 0.25f;
             return itemsOf(t, s.renderers);
         }},
        {"the shared mesh's triangles turned round",
         [](KeptBatchTest& t, Scene& s)
         {
             // The vertices stay as they are; only the index data can show this change.
             const uint32_t triangles[6] = {0, 2, 1, 0, 3, 2};
             s.quad->SetTriangles(triangles, 6, 0, kMeshTopologyTriangles);
             return itemsOf(t, s.renderers);
         }},
        {"one renderer given the other mesh",
         [](KeptBatchTest& t, Scene& s)
         {
             MeshFilter* filter = static_cast<MeshFilter*>(
                 s.renderers[1]->GetGameObject().QueryComponentByClassID(MeshFilter::kClassID));
             // The first renderer and the number of items stay the same, but this item now brings
             // 9 vertices instead of 4.
             filter->SetSharedMesh(s.other);
             return itemsOf(t, s.renderers);
         }},
        {"a material whose pass reads fewer channels",
         [](KeptBatchTest& t, Scene& s)
         {
             // Fewer channels make each vertex smaller, so the whole layout of the batch changes.
             s.bindings = Bindings(0x03);
             return itemsOf(t, s.renderers);
         }},
        {"one renderer culled",
         [](KeptBatchTest& t, Scene& s)
         {
             s.renderers.erase(s.renderers.begin() + 3);
             return itemsOf(t, s.renderers);
         }},
        {"the first renderer culled",
         [](KeptBatchTest& t, Scene& s)
         {
             // Changes both the item that the run starts with and its length.
             s.renderers.erase(s.renderers.begin());
             return itemsOf(t, s.renderers);
         }},
        {"one renderer added",
         [](KeptBatchTest& t, Scene& s)
         {
             s.renderers.insert(s.renderers.begin() + 2, t.MakeDrawn(s.quad, Vector3f(-3, 1, 0)));
             return itemsOf(t, s.renderers);
         }},
        {"two renderers swapped in the order",
         [](KeptBatchTest& t, Scene& s)
         {
             // The first item, the count and the set of renderers all stay; the order alone tells
             // the runs apart.
             std::swap(s.renderers[1], s.renderers[4]);
             return itemsOf(t, s.renderers);
         }},
        {"the last item drawn with another sub-mesh range",
         [](KeptBatchTest& t, Scene& s)
         {
             std::vector<BatchItem> items = itemsOf(t, s.renderers);
             // The last renderer draws the other mesh, whose second sub-mesh is a single triangle
             // with its own vertex range.
             items.back().subsetIndex = 1;
             return items;
         }},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // Drops what the case before has left, so that each case counts its frames from nothing.
        Device().ForgetKeptDynamicBatches();
        Scene scene;
        scene.quad = NewGrid(1, 0x0B);
        scene.other = NewGrid(2, 0x0B);
        // The other mesh has a second sub-mesh with its own range.
        const uint32_t second[3] = {4, 5, 7};
        scene.other->SetSubMeshCount(2, false);
        scene.other->SetTriangles(second, 3, 1, kMeshTopologyTriangles);
        // Positions differ between renderers, so an item drawn with another's matrix would show.
        for (int r = 0; r < 6; ++r)
            scene.renderers.push_back(MakeDrawn(scene.quad, Vector3f(float(r), float(r % 3), 0)));
        scene.renderers.push_back(MakeDrawn(scene.other, Vector3f(0, 5, 1)));
        scene.bindings = Bindings(0x0B);

        const std::vector<BatchItem> before = itemsOf(*this, scene.renderers);
        const DrawnBatches beforeAfresh = DrawAfresh(before, scene.bindings);
        // All seven must share one batch of 33 vertices (6 x 4 + 9); a split run would not test
        // what the case means to.
        ASSERT_EQ(beforeAfresh.vertices.size(), 1u);
        for (int frame = 0; frame < 3; ++frame)
            ASSERT_EQ(Draw(before, scene.bindings), beforeAfresh) << "frame " << frame;
        // Confirms that the run is really kept by now; otherwise the change below would meet
        // nothing out of date.
        ASSERT_EQ(Device().GetKeptDynamicBatchCount(), 1u);

        const std::vector<BatchItem> after = k.change(*this, scene);
        // All three frames are drawn before the reference, because DrawAfresh makes the device
        // forget what it kept and would hide a stale batch.
        std::vector<DrawnBatches> drawn;
        for (int frame = 0; frame < 3; ++frame)
            drawn.push_back(Draw(after, scene.bindings));
        const DrawnBatches afresh = DrawAfresh(after, scene.bindings);
        // If the changed batch equalled the old one, a stale copy would pass unnoticed, so every
        // case but the unchanged one must differ.
        if (std::string(k.name) != "nothing changes")
        {
            EXPECT_NE(afresh, beforeAfresh) << "the change must show in the batch";
        }
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_EQ(drawn[size_t(frame)], afresh) << "frame " << frame << " after the change";
    }
}

TEST_F(KeptBatchTest, TwoCamerasDrawingAlikeRunsEachGetTheirOwnBatch)
{
    // Both cameras' runs begin with the same renderer and hold as many
    // items: they meet under one key every frame, and neither may draw the
    // other's batch. A third camera sees the first one's run.
    Mesh* quad = NewGrid(1, 0x0B);
    std::vector<MeshRenderer*> renderers;
    for (int r = 0; r < 5; ++r)
        renderers.push_back(MakeDrawn(quad, Vector3f(float(r) * 2, 0, 0)));
    const VertexChannelBindings bindings = Bindings(0x0B);
    // Both runs begin with renderer 0 and hold three items, and differ in the other two.
    const std::vector<BatchItem> first = {Item(renderers[0]), Item(renderers[1]), Item(renderers[2])};
    const std::vector<BatchItem> second = {Item(renderers[0]), Item(renderers[3]), Item(renderers[4])};
    const DrawnBatches firstAfresh = DrawAfresh(first, bindings);
    const DrawnBatches secondAfresh = DrawAfresh(second, bindings);
    // With equal batches, drawing the wrong one could not be seen.
    ASSERT_NE(firstAfresh, secondAfresh);
    for (int frame = 0; frame < 4; ++frame)
    {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        EXPECT_EQ(Draw(first, bindings), firstAfresh);
        EXPECT_EQ(Draw(second, bindings), secondAfresh);
        // The third camera: the first run comes back after the second has been drawn under the
        // same key.
        EXPECT_EQ(Draw(first, bindings), firstAfresh);
    }
}

TEST(BatchIndicesTest, StripsJoinAndIndicesRebase)
{
    uint16_t out[16] = {};
    const uint16_t three[3] = {0, 1, 2};
    const uint16_t four[4] = {3, 4, 5, 6};
    int cursor = AppendStaticBatchIndices(out, 0, three, 3, true);
    cursor = AppendStaticBatchIndices(out, cursor, four, 4, true);
    // After three indices one more 2 is added, then 2 and 3 as the join, then the second strip.
    // The repeats form triangles without area, which draw nothing. Triangles in a strip alternate
    // their winding, and the extra index makes the second strip start at the even position 6, so
    // its faces keep their side.
    EXPECT_EQ(cursor, 3 + 1 + 2 + 4);
    EXPECT_EQ((std::vector<uint16_t>(out, out + cursor)),
              (std::vector<uint16_t>{0, 1, 2, 2, 2, 3, 3, 4, 5, 6}));

    const uint16_t source[3] = {100, 101, 102};
    uint16_t rebased[3];
    // Each index loses the mesh's first vertex, 100, and gains the 40 vertices already in the
    // batch: 101 becomes 41.
    EXPECT_EQ(AppendDynamicBatchIndices(rebased, source, 0, 3, 100, 40, false), 3);
    EXPECT_EQ((std::vector<uint16_t>(rebased, rebased + 3)), (std::vector<uint16_t>{40, 41, 42}));
}
} // namespace
