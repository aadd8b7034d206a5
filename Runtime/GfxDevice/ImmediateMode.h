#pragma once
// The vertices given between ImmediateBegin and ImmediateEnd, kept by the
// back ends and turned into one draw of the dynamic VBO at the end.
#include <cstdint>
#include <vector>

class DynamicVBO;
class VertexChannelBindings;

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
