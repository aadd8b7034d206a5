// Textures, samplers and read-backs of the Metal device. Uploads never
// write outside a texture: an upload whose size, format or level count
// differs from the texture already under the identifier replaces it, sub
// rectangles outside the texture are refused, and no upload reads past the
// data size it was given.
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/PixelImage.h"
#include "Runtime/GfxDevice/TextureFormat.h"

#include <algorithm>
#include <cstring>

// Picks the Metal format for a texture and, through outUpload, the layout its pixels must have
// when they are written. Where the two layouts differ, the upload code converts first. An unlisted
// format gives Invalid with the upload layout unchanged, and sRGB matters only to the 8-bit RGBA
// and BGRA cases.
MTLPixelFormat GetMetalTextureFormat(TextureFormat format, bool sRGB, TextureFormat* outUpload)
{
    TextureFormat upload = format;
    MTLPixelFormat pixel = MTLPixelFormatInvalid;
    switch (format)
    {
    case kTexFormatAlpha8:
        pixel = MTLPixelFormatA8Unorm;
        break;
    // Metal's 4-bit format has red in the top bits and alpha in the lowest, which is the RGBA4444
    // order, so ARGB4444 pixels have to be reordered.
    case kTexFormatARGB4444:
        pixel = MTLPixelFormatABGR4Unorm;
        upload = kTexFormatRGBA4444;
        break;
    // Metal has no 24-bit format and none with alpha first, so these four share RGBA8 and all but
    // RGBA32 itself are converted on upload.
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGR24:
        pixel = sRGB ? MTLPixelFormatRGBA8Unorm_sRGB : MTLPixelFormatRGBA8Unorm;
        upload = kTexFormatRGBA32;
        break;
    case kTexFormatARGBFloat:
        pixel = MTLPixelFormatRGBA32Float;
        break;
    // Metal names packed formats from the lowest bits up, so B5G6R5 is the usual RGB565 with red
    // on top and needs no conversion.
    case kTexFormatRGB565:
        pixel = MTLPixelFormatB5G6R5Unorm;
        break;
    case kTexFormatR16:
        pixel = MTLPixelFormatR16Unorm;
        break;
    case kTexFormatRGBA4444:
        pixel = MTLPixelFormatABGR4Unorm;
        break;
    case kTexFormatBGRA32:
        pixel = sRGB ? MTLPixelFormatBGRA8Unorm_sRGB : MTLPixelFormatBGRA8Unorm;
        break;
    case kTexFormatRGBAHalf:
        pixel = MTLPixelFormatRGBA16Float;
        break;
    case kTexFormatPVRTC_RGB2:
        pixel = MTLPixelFormatPVRTC_RGB_2BPP;
        break;
    case kTexFormatPVRTC_RGBA2:
        pixel = MTLPixelFormatPVRTC_RGBA_2BPP;
        break;
    case kTexFormatPVRTC_RGB4:
        pixel = MTLPixelFormatPVRTC_RGB_4BPP;
        break;
    case kTexFormatPVRTC_RGBA4:
        pixel = MTLPixelFormatPVRTC_RGBA_4BPP;
        break;
    case kTexFormatEAC_R:
        pixel = MTLPixelFormatEAC_R11Unorm;
        break;
    case kTexFormatEAC_RG:
        pixel = MTLPixelFormatEAC_RG11Unorm;
        break;
    case kTexFormatETC2_RGB:
        pixel = MTLPixelFormatETC2_RGB8;
        break;
    case kTexFormatETC2_RGBA1:
        pixel = MTLPixelFormatETC2_RGB8A1;
        break;
    case kTexFormatETC2_RGBA8:
        pixel = MTLPixelFormatEAC_RGBA8;
        break;
    default:
        break;
    }
    if (outUpload)
        *outUpload = upload;
    return pixel;
}

// Maps the engine's render texture format numbers to colour formats. Only 0, 20, 7 and 16 have an
// sRGB variant here; for the others the flag is ignored.
MTLPixelFormat GetMetalRenderTextureFormat(int format, bool sRGB)
{
    switch (format)
    {
    case 0:
    case 20:
        return sRGB ? MTLPixelFormatBGRA8Unorm_sRGB : MTLPixelFormatBGRA8Unorm;
    case 2:
        return MTLPixelFormatRGBA16Float;
    case 4:
        return MTLPixelFormatB5G6R5Unorm;
    case 5:
        return MTLPixelFormatABGR4Unorm;
    case 6:
        return MTLPixelFormatA1BGR5Unorm;
    case 7:
        return sRGB ? MTLPixelFormatRGBA8Unorm_sRGB : MTLPixelFormatRGBA8Unorm;
    case 8:
        return MTLPixelFormatRGB10A2Unorm;
    case 9:
        return MTLPixelFormatRG11B10Float;
    case 11:
        return MTLPixelFormatRGBA32Float;
    case 12:
        return MTLPixelFormatRG32Float;
    case 13:
        return MTLPixelFormatRG16Float;
    case 14:
        return MTLPixelFormatR32Float;
    case 15:
        return MTLPixelFormatR16Float;
    case 16:
        return sRGB ? MTLPixelFormatR8Unorm_sRGB : MTLPixelFormatR8Unorm;
    case 17:
        return MTLPixelFormatRGBA32Uint;
    case 18:
        return MTLPixelFormatRG32Uint;
    case 19:
        return MTLPixelFormatR32Uint;
    default:
        return MTLPixelFormatInvalid; // depth formats: no colour
    }
}

namespace
{
// The layout a readback hands on for a colour target's pixels: the
// target's own for the 8-bit and half targets, RGBA32 for the 16-bit ones
// (widened here, as the GLES devices' drivers widen them), 0 for a target
// no readback reads.
TextureFormat ReadbackFormat(MTLPixelFormat format)
{
    switch (format)
    {
    case MTLPixelFormatRGBA16Float:
        return kTexFormatRGBAHalf;
    case MTLPixelFormatRGBA8Unorm:
    case MTLPixelFormatRGBA8Unorm_sRGB:
    case MTLPixelFormatB5G6R5Unorm:
    case MTLPixelFormatABGR4Unorm:
    case MTLPixelFormatA1BGR5Unorm:
        return kTexFormatRGBA32;
    case MTLPixelFormatBGRA8Unorm:
    case MTLPixelFormatBGRA8Unorm_sRGB:
        return kTexFormatBGRA32;
    default:
        return 0;
    }
}

// Lists the 2-byte formats that WidenPacked16 can read. Its last branch takes whatever is not one
// of the first two, so a format added here needs a branch of its own there.
bool IsPacked16(MTLPixelFormat format)
{
    return format == MTLPixelFormatB5G6R5Unorm || format == MTLPixelFormatABGR4Unorm ||
           format == MTLPixelFormatA1BGR5Unorm;
}

// The 16-bit pixels (red in the top bits) as RGBA32, each channel's bits
// repeated into the low ones so that full stays full.
void WidenPacked16(MTLPixelFormat format, const std::vector<uint8_t>& packed, std::vector<uint8_t>& out)
{
    // Two bytes per pixel become four.
    out.resize(packed.size() * 2);
    // Places the value at the top of the byte and repeats it downwards until all eight bits are
    // filled. For 5 bits the shifts are 3 and -2: 0x1F gives 0xF8 | 0x07 = 255. For 4 bits they
    // are 4 and 0: 0xA gives 0xAA. Shifting up alone would leave full red at 248.
    auto widen = [](uint32_t v, int bits)
    {
        uint32_t w = 0;
        for (int shift = 8 - bits; shift > -bits; shift -= bits)
            w |= shift >= 0 ? v << shift : v >> -shift;
        return uint8_t(w);
    };
    // The bound i + 1 keeps a stray odd byte at the end from being read as half a pixel.
    for (size_t i = 0; i + 1 < packed.size(); i += 2)
    {
        // The low byte comes first in memory. As B5G6R5, the bytes 00 F8 make 0xF800, which widens
        // to red 255, green 0, blue 0, alpha 255.
        const uint32_t w = uint32_t(packed[i]) | (uint32_t(packed[i + 1]) << 8);
        uint8_t* p = &out[i * 2];
        if (format == MTLPixelFormatB5G6R5Unorm)
        {
            p[0] = widen((w >> 11) & 0x1F, 5);
            p[1] = widen((w >> 5) & 0x3F, 6);
            p[2] = widen(w & 0x1F, 5);
            p[3] = 255;
        }
        else if (format == MTLPixelFormatABGR4Unorm)
        {
            p[0] = widen((w >> 12) & 0xF, 4);
            p[1] = widen((w >> 8) & 0xF, 4);
            p[2] = widen((w >> 4) & 0xF, 4);
            p[3] = widen(w & 0xF, 4);
        }
        else
        {
            p[0] = widen((w >> 11) & 0x1F, 5);
            p[1] = widen((w >> 6) & 0x1F, 5);
            p[2] = widen((w >> 1) & 0x1F, 5);
            // Alpha is a single bit here, so it is either fully opaque or fully clear.
            p[3] = (w & 1) != 0 ? 255 : 0;
        }
    }
}

// A range test, which relies on the PVRTC format numbers being neighbours from RGB2 to RGBA4.
bool IsPVRTC(TextureFormat f)
{
    return f >= kTexFormatPVRTC_RGB2 && f <= kTexFormatPVRTC_RGBA4;
}

// Writes one image (level, slice, depth z) of `format` pixels into the
// texture, converted to the upload format when they differ.
void UploadImage(const uint8_t* data, TextureFormat format, int width, int height, MTLTexture& texture,
                 TextureFormat upload, int level, int slice, int z)
{
    int rowBytes = ComputeImageByteSize(width, 1, format);
    int imageBytes = ComputeImageByteSize(width, height, format);
    // Declared outside the branch because data may point into it until replaceRegion has copied
    // the pixels.
    std::vector<uint8_t> converted;
    if (upload != format)
    {
        // The const_cast only satisfies the image type's constructor; this image is used purely as
        // the source of the blit.
        const PixelImageRef source(width, height, rowBytes, format, const_cast<uint8_t*>(data));
        rowBytes = ComputeImageByteSize(width, 1, upload);
        imageBytes = ComputeImageByteSize(width, height, upload);
        converted.resize(size_t(imageBytes));
        const PixelImageRef target(width, height, rowBytes, upload, converted.data());
        target.BlitFrom(source, 1);
        data = converted.data();
    }
    // Metal requires both strides to be 0 for PVRTC data, which is not laid out in rows.
    if (IsPVRTC(upload))
        rowBytes = imageBytes = 0;
    texture.replaceRegion({{0, 0, uint64_t(z)}, {uint64_t(width), uint64_t(height), 1}}, uint64_t(level),
                          uint64_t(slice), data, uint64_t(rowBytes), uint64_t(imageBytes));
}

// A Metal texture cannot change its type, size, format or level count after creation, so a
// difference in any of them means a new texture is needed.
bool Matches(const MTLTexture& t, MTLTextureType type, int width, int height, int depth,
             MTLPixelFormat format, int levels)
{
    return t.textureType() == type && t.width() == uint64_t(width) && t.height() == uint64_t(height) &&
           t.depth() == uint64_t(depth) && t.pixelFormat() == format &&
           t.mipmapLevelCount() == uint64_t(levels);
}
} // namespace

// ---- identifiers -----------------------------------------------------------
void GfxDeviceMetal::BindTextureToID(int64_t textureID, MTLRef<MTLTexture> texture)
{
    // Creates the entry if the identifier is new. An existing entry changes only its texture, so
    // its sampler settings survive.
    m_Textures[textureID].texture = std::move(texture);
}
void GfxDeviceMetal::UnbindTextureID(int64_t textureID)
{
    m_Textures.erase(textureID);
}
MetalTextureEntry* GfxDeviceMetal::FindTexture(int64_t textureID)
{
    auto found = m_Textures.find(textureID);
    return found == m_Textures.end() ? nullptr : &found->second;
}
// Gives the identifier a shared 4x4 texture, made on first use, along with sampler settings of its
// own: filter 1, wrap 1, anisotropy 1 and no mipmaps, in the byte order that SetTextureParams
// uses.
void GfxDeviceMetal::SetPlaceholderTexture(int64_t textureID)
{
    if (!m_Placeholder)
        m_Placeholder = m_Device->newTextureWithDescriptor(
            MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatBGRA8Unorm, 4, 4, false));
    BindTextureToID(textureID, m_Placeholder);
    MetalTextureEntry& e = m_Textures[textureID];
    e.samplerKey[4] = 1;
    e.samplerKey[5] = 1;
    e.samplerKey[6] = 1;
    e.samplerKey[7] = 0;
}
void GfxDeviceMetal::UpdateNativeTexture(int textureID, intptr_t nativeObject)
{
    RegisterNativeTexture(textureID, nativeObject);
}
// Wraps a texture owned by someone else. The pointer is built from an empty owner, so dropping it
// never releases the object; whoever registered it must keep it alive while the identifier is in
// use. A null pointer leaves the entry with no texture.
int GfxDeviceMetal::RegisterNativeTexture(int textureID, intptr_t texture)
{
    auto* t = reinterpret_cast<MTLTexture*>(texture);
    BindTextureToID(textureID, t ? std::shared_ptr<MTLTexture>(std::shared_ptr<MTLTexture>(), t) : nullptr);
    return 0;
}
// Returns a borrowed pointer, or 0 for an unknown identifier or an entry without a texture. It
// does not keep the texture alive.
intptr_t GfxDeviceMetal::GetNativeTexturePointer(int textureID) const
{
    auto found = m_Textures.find(textureID);
    return found == m_Textures.end() ? 0 : reinterpret_cast<intptr_t>(found->second.texture.get());
}
void GfxDeviceMetal::SetTextureName(int textureID, const char* name)
{
    if (MetalTextureEntry* e = FindTexture(textureID); e && e->texture && name)
        e->texture->setLabel(name);
}

void GfxDeviceMetal::DeleteTexture(int textureID)
{
    auto found = m_Textures.find(textureID);
    if (found == m_Textures.end())
        return;
    // The allocation record is keyed by the texture's address, so it is removed before the erase
    // that may release the texture.
    if (found->second.texture)
        UnregisterGfxAllocation(uint64_t(reinterpret_cast<uintptr_t>(found->second.texture.get())));
    m_Textures.erase(found);
}

// Stores the settings as bytes 4 to 7 of the sampler key; the sampler itself is made when the
// texture is bound. Settings for an identifier without an entry are dropped, so the texture has to
// be registered or uploaded first.
void GfxDeviceMetal::SetTextureParams(int textureID, int, int filter, int wrap, int anisoLevel,
                                      bool hasMipMaps, int, float)
{
    MetalTextureEntry* e = FindTexture(textureID);
    if (!e)
        return;
    e->samplerKey[4] = uint8_t(std::clamp(filter, 0, 2));
    e->samplerKey[5] = uint8_t(std::clamp(wrap, 0, 1));
    e->samplerKey[6] = uint8_t(std::clamp(anisoLevel, 0, 255));
    e->samplerKey[7] = hasMipMaps ? 1 : 0;
}

// Finds or makes the sampler for an entry's settings. Textures with equal settings share one
// object, so the number of samplers follows the number of distinct keys and not of textures.
MTLRef<MTLSamplerState> GfxDeviceMetal::GetSamplerState(const MetalTextureEntry& entry)
{
    uint64_t key = 0;
    // All eight bytes form the key, including the mipmap byte, although only filter, wrap and
    // anisotropy shape the sampler below.
    std::memcpy(&key, entry.samplerKey, 8);
    auto found = m_Samplers.find(key);
    if (found != m_Samplers.end())
        return found->second;
    const int filter = entry.samplerKey[4], wrap = entry.samplerKey[5], aniso = entry.samplerKey[6];
    auto d = std::static_pointer_cast<MTLSamplerDescriptor>(m_Classes[9]->make());
    // These are Metal's raw enum values. Filter 0 is nearest, 1 is linear with the nearest mip
    // level, and 2 also blends between levels. Wrap 0 gives address mode 2, repeat; wrap 1 gives
    // 0, clamp to edge.
    d->minFilter = d->magFilter = filter == 0 ? 0 : 1;
    d->mipFilter = filter == 2 ? 2 : 1;
    d->sAddressMode = d->tAddressMode = d->rAddressMode = wrap == 0 ? 2 : 0;
    // Metal accepts 1 to 16, so 0 leaves the descriptor's default in place and larger values are
    // cut to 16.
    if (aniso != 0)
        d->maxAnisotropy = uint64_t(std::min(aniso, 16));
    d->setLabel("Sampler_flt" + std::to_string(filter) + "_wrap" + std::to_string(wrap));
    MTLRef<MTLSamplerState> state = m_Device->newSamplerStateWithDescriptor(d);
    m_Samplers.emplace(key, state);
    return state;
}

// Binds a texture and its sampler to the fragment stage for program type 2 or the vertex stage for
// type 1, opening a pass if needed. It returns false for an unknown identifier or when there is no
// encoder. An entry without a texture still gets its sampler bound.
bool GfxDeviceMetal::BindTexture(int programType, int textureIndex, int samplerIndex, int64_t textureID)
{
    MetalTextureEntry* e = FindTexture(textureID);
    if (!e)
        return false;
    EnsureRenderPass();
    if (!m_Encoder)
        return false;
    MTLRef<MTLSamplerState> sampler = GetSamplerState(*e);
    if (programType == 2)
    {
        if (e->texture)
            m_Encoder->setFragmentTexture(e->texture, uint64_t(textureIndex));
        m_Encoder->setFragmentSamplerState(sampler, uint64_t(samplerIndex));
    }
    else if (programType == 1)
    {
        if (e->texture)
            m_Encoder->setVertexTexture(e->texture, uint64_t(textureIndex));
        m_Encoder->setVertexSamplerState(sampler, uint64_t(samplerIndex));
    }
    return true;
}

// Skips the bind when the unit already holds this identifier. The limits match the cache's use as
// six stages of 32 units.
void GfxDeviceMetal::SetTexture(int shaderStage, int unit, int sampler, int textureID, int, float)
{
    if (shaderStage < 0 || shaderStage >= 6 || unit < 0 || unit >= 32)
        return;
    if (m_BoundTextures[shaderStage][unit] == textureID)
        return;
    // The cache is written after the bind because BindTexture may open a pass, and that resets
    // every cached slot to -1. A failed bind leaves the slot unchanged, so the next call tries
    // again.
    if (BindTexture(shaderStage, unit, sampler, textureID))
        m_BoundTextures[shaderStage][unit] = textureID;
}

// ---- uploads -----------------------------------------------------------------
void GfxDeviceMetal::UploadTexture2D(int textureID, int, const uint8_t* data, size_t dataSize, int width,
                                     int height, TextureFormat format, int mipCount, uint32_t,
                                     int skipMipLevels, int, int colorSpace)
{
    if (width <= 0 || height <= 0 || mipCount <= 0)
        return;
    // Fixed before data is advanced, so it marks the end of the caller's buffer whichever levels
    // are skipped.
    const uint8_t* end = data ? data + dataSize : nullptr;
    int n = std::min(skipMipLevels, mipCount - 1);
    // The reduction stops before either side falls under 8. For 64x16 with two levels to skip,
    // level 2 would be 16x4, so n falls to 1 and the upload starts at 32x8.
    while (n > 0 && ((width >> n) < 8 || (height >> n) < 8))
        --n;
    // Steps past whole levels, moving the data pointer and halving the size together so that they
    // keep describing the same level. Without data only the size changes.
    auto skip = [&](int levels)
    {
        for (int i = 0; i < levels; ++i)
        {
            if (data)
                data += ComputeImageByteSize(width, height, format);
            width = std::max(width / 2, 1);
            height = std::max(height / 2, 1);
        }
    };
    skip(n);
    // Falls back to 4096 when the capabilities hold no limit.
    const int maxSize = gGraphicsCaps.maxTextureSize > 0 ? gGraphicsCaps.maxTextureSize : 4096;
    // The minimum of 8 does not apply here, as a texture over the limit could not be created at
    // all. With a limit of 4096, an 8192x8192 chain of 14 levels starts at its second level and
    // keeps 13.
    while (n < mipCount - 1 && (width > maxSize || height > maxSize))
    {
        skip(1);
        ++n;
    }
    if (width <= maxSize && height <= maxSize)
    {
        UploadTexture2DMetal(textureID, data, end, width, height, format, mipCount - n, colorSpace);
        return;
    }
    // Reached when even the last level is too large. A single pixel is uploaded in its place, so
    // the identifier still has a texture to bind.
    static const uint8_t kFallback[4] = {0xFF, 0x80, 0x80, 0xFF};
    UploadTexture2DMetal(textureID, kFallback, kFallback + 4, 1, 1, kTexFormatARGB32, 1, 0);
}

// Makes or reuses the texture and fills its levels from the data between data and end. Null data
// only allocates, leaving the contents undefined.
void GfxDeviceMetal::UploadTexture2DMetal(int textureID, const uint8_t* data, const uint8_t* end, int width,
                                          int height, TextureFormat format, int levels, int colorSpace)
{
    if (width <= 0 || height <= 0)
        return;
    TextureFormat upload = format;
    // Colour space 1 asks for the sRGB variant. Since the result is part of the match below,
    // changing the colour space alone also replaces the texture.
    const MTLPixelFormat pixel = GetMetalTextureFormat(format, colorSpace == 1, &upload);
    MetalTextureEntry* e = FindTexture(textureID);
    if (!e || !e->texture || !Matches(*e->texture, MTLTextureType2D, width, height, 1, pixel, levels))
    {
        // A texture of another shape is replaced rather than written past.
        auto d = std::make_shared<MTLTextureDescriptor>();
        d->textureType = MTLTextureType2D;
        d->width = uint64_t(width);
        d->height = uint64_t(height);
        d->pixelFormat = pixel;
        d->mipmapLevelCount = uint64_t(levels);
        // The old texture's record goes first, while its address is still known; DeleteTexture
        // looks records up by the same address.
        if (e && e->texture)
            UnregisterGfxAllocation(uint64_t(reinterpret_cast<uintptr_t>(e->texture.get())));
        MTLRef<MTLTexture> texture = m_Device->newTextureWithDescriptor(d);
        // Only a new identifier needs an entry; an existing one is kept so that its sampler
        // settings carry over to the new texture.
        if (!e)
            e = &m_Textures[textureID];
        e->texture = texture;
        // A full mip chain adds a quarter, a sixteenth and so on, about a third in total, hence
        // the factor 1.33. The figure is an estimate for memory accounting.
        if (texture)
            RegisterGfxAllocation(
                uint64_t(reinterpret_cast<uintptr_t>(texture.get())),
                uint64_t(ComputeMetalImageByteSize(width, height, format) * (levels > 1 ? 1.33 : 1.0)),
                nullptr, __FILE__, __LINE__);
    }
    if (!e->texture || !data)
        return;
    for (int level = 0; level < levels; ++level)
    {
        // Counted in the caller's format and not the upload format, because this is the distance
        // to the next level in the caller's data.
        const int bytes = ComputeImageByteSize(width, height, format);
        if (bytes <= 0 || end - data < bytes)
            break; // the data given ends here
        UploadImage(data, format, width, height, *e->texture, upload, level, 0, 0);
        data += bytes;
        // Each side halves by itself and stops at 1: 8x2 is followed by 4x1, 2x1 and 1x1.
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
}

// Overwrites a rectangle in level 0 of an existing texture. Unlike the full uploads it never
// creates one, so an unknown identifier is ignored.
void GfxDeviceMetal::UploadTextureSubData2D(int textureID, const uint8_t* data, size_t dataSize, int, int x,
                                            int y, int width, int height, TextureFormat format,
                                            int colorSpace)
{
    MetalTextureEntry* e = FindTexture(textureID);
    if (!e || !e->texture || !data || width <= 0 || height <= 0 || x < 0 || y < 0)
        return;
    // The sums are made in 64 bits, so a large offset plus a large size cannot overflow int and
    // slip past the test.
    if (uint64_t(x) + uint64_t(width) > e->texture->width() ||
        uint64_t(y) + uint64_t(height) > e->texture->height())
        return; // outside the texture
    if (size_t(ComputeImageByteSize(width, height, format)) > dataSize)
        return;
    TextureFormat upload = format;
    // Called only for the upload layout; the pixel format it returns is not needed, as the texture
    // already exists.
    GetMetalTextureFormat(format, colorSpace == 1, &upload);
    std::vector<uint8_t> converted;
    if (upload != format)
    {
        const PixelImageRef source(width, height, ComputeImageByteSize(width, 1, format), format,
                                   const_cast<uint8_t*>(data));
        converted.resize(size_t(ComputeImageByteSize(width, height, upload)));
        PixelImageRef(width, height, ComputeImageByteSize(width, 1, upload), upload, converted.data())
            .BlitFrom(source, 1);
        data = converted.data();
    }
    // The rows are tightly packed, so the stride is the width times the pixel size: 16 pixels of
    // RGBA32 make 64 bytes.
    e->texture->replaceRegion(MTLRegionMake2D(uint64_t(x), uint64_t(y), uint64_t(width), uint64_t(height)), 0,
                              data, uint64_t(width) * uint64_t(std::max(GetBytesPerPixel(upload), 1)));
}

// The data holds six blocks of faceDataSize bytes, one for each face, and each block holds that
// face's whole mip chain. The size test at the top covers all six, computed in size_t so that the
// product does not overflow int.
void GfxDeviceMetal::UploadTextureCube(int textureID, const uint8_t* data, size_t dataSize, int faceDataSize,
                                       int size, TextureFormat format, int mipCount, uint32_t, int colorSpace)
{
    if (size <= 0 || mipCount <= 0 || !data || faceDataSize <= 0 || size_t(faceDataSize) * 6 > dataSize)
        return;
    TextureFormat upload = format;
    const MTLPixelFormat pixel = GetMetalTextureFormat(format, colorSpace == 1, &upload);
    MetalTextureEntry& e = m_Textures[textureID];
    // Compared like a 2D texture, with equal sides. On a mismatch the entry gets a new cube and
    // keeps its sampler settings.
    if (!e.texture || !Matches(*e.texture, MTLTextureTypeCube, size, size, 1, pixel, mipCount))
    {
        auto d = std::make_shared<MTLTextureDescriptor>();
        d->textureType = MTLTextureTypeCube;
        d->width = d->height = uint64_t(size);
        d->pixelFormat = pixel;
        d->mipmapLevelCount = uint64_t(mipCount);
        e.texture = m_Device->newTextureWithDescriptor(d);
    }
    if (!e.texture)
        return;
    for (int face = 0; face < 6; ++face)
    {
        const uint8_t* at = data + size_t(face) * size_t(faceDataSize);
        // Each face is held to its own block, so a mip count too large for the block cannot read
        // into the next face.
        const uint8_t* faceEnd = at + faceDataSize;
        int s = size;
        for (int level = 0; level < mipCount; ++level)
        {
            const int bytes = ComputeImageByteSize(s, s, format);
            // Ends this face only; the next one starts again from its own offset.
            if (faceEnd - at < bytes)
                break;
            UploadImage(at, format, s, s, *e.texture, upload, level, face, 0);
            at += bytes;
            s = std::max(s / 2, 1);
        }
    }
}

// Levels follow one another in the data, each holding all its depth slices in order. The format is
// always the linear one, since this call carries no colour space.
void GfxDeviceMetal::UploadTexture3D(int textureID, const uint8_t* data, size_t dataSize, int width,
                                     int height, int depth, TextureFormat format, int mipCount, uint32_t)
{
    if (width <= 0 || height <= 0 || depth <= 0 || mipCount <= 0 || !data)
        return;
    TextureFormat upload = format;
    const MTLPixelFormat pixel = GetMetalTextureFormat(format, false, &upload);
    MetalTextureEntry& e = m_Textures[textureID];
    if (!e.texture || !Matches(*e.texture, MTLTextureType3D, width, height, depth, pixel, mipCount))
    {
        auto d = std::make_shared<MTLTextureDescriptor>();
        d->textureType = MTLTextureType3D;
        d->width = uint64_t(width);
        d->height = uint64_t(height);
        d->depth = uint64_t(depth);
        d->pixelFormat = pixel;
        d->mipmapLevelCount = uint64_t(mipCount);
        e.texture = m_Device->newTextureWithDescriptor(d);
    }
    if (!e.texture)
        return;
    const uint8_t* end = data + dataSize;
    for (int level = 0; level < mipCount; ++level)
    {
        const int bytes = ComputeImageByteSize(width, height, format);
        for (int z = 0; z < depth; ++z)
        {
            // Running out of data ends the whole upload. What was written so far stays, and the
            // remaining slices keep undefined contents.
            if (end - data < bytes)
                return;
            UploadImage(data, format, width, height, *e.texture, upload, level, 0, z);
            data += bytes;
        }
        // Depth shrinks along with the other two sides: 16x16x4 is followed by 8x8x2 and 4x4x1.
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        depth = std::max(depth / 2, 1);
    }
}

// ---- read-backs --------------------------------------------------------------
bool GfxDeviceMetal::ReadbackSurface(RenderSurfaceMetal* surface, int x, int y, int width, int height,
                                     std::vector<uint8_t>& out, TextureFormat& outFormat, int& outRowBytes)
{
    // With the hints cleared, the pass reopened after the read loads what has been drawn so far
    // instead of discarding it.
    if (m_Colors[0])
        m_Colors[0]->loadHint = m_Colors[0]->storeHint = 0;
    if (m_DepthSurface)
        m_DepthSurface->loadHint = m_DepthSurface->storeHint = 0;
    // The encoder is closed directly and not through EndRenderPass, which would forget the current
    // targets; rendering has to continue on them afterwards.
    if (m_Encoder)
    {
        m_Encoder->endEncoding();
        m_Encoder.reset();
    }
    if (m_CommandBuffer)
    {
        // getBytes reads memory on the CPU side and does not wait for the GPU, so the work must be
        // complete before the copy.
        m_CommandBuffer->commit();
        m_CommandBuffer->waitUntilCompleted();
        m_CommandBuffer.reset();
    }
    if (!surface || width <= 0 || height <= 0)
        return false;
    // A multisampled colour surface is read from its resolved texture, as getBytes cannot read
    // samples. The colorSurface test matters because auxTexture on a depth surface is the stencil.
    const MTLRef<MTLTexture>& source =
        surface->auxTexture && surface->colorSurface ? surface->auxTexture : surface->texture;
    // Besides the rectangle, this checks that the surface's recorded height fits the texture,
    // because the flipped origin below is computed from that height.
    if (!source || x < 0 || y < 0 || uint64_t(x + width) > source->width() || y + height > surface->height ||
        uint64_t(surface->height) > source->height())
        return false;
    const MTLPixelFormat pixel = source->pixelFormat();
    outFormat = ReadbackFormat(pixel);
    if (outFormat == 0)
    {
        ErrorString(FormatString("Reading back pixels of a Metal target of pixel format %d is not supported",
                                 int(pixel))
                        .c_str());
        return false;
    }
    // The caller counts y from the bottom and Metal from the top. On a surface 100 high, y = 10
    // with a height of 20 starts at row 70.
    const MTLRegion region = MTLRegionMake2D(uint64_t(x), uint64_t(surface->height - y - height),
                                             uint64_t(width), uint64_t(height));
    // The 16-bit pixels are read at 2 bytes each and widened, so the caller receives 4 bytes per
    // pixel, matching the RGBA32 that ReadbackFormat reported.
    if (IsPacked16(pixel))
    {
        std::vector<uint8_t> packed(size_t(width) * 2 * size_t(height), 0);
        source->getBytes(packed.data(), uint64_t(width) * 2, region, 0);
        WidenPacked16(pixel, packed, out);
        outRowBytes = width * 4;
        return true;
    }
    outRowBytes = width * GetBytesPerPixel(outFormat);
    out.assign(size_t(outRowBytes) * size_t(height), 0);
    source->getBytes(out.data(), uint64_t(outRowBytes), region, 0);
    return true;
}

// Makes the device ready to draw again after its encoder was closed. State 0 lets the next draw or
// clear open a new pass on the targets that are still set.
void GfxDeviceMetal::AfterReadback()
{
    EnsureCommandBuffer();
    m_PassState = 0;
    InvalidateState();
}

// Reads the back buffer, whatever the current targets are, and writes tightly packed RGBA32 with
// the bottom row first. The caller's buffer must hold width * height * 4 bytes; with null, the
// read is still made and its result returned.
bool GfxDeviceMetal::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32)
{
    std::vector<uint8_t> pixels;
    TextureFormat format = 0;
    int rowBytes = 0;
    const bool read = ReadbackSurface(static_cast<RenderSurfaceMetal*>(GetBackBufferColorSurface()), x, y,
                                      width, height, pixels, format, rowBytes);
    if (read && rgba32)
    {
        PixelImageRef source(width, height, rowBytes, format, pixels.data());
        // ReadbackSurface delivers the top row first, while callers expect the bottom row first.
        source.FlipVertically();
        PixelImageRef(width, height, width * 4, kTexFormatRGBA32, rgba32).BlitFrom(source);
    }
    AfterReadback();
    return read;
}

// Reads the first current colour target into a rectangle of the image at destX, destY, converting
// to the image's own format. Nothing is written unless the whole rectangle fits inside the image.
bool GfxDeviceMetal::ReadbackImage(PixelImageRef& image, int x, int y, int width, int height, int destX,
                                   int destY)
{
    std::vector<uint8_t> pixels;
    TextureFormat format = 0;
    int rowBytes = 0;
    const bool read = ReadbackSurface(m_Colors[0], x, y, width, height, pixels, format, rowBytes);
    if (read && image.HasPixels() && destX >= 0 && destY >= 0 && destX + width <= image.GetWidth() &&
        destY + height <= image.GetHeight())
    {
        PixelImageRef source(width, height, rowBytes, format, pixels.data());
        source.FlipVertically();
        image.ClipRect(destX, destY, width, height).BlitFrom(source);
    }
    AfterReadback();
    return read;
}

// Copies part of the current colour target into another surface's texture. It needs an open pass
// and returns without touching any state when there is none.
void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceBase* surface, RenderSurfaceBase*, int x, int y,
                                           int width, int height)
{
    auto* target = static_cast<RenderSurfaceMetal*>(surface);
    if (!m_Encoder || !target || !target->texture || !m_Colors[0])
        return;
    RenderSurfaceMetal* color = m_Colors[0];
    const MTLRef<MTLTexture>& source = color->auxTexture ? color->auxTexture : color->texture;
    // A Metal blit needs matching formats. When they match, the copy stays on the GPU and nothing
    // waits for it.
    if (source && source->pixelFormat() == target->texture->pixelFormat())
    {
        color->loadHint = color->storeHint = 0;
        if (m_DepthSurface)
            m_DepthSurface->loadHint = m_DepthSurface->storeHint = 0;
        // The render encoder has to end before the blit encoder opens. The command buffer is not
        // committed here, so the copy runs in order between the draws before it and those after
        // it.
        m_Encoder->endEncoding();
        m_Encoder.reset();
        MTLRef<MTLBlitCommandEncoder> blit = m_CommandBuffer->blitCommandEncoder();
        blit->copyFromTexture(source, 0, 0, {uint64_t(std::max(x, 0)), uint64_t(std::max(y, 0)), 0},
                              {uint64_t(std::max(width, 0)), uint64_t(std::max(height, 0)), 1},
                              target->texture, 0, 0, {0, 0, 0});
        blit->endEncoding();
    }
    else
    {
        // Differing formats go through the CPU, which submits the work so far and waits for it, so
        // this path is much slower.
        std::vector<uint8_t> pixels;
        TextureFormat format = 0;
        int rowBytes = 0;
        if (ReadbackSurface(color, x, y, width, height, pixels, format, rowBytes))
        {
            PixelImage half(width, height, kTexFormatRGBAHalf);
            half.BlitFrom(PixelImageRef(width, height, rowBytes, format, pixels.data()));
            if (half.HasPixels())
                target->texture->replaceRegion(MTLRegionMake2D(0, 0, uint64_t(width), uint64_t(height)), 0, 0,
                                               half.GetPixels(), uint64_t(half.GetRowBytes()), 0);
        }
    }
    // Both paths have closed the encoder, so both need the state reset before drawing goes on.
    AfterReadback();
}
