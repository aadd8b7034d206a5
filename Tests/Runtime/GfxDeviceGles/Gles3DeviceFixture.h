#pragma once
// An OpenGL ES device on Mesa (the 3.0 one, or the 2.0 one on an ES 2.0
// context), published as the process's device, with a small colour render
// texture and a depth-stencil surface as the target, and the two GLSL
// programs the pixel tests draw with. Scenes drawn through Api() run through
// the threaded client as well when the environment asks.
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Tests/Runtime/GfxDeviceGles/GlesContextFixture.h"

#include <cstdint>
#include <memory>
#include <vector>

class GlesDeviceFixture : public GlesContextFixture
{
protected:
    enum
    {
        kSize = 32,
    };
    // api 3: the ES 3.0 device; 2: the ES 2.0 device on an ES 2.0 context.
    explicit GlesDeviceFixture(int api = 3) : GlesContextFixture(api) {}

    void SetUp() override;
    void TearDown() override;

    // The real ES 3.0 device (null when the scenes go through the threaded
    // client, or on the ES 2.0 device).
    GfxDeviceGLES30& Device() { return *m_Device; }
    // The published device: the real one, or with VELMO_TEST_THREADED_DEVICE=1
    // the threaded client whose worker calls it on its own thread.
    GfxDevice& Api() { return *m_Api; }
    // Binds a program: vertex colour only, or vertex colour times _MainTex on
    // unit 0 (null: fixed function).
    void UseColorProgram();
    void UseTexturedProgram();
    void UseNoProgram();
    // The current target read back through the device, top row first.
    std::vector<uint8_t> ReadTarget(int width = kSize, int height = kSize);
    // A quad in clip space (z is the depth in [-1, 1]) of one colour.
    void DrawQuad(float x0, float y0, float x1, float y1, float z, const float color[4]);
    // Identity transforms and a full viewport on the test target.
    void ResetTransforms();

    const BlendStateObject* Blend(int src, int dst, int op = 0, int srcA = -1, int dstA = -1, int mask = 15);
    const DepthStateObject* Depth(bool write, int func);
    const RasterStateObject* Raster(int cull);

    GfxDeviceGLES30* m_Device = nullptr;
    GfxDevice* m_Api = nullptr;
    std::unique_ptr<GfxDevice> m_Direct; // the ES 2.0 device, called directly
    std::unique_ptr<GfxDevice> m_Client;
    GfxDevice* m_PreviousDevice = nullptr;
    GfxCapabilities m_SavedCaps;
    RenderSurfaceBase* m_Color = nullptr;
    RenderSurfaceBase* m_Depth = nullptr;
    int m_ColorTexture = 0;

private:
    void UseProgram(GlslGpuProgramGLES* program, GpuProgramCreateContext* context);
    std::unique_ptr<GpuProgramCreateContext> m_ColorContext, m_TexturedContext;
    std::unique_ptr<GlslGpuProgramGLES> m_ColorProgram, m_TexturedProgram;
};

// Most fixtures draw on the ES 3.0 device.
using Gles3DeviceFixture = GlesDeviceFixture;
