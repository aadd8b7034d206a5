// The threaded device's command stream: the layout each command is written
// in (read straight from a ring that nothing reads), and the client and
// worker together over a recording device on the worker's own thread.
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/Threaded/ThreadedVBO.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// The client writes into its ring; no worker takes anything, so every byte
// stays where the client put it.
struct CapturedStream
{
    // No worker drains this ring, so whatever a test writes has to fit in its 65536 bytes. The
    // largest write here, an upload of 32769 bytes with its counts and markers, does. The
    // half-ring test computes its limit from the same size, so the two change together.
    GfxDeviceClient client{true, 64 * 1024};

    const uint8_t* Bytes() { return static_cast<const uint8_t*>(client.GetCurrentQueue().GetBuffer()); }
    // Copies the value out rather than casting the address, because the offsets need not be
    // aligned for T. Offsets count from the start of the ring and hold only while the stream has
    // not wrapped.
    template <class T> T At(uint32_t offset)
    {
        T value;
        std::memcpy(&value, Bytes() + offset, sizeof(T));
        return value;
    }
};

// One expected value in the stream. Everything is widened to 64 bits so that integers, addresses
// and float bit patterns fit in the same table.
struct Field
{
    uint32_t offset;
    int64_t value;
    int size; // 1, 4 or 8 bytes
};

// One row of the layout table. Only the listed bytes are compared: the blend state row lists
// offsets 0, 8 and 16 and leaves out the padding at 4 to 7.
struct LayoutCase
{
    const char* what;
    std::function<void(GfxDeviceClient&)> write;
    std::vector<Field> fields;
    // Where the next command starts (the end of this one, rounded to 4).
    uint32_t next;
};

// Widens what it reads to match Field::value: one byte is zero-extended, four bytes are
// sign-extended. A size other than 1 or 8 is read as four bytes.
int64_t ReadField(CapturedStream& stream, const Field& f)
{
    if (f.size == 1)
        return stream.At<uint8_t>(f.offset);
    if (f.size == 8)
        return stream.At<int64_t>(f.offset);
    return stream.At<int32_t>(f.offset);
}

// Lets floats be compared as exact bits through the integer table: 0.5f becomes 0x3F000000, so
// even a difference in the last bit fails.
int32_t FloatBits(float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}
} // namespace

TEST(GfxDeviceStreamTest, EachCommandIsLaidOutAsTheReaderTakesIt)
{
    // No object lives at this address. Only the pointer's value is expected in the stream, so
    // writing the command must not read through it. Being static lets the lambdas name it without
    // a capture.
    static const BlendStateObject* const kBlend =
        reinterpret_cast<const BlendStateObject*>(uintptr_t(0x1230));
    // The clear case captures this by reference, so it has to outlive the loop below. That case
    // checks the first component at byte 8 and the fourth at 8 + 3 * 4 = 20.
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    const LayoutCase cases[] = {
        {"viewport: a 16-byte block after the identifier",
         [](GfxDeviceClient& c) { c.SetViewport(1, 2, 3, 4); },
         {{0, kGfxCmd_SetViewport, 4}, {4, 1, 4}, {8, 2, 4}, {12, 3, 4}, {16, 4, 4}},
         20},
        {"blend state: the record's address 8-aligned, then the alpha reference",
         [](GfxDeviceClient& c) { c.SetBlendState(kBlend, 0.5f); },
         {{0, kGfxCmd_SetBlendState, 4}, {8, 0x1230, 8}, {16, FloatBits(0.5f), 4}},
         20},
        {"texture: a 32-byte block at 8 with the 64-bit identifier at its 16",
         [](GfxDeviceClient& c) { c.SetTexture(2, 1, 3, 77, 2, 0.25f); },
         {{0, kGfxCmd_SetTexture, 4},
          {8, 2, 4},
          {12, 1, 4},
          {16, 3, 4},
          {24, 77, 8},
          {32, 2, 4},
          {36, FloatBits(0.25f), 4}},
         40},
        {"an empty texture name: length 1 and one zero byte",
         [](GfxDeviceClient& c) { c.SetTextureName(5, ""); },
         {{0, kGfxCmd_SetTextureName, 4}, {8, 5, 8}, {16, 1, 4}, {24, 0, 1}},
         28},
        {"a texture name: its bytes and the zero, unaligned",
         [](GfxDeviceClient& c) { c.SetTextureName(6, "ab"); },
         {{0, kGfxCmd_SetTextureName, 4}, {16, 3, 4}, {24, 'a', 1}, {25, 'b', 1}, {26, 0, 1}},
         28},
        {"clear: 28 bytes of flags, colour, depth and stencil",
         [&](GfxDeviceClient& c) { c.Clear(kGfxClearColor | kGfxClearDepth, color, 1.0f, 7); },
         {{0, kGfxCmd_Clear, 4},
          {4, 3, 4},
          {8, FloatBits(0.25f), 4},
          {20, FloatBits(1.0f), 4},
          {24, FloatBits(1.0f), 4},
          {28, 7, 4}},
         32},
        {"present without a record: 12 bytes, no earlier present pending, counter 1",
         [](GfxDeviceClient& c) { c.PresentFrame(); },
         {{0, kGfxCmd_PresentFrame, 4}, {4, 1, 1}, {5, 0, 1}, {8, 1, 4}},
         12},
        {"a second present before BeginFrame carries 0 in its first byte",
         [](GfxDeviceClient& c)
         {
             // The first present fills bytes 0 to 11, so the second has its identifier at 12, its
             // flags from 16 and its counter at 20, and ends at 24.
             c.PresentFrame();
             c.PresentFrame();
         },
         {{12, kGfxCmd_PresentFrame, 4}, {16, 0, 1}, {20, 2, 4}},
         24},
        {"fog: mode, colour and the three parameters",
         [](GfxDeviceClient& c)
         {
             // The mode sits at 4, the four colour floats at 8 to 23 and the three parameters at
             // 24, 28 and 32, which puts the end at 36.
             GfxFogParams fog{2, {1, 0, 0, 1}, 3.0f, 4.0f, 0.5f};
             c.EnableFog(fog);
         },
         {{0, kGfxCmd_EnableFog, 4},
          {4, 2, 4},
          {8, FloatBits(1.0f), 4},
          {24, FloatBits(3.0f), 4},
          {28, FloatBits(4.0f), 4},
          {32, FloatBits(0.5f), 4}},
         36},
        {"an unchanged invert-projection flag writes nothing",
         [](GfxDeviceClient& c) { c.SetInvertProjectionMatrix(false); },
         {},
         0},
        {"a light past index 7 writes nothing",
         [](GfxDeviceClient& c) { c.SetLight(8, GfxVertexLight{}); },
         {},
         0},
        {"render targets: 56 bytes at 8, colours beyond the count null",
         [](GfxDeviceClient& c)
         {
             // The addresses are made up and only their values are compared. Depth at byte 40
             // leaves room for four 8-byte colour slots from 8 on. With a count of 1, the slot at
             // 16 must read as null and not as leftover memory.
             RenderSurfaceBase* colors[1] = {reinterpret_cast<RenderSurfaceBase*>(uintptr_t(0x40))};
             c.SetRenderTargets(1, colors, reinterpret_cast<RenderSurfaceBase*>(uintptr_t(0x80)), 2, 3);
         },
         {{0, kGfxCmd_SetRenderTargets, 4},
          {8, 0x40, 8},
          {16, 0, 8},
          {40, 0x80, 8},
          {48, 1, 4},
          {52, 2, 4},
          {56, 3, 4}},
         64},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh client for each row makes its offsets start at 0 and keeps state set by one row,
        // such as a pending present, out of the next.
        CapturedStream stream;
        c.write(stream.client);
        // A marker command shows where the next one lands.
        stream.client.DisableScissor();
        for (const Field& f : c.fields)
            EXPECT_EQ(ReadField(stream, f), f.value) << "at byte " << f.offset;
        // Proves the command's full length, trailing padding included: the name "ab" ends at byte
        // 27, so the marker must be at 28. For rows that write nothing the marker must be at 0.
        EXPECT_EQ(stream.At<int32_t>(c.next), kGfxCmd_DisableScissor);
    }
}

TEST(GfxDeviceStreamTest, AnUploadOfHalfTheRingGoesInlineAndOneByteMoreIsStreamed)
{
    const uint32_t half = 64 * 1024 / 2;
    // One byte longer than half, so the same buffer serves both the inline upload and the streamed
    // one.
    std::vector<uint8_t> pixels(half + 1, 0x5A);
    {
        CapturedStream stream;
        stream.client.UploadTexture2D(9, 2, pixels.data(), half, 64, 128, 4, 1, 0, 0, 0, 0);
        stream.client.DisableScissor();
        EXPECT_EQ(stream.At<int32_t>(0), kGfxCmd_UploadTexture2D);
        EXPECT_EQ(stream.At<int64_t>(8), 9);
        EXPECT_EQ(stream.At<int32_t>(20), int32_t(half));
        // The bytes follow the 48-byte block as one item.
        EXPECT_EQ(stream.At<uint8_t>(56), 0x5A);
        // The block ends at 56 and 32768 is already a multiple of 4, so the next command follows
        // at 32824 without padding or a chunk marker.
        EXPECT_EQ(stream.At<int32_t>(56 + half), kGfxCmd_DisableScissor);
    }
    {
        CapturedStream stream;
        stream.client.UploadTexture2D(9, 2, pixels.data(), half + 1, 64, 128, 4, 1, 0, 0, 0, 0);
        // A byte count, then chunks of 4096 bytes each followed by the marker.
        EXPECT_EQ(stream.At<uint32_t>(56), half + 1);
        EXPECT_EQ(stream.At<uint8_t>(60), 0x5A);
        // The first chunk covers bytes 60 to 4155, so its marker is at 4156. A reader that ignored
        // the markers would take them for pixels.
        EXPECT_EQ(stream.At<uint32_t>(60 + 4096), uint32_t(GfxCommandQueue::kLargeDataMarker));
    }
}

TEST(GfxDeviceStreamTest, DynamicGeometryStreamsItsChunkInPiecesWithMarkers)
{
    CapturedStream stream;
    DynamicVBO& dynamic = stream.client.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    const uint32_t mask = 1u << kVertexChannelVertex;
    // The mask selects positions alone, three floats or 12 bytes a vertex, so three vertices make
    // the 36 bytes expected below.
    ASSERT_TRUE(dynamic.GetChunk(mask, 3, 3, kDrawIndexedTriangles, &vertices, &indices));
    for (int i = 0; i < 9; ++i)
        static_cast<float*>(vertices)[i] = float(i);
    const uint16_t tri[3] = {0, 1, 2};
    std::memcpy(indices, tri, sizeof(tri));
    dynamic.ReleaseChunk(3, 3);
    // id, the 20-byte block, then the vertices: byte count, bytes, marker.
    EXPECT_EQ(stream.At<int32_t>(0), kGfxCmd_DynVBO_ReleaseChunk);
    EXPECT_EQ(stream.At<int32_t>(8), 12); // stride
    EXPECT_EQ(stream.At<int32_t>(12), 3); // vertices
    EXPECT_EQ(stream.At<int32_t>(16), 3); // indices
    EXPECT_EQ(stream.At<uint32_t>(24), 36u);
    // The ninth and last float, at bytes 60 to 63, directly before the marker at 64.
    EXPECT_EQ(stream.At<float>(28 + 8 * 4), 8.0f);
    EXPECT_EQ(stream.At<uint32_t>(64), uint32_t(GfxCommandQueue::kLargeDataMarker));
    EXPECT_EQ(stream.At<uint32_t>(68), 6u);
    // The third index, at byte 76. The six index bytes end at 78 and the marker is aligned to 4,
    // which moves it to 80.
    EXPECT_EQ(stream.At<uint16_t>(72 + 4), 2);
    EXPECT_EQ(stream.At<uint32_t>(80), uint32_t(GfxCommandQueue::kLargeDataMarker));
}

TEST(GfxDeviceStreamTest, AChunkReleasedWithMoreThanItHeldIsNeitherSentNorDrawn)
{
    CapturedStream stream;
    LogCapture log;
    DynamicVBO& dynamic = stream.client.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(dynamic.GetChunk(1u, 4, 6, kDrawIndexedTriangles, &vertices, &indices));
    // One vertex more than the four asked for, while the index count still fits: a single count
    // over its limit is enough to refuse the chunk.
    dynamic.ReleaseChunk(5, 6);
    // After a refused release there is nothing to draw, so this must write no command either. The
    // marker found at byte 0 proves it for both calls.
    dynamic.DrawChunk(VertexChannelBindings());
    stream.client.DisableScissor();
    EXPECT_TRUE(log.Contains("more vertices or indices than its chunk holds"));
    EXPECT_EQ(stream.At<int32_t>(0), kGfxCmd_DisableScissor);
}

// Client and worker over a recording device made by the worker.
namespace
{
// Counts the calls whose number matters to the tests and forwards the creating and deleting ones
// to the recording device. The counters are plain integers, so a test reads them after a Flush or
// while it owns the device.
struct CountingDevice : RecordingGfxDevice
{
    // The client makes its device through the registered factory and the tests need a way to reach
    // it. This holds the one constructed most recently and does not own it.
    static CountingDevice* last;
    CountingDevice() { last = this; }
    void AcquireThreadOwnership() override { ++acquired; }
    void DeleteVBO(VBO* vbo) override
    {
        ++vbosDeleted;
        RecordingGfxDevice::DeleteVBO(vbo);
    }
    size_t vbosDeleted = 0;
    void ReleaseThreadOwnership() override { ++released; }
    const BlendStateObject* CreateBlendState(const GfxBlendState& state) override
    {
        ++blendRequests;
        return RecordingGfxDevice::CreateBlendState(state);
    }
    int acquired = 0, released = 0, blendRequests = 0;
};
CountingDevice* CountingDevice::last = nullptr;

GfxDevice* MakeCountingDevice()
{
    return new CountingDevice();
}

class ThreadedClientTest : public ::testing::Test
{
protected:
    // The order matters: the factory has to be registered before the client starts, and
    // CountingDevice::last is this client's device only after that start. The device in use before
    // is remembered before the client replaces it.
    void Start(int queueSize = GfxDeviceClient::kQueueSize)
    {
        RegisterGfxDeviceFactory(kGfxRendererOpenGLES30, &MakeCountingDevice);
        m_Client = std::make_unique<GfxDeviceClient>(true, queueSize);
        ASSERT_TRUE(m_Client->Start(kGfxRendererOpenGLES30));
        m_Device = CountingDevice::last;
        m_Previous = IsGfxDevice() ? &GetGfxDevice() : nullptr;
        SetGfxDevice(m_Client.get());
    }
    // May run twice: the last test calls it after each case and the framework calls it again at
    // the end, when m_Client is already empty.
    void TearDown() override
    {
        m_Client.reset();
        SetGfxDevice(m_Previous);
        RegisterGfxDeviceFactory(kGfxRendererOpenGLES30, nullptr);
    }
    // Everything written so far has been performed once this returns.
    void Flush() { m_Client->FinishRendering(); }

    std::unique_ptr<GfxDeviceClient> m_Client;
    CountingDevice* m_Device = nullptr;
    GfxDevice* m_Previous = nullptr;
};
} // namespace

TEST_F(ThreadedClientTest, CommandsReachTheDeviceOnTheWorkerThroughAWrappingRing)
{
    // A small ring: the matrices wrap round it many times, each block whole.
    Start(1024);
    float last[16] = {};
    // Each round carries at least 64 + 16 = 80 bytes of values, so 200 rounds send 16000 bytes or
    // more, over fifteen times the ring's size.
    for (int i = 0; i < 200; ++i)
    {
        // No two rounds share a matrix value, and the last one holds 3184 to 3199. A block torn at
        // the wrap or left from an earlier round would fail the comparison.
        for (int k = 0; k < 16; ++k)
            last[k] = float(i * 16 + k);
        m_Client->SetWorldMatrix(last);
        m_Client->SetViewport(i, i + 1, 10, 20);
    }
    const float color[4] = {1, 0, 0, 1};
    m_Client->Clear(kGfxClearColor, color, 1.0f, 0);
    Flush();
    EXPECT_EQ(std::memcmp(m_Device->world, last, sizeof(last)), 0);
    EXPECT_EQ(m_Device->viewport[0], 199);
    EXPECT_EQ(m_Device->viewport[1], 200);
    ASSERT_EQ(m_Device->clears.size(), 1u);
    // Queries the engine makes often are answered on the client.
    int viewport[4];
    m_Client->GetViewport(viewport);
    EXPECT_EQ(viewport[0], 199);
    EXPECT_FALSE(m_Client->IsScissorEnabled());
}

TEST_F(ThreadedClientTest, DynamicGeometryIsDrawnFromTheBytesSentWithIt)
{
    Start();
    DynamicVBO& dynamic = m_Client->GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    ASSERT_TRUE(dynamic.GetChunk(1u, 3, 3, kDrawIndexedTriangles, &vertices, &indices));
    for (int i = 0; i < 9; ++i)
        static_cast<float*>(vertices)[i] = float(i) + 0.5f;
    const uint16_t tri[3] = {2, 1, 0};
    std::memcpy(indices, tri, sizeof(tri));
    dynamic.ReleaseChunk(3, 3);
    // The caller may reuse its chunk at once.
    std::memset(vertices, 0, 36);
    // Drawn after the caller's memory was cleared, so the 0.5f expected below can only come from
    // bytes copied during ReleaseChunk.
    dynamic.DrawChunk(VertexChannelBindings());
    Flush();
    ASSERT_EQ(m_Device->dynamicVBO.draws.size(), 1u);
    const RecordedDraw& draw = m_Device->dynamicVBO.draws[0];
    EXPECT_EQ(draw.vertices, 3);
    ASSERT_EQ(draw.vertexBytes.size(), 36u);
    float first;
    std::memcpy(&first, draw.vertexBytes.data(), 4);
    EXPECT_EQ(first, 0.5f);
    EXPECT_EQ(draw.indexBytes, std::vector<uint16_t>({2, 1, 0}));
}

TEST_F(ThreadedClientTest, UploadsReachTheDeviceInlineAndStreamed)
{
    Start(64 * 1024);
    // The sizes cover an unaligned length, an aligned one, the largest that goes inline, the
    // smallest that is streamed, and one larger than the whole 65536-byte ring, which can only
    // pass while the worker keeps taking bytes out.
    for (const uint32_t size : {5u, 16u, 32u * 1024u, 32u * 1024u + 1u, 100u * 1000u})
    {
        SCOPED_TRACE(size);
        std::vector<uint8_t> pixels(size);
        // The pattern depends on both position and size. The last byte, the one compared below, is
        // nonzero for all five sizes (33 for size 5, 1 for 32769), so it cannot be confused with
        // the zeros written over the pixels.
        for (uint32_t i = 0; i < size; ++i)
            pixels[i] = uint8_t(i * 7 + size);
        const int texture = m_Client->CreateTextureID();
        m_Client->UploadTexture2D(texture, 2, pixels.data(), size, 4, 4, 4, 1, 0, 0, 0, 0);
        // The caller may free its pixels at once.
        std::fill(pixels.begin(), pixels.end(), 0);
        Flush();
        // Stops the test on a wrong size, because the next line indexes the last byte.
        ASSERT_EQ(m_Device->textures[texture].data.size(), size);
        EXPECT_EQ(m_Device->textures[texture].data[size - 1], uint8_t((size - 1) * 7 + size));
    }
}

TEST_F(ThreadedClientTest, EqualStateDescriptionsMakeOneDeviceObject)
{
    Start();
    GfxBlendState blend{};
    blend.srcBlend = 1;
    const int waitsBefore = m_Client->GetWaitCount();
    const BlendStateObject* first = m_Client->CreateBlendState(blend);
    const BlendStateObject* second = m_Client->CreateBlendState(blend);
    m_Client->SetBlendState(first, 0.25f);
    // The client's record stands for the device's object until the worker
    // has made it: nothing waited.
    EXPECT_EQ(m_Client->GetWaitCount(), waitsBefore);
    EXPECT_EQ(first, second);
    Flush();
    // The second request was answered from the client's own record and never reached the device.
    EXPECT_EQ(m_Device->blendRequests, 1);
    ASSERT_NE(m_Device->blend, nullptr);
    // The record leads to the device's object only once the worker has made it, hence the Flush
    // before this.
    EXPECT_EQ(m_Device->blend, DeviceStateOf(first));
    EXPECT_EQ(m_Device->blend->sourceState.srcBlend, 1);
    EXPECT_EQ(m_Device->alphaRef, 0.25f);
}

TEST_F(ThreadedClientTest, BuffersAreMadeFilledAndDeletedWithoutWaiting)
{
    Start();
    // Lets the worker finish starting up first, so that waits belonging to the start are not
    // counted against the buffer calls.
    Flush();
    const int waitsBefore = m_Client->GetWaitCount();
    VBO* vbo = m_Client->CreateVBO();
    // One stream of 12-byte positions for four vertices.
    std::vector<uint8_t> bytes(48);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 3 + 1);
    VertexBufferData data{};
    data.channels[0] = {0, 0, 0, 3};
    data.streams[0].channelMask = 1;
    data.streams[0].stride = 12;
    data.buffer = bytes.data();
    data.bufferSize = int(bytes.size());
    data.vertexCount = 4;
    vbo->UpdateVertexData(data);
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    vbo->UpdateIndexData({indices, 6});
    vbo->SetIndicesDynamic(true);
    // The caller may reuse its bytes at once.
    std::fill(bytes.begin(), bytes.end(), 0);
    // Asked before the wait count is compared, so this query too must be answered without waiting
    // for the worker.
    EXPECT_FALSE(vbo->IsVertexBufferLost());
    EXPECT_EQ(m_Client->GetWaitCount(), waitsBefore);
    Flush();
    // The real buffer is made by the worker, so it is fetched only after the Flush. The casts rely
    // on the client handing out ThreadedVBO objects and on the device behind it being a recording
    // one.
    auto* real = static_cast<RecordingVBO*>(static_cast<ThreadedVBO*>(vbo)->GetRealVBO());
    ASSERT_NE(real, nullptr);
    ASSERT_EQ(real->GetVertexCount(), 4);
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(real->GetStreamPointer(0)[i], uint8_t(i * 3 + 1)) << "byte " << i;
    // A new baseline: the Flush above may itself have waited, and only the deletion is to be
    // measured.
    const int waitsAfterFill = m_Client->GetWaitCount();
    const size_t vbosBefore = m_Device->vbosDeleted;
    m_Client->DeleteVBO(vbo);
    EXPECT_EQ(m_Client->GetWaitCount(), waitsAfterFill);
    Flush();
    EXPECT_EQ(m_Device->vbosDeleted, vbosBefore + 1);
}

TEST_F(ThreadedClientTest, NestedOwnershipHandsTheDeviceOverOnce)
{
    Start();
    Flush(); // the worker has taken the device
    const int acquiredBefore = m_Device->acquired;
    const int releasedBefore = m_Device->released;
    m_Client->AcquireThreadOwnership();
    // Only deepens the nesting. If it reached the device as well, the acquisitions counted at the
    // end would be 3 instead of 2.
    m_Client->AcquireThreadOwnership();
    EXPECT_FALSE(m_Client->IsThreaded());
    // Owned: calls go to the device at once, on this thread.
    m_Client->SetViewport(5, 6, 7, 8);
    // Read without a Flush, which works only because the owning thread performs the call itself.
    EXPECT_EQ(m_Device->viewport[0], 5);
    m_Client->ReleaseThreadOwnership();
    EXPECT_FALSE(m_Client->IsThreaded());
    // Taken after the inner release, so the comparison below covers just the outer one, which
    // really hands the device back.
    const int waitsBeforeRelease = m_Client->GetWaitCount();
    m_Client->ReleaseThreadOwnership();
    EXPECT_TRUE(m_Client->IsThreaded());
    // Handing the device back does not wait: the worker takes it before
    // the commands written after.
    EXPECT_EQ(m_Client->GetWaitCount(), waitsBeforeRelease);
    m_Client->SetViewport(9, 9, 9, 9);
    Flush();
    EXPECT_EQ(m_Device->viewport[0], 9);
    // The worker let go once and took it back once; this thread the same.
    EXPECT_EQ(m_Device->released - releasedBefore, 2);
    EXPECT_EQ(m_Device->acquired - acquiredBefore, 2);
}

TEST_F(ThreadedClientTest, FencesCountInsertedFencesAndAFutureFenceIsRefused)
{
    Start();
    EXPECT_EQ(m_Client->GetNextCPUFence(), 1u);
    const uint32_t fence = m_Client->InsertCPUFence();
    EXPECT_EQ(fence, 1u);
    m_Client->WaitOnCPUFence(fence);
    EXPECT_GE(m_Client->GetWorker().GetCompletedFences(), 1u);
    LogCapture log;
    // One fence was inserted, so the next number is 2 and nothing in the stream will ever complete
    // it. The call has to log and return, since waiting would not end.
    m_Client->WaitOnCPUFence(m_Client->GetNextCPUFence());
    EXPECT_TRUE(log.Contains("CPU fence is invalid or very old!"));
}

TEST_F(ThreadedClientTest, PresentsArePacedAtTheNextFrame)
{
    Start();
    for (int frame = 0; frame < 3; ++frame)
    {
        m_Client->BeginFrame();
        m_Client->EndFrame();
        m_Client->PresentFrame();
    }
    m_Client->BeginFrame();
    // Read without a Flush: the fourth BeginFrame must not return before the third present has
    // been performed.
    EXPECT_EQ(m_Device->presented, 3);
    EXPECT_EQ(m_Client->GetPresentCounter(), 3);
}

TEST_F(ThreadedClientTest, AnIdentifierWithoutReaderStopsTheStreamButNoWaitHangs)
{
    struct Case
    {
        int32_t id;
        const char* message;
    };
    // Each identifier gets its own client, because a worker that is out of step performs nothing
    // more. The message names the refused identifier and the command before it, here the first
    // SetViewport.
    for (const Case& c : {Case{10002, "Gfx command not handled: 10002 (Last command: 10025)"},
                          Case{10166, "Gfx command not handled: 10166 (Last command: 10025)"}})
    {
        SCOPED_TRACE(c.id);
        Start();
        LogCapture log;
        m_Client->SetViewport(1, 1, 1, 1);
        m_Client->WriteCommand(GfxCommandId(c.id));
        // Never performed: the worker stopped at the identifier before it, so the device's
        // viewport still starts with 1 below.
        m_Client->SetViewport(2, 2, 2, 2);
        // Waits return although nothing more is performed.
        Flush();
        EXPECT_TRUE(m_Client->GetWorker().IsOutOfStep());
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        EXPECT_EQ(m_Device->viewport[0], 1);
        // The second BeginFrame would normally wait for the present between the two. That present
        // is never performed, so the wait must end some other way.
        m_Client->BeginFrame();
        m_Client->PresentFrame();
        m_Client->BeginFrame();
        TearDown();
    }
}
