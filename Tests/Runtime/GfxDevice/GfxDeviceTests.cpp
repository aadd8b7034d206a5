/*
 * Runs the graphics device layer against recording devices, which note the calls that reach them
 * and the vertex and index bytes of each draw, and compares these with values worked out by hand
 * or recomputed here. Many helpers take no device argument and work on the process-wide current
 * one, so such tests install a device first, through ScopedRecordingDevice or SetGfxDevice, and
 * read the records back from it. The larger tests follow a fixed call order: begin a batch, chunk
 * or skinning pass, add to it, end it, then look at what was drawn. Global state that a test
 * changes by hand, such as capabilities, factories or the current device, is put back at its end.
 */
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/GfxDevice/ComputeBuffer.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Matrices are flat arrays stored column by column, so the translation sits at elements 12, 13 and
// 14. The tests below index into matrices on that basis.
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// State objects are shared: equal descriptions must give back the same pointer, and the creation
// counters rise only when the device has to build a new object.
TEST(GfxDeviceTest, RenderStateObjectsAreMadeOncePerDistinctDescription)
{
    RecordingGfxDevice device;
    GfxBlendState a{};
    a.srcBlend = 5;
    a.dstBlend = 10;
    GfxBlendState b = a;
    GfxBlendState c = a;
    // A single differing field is enough for a separate object: a and b share one and c gets its
    // own, so three requests make two objects.
    c.alphaTest = 4;
    const BlendStateObject* first = device.CreateBlendState(a);
    EXPECT_EQ(device.CreateBlendState(b), first);
    EXPECT_NE(device.CreateBlendState(c), first);
    EXPECT_EQ(device.blendCreated, 2);
    // Read after other states were created, to show that the first object still exists and carries
    // the description it was made from.
    EXPECT_EQ(first->sourceState.dstBlend, 10);

    GfxDepthState d1{}, d2{};
    d2.depthWrite = true;
    device.CreateDepthState(d1);
    device.CreateDepthState(d2);
    // Repeats the first description after a different one came between, so a cache that remembered
    // only the last request would count 3 here.
    device.CreateDepthState(d1);
    EXPECT_EQ(device.depthCreated, 2);
    GfxStencilState s{};
    device.CreateStencilState(s);
    device.CreateStencilState(s);
    EXPECT_EQ(device.stencilCreated, 1);
    GfxRasterState r{};
    // Negative zero equals zero under the comparison operator, so a cache that compared field by
    // field would share one object. The expected count of 2 pins the bytewise key.
    r.slopeScaledDepthBias = -0.0f;
    GfxRasterState r2{};
    device.CreateRasterState(r);
    device.CreateRasterState(r2); // +0 and -0 differ bytewise
    EXPECT_EQ(device.rasterCreated, 2);
}

TEST(GfxDeviceTest, BuiltinValuesAfterViewAndProjection)
{
    ScopedRecordingDevice device;
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    // Light slots are addressed as the first slot's index plus the light number, so the eight
    // position ids have to stay consecutive. Before a light is set, each position starts with x at
    // 1 while the first light's colour starts at 0.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(values.GetVector(kShaderVecLightPosition0 + i)[0], 1.0f);
    EXPECT_EQ(values.GetVector(kShaderVecLightColor0)[0], 0.0f);

    Matrix4x4f view, proj;
    view.SetTranslate(Vector3f(1, 2, 3));
    proj.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    device->SetViewMatrix(view.GetPtr());
    device->SetProjectionMatrix(proj.GetPtr());
    // With column vectors the right-hand matrix applies first, so a point goes through the view
    // and then the projection. Swapping the factors would give a different matrix.
    const Matrix4x4f expectedVP = proj * view;
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(values.GetMatrix(kShaderMatView)[i], view[i]) << i;
        EXPECT_EQ(values.GetMatrix(kShaderMatProj)[i], proj[i]) << i;
        // The product is compared with a small tolerance because it is computed twice, while view
        // and projection above are plain copies and must match exactly.
        EXPECT_FLOAT_EQ(values.GetMatrix(kShaderMatViewProj)[i], expectedVP[i]) << i;
    }
    // A program reading the view-projection by name gets the same values.
    Vexil::PropertySheet sheet;
    int count = 0;
    // The sheet is empty, so the lookup has to fall back to the current device's built-in values.
    // The count comes back as the number of floats, 16 for a 4x4 matrix.
    const float* vp =
        Vexil::PropertySheet::FindMatrix(&sheet, FastPropertyName::FromString("velmo_MatrixVP"), 16, count);
    EXPECT_EQ(count, 16);
    EXPECT_FLOAT_EQ(vp[14], expectedVP[14]);

    Matrix4x4f world;
    world.SetTranslate(Vector3f(0, 0, -5));
    // The entries checked here are 0 for the full object-to-clip product, 1 for view times world,
    // and 3 for the inverse of the world matrix.
    float states[kBuiltinStateMatrixCount][16];
    ComputeBuiltinStateMatrices(world.GetPtr(), view.GetPtr(), proj.GetPtr(), states);
    const Matrix4x4f mvp = proj * view * world;
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(states[0][i], mvp[i]) << i;
    EXPECT_FLOAT_EQ(states[1][14], -2.0f); // modelview translation z: 3 - 5
    EXPECT_FLOAT_EQ(states[3][14], 5.0f);  // world-to-object undoes the translation
}

// Inverting the projection negates its y row, and the flag has to act as a state and not as a
// toggle, or the second identical call would undo the first.
TEST(GfxDeviceTest, InvertProjectionFlipsOnceAndRestores)
{
    RecordingGfxDevice device;
    float proj[16];
    std::memcpy(proj, kIdentity, sizeof(proj));
    // Elements 5 and 13 both lie in the y row (column 1 and column 3). They are given nonzero
    // values so that a change of sign shows.
    proj[5] = 2.0f;
    proj[13] = 0.5f;
    device.SetProjectionMatrix(proj);
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    device.SetInvertProjectionMatrix(true);
    // The repeated call must change nothing: 2 becomes -2 on the first call and stays -2 on this
    // one.
    device.SetInvertProjectionMatrix(true);
    EXPECT_EQ(values.GetMatrix(kShaderMatProj)[5], -2.0f);
    EXPECT_EQ(values.GetMatrix(kShaderMatProj)[13], -0.5f);
    EXPECT_EQ(values.GetVector(kShaderVecProjectionParams)[0], -1.0f);
    device.SetInvertProjectionMatrix(false);
    // Turning the flag off has to bring back the projection as it was set, so no new
    // SetProjectionMatrix call is needed, and the sign in the projection parameters follows.
    EXPECT_EQ(values.GetMatrix(kShaderMatProj)[5], 2.0f);
    EXPECT_EQ(values.GetVector(kShaderVecProjectionParams)[0], 1.0f);
}

TEST(GfxDeviceTest, LightsInViewSpace)
{
    BuiltinShaderParamValues values;
    Matrix4x4f view;
    // The view moves x by 10, which makes it visible whether a light's position picks up the
    // translation.
    view.SetTranslate(Vector3f(10, 0, 0));
    values.SetMatrix(kShaderMatView, view.GetPtr());
    GfxVertexLight light = {};
    light.position[0] = 1.0f;
    light.range = 3.0f;
    light.quadAtten = 0.25f;
    light.type = 1; // directional: no translation, w 0
    SetupLightInViewSpace(values, 2, light);
    // A directional light stores the negated direction: x = 1 becomes -1. Had the translation been
    // applied, the 10 would show up in the value.
    EXPECT_EQ(values.GetVector(kShaderVecLightPosition0 + 2)[0], -1.0f);
    EXPECT_EQ(values.GetVector(kShaderVecLightPosition0 + 2)[3], 0.0f);
    const float* atten = values.GetVector(kShaderVecLightAtten0 + 2);
    // Without a spot cone the first two attenuation values are -1 and 1. The third is the
    // quadratic attenuation as given, and the fourth is the range squared, 3 * 3 = 9.
    EXPECT_EQ(atten[0], -1.0f);
    EXPECT_EQ(atten[1], 1.0f);
    EXPECT_EQ(atten[2], 0.25f);
    EXPECT_EQ(atten[3], 9.0f);
    // The light's own spot direction is all zero here, so the 1 in z is a default filled in for
    // lights that have no cone.
    EXPECT_EQ(values.GetVector(kShaderVecSpotDirection0 + 2)[2], 1.0f);

    light.type = 2; // point
    light.spotAngle = 60.0f;
    light.spotDirection[2] = 1.0f;
    SetupLightInViewSpace(values, 3, light);
    // Type 2 goes through the whole view matrix: 1 + 10 = 11, with w set to 1. The spot direction
    // is rotated and negated, so z = 1 is stored as -1.
    EXPECT_EQ(values.GetVector(kShaderVecLightPosition0 + 3)[0], 11.0f);
    EXPECT_EQ(values.GetVector(kShaderVecLightPosition0 + 3)[3], 1.0f);
    EXPECT_EQ(values.GetVector(kShaderVecSpotDirection0 + 3)[2], -1.0f);
    // The cone is stored as the cosine of half its angle: 60 degrees halves to 30, which is pi /
    // 6, giving about 0.866.
    EXPECT_NEAR(values.GetVector(kShaderVecLightAtten0 + 3)[0], std::cos(3.14159265f / 6.0f), 1e-6f);
}

TEST(GfxDeviceTest, TextureStagesReachTheDevice)
{
    // Overrides the two calls the texture setup ends in, and packs their arguments into integer
    // arrays so that a whole call can be compared at once.
    struct Recording : RecordingGfxDevice
    {
        void SetTexture(int stage, int unit, int, int id, int dimension, float bias) override
        {
            // The bias is scaled by ten to survive the conversion to int: 0.5 is recorded as 5.
            textures.push_back({stage, unit, id, dimension, int(bias * 10)});
        }
        void SetTextureTransform(int unit, int, int texGen, bool identity, const float* m) override
        {
            // Only the first matrix element is kept, scaled by ten, so 2.0 is recorded as 20. The
            // last 0 merely fills the array to five entries.
            transforms.push_back({unit, texGen, identity ? 1 : 0, int(m[0] * 10), 0});
        }
        std::vector<std::array<int, 5>> textures, transforms;
    };
    Recording* device = new Recording();
    // GetGfxDevice returns a reference, so IsGfxDevice is asked first and a null pointer stands
    // for having had no device.
    GfxDevice* previous = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    SetGfxDevice(device);
    TexEnvStageSetup setup = {};
    setup.textureID = 42;
    // The flags pack three things: the texture dimension in the low bits, the texgen mode from bit
    // 4 up (3 here), and the identity mark at 0x100. They come out again below as kTexDimCUBE, 3
    // and 1.
    setup.flags = kTexDimCUBE | (3 << 4) | 0x100;
    setup.mipBias = 0.5f;
    // The matrix is not an identity although the flag says so. The recorded identity value of 1
    // shows that the flag is passed on and not worked out from the matrix.
    setup.matrix[0] = 2.0f;
    ApplyTexEnvToDevice(1, 0, setup);
    ApplyTexEnvToDevice(9, 0, setup); // units past 7 take no transform
    EXPECT_EQ(device->textures.size(), 2u);
    EXPECT_EQ(device->textures[0], (std::array<int, 5>{2, 1, 42, kTexDimCUBE, 5}));
    ASSERT_EQ(device->transforms.size(), 1u);
    EXPECT_EQ(device->transforms[0], (std::array<int, 5>{1, 3, 1, 20, 0}));
    // The previous device goes back in before this one is deleted, so the global pointer does not
    // refer to freed memory in between.
    SetGfxDevice(previous);
    delete device;
}

TEST(GfxDeviceTest, WorldMatrixTypeSetsNormalizationAndWinding)
{
    RecordingGfxDevice device;
    // The one type value carries both results: 6 must select normalization mode 2 and also mark
    // the transform as mirrored, which reverses the winding.
    device.SetWorldMatrixAndType(kIdentity, 6);
    EXPECT_EQ(device.normalization, 2);
    EXPECT_TRUE(device.mirrored);
}

// Ids come from counters that step by one, and textures and compute buffers are checked
// separately.
TEST(GfxDeviceTest, IdCountersAndNativeTextures)
{
    RecordingGfxDevice device;
    const int t1 = device.CreateTextureID();
    EXPECT_EQ(device.CreateTextureID(), t1 + 1);
    EXPECT_GT(t1, 10);
    // An id that has no native texture attached yet answers 0 and does not fail.
    EXPECT_EQ(device.GetNativeTextureID(t1), 0u);
    device.UpdateNativeTexture(t1, 0x100000007);
    // A second update replaces the first, and the stored name is cut to its low 32 bits:
    // 0x100000009 reads back as 9.
    device.UpdateNativeTexture(t1, 0x100000009);
    EXPECT_EQ(device.GetNativeTextureID(t1), 9u);
    const int c1 = device.CreateComputeBufferID();
    EXPECT_EQ(device.CreateComputeBufferID(), c1 + 1);
}

TEST(GfxDeviceTest, SurfaceAndTextureDefaultsOfTheBase)
{
    RecordingGfxDevice device;
    EXPECT_EQ(nullptr, device.GetActiveRenderTexture());
    EXPECT_EQ(0, device.GetDefaultRTFormat());
    EXPECT_EQ(2, device.GetDefaultHDRRTFormat());
    // In the base device, wrapping is the identity on the handle value, while registering a native
    // texture yields 0.
    EXPECT_EQ(intptr_t(1234), device.WrapNativeTexture(1234));
    EXPECT_EQ(0, device.RegisterNativeTexture(11, 5));

    // The flagged form forwards everything but its flags.
    RenderSurfaceBase* color = device.CreateRenderColorSurface(20, 8, 4, 1, 0, 2, 0, 0);
    RenderSurfaceBase* depth = device.CreateRenderDepthSurface(0, 8, 4, 1, 2, 1, 0);
    ASSERT_NE(nullptr, color);
    ASSERT_NE(nullptr, depth);
    // The call passes one colour target, mip level 2 and cube face 3. It has to arrive as exactly
    // one ordinary set call, which the counter below confirms.
    device.SetRenderTargetsWithFlags(1, &color, depth, 2, 3, 0xFFu);
    EXPECT_EQ(1, device.setRenderTargetsCalls);
    EXPECT_EQ(color, device.GetActiveRenderColorSurface(0));
    EXPECT_EQ(depth, device.GetActiveRenderDepthSurface());
    EXPECT_EQ(2, device.activeMipLevel);
    EXPECT_EQ(3, device.activeCubeFace);

    // The no-op hooks leave the targets alone; destruction clears the slot.
    device.ImageEffectTargetHint();
    device.MarkRestoreExpected(color);
    device.CopyDepthBufferInto(depth, depth);
    EXPECT_EQ(color, device.GetActiveRenderColorSurface(0));
    // Destroying takes the caller's pointer by reference and sets it to null. It must also clear
    // the active slot, or the device would go on holding a surface that is gone.
    device.DestroyRenderSurface(color);
    EXPECT_EQ(nullptr, color);
    EXPECT_EQ(nullptr, device.GetActiveRenderColorSurface(0));
    device.DestroyRenderSurface(depth);
    EXPECT_EQ(2, device.destroyedSurfaces);
}

TEST(GfxDeviceTest, CapabilityDefaultsAndExtensionSearch)
{
    GfxCapabilities caps;
    EXPECT_EQ(caps.maxRenderBufferSize, 128);
    EXPECT_TRUE(caps.textureFormatSupported[14]);
    EXPECT_FALSE(caps.textureFormatSupported[15]);
    EXPECT_TRUE(caps.deviceClearRespectsViewport);

    // The names are chosen so that one is the beginning of another. A plain substring search would
    // find GL_OES_texture in this list, but only whole space-separated names may match.
    const char* list = "GL_OES_texture_float GL_OES_texture_float_linear GL_EXT_x";
    EXPECT_TRUE(FindExtensionInString(list, "GL_OES_texture_float"));
    EXPECT_TRUE(FindExtensionInString(list, "GL_OES_texture_float_linear"));
    EXPECT_FALSE(FindExtensionInString(list, "GL_OES_texture"));
    // The search text starts like the last entry but runs past the end of the list, so the
    // comparison must stop at the terminator.
    EXPECT_FALSE(FindExtensionInString(list, "GL_EXT_x GL"));
    // An empty name and a null list both count as not found.
    EXPECT_FALSE(FindExtensionInString(list, ""));
    EXPECT_FALSE(FindExtensionInString(nullptr, "GL_EXT_x"));

    caps.shaderLevel = 30;
    // Sets the other capabilities that deferred lighting depends on, so that in the loop below
    // only the memory size decides.
    caps.hasRenderToTexture = caps.hasRenderTargetStencil = caps.hasTwoSidedStencil = true;
    caps.renderTextureFormatSupported[kRTFormatDepth] = true;
    // The limit is inclusive at 450, and 0 is accepted too, so the rule is more than a single
    // greater-or-equal comparison.
    const std::pair<int, bool> memory[] = {{449, false}, {450, true}, {0, true}};
    for (const auto& m : memory)
    {
        // The same capabilities object is finalized three times. The flag therefore has to be
        // computed afresh on each call, going from false at 449 to true at 450.
        FinalizeGfxCapabilities(caps, m.first);
        EXPECT_EQ(caps.hasDeferredLighting, m.second) << m.first;
    }

    RecordingGfxDevice device;
    // The maximum itself is still allowed; one more in the width is refused.
    EXPECT_TRUE(device.IsRenderTargetSizeSupported(gGraphicsCaps.maxRenderBufferSize, 1));
    EXPECT_FALSE(device.IsRenderTargetSizeSupported(gGraphicsCaps.maxRenderBufferSize + 1, 1));
}

TEST(GfxDeviceTest, NoDeviceForUnknownChoices)
{
    GfxDevice* previous = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    // A failed initialization leaves no current device at all, even if there was one before, which
    // is why the previous pointer is saved first.
    EXPECT_FALSE(InitializeGfxDevice(5));
    EXPECT_FALSE(IsGfxDevice());
    EXPECT_EQ(CreateRenderDevice(4), nullptr);
    // A renderer can only be created once a factory is registered for it. With this one in place,
    // choice 3 succeeds and gives a device that reports OpenGL ES 3.0.
    RegisterGfxDeviceFactory(kGfxRendererOpenGLES30,
                             [] { return static_cast<GfxDevice*>(new RecordingGfxDevice()); });
    EXPECT_TRUE(InitializeGfxDevice(3));
    EXPECT_EQ(GetGfxDevice().GetRenderer(), kGfxRendererOpenGLES30);
    ShutdownGfxDevice();
    // The factory table outlives the test, so the entry is removed again; otherwise later tests
    // could create this renderer without having registered it.
    RegisterGfxDeviceFactory(kGfxRendererOpenGLES30, nullptr);
    SetGfxDevice(previous);
}

TEST(GfxDeviceStatsTest, ScreenParamsAndSavedCounters)
{
    GfxDeviceStats stats;
    EXPECT_EQ(stats.screenBytes, 0xC000);
    // An argument of -1 keeps the current setting. With one sample a pixel takes 12 bytes: 4 for
    // the front buffer plus 8 for colour and depth, so 320 * 480 * 12 = 1843200.
    stats.SetScreenParams(320, 480, -1, -1, -1, -1);
    EXPECT_EQ(stats.screenBytes, 320 * 480 * 12);
    stats.SetScreenParams(320, 480, -1, -1, -1, 4);
    // With four samples the back colour and depth are stored per sample while the front buffer is
    // not: 4 + 4 * 8 = 36 bytes a pixel, 5529600 in total.
    EXPECT_EQ(stats.screenBytes, 320 * 480 * (4 + 4 * 8));
    // A 16-bit depth buffer, four samples: front 4, each sample 4 + 2.
    stats.SetScreenParams(320, 480, -1, -1, 2, -1);
    EXPECT_EQ(stats.depthBytesPerPixel, 2);
    EXPECT_EQ(stats.screenBytes, 320 * 480 * (4 + 4 * 6));

    RecordingGfxDevice device;
    device.GetFrameStats().AddDraw(2, 4, 10);
    device.GetFrameStats().renderTextureBytes = 1000;
    // Saving and restoring brackets draws that should not be counted: the draw of 5 triangles
    // added in between disappears, leaving one draw with 2 triangles.
    device.SaveDrawStats();
    device.GetFrameStats().AddDraw(5, 5, 10);
    device.RestoreDrawStats();
    EXPECT_EQ(device.GetFrameStats().drawCalls, 1);
    EXPECT_EQ(device.GetFrameStats().triangles, 2);
    EXPECT_EQ(device.GetFrameStats().renderTextureBytes, 1000u);
    device.ResetFrameStats();
    EXPECT_EQ(device.GetFrameStats().drawCalls, 0);
    // Render texture bytes describe memory that is still in use, not work done in a frame, so a
    // reset clears the draw counters but leaves this value.
    EXPECT_EQ(device.GetFrameStats().renderTextureBytes, 1000u);
}

// Fills a dynamic chunk with `vertices` positions and sequential indices.
void DrawDynamic(RecordingGfxDevice& device, int mode, int vertices, int indices)
{
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* v = nullptr;
    void* i = nullptr;
    ASSERT_TRUE(vbo.GetChunk(1u << kVertexChannelVertex, vertices, indices, mode, &v, &i));
    float* p = static_cast<float*>(v);
    for (int k = 0; k < vertices * 3; ++k)
        p[k] = float(k);
    // The index pointer can stay null when no indices are requested, so it is tested before
    // writing.
    if (i)
    {
        // The modulo keeps indices within the chunk: with 100 vertices, index 100 wraps round to
        // 0. With no vertices there are also no indices in the cases used, so there is no division
        // by zero.
        for (int k = 0; k < indices; ++k)
            static_cast<uint16_t*>(i)[k] = uint16_t(k % vertices);
    }
    vbo.ReleaseChunk(vertices, indices);
    vbo.DrawChunk(VertexChannelBindings());
}

TEST(DynamicVBOTest, ChunksReuseTheBlocksAcrossFramesAndGrowInSteps)
{
    ScopedRecordingDevice device;
    RecordingDynamicVBO& vbo = device->dynamicVBO;
    EXPECT_EQ(vbo.GetVertexBlockSize(), 8096u);
    EXPECT_EQ(vbo.GetIndexBlockSize(), 4096u);

    const uint8_t* block = nullptr;
    // Each frame needs 100 * 12 = 1200 vertex bytes and 300 * 2 = 600 index bytes, well inside the
    // initial blocks, so neither block should be reallocated. The stats reset stands for the end
    // of a frame.
    for (int frame = 0; frame < 3; ++frame)
    {
        DrawDynamic(*device, kDrawIndexedTriangles, 100, 300);
        if (frame == 0)
            block = vbo.GetVertexBlock();
        EXPECT_EQ(vbo.GetVertexBlock(), block) << frame;
        device->ResetFrameStats();
    }
    EXPECT_EQ(vbo.GetVertexBlockSize(), 8096u);

    // 1000 positions: 12000 bytes, rounded up to 12288.
    DrawDynamic(*device, kDrawIndexedTriangles, 1000, 3000);
    EXPECT_EQ(vbo.GetVertexBlockSize(), 12288u);
    // 3000 indices of 16 bits take 6000 bytes, which round up to 6144.
    EXPECT_EQ(vbo.GetIndexBlockSize(), 6144u);
    DrawDynamic(*device, kDrawIndexedTriangles, 10, 30);
    EXPECT_EQ(vbo.GetVertexBlockSize(), 12288u) << "blocks only grow";
}

// One row of the primitive count table: what goes into the chunk, whether a draw should come out,
// and how many primitives the statistics should show.
struct ChunkCase
{
    int mode;
    int vertices;
    int indices;
    bool drawn;
    // Compared with the triangles counter, which for line and point modes counts lines and points
    // instead.
    int primitives;
};

TEST(DynamicVBOTest, ChunksCountTheirPrimitives)
{
    // The expected counts follow from the mode: 8 quad vertices make 2 quads or 4 triangles, a
    // strip of 5 vertices makes 5 - 2 = 3, 9 indices make 3 triangles, 6 line indices make 3
    // lines, and a strip of 6 indices makes 4 triangles. An indexed mode without indices and a
    // chunk without vertices draw nothing.
    const ChunkCase cases[] = {
        {kDrawQuads, 8, 0, true, 4},
        {kDrawTriangleStrip, 5, 0, true, 3},
        {kDrawIndexedTriangles, 6, 9, true, 3},
        {kDrawIndexedTriangles, 6, 0, false, 0},
        {kDrawIndexedLines, 4, 6, true, 3},
        {kDrawIndexedPoints, 4, 4, true, 4},
        {kDrawIndexedTriangleStrip, 4, 6, true, 4},
        {kDrawQuads, 0, 0, false, 0},
    };
    for (const ChunkCase& c : cases)
    {
        // A new device for each case starts its counters and its draw list empty, so the checks
        // need no differences.
        ScopedRecordingDevice device;
        DrawDynamic(*device, c.mode, c.vertices, c.indices);
        EXPECT_EQ(device->dynamicVBO.draws.size(), c.drawn ? 1u : 0u) << c.mode << " " << c.vertices;
        EXPECT_EQ(device->GetFrameStats().drawCalls, c.drawn ? 1 : 0);
        EXPECT_EQ(device->GetFrameStats().triangles, c.primitives) << c.mode;
        EXPECT_EQ(device->GetFrameStats().vertices, c.drawn ? c.vertices : 0);
    }
}

TEST(ImmediateModeTest, VerticesBecomeOneDraw)
{
    ScopedRecordingDevice device;
    // Mode 2 selects quads, as the recorded render mode confirms below.
    device->ImmediateBegin(2);
    device->ImmediateColor(1, 0, 0, 1);
    for (int i = 0; i < 6; ++i) // one whole quad and two stray vertices
        device->ImmediateVertex(float(i), 0, 0);
    device->ImmediateEnd();
    ASSERT_EQ(device->dynamicVBO.draws.size(), 1u);
    const RecordedDraw& draw = device->dynamicVBO.draws[0];
    EXPECT_EQ(draw.renderMode, kDrawQuads);
    // Vertices that do not complete a primitive are dropped: 6 given, 4 drawn.
    EXPECT_EQ(draw.vertices, 4);
    float x3;
    // An immediate-mode vertex takes 44 bytes, starting with the position, so vertex 3 begins at
    // byte 132. The bytes are copied out because the buffer is a plain byte array with no promise
    // of float alignment.
    std::memcpy(&x3, draw.vertexBytes.data() + 3 * 44, 4);
    EXPECT_EQ(x3, 3.0f);
    uint32_t color;
    // The colour is packed into four bytes at offset 24 of the vertex. It was set once before the
    // loop and applies to the vertices that follow, here giving the bytes 255, 0, 0, 255.
    std::memcpy(&color, draw.vertexBytes.data() + 24, 4);
    EXPECT_EQ(color, 0xFF0000FFu);
    EXPECT_EQ(device->GetFrameStats().triangles, 2);

    // The arguments are the centre, the scale and the shape number. Shape 0 comes out as 6 faces
    // with 4 vertices each, 24 in all.
    device->ImmediateShape(0, 0, 0, 1, 0);
    EXPECT_EQ(device->dynamicVBO.draws.back().vertices, 24);
    EXPECT_EQ(device->dynamicVBO.draws.back().renderMode, kDrawQuads);
    device->ImmediateShape(0, 0, 0, 2, 1);
    const RecordedDraw& sphere = device->dynamicVBO.draws.back();
    // Vertices are not shared between triangles: 36 * 3 = 108.
    EXPECT_EQ(sphere.vertices, 108); // 36 triangles
    EXPECT_EQ(sphere.renderMode, kDrawIndexedTriangles);
    for (int v = 0; v < sphere.vertices; ++v)
    {
        float p[3];
        std::memcpy(p, sphere.vertexBytes.data() + size_t(v) * 44, 12);
        // The sphere is centred at the origin, so each vertex must lie at the shape's own radius
        // times the scale of 2, about 2.5168.
        EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 2 * 1.258408f, 2e-3f) << v;
    }
    LogCapture log;
    // The count is taken before the unknown shape number, to show that it is reported and adds no
    // draw.
    const size_t before = device->dynamicVBO.draws.size();
    device->ImmediateShape(0, 0, 0, 1, 2);
    EXPECT_TRUE(log.Contains("Unknown ImmediateShape"));
    EXPECT_EQ(device->dynamicVBO.draws.size(), before);
}

// Covers both ends of the stack: pushing when it is full and popping when it is empty are
// reported, and neither changes the depth limit nor the matrices in use.
TEST(GraphicsHelperTest, MatrixStacksKeepSixteenEntries)
{
    DeviceMatrixStack stack;
    InitDeviceMatrixStack(stack);
    float m[16];
    std::memcpy(m, kIdentity, sizeof(m));
    LogCapture log;
    // Initialization already leaves one entry on the stack, so 15 pushes fill it to 16 without a
    // message and the next one is refused.
    for (int i = 0; i < 15; ++i)
        PushDeviceMatrices(stack, m);
    EXPECT_TRUE(log.Entries().empty());
    PushDeviceMatrices(stack, m);
    EXPECT_TRUE(log.Contains("Matrix stack full depth reached"));
    EXPECT_EQ(stack.depth, 16);

    ScopedRecordingDevice device;
    Matrix4x4f before;
    before.SetTranslate(Vector3f(1, 2, 3));
    device->SetWorldMatrix(before.GetPtr());
    GLPushMatrix();
    Matrix4x4f changed;
    changed.SetTranslate(Vector3f(7, 7, 7));
    device->SetWorldMatrix(changed.GetPtr());
    GLPopMatrix();
    // Element 12 is the x translation. It reads 1 again, not 7, because the pop hands the saved
    // matrix back to the device.
    EXPECT_EQ(device->world[12], 1.0f);
    log.Clear();
    GLPopMatrix();
    EXPECT_TRUE(log.Contains("Matrix stack empty"));
    EXPECT_EQ(device->world[12], 1.0f) << "the bottom entry holds what the push stored";
}

TEST(GraphicsHelperTest, ClearUsesTheDeviceOrAQuad)
{
    ScopedRecordingDevice device;
    const float color[4] = {0, 0, 0, 1};
    GraphicsHelper::Clear(kGfxClearColor | kGfxClearDepth, color, 1.0f, 0);
    EXPECT_EQ(device->clears.size(), 1u);

    // With this capability off, a device clear would ignore the viewport, so a clear under a small
    // viewport has to be drawn as a quad instead. The caps are global and are restored at the end.
    gGraphicsCaps.deviceClearRespectsViewport = false;
    device->SetViewport(0, 0, 10, 10);
    int appliedPass = -1;
    // The pass setter is a plain function pointer, so the lambda can't capture anything. A static
    // pointer lends it the address of the local variable.
    static int* sPass;
    sPass = &appliedPass;
    GraphicsHelper::SetClearPassSetter(
        [](int pass)
        {
            *sPass = pass;
            return true;
        });
    GraphicsHelper::Clear(kGfxClearAll, color, 1.0f, 0);
    // Still one device clear, the one from before: the second request took the quad path, with
    // pass 7 for clearing everything.
    EXPECT_EQ(device->clears.size(), 1u);
    EXPECT_EQ(appliedPass, 7);
    ASSERT_EQ(device->dynamicVBO.draws.size(), 1u);
    EXPECT_EQ(device->dynamicVBO.draws[0].renderMode, kDrawQuads);
    EXPECT_EQ(device->world[0], 1.0f);
    // Removes the callback, which would otherwise go on writing through a pointer to a local
    // variable that no longer exists.
    GraphicsHelper::SetClearPassSetter(nullptr);
    gGraphicsCaps.deviceClearRespectsViewport = true;
}

TEST(GraphicsHelperTest, FixedFunctionValuesResolveFromTheSheet)
{
    ScopedRecordingDevice device;
    Vexil::PropertySheet sheet;
    const FastPropertyName cutoff = FastPropertyName::FromString("_GhCutoff");
    const FastPropertyName tint = FastPropertyName::FromString("_GhTint");
    sheet.SetFloat(cutoff, 0.4f);
    sheet.SetVectorXYZW(tint, 0.1f, 0.2f, 0.3f, 0.4f);
    GfxBlendState desc{};
    const BlendStateObject* state = device->CreateBlendState(desc);
    // A value carries a literal and a property index. With a valid index the sheet wins, so 0.4
    // replaces 0.9; with -1 the literal is used.
    GraphicsHelper::SetBlendState(state, ShaderFloatValue{0.9f, cutoff.index}, &sheet);
    EXPECT_EQ(device->alphaRef, 0.4f);
    GraphicsHelper::SetBlendState(state, ShaderFloatValue{0.9f, -1}, &sheet);
    EXPECT_EQ(device->alphaRef, 0.9f);

    // Each component resolves by itself: green has no property and stays 0.5, while blue names the
    // cutoff and becomes 0.4 instead of 0.25. The last member is a property for the whole vector,
    // unset at first.
    ShaderColorValue color = {{{1, -1}, {0.5f, -1}, {0.25f, cutoff.index}, {1, -1}}, -1};
    GraphicsHelper::SetColor(color, &sheet);
    EXPECT_EQ(device->color[1], 0.5f);
    EXPECT_EQ(device->color[2], 0.4f);
    // Once the whole-vector property is set, it takes precedence over the components: red becomes
    // 0.1 from the tint and not its literal 1.
    color.vectorPropertyID = tint.index;
    GraphicsHelper::SetColor(color, &sheet);
    EXPECT_EQ(device->color[0], 0.1f);
}

// No row yields a program. The table separates the reasons: text for another renderer is
// unsupported and stays silent, text that is supported but can't be recognized leaves one error,
// and the bare error marker and the null renderer give no program and no error.
TEST(GpuProgramTest, ProgramTextsByRenderer)
{
    struct Case
    {
        int renderer;
        const char* text;
        bool supported;
        const char* error;
    };
    // Unrecognized text is quoted by its first ten characters followed by dots, so !!errorMore is
    // shown as !!errorMor. Only the exact marker !!error is exempt from the message.
    const Case cases[] = {
        {kGfxRendererOpenGLES20, "!!GLES3 void main(){}", false, nullptr},
        {kGfxRendererOpenGLES30, "!!GLES void main(){}", false, nullptr},
        {kGfxRendererOpenGLES30, "!!ARBvp1.0", false, nullptr},
        {kGfxRendererOpenGLES30, "", true, "Empty program string"},
        {kGfxRendererOpenGLES30, "!!errorMore", true, "Unrecognized program string: !!errorMor ..."},
        {kGfxRendererOpenGLES30, "!!error", true, nullptr},
        {kGfxRendererNull, "!!GLES3", true, nullptr},
    };
    for (const Case& c : cases)
    {
        // The verdict depends on the renderer of the current device, so each row installs a device
        // of its own kind.
        ScopedRecordingDevice device(c.renderer);
        EXPECT_EQ(IsGpuProgramSourceSupported(c.text), c.supported) << c.text;
        ShaderErrors errors;
        GpuProgramCreateContext context;
        context.errors = &errors;
        EXPECT_EQ(device->CreateGpuProgram(c.text, context), nullptr) << c.text;
        if (c.error)
        {
            ASSERT_EQ(errors.GetErrors().size(), 1u) << c.text;
            EXPECT_EQ(errors.GetErrors().begin()->message, c.error);
            // Line -1 says that the message belongs to no particular source line.
            EXPECT_EQ(errors.GetErrors().begin()->line, -1);
        }
        else
        {
            EXPECT_TRUE(errors.IsEmpty()) << c.text;
        }
    }
}

// Follows a parameter table from registration to the byte stream it writes. The stream holds the
// values first, then textures, then buffers, and its reader has to step through it with exactly
// the same sizes.
TEST(GpuProgramTest, ParameterTablesMatchValuesToTheirNames)
{
    ScopedRecordingDevice device;
    GpuProgramParamTable table;
    UsedPropertySet used;
    // Some built-in names get a slot of their own instead of a place in the stream. The scale and
    // the matrix below therefore leave the size of the values at 0.
    table.AddVectorParam(0, kShaderParamFloat, 4, "velmo_Scale", -1, &used);
    EXPECT_EQ(table.GetValuesSize(), 0);
    EXPECT_EQ(table.GetScaleSlot().location, 0);
    table.AddMatrixParam(4, kShaderParamFloat, "glstate_matrix_mvp", 4, 4, -1, &used);
    EXPECT_EQ(table.GetValuesSize(), 0);
    EXPECT_EQ(table.GetStateMatrixSlots()[0].location, 4);

    table.AddVectorParam(8, kShaderParamFloat, 4, "_PtColor", -1, &used);
    table.AddVectorParam(9, kShaderParamFloat, 1, "_PtCutoff", -1, &used);
    table.AddMatrixParam(10, kShaderParamFloat, "_PtMatrix", 4, 4, -1, &used);
    table.AddVectorParam(14, kShaderParamFloat, 4, "_Time", -1, &used);
    table.AddTextureParam(0, 0, "_PtTex", kTexDim2D, &used);
    table.AddBufferParam(0, "_PtBuffer", &used);
    EXPECT_EQ(table.GetState(), GpuProgramParamTable::kDirty);
    // The sizes are 16 bytes for each of three vectors, 68 for the matrix (a 4-byte count and 16
    // floats), 88 for the texture setup and 8 for the buffer handle, 212 in total. The
    // one-component cutoff still takes a full 16 bytes.
    EXPECT_EQ(table.GetValuesSize(), 16 * 3 + 68 + 88 + 8);
    EXPECT_EQ(used.ids.size(), 5u) << "the built-in _Time is not a material property";
    // 196 bytes: the same sum without the 16 for the built-in _Time.
    EXPECT_EQ(used.bytes, 16 + 16 + 68 + 88 + 8);

    Vexil::PropertySheet sheet;
    sheet.SetVectorXYZW(FastPropertyName::FromString("_PtColor"), 1, 2, 3, 4);
    sheet.SetFloat(FastPropertyName::FromString("_PtCutoff"), 0.5f);
    float m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = float(i + 100);
    sheet.SetArray(FastPropertyName::FromString("_PtMatrix"), 16, m);
    sheet.SetBuffer(FastPropertyName::FromString("_PtBuffer"), 77);
    // Vector 63 is the built-in that _Time reads from: its first two values, 9 and 8, are expected
    // in the stream below.
    device->GetBuiltinParamValues().SetVector(63, 9, 8, 7, 6);

    // The fill pattern makes bytes that PrepareValues failed to write stand out, as a zeroed
    // buffer would hide them.
    std::vector<uint8_t> stream(size_t(table.GetValuesSize()), 0xAB);
    uint8_t* end = table.PrepareValues(&sheet, stream.data());
    EXPECT_EQ(end - stream.data(), table.GetValuesSize());
    EXPECT_EQ(table.GetState(), GpuProgramParamTable::kReady);

    // Parameters are written in name-id order.
    struct Expect
    {
        const char* name;
        float first;
        float second;
    };
    // The zeros for the matrix are not used: its branch below checks the element count and the
    // first float instead.
    std::vector<Expect> order = {
        {"_PtColor", 1, 2}, {"_PtCutoff", 0.5f, 0}, {"_PtMatrix", 0, 0}, {"_Time", 9, 8}};
    // Name ids are handed out at run time, so the order can't be written down in advance. The
    // expected list is sorted by the same ids that the table uses.
    std::sort(
        order.begin(), order.end(),
        [](const Expect& a, const Expect& b)
        { return FastPropertyName::FromString(a.name).index < FastPropertyName::FromString(b.name).index; });
    const uint8_t* at = stream.data();
    for (const Expect& e : order)
    {
        const ValueParameter* p = table.FindParam(FastPropertyName::FromString(e.name).index, nullptr);
        ASSERT_NE(p, nullptr) << e.name;
        // One row means a vector, which sits in the stream without a header. A matrix starts with
        // its element count, so its first float is 4 bytes further on.
        if (p->rows == 1)
        {
            float v[4];
            std::memcpy(v, at, sizeof(v));
            EXPECT_EQ(v[0], e.first) << e.name;
            EXPECT_EQ(v[1], e.second) << e.name;
            at += 16;
        }
        else
        {
            int count;
            std::memcpy(&count, at, 4);
            EXPECT_EQ(count, 16);
            float v0;
            std::memcpy(&v0, at + 4, 4);
            EXPECT_EQ(v0, 100.0f);
            at += 68;
        }
    }
    TexEnvStageSetup setup;
    // Copied out rather than cast, since the preceding sizes give no alignment: this record starts
    // at byte 48 + 68 = 116 and the 8-byte handle at 204.
    std::memcpy(&setup, at, sizeof(setup));
    EXPECT_EQ(setup.unit, 0);
    at += 88;
    int64_t handle;
    std::memcpy(&handle, at, 8);
    EXPECT_EQ(handle, 77);
    EXPECT_EQ(table.FindParam(FastPropertyName::FromString("_PtAbsent").index, nullptr), nullptr);
    EXPECT_NE(table.FindTextureParam(FastPropertyName::FromString("_PtTex").index, kTexDim2D), nullptr);
    // A texture parameter is found only if its dimension matches as well as its name.
    EXPECT_EQ(table.FindTextureParam(FastPropertyName::FromString("_PtTex").index, kTexDimCUBE), nullptr);
}

TEST(VertexBuffersTest, ChannelBindingsTrackDirectness)
{
    VertexChannelBindings b;
    b.Bind(kVertexChannelNormal, 3);
    b.Bind(kVertexChannelVertex, 1);
    EXPECT_TRUE(b.isDirect);
    // Target 8 makes the bindings indirect. Once that target is unbound, the remaining two decide
    // again and the bindings are direct.
    b.Bind(kVertexChannelTangent, 8);
    EXPECT_FALSE(b.isDirect);
    b.Unbind(8);
    EXPECT_TRUE(b.isDirect);
    // Unbinding removes the target bit only: tangent stays in the source mask, so this mask can
    // name more channels than are still bound.
    EXPECT_EQ(b.sourceMask,
              (1u << kVertexChannelNormal) | (1u << kVertexChannelVertex) | (1u << kVertexChannelTangent));
    EXPECT_EQ(b.targetMask, (1u << 3) | (1u << 1));
}

// Buffers made by a device are registered with it, so that losing and recreating can reach them
// all. Deleting one through the device takes it off the list.
TEST(VertexBuffersTest, RegistryAndBufferedCopy)
{
    RecordingGfxDevice device;
    VBO* a = device.CreateVBO();
    VBO* b = device.CreateVBO();
    EXPECT_EQ(device.GetVBOCount(), 2u);
    device.UnloadAllVBOs();
    EXPECT_TRUE(a->IsVertexBufferLost());
    device.RecreateAllVBOs();
    EXPECT_FALSE(b->IsVertexBufferLost());

    float positions[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    VertexBufferData data = {};
    // Describes three tightly packed floats per vertex: positions only, in stream 0, with a stride
    // of 12 bytes.
    data.channels[kVertexChannelVertex] = {0, 0, 0, 3};
    data.streams[0] = {1u, 0, 12, 0, 0};
    data.buffer = reinterpret_cast<const uint8_t*>(positions);
    data.bufferSize = sizeof(positions);
    data.vertexCount = 3;
    // Takes stream 0 out of its static default before the upload, so that it can be mapped
    // afterwards. Buffer b is left static and can't be.
    a->SetVertexStreamMode(0, 1);
    a->UpdateVertexData(data);
    VertexStreamData mapped = {};
    ASSERT_TRUE(a->MapVertexStream(mapped, 0));
    EXPECT_EQ(mapped.stride, 12);
    // Float 4 is the y of the second vertex, which shows that the upload was kept and is what the
    // mapping exposes.
    EXPECT_EQ(reinterpret_cast<float*>(mapped.buffer)[4], 5.0f);
    EXPECT_TRUE(a->IsVertexStreamMapped(0));
    a->UnmapVertexStream(0);
    EXPECT_EQ(a->GetRuntimeMemorySize(), 48 + 16);
    EXPECT_FALSE(b->MapVertexStream(mapped, 0)) << "static stream without a copy";

    device.DeleteVBO(a);
    EXPECT_EQ(device.GetVBOCount(), 1u);
    device.DeleteVBO(b);
    EXPECT_EQ(device.GetVBOCount(), 0u);
}

TEST(BatchingTest, StaticBatchDrawsTheVertexRangeOfItsMeshes)
{
    EXPECT_EQ(GetStaticBatchIndexCapacity(), 49152);
    ScopedRecordingDevice device;
    RecordingVBO vbo;
    const uint16_t indices[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    device->BeginStaticBatching(VertexChannelBindings(), kPrimitiveTriangles);
    // The arguments are first vertex, vertex count, indices, start in the index array in bytes,
    // and index count. Starts of 0, 6 and 12 bytes pick the entries from 0, 3 and 6 of the 16-bit
    // array.
    device->StaticBatchMesh(100, 10, indices, 0, 3);
    device->StaticBatchMesh(40, 20, indices, 6, 3);
    device->StaticBatchMesh(300, 5, indices, 12, 3);
    device->EndStaticBatching(vbo, kIdentity, 0, 1);
    EXPECT_EQ(vbo.lastFirstVertex, 40);
    // The range runs from the lowest first vertex, 40, to the highest end, 300 + 5 = 305. The
    // vertex count is the sum 10 + 20 + 5 = 35 and not the width of that range.
    EXPECT_EQ(vbo.lastEndVertex, 305);
    EXPECT_EQ(vbo.lastVertexCount, 35);
    // The indices are joined in call order and keep their values, since static meshes already
    // share one vertex buffer.
    EXPECT_EQ(vbo.lastIndices, std::vector<uint16_t>({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    const GfxDeviceStats& stats = device->GetFrameStats();
    EXPECT_EQ(stats.batches, 1);
    EXPECT_EQ(stats.batchedDrawCalls, 3);
    EXPECT_EQ(stats.batchedTriangles, 3);
    EXPECT_EQ(stats.batchedVertices, 35);
}

TEST(BatchingTest, DynamicBatchOfQuadsTransformsAndOffsetsIntoOneDraw)
{
    ScopedRecordingDevice device;
    const float quad[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const uint16_t quadIndices[4] = {0, 1, 2, 3};
    // The reserved 10 indices count quad corners. The two quads use 8 of them, although they leave
    // as 12 triangle indices.
    device->BeginDynamicBatching(VertexChannelBindings(), 1u << kVertexChannelVertex, 8, 10, kPrimitiveQuads);
    Matrix4x4f move;
    move.SetTranslate(Vector3f(10, 0, 0));
    device->DynamicBatchMesh(reinterpret_cast<const uint8_t*>(quad), kIdentity, 0, 4, quadIndices, 0, 4);
    device->DynamicBatchMesh(reinterpret_cast<const uint8_t*>(quad), move.GetPtr(), 0, 4, quadIndices, 0, 4);
    device->EndDynamicBatching(0);
    ASSERT_EQ(device->dynamicVBO.draws.size(), 1u);
    const RecordedDraw& draw = device->dynamicVBO.draws[0];
    EXPECT_EQ(draw.renderMode, kDrawIndexedTrianglesAlt);
    // Each quad 0 1 2 3 is split into the triangles 0 1 2 and 0 2 3. The second mesh follows four
    // vertices already in the batch, so its indices are raised by 4.
    EXPECT_EQ(draw.indexBytes, std::vector<uint16_t>({0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    float x5;
    std::memcpy(&x5, draw.vertexBytes.data() + 5 * 12, 4);
    // Vertex 5 is the second corner of the second quad: x = 1 moved by 10 gives 11.
    EXPECT_EQ(x5, 11.0f);
    EXPECT_EQ(device->GetFrameStats().batchedDrawCalls, 2);
    EXPECT_EQ(device->GetFrameStats().batchedTriangles, 4);
    EXPECT_EQ(device->GetFrameStats().drawCalls, 1);
}

namespace
{
// The batch's positions (w = 1) and normals (w = 0) are m * v with the terms
// summed in row order; every other byte is copied.
std::vector<uint8_t> ExpectedBatchVertices(const std::vector<uint8_t>& source, uint32_t mask, const float* m)
{
    // Starting from a copy means that the colour, texture coordinate and tangent bytes need no
    // handling of their own.
    std::vector<uint8_t> out = source;
    const int stride = GetDefaultVertexStride(mask);
    for (size_t v = 0; v < source.size() / size_t(stride); ++v)
    {
        int offset = 0;
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            // Channels missing from the mask take up no bytes, so the running offset must not move
            // for them.
            if (!(mask & (1u << c)))
                continue;
            if (c == kVertexChannelVertex || c == kVertexChannelNormal)
            {
                float in[3], r[3];
                std::memcpy(in, source.data() + v * size_t(stride) + size_t(offset), 12);
                // The translation is multiplied by w even when w is 0, and not left out: adding
                // that zero can turn a negative zero positive, and the comparison is made on bits.
                const float w = c == kVertexChannelVertex ? 1.0f : 0.0f;
                for (int k = 0; k < 3; ++k)
                    r[k] = m[k] * in[0] + m[4 + k] * in[1] + m[8 + k] * in[2] + m[12 + k] * w;
                std::memcpy(out.data() + v * size_t(stride) + size_t(offset), r, 12);
            }
            offset += GetDefaultChannelByteSize(c);
        }
    }
    return out;
}

// Whether the byte offset within a vertex of the layout falls in its
// position or normal.
bool IsTransformedBatchFloat(uint32_t mask, int offset)
{
    // Walks the channels in the same order and with the same sizes as the layout. With positions
    // alone, offsets 0 to 11 give true, while 12 lies past the vertex and gives false.
    int start = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!(mask & (1u << c)))
            continue;
        const int end = start + GetDefaultChannelByteSize(c);
        if (offset >= start && offset < end)
            return c == kVertexChannelVertex || c == kVertexChannelNormal;
        start = end;
    }
    return false;
}
} // namespace

// Compares batched vertices bit for bit with a plain reference transform, so that any shortcut in
// the device, such as copying under an identity matrix, has to give the very same result.
TEST(BatchingTest, DynamicBatchVerticesHaveTheBitsOfTheFullTransform)
{
    // The identity included: it keeps most values but turns negative zeros
    // positive, and an infinity makes the vector's other components NaN.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Special values among ordinary ones, and ordinary ones alone (which
    // the identity keeps as they are).
    const std::vector<float> valueSets[] = {
        {-0.0f, 0.0f, 1.5f, -2.25f, 1e-40f, -1e-40f, inf, -inf, nan, 3e38f},
        {0.0f, 1.5f, -2.25f, 1e-40f, -1e-40f, 3e38f, -7.0f}};
    Matrix4x4f moved;
    moved.SetPositionRotationScale(Vector3f(3, -0.5f, 7), Quaternionf(0.1f, 0.7f, -0.2f, 0.68f),
                                   Vector3f(2, -1, 0.5f));
    float negativeZeros[16];
    std::memcpy(negativeZeros, kIdentity, sizeof(negativeZeros));
    // This matrix equals the identity by value but not by bits, and the difference can matter. For
    // a position of (-2.25, -0, -2.25) all four terms of y are negative zeros, so y stays -0,
    // while the true identity adds a positive zero and gives +0.
    negativeZeros[4] = -0.0f;
    negativeZeros[13] = -0.0f;
    const float* matrices[] = {kIdentity, moved.GetPtr(), negativeZeros};
    const uint32_t vertex = 1u << kVertexChannelVertex, normal = 1u << kVertexChannelNormal;
    // The last mask has neither position nor normal, so the matrix must not touch any byte of it.
    const uint32_t masks[] = {
        vertex,
        vertex | normal,
        vertex | normal | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0),
        vertex | (1u << kVertexChannelTexCoord0) | (1u << kVertexChannelTexCoord1),
        vertex | normal | (1u << kVertexChannelTexCoord0) | (1u << kVertexChannelTangent),
        (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0),
    };
    constexpr int kVertices = 40;
    for (const std::vector<float>& values : valueSets)
        for (uint32_t mask : masks)
            for (size_t mi = 0; mi < std::size(matrices); ++mi)
            {
                SCOPED_TRACE(testing::Message()
                             << "values " << values.size() << ", channels " << mask << ", matrix " << mi);
                const int stride = GetDefaultVertexStride(mask);
                // Every float slot walks the table at its own pace, so each
                // special value meets every other in one vector.
                std::vector<uint8_t> source(size_t(kVertices) * size_t(stride));
                // With the ten-value table, slots 0 to 3 take the entries 0, 7, 4 and 2.
                for (size_t f = 0; f < source.size() / 4; ++f)
                    std::memcpy(source.data() + f * 4, &values[(f * 7 + f / 3) % values.size()], 4);
                ScopedRecordingDevice device;
                constexpr int kHalf = kVertices / 2;
                // Indices refer to the whole source array. The batch has to subtract the mesh's
                // first vertex and add the vertices already written: 20 - 20 + 0 = 0 for the back
                // half and 0 - 0 + 20 = 20 for the front.
                const uint16_t back[3] = {kHalf, kHalf + 1, kHalf + 2};
                const uint16_t front[3] = {0, 1, 2};
                device->BeginDynamicBatching(VertexChannelBindings(), mask, kVertices, 6,
                                             kPrimitiveTriangles);
                // The source's back half first, then its front half: each call's
                // vertices land after those already in the batch.
                device->DynamicBatchMesh(source.data(), matrices[mi], kHalf, kHalf, back, 0, 3);
                device->DynamicBatchMesh(source.data(), matrices[mi], 0, kHalf, front, 0, 3);
                device->EndDynamicBatching(0);
                ASSERT_EQ(device->dynamicVBO.draws.size(), 1u);
                std::vector<uint8_t> expected = ExpectedBatchVertices(source, mask, matrices[mi]);
                // The reference was computed in source order, but the back half was batched first,
                // so its halves change places before the comparison.
                std::rotate(expected.begin(), expected.begin() + kHalf * stride, expected.end());
                const std::vector<uint8_t>& got = device->dynamicVBO.draws[0].vertexBytes;
                ASSERT_EQ(got.size(), expected.size());
                for (size_t b = 0; b < got.size(); b += 4)
                {
                    // Which of two NaNs a sum passes on is the compiler's
                    // choice of operand order: a transformed NaN need only
                    // stay a NaN. Every other value keeps its bits.
                    float g, e;
                    std::memcpy(&g, got.data() + b, 4);
                    std::memcpy(&e, expected.data() + b, 4);
                    // Both sides must be NaN for a pair to be skipped, and only in a position or
                    // normal. A NaN in a copied channel must keep its exact bits.
                    if (IsTransformedBatchFloat(mask, int(b % size_t(stride))) && std::isnan(g) &&
                        std::isnan(e))
                        continue;
                    ASSERT_EQ(std::memcmp(got.data() + b, expected.data() + b, 4), 0)
                        << "vertex " << b / size_t(stride) << ", byte " << b % size_t(stride);
                }
                EXPECT_EQ(device->dynamicVBO.draws[0].indexBytes,
                          std::vector<uint16_t>({0, 1, 2, kHalf, kHalf + 1, kHalf + 2}));
            }
}

// One batch of two meshes through the kept-batch entry: written only when
// the device says it has no kept copy. Returns whether the copy was drawn.
struct KeptFrame
{
    // True when the device drew its kept copy, in which case no mesh was submitted for this frame.
    bool kept = false;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
};

// When beginning returns true, the device already has the contents and no mesh may be added, but
// the batch still has to be ended, since that is what draws it. Passing a smaller vertex
// reservation makes the second mesh fail to fit.
KeptFrame DrawKeptBatch(RecordingGfxDevice& device, uint64_t key, const std::vector<uint8_t>& signature,
                        const std::vector<uint8_t>& source, const float* matrix, uint32_t mask,
                        int reservedVertices = 8)
{
    const uint16_t front[3] = {0, 1, 2};
    // The second mesh begins at source vertex 4 and lands behind four vertices, so its indices
    // come out unchanged: 5 - 4 + 4 = 5.
    const uint16_t back[3] = {5, 6, 7};
    KeptFrame frame;
    // The device may take the bytes by swapping vectors: it gets a copy,
    // with bytes past the signature that must not count.
    std::vector<uint8_t> given = signature;
    given.push_back(uint8_t(given.size() * 7 + 1));
    frame.kept = device.BeginKeptDynamicBatching(key, given, signature.size(), VertexChannelBindings(), mask,
                                                 reservedVertices, 6, kPrimitiveTriangles);
    if (!frame.kept)
    {
        device.DynamicBatchMesh(source.data(), matrix, 0, 4, front, 0, 3);
        device.DynamicBatchMesh(source.data(), kIdentity, 4, 4, back, 0, 3);
    }
    device.EndDynamicBatching(0);
    // If nothing was drawn the frame stays empty, and callers can tell from the sizes.
    if (!device.dynamicVBO.draws.empty())
    {
        frame.vertices = device.dynamicVBO.draws.back().vertexBytes;
        frame.indices = device.dynamicVBO.draws.back().indexBytes;
    }
    // Cleared so that the last draw seen by the next call can only be its own.
    device.dynamicVBO.draws.clear();
    return frame;
}

// A batch is not kept the first time it is seen but only when it returns unchanged under its key,
// so the tests below need two written frames before a third can use the copy.
TEST(BatchingTest, AKeptBatchIsDrawnOnlyWhileItsSignatureAndTheDeviceStay)
{
    const uint32_t mask = (1u << kVertexChannelVertex) | (1u << kVertexChannelNormal);
    const int stride = GetDefaultVertexStride(mask);
    // Wide enough for the layout with a colour too, which one case draws.
    std::vector<uint8_t> source(size_t(8) *
                                size_t(GetDefaultVertexStride(mask | (1u << kVertexChannelColor))));
    for (size_t f = 0; f < source.size() / 4; ++f)
    {
        const float value = float(f % 11) * 0.75f - 2.0f;
        std::memcpy(source.data() + f * 4, &value, 4);
    }
    Matrix4x4f moved;
    moved.SetPositionRotationScale(Vector3f(3, -0.5f, 7), Quaternionf(0.1f, 0.7f, -0.2f, 0.68f),
                                   Vector3f(2, -1, 0.5f));
    // The signatures have the same length and differ in the last byte only, so a check of the
    // length or of a leading part would confuse them.
    const std::vector<uint8_t> signature = {1, 2, 3, 4};
    const std::vector<uint8_t> otherSignature = {1, 2, 3, 5};

    {
        ScopedRecordingDevice device;
        // The first batch is written into the chunk, the second (unchanged)
        // into a kept copy, the third is the copy: all with the same bytes.
        const KeptFrame first = DrawKeptBatch(*device, 7, signature, source, moved.GetPtr(), mask);
        const KeptFrame second = DrawKeptBatch(*device, 7, signature, source, moved.GetPtr(), mask);
        EXPECT_EQ(device->GetKeptDynamicBatchCount(), 1u);
        // Reset here so that the counts checked below come from the third frame alone.
        device->ResetFrameStats();
        const KeptFrame third = DrawKeptBatch(*device, 7, signature, source, moved.GetPtr(), mask);
        EXPECT_FALSE(first.kept);
        EXPECT_FALSE(second.kept);
        EXPECT_TRUE(third.kept);
        ASSERT_EQ(first.vertices.size(), size_t(8) * size_t(stride));
        EXPECT_EQ(second.vertices, first.vertices);
        EXPECT_EQ(third.vertices, first.vertices);
        EXPECT_EQ(third.indices, std::vector<uint16_t>({0, 1, 2, 5, 6, 7}));
        // The copy counts as the two meshes it holds.
        EXPECT_EQ(device->GetFrameStats().batchedDrawCalls, 2);
        EXPECT_EQ(device->GetFrameStats().batchedVertices, 8);

        // Another signature under the key is written anew (and drawn with
        // what the caller wrote, here under the identity), another key never
        // finds the copy, and another channel layout never takes it.
        const KeptFrame changed = DrawKeptBatch(*device, 7, otherSignature, source, kIdentity, mask);
        EXPECT_FALSE(changed.kept);
        EXPECT_NE(changed.vertices, first.vertices);
        // A key remembers one signature. The changed batch displaced the earlier one, so returning
        // to it starts over: this frame and the next are written, and only the one after that uses
        // the copy.
        const KeptFrame back = DrawKeptBatch(*device, 7, signature, source, moved.GetPtr(), mask);
        EXPECT_FALSE(back.kept);
        EXPECT_EQ(back.vertices, first.vertices);
        DrawKeptBatch(*device, 7, signature, source, moved.GetPtr(), mask);
        EXPECT_TRUE(DrawKeptBatch(*device, 7, signature, source, moved.GetPtr(), mask).kept);
        EXPECT_FALSE(DrawKeptBatch(*device, 8, signature, source, moved.GetPtr(), mask).kept);
        const uint32_t withColor = mask | (1u << kVertexChannelColor);
        EXPECT_FALSE(DrawKeptBatch(*device, 7, signature, source, moved.GetPtr(), withColor).kept);
    }

    // Whatever resets the device's buffers forgets every kept batch.
    struct Reset
    {
        const char* name;
        void (*reset)(RecordingGfxDevice&);
    };
    const Reset resets[] = {
        {"forgotten", [](RecordingGfxDevice& d) { d.ForgetKeptDynamicBatches(); }},
        {"buffers lost", [](RecordingGfxDevice& d) { d.UnloadAllVBOs(); }},
        {"buffers recreated", [](RecordingGfxDevice& d) { d.RecreateAllVBOs(); }},
    };
    for (const Reset& r : resets)
    {
        SCOPED_TRACE(r.name);
        ScopedRecordingDevice device;
        for (int i = 0; i < 3; ++i)
            DrawKeptBatch(*device, 7, signature, source, moved.GetPtr(), mask);
        // Makes sure that a copy was in use before the reset; without this, the later check that
        // nothing is kept would prove nothing.
        ASSERT_TRUE(DrawKeptBatch(*device, 7, signature, source, moved.GetPtr(), mask).kept);
        r.reset(*device);
        EXPECT_EQ(device->GetKeptDynamicBatchCount(), 0u);
        const KeptFrame after = DrawKeptBatch(*device, 7, signature, source, moved.GetPtr(), mask);
        EXPECT_FALSE(after.kept);
        EXPECT_EQ(after.vertices.size(), size_t(8) * size_t(stride));
    }

    // Keys nobody asks for again pile up until a bound, where everything
    // kept is forgotten: a batch kept before is written anew after it.
    {
        ScopedRecordingDevice device;
        for (int i = 0; i < 3; ++i)
            DrawKeptBatch(*device, 7, signature, source, moved.GetPtr(), mask);
        // 1024 further keys, 100 to 1123, are each drawn once. Together with key 7 that is more
        // than the device will remember.
        for (uint64_t key = 100; key < 100 + 1024; ++key)
            DrawKeptBatch(*device, key, signature, source, moved.GetPtr(), mask);
        EXPECT_FALSE(DrawKeptBatch(*device, 7, signature, source, moved.GetPtr(), mask).kept);
    }

    // A batch that lost a mesh to an error is never kept.
    {
        ScopedRecordingDevice device;
        LogCapture log;
        for (int i = 0; i < 3; ++i)
        {
            // Only 6 vertices are reserved. The first mesh takes 4, the second would need 8 in
            // total and is left out, so 4 are drawn, in all three frames alike.
            const KeptFrame short_ = DrawKeptBatch(*device, 7, signature, source, moved.GetPtr(), mask, 6);
            EXPECT_FALSE(short_.kept);
            EXPECT_EQ(short_.vertices.size(), size_t(4) * size_t(stride));
        }
        EXPECT_EQ(device->GetKeptDynamicBatchCount(), 0u);
    }
}

TEST(BatchingTest, SkinningJobsRunOnTheSchedulerAndUnmapTheirBuffers)
{
    // The scheduler has to exist before skinning starts, and it is destroyed only after the last
    // EndSkinning.
    CreateJobScheduler();
    ScopedRecordingDevice device;
    RecordingVBO vbo;
    float positions[2][3] = {{1, 0, 0}, {0, 1, 0}};
    VertexBufferData data = {};
    data.channels[kVertexChannelVertex] = {0, 0, 0, 3};
    data.streams[0] = {1u, 0, 12, 0, 0};
    data.buffer = reinterpret_cast<const uint8_t*>(positions);
    data.bufferSize = sizeof(positions);
    data.vertexCount = 2;
    vbo.SetVertexStreamMode(0, 2);
    vbo.UpdateVertexData(data);

    // The bone array is allocated with new and passed on as bonePoseMemory. Skinning takes it
    // over, so it is not deleted here.
    Matrix4x4f* bones = new Matrix4x4f[1];
    bones[0].SetTranslate(Vector3f(0, 0, 5));
    // Both vertices follow bone 0, which moves them by 5 in z.
    const int32_t influences[2] = {0, 0};
    SkinMeshInfo info = {};
    info.inVertices = positions;
    info.vertexCount = 2;
    info.inStride = 12;
    info.influences = influences;
    info.bonesPerVertex = 1;
    info.bones = bones;
    info.boneCount = 1;
    info.bonePoseMemory = bones;

    device->BeginSkinning(1);
    EXPECT_TRUE(device->SkinMesh(info, &vbo));
    // The destination stays mapped while jobs may still be writing to it. EndSkinning waits for
    // them and unmaps it, so the results may be read only after that.
    EXPECT_TRUE(vbo.IsVertexStreamMapped(0));
    device->EndSkinning();
    EXPECT_FALSE(vbo.IsVertexStreamMapped(0));
    VertexStreamData mapped = {};
    ASSERT_TRUE(vbo.MapVertexStream(mapped, 0));
    // Floats 2 and 5 are the z values of the two vertices, both 0 + 5.
    EXPECT_EQ(reinterpret_cast<float*>(mapped.buffer)[2], 5.0f);
    EXPECT_EQ(reinterpret_cast<float*>(mapped.buffer)[5], 5.0f);
    vbo.UnmapVertexStream(0);

    // A static destination cannot be mapped: the record's memory is freed.
    RecordingVBO fixed;
    SkinMeshInfo other = info;
    // Gets an allocation of its own, because the first one was handed over in the earlier call and
    // must not be released twice.
    other.bonePoseMemory = new Matrix4x4f[1];
    device->BeginSkinning(1);
    EXPECT_FALSE(device->SkinMesh(other, &fixed));
    device->EndSkinning();
    // A pass that announces no meshes and adds none must also end normally.
    device->BeginSkinning(0);
    device->EndSkinning();
    DestroyJobScheduler();
}

TEST(ComputeBufferTest, DataAndCountCopiesReachTheDevice)
{
    // Keeps only the size of the last upload and the number of count copies, which is all that the
    // checks below need.
    struct Recording : RecordingGfxDevice
    {
        void SetComputeBufferData(int, const void*, size_t bytes) override { lastBytes = bytes; }
        void CopyComputeBufferCount(int, int, int) override { ++copies; }
        size_t lastBytes = 0;
        int copies = 0;
    };
    Recording* device = new Recording();
    GfxDevice* previous = IsGfxDevice() ? &GetGfxDevice() : nullptr;
    SetGfxDevice(device);
    {
        // The inner scope destroys both buffers while the recording device is still installed,
        // before it is replaced and deleted.
        uint8_t bytes[200] = {};
        ComputeBuffer a, b;
        // Ten elements of 16 bytes, 160 in all. Only b is created with flag 2, which decides
        // whether its count can be copied.
        ComputeBuffer::Create(a, 10, 16, 0);
        ComputeBuffer::Create(b, 10, 16, 2);
        EXPECT_EQ(ComputeBuffer::GetLiveCount(), 2u);
        EXPECT_EQ(b.GetDeviceID(), a.GetDeviceID() + 1);
        // Uploads are limited to the buffer, so 200 becomes 160, and cut to whole elements, so 37
        // becomes 2 * 16 = 32.
        ComputeBuffer::SetData(a, bytes, 200);
        EXPECT_EQ(device->lastBytes, 160u);
        ComputeBuffer::SetData(a, bytes, 37);
        EXPECT_EQ(device->lastBytes, 32u);
        // The first argument is the source. Buffer a lacks the flag, so this copy is dropped
        // before it reaches the device, while the reverse direction goes through.
        ComputeBuffer::CopyCount(&a, &b, 0);
        EXPECT_EQ(device->copies, 0);
        ComputeBuffer::CopyCount(&b, &a, 0);
        EXPECT_EQ(device->copies, 1);
        ComputeBuffer::Release(a);
        // A released buffer reports id 0 and leaves the live count at once; b leaves it at the end
        // of the scope.
        EXPECT_EQ(a.GetDeviceID(), 0);
        EXPECT_EQ(ComputeBuffer::GetLiveCount(), 1u);
    }
    EXPECT_EQ(ComputeBuffer::GetLiveCount(), 0u);
    SetGfxDevice(previous);
    delete device;
    // The values that must be refused below include direct neighbours of these, such as 20, 23 and
    // 26, so a test for a range would not pass.
    for (int t : {-2, 19, 22, 24, 25})
        EXPECT_TRUE(IsTargetInSet(t)) << t;
    for (int t : {-1, 0, 20, 23, 26})
        EXPECT_FALSE(IsTargetInSet(t)) << t;
}
} // namespace
