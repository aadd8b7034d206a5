// Quad and mesh geometry and the renderer's pure parts: corners of each
// quad mode, the size limit, sheet frames, sort keys, mesh choice and the
// mesh batches' limits, and the stored form of the renderer.
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleArrays.h"
#include "Runtime/Particles/ParticleGeometry.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Tests/Runtime/Particles/ParticleTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/TestGameObjects.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Tests particle drawing from single functions up to a whole Render call. OneParticle and
// IdentityContext supply one particle and a neutral camera, and BuildParticleQuads turns them into
// four vertices whose positions, texture coordinates and colour are compared with hand-worked
// values. The fixture-based tests use whole systems to check the stored renderer and the bounds a
// parent draws. The last test swaps in a device that refuses vertex memory; the device and the
// current camera are global, so it resets both before it ends.
struct OneParticle
{
    ParticleArrays particles;
    ParticleRenderOutputs outputs;
    OneParticle(const Vector3f& position, float size, float rotation = 0.0f,
                const Vector3f& velocity = Vector3f(0, 0, 0))
    {
        particles.Resize(1);
        particles.position[0] = position;
        particles.velocity[0] = velocity;
        particles.animatedVelocity[0] = Vector3f(0, 0, 0);
        particles.rotation[0] = rotation;
        particles.size[0] = size;
        particles.color[0] = ColorRGBA32(10, 20, 30, 40);
        // Colour and size have the same values here as in the arrays, so a result doesn't depend
        // on which of the two is read.
        outputs.colors = {particles.color[0]};
        outputs.sizes = {size};
    }
};

ParticleCameraContext IdentityContext()
{
    ParticleCameraContext c;
    // Identity matrices make local, world and view space coincide. The camera looks down -z, so a
    // particle at z = -5 is in front of it.
    c.view.SetIdentity();
    c.inverseViewRotation.SetIdentity();
    c.model.SetIdentity();
    c.modelView.SetIdentity();
    // Large enough that no particle here is cut down; the size limit test replaces it.
    c.sizeConstant = 1e30f;
    c.baseNormal = Vector3f(0, 0, 1);
    return c;
}

void ExpectNear(const Vector3f& a, const Vector3f& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

TEST(ParticleGeometry, BillboardCornersRunTopLeftClockwise)
{
    OneParticle one(Vector3f(0, 0, -5), 1.0f);
    ParticleQuadVertex v[4];
    BuildParticleQuads(one.particles, one.outputs, 0, 1, IdentityContext(),
                       ParticleSystemRenderer::kRenderBillboard, v);
    ExpectNear(v[0].position, Vector3f(-0.5f, 0.5f, -5), "top left");
    ExpectNear(v[1].position, Vector3f(0.5f, 0.5f, -5), "top right");
    ExpectNear(v[2].position, Vector3f(0.5f, -0.5f, -5), "bottom right");
    ExpectNear(v[3].position, Vector3f(-0.5f, -0.5f, -5), "bottom left");
    EXPECT_EQ(v[0].uv[0], 0.0f);
    EXPECT_EQ(v[0].uv[1], 1.0f);
    EXPECT_EQ(v[2].uv[0], 1.0f);
    EXPECT_EQ(v[2].uv[1], 0.0f);
    EXPECT_EQ(v[3].color, ColorRGBA32(10, 20, 30, 40).GetUInt32());

    // A quarter turn moves the top-left corner to the top right: clockwise.
    OneParticle turned(Vector3f(0, 0, -5), 1.0f, 3.1415927f / 2.0f);
    BuildParticleQuads(turned.particles, turned.outputs, 0, 1, IdentityContext(),
                       ParticleSystemRenderer::kRenderBillboard, v);
    ExpectNear(v[0].position, Vector3f(0.5f, 0.5f, -5), "turned");
}

TEST(ParticleGeometry, SizeLimitGrowsWithDepthOnlyInPerspective)
{
    float constant, slope;
    // The limit is constant + slope * z in view space. Points in front of the camera have negative
    // z, so a slope of -1 gives 0.5 at z = -0.5 and 2 at z = -2.
    ParticleSizeLimit(false, 2.0f, 0.5f, 0.25f, constant, slope);
    EXPECT_EQ(constant, 0.0f);
    EXPECT_EQ(slope, -1.0f);
    ParticleCameraContext c = IdentityContext();
    c.sizeConstant = constant;
    c.sizeSlope = slope;
    ParticleQuadVertex v[4];
    // A size of 4 is over the limit at both depths tested, so the quad's width shows the limit
    // itself.
    OneParticle near(Vector3f(0, 0, -0.5f), 4.0f);
    BuildParticleQuads(near.particles, near.outputs, 0, 1, c, ParticleSystemRenderer::kRenderBillboard, v);
    EXPECT_NEAR(v[1].position.x - v[0].position.x, 0.5f, 1e-5f) << "limit 0.5 at depth 0.5";
    OneParticle far(Vector3f(0, 0, -2.0f), 4.0f);
    BuildParticleQuads(far.particles, far.outputs, 0, 1, c, ParticleSystemRenderer::kRenderBillboard, v);
    EXPECT_NEAR(v[1].position.x - v[0].position.x, 2.0f, 1e-5f) << "four times deeper, four times larger";

    ParticleSizeLimit(true, 2.0f, 0.5f, 0.25f, constant, slope);
    EXPECT_EQ(constant, 0.5f);
    EXPECT_EQ(slope, 0.0f);
}

TEST(ParticleGeometry, StretchedQuadsRunBackAlongTheVelocity)
{
    ParticleCameraContext c = IdentityContext();
    // The length is the size times this, 1 * 2. With velocityScale at 0 the speed of 3 adds
    // nothing.
    c.lengthScale = 2.0f;
    c.velocityScale = 0.0f;
    OneParticle moving(Vector3f(1, 0, -5), 1.0f, 0.0f, Vector3f(0, 3, 0));
    ParticleQuadVertex v[4];
    BuildParticleQuads(moving.particles, moving.outputs, 0, 1, c, ParticleSystemRenderer::kRenderStretched,
                       v);
    // Corners 0 and 1 lie along the length in this mode, and 0 and 3 across the width. In a
    // billboard 0 and 1 are the top edge.
    EXPECT_NEAR(Magnitude(v[1].position - v[0].position), 2.0f, 1e-5f)
        << "twice its size, whatever its speed";
    EXPECT_NEAR(Magnitude(v[3].position - v[0].position), 1.0f, 1e-5f) << "as wide as its size";
    EXPECT_LT(v[1].position.y, v[0].position.y) << "the tail lies behind";

    // Without a velocity there is no direction to stretch along, and corners 0 and 1 coincide. The
    // exact check would also catch a NaN from normalising a zero vector.
    OneParticle still(Vector3f(1, 0, -5), 1.0f);
    BuildParticleQuads(still.particles, still.outputs, 0, 1, c, ParticleSystemRenderer::kRenderStretched, v);
    EXPECT_EQ(Magnitude(v[1].position - v[0].position), 0.0f) << "at rest: zero area";
}

TEST(ParticleGeometry, AxisQuadsAreSquaresOnTheDiagonals)
{
    Matrix4x4f view;
    view.SetIdentity();
    for (int mode : {ParticleSystemRenderer::kRenderHorizontal, ParticleSystemRenderer::kRenderVertical})
    {
        ParticleCameraContext c = IdentityContext();
        if (mode == ParticleSystemRenderer::kRenderHorizontal)
        {
            c.axisA = Vector3f(-1, 0, 0);
            c.axisB = Vector3f(0, 0, 1);
        }
        else
        {
            c.axisB = Vector3f(0, 1, 0);
            c.axisA = ParticleVerticalModeAxis(view);
        }
        OneParticle one(Vector3f(0, 0, -5), 1.0f);
        ParticleQuadVertex v[4];
        BuildParticleQuads(one.particles, one.outputs, 0, 1, c, mode, v);
        const float side = Magnitude(v[1].position - v[0].position);
        // The size of 1 is the diagonal here: each corner is 0.5 from the centre, which makes the
        // side 1 / sqrt(2) = 0.7071.
        EXPECT_NEAR(side, 0.70710677f, 1e-5f) << mode;
        EXPECT_NEAR(Magnitude(v[0].position - Vector3f(0, 0, -5)), 0.5f, 1e-5f) << mode;
    }
    // The camera's own horizontal axis for an unturned camera.
    const Vector3f a = ParticleVerticalModeAxis(view);
    EXPECT_NEAR(std::fabs(a.x), 1.0f, 1e-6f);
    EXPECT_EQ(a.y, 0.0f);
}

TEST(ParticleGeometry, SheetPositionsSelectFramesFromTheTop)
{
    ParticleCameraContext c = IdentityContext();
    c.sheetColumns = 4;
    c.sheetRows = 2;
    c.frameCount = 8.0f;
    c.inverseColumns = 0.25f;
    c.inverseRows = 0.5f;
    c.hasSheetPositions = true;
    OneParticle one(Vector3f(0, 0, -5), 1.0f);
    // A sheet position is a fraction of all frames: 0.5 * 8 = 4. With 4 columns that is column 4 %
    // 4 = 0 in row 4 / 4 = 1, counted from the top, so v goes from 0.5 down to 0.
    one.outputs.sheetPositions = {0.5f};
    ParticleQuadVertex v[4];
    BuildParticleQuads(one.particles, one.outputs, 0, 1, c, ParticleSystemRenderer::kRenderBillboard, v);
    // Frame 4: column 0 of the second row.
    EXPECT_EQ(v[0].uv[0], 0.0f);
    EXPECT_EQ(v[0].uv[1], 0.5f);
    EXPECT_EQ(v[2].uv[0], 0.25f);
    EXPECT_EQ(v[2].uv[1], 0.0f);
    // Next frame 5, blend 0.
    EXPECT_EQ(v[0].tangent[0], 0.25f);
    // The first tangent value is the left edge of the next frame, column 5 % 4 = 1 at 0.25. This
    // one is the blend towards it, the part of 4.0 after the point.
    EXPECT_EQ(v[0].tangent[2], 0.0f);
}

TEST(ParticleGeometry, SortKeysAreClampedAndNaNIsZero)
{
    // The key is the value times 40000. 60000 * 40000 = 2.4e9 is above the int32 maximum of
    // 2147483647, and C++ leaves the cast of such a float, or of NaN, undefined, so both need
    // handling before it.
    EXPECT_EQ(ParticleSystemRenderer::SortKey(1.0f), 40000);
    EXPECT_EQ(ParticleSystemRenderer::SortKey(-0.5f), -20000);
    EXPECT_EQ(ParticleSystemRenderer::SortKey(60000.0f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(ParticleSystemRenderer::SortKey(-60000.0f), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(ParticleSystemRenderer::SortKey(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(ParticleSystemRenderer::SortKey(std::numeric_limits<float>::infinity()),
              std::numeric_limits<int32_t>::max());
}

TEST(ParticleGeometry, MeshChoiceAndBatchLimits)
{
    // Each particle's pick is stable and spreads over the meshes.
    int picks[2] = {0, 0};
    for (uint32_t seed = 0; seed < 1000; ++seed)
    {
        const int k = ParticleMeshIndex(seed, 2);
        ASSERT_EQ(k, ParticleMeshIndex(seed, 2));
        // r can be exactly 1.0, where a plain cast of r * 2 would give 2. The ASSERT that follows
        // also stops a wrong k before it indexes picks.
        const float r = ParticlePropertyRandom(seed, kParticleMeshPickOffset);
        ASSERT_EQ(k, r <= 0.5f ? 0 : 1) << "r exactly 0.5 takes the first mesh";
        ++picks[k];
    }
    EXPECT_GT(picks[0], 400);
    EXPECT_GT(picks[1], 400);

    std::vector<uint16_t> indices(300, 0);
    ParticleMeshSource big;
    // Two copies have 60000 vertices and a third would make 90000, more than 16-bit indices can
    // reach. At 300 indices each, the index limit plays no part.
    big.vertexCount = 30000;
    big.indices = &indices;
    ParticleArrays particles;
    particles.Resize(5);
    for (size_t i = 0; i < 5; ++i)
        particles.randomSeed[i] = uint32_t(i);
    int end, vertices, indexCount;
    PlanParticleMeshBatch(particles, &big, 1, 0, 5, end, vertices, indexCount);
    EXPECT_EQ(end, 2) << "a third mesh would pass 65536 vertices";
    EXPECT_EQ(vertices, 60000);
    // end is an absolute particle index, not a count: a batch that starts at 4 and holds one
    // particle ends at 5.
    PlanParticleMeshBatch(particles, &big, 1, 4, 5, end, vertices, indexCount);
    EXPECT_EQ(end, 5);

    std::vector<uint16_t> many(20000, 0);
    ParticleMeshSource wide;
    // Now the vertices are few and the indices decide: two copies would need 40000. A single mesh
    // still gets its batch, so a loop over batches moves forward.
    wide.vertexCount = 10;
    wide.indices = &many;
    PlanParticleMeshBatch(particles, &wide, 1, 0, 5, end, vertices, indexCount);
    EXPECT_EQ(end, 1) << "a second mesh would pass the index limit";

    EXPECT_EQ(ParticleMeshChannelMask(1u << kVertexChannelTangent) & (1u << kVertexChannelNormal),
              1u << kVertexChannelNormal)
        << "tangents bring normals";
}

class ParticleRendererTest : public ParticleTestFixture
{
};

TEST_F(ParticleRendererTest, ConsistencyAndStoredForm)
{
    ParticleSystem* system = NewSystem();
    ParticleSystemRenderer* renderer = system->GetRenderer();
    ASSERT_NE(renderer, nullptr) << "a new system adds its renderer";
    renderer->m_MaxParticleSize = -1.0f;
    renderer->m_NormalDirection = 1.5f;
    renderer->m_RenderMode = ParticleSystemRenderer::kRenderVertical;
    renderer->m_SortMode = ParticleSystemRenderer::kSortOldestLast;
    renderer->m_SortingFudge = 3.0f;
    // Values out of range move to the nearest end, -1 to 0 and 1.5 to 1. This runs before the
    // write, so the bytes hold the corrected values.
    renderer->CheckConsistency();
    EXPECT_EQ(renderer->m_MaxParticleSize, 0.0f);
    EXPECT_EQ(renderer->m_NormalDirection, 1.0f);
    const StreamBytes bytes = WriteObjectToBytes(*renderer);
    auto* copy = static_cast<ParticleSystemRenderer*>(
        Object::Produce(ParticleSystemRenderer::kClassID, 0, kMemBaseObjectId, kCreateObjectDefault));
    copy->Reset();
    // The reader has to consume exactly as many bytes as were written. A different number means
    // that writing and reading disagree about the layout.
    EXPECT_EQ(ReadObjectFromBytes(*copy, bytes), bytes.size());
    EXPECT_EQ(copy->m_RenderMode, ParticleSystemRenderer::kRenderVertical);
    EXPECT_EQ(copy->m_SortMode, ParticleSystemRenderer::kSortOldestLast);
    EXPECT_EQ(copy->GetSortingFudge(), 3.0f);
    Object::Delete(copy);
}

TEST_F(ParticleRendererTest, ChildWithoutRendererJoinsTheParentsBoundsInItsSpace)
{
    ParticleSystem* parent = NewSystem("parent");
    ParticleSystem* child = NewSystem("child");
    ParticleSystem* owned = NewSystem("owned");
    DestroyObjectWithChecks(child->GetRenderer());
    ASSERT_EQ(child->GetRenderer(), nullptr);
    Transform* parentTransform = parent->GetGameObject().GetTransform();
    child->GetGameObject().GetTransform()->SetParent(parentTransform);
    child->GetGameObject().GetTransform()->SetLocalPosition(Vector3f(10, 0, 0));
    owned->GetGameObject().GetTransform()->SetParent(parentTransform);

    parent->GetState().bounds.min = Vector3f(-1, -1, -1);
    parent->GetState().bounds.max = Vector3f(1, 1, 1);
    // The child simulates in its own space: its box sits around x = 10.
    child->GetState().bounds.min = Vector3f(-1, -2, -1);
    child->GetState().bounds.max = Vector3f(1, 2, 1);
    // Counting this system by mistake would show at once, as the box would reach from -50 to 50.
    owned->GetState().bounds.min = Vector3f(-50, -50, -50);
    owned->GetState().bounds.max = Vector3f(50, 50, 50);

    ParticleSystemRenderer* renderer = parent->GetRenderer();
    std::vector<ParticleSystem*> drawn;
    renderer->CollectDrawnSystems(*parent, drawn);
    EXPECT_EQ(drawn, (std::vector<ParticleSystem*>{parent, child}))
        << "a system with a renderer draws itself";
    // The child's x range of -1 to 1 moves by 10 to become 9 to 11, and joined with the parent's
    // it gives -1 to 11. The height of 2 comes from the child.
    const AABB box = renderer->ComputeDrawnBounds(*parent);
    EXPECT_NEAR(box.GetMin().x, -1.0f, 1e-5f);
    EXPECT_NEAR(box.GetMax().x, 11.0f, 1e-5f);
    EXPECT_NEAR(box.GetMax().y, 2.0f, 1e-5f);
}
} // namespace

// A device whose dynamic vertex buffer refuses every chunk.
namespace
{
class RefusingVBO : public DynamicVBO
{
public:
    // Both output pointers stay unwritten, so a caller has to look at the result before it writes
    // any vertices.
    bool GetChunk(uint32_t, int, int, int, void**, void**) override
    {
        ++requests;
        return false;
    }
    void ReleaseChunk(int, int) override {}
    void DrawChunk(const VertexChannelBindings&) override { ++draws; }
    int requests = 0, draws = 0;
};

class RefusingDevice : public RecordingGfxDevice
{
public:
    DynamicVBO& GetDynamicVBO() override { return refusing; }
    RefusingVBO refusing;
};

TEST_F(ParticleRendererTest, ARefusedQuadChunkEndsTheDrawWithOneError)
{
    RefusingDevice device;
    // GetGfxDevice returns a reference, so IsGfxDevice is asked first. If there was no device,
    // null is what gets put back at the end.
    GfxDevice* previous = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    SetGfxDevice(&device);
    Velmo::GameObject* cameraObject = MakeTestGameObject("camera", true);
    auto* camera = static_cast<Camera*>(AddComponent(*cameraObject, Camera::kClassID, nullptr, nullptr));
    GetCameraRegistry().SetCurrentCamera(camera);

    ParticleSystem* system = NewSystem();
    ParticleArrays& p = system->GetParticles();
    // 6000 quads need 24000 vertices, too many for one run, so there is a second run that the
    // refusal has to prevent.
    p.Resize(6000);
    for (size_t i = 0; i < p.Count(); ++i)
    {
        p.position[i] = Vector3f(0, 0, 5);
        p.velocity[i] = p.animatedVelocity[i] = Vector3f(0, 0, 0);
        p.size[i] = 1.0f;
        p.rotation[i] = 0.0f;
        p.color[i] = ColorRGBA32(255, 255, 255, 255);
        p.randomSeed[i] = uint32_t(i);
        p.lifetime[i] = p.startLifetime[i] = 1.0f;
    }
    VertexChannelBindings bindings;
    LogCapture log;
    system->GetRenderer()->Render(0, bindings);
    EXPECT_EQ(device.refusing.requests, 1) << "not asked again, the second run not tried";
    EXPECT_EQ(device.refusing.draws, 0);
    // A refusal isn't remembered: the next Render asks once more, which makes 2 requests, while
    // the error is still logged only once.
    system->GetRenderer()->Render(0, bindings);
    EXPECT_EQ(device.refusing.requests, 2);
    size_t errors = 0;
    for (const CapturedConsoleText& entry : log.Entries())
        errors += entry.text.find("refused the particle quads") != std::string::npos;
    EXPECT_EQ(errors, 1u) << "logged once";

    // The device lives in this function, so the global pointer must stop referring to it before
    // the test returns. The checks above are EXPECT, which carry on after a failure; an ASSERT
    // would return early and skip these two lines.
    GetCameraRegistry().SetCurrentCamera(nullptr);
    SetGfxDevice(previous);
}
} // namespace
