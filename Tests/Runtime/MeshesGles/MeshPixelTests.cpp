// Meshes drawn on Mesa through the OpenGL ES 3.0 device by their mesh
// renderers, compared with reference images under Tests/Fixtures/Meshes
// (regenerate with VELMO_UPDATE_REFERENCES=1 and look at them). Positions
// are in clip space: projection and view are identity.
#include "Runtime/Math/Color.h"
#include "Runtime/Meshes/BaseRenderer.h"
#include "Runtime/Meshes/DynamicBatching.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const float kGrey[4] = {0.5f, 0.5f, 0.5f, 1};

// Gives each test a cleared grey target, fixed render state and running engine classes. Tests
// build grids, put them into objects with MakeDrawn, and draw them either through Render or as
// items through BatchDraw.
class MeshPixels : public Gles3DeviceFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the calls below already use its device.
        Gles3DeviceFixture::SetUp();
        StartAllEngineClasses();
        // The colour program reads position (target 1) and colour (target 2).
        m_Bindings.Bind(kVertexChannelVertex, 1);
        m_Bindings.Bind(kVertexChannelColor, 2);
        GfxDevice& d = Api();
        ResetTransforms();
        d.Clear(kGfxClearAll, kGrey, 1, 0);
        d.SetBlendState(Blend(1, 0), 0);
        d.SetDepthState(Depth(false, 8));
        d.SetRasterState(Raster(0));
        UseColorProgram();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the engine and the renderer scene are cleaned up while the
        // device of the base fixture still exists.
        CleanupEngine();
        GetRendererScene().Clear();
        Gles3DeviceFixture::TearDown();
    }

    // A grid of n x n cells of the given size with its lower left corner at
    // the origin; vertex colours run red to green across and blue up.
    Mesh* MakeGrid(int n, float size)
    {
        // Yields (n + 1)² vertices and 6n² indices, so n = 2 gives 9 and 24. n must be at least 1,
        // since positions and colours divide by it.
        Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
        mesh->Reset();
        std::vector<Vector3f> positions;
        std::vector<ColorRGBA32> colors;
        for (int y = 0; y <= n; ++y)
            for (int x = 0; x <= n; ++x)
            {
                positions.emplace_back(size * float(x) / float(n), size * float(y) / float(n), 0.0f);
                // Integer division rounds down: for n = 2 the middle column gets 127 red and 127
                // green.
                colors.emplace_back(uint8_t(255 * (n - x) / n), uint8_t(255 * x / n), uint8_t(255 * y / n),
                                    255);
            }
        std::vector<uint32_t> triangles;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
            {
                // Corners run counter-clockwise from the lower left, and both triangles share the
                // diagonal a-c. For n = 2 the first cell is 0, 1, 4, 3.
                const uint32_t a = uint32_t(y * (n + 1) + x), b = a + 1, c = a + uint32_t(n) + 2,
                               d = a + uint32_t(n) + 1;
                triangles.insert(triangles.end(), {a, b, c, a, c, d});
            }
        mesh->SetVertices(positions.data(), int(positions.size()));
        mesh->SetColors32(colors.data(), int(colors.size()));
        mesh->SetTriangles(triangles.data(), int(triangles.size()), 0, kMeshTopologyTriangles);
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        return mesh;
    }

    // The filter holds the mesh and the renderer draws it, so both go on the same object. Several
    // objects may be given one mesh, as the batch tests do.
    MeshRenderer* MakeDrawn(Mesh* mesh, const Vector3f& position, const Vector3f& scale = Vector3f(1, 1, 1))
    {
        Velmo::GameObject* go = MakeTestGameObject("drawn", true);
        go->GetTransform()->SetLocalPosition(position);
        go->GetTransform()->SetLocalScale(scale);
        auto* filter = static_cast<MeshFilter*>(AddComponent(*go, MeshFilter::kClassID, nullptr, nullptr));
        auto* renderer =
            static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::kClassID, nullptr, nullptr));
        filter->SetSharedMesh(mesh);
        return renderer;
    }

    BatchItem Item(MeshRenderer* renderer)
    {
        const TransformInfo& info = renderer->GetTransformInfo();
        BatchItem item;
        item.worldMatrix = info.worldMatrix;
        item.renderer = renderer;
        // MakeGrid fills only submesh 0.
        item.subsetIndex = 0;
        item.transformType = info.transformType;
        return item;
    }

    VertexChannelBindings m_Bindings;
};

TEST_F(MeshPixels, AColouredMeshDrawnThroughItsRenderer)
{
    // The offset is half the grid's size, so it covers -0.75 to 0.75 on both axes.
    MeshRenderer* renderer = MakeDrawn(MakeGrid(4, 1.5f), Vector3f(-0.75f, -0.75f, 0));
    const BatchItem item = Item(renderer);
    // Render takes no matrix, so the device must have the object's transform before the call.
    Api().SetWorldMatrixAndType(item.worldMatrix.GetPtr(), item.transformType);
    renderer->Render(0, m_Bindings);
    const std::vector<uint8_t> pixels = ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage("Meshes/colored_grid.png", pixels.data(), kSize, kSize, 2));
}

TEST_F(MeshPixels, DynamicBatchGivesTheSamePixelsAsSeparateDraws)
{
    Mesh* mesh = MakeGrid(2, 0.5f);
    std::vector<BatchItem> items;
    // Scaled, each grid is 0.75 wide and none overlap, so draw order cannot affect the picture.
    // The second reaches x = 1.05 and is cut at the edge of clip space.
    const Vector3f places[4] = {{-0.9f, -0.9f, 0}, {0.3f, -0.8f, 0}, {-0.7f, 0.2f, 0}, {0.1f, 0.1f, 0}};
    for (const Vector3f& p : places)
        items.push_back(Item(MakeDrawn(mesh, p, Vector3f(1.5f, 1.5f, 1.5f))));

    for (const BatchItem& item : items)
    {
        Api().SetWorldMatrixAndType(item.worldMatrix.GetPtr(), item.transformType);
        static_cast<BaseRenderer*>(item.renderer)->Render(0, m_Bindings);
    }
    // The pixels must be read before the clear below wipes them.
    const std::vector<uint8_t> separate = ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage("Meshes/batched_grids.png", separate.data(), kSize, kSize, 2));

    Api().Clear(kGfxClearAll, kGrey, 1, 0);
    // Without this the four separate draws above could count towards the batches checked below.
    Api().GetFrameStats().ResetCounters();
    // No world matrix is set here; each item brings its own.
    MeshRenderer::BatchDraw(items.data(), int(items.size()), m_Bindings);
    EXPECT_EQ(Api().GetFrameStats().batches, 1) << "the four grids are one dynamic batch";
    const std::vector<uint8_t> batched = ReadTarget();
    // Uses the same reference image as the separate draws, which ties the two paths together.
    EXPECT_TRUE(MatchesReferenceImage("Meshes/batched_grids.png", batched.data(), kSize, kSize, 2));
}
} // namespace

namespace
{
TEST_F(MeshPixels, AKeptBatchDrawsThePixelsOfTheBatchBuiltAfresh)
{
    // Frames of one batch: from the third on the device draws its kept copy;
    // after a grid moves the batch is written again. Every frame against
    // the same batch drawn by a device that kept nothing.
    Mesh* mesh = MakeGrid(2, 0.5f);
    std::vector<MeshRenderer*> renderers;
    const Vector3f places[4] = {{-0.9f, -0.9f, 0}, {0.3f, -0.8f, 0}, {-0.7f, 0.2f, 0}, {0.1f, 0.1f, 0}};
    for (const Vector3f& p : places)
        renderers.push_back(MakeDrawn(mesh, p, Vector3f(1.5f, 1.5f, 1.5f)));
    // Items are rebuilt on every call so that a frame sees the current transforms, including the
    // move further down.
    auto draw = [&]()
    {
        std::vector<BatchItem> items;
        for (MeshRenderer* r : renderers)
            items.push_back(Item(r));
        Api().Clear(kGfxClearAll, kGrey, 1, 0);
        MeshRenderer::BatchDraw(items.data(), int(items.size()), m_Bindings);
        return ReadTarget();
    };
    // Forgetting before the draw forces a newly built batch. Forgetting again afterwards keeps
    // this draw from counting as an earlier frame of the ones that follow.
    auto drawAfresh = [&]()
    {
        Api().ForgetKeptDynamicBatches();
        std::vector<uint8_t> pixels = draw();
        Api().ForgetKeptDynamicBatches();
        return pixels;
    };
    const std::vector<uint8_t> before = drawAfresh();
    EXPECT_TRUE(MatchesReferenceImage("Meshes/batched_grids.png", before.data(), kSize, kSize, 2));
    // Three frames are the fewest that reach the kept copy. They are compared byte for byte, with
    // no tolerance.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(draw(), before) << "frame " << frame;
    // Shows that a batch really was kept; equal pixels alone would also come from rebuilding it
    // each time.
    EXPECT_EQ(Api().GetKeptDynamicBatchCount(), 1u);

    // The moved grid covers y from -0.4 to 0.35 and now overlaps the fourth, which starts at 0.1,
    // so the order within the batch becomes visible too.
    renderers[1]->GetGameObject().GetTransform()->SetLocalPosition(Vector3f(0.2f, -0.4f, 0));
    const std::vector<uint8_t> after = drawAfresh();
    // If the move did not change the picture, the comparisons below could not tell an old batch
    // from a new one.
    EXPECT_NE(after, before);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(draw(), after) << "frame " << frame << " after the move";
}
} // namespace
