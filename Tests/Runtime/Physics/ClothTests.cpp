// Cloth on the kit: the checked setters, the shared random generator, pause
// counts, the mesh buffers (welding, render arrays, tear capacities and the
// 16-bit cap), tearing taken in by the buffers, interactive cloth's rebuilds,
// attachments and pressure, and the renderer's channels.
#include "Platform/PhysX/NxCloth.h"
#include "Platform/PhysX/NxCooking.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Tests/Runtime/Physics/Physics3DTestScene.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
class ClothTest : public Physics3DScene
{
protected:
    Mesh* MakeMesh(const std::vector<Vector3f>& positions, const std::vector<uint32_t>& indices,
                   int topology = kMeshTopologyTriangles, bool normals = true)
    {
        Mesh* mesh = Object::Produce<Mesh>(kMemBaseObject);
        mesh->Reset();
        mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        mesh->SetVertices(positions.data(), int(positions.size()));
        if (normals)
        {
            std::vector<Vector3f> n(positions.size(), Vector3f(0, 0, -1));
            mesh->SetNormals(n.data(), int(n.size()));
        }
        mesh->SetSubMeshCount(1, true);
        mesh->SetTriangles(indices.data(), int(indices.size()), 0, topology);
        return mesh;
    }

    // A sheet of nx x ny particles in the xy plane, spacing s, hanging down
    // from y = 0, with uvs.
    Mesh* MakeSheet(int nx, int ny, float s, bool uvs = true)
    {
        std::vector<Vector3f> p;
        std::vector<Vector2f> uv;
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
            {
                p.emplace_back(x * s, -y * s, 0);
                uv.emplace_back(float(x) / float(nx - 1), float(y) / float(ny - 1));
            }
        std::vector<uint32_t> t;
        for (int y = 0; y + 1 < ny; ++y)
            for (int x = 0; x + 1 < nx; ++x)
            {
                const uint32_t a = uint32_t(y * nx + x), b = a + 1, c = a + uint32_t(nx), d = c + 1;
                t.insert(t.end(), {a, c, b, b, c, d});
            }
        Mesh* mesh = MakeMesh(p, t);
        if (uvs)
            mesh->SetUv(0, uv.data(), int(uv.size()));
        return mesh;
    }

    InteractiveCloth* AddCloth(Velmo::GameObject* go, Mesh* mesh, float tearFactor = 0)
    {
        std::string error;
        auto* cloth =
            static_cast<InteractiveCloth*>(AddComponent(*go, InteractiveCloth::kClassID, nullptr, &error));
        EXPECT_NE(cloth, nullptr) << error;
        cloth->SetMesh(PPtr<Mesh>(mesh));
        cloth->SetTearFactor(tearFactor);
        cloth->Create();
        return cloth;
    }

    void FixedSteps(Cloth& cloth, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            cloth.FixedUpdate();
            Step();
        }
    }
};

TEST_F(ClothTest, SettersLogAndReplaceOutOfRangeValues)
{
    struct Case
    {
        const char* name;
        void (*set)(InteractiveCloth&, float);
        float (*get)(const InteractiveCloth&);
        float value;
        const char* message; // null: accepted
        float stored;
    };
    const char* gt0 = "value must be greater than 0";
    const char* ge0 = "value must be greater than or equal to 0";
    const char* le1 = "value must be smaller than or equal to 1";
    const Case cases[] = {
        {"thickness 0", [](InteractiveCloth& c, float v) { c.SetThickness(v); },
         [](const InteractiveCloth& c) { return c.GetThickness(); }, 0, gt0, 0},
        {"thickness -1", [](InteractiveCloth& c, float v) { c.SetThickness(v); },
         [](const InteractiveCloth& c) { return c.GetThickness(); }, -1, gt0, 0},
        {"stretching 0", [](InteractiveCloth& c, float v) { c.SetStretchingStiffness(v); },
         [](const InteractiveCloth& c) { return c.GetStretchingStiffness(); }, 0, gt0, 0},
        {"stretching 1.5", [](InteractiveCloth& c, float v) { c.SetStretchingStiffness(v); },
         [](const InteractiveCloth& c) { return c.GetStretchingStiffness(); }, 1.5f, le1, 1},
        {"bending -1", [](InteractiveCloth& c, float v) { c.SetBendingStiffness(v); },
         [](const InteractiveCloth& c) { return c.GetBendingStiffness(); }, -1, ge0, 0},
        {"bending 2", [](InteractiveCloth& c, float v) { c.SetBendingStiffness(v); },
         [](const InteractiveCloth& c) { return c.GetBendingStiffness(); }, 2, le1, 1},
        {"damping 0.5", [](InteractiveCloth& c, float v) { c.SetDamping(v); },
         [](const InteractiveCloth& c) { return c.GetDamping(); }, 0.5f, nullptr, 0.5f},
        {"damping 3", [](InteractiveCloth& c, float v) { c.SetDamping(v); },
         [](const InteractiveCloth& c) { return c.GetDamping(); }, 3, le1, 1},
        {"friction -0.1", [](InteractiveCloth& c, float v) { c.SetFriction(v); },
         [](const InteractiveCloth& c) { return c.GetFriction(); }, -0.1f, ge0, 0},
        {"density 0", [](InteractiveCloth& c, float v) { c.SetDensity(v); },
         [](const InteractiveCloth& c) { return c.GetDensity(); }, 0, gt0, 0},
        {"pressure -2", [](InteractiveCloth& c, float v) { c.SetPressure(v); },
         [](const InteractiveCloth& c) { return c.GetPressure(); }, -2, ge0, 0},
        {"collision response -1", [](InteractiveCloth& c, float v) { c.SetCollisionResponse(v); },
         [](const InteractiveCloth& c) { return c.GetCollisionResponse(); }, -1, ge0, 0},
        {"tear factor -1", [](InteractiveCloth& c, float v) { c.SetTearFactor(v); },
         [](const InteractiveCloth& c) { return c.GetTearFactor(); }, -1, ge0, 0},
        {"attachment tear -1", [](InteractiveCloth& c, float v) { c.SetAttachmentTearFactor(v); },
         [](const InteractiveCloth& c) { return c.GetAttachmentTearFactor(); }, -1, ge0, 0},
        {"attachment response 1.5", [](InteractiveCloth& c, float v) { c.SetAttachmentResponse(v); },
         [](const InteractiveCloth& c) { return c.GetAttachmentResponse(); }, 1.5f, le1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string error;
        Velmo::GameObject* go = MakeObject(c.name, Vector3f(0, 0, 0), false);
        auto* cloth =
            static_cast<InteractiveCloth*>(AddComponent(*go, InteractiveCloth::kClassID, nullptr, &error));
        ASSERT_NE(cloth, nullptr) << error;
        LogCapture log;
        c.set(*cloth, c.value);
        EXPECT_EQ(c.get(*cloth), c.stored);
        if (c.message)
            EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        else
            EXPECT_TRUE(log.Entries().empty()) << log.Text();
    }
}

TEST_F(ClothTest, BendingAndDampingOfZeroClearTheirFlags)
{
    InteractiveCloth* cloth = AddCloth(MakeObject("c", Vector3f(0, 0, 0), false), MakeSheet(3, 3, 0.5f));
    NxCloth* kit = cloth->GetNxCloth();
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->getFlags() & (NX_CLF_BENDING | NX_CLF_DAMPING), 0u);
    cloth->SetBendingStiffness(0.7f);
    cloth->SetDamping(0.3f);
    EXPECT_NE(kit->getFlags() & NX_CLF_BENDING, 0u);
    EXPECT_NE(kit->getFlags() & NX_CLF_DAMPING, 0u);
    EXPECT_FLOAT_EQ(kit->getBendingStiffness(), 0.7f);
    cloth->SetBendingStiffness(0);
    cloth->SetDamping(0);
    EXPECT_EQ(kit->getFlags() & (NX_CLF_BENDING | NX_CLF_DAMPING), 0u);
    // Bending 0 never reaches the kit's stiffness.
    EXPECT_FLOAT_EQ(kit->getBendingStiffness(), 0.7f);
    EXPECT_TRUE(cloth->IsWakePending());
}

TEST_F(ClothTest, EachClothDrawsThreeRandomsPerStepTheSameAfterAReset)
{
    InteractiveCloth* cloth = AddCloth(MakeObject("c", Vector3f(0, 0, 0), false), MakeSheet(3, 3, 0.5f));
    cloth->SetRandomAcceleration(Vector3f(1, 0, 0));
    std::vector<float> seen;
    ResetClothRandom();
    for (int i = 0; i < 4; ++i)
    {
        cloth->FixedUpdate();
        const float x = cloth->GetNxCloth()->getExternalAcceleration().x;
        EXPECT_GE(x, -1.0f);
        EXPECT_LE(x, 1.0f);
        EXPECT_EQ(cloth->GetNxCloth()->getExternalAcceleration().y, 0.0f);
        seen.push_back(x);
    }
    EXPECT_NE(seen[0], seen[1]);
    // Zero amplitude still takes three draws: the stream after a reset and
    // one step is the fourth draw.
    ResetClothRandom();
    cloth->SetRandomAcceleration(Vector3f(0, 0, 0));
    cloth->FixedUpdate();
    const float fourth = ClothRandomValue();
    ResetClothRandom();
    for (int i = 0; i < 3; ++i)
        ClothRandomValue();
    EXPECT_EQ(ClothRandomValue(), fourth);
    // After a reset the first steps repeat.
    ResetClothRandom();
    cloth->SetRandomAcceleration(Vector3f(1, 0, 0));
    cloth->FixedUpdate();
    EXPECT_EQ(cloth->GetNxCloth()->getExternalAcceleration().x, seen[0]);
}

TEST_F(ClothTest, BothPauseReasonsMustGoBeforeTheClothWakes)
{
    InteractiveCloth* cloth = AddCloth(MakeObject("c", Vector3f(0, 0, 0), false), MakeSheet(3, 3, 0.5f));
    NxCloth* kit = cloth->GetNxCloth();
    cloth->SetEnabled(false);
    EXPECT_TRUE(kit->isSleeping());
    EXPECT_EQ(kit->getFlags() & 6u, 6u);
    cloth->ChangePauseCount(true); // invisible too
    EXPECT_EQ(cloth->GetPauseCount(), 2);
    cloth->SetEnabled(true);
    EXPECT_TRUE(kit->isSleeping());
    cloth->ChangePauseCount(false);
    EXPECT_EQ(cloth->GetPauseCount(), 0);
    EXPECT_FALSE(kit->isSleeping());
    EXPECT_EQ(kit->getFlags() & 6u, 0u);
    // A property change on a paused cloth does not wake it.
    cloth->SetEnabled(false);
    cloth->SetFriction(0.9f);
    cloth->FixedUpdate();
    EXPECT_TRUE(kit->isSleeping());
    // Disabled, the cloth stays where it is, still in the scene.
    EXPECT_EQ(GetMainPhysicsScene()->getNbCloths(), 1u);
}

TEST_F(ClothTest, BuffersOfAQuadACubeStripsAndLines)
{
    Velmo::GameObject* go = MakeObject("c", Vector3f(0, 0, 0), false);
    std::string error;
    auto* cloth =
        static_cast<InteractiveCloth*>(AddComponent(*go, InteractiveCloth::kClassID, nullptr, &error));
    // Quad: 4 particles, 6 indices, no render arrays.
    cloth->SetMesh(PPtr<Mesh>(MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 2, 1, 1, 2, 3})));
    ASSERT_TRUE(cloth->SetupMeshBuffers(true, false, 1));
    EXPECT_EQ(cloth->m_NumVertices, 4u);
    EXPECT_EQ(cloth->m_NumIndices, 6u);
    EXPECT_TRUE(cloth->m_RenderVertices.empty());
    EXPECT_EQ(cloth->m_RenderVerticesSource, &cloth->m_Vertices);
    EXPECT_TRUE(cloth->m_Remap.empty());
    // Cube with split normals: 24 vertices weld to 8 particles; equal uvs
    // keep the render arrays away.
    std::vector<Vector3f> corners;
    std::vector<uint32_t> faces;
    for (int f = 0; f < 6; ++f)
    {
        const uint32_t b = uint32_t(corners.size());
        for (int k = 0; k < 4; ++k)
        {
            const int axis = f / 2;
            const float side = (f % 2) ? 1.0f : -1.0f;
            float c[3];
            c[axis] = side;
            c[(axis + 1) % 3] = (k & 1) ? 1.0f : -1.0f;
            c[(axis + 2) % 3] = (k & 2) ? 1.0f : -1.0f;
            corners.emplace_back(c[0], c[1], c[2]);
        }
        faces.insert(faces.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
    }
    cloth->SetMesh(PPtr<Mesh>(MakeMesh(corners, faces)));
    ASSERT_TRUE(cloth->SetupMeshBuffers(true, false, 1));
    EXPECT_EQ(cloth->m_NumVertices, 8u);
    EXPECT_EQ(cloth->m_NumIndices, 36u);
    EXPECT_TRUE(cloth->m_Remap.empty());
    // Strips are expanded before welding.
    cloth->SetMesh(PPtr<Mesh>(
        MakeMesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 1, 2, 3}, kMeshTopologyTriangleStrip)));
    ASSERT_TRUE(cloth->SetupMeshBuffers(true, false, 1));
    EXPECT_EQ(cloth->m_NumIndices, 6u);
    // Lines fail.
    LogCapture log;
    cloth->SetMesh(PPtr<Mesh>(MakeMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1}, kMeshTopologyLines)));
    EXPECT_FALSE(cloth->SetupMeshBuffers(true, false, 1));
    EXPECT_TRUE(log.Contains("Failed to extract collision data: non-triangle mesh.")) << log.Text();
}

TEST_F(ClothTest, SeamsMakeRenderArraysAndTornVerticesCopyTheirParents)
{
    // Two triangles sharing an edge whose uvs differ across the seam.
    Mesh* mesh =
        MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 2, 1, 3, 4, 5});
    const Vector2f uv[6] = {{0, 0}, {1, 0}, {0, 1}, {0.5f, 0}, {0, 0.5f}, {1, 1}};
    mesh->SetUv(0, uv, 6);
    Velmo::GameObject* go = MakeObject("c", Vector3f(0, 0, 0), false);
    std::string error;
    auto* cloth =
        static_cast<InteractiveCloth*>(AddComponent(*go, InteractiveCloth::kClassID, nullptr, &error));
    cloth->SetMesh(PPtr<Mesh>(mesh));
    ASSERT_TRUE(cloth->SetupMeshBuffers(true, false, 2));
    EXPECT_EQ(cloth->m_NumVertices, 4u);
    EXPECT_EQ(cloth->m_NumRenderVertices, 6u);
    EXPECT_EQ(cloth->m_Remap.size(), 6u);
    // Room for tearing: 2n particles, 2m indices, 2n parents; render arrays
    // for the mesh's vertices plus n.
    EXPECT_EQ(cloth->m_Vertices.size(), 8u);
    EXPECT_EQ(cloth->m_Indices.size(), 12u);
    EXPECT_EQ(cloth->m_ParentIndices.size(), 8u);
    EXPECT_EQ(cloth->m_RenderVertices.size(), 10u);
    // The kit reports 3 particles torn from particles 1, 2 and 3.
    cloth->m_NumKitVertices = 7;
    cloth->m_ParentIndices[4] = 1;
    cloth->m_ParentIndices[5] = 2;
    cloth->m_ParentIndices[6] = 3;
    cloth->ProcessMeshData();
    EXPECT_EQ(cloth->m_NumVertices, 7u);
    EXPECT_EQ(cloth->m_NumRenderVertices, 9u);
    ASSERT_EQ(cloth->m_Remap.size(), 9u);
    EXPECT_EQ(cloth->m_Remap[6], 4);
    EXPECT_EQ(cloth->m_Remap[8], 6);
    EXPECT_EQ(cloth->m_UV[6].x, cloth->m_UV[1].x);
    EXPECT_EQ(cloth->m_UV[7].y, cloth->m_UV[2].y);
    EXPECT_EQ(cloth->m_RenderVertices[8].x, cloth->m_Vertices[6].x);

    // The kit also moved the first triangle's corner onto torn particle 4 and
    // added a triangle of torn and old particles: the render indices draw
    // each triangle's particles through render vertices of those particles.
    cloth->m_Indices[1] = 4;
    cloth->m_Indices[6] = 6;
    cloth->m_Indices[7] = 4;
    cloth->m_Indices[8] = 0;
    cloth->m_NumKitIndices = 9;
    cloth->ProcessMeshData();
    EXPECT_EQ(cloth->m_NumIndices, 9u);
    ASSERT_EQ(cloth->m_NumRenderIndices, 9u);
    for (uint32_t j = 0; j < 9; ++j)
    {
        SCOPED_TRACE(j);
        EXPECT_EQ(cloth->m_Remap[cloth->m_RenderIndices[j]], cloth->m_Indices[j]);
    }
    EXPECT_EQ(cloth->m_RenderIndices[3], 3) << "an unchanged triangle keeps its seam side";
}

TEST_F(ClothTest, TearCapacityStaysWithin16BitIndices)
{
    // 200 x 200 = 40000 particles: twice that would not fit 16-bit indices.
    Velmo::GameObject* go = MakeObject("c", Vector3f(0, 0, 0), false);
    std::string error;
    auto* cloth =
        static_cast<InteractiveCloth*>(AddComponent(*go, InteractiveCloth::kClassID, nullptr, &error));
    cloth->SetMesh(PPtr<Mesh>(MakeSheet(200, 200, 0.01f, false)));
    ASSERT_TRUE(cloth->SetupMeshBuffers(true, false, 2));
    EXPECT_EQ(cloth->m_NumVertices, 40000u);
    EXPECT_EQ(cloth->m_Vertices.size(), 65536u);
    EXPECT_EQ(cloth->m_ParentIndices.size(), 65536u);
    EXPECT_LE(cloth->m_Vertices.size(), size_t(kClothMaxParticles) + 1);
}

TEST_F(ClothTest, TearFactorsOnNewAndLiveCloth)
{
    InteractiveCloth* cloth = AddCloth(MakeObject("c", Vector3f(0, 0, 0), false), MakeSheet(3, 3, 0.5f), 0);
    NxCloth* kit = cloth->GetNxCloth();
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->getFlags() & NX_CLF_TEARABLE, 0u);
    EXPECT_FLOAT_EQ(kit->getTearFactor(), 1.5f);
    EXPECT_NE(kit->getClothMesh()->getFlags() & NX_CLOTH_MESH_TEARABLE, 0u);
    EXPECT_EQ(cloth->m_Vertices.size(), 9u);
    cloth->SetTearFactor(0.5f); // rebuilt, tearable
    kit = cloth->GetNxCloth();
    ASSERT_NE(kit, nullptr);
    EXPECT_NE(kit->getFlags() & NX_CLF_TEARABLE, 0u);
    EXPECT_FLOAT_EQ(kit->getTearFactor(), 1.5f);
    EXPECT_EQ(cloth->m_Vertices.size(), 18u);
    cloth->SetTearFactor(1); // only the factor
    EXPECT_EQ(cloth->GetNxCloth(), kit);
    EXPECT_FLOAT_EQ(kit->getTearFactor(), 2.0f);
    EXPECT_EQ(GetPhysicsSDK()->getNbClothMeshes(), 1u);
}

TEST_F(ClothTest, DensityRebuildsOnlyWhenItChanges)
{
    InteractiveCloth* cloth = AddCloth(MakeObject("c", Vector3f(0, 0, 0), false), MakeSheet(3, 3, 0.5f));
    NxCloth* kit = cloth->GetNxCloth();
    cloth->SetDensity(1);
    EXPECT_EQ(cloth->GetNxCloth(), kit);
    cloth->SetDensity(2);
    ASSERT_NE(cloth->GetNxCloth(), nullptr);
    EXPECT_FLOAT_EQ(cloth->GetNxCloth()->getDensity(), 2.0f);
    EXPECT_EQ(GetMainPhysicsScene()->getNbCloths(), 1u);
    EXPECT_EQ(GetPhysicsSDK()->getNbClothMeshes(), 1u);
}

TEST_F(ClothTest, AttachmentTearFactorZeroIsRefusedByTheKit)
{
    Velmo::GameObject* go = MakeObject("c", Vector3f(0, 0, 0), false);
    std::string error;
    auto* cloth =
        static_cast<InteractiveCloth*>(AddComponent(*go, InteractiveCloth::kClassID, nullptr, &error));
    cloth->SetMesh(PPtr<Mesh>(MakeSheet(3, 3, 0.5f)));
    cloth->SetAttachmentTearFactor(0);
    LogCapture log;
    cloth->Create();
    EXPECT_EQ(cloth->GetNxCloth(), nullptr);
    EXPECT_TRUE(log.Contains("attachment tear factor not above 1")) << log.Text();
    EXPECT_EQ(GetPhysicsSDK()->getNbClothMeshes(), 0u);
    // On a live cloth 0 leaves the kit's value alone.
    cloth->SetAttachmentTearFactor(0.5f);
    cloth->Create();
    ASSERT_NE(cloth->GetNxCloth(), nullptr);
    cloth->SetAttachmentTearFactor(0);
    EXPECT_FLOAT_EQ(cloth->GetNxCloth()->getAttachmentTearFactor(), 1.5f);
}

TEST_F(ClothTest, AFlagHangsOnItsPoleAndTheRestFalls)
{
    Velmo::GameObject* pole = MakeObject("pole", Vector3f(-0.1f, -0.5f, 0), false);
    BoxCollider* box = AddBox(pole, Vector3f(0.2f, 1.2f, 0.2f));
    Velmo::GameObject* go = MakeObject("flag", Vector3f(0, 0, 0), false);
    std::string error;
    auto* cloth =
        static_cast<InteractiveCloth*>(AddComponent(*go, InteractiveCloth::kClassID, nullptr, &error));
    cloth->SetMesh(PPtr<Mesh>(MakeSheet(5, 5, 0.25f)));
    ClothAttachment a;
    a.m_Collider = PPtr<Collider>(box);
    a.m_Tearable = true;
    cloth->GetAttachedColliders().push_back(a);
    cloth->Create();
    ASSERT_NE(cloth->GetNxCloth(), nullptr);
    EXPECT_EQ(cloth->GetNxCloth()->getNbAttachedParticles(), 5u); // the column x = 0
    // One way and tearable: the kit's flags 2.
    EXPECT_EQ(cloth->GetNxCloth()->getAttachmentFlags(0), uint32_t(NX_CLOTH_ATTACHMENT_TEARABLE));
    FixedSteps(*cloth, 30);
    cloth->ProcessMeshData();
    EXPECT_FLOAT_EQ(cloth->m_Vertices[0].x, 0.0f);
    EXPECT_FLOAT_EQ(cloth->m_Vertices[0].y, 0.0f);
    EXPECT_LT(cloth->m_Vertices[24].y, -1.0f); // the far corner swung down
}

TEST_F(ClothTest, TwoWayCollisionPassesTheCollisionResponsesShareOfTheImpulses)
{
    // A sheet driven along +z into a floating ball: without two-way collision
    // (response 0) the ball stays put; with it the ball is pushed, more for a
    // larger response.
    const float responses[] = {0, 0.2f, 1};
    float speeds[3];
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(responses[k]);
        Velmo::GameObject* ball = MakeObject("ball", Vector3f(0.5f, -0.5f, 0.3f), false);
        AddSphere(ball, 0.2f);
        Rigidbody* body = AddBody(ball);
        body->SetUseGravity(false);
        Velmo::GameObject* go = MakeObject("sheet", Vector3f(0, 0, 0), false);
        InteractiveCloth* cloth = AddCloth(go, MakeSheet(5, 5, 0.25f));
        ASSERT_NE(cloth->GetNxCloth(), nullptr);
        cloth->SetUseGravity(false);
        cloth->SetDensity(5);
        cloth->SetCollisionResponse(responses[k]);
        EXPECT_EQ((cloth->GetNxCloth()->getFlags() & NX_CLF_COLLISION_TWOWAY) != 0, responses[k] > 0);
        cloth->SetExternalAcceleration(Vector3f(0, 0, 20));
        FixedSteps(*cloth, 25);
        speeds[k] = body->GetVelocity().z;
        DestroyObjectWithChecks(go);
        DestroyObjectWithChecks(ball);
    }
    EXPECT_NEAR(speeds[0], 0, 1e-6f);
    EXPECT_GT(speeds[1], 0.01f);
    EXPECT_GT(speeds[2], speeds[1]);
}

TEST_F(ClothTest, APulledSheetTearsWithinItsBuffers)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u})
    {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        Velmo::GameObject* top = MakeObject("top", Vector3f(0.5f, 0.05f, 0), false);
        BoxCollider* box = AddBox(top, Vector3f(1.2f, 0.2f, 0.2f));
        Velmo::GameObject* go = MakeObject("sheet", Vector3f(0, 0, 0), false);
        std::string error;
        auto* cloth =
            static_cast<InteractiveCloth*>(AddComponent(*go, InteractiveCloth::kClassID, nullptr, &error));
        cloth->SetMesh(PPtr<Mesh>(MakeSheet(6, 6, 0.2f)));
        cloth->SetTearFactor(0.2f + 0.3f * float(random() % 100) / 100.0f);
        cloth->SetPressure(1);
        ClothAttachment a;
        a.m_Collider = PPtr<Collider>(box);
        cloth->GetAttachedColliders().push_back(a);
        cloth->Create();
        ASSERT_NE(cloth->GetNxCloth(), nullptr);
        const uint32_t n = cloth->m_NumVertices;
        const uint32_t corners = cloth->m_NumIndices;
        const float pull = -200.0f - float(random() % 400);
        cloth->SetExternalAcceleration(Vector3f(float(int(random() % 21) - 10), pull, 0));
        for (int step = 0; step < 40; ++step)
        {
            FixedSteps(*cloth, 1);
            ASSERT_LE(cloth->m_NumKitVertices, cloth->m_Vertices.size());
            ASSERT_LE(cloth->m_NumKitIndices, cloth->m_Indices.size());
            ASSERT_LE(cloth->m_NumKitParents, cloth->m_ParentIndices.size());
            cloth->ProcessMeshData();
            cloth->m_NumKitVertices = 0;
            for (uint32_t i = 0; i < cloth->m_NumIndices; ++i)
                ASSERT_LT(cloth->m_Indices[i], cloth->m_NumVertices);
            for (uint32_t i = n; i < cloth->m_NumVertices; ++i)
                ASSERT_LT(cloth->m_ParentIndices[i], i);
        }
        EXPECT_GT(cloth->m_NumVertices, n)
            << "the sheet tore; bottom y " << cloth->m_Vertices[35].y << " top y " << cloth->m_Vertices[0].y
            << " row2 " << cloth->m_Vertices[12].y;
        EXPECT_TRUE(cloth->IsTorn());
        EXPECT_GT(cloth->m_NumIndices, corners) << "torn triangles were split";
        EXPECT_EQ(cloth->m_NumIndices % 3, 0u);
        EXPECT_EQ(cloth->GetNxCloth()->getFlags() & NX_CLF_PRESSURE, 0u);
        // Every particle is still used by some triangle.
        std::set<uint16_t> used(cloth->m_Indices.begin(), cloth->m_Indices.begin() + cloth->m_NumIndices);
        EXPECT_EQ(used.size(), cloth->m_NumVertices);
        // Pressure stays off on the torn cloth.
        cloth->SetPressure(2);
        EXPECT_EQ(cloth->GetNxCloth()->getFlags() & NX_CLF_PRESSURE, 0u);
        DestroyObjectWithChecks(go);
        DestroyObjectWithChecks(top);
    }
}

TEST_F(ClothTest, RendererChannelsWithoutUv1AndColours)
{
    Velmo::GameObject* go = MakeObject("c", Vector3f(3, 4, 5), false);
    InteractiveCloth* cloth = AddCloth(go, MakeSheet(3, 3, 0.5f));
    std::string error;
    auto* renderer = static_cast<ClothRenderer*>(AddComponent(*go, ClothRenderer::kClassID, nullptr, &error));
    ASSERT_NE(renderer, nullptr) << error;
    EXPECT_EQ(renderer->GetCurrentChannels(), 0u);
    const uint32_t missing =
        renderer->UpdateVBO(kClothChannelPosition | kClothChannelColor | kClothChannelUV0 | kClothChannelUV1);
    EXPECT_EQ(missing, uint32_t(kClothChannelUV1));
    EXPECT_EQ(renderer->GetCurrentChannels(),
              uint32_t(kClothChannelPosition | kClothChannelColor | kClothChannelUV0));
    ASSERT_GE(cloth->m_Colors.size(), cloth->m_NumRenderVertices);
    EXPECT_EQ(cloth->m_Colors[0].GetUInt32(), 0xFFFFFFFFu);
    // World space: the transform does not move the bounds, and the world
    // matrix is the identity.
    renderer->UpdateTransformInfo();
    const Matrix4x4f& world = renderer->GetTransformInfo().worldMatrix;
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(world.GetPtr()[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    const AABB before = renderer->GetClothBounds();
    go->GetTransform()->SetLocalPosition(Vector3f(100, 0, 0));
    renderer->UpdateTransformInfo();
    EXPECT_EQ(renderer->GetClothBounds().m_Center.x, before.m_Center.x);
    EXPECT_NEAR(before.m_Center.x, 3.5f, 1e-5f);
    // Invisible and visible again: the same pause count.
    renderer->RendererBecameInvisible();
    EXPECT_EQ(cloth->GetPauseCount(), 1);
    renderer->RendererBecameVisible();
    EXPECT_EQ(cloth->GetPauseCount(), 0);
    renderer->SetPauseWhenNotVisible(false);
    renderer->RendererBecameInvisible();
    EXPECT_EQ(cloth->GetPauseCount(), 0);
}

TEST_F(ClothTest, ACookedClothMeshIsCheckedWhenRead)
{
    const float points[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t triangles[3] = {0, 1, 2};
    NxClothMeshDesc desc;
    desc.numVertices = 3;
    desc.numTriangles = 1;
    desc.points = points;
    desc.triangles = triangles;
    desc.flags = NX_MF_16_BIT_INDICES;
    MemoryStream stream(nullptr, 0);
    ASSERT_TRUE(NxCookClothMesh(desc, stream));
    std::vector<uint8_t> bytes(stream.GetData(), stream.GetData() + stream.GetLength());
    for (size_t at : {size_t(0), size_t(24), bytes.size() - 1})
    {
        std::vector<uint8_t> damaged = bytes;
        damaged[at] ^= 0x40;
        MemoryStream in(damaged.data(), uint32_t(damaged.size()));
        LogCapture log;
        EXPECT_EQ(GetPhysicsSDK()->createClothMesh(in), nullptr) << at;
    }
    MemoryStream in(bytes.data(), uint32_t(bytes.size()));
    NxClothMesh* mesh = GetPhysicsSDK()->createClothMesh(in);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNbTriangles(), 1u);
    GetPhysicsSDK()->releaseClothMesh(*mesh);
}
size_t FindFloat(const StreamBytes& bytes, float value)
{
    for (size_t i = 0; i + 4 <= bytes.size(); i++)
        if (std::memcmp(&bytes[i], &value, 4) == 0)
            return i;
    return std::string::npos;
}

TEST_F(ClothTest, StoredFormsKeepTheirFieldsInStreamOrder)
{
    std::string error;
    Velmo::GameObject* go = MakeObject("c", Vector3f(0, 0, 0), false);
    auto* cloth =
        static_cast<InteractiveCloth*>(AddComponent(*go, InteractiveCloth::kClassID, nullptr, &error));
    cloth->SetFriction(0.125f);
    cloth->SetAttachmentResponse(0.375f);
    cloth->SetTearFactor(0.625f);
    cloth->SetRandomAcceleration(Vector3f(1.5f, 2.5f, 3.5f));
    const StreamBytes none = WriteObjectToBytes(*cloth);
    // The tear factor follows the two attachment fields in the stream.
    EXPECT_LT(FindFloat(none, 0.375f), FindFloat(none, 0.625f));
    EXPECT_LT(FindFloat(none, 3.5f), FindFloat(none, 0.125f));
    cloth->GetAttachedColliders().resize(2);
    const StreamBytes two = WriteObjectToBytes(*cloth);
    EXPECT_EQ(two.size() - none.size(), 20u); // ten bytes an attachment, nothing between
    Velmo::GameObject* other = MakeObject("d", Vector3f(0, 0, 0), false);
    auto* copy =
        static_cast<InteractiveCloth*>(AddComponent(*other, InteractiveCloth::kClassID, nullptr, &error));
    EXPECT_EQ(ReadObjectFromBytes(*copy, two), two.size());
    EXPECT_EQ(copy->GetFriction(), 0.125f);
    EXPECT_EQ(copy->GetTearFactor(), 0.625f);
    EXPECT_EQ(copy->GetAttachedColliders().size(), 2u);
    EXPECT_EQ(copy->GetRandomAcceleration().z, 3.5f);

    Velmo::GameObject* caped = MakeObject("s", Vector3f(0, 0, 0), false);
    auto* skinned = static_cast<SkinnedCloth*>(AddComponent(*caped, SkinnedCloth::kClassID, nullptr, &error));
    ASSERT_NE(skinned, nullptr) << error;
    const StreamBytes empty = WriteObjectToBytes(*skinned);
    skinned->GetCoefficients().resize(3);
    skinned->GetCoefficients()[2].collisionSphereDistance = 0.75f;
    const StreamBytes three = WriteObjectToBytes(*skinned);
    EXPECT_EQ(three.size() - empty.size(), 48u);
    EXPECT_EQ(FindFloat(three, 0.75f), three.size() - 4);
}

TEST_F(ClothTest, ALevelLoadRestartsTheClothRandomSequence)
{
    ResetClothRandom();
    const float first = ClothRandomValue();
    ClothRandomValue();
    GetGlobalCallbacks().afterLevelLoaded.Invoke();
    EXPECT_EQ(ClothRandomValue(), first);
}

TEST_F(ClothTest, WithoutNormalsTheClothWarnsOnceAndSimulates)
{
    Velmo::GameObject* go = MakeObject("c", Vector3f(0, 0, 0), false);
    std::string error;
    auto* cloth =
        static_cast<InteractiveCloth*>(AddComponent(*go, InteractiveCloth::kClassID, nullptr, &error));
    cloth->SetMesh(PPtr<Mesh>(MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, -1, 0}, {1, -1, 0}}, {0, 1, 2, 1, 3, 2},
                                       kMeshTopologyTriangles, false)));
    LogCapture log;
    cloth->Create();
    ASSERT_NE(cloth->GetNxCloth(), nullptr);
    int warnings = 0;
    for (const CapturedConsoleText& entry : log.Entries())
        warnings += entry.text.find("Cloth simulation requires normals!") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    FixedSteps(*cloth, 3);
    EXPECT_LT(cloth->m_Vertices[3].y, -1.0f);
}

TEST_F(ClothTest, WithoutAnInteractiveClothTheRendererDrawsNothing)
{
    Velmo::GameObject* go = MakeObject("r", Vector3f(0, 0, 0), false);
    std::string error;
    auto* renderer =
        static_cast<ClothRenderer*>(AddComponentUnchecked(*go, ClothRenderer::kClassID, nullptr, &error));
    ASSERT_NE(renderer, nullptr) << error;
    EXPECT_EQ(renderer->GetCloth(), nullptr);
    renderer->UpdateTransformInfo();
    EXPECT_EQ(renderer->GetClothBounds().m_Extent.x, 0.0f);
    EXPECT_EQ(renderer->UpdateVBO(kClothChannelPosition), uint32_t(kClothChannelPosition));
    renderer->RendererBecameInvisible(); // no cloth to pause: nothing held
    EXPECT_FALSE(renderer->IsPausedByInvisibility());
}
TEST_F(ClothTest, AClothAloneKeepsTheMainSceneThroughAnUnload)
{
    InteractiveCloth* cloth = AddCloth(MakeObject("c", Vector3f(0, 0, 0), false), MakeSheet(3, 3, 0.5f));
    NxScene* scene = GetMainPhysicsScene();
    ASSERT_EQ(&cloth->GetNxCloth()->getScene(), scene);
    m_Manager->RecreateSceneIfEmpty();
    EXPECT_EQ(GetMainPhysicsScene(), scene);
    FixedSteps(*cloth, 2);
    EXPECT_EQ(scene->getNbCloths(), 1u);
}
} // namespace
