#pragma once
// The vertices given between ImmediateBegin and ImmediateEnd, kept by the
// tests' recording device and the benchmarks' state-keeping device and
// turned into one draw of the dynamic VBO at the end (the player's devices
// have immediate modes of their own).
#include "Runtime/GfxDevice/DynamicVBO.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

struct ImmediateVertex
{
    float vertex[3];
    float normal[3];
    uint32_t color; // RGBA bytes
    float texCoords[2][3];
};

class ImmediateModeBuffer
{
public:
    void Begin(int primitive);
    void Vertex(float x, float y, float z);
    void Normal(float x, float y, float z);
    void Color(float r, float g, float b, float a);
    void TexCoordAll(float x, float y, float z);
    void TexCoord(int unit, float x, float y, float z);
    // Writes what was given into a chunk and draws it; false when nothing
    // was drawn (no vertices, or no chunk lent). Clears the vertices.
    bool End(DynamicVBO& vbo, const VertexChannelBindings& bindings);

    int GetPrimitive() const { return m_Primitive; }
    const std::vector<ImmediateVertex>& GetVertices() const { return m_Vertices; }

private:
    ImmediateVertex m_Current = {};
    std::vector<ImmediateVertex> m_Vertices;
    int m_Primitive = 0;
};

namespace ImmediateModeDetail
{
inline uint8_t ToByte(float v)
{
    v = std::min(std::max(v, 0.0f), 1.0f);
    return uint8_t(v * 255.0f + 0.5f);
}

// Channels of an immediate chunk: position, normal, colour, two UV sets.
constexpr uint32_t kImmediateChannels = (1u << kVertexChannelVertex) | (1u << kVertexChannelNormal) |
                                        (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0) |
                                        (1u << kVertexChannelTexCoord1);
} // namespace ImmediateModeDetail

inline void ImmediateModeBuffer::Begin(int primitive)
{
    m_Primitive = primitive;
    m_Vertices.clear();
}

inline void ImmediateModeBuffer::Vertex(float x, float y, float z)
{
    m_Current.vertex[0] = x;
    m_Current.vertex[1] = y;
    m_Current.vertex[2] = z;
    m_Vertices.push_back(m_Current);
}

inline void ImmediateModeBuffer::Normal(float x, float y, float z)
{
    m_Current.normal[0] = x;
    m_Current.normal[1] = y;
    m_Current.normal[2] = z;
}

inline void ImmediateModeBuffer::Color(float r, float g, float b, float a)
{
    m_Current.color =
        uint32_t(ImmediateModeDetail::ToByte(r)) | (uint32_t(ImmediateModeDetail::ToByte(g)) << 8) |
        (uint32_t(ImmediateModeDetail::ToByte(b)) << 16) | (uint32_t(ImmediateModeDetail::ToByte(a)) << 24);
}

inline void ImmediateModeBuffer::TexCoordAll(float x, float y, float z)
{
    for (auto& uv : m_Current.texCoords)
    {
        uv[0] = x;
        uv[1] = y;
        uv[2] = z;
    }
}

inline void ImmediateModeBuffer::TexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit > 1)
        return;
    m_Current.texCoords[unit][0] = x;
    m_Current.texCoords[unit][1] = y;
    m_Current.texCoords[unit][2] = z;
}

inline bool ImmediateModeBuffer::End(DynamicVBO& vbo, const VertexChannelBindings& bindings)
{
    int count = int(m_Vertices.size());
    // Whole primitives only: a trailing partial quad, triangle or line is dropped.
    int mode;
    int indexCount = 0;
    switch (m_Primitive)
    {
    case 1: // strip
        mode = kDrawTriangleStrip;
        if (count < 3)
            count = 0;
        break;
    case 2: // quads
        mode = kDrawQuads;
        count -= count % 4;
        break;
    case 3: // lines (16-bit indices: at most 65535 vertices)
        mode = kDrawIndexedLines;
        count = std::min(count, 65535);
        count -= count % 2;
        indexCount = count;
        break;
    default: // triangles
        mode = kDrawIndexedTriangles;
        count = std::min(count, 65535);
        count -= count % 3;
        indexCount = count;
        break;
    }
    if (count == 0)
    {
        m_Vertices.clear();
        return false;
    }
    void* vertexOut = nullptr;
    void* indexOut = nullptr;
    if (!vbo.GetChunk(ImmediateModeDetail::kImmediateChannels, count, indexCount, mode, &vertexOut,
                      &indexOut))
    {
        m_Vertices.clear();
        return false;
    }
    uint8_t* out = static_cast<uint8_t*>(vertexOut);
    for (int i = 0; i < count; ++i)
    {
        const ImmediateVertex& v = m_Vertices[size_t(i)];
        std::memcpy(out, v.vertex, 12);
        std::memcpy(out + 12, v.normal, 12);
        std::memcpy(out + 24, &v.color, 4);
        std::memcpy(out + 28, v.texCoords[0], 8);
        std::memcpy(out + 36, v.texCoords[1], 8);
        out += 44;
    }
    if (indexOut)
    {
        uint16_t* indices = static_cast<uint16_t*>(indexOut);
        for (int i = 0; i < indexCount; ++i)
            indices[i] = uint16_t(i);
    }
    vbo.ReleaseChunk(count, indexCount);
    vbo.DrawChunk(bindings);
    m_Vertices.clear();
    return true;
}
