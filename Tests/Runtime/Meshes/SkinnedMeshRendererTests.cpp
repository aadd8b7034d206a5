// SkinnedMeshRenderer on the recording device: a bar of ten vertices along
// x bent by two bones, blend-shape mixing, the skinning list, bounds, the
// curve binding and the frame's pass (CPU jobs on real worker threads).
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Meshes/BlendShapes.h"
#include "Runtime/Meshes/MeshSkinning.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Tests/Runtime/Meshes/MeshTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Stands for a broken weight in the case tables. NaN compares false with every number, so a
// threshold test has to be written so that it ends up as no weight.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// 90 degrees about z.
Quaternionf QuarterTurnZ()
{
    // Components are x, y, z, w: sine and cosine of half the angle, both sqrt(0.5) at 45 degrees.
    // It turns (1, 0, 0) into (0, 1, 0).
    return Quaternionf(0, 0, std::sqrt(0.5f), std::sqrt(0.5f));
}

// The helpers form one chain: NewBar builds the mesh, NewRig hangs it on a renderer with two
// bones, the test poses the bones or sets weights, a skinning call fills the deformed buffer, and
// Deformed reads a vertex back for ExpectNear. Vertices are numbered row by row, so vertex 4 is
// the tip (2, 0) and vertex 7 is (1, 0.2).
class SkinnedMeshTests : public MeshTestFixture
{
protected:
    // Ten vertices: x = 0, 0.5, 1, 1.5, 2 at y = 0 and y = 0.2; the left
    // half follows bone 0, the right half bone 1, x = 1 both equally.
    // Bone 1 rests at (1, 0, 0).
    Mesh* NewBar(bool withBlendShape = false)
    {
        Mesh* mesh = NewMesh();
        std::vector<Vector3f> positions;
        std::vector<Vector3f> normals;
        std::vector<BoneInfluence> skin;
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 5; ++column)
            {
                const float x = 0.5f * float(column);
                positions.emplace_back(x, 0.2f * float(row), 0.0f);
                normals.emplace_back(0.0f, 0.0f, -1.0f);
                // Weights come first, bone indices second. Unused entries carry weight 0 and index
                // 0, which keeps their indices within the bind poses. Comparing x with 1.0f
                // exactly works because multiples of 0.5 have no rounding error.
                BoneInfluence b = {{1, 0, 0, 0}, {0, 1, 0, 0}};
                if (x > 1.0f)
                    b = {{1, 0, 0, 0}, {1, 0, 0, 0}};
                else if (x == 1.0f)
                    b = {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}};
                skin.push_back(b);
            }
        mesh->GetSkin() = skin;
        mesh->GetBindPoses().resize(2);
        mesh->GetBindPoses()[0].SetIdentity();
        // A bind pose takes a vertex from mesh space into the bone's space, so it is the inverse
        // of the rest position (1, 0, 0). At rest the bone and its bind pose cancel out and the
        // vertices stay where they are.
        mesh->GetBindPoses()[1].SetTranslate(Vector3f(-1, 0, 0));
        if (withBlendShape)
            AddShape(*mesh, "bulge", {100.0f}, 10);
        mesh->SetVertices(positions.data(), int(positions.size()));
        mesh->SetNormals(normals.data(), int(normals.size()));
        std::vector<uint32_t> triangles;
        // A row has five vertices, so c + 5 lies directly above c. Column 0 gives the triangles 0,
        // 1, 6 and 0, 6, 5; four columns make 24 indices.
        for (uint32_t c = 0; c < 4; ++c)
            triangles.insert(triangles.end(), {c, c + 1, c + 6, c, c + 6, c + 5});
        mesh->SetTriangles(triangles.data(), int(triangles.size()), 0, kMeshTopologyTriangles);
        return mesh;
    }

    // A channel whose frame k moves every vertex by (0, k + 1, 0).
    static void AddShape(Mesh& mesh, const char* name, std::vector<float> fullWeights, int vertexCount)
    {
        BlendShapeData& data = mesh.GetBlendShapes();
        MeshBlendShapeChannel channel;
        channel.name = name;
        channel.nameHash = ComputeNameCRC32(name);
        // Taken before anything is appended: the channel's frames are the next run in shapes, and
        // fullWeights runs parallel to it. Both lists must grow together, or a frame would be
        // paired with the full weight of another.
        channel.frameIndex = int32_t(data.shapes.size());
        channel.frameCount = int32_t(fullWeights.size());
        for (size_t k = 0; k < fullWeights.size(); ++k)
        {
            MeshBlendShape shape;
            // All frames share one vertex list, and each remembers where its part begins. Two
            // frames of one vertex on an empty mesh start at 0 and 1.
            shape.firstVertex = uint32_t(data.vertices.size());
            shape.vertexCount = uint32_t(vertexCount);
            for (int v = 0; v < vertexCount; ++v)
            {
                BlendShapeVertex delta;
                delta.vertex = Vector3f(0, float(k + 1), 0);
                // Each delta names the mesh vertex it moves, so vertexCount must not exceed the
                // vertices of the mesh it is used with.
                delta.index = uint32_t(v);
                data.vertices.push_back(delta);
            }
            data.shapes.push_back(shape);
            data.fullWeights.push_back(fullWeights[k]);
        }
        data.channels.push_back(channel);
    }

    // Plain pointers to components that belong to their game objects. A Rig can be copied freely,
    // but is stale once its objects are destroyed.
    struct Rig
    {
        SkinnedMeshRenderer* renderer;
        Transform* bone0;
        Transform* bone1;
    };

    Rig NewRig(Mesh* mesh, Vector3f at = Vector3f(0, 0, 0))
    {
        Velmo::GameObject* go = MakeTestGameObject("arm", true);
        go->GetTransform()->SetLocalPosition(at);
        Velmo::GameObject* b0 = MakeTestGameObject("bone0", true);
        Velmo::GameObject* b1 = MakeTestGameObject("bone1", true);
        // The bones form a chain under the renderer: arm, bone0, bone1. Since local positions are
        // kept, the bones travel with the arm when it is placed at a position other than the
        // origin.
        b0->GetTransform()->SetParent(go->GetTransform(), kLocalPositionStays);
        b1->GetTransform()->SetParent(b0->GetTransform(), kLocalPositionStays);
        // This has to match the second bind pose of NewBar, or the bar would already be deformed
        // at rest.
        b1->GetTransform()->SetLocalPosition(Vector3f(1, 0, 0));
        auto* renderer = static_cast<SkinnedMeshRenderer*>(
            AddComponent(*go, SkinnedMeshRenderer::kClassID, nullptr, nullptr));
        renderer->SetMesh(mesh);
        // The order of this list is the index that the bone influences and the bind poses use.
        renderer->SetBones({PPtr<Transform>(b0->GetTransform()), PPtr<Transform>(b1->GetTransform())});
        return {renderer, b0->GetTransform(), b1->GetTransform()};
    }

    // Position of vertex v of the renderer's deformed buffer.
    static Vector3f Deformed(SkinnedMeshRenderer& renderer, int v)
    {
        // Call this only after the renderer has been skinned: the buffer pointer is null before
        // that, and neither it nor v is checked.
        auto* vbo = static_cast<BufferedVBO*>(renderer.GetDeformedVBO());
        // The deformed buffer has the layout of the mesh's stream 0, so the mesh's stride steps
        // through it, and the position is at the start of each vertex. Copying the bytes avoids
        // reading floats through a byte pointer.
        const int stride = renderer.GetMesh()->GetVertexData().GetStream(0).stride;
        float p[3];
        std::memcpy(p, vbo->GetStreamPointer(0) + size_t(v) * size_t(stride), sizeof(p));
        return Vector3f(p[0], p[1], p[2]);
    }

    static void ExpectNear(const Vector3f& a, const Vector3f& b)
    {
        // Rotations built from sqrt(0.5) leave small rounding errors, so components are compared
        // with a tolerance.
        EXPECT_NEAR(a.x, b.x, 1e-5f);
        EXPECT_NEAR(a.y, b.y, 1e-5f);
        EXPECT_NEAR(a.z, b.z, 1e-5f);
    }
};

TEST_F(SkinnedMeshTests, BarBendsAtOneTwoAndFourBonesPerVertex)
{
    // Bone 1 turned 90 degrees about z: the tip (2, 0) goes to (1, 1); the
    // middle vertex (1, 0) is on both bones' pivot and stays.
    struct Case
    {
        int quality;
        Vector3f middleTop; // vertex 7: (1, 0.2)
    };
    // With one bone per vertex the middle follows its first bone (bone 0);
    // with two or four it is half of each: bone 1 takes (1, 0.2) to (0.8, 0).
    const Case cases[] = {{1, {1, 0.2f, 0}}, {2, {0.9f, 0.1f, 0}}, {4, {0.9f, 0.1f, 0}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.quality);
        Rig rig = NewRig(NewBar());
        rig.renderer->SetQuality(c.quality);
        // Bone 1 sees vertex 7 at (0, 0.2), turns it to (-0.2, 0) and puts it at (0.8, 0). Bone 0
        // leaves it at (1, 0.2), and the mean of both is (0.9, 0.1).
        rig.bone1->SetLocalRotation(QuarterTurnZ());
        ASSERT_TRUE(rig.renderer->SkinImmediately(0));
        ExpectNear(Deformed(*rig.renderer, 4), Vector3f(1, 1, 0));
        ExpectNear(Deformed(*rig.renderer, 0), Vector3f(0, 0, 0));
        ExpectNear(Deformed(*rig.renderer, 7), c.middleTop);
    }
}

TEST_F(SkinnedMeshTests, StoredQualityOutsideTheKernelsFollowsTheQualityLevel)
{
    Rig rig = NewRig(NewBar());
    // Without quality settings the expected count is one bone. Stored values other than 1, 2 and 4
    // are not used as they stand but replaced by this level.
    const int level =
        GetQualitySettingsPointer() ? GetQualitySettingsPointer()->GetCurrentLevel().blendWeights : 1;
    for (int stored : {0, 3, -1, 8})
    {
        rig.renderer->SetQuality(stored);
        EXPECT_EQ(rig.renderer->GetBonesPerVertex(), level) << stored;
    }
    // The level depends on the settings in force, so the check below uses vertex 4: it has a
    // single bone at full weight and lands on the same point at any bone count.
    rig.renderer->SetQuality(3);
    rig.bone1->SetLocalRotation(QuarterTurnZ());
    ASSERT_TRUE(rig.renderer->SkinImmediately(0));
    // The tip still moves: the record got influences and a kernel.
    ExpectNear(Deformed(*rig.renderer, 4), Vector3f(1, 1, 0));
}

TEST_F(SkinnedMeshTests, BlendWeightsMixFramesByFullWeight)
{
    struct Case
    {
        std::vector<float> frames;
        float weight;
        float expectedY; // frame k adds k + 1 at full weight
    };
    // With frames at 50 and 100, weight 25 is half of the first frame, 0.5, and 75 lies halfway
    // between the lifts 1 and 2, so 1.5. Weights past the last frame are held at it. A tiny weight
    // and NaN must leave the source unchanged.
    const Case cases[] = {
        {{100}, 50, 0.5f},      {{100}, 150, 1.0f},     {{50, 100}, 25, 0.5f},    {{50, 100}, 75, 1.5f},
        {{50, 100}, 100, 2.0f}, {{50, 100}, 120, 2.0f}, {{50, 100}, 0.00005f, 0}, {{100}, kNaN, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.frames.size() << " frames at " << c.weight);
        Mesh* mesh = NewMesh();
        AddShape(*mesh, "s", c.frames, 1);
        const float source[3] = {0, 0, 0};
        // Starts with values other than the source so that the test notices if the function adds
        // to the output instead of writing source plus delta.
        float out[3] = {9, 9, 9};
        float weight = c.weight;
        SkinningJobRecord record;
        record.Clear();
        record.source = source;
        record.sourceStride = 12;
        record.vertexCount = 1;
        record.blendShapeCount = 1;
        // The record holds pointers only; the weight, source and shape data have to live until the
        // call has returned.
        record.blendWeights = &weight;
        record.blendShapeData = &mesh->GetBlendShapes();
        BlendShapesIntoVertices(record, out);
        EXPECT_FLOAT_EQ(out[1], c.expectedY);
        EXPECT_FLOAT_EQ(out[0], 0.0f);
    }
}

TEST_F(SkinnedMeshTests, FrameWithoutNormalsMovesPositionsOnly)
{
    Mesh* mesh = NewMesh();
    AddShape(*mesh, "s", {100}, 1);
    // The delta carries a normal, but the frame's own hasNormals is still false, and that flag
    // decides whether it is applied.
    mesh->GetBlendShapes().vertices[0].normal = Vector3f(5, 5, 5);
    const float source[6] = {0, 0, 0, 0, 0, 1};
    float out[6] = {};
    float weight = 100;
    SkinningJobRecord record;
    record.Clear();
    record.source = source;
    // Six floats per vertex: the position at byte 0 and the normal at byte 12. The record's
    // hasNormals describes this layout and is separate from the flag of the frame.
    record.sourceStride = 24;
    record.hasNormals = true;
    record.normalOffset = 12;
    record.vertexCount = 1;
    record.blendShapeCount = 1;
    record.blendWeights = &weight;
    record.blendShapeData = &mesh->GetBlendShapes();
    BlendShapesIntoVertices(record, out);
    EXPECT_EQ(out[1], 1.0f);
    EXPECT_EQ(out[3], 0.0f);
    EXPECT_EQ(out[5], 1.0f);
    mesh->GetBlendShapes().shapes[0].hasNormals = true;
    BlendShapesIntoVertices(record, out);
    // Source 0 plus delta 5, with no normalising at this step. The second call starts from the
    // source again, not from the output of the first.
    EXPECT_EQ(out[3], 5.0f);
}

TEST_F(SkinnedMeshTests, ActiveChannelsEndAtTheLastWeightAboveTheThreshold)
{
    struct Case
    {
        std::vector<float> weights;
        int expected;
    };
    // The count is the index of the last weight above the threshold plus one, so it includes idle
    // channels before it: {0, 0, 0.5} gives 3. NaN does not count as active, which makes {NaN, 1,
    // NaN} end at 2.
    const Case cases[] = {{{1, 0, 0.00005f}, 1}, {{0, 0, 0}, 0}, {{0, 0, 0.5f}, 3}, {{kNaN, 1, kNaN}, 2}};
    Mesh* mesh = NewBar();
    AddShape(*mesh, "a", {100}, 10);
    AddShape(*mesh, "b", {100}, 10);
    AddShape(*mesh, "c", {100}, 10);
    Rig rig = NewRig(mesh);
    for (const Case& c : cases)
    {
        for (int i = 0; i < 3; ++i)
            rig.renderer->WriteBlendShapeWeight(i, c.weights[size_t(i)]);
        EXPECT_EQ(rig.renderer->CountActiveChannels(), c.expected);
    }
}

TEST_F(SkinnedMeshTests, WeightsOutsideTheChannelsReadZeroAndRefuseWrites)
{
    Mesh* mesh = NewBar();
    AddShape(*mesh, "a", {100}, 10);
    AddShape(*mesh, "b", {100}, 10);
    AddShape(*mesh, "c", {100}, 10);
    Rig rig = NewRig(mesh);
    EXPECT_EQ(rig.renderer->GetMeshChannelCount(), 3u);
    rig.renderer->WriteBlendShapeWeight(2, 40);
    EXPECT_EQ(rig.renderer->ReadBlendShapeWeight(2), 40.0f);
    EXPECT_EQ(rig.renderer->ReadBlendShapeWeight(5), 0.0f);
    EXPECT_EQ(rig.renderer->ReadBlendShapeWeight(-1), 0.0f);
    // Capturing starts after the reads, so the message looked for belongs to the write.
    LogCapture log;
    rig.renderer->WriteBlendShapeWeight(5, 1);
    EXPECT_TRUE(log.Contains("Array index (5) is out of bounds (size=3)")) << log.Text();
    // The refused write must not stretch the list to reach index 5; it stays at one weight for
    // each of the three channels.
    EXPECT_EQ(rig.renderer->GetBlendShapeWeights().size(), 3u);
}

TEST_F(SkinnedMeshTests, BlendShapeOnlyMeshAndSkinWithBlendShapes)
{
    // Full weight of a 100-weight frame lifts every vertex by 1 before the
    // bones bend; at 0 the vertices are the skin's alone.
    Rig rig = NewRig(NewBar(true));
    rig.renderer->SetQuality(4);
    for (float weight : {0.0f, 50.0f, 100.0f})
    {
        rig.renderer->WriteBlendShapeWeight(0, weight);
        ASSERT_TRUE(rig.renderer->SkinImmediately(0));
        // The bones are at rest and vertex 0 starts at the origin, so its y is the blend shape's
        // share alone: weight 50 gives 0.5.
        ExpectNear(Deformed(*rig.renderer, 0), Vector3f(0, weight / 100.0f, 0));
    }
}

TEST_F(SkinnedMeshTests, InfluencesBeyondTheBindPosesAreRefused)
{
    Mesh* mesh = NewBar();
    // Two bind poses allow the indices 0 and 1, so 2 is the first one out of range.
    mesh->GetSkin()[3].boneIndex[0] = 2;
    // The skin was edited in place through a reference, so what the mesh has derived from it must
    // be dropped before the renderer uses it.
    mesh->ClearSkinCaches();
    Rig rig = NewRig(mesh);
    LogCapture log;
    EXPECT_FALSE(rig.renderer->SkinImmediately(0));
    EXPECT_TRUE(log.Contains("Bone influences do not match bones.")) << log.Text();
}

TEST_F(SkinnedMeshTests, ActiveListHoldsVisibleEnabledActiveRenderers)
{
    Rig a = NewRig(NewBar());
    Rig b = NewRig(NewBar());
    // Creating a renderer does not put it on the list; it joins once it is told that it has become
    // visible.
    EXPECT_EQ(CountActiveSkinnedRenderers(), 0);
    a.renderer->HandleBecameVisible();
    b.renderer->HandleBecameVisible();
    EXPECT_EQ(CountActiveSkinnedRenderers(), 2);
    // New members go in front.
    EXPECT_EQ(GetActiveSkinnedRenderers().next->owner, b.renderer);
    b.renderer->SetEnabled(false);
    // Membership is worked out again here after the enabled state has changed. Deactivating the
    // game object further down needs no such call.
    b.renderer->RefreshSceneNode();
    EXPECT_FALSE(b.renderer->IsInActiveList());
    a.renderer->HandleBecameInvisible();
    EXPECT_EQ(CountActiveSkinnedRenderers(), 0);
    a.renderer->HandleBecameVisible();
    a.renderer->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_FALSE(a.renderer->IsInActiveList());
    b.renderer->SetEnabled(true);
    // No new visibility message is sent: the renderer still counts as visible from before it was
    // disabled, so enabling and refreshing bring it back.
    b.renderer->RefreshSceneNode();
    EXPECT_TRUE(b.renderer->IsInActiveList());
    // Destruction must unlink the renderer, or the list would keep a pointer to a dead object. The
    // other one has already left, so the count falls to 0.
    DestroyGameObject(&b.renderer->GetGameObject());
    EXPECT_EQ(CountActiveSkinnedRenderers(), 0);
}

TEST_F(SkinnedMeshTests, FailingRendererLeavesItsRecordSlotToTheNext)
{
    Mesh* broken = NewBar();
    broken->GetSkin()[0].boneIndex[0] = 7;
    broken->ClearSkinCaches();
    Rig good = NewRig(NewBar());
    Rig bad = NewRig(broken);
    good.renderer->HandleBecameVisible();
    bad.renderer->HandleBecameVisible(); // in front: prepared first, and fails
    good.bone1->SetLocalRotation(QuarterTurnZ());
    LogCapture log;
    std::vector<SkinnedMeshRenderer*> prepared;
    RunSkinningForFrame(false, &prepared);
    // Only renderers whose preparation succeeded are reported. The size is asserted first because
    // the next line indexes the vector.
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(prepared[0], good.renderer);
    ExpectNear(Deformed(*good.renderer, 4), Vector3f(1, 1, 0));
}

TEST_F(SkinnedMeshTests, PassSkinsEveryRendererOnWorkersBeforeTheMeshChanges)
{
    // The scheduler must exist before the pass so that the jobs have workers to run on; the test
    // destroys it at the end.
    CreateJobScheduler();
    // All twelve rigs read the same mesh, while each has its own bones, weight and output buffer.
    Mesh* shared = NewBar(true);
    std::vector<Rig> rigs;
    for (int i = 0; i < 12; ++i)
    {
        rigs.push_back(NewRig(shared));
        rigs.back().renderer->SetQuality(2);
        // Weights run from 0 to 55 in steps of 5, so each output differs and a mix-up between
        // renderers would show.
        rigs.back().renderer->WriteBlendShapeWeight(0, float(i) * 5);
        rigs.back().renderer->HandleBecameVisible();
        rigs.back().bone1->SetLocalRotation(QuarterTurnZ());
    }
    std::vector<SkinnedMeshRenderer*> prepared;
    RunSkinningForFrame(false, &prepared);
    EXPECT_EQ(prepared.size(), rigs.size());
    // The edit comes after the pass joined every job: all outputs are of
    // the mesh before it.
    std::vector<Vector3f> moved(10, Vector3f(5, 5, 5));
    shared->SetVertices(moved.data(), 10);
    for (size_t i = 0; i < rigs.size(); ++i)
    {
        const float lift = float(i) * 5 / 100.0f;
        ExpectNear(Deformed(*rigs[i].renderer, 0), Vector3f(0, lift, 0));
        // The shape lifts the tip to (2, lift) before the bone turns it. Seen from bone 1 that is
        // (1, lift), which becomes (-lift, 1), so the result is (1 - lift, 1). For i = 10 the lift
        // is 0.5 and the tip ends at (0.5, 1).
        ExpectNear(Deformed(*rigs[i].renderer, 4), Vector3f(1 - lift, 1, 0));
    }
    DestroyJobScheduler();
}

TEST_F(SkinnedMeshTests, BoundsFollowRootBonesAndBlendShapeMeshes)
{
    // Bar from (0, 0) to (2, 0.2): root-space box centre (1, 0.1).
    Rig still = NewRig(NewBar(), Vector3f(10, 0, 0));
    const AABB& box = still.renderer->GetWorldAABB();
    ExpectNear(box.m_Center, Vector3f(11, 0.1f, 0));
    ExpectNear(box.m_Extent, Vector3f(1, 0.1f, 0));
    // Asking for the world box brings the bounds up to date, and so clears the dirty state.
    EXPECT_FALSE(still.renderer->IsBoundsDirty());
    // Without m_UpdateWhenOffscreen a bent bone does not move the box.
    still.bone1->SetLocalRotation(QuarterTurnZ());
    still.renderer->SetTransformDirty();
    ExpectNear(still.renderer->GetWorldAABB().m_Center, Vector3f(11, 0.1f, 0));
    // With it the box follows the bones: bone 1's half now stands upright.
    still.renderer->SetUpdateWhenOffscreen(true);
    const AABB& bent = still.renderer->GetWorldAABB();
    // Only the upper edges are compared: the turned tip reaches y = 1, and nothing lies further
    // right than x = 1 in the bar's space, which is 11 in the world.
    EXPECT_NEAR(bent.m_Center.y + bent.m_Extent.y, 1.0f, 1e-4f);
    EXPECT_NEAR(bent.m_Center.x + bent.m_Extent.x, 11.0f, 1e-4f);

    // A root bone: the stored box moves with it, not with the renderer.
    Rig rooted = NewRig(NewBar());
    rooted.renderer->SetRootBone(rooted.bone1);
    rooted.renderer->SetLocalBounds(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    // The stored box is centred on the root bone, which sits at (1, 0, 0). Following the renderer
    // instead would give the origin.
    ExpectNear(rooted.renderer->GetWorldAABB().m_Center, Vector3f(1, 0, 0));

    // Blend shapes only: the mesh's own bounds, scaled with the transform.
    Mesh* shapesOnly = NewMesh();
    // The shape is added before the vertices are set, so it is there when the mesh works out
    // bounds that include the lift.
    AddShape(*shapesOnly, "s", {100}, 4);
    const Vector3f quad[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const uint32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    shapesOnly->SetVertices(quad, 4);
    shapesOnly->SetTriangles(triangles, 6, 0, kMeshTopologyTriangles);
    Velmo::GameObject* go = MakeTestGameObject("shape", true);
    go->GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
    auto* renderer =
        static_cast<SkinnedMeshRenderer*>(AddComponent(*go, SkinnedMeshRenderer::kClassID, nullptr, nullptr));
    renderer->SetMesh(shapesOnly);
    // The mesh's bounds reach as far as its shape lifts (y up to 2).
    const AABB& meshBox = shapesOnly->GetBounds();
    // The quad with its lift spans 0 to 1 in x and 0 to 2 in y, so the centre (0.5, 1, 0) becomes
    // (1, 2, 0) at scale 2. The local bounds stay unscaled.
    ExpectNear(renderer->GetWorldAABB().m_Center, meshBox.m_Center * 2.0f);
    ExpectNear(renderer->GetWorldAABB().m_Extent, meshBox.m_Extent * 2.0f);
    ExpectNear(renderer->GetLocalBounds().m_Center, meshBox.m_Center);
    EXPECT_EQ(meshBox.m_Center.x, 0.5f);
}

TEST_F(SkinnedMeshTests, TransformTypeGainsTheNonUniformBitAboveOneBone)
{
    Rig rig = NewRig(NewBar());
    rig.renderer->SetQuality(1);
    rig.renderer->SetTransformDirty();
    EXPECT_EQ(rig.renderer->GetTransformInfo().transformType & 2, 0);
    rig.renderer->SetQuality(4);
    // The transform info is marked for another computation after the quality change, since the bit
    // depends on the bones per vertex as well as on the transform.
    rig.renderer->SetTransformDirty();
    EXPECT_EQ(rig.renderer->GetTransformInfo().transformType & 2, 2);
}

TEST_F(SkinnedMeshTests, CurveBindingParsesAttributesAndPaths)
{
    Mesh* mesh = NewBar();
    AddShape(*mesh, "smile", {100}, 10);
    AddShape(*mesh, "frown", {100}, 10);
    Rig rig = NewRig(mesh);
    struct Case
    {
        const char* attribute;
        int flags;
        bool parses;
        int channel;
    };
    // Parsing needs the prefix with its dot and flags of 0, but knows no mesh. That is why the
    // unknown name "wink" still parses and fails only when it is bound to a renderer.
    const Case cases[] = {
        {"blendShape.frown", 0, true, 1},  {"blendShape.smile", 0, true, 0},
        {"blendShapefrown", 0, false, -1}, {"blendShape.frown", 1, false, -1},
        {"blendShape.wink", 0, true, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attribute);
        uint32_t attribute = 0;
        ASSERT_EQ(BlendShapeBinding::ParseAttribute(c.attribute, c.flags, attribute), c.parses);
        if (!c.parses)
            continue;
        // Starts at a value that no case expects, so the check proves that Bind writes the channel
        // even when it finds none and returns -1.
        int channel = 7;
        const int result = BlendShapeBinding::Bind(rig.renderer, attribute, channel);
        EXPECT_EQ(channel, c.channel);
        EXPECT_EQ(result, c.channel >= 0 ? BlendShapeBinding::kBoundFloat : -1);
    }
    BlendShapeBinding::WriteFloat(rig.renderer, 1, 30);
    EXPECT_EQ(BlendShapeBinding::ReadFloat(rig.renderer, 1), 30.0f);
    EXPECT_EQ(BlendShapeBinding::AttributeFromPropertyPath(rig.renderer, "m_BlendShapeWeights.Array.data[1]"),
              "blendShape.frown");
    EXPECT_EQ(BlendShapeBinding::AttributeFromPropertyPath(rig.renderer, "m_BlendShapeWeights.Array.data[2]"),
              "");
    EXPECT_EQ(BlendShapeBinding::AttributeFromPropertyPath(rig.renderer, "m_Materials.Array.data[0]"), "");
    // The way back needs only the channel index, without a renderer or a name.
    EXPECT_EQ(BlendShapeBinding::PropertyPathFromBinding(1), "m_BlendShapeWeights.Array.data[1]");
}

TEST_F(SkinnedMeshTests, DrawRequiresSkinOrBlendShapes)
{
    Mesh* plain = NewQuad();
    Velmo::GameObject* go = MakeTestGameObject("plain", true);
    auto* renderer =
        static_cast<SkinnedMeshRenderer*>(AddComponent(*go, SkinnedMeshRenderer::kClassID, nullptr, nullptr));
    renderer->SetMesh(plain);
    LogCapture log;
    VertexChannelBindings bindings = {};
    // The quad has neither skin nor blend shapes, so the draw has to stop before a deformed buffer
    // is created.
    renderer->Render(0, bindings);
    EXPECT_TRUE(log.Contains("SkinnedMeshRenderer requires a mesh with skinning or blendshape information."));
    EXPECT_EQ(renderer->GetDeformedVBO(), nullptr);
}

TEST_F(SkinnedMeshTests, DrawSkinsOnFirstVisibleFrameAndClampsTheSubMesh)
{
    Rig rig = NewRig(NewBar());
    rig.renderer->HandleBecameVisible();
    EXPECT_TRUE(rig.renderer->IsSkinOnNextDraw());
    VertexChannelBindings bindings = {};
    // The bar has one submesh, so index 5 is clamped to it instead of dropping the draw. The same
    // call does the pending skinning, which is why no SkinImmediately comes before it.
    rig.renderer->Render(5, bindings);
    EXPECT_FALSE(rig.renderer->IsSkinOnNextDraw());
    auto* vbo = static_cast<MeshRecordingVBO*>(rig.renderer->GetDeformedVBO());
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(vbo->draws, 1);
}

TEST_F(SkinnedMeshTests, SerializedFieldsRoundTrip)
{
    Rig rig = NewRig(NewBar(true));
    rig.renderer->SetQuality(2);
    rig.renderer->SetUpdateWhenOffscreen(true);
    rig.renderer->WriteBlendShapeWeight(0, 25);
    rig.renderer->SetRootBone(rig.bone1);
    rig.renderer->SetLocalBounds(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
    StreamBytes bytes = WriteObjectToBytes(*rig.renderer);
    // The copy is produced on its own, with no game object to own it, so the test deletes it at
    // the end.
    auto* copy = Object::Produce<SkinnedMeshRenderer>(kMemBaseObject);
    bool failed = false;
    ReadObjectFromBytes(*copy, bytes, &failed);
    ASSERT_FALSE(failed);
    EXPECT_EQ(copy->GetQuality(), 2);
    EXPECT_TRUE(copy->GetUpdateWhenOffscreen());
    EXPECT_EQ(copy->GetMesh(), rig.renderer->GetMesh());
    ASSERT_EQ(copy->GetBones().size(), 2u);
    // Bones are compared as references, which must name the same Transform after the round trip.
    EXPECT_EQ(copy->GetBones()[1], PPtr<Transform>(rig.bone1));
    ASSERT_EQ(copy->GetBlendShapeWeights().size(), 1u);
    EXPECT_EQ(copy->GetBlendShapeWeights()[0], 25.0f);
    ExpectNear(copy->GetLocalBounds().m_Center, Vector3f(1, 2, 3));
    ExpectNear(copy->GetLocalBounds().m_Extent, Vector3f(4, 5, 6));
    // Bounds that were read must not count as dirty, or the next update would replace the stored
    // box with a computed one.
    EXPECT_FALSE(copy->IsBoundsDirty());
    Object::Delete(copy);
}
} // namespace
