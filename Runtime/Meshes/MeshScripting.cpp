// The native operations behind the scripts' Mesh setters: whole vertex
// channels, normals recalculation, with every limit and message.
#include "Runtime/Core/Logging.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshSkinning.h"
#include "Runtime/Objects/MessageIdentifier.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{
// Channel masks carry one bit per channel number, so this is the bit of the position channel.
constexpr uint32_t kVertexBit = 1u << kVertexChannelVertex;

// The name completes "Mesh." in the message, so callers pass the script-side property name, such
// as "normals" or "uv2".
void LogOutOfBounds(const char* what)
{
    ErrorString(
        (std::string("Mesh.") + what +
         " is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.")
            .c_str());
}

uint8_t ToByte(float v)
{
    // Clamping comes first because a value outside 0 to 1 would not fit the byte. Adding 0.5
    // before the truncating cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives
    // 255.5, cut to 255.
    v = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
    return uint8_t(v * 255.0f + 0.5f);
}
} // namespace

ColorRGBA32 ToRGBA32(const ColorRGBAf& c)
{
    return ColorRGBA32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
}

// Replaces all positions and, when the count differs, resizes every channel the mesh has. The
// checks that can refuse the call run before anything is modified, so a refused call leaves the
// mesh as it was.
void Mesh::SetVertices(const Vector3f* positions, int count)
{
    // The setters write plain uncompressed values, so a mesh with compressed streams is left
    // alone, without a message.
    if (m_StreamCompression != 0)
        return;
    if (count > 65000)
    {
        ErrorString("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
        return;
    }
    // A null array or negative count means no vertices. The index check below still applies, so a
    // mesh with any index left cannot be emptied this way.
    if (positions == nullptr || count < 0)
        count = 0;
    const uint32_t oldCount = m_VertexData.GetVertexCount();
    // Only shrinking can strand an index that was valid before. Going from 4 vertices to 3 with
    // index 3 still in the buffer fails, since 3 >= 3; the triangles have to be replaced first.
    if (uint32_t(count) < oldCount)
    {
        const uint16_t* indices = reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
        for (size_t i = 0; i < m_IndexBuffer.size() / 2; ++i)
        {
            if (indices[i] >= uint32_t(count))
            {
                ErrorString(
                    "Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                    "referenced by the triangles array.");
                return;
            }
        }
    }
    // The wait stands before the first resize or write, so that skinning already under way does
    // not meet vertex storage that is changing.
    WaitOnSkinningFence();
    const bool countChanged = uint32_t(count) != oldCount;
    if (countChanged || !m_VertexData.HasChannel(kVertexChannelVertex))
    {
        // The current channel mask is passed along with the position bit, so normals, colors and
        // the rest stay part of the layout.
        ResizeVertices(uint32_t(count), GetChannelMask() | kVertexBit);
        const uint32_t others = GetChannelMask() & ~kVertexBit;
        // Vertices added to a mesh that already had some need values in the other channels too.
        // Growing from 4 to 6 fills 2 vertices starting at 4; positions are left out because the
        // loop below writes them all.
        if (oldCount != 0 && uint32_t(count) > oldCount && others != 0)
            InitChannelsToDefault(oldCount, uint32_t(count) - oldCount, others);
    }
    // Taken only after the possible resize, which may lay the vertex data out anew.
    StrideIterator<Vector3f> out = m_VertexData.GetChannelIterator<Vector3f>(kVertexChannelVertex);
    for (int i = 0; i < count && out.GetPointer(); ++i)
        out[size_t(i)] = positions[i];
    MarkDataChanged(kVertexBit, false);
    if (countChanged)
    {
        // This method recomputes bounds and tells the users about them only when the count
        // changed; moving the same number of vertices does neither here.
        ComputeBoundsFromVertices();
        SendMessageToUsers(kOnDidModifyMeshBounds);
    }
}

namespace
{
// Shared body of the normal, tangent and color setters. It returns true when the channel was
// written or removed, and the caller then marks the vertices dirty and notifies; false means
// nothing changed. The store callback must write no more bytes than one element of the channel
// holds.
template <class Source, class Store>
bool SetWholeChannel(Mesh& mesh, int channel, const char* name, const Source* values, int count, Store store)
{
    if (mesh.GetStreamCompression() != 0)
        return false;
    mesh.WaitOnSkinningFence();
    const uint32_t bit = 1u << channel;
    // A zero count or a null array takes the channel off the mesh instead of filling it.
    if (count != 0 && values != nullptr)
    {
        if (uint32_t(count) != mesh.GetVertexCount())
        {
            LogOutOfBounds(name);
            return false;
        }
        if (!(mesh.GetChannelMask() & bit))
            mesh.ResizeVertices(mesh.GetVertexCount(), mesh.GetChannelMask() | bit);
        // The iterator is typed as bytes so one loop serves every element type; each step lands on
        // the start of the next vertex's element, and store copies the whole element there.
        StrideIterator<uint8_t> out = mesh.GetVertexData().GetChannelIterator<uint8_t>(channel);
        for (int i = 0; i < count && out.GetPointer(); ++i)
            store(&out[size_t(i)], values[i]);
    }
    else
        mesh.ResizeVertices(mesh.GetVertexCount(), mesh.GetChannelMask() & ~bit);
    return true;
}
} // namespace

void Mesh::SetNormals(const Vector3f* normals, int count)
{
    if (SetWholeChannel(*this, kVertexChannelNormal, "normals", normals, count,
                        [](uint8_t* p, const Vector3f& v) { std::memcpy(p, &v, 12); }))
    {
        m_VerticesDirty = true;
        SendMessageToUsers(kOnDidModifyMesh);
    }
}

void Mesh::SetTangents(const Vector4f* tangents, int count)
{
    if (SetWholeChannel(*this, kVertexChannelTangent, "tangents", tangents, count,
                        [](uint8_t* p, const Vector4f& v) { std::memcpy(p, &v, 16); }))
    {
        m_VerticesDirty = true;
        SendMessageToUsers(kOnDidModifyMesh);
    }
}

void Mesh::SetColors(const ColorRGBAf* colors, int count)
{
    if (SetWholeChannel(*this, kVertexChannelColor, "colors", colors, count,
                        [](uint8_t* p, const ColorRGBAf& c)
                        {
                            // Float colors are packed to four bytes here, so both color setters
                            // leave the same channel format.
                            const ColorRGBA32 packed = ToRGBA32(c);
                            std::memcpy(p, &packed, 4);
                        }))
    {
        m_VerticesDirty = true;
        SendMessageToUsers(kOnDidModifyMesh);
    }
}

void Mesh::SetColors32(const ColorRGBA32* colors, int count)
{
    if (SetWholeChannel(*this, kVertexChannelColor, "colors", colors, count,
                        [](uint8_t* p, const ColorRGBA32& c) { std::memcpy(p, &c, 4); }))
    {
        m_VerticesDirty = true;
        SendMessageToUsers(kOnDidModifyMesh);
    }
}

void Mesh::SetUv(int set, const Vector2f* uvs, int count)
{
    if (m_StreamCompression != 0)
        return;
    WaitOnSkinningFence();
    // Set 0 is the first texture coordinate channel; any other number selects the second.
    const int channel = set == 0 ? kVertexChannelTexCoord0 : kVertexChannelTexCoord1;
    const uint32_t bit = 1u << channel;
    if (count == 0 || uvs == nullptr)
    {
        ResizeVertices(GetVertexCount(), GetChannelMask() & ~bit);
        MarkDataChanged(bit, false);
        return;
    }
    if (uint32_t(count) != GetVertexCount())
    {
        LogOutOfBounds(set == 0 ? "uv" : "uv2");
        return;
    }
    if (!(GetChannelMask() & bit))
        ResizeVertices(GetVertexCount(), GetChannelMask() | bit);
    StrideIterator<Vector2f> out = m_VertexData.GetChannelIterator<Vector2f>(channel);
    for (int i = 0; i < count && out.GetPointer(); ++i)
        out[size_t(i)] = uvs[i];
    MarkDataChanged(bit, false);
}

void Mesh::RecalculateNormals()
{
    if (m_StreamCompression != 0)
        return;
    WaitOnSkinningFence();
    const uint32_t n = GetVertexCount();
    if (n > 0)
    {
        // The channel must exist before the iterators below are taken, as adding it resizes the
        // vertex data.
        if (!m_VertexData.HasChannel(kVertexChannelNormal))
            ResizeVertices(n, GetChannelMask() | (1u << kVertexChannelNormal));
        std::vector<uint32_t> triangles;
        GetTriangles(triangles);
        StrideIterator<Vector3f> pos = m_VertexData.GetChannelIterator<Vector3f>(kVertexChannelVertex);
        StrideIterator<Vector3f> normals = m_VertexData.GetChannelIterator<Vector3f>(kVertexChannelNormal);
        if (pos.GetPointer() && normals.GetPointer())
            CalculateVertexNormals({pos.GetPointer(), pos.GetStride()},
                                   {triangles.data(), int(triangles.size())}, int(n),
                                   int(triangles.size() / 3), {normals.GetPointer(), normals.GetStride()});
    }
    m_VerticesDirty = true;
    SendMessageToUsers(kOnDidModifyMesh);
}

// Clears the normals, adds each triangle's face normal to its three corners, then scales the sums
// to length one. The normals are cleared before positions are read, so the two may be interleaved
// but must not share elements. The index array must hold three entries per triangle.
void CalculateVertexNormals(StridedVectors positions, TriangleIndices triangles, int vertexCount,
                            int triangleCount, StridedVectors normals)
{
    auto at = [](const StridedVectors& s, int i) -> float*
    { return reinterpret_cast<float*>(s.pointer + size_t(i) * size_t(s.stride)); };
    for (int v = 0; v < vertexCount; ++v)
    {
        float* n = at(normals, v);
        n[0] = n[1] = n[2] = 0.0f;
    }
    for (int t = 0; t < triangleCount; ++t)
    {
        const uint32_t i0 = triangles.indices[t * 3], i1 = triangles.indices[t * 3 + 1],
                       i2 = triangles.indices[t * 3 + 2];
        // One corner out of range drops the whole triangle, as its position could not be read nor
        // its normal written.
        if (i0 >= uint32_t(vertexCount) || i1 >= uint32_t(vertexCount) || i2 >= uint32_t(vertexCount))
            continue;
        const float* p0 = at(positions, int(i0));
        const float* p1 = at(positions, int(i1));
        const float* p2 = at(positions, int(i2));
        const float a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const float b[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        // The cross product is deliberately not normalized: its length is twice the triangle's
        // area, so large triangles weigh more in a shared vertex. For corners (0,0,0), (1,0,0),
        // (0,1,0) it is (0,0,1), so the winding order decides the side it points to.
        const float face[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                               a[0] * b[1] - a[1] * b[0]};
        for (uint32_t i : {i0, i1, i2})
        {
            float* n = at(normals, int(i));
            n[0] += face[0];
            n[1] += face[1];
            n[2] += face[2];
        }
    }
    for (int v = 0; v < vertexCount; ++v)
    {
        float* n = at(normals, v);
        const float sq = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
        // A vertex with no usable triangle, or whose faces cancel out, keeps a zero normal;
        // scaling it would divide by zero.
        if (sq != 0.0f)
        {
            const float inv = 1.0f / std::sqrt(sq);
            n[0] *= inv;
            n[1] *= inv;
            n[2] *= inv;
        }
    }
}
