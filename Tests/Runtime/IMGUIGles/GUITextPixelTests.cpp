// A camera's GUI layer drawing legacy texts after its image, on Mesa through
// either GLES device (a real ES 2.0 context for the 2.0 device), compared
// with Tests/Fixtures/IMGUI/guitext.png (per-channel tolerance 8; regenerate
// with VELMO_UPDATE_REFERENCES=1 and look at it). A yellow text at z 1 under
// a red one at z 2 shifted by a few pixels, a centred text whose position is
// its middle, a text positioned in viewport units with a pixel offset, and a
// text on a layer the camera does not draw.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/IMGUI/FontEngine.h"
#include "Runtime/IMGUI/GUIElements.h"
#include "Runtime/IMGUI/TextMeshCache.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDeviceGles/EngineOnGlesTarget.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestGameObjects.h"
#include "tools/SerializedFileWriter/FontFileWriter.h"

#include <string>

namespace
{
class GUITextPixels : public EngineOnGlesTarget
{
protected:
    enum
    {
        kSize = 64,
    };
    GUITextPixels() : EngineOnGlesTarget(kSize) {}
    void SetUp() override
    {
        EngineOnGlesTarget::SetUp();
        if (HasFatalFailure() || !m_Device)
            return;
        FlushTextMeshCache();
        DynamicFontSource source;
        source.name = "Liberation Sans";
        std::string bytes;
        ASSERT_TRUE(
            ReadFileToString(bytes, "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"));
        source.data.assign(bytes.begin(), bytes.end());
        source.fontSize = 12;
        std::string error;
        m_Font = CreateDynamicFontForWriting(source, error);
        ASSERT_NE(m_Font, nullptr) << error;
        Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
        texture->Reset();
        m_Font->SetTexture(texture);
        m_Font->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        Shader* shader = GetBuiltinShaderResource("Font.shader");
        ASSERT_NE(shader, nullptr);
        m_Font->SetMaterial(Material::CreateWithShader(shader, 0));
    }
    void TearDown() override
    {
        if (m_Device)
            FlushTextMeshCache();
        EngineOnGlesTarget::TearDown();
    }
    Camera* MakeCamera()
    {
        Velmo::GameObject* go = MakeTestGameObject("camera", true);
        auto* camera = static_cast<Camera*>(AddComponent(*go, Camera::kClassID, nullptr, nullptr));
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.3f, 1));
        camera->SetTargetBuffers(nullptr, 1, &m_Color, m_Depth);
        camera->SetCullingMask(~(1u << 3));
        AddComponent(*go, GUILayer::kClassID, nullptr, nullptr);
        return camera;
    }
    GUIText* MakeText(const char* text, const Vector3f& position, ColorRGBA32 color, int layer = 0)
    {
        Velmo::GameObject* go = MakeTestGameObject(text, false);
        go->SetLayer(layer);
        go->GetTransform()->SetLocalPosition(position);
        auto* t = static_cast<GUIText*>(AddComponent(*go, GUIText::kClassID, nullptr, nullptr));
        t->SetText(text);
        t->SetFont(m_Font);
        t->SetColor(color);
        go->Activate();
        return t;
    }
    Font* m_Font = nullptr;
};

TEST_P(GUITextPixels, TextsOverTheCamerasImageInZOrder)
{
    LogCapture log;
    MakeCamera();
    // Made in the reverse of their drawing order: z decides.
    MakeText("Hi", Vector3f(0.1f, 0.95f, 2), ColorRGBA32(255, 60, 60, 255))->SetPixelOffset(Vector2f(3, -2));
    MakeText("Hi", Vector3f(0.1f, 0.95f, 1), ColorRGBA32(255, 255, 60, 255));
    GUIText* centred = MakeText("mid", Vector3f(0.5f, 0.6f, 0), ColorRGBA32(255, 255, 255, 255));
    centred->SetAlignment(1);
    centred->SetAnchor(1);
    MakeText("off", Vector3f(0.1f, 0.3f, 0), ColorRGBA32(60, 255, 60, 255))->SetPixelOffset(Vector2f(20, 0));
    MakeText("hidden", Vector3f(0.1f, 0.15f, 0), ColorRGBA32(255, 255, 255, 255), 3);
    Renderer::UpdateQueuedRenderers();
    RenderAllCameras();
    EXPECT_TRUE(MatchesReferenceImage("IMGUI/guitext.png", ReadTarget(true).data(), kSize, kSize, 8));
    EXPECT_FALSE(log.Contains("rror")) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(BothDevices, GUITextPixels, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("Gles2") : std::string("Gles3"); });
} // namespace
