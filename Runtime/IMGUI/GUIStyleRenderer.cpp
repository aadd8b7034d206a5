// The GUI style renderer of the running engine: textures resolved through
// the object map and drawn on the graphics device, text laid out through the
// text mesh cache and drawn with the GUI text material; and, for every
// change of the clip stack's top during a repaint, the projection that puts
// the clip's local coordinates on the right pixels.
#include <cmath>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/IMGUI/TextMeshCache.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
// The three bits match the members of TextVertex: position, colour, texture coordinate. DrawText
// writes the chunk as an array of that struct, so a change to one needs the same change in the
// other.
constexpr uint32_t kTextChannels =
    (1u << kVertexChannelVertex) | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0);

struct TextVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};

// Each slot is empty until first use. The three materials are filled by GUIMaterial, the texture
// by ClipTexture, and all four are emptied by ForgetGUIMaterials.
PPtr<Material> g_TextMaterial;
PPtr<Material> g_ClipMaterial;
PPtr<Material> g_BlitMaterial;
PPtr<Texture2D> g_ClipTexture;
// A negative index means the matrix parameter has not been looked up yet.
int g_ClipMatrixIndex = -1;

// 16 × 16 alpha: opaque inside, a transparent one-texel border. With point
// filtering every point inside the clip rect samples 255, outside 0.
Texture2D* ClipTexture()
{
    Texture2D* texture = g_ClipTexture;
    if (texture != nullptr)
        return texture;
    texture = Object::Produce<Texture2D>(kMemTexture);
    texture->Reset();
    texture->SetHideFlags(13);
    // A failed initialisation returns before the slot is written, so a later call tries again.
    if (!texture->InitTexture(16, 16, kTexFormatAlpha8, 0, 1))
        return nullptr;
    texture->SetFilterMode(0);
    texture->SetWrapMode(1 /* clamp */);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // Texels 1 to 14 are opaque and 0 and 15 are transparent on each axis. The factor
            // 14/16 = 0.875 and the offset 1/16 = 0.0625 in SetGUIClipTextureMatrix depend on this
            // layout and must change with it.
            const bool inside = x > 0 && x < 15 && y > 0 && y < 15;
            texture->SetPixel(0, x, y, ColorRGBAf(1, 1, 1, inside ? 1.0f : 0.0f));
        }
    texture->Apply(false, false);
    texture->AwakeAfterLoad(4);
    g_ClipTexture = texture;
    // The texture goes into the global sheet at the moment it is made; later calls return from the
    // slot above and do not set it again.
    if (Vexil::PropertySheet* globals = GetGlobalPropertySheet())
        globals->SetTexture(FastPropertyName::FromString("_GUIClipTexture"), texture);
    return texture;
}

Material* GUIMaterial(PPtr<Material>& slot, const char* shaderName)
{
    Material* material = slot;
    if (material != nullptr)
        return material;
    // The clip texture is made before the material that may sample it. A slot that is already
    // filled returns earlier and skips this.
    ClipTexture();
    Shader* shader = GetBuiltinShaderResource(shaderName);
    // With the shader missing the slot stays empty, so callers must expect null and the next call
    // looks the shader up again.
    if (shader == nullptr)
        return nullptr;
    material = Material::CreateWithShader(shader, 13);
    slot = material;
    return material;
}

Texture* Resolve(int32_t instanceID)
{
    // A skin's backgrounds may still wait in their file: the reference loads them.
    return instanceID != 0 ? PPtr<Texture>::FromInstanceID(instanceID).Dereference() : nullptr;
}

uint8_t Byte(float v)
{
    // Clamping comes first because converting an out-of-range float to uint8_t is undefined.
    // Adding 0.5 then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.
    const float c = v < 0 ? 0 : (v > 1 ? 1 : v);
    return uint8_t(c * 255.0f + 0.5f);
}

Font* FontOf(const GUIStyleRecord& style)
{
    // A style whose font identifier is set but resolves to nothing falls through to the default
    // font, just like a style without one.
    if (style.font != 0)
        if (Font* font = PPtr<Font>::FromInstanceID(style.font).Dereference())
            return font;
    return GetDefaultGUIFont();
}

CachedTextMesh* Layout(const GUIStyleRecord& style, const std::u16string& text, float wrapWidth)
{
    // Measuring, caret placement and drawing all come through here with the same arguments, so
    // they agree on line breaks and glyph positions. The base colour is fixed to white because
    // DrawText applies the tint through the material, so a new tint needs no new layout.
    return GetTextMesh(text, FontOf(style), style.alignment, 3, style.richText, true,
                       ColorRGBA32(255, 255, 255, 255), style.fontSize, wrapWidth, 16.0f, 1.0f,
                       style.fontStyle);
}

Material* TextMaterial()
{
    return GUIMaterial(g_TextMaterial, "Internal-GUITextureClipText.shader");
}

class DeviceGUIStyleRenderer : public GUIStyleRenderer
{
public:
    bool TextureExists(int32_t instanceID) override { return Resolve(instanceID) != nullptr; }
    Vector2f GetTextureSize(int32_t instanceID) override
    {
        const Texture* texture = Resolve(instanceID);
        return texture != nullptr
                   ? Vector2f(float(texture->GetImageWidth()), float(texture->GetImageHeight()))
                   : Vector2f(0, 0);
    }
    Vector2f MeasureText(const GUIStyleRecord& style, const std::u16string& text, float wrapWidth) override
    {
        const CachedTextMesh* mesh = Layout(style, text, wrapWidth);
        return mesh != nullptr ? Vector2f(mesh->bounds.width, mesh->bounds.height) : Vector2f(0, 0);
    }
    float GetLineHeight(const GUIStyleRecord& style) override
    {
        const Font* font = FontOf(style);
        return font != nullptr ? font->GetLineSpacing(style.fontSize) : 0.0f;
    }
    void SetClipRect(const Rectf& rect) override { SetGUIClipTextureMatrix(rect); }
    Vector2f GetCursorPosition(const GUIStyleRecord& style, const Rectf& rect, const std::u16string& text,
                               float wrapWidth, int index) override
    {
        const CachedTextMesh* mesh = Layout(style, text, wrapWidth);
        // Without a mesh or caret positions the caret sits at the rectangle's top left corner.
        if (mesh == nullptr || mesh->caretPositions.empty())
            return Vector2f(rect.x, rect.y);
        return mesh->GetCursorPosition(rect, index);
    }
    void DrawTexture(const Rectf& rect, int32_t texture, const RectOffset& border,
                     const ColorRGBAf& color) override
    {
        Texture* t = Resolve(texture);
        if (t == nullptr)
            return;
        DrawGUITexture(rect, t, border.left, border.right, border.top, border.bottom,
                       ColorRGBA32(Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)),
                       GetGUIClipMaterial());
    }
    void DrawText(const GUIStyleRecord& style, const Rectf& rect, const std::u16string& text, float wrapWidth,
                  const ColorRGBAf& color) override
    {
        // The mesh, font and material are all checked before a chunk is requested, so an empty
        // text or a missing resource draws nothing and leaves the vertex buffer alone.
        CachedTextMesh* mesh = Layout(style, text, wrapWidth);
        Font* font = FontOf(style);
        Material* material = TextMaterial();
        if (mesh == nullptr || font == nullptr || material == nullptr || !IsGfxDevice() ||
            mesh->indices.empty())
            return;
        TouchTextMesh(*mesh);
        const Vector2f offset = mesh->GetAnchorOffset(rect);
        DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
        void* vertexMemory = nullptr;
        void* indexMemory = nullptr;
        const int vertexCount = int(mesh->vertices.size());
        const int indexCount = int(mesh->indices.size());
        if (!vbo.GetChunk(kTextChannels, vertexCount, indexCount, kDrawIndexedTriangles, &vertexMemory,
                          &indexMemory) ||
            vertexMemory == nullptr || indexMemory == nullptr)
            return;
        TextVertex* out = static_cast<TextVertex*>(vertexMemory);
        // The cached vertices are not modified; the anchor offset is added while copying, so one
        // mesh can serve several rectangles. A vertex at (5, 3) with an offset of (100, 20) is
        // written as (105, 23).
        for (const UIVertex& v : mesh->vertices)
            *out++ = TextVertex{
                v.position.x + offset.x, v.position.y + offset.y, 0, v.color.GetUInt32(), v.uv0.x, v.uv0.y};
        uint16_t* indices = static_cast<uint16_t*>(indexMemory);
        for (uint16_t index : mesh->indices)
            *indices++ = index;
        // Writing ends here, with the same counts that were requested; DrawChunk below draws what
        // was written.
        vbo.ReleaseChunk(vertexCount, indexCount);

        // Colour and texture are set before SetPass, which applies the material for the draw.
        material->SetColor(FastPropertyName::FromString("_Color"), color);
        Texture* texture = font->GetTexture();
        if (texture != nullptr)
            material->SetTexture(FastPropertyName::FromString("_MainTex"), texture);
        Shader* shader = material->GetShader();
        const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
        // One chunk serves every pass, and a pass whose SetPass returns null is skipped.
        for (int pass = 0; pass < material->GetPassCount(); ++pass)
            if (const VertexChannelBindings* channels = material->SetPass(pass, subShader))
                vbo.DrawChunk(*channels);
    }
};

Vector2f Scaled(const Vector2f& v, const Vector2f& s)
{
    return Vector2f(v.x * s.x, v.y * s.y);
}

// Local coordinates of the top clip onto the target's pixels, through the
// GUI matrix.
void ApplyRepaintClip(const GUIClipStack& stack)
{
    if (!IsGfxDevice() || stack.IsEmpty())
        return;
    int width = 0, height = 0;
    // An active render texture decides the size before the screen does. A size of zero would end
    // in a division by zero below, so the method leaves first.
    if (RenderTexture* target = GetActiveRenderTexture())
    {
        width = target->GetImageWidth();
        height = target->GetImageHeight();
    }
    else if (ScreenManager* screen = GetScreenManager())
    {
        width = screen->GetWidth();
        height = screen->GetHeight();
    }
    if (width <= 0 || height <= 0)
        return;
    const GUIClipEntry& top = stack.GetTop();
    // Adding 0.5 and flooring snaps to whole pixels, with halves going up: 10.4 becomes 10, 10.5
    // becomes 11 and -2.5 becomes -2.
    const float px = std::floor(top.physicalRect.x - top.renderOffset.x + 0.5f);
    const float py = std::floor(top.physicalRect.y - top.renderOffset.y + 0.5f);
    const float pw = std::max(0.0f, std::floor(top.physicalRect.width + 0.5f));
    const float ph = std::max(0.0f, std::floor(top.physicalRect.height + 0.5f));
    // An empty clip returns before any device call, so the previous projection and clip matrix
    // stay set. It also keeps SetOrtho from a range of zero width or height.
    if (pw <= 0 || ph <= 0)
        return;
    const Matrix4x4f& m = stack.GetMatrix();
    // The viewport set below is the whole target, while the projection spans only the clip's size.
    // This factor makes up for that: a 400 pixel clip on an 800 pixel target gives 0.5.
    const Vector2f s(pw / float(width), ph / float(height));
    // Take an identity matrix, an 800 pixel target and a 400 pixel clip at px = 200. Then t.x =
    // 100, and local x = 0 lands at 100/400 of the target, which is pixel 200. With a scroll
    // offset of -30, u.x = 15, and local x = 30 gives 100 + 15 - 15, again pixel 200.
    const Vector2f t = Scaled(GUIMatrixTransformPoint(m, Vector2f(px, py)), s);
    const Vector2f u =
        Scaled(GUIMatrixTransformPoint(m, Vector2f(-top.scrollOffset.x, -top.scrollOffset.y)), s);
    Matrix4x4f v;
    v.SetTranslate(Vector3f(t.x, t.y, 0));
    v.Scale(Vector3f(s.x, s.y, 1));
    // The product applies the right-hand matrix first: a point goes through the GUI matrix, then
    // the scale, then the translation. Since t and u also went through m, its translation counts
    // only once in the result.
    v *= m;
    Matrix4x4f projection;
    // Bottom is the larger y, so y grows downwards as in GUI coordinates. The depth range from -1
    // to 100 includes the z = 0 that the GUI vertices use.
    projection.SetOrtho(u.x, u.x + pw, u.y + ph, u.y, -1.0f, 100.0f);
    projection *= v;
    GfxDevice& device = GetGfxDevice();
    device.SetViewport(0, 0, width, height);
    device.SetProjectionMatrix(projection.GetPtr());
    Matrix4x4f identity;
    identity.SetIdentity();
    // The projection already holds the whole mapping, so view and world must be identity or they
    // would transform the points again.
    device.SetViewMatrix(identity.GetPtr());
    device.SetWorldMatrix(identity.GetPtr());
    SetGUIClipTextureMatrix(stack.GetVisibleRect());
}

} // namespace

void SetGUIClipTextureMatrix(const Rectf& rect)
{
    if (!IsGfxDevice())
        return;
    ClipTexture();
    // (x, y) to (1/16 + (x - rect.x) * 14/16 / width, ..., 1, 1): the rect's
    // edges fall on the inner edges of the border texels.
    const float sx = rect.width > 0 ? 0.875f / rect.width : INFINITY;
    const float sy = rect.height > 0 ? 0.875f / rect.height : INFINITY;
    float m[16] = {};
    m[0] = sx;
    m[5] = sy;
    // For rect.x = 100 and a width of 200, sx is 0.004375 and this is 0.0625 - 0.4375 = -0.375.
    // Then x = 100 maps to 0.0625 and x = 300 to 0.9375, the two inner border edges.
    m[12] = 0.0625f - rect.x * sx;
    m[13] = 0.0625f - rect.y * sy;
    m[14] = 1.0f;
    m[15] = 1.0f;
    // The lookup by name runs only while the index is negative; if it fails, no matrix is set.
    if (g_ClipMatrixIndex < 0 && !FindBuiltinMatrixParam("_GUIClipTextureMatrix", &g_ClipMatrixIndex))
        return;
    GetGfxDevice().GetBuiltinParamValues().SetMatrix(g_ClipMatrixIndex, m);
}

Material* GetGUIClipMaterial()
{
    return GUIMaterial(g_ClipMaterial, "Internal-GUITextureClip.shader");
}

Material* GetGUIBlitMaterial()
{
    return GUIMaterial(g_BlitMaterial, "Internal-GUITextureBlit.shader");
}

void ForgetGUIMaterials()
{
    // Only the references are dropped; nothing is destroyed here. The matrix index is reset too,
    // so the next use looks it up again along with making the objects.
    g_TextMaterial = PPtr<Material>();
    g_ClipMaterial = PPtr<Material>();
    g_BlitMaterial = PPtr<Material>();
    g_ClipTexture = PPtr<Texture2D>();
    g_ClipMatrixIndex = -1;
}

Material* GetGUIClipTextMaterial()
{
    return TextMaterial();
}

GUIStyleRenderer* GetDefaultGUIStyleRenderer()
{
    // One instance is built on the first call and lives until the process ends. Callers share it
    // and must not delete it.
    static DeviceGUIStyleRenderer renderer;
    return &renderer;
}

void InstallGUIRepaintClip()
{
    // ApplyRepaintClip is reached through this hook, so the installation has to happen before the
    // first repaint that relies on its projection.
    GUIClipStack::SetRepaintHook(&ApplyRepaintClip);
}
