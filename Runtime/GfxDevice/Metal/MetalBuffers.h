#pragma once
// Mesh buffers and per-frame geometry of the Metal device: a VBO keeps one
// buffer per vertex stream and one of 16-bit indices; the dynamic VBO lends
// chunks from frame rings of vertices and indices (three records each, one
// per frame in flight) and draws immediate-mode batches.
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"

class MetalVBO : public VBO
{
public:
    explicit MetalVBO(GfxDeviceMetal& device) : m_Device(device) {}
    ~MetalVBO() override;
    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    void DrawVBO(const VertexChannelBindings& bindings, size_t firstIndexByte, size_t indexCount,
                 int topology, int firstVertex, int vertexCount) override;
    void DrawCustomIndexed(const VertexChannelBindings& bindings, const uint16_t* indices, int indexCount,
                           int topology, int firstVertex, int endVertex, int vertexCount) override;
    bool MapVertexStream(VertexStreamData& out, int stream) override;
    void UnmapVertexStream(int) override {}
    bool IsVertexBufferLost() const override { return false; }
    int GetRuntimeMemorySize() const override;

private:
    bool BindStreams(const VertexChannelBindings& bindings);

    GfxDeviceMetal& m_Device;
    MTLRef<MTLBuffer> m_StreamBuffers[kVertexStreamCount];
    MTLRef<MTLBuffer> m_IndexBuffer;
    ChannelInfo m_Channels[kVertexChannelCount] = {};
    uint64_t m_IndexByteLength = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_PackedStrides = 0;
};

class DynamicMetalVBO : public DynamicVBO
{
public:
    DynamicMetalVBO(GfxDeviceMetal& device, uint64_t vertexRingBytes, uint64_t indexRingBytes);
    ~DynamicMetalVBO() override;
    // False (nothing lent) when a ring has no buffer.
    bool GetChunk(uint32_t channelMask, int maxVertices, int maxIndices, int renderMode, void** outVertices,
                  void** outIndices) override;
    void ReleaseChunk(int vertexCount, int indexCount) override;
    void DrawChunk(const VertexChannelBindings& bindings) override;
    void SwitchFrame(int frame);
    void DrawImmediate(int primitive, int texCoordCount, const VertexChannelBindings& bindings,
                       int vertexCount, const ImmediateVertexMetal* vertices, bool colorSet);
    MetalBufferRing& VertexRing() { return m_Vertices; }
    MetalBufferRing& IndexRing() { return m_Indices; }

private:
    const MTLRef<MTLBuffer>& QuadIndices(int quadCount);

    GfxDeviceMetal& m_Device;
    MetalBufferRing m_Vertices, m_Indices;
    uint64_t m_ChunkVertexOffset = 0, m_ChunkIndexOffset = 0;
    MTLRef<MTLBuffer> m_QuadIndexBuffer;
    int m_QuadCapacity = 0;
};

// Metal primitive type and primitives counted for n indices of a topology.
MTLPrimitiveType MetalPrimitiveForTopology(int topology);
