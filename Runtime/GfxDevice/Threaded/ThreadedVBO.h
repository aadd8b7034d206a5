#pragma once
// Geometry of a threaded device. A ThreadedVBO is what the client hands out:
// the device's own VBO lives in a handle cell that the worker fills when it
// makes the buffer, and every operation is sent to the worker without
// waiting for it (or, while the client calls the device directly, made on
// the cell's buffer at once).
// ThreadedDynamicVBO lends chunks from the client's own memory and sends the
// released bytes with the draw, so the caller may reuse the chunk at once.
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/VertexBuffers.h"

#include <cstdint>
#include <vector>

class GfxDeviceClient;

// Filled by the worker (or the direct path) when the device's VBO is made.
struct VBOHandleCell
{
    VBO* realVBO = nullptr;
};
static_assert(sizeof(VBOHandleCell) == 8, "VBO handle cells are 8-byte blocks");

class ThreadedVBO : public VBO
{
public:
    ThreadedVBO(GfxDeviceClient& client);
    ~ThreadedVBO() override;

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    void DrawVBO(const VertexChannelBindings& bindings, size_t firstIndexByte, size_t indexCount,
                 int topology, int firstVertex, int vertexCount) override;
    void DrawCustomIndexed(const VertexChannelBindings& bindings, const uint16_t* indices, int indexCount,
                           int topology, int firstVertex, int endVertex, int vertexCount) override;
    void Recreate() override;
    bool MapVertexStream(VertexStreamData& out, int stream) override;
    void UnmapVertexStream(int stream) override;
    bool IsVertexStreamMapped(int stream) const override;
    bool IsVertexBufferLost() const override;
    bool IsIndexBufferLost() const override;
    bool NeedsSourceVertices() const override;
    bool NeedsSourceIndices() const override;
    void UnloadSourceVertices() override;
    void SetVertexStreamMode(int stream, int mode) override;
    void SetIndicesDynamic(bool dynamic) override;
    int GetRuntimeMemorySize() const override;
    void MarkBuffersLost() override;

    VBOHandleCell* GetCell() const { return m_Cell; }
    // The device's VBO (null until the worker has made it).
    VBO* GetRealVBO() const { return m_Cell->realVBO; }

private:
    GfxDeviceClient& m_Client;
    VBOHandleCell* m_Cell;
    // The streams' vertices as last given, for mapping (not kept for
    // static streams).
    std::vector<uint8_t> m_StreamCopies[kVertexStreamCount];
    int m_VertexCount = 0;
    bool m_VertexDataLost = false;
    bool m_IndexDataLost = false;
};

class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client);

    bool GetChunk(uint32_t channelMask, int maxVertices, int maxIndices, int renderMode, void** outVertices,
                  void** outIndices) override;
    // More vertices or indices than the chunk lent are refused: nothing of
    // the chunk is sent and the next DrawChunk draws nothing.
    void ReleaseChunk(int vertexCount, int indexCount) override;
    void DrawChunk(const VertexChannelBindings& bindings) override;
    void Recreate() override;

private:
    GfxDeviceClient& m_Client;
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
    int m_MaxVertices = 0;
    int m_MaxIndices = 0;
    bool m_Released = false;
};
