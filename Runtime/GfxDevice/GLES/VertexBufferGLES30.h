#pragma once
// Geometry of the OpenGL ES 3.0 back end: mesh buffers (GLES3VBO) whose
// streams and indices live in pooled GL buffers with CPU copies to rebuild
// them after a context loss, the dynamic buffer that per-draw geometry is
// written into, and the attribute set-up both share.
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/VertexBuffers.h"

#include <cstdint>
#include <vector>

struct DataBufferGLES30;

enum
{
    kVertexAttribCountGLES30 = 11,
};

struct VertexAttribGLES30
{
    bool present = false;
    int components = 0;
    int format = 0; // 0 float, 1 half, 2 unsigned byte, 3 byte
    int stride = 0;
    uintptr_t offset = 0; // a client address when buffer is 0
    uint32_t buffer = 0;
};

// Enables, binds and points every present attribute and disables the rest;
// the enabled set is remembered between draws.
void ApplyVertexAttribsGLES30(const VertexAttribGLES30 (&attribs)[kVertexAttribCountGLES30]);
// Forgets the remembered set and disables every attribute array.
void ResetVertexAttribsGLES3();
// Feeds texgen units from the position or normal attribute, as the device's
// fixed-function state asks.
void AddTexGenAttribsGLES30(VertexAttribGLES30 (&attribs)[kVertexAttribCountGLES30],
                            const VertexAttribGLES30* position, const VertexAttribGLES30* normal);
int GetGLPrimitiveTypeGLES30(int topology);

class GLES3VBO : public VBO
{
public:
    GLES3VBO();
    ~GLES3VBO() override;

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    void DrawVBO(const VertexChannelBindings& bindings, size_t firstIndexByte, size_t indexCount,
                 int topology, int firstVertex, int vertexCount) override;
    void DrawCustomIndexed(const VertexChannelBindings& bindings, const uint16_t* indices, int indexCount,
                           int topology, int firstVertex, int endVertex, int vertexCount) override;
    void Recreate() override;
    bool MapVertexStream(VertexStreamData& out, int stream) override;
    void UnmapVertexStream(int stream) override;
    bool IsVertexBufferLost() const override { return false; }
    bool NeedsSourceIndices() const override { return true; }
    int GetRuntimeMemorySize() const override;
    void DeleteBuffers();
    // The GL buffer transform-feedback skinning writes stream 0 into: a
    // transform-feedback buffer of the stream's size, rotated past one the
    // GPU may still read.
    uint32_t AcquireSkinOutputBuffer();

    int GetCurrentBufferSlot(int stream) const { return m_Stream[stream].currentBuffer; }
    DataBufferGLES30* GetStreamBuffer(int stream, int slot) const { return m_Stream[stream].buffers[slot]; }
    DataBufferGLES30* GetIndexBuffer() const { return m_IndexBuffer; }

private:
    struct Stream
    {
        uint32_t channelMask = 0;
        uint32_t stride = 0;
        int currentBuffer = 0;
        DataBufferGLES30* buffers[3] = {};
        uint8_t* cpuCopy = nullptr;
    };
    int StreamBinding(int stream) const;
    int IndexBinding() const;
    void Draw(DataBufferGLES30* indexBuffer, const VertexChannelBindings& bindings, int topology,
              int indexCount, size_t firstIndexByte, int vertexCount);

    Stream m_Stream[kVertexStreamCount];
    ChannelInfo m_Channels[kVertexChannelCount] = {};
    int m_VertexCount = 0;
    DataBufferGLES30* m_IndexBuffer = nullptr;
    std::vector<uint16_t> m_CpuIndices;
};

class DynamicGLES3VBO : public DynamicVBO
{
public:
    DynamicGLES3VBO() = default;
    ~DynamicGLES3VBO() override;

    bool GetChunk(uint32_t channelMask, int maxVertices, int maxIndices, int renderMode, void** outVertices,
                  void** outIndices) override;
    void ReleaseChunk(int vertexCount, int indexCount) override;
    void DrawChunk(const VertexChannelBindings& bindings) override;
    void Recreate() override;

private:
    void ReleaseChunkBuffers();

    std::vector<uint8_t> m_VertexStaging;
    std::vector<uint16_t> m_IndexStaging;
    DataBufferGLES30* m_VertexBuffer = nullptr;
    DataBufferGLES30* m_IndexBuffer = nullptr;
    bool m_VertexMapped = false;
    bool m_IndexMapped = false;
    DataBufferGLES30* m_QuadIndexBuffer = nullptr;
    int m_QuadCapacity = 0;
};
