/*
 * Turns mesh and per-draw geometry into GL attribute pointers and draw calls. Mesh updates go into
 * pooled buffers plus CPU copies. A mesh draw then maps vertex channels to attribute slots, lets
 * texgen override the texture slots, applies the result and issues the call. Dynamic geometry
 * follows a fixed order of GetChunk, ReleaseChunk and DrawChunk, and small chunks are drawn
 * straight from client memory. Both kinds of geometry share one record of enabled attribute
 * arrays, which has to match the GL context. Buffers note each draw, so that mesh updates can move
 * on from one that is still in flight.
 */
#include "Runtime/GfxDevice/GLES/VertexBufferGLES30.h"

#include "Runtime/GfxDevice/GLES/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// The binding target that feeds each GL attribute index.
const int kAttribTargets[kVertexAttribCountGLES30] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12};

// Bit a is set while attribute array a is enabled in GL. ApplyVertexAttribsGLES30 skips redundant
// enables and disables on the strength of it, so code that changes the arrays elsewhere must call
// ResetVertexAttribsGLES3 afterwards.
uint32_t g_EnabledAttribs = 0;

GLenum GLTypeOfFormat(int format)
{
    switch (format)
    {
    case 1:
        return GL_HALF_FLOAT;
    case 2:
        return GL_UNSIGNED_BYTE;
    case 3:
        return GL_BYTE;
    default:
        return GL_FLOAT;
    }
}

// Adding 63 and clearing the low six bits gives the next multiple of 64: 0 stays 0, 1 becomes 64,
// 64 stays 64 and 65 becomes 128.
int RoundUp64(int v)
{
    return (v + 63) & ~63;
}

// The draw-time mapping of a dynamic chunk's mode to the topology recorded
// for fixed function.
int TopologyOfRenderMode(int mode)
{
    switch (mode)
    {
    case 1:
    case 3:
        return 1;
    case 4:
        return 3;
    case 5:
        return 5;
    default:
        return 0;
    }
}

void PrepareDraw(const VertexChannelBindings& bindings, int topology)
{
    if (gGLESState)
    {
        // Vertex colour counts as present only if target 2 is both enabled and fed from channel 2.
        // Colour and topology are recorded ahead of BeforeDrawCall so that the device sees this
        // draw's values there, not the previous draw's.
        gGLESState->vertexColor = (bindings.targetMask & (1u << 2)) != 0 && bindings.sourceForTarget[2] == 2;
        SetCurrentPrimitiveType(*gGLESState, topology);
    }
    GetRealGfxDevice().BeforeDrawCall(false);
}

} // namespace

int GetGLPrimitiveTypeGLES30(int topology)
{
    switch (topology)
    {
    case kPrimitiveTriangleStrip:
        return GL_TRIANGLE_STRIP;
    case kPrimitiveLines:
        return GL_LINES;
    case kPrimitiveLineStrip:
        return GL_LINE_STRIP;
    case kPrimitivePoints:
        return GL_POINTS;
    // Quads have no GL ES primitive and would land here as plain triangles, which is why DrawVBO
    // rewrites their indices first.
    default:
        return GL_TRIANGLES;
    }
}

void ApplyVertexAttribsGLES30(const VertexAttribGLES30 (&attribs)[kVertexAttribCountGLES30])
{
    // Puts GL in step with the local variable bound, which starts at 0. Without this, an attribute
    // with buffer 0 would skip the bind below, and its client address would be read as an offset
    // into whichever buffer was left bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    uint32_t bound = 0;
    for (int a = 0; a < kVertexAttribCountGLES30; ++a)
    {
        const VertexAttribGLES30& attrib = attribs[a];
        const uint32_t bit = 1u << a;
        if (!attrib.present)
        {
            if (g_EnabledAttribs & bit)
            {
                glDisableVertexAttribArray(GLuint(a));
                g_EnabledAttribs &= ~bit;
            }
            continue;
        }
        if (!(g_EnabledAttribs & bit))
        {
            glEnableVertexAttribArray(GLuint(a));
            g_EnabledAttribs |= bit;
        }
        // glVertexAttribPointer captures the buffer bound at that moment, so the bind has to come
        // first. Neighbouring attributes from the same buffer share one bind.
        if (attrib.buffer != bound)
        {
            glBindBuffer(GL_ARRAY_BUFFER, attrib.buffer);
            bound = attrib.buffer;
        }
        // Byte formats are scaled to the unit range, so an unsigned 255 reaches the shader as 1.0.
        // Attribute 0 is exempt and keeps its integer values, converted to float unscaled.
        const bool normalized = a != 0 && (attrib.format == 2 || attrib.format == 3);
        glVertexAttribPointer(GLuint(a), attrib.components, GLTypeOfFormat(attrib.format),
                              normalized ? GL_TRUE : GL_FALSE, attrib.stride,
                              reinterpret_cast<const void*>(attrib.offset));
    }
    if (bound != 0)
        glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ResetVertexAttribsGLES3()
{
    g_EnabledAttribs = 0;
    // Goes through the device's whole attribute range, not just the 11 slots used here, so arrays
    // enabled by other code are turned off too. 16 is the minimum that OpenGL ES 3.0 guarantees
    // and serves while the capabilities are unknown.
    const int count = gGLESCaps && gGLESCaps->maxVertexAttribs > 0 ? gGLESCaps->maxVertexAttribs : 16;
    for (int a = 0; a < count; ++a)
        glDisableVertexAttribArray(GLuint(a));
}

void AddTexGenAttribsGLES30(VertexAttribGLES30 (&attribs)[kVertexAttribCountGLES30],
                            const VertexAttribGLES30* position, const VertexAttribGLES30* normal)
{
    // Texture unit i reads attribute 3 + i, so eight units fill slots 3 to 10, the last of the 11.
    const int n = std::min(gGraphicsCaps.maxTexCoords, 8);
    if (n < 1)
        return;
    GfxDevice& device = GetRealGfxDevice();
    if (position && device.IsPositionRequiredForAnyTexGen())
        for (int i = 0; i < n && 3 + i < kVertexAttribCountGLES30; ++i)
            if (device.IsPositionRequiredForTexGen(i))
                attribs[3 + i] = *position;
    // Runs after the position pass, so a unit that asks for both ends up with the normal. Either
    // pass replaces whatever the mesh had bound to that slot; units that ask for nothing keep
    // their own coordinates.
    if (normal && device.IsNormalRequiredForAnyTexGen())
        for (int i = 0; i < n && 3 + i < kVertexAttribCountGLES30; ++i)
            if (device.IsNormalRequiredForTexGen(i))
                attribs[3 + i] = *normal;
}

// GLES3VBO

GLES3VBO::GLES3VBO() = default;

GLES3VBO::~GLES3VBO()
{
    DeleteBuffers();
    GfxDevice::UnregisterVBO(this);
}

int GLES3VBO::StreamBinding(int stream) const
{
    // Consulted only when a buffer is acquired. A change of stream mode therefore leaves existing
    // buffers as they are and takes effect with the next acquisition.
    return m_StreamMode[stream] == 2 ? kDataBufferDynamicVertices : kDataBufferStaticVertices;
}

int GLES3VBO::IndexBinding() const
{
    return m_IndicesDynamic ? kDataBufferDynamicIndices : kDataBufferStaticIndices;
}

void GLES3VBO::DeleteBuffers()
{
    // Each pointer is cleared after its release, so a second call, such as the destructor's after
    // an explicit one, finds nothing left to release or free.
    if (m_IndexBuffer)
        m_IndexBuffer->Release();
    m_IndexBuffer = nullptr;
    for (Stream& s : m_Stream)
    {
        for (DataBufferGLES30*& b : s.buffers)
        {
            if (b)
                b->Release();
            b = nullptr;
        }
        std::free(s.cpuCopy);
        s.cpuCopy = nullptr;
    }
}

void GLES3VBO::UpdateVertexData(const VertexBufferData& v)
{
    // Every stream is emptied first, so one that the new data no longer uses keeps no buffer, mask
    // or stride from the old layout.
    for (Stream& s : m_Stream)
    {
        for (DataBufferGLES30*& b : s.buffers)
        {
            if (b)
                b->Release();
            b = nullptr;
        }
        std::free(s.cpuCopy);
        s.cpuCopy = nullptr;
        s.channelMask = 0;
        s.stride = 0;
    }
    for (int i = 0; i < kVertexStreamCount; ++i)
    {
        const StreamInfo& info = v.streams[i];
        m_Streams[i] = info;
        if (info.channelMask == 0)
            continue;
        Stream& s = m_Stream[i];
        // Stream size in bytes: 100 vertices with a stride of 32 need 3200.
        const int size = v.vertexCount * int(info.stride);
        DataBufferGLES30* buffer = DataBufferPoolGLES30::Get().Acquire(size, StreamBinding(i));
        const uint8_t* source = v.buffer ? v.buffer + info.offset : nullptr;
        if (source)
            buffer->RecreateStorageWithData(size, source);
        else
            buffer->RecreateStorage(size);
        // currentBuffer is not reset, so the new buffer goes into whichever slot was current. The
        // other two slots stay null until MapVertexStream or AcquireSkinOutputBuffer rotates into
        // them.
        s.buffers[s.currentBuffer] = buffer;
        s.channelMask = info.channelMask;
        s.stride = info.stride;
        // Zero-filled, so a stream without source data still has defined contents for Recreate to
        // upload. Asking for at least one byte avoids a zero-sized allocation, which may return
        // null.
        s.cpuCopy = static_cast<uint8_t*>(std::calloc(size_t(std::max(size, 1)), 1));
        if (source)
            std::memcpy(s.cpuCopy, source, size_t(size));
    }
    m_VertexCount = v.vertexCount;
    std::memcpy(m_Channels, v.channels, sizeof(m_Channels));
}

void GLES3VBO::UpdateIndexData(const IndexBufferData& data)
{
    const int bytes = data.indices ? data.count * 2 : 0;
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    // A buffer that the GPU may still be reading is exchanged for another one from the pool; an
    // idle one is kept and only its storage is replaced.
    if (m_IndexBuffer && m_IndexBuffer->IsInFlight())
    {
        m_IndexBuffer->Release();
        m_IndexBuffer = pool.Acquire(bytes, IndexBinding());
    }
    else if (!m_IndexBuffer)
        m_IndexBuffer = pool.Acquire(bytes, IndexBinding());
    m_IndexBuffer->RecreateStorageWithData(bytes, data.indices);
    // The CPU indices serve two later readers: DrawVBO splits quads from them and Recreate uploads
    // them again. With no source they become count zeros, and a negative count gives an empty
    // list.
    if (data.indices)
        m_CpuIndices.assign(data.indices, data.indices + data.count);
    else
        m_CpuIndices.assign(size_t(std::max(data.count, 0)), 0);
}

bool GLES3VBO::MapVertexStream(VertexStreamData& out, int stream)
{
    Stream& s = m_Stream[stream];
    const int size = m_VertexCount * int(s.stride);
    DataBufferGLES30* current = s.buffers[s.currentBuffer];
    if (current && current->IsInFlight())
    {
        // Steps round the ring of three, 0 to 1 to 2 and back to 0, filling an empty slot on the
        // first visit. The mapping below is unsynchronized, meaning GL does not wait for pending
        // draws, hence the move away from a buffer in flight.
        s.currentBuffer = (s.currentBuffer + 1) % 3;
        if (!s.buffers[s.currentBuffer])
            s.buffers[s.currentBuffer] = DataBufferPoolGLES30::Get().Acquire(size, StreamBinding(stream));
    }
    // Without buffer mapping the caller writes into the CPU copy, which UnmapVertexStream uploads.
    // With mapping, the old contents are invalidated, so the caller has to write every vertex it
    // wants drawn and cannot read earlier ones back.
    void* pointer = s.cpuCopy;
    if (gGraphicsCaps.gles.useMapBufferRange && s.buffers[s.currentBuffer])
        pointer = s.buffers[s.currentBuffer]->Map(
            0, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    // Reached by a stream that was never filled or by a failed mapping. The stream is not marked
    // as mapped, so no unmap should follow.
    if (!pointer)
        return false;
    out.buffer = static_cast<uint8_t*>(pointer);
    out.channelMask = s.channelMask;
    out.stride = int(s.stride);
    out.vertexCount = m_VertexCount;
    m_StreamMapped[stream] = 1;
    return true;
}

void GLES3VBO::UnmapVertexStream(int stream)
{
    Stream& s = m_Stream[stream];
    DataBufferGLES30* buffer = s.buffers[s.currentBuffer];
    if (buffer)
    {
        // Has to take the same branch as MapVertexStream did: a mapped buffer is only unmapped,
        // while the other path sends the whole CPU copy to GL. It also relies on currentBuffer not
        // having moved in between.
        if (gGraphicsCaps.gles.useMapBufferRange)
            buffer->Unmap();
        else
            buffer->RecreateStorageWithData(int(s.stride) * m_VertexCount, s.cpuCopy);
    }
    m_StreamMapped[stream] = 0;
}

int GLES3VBO::GetRuntimeMemorySize() const
{
    // Adds up GL storage in all three slots of each stream, so a stream that has rotated counts up
    // to three times its size. CPU copies are left out.
    int total = m_IndexBuffer ? m_IndexBuffer->size : 0;
    for (const Stream& s : m_Stream)
        for (DataBufferGLES30* b : s.buffers)
            if (b)
                total += b->size;
    return total;
}

void GLES3VBO::Draw(DataBufferGLES30* indexBuffer, const VertexChannelBindings& bindings, int topology,
                    int indexCount, size_t firstIndexByte, int vertexCount)
{
    PrepareDraw(bindings, topology);
    uint32_t available = 0;
    for (const Stream& s : m_Stream)
        available |= s.channelMask;
    VertexAttribGLES30 attribs[kVertexAttribCountGLES30];
    VertexAttribGLES30 channelAttribs[kVertexChannelCount];
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        // A channel needs both a stream that carries it and a non-zero dimension; otherwise its
        // entry stays absent and whatever it would feed is disabled.
        if (!(available & (1u << c)) || m_Channels[c].dimension == 0)
            continue;
        const ChannelInfo& info = m_Channels[c];
        const Stream& s = m_Stream[info.stream];
        VertexAttribGLES30& a = channelAttribs[c];
        a.present = true;
        a.format = info.format;
        // Unsigned-byte data is read as four components whatever dimension the channel states.
        a.components = info.format == 2 ? 4 : info.dimension;
        a.offset = info.offset;
        a.stride = int(s.stride);
        a.buffer = s.buffers[s.currentBuffer] ? s.buffers[s.currentBuffer]->name : 0;
    }
    for (int a = 0; a < kVertexAttribCountGLES30; ++a)
    {
        // Goes from attribute to target to source channel. Attribute 3, for example, looks at
        // target 5; if sourceForTarget[5] names a channel the mesh has, that channel's pointer
        // set-up is copied into slot 3.
        const int target = kAttribTargets[a];
        if (!(bindings.targetMask & (1u << target)))
            continue;
        const int c = bindings.sourceForTarget[target];
        if (c < 0 || c >= kVertexChannelCount || !channelAttribs[c].present)
            continue;
        attribs[a] = channelAttribs[c];
    }
    // Has to follow the loop above, because texgen overwrites slots that the bindings have just
    // filled. Channels 0 and 1 serve as position and normal.
    AddTexGenAttribsGLES30(attribs, channelAttribs[0].present ? &channelAttribs[0] : nullptr,
                           channelAttribs[1].present ? &channelAttribs[1] : nullptr);
    ApplyVertexAttribsGLES30(attribs);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer ? indexBuffer->name : 0);
    const uint64_t start = GetGfxTicks();
    // With an element buffer bound, the last argument is a byte offset into it, not an address.
    // The ticks around the call measure CPU time spent in it, without the attribute set-up.
    glDrawElements(GLenum(GetGLPrimitiveTypeGLES30(topology)), indexCount, GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(firstIndexByte));
    GetRealGfxDevice().GetFrameStats().AddDraw(GetPrimitiveCount(topology, indexCount), vertexCount,
                                               GetGfxTicks() - start);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Noted after the draw is issued, on the current buffer of each stream, even one this draw did
    // not source. The update paths ask IsInFlight before they write again.
    for (Stream& s : m_Stream)
        if (s.buffers[s.currentBuffer])
            s.buffers[s.currentBuffer]->RecordRender();
    if (indexBuffer)
        indexBuffer->RecordRender();
}

void GLES3VBO::DrawVBO(const VertexChannelBindings& bindings, size_t firstIndexByte, size_t indexCount,
                       int topology, int, int vertexCount)
{
    if (topology != kPrimitiveQuads)
    {
        Draw(m_IndexBuffer, bindings, topology, int(indexCount), firstIndexByte, vertexCount);
        return;
    }
    // Quads are split on the CPU from the index copy. With indexCount 10, two whole quads are
    // drawn and the two spare indices dropped, giving 12 triangle indices in 24 bytes. A range
    // that runs past the copy draws nothing.
    const int quads = int(indexCount / 4);
    const size_t first = firstIndexByte / 2;
    if (quads <= 0 || first + size_t(quads) * 4 > m_CpuIndices.size())
        return;
    std::vector<uint16_t> triangles(size_t(quads) * 6);
    SplitQuadsIntoTriangles(&m_CpuIndices[first], quads * 4, triangles.data());
    DataBufferGLES30* buffer = DataBufferPoolGLES30::Get().Acquire(quads * 12, kDataBufferDynamicIndices);
    buffer->Upload(0, quads * 12, triangles.data());
    Draw(buffer, bindings, kPrimitiveTriangles, quads * 6, 0, vertexCount);
    // Released only once Draw has recorded the render on it.
    buffer->Release();
}

void GLES3VBO::DrawCustomIndexed(const VertexChannelBindings& bindings, const uint16_t* indices,
                                 int indexCount, int topology, int firstVertex, int endVertex, int)
{
    if (!indices || indexCount <= 0)
        return;
    // The caller's indices are copied into a temporary pooled buffer, two bytes each, so the
    // caller's array is not needed after the upload. The vertex range only feeds the statistics.
    DataBufferGLES30* buffer = DataBufferPoolGLES30::Get().Acquire(indexCount * 2, kDataBufferDynamicIndices);
    buffer->Upload(0, indexCount * 2, indices);
    Draw(buffer, bindings, topology, indexCount, 0, endVertex - firstVertex);
    buffer->Release();
}

uint32_t GLES3VBO::AcquireSkinOutputBuffer()
{
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    Stream& s = m_Stream[0];
    const int size = m_VertexCount * int(s.stride);
    DataBufferGLES30*& current = s.buffers[s.currentBuffer];
    // Vertex data arrives in an ordinary vertex buffer, so the first skinning pass swaps it for a
    // transform-feedback one. Storage is reserved without contents because the GPU writes them.
    // The size comes from stream 0, so UpdateVertexData has to have run.
    if (!current || current->binding != kDataBufferTransformFeedback)
    {
        if (current)
            current->Release();
        current = pool.Acquire(size, kDataBufferTransformFeedback);
        current->EnsureStorage(size);
    }
    if (s.buffers[s.currentBuffer]->IsInFlight())
    {
        // The reference named current still points at the old slot after this step, which is why
        // the code below indexes the array afresh.
        s.currentBuffer = (s.currentBuffer + 1) % 3;
        DataBufferGLES30*& next = s.buffers[s.currentBuffer];
        if (next && next->binding != kDataBufferTransformFeedback)
        {
            next->Release();
            next = nullptr;
        }
        if (!next)
        {
            next = pool.Acquire(size, kDataBufferTransformFeedback);
            next->EnsureStorage(size);
        }
    }
    // Rotation has made this the slot that Draw reads, so the skinned output is drawn without a
    // further switch.
    DataBufferGLES30* chosen = s.buffers[s.currentBuffer];
    chosen->RecordUpdate();
    return chosen->name;
}

void GLES3VBO::Recreate()
{
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    if (m_IndexBuffer)
    {
        // The old GL object died with the context.
        m_IndexBuffer->name = 0;
        delete m_IndexBuffer;
        const int bytes = int(m_CpuIndices.size() * 2);
        m_IndexBuffer = pool.Acquire(bytes, IndexBinding());
        m_IndexBuffer->RecreateStorageWithData(bytes, m_CpuIndices.data());
    }
    for (int i = 0; i < kVertexStreamCount; ++i)
    {
        Stream& s = m_Stream[i];
        for (DataBufferGLES30*& b : s.buffers)
        {
            if (b)
            {
                b->name = 0;
                delete b;
            }
            b = nullptr;
        }
        // Only slot 0 is rebuilt, from the CPU copy; the other two are acquired again when
        // rotation reaches them. Streams without data keep no buffer.
        s.currentBuffer = 0;
        const int size = int(s.stride) * m_VertexCount;
        if (size > 0)
        {
            s.buffers[0] = pool.Acquire(size, StreamBinding(i));
            s.buffers[0]->RecreateStorageWithData(size, s.cpuCopy);
        }
    }
}

// DynamicGLES3VBO

DynamicGLES3VBO::~DynamicGLES3VBO()
{
    ReleaseChunkBuffers();
    if (m_QuadIndexBuffer)
        m_QuadIndexBuffer->Release();
}

void DynamicGLES3VBO::ReleaseChunkBuffers()
{
    if (m_VertexBuffer)
    {
        // A mapping that ReleaseChunk never closed is ended here, before the buffer goes back to
        // the pool.
        if (m_VertexMapped)
            m_VertexBuffer->Unmap();
        m_VertexBuffer->Release();
    }
    if (m_IndexBuffer)
    {
        if (m_IndexMapped)
            m_IndexBuffer->Unmap();
        m_IndexBuffer->Release();
    }
    m_VertexBuffer = m_IndexBuffer = nullptr;
    m_VertexMapped = m_IndexMapped = false;
}

bool DynamicGLES3VBO::GetChunk(uint32_t channelMask, int maxVertices, int maxIndices, int renderMode,
                               void** outVertices, void** outIndices)
{
    ReleaseChunkBuffers();
    const int stride = GetDefaultVertexStride(channelMask);
    // Sizes are rounded before the comparison with 1024, so 961 bytes already qualify for a mapped
    // buffer, while 10 vertices of 24 bytes come to 256 and use staging memory.
    const int vertexBytes = RoundUp64(std::max(maxVertices, 0) * stride);
    const int indexBytes = RoundUp64(std::max(maxIndices, 0) * 2);
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    // With explicit flushing, GL need not see any written byte until ReleaseChunk flushes its
    // range, so only the part that was filled has to be sent.
    const GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_FLUSH_EXPLICIT_BIT |
                              GL_MAP_UNSYNCHRONIZED_BIT;
    void* vertices = nullptr;
    void* indices = nullptr;
    if (gGraphicsCaps.gles.useMapBufferRange)
    {
        if (vertexBytes >= 1024)
        {
            m_VertexBuffer = pool.Acquire(vertexBytes, kDataBufferDynamicVertices);
            m_VertexBuffer->EnsureStorage(vertexBytes);
            vertices = m_VertexBuffer->Map(0, vertexBytes, access);
            m_VertexMapped = vertices != nullptr;
        }
        if (indexBytes != 0 && indexBytes >= 1024)
        {
            m_IndexBuffer = pool.Acquire(indexBytes, kDataBufferDynamicIndices);
            m_IndexBuffer->EnsureStorage(indexBytes);
            indices = m_IndexBuffer->Map(0, indexBytes, access);
            m_IndexMapped = indices != nullptr;
        }
    }
    // Covers small chunks, devices without mapping and failed mappings alike. The staging array
    // holds at least 64 bytes, so the caller gets a valid pointer even for zero vertices; the
    // index side keeps 32 entries for the same reason.
    if (!vertices)
    {
        if (m_VertexBuffer)
        {
            m_VertexBuffer->Release();
            m_VertexBuffer = nullptr;
        }
        m_VertexStaging.resize(size_t(std::max(vertexBytes, 64)));
        vertices = m_VertexStaging.data();
    }
    if (!indices)
    {
        if (m_IndexBuffer)
        {
            m_IndexBuffer->Release();
            m_IndexBuffer = nullptr;
        }
        m_IndexStaging.resize(size_t(std::max(indexBytes / 2, 32)));
        indices = m_IndexStaging.data();
    }
    *outVertices = vertices;
    if (outIndices)
        *outIndices = indices;
    m_ChunkChannels = channelMask;
    m_RenderMode = renderMode;
    m_ChunkStride = stride;
    m_LendsChunk = true;
    return true;
}

void DynamicGLES3VBO::ReleaseChunk(int vertexCount, int indexCount)
{
    m_LendsChunk = false;
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    const int vertexBytes = RoundUp64(std::max(vertexCount, 0) * m_ChunkStride);
    // The flush uses the same rounding as GetChunk, so it stays inside the mapping as long as
    // vertexCount does not exceed the maximum asked for. Unmapping has to happen before the buffer
    // can be drawn from.
    if (m_VertexMapped)
    {
        if (vertexBytes > 0)
            m_VertexBuffer->FlushMappedRange(0, vertexBytes);
        m_VertexBuffer->Unmap();
        m_VertexMapped = false;
    }
    else if (vertexCount * m_ChunkStride >= 1024)
    {
        m_VertexBuffer = pool.Acquire(vertexBytes, kDataBufferDynamicVertices);
        m_VertexBuffer->EnsureStorage(vertexBytes);
        m_VertexBuffer->Upload(0, vertexCount * m_ChunkStride, m_VertexStaging.data());
    }
    const int indexBytes = RoundUp64(std::max(indexCount, 0) * 2);
    if (m_IndexMapped)
    {
        if (indexBytes > 0)
            m_IndexBuffer->FlushMappedRange(0, indexBytes);
        m_IndexBuffer->Unmap();
        m_IndexMapped = false;
    }
    else if (indexCount * 2 >= 1024)
    {
        m_IndexBuffer = pool.Acquire(indexBytes, kDataBufferDynamicIndices);
        m_IndexBuffer->EnsureStorage(indexBytes);
        m_IndexBuffer->Upload(0, indexCount * 2, m_IndexStaging.data());
    }
    m_ChunkVertices = vertexCount;
    m_ChunkIndices = indexCount;
}

void DynamicGLES3VBO::DrawChunk(const VertexChannelBindings& bindings)
{
    const int v = m_ChunkVertices, i = m_ChunkIndices;
    if (v == 0 || m_ChunkChannels == 0)
        return;
    const uint64_t start = GetGfxTicks();
    const uint32_t buffer = m_VertexBuffer ? m_VertexBuffer->name : 0;
    // With a buffer, attribute offsets count from 0; without one they are real addresses into the
    // staging array. Adding the base lets the loop below treat both alike.
    const uintptr_t base = m_VertexBuffer ? 0 : reinterpret_cast<uintptr_t>(m_VertexStaging.data());
    VertexAttribGLES30 channelAttribs[kVertexChannelCount];
    int offset = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!(m_ChunkChannels & (1u << c)))
            continue;
        VertexAttribGLES30& a = channelAttribs[c];
        a.present = true;
        a.format = GetDefaultChannelFormat(c);
        a.components = c == kVertexChannelColor ? 4 : GetDefaultChannelDimension(c);
        a.offset = base + uintptr_t(offset);
        a.stride = m_ChunkStride;
        a.buffer = buffer;
        // Channels lie packed in ascending channel order, so each starts where the previous
        // present one ended. Whoever fills the chunk has to write that same order.
        offset += GetDefaultChannelByteSize(c);
    }
    VertexAttribGLES30 attribs[kVertexAttribCountGLES30];
    for (int a = 0; a < kVertexAttribCountGLES30; ++a)
    {
        const int target = kAttribTargets[a];
        if (!(bindings.targetMask & (1u << target)))
            continue;
        const int c = bindings.sourceForTarget[target];
        if (c < 0 || c >= kVertexChannelCount || !channelAttribs[c].present)
            continue;
        attribs[a] = channelAttribs[c];
    }
    AddTexGenAttribsGLES30(attribs, channelAttribs[0].present ? &channelAttribs[0] : nullptr,
                           channelAttribs[1].present ? &channelAttribs[1] : nullptr);
    PrepareDraw(bindings, TopologyOfRenderMode(m_RenderMode));
    ApplyVertexAttribsGLES30(attribs);
    const void* indexSource = nullptr;
    if (m_IndexBuffer)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer->name);
    else
    {
        // With no element buffer bound, GL takes the index argument as a client address. In the
        // other branch indexSource stays null, meaning offset 0 in the bound buffer.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        indexSource = m_IndexStaging.empty() ? nullptr : m_IndexStaging.data();
    }
    int primitives = 0;
    switch (m_RenderMode)
    {
    case kDrawTriangleStrip:
        glDrawArrays(GL_TRIANGLE_STRIP, 0, v);
        primitives = v - 2;
        break;
    case kDrawQuads:
    {
        const int quads = v / 4;
        // The quad index table depends only on the quad count, so it is kept between chunks and
        // rebuilt only to grow; a smaller chunk uses its first part. Twelve vertices make 3 quads,
        // 18 indices and 6 triangles, the v / 2 counted below.
        if (!m_QuadIndexBuffer || m_QuadCapacity < quads)
        {
            if (m_QuadIndexBuffer)
                m_QuadIndexBuffer->Release();
            std::vector<uint16_t> table(size_t(quads) * 6);
            FillQuadIndices(table.data(), quads);
            m_QuadIndexBuffer = DataBufferPoolGLES30::Get().Acquire(quads * 12, kDataBufferStaticIndices);
            m_QuadIndexBuffer->RecreateStorageWithData(quads * 12, table.data());
            m_QuadCapacity = quads;
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer->name);
        glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
        m_QuadIndexBuffer->RecordRender();
        primitives = v / 2;
        break;
    }
    case kDrawIndexedTriangleStrip:
        glDrawElements(GL_TRIANGLE_STRIP, i, GL_UNSIGNED_SHORT, indexSource);
        // Each index after the first two adds a triangle; the clamp keeps strips of fewer than two
        // indices from counting as negative.
        primitives = std::max(i - 2, 0);
        break;
    case kDrawIndexedLines:
        glDrawElements(GL_LINES, i, GL_UNSIGNED_SHORT, indexSource);
        primitives = i / 2;
        break;
    case kDrawIndexedPoints:
        glDrawElements(GL_POINTS, i, GL_UNSIGNED_SHORT, indexSource);
        primitives = i;
        break;
    default:
        glDrawElements(GL_TRIANGLES, i, GL_UNSIGNED_SHORT, indexSource);
        primitives = i / 3;
        break;
    }
    if (m_VertexBuffer)
        m_VertexBuffer->RecordRender();
    if (m_IndexBuffer)
        m_IndexBuffer->RecordRender();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // The time runs from the top of the method, so unlike the mesh path it includes attribute
    // set-up and any rebuilding of the quad table.
    GetRealGfxDevice().GetFrameStats().AddDraw(primitives, v, GetGfxTicks() - start);
}

void DynamicGLES3VBO::Recreate()
{
    ReleaseChunkBuffers();
    if (m_QuadIndexBuffer)
        m_QuadIndexBuffer->Release();
    // A null pointer and zero capacity make the next quad draw build its index table again.
    m_QuadIndexBuffer = nullptr;
    m_QuadCapacity = 0;
}
