// Lens flares drawn by a camera on Mesa through either GLES device (a real
// ES 2.0 context for the 2.0 device) with "Hidden/Internal-Flare", compared
// with reference images under Tests/Fixtures/Rendering (per-channel
// tolerance 8; regenerate with VELMO_UPDATE_REFERENCES=1 and look at them).
// Both devices match the same references. Four lights on the z = 0 plane,
// seen by a camera at z = -10, show flares of texture layouts 0, 1, 3 and 5
// over a 4 x 4 grid of coloured cells: elements at the source and along the
// line to the centre, rotated or not, zoomed or not, faded or not, in white
// or the light's colour. The flare strength is 0.5 and the fade speed 0.5,
// so the first frame shows every flare half faded in, the second fully.
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/BaseRenderer.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/FlareManager.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDeviceGles/EngineOnGlesTarget.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class FlarePixels : public EngineOnGlesTarget
{
protected:
    enum
    {
        kSize = 64,
    };
    FlarePixels() : EngineOnGlesTarget(kSize) {}
    void SetUp() override
    {
        EngineOnGlesTarget::SetUp();
        if (HasFatalFailure() || !m_Device)
            return;
        m_Settings = Object::Produce<RenderSettings>(kMemBaseObjectId);
        m_Settings->Reset();
        m_Settings->SetFlareStrength(0.5f);
        m_Settings->SetFlareFadeSpeed(0.5f);
        SetManagerInSlot(kRenderSettingsSlot, m_Settings);
        m_Texture = MakeGridTexture();
    }
    void TearDown() override
    {
        if (m_Device)
            SetManagerInSlot(kRenderSettingsSlot, nullptr);
        EngineOnGlesTarget::TearDown();
    }

    // 16 x 16 texels: a 4 x 4 grid of cells, each its own colour (red rises
    // with the column, green with the row, blue on alternate cells), point
    // sampled.
    static Texture2D* MakeGridTexture()
    {
        Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(16, 16, kTexFormatRGBA32, 0, 1));
        texture->GetSettingsForWriting().m_FilterMode = 0;
        uint8_t* p = texture->GetImageDataForWriting();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x, p += 4)
            {
                const int column = x / 4, row = y / 4;
                p[0] = uint8_t(40 + 70 * column);
                p[1] = uint8_t(40 + 70 * row);
                p[2] = uint8_t((column + row) % 2 != 0 ? 230 : 30);
                p[3] = 255;
            }
        texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        return texture;
    }

    FlareDefinition* MakeDefinition(int layout, const std::vector<FlareElement>& elements)
    {
        auto* definition = Object::Produce<FlareDefinition>(kMemBaseObjectId);
        definition->SetTexture(m_Texture);
        definition->SetTextureLayout(layout);
        definition->GetElements() = elements;
        return definition;
    }

    static FlareElement Element(int image, float position, float size, bool rotate, bool zoom, bool fade,
                                bool useLightColor)
    {
        FlareElement e;
        e.imageIndex = image;
        e.position = position;
        e.size = size;
        e.rotate = rotate;
        e.zoom = zoom;
        e.fade = fade;
        e.useLightColor = useLightColor;
        return e;
    }

    void MakeLamp(const Vector3f& position, const ColorRGBAf& color, FlareDefinition* definition)
    {
        Velmo::GameObject* go = MakeTestGameObject("lamp", true);
        go->GetTransform()->SetLocalPosition(position);
        auto* light = static_cast<Light*>(AddComponent(*go, Light::kClassID, nullptr, nullptr));
        light->SetColor(color);
        light->SetFlare(definition->GetInstanceID());
        ASSERT_GE(light->GetFlareHandle(), 0);
    }

    // A camera at z = -10 looking along +z with a 60 degree view and a
    // flare layer, clearing black.
    void MakeCamera()
    {
        Velmo::GameObject* go = MakeTestGameObject("camera", true);
        go->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
        auto* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        camera->SetFov(60);
        camera->SetNear(0.3f);
        camera->SetFar(100);
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        camera->SetTargetBuffers(nullptr, 1, &m_Color, m_Depth);
        AddComponent(*go, FlareLayer::kClassID, nullptr, nullptr);
    }

    std::vector<uint8_t> Render()
    {
        Renderer::UpdateQueuedRenderers();
        RenderAllCameras();
        return ReadTarget(true);
    }

    RenderSettings* m_Settings = nullptr;
    Texture2D* m_Texture = nullptr;
};

TEST_P(FlarePixels, EachTextureLayoutWithRotateZoomFadeAndLightColour)
{
    MakeCamera();
    // Layout 0: the large image, then image 1 rotated half way to the centre.
    MakeLamp(Vector3f(-3, 2.5f, 0), ColorRGBAf(1, 1, 1, 1),
             MakeDefinition(0, {Element(0, 0, 12, false, true, true, false),
                                Element(1, 0.5f, 8, true, true, true, false)}));
    // Layout 1: the wide image in an orange light's colour, then image 3
    // neither zoomed nor faded.
    MakeLamp(Vector3f(3, 2.5f, 0), ColorRGBAf(1, 0.5f, 0.1f, 1),
             MakeDefinition(1, {Element(0, 0, 12, false, true, true, true),
                                Element(3, 0.6f, 8, false, false, false, false)}));
    // Layout 3 (a 2 x 2 grid): image 3 rotated at the source.
    MakeLamp(Vector3f(-3, -2.5f, 0), ColorRGBAf(1, 1, 1, 1),
             MakeDefinition(3, {Element(3, 0, 12, true, true, true, false)}));
    // Layout 5 (four columns): image 5 at the source and image 2 beyond the
    // centre, in a blue light's colour.
    MakeLamp(Vector3f(3, -2.5f, 0), ColorRGBAf(0.3f, 0.5f, 1, 1),
             MakeDefinition(5, {Element(5, 0, 12, false, true, true, true),
                                Element(2, 1.3f, 8, false, true, true, true)}));
    EXPECT_TRUE(MatchesReferenceImage("Rendering/flares-half-faded.png", Render().data(), kSize, kSize, 8));
    EXPECT_TRUE(MatchesReferenceImage("Rendering/flares.png", Render().data(), kSize, kSize, 8));
}

INSTANTIATE_TEST_SUITE_P(BothDevices, FlarePixels, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
