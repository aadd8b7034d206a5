/*
 * Checks that meshes survive being stored and read back, in the plain and the compressed form, and
 * that damaged records are turned down. Most tests build one rich mesh, write it to bytes or to a
 * file, read it into a fresh mesh and compare the two. The damage tests alter one field of a good
 * record or of the packed data and expect a logged message, with no drawable data left where a
 * whole record was read. Others pin the record's byte layout, its type tree and the bit packing
 * under the compressed form, so a change to the stored format shows up here first.
 */
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Meshes/DynamicBatching.h"
#include "Runtime/Meshes/MeshCompression.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuilder.h"
#include "Tests/Runtime/Meshes/MeshTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"
#include "Tests/Support/SceneFolderTeardown.h"
#include "Tests/Support/TestTemporary.h"
#include "tools/SerializedFileWriter/MeshFileWriter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
using MeshSerializationTest = MeshTestFixture;

// A mesh with every channel, two sub-meshes, a skin and bind poses.
Mesh* FillRichMesh(Mesh* mesh)
{
    // Several tests rely on these exact values: six vertices give positions x from -3 to 4.5, y
    // from 0 to 6.25 and z from -5 to 0, which fixes the error bounds used for the compressed
    // form.
    const int n = 6;
    Vector3f positions[n], normals[n];
    Vector2f uv0[n], uv1[n];
    Vector4f tangents[n];
    ColorRGBA32 colors[n];
    for (int i = 0; i < n; ++i)
    {
        positions[i] = Vector3f(float(i) * 1.5f - 3.0f, float(i * i) * 0.25f, -float(i));
        const float a = float(i) * 0.9f;
        // Unit length by construction, as 0.36 + 0.64 = 1, with z changing sign from one vertex to
        // the next so that a lost sign is noticed. The tangents follow the same scheme.
        normals[i] = Vector3f(std::cos(a) * 0.6f, std::sin(a) * 0.6f, i % 2 ? 0.8f : -0.8f);
        tangents[i] =
            Vector4f(std::sin(a) * 0.8f, -std::cos(a) * 0.8f, i % 3 ? 0.6f : -0.6f, i % 2 ? 1.0f : -1.0f);
        uv0[i] = Vector2f(float(i) / 5.0f, 1.0f - float(i) / 5.0f);
        uv1[i] = Vector2f(float(i) * 2.0f, 0.5f);
        colors[i] = ColorRGBA32(uint8_t(i * 40), uint8_t(255 - i), 7, 200);
    }
    mesh->SetName("rich");
    // Positions come first because the other channel setters demand arrays that match the current
    // vertex count, and the index setter checks indices against it.
    mesh->SetVertices(positions, n);
    mesh->SetNormals(normals, n);
    mesh->SetTangents(tangents, n);
    mesh->SetUv(0, uv0, n);
    mesh->SetUv(1, uv1, n);
    mesh->SetColors32(colors, n);
    mesh->SetSubMeshCount(2, true);
    const uint32_t a[6] = {0, 1, 2, 2, 3, 4};
    const uint32_t b[4] = {5, 4, 3, 2};
    mesh->SetTriangles(a, 6, 0, kMeshTopologyTriangles);
    mesh->SetTriangles(b, 4, 1, kMeshTopologyQuads);
    Matrix4x4f pose;
    pose.SetTranslate(Vector3f(1, 2, 3));
    // Four poses, matching the highest bone index of 3 used by the skin below.
    mesh->GetBindPoses().assign(4, pose);
    mesh->GetSkin().resize(n);
    mesh->GetSkin()[0] = {{1, 0, 0, 0}, {0, 0, 0, 0}};
    // The weights are chosen to exercise rounding in the compressed skin: one full weight, an even
    // split, and four uneven weights.
    mesh->GetSkin()[1] = {{0.5f, 0.5f, 0, 0}, {1, 2, 0, 0}};
    mesh->GetSkin()[2] = {{0.4f, 0.3f, 0.2f, 0.1f}, {0, 1, 2, 3}};
    for (int i = 3; i < n; ++i)
        mesh->GetSkin()[size_t(i)] = {{1, 0, 0, 0}, {3, 0, 0, 0}};
    return mesh;
}

// Copies one channel out of the vertex data for comparison. A channel the mesh lacks has a null
// iterator, which ends the loop at once and gives an empty vector.
template <class T> std::vector<T> Channel(const Mesh& mesh, int channel)
{
    std::vector<T> out;
    StrideIterator<T> it = mesh.GetVertexData().GetChannelIterator<T>(channel);
    for (uint32_t v = 0; v < mesh.GetVertexCount() && it.GetPointer(); ++v)
        out.push_back(it[v]);
    return out;
}

TEST_F(MeshSerializationTest, EmptyMeshTakes344BytesPlusItsSubMeshes)
{
    Mesh* mesh = NewMesh();
    // A new mesh has one all-zero sub-mesh of 44 bytes.
    EXPECT_EQ(WriteObjectToBytes(*mesh).size(), 344u + 44u);
    // Without sub-meshes only the fixed part remains, which shows that the 44 bytes belong to the
    // sub-mesh and not to some other array.
    mesh->SetSubMeshCount(0, false);
    EXPECT_EQ(WriteObjectToBytes(*mesh).size(), 344u);
}

TEST_F(MeshSerializationTest, BindPoseMatricesAreStoredRowByRow)
{
    Mesh* mesh = NewMesh();
    Matrix4x4f m;
    // Each element holds its own linear index, so the stored order can be read straight from the
    // values.
    for (int i = 0; i < 16; ++i)
        m[i] = float(i);
    mesh->GetBindPoses().assign(1, m);
    const StreamBytes bytes = WriteObjectToBytes(*mesh);
    // name 4, sub-meshes 4 + 44, blend shapes 16, bind-pose count 4.
    float stored[16];
    std::memcpy(stored, bytes.data() + 4 + 48 + 16 + 4, sizeof(stored));
    // The second stored float is element 4, not element 1: the matrix is held column by column in
    // memory and is transposed on its way into the record.
    const float expected[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(stored[i], expected[i]);
}

TEST_F(MeshSerializationTest, PlainAndClonedFormsKeepEveryValue)
{
    Mesh* source = FillRichMesh(NewMesh());
    source->SetMeshCompression(2);
    // A clone travels plain even when the mesh asks for compression.
    for (uint32_t flags : {0u, uint32_t(kSkipGameObjectLinks)})
    {
        SCOPED_TRACE(flags);
        if (flags == 0)
            source->SetMeshCompression(0);
        Mesh* copy = NewMesh();
        const StreamBytes bytes = WriteObjectToBytes(*source, flags);
        // Starts as true so that the check below passes only if the read itself reports success.
        bool failed = true;
        // The reader must consume exactly what was written; a field skipped or read twice would
        // show up as a different count.
        EXPECT_EQ(ReadObjectFromBytes(*copy, bytes, &failed, flags), bytes.size());
        EXPECT_FALSE(failed);
        EXPECT_STREQ(copy->GetName(), "rich");
        EXPECT_EQ(copy->GetChannelMask(), source->GetChannelMask());
        EXPECT_EQ(copy->GetIndexBuffer(), source->GetIndexBuffer());
        // The plain form loses nothing, so the whole vertex blob is compared byte for byte, which
        // also covers the way channels are interleaved.
        EXPECT_EQ(std::memcmp(copy->GetVertexData().GetDataPointer(),
                              source->GetVertexData().GetDataPointer(),
                              source->GetVertexData().GetDataSize()),
                  0);
        EXPECT_EQ(copy->GetSubMesh(1).topology, kMeshTopologyQuads);
        EXPECT_EQ(copy->GetSkin().size(), 6u);
        EXPECT_EQ(copy->GetBounds().m_Center, source->GetBounds().m_Center);
        EXPECT_EQ(copy->GetBindPoses().size(), 4u);
    }
}

TEST_F(MeshSerializationTest, CompressedFormDecodesWithinItsPrecision)
{
    // Bits per position and normal component that each compression level is expected to use. Level
    // 3 has the coarsest steps, level 1 the finest.
    struct Case
    {
        int level;
        int positionBits, normalBits;
    };
    for (Case c : {Case{1, 20, 8}, Case{2, 16, 8}, Case{3, 10, 6}})
    {
        SCOPED_TRACE(c.level);
        Mesh* source = FillRichMesh(NewMesh());
        source->SetMeshCompression(uint8_t(c.level));
        const StreamBytes bytes = WriteObjectToBytes(*source);
        Mesh* copy = NewMesh();
        bool failed = true;
        ReadObjectFromBytes(*copy, bytes, &failed);
        ASSERT_FALSE(failed);
        EXPECT_EQ(copy->GetMeshCompression(), c.level);
        EXPECT_EQ(copy->GetChannelMask(), source->GetChannelMask());
        // Indices are integers and must come back exactly at every level; only the float channels
        // may lose precision.
        EXPECT_EQ(copy->GetIndexBuffer(), source->GetIndexBuffer());

        // Size of one quantisation step: n bits give 2^n - 1 intervals. For positions at level 3
        // that is 11.25 / 1023, about 0.011; at level 1 it is about 0.00001.
        const auto step = [](float range, int bits) { return range / float((1u << bits) - 1); };
        // x, y and z share one vector: from z = -5 up to y = 6.25.
        const float kPositionRange = 11.25f;
        const std::vector<Vector3f> p0 = Channel<Vector3f>(*source, kVertexChannelVertex);
        const std::vector<Vector3f> p1 = Channel<Vector3f>(*copy, kVertexChannelVertex);
        // An assertion and not an expectation, because the loop below indexes both vectors by the
        // size of the first.
        ASSERT_EQ(p1.size(), p0.size());
        for (size_t i = 0; i < p0.size(); ++i)
        {
            // Quantisation truncates: one step of the value range at most.
            EXPECT_NEAR(p1[i].x, p0[i].x, step(kPositionRange, c.positionBits) * 1.01f);
            EXPECT_NEAR(p1[i].z, p0[i].z, step(kPositionRange, c.positionBits) * 1.01f);
        }
        const std::vector<Vector3f> n0 = Channel<Vector3f>(*source, kVertexChannelNormal);
        const std::vector<Vector3f> n1 = Channel<Vector3f>(*copy, kVertexChannelNormal);
        for (size_t i = 0; i < n0.size(); ++i)
        {
            // The x components lie within -0.6 and 0.6, hence the range of 1.2. At level 3, with 6
            // bits, one step is 1.2 / 63, about 0.019. The factor 1.01 leaves room for float
            // rounding.
            EXPECT_NEAR(n1[i].x, n0[i].x, step(1.2f, c.normalBits) * 1.01f);
            // For z only the sign is compared; at 0.8 in size it is far enough from zero that
            // rounding cannot flip it.
            EXPECT_EQ(n1[i].z > 0, n0[i].z > 0);
        }
        const std::vector<Vector4f> t1 = Channel<Vector4f>(*copy, kVertexChannelTangent);
        const std::vector<Vector4f> t0 = Channel<Vector4f>(*source, kVertexChannelTangent);
        for (size_t i = 0; i < t0.size(); ++i)
            EXPECT_EQ(t1[i].w, t0[i].w);
        const std::vector<Vector2f> u1 = Channel<Vector2f>(*copy, kVertexChannelTexCoord1);
        const std::vector<Vector2f> u0 = Channel<Vector2f>(*source, kVertexChannelTexCoord1);
        for (size_t i = 0; i < u0.size(); ++i)
            EXPECT_NEAR(u1[i].x, u0[i].x, 0.02f);
        EXPECT_EQ(Channel<uint32_t>(*copy, kVertexChannelColor),
                  Channel<uint32_t>(*source, kVertexChannelColor));

        // Skin codes: 1.0 -> 31; 0.5/0.5 -> 15, 16; 0.4/0.3/0.2/0.1 -> 12, 9, 6 and an implied 4.
        const std::vector<BoneInfluence>& skin = copy->GetSkin();
        ASSERT_EQ(skin.size(), 6u);
        EXPECT_EQ(skin[0].weight[0], 1.0f);
        // Each code is the weight times 31 cut to a whole number, so 0.5 gives 15.5 and then 15,
        // and the last weight takes what is left of 31, here 16. The decoded pair still sums to 1,
        // but its halves are no longer equal.
        EXPECT_FLOAT_EQ(skin[1].weight[0], 15.0f / 31.0f);
        EXPECT_FLOAT_EQ(skin[1].weight[1], 16.0f / 31.0f);
        EXPECT_EQ(skin[1].weight[2], 0.0f);
        // From 12.4, 9.3 and 6.2 the codes 12, 9 and 6 remain, which add up to 27 and leave 4 for
        // the fourth weight.
        EXPECT_FLOAT_EQ(skin[2].weight[3], 4.0f / 31.0f);
        EXPECT_EQ(skin[2].boneIndex[3], 3);
        EXPECT_EQ(skin[5].boneIndex[0], 3);
    }
}

TEST(PackedBitVectorTest, BitsAreLaidOutLeastSignificantFirst)
{
    FloatBitVector f;
    const float values[3] = {0.0f, 0.5f, 1.0f};
    // Three floats, 4 bytes apart, at 2 bits each over the range 0 to 1. The codes are 0, 1 (0.5 *
    // 3 = 1.5, cut) and 3.
    f.Pack(values, 1, 4, 3, 2, false);
    ASSERT_EQ(f.m_Data.size(), 1u);
    // 0 | 1 << 2 | 3 << 4 = 4 + 48 = 0x34.
    EXPECT_EQ(f.m_Data[0], 0x34);
    float decoded[3];
    f.Unpack(decoded, 1, 4, 0, -1);
    EXPECT_EQ(decoded[0], 0.0f);
    // Code 1 of 3 decodes to a third, not to the original 0.5: with 2 bits the value lands on the
    // step below.
    EXPECT_FLOAT_EQ(decoded[1], 1.0f / 3.0f);
    EXPECT_EQ(decoded[2], 1.0f);

    IntBitVector i;
    const uint32_t ints[3] = {5, 0, 2};
    i.Pack(ints, 3);
    // The width follows from the largest value: 5 needs 3 bits.
    EXPECT_EQ(i.m_BitSize, 3);
    // 5 | 0 << 3 | 2 << 6 = 5 + 128 = 0x85. The third value occupies bits 6 to 8 and crosses into
    // a second byte, which is stored even though it is zero.
    EXPECT_EQ(i.m_Data, (std::vector<uint8_t>{0x85, 0x00}));
    const uint16_t zeros[4] = {};
    i.Pack(zeros, 4);
    // When every value is zero no bits are needed, so the item count is all that distinguishes
    // four zeros from none.
    EXPECT_EQ(i.m_BitSize, 0);
    EXPECT_TRUE(i.m_Data.empty());

    // UVs spanning 0 to 0.5 at level 2: 10 bits less one.
    const float uvs[2] = {0.0f, 0.5f};
    // Half the range with one bit fewer keeps nearly the same step: 0.5 / 511 against 1 / 1023.
    f.Pack(uvs, 2, 8, 1, 10, true);
    EXPECT_EQ(f.m_BitSize, 9);
    // All equal: the table's size, every value decodes as the start.
    const float same[3] = {0.25f, 0.25f, 0.25f};
    f.Pack(same, 1, 4, 3, 10, true);
    // A range of zero cannot be used to derive a width, so the requested 10 bits stay.
    EXPECT_EQ(f.m_BitSize, 10);
    f.Unpack(decoded, 1, 4, 0, -1);
    EXPECT_EQ(decoded[2], 0.25f);
}

TEST_F(MeshSerializationTest, DamagedCompressedDataIsRefused)
{
    // Each case spoils one field of otherwise good packed data. The lambdas capture nothing, which
    // is what lets them convert to plain function pointers.
    struct Case
    {
        const char* name;
        void (*damage)(CompressedMesh& c);
    };
    const Case cases[] = {
        {"bit size above 32", [](CompressedMesh& c) { c.m_Vertices.m_BitSize = 33; }},
        {"fewer bytes than items", [](CompressedMesh& c) { c.m_Vertices.m_NumItems += 300; }},
        {"normals for other vertices", [](CompressedMesh& c) { c.m_Normals.m_NumItems -= 2; }},
        {"missing normal signs", [](CompressedMesh& c) { c.m_NormalSigns.m_NumItems = 1; }},
        {"colours for other vertices", [](CompressedMesh& c) { c.m_Colors.m_NumItems = 2; }},
        {"wide indices", [](CompressedMesh& c) { c.m_Triangles.m_BitSize = 20; }},
        {"zero-bit indices past any stream",
         [](CompressedMesh& c)
         {
             // With zero bits per item any item count fits in an empty byte array, so comparing
             // sizes in bytes does not catch this one. As 16-bit indices the items would take 2
             // GiB.
             c.m_Triangles.m_BitSize = 0;
             c.m_Triangles.m_NumItems = 0x40000000;
         }},
        {"uv of an odd count", [](CompressedMesh& c) { c.m_UV.m_NumItems = 3; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Packed afresh for each case, so the damage of one case does not carry over into the
        // next.
        Mesh* source = FillRichMesh(NewMesh());
        CompressedMesh compressed;
        compressed.Compress(*source, 1);
        c.damage(compressed);
        Mesh* target = NewMesh();
        LogCapture log;
        // Decompress is called directly, without a record around it, so the refusal comes from its
        // own checks and not from the stream reader.
        EXPECT_FALSE(compressed.Decompress(*target));
        EXPECT_TRUE(log.Contains("Compressed mesh data is damaged")) << log.Text();
    }
}

// Offsets inside the stored record of FillRichMesh's mesh in the plain form.
struct PlainLayout
{
    size_t subMesh1IndexCount;
    size_t vertexCount;
    size_t firstStreamStride;
    size_t firstChannelDimension;
};

TEST_F(MeshSerializationTest, DamagedPlainRecordsAreRefused)
{
    Mesh* source = FillRichMesh(NewMesh());
    const StreamBytes good = WriteObjectToBytes(*source);
    // name "rich" 8, sub-mesh count 4, sub-mesh 0 44, sub-mesh 1 at 56.
    const size_t subMesh1 = 8 + 4 + 44;
    // The vertex data follows the skin: find it from the end (bounds 24,
    // usage 4, compressed mesh 172, the blob, its size, streams, channels).
    const size_t blobBytes = source->GetVertexData().GetDataSize();
    // Counting back from the end avoids having to know the size of the skin and index data: 4 for
    // usage, 24 for bounds, 172 for the compressed mesh, the blob itself, and 4 for the blob's
    // size.
    const size_t blobSizeAt = good.size() - 4 - 24 - 172 - blobBytes - 4;
    // A 4-byte count followed by four stream entries of 12 bytes each.
    const size_t streamsAt = blobSizeAt - (4 + 4 * 12);
    // A 4-byte count followed by six channel entries of 4 bytes each, the last two bytes of an
    // entry being format and dimension.
    const size_t channelsAt = streamsAt - (4 + 6 * 4);
    const size_t vertexCountAt = channelsAt - 4;
    // One patch per case: the bytes are written over the good record at the offset, and the
    // message names the check that should reject it.
    struct Case
    {
        const char* name;
        size_t offset;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // Numbers are stored low byte first, so 0xE8, 0x03 is 1000 vertices where the data holds 6.
    // Offsets into the channel and stream arrays first skip the 4-byte count: 4 + 3 is the
    // dimension of the first channel, 4 + 4 + 2 the format of the second, and 4 + 12 the start of
    // the second stream.
    const Case cases[] = {
        {"index range past the buffer", subMesh1 + 4, {0xFF, 0, 0, 0}, "index range lies outside"},
        {"unknown topology", subMesh1 + 8, {9, 0, 0, 0}, "unknown topology"},
        {"vertex range past the vertices", subMesh1 + 16, {200, 0, 0, 0}, "vertex range lies outside"},
        {"more vertices than the data holds", vertexCountAt, {0xE8, 0x03, 0, 0}, "does not match the data"},
        {"a channel of dimension 200", channelsAt + 4 + 3, {200}, "does not match the data"},
        {"a channel of an unknown format", channelsAt + 4 + 4 + 2, {9}, "does not match the data"},
        {"a stream naming a channel without format",
         streamsAt + 4 + 12,
         {0x02, 0, 0, 0},
         "does not match the data"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StreamBytes bad = good;
        // Overwrites in place and keeps the length, so the record still reads through to its end
        // and only the check of the values can reject it.
        std::memcpy(bad.data() + c.offset, c.bytes.data(), c.bytes.size());
        Mesh* copy = NewMesh();
        LogCapture log;
        ReadObjectFromBytes(*copy, bad);
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        // Refused: nothing that could be drawn out of range remains.
        EXPECT_EQ(copy->GetTotalIndexCount(), 0);
        // The refused mesh falls back to the state of a new one: a single sub-mesh with an empty
        // range.
        EXPECT_EQ(copy->GetSubMeshCount(), 1);
        EXPECT_EQ(copy->GetSubMesh(0).indexCount, 0u);
    }
    // A truncated record never reads past its end.
    for (size_t cut : {good.size() / 3, good.size() / 2, good.size() - 30})
    {
        Mesh* copy = NewMesh();
        LogCapture log;
        // Starts as false here, the reverse of the round-trip tests, because the read has to
        // report the failure.
        bool failed = false;
        ReadObjectFromBytes(*copy, StreamBytes(good.begin(), good.begin() + ptrdiff_t(cut)), &failed);
        EXPECT_TRUE(failed);
    }
}

TEST_F(MeshSerializationTest, WrittenFileLoadsBackThroughThePersistentManager)
{
    std::string pattern = TestTemporaryPath("velmo-mesh-XXXXXX");
    // mkdtemp replaces the trailing X characters inside the string itself, so the final folder
    // name can only be copied from it afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern;
    SetBaseFolder(folder);
    CreatePathNamePersistentManager();
    Mesh* source = FillRichMesh(NewMesh());
    ASSERT_TRUE(WriteMeshFile(folder + "/plain.asset", *source, 0));
    ASSERT_TRUE(WriteMeshFile(folder + "/compressed.asset", *source, 3));
    // Writing at level 3 must leave the source's own setting alone.
    EXPECT_EQ(source->GetMeshCompression(), 0);
    for (const char* name : {"plain.asset", "compressed.asset"})
    {
        SCOPED_TRACE(name);
        // The cast gives null both when the object cannot be loaded and when it is of another
        // type, and the assertion below stops before either is used.
        Mesh* loaded = dynamic_cast<Mesh*>(
            InstanceIDToObject(GetPersistentManager().InstanceIDFromPathAndLocalID(name, 1)));
        ASSERT_NE(loaded, nullptr);
        EXPECT_STREQ(loaded->GetName(), "rich");
        EXPECT_EQ(loaded->GetVertexCount(), 6u);
        EXPECT_EQ(loaded->GetIndexBuffer(), source->GetIndexBuffer());
        EXPECT_NE(loaded->GetMeshID(), 0u); // awakened after loading
        EXPECT_NE(loaded->GetSharedVBO(0x01), nullptr);
    }
    GetPersistentManager().ActivateAllQueuedObjects();
    DeleteAllObjectsAndSceneFolder(folder);
}

// The tree describes the fields, not the data, so both forms must show the same number of
// children: the plain and the compressed members are present in either case.
TEST_F(MeshSerializationTest, TypeTreeDescribesTheRecordWhateverTheForm)
{
    Mesh* plain = FillRichMesh(NewMesh());
    Mesh* compressed = FillRichMesh(NewMesh());
    compressed->SetMeshCompression(1);
    TypeTree a, b;
    BuildObjectTypeTree(*plain, a);
    BuildObjectTypeTree(*compressed, b);
    ASSERT_EQ(a.m_Children.size(), b.m_Children.size());
    std::vector<std::string> names;
    for (const TypeTree& child : a.m_Children)
        names.push_back(child.m_Name);
    // The comparison covers the order too. The damage test above counts its offsets back from the
    // end of the record and depends on vertex data, compressed mesh, bounds and usage flags
    // closing it in this sequence.
    EXPECT_EQ(names, (std::vector<std::string>{"m_Name", "m_SubMeshes", "m_Shapes", "m_BindPose",
                                               "m_BoneNameHashes", "m_RootBoneNameHash", "m_MeshCompression",
                                               "m_StreamCompression", "m_IsReadable", "m_KeepVertices",
                                               "m_KeepIndices", "m_IndexBuffer", "m_Skin", "m_VertexData",
                                               "m_CompressedMesh", "m_LocalAABB", "m_MeshUsageFlags"}));
    EXPECT_EQ(a.m_Version, 8);
}
} // namespace

namespace
{
// Inputs the mesh fuzz target once found faults with: each loads (or is
// refused) and is then used the way renderers use a mesh.
TEST_F(MeshSerializationTest, FuzzFoundRecordsLoadSafely)
{
    // Names a stored input and says whether loading has to turn it down or may go on with what it
    // holds.
    struct Case
    {
        const char* name;
        bool refused;
    };
    for (const Case& c :
         {Case{"color-channel-overflow.mesh", true}, Case{"channels-without-positions.mesh", false}})
    {
        const char* name = c.name;
        SCOPED_TRACE(name);
        std::string text;
        ASSERT_TRUE(
            ReadFileToString(text, std::string(VELMO_SOURCE_DIR) + "/Tests/Fixtures/Meshes/Fuzz/" + name));
        const StreamBytes bytes(text.begin(), text.end());
        Mesh* mesh = NewMesh();
        LogCapture log;
        ReadObjectFromBytes(*mesh, bytes);
        // Reading the bytes does not awaken the mesh, so the step that follows a load from disk is
        // run by hand.
        mesh->AwakeAfterLoad(kDidLoadFromDisk);
        VertexBufferData data;
        // Asks for all six channels, so that absent ones have to be dealt with as well.
        mesh->GetVertexBufferData(0x3F, data);
        std::vector<uint32_t> triangles;
        mesh->GetTriangles(triangles);
        for (uint32_t index : triangles)
            EXPECT_LT(index, mesh->GetVertexCount());
        // Batch transforms of every sub-mesh stay inside their output.
        uint32_t present = 0;
        for (const StreamInfo& stream : data.streams)
            present |= stream.channelMask;
        for (int s = 0; s < mesh->GetSubMeshCount() && data.buffer != nullptr; ++s)
        {
            const SubMesh& sm = mesh->GetSubMesh(s);
            // The output has exactly the size the stride promises. Bit 0, the position, is forced
            // on both here and in the transform call, because one input has no positions and the
            // two masks must agree for the sizes to match.
            std::vector<uint8_t> out(size_t(sm.vertexCount) * size_t(GetBatchVertexStride(present | 1u)));
            Matrix4x4f identity;
            identity.SetIdentity();
            TransformDynamicBatchVertices(out.data(), identity, data.buffer, data.streams, data.channels,
                                          int(sm.firstVertex), int(sm.vertexCount), present | 1u);
        }
        // Billions of vertices without a channel: refused rather than laid
        // out again with a colour channel whose size wraps around 32 bits.
        if (c.refused)
        {
            EXPECT_TRUE(log.Contains("damaged")) << log.Text();
            EXPECT_EQ(mesh->GetVertexCount(), 0u);
        }
    }
}
} // namespace
