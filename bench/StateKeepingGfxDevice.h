/*
 * Setters copy their arguments into members, and the getters hand back those copies. The view and
 * projection setters also refresh the built-in shader values, so code that reads them sees the
 * current camera. Blend, depth, stencil and raster state objects come from one cache per kind.
 * Immediate-mode calls gather in m_Immediate; its end passes them to m_DynamicVBO, the same buffer
 * the batching code fills, and the path stops there in an empty SubmitChunk. Render targets are
 * ignored, so the back buffer is the current target throughout.
 */
#pragma once
// A graphics device for the benchmarks that measure the engine's own work
// above the device (dynamic buffers, batching, skinning): it keeps the state
// the interface hands it (matrices, viewport, fog, state objects) so that
// everything above it works as on a real device, and draws nothing: its
// chunks and immediate vertices are written, counted and dropped, its
// clears and presents do nothing.
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/RenderStateCache.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Tests/Support/ImmediateModeBuffer.h"

#include <cstring>

namespace
{
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Overrides only the last step, so the cost of getting and filling chunks in client memory is
// still paid through the base class.
class StateKeepingDynamicVBO : public DynamicClientMemoryVBO
{
protected:
    void SubmitChunk(const VertexChannelBindings&) override {}
};

// Keeps the vertex side of a mesh and drops the index side. A draw reads neither, so every draw
// overload is empty.
class StateKeepingVBO : public BufferedVBO
{
public:
    // Vertices are still buffered, so an update costs its copying work here as well.
    void UpdateVertexData(const VertexBufferData& data) override { BufferAllVertexData(data); }
    void UpdateIndexData(const IndexBufferData&) override {}
    void DrawVBO(const VertexChannelBindings&, size_t, size_t, int, int, int) override {}
    void DrawCustomIndexed(const VertexChannelBindings&, const uint16_t*, int, int, int, int, int) override {}
    // No device memory stands behind this buffer, so there is nothing to lose and no reason to ask
    // the caller to fill it again.
    bool IsVertexBufferLost() const override { return false; }
};

class StateKeepingGfxDevice : public GfxThreadableDevice
{
public:
    explicit StateKeepingGfxDevice(int renderer)
    {
        // Assigned in the body because the member belongs to a base class and cannot stand in this
        // constructor's initialiser list.
        m_Renderer = renderer;
        // The three matrices have no initialisers of their own. Without these copies the first
        // SetViewMatrix would combine the new view with an indeterminate projection.
        std::memcpy(m_World, kIdentity, sizeof(m_World));
        std::memcpy(m_View, kIdentity, sizeof(m_View));
        std::memcpy(m_Proj, kIdentity, sizeof(m_Proj));
    }

    void InvalidateState() override {}
    void Clear(int flags, const float color[4], float depth, int stencil) override
    {
        (void)flags, (void)color, (void)depth, (void)stencil;
    }
    const BlendStateObject* CreateBlendState(const GfxBlendState& s) override
    {
        // The lambda runs when the cache needs a new object and copies the description into it.
        // This class never deletes a state object itself, and callers get a const pointer.
        return m_Blend.FindOrCreate(s, [](const GfxBlendState& d) { return new BlendStateObject{d}; });
    }
    const DepthStateObject* CreateDepthState(const GfxDepthState& s) override
    {
        return m_Depth.FindOrCreate(s, [](const GfxDepthState& d) { return new DepthStateObject{d}; });
    }
    const StencilStateObject* CreateStencilState(const GfxStencilState& s) override
    {
        return m_Stencil.FindOrCreate(s, [](const GfxStencilState& d) { return new StencilStateObject{d}; });
    }
    const RasterStateObject* CreateRasterState(const GfxRasterState& s) override
    {
        return m_Raster.FindOrCreate(s, [](const GfxRasterState& d) { return new RasterStateObject{d}; });
    }
    void SetBlendState(const BlendStateObject*, float) override {}
    void SetRasterState(const RasterStateObject*) override {}
    void SetDepthState(const DepthStateObject*) override {}
    void SetStencilState(const StencilStateObject*, int) override {}
    void SetInvertFrontFace(bool) override {}
    // Unlike the view and projection setters this leaves the built-in values alone; the world
    // matrix enters when GetWorldViewMatrix computes its result.
    void SetWorldMatrix(const float m[16]) override { std::memcpy(m_World, m, sizeof(m_World)); }
    void SetViewMatrix(const float m[16]) override
    {
        std::memcpy(m_View, m, sizeof(m_View));
        // The helper takes both matrices, so each setter passes the other's latest copy. View and
        // projection can therefore be set in either order and the values end up matching both.
        StoreViewProjectionBuiltins(m_BuiltinParamValues, m_View, m_Proj);
    }
    void SetProjectionMatrix(const float m[16]) override
    {
        std::memcpy(m_Proj, m, sizeof(m_Proj));
        StoreViewProjectionBuiltins(m_BuiltinParamValues, m_View, m_Proj);
    }
    // Computes the whole table of built-in matrices from the current three and copies out entry 1.
    // Nothing is cached, so the result cannot be stale after a setter, but each call pays for the
    // full table.
    void GetWorldViewMatrix(float out[16]) const override
    {
        float states[kBuiltinStateMatrixCount][16];
        ComputeBuiltinStateMatrices(m_World, m_View, m_Proj, states);
        std::memcpy(out, states[1], sizeof(float) * 16);
    }
    // The size is taken from the member: out is really a pointer, so sizeof(out) would give 8
    // bytes on a 64-bit build instead of the 64 of sixteen floats.
    void GetWorldMatrix(float out[16]) const override { std::memcpy(out, m_World, sizeof(m_World)); }
    void GetViewMatrix(float out[16]) const override { std::memcpy(out, m_View, sizeof(m_View)); }
    void GetProjectionMatrix(float out[16]) const override { std::memcpy(out, m_Proj, sizeof(m_Proj)); }
    void SetNormalizationAndWinding(int, bool) override {}
    void SetMaterial(const float*, const float*, const float*, const float*, float) override {}
    void SetColor(const float*) override {}
    void SetViewport(int x, int y, int w, int h) override
    {
        m_Viewport[0] = x;
        m_Viewport[1] = y;
        m_Viewport[2] = w;
        m_Viewport[3] = h;
    }
    void GetViewport(int out[4]) const override { std::memcpy(out, m_Viewport, sizeof(m_Viewport)); }
    // Setting a rectangle also turns the scissor on; there is no separate enable call.
    void SetScissorRect(int x, int y, int w, int h) override
    {
        m_Scissor[0] = x;
        m_Scissor[1] = y;
        m_Scissor[2] = w;
        m_Scissor[3] = h;
        m_ScissorOn = true;
    }
    // Clears only the flag. After SetScissorRect(10, 20, 100, 50) and this call, IsScissorEnabled
    // gives false while GetScissorRect still gives 10, 20, 100, 50.
    void DisableScissor() override { m_ScissorOn = false; }
    bool IsScissorEnabled() const override { return m_ScissorOn; }
    void GetScissorRect(int out[4]) const override { std::memcpy(out, m_Scissor, sizeof(m_Scissor)); }
    void SetTexture(int, int, int, int, int, float) override {}
    void SetTextureTransform(int, int, int, bool, const float*) override {}
    void EnableFog(const GfxFogParams& fog) override { m_FogState = fog; }
    void DisableFog() override
    {
        // Mode 0 means no fog. Only the mode and density are reset; the other fog parameters keep
        // their last values, and when fog is already off nothing is written.
        if (m_FogState.mode != 0)
        {
            m_FogState.mode = 0;
            m_FogState.density = 0.0f;
        }
    }
    VBO* CreateVBO() override
    {
        VBO* vbo = new StateKeepingVBO();
        // The base class keeps track of the buffers, so one made here must go back through
        // DeleteVBO and not through a plain delete.
        RegisterVBO(vbo);
        return vbo;
    }
    void DeleteVBO(VBO* vbo) override
    {
        // Must come before the delete, or the base class would be left holding a pointer to freed
        // memory.
        UnregisterVBO(vbo);
        delete vbo;
    }
    DynamicVBO& GetDynamicVBO() override { return m_DynamicVBO; }
    bool QueryFrameStatsReset() override { return true; }
    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    void PresentToScreen() override {}
    bool IsValidState() override { return true; }
    void FinishRendering() override { EngineFinishRendering(); }
    void ImmediateVertex(float x, float y, float z) override { m_Immediate.Vertex(x, y, z); }
    void ImmediateNormal(float x, float y, float z) override { m_Immediate.Normal(x, y, z); }
    void ImmediateColor(float r, float g, float b, float a) override { m_Immediate.Color(r, g, b, a); }
    void ImmediateTexCoordAll(float x, float y, float z) override { m_Immediate.TexCoordAll(x, y, z); }
    void ImmediateTexCoord(int unit, float x, float y, float z) override
    {
        m_Immediate.TexCoord(unit, x, y, z);
    }
    void ImmediateBegin(int primitive) override { m_Immediate.Begin(primitive); }
    // The bindings can be empty because SubmitChunk ignores them.
    void ImmediateEnd() override { m_Immediate.End(m_DynamicVBO, VertexChannelBindings()); }
    void BeforeDrawCall(bool) override {}
    void ReloadResources() override {}
    // No render textures, uploads or read-back here: surfaces cannot be made
    // (callers treat null as failure) and captures report failure.
    RenderSurfaceBase* CreateRenderColorSurface(int, int, int, int, int, int, int, int) override
    {
        return nullptr;
    }
    RenderSurfaceBase* CreateRenderDepthSurface(int, int, int, int, int, int, int) override
    {
        return nullptr;
    }
    // Creation gives null, so there is no surface to free; the caller's own pointer is cleared
    // through the reference.
    void DestroyRenderSurface(RenderSurfaceBase*& surface) override { surface = nullptr; }
    void SetRenderTargets(int, RenderSurfaceBase**, RenderSurfaceBase*, int, int) override {}
    void ResolveColorSurface(RenderSurfaceBase*, RenderSurfaceBase*) override {}
    void DiscardContents(RenderSurfaceBase*) override {}
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) override
    {
        // SetRenderTargets does nothing, so slot 0 is the back buffer whatever was last asked for,
        // and the other slots are empty.
        return index == 0 ? GetBackBufferColorSurface() : nullptr;
    }
    RenderSurfaceBase* GetActiveRenderDepthSurface() override { return GetBackBufferDepthSurface(); }
    void SetRenderSurfaceOption(RenderSurfaceBase*, int, int) override {}
    void UploadTexture2D(int, int, const uint8_t*, size_t, int, int, TextureFormat, int, uint32_t, int, int,
                         int) override
    {
    }
    void UploadTextureSubData2D(int, const uint8_t*, size_t, int, int, int, int, int, TextureFormat,
                                int) override
    {
    }
    void UploadTextureCube(int, const uint8_t*, size_t, int, int, TextureFormat, int, uint32_t, int) override
    {
    }
    void UploadTexture3D(int, const uint8_t*, size_t, int, int, int, TextureFormat, int, uint32_t) override {}
    void DeleteTexture(int) override {}
    void SetTextureParams(int, int, int, int, int, bool, int, float) override {}
    bool CaptureScreenshot(int, int, int, int, uint8_t*) override { return false; }
    bool ReadbackImage(PixelImageRef&, int, int, int, int, int, int) override { return false; }
    void GrabIntoRenderTexture(RenderSurfaceBase*, RenderSurfaceBase*, int, int, int, int) override {}
    int GetCurrentTargetWidth() const override
    {
        const RenderSurfaceBase* color = GetBackBufferColorSurface();
        // Without a back buffer surface the width is 0, so callers that divide by it must check
        // first.
        return color ? color->width : 0;
    }
    int GetCurrentTargetHeight() const override
    {
        const RenderSurfaceBase* color = GetBackBufferColorSurface();
        return color ? color->height : 0;
    }

private:
    float m_World[16], m_View[16], m_Proj[16];
    // Viewport and scissor read as all zeros until they are first set.
    int m_Viewport[4] = {};
    int m_Scissor[4] = {};
    bool m_ScissorOn = false;
    StateKeepingDynamicVBO m_DynamicVBO;
    ImmediateModeBuffer m_Immediate;
    RenderStateCache<GfxBlendState, BlendStateObject> m_Blend;
    RenderStateCache<GfxDepthState, DepthStateObject> m_Depth;
    RenderStateCache<GfxStencilState, StencilStateObject> m_Stencil;
    RenderStateCache<GfxRasterState, RasterStateObject> m_Raster;
};
} // namespace

// API 3 gives the OpenGL ES 3.0 renderer and any other value the 2.0 one. The choice is made once,
// at creation, so the rendering API must be settled before this call. The caller gets a raw
// pointer and owns the device.
inline GfxDevice* MakeStateKeepingGfxDevice()
{
    return new StateKeepingGfxDevice(EngineGetRenderingAPI() == 3 ? kGfxRendererOpenGLES30
                                                                  : kGfxRendererOpenGLES20);
}
