// The Metal stand-in itself: what it keeps alive, which thread completes,
// what acts on memory (clears, resolves, mipmaps, copies, uploads) and what
// it refuses, how libraries find functions, and the framework's classes.
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Metal/Metal.h"
#include "Platform/QuartzCore/CAMetalLayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace
{
// Brackets each test with Install and Uninstall, so a test that uninstalls midway has to install
// again before it ends.
class MetalStandInTest : public testing::Test
{
protected:
    void SetUp() override { MetalStandIn::Install(); }
    void TearDown() override { MetalStandIn::Uninstall(); }
    MTLDevice& Device() { return *MetalStandIn::Device(); }
    // Without the last argument the texture has level 0 alone, which the test of refused writes
    // relies on.
    MTLRef<MTLTexture> Texture(MTLPixelFormat format, uint64_t w, uint64_t h, bool mipmapped = false)
    {
        return Device().newTextureWithDescriptor(
            MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(format, w, h, mipmapped));
    }
};

TEST_F(MetalStandInTest, TheFrameworkExistsOnlyWhileInstalled)
{
    NSBundle* bundle = NSBundle::bundleWithPath(MetalStandIn::kFrameworkPath);
    ASSERT_NE(bundle, nullptr);
    // The bundle is loaded before its classes are looked up.
    bundle->load();
    EXPECT_NE(bundle->classNamed("MTLRenderPipelineDescriptor"), nullptr);
    EXPECT_EQ(MTLCreateSystemDefaultDevice(), MetalStandIn::Device());
    // Takes away a single class while the framework stays installed, which lets a test act out a
    // system that lacks it.
    MetalStandIn::RemoveClass("MTLRenderPipelineDescriptor");
    EXPECT_EQ(bundle->classNamed("MTLRenderPipelineDescriptor"), nullptr);
    // The bundle pointer from above is not used after this; the path is looked up afresh.
    MetalStandIn::Uninstall();
    EXPECT_EQ(NSBundle::bundleWithPath(MetalStandIn::kFrameworkPath), nullptr);
    EXPECT_EQ(MTLCreateSystemDefaultDevice(), nullptr);
    // Puts back what TearDown expects to remove.
    MetalStandIn::Install();
}

TEST_F(MetalStandInTest, ACommandBufferKeepsWhatItUsesUntilItCompletesOnAnotherThread)
{
    MTLRef<MTLCommandBuffer> buffer = Device().newCommandQueue()->commandBuffer();
    auto pass = std::make_shared<MTLRenderPassDescriptor>();
    auto color = std::make_shared<MTLRenderPassColorAttachmentDescriptor>();
    color->texture = Texture(MTLPixelFormatBGRA8Unorm, 4, 4);
    pass->colorAttachments[0] = color;
    // A weak pointer watches the buffer without keeping it alive, so expired() tells whether
    // anyone else still owns it.
    std::weak_ptr<MTLBuffer> vertices;
    {
        // The block ends the test's own references to the vertex buffer and the encoder. What
        // still holds the vertices afterwards is the command buffer that recorded their use.
        MTLRef<MTLBuffer> b = Device().newBufferWithLength(64, 0);
        vertices = b;
        MTLRef<MTLRenderCommandEncoder> encoder = buffer->renderCommandEncoderWithDescriptor(pass);
        encoder->setVertexBuffer(b, 16, 1);
        encoder->drawPrimitives(MTLPrimitiveTypeTriangle, 0, 3);
        encoder->endEncoding();
    }
    EXPECT_FALSE(vertices.expired());
    std::thread::id completedOn;
    // The handler writes to a local by reference, so it has to run before the test returns. It is
    // added before the commit.
    buffer->addCompletedHandler([&completedOn](MTLCommandBuffer*)
                                { completedOn = std::this_thread::get_id(); });
    buffer->commit();
    EXPECT_EQ(MetalStandIn::PendingCommandBuffers().size(), 1u);
    // The checks below read completedOn without a lock, so they depend on this call returning only
    // after the handler has run.
    MetalStandIn::CompletePendingCommandBuffers();
    EXPECT_EQ(buffer->status(), MTLCommandBufferStatusCompleted);
    // A default thread id stands for no thread. This check shows that the handler ran at all, and
    // the next that it ran elsewhere than on the test's thread.
    EXPECT_NE(completedOn, std::thread::id());
    EXPECT_NE(completedOn, std::this_thread::get_id());
    // The test still holds the command buffer here, so it is completion, not destruction, that
    // lets the vertices go.
    EXPECT_TRUE(vertices.expired());
    // The record stays readable.
    const std::vector<std::string> names = {"renderPass", "setVertexBuffer", "drawPrimitives", "endEncoding"};
    ASSERT_EQ(buffer->commands().size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(buffer->commands()[i].name, names[i]);
    // The record keeps the plain numbers of the call, offset 16 and index 1, and so needs no hold
    // on the buffer itself.
    EXPECT_EQ(buffer->commands()[1].args, (std::vector<double>{16, 1}));
}

TEST_F(MetalStandInTest, ClearsResolvesAndMipmapsActOnMemory)
{
    MTLRef<MTLCommandBuffer> buffer = Device().newCommandQueue()->commandBuffer();
    auto pass = std::make_shared<MTLRenderPassDescriptor>();
    auto color = std::make_shared<MTLRenderPassColorAttachmentDescriptor>();
    color->texture = Texture(MTLPixelFormatBGRA8Unorm, 4, 4);
    color->resolveTexture = Texture(MTLPixelFormatBGRA8Unorm, 4, 4);
    color->loadAction = MTLLoadActionClear;
    // Besides keeping the cleared colour, the pass has to copy it into resolveTexture, which is
    // compared byte for byte below.
    color->storeAction = MTLStoreActionMultisampleResolve;
    color->clearColor = {1, 0.5, 0, 1};
    pass->colorAttachments[0] = color;
    auto depth = std::make_shared<MTLRenderPassDepthAttachmentDescriptor>();
    depth->texture = Texture(MTLPixelFormatDepth32Float, 4, 4);
    depth->loadAction = MTLLoadActionClear;
    depth->clearDepth = 0.25;
    pass->depthAttachment = depth;
    // Nothing is drawn or committed: the clear and the resolve are already visible in memory once
    // encoding has ended.
    buffer->renderCommandEncoderWithDescriptor(pass)->endEncoding();
    // The format stores blue first, so clear colour {1, 0.5, 0} reads back as 0, 128, 255. The
    // middle value is 0.5 * 255 = 127.5, rounded up.
    EXPECT_EQ(color->texture->levelBytes(0)[0], 0);   // blue
    EXPECT_EQ(color->texture->levelBytes(0)[1], 128); // green
    EXPECT_EQ(color->texture->levelBytes(0)[2], 255); // red
    EXPECT_EQ(color->resolveTexture->levelBytes(0), color->texture->levelBytes(0));
    float d = 0;
    // Copies the first texel out as bytes, which avoids reading a float through a byte pointer.
    // The value 0.25 is exact in a float, so it can be compared directly.
    std::memcpy(&d, depth->texture->levelBytes(0).data(), 4);
    EXPECT_EQ(d, 0.25f);

    MTLRef<MTLTexture> chain = Texture(MTLPixelFormatRGBA8Unorm, 4, 2, true);
    // The sizes halve from 4x2 to 2x1 to 1x1, hence three levels.
    ASSERT_EQ(chain->mipmapLevelCount(), 3u);
    // With every byte the same, averaging must give 200 again however the texels are weighted.
    // Level 2 is one texel of four bytes.
    std::fill(chain->levelBytes(0).begin(), chain->levelBytes(0).end(), 200);
    MTLRef<MTLBlitCommandEncoder> blit = buffer->blitCommandEncoder();
    blit->generateMipmapsForTexture(chain);
    blit->endEncoding();
    EXPECT_EQ(chain->levelBytes(2), (std::vector<uint8_t>{200, 200, 200, 200}));
}

// The 16-bit formats clear to their packed pixel, red in the top bits,
// each channel rounded to its steps.
TEST_F(MetalStandInTest, SixteenBitTargetsClearToTheirPackedPixel)
{
    struct Case
    {
        MTLPixelFormat format;
        MTLClearColor colour;
        uint16_t pixel;
    };
    // For B5G6R5, {0.25, 0.5, 0.75} scales to 7.75, 31.5 and 23.25, which round to 8, 32 and 23.
    // Shifted by 11, 5 and 0 bits they add up to 0x4000 + 0x0400 + 0x17 = 0x4417. In A1BGR5 alpha
    // is the lowest bit, so 0.4 rounds to 0 and 0.6 to 1.
    const Case cases[] = {
        {MTLPixelFormatB5G6R5Unorm, {1, 1, 1, 1}, 0xFFFF},
        {MTLPixelFormatB5G6R5Unorm, {1, 0, 0, 0}, 0xF800},
        {MTLPixelFormatB5G6R5Unorm, {0.25, 0.5, 0.75, 1}, 0x4417},
        {MTLPixelFormatABGR4Unorm, {1, 1, 1, 1}, 0xFFFF},
        {MTLPixelFormatABGR4Unorm, {0, 0, 0, 1}, 0x000F},
        {MTLPixelFormatABGR4Unorm, {0.25, 0.5, 0.75, 1}, 0x48BF},
        {MTLPixelFormatA1BGR5Unorm, {1, 1, 1, 1}, 0xFFFF},
        {MTLPixelFormatA1BGR5Unorm, {0, 0, 1, 0}, 0x003E},
        {MTLPixelFormatA1BGR5Unorm, {0, 1, 0, 0.4}, 0x07C0},
        {MTLPixelFormatA1BGR5Unorm, {0, 0, 0, 0.6}, 0x0001},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << int(c.format) << ", pixel 0x" << std::hex << c.pixel);
        MTLRef<MTLCommandBuffer> buffer = Device().newCommandQueue()->commandBuffer();
        auto pass = std::make_shared<MTLRenderPassDescriptor>();
        auto color = std::make_shared<MTLRenderPassColorAttachmentDescriptor>();
        color->texture = Texture(c.format, 3, 2);
        color->loadAction = MTLLoadActionClear;
        color->clearColor = c.colour;
        pass->colorAttachments[0] = color;
        buffer->renderCommandEncoderWithDescriptor(pass)->endEncoding();
        const std::vector<uint8_t>& bytes = color->texture->levelBytes(0);
        // Six pixels of two bytes, with no padding between the rows.
        ASSERT_EQ(bytes.size(), 12u);
        // Each pixel is stored low byte first: 0x4417 lies in memory as 17, 44.
        for (size_t i = 0; i < bytes.size(); i += 2)
            EXPECT_EQ(uint16_t(bytes[i] | (bytes[i + 1] << 8)), c.pixel) << "pixel " << i / 2;
    }
}

TEST_F(MetalStandInTest, TextureWritesOutsideTheLevelAreRefused)
{
    MTLRef<MTLTexture> t = Texture(MTLPixelFormatRGBA8Unorm, 4, 4);
    const std::vector<uint8_t> bytes(64, 9);
    // Reaches column and row 6 of a 4x4 level. The next write names level 1, which this texture
    // does not have.
    t->replaceRegion(MTLRegionMake2D(2, 2, 4, 4), 0, bytes.data(), 16);
    t->replaceRegion(MTLRegionMake2D(0, 0, 4, 4), 1, bytes.data(), 16);
    t->replaceRegion(MTLRegionMake2D(0, 0, 4, 4), 0, bytes.data(), 8); // rows too short
    // Refused writes raise no error; they are counted.
    EXPECT_EQ(t->rejectedWrites(), 3);
    // The same 8 bytes per row that were too short for four texels are exactly enough for two.
    t->replaceRegion(MTLRegionMake2D(1, 1, 2, 2), 0, bytes.data(), 8);
    std::vector<uint8_t> out(4 * 4 * 4);
    t->getBytes(out.data(), 16, MTLRegionMake2D(0, 0, 4, 4), 0);
    // Texel (0, 0) would hold 9 if the short-row write had got through, and (3, 3) if the first
    // had been clipped to the level instead of dropped.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[(1 * 4 + 1) * 4], 9);
    EXPECT_EQ(out[(3 * 4 + 3) * 4], 0);
}

TEST_F(MetalStandInTest, LibrariesFindFunctionsByTheirDeclarations)
{
    NSErrorInfo error;
    MTLRef<MTLLibrary> library = Device().newLibraryWithSource(
        "struct O { float4 p [[position]]; };\nvertex O vmain(uint v [[vertex_id]]) { O o; return o; }\n"
        "fragment half4 fmain() { return half4(1); }\n",
        &error);
    ASSERT_NE(library, nullptr);
    // Function types are 1 for vertex and 2 for fragment; the next test adds 3 for kernel.
    EXPECT_EQ(library->newFunctionWithName("vmain")->functionType(), 1);
    EXPECT_EQ(library->newFunctionWithName("fmain")->functionType(), 2);
    EXPECT_EQ(library->newFunctionWithName("O"), nullptr);
    EXPECT_EQ(Device().newLibraryWithSource("vertex O f( {", &error), nullptr);
    EXPECT_EQ(error.localizedFailureReason, "unbalanced braces");
    // From here on a source containing this word fails to compile, even where the word is inside a
    // comment.
    Device().failCompilesContaining("marker");
    EXPECT_EQ(Device().newLibraryWithSource("/* marker */", &error), nullptr);
    // Three compiles were tried and one succeeded, so failures are not counted.
    EXPECT_EQ(Device().counts().libraries, 1);
}

// What counts as a declaration: the qualifier as a word of its own, a
// return type (namespaces and templates allowed), the name and its
// parameter list, with any blanks between them.
TEST_F(MetalStandInTest, LibrariesTellDeclarationsFromOtherMentionsOfAName)
{
    struct Case
    {
        const char* source;
        const char* name;
        int type; // 0: not found
    };
    // Some rows hold a near miss: "vmain" must not match "vmain2", a return type cannot start with
    // a digit, and "myvertex" or "vertex_id" is no qualifier. When a name is declared twice, the
    // earlier declaration decides the type.
    const Case cases[] = {
        {"kernel void k(uint i [[thread_position_in_grid]]) {}", "k", 3},
        {"vertex metal::float4 v(uint i) {}", "v", 1},
        {"fragment vec<float> f() {}", "f", 2},
        {"vertex\n\tfloat4\n  spaced \t (uint i) {}", "spaced", 1},
        {"vertex float4 vmain2() {}", "vmain", 0},
        {"vertex float4 vmain2() {} fragment half4 vmain() {}", "vmain", 2},
        {"float4 plain() {} void g() { plain(); }", "plain", 0},
        {"vertex float4 noParameters;", "noParameters", 0},
        {"vertex float4(", "float4", 0},
        {"vertex 4x f() {}", "f", 0},
        {"myvertex float4 f() {}", "f", 0},
        {"vertex_id float4 f() {}", "f", 0},
        {"vertex vertex float4 twice() {}", "twice", 1},
        {"fragment half4 first() {} vertex float4 first() {}", "first", 2},
        {"vertex", "vertex", 0},
        {"", "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        NSErrorInfo error;
        MTLRef<MTLLibrary> library = Device().newLibraryWithSource(c.source, &error);
        // Even the empty and cut-off sources give a library. A missing function shows up at the
        // lookup, not at the compile.
        ASSERT_NE(library, nullptr);
        MTLRef<MTLFunction> function = library->newFunctionWithName(c.name);
        if (c.type == 0)
            EXPECT_EQ(function, nullptr);
        else
        {
            // Stops the test before a null function is dereferenced on the next line.
            ASSERT_NE(function, nullptr);
            EXPECT_EQ(function->functionType(), c.type);
        }
    }
}

TEST_F(MetalStandInTest, ScriptedAllocationFailuresComeOneByOne)
{
    // Both ways of making a buffer draw on the same count of failures, so one call of each kind
    // uses up the two and the third succeeds.
    Device().failNextBufferAllocations(2);
    EXPECT_EQ(Device().newBufferWithLength(16, 0), nullptr);
    EXPECT_EQ(Device().newBufferWithBytes("abcd", 4, 0), nullptr);
    MTLRef<MTLBuffer> b = Device().newBufferWithBytes("abcd", 4, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::memcmp(b->contents(), "abcd", 4), 0);
}

TEST_F(MetalStandInTest, ALayerHandsOutDrawablesOfItsSize)
{
    CAMetalLayer layer;
    layer.setBounds(CGRectMake(0, 0, 160, 90));
    // The drawable's size is the bounds times this scale: 160x90 points become 320x180 pixels.
    layer.setContentsScale(2);
    EXPECT_EQ(layer.nextDrawable(), nullptr); // no device yet
    layer.setDevice(MetalStandIn::DeviceRef());
    MTLRef<CAMetalDrawable> drawable = layer.nextDrawable();
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(drawable->texture()->width(), 320u);
    EXPECT_EQ(drawable->texture()->height(), 180u);
    // No pixel format was set on the layer, so this is its default.
    EXPECT_EQ(drawable->texture()->pixelFormat(), uint64_t(MTLPixelFormatBGRA8Unorm));
    layer.setDrawablesAvailable(false);
    EXPECT_EQ(layer.nextDrawable(), nullptr);
    // Three calls asked for a drawable, but the two that returned null are not counted.
    EXPECT_EQ(layer.drawablesHandedOut(), 1);
}
} // namespace
