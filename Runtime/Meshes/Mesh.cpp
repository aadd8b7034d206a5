/*
 * Holds a mesh's vertices, 16-bit indices, sub-mesh ranges, skin and blend shapes, and keeps the
 * caches and the device buffer derived from them in step. An edit changes the CPU data and then
 * calls MarkDataChanged, which sets dirty flags, drops caches that depend on shape and tells the
 * mesh's users. GetSharedVBO uploads later, when a draw asks for channels that are missing or
 * dirty. After loading, UploadMeshData lays out the vertices for the platform and may free the CPU
 * copies of a mesh that is not readable. Index data lies in one byte buffer, so sub-mesh offsets
 * are in bytes while counts are in indices.
 */
#include "Runtime/Meshes/Mesh.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/MessageIdentifier.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// ---- identifiers ----

namespace
{
// Free list of small identifiers: the head is handed out; a released
// identifier becomes the head again.
struct MeshIDFreeList
{
    std::vector<uint32_t> released;
    // Numbering starts at 1 because 0 means that a mesh has no identifier.
    uint32_t next = 1;
};

MeshIDFreeList& GetMeshIDFreeList()
{
    static MeshIDFreeList list;
    return list;
}
} // namespace

// Reuses the identifier released last before it makes a new one: after 1 and 2 are handed out and
// 1 is released, the next call returns 1 and the one after it 3.
uint32_t AllocateMeshID()
{
    MeshIDFreeList& list = GetMeshIDFreeList();
    if (!list.released.empty())
    {
        const uint32_t id = list.released.back();
        list.released.pop_back();
        return id;
    }
    return list.next++;
}

// Duplicates are not detected: an identifier released twice would be handed to two meshes. Callers
// therefore clear their copy after the call.
void ReleaseMeshID(uint32_t id)
{
    if (id != 0)
        GetMeshIDFreeList().released.push_back(id);
}

// ---- names and strips ----

uint32_t ComputeNameCRC32(const char* text)
{
    // Lookup table for the reflected CRC-32, built on the first call. The result is the usual one:
    // "123456789" gives 0xCBF43926, and an empty string gives 0.
    static uint32_t table[256];
    static bool built = false;
    if (!built)
    {
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        built = true;
    }
    uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        crc = table[(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// An index out of range yields an empty string, not null. The pointer belongs to the channel list
// and lasts only until that list changes.
const char* BlendShapeData::GetChannelName(int index) const
{
    if (index < 0 || size_t(index) >= channels.size())
        return "";
    return channels[size_t(index)].name.c_str();
}

// The first match wins when two channels share a name; -1 means none.
int BlendShapeData::FindChannelByName(const char* name) const
{
    for (size_t i = 0; i < channels.size(); ++i)
        if (channels[i].name == name)
            return int(i);
    return -1;
}

int BlendShapeData::FindChannelByHash(uint32_t hash) const
{
    for (size_t i = 0; i < channels.size(); ++i)
        if (channels[i].nameHash == hash)
            return int(i);
    return -1;
}

void BlendShapeData::Clear()
{
    vertices.clear();
    shapes.clear();
    fullWeights.clear();
    channels.clear();
}

namespace
{
// Takes each run of three neighbouring indices as a triangle and swaps the first two at odd
// positions, so that all face the same way: 0, 1, 2, 3 becomes (0, 1, 2) and (2, 1, 3). With a
// null output it only counts, so the counting and writing passes cannot disagree. Fewer than three
// indices give no triangles.
template <class Out> int WriteStripTriangles(const uint16_t* s, int n, Out* out)
{
    int written = 0;
    for (int k = 0; k + 2 < n; ++k)
    {
        const uint16_t a = s[k], b = s[k + 1], c = s[k + 2];
        // Triangles with a repeated index have no area and only join strips. They are dropped, but
        // k still advances, so the winding follows the position in the strip and not the number
        // written.
        if (a == b || a == c || b == c)
            continue;
        if (out != nullptr)
        {
            Out* t = out + written * 3;
            if (k & 1)
            {
                t[0] = b;
                t[1] = a;
            }
            else
            {
                t[0] = a;
                t[1] = b;
            }
            t[2] = c;
        }
        ++written;
    }
    return written;
}
} // namespace

int CountStripTriangles(const uint16_t* strip, int count)
{
    return WriteStripTriangles<uint16_t>(strip, count, nullptr);
}

// The output needs room for three times what CountStripTriangles returns for the same strip.
void ConvertStripToTriangleList(const uint16_t* strip, int count, uint16_t* out)
{
    WriteStripTriangles(strip, count, out);
}

void ConvertStripToTriangleListInt32(const uint16_t* strip, int count, uint32_t* out)
{
    WriteStripTriangles(strip, count, out);
}

void AppendStripAsTriangles(const uint16_t* strip, int count, std::vector<uint32_t>& list)
{
    // Existing entries stay; the list grows by the exact size first, because the converter writes
    // through a raw pointer.
    const size_t start = list.size();
    list.resize(start + size_t(CountStripTriangles(strip, count)) * 3);
    ConvertStripToTriangleListInt32(strip, count, list.data() + start);
}

// ---- mesh ----

Mesh::Mesh(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_MeshCompression(0), m_StreamCompression(0), m_IsReadable(true),
      m_KeepVertices(false), m_KeepIndices(false), m_MeshID(0), m_MeshUsageFlags(0), m_SubMeshes(1),
      m_RootBoneNameHash(0), m_MaxBoneIndex(-1), m_LocalAABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)),
      m_ObjectUsers(this), m_CPUFence(0), m_CPUFencePending(false), m_VBO(nullptr), m_VBOChannels(0),
      m_VerticesDirty(true), m_IndicesDirty(true), m_IsDynamic(false)
{
}

Mesh::~Mesh()
{
    // Teardown may already have run through a direct call; the buffer pointer and identifier are
    // cleared there, so neither is released twice.
    ReleaseBeforeDestroy();
    m_ObjectUsers.Clear();
}

void Mesh::InitializeClass() {}

int Mesh::ReleaseBeforeDestroy()
{
    WaitOnSkinningFence();
    SendMessageToUsers(kOnDidModifyMeshDelete);
    // The colliders let go of their shapes above; the shared physics meshes
    // go with the mesh.
    m_CollisionCache.Release();
    if (m_VBO != nullptr)
    {
        if (IsGfxDevice())
            GetGfxDevice().DeleteVBO(m_VBO);
        m_VBO = nullptr;
    }
    if (m_MeshID != 0)
    {
        ReleaseMeshID(m_MeshID);
        m_MeshID = 0;
    }
    return 1;
}

void Mesh::ThreadAwake()
{
    m_CollisionCache.PrepareOnLoadingThread(*this, m_MeshUsageFlags);
}

void Mesh::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    m_CollisionCache.FinishAfterLoad(awakeMode);
    // Comes after the collision step because it can free the vertices and indices of a mesh that
    // is not readable.
    UploadMeshData(!m_IsReadable);
    // A mesh that is loaded again keeps the identifier it has.
    if (m_MeshID == 0)
        m_MeshID = AllocateMeshID();
}

void Mesh::WaitOnSkinningFence()
{
    // The device's skinning and batching finish their reads before they
    // return (EndSkinning joins the jobs; batches copy the vertices), so a
    // pending fence is already passed.
    m_CPUFencePending = false;
}

void Mesh::SendMessageToUsers(const ScriptMessageId& message)
{
    m_ObjectUsers.SendMessage(message);
}

// The choice depends on the skin and blend shape channels, so adding or removing either makes the
// next ResizeVertices lay the data out anew, even at the same vertex count.
const StreamLayout& Mesh::SelectStreamLayout() const
{
    return (!m_Skin.empty() || !m_Shapes.channels.empty()) ? kSkinnedStreamLayout : kDefaultStreamLayout;
}

const ChannelFormatTable& Mesh::SelectChannelFormats() const
{
    // The device reports no 16-bit float vertex channels on this platform,
    // so stored compact formats are widened to floats when laid out.
    return kFloatChannelFormats;
}

void Mesh::ResizeVertices(uint32_t vertexCount, uint32_t channelMask)
{
    ResizeVertexData(vertexCount, channelMask, SelectStreamLayout(), SelectChannelFormats());
}

// Lays the vertices out again only if the count, channels, layout or formats differ or the data
// was released. Returns the channels that are new, so a caller can fill them: going from mask 001
// to 101 returns 100.
uint32_t Mesh::ResizeVertexData(uint32_t vertexCount, uint32_t channelMask, const StreamLayout& layout,
                                const ChannelFormatTable& formats)
{
    const uint32_t before = m_VertexData.GetChannelMask();
    if (vertexCount != m_VertexData.GetVertexCount() || channelMask != before ||
        !m_VertexData.ConformsToStreamLayout(layout) || !m_VertexData.ConformsToChannelFormats(formats) ||
        m_VertexData.GetDataPointer() == nullptr)
    {
        WaitOnSkinningFence();
        m_VertexData.Resize(vertexCount, channelMask, layout, formats);
        // Keeps one influence entry per vertex; an unskinned mesh stays without any.
        if (!m_Skin.empty())
            m_Skin.resize(vertexCount);
    }
    return m_VertexData.GetChannelMask() & ~before;
}

void Mesh::InitChannelsToDefault(uint32_t first, uint32_t count, uint32_t channelMask)
{
    const VertexData& vd = m_VertexData;
    // The range is cut at the vertex count, so a caller may pass a count that is too large.
    const uint32_t end = std::min(first + count, vd.GetVertexCount());
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!(channelMask & (1u << c)) || !vd.HasChannel(c))
            continue;
        StrideIterator<uint8_t> it = vd.GetChannelIterator<uint8_t>(c);
        const size_t bytes =
            size_t(GetChannelFormatSize(vd.GetChannel(c).format)) * vd.GetChannel(c).dimension;
        for (uint32_t v = first; v < end; ++v)
        {
            uint8_t* p = &it[v];
            // Missing colours become opaque white, a second uv set repeats the first if there is
            // one, and anything else becomes zero.
            if (c == kVertexChannelColor)
                std::memset(p, 0xFF, 4);
            else if (c == kVertexChannelTexCoord1 && vd.HasChannel(kVertexChannelTexCoord0))
                std::memcpy(p, &vd.GetChannelIterator<uint8_t>(kVertexChannelTexCoord0)[v], bytes);
            else
                std::memset(p, 0, bytes);
        }
    }
}

// Only changes to positions or indices affect collision shapes and bone boxes; new uvs or colours
// leave those caches alone. An edit of indices only passes a mask of 0, which keeps the vertices
// from being uploaded again. The users are told in either case.
void Mesh::MarkDataChanged(uint32_t channelMask, bool indicesChanged)
{
    if (channelMask != 0)
        m_VerticesDirty = true;
    if (indicesChanged)
        m_IndicesDirty = true;
    if ((channelMask & (1u << kVertexChannelVertex)) || indicesChanged)
    {
        m_CachedBonesAABB.clear();
        m_CollisionCache.MarkChanged();
    }
    SendMessageToUsers(kOnDidModifyMesh);
}

void Mesh::GetVertices(std::vector<Vector3f>& out) const
{
    out.resize(m_VertexData.GetVertexCount());
    StrideIterator<Vector3f> it = m_VertexData.GetChannelIterator<Vector3f>(kVertexChannelVertex);
    // Without a position channel the list still has one entry per vertex, filled with zeros.
    for (size_t v = 0; v < out.size(); ++v)
        out[v] = it.GetPointer() ? it[v] : Vector3f(0, 0, 0);
}

void Mesh::GetUvs(int set, std::vector<Vector2f>& out) const
{
    out.resize(m_VertexData.GetVertexCount());
    // Any set other than 0 reads the second uv channel.
    const int channel = set == 0 ? kVertexChannelTexCoord0 : kVertexChannelTexCoord1;
    StrideIterator<Vector2f> it = m_VertexData.GetChannelIterator<Vector2f>(channel);
    for (size_t v = 0; v < out.size(); ++v)
        out[v] = it.GetPointer() ? it[v] : Vector2f(0, 0);
}

// The reduced influence caches are checked by size alone, so a skin that changes at the same
// vertex count would keep stale entries unless this is called.
void Mesh::ClearSkinCaches()
{
    m_CachedBonesAABB.clear();
    m_CachedSkin2.clear();
    m_CachedSkin1.clear();
    m_MaxBoneIndex = -1;
}

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    const VertexData& from = source.m_VertexData;
    const uint32_t n = from.GetVertexCount();
    ResizeVertices(n, from.GetChannelMask());
    const VertexData& to = m_VertexData;
    Matrix4x4f inverse;
    // Normals need the inverse transpose to stay perpendicular under uneven scale. With x scaled
    // by 2, the normal (0.707, 0.707, 0) becomes (0.354, 0.707, 0) and, after normalising, (0.447,
    // 0.894, 0); the plain matrix would tilt it the wrong way.
    matrix.InvertGeneral(inverse);
    // Inverse transpose of the 3x3 part.
    float it[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            it[c * 3 + r] = inverse.Get(c, r);
    auto transformDirection = [&](const float* in, float* out)
    {
        Vector3f v(it[0] * in[0] + it[3] * in[1] + it[6] * in[2],
                   it[1] * in[0] + it[4] * in[1] + it[7] * in[2],
                   it[2] * in[0] + it[5] * in[1] + it[8] * in[2]);
        const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // A vector that is nearly zero becomes exactly zero, which avoids dividing by a tiny
        // length.
        if (len <= 1e-5f)
            v = Vector3f(0, 0, 0);
        else
            v = v * (1.0f / len);
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
    };
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!from.HasChannel(c) || !to.HasChannel(c))
            continue;
        StrideIterator<float> in = from.GetChannelIterator<float>(c);
        StrideIterator<float> out = to.GetChannelIterator<float>(c);
        for (uint32_t v = 0; v < n; ++v)
        {
            const float* src = &in[v];
            float* dst = &out[v];
            if (c == kVertexChannelVertex)
            {
                const Vector3f p = matrix.MultiplyPoint3(Vector3f(src[0], src[1], src[2]));
                dst[0] = p.x;
                dst[1] = p.y;
                dst[2] = p.z;
            }
            else if (c == kVertexChannelNormal)
                transformDirection(src, dst);
            else if (c == kVertexChannelTangent)
            {
                transformDirection(src, dst);
                // The fourth tangent component is a sign for the bitangent, not a direction, so it
                // is copied unchanged.
                dst[3] = src[3];
            }
            else
            {
                const size_t bytes =
                    size_t(GetChannelFormatSize(to.GetChannel(c).format)) * to.GetChannel(c).dimension;
                std::memcpy(dst, src, bytes);
            }
        }
    }
    m_IndexBuffer = source.m_IndexBuffer;
    m_SubMeshes = source.m_SubMeshes;
    m_Skin = source.m_Skin;
    m_LocalAABB = source.m_LocalAABB;
    MarkDataChanged(from.GetChannelMask(), true);
    ClearSkinCaches();
}

void Mesh::Clear(bool keepVertexLayout)
{
    WaitOnSkinningFence();
    // The mask is read before the data goes away; MarkDataChanged at the end needs the old
    // channels to see that vertices were lost.
    const uint32_t before = m_VertexData.GetChannelMask();
    // A cleared mesh keeps one empty sub-mesh, as a newly constructed one does.
    m_SubMeshes.assign(1, SubMesh());
    m_Shapes.Clear();
    m_IndexBuffer.clear();
    if (m_VertexData.GetVertexCount() != 0 || m_VertexData.GetDataPointer() != nullptr)
    {
        if (keepVertexLayout)
            ResizeVertices(0, m_VertexData.GetChannelMask());
        else
        {
            VertexData empty;
            // The old data moves into the local object and is freed when that goes out of scope.
            m_VertexData.Swap(empty);
        }
    }
    m_Skin.clear();
    ClearSkinCaches();
    MarkDataChanged(before, true);
}

// ---- indices and sub-meshes ----

const uint16_t* Mesh::GetSubMeshIndexData(int submesh) const
{
    // Null covers a bad sub-mesh number, an empty buffer and a range that starts past the end. The
    // length is not checked, so callers limit the index count to what remains in the buffer.
    if (submesh < 0 || size_t(submesh) >= m_SubMeshes.size() || m_IndexBuffer.empty() ||
        m_SubMeshes[size_t(submesh)].firstByte >= m_IndexBuffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(m_IndexBuffer.data() + m_SubMeshes[size_t(submesh)].firstByte);
}

void Mesh::SetSubMeshCount(int count, bool recomputeBounds)
{
    WaitOnSkinningFence();
    const size_t current = m_SubMeshes.size();
    if (count <= 0)
    {
        m_IndexBuffer.clear();
        m_SubMeshes.clear();
    }
    else if (size_t(count) < current)
    {
        // Sub-mesh ranges lie in order, so cutting the buffer where the first dropped one starts
        // removes exactly the indices of those dropped.
        m_IndexBuffer.resize(std::min<size_t>(m_SubMeshes[size_t(count)].firstByte, m_IndexBuffer.size()));
        m_SubMeshes.resize(size_t(count));
    }
    else if (size_t(count) > current)
    {
        SubMesh added;
        // New sub-meshes are empty and start at the end of the buffer, which keeps the offsets in
        // order.
        added.firstByte = uint32_t(m_IndexBuffer.size());
        m_SubMeshes.resize(size_t(count), added);
        if (recomputeBounds)
        {
            ComputeBoundsFromVertices();
            SendMessageToUsers(kOnDidModifyMeshBounds);
        }
    }
}

// Resizes one sub-mesh's part of the shared buffer in place and moves the later ones. If sub-mesh
// 0 shrinks from 6 indices to 3, bytes 6 to 11 are erased and sub-mesh 1 starts at byte 6 instead
// of 12. The sub-mesh number must already have been checked.
void Mesh::ReplaceSubMeshIndexRange(int submesh, int count)
{
    SubMesh& sm = m_SubMeshes[size_t(submesh)];
    // Offset and length are limited to the buffer, so an entry that reaches past the end cannot
    // push the insert or erase out of range.
    const size_t start = std::min<size_t>(sm.firstByte, m_IndexBuffer.size());
    const size_t oldBytes = std::min<size_t>(size_t(sm.indexCount) * 2, m_IndexBuffer.size() - start);
    const size_t newBytes = size_t(count) * 2;
    if (newBytes > oldBytes)
        m_IndexBuffer.insert(m_IndexBuffer.begin() + ptrdiff_t(start + oldBytes), newBytes - oldBytes, 0);
    else if (newBytes < oldBytes)
        m_IndexBuffer.erase(m_IndexBuffer.begin() + ptrdiff_t(start + newBytes),
                            m_IndexBuffer.begin() + ptrdiff_t(start + oldBytes));
    sm.firstByte = uint32_t(start);
    sm.indexCount = uint32_t(count);
    // Each later start follows from the range before it, so the ranges are packed without gaps.
    for (size_t i = size_t(submesh) + 1; i < m_SubMeshes.size(); ++i)
        m_SubMeshes[i].firstByte = m_SubMeshes[i - 1].firstByte + 2 * m_SubMeshes[i - 1].indexCount;
}

// Every check comes before the first change, so a call that returns false leaves the index data
// and sub-meshes as they were. A reserving call sets the size and topology but neither reads nor
// checks indices; it accepts a null pointer.
bool Mesh::SetSubMeshIndices(const void* indices, int count, int submesh, int topology, int flags)
{
    WaitOnSkinningFence();
    const bool reserveOnly = (flags & kIndicesReserveOnly) != 0;
    if (indices == nullptr && count > 0 && !reserveOnly)
    {
        ErrorString("failed setting triangles. triangles is NULL");
        return false;
    }
    if (submesh < 0 || size_t(submesh) >= m_SubMeshes.size())
    {
        ErrorString("Failed setting triangles. Submesh index is out of bounds.");
        return false;
    }
    if (count < 0)
        count = 0;
    if (topology == kMeshTopologyTriangles && count % 3 != 0)
    {
        ErrorString(
            "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    const bool is16 = (flags & kIndices16Bit) != 0;
    auto indexAt = [&](int i) -> uint32_t
    { return is16 ? static_cast<const uint16_t*>(indices)[i] : static_cast<const uint32_t*>(indices)[i]; };
    if (!reserveOnly)
    {
        // Checks the whole list first, because a bad index found while copying would leave the
        // sub-mesh half written.
        const uint32_t vertexCount = m_VertexData.GetVertexCount();
        for (int i = 0; i < count; ++i)
        {
            if (indexAt(i) >= vertexCount)
            {
                ErrorString("Failed setting triangles. Some indices are referencing out of bounds vertices.");
                return false;
            }
        }
    }
    ReplaceSubMeshIndexRange(submesh, count);
    SubMesh& sm = m_SubMeshes[size_t(submesh)];
    sm.topology = topology;
    if (!reserveOnly)
    {
        // The pointer is taken after the range is resized, since that can move the buffer.
        uint16_t* dst = reinterpret_cast<uint16_t*>(m_IndexBuffer.data() + sm.firstByte);
        for (int i = 0; i < count; ++i)
            dst[i] = uint16_t(indexAt(i));
    }
    if (flags & kIndicesWholeMesh)
    {
        // The caller vouches that the indices cover the whole mesh, so the full vertex range and
        // the mesh box are taken over without scanning them.
        m_SubMeshes[0].firstVertex = 0;
        m_SubMeshes[0].vertexCount = m_VertexData.GetVertexCount();
        m_SubMeshes[0].localAABB = m_LocalAABB;
    }
    else
    {
        UpdateSubMeshVertexRange(submesh);
        if (!(flags & kIndicesKeepBounds))
        {
            ComputeSubMeshBounds(submesh);
            SendMessageToUsers(kOnDidModifyMeshBounds);
        }
    }
    MarkDataChanged(0, true);
    return true;
}

// Finds the span of vertices that the indices touch: 4, 7, 5 gives firstVertex 4 and vertexCount
// 4, including vertex 6, which is not used. Without indices both become 0.
void Mesh::UpdateSubMeshVertexRange(int submesh)
{
    SubMesh& sm = m_SubMeshes[size_t(submesh)];
    const uint16_t* data = GetSubMeshIndexData(submesh);
    const size_t available = data ? (m_IndexBuffer.size() - sm.firstByte) / 2 : 0;
    const size_t count = std::min<size_t>(sm.indexCount, available);
    if (count == 0)
    {
        sm.firstVertex = 0;
        sm.vertexCount = 0;
        return;
    }
    uint16_t lo = 0xFFFF, hi = 0;
    for (size_t i = 0; i < count; ++i)
    {
        lo = std::min(lo, data[i]);
        hi = std::max(hi, data[i]);
    }
    sm.firstVertex = lo;
    sm.vertexCount = uint32_t(hi - lo + 1);
}

// Appends to the list instead of replacing it, which lets GetTriangles collect all sub-meshes into
// one. Quads and strips are converted to triangles; a sub-mesh of lines or points logs an error
// and adds nothing.
void Mesh::GetSubMeshTriangles(std::vector<uint32_t>& out, int submesh) const
{
    if (submesh < 0 || size_t(submesh) >= m_SubMeshes.size())
    {
        ErrorString("Failed getting triangles. Submesh index is out of bounds.");
        return;
    }
    const SubMesh& sm = m_SubMeshes[size_t(submesh)];
    const uint16_t* data = GetSubMeshIndexData(submesh);
    // Null data gives a count of 0, so the cases below then read nothing.
    const size_t count =
        data ? std::min<size_t>(sm.indexCount, (m_IndexBuffer.size() - sm.firstByte) / 2) : 0;
    switch (sm.topology)
    {
    case kMeshTopologyTriangles:
        out.insert(out.end(), data, data + count);
        break;
    case kMeshTopologyQuads:
        for (size_t q = 0; q + 4 <= count; q += 4)
        {
            // A quad is split along its first diagonal: 0, 1, 2, 3 becomes 0, 1, 2 and 0, 2, 3.
            // Indices left over after the last full quad are ignored.
            const uint32_t a = data[q], b = data[q + 1], c = data[q + 2], d = data[q + 3];
            out.insert(out.end(), {a, b, c, a, c, d});
        }
        break;
    case kMeshTopologyTriangleStrip:
        if (data)
            AppendStripAsTriangles(data, int(count), out);
        break;
    default:
        ErrorString("Failed getting triangles. Submesh topology is lines or points.");
        break;
    }
}

void Mesh::GetTriangles(std::vector<uint32_t>& out) const
{
    out.clear();
    for (int i = 0; i < GetSubMeshCount(); ++i)
        GetSubMeshTriangles(out, i);
}

int Mesh::GetPrimitiveCount() const
{
    int total = 0;
    for (const SubMesh& sm : m_SubMeshes)
    {
        const int n = int(sm.indexCount);
        switch (sm.topology)
        {
        case kMeshTopologyTriangles:
            total += n / 3;
            break;
        case kMeshTopologyTriangleStrip:
            // Counts by position in the strip, so joining triangles without area are included and
            // the total can exceed that of CountStripTriangles.
            total += n - 2;
            break;
        case kMeshTopologyQuads:
            // Divides before doubling, so only full quads count: 9 indices make 2 quads and 4
            // triangles.
            total += n / 4 * 2;
            break;
        case kMeshTopologyLines:
            total += n / 2;
            break;
        case kMeshTopologyLineStrip:
            total += n - 1;
            break;
        case kMeshTopologyPoints:
            total += n;
            break;
        default:
            break;
        }
    }
    return total;
}

// ---- bounds ----

void Mesh::ComputeBoundsFromVertices()
{
    const uint32_t n = m_VertexData.GetVertexCount();
    StrideIterator<Vector3f> pos = m_VertexData.GetChannelIterator<Vector3f>(kVertexChannelVertex);
    if (n == 0 || pos.GetPointer() == nullptr)
        m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    else
    {
        MinMaxBox box;
        for (uint32_t v = 0; v < n; ++v)
            box.Encapsulate(pos[v]);
        // Each blend shape offset is added to its base vertex on its own, so the box also covers
        // every shape vertex at its full offset. Entries for vertices that do not exist are
        // skipped.
        for (const BlendShapeVertex& bv : m_Shapes.vertices)
            if (bv.index < n)
                box.Encapsulate(pos[bv.index] + bv.vertex);
        m_LocalAABB = AABB(box.GetCenter(), box.GetExtent());
    }
    for (int i = 0; i < GetSubMeshCount(); ++i)
        ComputeSubMeshBounds(i);
}

void Mesh::ComputeSubMeshBounds(int submesh)
{
    SubMesh& sm = m_SubMeshes[size_t(submesh)];
    const uint16_t* data = GetSubMeshIndexData(submesh);
    const size_t count =
        data ? std::min<size_t>(sm.indexCount, (m_IndexBuffer.size() - sm.firstByte) / 2) : 0;
    StrideIterator<Vector3f> pos = m_VertexData.GetChannelIterator<Vector3f>(kVertexChannelVertex);
    MinMaxBox box;
    bool any = false;
    // Goes through the indices and not the vertices, so vertices that the sub-mesh does not use
    // leave its box alone. If nothing usable is found, the box is zero.
    for (size_t i = 0; i < count && pos.GetPointer(); ++i)
    {
        if (data[i] >= m_VertexData.GetVertexCount())
            continue;
        box.Encapsulate(pos[data[i]]);
        any = true;
    }
    sm.localAABB = any ? AABB(box.GetCenter(), box.GetExtent()) : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void Mesh::RecalculateBounds()
{
    // The computation itself sends no message, so the users are told here.
    ComputeBoundsFromVertices();
    SendMessageToUsers(kOnDidModifyMeshBounds);
}

void Mesh::SetBounds(const AABB& box)
{
    // Only the box of the whole mesh is replaced; the sub-mesh boxes stay, and a later
    // recalculation overwrites this one.
    m_LocalAABB = box;
    SendMessageToUsers(kOnDidModifyMeshBounds);
}

// ---- skin ----

const void* Mesh::GetBoneInfluences(int bonesPerVertex)
{
    // Null is also the answer for a bone count other than 1, 2 or 4. The pointer refers to the
    // mesh's own storage and is valid only until the skin or its caches change.
    if (m_Skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
    case 4:
        return m_Skin.data();
    case 2:
        if (m_CachedSkin2.size() != m_Skin.size())
        {
            m_CachedSkin2.resize(m_Skin.size());
            for (size_t v = 0; v < m_Skin.size(); ++v)
            {
                const BoneInfluence& b = m_Skin[v];
                // Dropping two influences leaves weights that no longer add up to 1, so the others
                // are scaled up: 0.5 and 0.3 become 0.625 and 0.375. The first two entries are
                // used as they stand, without looking for the largest.
                const float sum = b.weight[0] + b.weight[1];
                m_CachedSkin2[v] = {{b.weight[0] / sum, b.weight[1] / sum}, {b.boneIndex[0], b.boneIndex[1]}};
            }
        }
        return m_CachedSkin2.data();
    case 1:
        if (m_CachedSkin1.size() != m_Skin.size())
        {
            m_CachedSkin1.resize(m_Skin.size());
            for (size_t v = 0; v < m_Skin.size(); ++v)
                m_CachedSkin1[v] = m_Skin[v].boneIndex[0];
        }
        return m_CachedSkin1.data();
    default:
        return nullptr;
    }
}

int Mesh::GetMaxBoneIndex()
{
    // -1 marks the value as not yet computed; a mesh without a skin gives 0.
    if (m_MaxBoneIndex == -1)
    {
        int result = 0;
        for (const BoneInfluence& b : m_Skin)
            for (int k = 0; k < 4; ++k)
                result = std::max(result, int(b.boneIndex[k]));
        m_MaxBoneIndex = result;
    }
    return m_MaxBoneIndex;
}

// Builds one box per bone, in that bone's bind space, from the vertices it influences. The cache
// counts as valid while it has as many boxes as there are bind poses, so edits must clear it. A
// bone without vertices keeps an empty box, which callers have to expect.
const std::vector<MinMaxBox>& Mesh::GetCachedBonesBounds()
{
    if (m_CachedBonesAABB.size() == m_BindPose.size())
        return m_CachedBonesAABB;
    m_CachedBonesAABB.assign(m_BindPose.size(), MinMaxBox());
    const uint32_t n = std::min<uint32_t>(m_VertexData.GetVertexCount(), uint32_t(m_Skin.size()));
    StrideIterator<Vector3f> pos = m_VertexData.GetChannelIterator<Vector3f>(kVertexChannelVertex);
    if (pos.GetPointer() == nullptr)
        return m_CachedBonesAABB;
    // The lowest and highest position that each vertex reaches when the blend shape offsets are
    // applied one at a time.
    std::vector<Vector3f> lo(n), hi(n);
    for (uint32_t v = 0; v < n; ++v)
        lo[v] = hi[v] = pos[v];
    for (const BlendShapeVertex& bv : m_Shapes.vertices)
    {
        if (bv.index >= n)
            continue;
        const Vector3f p = pos[bv.index] + bv.vertex;
        lo[bv.index] = Min(lo[bv.index], p);
        hi[bv.index] = Max(hi[bv.index], p);
    }
    const bool withShapes = !m_Shapes.vertices.empty();
    for (uint32_t v = 0; v < n; ++v)
    {
        const BoneInfluence& b = m_Skin[v];
        for (int k = 0; k < 4; ++k)
        {
            // Written as a negated comparison so that a weight that is not a number is skipped
            // too, together with bone indices outside the bind poses.
            if (!(b.weight[k] > 0) || b.boneIndex[k] < 0 || size_t(b.boneIndex[k]) >= m_BindPose.size())
                continue;
            MinMaxBox& box = m_CachedBonesAABB[size_t(b.boneIndex[k])];
            const Matrix4x4f& m = m_BindPose[size_t(b.boneIndex[k])];
            box.Encapsulate(m.MultiplyPoint3(lo[v]));
            // Without blend shapes both positions are the same, so the second transform would add
            // nothing.
            if (withShapes)
                box.Encapsulate(m.MultiplyPoint3(hi[v]));
        }
    }
    return m_CachedBonesAABB;
}

// ---- GPU buffers ----

VBO* Mesh::GetSharedVBO(uint32_t wanted)
{
    // Such a mesh may have given up its CPU data, so its buffer is returned as it is. Going on
    // could reach UpdateSharedVBO, which deletes the buffer when the index data is empty.
    if (!m_IsReadable && !m_KeepVertices && m_VBO != nullptr)
        return m_VBO;
    // A lost dynamic buffer has no contents left, so it is filled again even though the mesh has
    // not changed.
    if (m_IsDynamic && m_VBO != nullptr && m_VBO->IsVertexBufferLost())
        m_VerticesDirty = true;
    if (wanted == 0)
        wanted = 1u << kVertexChannelVertex;
    if ((wanted & ~m_VBOChannels) != 0 || m_VerticesDirty || m_IndicesDirty)
        UpdateSharedVBO(wanted);
    return m_VBO;
}

void Mesh::UpdateSharedVBO(uint32_t wanted)
{
    // Without indices there is nothing to draw, so an existing buffer is given back.
    if (m_IndexBuffer.empty())
    {
        if (m_VBO != nullptr)
        {
            if (IsGfxDevice())
                GetGfxDevice().DeleteVBO(m_VBO);
            m_VBO = nullptr;
        }
        return;
    }
    if (!IsGfxDevice())
        return;
    if (m_VBO == nullptr)
        m_VBO = GetGfxDevice().CreateVBO();
    if (m_VBO == nullptr)
        return;
    // Channels add up over time: once positions and colours have been uploaded, a request for
    // positions alone finds them present. Draws that alternate between channel sets therefore do
    // not upload each time.
    const uint32_t channels = wanted | m_VBOChannels;
    if (m_VerticesDirty || channels != m_VBOChannels)
    {
        if (m_IsDynamic)
            m_VBO->SetVertexStreamMode(0, 2);
        VertexBufferData data;
        GetVertexBufferData(channels, data);
        m_VBO->UpdateVertexData(data);
    }
    if (m_IndicesDirty)
    {
        if (m_IsDynamic)
            m_VBO->SetIndicesDynamic(true);
        IndexBufferData data;
        GetIndexBufferData(data);
        m_VBO->UpdateIndexData(data);
    }
    // Cleared only after the upload; the early returns above leave the flags set, so a later call
    // tries again.
    m_VerticesDirty = false;
    m_IndicesDirty = false;
    m_VBOChannels = channels;
}

// Adds white colours to the mesh itself when they are wanted but absent. It needs the CPU vertices
// and does nothing once they have been released.
void Mesh::EnsureColorChannel(uint32_t wanted)
{
    const uint32_t color = 1u << kVertexChannelColor;
    if (m_VertexData.GetDataPointer() != nullptr && (wanted & color) && !(GetChannelMask() & color))
    {
        ResizeVertices(GetVertexCount(), GetChannelMask() | color);
        InitChannelsToDefault(0, GetVertexCount(), color);
    }
}

void Mesh::GetVertexBufferData(uint32_t wanted, VertexBufferData& out)
{
    EnsureColorChannel(wanted);
    std::memcpy(out.channels, m_VertexData.GetChannels(), sizeof(out.channels));
    std::memcpy(out.streams, m_VertexData.GetStreams(), sizeof(out.streams));
    const ChannelInfo& uv0 = out.channels[kVertexChannelTexCoord0];
    ChannelInfo& uv1 = out.channels[kVertexChannelTexCoord1];
    // Without a second uv set, its channel points at the first set's data in the same stream, so
    // no vertex memory is added. Only the copied descriptions change, not the mesh's own.
    if (uv1.dimension == 0 && uv0.dimension != 0)
    {
        uv1 = uv0;
        out.streams[uv0.stream].channelMask |= 1u << kVertexChannelTexCoord1;
    }
    // This points into the mesh's memory, so it must be used before the vertices are resized or
    // released.
    out.buffer = m_VertexData.GetDataPointer();
    out.bufferSize = int(m_VertexData.GetDataSize());
    out.vertexCount = int(m_VertexData.GetVertexCount());
}

void Mesh::GetIndexBufferData(IndexBufferData& out) const
{
    out.indices = m_IndexBuffer.empty() ? nullptr : reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
    out.count = int(m_IndexBuffer.size() / 2);
}

// Fills a buffer that the caller owns; the mesh's shared buffer and dirty flags are not touched.
// Returns false, with nothing written, when there are no indices.
bool Mesh::CopyToVBO(uint32_t wanted, VBO& vbo)
{
    if (m_IndexBuffer.empty())
        return false;
    VertexBufferData vertices;
    GetVertexBufferData(wanted, vertices);
    IndexBufferData indices;
    GetIndexBufferData(indices);
    vbo.UpdateVertexData(vertices);
    vbo.UpdateIndexData(indices);
    return true;
}

void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    // This works in one direction only: passing false does not make a mesh readable again.
    if (markNoLongerReadable)
        m_IsReadable = false;
    ClearSkinCaches();
    // Loaded vertices may be in another layout or format; asking for the same count and channels
    // converts them only where they do not conform.
    if (m_VertexData.GetVertexCount() != 0 || m_VertexData.GetChannelMask() != 0)
        ResizeVertices(m_VertexData.GetVertexCount(), m_VertexData.GetChannelMask());
    if (m_IsReadable)
    {
        if (m_Skin.empty())
            UpdateSharedVBO(GetChannelMask());
        return;
    }
    // A skinned mesh gets no shared buffer here and keeps its vertices and indices in memory.
    if (!m_Skin.empty())
        return;
    // If the vertices are about to be released, colours are included now, because
    // EnsureColorChannel cannot add them afterwards.
    UpdateSharedVBO(GetChannelMask() | (m_KeepVertices ? 0u : (1u << kVertexChannelColor)));
    // The CPU vertices go only if a buffer exists and does not need them as its source; without a
    // device there is no buffer and the data stays.
    if (!m_KeepVertices && m_VBO != nullptr && !m_VBO->NeedsSourceVertices())
    {
        m_VertexData.ReleaseData();
        m_VBO->UnloadSourceVertices();
    }
    if (!m_KeepIndices && m_VBO != nullptr && !m_VBO->NeedsSourceIndices())
    {
        m_IndexBuffer.clear();
        // Clearing alone would keep the allocation, so the memory is handed back explicitly.
        m_IndexBuffer.shrink_to_fit();
    }
}

VELMO_CLASS_PREREGISTRATION(Mesh, Mesh::PreRegister(&Mesh::InitializeClass))
