/*
 * Imitates a Metal device in main memory: textures are byte arrays, and encoders write each call
 * into their command buffer's list instead of drawing. Clears, resolves, texture copies and
 * mipmaps do change bytes, at the moment they are encoded. A committed buffer waits in a shared
 * pending list until it is waited for or the pending ones are completed together; its handlers
 * then run on a second thread while the caller blocks. Install must come first for a device to be
 * handed out. The pending and committed lists and the observer are changed under one mutex, which
 * is released before handlers or the observer run.
 */
#include "Platform/Metal/Metal.h"

#include "Platform/Foundation/NSBundle.h"
#include "Platform/QuartzCore/CAMetalLayer.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>

namespace
{
// Made on first use, so it is ready even when called during the start-up of another source file.
// It is not recursive: code that holds it must not call a function here that locks it again.
std::mutex& StandInMutex()
{
    static std::mutex mutex;
    return mutex;
}

// A committed buffer enters both lists. It leaves pending when it is completed, but stays in
// committed as a history until that is cleared.
struct StandInState
{
    bool installed = false;
    MTLRef<MTLDevice> device;
    std::vector<MTLRef<MTLCommandBuffer>> pending;
    std::vector<MTLRef<MTLCommandBuffer>> committed;
    std::function<void(MTLCommandBuffer&)> observer;
};
StandInState& State()
{
    static StandInState state;
    return state;
}

// Gives each descriptor type a creator of the same signature, so that the table below can hold
// them as plain function pointers.
template <typename T> MTLRef<MTLObject> Make()
{
    return std::make_shared<T>();
}

// Install registers the addresses of these entries, so the table has to stay in place for the
// whole run.
const MTLClassObject kClasses[] = {
    {"MTLDepthStencilDescriptor", &Make<MTLDepthStencilDescriptor>},
    {"MTLStencilDescriptor", &Make<MTLStencilDescriptor>},
    {"MTLRenderPipelineDescriptor", &Make<MTLRenderPipelineDescriptor>},
    {"MTLRenderPipelineColorAttachmentDescriptor", &Make<MTLRenderPipelineColorAttachmentDescriptor>},
    {"MTLRenderPassDescriptor", &Make<MTLRenderPassDescriptor>},
    {"MTLRenderPassAttachmentDescriptor", &Make<MTLRenderPassAttachmentDescriptor>},
    {"MTLRenderPassColorAttachmentDescriptor", &Make<MTLRenderPassColorAttachmentDescriptor>},
    {"MTLRenderPassDepthAttachmentDescriptor", &Make<MTLRenderPassDepthAttachmentDescriptor>},
    {"MTLRenderPassStencilAttachmentDescriptor", &Make<MTLRenderPassStencilAttachmentDescriptor>},
    {"MTLSamplerDescriptor", &Make<MTLSamplerDescriptor>},
    {"MTLVertexDescriptor", &Make<MTLVertexDescriptor>},
    {"MTLVertexAttributeDescriptor", &Make<MTLVertexAttributeDescriptor>},
    {"MTLVertexBufferLayoutDescriptor", &Make<MTLVertexBufferLayoutDescriptor>},
    {"MTLTextureDescriptor", &Make<MTLTextureDescriptor>},
};

// Moves the exponent from bias 127 to bias 15 and keeps the top 10 of 23 mantissa bits, cutting
// off the rest. For example, 1.0 has the exponent 127 - 127 + 15 = 15 and gives 0x3C00.
uint16_t FloatToHalfBits(float value)
{
    uint32_t f;
    std::memcpy(&f, &value, 4);
    const uint32_t sign = (f >> 16) & 0x8000;
    int32_t exponent = int32_t((f >> 23) & 0xFF) - 127 + 15;
    uint32_t mantissa = f & 0x7FFFFF;
    // Values below the smallest normal half, 2 to the power of -14, become zero with their sign
    // kept.
    if (exponent <= 0)
        return uint16_t(sign);
    // From 65536 on the exponent reaches 31 and the result is infinity; a NaN ends up here too and
    // becomes infinity.
    if (exponent >= 31)
        return uint16_t(sign | 0x7C00);
    return uint16_t(sign | (uint32_t(exponent) << 10) | (mantissa >> 13));
}

// Clamps first, then rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1.7 gives 255.
// Without the clamp, values outside 0..1 would not fit the byte.
uint8_t UnormByte(double v)
{
    v = std::clamp(v, 0.0, 1.0);
    return uint8_t(v * 255.0 + 0.5);
}

// A channel in the 0..max steps of a packed format.
uint32_t UnormBits(double v, uint32_t max)
{
    return uint32_t(std::clamp(v, 0.0, 1.0) * double(max) + 0.5);
}

// A 16-bit pixel, low byte first.
std::vector<uint8_t> Packed16(uint32_t value)
{
    return {uint8_t(value & 0xFF), uint8_t((value >> 8) & 0xFF)};
}

// One pixel of the clear value in the texture's format: the 16-bit formats
// keep red in their top bits (the layouts the device uploads RGB565 and
// RGBA4444 textures in unchanged).
std::vector<uint8_t> ClearPixel(MTLPixelFormat format, const MTLClearColor& c, double depth, uint32_t stencil)
{
    // Sized and zeroed from the format, which the memcpy cases below rely on. A format without a
    // known size gives an empty pixel, and FillLevel then leaves the texture alone.
    std::vector<uint8_t> px(MTLPixelFormatBytesPerPixel(format));
    switch (format)
    {
    // The sRGB variants store the same bytes as the plain ones: the clear colour is not converted.
    case MTLPixelFormatBGRA8Unorm:
    case MTLPixelFormatBGRA8Unorm_sRGB:
        px = {UnormByte(c.blue), UnormByte(c.green), UnormByte(c.red), UnormByte(c.alpha)};
        break;
    case MTLPixelFormatRGBA8Unorm:
    case MTLPixelFormatRGBA8Unorm_sRGB:
        px = {UnormByte(c.red), UnormByte(c.green), UnormByte(c.blue), UnormByte(c.alpha)};
        break;
    case MTLPixelFormatR8Unorm:
    case MTLPixelFormatA8Unorm:
        px = {UnormByte(format == MTLPixelFormatA8Unorm ? c.alpha : c.red)};
        break;
    case MTLPixelFormatDepth32Float:
    {
        const float d = float(depth);
        std::memcpy(px.data(), &d, 4);
        break;
    }
    case MTLPixelFormatStencil8:
        px = {uint8_t(stencil)};
        break;
    case MTLPixelFormatRGBA16Float:
    {
        const uint16_t h[4] = {FloatToHalfBits(float(c.red)), FloatToHalfBits(float(c.green)),
                               FloatToHalfBits(float(c.blue)), FloatToHalfBits(float(c.alpha))};
        std::memcpy(px.data(), h, 8);
        break;
    }
    case MTLPixelFormatRGBA32Float:
    {
        const float f[4] = {float(c.red), float(c.green), float(c.blue), float(c.alpha)};
        std::memcpy(px.data(), f, 16);
        break;
    }
    case MTLPixelFormatB5G6R5Unorm:
        // Red takes bits 11 to 15, green 5 to 10 and blue 0 to 4. Pure red is 31 << 11 = 0xF800,
        // stored as the bytes 00 F8.
        px = Packed16((UnormBits(c.red, 31) << 11) | (UnormBits(c.green, 63) << 5) | UnormBits(c.blue, 31));
        break;
    case MTLPixelFormatABGR4Unorm:
        px = Packed16((UnormBits(c.red, 15) << 12) | (UnormBits(c.green, 15) << 8) |
                      (UnormBits(c.blue, 15) << 4) | UnormBits(c.alpha, 15));
        break;
    case MTLPixelFormatA1BGR5Unorm:
        // Five bits each for red, green and blue, with alpha in the lowest bit: an alpha of 0.5 or
        // more rounds to 1.
        px = Packed16((UnormBits(c.red, 31) << 11) | (UnormBits(c.green, 31) << 6) |
                      (UnormBits(c.blue, 31) << 1) | UnormBits(c.alpha, 1));
        break;
    default:
        break; // other formats clear to zero
    }
    return px;
}

// Repeats the pixel over the whole level, including the depth planes of a 3D texture. An empty
// pixel would never advance the loop, so it is refused along with a level or slice out of range.
void FillLevel(MTLTexture& texture, uint64_t level, uint64_t slice, const std::vector<uint8_t>& pixel)
{
    if (pixel.empty() || level >= texture.mipmapLevelCount() || slice >= texture.sliceCount())
        return;
    std::vector<uint8_t>& bytes = texture.levelBytes(level, slice);
    for (size_t i = 0; i + pixel.size() <= bytes.size(); i += pixel.size())
        std::memcpy(bytes.data() + i, pixel.data(), pixel.size());
}

// Runs the completions in list order on a second thread, so that handlers see a foreign thread as
// they would with a real device. The join keeps the captured reference valid and means that the
// handlers have finished when this returns. A caller must not hold a lock that a handler needs.
void CompleteOnOtherThread(std::vector<MTLRef<MTLCommandBuffer>> buffers)
{
    if (buffers.empty())
        return;
    std::thread completion(
        [&buffers]
        {
            for (const MTLRef<MTLCommandBuffer>& b : buffers)
                b->complete();
        });
    completion.join();
}
} // namespace

// The size rules for storage, uploads and copies hang on this table. The result 0 means that the
// format has no per-pixel layout here, and callers must test for it before they copy.
uint32_t MTLPixelFormatBytesPerPixel(MTLPixelFormat format)
{
    switch (format)
    {
    case MTLPixelFormatA8Unorm:
    case MTLPixelFormatR8Unorm:
    case MTLPixelFormatR8Unorm_sRGB:
    case MTLPixelFormatStencil8:
        return 1;
    case MTLPixelFormatR16Unorm:
    case MTLPixelFormatR16Float:
    case MTLPixelFormatB5G6R5Unorm:
    case MTLPixelFormatA1BGR5Unorm:
    case MTLPixelFormatABGR4Unorm:
        return 2;
    case MTLPixelFormatR32Uint:
    case MTLPixelFormatR32Float:
    case MTLPixelFormatRG16Float:
    case MTLPixelFormatRGBA8Unorm:
    case MTLPixelFormatRGBA8Unorm_sRGB:
    case MTLPixelFormatBGRA8Unorm:
    case MTLPixelFormatBGRA8Unorm_sRGB:
    case MTLPixelFormatRGB10A2Unorm:
    case MTLPixelFormatRG11B10Float:
    case MTLPixelFormatDepth32Float:
        return 4;
    case MTLPixelFormatRG32Uint:
    case MTLPixelFormatRG32Float:
    case MTLPixelFormatRGBA16Float:
        return 8;
    case MTLPixelFormatRGBA32Uint:
    case MTLPixelFormatRGBA32Float:
        return 16;
    default:
        return 0;
    }
}

MTLRef<MTLTextureDescriptor> MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormat format,
                                                                                      uint64_t width,
                                                                                      uint64_t height,
                                                                                      bool mipmapped)
{
    auto d = std::make_shared<MTLTextureDescriptor>();
    d->pixelFormat = format;
    d->width = width;
    d->height = height;
    if (mipmapped)
    {
        // One level for each halving of the longer side down to 1, plus the base: 256 by 64 is
        // halved eight times and gets 9 levels.
        uint64_t levels = 1;
        for (uint64_t size = std::max(width, height); size > 1; size >>= 1)
            ++levels;
        d->mipmapLevelCount = levels;
    }
    return d;
}

MTLRef<MTLVertexDescriptor> MTLVertexDescriptor::vertexDescriptor()
{
    return std::make_shared<MTLVertexDescriptor>();
}

// ---- textures ----------------------------------------------------------
MTLTexture::MTLTexture(const MTLTextureDescriptor& d)
    : m_Type(d.textureType), m_Format(d.pixelFormat), m_Width(std::max<uint64_t>(d.width, 1)),
      m_Height(std::max<uint64_t>(d.height, 1)), m_Depth(std::max<uint64_t>(d.depth, 1)),
      m_Levels(std::max<uint64_t>(d.mipmapLevelCount, 1)), m_Samples(std::max<uint64_t>(d.sampleCount, 1)),
      m_Slices(d.textureType == MTLTextureTypeCube ? 6 : std::max<uint64_t>(d.arrayLength, 1))
{
    // Levels lie together slice by slice. In a cube with 3 levels, level 1 of slice 2 is entry 2 *
    // 3 + 1 = 7 of 18.
    m_Storage.resize(m_Levels * m_Slices);
    // At least one byte per pixel, so that a format of unknown size still gets storage to hand
    // out.
    const uint32_t bpp = std::max<uint32_t>(MTLPixelFormatBytesPerPixel(m_Format), 1);
    for (uint64_t s = 0; s < m_Slices; ++s)
        for (uint64_t l = 0; l < m_Levels; ++l)
        {
            // Depth halves with the level for 3D textures only; other types have one plane per
            // slice.
            const uint64_t depth = m_Type == MTLTextureType3D ? std::max<uint64_t>(m_Depth >> l, 1) : 1;
            m_Storage[s * m_Levels + l].assign(levelWidth(l) * levelHeight(l) * depth * bpp, 0);
        }
}

// Halves the width per level, rounding down but not below 1: a width of 5 gives 5, 2, 1, 1.
uint64_t MTLTexture::levelWidth(uint64_t level) const
{
    return std::max<uint64_t>(m_Width >> level, 1);
}
uint64_t MTLTexture::levelHeight(uint64_t level) const
{
    return std::max<uint64_t>(m_Height >> level, 1);
}

// Does not check its arguments: level and slice have to be within the texture's counts.
std::vector<uint8_t>& MTLTexture::levelBytes(uint64_t level, uint64_t slice)
{
    return m_Storage[slice * m_Levels + level];
}
const std::vector<uint8_t>& MTLTexture::levelBytes(uint64_t level, uint64_t slice) const
{
    return m_Storage[slice * m_Levels + level];
}

void MTLTexture::replaceRegion(MTLRegion r, uint64_t level, uint64_t slice, const void* bytes,
                               uint64_t bytesPerRow, uint64_t)
{
    // The size of a pixel, also used to tell formats that are not stored pixel by pixel. Those
    // uploads are dropped without counting as rejected.
    const uint32_t bpp = MTLPixelFormatBytesPerPixel(m_Format);
    const uint64_t w = levelWidth(level), h = levelHeight(level);
    const uint64_t d = m_Type == MTLTextureType3D ? std::max<uint64_t>(m_Depth >> level, 1) : 1;
    if (bpp == 0)
        return; // compressed: kept as not written
    // A region that leaves the level, a null source or rows shorter than the region is refused as
    // a whole and counted, so nothing is written in part.
    if (level >= m_Levels || slice >= m_Slices || r.origin.x + r.size.width > w ||
        r.origin.y + r.size.height > h || r.origin.z + r.size.depth > d || bytes == nullptr ||
        bytesPerRow < r.size.width * bpp)
    {
        ++m_Rejected;
        return;
    }
    std::vector<uint8_t>& storage = levelBytes(level, slice);
    const uint8_t* src = static_cast<const uint8_t*>(bytes);
    for (uint64_t z = 0; z < r.size.depth; ++z)
        for (uint64_t y = 0; y < r.size.height; ++y)
        {
            // Planes, rows and pixels follow each other without padding in storage. In a 4 pixel
            // wide RGBA8 level, the pixel at x 1, y 2 starts at (2 * 4 + 1) * 4 = 36.
            const uint64_t at = (((r.origin.z + z) * h + r.origin.y + y) * w + r.origin.x) * bpp;
            // The source steps by bytesPerRow, and its planes are taken to be the region's height
            // in rows apart; the unnamed last argument is not used.
            std::memcpy(storage.data() + at, src + (z * r.size.height + y) * bytesPerRow, r.size.width * bpp);
        }
}

// Reads from slice 0 and its first depth plane. When the region does not fit, out keeps what it
// held, so a caller can tell by filling it beforehand.
void MTLTexture::getBytes(void* out, uint64_t bytesPerRow, MTLRegion r, uint64_t level) const
{
    const uint32_t bpp = MTLPixelFormatBytesPerPixel(m_Format);
    const uint64_t w = levelWidth(level), h = levelHeight(level);
    if (bpp == 0 || level >= m_Levels || r.origin.x + r.size.width > w || r.origin.y + r.size.height > h)
        return;
    const std::vector<uint8_t>& storage = levelBytes(level, 0);
    uint8_t* dst = static_cast<uint8_t*>(out);
    for (uint64_t y = 0; y < r.size.height; ++y)
        std::memcpy(dst + y * bytesPerRow, storage.data() + ((r.origin.y + y) * w + r.origin.x) * bpp,
                    r.size.width * bpp);
}

// ---- libraries ---------------------------------------------------------
namespace
{
bool IsNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsNameChar(char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9');
}
// Return types may name a namespace or a template: metal::float4, vec<T>.
bool IsTypeChar(char c)
{
    return IsNameChar(c) || c == '<' || c == '>' || c == ':';
}
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The function type a qualifier word declares (1 vertex, 2 fragment,
// 3 kernel), or 0 for any other word.
int FunctionTypeOfQualifier(std::string_view word)
{
    return word == "vertex" ? 1 : word == "fragment" ? 2 : word == "kernel" ? 3 : 0;
}

// Reads "<blanks>type<blanks>name<blanks>(" from `at`, just after a
// qualifier word. On success `name` is the declared name and `at` is just
// past the parenthesis.
bool ReadDeclarationAfterQualifier(std::string_view source, size_t& at, std::string_view& name)
{
    size_t i = at;
    const size_t n = source.size();
    // Tells whether it moved, since a blank is required around the type but optional before the
    // parenthesis.
    const auto skipBlanks = [&]
    {
        const size_t from = i;
        while (i < n && IsBlank(source[i]))
            ++i;
        return i > from;
    };
    if (!skipBlanks() || i >= n || !IsNameStart(source[i]))
        return false;
    while (i < n && IsTypeChar(source[i]))
        ++i;
    if (!skipBlanks() || i >= n || !IsNameStart(source[i]))
        return false;
    const size_t nameStart = i;
    while (i < n && IsNameChar(source[i]))
        ++i;
    // Set before the parenthesis is checked, so name may have changed even when the result is
    // false. The position at is changed on success only.
    name = source.substr(nameStart, i - nameStart);
    skipBlanks();
    if (i >= n || source[i] != '(')
        return false;
    at = i + 1;
    return true;
}
} // namespace

// A library knows its functions by their declarations alone: a qualifier
// word (vertex, fragment, kernel), a return type and a name followed by its
// parameter list. The first declaration of the name wins.
MTLRef<MTLFunction> MTLLibrary::newFunctionWithName(const std::string& name)
{
    const std::string_view source = m_Source;
    size_t i = 0;
    while (i < source.size())
    {
        // Punctuation and blanks are stepped over singly; letters, digits and underscores are
        // taken as one word, so the scan never begins in the middle of a name.
        if (!IsNameChar(source[i]))
        {
            ++i;
            continue;
        }
        // A whole word: "vertex_id" or "myvertex" is no qualifier.
        const size_t wordStart = i;
        while (i < source.size() && IsNameChar(source[i]))
            ++i;
        const int type = FunctionTypeOfQualifier(source.substr(wordStart, i - wordStart));
        if (type == 0)
            continue;
        size_t after = i;
        std::string_view declared;
        // If no declaration follows, the scan goes on right after the qualifier word, so a
        // qualifier further on is still seen.
        if (!ReadDeclarationAfterQualifier(source, after, declared))
            continue;
        if (declared == name)
        {
            // Counted only when a function is found and a device is installed. Each successful
            // call makes a new function object.
            if (State().device)
                ++State().device->mutableCounts().functions;
            return std::make_shared<MTLFunction>(name, type);
        }
        // Another function's declaration: the search continues behind its opening parenthesis.
        i = after;
    }
    return nullptr;
}

// ---- encoders ----------------------------------------------------------
void MTLCommandEncoder::record(const char* name, std::vector<double> args, MTLRef<MTLObject> object)
{
    m_Owner->recordCommand(MTLRecordedCommand{name, std::move(args), std::move(object), {}});
}

// Can be called twice: the second call neither resolves nor records again. The resolve comes
// before the record, so its result is there once the list shows the end.
void MTLCommandEncoder::endEncoding()
{
    if (m_Ended)
        return;
    onEnd();
    m_Ended = true;
    record("endEncoding", {});
}

// Clears happen here, when the encoder is made, and not at commit. An attachment with another load
// action keeps its bytes, and one without a texture is skipped.
MTLRenderCommandEncoder::MTLRenderCommandEncoder(MTLCommandBuffer* owner, const MTLRenderPassDescriptor& pass)
    : MTLCommandEncoder(owner), m_Pass(pass)
{
    for (const auto& a : m_Pass.colorAttachments)
        if (a && a->texture && a->loadAction == MTLLoadActionClear)
            FillLevel(*a->texture, a->level, a->slice,
                      ClearPixel(a->texture->pixelFormat(), a->clearColor, 0, 0));
    if (const auto& a = m_Pass.depthAttachment; a && a->texture && a->loadAction == MTLLoadActionClear)
        FillLevel(*a->texture, a->level, a->slice,
                  ClearPixel(a->texture->pixelFormat(), {}, a->clearDepth, 0));
    if (const auto& a = m_Pass.stencilAttachment; a && a->texture && a->loadAction == MTLLoadActionClear)
        FillLevel(*a->texture, a->level, a->slice,
                  ClearPixel(a->texture->pixelFormat(), {}, 0, a->clearStencil));
}

void MTLRenderCommandEncoder::onEnd()
{
    // The stand-in keeps one sample per pixel: a resolve copies it.
    for (const auto& a : m_Pass.colorAttachments)
        if (a && a->texture && a->resolveTexture && a->storeAction == MTLStoreActionMultisampleResolve &&
            a->texture->pixelFormat() == a->resolveTexture->pixelFormat() &&
            a->texture->width() == a->resolveTexture->width() &&
            a->texture->height() == a->resolveTexture->height())
            a->resolveTexture->levelBytes(0, 0) = a->texture->levelBytes(a->level, a->slice);
}

// This and the calls after it change no pixels. They record their name, their numbers as doubles
// and the object, if there is one, separately. A null object is recorded as well, so unbinding
// shows up in the list.
void MTLRenderCommandEncoder::setRenderPipelineState(const MTLRef<MTLRenderPipelineState>& s)
{
    record("setRenderPipelineState", {}, s);
}
void MTLRenderCommandEncoder::setDepthStencilState(const MTLRef<MTLDepthStencilState>& s)
{
    record("setDepthStencilState", {}, s);
}
void MTLRenderCommandEncoder::setStencilReferenceValue(uint32_t v)
{
    record("setStencilReferenceValue", {double(v)});
}
void MTLRenderCommandEncoder::setCullMode(MTLCullMode m)
{
    record("setCullMode", {double(m)});
}
void MTLRenderCommandEncoder::setFrontFacingWinding(MTLWinding w)
{
    record("setFrontFacingWinding", {double(w)});
}
void MTLRenderCommandEncoder::setDepthBias(float b, float s, float c)
{
    // The floats are widened to double, so a bias of 0.1f is recorded as the double nearest to
    // that float and does not equal 0.1.
    record("setDepthBias", {b, s, c});
}
void MTLRenderCommandEncoder::setTriangleFillMode(MTLTriangleFillMode m)
{
    record("setTriangleFillMode", {double(m)});
}
void MTLRenderCommandEncoder::setViewport(MTLViewport v)
{
    record("setViewport", {v.originX, v.originY, v.width, v.height, v.znear, v.zfar});
}
void MTLRenderCommandEncoder::setScissorRect(MTLScissorRect r)
{
    record("setScissorRect", {double(r.x), double(r.y), double(r.width), double(r.height)});
}
void MTLRenderCommandEncoder::setVertexBuffer(const MTLRef<MTLBuffer>& b, uint64_t offset, uint64_t index)
{
    // The offset comes first and the index second, in the same order as the parameters.
    record("setVertexBuffer", {double(offset), double(index)}, b);
}
void MTLRenderCommandEncoder::setFragmentBuffer(const MTLRef<MTLBuffer>& b, uint64_t offset, uint64_t index)
{
    record("setFragmentBuffer", {double(offset), double(index)}, b);
}
void MTLRenderCommandEncoder::setVertexTexture(const MTLRef<MTLTexture>& t, uint64_t index)
{
    record("setVertexTexture", {double(index)}, t);
}
void MTLRenderCommandEncoder::setFragmentTexture(const MTLRef<MTLTexture>& t, uint64_t index)
{
    record("setFragmentTexture", {double(index)}, t);
}
void MTLRenderCommandEncoder::setVertexSamplerState(const MTLRef<MTLSamplerState>& s, uint64_t index)
{
    record("setVertexSamplerState", {double(index)}, s);
}
void MTLRenderCommandEncoder::setFragmentSamplerState(const MTLRef<MTLSamplerState>& s, uint64_t index)
{
    record("setFragmentSamplerState", {double(index)}, s);
}
void MTLRenderCommandEncoder::drawPrimitives(MTLPrimitiveType type, uint64_t start, uint64_t count)
{
    record("drawPrimitives", {double(type), double(start), double(count)});
}
void MTLRenderCommandEncoder::drawIndexedPrimitives(MTLPrimitiveType type, uint64_t indexCount,
                                                    MTLIndexType it, const MTLRef<MTLBuffer>& indexBuffer,
                                                    uint64_t offset)
{
    // The four numbers are primitive type, index count, index type and offset; the index buffer is
    // the recorded object.
    record("drawIndexedPrimitives", {double(type), double(indexCount), double(it), double(offset)},
           indexBuffer);
}

// Recorded whatever the texture is, but levels are computed only for formats of 4 bytes per pixel
// other than depth, since the averaging below treats each byte as a channel of its own.
void MTLBlitCommandEncoder::generateMipmapsForTexture(const MTLRef<MTLTexture>& t)
{
    record("generateMipmapsForTexture", {}, t);
    if (!t || MTLPixelFormatBytesPerPixel(t->pixelFormat()) != 4 ||
        t->pixelFormat() == MTLPixelFormatDepth32Float)
        return;
    for (uint64_t s = 0; s < t->sliceCount(); ++s)
        for (uint64_t l = 1; l < t->mipmapLevelCount(); ++l)
        {
            const std::vector<uint8_t>& src = t->levelBytes(l - 1, s);
            std::vector<uint8_t>& dst = t->levelBytes(l, s);
            const uint64_t sw = t->levelWidth(l - 1), sh = t->levelHeight(l - 1);
            const uint64_t w = t->levelWidth(l), h = t->levelHeight(l);
            for (uint64_t y = 0; y < h; ++y)
                for (uint64_t x = 0; x < w; ++x)
                    for (int c = 0; c < 4; ++c)
                    {
                        unsigned sum = 0;
                        for (uint64_t dy = 0; dy < 2; ++dy)
                            for (uint64_t dx = 0; dx < 2; ++dx)
                            {
                                // The clamp matters when a side is already 1: with a source width
                                // of 1, both samples take column 0 instead of reading beyond the
                                // row.
                                const uint64_t sx = std::min(x * 2 + dx, sw - 1),
                                               sy = std::min(y * 2 + dy, sh - 1);
                                sum += src[(sy * sw + sx) * 4 + c];
                            }
                        // Adding 2 rounds to nearest: 10, 20, 30 and 42 sum to 102, and (102 + 2)
                        // / 4 gives 26.
                        dst[(y * w + x) * 4 + c] = uint8_t((sum + 2) / 4);
                    }
        }
}

void MTLBlitCommandEncoder::copyFromTexture(const MTLRef<MTLTexture>& src, uint64_t sourceSlice,
                                            uint64_t sourceLevel, MTLOrigin so, MTLSize size,
                                            const MTLRef<MTLTexture>& dst, uint64_t destinationSlice,
                                            uint64_t destinationLevel, MTLOrigin dOrigin)
{
    // The record holds both origins, width and height, with the destination as its object. It is
    // made even if the copy is then refused.
    record("copyFromTexture",
           {double(so.x), double(so.y), double(size.width), double(size.height), double(dOrigin.x),
            double(dOrigin.y)},
           dst);
    // Bytes are moved without conversion, so both formats have to be equal.
    if (!src || !dst || src->pixelFormat() != dst->pixelFormat())
        return;
    const uint32_t bpp = MTLPixelFormatBytesPerPixel(src->pixelFormat());
    const uint64_t sw = src->levelWidth(sourceLevel), sh = src->levelHeight(sourceLevel);
    const uint64_t dw = dst->levelWidth(destinationLevel), dh = dst->levelHeight(destinationLevel);
    if (bpp == 0 || so.x + size.width > sw || so.y + size.height > sh || dOrigin.x + size.width > dw ||
        dOrigin.y + size.height > dh || sourceSlice >= src->sliceCount() ||
        destinationSlice >= dst->sliceCount())
        return;
    const std::vector<uint8_t>& from = src->levelBytes(sourceLevel, sourceSlice);
    std::vector<uint8_t>& to = dst->levelBytes(destinationLevel, destinationSlice);
    // Copies row by row because the two levels can differ in width. One depth plane is copied; z
    // and depth are not read.
    for (uint64_t y = 0; y < size.height; ++y)
        std::memcpy(to.data() + ((dOrigin.y + y) * dw + dOrigin.x) * bpp,
                    from.data() + ((so.y + y) * sw + so.x) * bpp, size.width * bpp);
}

// ---- command buffers ---------------------------------------------------
MTLRef<MTLRenderCommandEncoder>
MTLCommandBuffer::renderCommandEncoderWithDescriptor(const MTLRef<MTLRenderPassDescriptor>& pass)
{
    if (!pass)
        return nullptr;
    // Stored before the record is made, so that size - 1 is this pass's own index: 0 for the
    // first, 1 for the second.
    m_Passes.push_back(pass);
    // The textures are held by the buffer itself until completion, even if the caller drops them
    // or swaps them in the descriptor afterwards.
    for (const auto& a : pass->colorAttachments)
        if (a)
        {
            retain(a->texture);
            retain(a->resolveTexture);
        }
    if (pass->depthAttachment)
        retain(pass->depthAttachment->texture);
    if (pass->stencilAttachment)
        retain(pass->stencilAttachment->texture);
    // Recorded before the encoder exists, so the pass stands in the list ahead of its commands.
    recordCommand({"renderPass", {double(m_Passes.size() - 1)}, pass, {}});
    auto encoder = std::make_shared<MTLRenderCommandEncoder>(this, *pass);
    m_Encoders.push_back(encoder);
    return encoder;
}

MTLRef<MTLBlitCommandEncoder> MTLCommandBuffer::blitCommandEncoder()
{
    recordCommand({"blitPass", {}, nullptr, {}});
    auto encoder = std::make_shared<MTLBlitCommandEncoder>(this);
    m_Encoders.push_back(encoder);
    return encoder;
}

void MTLCommandBuffer::presentDrawable(const MTLRef<CAMetalDrawable>& drawable)
{
    if (!drawable)
        return;
    // The drawable is held until completion, while the count stays and can still be read
    // afterwards. The record names the drawable's texture.
    m_Presented.push_back(drawable);
    ++m_PresentedCount;
    recordCommand({"presentDrawable", {}, drawable->texture(), {}});
}

// A handler has to be added before the buffer completes; complete does its work once, so a later
// one would not be called.
void MTLCommandBuffer::addCompletedHandler(std::function<void(MTLCommandBuffer*)> handler)
{
    m_Handlers.push_back(std::move(handler));
}

void MTLCommandBuffer::commit()
{
    // A buffer is committed once; a repeated call neither lists it again nor tells the observer.
    if (m_Status != MTLCommandBufferStatusNotEnqueued)
        return;
    m_Status = MTLCommandBufferStatusCommitted;
    std::function<void(MTLCommandBuffer&)> observer;
    {
        std::lock_guard<std::mutex> lock(StandInMutex());
        // shared_from_this needs the buffer to be owned by a shared pointer, as those made by
        // commandBuffer are.
        State().pending.push_back(shared_from_this());
        State().committed.push_back(shared_from_this());
        // The observer is copied under the lock and called outside it, so it may itself complete
        // pending buffers or replace the observer. Called inside, it would block on the mutex.
        observer = State().observer;
    }
    if (observer)
        observer(*this);
}

void MTLCommandBuffer::waitUntilCompleted()
{
    // Returns at once for a buffer that was not committed or has already completed.
    if (m_Status != MTLCommandBufferStatusCommitted)
        return;
    MTLRef<MTLCommandBuffer> self = shared_from_this();
    {
        std::lock_guard<std::mutex> lock(StandInMutex());
        auto& pending = State().pending;
        // Only this buffer is taken out; others committed earlier stay pending. The lock ends
        // before completion, since handlers may need it.
        pending.erase(std::remove(pending.begin(), pending.end(), self), pending.end());
    }
    CompleteOnOtherThread({self});
}

void MTLCommandBuffer::complete()
{
    if (m_Status == MTLCommandBufferStatusCompleted)
        return;
    // Set before the handlers run, so they see a completed buffer, and a call to complete from
    // inside one returns at once.
    m_Status = MTLCommandBufferStatusCompleted;
    for (auto& handler : m_Handlers)
        handler(this);
    // From here on the buffer lets go of what it held for the work: captured state, objects,
    // encoders, passes and drawables. It happens after the handlers, which can still rely on them.
    m_Handlers.clear();
    m_Retained.clear();
    m_Encoders.clear();
    for (MTLRecordedCommand& command : m_Commands)
    {
        // Names and numbers stay in the list, so countOf works after completion too. The reference
        // moves to released before object is emptied.
        command.released = command.object;
        command.object.reset();
    }
    m_Passes.clear();
    m_Presented.clear();
}

int MTLCommandBuffer::countOf(const std::string& name) const
{
    return int(std::count_if(m_Commands.begin(), m_Commands.end(),
                             [&](const MTLRecordedCommand& c) { return c.name == name; }));
}

void MTLCommandBuffer::recordCommand(MTLRecordedCommand command)
{
    // Has to come before the move, which would leave command.object empty.
    retain(command.object);
    m_Commands.push_back(std::move(command));
}

// An object used several times is held several times; the entries are released together on
// completion.
void MTLCommandBuffer::retain(MTLRef<MTLObject> object)
{
    if (object)
        m_Retained.push_back(std::move(object));
}

MTLRef<MTLCommandBuffer> MTLCommandQueue::commandBuffer()
{
    // The count goes to the installed device, as a queue is made without a link to one. Without a
    // device the buffer is still made but not counted.
    if (State().device)
        ++State().device->mutableCounts().commandBuffers;
    return std::make_shared<MTLCommandBuffer>();
}

// ---- device ------------------------------------------------------------
MTLRef<MTLCommandQueue> MTLDevice::newCommandQueue()
{
    ++m_Counts.commandQueues;
    return std::make_shared<MTLCommandQueue>();
}

MTLRef<MTLBuffer> MTLDevice::newBufferWithLength(uint64_t length, uint64_t)
{
    // Each scripted failure is used up by one call: with 2 left, the next two calls return null
    // and the third succeeds. Failed calls are not counted as buffers.
    if (m_FailBuffers > 0)
    {
        --m_FailBuffers;
        return nullptr;
    }
    ++m_Counts.buffers;
    return std::make_shared<MTLBuffer>(size_t(length));
}

MTLRef<MTLBuffer> MTLDevice::newBufferWithBytes(const void* bytes, uint64_t length, uint64_t options)
{
    // Goes through the call above, so scripted failures and the count apply here as well. With
    // null bytes or length 0 nothing is copied.
    MTLRef<MTLBuffer> buffer = newBufferWithLength(length, options);
    if (buffer && bytes && length)
        std::memcpy(buffer->contents(), bytes, size_t(length));
    return buffer;
}

MTLRef<MTLTexture> MTLDevice::newTextureWithDescriptor(const MTLRef<MTLTextureDescriptor>& d)
{
    // Refuses a missing descriptor, an invalid format, an empty side and sides above 16384; a side
    // of exactly 16384 is accepted.
    if (!d || d->pixelFormat == MTLPixelFormatInvalid || d->width == 0 || d->height == 0 ||
        d->width > 16384 || d->height > 16384)
        return nullptr;
    ++m_Counts.textures;
    return std::make_shared<MTLTexture>(*d);
}

MTLRef<MTLLibrary> MTLDevice::newLibraryWithSource(const std::string& source, NSErrorInfo* error)
{
    int depth = 0;
    bool balanced = true;
    for (char c : source)
    {
        depth += c == '{' ? 1 : c == '}' ? -1 : 0;
        // Checked at every character, since a final depth of 0 is not enough: "}{" ends at 0 but
        // drops to -1 on the way.
        balanced = balanced && depth >= 0;
    }
    balanced = balanced && depth == 0;
    // An empty marker switches the scripted failure off. Without that test it would be found in
    // every source.
    const bool scripted =
        !m_FailCompileMarker.empty() && source.find(m_FailCompileMarker) != std::string::npos;
    if (!balanced || scripted)
    {
        // The caller may pass no error. On success the error is left as it was.
        if (error)
            *error = NSErrorInfo{"Compilation failed", balanced ? "scripted failure" : "unbalanced braces"};
        return nullptr;
    }
    ++m_Counts.libraries;
    return std::make_shared<MTLLibrary>(source);
}

MTLRef<MTLRenderPipelineState>
MTLDevice::newRenderPipelineStateWithDescriptor(const MTLRef<MTLRenderPipelineDescriptor>& d,
                                                NSErrorInfo* error)
{
    // The failure is chosen by the fragment function's name. A pipeline without a fragment
    // function is accepted, but one without a vertex function is not.
    const bool scripted = d && d->fragmentFunction && !m_FailPipelineFragment.empty() &&
                          d->fragmentFunction->name() == m_FailPipelineFragment;
    if (!d || !d->vertexFunction || scripted)
    {
        if (error)
            *error = NSErrorInfo{"Pipeline creation failed",
                                 d && d->vertexFunction ? "scripted failure" : "no vertex function"};
        return nullptr;
    }
    ++m_Counts.pipelines;
    return std::make_shared<MTLRenderPipelineState>(*d);
}

MTLRef<MTLDepthStencilState>
MTLDevice::newDepthStencilStateWithDescriptor(const MTLRef<MTLDepthStencilDescriptor>& d)
{
    if (!d)
        return nullptr;
    ++m_Counts.depthStencils;
    return std::make_shared<MTLDepthStencilState>(*d);
}

MTLRef<MTLSamplerState> MTLDevice::newSamplerStateWithDescriptor(const MTLRef<MTLSamplerDescriptor>& d)
{
    if (!d)
        return nullptr;
    ++m_Counts.samplers;
    return std::make_shared<MTLSamplerState>(*d);
}

// The pointer does not own the device: it stays valid while the device is installed or a reference
// from DeviceRef is held. Being untyped, it has to be cast back to MTLDevice*.
void* MTLCreateSystemDefaultDevice()
{
    return State().installed ? State().device.get() : nullptr;
}

namespace MetalStandIn
{
const char* const kFrameworkPath = "/System/Library/Frameworks/Metal.framework";

void Install()
{
    State().installed = true;
    // Each call makes a new device with its own counts, and a pointer to the former one is no
    // longer backed by this state.
    State().device = std::make_shared<MTLDevice>();
    for (const MTLClassObject& c : kClasses)
        NSBundle::registerFrameworkClass(kFrameworkPath, c.name, &c);
    // The framework is announced last, when the device and the classes are in place.
    NSBundle::setFrameworkPresent(kFrameworkPath, true);
}

// Hides the framework first, then drops the lists, the observer and the device. Pending buffers
// are let go without being completed here, so this does not run their handlers.
void Uninstall()
{
    NSBundle::setFrameworkPresent(kFrameworkPath, false);
    std::lock_guard<std::mutex> lock(StandInMutex());
    State().installed = false;
    State().pending.clear();
    State().committed.clear();
    State().observer = nullptr;
    State().device.reset();
}

bool IsInstalled()
{
    return State().installed;
}

MTLDevice* Device()
{
    return State().device.get();
}

MTLRef<MTLDevice> DeviceRef()
{
    return State().device;
}

// Replaces the entry with null to imitate a system that lacks the class; the next Install
// registers it again.
void RemoveClass(const std::string& name)
{
    NSBundle::registerFrameworkClass(kFrameworkPath, name, nullptr);
}

// Returns a copy taken under the lock, so the caller can walk it while buffers are completed.
std::vector<MTLRef<MTLCommandBuffer>> PendingCommandBuffers()
{
    std::lock_guard<std::mutex> lock(StandInMutex());
    return State().pending;
}

// A reference to the live list, without the lock: a commit may move its elements, so copy it
// before committing during a walk.
const std::vector<MTLRef<MTLCommandBuffer>>& CommittedCommandBuffers()
{
    return State().committed;
}

// Clears the history alone; a buffer that is still pending stays so and can be completed later.
void ForgetCommittedCommandBuffers()
{
    std::lock_guard<std::mutex> lock(StandInMutex());
    State().committed.clear();
}

void CompletePendingCommandBuffers()
{
    std::vector<MTLRef<MTLCommandBuffer>> buffers;
    {
        std::lock_guard<std::mutex> lock(StandInMutex());
        // The list is swapped out, so the lock is free while handlers run. A buffer that a handler
        // commits enters the new, empty list and waits for the next call.
        buffers.swap(State().pending);
    }
    CompleteOnOtherThread(std::move(buffers));
}

// Replaces the former observer; an empty function switches observing off. It runs on the
// committing thread, inside commit.
void SetCommitObserver(std::function<void(MTLCommandBuffer&)> observer)
{
    std::lock_guard<std::mutex> lock(StandInMutex());
    State().observer = std::move(observer);
}
} // namespace MetalStandIn
