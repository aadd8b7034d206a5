// Screen-space shadow blur on both OpenGL ES devices: a collected shadow
// texture (black left half, white right half) filtered with the built-in
// blur shaders softens the edge; without a shader the collected texture
// comes back as it is; the filter radius grows with the screen.
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/Shadows.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"
#include "Tests/Runtime/GfxDeviceGles/EngineOnGlesTarget.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

namespace
{
// Each device test takes a half-black, half-white texture from Collected(), passes it through the
// blur and reads one row back with MiddleRow(). Collected() also sets the current camera and
// viewport, so it has to run before the blur. The textures come from the shared temporary pool,
// whose handed-out count shows who still owns one, and each test releases the texture it ends up
// with.
class ShadowBlurOnEachDevice : public EngineOnGlesTarget
{
protected:
    enum
    {
        kSize = 32,
    };
    ShadowBlurOnEachDevice() : EngineOnGlesTarget(kSize) {}

    // The collected shadows: black on the left, white on the right.
    RenderTexture* Collected()
    {
        // The blur's target has the current camera's size.
        Velmo::GameObject* go = MakeTestGameObject("camera", true);
        auto* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        camera->SetTargetBuffers(nullptr, 1, &m_Color, m_Depth);
        GetCameraRegistry().SetCurrentCamera(camera);
        const int viewport[4] = {0, 0, kSize, kSize};
        GetCameraRegistry().SetCurrentViewport(viewport);
        RenderTexture* rt = GetTemporaryRenderTexturePool()->GetTemporary(kSize, kSize, 0, 0, 0, 1, 1);
        // EXPECT rather than ASSERT, as a fatal assertion can't be used in a function that returns
        // a value.
        EXPECT_TRUE(SetActiveRenderTexture(rt, 0, -1, 0));
        const float white[4] = {1, 1, 1, 1};
        GraphicsHelper::Clear(7, white, 1.0f, 0);
        // Limits the second clear to columns 0 to 15, so the white of the first one survives from
        // column 16 on.
        m_Device->SetScissorRect(0, 0, kSize / 2, kSize);
        const float black[4] = {0, 0, 0, 1};
        GraphicsHelper::Clear(1, black, 1.0f, 0);
        // Left on, the scissor would also cut later drawing down to the left half.
        m_Device->DisableScissor();
        return rt;
    }

    // Red channel of the middle row of a texture.
    std::vector<int> MiddleRow(RenderTexture* rt)
    {
        // Makes rt the active target for the capture and leaves it active afterwards.
        SetActiveRenderTexture(rt, 0, -1, 0);
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
        std::vector<int> row;
        for (int x = 0; x < kSize; ++x)
            row.push_back(pixels[(size_t(kSize / 2) * kSize + size_t(x)) * 4]);
        return row;
    }
};

TEST_P(ShadowBlurOnEachDevice, TheBuiltInBlurSoftensTheShadowEdge)
{
    TemporaryRenderTexturePool& pool = *GetTemporaryRenderTexturePool();
    RenderTexture* collected = Collected();
    LogCapture log;
    // On success the blur releases its input, so from here on the old pointer is only compared,
    // never read.
    RenderTexture* blurred = BlurScreenSpaceShadows(collected, 2, 100.0f, 4.0f, 1.0f);
    EXPECT_EQ(log.Text(), "");
    ASSERT_NE(blurred, nullptr);
    EXPECT_NE(blurred, collected) << "a new texture comes back";
    EXPECT_EQ(pool.GetHandedOutCount(), 1u) << "the collected texture went back to the pool";
    const std::vector<int> row = MiddleRow(blurred);
    EXPECT_LT(row[2], 10) << "deep in the shadow";
    EXPECT_GT(row[kSize - 3], 245) << "well out of it";
    int between = 0;
    // The edge lies between columns 15 and 16; this counts the grey pixels in columns 13 to 18,
    // each comparison adding 0 or 1.
    for (int x = kSize / 2 - 3; x <= kSize / 2 + 2; ++x)
        between += row[size_t(x)] > 20 && row[size_t(x)] < 235;
    EXPECT_GE(between, 2) << "the edge is soft";
    pool.ReleaseTemporary(blurred);
}

TEST_P(ShadowBlurOnEachDevice, WithoutABlurShaderTheCollectedShadowsComeBackUnfiltered)
{
    TemporaryRenderTexturePool& pool = *GetTemporaryRenderTexturePool();
    RenderTexture* collected = Collected();
    // With no shader the same pointer comes back and stays handed out, so there is one texture to
    // release.
    EXPECT_EQ(BlurScreenSpaceShadowsWith(collected, nullptr, nullptr, 100.0f, 4.0f, 1.0f), collected);
    EXPECT_EQ(pool.GetHandedOutCount(), 1u);
    const std::vector<int> row = MiddleRow(collected);
    // Columns 15 and 16 keep their exact values, so the step is still one pixel sharp.
    EXPECT_EQ(row[kSize / 2 - 1], 0);
    EXPECT_EQ(row[kSize / 2], 255);
    pool.ReleaseTemporary(collected);
}

TEST(ShadowBlurScale, FollowsTheScreenSizeBetweenOneAndTwo)
{
    EXPECT_FLOAT_EQ(ScreenSpaceShadowBlurScale(320, 240), 1.0f);
    EXPECT_FLOAT_EQ(ScreenSpaceShadowBlurScale(640, 480), 1.0f);
    // The height is that of the 640 x 480 case, so width alone can raise the scale: 960 / 640 =
    // 1.5.
    EXPECT_FLOAT_EQ(ScreenSpaceShadowBlurScale(960, 480), 1.5f);
    EXPECT_FLOAT_EQ(ScreenSpaceShadowBlurScale(1280, 960), 2.0f);
    // Four times 640 in width, yet the scale stays at its upper limit of 2.
    EXPECT_FLOAT_EQ(ScreenSpaceShadowBlurScale(2560, 1440), 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Devices, ShadowBlurOnEachDevice, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
