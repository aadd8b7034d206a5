// Main-thread CPU cost of small draws with changing state: 10,000 draws of a
// four-vertex mesh per iteration, each with a new world matrix and every
// other one with another blend state, through the OpenGL ES 3.0 device called
// directly and through the threaded client whose worker calls the same
// device on its own thread, in the same run. "per_draw" is the main thread's
// CPU time of one draw (Google Benchmark's CPU time is the calling thread's);
// each iteration ends when the device has done its work (glFinish, or the
// client's FinishRendering, whose wait costs the main thread no CPU). The
// threaded figure is meant to stay at most 0.6 of the direct one.
//
// Whole frames: what a frame of the engine asks of the device besides its
// draws, 300 objects each: the frame begins, goes to a render target and
// clears it; each object's pass asks for the active target, the target's
// size, the world-view and device projection matrices and looks its blend
// state up; every tenth object refills a dynamic mesh (vertices and
// indices) before its draw, and every fiftieth makes and deletes a
// temporary buffer; the frame ends with the validity check and the present.
// "per_frame" is the main thread's CPU time of a frame; the threaded
// client's is meant to stay at most 1.1 times the direct device's (the
// ratio of the two per_frame figures of one run). The client answers the
// queries from its own copies and streams the buffers' data, so none of
// this waits for the render thread except the frame's wait for the present
// before last.
#include "Platform/Host/PlatformHost.h"
#include "Platform/OpenGLES/EAGLContext.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
constexpr int kDrawsPerIteration = 10000;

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

struct Vertex
{
    float position[3];
    uint32_t color;
};

const Vertex kQuad[4] = {{{-0.1f, -0.1f, 0}, 0xFF0000FFu},
                         {{-0.1f, 0.1f, 0}, 0xFF00FF00u},
                         {{0.1f, 0.1f, 0}, 0xFFFF0000u},
                         {{0.1f, -0.1f, 0}, 0xFFFFFFFFu}};
const uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};

GfxDevice* MakeDeviceForCurrentContext()
{
    return CreateGfxDeviceGLES30ForCurrentContext();
}

// The headless host, an ES 3.0 context and the device (direct or behind the
// client) with a small target, a program and a quad.
struct Scene
{
    std::unique_ptr<PlatformHost> host;
    EAGLContext* context = nullptr;
    GfxDevice* device = nullptr;
    GfxDeviceClient* client = nullptr;
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    GpuProgramCreateContext programContext;
    std::unique_ptr<GlslGpuProgramGLES> program;
    VBO* vbo = nullptr;
    VertexChannelBindings bindings;
    const BlendStateObject* blends[2] = {};

    bool Open(bool threaded, std::string& error)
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
        if (threaded)
        {
            RegisterGfxDeviceFactory(kGfxRendererOpenGLES30, &MakeDeviceForCurrentContext);
            client = new GfxDeviceClient(true);
            if (!client->Start(kGfxRendererOpenGLES30))
            {
                error = "the threaded device did not start";
                return false;
            }
            device = client;
        }
        else
            device = CreateGfxDeviceGLES30ForCurrentContext();
        SetGfxDevice(device);
        color = device->CreateRenderColorSurface(device->CreateTextureID(), 64, 64, 1, 0, 2, 0, 0);
        depth = device->CreateRenderDepthSurface(0, 64, 64, 1, 2, 2, 0);
        device->SetRenderTargets(1, &color, depth, 0, -1);
        device->SetViewport(0, 0, 64, 64);
        // The program's GL objects are made where the context is current.
        bool supported = false;
        auto makeProgram = [&]
        {
            program.reset(new GlslGpuProgramGLES(kProgram, programContext));
            supported = program->IsSupported();
        };
        if (client)
            client->RunOnDevice(makeProgram);
        else
            makeProgram();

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

        GpuProgram* programs[kShaderStageCount] = {};
        GpuProgramParamTable* tables[kShaderStageCount] = {};
        const uint8_t* values[kShaderStageCount] = {};
        programs[1] = program.get();
        tables[1] = programContext.paramTable;
        device->SetShadersThreadable(programs, tables, values);
        return supported;
    }

    void Finish()
    {
        device->FinishRendering();
        device->ResetFrameStats();
    }

    ~Scene()
    {
        if (device)
        {
            device->DeleteVBO(vbo);
            if (client)
                client->RunOnDevice([&] { program.reset(); });
            program.reset();
            device->DestroyRenderSurface(color);
            device->DestroyRenderSurface(depth);
            SetGfxDevice(nullptr);
            delete device;
            RegisterGfxDeviceFactory(kGfxRendererOpenGLES30, nullptr);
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

void WorldMatrixOfDraw(int d, float m[16])
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(m, identity, sizeof(identity));
    m[12] = float(d % 10) * 0.2f - 0.9f;
    m[13] = float((d / 10) % 10) * 0.2f - 0.9f;
}

void DrawSmallMeshes(benchmark::State& state, bool threaded)
{
    Scene scene;
    std::string error;
    if (!scene.Open(threaded, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    GfxDevice& device = *scene.device;
    float world[16];
    for (auto _ : state)
    {
        for (int d = 0; d < kDrawsPerIteration; ++d)
        {
            device.SetBlendState(scene.blends[(d >> 1) & 1], 0);
            WorldMatrixOfDraw(d, world);
            device.SetWorldMatrix(world);
            scene.vbo->DrawVBO(scene.bindings, 0, 6, kPrimitiveTriangles, 0, 4);
        }
        scene.Finish();
    }
    state.SetItemsProcessed(state.iterations() * kDrawsPerIteration);
    state.counters["per_draw"] =
        benchmark::Counter(double(state.iterations()) * kDrawsPerIteration,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

constexpr int kObjectsPerFrame = 300;

void DrawWholeFrames(benchmark::State& state, bool threaded)
{
    Scene scene;
    std::string error;
    if (!scene.Open(threaded, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    GfxDevice& device = *scene.device;
    // A dynamic mesh refilled during the frame, from a copy the frame edits.
    Vertex vertices[4];
    std::memcpy(vertices, kQuad, sizeof(kQuad));
    VertexBufferData data{};
    data.channels[kVertexChannelVertex] = {0, 0, 0, 3};
    data.channels[kVertexChannelColor] = {0, 12, 2, 4};
    data.streams[0].channelMask = (1u << kVertexChannelVertex) | (1u << kVertexChannelColor);
    data.streams[0].stride = sizeof(Vertex);
    data.buffer = reinterpret_cast<const uint8_t*>(vertices);
    data.bufferSize = sizeof(vertices);
    data.vertexCount = 4;
    VBO* dynamicMesh = device.CreateVBO();
    GfxBlendState opaque{};
    opaque.srcBlend = opaque.srcBlendAlpha = 1;
    opaque.renderTargetWriteMask = 15;
    float world[16], worldView[16], projection[16];
    int frame = 0;
    for (auto _ : state)
    {
        device.BeginFrame();
        device.SetRenderTargets(1, &scene.color, scene.depth, 0, -1);
        const float clearColor[4] = {0, 0, 0, 1};
        device.Clear(kGfxClearAll, clearColor, 1.0f, 0);
        int checksum = 0;
        for (int d = 0; d < kObjectsPerFrame; ++d)
        {
            checksum += device.GetActiveRenderColorSurface(0) == scene.color ? 1 : 0;
            checksum += device.GetCurrentTargetWidth() + device.GetCurrentTargetHeight();
            WorldMatrixOfDraw(d, world);
            device.SetWorldMatrix(world);
            device.GetWorldViewMatrix(worldView);
            device.GetDeviceProjectionMatrix(projection);
            device.SetBlendState((d & 1) != 0 ? device.CreateBlendState(opaque) : scene.blends[1], 0);
            VBO* mesh = scene.vbo;
            if (d % 10 == 0)
            {
                vertices[0].position[0] = float((frame + d) % 7) * 0.01f - 0.1f;
                dynamicMesh->UpdateVertexData(data);
                dynamicMesh->UpdateIndexData({kIndices, 6});
                mesh = dynamicMesh;
            }
            if (d % 50 == 0)
            {
                VBO* temporary = device.CreateVBO();
                temporary->UpdateVertexData(data);
                device.DeleteVBO(temporary);
            }
            mesh->DrawVBO(scene.bindings, 0, 6, kPrimitiveTriangles, 0, 4);
        }
        benchmark::DoNotOptimize(checksum);
        benchmark::DoNotOptimize(worldView[0] + projection[0]);
        checksum += device.IsValidState() ? 1 : 0;
        device.EndFrame();
        device.PresentFrame();
        ++frame;
    }
    scene.Finish();
    device.DeleteVBO(dynamicMesh);
    state.counters["per_frame"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WholeFramesDirect(benchmark::State& state)
{
    DrawWholeFrames(state, false);
}
BENCHMARK(BM_WholeFramesDirect)->Unit(benchmark::kMillisecond);

void BM_WholeFramesThreadedClient(benchmark::State& state)
{
    DrawWholeFrames(state, true);
}
BENCHMARK(BM_WholeFramesThreadedClient)->Unit(benchmark::kMillisecond);

void BM_SmallDrawsDirect(benchmark::State& state)
{
    DrawSmallMeshes(state, false);
}
BENCHMARK(BM_SmallDrawsDirect)->Unit(benchmark::kMillisecond);

void BM_SmallDrawsThreadedClient(benchmark::State& state)
{
    DrawSmallMeshes(state, true);
}
BENCHMARK(BM_SmallDrawsThreadedClient)->Unit(benchmark::kMillisecond);
} // namespace
