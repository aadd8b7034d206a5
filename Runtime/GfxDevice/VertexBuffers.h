/*
 * Declares the records that describe a mesh's vertex and index data, and the VBO classes that take
 * them. A caller fills VertexBufferData with channels that name a stream and streams that name a
 * place in the buffer, then hands it to UpdateVertexData. Draws pass VertexChannelBindings to say
 * which channel feeds which target. BufferedVBO gives derived classes BufferAllVertexData to keep
 * their own copy, from which streams are mapped.
 */
#pragma once
// Mesh geometry on the device: the vertex-channel conventions, the per-draw
// channel bindings of a program, the abstract VBO and its CPU-copy base.
#include <cstddef>
#include <cstdint>

enum VertexChannel
{
    kVertexChannelVertex = 0,
    kVertexChannelNormal = 1,
    kVertexChannelColor = 2,
    kVertexChannelTexCoord0 = 3,
    kVertexChannelTexCoord1 = 4,
    kVertexChannelTangent = 5,
    kVertexChannelCount = 6,
    // Sizes the stream arrays. It shares the enum with the channels but is not a channel.
    kVertexStreamCount = 4,
};

enum GfxPrimitiveType
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
};

int GetDefaultChannelByteSize(int channel);
int GetDefaultChannelFormat(int channel);
int GetDefaultChannelDimension(int channel);
// Bytes per vertex of the default layout of the channels in mask.
int GetDefaultVertexStride(uint32_t channelMask);
// Primitives drawn by n indices of a topology (statistics).
int GetPrimitiveCount(int topology, int indexCount);

// Places one channel: the byte offset counts from the start of a vertex in the given stream.
// BufferedVBO also treats a stream number of kVertexStreamCount or more as absent.
struct ChannelInfo
{
    uint8_t stream, offset, format, dimension; // dimension 0 = absent
};

// A channelMask of 0 marks an unused stream. The offset counts bytes from the start of the whole
// buffer, and the stride is held in 8 bits, so a vertex takes at most 255 bytes per stream.
struct StreamInfo
{
    uint32_t channelMask;
    uint32_t offset;
    uint8_t stride;
    uint8_t dividerOp;
    uint16_t frequency;
};

// The buffer is borrowed. BufferedVBO copies a stream only when offset + vertexCount * stride
// stays within bufferSize.
struct VertexBufferData
{
    ChannelInfo channels[kVertexChannelCount];
    StreamInfo streams[kVertexStreamCount];
    const uint8_t* buffer;
    int bufferSize;
    int vertexCount;
};

struct IndexBufferData
{
    const uint16_t* indices;
    int count;
};

enum
{
    // Has to stay at 32 or below, since targetMask holds one bit per target.
    kVertexTargetCount = 29,
};

// Bit t of targetMask is set exactly when sourceForTarget[t] is not -1. The fields are public, so
// change them through Bind and Unbind to keep that true.
class VertexChannelBindings
{
public:
    VertexChannelBindings();
    void Bind(int channel, int target);
    void Unbind(int target);

    uint32_t targetMask;
    uint32_t sourceMask;
    int8_t sourceForTarget[kVertexTargetCount];
    // True while the bound pairs follow the canonical channel-to-target table; a binding set with
    // no pairs starts out direct.
    bool isDirect;
};

// Describes a mapped stream. The memory belongs to the VBO, so the receiver must not free it.
struct VertexStreamData
{
    uint8_t* buffer;
    uint32_t channelMask;
    int stride;
    int vertexCount;
};

class VBO;

// Link in the device's circular list of live VBOs.
struct VBOListLink
{
    VBOListLink* prev = nullptr;
    VBOListLink* next = nullptr;
    VBO* owner = nullptr;
};

class VBO
{
public:
    VBO();
    virtual ~VBO();
    // Copying is barred because m_ListLink ties a VBO to its neighbours in a list; a copied link
    // would point at neighbours that don't point back.
    VBO(const VBO&) = delete;
    VBO& operator=(const VBO&) = delete;

    virtual void UpdateVertexData(const VertexBufferData& data) = 0;
    virtual void UpdateIndexData(const IndexBufferData& data) = 0;
    virtual void DrawVBO(const VertexChannelBindings& bindings, size_t firstIndexByte, size_t indexCount,
                         int topology, int firstVertex, int vertexCount) = 0;
    virtual void DrawCustomIndexed(const VertexChannelBindings& bindings, const uint16_t* indices,
                                   int indexCount, int topology, int firstVertex, int endVertex,
                                   int vertexCount) = 0;
    virtual void Recreate() {}
    virtual bool MapVertexStream(VertexStreamData& out, int stream) = 0;
    virtual void UnmapVertexStream(int stream) = 0;
    // The base answers from m_StreamMapped, which map and unmap overrides have to keep up to date
    // for this to hold.
    virtual bool IsVertexStreamMapped(int stream) const { return m_StreamMapped[stream] != 0; }
    virtual bool IsVertexBufferLost() const = 0;
    virtual bool IsIndexBufferLost() const { return false; }
    virtual bool NeedsSourceVertices() const { return false; }
    virtual bool NeedsSourceIndices() const { return false; }
    virtual void UnloadSourceVertices() {}
    virtual void SetVertexStreamMode(int stream, int mode) { m_StreamMode[stream] = uint8_t(mode); }
    virtual void SetIndicesDynamic(bool dynamic) { m_IndicesDynamic = dynamic; }
    virtual int GetRuntimeMemorySize() const = 0;
    virtual void MarkBuffersLost() {}

    VBOListLink m_ListLink;

protected:
    StreamInfo m_Streams[kVertexStreamCount];
    // BufferedVBO uses a mode as a bit number in modeMask, and refuses to map a stream whose mode
    // is 0.
    uint8_t m_StreamMode[kVertexStreamCount];
    uint8_t m_StreamMapped[kVertexStreamCount];
    bool m_IndicesDynamic;
};

// A VBO that keeps a CPU copy of its vertex data.
class BufferedVBO : public VBO
{
public:
    BufferedVBO();
    ~BufferedVBO() override;

    bool MapVertexStream(VertexStreamData& out, int stream) override;
    void UnmapVertexStream(int stream) override;
    void UnloadSourceVertices() override;
    // Counts the CPU copy alone, including its 16 spare bytes, and drops to 0 once the copy is
    // unloaded.
    int GetRuntimeMemorySize() const override { return m_AllocatedSize; }

    void GetChannelPointers(void* outPointers[kVertexChannelCount],
                            int outStrides[kVertexChannelCount]) const;
    void GetChannelOffsets(size_t outOffsets[kVertexChannelCount], int outStrides[kVertexChannelCount]) const;
    // Needs a live copy, so call it only between BufferAllVertexData and FreeCopy.
    uint8_t* GetStreamPointer(int stream) const { return m_Data + m_BufferedStreams[stream].offset; }
    int GetDataSize() const { return m_DataSize; }
    int GetVertexCount() const { return m_VertexCount; }
    const uint8_t* GetData() const { return m_Data; }

protected:
    // Copies the streams whose mode bit is set in modeMask (bit m = mode m).
    void BufferAllVertexData(const VertexBufferData& data, unsigned modeMask = 7);
    // Leaves m_BufferedStreams, m_DataSize and m_VertexCount as they were.
    void FreeCopy();

    ChannelInfo m_Channels[kVertexChannelCount];
    StreamInfo m_BufferedStreams[kVertexStreamCount];
    uint8_t* m_Data;
    // Sum of the stream sizes, each rounded up to 16 bytes.
    int m_DataSize;
    int m_VertexCount;
    // m_DataSize + 16 while a copy exists, otherwise 0.
    int m_AllocatedSize;
};
