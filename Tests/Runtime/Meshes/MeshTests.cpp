/*
 * Checks how a mesh behaves when scripts and renderers use it. One group feeds data through the
 * setters and inspects channels, sub-meshes, bounds and the messages for bad input. Another asks
 * for the shared buffer and uses the recording device's counters to see what was uploaded and
 * when. The rest covers strips, skin data, transformed copies and the skinning kernel, the last of
 * these on hand-made vertices without any mesh.
 */
#include "Runtime/Math/Vector4.h"
#include "Runtime/Meshes/MeshSkinning.h"
#include "Tests/Runtime/Meshes/MeshTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <cmath>
#include <string>

namespace
{
using MeshTest = MeshTestFixture;

TEST_F(MeshTest, ScriptDataBuildsChannelsSubMeshesAndBounds)
{
    Mesh* mesh = NewMesh();
    EXPECT_EQ(mesh->GetSubMeshCount(), 1);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    EXPECT_EQ(mesh->GetTotalIndexCount(), 0);
    EXPECT_EQ(mesh->GetBounds().m_Extent, Vector3f(0, 0, 0));

    const Vector3f positions[4] = {{-1, 0, 0}, {1, 0, 0}, {1, 2, 0}, {-1, 2, 4}};
    mesh->SetVertices(positions, 4);
    // The box runs from (-1, 0, 0) to (1, 2, 4); the extent is half its size.
    EXPECT_EQ(mesh->GetBounds().m_Center, Vector3f(0, 1, 2));
    EXPECT_EQ(mesh->GetBounds().m_Extent, Vector3f(1, 1, 2));

    const ColorRGBAf colors[4] = {{1.2f, 0.5f, -1, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}};
    mesh->SetColors(colors, 4);
    const uint8_t* stored = &mesh->GetVertexData().GetChannelIterator<uint8_t>(kVertexChannelColor)[0];
    // Float colours are clamped and rounded to bytes: 1.2 becomes 255, 0.5 becomes 127.5 and
    // rounds up to 128, and -1 becomes 0.
    EXPECT_EQ(stored[0], 255);
    EXPECT_EQ(stored[1], 128);
    EXPECT_EQ(stored[2], 0);
    EXPECT_EQ(stored[3], 255);

    const Vector2f uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->SetUv(1, uvs, 4);
    const Vector4f tangents[4] = {{1, 0, 0, -1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
    mesh->SetTangents(tangents, 4);
    // 0x35 is 1 + 4 + 16 + 32: positions, colours, uv1 and tangents. Normals (bit 1) and uv0 (bit
    // 3) were not set.
    EXPECT_EQ(mesh->GetChannelMask(), 0x35u);

    // Two sub-meshes: 16-bit triangles, then 32-bit quads.
    mesh->SetSubMeshCount(2, true);
    const uint16_t tris[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetSubMeshIndices(tris, 3, 0, kMeshTopologyTriangles, kIndices16Bit));
    const uint32_t quad[4] = {0, 1, 2, 3};
    ASSERT_TRUE(mesh->SetTriangles(quad, 4, 1, kMeshTopologyQuads));
    // Both sub-meshes share one buffer of 16-bit indices, whatever width was passed in, so the
    // second starts after 3 * 2 bytes.
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 6u);
    EXPECT_EQ(mesh->GetSubMesh(0).vertexCount, 3u);
    // Only vertices 0 to 2 count for this sub-mesh. They are flat in z, unlike the mesh as a
    // whole.
    EXPECT_EQ(mesh->GetSubMesh(0).localAABB.m_Extent, Vector3f(1, 1, 0));
    std::vector<uint32_t> all;
    mesh->GetTriangles(all);
    // The quad 0, 1, 2, 3 comes out as the triangles 0, 1, 2 and 0, 2, 3, and so adds two to the
    // primitive count below.
    EXPECT_EQ(all, (std::vector<uint32_t>{0, 1, 2, 0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(mesh->GetPrimitiveCount(), 3);

    // Replacing sub-mesh 0 with more indices moves sub-mesh 1 by twice the difference.
    const uint32_t six[6] = {0, 1, 2, 2, 1, 0};
    ASSERT_TRUE(mesh->SetTriangles(six, 6, 0, kMeshTopologyTriangles));
    // Three more indices of 2 bytes push the start from 6 to 12, and the contents of the second
    // sub-mesh must move along unchanged.
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 12u);
    EXPECT_EQ(SubMeshIndices(*mesh, 1), (std::vector<uint32_t>{0, 1, 2, 3}));

    mesh->RecalculateNormals();
    EXPECT_TRUE(mesh->GetChannelMask() & (1u << kVertexChannelNormal));

    // Growing the vertex count fills new colours white, new uv1 from uv0 (none here: zero).
    const Vector3f six_positions[6] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}, {6, 6, 6}};
    mesh->SetVertices(six_positions, 6);
    // Vertex 5 did not exist when the colours were set, so its value can only come from the fill.
    const uint32_t white = mesh->GetVertexData().GetChannelIterator<uint32_t>(kVertexChannelColor)[5];
    EXPECT_EQ(white, 0xFFFFFFFFu);
    EXPECT_EQ(mesh->GetBounds().GetMax(), Vector3f(6, 6, 6));
}

TEST_F(MeshTest, RecalculateNormalsWeighsFacesAndKeepsUnusedVerticesZero)
{
    Mesh* mesh = NewMesh();
    const Vector3f positions[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, 3, 3}, {3, 3, 3}};
    mesh->SetVertices(positions, 5);
    const uint32_t triangles[6] = {0, 1, 2, 3, 4, 3}; // the second is degenerate
    ASSERT_TRUE(mesh->SetTriangles(triangles, 6, 0, kMeshTopologyTriangles));
    mesh->RecalculateNormals();
    StrideIterator<Vector3f> normals =
        mesh->GetVertexData().GetChannelIterator<Vector3f>(kVertexChannelNormal);
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ(normals[size_t(v)], Vector3f(0, 0, 1));
    // Vertex 3 belongs only to the triangle without area, whose normal is zero. Normalising that
    // sum must leave zero instead of dividing by its length.
    EXPECT_EQ(normals[3], Vector3f(0, 0, 0));
}

struct SetterErrorCase
{
    const char* name;
    void (*act)(Mesh& mesh);
    const char* message; // null: nothing logged
};

TEST_F(MeshTest, ScriptSettersRefuseBadInputWithTheirMessages)
{
    // Static for two reasons: a lambda without captures may still name it, and 65001 vectors are
    // kept off the stack.
    static const Vector3f big[65001] = {};
    // The cases run against a quad with 4 vertices, 6 indices and one sub-mesh. Three vertices are
    // too few because index 3 is in use, index 9 has no vertex, and sub-mesh 4 does not exist.
    // Channel 1 is called uv2 in its message.
    const SetterErrorCase cases[] = {
        {"65001 vertices", [](Mesh& m) { m.SetVertices(big, 65001); },
         "Mesh.vertices is too large. A mesh may not have more than 65000 vertices."},
        {"fewer vertices than indexed",
         [](Mesh& m)
         {
             const Vector3f p[3] = {};
             m.SetVertices(p, 3);
         },
         "Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the "
         "triangles array."},
        {"normals count",
         [](Mesh& m)
         {
             const Vector3f n[2] = {};
             m.SetNormals(n, 2);
         },
         "Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices "
         "array."},
        {"uv2 count",
         [](Mesh& m)
         {
             const Vector2f uv[2] = {};
             m.SetUv(1, uv, 2);
         },
         "Mesh.uv2 is out of bounds."},
        {"colors32 count",
         [](Mesh& m)
         {
             const ColorRGBA32 c[1] = {};
             m.SetColors32(c, 1);
         },
         "Mesh.colors is out of bounds."},
        {"triangles not a multiple of 3",
         [](Mesh& m)
         {
             const uint32_t t[5] = {};
             m.SetTriangles(t, 5, 0, kMeshTopologyTriangles);
         },
         "The number of supplied triangle indices must be a multiple of 3."},
        {"index out of range",
         [](Mesh& m)
         {
             const uint32_t t[3] = {0, 1, 9};
             m.SetTriangles(t, 3, 0, kMeshTopologyTriangles);
         },
         "Some indices are referencing out of bounds vertices."},
        {"sub-mesh out of range",
         [](Mesh& m)
         {
             const uint32_t t[3] = {0, 1, 2};
             m.SetTriangles(t, 3, 4, kMeshTopologyTriangles);
         },
         "Submesh index is out of bounds."},
        {"null triangles", [](Mesh& m) { m.SetTriangles(nullptr, 3, 0, kMeshTopologyTriangles); },
         "triangles is NULL"},
    };
    for (const SetterErrorCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new quad for each case, so a setter that wrongly changed something could not disturb
        // the next one.
        Mesh* mesh = NewQuad();
        LogCapture log;
        c.act(*mesh);
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        // Nothing changed.
        EXPECT_EQ(mesh->GetVertexCount(), 4u);
        EXPECT_EQ(mesh->GetTotalIndexCount(), 6);
        // 0x0F stands for positions, normals, colours and uv0, the channels a new quad has.
        EXPECT_EQ(mesh->GetChannelMask(), 0x0Fu);
    }
}

TEST_F(MeshTest, LinesAcceptAnyCountAndTrianglesSkipLinesAndPoints)
{
    Mesh* mesh = NewQuad();
    mesh->SetSubMeshCount(3, true);
    const uint32_t five[5] = {0, 1, 2, 3, 0};
    // Five indices cannot pair up into lines, yet the call succeeds; the check for a multiple
    // applies to triangles.
    EXPECT_TRUE(mesh->SetTriangles(five, 5, 1, kMeshTopologyLines));
    const uint32_t strip[4] = {0, 1, 2, 3};
    EXPECT_TRUE(mesh->SetTriangles(strip, 4, 2, kMeshTopologyTriangleStrip));
    LogCapture log;
    std::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles);
    EXPECT_TRUE(log.Contains("Failed getting triangles. Submesh topology is lines or points."));
    // The quad's two triangles come first, the line sub-mesh adds nothing, and the strip 0, 1, 2,
    // 3 gives 0, 1, 2 and 2, 1, 3, with the second one swapped to keep its winding.
    EXPECT_EQ(triangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 1, 2, 2, 1, 3}));
    // An empty triangle list is fine and leaves an empty range.
    EXPECT_TRUE(mesh->SetTriangles(nullptr, 0, 0, kMeshTopologyTriangles));
    EXPECT_EQ(mesh->GetSubMesh(0).vertexCount, 0u);

    mesh->SetSubMeshCount(0, true);
    EXPECT_EQ(mesh->GetSubMeshCount(), 0);
    // With true, clearing drops the vertices but keeps the channel layout, so the mask stays 0x0F.
    // It also brings back the single sub-mesh that the call above had removed.
    mesh->Clear(true);
    EXPECT_EQ(mesh->GetSubMeshCount(), 1);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    EXPECT_EQ(mesh->GetChannelMask(), 0x0Fu);
}

TEST(MeshStripTest, DegenerateTrianglesAreSkippedAndWindingKept)
{
    struct Case
    {
        std::vector<uint16_t> strip;
        std::vector<uint16_t> triangles;
    };
    // The winding follows the position in the strip and not the number of triangles written. In 0,
    // 1, 2, 2, 3, 4 the windows at 1 and 2 repeat an index and are dropped; the one at 3 is odd,
    // so 2, 3, 4 is written as 3, 2, 4. Two indices are too few for a triangle.
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {{0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}},
        {{0, 1}, {}},
    };
    for (const Case& c : cases)
    {
        const int n = CountStripTriangles(c.strip.data(), int(c.strip.size()));
        // The count must agree with what the conversion writes, since the output gets exactly
        // three indices per counted triangle.
        std::vector<uint16_t> out(size_t(n) * 3);
        ConvertStripToTriangleList(c.strip.data(), int(c.strip.size()), out.data());
        EXPECT_EQ(out, c.triangles);
    }
}

TEST_F(MeshTest, IdentifiersAreReusedLastReleasedFirst)
{
    Mesh* a = NewMesh();
    Mesh* b = NewMesh();
    const uint32_t idA = a->GetMeshID(), idB = b->GetMeshID();
    EXPECT_NE(idA, 0u);
    Object::Delete(a);
    Object::Delete(b);
    // Released identifiers behave like a stack: b was deleted last, so its identifier is given out
    // first.
    EXPECT_EQ(NewMesh()->GetMeshID(), idB);
    EXPECT_EQ(NewMesh()->GetMeshID(), idA);
}

// With stream compression on, the setters return without a change and without a word. Two vertices
// for a quad that uses four would otherwise bring up the "too small" message.
TEST_F(MeshTest, StreamCompressionMakesChannelSettersSilent)
{
    Mesh* mesh = NewQuad();
    mesh->SetStreamCompression(1);
    LogCapture log;
    const Vector3f p[2] = {};
    mesh->SetVertices(p, 2);
    mesh->SetNormals(p, 2);
    mesh->RecalculateNormals();
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(MeshTest, SkinInfluencesAreReducedAndBoundedPerBone)
{
    Mesh* mesh = NewQuad();
    mesh->GetSkin().resize(4);
    mesh->GetSkin()[0] = {{0.3f, 0.1f, 0, 0}, {1, 2, 0, 0}};
    mesh->GetSkin()[1] = {{1, 0, 0, 0}, {3, 0, 0, 0}};
    const BoneInfluence2* two = static_cast<const BoneInfluence2*>(mesh->GetBoneInfluences(2));
    // Cut down to two influences, the weights are scaled to sum to 1: 0.3 / 0.4 = 0.75 and 0.1 /
    // 0.4 = 0.25.
    EXPECT_FLOAT_EQ(two[0].weight[0], 0.75f);
    EXPECT_FLOAT_EQ(two[0].weight[1], 0.25f);
    // With one influence per vertex there are no weights, just one 32-bit bone index each.
    EXPECT_EQ(static_cast<const int32_t*>(mesh->GetBoneInfluences(1))[1], 3);
    // Three influences per vertex is not an available layout and gives null.
    EXPECT_EQ(mesh->GetBoneInfluences(3), nullptr);
    EXPECT_EQ(mesh->GetMaxBoneIndex(), 3);

    Matrix4x4f identity;
    identity.SetIdentity();
    mesh->GetBindPoses().assign(4, identity);
    const std::vector<MinMaxBox>& boxes = mesh->GetCachedBonesBounds();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[3].m_Min, Vector3f(1, 0, 0)); // vertex 1 only
    // Bone 2 moves only vertex 0, which lies at the origin; its small weight of 0.1 is enough to
    // count.
    EXPECT_TRUE(boxes[2].m_Min == Vector3f(0, 0, 0));
}

TEST_F(MeshTest, SharedVBOUploadsOnlyWhatChanged)
{
    Mesh* mesh = NewMesh();
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(positions, 3);
    EXPECT_EQ(mesh->GetSharedVBO(0), nullptr); // no indices, no buffer
    const uint32_t triangles[3] = {0, 1, 2};
    mesh->SetTriangles(triangles, 3, 0, kMeshTopologyTriangles);

    // The cast relies on the fixture: the current device creates its buffers as MeshRecordingVBO.
    auto* vbo = static_cast<MeshRecordingVBO*>(mesh->GetSharedVBO(0));
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(mesh->GetVBOChannels(), 0x01u);
    EXPECT_EQ(vbo->vertexUploads, 1);
    EXPECT_EQ(vbo->uploadedIndices, (std::vector<uint16_t>{0, 1, 2}));

    // Colours wanted: a white colour channel is added and uploaded.
    EXPECT_EQ(mesh->GetSharedVBO(0x04), vbo);
    EXPECT_EQ(vbo->vertexUploads, 2);
    EXPECT_EQ(mesh->GetChannelMask(), 0x05u);
    EXPECT_EQ(mesh->GetVertexData().GetChannelIterator<uint32_t>(kVertexChannelColor)[2], 0xFFFFFFFFu);
    // Both channels are already in the buffer, so this request must not cause a third upload.
    mesh->GetSharedVBO(0x05);
    EXPECT_EQ(vbo->vertexUploads, 2);

    // uv1 without its own channel reads uv0.
    const Vector2f uvs[3] = {{0, 0}, {1, 0}, {0, 1}};
    mesh->SetUv(0, uvs, 3);
    VertexBufferData data;
    mesh->GetVertexBufferData(0x10, data);
    // Equal offsets mean that the same bytes are read for both sets and nothing is copied. The
    // stream still lists uv1 in its mask, so a renderer sees the channel as present.
    EXPECT_EQ(data.channels[kVertexChannelTexCoord1].offset, data.channels[kVertexChannelTexCoord0].offset);
    EXPECT_TRUE(data.streams[0].channelMask & 0x10);

    // An emptied mesh loses its buffer.
    mesh->Clear(false);
    EXPECT_EQ(mesh->GetSharedVBO(0), nullptr);
}

TEST_F(MeshTest, NonReadableMeshGivesUpItsDataAfterUpload)
{
    Mesh* mesh = NewQuad();
    mesh->SetReadable(false);
    mesh->UploadMeshData(false);
    // After the upload the copy in main memory is gone, but the channel mask still reports what
    // the buffer holds.
    EXPECT_EQ(mesh->GetVertexData().GetDataPointer(), nullptr);
    EXPECT_TRUE(mesh->GetIndexBuffer().empty());
    EXPECT_EQ(mesh->GetChannelMask() & 0x0Fu, 0x0Fu);
    // Asks for uv1 and tangents too, which the quad lacks and which can no longer be added. The
    // existing buffer has to be returned all the same.
    VBO* vbo = mesh->GetSharedVBO(0x3F);
    EXPECT_NE(vbo, nullptr);
    EXPECT_EQ(mesh->GetSharedVBO(0x01), vbo);
}

TEST_F(MeshTest, CopyTransformedScalesPositionsAndRenormalisesNormals)
{
    Mesh* source = NewQuad(2.0f);
    Mesh* copy = NewMesh();
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 1, 4));
    copy->CopyTransformed(*source, scale);
    StrideIterator<Vector3f> pos = copy->GetVertexData().GetChannelIterator<Vector3f>(kVertexChannelVertex);
    // Corner 2 of the source is (2, 2, 0), scaled by (2, 1, 4).
    EXPECT_EQ(pos[2], Vector3f(4, 2, 0));
    StrideIterator<Vector3f> normals =
        copy->GetVertexData().GetChannelIterator<Vector3f>(kVertexChannelNormal);
    // The scale of 4 along z would change the length of the normal; it is brought back to 1.
    EXPECT_FLOAT_EQ(normals[0].z, -1.0f);
    EXPECT_EQ(copy->GetTotalIndexCount(), 6);
    // The bounds are those of the source, not recomputed from the scaled positions: the extent in
    // x stays 1 although x now runs from 0 to 4.
    EXPECT_EQ(copy->GetBounds().m_Extent, source->GetBounds().m_Extent);
}

TEST(MeshSkinningTest, KernelsBlendBonesAndKeepTangentW)
{
    struct Vertex
    {
        float pos[3], normal[3], tangent[4];
    };
    Vertex in[2] = {{{1, 0, 0}, {0, 1, 0}, {1, 0, 0, -1}}, {{0, 1, 0}, {1, 0, 0}, {0, 1, 0, 1}}};
    Vertex out[2] = {};
    SkinningJobRecord r;
    r.Clear();
    r.boneCount = 2;
    // The bone count has to be set before this call, since the matrices written next live in the
    // buffer it allocates.
    r.AllocatePoseBuffer();
    r.skinMatrices[0].SetIdentity();
    r.skinMatrices[1].SetTranslate(Vector3f(4, 0, 0));
    const BoneInfluence2 influences[2] = {{{0.25f, 0.75f}, {0, 1}}, {{1.0f, 0.5f}, {0, 1}}};
    r.bonesPerVertex = 2;
    r.influences = influences;
    r.source = in;
    r.destination = out;
    r.sourceStride = r.destinationStride = sizeof(Vertex);
    // Byte offsets into Vertex: three floats of position take 12 bytes and three of normal another
    // 12. The stride is 40.
    r.normalOffset = 12;
    r.tangentOffset = 24;
    r.hasNormals = r.hasTangents = true;
    r.vertexCount = 2;
    CpuSkinningJob(r);
    // 0.25 * 1 from the identity bone plus 0.75 * 5 from the bone moved by 4 makes 4.
    EXPECT_FLOAT_EQ(out[0].pos[0], 1.0f + 3.0f);
    // Weights that sum to 1.5 scale the result.
    EXPECT_FLOAT_EQ(out[1].pos[1], 1.5f);
    // Bone 0 leaves x at 0 and bone 1 adds 0.5 * 4. The weights are not normalised by the kernel.
    EXPECT_FLOAT_EQ(out[1].pos[0], 2.0f);
    // The w component is copied from the source and not blended, even where the weights sum to
    // 1.5.
    EXPECT_EQ(out[0].tangent[3], -1.0f);
    EXPECT_EQ(out[1].tangent[3], 1.0f);

    // Tangents without normals: positions only.
    Vertex untouched[2] = {};
    r.destination = untouched;
    // The tangent flag stays set, so this shows that tangents are skinned only along with normals.
    r.hasNormals = false;
    CpuSkinningJob(r);
    EXPECT_EQ(untouched[0].tangent[0], 0.0f);
    EXPECT_FLOAT_EQ(untouched[0].pos[0], 4.0f);

    // Neither blend shapes nor matrices: a plain copy.
    r.FreeBonePoses();
    EXPECT_EQ(r.skinMatrices, nullptr);
    Vertex copied[2] = {};
    r.destination = copied;
    CpuSkinningJob(r);
    // The whole vertex is copied, normals and tangents included, although the normal flag is still
    // off. Vertex consists only of floats and has no padding, so memcmp is exact.
    EXPECT_EQ(std::memcmp(copied, in, sizeof(in)), 0);
}
} // namespace
