#pragma once
// Mesh: the engine's geometry asset. It owns the vertex data, the 16-bit
// index buffer split into sub-meshes, the skin (bone influences, bind poses,
// bone name hashes), blend shapes, its local bounds and the state of the one
// VBO all its renderers draw through. Components that draw a mesh register
// as its users and are told when it changes or goes away.
#include "Runtime/Core/MeshCollisionCache.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/VectorKernels.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/UserList.h"

#include <cstdint>
#include <string>
#include <vector>

class VBO;
struct ColorRGBA32;
struct ColorRGBAf;
struct Vector4f;

enum MeshTopology
{
    kMeshTopologyTriangles = 0,
    kMeshTopologyTriangleStrip = 1,
    kMeshTopologyQuads = 2,
    kMeshTopologyLines = 3,
    kMeshTopologyLineStrip = 4,
    kMeshTopologyPoints = 5,
};

// Flags of Mesh::SetSubMeshIndices.
enum SubMeshIndicesFlags
{
    kIndices16Bit = 0x1,
    kIndicesMarkCollisionChanged = 0x4,
    kIndicesReserveOnly = 0x8,
    kIndicesWholeMesh = 0x10,
    kIndicesKeepBounds = 0x20,
};

struct SubMesh
{
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    int32_t topology = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    AABB localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));

    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct BlendShapeVertex
{
    Vector3f vertex = Vector3f(0, 0, 0);
    Vector3f normal = Vector3f(0, 0, 0);
    Vector3f tangent = Vector3f(0, 0, 0);
    uint32_t index = 0;

    static const char* GetTypeString() { return "BlendShapeVertex"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct MeshBlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;

    static const char* GetTypeString() { return "MeshBlendShape"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct MeshBlendShapeChannel
{
    std::string name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;

    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct BlendShapeData
{
    std::vector<BlendShapeVertex> vertices;
    std::vector<MeshBlendShape> shapes;
    std::vector<MeshBlendShapeChannel> channels;
    std::vector<float> fullWeights;

    // "" for an index outside the channel list.
    const char* GetChannelName(int index) const;
    int FindChannelByName(const char* name) const;
    int FindChannelByHash(uint32_t hash) const;
    void Clear();

    static const char* GetTypeString() { return "BlendShapeData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The reflected CRC-32 used for names (initial all ones, final complement).
uint32_t ComputeNameCRC32(const char* text);

// Triangle strips: degenerate triangles are skipped; odd triangles are
// written with their first two indices swapped to keep one winding.
int CountStripTriangles(const uint16_t* strip, int count);
void ConvertStripToTriangleList(const uint16_t* strip, int count, uint16_t* out);
void ConvertStripToTriangleListInt32(const uint16_t* strip, int count, uint32_t* out);
void AppendStripAsTriangles(const uint16_t* strip, int count, std::vector<uint32_t>& list);

// A colour as the packed bytes of the colour channel (each component clamped
// to [0, 1], scaled by 255, rounded half up).
ColorRGBA32 ToRGBA32(const ColorRGBAf& color);

// Small mesh identifiers: 0 is reserved, the last released is reused first.
uint32_t AllocateMeshID();
void ReleaseMeshID(uint32_t id);

class Mesh : public NamedObject
{
    VELMO_DECLARE_OBJECT(Mesh, 43, NamedObject)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    Mesh(MemoryLabel label, ObjectCreationMode mode);
    ~Mesh() override;

    int ReleaseBeforeDestroy() override;
    void AwakeAfterLoad(int awakeMode) override;
    // On the loading thread: cooks the physics meshes the usage flags ask
    // for (0x4 triangle, 0x2 convex); AwakeAfterLoad makes them.
    void ThreadAwake() override;
    static void InitializeClass();

    // ---- vertex data ----
    uint32_t GetChannelMask() const { return m_VertexData.GetChannelMask(); }
    uint32_t GetVertexCount() const { return m_VertexData.GetVertexCount(); }
    bool IsScriptAccessible() const { return m_IsReadable; }
    const VertexData& GetVertexData() const { return m_VertexData; }
    VertexData& GetVertexDataForEdit() { return m_VertexData; }
    void ResizeVertices(uint32_t vertexCount, uint32_t channelMask);
    uint32_t ResizeVertexData(uint32_t vertexCount, uint32_t channelMask, const StreamLayout& layout,
                              const ChannelFormatTable& formats);
    const StreamLayout& SelectStreamLayout() const;
    const ChannelFormatTable& SelectChannelFormats() const;
    void InitChannelsToDefault(uint32_t first, uint32_t count, uint32_t channelMask);
    void MarkDataChanged(uint32_t channelMask, bool indicesChanged);
    void GetVertices(std::vector<Vector3f>& out) const;
    void GetUvs(int set, std::vector<Vector2f>& out) const;
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);
    void Clear(bool keepVertexLayout);

    // ---- indices and sub-meshes ----
    int GetSubMeshCount() const { return int(m_SubMeshes.size()); }
    const SubMesh& GetSubMesh(int index) const { return m_SubMeshes[size_t(index)]; }
    const std::vector<SubMesh>& GetSubMeshes() const { return m_SubMeshes; }
    void SetSubMeshCount(int count, bool recomputeBounds);
    bool SetSubMeshIndices(const void* indices, int count, int submesh, int topology, int flags);
    bool SetTriangles(const uint32_t* indices, int count, int submesh, int topology)
    {
        return SetSubMeshIndices(indices, count, submesh, topology, kIndicesMarkCollisionChanged);
    }
    const uint16_t* GetSubMeshIndexData(int submesh) const;
    int GetTotalIndexCount() const { return int(m_IndexBuffer.size() / 2); }
    const std::vector<uint8_t>& GetIndexBuffer() const { return m_IndexBuffer; }
    void GetTriangles(std::vector<uint32_t>& out) const;
    void GetSubMeshTriangles(std::vector<uint32_t>& out, int submesh) const;
    int GetPrimitiveCount() const;
    void UpdateSubMeshVertexRange(int submesh);

    // ---- bounds ----
    void ComputeBoundsFromVertices();
    void ComputeSubMeshBounds(int submesh);
    void RecalculateBounds();
    void SetBounds(const AABB& box);
    const AABB& GetBounds() const { return m_LocalAABB; }

    // ---- skin ----
    const void* GetBoneInfluences(int bonesPerVertex);
    int GetMaxBoneIndex();
    const std::vector<MinMaxBox>& GetCachedBonesBounds();
    std::vector<BoneInfluence>& GetSkin() { return m_Skin; }
    const std::vector<BoneInfluence>& GetSkin() const { return m_Skin; }
    std::vector<Matrix4x4f>& GetBindPoses() { return m_BindPose; }
    // Name hashes of the bones, for skeletons posed by an Animator.
    std::vector<uint32_t>& GetBoneNameHashes() { return m_BoneNameHashes; }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    BlendShapeData& GetBlendShapes() { return m_Shapes; }
    const BlendShapeData& GetBlendShapes() const { return m_Shapes; }
    // Drops the per-bone bounds and the derived influence arrays.
    void ClearSkinCaches();

    // ---- GPU buffers ----
    VBO* GetSharedVBO(uint32_t wantedChannels);
    void UpdateSharedVBO(uint32_t wantedChannels);
    bool CopyToVBO(uint32_t wantedChannels, VBO& vbo);
    void GetVertexBufferData(uint32_t wantedChannels, VertexBufferData& out);
    void EnsureColorChannel(uint32_t wantedChannels);
    void GetIndexBufferData(IndexBufferData& out) const;
    void MarkDynamic() { m_IsDynamic = true; }
    void UploadMeshData(bool markNoLongerReadable);
    uint32_t GetVBOChannels() const { return m_VBOChannels; }

    // ---- script operations (each logs its own errors) ----
    void SetVertices(const Vector3f* positions, int count);
    void SetNormals(const Vector3f* normals, int count);
    void SetTangents(const Vector4f* tangents, int count);
    void SetColors(const ColorRGBAf* colors, int count);
    void SetColors32(const ColorRGBA32* colors, int count);
    void SetUv(int set, const Vector2f* uvs, int count);
    void RecalculateNormals();

    // ---- users and fences ----
    void SendMessageToUsers(const ScriptMessageId& message);
    UserList& GetObjectUsers() { return m_ObjectUsers; }
    // The physics meshes unscaled mesh colliders share.
    MeshCollisionCache& GetCollisionCache() { return m_CollisionCache; }
    void WaitOnSkinningFence();
    void SetCPUFence(uint32_t fence)
    {
        m_CPUFence = fence;
        m_CPUFencePending = true;
    }

    uint32_t GetMeshID() const { return m_MeshID; }
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
    uint8_t GetStreamCompression() const { return m_StreamCompression; }
    void SetStreamCompression(uint8_t value) { m_StreamCompression = value; }
    void SetReadable(bool readable) { m_IsReadable = readable; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }
    int32_t GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int32_t flags) { m_MeshUsageFlags = flags; }

    // The index buffer, for the compression and the serialized form.
    std::vector<uint8_t>& GetIndexBufferForEdit() { return m_IndexBuffer; }

private:
    friend class CompressedMesh;
    void ReplaceSubMeshIndexRange(int submesh, int count);
    // After reading: refuses (empties) a mesh whose stored counts and ranges
    // disagree with its data, naming what is wrong.
    void ValidateAfterRead();

    VertexData m_VertexData;
    uint8_t m_MeshCompression;
    uint8_t m_StreamCompression;
    bool m_IsReadable;
    bool m_KeepVertices;
    bool m_KeepIndices;
    uint32_t m_MeshID;
    int32_t m_MeshUsageFlags;
    std::vector<uint8_t> m_IndexBuffer;
    std::vector<SubMesh> m_SubMeshes;
    std::vector<Matrix4x4f> m_BindPose;
    BlendShapeData m_Shapes;
    std::vector<uint32_t> m_BoneNameHashes;
    uint32_t m_RootBoneNameHash;
    std::vector<MinMaxBox> m_CachedBonesAABB;
    std::vector<BoneInfluence> m_Skin;
    std::vector<BoneInfluence2> m_CachedSkin2;
    std::vector<int32_t> m_CachedSkin1;
    int32_t m_MaxBoneIndex;
    AABB m_LocalAABB;
    UserList m_ObjectUsers;
    MeshCollisionCache m_CollisionCache;
    uint32_t m_CPUFence;
    bool m_CPUFencePending;
    VBO* m_VBO;
    uint32_t m_VBOChannels;
    bool m_VerticesDirty;
    bool m_IndicesDirty;
    bool m_IsDynamic;
};
