// The Metal device against the recording stand-in: what it encodes for the
// state it is given (pipeline, depth-stencil, raster, fog), how passes begin
// with clears, how its rings replace buffers of frames in flight, how
// immediate batches split, how uploads choose their levels and stay inside
// their textures, and which rows a read-back reads.
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/Metal/MetalBuffers.h"
#include "Runtime/GfxDevice/PixelImage.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/GfxDevice/TextureStage.h"
#include "Runtime/Platform/AppShellInterface.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// AppShellIsOS81OrLater returns this flag. SetUp sets it back to true before each test, so a test
// that lowers it does not change what the next one sees.
bool g_OS81 = true;
} // namespace

// The shell's Metal functions, as the shell answers them once it selected
// Metal on the stand-in.
void* AppShellGetMetalBundle()
{
    // The shell functions have external linkage, so the anonymous namespace is closed before them
    // and opened again after them. A bundle that was not found is returned as null and is not
    // loaded.
    NSBundle* bundle = NSBundle::bundleWithPath(MetalStandIn::kFrameworkPath);
    if (bundle)
        bundle->load();
    return bundle;
}
void* AppShellGetMetalDevice()
{
    return MetalStandIn::Device();
}
bool AppShellIsOS81OrLater()
{
    return g_OS81;
}

namespace
{
// Being diagonal, this array reads the same by rows or by columns. Tests that care about the
// layout overwrite single elements of a copy.
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float kBlack[4] = {0, 0, 0, 1};

// The state for clears that are drawn as a quad; SetUp registers it with GraphicsHelper. It works
// on the global device, so SetGfxDevice must have run first. The pass number is ignored and the
// result is true for any of them.
bool SetClearPass(int)
{
    GfxDevice& device = GetGfxDevice();
    GfxBlendState blend{};
    blend.srcBlend = blend.srcBlendAlpha = 1;
    // All four channels are written, so the quad replaces the whole pixel, alpha included.
    blend.renderTargetWriteMask = 15;
    device.SetBlendState(device.CreateBlendState(blend), 0);
    device.SetDepthState(device.CreateDepthState(GfxDepthState{}));
    return true;
}

// Factors one and zero with every channel written, which is the one combination the blending test
// expects to leave blending off. SetDrawState uses it when no blend state is passed.
GfxBlendState DefaultBlend()
{
    GfxBlendState b{};
    b.srcBlend = 1;
    b.dstBlend = 0;
    b.srcBlendAlpha = 1;
    b.dstBlendAlpha = 0;
    b.renderTargetWriteMask = 15;
    return b;
}

class MetalDeviceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_OS81 = true;
        MetalStandIn::Install();
        m_Device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
        // A fatal failure here skips the rest of SetUp and the test's body, but gtest still calls
        // TearDown, so TearDown has to cope with a null device.
        ASSERT_NE(m_Device, nullptr);
        // SetClearPass reaches the device through GetGfxDevice, so the global is set before any
        // clear can run.
        SetGfxDevice(m_Device);
        GraphicsHelper::SetClearPassSetter(&SetClearPass);
        m_Color = m_Device->CreateRenderColorSurface(0, 64, 48, 1, 0, 2, 0, 0);
        m_Depth = m_Device->CreateRenderDepthSurface(0, 64, 48, 1, 2, 2, 0);
        m_Device->BeginFrame();
        SetTargets(m_Color, m_Depth);
    }
    void TearDown() override
    {
        GraphicsHelper::SetClearPassSetter(nullptr);
        if (m_Device)
        {
            m_Device->DestroyRenderSurface(m_Color);
            m_Device->DestroyRenderSurface(m_Depth);
        }
        delete m_Device;
        SetGfxDevice(nullptr);
        MetalStandIn::Uninstall();
    }

    // Binds one colour surface and, when depth is not null, a depth surface. Binding alone begins
    // no pass: that waits for the first clear or draw, and the clear tests build on it.
    void SetTargets(RenderSurfaceBase* color, RenderSurfaceBase* depth, int mip = 0)
    {
        RenderSurfaceBase* colors[1] = {color};
        m_Device->SetRenderTargets(1, colors, depth, mip, 0);
    }

    // Sets blend, depth and raster state but no stencil state; a test that wants stencil adds it
    // afterwards. The states reach the encoder only with the next draw, so a test may call this,
    // note CommandCount and then look for the state commands behind that mark.
    void SetDrawState(const GfxBlendState& blend = DefaultBlend())
    {
        m_Device->SetBlendState(m_Device->CreateBlendState(blend), 0);
        GfxDepthState depth{};
        depth.depthWrite = true;
        depth.depthFunc = 4;
        m_Device->SetDepthState(m_Device->CreateDepthState(depth));
        GfxRasterState raster{};
        raster.cullMode = 2;
        m_Device->SetRasterState(m_Device->CreateRasterState(raster));
    }

    // A fixed-function triangle through immediate mode.
    void DrawTriangle()
    {
        // Primitive 0 is triangles, so these three vertices end up as a single drawPrimitives
        // command. Tests count that command to see whether the draw took place.
        m_Device->ImmediateBegin(0);
        m_Device->ImmediateVertex(0, 0, 0);
        m_Device->ImmediateVertex(1, 0, 0);
        m_Device->ImmediateVertex(0, 1, 0);
        m_Device->ImmediateEnd();
    }

    // The device's current command buffer at the moment of the call. A read-back commits the
    // current one, so a command index taken before it means nothing afterwards.
    MTLCommandBuffer& Buffer() { return *m_Device->CurrentCommandBuffer(); }
    // Serves as a mark: note the count, act on the device, then pass the count to NamesFrom to see
    // just what the action encoded.
    size_t CommandCount() { return Buffer().commands().size(); }
    // The names of the commands from index `from` on.
    std::vector<std::string> NamesFrom(size_t from)
    {
        std::vector<std::string> names;
        const auto& commands = Buffer().commands();
        for (size_t i = from; i < commands.size(); ++i)
            names.push_back(commands[i].name);
        return names;
    }
    // Searches backwards through the whole command buffer, so it can return a command from an
    // earlier draw when the latest one encoded none. Tests call InvalidateState first where that
    // would mislead. The pointer leads into the recorded list, so read it before encoding more.
    // Null means there is no such command.
    const MTLRecordedCommand* Last(const std::string& name)
    {
        const auto& commands = Buffer().commands();
        for (auto it = commands.rbegin(); it != commands.rend(); ++it)
            if (it->name == name)
                return &*it;
        return nullptr;
    }
    const MTLRenderPipelineDescriptor* LastPipeline()
    {
        // The recorded object is held by its base type; the command's name is what makes the cast
        // to a pipeline state right.
        const MTLRecordedCommand* c = Last("setRenderPipelineState");
        return c ? &static_cast<MTLRenderPipelineState*>(c->object.get())->descriptor : nullptr;
    }

    GfxDeviceMetal* m_Device = nullptr;
    RenderSurfaceBase* m_Color = nullptr;
    RenderSurfaceBase* m_Depth = nullptr;
};

TEST_F(MetalDeviceTest, BlendingIsOnExactlyWhenTheBlendStateIsNotThePlainOne)
{
    struct Case
    {
        const char* what;
        GfxBlendState blend;
        bool enabled;
    };
    // Its factors are still one and zero, so only the write mask differs from the plain state. The
    // case shows that the mask alone is enough to switch blending on.
    GfxBlendState mask7 = DefaultBlend();
    mask7.renderTargetWriteMask = 7;
    GfxBlendState alpha = DefaultBlend();
    alpha.srcBlend = alpha.srcBlendAlpha = 5;
    alpha.dstBlend = alpha.dstBlendAlpha = 10;
    const Case cases[] = {
        {"one, zero, add, mask 15: off", DefaultBlend(), false},
        {"the same factors with write mask 7: on", mask7, true},
        {"source alpha over one minus source alpha: on", alpha, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Makes the next draw set its pipeline again. Without it LastPipeline could answer with
        // the pipeline of the case before.
        m_Device->InvalidateState();
        SetDrawState(c.blend);
        DrawTriangle();
        const MTLRenderPipelineDescriptor* p = LastPipeline();
        ASSERT_NE(p, nullptr);
        const MTLRenderPipelineColorAttachmentDescriptor& a = p->colorAttachments[0];
        EXPECT_EQ(a.pixelFormat, uint64_t(MTLPixelFormatBGRA8Unorm));
        EXPECT_EQ(a.blendingEnabled, c.enabled);
        // With blending off Metal ignores the factors, so they are compared only when it is on.
        if (c.enabled)
        {
            EXPECT_EQ(a.writeMask, uint64_t(c.blend.renderTargetWriteMask));
            // Maps the device's blend factors, by index, to Metal's numbers. The alpha case has
            // source 5 and destination 10: factors[5] is 4, Metal's source alpha, and factors[10]
            // is 5, one minus source alpha.
            const uint64_t factors[11] = {0, 1, 6, 2, 7, 4, 3, 8, 9, 10, 5};
            EXPECT_EQ(a.sourceRGBBlendFactor, factors[c.blend.srcBlend]);
            EXPECT_EQ(a.destinationRGBBlendFactor, factors[c.blend.dstBlend]);
        }
        // The pipeline has to name the formats of the bound depth target's two attachments, even
        // though these draws set no stencil state.
        EXPECT_EQ(p->depthAttachmentPixelFormat, uint64_t(MTLPixelFormatDepth32Float));
        EXPECT_EQ(p->stencilAttachmentPixelFormat, uint64_t(MTLPixelFormatStencil8));
    }
}

TEST_F(MetalDeviceTest, TheFirstDrawAfterInvalidateStateSetsEverythingAndTheNextSetsNothingAgain)
{
    // This first round creates the pipeline and the state objects. The round after InvalidateState
    // then shows that state is encoded again even when its objects already exist.
    SetDrawState();
    DrawTriangle();
    m_Device->InvalidateState();
    SetDrawState();
    // The mark is taken after SetDrawState, so the names found behind it were encoded by the draw
    // itself.
    size_t from = CommandCount();
    DrawTriangle();
    std::vector<std::string> names = NamesFrom(from);
    const std::vector<std::string> first = {
        "setRenderPipelineState", "setDepthStencilState", "setStencilReferenceValue", "setCullMode",
        "setFrontFacingWinding",  "setDepthBias",         "setTriangleFillMode"};
    for (const std::string& name : first)
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    const MTLRecordedCommand* ref = Last("setStencilReferenceValue");
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->args[0], 4294967295.0); // -1 as unsigned
    // Back-face culling: the winding follows the flags; off is always clockwise.
    EXPECT_EQ(Last("setCullMode")->args[0], 2.0);

    // Nothing is set between the two draws. The second may still bind its own vertex data, so the
    // test rules out the seven state commands by name and asks only that the draw comes last.
    from = CommandCount();
    DrawTriangle();
    names = NamesFrom(from);
    for (const std::string& name : first)
        EXPECT_EQ(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_EQ(names.back(), "drawPrimitives");
}

TEST_F(MetalDeviceTest, StencilFacesAreSwappedOnlyBeforeEightPointOneWithAnInvertedProjection)
{
    struct Case
    {
        const char* what;
        bool os81, invert, swapped;
    };
    const Case cases[] = {
        {"8.1, inverted: as given", true, true, false},
        {"before 8.1, not inverted: as given", false, false, false},
        {"before 8.1, inverted: exchanged", false, true, true},
    };
    // The two faces differ on purpose, since an exchange of equal faces could not be seen. A
    // disabled function shows up as a missing face descriptor, the other one as a descriptor that
    // compares with less.
    GfxStencilState stencil{};
    stencil.stencilEnable = true;
    stencil.writeMask = 0xFF;
    stencil.stencilFuncFront = 0; // disabled
    stencil.stencilFuncBack = 2;  // less
    // The system's version does not change while a device lives: each case
    // uses a stencil state of its own, so no case finds another's cached state.
    uint8_t mask = 0xF0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_OS81 = c.os81;
        // The mask is raised before use, so the three cases read with 0xF1, 0xF2 and 0xF3.
        stencil.readMask = ++mask;
        m_Device->InvalidateState();
        m_Device->SetInvertProjectionMatrix(c.invert);
        SetDrawState();
        m_Device->SetStencilState(m_Device->CreateStencilState(stencil), 3);
        DrawTriangle();
        const MTLRecordedCommand* ds = Last("setDepthStencilState");
        ASSERT_NE(ds, nullptr);
        const MTLDepthStencilDescriptor& d = static_cast<MTLDepthStencilState*>(ds->object.get())->descriptor;
        // When the faces are exchanged, the back face's less function must be found on the
        // descriptor's front face, and the front face must have left the back one empty.
        const MTLRef<MTLStencilDescriptor>& less = c.swapped ? d.frontFaceStencil : d.backFaceStencil;
        const MTLRef<MTLStencilDescriptor>& none = c.swapped ? d.backFaceStencil : d.frontFaceStencil;
        EXPECT_EQ(none, nullptr);
        ASSERT_NE(less, nullptr);
        EXPECT_EQ(less->stencilCompareFunction, 1u); // MTLCompareFunctionLess
        EXPECT_EQ(Last("setStencilReferenceValue")->args[0], 3.0);
    }
    m_Device->SetInvertProjectionMatrix(false);
}

TEST_F(MetalDeviceTest, DepthStencilStatesAreLabelledInTheOrderTheyAreMade)
{
    SetDrawState();
    DrawTriangle();
    // Differs from the state of SetDrawState, so the second draw needs a new object. The numbers
    // in the labels start at zero with each device; an extra draw with another depth state placed
    // before these would shift them.
    GfxDepthState other{};
    other.depthFunc = 8;
    m_Device->SetDepthState(m_Device->CreateDepthState(other));
    DrawTriangle();
    std::vector<std::string> labels;
    for (const MTLRecordedCommand& c : Buffer().commands())
        if (c.name == "setDepthStencilState")
            labels.push_back(static_cast<MTLDepthStencilState*>(c.object.get())->descriptor.label());
    EXPECT_EQ(labels, (std::vector<std::string>{"DepthState_#0", "DepthState_#1"}));
}

TEST_F(MetalDeviceTest, FogValuesThatRepeatShareOneRecord)
{
    GfxFogParams fog{};
    fog.mode = 1;
    fog.color[0] = 0.5f;
    fog.start = 2;
    // Linear fog divides by end minus start, which is zero here. The record must hold zeros for
    // the two linear terms, its third and fourth floats, instead of infinities.
    fog.end = 2; // start = end: no linear terms
    fog.density = 1;
    // Taken before any fog is enabled. The first EnableFog moves on by one record of 32 bytes from
    // here, which the last offset check confirms.
    const uint64_t start = m_Device->FogOffset();
    m_Device->EnableFog(fog);
    const uint64_t first = m_Device->FogOffset();
    // The same values again must not use up a record, so the offset stays where it was.
    m_Device->EnableFog(fog);
    EXPECT_EQ(m_Device->FogOffset(), first);
    float written[4];
    std::memcpy(written, static_cast<uint8_t*>(m_Device->FogBuffer()->contents()) + first, sizeof(written));
    EXPECT_EQ(written[2], 0.0f);
    EXPECT_EQ(written[3], 0.0f);
    // The colour follows as four half floats.
    uint16_t colour[4];
    std::memcpy(colour, static_cast<uint8_t*>(m_Device->FogBuffer()->contents()) + first + 16,
                sizeof(colour));
    // 0x3800 is 0.5 as a half float: the exponent bits hold 14, and with a bias of 15 that gives 2
    // to the power -1. It sits behind the four floats, at byte 16 of the record.
    EXPECT_EQ(std::vector<uint16_t>(colour, colour + 4), (std::vector<uint16_t>{0x3800, 0, 0, 0}));
    fog.color[1] = 0.25f;
    m_Device->EnableFog(fog);
    // A change in one colour channel is enough for a new record. Records are 32 bytes apart, so
    // the 32,768 bytes of the buffer hold 1,024 of them.
    EXPECT_EQ(m_Device->FogOffset(), first + 32);
    EXPECT_EQ(first, start + 32);
    EXPECT_EQ(m_Device->FogBuffer()->label(), "FogConstantBuffer");
    EXPECT_EQ(m_Device->FogBuffer()->length(), 32768u);
}

TEST_F(MetalDeviceTest, TheFogRingDoesNotOverwriteRecordsAFrameInFlightMayRead)
{
    GfxFogParams fog{};
    fog.mode = 2;
    m_Device->SwitchFrame(1);
    const MTLBuffer* before = m_Device->FogBuffer().get();
    // 1,024 changes in frame 1 fill the ring; frame 2 wraps into records
    // frame 1 (not complete) may still read.
    for (int i = 0; i < 1024; ++i)
    {
        // Each density differs from the one before. Equal values would share a record and the ring
        // would not fill.
        fog.density = float(i + 1);
        m_Device->EnableFog(fog);
    }
    EXPECT_EQ(m_Device->FogBuffer().get(), before);
    m_Device->SwitchFrame(2);
    fog.density = 5000;
    m_Device->EnableFog(fog);
    // No frame has been reported complete, so the device takes a new buffer instead of writing
    // over the first record. FogRingWaits counts that replacement once.
    EXPECT_NE(m_Device->FogBuffer().get(), before);
    EXPECT_EQ(m_Device->FogRingWaits(), 1);
}

TEST_F(MetalDeviceTest, MoreFogChangesInOneFrameThanTheRingHoldsKeepTheFramesEarlierRecords)
{
    GfxFogParams fog{};
    fog.mode = 2;
    m_Device->SwitchFrame(1);
    // Every record written, and where: the draws encoded after each change
    // read their buffer at that offset when the frame runs.
    struct Written
    {
        // Holding a reference keeps each buffer alive after the device has moved to another one,
        // so its records can still be read once the loop is done.
        MTLRef<MTLBuffer> buffer;
        uint64_t offset;
        float density;
    };
    std::vector<Written> written;
    for (int i = 0; i < 2500; ++i)
    {
        fog.density = float(i + 1);
        m_Device->EnableFog(fog);
        written.push_back({m_Device->FogBuffer(), m_Device->FogOffset(), fog.density});
    }
    for (const Written& w : written)
    {
        float params[4];
        std::memcpy(params, static_cast<uint8_t*>(w.buffer->contents()) + w.offset, sizeof(params));
        // The first float is the density times this factor; for the second change that is 2 times
        // 1.2011224. The comparison is exact, so the device has to form the same float product.
        ASSERT_EQ(params[0], w.density * 1.2011224f) << "record of change " << w.density;
    }
    // 2,500 changes are 1,024 + 1,024 + 452 records. The ring runs full twice within the frame,
    // and each time a new buffer takes over.
    EXPECT_EQ(m_Device->FogRingWaits(), 2);
}

TEST_F(MetalDeviceTest, AClearRightAfterSettingTargetsIsTheLoadActionAndASecondClearIsAQuad)
{
    // A target of its own, so that setting it is a real change and the next clear finds no pass
    // open.
    RenderSurfaceBase* color = m_Device->CreateRenderColorSurface(0, 16, 16, 1, 0, 2, 0, 0);
    SetTargets(color, m_Depth);
    const float red[4] = {1, 0, 0, 1};
    const size_t passes = Buffer().renderPasses().size();
    m_Device->Clear(kGfxClearColor | kGfxClearDepth, red, 1.0f, 0);
    // The clear begins the pass instead of drawing into one: exactly one pass more, with the
    // cleared attachments marked as such. Stencil was not among the flags, so it keeps its
    // contents and is loaded.
    ASSERT_EQ(Buffer().renderPasses().size(), passes + 1);
    const auto& pass = Buffer().renderPasses().back();
    EXPECT_EQ(pass->colorAttachments[0]->loadAction, MTLLoadActionClear);
    EXPECT_EQ(pass->depthAttachment->loadAction, MTLLoadActionClear);
    EXPECT_EQ(pass->stencilAttachment->loadAction, MTLLoadActionLoad);
    // The clear acted on the texture's memory (BGRA).
    const std::vector<uint8_t>& bytes = static_cast<RenderSurfaceMetal*>(color)->texture->levelBytes(0);
    // The clear colour is red. In BGRA order byte 0 is blue and must be 0, and byte 2 is red and
    // must be 255.
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[2], 255);
    const int drawsBefore = Buffer().countOf("drawIndexedPrimitives") + Buffer().countOf("drawPrimitives");
    // The pass is open now and its load actions are settled, so this clear has to be one draw
    // inside it. Both draw commands are counted together, so the test does not depend on which of
    // them draws the quad.
    m_Device->Clear(kGfxClearColor, kBlack, 1.0f, 0);
    EXPECT_EQ(Buffer().renderPasses().size(), passes + 1);
    EXPECT_EQ(Buffer().countOf("drawIndexedPrimitives") + Buffer().countOf("drawPrimitives"),
              drawsBefore + 1);
    // The fixture's targets are bound again before the surface is destroyed, so the device is not
    // left with a destroyed surface as its target. The other tests that make a target end the same
    // way.
    SetTargets(m_Color, m_Depth);
    m_Device->DestroyRenderSurface(color);
}

TEST_F(MetalDeviceTest, SettingTheSameTargetsChangesNothingAndOthersEndThePass)
{
    SetDrawState();
    DrawTriangle();
    // Read after a draw, so a pass is open. Binding the same targets must neither close it nor
    // count as a change.
    const int changes = m_Device->GetFrameStats().renderTargetChanges;
    const size_t from = CommandCount();
    SetTargets(m_Color, m_Depth);
    EXPECT_EQ(CommandCount(), from);
    EXPECT_EQ(m_Device->PassState(), 1);
    RenderSurfaceBase* other = m_Device->CreateRenderColorSurface(0, 8, 8, 1, 0, 2, 0, 0);
    SetTargets(other, nullptr);
    EXPECT_EQ(m_Device->GetFrameStats().renderTargetChanges, changes + 1);
    // The switch closes the old pass and encodes nothing else. No pass for the new target exists
    // until something clears or draws, hence the pass state 0.
    EXPECT_EQ(NamesFrom(from), std::vector<std::string>{"endEncoding"});
    EXPECT_EQ(m_Device->PassState(), 0);
    SetTargets(m_Color, m_Depth);
    m_Device->DestroyRenderSurface(other);
}

TEST_F(MetalDeviceTest, MipLevelTwoOfA256By128TargetHasA64By32ViewportAndScissor)
{
    RenderSurfaceBase* target = m_Device->CreateRenderColorSurface(0, 256, 128, 1, 0, 2, 0, 0x02);
    // Binding level 2 must shift both sizes by two: 256 >> 2 is 64 and 128 >> 2 is 32.
    SetTargets(target, nullptr, 2);
    int viewport[4], scissor[4];
    m_Device->GetViewport(viewport);
    m_Device->GetScissorRect(scissor);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 32);
    EXPECT_EQ(scissor[2], 64);
    EXPECT_EQ(scissor[3], 32);
    m_Device->SetScissorRect(1, 2, 3, 4);
    // Disabling the scissor has to bring back the size of the bound level, 64 x 32, and neither
    // the 3 x 4 rectangle just set nor the 256 x 128 of level 0.
    m_Device->DisableScissor();
    m_Device->GetScissorRect(scissor);
    EXPECT_EQ(scissor[2], 64);
    EXPECT_EQ(scissor[3], 32);
    SetDrawState();
    DrawTriangle();
    // The loop runs to the end and so keeps the last viewport that was encoded, the one in force
    // for the draw.
    const MTLRecordedCommand* v = nullptr;
    for (const MTLRecordedCommand& c : Buffer().commands())
        if (c.name == "setViewport")
            v = &c;
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->args[2], 64.0);
    EXPECT_EQ(v->args[3], 32.0);
    EXPECT_EQ(Buffer().renderPasses().back()->colorAttachments[0]->level, 2u);
    SetTargets(m_Color, m_Depth);
    m_Device->DestroyRenderSurface(target);
}

TEST_F(MetalDeviceTest, AnAutoMipmappedTargetGetsItsChainWhenItsPassEnds)
{
    RenderSurfaceBase* target = m_Device->CreateRenderColorSurface(0, 32, 32, 1, 0, 2, 0, 0x02 | 0x80);
    SetTargets(target, nullptr);
    // Without this clear no pass would have begun on the target, and there would be none to end
    // when the targets change.
    m_Device->Clear(kGfxClearColor, kBlack, 1, 0);
    SetTargets(m_Color, m_Depth);
    EXPECT_EQ(Buffer().countOf("generateMipmapsForTexture"), 1);
    m_Device->DestroyRenderSurface(target);
}

TEST_F(MetalDeviceTest, RingRecordsOfFramesInFlightGetNewBuffersAndCompletedOnesAreReused)
{
    DynamicMetalVBO& vbo = static_cast<DynamicMetalVBO&>(m_Device->GetDynamicVBO());
    m_Device->SwitchFrame(1);
    // The ring has three records, one for each frame in turn, so frame 4 comes back to the record
    // of frame 1 and frame 7 to that of frame 4. The pointers are kept for comparison only.
    const MTLBuffer* frame1 = vbo.VertexRing().current->buffer.get();
    m_Device->SwitchFrame(2);
    m_Device->SwitchFrame(3);
    // Frame 4 takes frame 1's record; frame 1 has not completed.
    m_Device->SwitchFrame(4);
    void* vertices = nullptr;
    void* indices = nullptr;
    // The buffer is looked at only after a chunk was taken, because taking the chunk is what
    // decides whether the record's buffer can be used or must be replaced.
    ASSERT_TRUE(vbo.GetChunk(1, 3, 3, kDrawIndexedTriangles, &vertices, &indices));
    vbo.ReleaseChunk(3, 3);
    EXPECT_NE(vbo.VertexRing().current->buffer.get(), frame1);
    const MTLBuffer* frame4 = vbo.VertexRing().current->buffer.get();
    // Reports frame 4 as complete. From then on its record can be written again, so frame 7 must
    // find the very same buffer in it.
    m_Device->SetCompletedFrame(4);
    m_Device->SwitchFrame(5);
    m_Device->SwitchFrame(6);
    m_Device->SwitchFrame(7); // frame 4's record again, now complete
    ASSERT_TRUE(vbo.GetChunk(1, 3, 3, kDrawIndexedTriangles, &vertices, &indices));
    vbo.ReleaseChunk(3, 3);
    EXPECT_EQ(vbo.VertexRing().current->buffer.get(), frame4);
}

TEST_F(MetalDeviceTest, AChunkWithoutABufferIsRefusedInsteadOfLent)
{
    DynamicMetalVBO& vbo = static_cast<DynamicMetalVBO&>(m_Device->GetDynamicVBO());
    m_Device->SwitchFrame(1);
    m_Device->SwitchFrame(4); // a record in flight: its next reservation needs a new buffer
    // Set only after the frames were switched, so that the failure falls on the buffer the chunk
    // needs.
    MetalStandIn::Device()->failNextBufferAllocations(1);
    LogCapture log;
    void* vertices = nullptr;
    void* indices = nullptr;
    EXPECT_FALSE(vbo.GetChunk(1, 3, 3, kDrawIndexedTriangles, &vertices, &indices));
    // The pointer started as null and must still be null: a caller that is refused gets nothing it
    // could write to.
    EXPECT_EQ(vertices, nullptr);
    EXPECT_TRUE(log.Contains("could not allocate"));
}

TEST_F(MetalDeviceTest, ImmediateBatchesSplitAtTheFirstPrimitiveBoundaryFrom2044Vertices)
{
    struct Case
    {
        const char* what;
        // The split waits for the first whole primitive from 2,044 vertices on, and happens when
        // the next vertex arrives. For triangles that is 2,046, or 682 times 3; for quads it is
        // 2,044, or 511 times 4. A batch that ends exactly on the boundary is therefore still a
        // single draw.
        int primitive;
        int vertices;
        std::vector<double> drawn; // vertex counts of the draws, in order
    };
    const Case cases[] = {
        {"triangles: the 2,047th vertex draws 2,046", 0, 2047, {2046, 1}},
        {"triangles: 2,046 vertices are one draw", 0, 2046, {2046}},
        {"quads: the 2,045th vertex draws 2,044", 2, 2048, {2044 / 4 * 6, 6}},
    };
    SetDrawState();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const size_t from = CommandCount();
        m_Device->ImmediateBegin(c.primitive);
        for (int i = 0; i < c.vertices; ++i)
            m_Device->ImmediateVertex(float(i % 7), 0, 0);
        if (c.primitive == 0 && c.vertices == 2047)
        {
            // The batch has just restarted with the last vertex.
            EXPECT_EQ(m_Device->ImmediateVertexCount(), 1u);
        }
        m_Device->ImmediateEnd();
        std::vector<double> drawn;
        const auto& commands = Buffer().commands();
        // The two commands keep their count in different places: drawPrimitives has vertices in
        // its third argument, drawIndexedPrimitives has indices in its second.
        for (size_t i = from; i < commands.size(); ++i)
        {
            if (commands[i].name == "drawPrimitives")
                drawn.push_back(commands[i].args[2]);
            else if (commands[i].name == "drawIndexedPrimitives")
                drawn.push_back(commands[i].args[1]);
        }
        EXPECT_EQ(drawn, c.drawn);
    }
}

TEST_F(MetalDeviceTest, ImmediateCoordinatesOfUnitsAboveThreeAreRefused)
{
    LogCapture log;
    // Units 0 to 3 are valid, so 4 is the first one that must be refused.
    m_Device->ImmediateTexCoord(4, 1, 2, 3);
    EXPECT_TRUE(log.Contains("Invalid unit for GL texcoord (got 4 but only 0..3 valid)"));
}

TEST_F(MetalDeviceTest, CustomIndexedDrawsBeyond64000IndicesDrawOnlyWhatWasCopied)
{
    VBO* vbo = m_Device->CreateVBO();
    std::vector<float> positions(3 * 4, 0.0f);
    VertexBufferData data{};
    // One channel of three floats: a stride of 12 bytes, and 48 bytes for the four vertices.
    data.channels[0] = {0, 0, 0, 3};
    data.streams[0].channelMask = 1;
    data.streams[0].stride = 12;
    data.buffer = reinterpret_cast<const uint8_t*>(positions.data());
    data.bufferSize = int(positions.size() * sizeof(float));
    data.vertexCount = 4;
    vbo->UpdateVertexData(data);
    // 66,000 is itself a multiple of three, so the shorter count in the draw can only come from
    // the limit on copied indices. 64,000 holds 21,333 whole triangles, which use 63,999 indices.
    std::vector<uint16_t> indices(66000, 0);
    VertexChannelBindings bindings;
    bindings.Bind(kVertexChannelVertex, 1);
    SetDrawState();
    vbo->DrawCustomIndexed(bindings, indices.data(), int(indices.size()), kPrimitiveTriangles, 0, 4, 4);
    const MTLRecordedCommand* draw = Last("drawIndexedPrimitives");
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->args[1], 63999.0); // whole triangles of the 64,000 copied
    m_Device->DeleteVBO(vbo);
}

TEST_F(MetalDeviceTest, AMeshWhoseBufferCouldNotBeMadeIsNotDrawn)
{
    VBO* vbo = m_Device->CreateVBO();
    float positions[9] = {};
    VertexBufferData data{};
    data.channels[0] = {0, 0, 0, 3};
    data.streams[0].channelMask = 1;
    data.streams[0].stride = 12;
    data.buffer = reinterpret_cast<const uint8_t*>(positions);
    data.bufferSize = sizeof(positions);
    data.vertexCount = 3;
    // Fails one allocation, the next. UpdateVertexData comes first and so meets it, which leaves
    // the mesh with index data but without a vertex buffer.
    MetalStandIn::Device()->failNextBufferAllocations(1);
    LogCapture log;
    vbo->UpdateVertexData(data);
    const uint16_t tri[3] = {0, 1, 2};
    vbo->UpdateIndexData(IndexBufferData{tri, 3});
    VertexChannelBindings bindings;
    bindings.Bind(kVertexChannelVertex, 1);
    SetDrawState();
    // Counted just before the draw, which must add nothing to it and only log why.
    const int draws = Buffer().countOf("drawIndexedPrimitives");
    vbo->DrawVBO(bindings, 0, 3, kPrimitiveTriangles, 0, 3);
    EXPECT_EQ(Buffer().countOf("drawIndexedPrimitives"), draws);
    EXPECT_TRUE(log.Contains("metal: VB or IB is null"));
    m_Device->DeleteVBO(vbo);
}

TEST_F(MetalDeviceTest, UploadsChooseTheirFirstLevelFromTheSkipAndTheMaximumSize)
{
    struct Case
    {
        const char* what;
        int width, height, levels, skip, maxSize;
        uint64_t expectWidth, expectHeight, expectLevels;
    };
    // Dropping a level halves the size and shortens the chain by one: 4096 with 13 levels becomes
    // 2048 with 12. In the second case the requested skip is not followed in full: 32 x 16 with 6
    // levels becomes 16 x 8 with 5. The third has no smaller level to fall back on, so the small
    // replacement texture stands in for it.
    const Case cases[] = {
        {"4096 with 13 levels on a 2048 device: from the second level", 4096, 4096, 13, 0, 2048, 2048, 2048,
         12},
        {"32 x 16, skip 3 of 6: only 1 is skipped", 32, 16, 6, 3, 4096, 16, 8, 5},
        {"one level that is too large: the 1 x 1 fallback", 8192, 8192, 1, 0, 4096, 1, 1, 1},
    };
    // The limit belongs to a global that outlives the fixture, so it is put back after the loop.
    const int savedMax = gGraphicsCaps.maxTextureSize;
    int id = 100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gGraphicsCaps.maxTextureSize = c.maxSize;
        size_t size = 0;
        // Adds up the whole chain, with each side halved but never below 1. For 32 x 16 the levels
        // are 2,048, 512, 128, 32, 8 and 4 bytes, 2,732 together.
        for (int l = 0, w = c.width, h = c.height; l < c.levels;
             ++l, w = std::max(w / 2, 1), h = std::max(h / 2, 1))
            size += size_t(ComputeImageByteSize(w, h, kTexFormatRGBA32));
        std::vector<uint8_t> data(size, 7);
        // A new identifier for each case, so no case uploads into a texture left by another.
        m_Device->UploadTexture2D(++id, 2, data.data(), data.size(), c.width, c.height, kTexFormatRGBA32,
                                  c.levels, 0, c.skip, 0, 0);
        const MetalTextureEntry* e = m_Device->FindTexture(id);
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->texture, nullptr);
        EXPECT_EQ(e->texture->width(), c.expectWidth);
        EXPECT_EQ(e->texture->height(), c.expectHeight);
        EXPECT_EQ(e->texture->mipmapLevelCount(), c.expectLevels);
        // The uploaded bytes are all 7, so these values can only come from the fallback and not
        // from the data.
        if (c.expectWidth == 1)
        {
            // Opaque (R 128, G 128, B 255) from ARGB bytes FF 80 80 FF.
            const std::vector<uint8_t>& px = e->texture->levelBytes(0);
            EXPECT_EQ(px, (std::vector<uint8_t>{0x80, 0x80, 0xFF, 0xFF}));
        }
        m_Device->DeleteTexture(id);
    }
    gGraphicsCaps.maxTextureSize = savedMax;
}

TEST_F(MetalDeviceTest, UploadsStayInsideTheirTextureAndTheirData)
{
    std::vector<uint8_t> small(size_t(ComputeImageByteSize(8, 8, kTexFormatRGBA32)), 1);
    m_Device->UploadTexture2D(7, 2, small.data(), small.size(), 8, 8, kTexFormatRGBA32, 1, 0, 0, 0, 0);
    const MTLTexture* first = m_Device->FindTexture(7)->texture.get();
    // Another size: the texture is replaced, not written past.
    std::vector<uint8_t> large(size_t(ComputeImageByteSize(16, 16, kTexFormatRGBA32)), 2);
    // The same identifier with other sizes. Writing 16 x 16 pixels into the 8 x 8 texture would
    // run past its edge; the count of rejected writes shows that this was not tried.
    m_Device->UploadTexture2D(7, 2, large.data(), large.size(), 16, 16, kTexFormatRGBA32, 1, 0, 0, 0, 0);
    const MTLRef<MTLTexture>& second = m_Device->FindTexture(7)->texture;
    EXPECT_NE(second.get(), first);
    EXPECT_EQ(second->width(), 16u);
    EXPECT_EQ(second->rejectedWrites(), 0);
    // A rectangle outside the texture is refused.
    std::vector<uint8_t> patch(size_t(ComputeImageByteSize(4, 4, kTexFormatRGBA32)), 9);
    // 14 + 4 is 18, beyond the 16 pixels of a side. Pixel (15, 15) lies inside this rectangle, so
    // it would change if the upload were cut to size instead of refused. The next rectangle ends
    // at 12 + 4 = 16, just fits, and does change it.
    m_Device->UploadTextureSubData2D(7, patch.data(), patch.size(), 0, 14, 14, 4, 4, kTexFormatRGBA32, 0);
    EXPECT_EQ(second->levelBytes(0)[(15 * 16 + 15) * 4], 2);
    m_Device->UploadTextureSubData2D(7, patch.data(), patch.size(), 0, 12, 12, 4, 4, kTexFormatRGBA32, 0);
    EXPECT_EQ(second->levelBytes(0)[(15 * 16 + 15) * 4], 9);
    // Data shorter than the levels it claims: only whole levels given are read.
    std::vector<uint8_t> oneLevel(size_t(ComputeImageByteSize(16, 16, kTexFormatRGBA32)), 3);
    // Claims five levels but brings the 1,024 bytes of the first one only. Level 0 must be filled
    // and level 1 left at zero, with nothing read beyond the end of the data.
    m_Device->UploadTexture2D(8, 2, oneLevel.data(), oneLevel.size(), 16, 16, kTexFormatRGBA32, 5, 0, 0, 0,
                              0);
    const MTLRef<MTLTexture>& chain = m_Device->FindTexture(8)->texture;
    EXPECT_EQ(chain->levelBytes(0)[0], 3);
    EXPECT_EQ(chain->levelBytes(1)[0], 0);
    m_Device->DeleteTexture(7);
    m_Device->DeleteTexture(8);
}

TEST_F(MetalDeviceTest, AnRGB24ImageUploadsAsRGBA8AndSRGBWithColourSpaceOne)
{
    std::vector<uint8_t> rgb(size_t(ComputeImageByteSize(8, 8, kTexFormatRGB24)), 200);
    m_Device->UploadTexture2D(9, 2, rgb.data(), rgb.size(), 8, 8, kTexFormatRGB24, 1, 0, 0, 0, 0);
    EXPECT_EQ(m_Device->FindTexture(9)->texture->pixelFormat(), uint64_t(MTLPixelFormatRGBA8Unorm));
    // Metal has no 24-bit pixel format, so the image is widened and a fourth byte is filled in.
    // The source bytes are all 200, so 255 can only be the added alpha.
    EXPECT_EQ(m_Device->FindTexture(9)->texture->levelBytes(0)[3], 255);
    m_Device->UploadTexture2D(10, 2, rgb.data(), rgb.size(), 8, 8, kTexFormatRGB24, 1, 0, 0, 0, 1);
    EXPECT_EQ(m_Device->FindTexture(10)->texture->pixelFormat(), uint64_t(MTLPixelFormatRGBA8Unorm_sRGB));
}

TEST_F(MetalDeviceTest, SamplersFollowTheirSettingsAndAreMadeOnce)
{
    std::vector<uint8_t> px(size_t(ComputeImageByteSize(4, 4, kTexFormatRGBA32)), 1);
    m_Device->UploadTexture2D(11, 2, px.data(), px.size(), 4, 4, kTexFormatRGBA32, 1, 0, 0, 0, 0);
    // Asks for filter 0, wrap 1 and an anisotropy of 20. Metal allows 16 at most, so the sampler
    // has to be made with the value limited to that.
    m_Device->SetTextureParams(11, 2, 0, 1, 20, false, 0, 0);
    // Taken after the settings and before the first binding. The one sampler allowed below
    // therefore belongs to that binding, and binding again must not add another.
    const int before = MetalStandIn::Device()->counts().samplers;
    m_Device->SetTexture(2, 0, 0, 11, 2, 0);
    const MTLRecordedCommand* s = Last("setFragmentSamplerState");
    ASSERT_NE(s, nullptr);
    const MTLSamplerDescriptor& d = static_cast<MTLSamplerState*>(s->object.get())->descriptor;
    EXPECT_EQ(d.minFilter, 0u);
    EXPECT_EQ(d.mipFilter, 1u); // nearest between levels even for point filtering
    EXPECT_EQ(d.sAddressMode, 0u);
    EXPECT_EQ(d.maxAnisotropy, 16u);
    EXPECT_EQ(d.label(), "Sampler_flt0_wrap1");
    // The same identifier again binds nothing; an unknown one binds nothing.
    const size_t from = CommandCount();
    m_Device->SetTexture(2, 0, 0, 11, 2, 0);
    m_Device->SetTexture(2, 1, 1, 999, 2, 0);
    EXPECT_EQ(CommandCount(), from);
    EXPECT_EQ(MetalStandIn::Device()->counts().samplers, before + 1);
    m_Device->DeleteTexture(11);
}

TEST_F(MetalDeviceTest, AReadbackCountsRowsFromTheBottom)
{
    // The rectangle starts 10 rows above the bottom and is 20 high. In a texture whose row 0 is at
    // the top, that is from 200 - 10 - 20 = 170 up to 189.
    RenderSurfaceBase* target = m_Device->CreateRenderColorSurface(0, 100, 200, 1, 0, 2, 7, 0); // RGBA8
    SetTargets(target, nullptr);
    m_Device->Clear(kGfxClearColor, kBlack, 1, 0);
    // Each texture row holds its own number in red.
    MTLTexture& texture = *static_cast<RenderSurfaceMetal*>(target)->texture;
    std::vector<uint8_t>& bytes = texture.levelBytes(0);
    // Written after the clear, which would otherwise wipe the numbers. With 200 rows each number
    // fits into a byte.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 100; ++x)
            bytes[size_t(y * 100 + x) * 4] = uint8_t(y);
    PixelImage image(100, 20, kTexFormatRGBA32);
    ASSERT_TRUE(m_Device->ReadbackImage(image, 0, 10, 100, 20, 0, 0));
    // Rows 170..189 of the texture, the image's bottom row first.
    EXPECT_EQ(image.GetRow(0)[0], 189);
    EXPECT_EQ(image.GetRow(19)[0], 170);
    // The read-back has to end the open pass and commit the buffer, because the pixels exist only
    // after the commands have run. The device must then hold a current command buffer again for
    // what follows.
    EXPECT_EQ(m_Device->PassState(), 0);
    EXPECT_EQ(MetalStandIn::CommittedCommandBuffers().size(), 1u);
    ASSERT_NE(m_Device->CurrentCommandBuffer(), nullptr);
    SetTargets(m_Color, m_Depth);
    m_Device->DestroyRenderSurface(target);
}

// The 16-bit targets (render texture formats 4, 5 and 6: B5G6R5, ABGR4 and
// A1BGR5, red in the top bits) come back as RGBA32 with each channel's bits
// repeated, as the GLES drivers hand them: full stays full, and no channel
// leaks into its neighbour.
struct PackedReadback
{
    int format;
    uint16_t pixel;
    uint8_t rgba[4];
};

// Worked for format 4 and 0x4210: red is 8 of 31 and gives 8 << 3 | 8 >> 2 = 66, green is 16 of 63
// and gives 16 << 2 | 16 >> 4 = 65, blue is 16 of 31 and gives 132. In format 5 each four-bit
// digit is doubled, so 1 becomes 0x11. The single alpha bit of format 6 becomes 0 or 255.
const PackedReadback kPackedReadbacks[] = {
    {4, 0xFFFF, {255, 255, 255, 255}}, {4, 0xF800, {255, 0, 0, 255}},   {4, 0x07E0, {0, 255, 0, 255}},
    {4, 0x001F, {0, 0, 255, 255}},     {4, 0x4210, {66, 65, 132, 255}}, {5, 0xFFFF, {255, 255, 255, 255}},
    {5, 0xF000, {255, 0, 0, 0}},       {5, 0x000F, {0, 0, 0, 255}},     {5, 0x1234, {0x11, 0x22, 0x33, 0x44}},
    {6, 0xFFFF, {255, 255, 255, 255}}, {6, 0x0001, {0, 0, 0, 255}},     {6, 0xF800, {255, 0, 0, 0}},
    {6, 0x07C0, {0, 255, 0, 0}},       {6, 0x003E, {0, 0, 255, 0}},     {6, 0x0000, {0, 0, 0, 0}},
};

TEST_F(MetalDeviceTest, SixteenBitTargetsReadBackWidenedToRGBA32)
{
    for (const PackedReadback& c : kPackedReadbacks)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format << ", pixel 0x" << std::hex << c.pixel);
        // Rows of 7 pixels: 14 bytes, no multiple of 4.
        RenderSurfaceBase* target = m_Device->CreateRenderColorSurface(0, 7, 5, 1, 0, 2, c.format, 0);
        ASSERT_NE(target, nullptr);
        SetTargets(target, nullptr);
        // Cleared first and filled afterwards, so the clear cannot replace the pixels written
        // below.
        m_Device->Clear(kGfxClearColor, kBlack, 1, 0);
        std::vector<uint8_t>& bytes = static_cast<RenderSurfaceMetal*>(target)->texture->levelBytes(0);
        // The size shows that the rows lie close together, so the loop can treat the level as one
        // run of two-byte pixels.
        ASSERT_EQ(bytes.size(), 7u * 5u * 2u);
        for (size_t i = 0; i < bytes.size(); i += 2)
        {
            // Low byte first: 0x4210 is stored as 0x10, 0x42.
            bytes[i] = uint8_t(c.pixel & 0xFF);
            bytes[i + 1] = uint8_t(c.pixel >> 8);
        }
        PixelImage image(5, 3, kTexFormatRGBA32);
        ASSERT_TRUE(m_Device->ReadbackImage(image, 1, 1, 5, 3, 0, 0));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(std::vector<uint8_t>(image.GetRow(y) + x * 4, image.GetRow(y) + x * 4 + 4),
                          std::vector<uint8_t>(c.rgba, c.rgba + 4))
                    << "at " << x << ", " << y;
        SetTargets(m_Color, m_Depth);
        m_Device->DestroyRenderSurface(target);
    }
}

// What a clear of each colour target writes reads back as the colour,
// within the target's steps; a target no readback reads (float, integer)
// is refused with its pixel format named, its image left as it was.
TEST_F(MetalDeviceTest, EachColourTargetReadsBackItsClearOrIsRefused)
{
    struct Case
    {
        int format;
        bool read;
        uint8_t rgba[4];
    };
    // Each colour is rounded to the target's steps and then widened. In format 4, 0.25 of 31 is
    // 7.75, stored as 8 and read as 66; 0.5 of 63 is 31.5, stored as 32 and read as 130. In format
    // 5, 0.75 of 15 is 11.25, stored as 11 and read as 187.
    const Case cases[] = {
        {0, true, {64, 128, 191, 255}},
        {7, true, {64, 128, 191, 255}},
        {4, true, {66, 130, 189, 255}},
        {5, true, {68, 136, 187, 255}},
        {6, true, {66, 132, 189, 255}},
        {11, false, {}},
        {14, false, {}},
        {17, false, {}},
    };
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        RenderSurfaceBase* target = m_Device->CreateRenderColorSurface(0, 8, 8, 1, 0, 2, c.format, 0);
        ASSERT_NE(target, nullptr);
        SetTargets(target, nullptr);
        m_Device->Clear(kGfxClearColor, colour, 1, 0);
        PixelImage image(2, 2, kTexFormatRGBA32);
        // Marks all 16 bytes of the 2 x 2 image, so a refused read-back that still wrote to the
        // image would be noticed.
        std::memset(image.GetRow(0), 7, 16);
        LogCapture log;
        EXPECT_EQ(m_Device->ReadbackImage(image, 3, 3, 2, 2, 0, 0), c.read);
        if (c.read)
            EXPECT_EQ(std::vector<uint8_t>(image.GetRow(1), image.GetRow(1) + 4),
                      std::vector<uint8_t>(c.rgba, c.rgba + 4));
        else
        {
            EXPECT_TRUE(log.Contains("Reading back pixels of a Metal target of pixel format")) << log.Text();
            EXPECT_EQ(image.GetRow(0)[0], 7);
        }
        // Holds after a refusal as well: either way no pass is open and there is a command buffer
        // to go on with.
        EXPECT_EQ(m_Device->PassState(), 0);
        ASSERT_NE(m_Device->CurrentCommandBuffer(), nullptr);
        SetTargets(m_Color, m_Depth);
        m_Device->DestroyRenderSurface(target);
    }
}

TEST_F(MetalDeviceTest, AFrameworkWithoutADescriptorClassMakesNoDevice)
{
    // The fixture's device already exists, so only the second creation below meets the missing
    // class. The log has to name it, since a null device alone does not tell what was lacking.
    MetalStandIn::RemoveClass("MTLVertexAttributeDescriptor");
    LogCapture log;
    EXPECT_EQ(CreateGfxDeviceMetal(), nullptr);
    EXPECT_TRUE(log.Contains("MTLVertexAttributeDescriptor"));
}

TEST_F(MetalDeviceTest, TheSameSceneAgainMakesNoNewStateObjects)
{
    auto frame = [this]
    {
        // Makes each frame bind everything anew. If no objects are created then, it is because the
        // device found the ones it had, not because it left out the binding.
        m_Device->InvalidateState();
        SetDrawState();
        DrawTriangle();
        std::vector<uint8_t> px(size_t(ComputeImageByteSize(4, 4, kTexFormatRGBA32)), 1);
        m_Device->SetTexture(2, 0, 0, 12, 2, 0);
        // A second depth state within the frame, so the device has to keep several objects and not
        // just the latest.
        GfxDepthState other{};
        other.depthFunc = 8;
        m_Device->SetDepthState(m_Device->CreateDepthState(other));
        DrawTriangle();
    };
    std::vector<uint8_t> px(size_t(ComputeImageByteSize(4, 4, kTexFormatRGBA32)), 1);
    m_Device->UploadTexture2D(12, 2, px.data(), px.size(), 4, 4, kTexFormatRGBA32, 1, 0, 0, 0, 0);
    frame();
    // A copy, taken after the first frame has made everything. The reference below reads the live
    // counts and is compared with this copy.
    const MTLObjectCounts after = MetalStandIn::Device()->counts();
    for (int i = 0; i < 3; ++i)
        frame();
    const MTLObjectCounts& now = MetalStandIn::Device()->counts();
    EXPECT_EQ(now.pipelines, after.pipelines);
    EXPECT_EQ(now.depthStencils, after.depthStencils);
    EXPECT_EQ(now.samplers, after.samplers);
    EXPECT_EQ(now.libraries, after.libraries);
    m_Device->DeleteTexture(12);
}
TEST_F(MetalDeviceTest, DrawsWhosePipelineOrProgramsCannotBeMadeAreSkipped)
{
    struct Case
    {
        const char* what;
        bool failCompile;
        const char* message;
    };
    const Case cases[] = {
        {"the pipeline fails: reported once, nothing drawn", false, "Metal: Error creating pipeline state"},
        {"the generated text fails to compile: nothing drawn", true, "Compilation failed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // One failure hits the compilation of the generated text, the other the pipeline made from
        // programs that did compile. Both go by the name of the fragment function.
        if (c.failCompile)
            MetalStandIn::Device()->failCompilesContaining("ffpMtlFShaderMain");
        else
            MetalStandIn::Device()->failPipelinesWithFragment("ffpMtlFShaderMain");
        m_Device->InvalidateState();
        SetDrawState();
        // A key of its own (fog on), so no earlier draw made its programs.
        GfxFogParams fog{};
        // The two cases need different modes as well: with the same one, the second could find
        // programs the first had already compiled, and its compile failure would not come up.
        fog.mode = c.failCompile ? 3 : 2;
        m_Device->EnableFog(fog);
        LogCapture log;
        const int draws = Buffer().countOf("drawPrimitives");
        // Drawn twice, so that the second attempt shows the pipeline error is not reported again
        // for each draw.
        DrawTriangle();
        DrawTriangle();
        EXPECT_EQ(Buffer().countOf("drawPrimitives"), draws);
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        if (!c.failCompile)
        {
            size_t reports = 0;
            for (const CapturedConsoleText& e : log.Entries())
                reports += e.text.find("Error creating pipeline state") != std::string::npos;
            EXPECT_EQ(reports, 1u);
        }
        m_Device->DisableFog();
        MetalStandIn::Device()->failCompilesContaining("");
        MetalStandIn::Device()->failPipelinesWithFragment("");
    }
}

TEST_F(MetalDeviceTest, AnUnknownTexGenModeGivesTheIdentityAndSaysSo)
{
    Vexil::TextureStage stage;
    stage.colorCombiner = stage.alphaCombiner = (1u << 16) | (1u << 24); // texture, replace
    TextureCombiners combiners{1, &stage};
    TexEnvStageSetup setup{};
    // The mode sits from bit 4 upwards: 2 | (7 << 4) is 114, and the device must read 7 out of it.
    setup.flags = uint16_t(2 | (7 << 4));
    std::memcpy(setup.matrix, kIdentity, sizeof(setup.matrix));
    // Makes the given matrix differ from the identity. An identity in the vertex block then proves
    // that the unknown mode replaced it.
    setup.matrix[0] = 3;
    const float colors[1][4] = {{1, 1, 1, 1}};
    SetDrawState();
    m_Device->SetTextureCombinersThreadable(&combiners, &setup, colors);
    EXPECT_EQ(m_Device->Stage(0).texGen, 7);
    LogCapture log;
    DrawTriangle();
    EXPECT_TRUE(log.Contains("Unknown TexGen mode 7")) << log.Text();
    // The draw still takes place. An unknown mode costs the texture matrix, not the triangle.
    EXPECT_EQ(Buffer().countOf("drawPrimitives"), 1);
    // The vertex block's first texture matrix (offset 256) is the identity.
    const MTLRecordedCommand* block = nullptr;
    // Keeps the last buffer bound to vertex slot 0, the one the draw used. Its first argument is
    // the offset of this draw's block within the buffer.
    for (const MTLRecordedCommand& c : Buffer().commands())
        if (c.name == "setVertexBuffer" && c.args[1] == 0.0)
            block = &c;
    ASSERT_NE(block, nullptr);
    const uint8_t* base = static_cast<uint8_t*>(static_cast<MTLBuffer*>(block->object.get())->contents());
    float matrix[16];
    std::memcpy(matrix, base + size_t(block->args[0]) + 256, sizeof(matrix));
    EXPECT_EQ(std::vector<float>(matrix, matrix + 16), std::vector<float>(kIdentity, kIdentity + 16));
}
TEST_F(MetalDeviceTest, MaterialsAndMatricesAreKeptAsTheDeviceOperationsSay)
{
    const float ambient[4] = {0.1f, 0.2f, 0.3f, 0.3f}, diffuse[4] = {0.5f, 0.5f, 0.5f, 0.3f};
    const float specular[4] = {1, 1, 1, 0.2f}, emission[4] = {0, 0, 0, 0};
    struct Case
    {
        float shininess, stored;
    };
    // Shininess is scaled by 128 and held between 0 and 128: 2 would give 256 and is stored as
    // 128, -1 is stored as 0, and 0.5 gives 64.
    for (const Case& c : {Case{2.0f, 128.0f}, Case{-1.0f, 0.0f}, Case{0.5f, 64.0f}})
    {
        // A pass sets its material, then its programs are chosen again.
        m_Device->InvalidateState();
        m_Device->SetMaterial(ambient, diffuse, specular, emission, c.shininess);
        m_Device->SetFixedFunctionLighting(true, false, 0);
        SetDrawState();
        DrawTriangle(); // the material reaches the built-ins with lighting on
        const float* shininess = m_Device->GetBuiltinParamValues().GetVector(
            []
            {
                int index = -1;
                FindBuiltinVectorParam("_glesFrontMaterial.shininess", &index);
                return index;
            }());
        EXPECT_EQ(shininess[0], c.stored) << c.shininess;
    }
    int ambientIndex = -1, diffuseIndex = -1;
    FindBuiltinVectorParam("_glesFrontMaterial.ambient", &ambientIndex);
    FindBuiltinVectorParam("_glesFrontMaterial.diffuse", &diffuseIndex);
    // Ambient and diffuse were both given an alpha of 0.3. Ambient is stored with 1 instead, while
    // diffuse keeps its own.
    EXPECT_EQ(m_Device->GetBuiltinParamValues().GetVector(ambientIndex)[3], 1.0f);
    EXPECT_EQ(m_Device->GetBuiltinParamValues().GetVector(diffuseIndex)[3], 0.3f);
    m_Device->SetFixedFunctionLighting(false, false, 0);

    float world[16];
    std::memcpy(world, kIdentity, sizeof(world));
    // Moves the world matrix away from the identity. Setting the view matrix afterwards must put
    // it back, so callers have to set the view first and the world after it.
    world[12] = 5;
    m_Device->SetWorldMatrix(world);
    m_Device->SetViewMatrix(kIdentity);
    float out[16];
    m_Device->GetWorldMatrix(out);
    EXPECT_EQ(std::vector<float>(out, out + 16), std::vector<float>(kIdentity, kIdentity + 16));
}

TEST_F(MetalDeviceTest, ProjectedTextureCoordinatesAndTexGenQueries)
{
    struct Case
    {
        const char* what;
        int dimension;
        bool identity;
        float row[4]; // the matrix's last row
        bool projected;
    };
    const Case cases[] = {
        {"2D, last row (0, 0, 0, 1): not projected", 2, false, {0, 0, 0, 1}, false},
        {"2D, last row (0, 0, 1, 0): projected", 2, false, {0, 0, 1, 0}, true},
        {"cube: never projected", 4, false, {0, 0, 1, 0}, false},
        {"identity: never projected", 2, true, {0, 0, 1, 0}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        float m[16];
        std::memcpy(m, kIdentity, sizeof(m));
        // Matrices are stored by columns, so the last row is found at elements 3, 7, 11 and 15.
        // With (0, 0, 0, 1) the divisor stays 1 and no projection is needed; (0, 0, 1, 0) makes it
        // depend on the third coordinate.
        m[3] = c.row[0], m[7] = c.row[1], m[11] = c.row[2], m[15] = c.row[3];
        m_Device->SetTextureTransform(0, c.dimension, 0, c.identity, m);
        EXPECT_EQ(m_Device->Stage(0).projected != 0, c.projected);
    }
    // Texgen needs, and none of them while a vertex program is set.
    Vexil::TextureStage stages[2];
    TextureCombiners combiners{2, stages};
    TexEnvStageSetup setups[2] = {};
    setups[0].flags = uint16_t(2 | (3 << 4)); // eye linear: positions
    setups[1].flags = uint16_t(2 | (4 << 4)); // cube reflection: normals
    const float colors[2][4] = {};
    m_Device->SetTextureCombinersThreadable(&combiners, setups, colors);
    EXPECT_TRUE(m_Device->IsPositionRequiredForTexGen(0));
    EXPECT_TRUE(m_Device->IsNormalRequiredForTexGen(1));
    EXPECT_TRUE(m_Device->IsPositionRequiredForAnyTexGen());
    MetalStandIn::Device()->failCompilesContaining("");
    GpuProgramMetal* program = GpuProgramMetal::CreateFromText(
        "metal_vs\nvertex float4 xlatMtlMain(uint v [[vertex_id]]) { return float4(0); }\n");
    // The program goes into slot 1, the stage IsShaderActive is asked about below. The other slots
    // stay null.
    GpuProgram* programs[kShaderStageCount] = {nullptr, program};
    GpuProgramParamTable* tables[kShaderStageCount] = {};
    const uint8_t* values[kShaderStageCount] = {};
    m_Device->SetShadersThreadable(programs, tables, values);
    EXPECT_TRUE(m_Device->IsShaderActive(1));
    // The texgen modes are still set; with a vertex program active they no longer ask for
    // positions or normals.
    EXPECT_FALSE(m_Device->IsPositionRequiredForTexGen(0));
    EXPECT_FALSE(m_Device->IsNormalRequiredForTexGen(1));
    // The program was handed to the device, so the device's state is dropped before the object is
    // deleted.
    m_Device->InvalidateState();
    delete program;
}

TEST_F(MetalDeviceTest, WithCullingOffTheWindingIsAlwaysClockwise)
{
    struct Case
    {
        int cull;
        bool invertFrontFace, invertProjection;
        double winding;
    };
    // With culling on, the winding turns to 1 when exactly one of the two inversions is set. Both
    // together cancel out, as in the last case. With culling off it stays 0 whatever the flags
    // say.
    const Case cases[] = {
        {0, false, false, 0}, {0, true, true, 0},  {2, false, false, 0},
        {2, true, false, 1},  {2, false, true, 1}, {1, true, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.cull << c.invertFrontFace << c.invertProjection);
        m_Device->InvalidateState();
        SetDrawState();
        GfxRasterState raster{};
        raster.cullMode = c.cull;
        // Comes after SetDrawState, which sets cull mode 2 itself and would override the mode of
        // the case.
        m_Device->SetRasterState(m_Device->CreateRasterState(raster));
        m_Device->SetInvertFrontFace(c.invertFrontFace);
        m_Device->SetInvertProjectionMatrix(c.invertProjection);
        DrawTriangle();
        ASSERT_NE(Last("setFrontFacingWinding"), nullptr);
        EXPECT_EQ(Last("setFrontFacingWinding")->args[0], c.winding);
    }
    m_Device->SetInvertFrontFace(false);
    m_Device->SetInvertProjectionMatrix(false);
}
} // namespace
