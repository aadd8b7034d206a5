#pragma once
// Geometry that lives for one draw is written into a chunk the device's one
// dynamic VBO lends, in the default vertex layout (the requested channels
// interleaved in channel order), then released and drawn at once.
#include "Runtime/GfxDevice/VertexBuffers.h"

#include <cstdint>

enum DynamicRenderMode
{
    kDrawIndexedTriangles = 0,
    kDrawTriangleStrip = 1,
    kDrawQuads = 2,
    kDrawIndexedTriangleStrip = 3,
    kDrawIndexedLines = 4,
    kDrawIndexedPoints = 5,
    kDrawIndexedTrianglesAlt = 6,
};

class DynamicVBO
{
public:
    DynamicVBO() = default;
    virtual ~DynamicVBO() = default;
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;

    // Modes 1 and 2 take no index pointer (outIndices may be null).
    virtual bool GetChunk(uint32_t channelMask, int maxVertices, int maxIndices, int renderMode,
                          void** outVertices, void** outIndices) = 0;
    virtual void ReleaseChunk(int vertexCount, int indexCount) = 0;
    virtual void DrawChunk(const VertexChannelBindings& bindings) = 0;
    virtual void Recreate() {}

    uint32_t GetChunkChannels() const { return m_ChunkChannels; }
    int GetChunkStride() const { return m_ChunkStride; }
    int GetChunkVertices() const { return m_ChunkVertices; }
    int GetChunkIndices() const { return m_ChunkIndices; }
    int GetRenderMode() const { return m_RenderMode; }
    bool IsLendingChunk() const { return m_LendsChunk; }

    // Primitives a chunk of v vertices and i indices draws in a mode.
    static int GetChunkPrimitiveCount(int renderMode, int vertices, int indices);

protected:
    uint32_t m_ChunkChannels = 0;
    int m_ChunkStride = 0;
    int m_ChunkVertices = 0;
    int m_ChunkIndices = 0;
    int m_RenderMode = 0;
    bool m_LendsChunk = false;
};

// The client-memory form shared by the back ends: chunks are lent from one
// vertex block and one index block that only grow (in steps of 1024 bytes),
// so drawing frame after frame allocates nothing once they have grown. The
// back end draws the released chunk from the blocks.
class DynamicClientMemoryVBO : public DynamicVBO
{
public:
    enum
    {
        kInitialVertexBlockBytes = 8096,
        kInitialIndexBlockBytes = 4096,
        kBlockGranularity = 1024,
    };

    DynamicClientMemoryVBO();
    ~DynamicClientMemoryVBO() override;

    bool GetChunk(uint32_t channelMask, int maxVertices, int maxIndices, int renderMode, void** outVertices,
                  void** outIndices) override;
    void ReleaseChunk(int vertexCount, int indexCount) override;
    // Nothing when the released chunk has nothing to draw; otherwise the
    // back end's SubmitChunk, then the draw counted in the device statistics.
    void DrawChunk(const VertexChannelBindings& bindings) override;

    size_t GetVertexBlockSize() const { return m_VertexBlockSize; }
    size_t GetIndexBlockSize() const { return m_IndexBlockSize; }
    const uint8_t* GetVertexBlock() const { return m_VertexBlock; }
    const uint16_t* GetIndexBlock() const { return reinterpret_cast<const uint16_t*>(m_IndexBlock); }
    // Per channel: its address inside the vertex block, null when absent.
    const uint8_t* GetChannelPointer(int channel) const { return m_ChannelPointers[channel]; }

protected:
    // Draws the chunk held in the blocks.
    virtual void SubmitChunk(const VertexChannelBindings& bindings) = 0;

private:
    static bool GrowBlock(uint8_t*& block, size_t& size, size_t wanted);

    uint8_t* m_VertexBlock;
    size_t m_VertexBlockSize;
    uint8_t* m_IndexBlock;
    size_t m_IndexBlockSize;
    const uint8_t* m_ChannelPointers[kVertexChannelCount];
};
