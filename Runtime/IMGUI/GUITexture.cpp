/*
 * Turns a screen rectangle, a source rectangle and four border widths into a quad or a nine-slice
 * grid, and draws it with the passes of a material. The vertices are written and released first,
 * then the texture and its scale go onto the material, and only then are the passes set and the
 * chunk drawn, so that each pass sees the new texture. The overload without a source rectangle
 * forwards to the full one. The default material is shared state, made on demand and kept in a
 * slot until the clean-up empties it.
 */
#include "Runtime/IMGUI/GUITexture.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/CachedPropertyName.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture.h"

#include <cmath>

namespace
{
// Position, colour and texture coordinate 0.
constexpr uint32_t kGUITextureChannels =
    (1u << kVertexChannelVertex) | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0);
// A texture of this kind keeps its own scale (lightmaps stored as RGBM).
constexpr int kExemptTextureKind = 6;

// The members follow the channels in kGUITextureChannels: 12 bytes of position, 4 of colour and 8
// of texture coordinate, without padding.
struct GUIVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(GUIVertex) == 24, "the GUI texture vertex is 24 bytes");

// Two triangles share the diagonal between corners 1 and 2. Corners 0 and 1 lie on the y1 edge, 2
// and 3 on the y0 edge, left before right.
const uint16_t kQuadIndices[6] = {0, 2, 1, 1, 2, 3};

PPtr<Material> g_Material;

CachedPropertyName g_MainTex("_MainTex");

FastPropertyName MainTexID()
{
    return g_MainTex.Get();
}

bool IsPowerOfTwo(int value)
{
    // A power of two has a single bit set, so clearing the lowest bit leaves zero: 64 & 63 is 0,
    // but 96 & 95 is 64. Zero would pass that test, hence the check for a positive value.
    return value > 0 && (value & (value - 1)) == 0;
}
} // namespace

Material* GetGUITextureMaterial()
{
    if (Material* material = g_Material.Dereference())
        return material;
    Shader* shader = GetBuiltinShaderResource("Internal-GUITexture.shader");
    // Nothing is stored when the shader is missing, so the next call looks it up again.
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateWithShader(shader, kHideAndDontSave);
    g_Material = PPtr<Material>(material);
    return material;
}

void CleanupGUITextureMaterial()
{
    // This empties the slot without destroying the material; the next request makes a new one.
    g_Material = PPtr<Material>();
}

void GUITextureSetMainTexture(Material* material, Texture* texture)
{
    // Both material and texture must be non-null, since they are used unchecked here;
    // DrawGUITexture tests them before it calls.
    const FastPropertyName mainTex = MainTexID();
    material->SetTexture(mainTex, texture);
    Vexil::PropertySheet* sheet = material->GetPropertySheet();
    Vexil::TexEnv* env = sheet != nullptr ? sheet->GetTexEnv(mainTex) : nullptr;
    if (env == nullptr)
        return;
    float su = 1.0f, sv = 1.0f;
    texture->GetUVScale(su, sv);
    const int width = texture->GetImageWidth();
    const int height = texture->GetImageHeight();
    // Only a 2D texture with a side that is not a power of two, and that the device cannot take
    // unpadded, needs the correction. A 100 × 60 image held as 128 × 64 gets 100/128 = 0.78125 and
    // 60/64 = 0.9375, so that coordinate 1 ends at the image and not at the padding.
    if (texture->GetDimension() == kTexDim2D && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) &&
        !texture->CanUploadUnpadded() && texture->GetLightmapFormat() != kExemptTextureKind)
    {
        // The limit counts skipped top mip levels, so it applies only to a texture with mipmaps.
        // Image and device sizes are shifted alike to compare the same level.
        const int limit = texture->HasMipMap() ? GetMasterTextureLimit() : 0;
        const int deviceWidth = texture->GetGLWidth() >> limit;
        const int deviceHeight = texture->GetGLHeight() >> limit;
        // The shift can bring a small side down to zero; the ratio is then left out instead of
        // dividing by it.
        if (deviceWidth >= 1)
            su *= float(width >> limit) / float(deviceWidth);
        if (deviceHeight >= 1)
            sv *= float(height >> limit) / float(deviceHeight);
        env->SetUVScale(su, sv);
    }
    // This also runs for textures that needed no correction, so a scale or offset left by the
    // previously drawn texture does not carry over.
    sheet->SetTextureScale(mainTex, su, sv);
    sheet->SetTextureOffset(mainTex, 0.0f, 0.0f);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color, Material* material)
{
    // Fetched before the checks, so the first call makes the default material even if the caller
    // brings its own.
    Material* guiMaterial = GetGUITextureMaterial();
    if (texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    if (material == nullptr)
        material = guiMaterial;
    if (material == nullptr || !IsGfxDevice())
        return;
    const float tw = float(texture->GetImageWidth());
    const float th = float(texture->GetImageHeight());
    // The edges are rounded, not the width, so neighbouring rectangles meet without a gap. From
    // 10.4 with width 20.3 the right edge is floor(31.2) = 31, and a rectangle starting at 30.7
    // also begins at 31.
    const float x0 = std::floor(screenRect.x + 0.5f);
    const float x1 = std::floor(screenRect.x + screenRect.width + 0.5f);
    const float y0 = std::floor(screenRect.y + 0.5f);
    const float y1 = std::floor(screenRect.y + screenRect.height + 0.5f);
    const float uMin = sourceRect.x, uMax = sourceRect.x + sourceRect.width;
    const float vMin = sourceRect.y, vMax = sourceRect.y + sourceRect.height;
    const uint32_t c = color.GetUInt32();

    // A single non-zero border is enough for the grid: 4 × 4 vertices and 9 cells of 6 indices, 54
    // in all.
    const bool sliced = leftBorder != 0 || rightBorder != 0 || topBorder != 0 || bottomBorder != 0;
    const int vertexCount = sliced ? 16 : 4;
    const int indexCount = sliced ? 54 : 6;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    if (!vbo.GetChunk(kGUITextureChannels, vertexCount, indexCount, kDrawIndexedTriangles, &vertexMemory,
                      &indexMemory) ||
        vertexMemory == nullptr || indexMemory == nullptr)
        return;
    GUIVertex* vertices = static_cast<GUIVertex*>(vertexMemory);
    uint16_t* indices = static_cast<uint16_t*>(indexMemory);
    if (!sliced)
    {
        // The edge at y + height takes the source's lower texture edge.
        vertices[0] = {x0, y1, 0, c, uMin, vMin};
        vertices[1] = {x1, y1, 0, c, uMax, vMin};
        vertices[2] = {x0, y0, 0, c, uMin, vMax};
        vertices[3] = {x1, y0, 0, c, uMax, vMax};
        for (int i = 0; i < 6; ++i)
            indices[i] = kQuadIndices[i];
    }
    else
    {
        // Border widths are texels of the whole texture, whatever the source
        // rectangle.
        const float columnX[4] = {x0, x0 + leftBorder, x1 - rightBorder, x1};
        // With a 64 texel texture, borders of 8 and the full source, u is 0, 0.125, 0.875 and 1.
        // Between x = 100 and x = 300 the columns stand at 100, 108, 292 and 300, so the borders
        // stay 8 pixels wide and the middle 48 texels stretch over 184.
        const float columnU[4] = {uMin, uMin + leftBorder / tw, uMax - rightBorder / tw, uMax};
        // Rows start at y1 together with vMin, as in the plain quad, so the bottom border comes
        // first.
        const float rowY[4] = {y1, y1 - bottomBorder, y0 + topBorder, y0};
        const float rowV[4] = {vMin, vMin + bottomBorder / th, vMax - topBorder / th, vMax};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                vertices[4 * row + column] = {columnX[column], rowY[row], 0, c, columnU[column], rowV[row]};
        int n = 0;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                // Vertices are numbered row by row, so a + 4 is the same column one row on. Row 1,
                // column 2 gives a = 6 and the triangles 6, 10, 7 and 7, 10, 11.
                const uint16_t a = uint16_t(4 * row + column);
                const uint16_t cell[6] = {
                    a, uint16_t(a + 4), uint16_t(a + 1), uint16_t(a + 1), uint16_t(a + 4), uint16_t(a + 5)};
                for (uint16_t index : cell)
                    indices[n++] = index;
            }
    }
    vbo.ReleaseChunk(vertexCount, indexCount);

    GUITextureSetMainTexture(material, texture);
    Shader* shader = material->GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    const int passCount = material->GetPassCount();
    for (int pass = 0; pass < passCount; ++pass)
        if (const VertexChannelBindings* channels = material->SetPass(pass, subShader))
            vbo.DrawChunk(*channels);
}

void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Material* material)
{
    DrawGUITexture(screenRect, texture, Rectf(0, 0, 1, 1), leftBorder, rightBorder, topBorder, bottomBorder,
                   color, material);
}
