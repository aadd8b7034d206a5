#pragma once
// Metal as the engine uses it, kept in memory: devices, queues, command
// buffers, encoders, buffers and textures with real storage, and the state
// objects made from descriptors. Encoder calls are recorded with their
// arguments so tests can read what a back end encoded. Load-action clears,
// multisample resolves, blits and mipmap generation act on texture memory;
// draws are only recorded. Descriptor classes are found by name through the
// framework bundle, as on the platform, and the framework exists only once a
// test installs it (MetalStandIn::Install). Objects are shared pointers: a
// strong reference is a shared_ptr, and a command buffer holds what its
// commands use until it has completed. See docs/metal-stand-in.md.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef uint64_t MTLPixelFormat;
enum : uint64_t
{
    MTLPixelFormatInvalid = 0,
    MTLPixelFormatA8Unorm = 1,
    MTLPixelFormatR8Unorm = 10,
    MTLPixelFormatR8Unorm_sRGB = 11,
    MTLPixelFormatR16Unorm = 20,
    MTLPixelFormatR16Float = 25,
    MTLPixelFormatB5G6R5Unorm = 40,
    MTLPixelFormatA1BGR5Unorm = 41,
    MTLPixelFormatABGR4Unorm = 42,
    MTLPixelFormatR32Uint = 53,
    MTLPixelFormatR32Float = 55,
    MTLPixelFormatRG16Float = 65,
    MTLPixelFormatRGBA8Unorm = 70,
    MTLPixelFormatRGBA8Unorm_sRGB = 71,
    MTLPixelFormatBGRA8Unorm = 80,
    MTLPixelFormatBGRA8Unorm_sRGB = 81,
    MTLPixelFormatRGB10A2Unorm = 90,
    MTLPixelFormatRG11B10Float = 92,
    MTLPixelFormatRG32Uint = 103,
    MTLPixelFormatRG32Float = 105,
    MTLPixelFormatRGBA16Float = 115,
    MTLPixelFormatRGBA32Uint = 123,
    MTLPixelFormatRGBA32Float = 125,
    MTLPixelFormatPVRTC_RGB_2BPP = 160,
    MTLPixelFormatPVRTC_RGB_4BPP = 162,
    MTLPixelFormatPVRTC_RGBA_2BPP = 164,
    MTLPixelFormatPVRTC_RGBA_4BPP = 166,
    MTLPixelFormatEAC_R11Unorm = 170,
    MTLPixelFormatEAC_RG11Unorm = 174,
    MTLPixelFormatEAC_RGBA8 = 178,
    MTLPixelFormatETC2_RGB8 = 180,
    MTLPixelFormatETC2_RGB8A1 = 182,
    MTLPixelFormatDepth32Float = 252,
    MTLPixelFormatStencil8 = 253,
};

enum MTLTextureType : uint64_t
{
    MTLTextureType2D = 2,
    MTLTextureTypeCube = 5,
    MTLTextureType3D = 7,
    MTLTextureType2DMultisample = 4,
};
enum MTLLoadAction : uint64_t
{
    MTLLoadActionDontCare = 0,
    MTLLoadActionLoad = 1,
    MTLLoadActionClear = 2,
};
enum MTLStoreAction : uint64_t
{
    MTLStoreActionDontCare = 0,
    MTLStoreActionStore = 1,
    MTLStoreActionMultisampleResolve = 2,
};
enum MTLPrimitiveType : uint64_t
{
    MTLPrimitiveTypePoint = 0,
    MTLPrimitiveTypeLine = 1,
    MTLPrimitiveTypeLineStrip = 2,
    MTLPrimitiveTypeTriangle = 3,
    MTLPrimitiveTypeTriangleStrip = 4,
};
enum MTLIndexType : uint64_t
{
    MTLIndexTypeUInt16 = 0,
    MTLIndexTypeUInt32 = 1,
};
enum MTLCullMode : uint64_t
{
    MTLCullModeNone = 0,
    MTLCullModeFront = 1,
    MTLCullModeBack = 2,
};
enum MTLWinding : uint64_t
{
    MTLWindingClockwise = 0,
    MTLWindingCounterClockwise = 1,
};
enum MTLTriangleFillMode : uint64_t
{
    MTLTriangleFillModeFill = 0,
    MTLTriangleFillModeLines = 1,
};
enum MTLCommandBufferStatus : uint64_t
{
    MTLCommandBufferStatusNotEnqueued = 0,
    MTLCommandBufferStatusCommitted = 2,
    MTLCommandBufferStatusCompleted = 4,
};

struct MTLOrigin
{
    uint64_t x, y, z;
};
struct MTLSize
{
    uint64_t width, height, depth;
};
struct MTLRegion
{
    MTLOrigin origin;
    MTLSize size;
};
inline MTLRegion MTLRegionMake2D(uint64_t x, uint64_t y, uint64_t width, uint64_t height)
{
    return MTLRegion{{x, y, 0}, {width, height, 1}};
}
struct MTLClearColor
{
    double red, green, blue, alpha;
};
struct MTLViewport
{
    double originX, originY, width, height, znear, zfar;
};
struct MTLScissorRect
{
    uint64_t x, y, width, height;
};

// Every object; the label is what setLabel: gave it.
class MTLObject
{
public:
    virtual ~MTLObject() = default;
    const std::string& label() const { return m_Label; }
    void setLabel(const std::string& label) { m_Label = label; }

private:
    std::string m_Label;
};
template <typename T> using MTLRef = std::shared_ptr<T>;

// Bytes per pixel of the uncompressed formats (0 for compressed or unknown).
uint32_t MTLPixelFormatBytesPerPixel(MTLPixelFormat format);

// ---- descriptors -------------------------------------------------------
class MTLTextureDescriptor : public MTLObject
{
public:
    static MTLRef<MTLTextureDescriptor> texture2DDescriptorWithPixelFormat(MTLPixelFormat format,
                                                                           uint64_t width, uint64_t height,
                                                                           bool mipmapped);
    MTLTextureType textureType = MTLTextureType2D;
    MTLPixelFormat pixelFormat = MTLPixelFormatRGBA8Unorm;
    uint64_t width = 1, height = 1, depth = 1;
    uint64_t mipmapLevelCount = 1, sampleCount = 1, arrayLength = 1;
};

class MTLFunction;
struct MTLVertexAttributeDescriptor : MTLObject
{
    uint64_t format = 0, offset = 0, bufferIndex = 0;
};
struct MTLVertexBufferLayoutDescriptor : MTLObject
{
    uint64_t stride = 0, stepFunction = 1, stepRate = 1;
};
class MTLVertexDescriptor : public MTLObject
{
public:
    static MTLRef<MTLVertexDescriptor> vertexDescriptor();
    MTLVertexAttributeDescriptor attributes[31];
    MTLVertexBufferLayoutDescriptor layouts[31];
};

struct MTLRenderPipelineColorAttachmentDescriptor : MTLObject
{
    MTLPixelFormat pixelFormat = 0;
    bool blendingEnabled = false;
    uint64_t rgbBlendOperation = 0, alphaBlendOperation = 0;
    uint64_t sourceRGBBlendFactor = 1, sourceAlphaBlendFactor = 1;
    uint64_t destinationRGBBlendFactor = 0, destinationAlphaBlendFactor = 0;
    uint64_t writeMask = 15;
};
class MTLRenderPipelineDescriptor : public MTLObject
{
public:
    MTLRef<MTLFunction> vertexFunction, fragmentFunction;
    MTLRef<MTLVertexDescriptor> vertexDescriptor;
    MTLRenderPipelineColorAttachmentDescriptor colorAttachments[8];
    MTLPixelFormat depthAttachmentPixelFormat = 0, stencilAttachmentPixelFormat = 0;
    uint64_t sampleCount = 1;
};

struct MTLStencilDescriptor : MTLObject
{
    uint64_t stencilCompareFunction = 7, stencilFailureOperation = 0, depthFailureOperation = 0,
             depthStencilPassOperation = 0;
    uint32_t readMask = 0xFFFFFFFF, writeMask = 0xFFFFFFFF;
};
class MTLDepthStencilDescriptor : public MTLObject
{
public:
    uint64_t depthCompareFunction = 7;
    bool depthWriteEnabled = false;
    MTLRef<MTLStencilDescriptor> frontFaceStencil, backFaceStencil;
};

class MTLSamplerDescriptor : public MTLObject
{
public:
    uint64_t minFilter = 0, magFilter = 0, mipFilter = 0;
    uint64_t sAddressMode = 0, tAddressMode = 0, rAddressMode = 0;
    uint64_t maxAnisotropy = 1;
};

class MTLTexture;
struct MTLRenderPassAttachmentDescriptor : MTLObject
{
    MTLRef<MTLTexture> texture, resolveTexture;
    uint64_t level = 0, slice = 0;
    MTLLoadAction loadAction = MTLLoadActionDontCare;
    MTLStoreAction storeAction = MTLStoreActionDontCare;
};
struct MTLRenderPassColorAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    MTLClearColor clearColor{0, 0, 0, 1};
};
struct MTLRenderPassDepthAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    double clearDepth = 1.0;
};
struct MTLRenderPassStencilAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    uint32_t clearStencil = 0;
};
class MTLRenderPassDescriptor : public MTLObject
{
public:
    // Attachments are set with setObject:atIndexedSubscript: (null = none).
    MTLRef<MTLRenderPassColorAttachmentDescriptor> colorAttachments[8];
    MTLRef<MTLRenderPassDepthAttachmentDescriptor> depthAttachment;
    MTLRef<MTLRenderPassStencilAttachmentDescriptor> stencilAttachment;
};

// ---- resources ---------------------------------------------------------
class MTLBuffer : public MTLObject
{
public:
    explicit MTLBuffer(size_t length) : m_Bytes(length) {}
    void* contents() { return m_Bytes.data(); }
    uint64_t length() const { return m_Bytes.size(); }

private:
    std::vector<uint8_t> m_Bytes;
};

class MTLTexture : public MTLObject
{
public:
    explicit MTLTexture(const MTLTextureDescriptor& descriptor);
    MTLTextureType textureType() const { return m_Type; }
    MTLPixelFormat pixelFormat() const { return m_Format; }
    uint64_t width() const { return m_Width; }
    uint64_t height() const { return m_Height; }
    uint64_t depth() const { return m_Depth; }
    uint64_t mipmapLevelCount() const { return m_Levels; }
    uint64_t sampleCount() const { return m_Samples; }
    uint64_t sliceCount() const { return m_Slices; }

    // Rows outside the level, or bytes past the level, are refused (the
    // call does nothing and counts in rejectedWrites()).
    void replaceRegion(MTLRegion region, uint64_t level, uint64_t slice, const void* bytes,
                       uint64_t bytesPerRow, uint64_t bytesPerImage);
    void replaceRegion(MTLRegion region, uint64_t level, const void* bytes, uint64_t bytesPerRow)
    {
        replaceRegion(region, level, 0, bytes, bytesPerRow, 0);
    }
    void getBytes(void* out, uint64_t bytesPerRow, MTLRegion region, uint64_t level) const;

    // Storage of one level of one slice (or cube face); 3D levels hold
    // their depth images one after another.
    std::vector<uint8_t>& levelBytes(uint64_t level, uint64_t slice = 0);
    const std::vector<uint8_t>& levelBytes(uint64_t level, uint64_t slice = 0) const;
    uint64_t levelWidth(uint64_t level) const;
    uint64_t levelHeight(uint64_t level) const;
    int rejectedWrites() const { return m_Rejected; }

private:
    MTLTextureType m_Type;
    MTLPixelFormat m_Format;
    uint64_t m_Width, m_Height, m_Depth, m_Levels, m_Samples, m_Slices;
    std::vector<std::vector<uint8_t>> m_Storage;
    int m_Rejected = 0;
};

class MTLFunction : public MTLObject
{
public:
    MTLFunction(std::string name, int kind) : m_Name(std::move(name)), m_Kind(kind) {}
    const std::string& name() const { return m_Name; }
    int functionType() const { return m_Kind; } // 1 vertex, 2 fragment, 3 kernel

private:
    std::string m_Name;
    int m_Kind;
};

class MTLLibrary : public MTLObject
{
public:
    explicit MTLLibrary(std::string source) : m_Source(std::move(source)) {}
    // The function whose declaration "vertex|fragment|kernel <type> name("
    // the source holds; null when it has none.
    MTLRef<MTLFunction> newFunctionWithName(const std::string& name);
    const std::string& source() const { return m_Source; }

private:
    std::string m_Source;
};

class MTLRenderPipelineState : public MTLObject
{
public:
    explicit MTLRenderPipelineState(const MTLRenderPipelineDescriptor& d) : descriptor(d) {}
    MTLRenderPipelineDescriptor descriptor;
};
class MTLDepthStencilState : public MTLObject
{
public:
    explicit MTLDepthStencilState(const MTLDepthStencilDescriptor& d) : descriptor(d) {}
    MTLDepthStencilDescriptor descriptor;
};
class MTLSamplerState : public MTLObject
{
public:
    explicit MTLSamplerState(const MTLSamplerDescriptor& d) : descriptor(d) {}
    MTLSamplerDescriptor descriptor;
};

// An error as the creation calls hand it back.
struct NSErrorInfo
{
    std::string localizedDescription, localizedFailureReason;
};

// ---- commands ----------------------------------------------------------
// One recorded encoder call: its selector, its numeric arguments in order
// and the object argument, if any. The record holds the object until its
// command buffer completes; after that only `released` still names it.
struct MTLRecordedCommand
{
    std::string name;
    std::vector<double> args;
    MTLRef<MTLObject> object;
    std::weak_ptr<MTLObject> released;
};

class MTLCommandBuffer;
class MTLCommandEncoder : public MTLObject
{
public:
    explicit MTLCommandEncoder(MTLCommandBuffer* owner) : m_Owner(owner) {}
    void endEncoding();
    bool ended() const { return m_Ended; }

protected:
    void record(const char* name, std::vector<double> args, MTLRef<MTLObject> object = nullptr);
    virtual void onEnd() {}
    MTLCommandBuffer* m_Owner;
    bool m_Ended = false;
};

class MTLRenderCommandEncoder : public MTLCommandEncoder
{
public:
    MTLRenderCommandEncoder(MTLCommandBuffer* owner, const MTLRenderPassDescriptor& pass);
    void setRenderPipelineState(const MTLRef<MTLRenderPipelineState>& state);
    void setDepthStencilState(const MTLRef<MTLDepthStencilState>& state);
    void setStencilReferenceValue(uint32_t value);
    void setCullMode(MTLCullMode mode);
    void setFrontFacingWinding(MTLWinding winding);
    void setDepthBias(float bias, float slopeScale, float clamp);
    void setTriangleFillMode(MTLTriangleFillMode mode);
    void setViewport(MTLViewport viewport);
    void setScissorRect(MTLScissorRect rect);
    void setVertexBuffer(const MTLRef<MTLBuffer>& buffer, uint64_t offset, uint64_t index);
    void setFragmentBuffer(const MTLRef<MTLBuffer>& buffer, uint64_t offset, uint64_t index);
    void setVertexTexture(const MTLRef<MTLTexture>& texture, uint64_t index);
    void setFragmentTexture(const MTLRef<MTLTexture>& texture, uint64_t index);
    void setVertexSamplerState(const MTLRef<MTLSamplerState>& sampler, uint64_t index);
    void setFragmentSamplerState(const MTLRef<MTLSamplerState>& sampler, uint64_t index);
    void drawPrimitives(MTLPrimitiveType type, uint64_t start, uint64_t count);
    void drawIndexedPrimitives(MTLPrimitiveType type, uint64_t indexCount, MTLIndexType indexType,
                               const MTLRef<MTLBuffer>& indexBuffer, uint64_t offset);
    const MTLRenderPassDescriptor& pass() const { return m_Pass; }

private:
    void onEnd() override;
    MTLRenderPassDescriptor m_Pass;
};

class MTLBlitCommandEncoder : public MTLCommandEncoder
{
public:
    using MTLCommandEncoder::MTLCommandEncoder;
    void generateMipmapsForTexture(const MTLRef<MTLTexture>& texture);
    void copyFromTexture(const MTLRef<MTLTexture>& source, uint64_t sourceSlice, uint64_t sourceLevel,
                         MTLOrigin sourceOrigin, MTLSize sourceSize, const MTLRef<MTLTexture>& destination,
                         uint64_t destinationSlice, uint64_t destinationLevel, MTLOrigin destinationOrigin);
};

class CAMetalDrawable;
class MTLCommandBuffer : public MTLObject, public std::enable_shared_from_this<MTLCommandBuffer>
{
public:
    MTLRef<MTLRenderCommandEncoder>
    renderCommandEncoderWithDescriptor(const MTLRef<MTLRenderPassDescriptor>& pass);
    MTLRef<MTLBlitCommandEncoder> blitCommandEncoder();
    void presentDrawable(const MTLRef<CAMetalDrawable>& drawable);
    void addCompletedHandler(std::function<void(MTLCommandBuffer*)> handler);
    void commit();
    // Completes the buffer now (on another thread, as the platform would)
    // when it is committed and not yet complete.
    void waitUntilCompleted();
    MTLCommandBufferStatus status() const { return m_Status; }

    // What was encoded, in order: every encoder's commands, each encoder
    // opened by a "renderPass" or "blitPass" entry and closed by "endEncoding".
    const std::vector<MTLRecordedCommand>& commands() const { return m_Commands; }
    const std::vector<MTLRef<MTLRenderPassDescriptor>>& renderPasses() const { return m_Passes; }
    // The drawables it presents (held until completion) and their count.
    const std::vector<MTLRef<CAMetalDrawable>>& presentedDrawables() const { return m_Presented; }
    int presentedCount() const { return m_PresentedCount; }
    size_t retainedCount() const { return m_Retained.size(); }
    int countOf(const std::string& name) const;

    // The stand-in's own: adds a command and keeps its object alive.
    void recordCommand(MTLRecordedCommand command);
    void retain(MTLRef<MTLObject> object);
    // Runs the completion handlers (the caller picks the thread) and lets go
    // of what the commands used.
    void complete();

private:
    std::vector<MTLRecordedCommand> m_Commands;
    std::vector<MTLRef<MTLRenderPassDescriptor>> m_Passes;
    std::vector<MTLRef<CAMetalDrawable>> m_Presented;
    std::vector<MTLRef<MTLObject>> m_Retained;
    std::vector<MTLRef<MTLCommandEncoder>> m_Encoders;
    std::vector<std::function<void(MTLCommandBuffer*)>> m_Handlers;
    MTLCommandBufferStatus m_Status = MTLCommandBufferStatusNotEnqueued;
    int m_PresentedCount = 0;
};

class MTLCommandQueue : public MTLObject, public std::enable_shared_from_this<MTLCommandQueue>
{
public:
    MTLRef<MTLCommandBuffer> commandBuffer();
};

// Objects a device made, by kind, for tests that check nothing is made in
// the steady state.
struct MTLObjectCounts
{
    int buffers = 0, textures = 0, libraries = 0, functions = 0, pipelines = 0, depthStencils = 0,
        samplers = 0, commandBuffers = 0, commandQueues = 0;
};

class MTLDevice : public MTLObject, public std::enable_shared_from_this<MTLDevice>
{
public:
    const std::string& name() const { return m_Name; }
    MTLRef<MTLCommandQueue> newCommandQueue();
    // Options are ignored (memory is always shared); null when a scripted
    // allocation failure is due.
    MTLRef<MTLBuffer> newBufferWithLength(uint64_t length, uint64_t options);
    MTLRef<MTLBuffer> newBufferWithBytes(const void* bytes, uint64_t length, uint64_t options);
    MTLRef<MTLTexture> newTextureWithDescriptor(const MTLRef<MTLTextureDescriptor>& descriptor);
    // A library of the source; an error (and no library) when its braces do
    // not balance or a scripted compile failure matches the source.
    MTLRef<MTLLibrary> newLibraryWithSource(const std::string& source, NSErrorInfo* error);
    MTLRef<MTLRenderPipelineState>
    newRenderPipelineStateWithDescriptor(const MTLRef<MTLRenderPipelineDescriptor>& descriptor,
                                         NSErrorInfo* error);
    MTLRef<MTLDepthStencilState>
    newDepthStencilStateWithDescriptor(const MTLRef<MTLDepthStencilDescriptor>& descriptor);
    MTLRef<MTLSamplerState> newSamplerStateWithDescriptor(const MTLRef<MTLSamplerDescriptor>& descriptor);

    const MTLObjectCounts& counts() const { return m_Counts; }
    MTLObjectCounts& mutableCounts() { return m_Counts; }

    // Scripted failures: the next n buffer allocations fail; every library
    // whose source contains the marker fails to compile; every pipeline
    // whose fragment function has that name fails.
    void failNextBufferAllocations(int n) { m_FailBuffers = n; }
    void failCompilesContaining(const std::string& marker) { m_FailCompileMarker = marker; }
    void failPipelinesWithFragment(const std::string& name) { m_FailPipelineFragment = name; }

private:
    std::string m_Name = "Velmo Stand-in GPU";
    MTLObjectCounts m_Counts;
    int m_FailBuffers = 0;
    std::string m_FailCompileMarker;
    std::string m_FailPipelineFragment;
};

// The platform's device function: the installed stand-in's device, or null
// (the framework is not on this machine).
void* MTLCreateSystemDefaultDevice();

// A class object of the framework's run-time lookup: its name and how to
// make a new instance.
struct MTLClassObject
{
    const char* name;
    MTLRef<MTLObject> (*make)();
};

namespace MetalStandIn
{
// The bundle path the shell loads the framework from.
extern const char* const kFrameworkPath;
// Makes the framework present: its bundle, its fourteen descriptor classes
// and a system device. Uninstall takes it away again.
void Install();
void Uninstall();
bool IsInstalled();
MTLDevice* Device();
MTLRef<MTLDevice> DeviceRef();
// Takes one descriptor class out of the framework (a system without it).
void RemoveClass(const std::string& name);

// Command buffers committed and not yet completed, oldest first; and every
// command buffer committed since Install (completed or not).
std::vector<MTLRef<MTLCommandBuffer>> PendingCommandBuffers();
const std::vector<MTLRef<MTLCommandBuffer>>& CommittedCommandBuffers();
void ForgetCommittedCommandBuffers();
// Completes every pending buffer on one other thread, in commit order, and
// waits for it.
void CompletePendingCommandBuffers();
// Called on every commit (tests read the frame's state there).
void SetCommitObserver(std::function<void(MTLCommandBuffer&)> observer);
} // namespace MetalStandIn
