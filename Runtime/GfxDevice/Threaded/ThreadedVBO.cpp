/*
 * Gives the client vertex and index buffers and dynamic geometry that can be used alike with and
 * without a worker thread. Changes such as an update or a recreate hand WriteOnLiveStream a
 * function that writes the command; a false answer leaves the caller to run the operation on the
 * device's buffer itself. When threaded, whether a stream is mapped or a buffer lost is answered
 * from flags kept here, and mapping works on vertex copies. ThreadedDynamicVBO expects GetChunk,
 * ReleaseChunk and DrawChunk in that order, lends out its own memory, and ignores a release or
 * draw out of turn.
 */
#include "Runtime/GfxDevice/Threaded/ThreadedVBO.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

#include <algorithm>

// Threaded, the buffer's commands go into the live stream: the worker fills
// the cell when it makes the device's buffer, and every later command names
// the buffer by its cell, so nothing waits for the worker.

ThreadedVBO::ThreadedVBO(GfxDeviceClient& client) : m_Client(client), m_Cell(new VBOHandleCell())
{
    VBOHandleCell* cell = m_Cell;
    // Threaded, the cell may still be empty when the constructor returns, since the worker fills
    // it on reaching the command. Without the stream the buffer is made here and the cell filled
    // at once.
    if (!m_Client.WriteOnLiveStream(
            [&]
            {
                m_Client.WriteCommand(kGfxCmd_VBO_Create);
                m_Client.WritePointer(cell);
            }))
        cell->realVBO = client.GetRealDevice().CreateVBO();
}

ThreadedVBO::~ThreadedVBO()
{
    VBOHandleCell* cell = m_Cell;
    // The cell can outlive this object: commands written earlier still name it, and the delete
    // command comes behind them in the stream. Once that command is written, the cell must not be
    // freed here.
    m_Cell = nullptr;
    // The worker deletes the device's buffer and the cell.
    if (m_Client.WriteOnLiveStream(
            [&]
            {
                m_Client.WriteCommand(kGfxCmd_VBO_Delete);
                m_Client.WritePointer(cell);
            }))
        return;
    if (cell->realVBO != nullptr)
        m_Client.GetRealDevice().DeleteVBO(cell->realVBO);
    delete cell;
}

void ThreadedVBO::UpdateVertexData(const VertexBufferData& data)
{
    m_VertexCount = std::max(data.vertexCount, 0);
    for (int s = 0; s < kVertexStreamCount; ++s)
    {
        m_Streams[s] = data.streams[s];
        // The copy a mapping hands out, for the streams the owner rewrites.
        std::vector<uint8_t>& copy = m_StreamCopies[s];
        const size_t size = size_t(data.streams[s].stride) * size_t(m_VertexCount);
        const size_t offset = data.streams[s].offset;
        // A copy is kept when the stream can be mapped later and its range lies inside the buffer:
        // stride 32 and 100 vertices at offset 6400 need a bufferSize of 9600 or more. Otherwise
        // the copy is emptied, which MapVertexStream takes as a refusal.
        if (!m_Client.IsSerializing() || m_StreamMode[s] == 0 || data.streams[s].channelMask == 0 ||
            data.buffer == nullptr || offset + size > size_t(std::max(data.bufferSize, 0)))
        {
            copy.clear();
            continue;
        }
        copy.assign(data.buffer + offset, data.buffer + offset + size);
    }
    m_VertexDataLost = false;
    VBOHandleCell* cell = m_Cell;
    // The record goes with a copy of its bytes: the caller may free them at
    // once.
    const uint32_t size = data.buffer != nullptr ? uint32_t(std::max(data.bufferSize, 0)) : 0;
    if (!m_Client.WriteOnLiveStream(
            [&]
            {
                m_Client.WriteCommand(kGfxCmd_VBO_UpdateVertexData);
                m_Client.WritePointer(cell);
                // The bulk bytes follow when data.buffer is not null, and the record carries that
                // pointer, so a reader can tell whether to expect them. After this call returns
                // the address is good for that test alone.
                m_Client.WriteBlock(&data, sizeof(data), 8);
                if (data.buffer != nullptr)
                    m_Client.WriteBulkData(data.buffer, size);
            }))
        GetRealVBO()->UpdateVertexData(data);
}

void ThreadedVBO::UpdateIndexData(const IndexBufferData& data)
{
    m_IndexDataLost = false;
    VBOHandleCell* cell = m_Cell;
    // Null indices or a negative count send no index bytes. The clamped count gives the payload's
    // size, at 2 bytes an index, and the count as given travels next to it: null indices with a
    // count of 300 write 0, then 300.
    const int32_t count = data.indices != nullptr ? std::max(data.count, 0) : 0;
    if (!m_Client.WriteOnLiveStream(
            [&]
            {
                m_Client.WriteCommand(kGfxCmd_VBO_UpdateIndexData);
                m_Client.WritePointer(cell);
                m_Client.WriteValue<int32_t>(count);
                m_Client.WriteValue<int32_t>(data.count);
                m_Client.WriteBulkData(data.indices, uint32_t(count) * 2);
            }))
        GetRealVBO()->UpdateIndexData(data);
}

void ThreadedVBO::DrawVBO(const VertexChannelBindings& bindings, size_t firstIndexByte, size_t indexCount,
                          int topology, int firstVertex, int vertexCount)
{
    if (!m_Client.IsThreaded())
        return GetRealVBO()->DrawVBO(bindings, firstIndexByte, indexCount, topology, firstVertex,
                                     vertexCount);
    // Called before the command is begun, so that anything it puts into the stream lands ahead of
    // the draw and not inside it.
    m_Client.BeforeStreamedDraw();
    struct
    {
        VBOHandleCell* cell;
        VertexChannelBindings bindings;
        // The pad makes the integers six, 24 bytes, so the block ends on a multiple of 8 without
        // unnamed bytes.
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
    // The clamped count goes into the block, so it matches the payload behind it: 6 indices make
    // 12 bytes, null indices none.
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
    VBOHandleCell* cell = m_Cell;
    if (!m_Client.WriteOnLiveStream(
            [&]
            {
                m_Client.WriteCommand(kGfxCmd_VBO_Recreate);
                m_Client.WritePointer(cell);
            }))
        GetRealVBO()->Recreate();
}

// Threaded, a stream is mapped on the client's own copy of its vertices
// (kept for the streams that are not static) and the bytes go to the
// worker on unmapping, which writes them into the device's stream.
bool ThreadedVBO::MapVertexStream(VertexStreamData& out, int stream)
{
    if (stream < 0 || stream >= kVertexStreamCount)
        return false;
    if (!m_Client.IsThreaded())
    {
        const bool mapped = GetRealVBO()->MapVertexStream(out, stream);
        m_StreamMapped[stream] = mapped ? 1 : 0;
        return mapped;
    }
    std::vector<uint8_t>& copy = m_StreamCopies[stream];
    // Refused for a static stream and for one without a copy, as after an update with no vertices.
    // A stream changed from mode 0 can be mapped after the next UpdateVertexData, which makes the
    // copy.
    if (m_StreamMode[stream] == 0 || copy.empty())
        return false;
    // The pointer leads into the copy itself, so it holds until UpdateVertexData fills or empties
    // that copy again.
    out.buffer = copy.data();
    out.channelMask = m_Streams[stream].channelMask;
    out.stride = m_Streams[stream].stride;
    out.vertexCount = m_VertexCount;
    m_StreamMapped[stream] = 1;
    return true;
}

void ThreadedVBO::UnmapVertexStream(int stream)
{
    if (stream < 0 || stream >= kVertexStreamCount)
        return;
    // The flag is read before it is cleared. Unthreaded, the device's buffer gets the call
    // regardless; threaded, an unmap without a map sends nothing.
    const bool wasMapped = m_StreamMapped[stream] != 0;
    m_StreamMapped[stream] = 0;
    if (!m_Client.IsThreaded())
        return GetRealVBO()->UnmapVertexStream(stream);
    if (!wasMapped)
        return;
    // The whole stream is sent, however little was changed. The copy stays, so the next mapping
    // shows the vertices as last written.
    const std::vector<uint8_t>& copy = m_StreamCopies[stream];
    struct
    {
        VBOHandleCell* cell;
        int32_t stream, size;
    } block{m_Cell, stream, int32_t(copy.size())};
    m_Client.WriteOnLiveStream(
        [&]
        {
            m_Client.WriteCommand(kGfxCmd_VBO_UnmapVertexStream);
            m_Client.WriteBlock(&block, sizeof(block), 8);
            m_Client.WriteStreamed(copy.data(), uint32_t(copy.size()));
        });
}

bool ThreadedVBO::IsVertexStreamMapped(int stream) const
{
    if (!m_Client.IsThreaded())
        return GetRealVBO()->IsVertexStreamMapped(stream);
    return m_StreamMapped[stream] != 0;
}

// Lost until the owner fills the buffer again.
bool ThreadedVBO::IsVertexBufferLost() const
{
    // Threaded, the flag answers without asking the device. MarkBuffersLost sets it and
    // UpdateVertexData clears it.
    if (!m_Client.IsThreaded() && GetRealVBO() != nullptr)
        return GetRealVBO()->IsVertexBufferLost();
    return m_VertexDataLost;
}

bool ThreadedVBO::IsIndexBufferLost() const
{
    if (!m_Client.IsThreaded() && GetRealVBO() != nullptr)
        return GetRealVBO()->IsIndexBufferLost();
    return m_IndexDataLost;
}

bool ThreadedVBO::NeedsSourceVertices() const
{
    return m_Client.AskOnceForVBOs(0, [this] { return GetRealVBO()->NeedsSourceVertices(); });
}

bool ThreadedVBO::NeedsSourceIndices() const
{
    return m_Client.AskOnceForVBOs(1, [this] { return GetRealVBO()->NeedsSourceIndices(); });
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
    // The client's own setting changes at once, because UpdateVertexData and MapVertexStream read
    // the mode on this side.
    VBO::SetVertexStreamMode(stream, mode);
    struct
    {
        VBOHandleCell* cell;
        int32_t stream, mode;
    } block{m_Cell, stream, mode};
    if (!m_Client.WriteOnLiveStream(
            [&]
            {
                m_Client.WriteCommand(kGfxCmd_VBO_SetStreamMode);
                m_Client.WriteBlock(&block, sizeof(block), 8);
            }))
        GetRealVBO()->SetVertexStreamMode(stream, mode);
}

void ThreadedVBO::SetIndicesDynamic(bool dynamic)
{
    if (m_IndicesDynamic == dynamic)
        return;
    VBO::SetIndicesDynamic(dynamic);
    struct
    {
        VBOHandleCell* cell;
        int32_t flag, pad;
    } block{m_Cell, dynamic ? 1 : 0, 0};
    if (!m_Client.WriteOnLiveStream(
            [&]
            {
                m_Client.WriteCommand(kGfxCmd_VBO_SetFlag);
                m_Client.WriteBlock(&block, sizeof(block), 8);
            }))
        GetRealVBO()->SetIndicesDynamic(dynamic);
}

int ThreadedVBO::GetRuntimeMemorySize() const
{
    VBO* real = GetRealVBO();
    return m_Client.Query([&] { return real->GetRuntimeMemorySize(); });
}

void ThreadedVBO::MarkBuffersLost()
{
    // Both flags are set in either mode. Unthreaded, the device's buffer is told as well, because
    // the lost queries above then ask it and not the flags.
    m_VertexDataLost = true;
    m_IndexDataLost = true;
    if (!m_Client.IsThreaded() && GetRealVBO() != nullptr)
        GetRealVBO()->MarkBuffersLost();
}

// Dynamic geometry

ThreadedDynamicVBO::ThreadedDynamicVBO(GfxDeviceClient& client) : m_Client(client) {}

bool ThreadedDynamicVBO::GetChunk(uint32_t channelMask, int maxVertices, int maxIndices, int renderMode,
                                  void** outVertices, void** outIndices)
{
    if (maxVertices < 0 || maxIndices < 0 || outVertices == nullptr)
        return false;
    // Strips and quads take no indices here: their index limit becomes 0, so ReleaseChunk turns
    // down a release that names some, and the caller's index pointer is set to null.
    const bool indexed = renderMode != kDrawTriangleStrip && renderMode != kDrawQuads;
    m_ChunkChannels = channelMask;
    m_ChunkStride = GetDefaultVertexStride(channelMask);
    m_RenderMode = renderMode;
    m_MaxVertices = maxVertices;
    m_MaxIndices = indexed ? maxIndices : 0;
    m_ChunkVertices = 0;
    m_ChunkIndices = 0;
    // Resizing may move the memory, so pointers from an earlier chunk are no longer good. The
    // minimum of 4 bytes gives a real address even for zero vertices; a stride of 24 and 100
    // vertices take 2400 bytes.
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
    // The loan ends before the counts are checked, so a rejected release cannot be repeated with
    // other counts; a new GetChunk is needed.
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
        // The device's chunk is asked for with the counts really used, not the maximums, and
        // filled from the lent memory. When it refuses, m_Released goes back to false and
        // DrawChunk does nothing.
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
    // Five 32-bit values, 20 bytes. The stride and the two counts give the sizes of the payloads
    // behind them, and an index count of 0 means that no index payload follows.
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
    // One release allows one draw; a second DrawChunk returns above until another chunk was
    // released.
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
