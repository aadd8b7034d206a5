/*
 * Loads and saves sprites, turns vertex positions into texture coordinates and computes a sprite's
 * box, padding and uv rectangles. Reading goes through Sprite::Transfer, which fills m_RD, raises
 * textureChanged and lets ValidateAfterRead empty a broken mesh; AwakeAfterLoad has to follow,
 * since RefreshUVs fills in the uv there. A texture reload raises the same flag again through the
 * callback set in InitializeClass. Outline requests read the texture's pixels here and hand them
 * to GenerateSpriteOutlineMeshFromPixels.
 */
#include "Runtime/Meshes/Sprite.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Textures/Texture2D.h"

#include <cstring>
#include <string>

namespace
{
constexpr uint32_t kVectorMetaFlag = 0x200000;

// Clearing the lowest set bit leaves nothing of a power of two: 64 & 63 is 0, but 96 & 95 is 64.
// Negative values fail.
bool IsPowerOfTwoOrZero(int value)
{
    return value >= 0 && (value & (value - 1)) == 0;
}

// A rectangle stored with its record version.
struct VersionedRect
{
    static const char* GetTypeString() { return Rectf::kTypeName; }
    // A reference, so a read through the wrapper lands directly in the caller's rectangle.
    Rectf& rect;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        rect.Transfer(transfer);
    }
};

// The stored vertex record (version 2): only the position; uv is computed
// at load time.
struct SpriteVertexRecord
{
    Vector3f pos = Vector3f(0, 0, 0);
    static const char* GetTypeString() { return "SpriteVertex"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.TransferWithTypeString(pos, "pos", Vector3f::kTypeName, kVectorMetaFlag);
    }
};
} // namespace

// ---- render data ----

void SpriteRenderData::RefreshUVs()
{
    if (!textureChanged)
        return;
    if ((settingsRaw & kSpriteUVFromTransform) == 0)
    {
        textureChanged = false;
        return;
    }
    Texture2D* t = texture.Dereference();
    if (t == nullptr)
        return;
    int width = t->GetImageWidth();
    int height = t->GetImageHeight();
    // The uv must be a fraction of the size the device texture really has. If a 100 x 64 image is
    // held as 128 x 64, dividing by 100 would push the uv past the image into the padding.
    if (t->GetDimension() == 2 && !(IsPowerOfTwoOrZero(width) && IsPowerOfTwoOrZero(height)) &&
        !t->CanUploadUnpadded())
    {
        width = t->GetGLWidth();
        height = t->GetGLHeight();
    }
    const float w = float(width), h = float(height);
    for (SpriteVertex& v : vertices)
    {
        // uvTransform leads from local units back to texture pixels: x and y are scale and offset
        // for u, z and w for v. With x = 100, y = 96 and a width of 256, position -0.32 gives
        // pixel 64 and u = 0.25.
        v.uv.x = (v.pos.x * uvTransform.x + uvTransform.y) / w;
        v.uv.y = (v.pos.y * uvTransform.z + uvTransform.w) / h;
    }
    textureChanged = false;
}

// The order of the calls is the stored layout, shared by reading and writing. textureChanged is
// not stored; Sprite::Transfer raises it after a read.
template <class TransferFunction> void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    if constexpr (requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
        // Only the texture is a reference.
        return;
    }
    else
    {
        std::vector<SpriteVertexRecord> records;
        if constexpr (!TransferFunction::IsReading())
        {
            records.resize(vertices.size());
            for (size_t i = 0; i < vertices.size(); ++i)
                records[i].pos = vertices[i].pos;
        }
        transfer.Transfer(records, "vertices");
        if constexpr (TransferFunction::IsReading())
        {
            // New records start zeroed: uv stays 0, 0 until computed.
            vertices.assign(records.size(), SpriteVertex{Vector3f(0, 0, 0), Vector2f(0, 0)});
            for (size_t i = 0; i < records.size(); ++i)
                vertices[i].pos = records[i].pos;
        }
        transfer.Transfer(indices, "indices", kAlignAfter);
        VersionedRect rect{textureRect};
        transfer.Transfer(rect, "textureRect");
        transfer.TransferWithTypeString(textureRectOffset, "textureRectOffset", Vector2f::kTypeName,
                                        kVectorMetaFlag);
        transfer.Transfer(settingsRaw, "settingsRaw");
        transfer.TransferWithTypeString(uvTransform, "uvTransform", Vector4f::kTypeName, kVectorMetaFlag);
    }
}

// ---- sprite ----

Sprite::Sprite(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Rect(0, 0, 0, 0), m_Offset(0, 0), m_Border(0, 0, 0, 0),
      m_PixelsToUnits(100), m_Extrude(0), m_RenderFence(0), m_RenderFenceValid(false)
{
}

// Member destructors run after this body, so the vertex list is still whole during the wait.
Sprite::~Sprite()
{
    // A batch may still read the vertices: wait for it before they go.
    if (m_RenderFenceValid && IsGfxDevice())
        GetGfxDevice().WaitOnCPUFence(m_RenderFence);
    m_RenderFenceValid = false;
}

// A read leaves zeroed uv and a raised textureChanged behind, so this call is what makes the mesh
// usable with its texture.
void Sprite::AwakeAfterLoad(int)
{
    m_RD.RefreshUVs();
}

Texture2D* Sprite::GetTexture() const
{
    return m_RD.texture.Dereference();
}

// Only the size of m_Rect counts, not its position, and m_PixelsToUnits must not be zero. A width
// of 200 at 100 pixels per unit with m_Offset.x = 10 spans x from -1.1 to 0.9 when offset is zero.
AABB Sprite::GetBounds(const Vector2f& offset) const
{
    const float p = m_PixelsToUnits;
    const float w = m_Rect.width, h = m_Rect.height;
    const float xmin = -(w / p) * 0.5f - m_Offset.x / p + offset.x;
    const float xmax = (w / p) * 0.5f - m_Offset.x / p + offset.x;
    const float ymin = -(h / p) * 0.5f - m_Offset.y / p + offset.y;
    const float ymax = (h / p) * 0.5f - m_Offset.y / p + offset.y;
    MinMaxBox box;
    // The z values give the flat sprite a box with some depth.
    box.Encapsulate(Vector3f(xmin, ymin, -0.1f));
    box.Encapsulate(Vector3f(xmax, ymax, 0.1f));
    return AABB(box.GetCenter(), box.GetExtent());
}

// textureRectOffset places textureRect inside m_Rect, and the space left over is the padding. A 64
// x 64 m_Rect with a 50 x 60 textureRect at offset (4, 2) gives (4, 2, 10, 2).
Vector4f Sprite::GetPadding() const
{
    const Rectf& r = m_RD.textureRect;
    const Vector2f& o = m_RD.textureRectOffset;
    return Vector4f(o.x, o.y, m_Rect.width - (o.x + r.width), m_Rect.height - (o.y + r.height));
}

Vector4f Sprite::GetOuterUV() const
{
    Texture2D* t = GetTexture();
    if (t == nullptr)
        return Vector4f(0, 0, 1, 1);
    const float iw = 1.0f / float(t->GetGLWidth()), ih = 1.0f / float(t->GetGLHeight());
    const Rectf& r = m_RD.textureRect;
    return Vector4f(r.x * iw, r.y * ih, (r.x + r.width) * iw, (r.y + r.height) * ih);
}

Vector4f Sprite::GetInnerUV() const
{
    Texture2D* t = GetTexture();
    if (t == nullptr)
        return Vector4f(0, 0, 1, 1);
    const float iw = 1.0f / float(t->GetGLWidth()), ih = 1.0f / float(t->GetGLHeight());
    const Rectf& r = m_RD.textureRect;
    const Vector4f pad = GetPadding();
    // Borders are measured from the edges of m_Rect, but r begins only after the padding, so the
    // padding is taken off: a left border of 10 with padding 4 lies 6 pixels inside r. A zero
    // border gives the edge of m_Rect itself.
    const float left = r.x + m_Border.x - pad.x;
    const float bottom = r.y + m_Border.y - pad.y;
    const float right = r.x + r.width - (m_Border.z - pad.z);
    const float top = r.y + r.height - (m_Border.w - pad.w);
    return Vector4f(left * iw, bottom * ih, right * iw, top * ih);
}

// Computes nothing itself: the old uv stay in use until RefreshUVs runs. IDs that do not resolve
// to a sprite are skipped.
void Sprite::InvalidateAllRenderData()
{
    std::vector<InstanceID> ids;
    Object::FindInstanceIDsOfType(kClassID, &ids);
    for (InstanceID id : ids)
        if (Sprite* sprite = PPtr<Sprite>::FromInstanceID(id).Dereference())
            sprite->m_RD.textureChanged = true;
}

// Null mesh outputs keep the triangulation from running. An extrude of 0 still grows the shape by
// one pixel. If the texture cannot be resolved or read, outlines keeps its former content.
void Sprite::GenerateOutline(uint8_t alphaTolerance, uint32_t holeFlags,
                             std::vector<std::vector<Vector2f>>& outlines, int extrude, float detail) const
{
    GenerateOutlineMesh(m_RD.texture, m_Rect, m_Offset, alphaTolerance, holeFlags,
                        extrude < 0 ? int(m_Extrude) : extrude, 1, &outlines, m_PixelsToUnits, detail,
                        nullptr, nullptr, nullptr, nullptr);
}

void Sprite::GenerateOutlineMesh(PPtr<Texture2D> texture, const Rectf& rect, const Vector2f& pivotOffset,
                                 uint8_t alphaTolerance, uint32_t holeFlags, int extrude, int simplifyMode,
                                 std::vector<std::vector<Vector2f>>* outlines, float pixelsToUnits,
                                 float detail, std::vector<SpriteVertex>* meshVertices,
                                 std::vector<uint16_t>* meshIndices, Rectf* bounds, Vector4f* uvTransform)
{
    Texture2D* t = texture.Dereference();
    if (t == nullptr)
        return;
    const int w = t->GetImageWidth(), h = t->GetImageHeight();
    if (w <= 0 || h <= 0)
        return;
    // Four bytes per pixel. The casts come before the multiplication because a 32768 x 32768 image
    // needs 2^32 bytes, more than an int holds.
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    if (!t->ReadPixelsAsRGBA32(0, pixels.data()))
    {
        ErrorString("Sprite outline generation failed - could not read texture pixel data. Did you forget to "
                    "make the texture readable?");
        return;
    }
    // source only borrows the buffer, so pixels has to live until the call below returns.
    SpriteOutlinePixels source;
    source.rgba = pixels.data();
    source.width = w;
    source.height = h;
    GenerateSpriteOutlineMeshFromPixels(source, rect, pivotOffset, alphaTolerance, holeFlags, extrude,
                                        simplifyMode, outlines, pixelsToUnits, detail, meshVertices,
                                        meshIndices, bounds, uvTransform);
}

// Needs m_RD completely read, since each index is compared with the vertex count: with 4 vertices,
// index 3 passes and index 4 does not. An empty index list passes.
void Sprite::ValidateAfterRead()
{
    std::string problem;
    if (m_RD.indices.size() % 3 != 0)
        problem = "the index count " + std::to_string(m_RD.indices.size()) + " is not a multiple of 3";
    else
        for (uint16_t index : m_RD.indices)
            if (index >= m_RD.vertices.size())
            {
                problem = "index " + std::to_string(index) + " is past the " +
                          std::to_string(m_RD.vertices.size()) + " vertices";
                break;
            }
    if (problem.empty())
        return;
    ErrorString(
        ("Sprite '" + std::string(GetName()) + "' is damaged and was not loaded: " + problem).c_str());
    // Both lists go together, which leaves a sprite without a mesh but with its rectangle and
    // texture reference.
    m_RD.vertices.clear();
    m_RD.indices.clear();
}

template <class TransferFunction> void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (requires { TransferFunction::IsRemapPPtrTransfer(); })
    {
        transfer.Transfer(m_RD.texture, "texture");
    }
    else
    {
        VersionedRect rect{m_Rect};
        transfer.Transfer(rect, "m_Rect");
        transfer.TransferWithTypeString(m_Offset, "m_Offset", Vector2f::kTypeName, kVectorMetaFlag);
        transfer.TransferWithTypeString(m_Border, "m_Border", Vector4f::kTypeName, kVectorMetaFlag);
        transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
        transfer.Transfer(m_Extrude, "m_Extrude");
        transfer.Transfer(m_RD, "m_RD", kAlignAfter | kHasAlignedChild);
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
        {
            // The read has just set the uv to zero. On an object loaded before, the flag may be
            // false, and RefreshUVs would then return early and leave them at zero.
            m_RD.textureChanged = true;
            ValidateAfterRead();
        }
    }
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Sprite)

void Sprite::InitializeClass()
{
    SetTexturesReloadedCallback(&Sprite::InvalidateAllRenderData);
}

// Taking the callback back keeps a later texture reload from calling into the class after its
// shutdown.
void Sprite::CleanupClass()
{
    SetTexturesReloadedCallback(nullptr);
}

VELMO_CLASS_PREREGISTRATION(Sprite,
                            Sprite::PreRegister(&Sprite::InitializeClass, nullptr, &Sprite::CleanupClass))
