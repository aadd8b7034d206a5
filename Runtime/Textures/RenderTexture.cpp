/*
 * Carries a render target through its life: sizes and formats are brought into range, Create turns
 * them into device surfaces, SetRenderTargets makes surfaces current, and DestroySurfaces gives
 * them back. The setters here refuse to change a target that has surfaces, so it must be released
 * before it is reshaped. The surface that shaders sample is the one created on m_TexID: normally
 * colour, resolve when anti-aliased, depth for native depth formats. A shared set lists the
 * awakened render textures, and a shared byte total rises in Create and falls by the same amount
 * in DestroySurfaces.
 */
#include "Runtime/Textures/RenderTexture.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"

#include <algorithm>
#include <set>

namespace
{
// Filled by AwakeAfterLoad and emptied by the destructor, so an object that was never awakened is
// not listed. A function-local static is built on the first call, which makes it usable whatever
// the order of static initialisation.
std::set<RenderTexture*>& AllRenderTextures()
{
    static std::set<RenderTexture*> all;
    return all;
}

// Sum of m_MemorySize over the render textures that hold surfaces.
int g_RenderTextureMemory = 0;

// Indexed by colour format number. Depth formats have entries too, but the size estimate sets
// their colour bytes to zero.
const int kColorBytesPerPixel[kRTFormatTableSize] = {4,  4, 8, 4, 2, 2, 2,  4, 4, 8, 8,
                                                     16, 8, 4, 4, 2, 1, 16, 8, 4, 4};
// Indexed by DepthFormat; a 24-bit depth buffer is counted as four bytes per pixel.
const int kDepthBytesPerPixel[3] = {0, 2, 4};

// A power of two has a single bit set, so v & (v - 1) leaves nothing: 64 & 63 is 0, while 96 & 95
// is 64. The test for v > 0 keeps zero from passing.
bool IsPowerOfTwoSide(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

// The range test must come first, since the format number indexes the capability array and may
// come from loaded data.
bool IsFormatSupported(int format)
{
    return format >= 0 && format < kRTFormatCount && gGraphicsCaps.renderTextureFormatSupported[format];
}

// Capabilities the shared record does not carry yet answer as a device
// without the feature would.
bool HasRenderToCubemap()
{
    return gGraphicsCaps.hasRenderToTexture;
}
bool HasRenderToVolume()
{
    return false;
}
bool HasMSAA()
{
    return gGraphicsCaps.gles.hasMultiSample;
}
bool HasRenderTextureMips()
{
    return gGraphicsCaps.hasRenderToTexture;
}
bool CanFilterHalfFloat()
{
    return false;
}
} // namespace

// The depth identifier is taken once here and survives every Create and Release until the
// destructor frees it. Without a device it stays 0. No surface is made until Create.
RenderTexture::RenderTexture(MemoryLabel label, ObjectCreationMode mode)
    : Texture(label, mode), m_Width(256), m_Height(256), m_AntiAliasing(1), m_VolumeDepth(1),
      m_ColorFormat(kRTFormatARGB32), m_DepthFormat(kDepth24), m_Dimension(kTexDim2D), m_MipMap(false),
      m_GenerateMips(true), m_SRGB(false), m_PoolFlag(false),
      m_DepthTexID(IsGfxDevice() ? GetGfxDevice().CreateTextureID() : 0), m_ColorSurface(nullptr),
      m_ResolveSurface(nullptr), m_DepthSurface(nullptr), m_MemorySize(0), m_DepthIsTexture(false)
{
    m_TextureSettings.m_WrapMode = GLTextureSettings::kWrapClamp;
}

// Release runs first, so that a target which is still active is unset before the device's pointer
// to it would dangle.
RenderTexture::~RenderTexture()
{
    Release();
    AllRenderTextures().erase(this);
    UnregisterTextureID(m_DepthTexID);
    if (IsGfxDevice())
        GetGfxDevice().FreeTextureID(m_DepthTexID);
}

int RenderTexture::GetTotalMemory()
{
    return g_RenderTextureMemory;
}

// Forces loaded values into usable ranges before a surface is made from them. This step also puts
// the object in the set that ReleaseAllRenderTextures walks; awakening it again adds nothing, as a
// set holds no duplicates.
void RenderTexture::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        m_MipMap = false;
    // Cube faces are square and the width wins: 256 x 128 becomes 256 x 256.
    if (m_Dimension == kTexDimCUBE)
        m_Height = m_Width;
    // Repeat is replaced by clamp when either side is not a power of two, such as 640 x 480.
    if ((!IsPowerOfTwoSide(m_Width) || !IsPowerOfTwoSide(m_Height)) &&
        m_TextureSettings.m_WrapMode == GLTextureSettings::kWrapRepeat)
        m_TextureSettings.m_WrapMode = GLTextureSettings::kWrapClamp;
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        m_TextureSettings.m_WrapMode = GLTextureSettings::kWrapClamp;
    // CanFilterHalfFloat answers false, so these formats end up point filtered whatever was
    // loaded.
    if (IsHalfOrDepthRenderTextureFormat(m_ColorFormat) && !CanFilterHalfFloat())
        m_TextureSettings.m_FilterMode = GLTextureSettings::kFilterPoint;
    AllRenderTextures().insert(this);
    UpdateTexelSize();
}

// An estimate from the fields, available before any surface exists. The sample count multiplies
// depth as well as colour: 256 x 256 ARGB32 with 24-bit depth is 524288 bytes, and 2097152 at four
// samples. The resolve surface is not counted separately.
int RenderTexture::GetRuntimeMemorySize() const
{
    return m_AntiAliasing * EstimateRenderTextureMemorySize(m_Width, m_Height, m_VolumeDepth, m_ColorFormat,
                                                            m_DepthFormat, m_Dimension, m_MipMap);
}

int EstimateRenderTextureMemorySize(int width, int height, int volumeDepth, int format, int depthFormat,
                                    int dimension, bool mipmap)
{
    // A format number outside the table counts as four bytes per pixel.
    int colourBpp = (format >= 0 && format < kRTFormatTableSize) ? kColorBytesPerPixel[format] : 4;
    if (IsDepthRenderTextureFormat(format))
        colourBpp = 0;
    // Computed in 64 bits, because 32768 x 32768 at 16 bytes per pixel is already 2^34 bytes.
    int64_t size = (int64_t)colourBpp * width * height;
    if (dimension == kTexDimCUBE)
        size *= 6;
    else if (dimension == kTexDim3D)
        size *= volumeDepth;
    // The smaller levels add 1/4 + 1/16 and so on, about a third: 262144 bytes become 349525.
    if (mipmap && HasRenderTextureMips())
        size += size / 3;
    const int depthBpp = (depthFormat >= 0 && depthFormat <= 2) ? kDepthBytesPerPixel[depthFormat] : 0;
    // Depth is added after the cube, volume and mip factors, so it is counted for one face and one
    // level.
    size += (int64_t)width * height * depthBpp;
    // Sizes beyond the int range are reported as INT32_MAX instead of wrapping.
    return (int)std::min<int64_t>(size, INT32_MAX);
}

// A 256 x 128 target gets a texel size of 1/256 by 1/128. The setters call this with unclamped
// sides, so a zero side keeps the previous texel size rather than dividing by zero.
void RenderTexture::UpdateTexelSize()
{
    SetUVScale(1.0f, 1.0f);
    NotifyUVScaleChanged();
    if (m_Width != 0 && m_Height != 0)
        SetTexelSize(1.0f / m_Width, 1.0f / m_Height);
}

void RenderTexture::ApplySettings()
{
    if (IsDepthRenderTextureFormat(m_ColorFormat) || m_DepthIsTexture)
        m_TextureSettings.m_Aniso = 0;
    const int colorSpace = GetActiveTextureColorSpace();
    m_TextureSettings.Apply(m_TexID, GetDimension(), m_MipMap, colorSpace);
    if (m_DepthIsTexture)
        m_TextureSettings.Apply(m_DepthTexID, GetDimension(), m_MipMap, colorSpace);
    NotifyMipBiasChanged();
}

bool AreRenderTexturesSupported()
{
    return IsGfxDevice() && gGraphicsCaps.hasRenderToTexture;
}

// Checks the request against the device, then builds the surfaces. Surfaces already held are
// dropped first, so a call on a live target rebuilds it. Any failure after that point returns
// false with no surfaces held.
bool RenderTexture::Create()
{
    if (!AreRenderTexturesSupported())
        return false;
    DestroySurfaces();
    if (m_Width < 1 || m_Height < 1)
    {
        ErrorStringObject("RenderTexture.Create failed: width & height must be larger than 0",
                          GetInstanceID());
        return false;
    }
    // Tested before the size is reduced, because the halving below treats both sides alike and
    // keeps a valid cube square and a power of two.
    if (m_Dimension == kTexDimCUBE &&
        (!IsPowerOfTwoSide(m_Width) || !IsPowerOfTwoSide(m_Height) || m_Width != m_Height))
    {
        ErrorStringObject(
            "RenderTexture.Create failed: cube maps must be power of two and width must match height",
            GetInstanceID());
        return false;
    }
    GfxDevice& device = GetGfxDevice();
    // Halves both sides until the device accepts them, and the smaller size stays in the fields.
    // If sides up to 2048 are accepted, 8192 x 1024 becomes 4096 x 512 and then 2048 x 256. Sizes
    // that are not powers of two fail instead of shrinking.
    while (!device.IsRenderTargetSizeSupported(m_Width, m_Height))
    {
        if (!IsPowerOfTwoSide(m_Width) || !IsPowerOfTwoSide(m_Height))
        {
            ErrorStringObject("RenderTexture.Create failed: requested size is too large.", GetInstanceID());
            return false;
        }
        // Sides stop shrinking at 4, so with a device limit of 3 or less the loop would never end.
        if (gGraphicsCaps.maxRenderBufferSize <= 3)
        {
            ErrorStringObject("RenderTexture.Create failed: maxRenderTextureSize is too small",
                              GetInstanceID());
            return false;
        }
        m_Width = std::max(m_Width / 2, 4);
        m_Height = std::max(m_Height / 2, 4);
    }
    if (!IsFormatSupported(m_ColorFormat))
    {
        ErrorStringObject("RenderTexture.Create failed: format unsupported.", GetInstanceID());
        return false;
    }
    if ((!IsPowerOfTwoSide(m_Width) || !IsPowerOfTwoSide(m_Height)) && gGraphicsCaps.npotRenderTextures == 0)
    {
        ErrorStringObject("RenderTexture.Create failed: non-power-of-two sizes not supported.",
                          GetInstanceID());
        return false;
    }
    if (m_Dimension == kTexDimCUBE && (!HasRenderToCubemap() || IsDepthRenderTextureFormat(m_ColorFormat)))
    {
        ErrorStringObject("RenderTexture.Create failed: cubemap not supported.", GetInstanceID());
        return false;
    }
    // HasRenderToVolume answers false, so 3D targets stop here even where 3D textures exist.
    if (m_Dimension == kTexDim3D && (!gGraphicsCaps.has3DTexture || !HasRenderToVolume()))
    {
        ErrorStringObject("RenderTexture.Create failed: volume texture not supported.", GetInstanceID());
        return false;
    }
    // With native depth the shaders sample the depth surface itself, so one must exist; a request
    // without depth is raised to 16 bits, and the field keeps that change.
    const bool nativeDepth = (m_ColorFormat == kRTFormatDepth && gGraphicsCaps.hasNativeDepthTexture) ||
                             (m_ColorFormat == kRTFormatShadowMap && gGraphicsCaps.hasNativeShadowMap);
    if (nativeDepth && m_DepthFormat == kDepthNone)
    {
        WarningStringObject(
            "RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. "
            "Changing to a 16 bit depth buffer.",
            GetInstanceID());
        m_DepthFormat = kDepth16;
    }
    // Decides what the surface gets, not what was asked for: m_MipMap keeps its value when size or
    // anti-aliasing rules the levels out.
    const bool mipmaps = m_MipMap && HasRenderTextureMips() && m_Dimension != kTexDim3D &&
                         IsPowerOfTwoSide(m_Width) && IsPowerOfTwoSide(m_Height) && m_AntiAliasing <= 1;
    int samples = std::clamp(m_AntiAliasing, 1, 8);
    // Cube targets and devices without multisampling get single-sampled surfaces, while
    // m_AntiAliasing keeps the requested count.
    if (!HasMSAA() || m_Dimension != kTexDim2D)
        samples = 1;

    // No device here resolves implicitly or reads its depth buffer as a
    // texture, so anti-aliased targets resolve into a second surface.
    TextureID colourID = m_TexID;
    // Exactly one of the three identifiers ends up as m_TexID and the other two are passed as 0.
    // Native depth is tested first, so it takes the identifier even when the target is also
    // anti-aliased.
    TextureID resolveID = 0;
    TextureID depthID = 0;
    if (nativeDepth)
    {
        colourID = 0;
        depthID = m_TexID;
    }
    else if (samples > 1)
    {
        colourID = 0;
        resolveID = m_TexID;
    }
    m_DepthIsTexture = false;

    int colourFlags = 0;
    if (mipmaps)
        colourFlags |= 2;
    if (m_GenerateMips)
        colourFlags |= 0x80;
    if (m_SRGB)
        colourFlags |= 4;
    // Colour has no identifier and no samples to resolve here, which is the case of a
    // single-sampled native depth target.
    if (colourID == 0 && samples < 2)
        colourFlags |= 0x40;
    m_ColorSurface = device.CreateRenderColorSurface(colourID, m_Width, m_Height, samples, m_VolumeDepth,
                                                     m_Dimension, m_ColorFormat, colourFlags);
    // Made only after the colour surface succeeded. DestroySurfaces relies on this: it tests
    // colour and depth alone to learn whether there is anything to free.
    if (samples > 1 && m_ColorSurface != nullptr)
        m_ResolveSurface = device.CreateRenderColorSurface(resolveID, m_Width, m_Height, 1, m_VolumeDepth,
                                                           m_Dimension, m_ColorFormat, colourFlags & ~0x40);
    int depthFlags = 0;
    if (m_ColorFormat == kRTFormatShadowMap)
        depthFlags |= 8;
    if (m_PoolFlag)
        depthFlags |= 0x20;
    if (depthID == 0 && m_DepthFormat == kDepthNone)
        depthFlags |= 0x40;
    // Requested even for kDepthNone, with 0x40 set when it also has no identifier. A null result
    // counts as failure below, so a created target has both a colour and a depth surface.
    m_DepthSurface = device.CreateRenderDepthSurface(depthID, m_Width, m_Height, samples, m_Dimension,
                                                     m_DepthFormat, depthFlags);
    if (m_ColorSurface == nullptr || m_DepthSurface == nullptr ||
        (samples > 1 && m_ResolveSurface == nullptr))
    {
        ErrorStringObject("RenderTexture.Create failed", GetInstanceID());
        // Frees whichever surfaces did succeed. m_MemorySize is still 0 at this point, so the
        // shared total does not change.
        DestroySurfaces();
        return false;
    }
    // The charged size is remembered, not worked out again at release: SetVolumeDepth may change
    // the field meanwhile, and the total must fall by exactly what it rose.
    m_MemorySize = GetRuntimeMemorySize();
    g_RenderTextureMemory += m_MemorySize;
    SetStoredColorSpaceNoApply(m_SRGB ? 1 : 0);
    RegisterTextureID(m_TexID);
    ApplySettings();
    // The size may have been halved above, so the texel size is computed again.
    UpdateTexelSize();
    return true;
}

// Unsets the target first if it is the active one, so the device is not left naming a render
// texture without surfaces. Create skips this check by calling DestroySurfaces directly.
void RenderTexture::Release()
{
    if (IsGfxDevice() && GetGfxDevice().GetActiveRenderTexture() == this)
    {
        ErrorStringObject("Releasing render texture that is set to be RenderTexture.active!",
                          GetInstanceID());
        GetGfxDevice().SetActiveRenderTexture(nullptr);
    }
    DestroySurfaces();
}

// Can be called repeatedly: with no surfaces it returns before touching the total.
void RenderTexture::DestroySurfaces()
{
    if (m_ColorSurface == nullptr && m_DepthSurface == nullptr)
        return;
    g_RenderTextureMemory -= m_MemorySize;
    m_MemorySize = 0;
    // With the device gone there is nothing to destroy the surfaces through, so the pointers are
    // just dropped.
    if (!IsGfxDevice())
    {
        m_ColorSurface = m_ResolveSurface = m_DepthSurface = nullptr;
        return;
    }
    GfxDevice& device = GetGfxDevice();
    if (m_ColorSurface != nullptr)
        device.DestroyRenderSurface(m_ColorSurface);
    if (m_ResolveSurface != nullptr)
        device.DestroyRenderSurface(m_ResolveSurface);
    if (m_DepthSurface != nullptr)
        device.DestroyRenderSurface(m_DepthSurface);
    m_ColorSurface = m_ResolveSurface = m_DepthSurface = nullptr;
}

// Stores the width unclamped; Create later refuses a side below 1.
void RenderTexture::SetWidth(int width)
{
    if (IsCreated())
    {
        ErrorStringObject("Resizing of render texture that is loaded not supported!", GetInstanceID());
        return;
    }
    m_Width = width;
    UpdateTexelSize();
}

void RenderTexture::SetHeight(int height)
{
    if (IsCreated())
    {
        ErrorStringObject("Resizing of render texture that is loaded not supported!", GetInstanceID());
        return;
    }
    m_Height = height;
    UpdateTexelSize();
}

void RenderTexture::SetDepthFormat(int depthFormat)
{
    if (IsCreated())
    {
        ErrorStringObject("Setting depth of render texture that is loaded not supported!", GetInstanceID());
        return;
    }
    // A value outside the enum is ignored without a message.
    if (depthFormat >= kDepthNone && depthFormat <= kDepth24)
        m_DepthFormat = depthFormat;
}

void RenderTexture::SetColorFormat(int format)
{
    if (IsCreated())
    {
        ErrorStringObject("Changing format of render texture that is loaded not supported!", GetInstanceID());
        return;
    }
    // The default is resolved now, so the field holds the device's actual format, or ARGB32
    // without a device, and not the placeholder.
    if (format == kRTFormatDefault)
        format = IsGfxDevice() ? GetGfxDevice().GetDefaultRTFormat() : kRTFormatARGB32;
    m_ColorFormat = format;
    if (IsDepthRenderTextureFormat(format))
        m_TextureSettings.m_Aniso = 0;
}

// Kept only in colour space 1 and for a format other than the default HDR one. The answer depends
// on the colour format at this moment, and SetColorFormat does not work it out again, so set the
// format first.
void RenderTexture::SetSRGBReadWrite(bool srgb)
{
    if (IsCreated())
    {
        ErrorStringObject("Changing srgb mode of render texture that is loaded not supported!",
                          GetInstanceID());
        return;
    }
    const int hdr = IsGfxDevice() ? GetGfxDevice().GetDefaultHDRRTFormat() : 2;
    m_SRGB = srgb && GetActiveColorSpace() == 1 && m_ColorFormat != hdr;
}

void RenderTexture::SetMipMap(bool mipmap)
{
    if (mipmap == m_MipMap)
        return;
    if (IsCreated())
    {
        ErrorStringObject("Setting mipmap mode of render texture that is loaded not supported!",
                          GetInstanceID());
        return;
    }
    // Depends on the current dimension, so a request made while the target is 3D is stored as
    // false.
    m_MipMap = mipmap && HasRenderTextureMips() && m_Dimension != kTexDim3D;
}

void RenderTexture::SetDimension(int dimension)
{
    if (dimension == m_Dimension)
        return;
    if (IsCreated())
    {
        ErrorStringObject("Setting dimension of already created render texture is not supported!",
                          GetInstanceID());
        return;
    }
    m_Dimension = dimension;
}

// The value is checked before the state: a bad count is reported on any target, while repeating
// the current count is accepted even on a live one.
void RenderTexture::SetAntiAliasing(int samples)
{
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
    {
        ErrorStringObject("Invalid antiAliasing value (must be 1, 2, 4 or 8)", GetInstanceID());
        return;
    }
    if (samples == m_AntiAliasing)
        return;
    if (IsCreated())
    {
        ErrorStringObject("Setting anti-aliasing of already created render texture is not supported!",
                          GetInstanceID());
        return;
    }
    m_AntiAliasing = samples;
}

void RenderTexture::DiscardContents()
{
    if (IsCreated())
        DiscardRenderTextureContents(this, true, true);
}

void DiscardRenderTextureContents(RenderTexture* rt, bool discardColour, bool discardDepth)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceBase* colour = rt ? rt->GetColorSurface() : device.GetBackBufferColorSurface();
    RenderSurfaceBase* resolve = rt ? rt->GetResolveSurface() : nullptr;
    RenderSurfaceBase* depth = rt ? rt->GetDepthSurface() : device.GetBackBufferDepthSurface();
    if (discardColour)
    {
        // For an anti-aliased target the colour contents live in two places, the multisampled
        // surface and its resolved copy, and both are discarded.
        if (colour != nullptr)
            device.DiscardContents(colour);
        if (resolve != nullptr)
            device.DiscardContents(resolve);
    }
    if (discardDepth && depth != nullptr)
        device.DiscardContents(depth);
}

void RenderTexture::MarkRestoreExpected()
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    device.MarkRestoreExpected(m_ColorSurface);
    device.MarkRestoreExpected(m_DepthSurface);
    device.MarkRestoreExpected(m_ResolveSurface);
}

// Creates the target on demand and does nothing if that fails. With anti-aliasing the pixels go to
// the resolve surface, the one shaders sample.
void RenderTexture::GrabScreenPixels(int x, int y, int width, int height)
{
    if (!IsCreated())
        Create();
    RenderSurfaceBase* target = m_AntiAliasing > 1 ? m_ResolveSurface : m_ColorSurface;
    if (target == nullptr)
        return;
    // A negative origin is cut off the size: x = -10 with width 100 becomes x = 0 with width 90.
    // The size is then limited to the target's own.
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    GetGfxDevice().GrabIntoRenderTexture(target, m_DepthSurface, x, y, width, height);
}

void RenderTexture::SetFlipY(bool)
{
    // OpenGL ES render targets share the textures' bottom-up row order, so
    // no back end of this system needs the texel height's sign flipped.
}

// Null tells the caller that the target cannot be rendered into. A failed Create is not
// remembered, so the next call tries again.
RenderTexture* EnsureRenderTextureCreated(RenderTexture* rt)
{
    if (rt == nullptr || !AreRenderTexturesSupported())
        return nullptr;
    if (!rt->IsCreated())
        rt->Create();
    return rt->IsCreated() ? rt : nullptr;
}

RenderTexture* GetActiveRenderTexture()
{
    return IsGfxDevice() ? GetGfxDevice().GetActiveRenderTexture() : nullptr;
}

// A null target, or one whose surfaces cannot be made, selects the back buffer. The mip level is
// dropped to 0 for the back buffer and for targets without mipmaps.
bool SetActiveRenderTexture(RenderTexture* rt, int mipLevel, int face, int flags)
{
    if (!IsGfxDevice())
        return false;
    GfxDevice& device = GetGfxDevice();
    RenderTexture* usable = EnsureRenderTextureCreated(rt);
    RenderSurfaceBase* colour;
    RenderSurfaceBase* depth;
    if (usable != nullptr)
    {
        colour = usable->GetColorSurface();
        depth = usable->GetDepthSurface();
        if (!usable->HasMipMap())
            mipLevel = 0;
    }
    else
    {
        colour = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        mipLevel = 0;
    }
    return SetRenderTargets(1, &colour, depth, usable, mipLevel, face, flags);
}

// Switches the device to the given surfaces and returns true, or false when the same texture
// surfaces were already current. The first entry of colours is read unconditionally, so count must
// be at least 1.
bool SetRenderTargets(int count, RenderSurfaceBase** colours, RenderSurfaceBase* depth, RenderTexture* rt,
                      int mipLevel, int face, int flags)
{
    GfxDevice& device = GetGfxDevice();
    if (!AreRenderTexturesSupported())
    {
        // Writes into the caller's array: further targets are cleared and the back buffer takes
        // the first place.
        for (int i = 0; i < count; ++i)
            colours[i] = nullptr;
        colours[0] = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
    }
    // The size stays 1 x 1 for the back buffer, which limits the mip level to 0. A 256 x 256
    // surface has nine levels, so a request for mip 12 becomes 8.
    int width = 1, height = 1;
    if (colours[0] != nullptr && !colours[0]->backBuffer)
    {
        width = colours[0]->width;
        height = colours[0]->height;
    }
    int mip = mipLevel < 0 ? 0 : std::min(mipLevel, ComputeMipCount(width, height, 1) - 1);
    RenderSurfaceBase* previousColour = device.GetActiveRenderColorSurface(0);
    RenderSurfaceBase* previousDepth = device.GetActiveRenderDepthSurface();
    RenderTexture* active = device.GetActiveRenderTexture();
    // The outgoing target is resolved before the switch, so its texture holds the finished image
    // when shaders sample it. Flag 2 asks for this even if the colour surface stays the same.
    if ((previousColour != colours[0] || (flags & 2)) && active != nullptr && active->GetAntiAliasing() >= 2)
        ResolveAntiAliasedRenderTexture(active);
    uint32_t deviceFlags = 0;
    if (flags & 2)
        deviceFlags |= 8;
    if (flags & 4)
        deviceFlags |= 1;
    if (flags & 8)
        deviceFlags |= 2;
    device.SetRenderTargetsWithFlags(count, colours, depth, mip, face, deviceFlags);
    // The surfaces have already been passed to the device; the active texture, viewport and
    // projection flag are left as they were. The back buffer is exempt, so its viewport is set
    // again each time unless flag 1 is given.
    if (colours[0] != nullptr && colours[0] == previousColour && depth == previousDepth &&
        !colours[0]->backBuffer)
        return false;
    device.SetActiveRenderTexture(rt);
    const bool textureTarget = colours[0] != nullptr && !colours[0]->backBuffer;
    if (!(flags & 1))
    {
        // The viewport covers the chosen mip level: 256 x 64 at mip 7 shifts to 2 x 0, and the
        // zero is raised to 1.
        if (textureTarget)
            device.SetViewport(0, 0, std::max(1, width >> mip), std::max(1, height >> mip));
        else if (RenderSurfaceBase* back = device.GetBackBufferColorSurface(); back != nullptr)
            device.SetViewport(0, 0, back->width, back->height);
    }
    device.SetInvertProjectionMatrix(false);
    return true;
}

// A null target stands for the back buffer, which counts as sRGB whenever the active colour space
// is 1.
void SetSRGBWriteForRenderTexture(RenderTexture* rt)
{
    if (IsGfxDevice())
        GetGfxDevice().SetSRGBWrite(GetActiveColorSpace() == 1 && (rt == nullptr || rt->GetSRGBReadWrite()));
}

// Does nothing for targets without anti-aliasing, as they have no resolve surface.
void ResolveAntiAliasedRenderTexture(RenderTexture* rt)
{
    if (rt != nullptr && rt->GetResolveSurface() != nullptr && IsGfxDevice())
        GetGfxDevice().ResolveColorSurface(rt->GetColorSurface(), rt->GetResolveSurface());
}

// Switches to the back buffer first, so Release does not find its target active and log an error.
// The loop runs over a copy, so a change to the shared set cannot disturb it. The objects stay
// alive, and EnsureRenderTextureCreated can give them surfaces again.
void ReleaseAllRenderTextures()
{
    SetActiveRenderTexture(nullptr, 0, -1, 0);
    std::set<RenderTexture*> all = AllRenderTextures();
    for (RenderTexture* rt : all)
        rt->Release();
}

void SetGlobalShaderTexture(RenderTexture* rt, const char* propertyName)
{
    Vexil::PropertySheet* global = GetGlobalPropertySheet();
    if (global == nullptr)
        return;
    const FastPropertyName name(VexilPropertyNameToID(propertyName));
    global->SetTexture(name, rt);
    Vexil::TexEnv* env = global->GetTexEnv(name);
    if (env == nullptr)
        return;
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Resets the transform, so values set earlier for another texture on this property do not
    // carry over.
    env->SetMatrix(kIdentity);
    env->SetScale(1.0f, 1.0f);
    env->SetOffset(0.0f, 0.0f);
}

template <class TransferFunction> void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A pass that remaps object references has nothing to do here, since the fields below are
    // plain values.
    if constexpr (requires { TransferFunction::IsRemapPPtrTransfer(); })
        return;
    else
    {
        // Names and order fix the stored form. Dimension and volume depth are not stored, so a
        // loaded object keeps the constructor's 2D and 1.
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
        transfer.Transfer(m_DepthFormat, "m_DepthFormat");
        transfer.Transfer(m_ColorFormat, "m_ColorFormat");
        transfer.Transfer(m_MipMap, "m_MipMap");
        transfer.Transfer(m_GenerateMips, "m_GenerateMips");
        transfer.Transfer(m_SRGB, "m_SRGB");
        // Three one-byte flags precede this, so padding is needed before the settings.
        transfer.Align();
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    }
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)

namespace
{
// Ties the pool of temporary render textures to the class: made at class initialisation, destroyed
// at class cleanup.
void InitializeRenderTextureClass()
{
    TemporaryRenderTexturePool::CreatePool();
}

void CleanupRenderTextureClass()
{
    TemporaryRenderTexturePool::DestroyPool();
}
} // namespace

VELMO_CLASS_PREREGISTRATION(RenderTexture, RenderTexture::PreRegister(&InitializeRenderTextureClass, nullptr,
                                                                      &CleanupRenderTextureClass))
