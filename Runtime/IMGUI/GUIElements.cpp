// GUIElement, GUIText and GUILayer: the element registry, drawing through a
// camera's layer and the hit test the mouse pick asks.
#include "Runtime/IMGUI/GUIElements.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexBuffers.h"
#include "Runtime/IMGUI/Font.h"
#include "Runtime/IMGUI/TextMeshCache.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleSerialization.h"
#include "Runtime/Physics2D/Physics2DSerialize.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/CameraRenderHooks.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture.h"

namespace
{
// Stored strings and the field holding them are marked for the inspector.
constexpr uint32_t kInspectorFlag = 2048;

// Holds instance IDs instead of pointers, so an element destroyed in the meantime simply fails to
// resolve.
struct GUIElementRegistry
{
    std::set<InstanceID> elements;
    // True adds the ID and false removes it; entries are replayed in the order they were queued.
    std::vector<std::pair<bool, InstanceID>> pending;
};

GUIElementRegistry* g_Registry = nullptr;
// The built-in font, once found, for the rest of the run.
PPtr<Font> g_BuiltinFont;

// Creates the registry on first use, so elements may queue themselves before InitializeClass has
// run.
GUIElementRegistry& Registry()
{
    if (g_Registry == nullptr)
        g_Registry = new GUIElementRegistry();
    return *g_Registry;
}

GUIElement* ResolveElement(InstanceID id)
{
    return dynamic_cast<GUIElement*>(Object::FindLoadedObject(id));
}

Camera* CameraOf(const Velmo::Component& component)
{
    Velmo::GameObject* go = component.GetGameObjectPtr();
    return go != nullptr ? static_cast<Camera*>(go->QueryComponentByExactClassID(Camera::kClassID)) : nullptr;
}

// The depth that orders drawing and picking; an element without a transform counts as 0.
float LocalZ(GUIElement& element)
{
    Velmo::GameObject* go = element.GetGameObjectPtr();
    Transform* t = go != nullptr ? go->GetTransform() : nullptr;
    return t != nullptr ? t->GetLocalPosition().z : 0.0f;
}

// Without a game object the result is 0, which no culling mask matches, so the element is neither
// drawn nor picked.
uint32_t LayerBit(const GUIElement& element)
{
    Velmo::GameObject* go = element.GetGameObjectPtr();
    return go != nullptr ? go->GetLayerMask() : 0;
}

// Decodes UTF-8 and never fails: a malformed sequence becomes U+FFFD. Example: E2 82 AC starts as
// 2, becomes (2 << 6) | 2 = 130, then (130 << 6) | 0x2C = 0x20AC.
std::u16string Utf16(const std::string& utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();)
    {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // Stays in force when no lead pattern matches, as for a stray continuation byte, which is
        // then skipped alone.
        uint32_t code = 0xFFFD;
        size_t length = 1;
        if (c < 0x80)
            code = c;
        else if ((c >> 5) == 0x6)
            code = c & 0x1F, length = 2;
        else if ((c >> 4) == 0xE)
            code = c & 0x0F, length = 3;
        else if ((c >> 3) == 0x1E)
            code = c & 0x07, length = 4;
        if (length > 1)
        {
            // A sequence cut off by the end of the string gives one replacement character for all
            // the bytes left.
            if (i + length > utf8.size())
                code = 0xFFFD, length = utf8.size() - i;
            else
                for (size_t k = 1; k < length; ++k)
                {
                    const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
                    if ((next >> 6) != 0x2)
                    {
                        code = 0xFFFD;
                        // Resumes at the offending byte, so C3 41 yields U+FFFD and then 'A'
                        // instead of swallowing the letter.
                        length = k;
                        break;
                    }
                    code = (code << 6) | (next & 0x3F);
                }
        }
        i += length;
        // Beyond 16 bits a surrogate pair is needed: 0x1F600 less 0x10000 is 0xF600, which gives
        // D83D and DE00.
        if (code >= 0x10000)
        {
            code -= 0x10000;
            out.push_back(char16_t(0xD800 + (code >> 10)));
            out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        }
        else
            out.push_back(char16_t(code));
    }
    return out;
}

constexpr uint32_t kTextChannels =
    (1u << kVertexChannelVertex) | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0);

// Written straight into the vertex chunk, so fields and order have to agree with kTextChannels:
// position, colour, first texture coordinate.
struct TextVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};

// Copies the mesh into a dynamic chunk and draws that chunk once for each usable pass. If no chunk
// can be had, nothing is drawn.
void DrawTextMesh(const CachedTextMesh& mesh, Material& material, Font& font)
{
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertexMemory = nullptr;
    void* indexMemory = nullptr;
    const int vertexCount = int(mesh.vertices.size());
    const int indexCount = int(mesh.indices.size());
    if (!vbo.GetChunk(kTextChannels, vertexCount, indexCount, kDrawIndexedTriangles, &vertexMemory,
                      &indexMemory) ||
        vertexMemory == nullptr || indexMemory == nullptr)
        return;
    TextVertex* out = static_cast<TextVertex*>(vertexMemory);
    for (const UIVertex& v : mesh.vertices)
        *out++ = TextVertex{v.position.x, v.position.y, 0, v.color.GetUInt32(), v.uv0.x, v.uv0.y};
    // Indices are stored as 16-bit values, so a mesh must not refer to vertices beyond 65535.
    std::copy(mesh.indices.begin(), mesh.indices.end(), static_cast<uint16_t*>(indexMemory));
    vbo.ReleaseChunk(vertexCount, indexCount);
    // Set before SetPass, so the passes below are set up with the font's texture. The material
    // keeps it afterwards, even when it is the one assigned to the GUIText.
    if (Texture* texture = font.GetTexture())
        material.SetTexture(FastPropertyName::FromString("_MainTex"), texture);
    Shader* shader = material.GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    for (int pass = 0; pass < material.GetPassCount(); ++pass)
        if (const VertexChannelBindings* channels = material.SetPass(pass, subShader))
            vbo.DrawChunk(*channels);
}

// The layer has to sit on the camera's own game object and be enabled; otherwise the camera draws
// no GUI elements.
void RenderGUILayerOfCamera(Camera& camera)
{
    Velmo::GameObject* go = camera.GetGameObjectPtr();
    auto* layer = go != nullptr ? static_cast<GUILayer*>(go->QueryComponentByExactClassID(GUILayer::kClassID))
                                : nullptr;
    if (layer != nullptr && layer->GetEnabled())
        layer->RenderGUIElements();
}
} // namespace

// ---- GUIElement ----

GUIElement::GUIElement(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

void GUIElement::AddToManager()
{
    // Only queued: the set changes in ApplyGUIElementRegistryChanges, so elements that come or go
    // while others are being drawn don't disturb a loop over it.
    Registry().pending.emplace_back(true, GetInstanceID());
}

void GUIElement::RemoveFromManager()
{
    Registry().pending.emplace_back(false, GetInstanceID());
}

bool GUIElement::HitTest(const Vector2f& point, const Rectf& cameraRect)
{
    const Rectf r = GetScreenRect(cameraRect);
    return r.x <= point.x && point.x < r.x + r.width && r.y <= point.y && point.y < r.y + r.height;
}

// Replays the queue in order, so an element added and then removed in one batch ends up absent.
// Returns the number of registered IDs, which may include some that no longer resolve.
size_t ApplyGUIElementRegistryChanges()
{
    GUIElementRegistry& registry = Registry();
    for (const auto& [add, id] : registry.pending)
        if (add)
            registry.elements.insert(id);
        else
            registry.elements.erase(id);
    registry.pending.clear();
    return registry.elements.size();
}

// ---- GUIText ----

GUIText::GUIText(MemoryLabel label, ObjectCreationMode mode)
    : GUIElement(label, mode), m_Alignment(0), m_Anchor(0), m_LineSpacing(1.0f), m_TabSize(4.0f),
      m_PixelCorrect(true), m_RichText(true), m_PixelOffset(0, 0), m_FontSize(0), m_FontStyle(0),
      m_Color(255, 255, 255, 255)
{
}

// Restores layout settings only; text, font, material, colour, font size, font style and the rich
// text flag keep their values.
void GUIText::Reset()
{
    Super::Reset();
    m_PixelCorrect = true;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelOffset = Vector2f(0, 0);
}

void GUIText::SetFont(Font* font)
{
    m_Font = PPtr<Font>(font);
}

void GUIText::SetMaterial(Material* material)
{
    m_Material = PPtr<Material>(material);
}

// The order of fields, their names and the version make up the stored format, so reordering them
// would break data already written. Align pads after the variable-length text and again after the
// two closing bools.
template <class TransferFunction> void GUIText::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text", kInspectorFlag);
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor", kInspectorFlag);
    transfer.Transfer(m_Alignment, "m_Alignment", kInspectorFlag);
    TRANSFER(m_PixelOffset);
    TRANSFER(m_LineSpacing);
    TRANSFER(m_TabSize);
    TRANSFER(m_Font);
    TRANSFER(m_Material);
    TRANSFER(m_FontSize);
    TRANSFER(m_FontStyle);
    TRANSFER(m_Color);
    TRANSFER(m_PixelCorrect);
    TRANSFER(m_RichText);
    transfer.Align();
}

// Gives a usable font and material, both non-null when it returns true. An assigned material wins
// over the font's own, and the built-in font fills only what is still missing: with just a
// material set, that material is kept and drawn with the built-in font. After false the outputs
// may be partly filled and must not be used.
bool GUIText::GetFontAndMaterial(Font*& font, Material*& material)
{
    font = m_Font.Dereference();
    material = m_Material.Dereference();
    if (font != nullptr && material == nullptr)
        material = font->GetMaterial();
    if (font != nullptr && material != nullptr)
        return true;
    Font* builtin = g_BuiltinFont.Dereference();
    if (builtin == nullptr)
    {
        builtin = static_cast<Font*>(GetBuiltinResourceOfType(Font::kClassID, "Arial.ttf"));
        // A failed lookup stores null here, so the next call searches again.
        g_BuiltinFont = PPtr<Font>(builtin);
    }
    if (builtin == nullptr)
    {
        LogString("Couldn't load default font!");
        return false;
    }
    Material* builtinMaterial = builtin->GetMaterial();
    if (builtinMaterial == nullptr)
    {
        LogString("Couldn't load default font material!");
        return false;
    }
    if (font == nullptr)
        font = builtin;
    if (material == nullptr)
        material = builtinMaterial;
    return true;
}

// Drawing and GetScreenRect both take their mesh and anchor offset from here, which keeps the
// picked area in line with the visible text. The offset is written only when a mesh is returned.
CachedTextMesh* GUIText::GetTextBlock(Font* font, Vector2f& offset)
{
    CachedTextMesh* mesh = GetTextMesh(Utf16(m_Text), font, m_Anchor, m_Alignment, m_RichText, m_PixelCorrect,
                                       m_Color, m_FontSize, 0.0f, m_TabSize, m_LineSpacing, m_FontStyle);
    if (mesh == nullptr)
        return nullptr;
    const float w = mesh->bounds.width;
    const float h = mesh->bounds.height;
    offset = mesh->GetAnchorOffset(Rectf(0, 0, -w, 2 * h));
    return mesh;
}

void GUIText::RenderGUIElement(const Rectf& cameraRect)
{
    Font* font = nullptr;
    Material* material = nullptr;
    if (m_Text.empty() || !IsGfxDevice() || !GetFontAndMaterial(font, material))
        return;
    Vector2f offset;
    CachedTextMesh* mesh = GetTextBlock(font, offset);
    if (mesh == nullptr || mesh->vertices.empty() || mesh->indices.empty())
        return;
    TouchTextMesh(*mesh);
    const float w = mesh->bounds.width;
    float ox = offset.x;
    const float oy = offset.y;
    // Centred text moves its origin right by half the block's width, right-aligned text by all of
    // it. Pixel-correct mode rounds the half to a whole pixel: 101 wide gives floor(51.0) = 51.
    // GetScreenRect needs no such shift, since its rectangle starts at the unshifted offset.
    if (m_Alignment == 1)
        ox += m_PixelCorrect ? std::floor(w * 0.5f + 0.5f) : w * 0.5f;
    else if (m_Alignment == 2)
        ox += w;

    GfxDevice& device = GetGfxDevice();
    // Saved because the code below replaces all three matrices, and put back after drawing so that
    // whatever the device draws next is not placed by this text's matrices.
    float world[16], view[16], projection[16];
    device.GetWorldMatrix(world);
    device.GetViewMatrix(view);
    device.GetProjectionMatrix(projection);

    Velmo::GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    const Vector3f pos = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    Matrix4x4f ortho, viewMatrix, a, b, c;
    Matrix4x4f identity;
    identity.SetIdentity();
    // The transform's position is a fraction of the camera rectangle. At width 800, x 0.5 and
    // pixel offset 10, the text lands on pixel 410; adding 0.5 before floor rounds to whole
    // pixels.
    if (m_PixelCorrect)
    {
        ortho.SetOrtho(0, cameraRect.width, 0, cameraRect.height, -1, 100);
        const float x = std::floor(pos.x * cameraRect.width + m_PixelOffset.x + 0.5f);
        const float y = std::floor(pos.y * cameraRect.height + m_PixelOffset.y + 0.5f);
        a.SetTranslate(Vector3f(x, y, 0));
        b.SetScale(Vector3f(1, -1, 1));
        c.SetTranslate(Vector3f(ox, -oy, 0));
        // The rightmost matrix acts first: the mesh is shifted by its offset, then flipped in y,
        // then moved into place. Vertex y therefore ends as y + oy - v.y, which GetScreenRect
        // mirrors with its +oy and -h.
        viewMatrix = a * b * c;
    }
    else
    {
        // Here the projection spans 0 to 1, so text scales with the view and the pixel offset
        // plays no part. With font pixel scale 1 and transform scale 1, a mesh 4 units wide covers
        // 4 * 0.05 = 0.2 of the width.
        ortho.SetOrtho(0, 1, 0, 1, -1, 100);
        const Vector3f scale = transform != nullptr ? transform->GetLossyScale() : Vector3f(1, 1, 1);
        const float s = font->GetPixelScale() * 0.05f;
        const float sx = scale.x * s;
        const float sy = scale.y * -s;
        // The offset is in mesh units, so it takes the same scale as the vertices; sy is negative,
        // which does the vertical flip.
        a.SetTranslate(Vector3f(pos.x + ox * sx, pos.y - oy * sy, 0));
        b.SetScale(Vector3f(sx, sy, 1));
        viewMatrix = a * b;
    }
    device.SetProjectionMatrix(ortho.GetPtr());
    device.SetViewMatrix(viewMatrix.GetPtr());
    device.SetWorldMatrix(identity.GetPtr());
    DrawTextMesh(*mesh, *material, *font);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

// Measures in window pixels and ignores the camera rectangle. GUILayer::HitTest scales its point
// by the same window size, so the two have to change together.
Rectf GUIText::GetScreenRect(const Rectf&)
{
    Font* font = nullptr;
    Material* material = nullptr;
    if (m_Text.empty() || !GetFontAndMaterial(font, material))
        return Rectf(0, 0, 0, 0);
    Vector2f offset;
    CachedTextMesh* mesh = GetTextBlock(font, offset);
    if (mesh == nullptr)
        return Rectf(0, 0, 0, 0);
    const float w = mesh->bounds.width;
    const float h = mesh->bounds.height;
    const float ox = offset.x;
    const float oy = offset.y;
    Velmo::GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    const Vector3f pos = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    const Rectf& window = GetCameraRegistry().GetWindowRect();
    const float W = window.width;
    const float H = window.height;
    Rectf r;
    // Same rounding as in RenderGUIElement, but relative to the window size.
    if (m_PixelCorrect)
        r = Rectf(ox + std::floor(m_PixelOffset.x + W * pos.x + 0.5f),
                  oy + std::floor(H * pos.y + m_PixelOffset.y + 0.5f), w, -h);
    else
    {
        const Vector3f scale = transform != nullptr ? transform->GetLossyScale() : Vector3f(1, 1, 1);
        const float s = font->GetPixelScale() * 0.05f;
        const float sx = scale.x * s;
        const float sy = scale.y * -s;
        r = Rectf((pos.x + ox * sx) * W, (pos.y - oy * sy) * H, w * sx * W, h * sy * H);
    }
    // Flipping y can leave the height negative, and the range test in GUIElement::HitTest would
    // then never succeed. Example: y 300 with height -20 becomes y 280 with height 20.
    if (r.height < 0)
    {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

// ---- GUILayer ----

GUILayer::GUILayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

void GUILayer::InitializeClass()
{
    Registry();
}

// Drops queued changes along with the set; a later call to Registry would start an empty one.
void GUILayer::CleanupClass()
{
    delete g_Registry;
    g_Registry = nullptr;
    g_BuiltinFont = PPtr<Font>();
}

// Draws in ascending local z, so elements with a higher z come later and cover the others. Queued
// additions and removals are applied first, so an element added since the last pass already takes
// part.
void GUILayer::RenderGUIElements()
{
    if (ApplyGUIElementRegistryChanges() == 0)
        return;
    std::vector<std::pair<float, GUIElement*>> elements;
    // The resolved pointers are kept until the drawing loop ends, so RenderGUIElement must not
    // destroy elements.
    for (InstanceID id : Registry().elements)
        if (GUIElement* element = ResolveElement(id))
            elements.emplace_back(LocalZ(*element), element);
    // Stable, so elements of equal depth stay in registry order and don't swap between frames.
    std::stable_sort(elements.begin(), elements.end(),
                     [](const auto& l, const auto& r) { return l.first < r.first; });
    Camera* camera = CameraOf(*this);
    if (camera == nullptr)
        return;
    const uint32_t mask = camera->GetCullingMask();
    const Rectf cameraRect = camera->GetScreenViewportRect();
    for (const auto& entry : elements)
        if ((LayerBit(*entry.second) & mask) != 0)
            entry.second->RenderGUIElement(cameraRect);
}

// Returns the element with the highest local z under the point, or null. It reads the set as last
// applied, without replaying queued changes.
GUIElement* GUILayer::HitTest(const Vector2f& screenPoint)
{
    Camera* camera = CameraOf(*this);
    if (camera == nullptr)
        return nullptr;
    const Vector3f v = camera->ScreenToViewportPoint(Vector3f(screenPoint.x, screenPoint.y, 0));
    // Written as a negated range check so that NaN coordinates are rejected too.
    if (!(v.x >= 0 && v.x < 1 && v.y >= 0 && v.y < 1))
        return nullptr;
    const Rectf& window = GetCameraRegistry().GetWindowRect();
    // Viewport fractions become window pixels, the measure GetScreenRect uses: 0.25 in a window
    // 800 wide is 200.
    const Vector2f point(v.x * window.width, v.y * window.height);
    // Layer 2 ignores raycasts.
    const uint32_t mask = camera->GetCullingMask() & ~(1u << 2);
    const Rectf cameraRect = camera->GetScreenViewportRect();
    GUIElement* best = nullptr;
    float bestZ = 0;
    for (InstanceID id : Registry().elements)
    {
        GUIElement* element = ResolveElement(id);
        if (element == nullptr || (LayerBit(*element) & mask) == 0 || !element->HitTest(point, cameraRect))
            continue;
        const float z = LocalZ(*element);
        // The comparison is strict, so among equal depths the first in registry order is kept.
        // Testing best for null lets the first hit win even with a negative z.
        if (best == nullptr || z > bestZ)
        {
            best = element;
            bestZ = z;
        }
    }
    return best;
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(GUIText)
VELMO_CLASS_PREREGISTRATION(GUIElement, GUIElement::PreRegister())
VELMO_CLASS_PREREGISTRATION(GUIText, GUIText::PreRegister())
VELMO_CLASS_PREREGISTRATION(GUILayer, GUILayer::PreRegister(&GUILayer::InitializeClass, nullptr,
                                                            &GUILayer::CleanupClass))

void InstallGUILayerCameraHook()
{
    // The hooked function copes with cameras that have no GUILayer, so one hook serves them all.
    SetCameraGUILayerHook(&RenderGUILayerOfCamera);
}
