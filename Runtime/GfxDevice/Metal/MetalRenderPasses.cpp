// Render surfaces, targets and passes of the Metal device: a pass opens
// lazily on the first draw (or a clear, which becomes its load actions) and
// ends when the targets change, at present, or before a read-back.
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Platform/AppShellInterface.h"

#include <algorithm>
#include <cstring>

namespace
{
// Bits of a surface's create flags, which InitSurface keeps in the flags field so that descriptor
// creation and the end of a pass can test them later.
enum
{
    kFlagMipmaps = 0x02,
    kFlagSRGB = 0x04,
    // A surface with this bit is a record without any texture; BeginRenderPass skips it when it
    // attaches targets.
    kFlagRecordOnly = 0x40,
    kFlagAutoMipmaps = 0x80,
};

// Counts the levels down to 1x1 by halving the longer side: 1024x512 gives 11, and 1x1 or smaller
// gives 1.
int FullMipChain(int width, int height)
{
    int levels = 1;
    for (int size = std::max(width, height); size > 1; size >>= 1)
        ++levels;
    return levels;
}

// Fills every plain field of a new surface; the callers add the textures afterwards. The
// identifier is stored last, so a record-only surface keeps identifier 0 and its destruction
// deletes no texture.
void InitSurface(RenderSurfaceMetal& s, bool color, int textureID, int flags, int width, int height,
                 int samples, bool external)
{
    s.textureID = 0;
    s.width = width;
    s.height = height;
    s.flags = flags;
    s.colorSurface = color;
    s.backBuffer = 0;
    s.loadHint = s.storeHint = 0;
    s.external = external;
    s.recordOnly = (flags & kFlagRecordOnly) != 0;
    // A record-only surface drops its other flags as well, so the mipmap code at the end of a pass
    // never picks it up.
    if (s.recordOnly)
    {
        s.samples = 1;
        s.flags = kFlagRecordOnly;
        return;
    }
    s.samples = std::clamp(samples, 1, 4);
    s.textureID = textureID;
}
} // namespace

// Describes the main texture of a surface. Dimension 4 selects a cube, and this wins over the
// sample count; otherwise two or more samples give a multisampled texture. Sizes are raised to at
// least 1 because Metal rejects a zero extent.
MTLRef<MTLTextureDescriptor> MakeSurfaceTextureDescriptor(const RenderSurfaceMetal& s, int dimension,
                                                          MTLPixelFormat format)
{
    auto d = std::make_shared<MTLTextureDescriptor>();
    d->textureType = dimension == 4  ? MTLTextureTypeCube
                     : s.samples < 2 ? MTLTextureType2D
                                     : MTLTextureType2DMultisample;
    d->width = uint64_t(std::max(s.width, 1));
    d->height = uint64_t(std::max(s.height, 1));
    d->depth = 1;
    d->pixelFormat = format;
    d->arrayLength = 1;
    d->mipmapLevelCount = (s.flags & kFlagMipmaps) ? uint64_t(FullMipChain(s.width, s.height)) : 1;
    d->sampleCount = uint64_t(std::min(s.samples, 4));
    return d;
}

// Makes the texture that is drawn into and, with more than one sample, a second single-sample
// texture in auxTexture that the pass resolves into. The caller owns the returned surface and
// gives it back through DestroyRenderSurface.
RenderSurfaceBase* GfxDeviceMetal::CreateRenderColorSurface(int textureID, int width, int height, int samples,
                                                            int, int dimension, int colorFormat,
                                                            int createFlags)
{
    auto* s = new RenderSurfaceMetal();
    InitSurface(*s, true, textureID, createFlags, width, height, samples, false);
    if (s->recordOnly)
        return s;
    auto d = MakeSurfaceTextureDescriptor(
        *s, dimension, GetMetalRenderTextureFormat(colorFormat, (createFlags & kFlagSRGB) != 0));
    s->texture = m_Device->newTextureWithDescriptor(d);
    if (s->texture && textureID != 0)
        BindTextureToID(textureID, s->texture);
    if (s->samples > 1)
    {
        // The descriptor can be changed and used again because a texture takes its properties at
        // creation. The two textures differ only in sample count and type, which keeps size and
        // pixel format equal as a resolve requires.
        d->sampleCount = 1;
        d->textureType = MTLTextureType2D;
        s->auxTexture = m_Device->newTextureWithDescriptor(d);
    }
    return s;
}

// Depth format 0 gives a surface without textures, and format 2 adds a stencil texture beside the
// depth one. On a depth surface auxTexture therefore means stencil, while on a colour surface it
// means the resolve target; code that reads auxTexture has to know which kind it holds.
RenderSurfaceBase* GfxDeviceMetal::CreateRenderDepthSurface(int textureID, int width, int height, int samples,
                                                            int dimension, int depthFormat, int createFlags)
{
    auto* s = new RenderSurfaceMetal();
    InitSurface(*s, false, textureID, createFlags, width, height, samples, false);
    if (s->recordOnly || depthFormat == 0)
        return s;
    auto d = MakeSurfaceTextureDescriptor(*s, dimension, MTLPixelFormatDepth32Float);
    s->texture = m_Device->newTextureWithDescriptor(d);
    if (s->texture && textureID != 0)
        BindTextureToID(textureID, s->texture);
    if (depthFormat == 2)
    {
        d->pixelFormat = MTLPixelFormatStencil8;
        s->auxTexture = m_Device->newTextureWithDescriptor(d);
    }
    return s;
}

// Frees a surface and nulls the caller's pointer. External surfaces are left alone, pointer
// included: the device's own back buffer records are marked external, and they are members that
// must not be deleted.
void GfxDeviceMetal::DestroyRenderSurface(RenderSurfaceBase*& surface)
{
    auto* s = static_cast<RenderSurfaceMetal*>(surface);
    if (!s || s->external)
        return;
    // The surface may still be a current target, so it is taken out of the target slots before the
    // delete; otherwise the next pass would follow a dangling pointer.
    for (RenderSurfaceMetal*& c : m_Colors)
        if (c == s)
            c = nullptr;
    if (m_DepthSurface == s)
        m_DepthSurface = nullptr;
    if (s->textureID != 0)
        DeleteTexture(int(s->textureID));
    delete s;
    surface = nullptr;
}

// Copies no pixels: the destination takes a share of the source's resolved texture, and its
// identifier, if it has one, is rebound so that later texture lookups find the same object.
void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    auto* from = static_cast<RenderSurfaceMetal*>(source);
    auto* to = static_cast<RenderSurfaceMetal*>(destination);
    if (!from || !to)
        return;
    to->texture = from->auxTexture;
    if (to->textureID != 0)
        BindTextureToID(to->textureID, to->texture);
}

void GfxDeviceMetal::DiscardContents(RenderSurfaceBase* surface)
{
    // Load hint 2 makes the next pass start with undefined contents instead of loading them. It
    // lasts for one pass, since BeginRenderPass sets the hints back to 0, and a clear takes
    // precedence over it.
    if (surface)
        static_cast<RenderSurfaceMetal*>(surface)->loadHint = 2;
}

RenderSurfaceBase* GfxDeviceMetal::GetActiveRenderColorSurface(int index)
{
    return index >= 0 && index < 4 ? m_Colors[index] : nullptr;
}
RenderSurfaceBase* GfxDeviceMetal::GetActiveRenderDepthSurface()
{
    return m_DepthSurface;
}
int GfxDeviceMetal::GetCurrentTargetWidth() const
{
    return m_Colors[0] ? m_Colors[0]->width : 0;
}
int GfxDeviceMetal::GetCurrentTargetHeight() const
{
    return m_Colors[0] ? m_Colors[0]->height : 0;
}

// Switches targets without opening a pass. Slots past count become null, and a null colors array
// counts as all null.
void GfxDeviceMetal::SetRenderTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth,
                                      int mipLevel, int cubeFace)
{
    RenderSurfaceMetal* next[4] = {};
    count = std::clamp(count, 0, 4);
    for (int i = 0; i < count; ++i)
        next[i] = static_cast<RenderSurfaceMetal*>(colors ? colors[i] : nullptr);
    const int face = std::clamp(cubeFace, 0, 5);
    auto* nextDepth = static_cast<RenderSurfaceMetal*>(depth);
    // Setting the same targets again keeps the open pass. Without this test each repeated call
    // would end the encoder and cost a store and a reload of the targets.
    if (std::equal(std::begin(next), std::end(next), std::begin(m_Colors)) && nextDepth == m_DepthSurface &&
        count == m_ColorCount && mipLevel == m_MipLevel && face == m_Face)
        return;
    ++m_FrameStats.renderTargetChanges;
    InvalidateState();
    // The old pass must end before the new targets are stored: EndRenderPass reads m_Colors[0] to
    // build its mipmaps and then clears that slot and the depth surface.
    EndRenderPass();
    std::copy(std::begin(next), std::end(next), std::begin(m_Colors));
    m_DepthSurface = nextDepth;
    m_ColorCount = count;
    m_MipLevel = mipLevel;
    m_Face = face;
    // State 0 means that targets are set but no pass has begun, so a Clear coming next can still
    // become the load action.
    m_PassState = 0;
    // Viewport and scissor start out covering the chosen level: a 1024 wide target at mip level 2
    // gives 256.
    const int w = m_Colors[0] ? m_Colors[0]->width >> mipLevel : 0;
    const int h = m_Colors[0] ? m_Colors[0]->height >> mipLevel : 0;
    m_Viewport[0] = m_Viewport[1] = m_Scissor[0] = m_Scissor[1] = 0;
    m_Viewport[2] = m_Scissor[2] = w;
    m_Viewport[3] = m_Scissor[3] = h;
}

// Installs one colour and one depth target unconditionally, at level 0 and face 0, without the
// equality test or the change counter of SetRenderTargets.
void GfxDeviceMetal::SetRenderTargetsDirect(RenderSurfaceMetal* color, RenderSurfaceMetal* depth)
{
    EndRenderPass();
    std::fill(std::begin(m_Colors), std::end(m_Colors), nullptr);
    m_Colors[0] = color;
    m_DepthSurface = depth;
    m_ColorCount = 1;
    m_MipLevel = m_Face = 0;
    m_PassState = 0;
    const int w = color ? color->width : 0, h = color ? color->height : 0;
    m_Viewport[0] = m_Viewport[1] = m_Scissor[0] = m_Scissor[1] = 0;
    m_Viewport[2] = m_Scissor[2] = w;
    m_Viewport[3] = m_Scissor[3] = h;
}

void GfxDeviceMetal::SetViewport(int x, int y, int width, int height)
{
    // The values are stored even when no encoder exists; BeginRenderPass replays them into the
    // encoder it opens.
    m_Viewport[0] = x, m_Viewport[1] = y, m_Viewport[2] = width, m_Viewport[3] = height;
    if (m_Encoder)
        m_Encoder->setViewport({double(x), double(y), double(width), double(height), 0.0, 1.0});
}
void GfxDeviceMetal::GetViewport(int out[4]) const
{
    std::memcpy(out, m_Viewport, sizeof(m_Viewport));
}
void GfxDeviceMetal::SetScissorRect(int x, int y, int width, int height)
{
    m_Scissor[0] = x, m_Scissor[1] = y, m_Scissor[2] = width, m_Scissor[3] = height;
    // Metal takes unsigned values here, and a negative int would wrap to a huge number, so each
    // one is raised to 0 first. The stored copy keeps what the caller passed.
    if (m_Encoder)
        m_Encoder->setScissorRect({uint64_t(std::max(x, 0)), uint64_t(std::max(y, 0)),
                                   uint64_t(std::max(width, 0)), uint64_t(std::max(height, 0))});
}
void GfxDeviceMetal::DisableScissor()
{
    // Metal has no switch for the scissor test, so disabling it means a rectangle covering the
    // whole current mip level.
    const int w = m_Colors[0] ? m_Colors[0]->width >> m_MipLevel : 0;
    const int h = m_Colors[0] ? m_Colors[0]->height >> m_MipLevel : 0;
    SetScissorRect(0, 0, w, h);
}
void GfxDeviceMetal::GetScissorRect(int out[4]) const
{
    std::memcpy(out, m_Scissor, sizeof(m_Scissor));
}

// Gets a queue and opens a command buffer if none is open, so repeated calls are cheap. The
// application shell's queue is preferred whenever it exists; the device makes its own only as a
// fallback, and once.
void GfxDeviceMetal::EnsureCommandBuffer()
{
    void* queue = AppShellGetMetalCommandQueue ? AppShellGetMetalCommandQueue() : nullptr;
    if (queue)
        m_Queue = static_cast<MTLCommandQueue*>(queue)->shared_from_this();
    else if (!m_Queue)
        m_Queue = m_Device->newCommandQueue();
    if (!m_CommandBuffer && m_Queue)
        m_CommandBuffer = m_Queue->commandBuffer();
}

// Opens an encoder on the current targets, turning clear flags and surface hints into load and
// store actions. Without a command buffer it returns early and leaves the pass state as it was, so
// a later call tries again.
void GfxDeviceMetal::BeginRenderPass(int clearFlags, const float color[4], int stencil, float depth)
{
    EnsureCommandBuffer();
    if (!m_CommandBuffer)
        return;
    auto pass = std::static_pointer_cast<MTLRenderPassDescriptor>(m_Classes[4]->make());
    // A clear beats the discard hint, and with neither the old contents are loaded. Example: hint
    // 2 with the clear bit set gives Clear, and hint 2 alone gives DontCare.
    auto loadAction = [](bool clear, const RenderSurfaceMetal& s) {
        return clear ? MTLLoadActionClear : s.loadHint == 2 ? MTLLoadActionDontCare : MTLLoadActionLoad;
    };
    for (int i = 0; i < m_ColorCount && i < 4; ++i)
    {
        RenderSurfaceMetal* s = m_Colors[i];
        if (!s || !s->texture)
            continue;
        auto a = std::static_pointer_cast<MTLRenderPassColorAttachmentDescriptor>(m_Classes[6]->make());
        a->texture = s->texture;
        a->slice = uint64_t(m_Face);
        a->level = uint64_t(m_MipLevel);
        a->clearColor = {color[0], color[1], color[2], color[3]};
        a->loadAction = loadAction(clearFlags & kGfxClearColor, *s);
        // A multisampled target keeps only its resolved image in auxTexture; the individual
        // samples are not stored.
        if (s->samples >= 2)
        {
            a->storeAction = MTLStoreActionMultisampleResolve;
            a->resolveTexture = s->auxTexture;
        }
        else
            a->storeAction = s->storeHint == 1 ? MTLStoreActionDontCare : MTLStoreActionStore;
        pass->colorAttachments[i] = a;
        // The hints apply to one pass only. Left set, they would make a later pass on this surface
        // discard pixels that are still wanted.
        s->loadHint = s->storeHint = 0;
    }
    if (RenderSurfaceMetal* d = m_DepthSurface)
    {
        // Depth and stencil share this action. Multisampled depth is dropped at the end of the
        // pass, as nothing here resolves it.
        const MTLStoreAction store =
            d->storeHint == 1 || d->samples > 1 ? MTLStoreActionDontCare : MTLStoreActionStore;
        if (d->texture)
        {
            auto a = std::static_pointer_cast<MTLRenderPassDepthAttachmentDescriptor>(m_Classes[7]->make());
            a->texture = d->texture;
            a->slice = uint64_t(m_Face);
            a->clearDepth = depth;
            a->loadAction = loadAction(clearFlags & kGfxClearDepth, *d);
            a->storeAction = store;
            pass->depthAttachment = a;
        }
        // On a depth surface auxTexture is the stencil texture, present only for depth format 2.
        if (d->auxTexture)
        {
            auto a = std::static_pointer_cast<MTLRenderPassStencilAttachmentDescriptor>(m_Classes[8]->make());
            a->texture = d->auxTexture;
            a->slice = uint64_t(m_Face);
            a->clearStencil = uint32_t(stencil);
            a->loadAction = loadAction(clearFlags & kGfxClearStencil, *d);
            a->storeAction = store;
            pass->stencilAttachment = a;
        }
        d->loadHint = d->storeHint = 0;
    }
    m_Encoder = m_CommandBuffer->renderCommandEncoderWithDescriptor(pass);
    // The state becomes 1 even if no encoder was returned, so code that goes on to encode has to
    // test m_Encoder, as BindTexture does.
    m_PassState = 1;
    if (m_Encoder)
    {
        // Encoder state starts from defaults, so the viewport and scissor set earlier, perhaps
        // before this pass existed, are sent again.
        m_Encoder->setViewport({double(m_Viewport[0]), double(m_Viewport[1]), double(m_Viewport[2]),
                                double(m_Viewport[3]), 0.0, 1.0});
        m_Encoder->setScissorRect({uint64_t(std::max(m_Scissor[0], 0)), uint64_t(std::max(m_Scissor[1], 0)),
                                   uint64_t(std::max(m_Scissor[2], 0)), uint64_t(std::max(m_Scissor[3], 0))});
    }
    // A new encoder has nothing bound.
    for (int i = 0; i < 5; ++i)
    {
        m_BoundVertexBuffers[i] = nullptr;
        m_BoundVertexOffsets[i] = -1;
    }
    for (auto& unit : m_BoundTextures)
        std::fill(std::begin(unit), std::end(unit), -1);
    m_LastPipeline = nullptr;
    // Forgetting the last pipeline and marking raster and depth-stencil state dirty forces these
    // to be sent to the new encoder too.
    m_RasterDirty = m_DepthStencilDirty = true;
}

// Does nothing unless a pass is open. Otherwise it closes the encoder, builds mipmaps if asked
// for, and forgets the first colour target and the depth surface, so targets must be set again
// before the next pass.
void GfxDeviceMetal::EndRenderPass()
{
    if (m_PassState != 1)
        return;
    if (m_Encoder)
        m_Encoder->endEncoding();
    m_Encoder.reset();
    RenderSurfaceMetal* c = m_Colors[0];
    // Mipmaps are generated only when the surface has a chain and also carries the automatic bit.
    // The blit encoder may open only now, since a command buffer allows one active encoder at a
    // time.
    if (c && c->texture && (c->flags & kFlagMipmaps) && (c->flags & kFlagAutoMipmaps) && m_CommandBuffer)
    {
        MTLRef<MTLBlitCommandEncoder> blit = m_CommandBuffer->blitCommandEncoder();
        blit->generateMipmapsForTexture(c->texture);
        blit->endEncoding();
    }
    m_PassState = 2;
    m_Colors[0] = nullptr;
    m_DepthSurface = nullptr;
}

void GfxDeviceMetal::EnsureRenderPass()
{
    if (m_PassState != 1)
    {
        const float none[4] = {0, 0, 0, 0};
        // With no clear flags the existing contents are loaded or, after a discard, left
        // undefined; the colour, stencil and depth values passed here are then not used.
        BeginRenderPass(0, none, 0, 1.0f);
    }
}

// Before the first pass on the current targets a clear costs no draw, because it becomes the load
// action. Once a pass has begun its load actions are fixed, so the clear is drawn as a quad.
void GfxDeviceMetal::Clear(int flags, const float color[4], float depth, int stencil)
{
    if (m_PassState == 0)
    {
        BeginRenderPass(flags, color, stencil, depth);
        return;
    }
    GraphicsHelper::DrawClearQuad(flags, color);
}

void GfxDeviceMetal::SetBackBufferSurfaces(RenderSurfaceMetal* color, RenderSurfaceMetal* depth)
{
    // Copies into the device's own records, so the current targets point at the same two addresses
    // every frame. A null source leaves the previous record untouched.
    auto copy = [](RenderSurfaceMetal& to, const RenderSurfaceMetal* from)
    {
        if (!from)
            return;
        // This assigns only the fields of the base class; those the Metal surface adds are copied
        // one by one below, with external and backBuffer forced on.
        static_cast<RenderSurfaceBase&>(to) = *from;
        to.loadHint = from->loadHint;
        to.storeHint = from->storeHint;
        to.external = 1;
        to.recordOnly = from->recordOnly;
        to.backBuffer = 1;
        to.texture = from->texture;
        to.auxTexture = from->auxTexture;
    };
    copy(m_BackColor, color);
    copy(m_BackDepth, depth);
    SetBackBufferColorSurface(&m_BackColor);
    SetBackBufferDepthSurface(&m_BackDepth);
}

void GfxDeviceMetal::StartFrame(RenderSurfaceMetal* color, RenderSurfaceMetal* depth, int frame)
{
    EnsureCommandBuffer();
    SetBackBufferSurfaces(color, depth);
    // The hints are set after the copy, which would overwrite them. Last frame's pixels are not
    // needed, so the first pass skips loading them unless a clear replaces the hint.
    m_BackColor.loadHint = 2;
    m_BackDepth.loadHint = 2;
    RenderSurfaceBase* colors[1] = {&m_BackColor};
    // The records are the same every frame, and the last frame's end left no
    // targets: this always counts as a change and opens a fresh pass.
    SetRenderTargets(1, colors, &m_BackDepth, 0, 0);
    SwitchFrame(frame);
}

// Ends the open pass, since a buffer cannot be committed with an active encoder, and hands the
// buffer to the caller. The result may be null when nothing was begun; the next
// EnsureCommandBuffer opens a new one.
MTLRef<MTLCommandBuffer> GfxDeviceMetal::TakeCommandBuffer()
{
    EndRenderPass();
    MTLRef<MTLCommandBuffer> buffer = std::move(m_CommandBuffer);
    m_CommandBuffer.reset();
    return buffer;
}
