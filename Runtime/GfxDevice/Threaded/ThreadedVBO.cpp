#include "Runtime/GfxDevice/Threaded/ThreadedVBO.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

#include <algorithm>

ThreadedVBO::ThreadedVBO(GfxDeviceClient& client) : m_Client(client), m_Cell(new VBOHandleCell())
{
    VBOHandleCell* cell = m_Cell;
    GfxDevice& device = client.GetRealDevice();
    m_Client.RunOnDevice([&] { cell->realVBO = device.CreateVBO(); });
}

ThreadedVBO::~ThreadedVBO()
{
    VBOHandleCell* cell = m_Cell;
    GfxDevice& device = m_Client.GetRealDevice();
    m_Client.RunOnDevice(
        [&]
        {
            if (cell->realVBO != nullptr)
                device.DeleteVBO(cell->realVBO);
            cell->realVBO = nullptr;
        });
    delete m_Cell;
}

void ThreadedVBO::UpdateVertexData(const VertexBufferData& data)
{
    VBO* real = GetRealVBO();
    for (int s = 0; s < kVertexStreamCount; ++s)
        m_Streams[s] = data.streams[s];
    m_Client.RunOnDevice([&] { real->UpdateVertexData(data); });
}

void ThreadedVBO::UpdateIndexData(const IndexBufferData& data)
{
    VBO* real = GetRealVBO();
    m_Client.RunOnDevice([&] { real->UpdateIndexData(data); });
}

void ThreadedVBO::DrawVBO(const VertexChannelBindings& bindings, size_t firstIndexByte, size_t indexCount,
                          int topology, int firstVertex, int vertexCount)
{
    if (!m_Client.IsThreaded())
        return GetRealVBO()->DrawVBO(bindings, firstIndexByte, indexCount, topology, firstVertex,
                                     vertexCount);
    m_Client.BeforeStreamedDraw();
    struct
    {
        VBOHandleCell* cell;
        VertexChannelBindings bindings;
        int32_t firstIndexByte, indexCount, topology, firstVertex, vertexCount, pad;
    } block{m_Cell,      bindings, int32_t(firstIndexByte), int32_t(indexCount), topology, firstVertex,
            vertexCount, 0};
    static_assert(sizeof(block) == 72, "draw block layout");
    m_Client.WriteCommand(kGfxCmd_VBO_DrawVBO);
    m_Client.WriteBlock(&block, sizeof(block), 8);
    m_Client.Commit();
}

void ThreadedVBO::DrawCustomIndexed(const VertexChannelBindings& bindings, const uint16_t* indices,
                                    int indexCount, int topology, int firstVertex, int endVertex,
                                    int vertexCount)
{
    if (!m_Client.IsThreaded())
        return GetRealVBO()->DrawCustomIndexed(bindings, indices, indexCount, topology, firstVertex,
                                               endVertex, vertexCount);
    m_Client.BeforeStreamedDraw();
    const int count = indices != nullptr ? std::max(indexCount, 0) : 0;
    struct
    {
        VBOHandleCell* cell;
        VertexChannelBindings bindings;
        int32_t indexCount, topology, firstVertex, endVertex, vertexCount, pad;
    } block{m_Cell, bindings, count, topology, firstVertex, endVertex, vertexCount, 0};
    static_assert(sizeof(block) == 72, "custom draw block layout");
    m_Client.WriteCommand(kGfxCmd_VBO_DrawCustomIndexed);
    m_Client.WriteBlock(&block, sizeof(block), 8);
    m_Client.WriteStreamed(indices, uint32_t(count) * 2);
    m_Client.Commit();
}

void ThreadedVBO::Recreate()
{
    VBO* real = GetRealVBO();
    m_Client.RunOnDevice([&] { real->Recreate(); });
}

bool ThreadedVBO::MapVertexStream(VertexStreamData& out, int stream)
{
    VBO* real = GetRealVBO();
    return m_Client.Query([&] { return real->MapVertexStream(out, stream); });
}

void ThreadedVBO::UnmapVertexStream(int stream)
{
    VBO* real = GetRealVBO();
    m_Client.RunOnDevice([&] { real->UnmapVertexStream(stream); });
}

bool ThreadedVBO::IsVertexStreamMapped(int stream) const
{
    VBO* real = GetRealVBO();
    return m_Client.Query([&] { return real->IsVertexStreamMapped(stream); });
}

bool ThreadedVBO::IsVertexBufferLost() const
{
    VBO* real = GetRealVBO();
    return m_Client.Query([&] { return real->IsVertexBufferLost(); });
}

bool ThreadedVBO::IsIndexBufferLost() const
{
    VBO* real = GetRealVBO();
    return m_Client.Query([&] { return real->IsIndexBufferLost(); });
}

bool ThreadedVBO::NeedsSourceVertices() const
{
    VBO* real = GetRealVBO();
    return m_Client.Query([&] { return real->NeedsSourceVertices(); });
}

bool ThreadedVBO::NeedsSourceIndices() const
{
    VBO* real = GetRealVBO();
    return m_Client.Query([&] { return real->NeedsSourceIndices(); });
}

void ThreadedVBO::UnloadSourceVertices()
{
    VBO* real = GetRealVBO();
    m_Client.RunOnDevice([&] { real->UnloadSourceVertices(); });
}

void ThreadedVBO::SetVertexStreamMode(int stream, int mode)
{
    if (stream < 0 || stream >= kVertexStreamCount || m_StreamMode[stream] == uint8_t(mode))
        return;
    VBO::SetVertexStreamMode(stream, mode);
    VBO* real = GetRealVBO();
    m_Client.RunOnDevice([&] { real->SetVertexStreamMode(stream, mode); });
}

void ThreadedVBO::SetIndicesDynamic(bool dynamic)
{
    if (m_IndicesDynamic == dynamic)
        return;
    VBO::SetIndicesDynamic(dynamic);
    VBO* real = GetRealVBO();
    m_Client.RunOnDevice([&] { real->SetIndicesDynamic(dynamic); });
}

int ThreadedVBO::GetRuntimeMemorySize() const
{
    VBO* real = GetRealVBO();
    return m_Client.Query([&] { return real->GetRuntimeMemorySize(); });
}

void ThreadedVBO::MarkBuffersLost()
{
    VBO* real = GetRealVBO();
    m_Client.RunOnDevice([&] { real->MarkBuffersLost(); });
}

// Dynamic geometry

ThreadedDynamicVBO::ThreadedDynamicVBO(GfxDeviceClient& client) : m_Client(client) {}

bool ThreadedDynamicVBO::GetChunk(uint32_t channelMask, int maxVertices, int maxIndices, int renderMode,
                                  void** outVertices, void** outIndices)
{
    if (maxVertices < 0 || maxIndices < 0 || outVertices == nullptr)
        return false;
    const bool indexed = renderMode != kDrawTriangleStrip && renderMode != kDrawQuads;
    m_ChunkChannels = channelMask;
    m_ChunkStride = GetDefaultVertexStride(channelMask);
    m_RenderMode = renderMode;
    m_MaxVertices = maxVertices;
    m_MaxIndices = indexed ? maxIndices : 0;
    m_ChunkVertices = 0;
    m_ChunkIndices = 0;
    m_Vertices.resize(std::max<size_t>(size_t(m_ChunkStride) * size_t(maxVertices), 4));
    m_Indices.resize(std::max<size_t>(size_t(m_MaxIndices), 2));
    *outVertices = m_Vertices.data();
    if (outIndices != nullptr)
        *outIndices = indexed ? m_Indices.data() : nullptr;
    m_LendsChunk = true;
    m_Released = false;
    return true;
}

void ThreadedDynamicVBO::ReleaseChunk(int vertexCount, int indexCount)
{
    if (!m_LendsChunk)
        return;
    m_LendsChunk = false;
    m_Released = false;
    if (vertexCount < 0 || indexCount < 0 || vertexCount > m_MaxVertices || indexCount > m_MaxIndices)
    {
        // Sending that many would read past the chunk.
        ErrorString("Dynamic geometry released with more vertices or indices than its chunk holds; "
                    "it is not drawn");
        return;
    }
    m_ChunkVertices = vertexCount;
    m_ChunkIndices = indexCount;
    m_Released = true;
    const uint32_t vertexBytes = uint32_t(m_ChunkStride) * uint32_t(vertexCount);
    const uint32_t indexBytes = uint32_t(indexCount) * 2;
    if (!m_Client.IsThreaded())
    {
        DynamicVBO& real = m_Client.GetRealDevice().GetDynamicVBO();
        void* vertices = nullptr;
        void* indices = nullptr;
        if (!real.GetChunk(m_ChunkChannels, vertexCount, indexCount, m_RenderMode, &vertices,
                           indexCount != 0 ? &indices : nullptr))
        {
            m_Released = false;
            return;
        }
        std::memcpy(vertices, m_Vertices.data(), vertexBytes);
        if (indexCount != 0 && indices != nullptr)
            std::memcpy(indices, m_Indices.data(), indexBytes);
        real.ReleaseChunk(vertexCount, indexCount);
        return;
    }
    const int32_t block[5] = {int32_t(m_ChunkChannels), m_ChunkStride, vertexCount, indexCount, m_RenderMode};
    m_Client.WriteCommand(kGfxCmd_DynVBO_ReleaseChunk);
    m_Client.WriteBlock(block, 20);
    m_Client.WriteStreamed(m_Vertices.data(), vertexBytes);
    if (indexCount != 0)
        m_Client.WriteStreamed(m_Indices.data(), indexBytes);
    m_Client.Commit();
}

void ThreadedDynamicVBO::DrawChunk(const VertexChannelBindings& bindings)
{
    if (!m_Released)
        return;
    m_Released = false;
    if (!m_Client.IsThreaded())
        return m_Client.GetRealDevice().GetDynamicVBO().DrawChunk(bindings);
    m_Client.BeforeStreamedDraw();
    m_Client.WriteCommand(kGfxCmd_DynVBO_DrawChunk);
    m_Client.WriteBlock(&bindings, sizeof(bindings));
    m_Client.Commit();
}

void ThreadedDynamicVBO::Recreate()
{
    GfxDevice& device = m_Client.GetRealDevice();
    m_Client.RunOnDevice([&] { device.GetDynamicVBO().Recreate(); });
}
