/*
 * Makes render surfaces (textures, renderbuffers, placeholders) and caches the GL framebuffers
 * that combine them. A key holds surface pointers and a face; FindOrCreateFramebuffer looks it up
 * and on a miss lets the surfaces attach themselves. BindFramebufferForRendering binds a record
 * and turns pending flags into invalidations. As keys hold raw pointers, a surface's records must
 * leave the cache when it dies, which RemoveSurfaceFramebuffers and DestroyExternal see to.
 * Surfaces of the shell are wrapped around its GL names, and those names are zeroed before the
 * wrapper is deleted.
 */
#include "Runtime/GfxDevice/GLES/RenderSurfaceGLES30.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GLES/GLESCommon.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
FramebufferCacheGLES30* g_Cache = nullptr;
// Borrowed from the cache, which owns the record. FreeRecord resets it when that record is
// deleted, so records must be deleted through FreeRecord.
FramebufferGLES30* g_BackBufferFramebuffer = nullptr;
DummyRenderSurfaceGLES30* g_BackBufferColorPlaceholder = nullptr;
DummyRenderSurfaceGLES30* g_BackBufferDepthPlaceholder = nullptr;

const float kLeaveBias = std::numeric_limits<float>::infinity();

// Keeps the face inside the six cube targets and the six-entry faces array: -1 becomes 0 and 7
// becomes 5.
int ClampFace(int face)
{
    return std::clamp(face, 0, 5);
}

// For these packed formats the AttachDepth methods attach the same object a second time, as
// stencil; otherwise the framebuffer would have no stencil buffer.
bool IsDepthStencilFormat(uint32_t format)
{
    return format == GL_DEPTH24_STENCIL8 || format == GL_DEPTH32F_STENCIL8;
}

const char* FramebufferStatusText(GLenum status)
{
    switch (status)
    {
    case 0x8CD5:
        return "COMPLETE";
    case 0x8CD6:
        return "INCOMPLETE_ATTACHMENT";
    case 0x8CD7:
        return "INCOMPLETE_MISSING_ATTACHMENT";
    case 0x8CD9:
        return "INCOMPLETE_DIMENSIONS";
    case 0x8CDD:
        return "UNSUPPORTED";
    default:
        return "unknown error";
    }
}

// Fills a record for the key. An externalName of -1 means that a framebuffer is generated here and
// the surfaces are attached to it; other values, 0 included, are taken as an existing framebuffer
// whose attachments are left alone. The key is copied into the record because the cache map later
// points at that copy.
void CreateFramebuffer(FramebufferGLES30& record, const FramebufferKeyGLES30& key, int64_t externalName)
{
    record.name = 0;
    record.key = key;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (externalName != -1)
    {
        record.name = uint32_t(externalName);
        return;
    }
    glGenFramebuffers(1, &record.name);
    glBindFramebuffer(GL_FRAMEBUFFER, record.name);
    for (int i = 0; i < key.colorCount && i < 4; ++i)
    {
        RenderSurfaceGLES30* s = key.color[i];
        // A placeholder has no GL object behind it, so its colour slot stays unattached.
        if (s && s->surfaceType != kSurfacePlaceholder)
            s->AttachColor(i, key.face);
    }
    if (key.depth)
        key.depth->AttachDepth(key.face);
    // The check looks at the bound framebuffer, so it has to come before the caller's binding is
    // restored.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        ErrorString(FormatString("Framebuffer is not complete: %s", FramebufferStatusText(status)).c_str());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

// Texture storage of a render target: ES 2.0 names the internal format by
// the pixel format and has its own half-float type.
void TexImageForTarget(GLenum target, uint32_t format, int width, int height)
{
    GLenum pixelFormat = 0, type = 0;
    GetGLFormatAndType(format, &pixelFormat, &type);
    GLint internal = GLint(format);
    // For GL_RGBA16F, a device with sized formats gets GL_RGBA16F, GL_RGBA and GL_HALF_FLOAT; one
    // without gets GL_RGBA, GL_RGBA and GL_HALF_FLOAT_OES. The two half-float constants have
    // different values, so the swap is needed.
    if (!gGraphicsCaps.gles.hasSizedTextureFormats)
    {
        internal = GLint(pixelFormat);
        if (type == GL_HALF_FLOAT)
            type = GL_HALF_FLOAT_OES;
    }
    // The null pointer reserves storage without filling it. The call works on the texture bound to
    // the target, so the caller must have bound the right one.
    glTexImage2D(target, 0, internal, width, height, 0, pixelFormat, type, nullptr);
}

// Frees only the memory. The caller deletes the GL framebuffer first if it is ours, and takes the
// record out of the map, whose key lies inside the record.
void FreeRecord(FramebufferGLES30* record)
{
    if (record == g_BackBufferFramebuffer)
        g_BackBufferFramebuffer = nullptr;
    delete record;
}

void FillBase(RenderSurfaceBase& base, int64_t textureID, int width, int height, int samples)
{
    base.textureID = textureID;
    base.width = width;
    base.height = height;
    base.samples = samples;
    base.flags = 0;
    base.colorSurface = 0;
    base.backBuffer = 0;
}
} // namespace

// Gives the GL name mapped to a texture ID, making and mapping a new one when the map holds 0.
// Only the low 32 bits of the mapped value are the name.
uint32_t LookupOrCreateGLTextureName(int64_t textureID)
{
    uint32_t name = uint32_t(uint64_t(LookupTextureIdMapGLES(textureID)) & 0xFFFFFFFFu);
    if (name == 0)
    {
        glGenTextures(1, &name);
        SetTextureIdMapGLES(textureID, intptr_t(name));
    }
    return name;
}

RenderSurfaceGLES30::RenderSurfaceGLES30(int type, uint32_t format, int width, int height, int sampleCount)
    : RenderSurfaceBase(), surfaceType(type), glFormat(format), pendingFlags(0)
{
    FillBase(*this, 0, width, height, sampleCount);
}

RenderTexture2DGLES30::RenderTexture2DGLES30(int id, uint32_t format, int width, int height, bool skipStorage)
    : RenderSurfaceGLES30(kSurface2DTexture, format, width, height, 1)
{
    textureID = id;
    // Used for textures of the shell: the name is already mapped and has its storage, so nothing
    // may be allocated over it.
    if (skipStorage)
        return;
    LookupOrCreateGLTextureName(id);
    // Storage goes to the texture that is bound, so the new name is mapped and set on the device
    // before TexImageForTarget runs.
    GetRealGfxDevice().SetTexture(2, 0, 0, id, 2, kLeaveBias);
    TexImageForTarget(GL_TEXTURE_2D, format, width, height);
}

RenderTexture2DGLES30::~RenderTexture2DGLES30()
{
    // DestroyExternal zeroes textureID to keep a texture that belongs to the shell. Without a
    // device there is nobody to ask for the deletion.
    if (textureID != 0 && IsGfxDevice())
        GetRealGfxDevice().DeleteTexture(int(textureID));
}

// The name is looked up by ID at the time of attaching. The face is ignored, since a 2D texture
// has only one image per level.
void RenderTexture2DGLES30::AttachColor(int index, int)
{
    const GLuint name = GLuint(LookupTextureIdMapGLES(textureID));
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + GLenum(index), GL_TEXTURE_2D, name, 0);
}

void RenderTexture2DGLES30::AttachDepth(int)
{
    const GLuint name = GLuint(LookupTextureIdMapGLES(textureID));
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, name, 0);
    if (IsDepthStencilFormat(glFormat))
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, name, 0);
}

// GL refuses a cube face whose width and height differ, so callers must pass a square. All six
// faces get storage here, as a face that is rendered to later must already have it.
RenderTextureCubeGLES30::RenderTextureCubeGLES30(int id, uint32_t format, int width, int height)
    : RenderSurfaceGLES30(kSurfaceCubeTexture, format, width, height, 1)
{
    textureID = id;
    LookupOrCreateGLTextureName(id);
    GetRealGfxDevice().SetTexture(2, 0, 0, id, 4, kLeaveBias);
    for (int face = 0; face < 6; ++face)
        TexImageForTarget(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face), format, width, height);
}

void RenderTextureCubeGLES30::AttachColor(int index, int face)
{
    const GLuint name = GLuint(LookupTextureIdMapGLES(textureID));
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + GLenum(index),
                           GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(ClampFace(face)), name, 0);
}

void RenderTextureCubeGLES30::AttachDepth(int face)
{
    const GLuint name = GLuint(LookupTextureIdMapGLES(textureID));
    const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(ClampFace(face));
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, target, name, 0);
    if (IsDepthStencilFormat(glFormat))
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, target, name, 0);
}

// With a non-zero existingName this only wraps a renderbuffer that already has storage. Otherwise
// it makes one, and the new renderbuffer stays bound to GL_RENDERBUFFER afterwards. Sample counts
// of 0 and 1 both mean no multisampling; 4 takes the multisample call.
RenderBufferGLES30::RenderBufferGLES30(uint32_t format, int width, int height, int sampleCount,
                                       uint32_t existingName)
    : RenderSurfaceGLES30(kSurfaceRenderbuffer, format, width, height, sampleCount),
      renderbufferName(existingName)
{
    if (existingName != 0)
        return;
    glGenRenderbuffers(1, &renderbufferName);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbufferName);
    if (sampleCount < 2)
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    else
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, format, width, height);
}

RenderBufferGLES30::~RenderBufferGLES30()
{
    // A zero name marks a buffer that is not ours to delete or whose context is gone;
    // DestroyExternal and ForgetFramebufferNames set it for that purpose. Lost names are skipped
    // too, since their numbers no longer refer to our objects.
    if (renderbufferName != 0 && !GLESNamesAreLost())
        glDeleteRenderbuffers(1, &renderbufferName);
}

void RenderBufferGLES30::AttachColor(int index, int)
{
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + GLenum(index), GL_RENDERBUFFER,
                              renderbufferName);
}

void RenderBufferGLES30::AttachDepth(int)
{
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbufferName);
    if (IsDepthStencilFormat(glFormat))
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbufferName);
}

// GL has no cube renderbuffer, so six ordinary ones stand in for the faces, and the attach methods
// pick one by the clamped face. The object owns all six.
RenderBufferCubeGLES30::RenderBufferCubeGLES30(uint32_t format, int width, int height, int sampleCount)
    : RenderSurfaceGLES30(kSurfaceCubeRenderbuffer, format, width, height, sampleCount)
{
    for (RenderBufferGLES30*& f : faces)
        f = new RenderBufferGLES30(format, width, height, sampleCount, 0);
}

RenderBufferCubeGLES30::~RenderBufferCubeGLES30()
{
    for (RenderBufferGLES30* f : faces)
        delete f;
}

void RenderBufferCubeGLES30::AttachColor(int index, int face)
{
    // The face has done its work in choosing the buffer; RenderBufferGLES30 ignores the -1.
    faces[ClampFace(face)]->AttachColor(index, -1);
}

void RenderBufferCubeGLES30::AttachDepth(int face)
{
    faces[ClampFace(face)]->AttachDepth(-1);
}

DummyRenderSurfaceGLES30::DummyRenderSurfaceGLES30(int width, int height)
    : RenderSurfaceGLES30(kSurfacePlaceholder, 0, width, height, 1)
{
}

// Orders keys by content rather than by address, so a key built on the caller's stack finds an
// equal one inside a record. Only the first colorCount colour slots count, whatever the others
// hold. Pointers are compared as integers because < on unrelated pointers gives no dependable
// order.
bool FramebufferKeyLessGLES30::operator()(const FramebufferKeyGLES30* a, const FramebufferKeyGLES30* b) const
{
    if (a->colorCount != b->colorCount)
        return a->colorCount < b->colorCount;
    if (a->depth != b->depth)
        return uintptr_t(a->depth) < uintptr_t(b->depth);
    if (a->face != b->face)
        return a->face < b->face;
    for (int i = 0; i < a->colorCount && i < 4; ++i)
        if (a->color[i] != b->color[i])
            return uintptr_t(a->color[i]) < uintptr_t(b->color[i]);
    return false;
}

FramebufferCacheGLES30::~FramebufferCacheGLES30()
{
    ClearFramebufferCache(*this);
}

// Returns the cached record for an equal key, or creates and caches one. externalName matters only
// on a miss: a key that is already cached keeps the framebuffer name it was first given. The cache
// owns the result.
FramebufferGLES30* FindOrCreateFramebuffer(FramebufferCacheGLES30& cache, const FramebufferKeyGLES30& key,
                                           int64_t externalName)
{
    auto it = cache.framebuffers.find(&key);
    if (it != cache.framebuffers.end())
        return it->second;
    FramebufferGLES30* record = new FramebufferGLES30();
    CreateFramebuffer(*record, key, externalName);
    // The map key must point at the record's own copy; the caller's key may be a local that is
    // gone after the call.
    cache.framebuffers.emplace(&record->key, record);
    return record;
}

// One buffer is shared by all requests with the same format and size: two users of a 512 by 512
// GL_RGBA8 buffer write into the same storage, so contents must not be expected to last between
// uses. The cache owns it, and callers must not delete it.
RenderBufferGLES30* FindOrCreateRenderbuffer(FramebufferCacheGLES30& cache, uint32_t glFormat, int width,
                                             int height)
{
    const auto key = std::make_tuple(glFormat, width, height);
    auto it = cache.renderbuffers.find(key);
    if (it != cache.renderbuffers.end())
        return it->second;
    RenderBufferGLES30* buffer = new RenderBufferGLES30(glFormat, width, height, 1, 0);
    cache.renderbuffers.emplace(key, buffer);
    return buffer;
}

// A format of 0 leaves that attachment out. The renderbuffers come from the cache, so repeated
// calls with the same formats and size build an equal key and get the same framebuffer back.
FramebufferGLES30* GetResolveFramebuffer(FramebufferCacheGLES30& cache, uint32_t colorFormat,
                                         uint32_t depthFormat, int width, int height)
{
    FramebufferKeyGLES30 key;
    if (colorFormat != 0)
    {
        key.color[0] = FindOrCreateRenderbuffer(cache, colorFormat, width, height);
        key.colorCount = 1;
    }
    if (depthFormat != 0)
        key.depth = FindOrCreateRenderbuffer(cache, depthFormat, width, height);
    return FindOrCreateFramebuffer(cache, key, -1);
}

// Binds the record, sets its draw buffers and discards the old contents of surfaces whose lowest
// pending bit is set. The bit is cleared here, so a surface is invalidated once for each time it
// is marked.
void BindFramebufferForRendering(const FramebufferGLES30& record)
{
    GLenum drawBuffers[4];
    GLsizei drawCount = 0;
    // Six entries are enough for four colours, depth and stencil.
    GLenum invalidate[6];
    GLsizei invalidateCount = 0;
    const FramebufferKeyGLES30& key = record.key;
    for (int i = 0; i < key.colorCount && i < 4; ++i)
    {
        RenderSurfaceGLES30* s = key.color[i];
        if (!s)
            continue;
        drawBuffers[drawCount++] = GL_COLOR_ATTACHMENT0 + GLenum(i);
        if (s->pendingFlags & 1u)
        {
            // The default framebuffer, name 0, takes GL_COLOR, GL_DEPTH and GL_STENCIL here;
            // framebuffer objects take attachment names.
            invalidate[invalidateCount++] = record.name != 0 ? GL_COLOR_ATTACHMENT0 + GLenum(i) : GL_COLOR;
            s->pendingFlags &= ~1u;
        }
    }
    if (key.depth && (key.depth->pendingFlags & 1u) && key.depth->surfaceType != kSurfacePlaceholder)
    {
        invalidate[invalidateCount++] = record.name != 0 ? GL_DEPTH_ATTACHMENT : GL_DEPTH;
        invalidate[invalidateCount++] = record.name != 0 ? GL_STENCIL_ATTACHMENT : GL_STENCIL;
        key.depth->pendingFlags &= ~1u;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, record.name);
    // The default framebuffer takes GL_BACK, not attachment names.
    if (record.name == 0)
    {
        const GLenum back = GL_BACK;
        glDrawBuffers(1, &back);
    }
    else
        glDrawBuffers(drawCount, drawBuffers);
    // Invalidation acts on the bound framebuffer, so it must follow the bind; done earlier, it
    // would discard the contents of the previous target.
    if (invalidateCount > 0)
        glInvalidateFramebuffer(GL_FRAMEBUFFER, invalidateCount, invalidate);
}

void BindBackBufferFramebuffer()
{
    // Falls back to the default framebuffer when no back buffer record has been set or its record
    // has been freed.
    const GLuint name = g_BackBufferFramebuffer ? g_BackBufferFramebuffer->name : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    // ES 2.0 draws into attachment 0 and has no draw-buffer list to set.
    const GLenum buffer = name != 0 ? GL_COLOR_ATTACHMENT0 : GL_BACK;
    if (gGLES && gGLES->drawBuffers)
        gGLES->drawBuffers(1, &buffer);
}

// The surface must not be null, since a null pointer would match a key that has no depth surface.
bool KeyUsesSurface(const FramebufferKeyGLES30& key, const RenderSurfaceGLES30* surface)
{
    for (int i = 0; i < key.colorCount && i < 4; ++i)
        if (key.color[i] == surface)
            return true;
    return key.depth == surface;
}

// Call this before the surface is deleted: a later surface at the same address would otherwise
// match the old keys and get a framebuffer with the wrong attachments.
void RemoveSurfaceFramebuffers(FramebufferCacheGLES30& cache, const RenderSurfaceGLES30* surface)
{
    // Matches are gathered first because erasing an entry inside the loop would invalidate its
    // iterator.
    std::vector<FramebufferGLES30*> doomed;
    for (auto& entry : cache.framebuffers)
        if (KeyUsesSurface(entry.second->key, surface))
            doomed.push_back(entry.second);
    for (FramebufferGLES30* record : doomed)
    {
        // Erasing compares keys, and the map's key lies in the record, so this must come before
        // FreeRecord.
        cache.framebuffers.erase(&record->key);
        if (record->name != 0 && !GLESNamesAreLost())
            glDeleteFramebuffers(1, &record->name);
        FreeRecord(record);
    }
}

// Deletes the GL framebuffers, the records and the shared renderbuffers made by the cache; other
// surfaces named in the keys belong to their owners and stay. Non-zero names go to GL without a
// test for a lost context, so ForgetFramebufferNames zeroes them first in that case.
void ClearFramebufferCache(FramebufferCacheGLES30& cache)
{
    for (auto& entry : cache.framebuffers)
    {
        if (entry.second->name != 0)
            glDeleteFramebuffers(1, &entry.second->name);
        FreeRecord(entry.second);
    }
    // The keys pointed into records that are now freed. clear() compares no keys, whereas an erase
    // by key at this point would read freed memory.
    cache.framebuffers.clear();
    for (auto& entry : cache.renderbuffers)
        delete entry.second;
    cache.renderbuffers.clear();
}

// For use when the context is gone with its objects. The old numbers may be given out again by a
// new context, so they are zeroed and the clearing then releases only memory.
void ForgetFramebufferNames(FramebufferCacheGLES30& cache)
{
    for (auto& entry : cache.framebuffers)
        entry.second->name = 0;
    for (auto& entry : cache.renderbuffers)
        entry.second->renderbufferName = 0;
    ClearFramebufferCache(cache);
}

FramebufferCacheGLES30& GetFramebufferCacheGLES30()
{
    if (!g_Cache)
        g_Cache = new FramebufferCacheGLES30();
    return *g_Cache;
}

// Lets a caller ask about the cache without creating it, which GetFramebufferCacheGLES30 would do.
bool HasFramebufferCacheGLES30()
{
    return g_Cache != nullptr;
}

void DestroyFramebufferCacheGLES30()
{
    delete g_Cache;
    g_Cache = nullptr;
}

// The placeholder starts at 0 by 0 and takes the real size when SetBackBufferSurfacesGLES3 runs. A
// second call deletes the former object, so pointers from an earlier call must be dropped.
RenderSurfaceBase* CreateBackBufferColorPlaceholder()
{
    delete g_BackBufferColorPlaceholder;
    g_BackBufferColorPlaceholder = new DummyRenderSurfaceGLES30(0, 0);
    g_BackBufferColorPlaceholder->backBuffer = 1;
    g_BackBufferColorPlaceholder->colorSurface = 1;
    return g_BackBufferColorPlaceholder;
}

RenderSurfaceBase* CreateBackBufferDepthPlaceholder()
{
    delete g_BackBufferDepthPlaceholder;
    g_BackBufferDepthPlaceholder = new DummyRenderSurfaceGLES30(0, 0);
    g_BackBufferDepthPlaceholder->backBuffer = 1;
    return g_BackBufferDepthPlaceholder;
}

FramebufferGLES30* GetBackBufferFramebufferGLES30()
{
    return g_BackBufferFramebuffer;
}

namespace
{
// Deletes the wrapper but not the GL object behind it. Zeroing the name or the texture ID is what
// makes the destructors skip their GL deletion, so it must happen before the delete.
void DestroyExternal(RenderSurfaceBase* surface)
{
    if (!surface)
        return;
    RenderSurfaceGLES30* s = ToSurfaceGLES30(surface);
    // The shell owns the GL objects behind its surfaces.
    if (s->surfaceType == kSurfaceRenderbuffer)
        static_cast<RenderBufferGLES30*>(s)->renderbufferName = 0;
    if (s->surfaceType == kSurface2DTexture)
        s->textureID = 0;
    // Cached framebuffers keyed by the surface would outlive it; the shell's
    // framebuffer is its own, so only the record goes.
    if (g_Cache)
    {
        // Done here instead of through RemoveSurfaceFramebuffers, which would also delete the GL
        // framebuffer.
        std::vector<FramebufferGLES30*> doomed;
        for (auto& entry : g_Cache->framebuffers)
            if (KeyUsesSurface(entry.second->key, s))
                doomed.push_back(entry.second);
        for (FramebufferGLES30* record : doomed)
        {
            g_Cache->framebuffers.erase(&record->key);
            FreeRecord(record);
        }
    }
    delete s;
}

// Wraps a texture, else a renderbuffer, else nothing, and replaces the existing surface if there
// is one. The old surface is destroyed last: its texture ID is still needed at the start, and
// while both are alive the new one cannot get the old address and match its cached keys.
RenderSurfaceBase* CreateExternalSurface(RenderSurfaceBase* existing, uint32_t textureName,
                                         uint32_t renderbufferName, int width, int height, uint32_t format,
                                         int samples, bool backBuffer, bool color)
{
    // Keeping the ID across a replacement means that users of the ID reach the new texture through
    // the map.
    const int id = existing ? int(existing->textureID) : AllocateTextureID();
    SetTextureIdMapGLES(id, intptr_t(textureName));
    RenderSurfaceGLES30* s;
    if (textureName != 0)
        s = new RenderTexture2DGLES30(id, format, width, height, true);
    else if (renderbufferName != 0)
    {
        s = new RenderBufferGLES30(format, width, height, samples, renderbufferName);
        // No texture is behind this ID, but the next replacement reads it back from the surface.
        s->textureID = id;
    }
    else
    {
        // The shell has no buffer here (a drawable without depth): nothing
        // to wrap, and nothing of ours to allocate either.
        s = new DummyRenderSurfaceGLES30(width, height);
        s->textureID = id;
    }
    s->backBuffer = backBuffer;
    s->colorSurface = color;
    // The shell replaces its record with the new one: the old one (and the
    // cached framebuffers keyed by it) would otherwise be lost.
    DestroyExternal(existing);
    return s;
}
} // namespace

// A 32-bit colour surface uses table entry 0, GL_RGBA8; otherwise entry 4, GL_RGB565.
RenderSurfaceBase* CreateExternalColorSurfaceGLES3(RenderSurfaceBase* existing, uint32_t textureName,
                                                   uint32_t renderbufferName, int width, int height,
                                                   bool color32Bit, int samples, bool backBuffer)
{
    return CreateExternalSurface(existing, textureName, renderbufferName, width, height,
                                 GetColorRenderTargetFormatGLES3(color32Bit ? 0 : 4), samples, backBuffer,
                                 true);
}

RenderSurfaceBase* CreateExternalDepthSurfaceGLES3(RenderSurfaceBase* existing, uint32_t textureName,
                                                   uint32_t renderbufferName, int width, int height,
                                                   bool depth24Bit, int samples, bool backBuffer)
{
    return CreateExternalSurface(existing, textureName, renderbufferName, width, height,
                                 GetDepthRenderTargetFormatGLES3(depth24Bit ? 2 : 1), samples, backBuffer,
                                 false);
}

void DestroyExternalColorSurfaceGLES3(RenderSurfaceBase* surface)
{
    DestroyExternal(surface);
}

void DestroyExternalDepthSurfaceGLES3(RenderSurfaceBase* surface)
{
    DestroyExternal(surface);
}

// Caches the shell's framebuffer under this pair of surfaces. It has to run before
// SetBackBufferSurfacesGLES3 gets the same pair: that call then finds this record, while in the
// other order it would have generated a framebuffer and this name would be ignored.
void RegisterExternalFramebufferGLES3(RenderSurfaceBase* color, RenderSurfaceBase* depth,
                                      uint32_t framebuffer)
{
    FramebufferKeyGLES30 key;
    key.colorCount = 1;
    key.color[0] = ToSurfaceGLES30(color);
    key.depth = ToSurfaceGLES30(depth);
    FindOrCreateFramebuffer(GetFramebufferCacheGLES30(), key, int64_t(framebuffer));
}

// Makes the pair the current back buffer without binding it. The -1 counts only if the pair was
// not registered, in which case a framebuffer of our own is built from the surfaces.
void SetBackBufferSurfacesGLES3(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    FramebufferKeyGLES30 key;
    key.colorCount = 1;
    key.color[0] = ToSurfaceGLES30(color);
    key.depth = ToSurfaceGLES30(depth);
    g_BackBufferFramebuffer = FindOrCreateFramebuffer(GetFramebufferCacheGLES30(), key, -1);
    // The placeholders stand for the back buffer elsewhere, so they take over the size of the
    // surfaces now behind it.
    if (g_BackBufferColorPlaceholder && color)
    {
        g_BackBufferColorPlaceholder->width = color->width;
        g_BackBufferColorPlaceholder->height = color->height;
        g_BackBufferColorPlaceholder->samples = color->samples;
    }
    if (g_BackBufferDepthPlaceholder && depth)
    {
        g_BackBufferDepthPlaceholder->width = depth->width;
        g_BackBufferDepthPlaceholder->height = depth->height;
    }
}

void SetBackBufferActiveGLES3(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    SetBackBufferSurfacesGLES3(color, depth);
    BindBackBufferFramebuffer();
}

// Maps a render texture format number to a GL internal format by table position: 2 gives
// GL_RGBA16F. Formats 1 and 3 give 0, meaning no colour format, while numbers outside 0 to 19 fall
// back to GL_RGBA8.
uint32_t GetColorRenderTargetFormatGLES3(int renderTextureFormat)
{
    static const uint32_t kFormats[20] = {
        GL_RGBA8, 0,          GL_RGBA16F, 0,           GL_RGB565,
        GL_RGBA4, GL_RGB5_A1, GL_RGBA8,   GL_RGB10_A2, GL_R11F_G11F_B10F,
        GL_RGBA8, GL_RGBA32F, GL_RG32F,   GL_RG16F,    GL_R32F,
        GL_R16F,  GL_R8,      GL_RGBA32I, GL_RG32I,    GL_R32I,
    };
    if (renderTextureFormat < 0 || renderTextureFormat > 19)
        return GL_RGBA8;
    return kFormats[renderTextureFormat];
}

// Pure depth formats without stencil, unlike GetDepthRenderTargetFormatGLES3, which answers 1 and
// 2 with a packed depth and stencil format. Other values give 0.
uint32_t GetShadowMapFormatGLES3(int depthFormat)
{
    return depthFormat == 1 ? GL_DEPTH_COMPONENT16 : depthFormat == 2 ? GL_DEPTH_COMPONENT24 : 0;
}

uint32_t GetDepthRenderTargetFormatGLES3(int depthFormat)
{
    if (depthFormat == 0)
        return GL_STENCIL_INDEX8;
    return depthFormat == 1 || depthFormat == 2 ? GL_DEPTH24_STENCIL8 : 0;
}

// Finds the pixel format and type that go with a sized internal format, first in the plain table
// and then in the integer one. An unknown format sets both results to 0, so a caller can test for
// that.
void GetGLFormatAndType(uint32_t internalFormat, uint32_t* format, uint32_t* type)
{
    struct Row
    {
        GLenum internal, format, type;
    };
    static const Row kRows[] = {
        {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
        {GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE},
        {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
        {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE},
        {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
        {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
        {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
        {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV},
        {GL_RGB10_A2UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV},
        {GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV},
        {GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV},
        {GL_R8, GL_RED, GL_UNSIGNED_BYTE},
        {GL_RG8, GL_RG, GL_UNSIGNED_BYTE},
        {GL_R8_SNORM, GL_RED, GL_BYTE},
        {GL_RG8_SNORM, GL_RG, GL_BYTE},
        {GL_RGB8_SNORM, GL_RGB, GL_BYTE},
        {GL_RGBA8_SNORM, GL_RGBA, GL_BYTE},
        {GL_R16F, GL_RED, GL_HALF_FLOAT},
        {GL_RG16F, GL_RG, GL_HALF_FLOAT},
        {GL_RGB16F, GL_RGB, GL_HALF_FLOAT},
        {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
        {GL_R32F, GL_RED, GL_FLOAT},
        {GL_RG32F, GL_RG, GL_FLOAT},
        {GL_RGB32F, GL_RGB, GL_FLOAT},
        {GL_RGBA32F, GL_RGBA, GL_FLOAT},
        {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
        {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
        {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT},
        {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
        {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV},
    };
    for (const Row& row : kRows)
    {
        if (row.internal == internalFormat)
        {
            *format = row.format;
            *type = row.type;
            return;
        }
    }
    // The integer formats: one pixel format per channel count, one type per
    // size and signedness.
    struct IntegerRow
    {
        GLenum internal[6];
        GLenum format;
    };
    static const IntegerRow kIntegerRows[] = {
        {{GL_R8I, GL_R8UI, GL_R16I, GL_R16UI, GL_R32I, GL_R32UI}, GL_RED_INTEGER},
        {{GL_RG8I, GL_RG8UI, GL_RG16I, GL_RG16UI, GL_RG32I, GL_RG32UI}, GL_RG_INTEGER},
        {{GL_RGB8I, GL_RGB8UI, GL_RGB16I, GL_RGB16UI, GL_RGB32I, GL_RGB32UI}, GL_RGB_INTEGER},
        {{GL_RGBA8I, GL_RGBA8UI, GL_RGBA16I, GL_RGBA16UI, GL_RGBA32I, GL_RGBA32UI}, GL_RGBA_INTEGER},
    };
    // The order must match the columns of IntegerRow::internal. GL_RG16UI, for example, is column
    // 3 of the second row and gives GL_RG_INTEGER with GL_UNSIGNED_SHORT.
    static const GLenum kIntegerTypes[6] = {GL_BYTE,           GL_UNSIGNED_BYTE, GL_SHORT,
                                            GL_UNSIGNED_SHORT, GL_INT,           GL_UNSIGNED_INT};
    for (const IntegerRow& row : kIntegerRows)
    {
        for (int i = 0; i < 6; ++i)
        {
            if (row.internal[i] == internalFormat)
            {
                *format = row.format;
                *type = kIntegerTypes[i];
                return;
            }
        }
    }
    *format = 0;
    *type = 0;
}

// Reads the channel sizes of the framebuffer bound at the time, so the back buffer must be bound.
// Only exact matches count: 8, 8, 8, 0 gives GL_RGB8, but 10, 10, 10, 2 is not listed and gives 0.
uint32_t QueryBackBufferFormatGLES3()
{
    GLint r = 0, g = 0, b = 0, a = 0;
    glGetIntegerv(GL_RED_BITS, &r);
    glGetIntegerv(GL_GREEN_BITS, &g);
    glGetIntegerv(GL_BLUE_BITS, &b);
    glGetIntegerv(GL_ALPHA_BITS, &a);
    struct Row
    {
        GLint r, g, b, a;
        GLenum format;
    };
    static const Row kRows[] = {{4, 4, 4, 4, GL_RGBA4},
                                {5, 5, 5, 1, GL_RGB5_A1},
                                {5, 6, 5, 0, GL_RGB565},
                                {8, 8, 8, 0, GL_RGB8},
                                {8, 8, 8, 8, GL_RGBA8}};
    for (const Row& row : kRows)
        if (row.r == r && row.g == g && row.b == b && row.a == a)
            return row.format;
    return 0;
}
