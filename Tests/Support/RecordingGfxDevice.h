/*
 * Declares the records, buffers and device through which a test inspects rendering calls. The
 * device holds one dynamic VBO and one immediate-mode buffer as members, and both routes end in
 * the same list of draws. Tests read the public fields directly and also set a few of them, such
 * as refuseSurfaces, captureFails, valid and recovers, to make the device answer as a failing one
 * would. Surface pointers in the lists and target slots do not own anything; ownership sits in the
 * surfaces list alone. Calls with empty bodies leave no trace, so a test cannot check them here.
 */
#pragma once
// A device that records what reaches it instead of drawing, for testing the
// shared device logic: state-object creation, matrices, draws of the dynamic
// VBO, immediate mode and the statistics.
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderStateCache.h"
#include "Tests/Support/ImmediateModeBuffer.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One chunk of the dynamic VBO, with its own copy of the data. The plain fields have no defaults,
// so whoever makes a record has to fill them all, as SubmitChunk does.
struct RecordedDraw
{
    int renderMode;
    int vertices;
    int indices;
    uint32_t channels;
    std::vector<uint8_t> vertexBytes;
    // Holds 16-bit indices, not bytes, despite the name: 6 indices give a size of 6. Empty for
    // triangle strips and quads.
    std::vector<uint16_t> indexBytes;
};

// What the device was given for one texture id.
struct RecordedTexture
{
    int dimension = 0;
    int width = 0, height = 0, depth = 0;
    TextureFormat format = 0;
    int mipCount = 0;
    uint32_t uploadFlags = 0;
    int skipMipLevels = 0;
    int colorSpace = 0;
    int uploads = 0;           // whole uploads (2D, cube, 3D)
    int subUploads = 0;        // sub-rectangle uploads
    std::vector<uint8_t> data; // the last upload's bytes
    // -1 means SetTextureParams has not been called for this id; uploads leave these three alone.
    int filter = -1, wrap = -1, anisoLevel = -1;
    bool hasMipMaps = false;
    float mipBias = 0;
};

// Adds the two creation arguments that the device wants to keep beside the base fields. For a
// depth surface, format holds the depth format.
struct RecordedSurface : RenderSurfaceBase
{
    int format = 0;
    int dimension = 0;
};

// The arguments of one GrabIntoRenderTexture call. The pointer serves to identify the surface and
// does not keep it alive.
struct RecordedGrab
{
    RenderSurfaceBase* surface;
    int x, y, width, height;
};

class RecordingDynamicVBO : public DynamicClientMemoryVBO
{
public:
    // In submission order. This class only appends, so a test that looks at one step alone has to
    // note the size beforehand or clear the list.
    std::vector<RecordedDraw> draws;

protected:
    void SubmitChunk(const VertexChannelBindings& bindings) override;
};

// A vertex buffer that keeps its vertex data through BufferAllVertexData and remembers its latest
// custom indexed draw. Index updates and DrawVBO calls are dropped, so they do not show up in the
// last* fields.
class RecordingVBO : public BufferedVBO
{
public:
    void UpdateVertexData(const VertexBufferData& data) override { BufferAllVertexData(data); }
    void UpdateIndexData(const IndexBufferData&) override {}
    void DrawVBO(const VertexChannelBindings&, size_t, size_t, int, int, int) override {}
    void DrawCustomIndexed(const VertexChannelBindings&, const uint16_t* indices, int indexCount,
                           int topology, int firstVertex, int endVertex, int vertexCount) override
    {
        // assign replaces the earlier list, so after two draws only the second one's indices
        // remain. The pointer has to cover indexCount entries.
        lastIndices.assign(indices, indices + indexCount);
        lastTopology = topology;
        lastFirstVertex = firstVertex;
        lastEndVertex = endVertex;
        lastVertexCount = vertexCount;
    }
    bool IsVertexBufferLost() const override { return lost; }
    // Loss is just a flag here: it stays set until Recreate, and the buffered vertex data is not
    // touched by either call.
    void MarkBuffersLost() override { lost = true; }
    void Recreate() override { lost = false; }

    std::vector<uint16_t> lastIndices;
    int lastTopology = -1, lastFirstVertex = -1, lastEndVertex = -1, lastVertexCount = -1;
    bool lost = false;
};

// Besides its own public fields, the device writes to base-class state such as m_FogState,
// m_InsideFrame and m_BuiltinParamValues, so shared logic that reads those sees what was set.
class RecordingGfxDevice : public GfxThreadableDevice
{
public:
    explicit RecordingGfxDevice(int renderer = kGfxRendererOpenGLES30);

    // Shares the calls list with ReloadResources, so a test can check the order in which the two
    // arrived.
    void InvalidateState() override { calls.push_back("InvalidateState"); }
    void Clear(int flags, const float color[4], float depth, int stencil) override;
    const BlendStateObject* CreateBlendState(const GfxBlendState& state) override;
    const DepthStateObject* CreateDepthState(const GfxDepthState& state) override;
    const StencilStateObject* CreateStencilState(const GfxStencilState& state) override;
    const RasterStateObject* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const BlendStateObject* state, float alphaRef) override
    {
        blend = state;
        // The parameter hides the member of the same name, so this-> is needed; without it the
        // line would assign the parameter to itself. SetNormalizationAndWinding does the same.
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
    // Only the mode is reset; the other fog values stay as EnableFog last set them.
    void DisableFog() override { m_FogState.mode = 0; }
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override { return dynamicVBO; }
    bool QueryFrameStatsReset() override { return true; }
    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    void PresentToScreen() override { ++presented; }
    // valid and recovers are independent: setting valid to false with recovers true plays a device
    // that was lost and comes back, and with both false one that stays lost. HandleInvalidState
    // does not set valid itself.
    bool IsValidState() override { return valid; }
    bool HandleInvalidState() override { return recovers; }
    void FinishRendering() override {}
    // The vertex calls just fill the immediate buffer; nothing reaches draws before ImmediateEnd.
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

    RenderSurfaceBase* CreateRenderColorSurface(int textureID, int width, int height, int samples, int depth,
                                                int dimension, int colorFormat, int createFlags) override;
    RenderSurfaceBase* CreateRenderDepthSurface(int textureID, int width, int height, int samples,
                                                int dimension, int depthFormat, int createFlags) override;
    // Takes the pointer by reference because it nulls the caller's copy.
    void DestroyRenderSurface(RenderSurfaceBase*& surface) override;
    void SetRenderTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth, int mipLevel,
                          int cubeFace) override;
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override
    {
        resolves.emplace_back(source, destination);
    }
    void DiscardContents(RenderSurfaceBase* surface) override { discards.push_back(surface); }
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) override
    {
        // Indices outside the four slots give null instead of reading past the array, so 4 and -1
        // both answer as an unbound slot does.
        return index >= 0 && index < 4 ? activeColor[index] : nullptr;
    }
    RenderSurfaceBase* GetActiveRenderDepthSurface() override { return activeDepth; }
    void SetRenderSurfaceOption(RenderSurfaceBase*, int, int) override {}
    void UploadTexture2D(int textureID, int dimension, const uint8_t* data, size_t dataSize, int width,
                         int height, TextureFormat format, int mipCount, uint32_t uploadFlags,
                         int skipMipLevels, int usageMode, int colorSpace) override;
    void UploadTextureSubData2D(int textureID, const uint8_t* data, size_t dataSize, int mipLevel, int x,
                                int y, int width, int height, TextureFormat format, int colorSpace) override;
    void UploadTextureCube(int textureID, const uint8_t* data, size_t dataSize, int faceDataSize, int size,
                           TextureFormat format, int mipCount, uint32_t uploadFlags, int colorSpace) override;
    void UploadTexture3D(int textureID, const uint8_t* data, size_t dataSize, int width, int height,
                         int depth, TextureFormat format, int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(int textureID) override;
    void SetTextureParams(int textureID, int dimension, int filter, int wrap, int anisoLevel, bool hasMipMaps,
                          int colorSpace, float mipBias) override;
    // Fills the rectangle with readbackColor; fails when captureFails is set.
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32) override;
    // Goes through CaptureScreenshot, so captureFails and readbackColor govern it too.
    bool ReadbackImage(PixelImageRef& image, int x, int y, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceBase* surface, RenderSurfaceBase*, int x, int y, int width,
                               int height) override
    {
        grabs.push_back({surface, x, y, width, height});
    }

    // Textures by id (uploads and parameters), and the ids deleted in order.
    std::map<int, RecordedTexture> textures;
    // Uploads made on a thread other than the main one. Off a threaded
    // device's render thread a real device has no context there and would
    // leave the texture without a name; the threaded device's own uploads
    // count here too, and are recorded as any other.
    std::atomic<int> uploadsOffMainThread{0};
    // Ids stay listed after their record is gone from textures, and one id can appear more than
    // once.
    std::vector<int> deletedTextures;
    // Live surfaces the device made; destroyedSurfaces counts destructions.
    std::vector<std::unique_ptr<RecordedSurface>> surfaces;
    int destroyedSurfaces = 0;
    bool refuseSurfaces = false; // creation returns null, as a device that cannot make them
    // Points into surfaces without owning. Slots from activeColorCount up are null after
    // SetRenderTargets, and destroying a bound surface nulls its slot but leaves the count as it
    // was.
    RenderSurfaceBase* activeColor[4] = {};
    RenderSurfaceBase* activeDepth = nullptr;
    int activeColorCount = 0, activeMipLevel = 0, activeCubeFace = 0, setRenderTargetsCalls = 0;
    // Source first, destination second. Entries are kept after a surface is destroyed, so compare
    // these pointers while the surfaces live and do not follow them later.
    std::vector<std::pair<RenderSurfaceBase*, RenderSurfaceBase*>> resolves;
    std::vector<RenderSurfaceBase*> discards;
    std::vector<RecordedGrab> grabs;
    // Four bytes copied to each pixel of a capture; the default is opaque black in RGBA order.
    uint8_t readbackColor[4] = {0, 0, 0, 255};
    bool captureFails = false;

    // How many state objects of each kind were made (not looked up).
    int blendCreated = 0, depthCreated = 0, stencilCreated = 0, rasterCreated = 0;
    // The state last passed to SetBlendState, not owned; alphaRef comes from the same call.
    const BlendStateObject* blend = nullptr;
    float alphaRef = 0;
    int normalization = -1;
    bool mirrored = false;
    bool valid = true;
    bool recovers = true;
    int presented = 0;
    int immediatePrimitive = -1;
    // Size of the latest Begin and End pair, overwritten by the next one.
    int immediateVertexCount = 0;
    float color[4] = {};
    std::vector<std::string> calls;
    std::vector<int> clears;
    RecordingDynamicVBO dynamicVBO;
    ImmediateModeBuffer immediate;
    int viewport[4] = {0, 0, 64, 64};
    // Set to identity by the constructor, as there are no initialisers here.
    float world[16], view[16], proj[16];

private:
    // One cache per state kind. They belong to the device, so a new device starts with empty
    // caches and its Created counters at 0.
    RenderStateCache<GfxBlendState, BlendStateObject> m_Blend;
    RenderStateCache<GfxDepthState, DepthStateObject> m_Depth;
    RenderStateCache<GfxStencilState, StencilStateObject> m_Stencil;
    RenderStateCache<GfxRasterState, RasterStateObject> m_Raster;
};

// Publishes a recording device for the test's lifetime.
class ScopedRecordingDevice
{
public:
    // Replaces the global device at once. Nested scopes work as a stack: each remembers the device
    // it found, so they have to end in reverse order, as local variables do.
    explicit ScopedRecordingDevice(int renderer = kGfxRendererOpenGLES30);
    ~ScopedRecordingDevice();
    RecordingGfxDevice& operator*() { return *m_Device; }
    RecordingGfxDevice* operator->() { return m_Device; }

private:
    // Owned by the scope and deleted in its destructor, so references taken through * or -> must
    // not outlive it. m_Previous is only borrowed and has to stay alive until it is put back.
    RecordingGfxDevice* m_Device;
    GfxDevice* m_Previous;
};
