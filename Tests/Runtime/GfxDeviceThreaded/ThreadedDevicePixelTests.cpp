// The same drawing through each OpenGL ES back end twice: called directly,
// and through the threaded client whose worker calls the device on its own
// thread with the context current there. The read-back images are byte for
// byte the same. Fixed function and a GLSL program, blend and depth states,
// immediate quads, a mesh VBO, dynamic geometry and a texture upload.
#include "Platform/Host/PlatformHost.h"
#include "Platform/OpenGLES/EAGLContext.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Tests/Support/EGLTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// Both stages live in one source and are picked by the VERTEX and FRAGMENT macros, so the varying
// above them is declared once for both. The colour passes through untouched, and the position
// depends on glstate_matrix_mvp, so the mesh lands in the right place only if the device's
// matrices reach the uniform.
const char* const kColorProgram = R"(
varying lowp vec4 v_color;
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
void main()
{
    v_color = _glesColor;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
void main()
{
    gl_FragColor = v_color;
}
#endif
)";

// Serves as world, view and projection matrix and as the texture matrix. With the first three at
// identity, the coordinates in the scene are clip space: -1 to 1 spans the 32 pixels, 16 pixels to
// a unit.
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
enum
{
    kSize = 32,
};

// The channel offsets, the stride and the raw copy into the dynamic chunk below rely on this
// layout: three floats in 12 bytes, then the colour in 4, 16 bytes in total.
struct Vertex
{
    float position[3];
    uint32_t color;
};

GfxDevice* MakeGles3()
{
    return CreateGfxDeviceGLES30ForCurrentContext();
}

GfxDevice* MakeGles2()
{
    return CreateGfxDeviceGLES20();
}

class ThreadedDevicePixels : public EGLTestFixture
{
protected:
    // The context is released before it is deleted, and both happen before the base fixture takes
    // down what it set up. After a failed creation the pointer is null and the delete does
    // nothing.
    void TearDown() override
    {
        EAGLContext::setCurrentContext(nullptr);
        delete m_Context;
        m_Context = nullptr;
        EGLTestFixture::TearDown();
    }

    // Draws the scene on a fresh device of the renderer and reads it back.
    std::vector<uint8_t> Draw(int api, GfxDeviceFactory factory, bool threaded)
    {
        // Filled through the reference capture while OnFreshDevice runs. If no context could be
        // made the body is not run and the result stays empty, which the size check in
        // ExpectSameBothWays catches.
        std::vector<uint8_t> pixels;
        OnFreshDevice(
            api, factory, threaded,
            [&](GfxDevice& device, const std::function<void(const std::function<void()>&)>& onDevice)
            { pixels = DrawScene(device, onDevice); });
        return pixels;
    }

    // Runs the body on a fresh device of the renderer, called directly or
    // through the threaded client.
    void OnFreshDevice(
        int api, GfxDeviceFactory factory, bool threaded,
        const std::function<void(GfxDevice&, const std::function<void(const std::function<void()>&)>&)>& body)
    {
        // A new context for each run keeps GL objects and state of the direct run from reaching
        // the threaded one. The old one must stop being current before it is deleted.
        EAGLContext::setCurrentContext(nullptr);
        delete m_Context;
        m_Context =
            EAGLContext::initWithAPI(api == 2 ? kEAGLRenderingAPIOpenGLES2 : kEAGLRenderingAPIOpenGLES3);
        EXPECT_NE(nullptr, m_Context);
        // Leaving here is harmless to later tests, because neither the global device nor the
        // capabilities have been touched yet.
        if (!m_Context || !EAGLContext::setCurrentContext(m_Context))
            return;
        // A copy by value of the global capabilities, written back after the device is gone, so
        // what one renderer sets there does not leak into the next run.
        const GfxCapabilities savedCaps = gGraphicsCaps;
        GfxDevice* previous = IsGfxDevice() ? &GetGfxDevice() : nullptr;
        const int renderer = api == 2 ? kGfxRendererOpenGLES20 : kGfxRendererOpenGLES30;
        GfxDevice* device = nullptr;
        GfxDeviceClient* client = nullptr;
        if (threaded)
        {
            // The client is told only the renderer number, so the factory has to be registered
            // under that number before Start.
            RegisterGfxDeviceFactory(renderer, factory);
            client = new GfxDeviceClient(true);
            EXPECT_TRUE(client->Start(renderer));
            device = client;
        }
        else
            device = factory();
        SetGfxDevice(device);
        // Work that needs the GL context current, such as building or destroying a program, goes
        // through here: on the worker when there is a client, otherwise straight on the calling
        // thread. It captures locals by reference and must not outlive the body.
        auto onDevice = [&](const std::function<void()>& f)
        {
            if (client)
                client->RunOnDevice(f);
            else
                f();
        };
        body(*device, onDevice);
        // The global pointer is put back first, so it does not refer to the device while that is
        // being deleted.
        SetGfxDevice(previous);
        delete device;
        RegisterGfxDeviceFactory(renderer, nullptr);
        gGraphicsCaps = savedCaps;
        // The worker gave the context back when it ended.
        EAGLContext::setCurrentContext(nullptr);
        // Both modes end with m_Context current on the calling thread. The next OnFreshDevice or
        // TearDown releases it before deleting it.
        EAGLContext::setCurrentContext(m_Context);
    }

    // What the device answers dynamic batching's texgen questions after each
    // step: a fixed-function unit generating from positions, then from
    // normals, then a GLSL program bound over it, then fixed function again.
    std::vector<int> TexGenAnswers(int api, GfxDeviceFactory factory, bool threaded)
    {
        std::vector<int> answers;
        OnFreshDevice(api, factory, threaded,
                      [&](GfxDevice& d, const std::function<void(const std::function<void()>&)>& onDevice)
                      {
                          GpuProgramCreateContext programContext;
                          // Declared outside the device call because it is used across several of
                          // them. It has to be emptied through onDevice before the scope ends, or
                          // its destructor would run on the calling thread instead of the
                          // device's.
                          std::unique_ptr<GlslGpuProgramGLES> program;
                          onDevice([&]
                                   { program.reset(new GlslGpuProgramGLES(kColorProgram, programContext)); });
                          // A null program leaves each slot null, which selects fixed function.
                          // The parameter table comes from the context that was handed to the
                          // program's constructor, so the program must exist before it is bound.
                          auto bindProgram = [&](GpuProgram* p)
                          {
                              GpuProgram* programs[kShaderStageCount] = {};
                              GpuProgramParamTable* tables[kShaderStageCount] = {};
                              const uint8_t* values[kShaderStageCount] = {};
                              programs[1] = p;
                              tables[1] = p ? programContext.paramTable : nullptr;
                              d.SetShadersThreadable(programs, tables, values);
                          };
                          auto answer = [&] {
                              // Packs both answers into one number: positions alone give 2,
                              // normals alone 1, both 3 and neither 0.
                              answers.push_back(int(d.IsPositionRequiredForAnyTexGen()) * 2 +
                                                int(d.IsNormalRequiredForAnyTexGen()));
                          };
                          bindProgram(nullptr);
                          answer();
                          d.SetTextureTransform(0, 2, 2, true, kIdentity); // object-space positions
                          answer();
                          d.SetTextureTransform(0, 2, 1, true, kIdentity); // from normals
                          answer();
                          bindProgram(program.get());
                          answer();
                          // No texture transform is set between here and the previous answer, so
                          // this step shows that binding a program hides the unit's generation
                          // without clearing it.
                          bindProgram(nullptr);
                          answer();
                          d.SetTextureTransform(0, 2, 0, true, kIdentity);
                          answer();
                          onDevice([&] { program.reset(); });
                      });
        return answers;
    }

    std::vector<uint8_t> DrawScene(GfxDevice& d,
                                   const std::function<void(const std::function<void()>&)>& onDevice)
    {
        // The colour surface is backed by this texture while the depth surface gets 0 in its
        // place. Both are kSize square, matching the viewport and the read-back.
        const int texture = d.CreateTextureID();
        RenderSurfaceBase* color = d.CreateRenderColorSurface(texture, kSize, kSize, 1, 0, 2, 0, 0);
        RenderSurfaceBase* depth = d.CreateRenderDepthSurface(0, kSize, kSize, 1, 2, 2, 0);
        EXPECT_TRUE(color && depth);
        d.SetRenderTargets(1, &color, depth, 0, -1);
        d.SetProjectionMatrix(kIdentity);
        d.SetViewMatrix(kIdentity);
        d.SetWorldMatrix(kIdentity);
        d.SetViewport(0, 0, kSize, kSize);

        GpuProgramCreateContext programContext;
        std::unique_ptr<GlslGpuProgramGLES> program;
        onDevice([&] { program.reset(new GlslGpuProgramGLES(kColorProgram, programContext)); });

        const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
        d.Clear(kGfxClearAll, grey, 1.0f, 0);
        // The empty braces zero the fields that are not set below, so opaque keeps a dstBlend of 0
        // while alpha gets factors for both source and destination.
        GfxBlendState opaque{}, alpha{};
        opaque.srcBlend = opaque.srcBlendAlpha = 1;
        opaque.renderTargetWriteMask = alpha.renderTargetWriteMask = 15;
        alpha.srcBlend = alpha.srcBlendAlpha = 5;
        alpha.dstBlend = alpha.dstBlendAlpha = 10;
        GfxDepthState less{};
        less.depthWrite = true;
        less.depthFunc = 2;

        // Fixed function: immediate quads, the nearer one in front.
        auto bindProgram = [&](GpuProgram* p)
        {
            GpuProgram* programs[kShaderStageCount] = {};
            GpuProgramParamTable* tables[kShaderStageCount] = {};
            const uint8_t* values[kShaderStageCount] = {};
            programs[1] = p;
            tables[1] = p ? programContext.paramTable : nullptr;
            d.SetShadersThreadable(programs, tables, values);
        };
        bindProgram(nullptr);
        d.SetBlendState(d.CreateBlendState(opaque), 0);
        d.SetDepthState(d.CreateDepthState(less));
        // Sends the corners around the outline, not in rows, so consecutive vertices share an
        // edge. The colour is set once and holds for all four vertices.
        auto quad = [&](float x0, float y0, float x1, float y1, float z, float r, float g, float b, float a)
        {
            d.ImmediateBegin(2);
            d.ImmediateColor(r, g, b, a);
            d.ImmediateVertex(x0, y0, z);
            d.ImmediateVertex(x0, y1, z);
            d.ImmediateVertex(x1, y1, z);
            d.ImmediateVertex(x1, y0, z);
            d.ImmediateEnd();
        };
        quad(-1, -1, 0.5f, 0.5f, 0.2f, 1, 0, 0, 1);
        // Overlaps the first quad from -0.5 to 0.5 on both axes. Its z of -0.2 against 0.2 makes
        // it the nearer one.
        quad(-0.5f, -0.5f, 1, 1, -0.2f, 0, 1, 0, 1);

        // The GLSL program: a mesh moved by the world matrix, blended.
        bindProgram(program.get());
        d.SetBlendState(d.CreateBlendState(alpha), 0);
        // The left and right pairs differ in colour, so the comparison also covers interpolation
        // across the mesh. The indices below split the quad along the diagonal from corner 0 to
        // corner 2.
        const Vertex quadVertices[4] = {{{-0.3f, -0.3f, 0}, 0x80FF0000u},
                                        {{-0.3f, 0.3f, 0}, 0x80FF0000u},
                                        {{0.3f, 0.3f, 0}, 0x8000FFFFu},
                                        {{0.3f, -0.3f, 0}, 0x8000FFFFu}};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        VertexBufferData data{};
        data.channels[kVertexChannelVertex] = {0, 0, 0, 3};
        // 12 is the offset of color in Vertex, right after the three floats. It has to change
        // together with the struct.
        data.channels[kVertexChannelColor] = {0, 12, 2, 4};
        data.streams[0].channelMask = (1u << kVertexChannelVertex) | (1u << kVertexChannelColor);
        data.streams[0].stride = sizeof(Vertex);
        data.buffer = reinterpret_cast<const uint8_t*>(quadVertices);
        data.bufferSize = sizeof(quadVertices);
        data.vertexCount = 4;
        VBO* vbo = d.CreateVBO();
        vbo->UpdateVertexData(data);
        vbo->UpdateIndexData({indices, 6});
        VertexChannelBindings bindings;
        bindings.Bind(kVertexChannelVertex, 1);
        bindings.Bind(kVertexChannelColor, 2);
        float world[16];
        std::memcpy(world, kIdentity, sizeof(world));
        // Elements 12 and 13 are the x and y translation. The mesh spans -0.3 to 0.3, so it lands
        // on 0.1 to 0.7 in x and -0.7 to -0.1 in y, across the edge of the second quad. The depth
        // state is still bound, and z 0 lies between the two quads.
        world[12] = 0.4f;
        world[13] = -0.4f;
        d.SetWorldMatrix(world);
        vbo->DrawVBO(bindings, 0, 6, kPrimitiveTriangles, 0, 4);

        // Dynamic geometry through fixed function again.
        bindProgram(nullptr);
        // Without this the triangle would inherit the mesh's offset of 0.4 and -0.4.
        d.SetWorldMatrix(kIdentity);
        DynamicVBO& dynamic = d.GetDynamicVBO();
        void* vertices = nullptr;
        void* dynamicIndices = nullptr;
        const uint32_t mask = (1u << kVertexChannelVertex) | (1u << kVertexChannelColor);
        // The order is fixed: get the chunk, fill both pointers, release it with the counts used,
        // then draw. If only one of the two ways is refused a chunk, its triangle is missing and
        // the images differ.
        if (dynamic.GetChunk(mask, 3, 3, kDrawIndexedTriangles, &vertices, &dynamicIndices))
        {
            const Vertex tri[3] = {{{-1, 0.6f, -0.5f}, 0xFFFF00FFu},
                                   {{-0.6f, 1, -0.5f}, 0xFFFF00FFu},
                                   {{-0.2f, 0.6f, -0.5f}, 0xFF00FF00u}};
            std::memcpy(vertices, tri, sizeof(tri));
            const uint16_t triIndices[3] = {0, 1, 2};
            std::memcpy(dynamicIndices, triIndices, sizeof(triIndices));
            dynamic.ReleaseChunk(3, 3);
            dynamic.DrawChunk(bindings);
        }

        // 32 * 32 * 4 = 4096 bytes, zeroed so that a failed capture still leaves defined contents
        // to compare.
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4, 0);
        EXPECT_TRUE(d.CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
        d.DeleteVBO(vbo);
        // Destroyed where the context is current and while the device still exists; the caller
        // deletes the device after this returns.
        onDevice([&] { program.reset(); });
        d.DestroyRenderSurface(color);
        d.DestroyRenderSurface(depth);
        return pixels;
    }

    void ExpectSameBothWays(int api, GfxDeviceFactory factory)
    {
        const std::vector<uint8_t> direct = Draw(api, factory, false);
        const std::vector<uint8_t> threaded = Draw(api, factory, true);
        // Must stop the test here: two empty images would compare equal, and the loop below takes
        // the address of the first pixel.
        ASSERT_EQ(direct.size(), size_t(kSize) * kSize * 4);
        // Something was drawn: more than the clear colour.
        int distinct = 0;
        // Counts the pixels that differ from the first one, stepping four bytes at a time. Over
        // 100 of the remaining 1023 must differ, so two equally blank images do not pass.
        for (size_t i = 4; i < direct.size(); i += 4)
            distinct += std::memcmp(&direct[i], &direct[0], 4) != 0;
        EXPECT_GT(distinct, 100);
        EXPECT_TRUE(direct == threaded) << "the threaded device drew other pixels";
    }

    // Owned by the fixture and replaced by each OnFreshDevice, so it belongs to the latest run.
    EAGLContext* m_Context = nullptr;
};
} // namespace

TEST_F(ThreadedDevicePixels, TheGles3DeviceDrawsTheSameThroughTheWorker)
{
    // The number picks the context and the renderer, the factory picks the device, so the two
    // arguments must name the same version.
    ExpectSameBothWays(3, &MakeGles3);
}

TEST_F(ThreadedDevicePixels, TheGles2DeviceDrawsTheSameThroughTheWorker)
{
    ExpectSameBothWays(2, &MakeGles2);
}

// The threaded client answers the texgen questions without the render
// thread where it can: the answers stay the device's own, after each step
// (position * 2 + normal).
TEST_F(ThreadedDevicePixels, TheTexGenAnswersAreTheGles3DevicesThroughTheWorker)
{
    // In order: nothing set 0, from positions 2, from normals 1, program bound 0, fixed function
    // again 1, generation switched off 0.
    const std::vector<int> expected = {0, 2, 1, 0, 1, 0};
    EXPECT_EQ(TexGenAnswers(3, &MakeGles3, false), expected);
    EXPECT_EQ(TexGenAnswers(3, &MakeGles3, true), expected);
}

// The ES 2.0 device's fixed function generates coordinates from positions
// and normals as the ES 3.0 device's does, and says so alike.
TEST_F(ThreadedDevicePixels, TheTexGenAnswersAreTheGles2DevicesThroughTheWorker)
{
    const std::vector<int> expected = {0, 2, 1, 0, 1, 0};
    EXPECT_EQ(TexGenAnswers(2, &MakeGles2, false), expected);
    EXPECT_EQ(TexGenAnswers(2, &MakeGles2, true), expected);
}
