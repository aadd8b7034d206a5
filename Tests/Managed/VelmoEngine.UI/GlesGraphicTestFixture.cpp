#include "Tests/Managed/VelmoEngine.UI/GlesGraphicTestFixture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/UI/CanvasManager.h"
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.h"

// The device fixture driven from another fixture's set-up and tear-down.
class GlesTarget : public Gles3DeviceFixture
{
public:
    void Begin() { SetUp(); }
    void End() { TearDown(); }
    bool Failed() const { return HasFatalFailure(); }
    void Clear()
    {
        ResetTransforms();
        const float grey[4] = {0.25f, 0.25f, 0.25f, 1};
        Device().Clear(kGfxClearAll, grey, 1, 0);
    }
    std::vector<uint8_t> Read() { return ReadTarget(); }

private:
    void TestBody() override {}
};

GlesGraphicTestFixture::GlesGraphicTestFixture() : m_Target(new GlesTarget()) {}

GlesGraphicTestFixture::~GlesGraphicTestFixture() = default;

void GlesGraphicTestFixture::SetUp()
{
    m_Target->Begin();
    if (m_Target->Failed())
        return;
    GraphicTestFixture::SetUp();
    InitializeShaderSystem();
    // The engine classes may have started before this device existed; the
    // built-in textures (the graphics' white texture) need it.
    CreateBuiltinTextures();
}

void GlesGraphicTestFixture::TearDown()
{
    GraphicTestFixture::TearDown();
    ShutdownShaderSystem();
    m_Target->End();
}

void GlesGraphicTestFixture::UseTargetSizedScreen()
{
    GetScreenManager()->SetCurrentResolution(kSize, kSize);
    GetCameraRegistry().SetWindowRect(Rectf(0, 0, kSize, kSize));
}

std::vector<uint8_t> GlesGraphicTestFixture::DrawFrame()
{
    CanvasManager& manager = *GetCanvasManager();
    manager.UpdateRootCanvasRects();
    WillRenderCanvases();
    m_Target->Clear();
    manager.RenderOverlays();
    return m_Target->Read();
}
