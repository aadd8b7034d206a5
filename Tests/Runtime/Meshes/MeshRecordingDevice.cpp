#include "MeshRecordingDevice.h"

#include <cstring>

namespace
{
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

void MeshRecordingDynamicVBO::SubmitChunk(const VertexChannelBindings&)
{
    MeshRecordedChunk draw;
    draw.renderMode = GetRenderMode();
    draw.vertices = GetChunkVertices();
    draw.indices = GetChunkIndices();
    draw.channels = GetChunkChannels();
    draw.vertexBytes.assign(GetVertexBlock(),
                            GetVertexBlock() + size_t(draw.vertices) * size_t(GetChunkStride()));
    const bool indexed = draw.renderMode != kDrawTriangleStrip && draw.renderMode != kDrawQuads;
    if (indexed)
        draw.indexBytes.assign(GetIndexBlock(), GetIndexBlock() + draw.indices);
    draws.push_back(std::move(draw));
}

MeshRecordingDevice::MeshRecordingDevice(int renderer)
{
    m_Renderer = renderer;
    std::memcpy(world, kIdentity, sizeof(world));
    std::memcpy(view, kIdentity, sizeof(view));
    std::memcpy(proj, kIdentity, sizeof(proj));
}

void MeshRecordingDevice::Clear(int flags, const float*, float, int)
{
    clears.push_back(flags);
}

const BlendStateObject* MeshRecordingDevice::CreateBlendState(const GfxBlendState& state)
{
    return m_Blend.FindOrCreate(state,
                                [this](const GfxBlendState& s)
                                {
                                    ++blendCreated;
                                    return new BlendStateObject{s};
                                });
}

const DepthStateObject* MeshRecordingDevice::CreateDepthState(const GfxDepthState& state)
{
    return m_Depth.FindOrCreate(state,
                                [this](const GfxDepthState& s)
                                {
                                    ++depthCreated;
                                    return new DepthStateObject{s};
                                });
}

const StencilStateObject* MeshRecordingDevice::CreateStencilState(const GfxStencilState& state)
{
    return m_Stencil.FindOrCreate(state,
                                  [this](const GfxStencilState& s)
                                  {
                                      ++stencilCreated;
                                      return new StencilStateObject{s};
                                  });
}

const RasterStateObject* MeshRecordingDevice::CreateRasterState(const GfxRasterState& state)
{
    return m_Raster.FindOrCreate(state,
                                 [this](const GfxRasterState& s)
                                 {
                                     ++rasterCreated;
                                     return new RasterStateObject{s};
                                 });
}

void MeshRecordingDevice::SetWorldMatrix(const float m[16])
{
    std::memcpy(world, m, sizeof(world));
}

void MeshRecordingDevice::SetViewMatrix(const float m[16])
{
    std::memcpy(view, m, sizeof(view));
    StoreViewProjectionBuiltins(m_BuiltinParamValues, view, proj);
}

void MeshRecordingDevice::SetProjectionMatrix(const float m[16])
{
    std::memcpy(proj, m, sizeof(proj));
    StoreViewProjectionBuiltins(m_BuiltinParamValues, view, proj);
}

void MeshRecordingDevice::GetWorldViewMatrix(float out[16]) const
{
    float states[kBuiltinStateMatrixCount][16];
    ComputeBuiltinStateMatrices(world, view, proj, states);
    std::memcpy(out, states[1], sizeof(float) * 16);
}

void MeshRecordingDevice::GetWorldMatrix(float out[16]) const
{
    std::memcpy(out, world, sizeof(world));
}
void MeshRecordingDevice::GetViewMatrix(float out[16]) const
{
    std::memcpy(out, view, sizeof(view));
}
void MeshRecordingDevice::GetProjectionMatrix(float out[16]) const
{
    std::memcpy(out, proj, sizeof(proj));
}

void MeshRecordingDevice::SetColor(const float c[4])
{
    std::memcpy(color, c, sizeof(color));
}

void MeshRecordingDevice::SetViewport(int x, int y, int w, int h)
{
    viewport[0] = x;
    viewport[1] = y;
    viewport[2] = w;
    viewport[3] = h;
}

void MeshRecordingDevice::GetViewport(int out[4]) const
{
    std::memcpy(out, viewport, sizeof(viewport));
}

void MeshRecordingVBO::DrawVBO(const VertexChannelBindings&, size_t firstByte, size_t indexCount,
                               int topology, int firstVertex, int vertexCount)
{
    (void)firstByte;
    (void)firstVertex;
    (void)vertexCount;
    ++draws;
    lastTopology = topology;
    lastIndices.assign(size_t(indexCount), 0);
    if (MeshRecordingDevice* device = dynamic_cast<MeshRecordingDevice*>(&GetGfxDevice()))
        device->calls.push_back("DrawVBO");
}

VBO* MeshRecordingDevice::CreateVBO()
{
    VBO* vbo = new MeshRecordingVBO();
    RegisterVBO(vbo);
    return vbo;
}

void MeshRecordingDevice::DeleteVBO(VBO* vbo)
{
    UnregisterVBO(vbo);
    delete vbo;
}

void MeshRecordingDevice::ImmediateBegin(int primitive)
{
    immediatePrimitive = primitive;
    immediate.Begin(primitive);
}

void MeshRecordingDevice::ImmediateEnd()
{
    immediateVertexCount = int(immediate.GetVertices().size());
    VertexChannelBindings bindings;
    immediate.End(dynamicVBO, bindings);
}

ScopedMeshRecordingDevice::ScopedMeshRecordingDevice(int renderer)
    : m_Device(new MeshRecordingDevice(renderer)), m_Previous(IsGfxDevice() ? &GetGfxDevice() : nullptr)
{
    SetGfxDevice(m_Device);
}

ScopedMeshRecordingDevice::~ScopedMeshRecordingDevice()
{
    SetGfxDevice(m_Previous);
    delete m_Device;
}
