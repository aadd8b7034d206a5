/*
 * Keeps the calls a graphics device receives as plain data in public fields, which a test can read
 * without a GPU. Geometry arrives as chunks of the dynamic VBO, and immediate mode ends by feeding
 * that same VBO. State setters overwrite their last value, while draws, clears and deletions are
 * appended to lists. The device owns its surfaces and the bound targets merely point at them, so
 * destroying a surface also has to unbind it. A scoped helper installs such a device as the global
 * one and later puts the previous one back.
 */
#include "Tests/Support/RecordingGfxDevice.h"

#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/PixelImage.h"

#include <algorithm>
#include <cstring>

namespace
{
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Appends one record per submitted chunk. The bytes are copied out of the VBO's blocks, so a
// record stays readable after those blocks are reused: 4 vertices with a stride of 24 copy 96
// bytes.
void RecordingDynamicVBO::SubmitChunk(const VertexChannelBindings&)
{
    RecordedDraw draw;
    draw.renderMode = GetRenderMode();
    draw.vertices = GetChunkVertices();
    draw.indices = GetChunkIndices();
    draw.channels = GetChunkChannels();
    draw.vertexBytes.assign(GetVertexBlock(),
                            GetVertexBlock() + size_t(draw.vertices) * size_t(GetChunkStride()));
    // Strips and quads get no index data, so indexBytes stays empty for them while draw.indices
    // still holds the chunk's count.
    const bool indexed = draw.renderMode != kDrawTriangleStrip && draw.renderMode != kDrawQuads;
    if (indexed)
        draw.indexBytes.assign(GetIndexBlock(), GetIndexBlock() + draw.indices);
    draws.push_back(std::move(draw));
}

RecordingGfxDevice::RecordingGfxDevice(int renderer)
{
    m_Renderer = renderer;
    // The three arrays have no initialisers in the class; without these copies a getter called
    // before its setter would read indeterminate floats.
    std::memcpy(world, kIdentity, sizeof(world));
    std::memcpy(view, kIdentity, sizeof(view));
    std::memcpy(proj, kIdentity, sizeof(proj));
}

void RecordingGfxDevice::Clear(int flags, const float*, float, int)
{
    clears.push_back(flags);
}

// The counter is raised inside the lambda, so it moves only when the cache asks for a new object.
// The other three Create methods work alike, with their own cache and counter.
const BlendStateObject* RecordingGfxDevice::CreateBlendState(const GfxBlendState& state)
{
    return m_Blend.FindOrCreate(state,
                                [this](const GfxBlendState& s)
                                {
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
    std::memcpy(world, m, sizeof(world));
}

void RecordingGfxDevice::SetViewMatrix(const float m[16])
{
    std::memcpy(view, m, sizeof(view));
    // Both setters refresh the built-in values from the current pair, so view and projection can
    // be set in either order.
    StoreViewProjectionBuiltins(m_BuiltinParamValues, view, proj);
}

void RecordingGfxDevice::SetProjectionMatrix(const float m[16])
{
    std::memcpy(proj, m, sizeof(proj));
    StoreViewProjectionBuiltins(m_BuiltinParamValues, view, proj);
}

// Computed on each call from the stored matrices, so it cannot go stale after a setter; entry 1 of
// the computed set is handed out.
void RecordingGfxDevice::GetWorldViewMatrix(float out[16]) const
{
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
    // Read before End passes the buffer on to dynamicVBO, so the count holds whatever End does
    // with the vertices.
    immediateVertexCount = int(immediate.GetVertices().size());
    VertexChannelBindings bindings;
    immediate.End(dynamicVBO, bindings);
}

// The previous device is looked up in the initialiser list, before SetGfxDevice replaces it; null
// means there was none.
ScopedRecordingDevice::ScopedRecordingDevice(int renderer)
    : m_Device(new RecordingGfxDevice(renderer)), m_Previous(IsGfxDevice() ? &GetGfxDevice() : nullptr)
{
    SetGfxDevice(m_Device);
}

ScopedRecordingDevice::~ScopedRecordingDevice()
{
    // The old device goes back before the recording one is freed, so the global does not point at
    // a deleted object.
    SetGfxDevice(m_Previous);
    delete m_Device;
}

RenderSurfaceBase* RecordingGfxDevice::CreateRenderColorSurface(int textureID, int width, int height,
                                                                int samples, int, int dimension,
                                                                int colorFormat, int createFlags)
{
    if (refuseSurfaces)
        return nullptr;
    std::unique_ptr<RecordedSurface> s(new RecordedSurface());
    s->textureID = textureID;
    s->width = width;
    s->height = height;
    s->samples = samples;
    s->flags = createFlags;
    s->colorSurface = 1;
    s->backBuffer = 0;
    s->format = colorFormat;
    s->dimension = dimension;
    // The list owns the surface and the caller gets a raw pointer. Holding it by unique_ptr keeps
    // its address fixed when the vector grows.
    surfaces.push_back(std::move(s));
    return surfaces.back().get();
}

RenderSurfaceBase* RecordingGfxDevice::CreateRenderDepthSurface(int textureID, int width, int height,
                                                                int samples, int dimension, int depthFormat,
                                                                int createFlags)
{
    // Takes the colour path, refusal included, then flips the flag; the depth format lands in the
    // same format field.
    RenderSurfaceBase* s =
        CreateRenderColorSurface(textureID, width, height, samples, 0, dimension, depthFormat, createFlags);
    if (s)
        s->colorSurface = 0;
    return s;
}

// Finds the surface by address. A null or unknown pointer removes nothing and is not counted, but
// the caller's pointer ends up null either way.
void RecordingGfxDevice::DestroyRenderSurface(RenderSurfaceBase*& surface)
{
    for (size_t i = 0; i < surfaces.size(); ++i)
    {
        if (surfaces[i].get() != surface)
            continue;
        // Targets are unbound before the erase frees the surface; otherwise the active-surface
        // getters could return a dangling pointer.
        for (RenderSurfaceBase*& active : activeColor)
            if (active == surface)
                active = nullptr;
        if (activeDepth == surface)
            activeDepth = nullptr;
        surfaces.erase(surfaces.begin() + ptrdiff_t(i));
        ++destroyedSurfaces;
        break;
    }
    surface = nullptr;
}

void RecordingGfxDevice::SetRenderTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth,
                                          int mipLevel, int cubeFace)
{
    ++setRenderTargetsCalls;
    // A count of 6 binds four colours and -1 binds none. Slots past the count become null without
    // reading colors, which may therefore be null when the count is 0.
    activeColorCount = std::clamp(count, 0, 4);
    for (int i = 0; i < 4; ++i)
        activeColor[i] = i < activeColorCount ? colors[i] : nullptr;
    activeDepth = depth;
    activeMipLevel = mipLevel;
    activeCubeFace = cubeFace;
}

void RecordingGfxDevice::UploadTexture2D(int textureID, int dimension, const uint8_t* data, size_t dataSize,
                                         int width, int height, TextureFormat format, int mipCount,
                                         uint32_t uploadFlags, int skipMipLevels, int, int colorSpace)
{
    if (!CurrentThreadIsMainThread())
        ++uploadsOffMainThread;
    // The record is created on an id's first use. Filter, wrap and the like survive an upload, and
    // uploads keeps counting until DeleteTexture drops the record.
    RecordedTexture& t = textures[textureID];
    t.dimension = dimension;
    t.width = width;
    t.height = height;
    t.depth = 1;
    t.format = format;
    t.mipCount = mipCount;
    t.uploadFlags = uploadFlags;
    t.skipMipLevels = skipMipLevels;
    t.colorSpace = colorSpace;
    ++t.uploads;
    // Null data leaves an empty vector whatever dataSize says.
    t.data.assign(data, data + (data ? dataSize : 0));
}

// The rectangle and mip level are not recorded, and data becomes just this upload's bytes, not a
// merged image.
void RecordingGfxDevice::UploadTextureSubData2D(int textureID, const uint8_t* data, size_t dataSize, int, int,
                                                int, int, int, TextureFormat, int)
{
    RecordedTexture& t = textures[textureID];
    ++t.subUploads;
    t.data.assign(data, data + (data ? dataSize : 0));
}

void RecordingGfxDevice::UploadTextureCube(int textureID, const uint8_t* data, size_t dataSize, int, int size,
                                           TextureFormat format, int mipCount, uint32_t uploadFlags,
                                           int colorSpace)
{
    UploadTexture2D(textureID, 4, data, dataSize, size, size, format, mipCount, uploadFlags, 0, 0,
                    colorSpace);
}

void RecordingGfxDevice::UploadTexture3D(int textureID, const uint8_t* data, size_t dataSize, int width,
                                         int height, int depth, TextureFormat format, int mipCount,
                                         uint32_t uploadFlags)
{
    UploadTexture2D(textureID, 3, data, dataSize, width, height, format, mipCount, uploadFlags, 0, 0, 0);
    // Has to follow the 2D call, which sets depth to 1.
    textures[textureID].depth = depth;
}

void RecordingGfxDevice::DeleteTexture(int textureID)
{
    // The id is logged below even when it has no record, so deleting it twice gives two entries.
    textures.erase(textureID);
    deletedTextures.push_back(textureID);
}

void RecordingGfxDevice::SetTextureParams(int textureID, int dimension, int filter, int wrap, int anisoLevel,
                                          bool hasMipMaps, int, float mipBias)
{
    RecordedTexture& t = textures[textureID];
    t.dimension = dimension;
    t.filter = filter;
    t.wrap = wrap;
    t.anisoLevel = anisoLevel;
    t.hasMipMaps = hasMipMaps;
    t.mipBias = mipBias;
}

// rgba32 needs room for width * height * 4 bytes: 2 by 3 pixels write 24. On failure it is left
// untouched.
bool RecordingGfxDevice::CaptureScreenshot(int, int, int width, int height, uint8_t* rgba32)
{
    if (captureFails || width <= 0 || height <= 0)
        return false;
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
        std::memcpy(rgba32 + i * 4, readbackColor, 4);
    return true;
}

bool RecordingGfxDevice::ReadbackImage(PixelImageRef& image, int x, int y, int width, int height, int destX,
                                       int destY)
{
    // Negative sizes become 0 before the conversion to size_t, where -1 would ask for a huge
    // allocation. CaptureScreenshot then rejects the size and image stays unchanged.
    std::vector<uint8_t> pixels(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4);
    if (!CaptureScreenshot(x, y, width, height, pixels.data()))
        return false;
    PixelImageRef source(width, height, width * 4, kTexFormatRGBA32, pixels.data());
    image.BlitFromAt(destX, destY, source);
    return true;
}
