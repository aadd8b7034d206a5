// The pool of GL buffers of the OpenGL ES 3.0 back end, on a real context:
// which free buffer a request gets, when handed-back buffers become
// reusable, when idle ones are deleted, and invalid bindings.
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES/RenderSurfaceGLES30.h"
#include "Tests/Runtime/GfxDeviceGles/GlesContextFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
class DataBufferPoolOnMesa : public GlesContextFixture
{
protected:
    // A free buffer of the size, drawn at the given frame.
    DataBufferGLES30* MakeFree(int size, int binding, uint32_t renderedFrame)
    {
        DataBufferGLES30* b = new DataBufferGLES30(m_Pool, size, binding);
        b->renderedFrame = renderedFrame;
        return b;
    }
    void AdvanceTo(uint32_t frame)
    {
        while (m_Pool.GetFrame() < frame)
            m_Pool.AdvanceFrame();
    }

    DataBufferPoolGLES30 m_Pool;
};

TEST_F(DataBufferPoolOnMesa, AcquireTakesTheSmallestFreeBufferUnderTwiceTheRequest)
{
    AdvanceTo(5);
    DataBufferGLES30* b150 = MakeFree(150, 1, 0);
    DataBufferGLES30* b250 = MakeFree(250, 1, 0);
    b250->Release();
    b150->Release();
    EXPECT_EQ(2u, m_Pool.GetFreeCount(1));
    EXPECT_EQ(b150, m_Pool.Acquire(100, 1));
    // 250 is not under twice 100: a new buffer, and the 250 stays.
    DataBufferGLES30* fresh = m_Pool.Acquire(100, 1);
    EXPECT_NE(b250, fresh);
    EXPECT_EQ(100, fresh->size);
    EXPECT_EQ(1u, m_Pool.GetFreeCount(1));
    // Exactly twice is not reused either; another binding never is.
    DataBufferGLES30* b200 = MakeFree(200, 1, 0);
    b200->Release();
    DataBufferGLES30* other = m_Pool.Acquire(100, 1);
    EXPECT_NE(b200, other);
    DataBufferGLES30* otherBinding = m_Pool.Acquire(200, 3);
    EXPECT_NE(b250, otherBinding);
    // A request of 0 bytes never reuses.
    DataBufferGLES30* zero = m_Pool.Acquire(0, 1);
    EXPECT_EQ(0, zero->size);
    for (DataBufferGLES30* b : {b150, fresh, other, otherBinding, zero})
        delete b;
}

TEST_F(DataBufferPoolOnMesa, HandedBackBuffersWaitWhileTheGPUMayReadThem)
{
    AdvanceTo(3);
    DataBufferGLES30* drawn = m_Pool.Acquire(64, 1);
    drawn->RecordRender();
    EXPECT_TRUE(drawn->IsInFlight());
    drawn->Release(); // frame F
    EXPECT_EQ(1u, m_Pool.GetPendingCount());
    m_Pool.AdvanceFrame(); // F + 1: still pending
    EXPECT_EQ(1u, m_Pool.GetPendingCount());
    m_Pool.AdvanceFrame(); // F + 2: free
    EXPECT_EQ(0u, m_Pool.GetPendingCount());
    EXPECT_EQ(1u, m_Pool.GetFreeCount(1));
    EXPECT_EQ(drawn, m_Pool.Acquire(64, 1));
    // Never drawn: free at once.
    drawn->renderedFrame = 0;
    drawn->Release();
    EXPECT_EQ(1u, m_Pool.GetFreeCount(1));
}

TEST_F(DataBufferPoolOnMesa, IdleBuffersAreDeletedBigOnesSooner)
{
    // Trimming runs every tenth frame; on frame 60 the ages are 9 (big), 58
    // and 59 (small).
    AdvanceTo(2);
    MakeFree(1000, 0, 2)->Release();
    MakeFree(1000, 0, 1)->Release();
    AdvanceTo(51);
    MakeFree(400000, 0, 51)->Release();
    AdvanceTo(59);
    EXPECT_EQ(3u, m_Pool.GetFreeCount(0));
    AdvanceTo(60);
    ASSERT_EQ(1u, m_Pool.GetFreeCount(0));
    DataBufferGLES30* survivor = m_Pool.Acquire(1000, 0);
    EXPECT_EQ(2u, survivor->renderedFrame);
    delete survivor;
}

// A device going away empties the pool while its context is current; a
// buffer still held then comes back naming an object of a context that is
// gone, whose name the next context hands out again: it is dropped.
TEST_F(DataBufferPoolOnMesa, BuffersOfADeviceThatWentAwayAreNeverHandedToTheNext)
{
    AdvanceTo(3); // nothing drawn in the last two frames: handed back, free at once
    DataBufferGLES30* drawn = m_Pool.Acquire(32, kDataBufferStaticIndices);
    drawn->RecordRender();
    drawn->Release();
    ASSERT_EQ(1u, m_Pool.GetPendingCount());
    DataBufferGLES30* pooled = m_Pool.Acquire(64, kDataBufferDynamicVertices);
    DataBufferGLES30* held = m_Pool.Acquire(64, kDataBufferDynamicVertices);
    pooled->RecreateStorage(64);
    const GLuint pooledName = pooled->name;
    pooled->Release();
    ASSERT_EQ(1u, m_Pool.GetFreeCount(kDataBufferDynamicVertices));

    m_Pool.ReleaseAll();
    EXPECT_EQ(0u, m_Pool.GetFreeCount(kDataBufferDynamicVertices));
    EXPECT_EQ(0u, m_Pool.GetPendingCount()) << "waiting buffers go too";
    EXPECT_FALSE(glIsBuffer(pooledName)) << "deleted in the context that made it";
    held->Release();
    EXPECT_EQ(0u, m_Pool.GetFreeCount(kDataBufferDynamicVertices));
    EXPECT_EQ(0u, m_Pool.GetPendingCount());

    DataBufferGLES30* next = m_Pool.Acquire(64, kDataBufferDynamicVertices);
    EXPECT_NE(nullptr, next);
    next->Release();
    EXPECT_EQ(1u, m_Pool.GetFreeCount(kDataBufferDynamicVertices)) << "the new generation pools again";

    // A context loss forgets the pooled buffers; held ones are dropped too.
    DataBufferGLES30* heldOverLoss = m_Pool.Acquire(8, kDataBufferStaticIndices);
    m_Pool.ForgetAll();
    heldOverLoss->Release();
    EXPECT_EQ(0u, m_Pool.GetFreeCount(kDataBufferStaticIndices));
    EXPECT_EQ(0u, m_Pool.GetFreeCount(kDataBufferDynamicVertices));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(DataBufferPoolOnMesa, UploadsSpecifyStorageOnceAndInvalidBindingsFallBack)
{
    DataBufferGLES30* buffer = m_Pool.Acquire(16, kDataBufferStaticVertices);
    const uint8_t bytes[16] = {1, 2, 3};
    EXPECT_FALSE(buffer->hasStorage);
    buffer->Upload(4, 8, bytes); // partial: empty storage of the size first
    EXPECT_TRUE(buffer->hasStorage);
    EXPECT_EQ(16, buffer->size);
    buffer->EnsureStorage(64);
    EXPECT_EQ(64, buffer->size);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    delete buffer;

    LogCapture log;
    DataBufferGLES30* invalid = m_Pool.Acquire(16, 7);
    EXPECT_TRUE(log.Contains("ERROR: Invalid DataBufferGLES30 binding: 7"));
    EXPECT_TRUE(log.Contains("ERROR: Invalid DataBufferGLES30 usage: 7"));
    EXPECT_EQ(GLenum(GL_COPY_WRITE_BUFFER), invalid->target);
    invalid->Upload(0, 16, bytes);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    delete invalid;
}

// Every buffer with storage is one record of graphics memory, and deleting it
// takes the record away, also after a context loss, so devices made one after
// another in one process leave nothing registered.
TEST_F(DataBufferPoolOnMesa, StorageIsRegisteredUntilTheBufferIsDeleted)
{
    const size_t before = GetRegisteredGfxAllocationCount();
    const uint64_t bytesBefore = GetRegisteredGfxBytes();
    DataBufferGLES30* buffer = m_Pool.Acquire(48, kDataBufferStaticVertices);
    EXPECT_EQ(before, GetRegisteredGfxAllocationCount()) << "no storage yet";
    buffer->RecreateStorage(48);
    buffer->RecreateStorage(96);
    EXPECT_EQ(before + 1, GetRegisteredGfxAllocationCount());
    EXPECT_EQ(bytesBefore + 96, GetRegisteredGfxBytes());
    delete buffer;
    EXPECT_EQ(before, GetRegisteredGfxAllocationCount());

    DataBufferGLES30* lost = m_Pool.Acquire(32, kDataBufferStaticIndices);
    lost->RecreateStorage(32);
    m_Pool.ForgetAll();
    lost->Release();
    EXPECT_EQ(before, GetRegisteredGfxAllocationCount());
    EXPECT_EQ(bytesBefore, GetRegisteredGfxBytes());
}

TEST(RenderTargetFormatsGLES3, TablesAndFallbacks)
{
    struct Case
    {
        int format;
        uint32_t color;
    } colors[] = {{0, GL_RGBA8}, {1, 0},        {2, GL_RGBA16F}, {4, GL_RGB565}, {9, GL_R11F_G11F_B10F},
                  {16, GL_R8},   {19, GL_R32I}, {20, GL_RGBA8},  {-1, GL_RGBA8}};
    for (const Case& c : colors)
        EXPECT_EQ(c.color, GetColorRenderTargetFormatGLES3(c.format)) << c.format;
    EXPECT_EQ(uint32_t(GL_STENCIL_INDEX8), GetDepthRenderTargetFormatGLES3(0));
    EXPECT_EQ(uint32_t(GL_DEPTH24_STENCIL8), GetDepthRenderTargetFormatGLES3(1));
    EXPECT_EQ(0u, GetDepthRenderTargetFormatGLES3(3));
    EXPECT_EQ(uint32_t(GL_DEPTH_COMPONENT24), GetShadowMapFormatGLES3(2));
    EXPECT_EQ(0u, GetShadowMapFormatGLES3(0));
    struct Pair
    {
        uint32_t internal, format, type;
    } pairs[] = {{GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
                 {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
                 {GL_RG16UI, GL_RG_INTEGER, GL_UNSIGNED_SHORT},
                 {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT},
                 {0x1234, 0, 0}};
    for (const Pair& p : pairs)
    {
        uint32_t format = 1, type = 1;
        GetGLFormatAndType(p.internal, &format, &type);
        EXPECT_EQ(p.format, format) << p.internal;
        EXPECT_EQ(p.type, type) << p.internal;
    }
}
} // namespace
