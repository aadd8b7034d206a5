// Skinned cloth on the kit: coefficients per particle, the blend of the
// maximum distances after enabling, the root's velocity and acceleration
// terms, the step scale from the smoothed frame time (and no step at 0), the
// least-loaded cloth scene, a mesh change, a missing renderer, and the
// particles held within their limits of the skinned positions.
#include "Platform/PhysX/NxCloth.h"
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Tests/Runtime/Physics/Physics3DTestScene.h"
#include "Tests/Support/LogCapture.h"

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Hangs skinned cloths on flat grid meshes and drives them by hand, without the engine's frame
// loop. LateUpdateFor advances the blend and the root's acceleration terms, SetSkinnedVertices
// hands over the caller's buffers, and a scene step then writes the simulated positions back into
// those buffers. A buffer must therefore outlive the cloth that holds it. Cloth scenes, their slot
// count and the random sequence are shared between cloths, so a test that depends on them sets
// them itself.
class SkinnedClothTest : public Physics3DScene
{
protected:
    Mesh* MakeGrid(int nx, int ny, bool normals = true)
    {
        // Vertices go row by row, downwards in y, so vertex y * nx + x lies at (0.1x, -0.1y). In a
        // 3 x 3 grid, index 8 is the corner at (0.2, -0.2), which several tests read.
        std::vector<Vector3f> p;
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                p.emplace_back(x * 0.1f, -y * 0.1f, 0);
        std::vector<uint32_t> t;
        // Both loops stop one short of the edge, because each cell also needs the vertices to its
        // right and below. With nx = 4, the cell at x = 1, y = 0 has a = 1, b = 2, c = 5, d = 6
        // and gives the triangles 1, 5, 2 and 2, 5, 6.
        for (int y = 0; y + 1 < ny; ++y)
            for (int x = 0; x + 1 < nx; ++x)
            {
                const uint32_t a = uint32_t(y * nx + x), b = a + 1, c = a + uint32_t(nx), d = c + 1;
                t.insert(t.end(), {a, c, b, b, c, d});
            }
        Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
        mesh->Reset();
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        mesh->SetVertices(p.data(), int(p.size()));
        if (normals)
        {
            std::vector<Vector3f> n(p.size(), Vector3f(0, 0, -1));
            mesh->SetNormals(n.data(), int(n.size()));
        }
        mesh->SetSubMeshCount(1, true);
        mesh->SetTriangles(t.data(), int(t.size()), 0, kMeshTopologyTriangles);
        return mesh;
    }

public:
    // RunCapes is a free function and cannot reach the protected MakeCloth, so this public door
    // lets it through.
    SkinnedCloth* MakeClothForRun(Mesh* mesh) { return MakeCloth("cape", mesh); }

protected:
    // Relies on AddComponent to bring in the SkinnedMeshRenderer that the cloth requires; nothing
    // here adds one. The mesh is set before Create, which takes the particle count from it.
    SkinnedCloth* MakeCloth(const char* name, Mesh* mesh)
    {
        Velmo::GameObject* go = MakeObject(name, Vector3f(0, 0, 0), false);
        std::string error;
        auto* cloth = static_cast<SkinnedCloth*>(AddComponent(*go, SkinnedCloth::kClassID, nullptr, &error));
        EXPECT_NE(cloth, nullptr) << error;
        go->QueryComponent<SkinnedMeshRenderer>()->SetMesh(mesh);
        cloth->Create();
        return cloth;
    }
};

TEST_F(SkinnedClothTest, EveryParticleGetsTheDefaultCoefficients)
{
    SkinnedCloth* cloth = MakeCloth("cape", MakeGrid(4, 3));
    ASSERT_NE(cloth->GetNxCloth(), nullptr);
    ASSERT_EQ(cloth->GetCoefficients().size(), 12u);
    // The last of the 4 x 3 = 12 particles, so the defaults are seen to reach the end of the
    // array.
    const ClothConstrainCoefficients& c = cloth->GetCoefficients()[11];
    EXPECT_EQ(c.maxDistance, 0.05f);
    EXPECT_EQ(c.maxDistanceBias, 0.0f);
    EXPECT_EQ(c.collisionSphereRadius, 0.5f);
    EXPECT_EQ(c.collisionSphereDistance, 0.0f);
    // A skinned cloth keeps its remap though nothing was welded.
    EXPECT_EQ(cloth->m_Remap.size(), 12u);
    EXPECT_NE(cloth->GetNxCloth()->getFlags() & NX_CLF_DISABLE_COLLISION, 0u);
}

TEST_F(SkinnedClothTest, MaximumDistancesBlendInOverATenthOfASecond)
{
    SkinnedCloth* cloth = MakeCloth("cape", MakeGrid(3, 3));
    for (ClothConstrainCoefficients& c : cloth->GetCoefficients())
        c.maxDistance = 0.4f;
    // Switching off and on restarts the blend at 0. The coefficients keep their 0.4, and only the
    // values handed to the kit are scaled down.
    cloth->SetEnabled(false);
    cloth->SetEnabled(true);
    cloth->ApplyCoefficients();
    const NxClothConstrainCoefficients* handed = cloth->GetNxCloth()->getConstrainCoefficients();
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(handed[0].maxDistance, 0.0f);
    // The second argument is the inverse of the first. Each call adds 0.025 / 0.1 = 0.25 to the
    // blend, so two calls give 0.5 and a handed distance of 0.5 * 0.4 = 0.2.
    cloth->LateUpdateFor(0.025f, 40);
    cloth->LateUpdateFor(0.025f, 40);
    handed = cloth->GetNxCloth()->getConstrainCoefficients();
    EXPECT_NEAR(handed[4].maxDistance, 0.2f, 1e-6f);
    cloth->LateUpdateFor(0.025f, 40);
    cloth->LateUpdateFor(0.025f, 40);
    // The fifth quarter would bring the blend to 1.25; it is held at 1, so the full 0.4 comes out
    // exactly.
    cloth->LateUpdateFor(0.025f, 40);
    EXPECT_EQ(cloth->GetCurrentBlend(), 1.0f);
    EXPECT_EQ(cloth->GetNxCloth()->getConstrainCoefficients()[4].maxDistance, 0.4f);
}

// With a time step of 1 the root's displacement is its velocity, and the change of velocity is its
// acceleration. The result checked is the constant part, minus 0.5 times the velocity, minus the
// change of velocity.
TEST_F(SkinnedClothTest, TheRootsVelocityAndAccelerationEnterTheAcceleration)
{
    SkinnedCloth* cloth = MakeCloth("cape", MakeGrid(3, 3));
    Transform* t = cloth->GetGameObject().GetTransform();
    cloth->SetEnabled(false);
    cloth->SetEnabled(true); // remembers the root where it stands
    // Standing still: nothing but the constant part.
    cloth->SetExternalAcceleration(Vector3f(0, 1, 0));
    cloth->LateUpdateFor(1, 1);
    NxVec3 e = cloth->GetNxCloth()->getExternalAcceleration();
    EXPECT_FLOAT_EQ(e.x, 0.0f);
    EXPECT_FLOAT_EQ(e.y, 1.0f);
    // Moving at (1, 0, 0) a second, scale 0.5: -0.5 in x once steady; the
    // first frame of motion also sees the change of velocity.
    cloth->SetExternalAcceleration(Vector3f(0, 0, 0));
    t->SetLocalPosition(Vector3f(1, 0, 0));
    cloth->LateUpdateFor(1, 1);
    e = cloth->GetNxCloth()->getExternalAcceleration();
    EXPECT_FLOAT_EQ(e.x, -0.5f + -1.0f);
    t->SetLocalPosition(Vector3f(2, 0, 0));
    cloth->LateUpdateFor(1, 1);
    EXPECT_FLOAT_EQ(cloth->GetNxCloth()->getExternalAcceleration().x, -0.5f);
    // A sudden stop pushes along the former motion.
    cloth->LateUpdateFor(1, 1);
    // The velocity falls from 1 to 0: its own term vanishes, and the change of -1 enters negated
    // as +1.
    EXPECT_FLOAT_EQ(cloth->GetNxCloth()->getExternalAcceleration().x, 1.0f);
}

// The scale is the fixed step divided by the smoothed frame time, 0.02 / 0.04 = 0.5, with 0
// standing for no step instead of a division by zero.
TEST_F(SkinnedClothTest, TheStepScalesByTheSmoothedFrameTimeAndSkipsAZeroOne)
{
    EXPECT_FLOAT_EQ(ClothSceneStepScale(0.02f, 0.02f), 1.0f);
    EXPECT_FLOAT_EQ(ClothSceneStepScale(0.02f, 0.04f), 0.5f);
    EXPECT_EQ(ClothSceneStepScale(0.02f, 0.0f), 0.0f);
    SkinnedCloth* cloth = MakeCloth("cape", MakeGrid(3, 3));
    NxScene* scene = &cloth->GetNxCloth()->getScene();
    // Set on the kit's cloth directly, past LateUpdateFor, so that any scaling by the step shows
    // in the value read back.
    cloth->GetNxCloth()->setExternalAcceleration(NxVec3(2, 0, 0));
    SimulateClothScene(*scene, 0.02f, 0.0f, Vector3f(0, -9.81f, 0));
    EXPECT_EQ(cloth->GetNxCloth()->getExternalAcceleration().x, 2.0f); // untouched: no step
    // At scale 0.5 both the external acceleration and the scene's gravity are halved: 2 becomes 1,
    // and -9.81 becomes -4.905.
    SimulateClothScene(*scene, 0.02f, 0.04f, Vector3f(0, -9.81f, 0));
    EXPECT_FLOAT_EQ(cloth->GetNxCloth()->getExternalAcceleration().x, 1.0f);
    NxVec3 g;
    scene->getGravity(g);
    EXPECT_FLOAT_EQ(g.y, -9.81f * 0.5f);
    for (float v : {cloth->m_Vertices[8].x, cloth->m_Vertices[8].y, cloth->m_Vertices[8].z})
        EXPECT_TRUE(std::isfinite(v));
}

TEST_F(SkinnedClothTest, ThePhysicsStartUpGivesClothScenesSlotsByTheProcessorCount)
{
    // From two processors on there are four slots for each, up to 32: 4 gives 16, while 13 would
    // give 52 and is capped. A count of 0 is covered because hardware_concurrency may return 0
    // when it cannot tell.
    const int cases[][2] = {{0, 1}, {1, 1}, {2, 8}, {4, 16}, {8, 32}, {13, 32}};
    for (const auto& c : cases)
        EXPECT_EQ(ClothSceneSlotsForProcessors(c[0]), c[1]) << c[0] << " processors";
    EXPECT_EQ(GetClothSceneSlotCount(),
              ClothSceneSlotsForProcessors((int)std::thread::hardware_concurrency()))
        << "this machine's";
}

TEST_F(SkinnedClothTest, ANewClothGoesToTheLeastLoadedScene)
{
    SetClothSceneSlotCount(2);
    SkinnedCloth* a = MakeCloth("a", MakeGrid(10, 10)); // 100 particles
    SkinnedCloth* b = MakeCloth("b", MakeGrid(20, 15)); // 300
    ASSERT_NE(&a->GetNxCloth()->getScene(), &b->GetNxCloth()->getScene());
    // The scenes now hold 100 and 300 particles, so the nine new ones belong with a.
    SkinnedCloth* c = MakeCloth("c", MakeGrid(3, 3));
    EXPECT_EQ(&c->GetNxCloth()->getScene(), &a->GetNxCloth()->getScene());
    // The slot count belongs to no single cloth, so the two slots needed here are not left behind.
    SetClothSceneSlotCount(4);
}

TEST_F(SkinnedClothTest, AMeshChangeRebuildsAtTheNextHandOver)
{
    SkinnedCloth* cloth = MakeCloth("cape", MakeGrid(3, 3));
    Mesh* bigger = MakeGrid(4, 4);
    cloth->GetGameObject().QueryComponent<SkinnedMeshRenderer>()->SetMesh(bigger);
    // The buffers are sized for the new mesh's 16 vertices, not the 9 the cloth was built with,
    // since the hand-over rebuilds first and then reads them.
    std::vector<Vector3f> positions(16, Vector3f(0, 0, 0)), normals(16, Vector3f(0, 0, -1));
    cloth->SetSkinnedVertices(positions.data(), normals.data(), nullptr, sizeof(Vector3f));
    ASSERT_NE(cloth->GetNxCloth(), nullptr);
    EXPECT_EQ(cloth->GetNxCloth()->getNumberOfParticles(), 16u);
    EXPECT_EQ(cloth->GetCoefficients().size(), 16u);
}

TEST_F(SkinnedClothTest, ParticlesStayWithinTheirLimitsOfTheSkinnedPositions)
{
    // The skinned normal is -z and gravity pulls along -y, across the normal.
    // The bias shapes the region: 0 a sphere of the maximum distance, -1 a
    // disc across the normal of twice the radius, 1 a segment along it.
    struct Case
    {
        float bias;
        float minimumDrop; // how far the lowest corner must hang below its skinned position
        float maximumDrop;
    };
    const Case cases[] = {{0, 0.05f, 0.1f}, {-1, 0.15f, 0.2f}, {1, 0, 1e-4f}, {0.5f, 0.01f, 0.05f}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.bias);
        SkinnedCloth* cloth = MakeCloth("cape", MakeGrid(3, 3));
        for (ClothConstrainCoefficients& c : cloth->GetCoefficients())
        {
            c.maxDistance = 0.1f;
            c.maxDistanceBias = k.bias;
            c.collisionSphereRadius = 0;
        }
        // Restarts the blend, which the one-second update below then carries past its tenth of a
        // second, so the limits apply in full from the first step.
        cloth->SetEnabled(false);
        cloth->SetEnabled(true);
        cloth->LateUpdateFor(1, 1); // blend straight to 1
        std::vector<Vector3f> skinned(9), normals(9, Vector3f(0, 0, -1));
        // The same layout as MakeGrid(3, 3): i = 5 is column 2 of row 1, at (0.2, -0.1).
        for (int i = 0; i < 9; ++i)
            skinned[i] = Vector3f((i % 3) * 0.1f, -(i / 3) * 0.1f, 0);
        // The step overwrites this copy, while skinned stays as the reference to measure from.
        std::vector<Vector3f> out = skinned;
        cloth->SetSkinnedVertices(out.data(), normals.data(), nullptr, sizeof(Vector3f));
        NxScene& scene = cloth->GetNxCloth()->getScene();
        // Twenty steps of 0.02 are 0.4 seconds, in which a free fall at 30 would cover about 2.4,
        // far beyond the largest limit of 0.2. What stops the particles is thus the limit. Equal
        // times keep the step scale at 1.
        for (int frame = 0; frame < 20; ++frame)
            SimulateClothScene(scene, 0.02f, 0.02f, Vector3f(0, -30, 0));
        // The half axes of the allowed region. Bias 0.5 gives 0.15 along the normal and 0.05
        // across it, which is why that case may drop by 0.05 at most.
        const float along = 0.1f * (1 + k.bias), across = 0.1f * (1 - k.bias);
        for (int i = 0; i < 9; ++i)
        {
            const Vector3f d = out[i] - skinned[i];
            const float n = d.z, t = std::sqrt(d.x * d.x + d.y * d.y);
            // At or below 1 inside the ellipsoid with these half axes. An axis of length 0 cannot
            // be divided by, so its term is left out here and the two checks below pin that
            // direction to zero.
            const float q =
                (along > 0 ? (n / along) * (n / along) : 0) + (across > 0 ? (t / across) * (t / across) : 0);
            EXPECT_LE(q, 1.0f + 1e-3f) << i;
            if (along == 0)
            {
                EXPECT_NEAR(n, 0, 1e-5f) << i;
            }
            if (across == 0)
            {
                EXPECT_NEAR(t, 0, 1e-5f) << i;
            }
        }
        const float drop = skinned[8].y - out[8].y;
        EXPECT_GE(drop, k.minimumDrop);
        EXPECT_LE(drop, k.maximumDrop + 1e-4f);
        // The cloth still points into out, which ends with this round, so it has to go first.
        DestroyObjectWithChecks(&cloth->GetGameObject());
    }
}

TEST_F(SkinnedClothTest, WithoutARendererThereIsNoClothAndOneError)
{
    Velmo::GameObject* go = MakeObject("bare", Vector3f(0, 0, 0), false);
    std::string error;
    // The unchecked variant adds the cloth without its required renderer, a state that MakeCloth
    // cannot reach.
    auto* cloth =
        static_cast<SkinnedCloth*>(AddComponentUnchecked(*go, SkinnedCloth::kClassID, nullptr, &error));
    ASSERT_NE(cloth, nullptr) << error;
    // Opened after the component is added, so the single entry counted below comes from Create.
    LogCapture log;
    cloth->Create();
    EXPECT_EQ(cloth->GetNxCloth(), nullptr);
    EXPECT_TRUE(log.Contains("SkinnedCloth requires a SkinnedMeshRenderer")) << log.Text();
    EXPECT_EQ(log.Entries().size(), 1u) << log.Text();
}
// Sixteen capes in four scenes, stepped frame after frame: the same to the
// bit whether the scenes' jobs run inline or on every worker.
std::vector<Vector3f> RunCapes(SkinnedClothTest& test, bool workers, Mesh* mesh)
{
    // Without a job scheduler the scene jobs run inline on the calling thread, which is the
    // reference run.
    if (workers)
        CreateJobScheduler();
    std::vector<SkinnedCloth*> capes;
    // Each cape's own buffers, as each renderer has: the results are written
    // back into them.
    std::vector<std::vector<Vector3f>> out(16);
    std::vector<std::vector<Vector3f>> normals(
        16, std::vector<Vector3f>(mesh->GetVertexCount(), Vector3f(0, 0, -1)));
    for (int i = 0; i < 16; i++)
    {
        SkinnedCloth* cape = test.MakeClothForRun(mesh);
        for (ClothConstrainCoefficients& c : cape->GetCoefficients())
            c.maxDistance = 0.3f;
        cape->SetRandomAcceleration(Vector3f(2, 1, 3));
        cape->SetEnabled(false);
        cape->SetEnabled(true);
        capes.push_back(cape);
        out[size_t(i)].resize(mesh->GetVertexCount());
        // The row width of 8 is fixed here, so the mesh must be eight vertices wide: v = 13 lies
        // at (0.5, -0.1). Each cape has its own z, one unit from the next.
        for (size_t v = 0; v < out[size_t(i)].size(); v++)
            out[size_t(i)][v] = Vector3f(float(v % 8) * 0.1f, -float(v / 8) * 0.1f, float(i));
    }
    // The random accelerations draw from a shared sequence. Restarting it gives both runs the same
    // draws, without which they could not match to the bit.
    ResetClothRandom();
    // The step scale comes from the smoothed frame time, and a time of 0 would mean no step at
    // all.
    SmoothClothDeltaTime(0.02f);
    for (int frame = 0; frame < 12; frame++)
    {
        for (int i = 0; i < 16; i++)
        {
            capes[size_t(i)]->LateUpdateFor(0.02f, 50);
            // The buffer still holds the last frame's result, which goes in as this frame's
            // skinned positions.
            capes[size_t(i)]->SetSkinnedVertices(out[size_t(i)].data(), normals[size_t(i)].data(), nullptr,
                                                 sizeof(Vector3f));
        }
        SubmitClothSceneJobs();
        // The jobs write into the out buffers, so they must finish before the next frame hands
        // those over again, or before they are copied below.
        WaitForClothSceneJobs();
    }
    std::vector<Vector3f> all;
    for (const auto& cape : out)
        all.insert(all.end(), cape.begin(), cape.end());
    for (SkinnedCloth* cape : capes)
        DestroyObjectWithChecks(&cape->GetGameObject());
    SubmitClothSceneJobs(); // the emptied scenes go
    // Comes after the last submission, which may still use the workers.
    if (workers)
        DestroyJobScheduler();
    return all;
}

TEST_F(SkinnedClothTest, CapesAreTheSameWithAndWithoutWorkers)
{
    Mesh* mesh = MakeGrid(8, 8);
    const std::vector<Vector3f> inline_ = RunCapes(*this, false, mesh);
    const std::vector<Vector3f> parallel = RunCapes(*this, true, mesh);
    ASSERT_EQ(inline_.size(), parallel.size());
    // Compares bits, not values, so even 0 and -0 would count as different. The sizes are asserted
    // first because memcmp reads the same length from both.
    EXPECT_EQ(std::memcmp(inline_.data(), parallel.data(), inline_.size() * sizeof(Vector3f)), 0);
    bool moved = false;
    // Guards against two runs that agree only because nothing was simulated. Each cape has 64
    // vertices in rows of 8: i = 77 is vertex 13 of the second cape, in row 1, which began at y =
    // -0.1.
    for (size_t i = 0; i < inline_.size(); i++)
        moved = moved || inline_[i].y != -float(i % 64 / 8) * 0.1f;
    EXPECT_TRUE(moved);
}
} // namespace
