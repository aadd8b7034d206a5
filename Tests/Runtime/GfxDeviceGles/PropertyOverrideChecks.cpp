/*
 * Compiles one shader whose pixel depends on a texture, a vector, a float and a matrix, then draws
 * a quad per table row and compares the centre pixel with a colour worked out by hand. For each
 * row the material's texture is bound first, base records and the row's extra records go into a
 * property block, and the next draw consumes that block. A last draw without a program shows that
 * the block is dropped even when there is nothing to apply it to. Program creation and destruction
 * happen under an ownership scope, while everything else goes through the device.
 */
#include "Tests/Runtime/GfxDeviceGles/PropertyOverrideChecks.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/GfxDevice/TextureFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// The sampled colour, tinted, scaled and then mixed by a colour matrix: every
// kind of value a block can carry shows in the pixel.
const char* const kOverrideProgram = R"(
varying highp vec2 v_uv;
uniform sampler2D _MainTex;
uniform highp vec4 _Tint;
uniform highp float _Gain;
uniform highp mat4 _ColorMatrix;
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
void main()
{
    v_uv = _glesMultiTexCoord0.xy;
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
void main()
{
    gl_FragColor = _ColorMatrix * (texture2D(_MainTex, v_uv) * _Tint * _Gain);
}
#endif
)";

const float kIdentityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Column-major: red out of green, green out of red.
const float kSwapRedGreen[16] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

int Id(const char* name)
{
    return FastPropertyName::FromString(name).index;
}

// Uploads a 2x2 RGBA texture with four equal texels, so the sampled colour is the same wherever
// the quad is sampled. The caller owns the returned id and deletes it.
int MakeSolidTexture(GfxDevice& device, uint8_t r, uint8_t g, uint8_t b)
{
    const uint8_t pixels[16] = {r, g, b, 255, r, g, b, 255, r, g, b, 255, r, g, b, 255};
    const int id = device.CreateTextureID();
    device.UploadTexture2D(id, 2, pixels, sizeof(pixels), 2, 2, kTexFormatRGBA32, 1, 0, 0, 0, 0);
    device.SetTextureParams(id, 2, 0, 1, 1, false, 0, 0);
    return id;
}

// The corners run from -1 to 1, which fills the target while the current transform leaves
// positions unchanged. Each texture coordinate is set before its vertex, because a vertex takes
// the values current when it is issued.
void DrawFullQuad(GfxDevice& d)
{
    d.ImmediateBegin(2);
    d.ImmediateColor(1, 1, 1, 1);
    d.ImmediateTexCoordAll(0, 0, 0);
    d.ImmediateVertex(-1, -1, 0);
    d.ImmediateTexCoordAll(0, 1, 0);
    d.ImmediateVertex(-1, 1, 0);
    d.ImmediateTexCoordAll(1, 1, 0);
    d.ImmediateVertex(1, 1, 0);
    d.ImmediateTexCoordAll(1, 0, 0);
    d.ImmediateVertex(1, -1, 0);
    d.ImmediateEnd();
}

struct OverrideCase
{
    const char* name;
    bool overrideTexture;
    // Records appended after the base ones (a later record wins).
    void (*extra)(PropertyBlock& block);
    // Compared per channel with a tolerance of one step, so a half value such as 127.5 may round
    // either way.
    uint8_t expected[4];
};
} // namespace

void CheckPropertyOverrides(GfxDevice& d, int size, const std::function<std::vector<uint8_t>()>& readTarget)
{
    GpuProgramCreateContext context;
    // The program is compiled here: with the context current on this thread
    // also when a threaded client's worker owns it.
    std::unique_ptr<GlslGpuProgramGLES> owned;
    {
        GfxDeviceOwnershipScope ownership;
        owned.reset(new GlslGpuProgramGLES(kOverrideProgram, context));
    }
    GlslGpuProgramGLES& program = *owned;
    ASSERT_TRUE(program.IsSupported());
    // Stages left null carry no program; only index 1 is filled, in the programs and the tables
    // alike.
    GpuProgram* programs[kShaderStageCount] = {};
    GpuProgramParamTable* tables[kShaderStageCount] = {};
    const uint8_t* values[kShaderStageCount] = {};
    programs[1] = &program;
    tables[1] = context.paramTable;
    d.SetShadersThreadable(programs, tables, values);

    // Blue stands for the material's texture, orange for the renderer's own.
    const int blue = MakeSolidTexture(d, 0, 0, 255);
    const int orange = MakeSolidTexture(d, 255, 102, 0);
    const float one[4] = {1, 1, 1, 1};

    const OverrideCase cases[] = {
        {"texture, vector, float and matrix", true, [](PropertyBlock&) {}, {255, 102, 0, 255}},
        {"the material's texture without a texture record", false, [](PropertyBlock&) {}, {0, 0, 255, 255}},
        {"vector",
         true,
         [](PropertyBlock& b)
         {
             // Only red is halved: 255 * 0.5 = 127.5, expected as 128, while green stays at 102.
             // This record comes after the base tint of ones and replaces it.
             const float half[4] = {0.5f, 1, 1, 1};
             b.AddVector(Id("_Tint"), half);
         },
         {128, 102, 0, 255}},
        {"float", true, [](PropertyBlock& b) { b.AddFloat(Id("_Gain"), 0.5f); }, {128, 51, 0, 128}},
        {"matrix",
         true,
         [](PropertyBlock& b) { b.AddMatrix(Id("_ColorMatrix"), kSwapRedGreen); },
         {102, 255, 0, 255}},
        // A float record for a vec4 uniform fills the rest with zeros.
        {"narrower record than its uniform",
         true,
         [](PropertyBlock& b) { b.AddFloat(Id("_Tint"), 1); },
         {255, 0, 0, 0}},
        {"unknown names and other shapes are skipped",
         true,
         [](PropertyBlock& b)
         {
             // If any of the zero records below took effect, the pixel would turn black or lose
             // its texture colour. The expected colour is therefore that of the first case,
             // unchanged.
             const float zero[4] = {0, 0, 0, 0};
             b.AddVector(Id("_NotInTheProgram"), zero);
             // From here on the names exist in the program but the record's shape does not fit: a
             // matrix for a float, a vector for a matrix and for a sampler, a texture for a
             // vector.
             b.AddMatrix(Id("_Gain"), kSwapRedGreen);
             b.AddVector(Id("_ColorMatrix"), zero);
             b.AddVector(Id("_MainTex"), zero);
             b.AddTexture(Id("_Tint"), 2, 0);
             // The name is the sampler's, but the second argument is 4 where the matching base
             // record passes 2, so orange must stay in place.
             b.AddTexture(Id("_MainTex"), 4, 0);
         },
         {255, 102, 0, 255}},
    };
    for (const OverrideCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // What the material binds before each draw.
        d.SetTexture(2, 0, 0, blue, 2, 0);
        PropertyBlock block;
        if (c.overrideTexture)
            block.AddTexture(Id("_MainTex"), 2, orange);
        block.AddVector(Id("_Tint"), one);
        block.AddFloat(Id("_Gain"), 1);
        block.AddMatrix(Id("_ColorMatrix"), kIdentityMatrix);
        // Runs after the base records, since the order in the block decides which value wins.
        c.extra(block);
        d.SetMaterialProperties(block);
        DrawFullQuad(d);
        EXPECT_TRUE(d.GetMaterialProperties().IsEmpty()) << "the block outlives its draw";
        const std::vector<uint8_t> pixels = readTarget();
        // Row size/2, column size/2, four bytes per pixel: for a size of 16 that is (8 * 16 + 8) *
        // 4 = 544. The buffer must hold size * size pixels.
        const uint8_t* centre = pixels.data() + (size_t(size / 2) * size_t(size) + size_t(size / 2)) * 4;
        for (int k = 0; k < 4; ++k)
            EXPECT_LE(std::abs(int(centre[k]) - int(c.expected[k])), 1) << "component " << k;
    }

    // Without a program nothing is applied, and the block is still dropped.
    GpuProgram* none[kShaderStageCount] = {};
    GpuProgramParamTable* noTables[kShaderStageCount] = {};
    d.SetShadersThreadable(none, noTables, values);
    PropertyBlock block;
    block.AddTexture(Id("_MainTex"), 2, orange);
    d.SetMaterialProperties(block);
    DrawFullQuad(d);
    EXPECT_TRUE(d.GetMaterialProperties().IsEmpty());
    d.DeleteTexture(blue);
    d.DeleteTexture(orange);
    // Declared after the program's owner, this scope would end first on return, so the explicit
    // reset is what deletes the program while ownership is still held.
    GfxDeviceOwnershipScope ownership;
    owned.reset();
}
