#pragma once
// A real device of the test's OpenGL ES API (the parameter: 2 or 3) drawing
// into an off-screen colour and depth target `size` pixels square, with the
// engine's classes and the shader system started and the window rectangle
// over the target; TearDown undoes it all in reverse. Fixtures that render
// scenes on both devices derive from it and add their own objects.
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Meshes/BaseRenderer.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/GfxDeviceGles/GlesContextFixture.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

class EngineOnGlesTarget : public GlesContextFixture, public ::testing::WithParamInterface<int>
{
protected:
    static GfxDevice* MakeGles2() { return CreateGfxDeviceGLES20(); }
    static GfxDevice* MakeGles3() { return CreateGfxDeviceGLES30ForCurrentContext(); }

    explicit EngineOnGlesTarget(int size) : GlesContextFixture(GetParam()), m_Size(size) {}

    // Derived set-ups return at once when this leaves m_Device null.
    void SetUp() override
    {
        GlesContextFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_SavedCaps = gGraphicsCaps;
        m_PreviousDevice = IsGfxDevice() ? &GetGfxDevice() : nullptr;
        // VELMO_TEST_THREADED_DEVICE=1: the same scenes through the threaded
        // client, its worker calling the device on its own thread.
        const char* threaded = std::getenv("VELMO_TEST_THREADED_DEVICE");
        if (threaded != nullptr && std::strcmp(threaded, "1") == 0)
        {
            const int renderer = GetParam() == 2 ? kGfxRendererOpenGLES20 : kGfxRendererOpenGLES30;
            RegisterGfxDeviceFactory(renderer, GetParam() == 2 ? &MakeGles2 : &MakeGles3);
            SetGfxThreadingMode(kGfxThreadingRenderThread);
            GfxDeviceClient* client = new GfxDeviceClient(true);
            m_Device.reset(client);
            ASSERT_TRUE(client->Start(renderer));
        }
        else
            m_Device.reset(GetParam() == 2 ? CreateGfxDeviceGLES20()
                                           : CreateGfxDeviceGLES30ForCurrentContext());
        ASSERT_NE(m_Device, nullptr);
        SetGfxDevice(m_Device.get());
        m_Color =
            m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), m_Size, m_Size, 1, 0, 2, 0, 0);
        m_Depth = m_Device->CreateRenderDepthSurface(0, m_Size, m_Size, 1, 2, 2, 0);
        ASSERT_NE(m_Color, nullptr);
        ASSERT_NE(m_Depth, nullptr);
        m_Device->SetRenderTargets(1, &m_Color, m_Depth, 0, -1);
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
        InitializeShaderSystem();
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, float(m_Size), float(m_Size)));
    }

    void TearDown() override
    {
        if (m_Device)
        {
            GetSceneIntermediateRenderers().Clear(0);
            CleanupEngine();
            ShutdownShaderSystem();
            GetRendererScene().Clear();
            m_Device->DestroyRenderSurface(m_Color);
            m_Device->DestroyRenderSurface(m_Depth);
            SetGfxDevice(m_PreviousDevice);
            m_Device.reset();
            SetGfxThreadingMode(kGfxThreadingDirect);
        }
        gGraphicsCaps = m_SavedCaps;
        gGLESCaps = nullptr;
        gGLES = &m_Entries;
        GlesContextFixture::TearDown();
    }

    // The target's pixels as RGBA; the device reads the bottom row first,
    // references are stored top row first, as they are looked at.
    std::vector<uint8_t> ReadTarget(bool topRowFirst)
    {
        m_Device->SetRenderTargets(1, &m_Color, m_Depth, 0, -1);
        std::vector<uint8_t> pixels(size_t(m_Size) * m_Size * 4, 0);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, m_Size, m_Size, pixels.data()));
        if (topRowFirst)
            FlipRowsRGBA(pixels, m_Size, m_Size);
        return pixels;
    }

    int m_Size;
    std::unique_ptr<GfxDevice> m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    GfxCapabilities m_SavedCaps;
    RenderSurfaceBase* m_Color = nullptr;
    RenderSurfaceBase* m_Depth = nullptr;
};
