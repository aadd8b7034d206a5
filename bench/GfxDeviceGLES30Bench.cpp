// CPU cost of small draws through the OpenGL ES 3.0 device on Mesa: 10,000
// draws of a four-vertex mesh per iteration, each with a new world matrix (so
// a new matrix uniform) and every other one with another blend state, against
// the same GL calls made directly on the same context and buffers in the same
// run. "per_draw" is the time of one draw; glFinish ends each iteration in
// both, so both include the same driver work.
#include "Platform/Host/PlatformHost.h"
#include "Platform/OpenGLES/EAGLContext.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GpuProgram.h"

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// Runs one drawing workload twice, through the device and as bare GL calls, so that the gap
// between the two times is the cost of the device layer. Each benchmark opens its own scene, which
// brings up host, context, device, target, program and buffers in that order and takes them down
// in its destructor. A draw's index decides its blend state and its matrix, so both loops do
// matching work. A shared function turns the number of draws into time per draw.
constexpr int kDrawsPerIteration = 10000;

// The direct run looks up glstate_matrix_mvp by name. If the uniform were renamed here alone, the
// lookup would give -1 and GL would silently ignore the matrix writes.
const char* const kProgram = R"(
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

// Sixteen bytes without padding: three floats, then the color at byte 12. That offset is written
// out again in Scene::Open and in the direct run's attribute pointer, so a change of layout has to
// reach both.
struct Vertex
{
    float position[3];
    uint32_t color;
};

// The colors are read as four bytes in memory order. On a little-endian CPU 0xFF0000FF is stored
// as FF 00 00 FF, which is opaque red.
const Vertex kQuad[4] = {{{-0.1f, -0.1f, 0}, 0xFF0000FFu},
                         {{-0.1f, 0.1f, 0}, 0xFF00FF00u},
                         {{0.1f, 0.1f, 0}, 0xFFFF0000u},
                         {{0.1f, -0.1f, 0}, 0xFFFFFFFFu}};
const uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};

// Places draw d on a 10 by 10 grid that repeats every 100 draws. Draw 37 gets x = 7 * 0.2 - 0.9 =
// 0.5 and y = 3 * 0.2 - 0.9 = -0.3. The quad is 0.2 wide, so the grid just fills clip space from
// -1 to 1.
void WorldMatrixOfDraw(int d, float m[16])
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(m, identity, sizeof(identity));
    // The matrix is column-major, so elements 12 and 13 are the x and y translation.
    m[12] = float(d % 10) * 0.2f - 0.9f;
    m[13] = float((d / 10) % 10) * 0.2f - 0.9f;
}

// The headless host, an ES 3.0 context, the device on it and a small target.
struct Scene
{
    std::unique_ptr<PlatformHost> host;
    EAGLContext* context = nullptr;
    GfxDeviceGLES30* device = nullptr;
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    // Filled through the program's constructor in Open and read again by BindProgram, which takes
    // the parameter table from it.
    GpuProgramCreateContext programContext;
    std::unique_ptr<GlslGpuProgramGLES> program;
    VBO* vbo = nullptr;
    VertexChannelBindings bindings;
    const BlendStateObject* blends[2] = {};

    // Stops at the first step that fails and leaves the later members null, which is why the
    // destructor tests device and host before using them.
    bool Open(std::string& error)
    {
        host = PlatformHost::Create(PlatformHostKind::Headless);
        if (!host->Open(error))
            return false;
        PlatformHost::SetCurrent(host.get());
        context = EAGLContext::initWithAPI(kEAGLRenderingAPIOpenGLES3);
        if (!context || !EAGLContext::setCurrentContext(context))
        {
            error = "no OpenGL ES 3.0 context";
            return false;
        }
        // Builds on whichever context is current, so this has to come after setCurrentContext.
        device = static_cast<GfxDeviceGLES30*>(CreateGfxDeviceGLES30ForCurrentContext());
        SetGfxDevice(device);
        color = device->CreateRenderColorSurface(device->CreateTextureID(), 64, 64, 1, 0, 2, 0, 0);
        depth = device->CreateRenderDepthSurface(0, 64, 64, 1, 2, 2, 0);
        device->SetRenderTargets(1, &color, depth, 0, -1);
        device->SetViewport(0, 0, 64, 64);
        program.reset(new GlslGpuProgramGLES(kProgram, programContext));

        VertexBufferData data{};
        data.channels[kVertexChannelVertex] = {0, 0, 0, 3};
        data.channels[kVertexChannelColor] = {0, 12, 2, 4};
        data.streams[0].channelMask = (1u << kVertexChannelVertex) | (1u << kVertexChannelColor);
        data.streams[0].stride = sizeof(Vertex);
        data.buffer = reinterpret_cast<const uint8_t*>(kQuad);
        data.bufferSize = sizeof(kQuad);
        data.vertexCount = 4;
        vbo = device->CreateVBO();
        vbo->UpdateVertexData(data);
        vbo->UpdateIndexData({kIndices, 6});
        bindings.Bind(kVertexChannelVertex, 1);
        bindings.Bind(kVertexChannelColor, 2);

        GfxBlendState opaque{}, alpha{};
        opaque.srcBlend = opaque.srcBlendAlpha = 1;
        opaque.renderTargetWriteMask = alpha.renderTargetWriteMask = 15;
        alpha.srcBlend = alpha.srcBlendAlpha = 5;
        alpha.dstBlend = alpha.dstBlendAlpha = 10;
        blends[0] = device->CreateBlendState(opaque);
        blends[1] = device->CreateBlendState(alpha);
        GfxDepthState always{};
        always.depthFunc = 8;
        device->SetDepthState(device->CreateDepthState(always));
        return program->IsSupported();
    }

    // Needs a successful Open, which creates the program and its parameter table. Just slot 1 of
    // the stage arrays is filled. Both benchmarks call this before their timed loop, so binding
    // the program is not part of the time per draw.
    void BindProgram()
    {
        GpuProgram* programs[kShaderStageCount] = {};
        GpuProgramParamTable* tables[kShaderStageCount] = {};
        const uint8_t* values[kShaderStageCount] = {};
        programs[1] = program.get();
        tables[1] = programContext.paramTable;
        device->SetShadersThreadable(programs, tables, values);
    }

    ~Scene()
    {
        if (device)
        {
            // What the device created goes first, while the device and its context still exist;
            // the device, the context and the host follow in that order.
            device->DeleteVBO(vbo);
            program.reset();
            device->DestroyRenderSurface(color);
            device->DestroyRenderSurface(depth);
            SetGfxDevice(nullptr);
            delete device;
        }
        EAGLContext::setCurrentContext(nullptr);
        delete context;
        if (host)
        {
            host->Close();
            PlatformHost::SetCurrent(nullptr);
        }
    }
};

// kIsRate divides the count by the elapsed seconds and kInvert flips the result into seconds per
// draw. Five iterations in 0.1 s are 50,000 draws, reported as 2 microseconds.
void ReportPerDraw(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kDrawsPerIteration);
    state.counters["per_draw"] =
        benchmark::Counter(double(state.iterations()) * kDrawsPerIteration,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DrawsThroughDevice(benchmark::State& state)
{
    Scene scene;
    std::string error;
    if (!scene.Open(error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    GfxDeviceGLES30& device = *scene.device;
    scene.BindProgram();
    float world[16];
    for (auto _ : state)
    {
        for (int d = 0; d < kDrawsPerIteration; ++d)
        {
            // Bit 1 of d changes every second draw: draws 0 and 1 use blends[0], 2 and 3 use
            // blends[1], 4 and 5 use blends[0] again.
            device.SetBlendState(scene.blends[(d >> 1) & 1], 0);
            WorldMatrixOfDraw(d, world);
            device.SetWorldMatrix(world);
            scene.vbo->DrawVBO(scene.bindings, 0, 6, kPrimitiveTriangles, 0, 4);
        }
        glFinish();
        device.ResetFrameStats();
    }
    ReportPerDraw(state);
}
BENCHMARK(BM_DrawsThroughDevice)->Unit(benchmark::kMillisecond);

// The same work as plain GL calls: the device's own program, buffers and
// target, with the matrix product done here.
void BM_SameGLCallsDirect(benchmark::State& state)
{
    Scene scene;
    std::string error;
    if (!scene.Open(error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    // Draw once through the device so that its buffers hold storage.
    scene.BindProgram();
    scene.vbo->DrawVBO(scene.bindings, 0, 6, kPrimitiveTriangles, 0, 4);
    const GLuint program = scene.program->GetProgram(0);
    // Looked up once, outside the timed loop, so the string search adds nothing to the time per
    // draw.
    const GLint mvp = glGetUniformLocation(program, "glstate_matrix_mvp");
    GLint vertexBuffer = 0, indexBuffer = 0;
    GLuint buffers[2];
    // The timed loop draws from these two buffers, filled here from kQuad and kIndices, and not
    // from the scene's VBO.
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kIndices), kIndices, GL_STATIC_DRAW);
    vertexBuffer = GLint(buffers[0]);
    indexBuffer = GLint(buffers[1]);
    glUseProgram(program);
    // Position goes to attribute 0 and color to attribute 1. Unlike the uniform, these locations
    // are not queried, so they have to agree with those of the linked program.
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Makes the GL state match the initial false in "blending", which the loop trusts when it
    // skips redundant enables and disables.
    glDisable(GL_BLEND);
    float world[16];
    bool blending = false;
    for (auto _ : state)
    {
        for (int d = 0; d < kDrawsPerIteration; ++d)
        {
            const bool wantBlend = ((d >> 1) & 1) != 0;
            if (wantBlend != blending)
            {
                if (wantBlend)
                    glEnable(GL_BLEND);
                else
                    glDisable(GL_BLEND);
                blending = wantBlend;
            }
            WorldMatrixOfDraw(d, world);
            glUniformMatrix4fv(mvp, 1, GL_FALSE, world); // view and projection are identity
            // glVertexAttribPointer records the buffer bound at the time of the call, so this bind
            // has to precede it, and unbinding afterwards does not disturb the attributes.
            glBindBuffer(GL_ARRAY_BUFFER, GLuint(vertexBuffer));
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
            glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                                  reinterpret_cast<void*>(12));
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            // The index buffer is read from the binding at draw time, so it has to stay bound
            // until glDrawElements returns.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(indexBuffer));
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        }
        glFinish();
    }
    // Done while the context is still current; the scene's destructor releases it on return.
    glDeleteBuffers(2, buffers);
    ReportPerDraw(state);
}
BENCHMARK(BM_SameGLCallsDirect)->Unit(benchmark::kMillisecond);
} // namespace
