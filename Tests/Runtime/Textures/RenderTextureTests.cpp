// Render textures and the temporary pool against the recording device.
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"
#include "Runtime/Textures/TextureRegistration.h"
#include "Tests/Runtime/Textures/TextureTestFixture.h"

#include <string>

namespace
{
// Applies the settings before anything exists on the device, because several setters refuse once
// the texture is created. Creation is left to the test, through Create or by making the texture
// active. In the cases below, dimension 3 asks for a volume texture and 4 for a cube map.
RenderTexture* MakeRenderTexture(int width, int height, int dimension = 2, int format = 0)
{
    RenderTexture* rt = Object::Produce<RenderTexture>(kMemTexture);
    rt->Reset();
    rt->SetWidth(width);
    rt->SetHeight(height);
    rt->SetDimension(dimension);
    rt->SetColorFormat(format);
    return rt;
}
} // namespace

TEST_F(TextureTest, RenderTextureCreationChecksSizeShapeAndFormat)
{
    struct Case
    {
        int width, height, dimension, format;
        const char* message; // null: created
        int createdWidth, createdHeight;
    };
    // An oversized request can end in two ways: 4096 x 2048 succeeds at half size with its 2:1
    // shape kept, while 3000 x 3000 is refused. The created sizes are therefore stated apart from
    // the requested ones.
    const Case cases[] = {
        {256, 128, 2, 0, nullptr, 256, 128},
        {4096, 2048, 2, 0, nullptr, 2048, 1024},
        {3000, 3000, 2, 0, "RenderTexture.Create failed: requested size is too large.", 0, 0},
        {0, 16, 2, 0, "RenderTexture.Create failed: width & height must be larger than 0", 0, 0},
        {256, 128, 4, 0,
         "RenderTexture.Create failed: cube maps must be power of two and width must match height", 0, 0},
        {64, 64, 4, 1, "RenderTexture.Create failed: cubemap not supported.", 0, 0},
        {64, 64, 3, 0, "RenderTexture.Create failed: volume texture not supported.", 0, 0},
        {64, 64, 2, 20, "RenderTexture.Create failed: format unsupported.", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " dim " << c.dimension);
        RenderTexture* rt = MakeRenderTexture(c.width, c.height, c.dimension, c.format);
        // Declared inside the loop so that each case sees its own messages; a created texture must
        // log nothing at all.
        LogCapture log;
        const bool created = rt->Create();
        EXPECT_EQ(created, c.message == nullptr) << log.Text();
        if (c.message != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.message)) << log.Text();
            EXPECT_FALSE(rt->IsCreated());
            continue;
        }
        EXPECT_TRUE(log.Entries().empty()) << log.Text();
        EXPECT_EQ(rt->GetWidth(), c.createdWidth);
        EXPECT_EQ(rt->GetHeight(), c.createdHeight);
        EXPECT_EQ(rt->GetColorSurface()->width, c.createdWidth);
        EXPECT_GT(RenderTexture::GetTotalMemory(), 0);
        // The memory total is shared by all render textures, so each created one is released
        // before the next case. The zero check after the loop then also shows that the refused
        // cases added nothing.
        rt->Release();
    }
    EXPECT_EQ(RenderTexture::GetTotalMemory(), 0);

    (*m_Device)->refuseSurfaces = true;
    // Size, shape and format are the same kind that passed above, so this failure comes from the
    // device refusing the surfaces. The total must still be zero afterwards.
    RenderTexture* refused = MakeRenderTexture(64, 64);
    LogCapture log;
    EXPECT_FALSE(refused->Create());
    EXPECT_TRUE(log.Contains("RenderTexture.Create failed"));
    EXPECT_EQ(RenderTexture::GetTotalMemory(), 0);
}

TEST_F(TextureTest, RenderTextureDepthFormatWithoutBufferGetsSixteenBits)
{
    // Turns on the capability for depth textures, so that the missing depth buffer is what Create
    // has to deal with.
    gGraphicsCaps.hasNativeDepthTexture = true;
    RenderTexture* rt = MakeRenderTexture(64, 64, 2, kRTFormatDepth);
    rt->SetDepthFormat(RenderTexture::kDepthNone);
    LogCapture log;
    // Asking for the depth format with no depth bits is corrected, not refused: Create succeeds,
    // logs the change and stores the new depth format in the texture.
    ASSERT_TRUE(rt->Create());
    EXPECT_TRUE(log.Contains("Changing to a 16 bit depth buffer."));
    EXPECT_EQ(rt->GetDepthFormat(), RenderTexture::kDepth16);
}

TEST_F(TextureTest, RenderTextureSettersRefuseOnceCreated)
{
    RenderTexture* rt = MakeRenderTexture(64, 64);
    LogCapture log;
    // Refused for its value, not its timing, as the texture is not created yet.
    rt->SetAntiAliasing(3);
    EXPECT_TRUE(log.Contains("Invalid antiAliasing value (must be 1, 2, 4 or 8)"));
    ASSERT_TRUE(rt->Create());
    log.Clear();
    // Both calls repeat the value already in force, which is accepted silently even on a created
    // texture.
    rt->SetAntiAliasing(1);
    rt->SetDimension(2);
    EXPECT_TRUE(log.Entries().empty());
    // Unlike the two setters above, this one complains even though the width stays 64.
    rt->SetWidth(64);
    EXPECT_TRUE(log.Contains("Resizing of render texture that is loaded not supported!"));
    rt->SetAntiAliasing(4);
    EXPECT_TRUE(log.Contains("Setting anti-aliasing of already created render texture is not supported!"));
    rt->SetColorFormat(2);
    EXPECT_TRUE(log.Contains("Changing format of render texture that is loaded not supported!"));
    // The refused format change must leave the old value in place, not merely log.
    EXPECT_EQ(rt->GetColorFormat(), 0);
}

TEST_F(TextureTest, ActiveRenderTextureSwitchesTargetsAndViewport)
{
    RenderTexture* rt = MakeRenderTexture(32, 16);
    // No Create call is needed first: making the texture active creates it. The result is true
    // because the target changed.
    ASSERT_TRUE(SetActiveRenderTexture(rt, 0, -1, 0));
    EXPECT_EQ(GetActiveRenderTexture(), rt);
    EXPECT_EQ((*m_Device)->activeColor[0], rt->GetColorSurface());
    int viewport[4];
    (*m_Device)->GetViewport(viewport);
    // Elements 2 and 3 hold width and height; the viewport now covers the whole 32 x 16 target.
    EXPECT_EQ(viewport[2], 32);
    EXPECT_EQ(viewport[3], 16);
    (*m_Device)->SetViewport(1, 2, 3, 4);
    // Activating the target that is already active returns false and leaves the viewport alone.
    // The width set just before is 3; a reset would bring back 32.
    EXPECT_FALSE(SetActiveRenderTexture(rt, 0, -1, 0));
    (*m_Device)->GetViewport(viewport);
    EXPECT_EQ(viewport[2], 3);

    LogCapture log;
    // Releasing the active texture is allowed but logged, and the active target falls back to null
    // so that nothing keeps pointing at released surfaces.
    rt->Release();
    EXPECT_TRUE(log.Contains("Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_EQ(GetActiveRenderTexture(), nullptr);

    // Clipping the left edge turns x -10, width 100 into x 0, width 90. That is still wider than
    // the texture, so 32 x 16 is what gets grabbed.
    rt->GrabScreenPixels(-10, 0, 100, 50);
    ASSERT_EQ((*m_Device)->grabs.size(), 1u);
    EXPECT_EQ((*m_Device)->grabs[0].x, 0);
    EXPECT_EQ((*m_Device)->grabs[0].width, 32); // limited to the texture
    EXPECT_EQ((*m_Device)->grabs[0].height, 16);
}

TEST_F(TextureTest, ADeviceReloadReleasesEveryRenderTextureOnlyWhenAsked)
{
    // The device reaches the textures through the hooks their registration
    // installs, as the engine's start-up runs it.
    PlayerServices services;
    RegisterTextures(services);
    // Render textures join the engine's list as they awake.
    RenderTexture* target = MakeRenderTexture(32, 16);
    target->AwakeAfterLoad(0);
    RenderTexture* other = MakeRenderTexture(8, 8);
    other->AwakeAfterLoad(0);
    ASSERT_TRUE(other->Create());
    // Creates target as a side effect, so both textures exist before the reload: one created by
    // use, the other by Create.
    ASSERT_TRUE(SetActiveRenderTexture(target, 0, -1, 0));

    // Reloading only shaders leaves the render textures alone.
    GfxDevice::ReloadGraphicsResources(GfxDevice::kReloadShaders);
    EXPECT_TRUE(target->IsCreated());
    EXPECT_TRUE(other->IsCreated());
    EXPECT_EQ(GetActiveRenderTexture(), target);

    GfxDevice::ReloadGraphicsResources(GfxDevice::kReloadRenderTextures);
    EXPECT_FALSE(target->IsCreated());
    EXPECT_FALSE(other->IsCreated());
    // The reload must also drop the active target, or it would still name a texture whose surfaces
    // are gone.
    EXPECT_EQ(GetActiveRenderTexture(), nullptr);
    EXPECT_EQ(RenderTexture::GetTotalMemory(), 0);
    // Made anew when next used.
    EXPECT_TRUE(SetActiveRenderTexture(target, 0, -1, 0));
    EXPECT_TRUE(target->IsCreated());
    // The active target is kept outside this test, so it is cleared before the test ends.
    SetActiveRenderTexture(nullptr, 0, -1, 0);
}

TEST_F(TextureTest, GrabScreenPixelsClipsANegativeOrigin)
{
    RenderTexture* rt = MakeRenderTexture(128, 64);
    // The right edge stays at -10 + 100 = 90, so moving the origin to 0 shortens the width to 90.
    // The texture is 128 x 64, so its own size limits nothing here.
    rt->GrabScreenPixels(-10, 0, 100, 50);
    ASSERT_EQ((*m_Device)->grabs.size(), 1u);
    EXPECT_EQ((*m_Device)->grabs[0].x, 0);
    EXPECT_EQ((*m_Device)->grabs[0].y, 0);
    EXPECT_EQ((*m_Device)->grabs[0].width, 90);
    EXPECT_EQ((*m_Device)->grabs[0].height, 50);
}

namespace
{
bool g_HasCamera = false;
// Fills in the size even when it reports no camera, so a caller that ignored the result would
// wrongly get 640 x 480.
bool CameraRect(int& width, int& height)
{
    width = 640;
    height = 480;
    return g_HasCamera;
}
} // namespace

TEST_F(TextureTest, TemporaryPoolReusesMatchingTexturesAndCollectsOldOnes)
{
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    ASSERT_NE(pool, nullptr);
    RenderTexture* first = pool->GetTemporary(64, 64, 2, 0, 0, 0, 1);
    RenderTexture* second = pool->GetTemporary(64, 64, 2, 0, 0, 0, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first, second);
    EXPECT_STREQ(first->GetName(), "TempBuffer 1");
    EXPECT_STREQ(second->GetName(), "TempBuffer 2");

    pool->ReleaseTemporary(first);
    // An identical request gets the released object itself back, not an equal new one.
    EXPECT_EQ(pool->GetTemporary(64, 64, 2, 0, 0, 0, 1), first);
    pool->ReleaseTemporary(first);
    // The last argument is the anti-aliasing level. first is free again, but with 1 against 2 it
    // does not match, so another texture is handed out.
    RenderTexture* other = pool->GetTemporary(64, 64, 2, 0, 0, 0, 2);
    EXPECT_NE(other, first);

    LogCapture log;
    pool->ReleaseTemporary(second);
    // The first release already took the texture off the handed-out list, so the second is logged
    // and must not add it to the free ones twice.
    pool->ReleaseTemporary(second);
    EXPECT_TRUE(log.Contains("Attempting to release RenderTexture that were not gotten as a temp buffer"));

    // first and second are free; other is still handed out.
    const InstanceID firstID = first->GetInstanceID();
    // The age limit is inclusive: a free texture outlives fifteen collections with a limit of 15
    // and goes at the sixteenth.
    for (int frame = 0; frame < 15; ++frame)
        pool->GarbageCollect(15);
    EXPECT_NE(Object::FindLoadedObject(firstID), nullptr);
    pool->GarbageCollect(15);
    EXPECT_EQ(Object::FindLoadedObject(firstID), nullptr);
    EXPECT_EQ(pool->GetFreeCount(), 0u);
    EXPECT_EQ(pool->GetHandedOutCount(), 1u);
}

TEST_F(TextureTest, TemporaryPoolRefusesBadRequestsAndSizesFromTheCamera)
{
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    // A cube map needs equal sides, and the next request fails on its anti-aliasing level of 3.
    EXPECT_EQ(pool->GetTemporary(64, 32, 0, 0, TemporaryRenderTexturePool::kCubeMap, 0, 1), nullptr);
    EXPECT_EQ(pool->GetTemporary(64, 64, 0, 0, 0, 0, 3), nullptr);
    // Negative sizes are worked out from the camera, so this fails while no query is installed,
    // and again below while the query reports no camera.
    EXPECT_EQ(pool->GetTemporary(-2, -2, 0, 0, 0, 0, 1), nullptr);
    SetCurrentCameraPixelRectQuery(&CameraRect);
    EXPECT_EQ(pool->GetTemporary(-2, -2, 0, 0, 0, 0, 1), nullptr);
    g_HasCamera = true;
    // -2 means the camera size divided by 2: 640 x 480 gives 320 x 240.
    RenderTexture* half = pool->GetTemporary(-2, -2, 0, 0, 0, 0, 1);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->GetWidth(), 320);
    EXPECT_EQ(half->GetHeight(), 240);
    // A height of 0 takes the full camera size for both sides; the 16 passed as width is not used.
    RenderTexture* full = pool->GetTemporary(16, 0, 0, 0, 0, 0, 1);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetWidth(), 640);
    // The query and its flag outlive the test, so both are put back.
    g_HasCamera = false;
    SetCurrentCameraPixelRectQuery(nullptr);

    // A level load drops every free temporary; handed-out ones stay.
    pool->ReleaseTemporary(half);
    const InstanceID halfID = half->GetInstanceID();
    pool->GarbageCollect(0);
    EXPECT_EQ(Object::FindLoadedObject(halfID), nullptr);
    EXPECT_NE(Object::FindLoadedObject(full->GetInstanceID()), nullptr);
}

TEST_F(TextureTest, RenderTextureBoundAsAGlobalShaderTexture)
{
    // Creates the global sheet if there is none, and remembers that, so that a sheet made
    // elsewhere is not destroyed at the end.
    const bool made = GetGlobalPropertySheet() == nullptr;
    if (made)
        CreateGlobalPropertySheet();
    RenderTexture* rt = MakeRenderTexture(32, 32);
    SetGlobalShaderTexture(rt, "_GrabTexture");
    Vexil::TexEnv* env =
        GetGlobalPropertySheet()->GetTexEnv(FastPropertyName(VexilPropertyNameToID("_GrabTexture")));
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->GetTexture(), rt);
    EXPECT_EQ(env->GetTextureID(), rt->GetTextureID());
    // Binding by name gives the slot neutral values: scale 1, offset 0, no matrix name and an
    // identity matrix, of which the first two elements are checked.
    EXPECT_EQ(env->GetScaleX(), 1.0f);
    EXPECT_EQ(env->GetOffsetY(), 0.0f);
    EXPECT_FALSE(env->GetMatrixName().IsValid());
    EXPECT_EQ(env->GetOwnMatrix()[0], 1.0f);
    EXPECT_EQ(env->GetOwnMatrix()[1], 0.0f);
    // The texture going away leaves the slot empty.
    Object::Delete(rt);
    EXPECT_EQ(env->GetTexture(), nullptr);
    // env belongs to the sheet, so the sheet may go only after the last look at env.
    if (made)
        DestroyGlobalPropertySheet();
}
