#pragma once
// A device that records what reaches it instead of drawing: what meshes
// upload into their VBOs, the draws of sub-meshes, and the static and dynamic
// batches the mesh renderers make.
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ImmediateMode.h"
#include "Runtime/GfxDevice/RenderStateCache.h"

#include <string>
#include <vector>

struct MeshRecordedChunk
{
    int renderMode;
    int vertices;
    int indices;
    uint32_t channels;
    std::vector<uint8_t> vertexBytes;
    std::vector<uint16_t> indexBytes;
};

class MeshRecordingDynamicVBO : public DynamicClientMemoryVBO
{
public:
    std::vector<MeshRecordedChunk> draws;

protected:
    void SubmitChunk(const VertexChannelBindings& bindings) override;
};

class MeshRecordingVBO : public BufferedVBO
{
public:
    void UpdateVertexData(const VertexBufferData& data) override
    {
        ++vertexUploads;
        uploadedChannels = 0;
        for (const StreamInfo& s : data.streams)
            uploadedChannels |= s.channelMask;
        BufferAllVertexData(data);
    }
    void UpdateIndexData(const IndexBufferData& data) override
    {
        ++indexUploads;
        uploadedIndices.assign(data.indices, data.indices + data.count);
    }
    void DrawVBO(const VertexChannelBindings&, size_t firstByte, size_t indexCount, int topology,
                 int firstVertex, int vertexCount) override;
    int vertexUploads = 0, indexUploads = 0, draws = 0;
    uint32_t uploadedChannels = 0;
    std::vector<uint16_t> uploadedIndices;
    void DrawCustomIndexed(const VertexChannelBindings&, const uint16_t* indices, int indexCount,
                           int topology, int firstVertex, int endVertex, int vertexCount) override
    {
        lastIndices.assign(indices, indices + indexCount);
        lastTopology = topology;
        lastFirstVertex = firstVertex;
        lastEndVertex = endVertex;
        lastVertexCount = vertexCount;
    }
    bool IsVertexBufferLost() const override { return lost; }
    void MarkBuffersLost() override { lost = true; }
    void Recreate() override { lost = false; }

    std::vector<uint16_t> lastIndices;
    int lastTopology = -1, lastFirstVertex = -1, lastEndVertex = -1, lastVertexCount = -1;
    bool lost = false;
};

class MeshRecordingDevice : public GfxThreadableDevice
{
public:
    explicit MeshRecordingDevice(int renderer = kGfxRendererOpenGLES30);

    void InvalidateState() override { calls.push_back("InvalidateState"); }
    void Clear(int flags, const float color[4], float depth, int stencil) override;
    const BlendStateObject* CreateBlendState(const GfxBlendState& state) override;
    const DepthStateObject* CreateDepthState(const GfxDepthState& state) override;
    const StencilStateObject* CreateStencilState(const GfxStencilState& state) override;
    const RasterStateObject* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const BlendStateObject* state, float alphaRef) override
    {
        blend = state;
        this->alphaRef = alphaRef;
    }
    void SetRasterState(const RasterStateObject*) override {}
    void SetDepthState(const DepthStateObject*) override {}
    void SetStencilState(const StencilStateObject*, int) override {}
    void SetInvertFrontFace(bool) override {}
    void SetWorldMatrix(const float m[16]) override;
    void SetViewMatrix(const float m[16]) override;
    void SetProjectionMatrix(const float m[16]) override;
    void GetWorldViewMatrix(float out[16]) const override;
    void GetWorldMatrix(float out[16]) const override;
    void GetViewMatrix(float out[16]) const override;
    void GetProjectionMatrix(float out[16]) const override;
    void SetNormalizationAndWinding(int normalization, bool mirrored) override
    {
        this->normalization = normalization;
        this->mirrored = mirrored;
    }
    void SetMaterial(const float*, const float*, const float*, const float*, float) override {}
    void SetColor(const float c[4]) override;
    void SetViewport(int x, int y, int w, int h) override;
    void GetViewport(int out[4]) const override;
    void SetScissorRect(int, int, int, int) override {}
    void DisableScissor() override {}
    bool IsScissorEnabled() const override { return false; }
    void GetScissorRect(int out[4]) const override { out[0] = out[1] = out[2] = out[3] = 0; }
    void SetTexture(int, int, int, int, int, float) override {}
    void SetTextureTransform(int, int, int, bool, const float*) override {}
    void EnableFog(const GfxFogParams& fog) override { m_FogState = fog; }
    void DisableFog() override { m_FogState.mode = 0; }
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override { return dynamicVBO; }
    bool QueryFrameStatsReset() override { return true; }
    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    void PresentToScreen() override { ++presented; }
    bool IsValidState() override { return valid; }
    bool HandleInvalidState() override { return recovers; }
    void FinishRendering() override {}
    void ImmediateVertex(float x, float y, float z) override { immediate.Vertex(x, y, z); }
    void ImmediateNormal(float x, float y, float z) override { immediate.Normal(x, y, z); }
    void ImmediateColor(float r, float g, float b, float a) override { immediate.Color(r, g, b, a); }
    void ImmediateTexCoordAll(float x, float y, float z) override { immediate.TexCoordAll(x, y, z); }
    void ImmediateTexCoord(int unit, float x, float y, float z) override
    {
        immediate.TexCoord(unit, x, y, z);
    }
    void ImmediateBegin(int primitive) override;
    void ImmediateEnd() override;
    void BeforeDrawCall(bool) override {}
    void ReloadResources() override { calls.push_back("ReloadResources"); }
    // Surfaces, textures and read-back: meshes use none of them.
    RenderSurfaceBase* CreateRenderColorSurface(int, int, int, int, int, int, int, int) override
    {
        return nullptr;
    }
    RenderSurfaceBase* CreateRenderDepthSurface(int, int, int, int, int, int, int) override
    {
        return nullptr;
    }
    void DestroyRenderSurface(RenderSurfaceBase*& surface) override { surface = nullptr; }
    void SetRenderTargets(int, RenderSurfaceBase**, RenderSurfaceBase*, int, int) override {}
    void ResolveColorSurface(RenderSurfaceBase*, RenderSurfaceBase*) override {}
    void DiscardContents(RenderSurfaceBase*) override {}
    RenderSurfaceBase* GetActiveRenderColorSurface(int) override { return nullptr; }
    RenderSurfaceBase* GetActiveRenderDepthSurface() override { return nullptr; }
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
    void BeginStaticBatching(const VertexChannelBindings& bindings, int topology) override
    {
        calls.push_back("BeginStatic");
        GfxThreadableDevice::BeginStaticBatching(bindings, topology);
    }
    void StaticBatchMesh(int firstVertex, int vertexCount, const uint16_t* indices, size_t firstIndexByte,
                         int indexCount) override
    {
        calls.push_back("StaticMesh");
        GfxThreadableDevice::StaticBatchMesh(firstVertex, vertexCount, indices, firstIndexByte, indexCount);
    }
    void EndStaticBatching(VBO& vbo, const float matrix[16], int transformType, uint32_t mask) override
    {
        calls.push_back("EndStatic");
        GfxThreadableDevice::EndStaticBatching(vbo, matrix, transformType, mask);
    }
    void BeginDynamicBatching(const VertexChannelBindings& bindings, uint32_t mask, int maxVertices,
                              int maxIndices, int topology) override
    {
        calls.push_back("BeginDynamic");
        GfxThreadableDevice::BeginDynamicBatching(bindings, mask, maxVertices, maxIndices, topology);
    }
    void DynamicBatchMesh(const uint8_t* vertices, const float matrix[16], int firstVertex, int vertexCount,
                          const uint16_t* indices, size_t firstIndexByte, int indexCount) override
    {
        calls.push_back("DynamicMesh");
        GfxThreadableDevice::DynamicBatchMesh(vertices, matrix, firstVertex, vertexCount, indices,
                                              firstIndexByte, indexCount);
    }
    void EndDynamicBatching(int transformType) override
    {
        calls.push_back("EndDynamic");
        lastBatchTransformType = transformType;
        GfxThreadableDevice::EndDynamicBatching(transformType);
    }
    void SetWorldMatrixAndType(const float matrix[16], int transformType) override
    {
        lastTransformType = transformType;
        GfxThreadableDevice::SetWorldMatrixAndType(matrix, transformType);
    }
    int lastBatchTransformType = -1;
    int lastTransformType = -1;

    // How many state objects of each kind were made (not looked up).
    int blendCreated = 0, depthCreated = 0, stencilCreated = 0, rasterCreated = 0;
    const BlendStateObject* blend = nullptr;
    float alphaRef = 0;
    int normalization = -1;
    bool mirrored = false;
    bool valid = true;
    bool recovers = true;
    int presented = 0;
    int immediatePrimitive = -1;
    int immediateVertexCount = 0;
    float color[4] = {};
    std::vector<std::string> calls;
    std::vector<int> clears;
    MeshRecordingDynamicVBO dynamicVBO;
    ImmediateModeBuffer immediate;
    int viewport[4] = {0, 0, 64, 64};
    float world[16], view[16], proj[16];

private:
    RenderStateCache<GfxBlendState, BlendStateObject> m_Blend;
    RenderStateCache<GfxDepthState, DepthStateObject> m_Depth;
    RenderStateCache<GfxStencilState, StencilStateObject> m_Stencil;
    RenderStateCache<GfxRasterState, RasterStateObject> m_Raster;
};

// Publishes a recording device for the test's lifetime.
class ScopedMeshRecordingDevice
{
public:
    explicit ScopedMeshRecordingDevice(int renderer = kGfxRendererOpenGLES30);
    ~ScopedMeshRecordingDevice();
    MeshRecordingDevice& operator*() { return *m_Device; }
    MeshRecordingDevice* operator->() { return m_Device; }

private:
    MeshRecordingDevice* m_Device;
    GfxDevice* m_Previous;
};
