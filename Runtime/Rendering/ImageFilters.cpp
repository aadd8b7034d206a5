/*
 * Runs chains of full-screen filters between a camera's intermediate render textures and its final
 * target, and draws the quads that copy one texture into another. Prepare takes the intermediates
 * from the temporary pool, Render passes the image through the filter callbacks, and the regular
 * pass hands the intermediates back, so an after-opaque pass has to run before it. The static
 * g_Blit joins the two halves: Render fills it, and GetSurfacesForBlitTarget reads it when a blit
 * made by a callback binds its destination. The blits open a device frame if none is open, then
 * bind the target, then set the screen matrices, then draw.
 */
#include "Runtime/Rendering/ImageFilters.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"

#include <algorithm>

namespace
{
// What GetSurfacesForBlitTarget consults; saved and restored around every
// chain so that nested chains work.
struct BlitGlobals
{
    // True from just before a filter's surfaces are looked up until its callback returns; outside
    // that span no depth is borrowed from the source.
    bool insideFilter = false;
    // The texture the chain began with. It is set once per chain and does not follow the source
    // from filter to filter.
    RenderTexture* filterSource = nullptr;
    RenderTexture* finalTarget = nullptr;
};
BlitGlobals g_Blit;
// An instance ID instead of a pointer: if the material has been destroyed, the lookup fails and
// BlitCopyMaterial makes a new one.
InstanceID g_BlitMaterial = 0;
// Keeps Prepare from logging the same error at each camera set-up; CleanupBlitMaterial resets it.
bool g_ReportedNoFilterSupport = false;

constexpr int kLightmapFormatPartOfLargerTexture = 6;

bool CanRunFilters()
{
    return IsGfxDevice() && AreRenderTexturesSupported();
}

// A null target, one that is not a component, and a component without a game object all give -1,
// which sorts before real indices in Add.
int ComponentIndexOf(Object* target)
{
    Velmo::Component* component = dynamic_cast<Velmo::Component*>(target);
    Velmo::GameObject* go = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    return go != nullptr ? go->GetComponentIndex(component) : -1;
}

// A temporary of the current camera's viewport size, kept upside down like
// every render target.
RenderTexture* GetFilterTarget(bool depth, bool hdr, int antiAliasing)
{
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    const bool linear = GetActiveColorSpace() == 1;
    // The value is 2 only for a non-HDR target in colour space 1; an HDR target gets 1 in either
    // colour space.
    const int readWrite = !hdr && linear ? 2 : 1;
    RenderTexture* rt = pool->GetTemporary(
        -1, -1, depth ? RenderTexture::kDepth24 : RenderTexture::kDepthNone,
        hdr ? kRTFormatDefaultHDR : kRTFormatDefault, 0, readWrite, std::max(antiAliasing, 1));
    if (rt != nullptr)
        rt->SetFlipY(true);
    return rt;
}

void ReleaseToPool(RenderTexture* rt)
{
    if (rt == nullptr)
        return;
    if (TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool())
        pool->ReleaseTemporary(rt);
}

// World and view identity, projection over (0, 0)..(1, 1) from -1 to 100;
// the previous matrices come back when the scope ends. The quads drawn in
// it are wound as front faces, so the winding goes back to the plain one:
// a mirrored object drawn last would otherwise leave it turned over and a
// material that culls back faces would draw nothing.
class ScreenOrthoScope
{
public:
    // Construct this after the target is bound and keep it alive until the last quad is drawn,
    // since the destructor puts the saved matrices back.
    explicit ScreenOrthoScope(GfxDevice& device) : m_Device(device)
    {
        device.GetWorldMatrix(m_World);
        device.GetViewMatrix(m_View);
        device.GetProjectionMatrix(m_Projection);
        Matrix4x4f identity, ortho;
        identity.SetIdentity();
        ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device.SetProjectionMatrix(ortho.m_Data);
        device.SetViewMatrix(identity.m_Data);
        device.SetWorldMatrixAndType(identity.m_Data, 0);
    }
    ~ScreenOrthoScope()
    {
        m_Device.SetProjectionMatrix(m_Projection);
        m_Device.SetViewMatrix(m_View);
        m_Device.SetWorldMatrix(m_World);
    }
    // A copy would restore the same matrices a second time when it is destroyed, perhaps after
    // others had been set.
    ScreenOrthoScope(const ScreenOrthoScope&) = delete;
    ScreenOrthoScope& operator=(const ScreenOrthoScope&) = delete;

private:
    GfxDevice& m_Device;
    float m_World[16], m_View[16], m_Projection[16];
};

// Begins a device frame when none is open and ends it again.
class FrameScope
{
public:
    // Whether a frame was open is recorded before BeginFrame changes the answer. Scopes can
    // therefore nest: the one in BlitMaterial finds the frame opened by BlitIntoCameraViewport and
    // leaves it for that outer scope to end.
    explicit FrameScope(GfxDevice& device) : m_Device(device), m_Began(!device.IsInsideFrame())
    {
        if (m_Began)
            device.BeginFrame();
    }
    ~FrameScope()
    {
        if (m_Began)
            m_Device.EndFrame();
    }
    // A copy would end the same frame twice.
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    GfxDevice& m_Device;
    bool m_Began;
};

void BindBlitTarget(GfxDevice& device, RenderTexture* destination, int flags)
{
    // An anti-aliased active target forces a new binding even without kBlitSetRenderTarget. With
    // neither condition met, the quad goes to whatever target is bound and destination is ignored.
    RenderTexture* active = device.GetActiveRenderTexture();
    const bool activeAntiAliased = active != nullptr && active->GetAntiAliasing() > 1;
    if (activeAntiAliased || (flags & kBlitSetRenderTarget))
        SetRenderTargetForBlit(destination, activeAntiAliased ? 2 : 0);
}

// Returns whether the source is stored upside down, which a negative texel height signals. The
// answer does not depend on the material having _MainTex, so a shader that reads the source in
// another way still gets the right quad.
bool SetMainTexture(Material& material, Texture* source)
{
    if (source == nullptr)
        return false;
    // Looked up each time: the name table starts afresh with a restarted engine.
    const FastPropertyName mainTex = FastPropertyName::FromString("_MainTex");
    if (material.HasProperty(mainTex))
        material.SetTexture(mainTex, source);
    return source->GetTexelSizeY() < 0.0f;
}
} // namespace
// Defined with the blits below.
static void BlitIntoCameraViewport(Texture* source, RenderTexture* target);

// ---------------------------------------------------------------- filters

ImageFilters::~ImageFilters()
{
    ReleaseTarget(m_FirstTarget);
    ReleaseTarget(m_SecondTarget);
}

void ImageFilters::Add(const ImageFilter& filter)
{
    std::vector<Entry>& list = filter.afterOpaque ? m_AfterOpaque : m_Filters;
    const int index = ComponentIndexOf(filter.target);
    auto position = list.end();
    // Walks back from the end past larger indices only. With indices 1, 3, 3 in the list, a new 3
    // goes after both and a new 2 goes between the 1 and the first 3.
    while (position != list.begin() && std::prev(position)->componentIndex > index)
        --position;
    list.insert(position, Entry{filter, index});
}

void ImageFilters::Remove(Object* target, ImageFilterCallback callback)
{
    // The erase keeps the order of the remaining entries, which Add relies on, and does nothing
    // when no entry matches.
    for (std::vector<Entry>* list : {&m_AfterOpaque, &m_Filters})
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [&](const Entry& e)
                                   { return e.filter.target == target && e.filter.callback == callback; }),
                    list->end());
}

void ImageFilters::Prepare(bool forceIntermediate, bool hdr, int antiAliasing)
{
    if (m_AfterOpaque.empty() && m_Filters.empty() && !forceIntermediate)
        return;
    if (!CanRunFilters())
    {
        if (!g_ReportedNoFilterSupport)
            ErrorString("can't use image filters (npot-RT are not supported or RT are disabled completely)");
        g_ReportedNoFilterSupport = true;
        return;
    }
    bool afterOpaqueToLDR = false;
    // One converting filter is enough to make the second target LDR, because that target receives
    // the end of the after-opaque chain, where the image has already been converted.
    for (const Entry& e : m_AfterOpaque)
        afterOpaqueToLDR = afterOpaqueToLDR || e.filter.transformsToLDR;
    // Overwrites the field without releasing what it held, so both targets must have been given
    // back first; the regular pass of Render does that. Only this target has depth and the
    // camera's anti-aliasing, as the scene itself is drawn into it.
    m_FirstTarget = GetFilterTarget(true, hdr, antiAliasing);
    // The second target is read and written only by the after-opaque chain.
    // Taken without one, it would sit idle, and since the pool hands out the
    // first matching free texture, it and the regular chain's spare would
    // swap places every frame: both end up with surfaces, one screen-sized
    // target more than the frame draws into.
    if (!m_AfterOpaque.empty())
        m_SecondTarget = GetFilterTarget(false, hdr && !afterOpaqueToLDR, 1);
}

RenderTexture* ImageFilters::GetSourceTarget(bool forceIntermediate, bool rendersToBackBufferDirectly) const
{
    // Mirrors the choice made in Render's after-opaque pass: the second target is returned exactly
    // when that pass, given the same flags and filter lists, writes into it. Change the two
    // conditions together, or the regular pass will read a texture that was not filled.
    if (m_AfterOpaque.empty() || (m_Filters.empty() && !forceIntermediate) ||
        (rendersToBackBufferDirectly && !forceIntermediate))
        return m_FirstTarget;
    return m_SecondTarget;
}

void ImageFilters::ReleaseTarget(RenderTexture* target)
{
    if (target == nullptr)
        return;
    // Any field naming the texture is cleared before the pool gets it back, so no field keeps
    // pointing at a texture the pool may hand to someone else. The pointer is passed by value, so
    // a field itself can be the argument.
    if (target == m_FirstTarget)
        m_FirstTarget = nullptr;
    if (target == m_SecondTarget)
        m_SecondTarget = nullptr;
    if (target == m_CurrentTarget)
        m_CurrentTarget = nullptr;
    ReleaseToPool(target);
}

void ImageFilters::Render(RenderTexture* finalTarget, bool forceIntermediate, bool afterOpaquePass,
                          bool rendersToBackBufferDirectly, bool hdr)
{
    if (!CanRunFilters())
        return;
    GfxDevice& device = GetGfxDevice();
    // Stands as the answer of GetCurrentTarget if this pass turns out to write nothing.
    m_CurrentTarget = device.GetActiveRenderTexture();

    RenderTexture* source;
    if (afterOpaquePass)
    {
        source = m_FirstTarget;
        // When a regular pass will still read the image, the chain ends in the second target and
        // not in the target the caller passed.
        if ((!m_Filters.empty() && !rendersToBackBufferDirectly) || forceIntermediate)
            finalTarget = m_SecondTarget;
    }
    else
        source = GetSourceTarget(forceIntermediate, rendersToBackBufferDirectly);

    // A callback may render another camera and so re-enter this method; the copy on the stack
    // brings the outer chain's state back at the end.
    const BlitGlobals saved = g_Blit;
    g_Blit.insideFilter = false;
    g_Blit.filterSource = source;
    g_Blit.finalTarget = finalTarget;

    // Copied: a filter may add or remove filters while it runs.
    const std::vector<Entry> list = afterOpaquePass ? m_AfterOpaque : m_Filters;
    std::vector<RenderTexture*> temporaries;
    RenderTexture* spare = nullptr;
    bool chainHDR = hdr;
    bool wroteFinal = false;
    // Two textures are swapped along the chain. With filters A, B, C and source S, A reads S and
    // writes a temporary T, B reads T and writes back into S, and C reads S and writes the final
    // target, so one temporary serves a chain of any length that stays in one format.
    for (size_t i = 0; i < list.size(); ++i)
    {
        const ImageFilter& filter = list[i].filter;
        RenderTexture* destination;
        if (i + 1 == list.size())
        {
            destination = finalTarget;
            wroteFinal = true;
        }
        else
        {
            // An HDR spare cannot take the converted image, so it is replaced by an LDR one. The
            // last filter never comes here, as its destination is the final target, whatever
            // format that has.
            if (filter.transformsToLDR && chainHDR)
            {
                if (spare != nullptr)
                {
                    // Taken off the list before the release, or the loop at the end would give it
                    // to the pool a second time. The spare can also be m_FirstTarget, so it goes
                    // through ReleaseTarget, which clears that field.
                    temporaries.erase(std::remove(temporaries.begin(), temporaries.end(), spare),
                                      temporaries.end());
                    ReleaseTarget(spare);
                }
                spare = GetFilterTarget(false, false, 1);
                if (spare != nullptr)
                    temporaries.push_back(spare);
                chainHDR = false;
            }
            if (spare == nullptr)
            {
                spare = GetFilterTarget(false, chainHDR, 1);
                if (spare != nullptr)
                    temporaries.push_back(spare);
            }
            destination = spare;
        }

        // Set before the lookup so that it yields the same surfaces the callback's own blit to
        // this destination will bind.
        g_Blit.insideFilter = true;
        RenderSurfaceBase* color = nullptr;
        RenderSurfaceBase* depth = nullptr;
        GetSurfacesForBlitTarget(destination, color, depth);
        // The filter overwrites its destination, so the old colour need not be kept. The back
        // buffer is left out because other cameras may already have drawn there.
        if (color != nullptr && !color->backBuffer)
            device.DiscardContents(color);
        if (depth != nullptr)
        {
            const bool sourceDepth = source != nullptr && depth == source->GetDepthSurface();
            if (sourceDepth || depth->backBuffer)
                device.MarkRestoreExpected(depth);
            else
                device.DiscardContents(depth);
        }
        if (filter.callback != nullptr)
            filter.callback(filter.target, source, destination);
        g_Blit.insideFilter = false;

        // The source of the converting filter is given up instead of becoming the spare, or the
        // next filter would write LDR data into an HDR texture. In an HDR chain A (converting), B,
        // C, A writes L1, the HDR source is released, B takes a fresh L2, and C reads L2.
        if (filter.transformsToLDR && hdr && !chainHDR)
        {
            ReleaseTarget(source);
            temporaries.erase(std::remove(temporaries.begin(), temporaries.end(), source), temporaries.end());
            spare = nullptr;
        }
        else
            spare = source;
        // This texture is the next destination, so it gets the orientation GetFilterTarget gives,
        // whatever the callback left on it.
        if (spare != nullptr)
            spare->SetFlipY(true);
        source = destination;
    }

    // With a forced intermediate and no filters, nothing has moved the image out of the
    // intermediate yet, so it is copied here.
    if (!afterOpaquePass && forceIntermediate && list.empty())
    {
        BlitIntoCameraViewport(source, finalTarget);
        wroteFinal = true;
    }
    // A flag is needed because a null finalTarget is a valid result, the back buffer, and cannot
    // also mean that nothing was written.
    if (wroteFinal)
        m_CurrentTarget = finalTarget;

    for (RenderTexture* rt : temporaries)
        if (rt != m_FirstTarget && rt != m_SecondTarget)
            ReleaseToPool(rt);
    // The after-opaque pass keeps both targets, since the regular pass still has to read one of
    // them.
    if (!afterOpaquePass)
    {
        RenderTexture* first = m_FirstTarget;
        RenderTexture* second = m_SecondTarget;
        m_FirstTarget = m_SecondTarget = nullptr;
        if (m_CurrentTarget == second)
            m_CurrentTarget = nullptr;
        ReleaseToPool(first);
        ReleaseToPool(second);
    }
    // SetRenderTargetForBlit may have switched sRGB writing on for the last destination; drawing
    // after the chain should not inherit that.
    device.SetSRGBWrite(false);
    g_Blit = saved;
}

// ---------------------------------------------------------------- blits

void GetSurfacesForBlitTarget(RenderTexture* texture, RenderSurfaceBase*& color, RenderSurfaceBase*& depth)
{
    if (texture == nullptr)
    {
        GfxDevice& device = GetGfxDevice();
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        return;
    }
    // A texture that has not been created has neither surface; one with depth alone counts as
    // created.
    if (texture->GetColorSurface() == nullptr && texture->GetDepthSurface() == nullptr)
        texture->Create();
    color = texture->GetColorSurface();
    depth = texture->GetDepthSurface();
    // Sizes must match because colour and depth are bound together. A 1920x1080 final target
    // borrows the depth of a 1920x1080 source, while a 960x540 one keeps its own. A null final
    // target has already returned above with the back buffer's surfaces.
    RenderTexture* source = g_Blit.filterSource;
    if (g_Blit.insideFilter && texture == g_Blit.finalTarget && source != nullptr &&
        texture->GetWidth() == source->GetWidth() && texture->GetHeight() == source->GetHeight())
        depth = source->GetDepthSurface();
}

void SetRenderTargetForBlit(RenderTexture* destination, int flags)
{
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    GetSurfacesForBlitTarget(destination, color, depth);
    SetRenderTargets(1, &color, depth, destination, 0, -1, flags);
    SetSRGBWriteForRenderTexture(destination);
}

// The texture coordinate is set before each vertex because it applies to the vertices that follow.
// With v at 0.75, a plain source runs from 0 at the bottom to 0.75 at the top, and a flipped one
// from 0.75 down to 0, so the unused part is never sampled.
void DrawFullScreenQuad(GfxDevice& device, bool flipped, float u, float v)
{
    device.ImmediateBegin(kPrimitiveQuads);
    // The quad spans the viewport: the device may leave out a clear of what
    // it overwrites.
    device.ImmediateCoversViewport();
    device.ImmediateColor(1, 1, 1, 1);
    device.ImmediateTexCoordAll(0.0f, flipped ? v : 0.0f, 0.0f);
    device.ImmediateVertex(0.0f, 0.0f, 0.1f);
    device.ImmediateTexCoordAll(0.0f, flipped ? 0.0f : v, 0.0f);
    device.ImmediateVertex(0.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(u, flipped ? 0.0f : v, 0.0f);
    device.ImmediateVertex(1.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(u, flipped ? v : 0.0f, 0.0f);
    device.ImmediateVertex(1.0f, 0.0f, 0.1f);
    device.ImmediateEnd();
}

static Material* BlitCopyMaterial()
{
    Material* material = ObjectCast<Material>(InstanceIDToObject(g_BlitMaterial));
    if (material == nullptr)
    {
        Shader* shader = FindShaderByName("Hidden/BlitCopy");
        if (shader == nullptr)
        {
            ErrorString("Graphics.Blit: the shader \"Hidden/BlitCopy\" is missing");
            return nullptr;
        }
        material = Material::CreateWithShader(shader, 13);
        g_BlitMaterial = material != nullptr ? material->GetInstanceID() : 0;
    }
    return material;
}

void Blit(Texture* source, RenderTexture* destination)
{
    if (Material* material = BlitCopyMaterial())
        BlitMaterial(source, destination, material, -1, kBlitSetRenderTarget);
}

// The camera's image from its intermediate onto the back buffer or its
// target texture, into the camera's own rectangle there (a plain blit would
// cover the whole target, and a camera drawing into a part of it would
// stretch its image over what the other cameras drew).
static void BlitIntoCameraViewport(Texture* source, RenderTexture* target)
{
    Material* material = BlitCopyMaterial();
    if (material == nullptr || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // Opened before binding: a frame begun afterwards would bind the back
    // buffer again.
    FrameScope frame(device);
    // Bound before the rectangle is worked out, because GetCurrentTargetHeight below has to answer
    // for this target.
    SetRenderTargetForBlit(target, 0);
    const int* viewport = GetCameraRegistry().GetCurrentViewport();
    // For example, a camera in the lower half of a 1080-line Metal back buffer has y 0 and height
    // 540, which becomes 1080 - 0 - 540 = 540. A rectangle reaching past the top is clamped to 0.
    int y = viewport[1];
    // A top-down back buffer turns the bottom-up camera rectangle over.
    if (target == nullptr && device.GetRenderer() == kGfxRendererMetal)
        y = std::max(0, device.GetCurrentTargetHeight() - viewport[1] - viewport[3]);
    device.SetViewport(viewport[0], y, viewport[2], viewport[3]);
    // The destination is null although target may be a texture, because the binding was made
    // above. Passing kBlitSetRenderTarget here would bind the back buffer in its place.
    BlitMaterial(source, nullptr, material, -1, 0);
}

void BlitMaterial(Texture* source, RenderTexture* destination, Material* material, int pass, int flags)
{
    if (material == nullptr || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    FrameScope frame(device);
    BindBlitTarget(device, destination, flags);
    bool flipped = false;
    float u = 1.0f, v = 1.0f;
    if (source != nullptr)
    {
        flipped = SetMainTexture(*material, source);
        // The image fills only a corner of its allocated texture, so the quad samples just that
        // share: 640x384 inside 1024x512 gives u = 0.625 and v = 0.75. The size checks prevent a
        // division by zero.
        if (source->GetLightmapFormat() == kLightmapFormatPartOfLargerTexture && source->GetGLWidth() > 0 &&
            source->GetGLHeight() > 0)
        {
            u = float(source->GetImageWidth()) / float(source->GetGLWidth());
            v = float(source->GetImageHeight()) / float(source->GetGLHeight());
        }
    }
    ScreenOrthoScope ortho(device);
    if (pass == -1)
    {
        const int passes = material->GetPassCount();
        for (int i = 0; i < passes; ++i)
        {
            material->SetPass(i);
            DrawFullScreenQuad(device, flipped, u, v);
        }
        return;
    }
    // The target is bound by this point, so a bad pass number draws nothing but can still leave
    // the destination as the active target.
    if (pass < 0 || pass >= material->GetPassCount())
    {
        ErrorString("Invalid pass number for Graphics.Blit");
        return;
    }
    material->SetPass(pass);
    DrawFullScreenQuad(device, flipped, u, v);
}

void BlitMultiTap(Texture* source, RenderTexture* destination, Material* material, const Vector2f* offsets,
                  int offsetCount)
{
    if (material == nullptr || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    FrameScope frame(device);
    BindBlitTarget(device, destination, kBlitSetRenderTarget);
    bool flipped = false;
    float w = 1.0f, h = 1.0f;
    if (source != nullptr)
    {
        flipped = SetMainTexture(*material, source);
        // At least 1, since the offsets are divided by these sizes.
        w = float(std::max(source->GetGLWidth(), 1));
        h = float(std::max(source->GetGLHeight(), 1));
    }
    ScreenOrthoScope ortho(device);
    const FastPropertyName blurOffsets = FastPropertyName::FromString("_BlurOffsets");
    const float f = flipped ? 1.0f : 0.0f;
    // Texture coordinates for the corners in positions, in the same order; f swaps bottom and top
    // for a flipped source.
    const float corners[4][2] = {{0, f}, {0, 1 - f}, {1, 1 - f}, {1, f}};
    const float positions[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const int passes = material->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
    {
        // Only the first offset and the flip reach the shader as a property; the rest travel as
        // texture coordinates. It is set before SetPass so that the pass picks it up. With a count
        // of 0, offsets is not read and may be null.
        if (offsetCount > 0)
            material->SetColor(blurOffsets, ColorRGBAf(offsets[0].x, offsets[0].y, 0.0f, f));
        material->SetPass(pass);
        device.ImmediateBegin(kPrimitiveQuads);
        for (int c = 0; c < 4; ++c)
        {
            // Offsets are in texels: 2 on a 512-wide source shifts u by 2 / 512, about 0.0039. The
            // y offset changes sign for a flipped source so that the tap still moves the same way
            // in the image.
            for (int j = 0; j < offsetCount; ++j)
                device.ImmediateTexCoord(j, corners[c][0] + offsets[j].x / w,
                                         corners[c][1] + (flipped ? -offsets[j].y : offsets[j].y) / h, 0.0f);
            device.ImmediateVertex(positions[c][0], positions[c][1], 0.1f);
        }
        device.ImmediateEnd();
    }
}

void CleanupBlitMaterial()
{
    // With the ID at 0, the next Blit looks the shader up and builds its material again.
    g_BlitMaterial = 0;
    g_ReportedNoFilterSupport = false;
}
