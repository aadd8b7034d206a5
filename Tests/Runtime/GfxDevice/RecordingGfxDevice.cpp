/*
 * Stands in for a real graphics device in tests: calls store their arguments in plain fields or
 * lists that a test can read back. Matrices, colour and viewport keep the last value set, while
 * clears and draws pile up in call order. Render state objects come from per-kind caches, with
 * counters showing how many were built. A scope object at the end makes such a device the current
 * one and puts the earlier one back when it is destroyed.
 */
#include "RecordingGfxDevice.h"

#include <cstring>

namespace
{
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

void RecordingDynamicVBO::SubmitChunk(const VertexChannelBindings&)
{
    RecordedDraw draw;
    draw.renderMode = GetRenderMode();
    draw.vertices = GetChunkVertices();
    draw.indices = GetChunkIndices();
    draw.channels = GetChunkChannels();
    // The bytes are copied, so a record does not depend on the chunk's memory later. With 4
    // vertices and a stride of 24, 96 bytes are kept; both factors are widened before multiplying.
    draw.vertexBytes.assign(GetVertexBlock(),
                            GetVertexBlock() + size_t(draw.vertices) * size_t(GetChunkStride()));
    // For strips and quads indexBytes stays empty, though draw.indices still holds the chunk's
    // count.
    const bool indexed = draw.renderMode != kDrawTriangleStrip && draw.renderMode != kDrawQuads;
    if (indexed)
        draw.indexBytes.assign(GetIndexBlock(), GetIndexBlock() + draw.indices);
    draws.push_back(std::move(draw));
}

RecordingGfxDevice::RecordingGfxDevice(int renderer)
{
    m_Renderer = renderer;
    std::memcpy(world, kIdentity, sizeof(world));
    std::memcpy(view, kIdentity, sizeof(view));
    std::memcpy(proj, kIdentity, sizeof(proj));
}

// Only the flags are kept; the clear values are ignored.
void RecordingGfxDevice::Clear(int flags, const float*, float, int)
{
    clears.push_back(flags);
}

const BlendStateObject* RecordingGfxDevice::CreateBlendState(const GfxBlendState& state)
{
    return m_Blend.FindOrCreate(state,
                                [this](const GfxBlendState& s)
                                {
                                    // Counts runs of this factory, not calls to CreateBlendState,
                                    // so a test can tell a reused object from a new one.
                                    ++blendCreated;
                                    return new BlendStateObject{s};
                                });
}

const DepthStateObject* RecordingGfxDevice::CreateDepthState(const GfxDepthState& state)
{
    return m_Depth.FindOrCreate(state,
                                [this](const GfxDepthState& s)
                                {
                                    ++depthCreated;
                                    return new DepthStateObject{s};
                                });
}

const StencilStateObject* RecordingGfxDevice::CreateStencilState(const GfxStencilState& state)
{
    return m_Stencil.FindOrCreate(state,
                                  [this](const GfxStencilState& s)
                                  {
                                      ++stencilCreated;
                                      return new StencilStateObject{s};
                                  });
}

const RasterStateObject* RecordingGfxDevice::CreateRasterState(const GfxRasterState& state)
{
    return m_Raster.FindOrCreate(state,
                                 [this](const GfxRasterState& s)
                                 {
                                     ++rasterCreated;
                                     return new RasterStateObject{s};
                                 });
}

void RecordingGfxDevice::SetWorldMatrix(const float m[16])
{
    // The size comes from the member because m is really a pointer, whose sizeof would be too
    // small. Unlike the view and projection setters, this one leaves the built-in parameters
    // alone.
    std::memcpy(world, m, sizeof(world));
}

void RecordingGfxDevice::SetViewMatrix(const float m[16])
{
    std::memcpy(view, m, sizeof(view));
    // Must follow the copy, as it reads the stored matrices. Both setters pass both matrices, so
    // either call order ends with the same values.
    StoreViewProjectionBuiltins(m_BuiltinParamValues, view, proj);
}

void RecordingGfxDevice::SetProjectionMatrix(const float m[16])
{
    std::memcpy(proj, m, sizeof(proj));
    StoreViewProjectionBuiltins(m_BuiltinParamValues, view, proj);
}

void RecordingGfxDevice::GetWorldViewMatrix(float out[16]) const
{
    // All built-in matrices are worked out afresh on each call, and entry 1 is the one returned,
    // so no cached product can go stale.
    float states[kBuiltinStateMatrixCount][16];
    ComputeBuiltinStateMatrices(world, view, proj, states);
    std::memcpy(out, states[1], sizeof(float) * 16);
}

void RecordingGfxDevice::GetWorldMatrix(float out[16]) const
{
    std::memcpy(out, world, sizeof(world));
}
void RecordingGfxDevice::GetViewMatrix(float out[16]) const
{
    std::memcpy(out, view, sizeof(view));
}
void RecordingGfxDevice::GetProjectionMatrix(float out[16]) const
{
    std::memcpy(out, proj, sizeof(proj));
}

void RecordingGfxDevice::SetColor(const float c[4])
{
    std::memcpy(color, c, sizeof(color));
}

void RecordingGfxDevice::SetViewport(int x, int y, int w, int h)
{
    viewport[0] = x;
    viewport[1] = y;
    viewport[2] = w;
    viewport[3] = h;
}

void RecordingGfxDevice::GetViewport(int out[4]) const
{
    std::memcpy(out, viewport, sizeof(viewport));
}

VBO* RecordingGfxDevice::CreateVBO()
{
    VBO* vbo = new RecordingVBO();
    RegisterVBO(vbo);
    return vbo;
}

void RecordingGfxDevice::DeleteVBO(VBO* vbo)
{
    // Unregistered while the pointer is still valid, mirroring CreateVBO.
    UnregisterVBO(vbo);
    delete vbo;
}

void RecordingGfxDevice::ImmediateBegin(int primitive)
{
    immediatePrimitive = primitive;
    immediate.Begin(primitive);
}

void RecordingGfxDevice::ImmediateEnd()
{
    // Counted before End, so the number does not depend on what End leaves in the buffer.
    immediateVertexCount = int(immediate.GetVertices().size());
    VertexChannelBindings bindings;
    immediate.End(dynamicVBO, bindings);
}

// The current device is remembered before the body replaces it; null means there was none.
ScopedRecordingDevice::ScopedRecordingDevice(int renderer)
    : m_Device(new RecordingGfxDevice(renderer)), m_Previous(IsGfxDevice() ? &GetGfxDevice() : nullptr)
{
    SetGfxDevice(m_Device);
}

ScopedRecordingDevice::~ScopedRecordingDevice()
{
    // Restoring before the delete keeps the global from pointing at a destroyed device. Nested
    // scopes must end in reverse order.
    SetGfxDevice(m_Previous);
    delete m_Device;
}
