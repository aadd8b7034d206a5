#include "Runtime/GfxDevice/Metal/MetalBuffers.h"

#include "Runtime/Core/Logging.h"

#include <algorithm>
#include <cstring>

namespace
{
// Reservations are padded to keep every block 16-byte aligned.
uint64_t Padded(uint64_t length)
{
    return (length + 15) & ~uint64_t(15);
}

MTLRef<MTLBuffer> CreateOrUpdate(GfxDeviceMetal& device, MTLRef<MTLBuffer> buffer, const void* bytes,
                                 uint64_t length)
{
    if (buffer && buffer->length() == length)
    {
        if (bytes)
            std::memcpy(buffer->contents(), bytes, size_t(length));
        return buffer;
    }
    return device.NewBuffer(bytes, length);
}
} // namespace

MTLPrimitiveType MetalPrimitiveForTopology(int topology)
{
    switch (topology)
    {
    case kPrimitiveTriangleStrip:
        return MTLPrimitiveTypeTriangleStrip;
    case kPrimitiveLines:
        return MTLPrimitiveTypeLine;
    case kPrimitiveLineStrip:
        return MTLPrimitiveTypeLineStrip;
    case kPrimitivePoints:
        return MTLPrimitiveTypePoint;
    default:
        return MTLPrimitiveTypeTriangle;
    }
}

// ---- rings -----------------------------------------------------------------
void MetalBufferRing::SwitchFrame(int32_t frame, int32_t completedFrame)
{
    current = &records[((frame % 3) + 3) % 3];
    if (current->frame > completedFrame)
        current->capacity = 0; // the GPU may still read it: a new buffer next time
    current->frame = frame;
    current->offset = 0;
}

uint8_t* MetalBufferRing::Reserve(uint64_t length)
{
    MetalBufferRingRecord& r = *current;
    const uint64_t needed = r.offset + Padded(length);
    if (r.capacity < needed || !r.buffer)
    {
        GfxDeviceMetal* device = GetMetalDevice();
        r.buffer = device ? device->NewBuffer(nullptr, needed) : nullptr;
        r.capacity = r.buffer ? needed : 0;
        r.offset = 0;
        if (!r.buffer)
            return nullptr;
    }
    return static_cast<uint8_t*>(r.buffer->contents()) + r.offset;
}

void MetalBufferRing::Release()
{
    for (MetalBufferRingRecord& r : records)
        r = MetalBufferRingRecord();
    current = &records[0];
}

void MetalConstantRing::BeginFrame(int32_t frame)
{
    m_Frame = frame;
    m_Current = ((frame % kBufferCount) + kBufferCount) % kBufferCount;
    m_BlockStart = 0;
    m_BlockSize = 0;
    // A buffer the GPU may still read (its frame not complete) is replaced.
    if (m_Buffers[m_Current] && m_UsedFrame[m_Current] > m_CompletedFrame.load() &&
        m_UsedFrame[m_Current] != frame)
        m_Buffers[m_Current].reset();
    m_UsedFrame[m_Current] = frame;
}

bool MetalConstantRing::EnsureBuffer()
{
    if (m_Buffers[m_Current])
        return true;
    if (GfxDeviceMetal* device = GetMetalDevice())
        m_Buffers[m_Current] = device->NewBuffer(nullptr, kBufferBytes);
    if (m_Buffers[m_Current])
        ++m_BuffersMade;
    return m_Buffers[m_Current] != nullptr;
}

void MetalConstantRing::BeginBlock()
{
    m_BlockStart += m_BlockSize;
    m_BlockSize = 0;
    std::fill(std::begin(m_ProgramOffsets), std::end(m_ProgramOffsets), -1);
}

void MetalConstantRing::Reserve(int programType, int bytes)
{
    if (programType < 0 || programType >= 6 || bytes <= 0)
        return;
    m_ProgramOffsets[programType] = m_BlockSize;
    m_BlockSize += (bytes + 255) & ~255;
}

void MetalConstantRing::FinishLayout()
{
    if (m_BlockStart + m_BlockSize > kBufferBytes)
    {
        // The frame outgrew its buffer: go on in a fresh one.
        m_Buffers[m_Current].reset();
        m_BlockStart = 0;
    }
    EnsureBuffer();
}

uint8_t* MetalConstantRing::BlockFor(int programType)
{
    if (programType < 0 || programType >= 6 || m_ProgramOffsets[programType] < 0 || !m_Buffers[m_Current])
        return nullptr;
    return static_cast<uint8_t*>(m_Buffers[m_Current]->contents()) + m_BlockStart +
           m_ProgramOffsets[programType];
}

void MetalConstantRing::Bind(int programType, MTLRenderCommandEncoder& encoder)
{
    if (!m_Buffers[m_Current] || programType < 0 || programType >= 6 || m_ProgramOffsets[programType] < 0)
        return;
    const uint64_t offset = uint64_t(m_BlockStart + m_ProgramOffsets[programType]);
    if (programType == 1)
        encoder.setVertexBuffer(m_Buffers[m_Current], offset, 0);
    else
        encoder.setFragmentBuffer(m_Buffers[m_Current], offset, 0);
}

void MetalConstantRing::CarryForward()
{
    // The next draw writes a copy of this block's values into a new block,
    // so values set once per pass stay for every draw of the pass.
    if (!m_Buffers[m_Current] || m_BlockSize == 0)
        return;
    if (m_BlockStart + 2 * m_BlockSize > kBufferBytes)
    {
        MTLRef<MTLBuffer> previous = m_Buffers[m_Current];
        const int start = m_BlockStart;
        m_Buffers[m_Current].reset();
        if (!EnsureBuffer())
            return;
        std::memcpy(m_Buffers[m_Current]->contents(), static_cast<uint8_t*>(previous->contents()) + start,
                    size_t(m_BlockSize));
        m_BlockStart = 0;
        return;
    }
    uint8_t* base = static_cast<uint8_t*>(m_Buffers[m_Current]->contents());
    std::memcpy(base + m_BlockStart + m_BlockSize, base + m_BlockStart, size_t(m_BlockSize));
    m_BlockStart += m_BlockSize;
}

void MetalConstantRing::Release()
{
    for (auto& b : m_Buffers)
        b.reset();
}

// ---- VBO ---------------------------------------------------------------------
MetalVBO::~MetalVBO()
{
    GfxDevice::UnregisterVBO(this);
}

void MetalVBO::UpdateVertexData(const VertexBufferData& data)
{
    m_PackedStrides = 0;
    for (int i = 0; i < kVertexStreamCount; ++i)
    {
        m_Streams[i] = data.streams[i];
        const uint64_t bytes = uint64_t(data.vertexCount) * data.streams[i].stride;
        const bool inside =
            data.buffer && uint64_t(data.streams[i].offset) + bytes <= uint64_t(data.bufferSize);
        if (bytes > 0 && inside)
        {
            m_StreamBuffers[i] =
                CreateOrUpdate(m_Device, m_StreamBuffers[i], data.buffer + data.streams[i].offset, bytes);
            m_PackedStrides |= uint32_t(data.streams[i].stride) << (8 * i);
        }
        else
            m_StreamBuffers[i].reset();
    }
    std::memcpy(m_Channels, data.channels, sizeof(m_Channels));
    m_VertexCount = uint32_t(std::max(data.vertexCount, 0));
}

void MetalVBO::UpdateIndexData(const IndexBufferData& data)
{
    if (data.indices && data.count > 0)
    {
        m_IndexBuffer = CreateOrUpdate(m_Device, m_IndexBuffer, data.indices, uint64_t(data.count) * 2);
        m_IndexByteLength = m_IndexBuffer ? m_IndexBuffer->length() : 0;
    }
    else
        m_IndexBuffer.reset();
}

bool MetalVBO::BindStreams(const VertexChannelBindings& bindings)
{
    for (int i = 0; i < kVertexStreamCount; ++i)
        if (m_StreamBuffers[i])
            m_Device.SetVertexBuffer(m_StreamBuffers[i], 0, i);
    MetalVertexDescriptorEntry* entry = m_Device.GetVertexDescriptor(bindings, m_Channels, m_PackedStrides);
    if (entry && entry->usesDefaultColor)
        m_Device.BindDefaultVertexColor();
    return m_Device.PrepareDraw(entry, bindings);
}

void MetalVBO::DrawVBO(const VertexChannelBindings& bindings, size_t firstIndexByte, size_t indexCount,
                       int topology, int, int vertexCount)
{
    if (m_IndexByteLength == 0)
        return;
    if (!m_StreamBuffers[0] || !m_IndexBuffer)
    {
        PrintConsoleError("metal: VB or IB is null\n");
        return;
    }
    if (firstIndexByte > m_IndexBuffer->length() ||
        indexCount > (m_IndexBuffer->length() - firstIndexByte) / 2)
        return; // a range outside the indices draws nothing
    if (!BindStreams(bindings))
        return;
    MTLRenderCommandEncoder* encoder = m_Device.Encoder();
    if (!encoder)
        return;
    int primitives = GetPrimitiveCount(topology, int(indexCount));
    if (topology == kPrimitiveQuads)
    {
        const size_t quads = indexCount / 4;
        uint64_t bytes = 0;
        uint8_t* out = m_Device.AllocateTransientIndices(int(quads * 6), bytes);
        if (!out)
            return;
        const size_t fit = std::min<size_t>(quads, size_t(bytes / 12));
        const uint16_t* in = reinterpret_cast<const uint16_t*>(
            static_cast<const uint8_t*>(m_IndexBuffer->contents()) + firstIndexByte);
        uint16_t* tri = reinterpret_cast<uint16_t*>(out);
        for (size_t q = 0; q < fit; ++q)
        {
            const uint16_t* p = in + q * 4;
            const uint16_t six[6] = {p[0], p[1], p[2], p[0], p[2], p[3]};
            std::memcpy(tri + q * 6, six, sizeof(six));
        }
        MetalBufferRingRecord& r = *m_Device.TransientRing().current;
        const uint64_t offset = r.offset;
        r.offset += bytes;
        encoder->drawIndexedPrimitives(MTLPrimitiveTypeTriangle, fit * 6, MTLIndexTypeUInt16, r.buffer,
                                       offset);
        primitives = int(fit * 2);
    }
    else
        encoder->drawIndexedPrimitives(MetalPrimitiveForTopology(topology), indexCount, MTLIndexTypeUInt16,
                                       m_IndexBuffer, firstIndexByte);
    m_Device.GetFrameStats().AddDraw(primitives, vertexCount, 0);
}

void MetalVBO::DrawCustomIndexed(const VertexChannelBindings& bindings, const uint16_t* indices,
                                 int indexCount, int topology, int, int, int vertexCount)
{
    if (!m_StreamBuffers[0])
    {
        PrintConsoleError("metal: VB is null\n");
        return;
    }
    if (!indices || indexCount <= 0)
        return;
    uint64_t bytes = 0;
    uint8_t* out = m_Device.AllocateTransientIndices(indexCount, bytes);
    if (!out)
        return;
    // Only whole primitives of what fits are drawn: indices past the copy
    // were never written.
    int drawn = int(bytes / 2);
    const int perPrimitive = topology == kPrimitiveTriangles ? 3 : topology == kPrimitiveLines ? 2 : 1;
    drawn -= drawn % perPrimitive;
    std::memcpy(out, indices, size_t(drawn) * 2);
    if (!BindStreams(bindings) || !m_Device.Encoder())
        return;
    MetalBufferRingRecord& r = *m_Device.TransientRing().current;
    m_Device.Encoder()->drawIndexedPrimitives(MetalPrimitiveForTopology(topology), uint64_t(drawn),
                                              MTLIndexTypeUInt16, r.buffer, r.offset);
    r.offset += Padded(bytes);
    m_Device.GetFrameStats().AddDraw(GetPrimitiveCount(topology, drawn), vertexCount, 0);
}

bool MetalVBO::MapVertexStream(VertexStreamData& out, int stream)
{
    if (stream < 0 || stream >= kVertexStreamCount || !m_StreamBuffers[stream])
    {
        PrintConsoleError("metal: attempt to map null vertex buffer\n");
        return false;
    }
    out.buffer = static_cast<uint8_t*>(m_StreamBuffers[stream]->contents());
    out.channelMask = m_Streams[stream].channelMask;
    out.stride = m_Streams[stream].stride;
    out.vertexCount = int(m_VertexCount);
    return true;
}

int MetalVBO::GetRuntimeMemorySize() const
{
    int strides = 0;
    for (const StreamInfo& s : m_Streams)
        strides += s.stride;
    return int(m_IndexByteLength) + strides * int(m_VertexCount);
}

// ---- dynamic VBO -------------------------------------------------------------
DynamicMetalVBO::DynamicMetalVBO(GfxDeviceMetal& device, uint64_t vertexRingBytes, uint64_t indexRingBytes)
    : m_Device(device)
{
    for (int i = 0; i < 3; ++i)
    {
        m_Vertices.records[i].buffer = device.NewBuffer(nullptr, vertexRingBytes);
        m_Vertices.records[i].capacity = m_Vertices.records[i].buffer ? vertexRingBytes : 0;
        m_Indices.records[i].buffer = device.NewBuffer(nullptr, indexRingBytes);
        m_Indices.records[i].capacity = m_Indices.records[i].buffer ? indexRingBytes : 0;
    }
    SwitchFrame(device.CurrentFrame());
}

DynamicMetalVBO::~DynamicMetalVBO() = default;

void DynamicMetalVBO::SwitchFrame(int frame)
{
    m_Vertices.SwitchFrame(frame, m_Device.CompletedFrame());
    m_Indices.SwitchFrame(frame, m_Device.CompletedFrame());
}

bool DynamicMetalVBO::GetChunk(uint32_t channelMask, int maxVertices, int maxIndices, int renderMode,
                               void** outVertices, void** outIndices)
{
    m_LendsChunk = true;
    m_ChunkChannels = channelMask;
    m_RenderMode = renderMode;
    m_ChunkStride = GetDefaultVertexStride(channelMask);
    uint8_t* vertices = m_Vertices.Reserve(uint64_t(m_ChunkStride) * uint64_t(maxVertices ? maxVertices : 8));
    if (!vertices)
    {
        m_LendsChunk = false;
        m_ChunkChannels = 0;
        return false;
    }
    *outVertices = vertices;
    m_ChunkVertexOffset = m_Vertices.current->offset;
    if (maxIndices != 0 && renderMode != kDrawTriangleStrip && renderMode != kDrawQuads)
    {
        uint8_t* indices = m_Indices.Reserve(uint64_t(maxIndices) * 2);
        if (!indices)
        {
            m_LendsChunk = false;
            m_ChunkChannels = 0;
            return false;
        }
        if (outIndices)
            *outIndices = indices;
        m_ChunkIndexOffset = m_Indices.current->offset;
    }
    return true;
}

void DynamicMetalVBO::ReleaseChunk(int vertexCount, int indexCount)
{
    m_LendsChunk = false;
    m_ChunkVertices = vertexCount;
    m_ChunkIndices = indexCount;
    if (vertexCount != 0 &&
        (m_RenderMode == kDrawTriangleStrip || m_RenderMode == kDrawQuads || indexCount != 0))
    {
        m_Vertices.current->offset += Padded(uint64_t(vertexCount) * uint64_t(m_ChunkStride));
        m_Indices.current->offset += Padded(uint64_t(indexCount) * 2);
    }
    else
        m_ChunkChannels = 0;
}

const MTLRef<MTLBuffer>& DynamicMetalVBO::QuadIndices(int quadCount)
{
    if (quadCount > m_QuadCapacity || !m_QuadIndexBuffer)
    {
        const int capacity = std::max(quadCount, 4096);
        std::vector<uint16_t> indices(size_t(capacity) * 6);
        for (int q = 0; q < capacity; ++q)
        {
            const uint16_t b = uint16_t(q * 4);
            const uint16_t six[6] = {b, uint16_t(b + 1), uint16_t(b + 2),
                                     b, uint16_t(b + 2), uint16_t(b + 3)};
            std::memcpy(&indices[size_t(q) * 6], six, sizeof(six));
        }
        m_QuadIndexBuffer = m_Device.NewBuffer(indices.data(), indices.size() * 2);
        m_QuadCapacity = m_QuadIndexBuffer ? capacity : 0;
    }
    return m_QuadIndexBuffer;
}

void DynamicMetalVBO::DrawChunk(const VertexChannelBindings& bindings)
{
    if (m_ChunkChannels == 0 || m_ChunkVertices == 0)
        return;
    ChannelInfo channels[kVertexChannelCount] = {};
    int offset = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (m_ChunkChannels & (1u << c))
        {
            channels[c] = {0, uint8_t(offset), uint8_t(GetDefaultChannelFormat(c)),
                           uint8_t(GetDefaultChannelDimension(c))};
            offset += GetDefaultChannelByteSize(c);
        }
    m_Device.SetVertexBuffer(m_Vertices.current->buffer, m_ChunkVertexOffset, 0);
    MetalVertexDescriptorEntry* entry =
        m_Device.GetVertexDescriptor(bindings, channels, uint32_t(m_ChunkStride));
    if (entry && entry->usesDefaultColor)
        m_Device.BindDefaultVertexColor();
    if (!m_Device.PrepareDraw(entry, bindings) || !m_Device.Encoder())
        return;
    MTLRenderCommandEncoder& encoder = *m_Device.Encoder();
    switch (m_RenderMode)
    {
    case kDrawTriangleStrip:
        encoder.drawPrimitives(MTLPrimitiveTypeTriangleStrip, 0, uint64_t(m_ChunkVertices));
        break;
    case kDrawQuads:
    {
        const int quads = m_ChunkVertices / 4;
        const MTLRef<MTLBuffer>& indices = QuadIndices(quads);
        if (!indices || quads * 4 > 65536)
            return;
        encoder.drawIndexedPrimitives(MTLPrimitiveTypeTriangle, uint64_t(quads) * 6, MTLIndexTypeUInt16,
                                      indices, 0);
        break;
    }
    default:
    {
        const MTLPrimitiveType type = m_RenderMode == kDrawIndexedTriangleStrip
                                          ? MTLPrimitiveTypeTriangleStrip
                                      : m_RenderMode == kDrawIndexedLines  ? MTLPrimitiveTypeLine
                                      : m_RenderMode == kDrawIndexedPoints ? MTLPrimitiveTypePoint
                                                                           : MTLPrimitiveTypeTriangle;
        encoder.drawIndexedPrimitives(type, uint64_t(m_ChunkIndices), MTLIndexTypeUInt16,
                                      m_Indices.current->buffer, m_ChunkIndexOffset);
        break;
    }
    }
    m_Device.GetFrameStats().AddDraw(GetChunkPrimitiveCount(m_RenderMode, m_ChunkVertices, m_ChunkIndices),
                                     m_ChunkVertices, 0);
}

void DynamicMetalVBO::DrawImmediate(int primitive, int texCoordCount, const VertexChannelBindings& bindings,
                                    int vertexCount, const ImmediateVertexMetal* vertices, bool colorSet)
{
    if (vertexCount <= 0)
        return;
    const uint64_t bytes = uint64_t(vertexCount) * sizeof(ImmediateVertexMetal);
    uint8_t* out = m_Vertices.Reserve(bytes);
    if (!out)
        return;
    std::memcpy(out, vertices, size_t(bytes));
    const uint64_t offset = m_Vertices.current->offset;
    m_Vertices.current->offset += Padded(bytes);
    uint32_t sourceMask = 1 | 2 | (colorSet ? 4 : 32);
    for (int u = 0; u < 2; ++u)
        sourceMask |= 8u << u;
    m_Device.SetVertexBuffer(m_Vertices.current->buffer, offset, 0);
    MetalVertexDescriptorEntry* entry = m_Device.GetImmediateVertexDescriptor(texCoordCount, sourceMask);
    if (entry && entry->usesDefaultColor)
        m_Device.BindDefaultVertexColor();
    VertexChannelBindings drawBindings = bindings;
    if (colorSet)
        drawBindings.Bind(kVertexChannelColor, 2);
    if (!m_Device.PrepareDraw(entry, drawBindings) || !m_Device.Encoder())
        return;
    MTLRenderCommandEncoder& encoder = *m_Device.Encoder();
    int primitives = 0;
    switch (primitive)
    {
    case kPrimitiveTriangles:
        encoder.drawPrimitives(MTLPrimitiveTypeTriangle, 0, uint64_t(vertexCount));
        primitives = vertexCount / 3;
        break;
    case kPrimitiveTriangleStrip:
        encoder.drawPrimitives(MTLPrimitiveTypeTriangleStrip, 0, uint64_t(vertexCount));
        primitives = std::max(vertexCount - 2, 0);
        break;
    case kPrimitiveQuads:
    {
        const int quads = vertexCount / 4;
        const MTLRef<MTLBuffer>& indices = QuadIndices(quads);
        if (!indices)
            return;
        encoder.drawIndexedPrimitives(MTLPrimitiveTypeTriangle, uint64_t(quads) * 6, MTLIndexTypeUInt16,
                                      indices, 0);
        primitives = quads * 2;
        break;
    }
    default:
        encoder.drawPrimitives(MTLPrimitiveTypeLine, 0, uint64_t(vertexCount));
        primitives = vertexCount / 2;
        break;
    }
    m_Device.GetFrameStats().AddDraw(primitives, vertexCount, 0);
}
