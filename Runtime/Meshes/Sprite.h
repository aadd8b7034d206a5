#pragma once
// Sprite: an asset naming a rectangle of a texture (often an atlas) with the
// small triangle mesh that draws it. The mesh comes from the file (the player
// never rebuilds it); loading turns its positions into texture coordinates.
// The outline generator traces a sprite's opaque pixels for colliders and
// the content build.
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Meshes/SpriteMesh.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>
#include <vector>

class Texture2D;
struct AABB;

// settingsRaw bits the engine reads; the others are kept as stored.
enum SpriteSettingsBits : uint32_t
{
    kSpritePacked = 1u << 0,
    kSpritePackingRectangle = 1u << 1,
    kSpriteUVFromTransform = 1u << 7,
};

struct SpriteRenderData
{
    PPtr<Texture2D> texture;
    std::vector<SpriteVertex> vertices;
    std::vector<uint16_t> indices;
    Rectf textureRect = Rectf(0, 0, 0, 0);
    Vector2f textureRectOffset = Vector2f(0, 0);
    uint32_t settingsRaw = 0;
    Vector4f uvTransform = Vector4f(1, 0, 1, 0);
    // The vertices' uv must be computed again (not stored).
    bool textureChanged = true;

    // Packed tightly into an atlas: textureRect does not describe the pixels.
    bool IsTightlyPacked() const { return (settingsRaw & 3u) == kSpritePacked; }
    // Computes uv from uvTransform when bit 7 asks for it and the texture
    // resolves; otherwise leaves the flag set for a later try (no texture) or
    // clears it (bit 7 clear).
    void RefreshUVs();

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class Sprite : public NamedObject
{
    VELMO_DECLARE_OBJECT(Sprite, 213, NamedObject)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    Sprite(MemoryLabel label, ObjectCreationMode mode);
    ~Sprite() override;
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;

    const SpriteRenderData& GetRenderData() const { return m_RD; }
    SpriteRenderData& GetRenderDataForWriting() { return m_RD; }
    const Rectf& GetRect() const { return m_Rect; }
    void SetRect(const Rectf& rect) { m_Rect = rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    void SetOffset(const Vector2f& offset) { m_Offset = offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    void SetBorder(const Vector4f& border) { m_Border = border; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    void SetPixelsToUnits(float value) { m_PixelsToUnits = value; }
    uint32_t GetExtrude() const { return m_Extrude; }
    void SetExtrude(uint32_t value) { m_Extrude = value; }
    Texture2D* GetTexture() const;

    // The local box of the rectangle around the pivot, moved by offset.
    AABB GetBounds(const Vector2f& offset) const;
    // Left, bottom, right, top padding of textureRect inside m_Rect.
    Vector4f GetPadding() const;
    // (xmin, ymin, xmax, ymax) of the texture rectangle and of its
    // border-inset part; (0, 0, 1, 1) without a texture.
    Vector4f GetOuterUV() const;
    Vector4f GetInnerUV() const;
    // (left + right border, bottom + top border).
    Vector2f GetMinSize() const { return Vector2f(m_Border.x + m_Border.z, m_Border.y + m_Border.w); }

    // The batch that last read the vertices; waited for before they go.
    void SetRenderFence(uint32_t fence)
    {
        m_RenderFence = fence;
        m_RenderFenceValid = true;
    }
    bool IsRenderFenceValid() const { return m_RenderFenceValid; }

    // Outlines of the opaque pixels in local units (path i in outlines[i]);
    // extrude below 0 uses m_Extrude.
    void GenerateOutline(uint8_t alphaTolerance, uint32_t holeFlags,
                         std::vector<std::vector<Vector2f>>& outlines, int extrude, float detail) const;
    // Reads mip 0 of the texture and traces the rectangle (GetSpritePixelBounds);
    // every output may be null. Nothing happens when the texture does not
    // resolve; an unreadable texture logs an error and leaves the outputs.
    static void GenerateOutlineMesh(PPtr<Texture2D> texture, const Rectf& rect, const Vector2f& pivotOffset,
                                    uint8_t alphaTolerance, uint32_t holeFlags, int extrude, int simplifyMode,
                                    std::vector<std::vector<Vector2f>>* outlines, float pixelsToUnits,
                                    float detail, std::vector<SpriteVertex>* meshVertices,
                                    std::vector<uint16_t>* meshIndices, Rectf* bounds, Vector4f* uvTransform);

    // Every live sprite computes its texture coordinates again at its next
    // AwakeAfterLoad (after textures were reloaded).
    static void InvalidateAllRenderData();

private:
    // Refuses what a draw could not survive: indices past the vertices,
    // index lists that are not whole triangles.
    void ValidateAfterRead();

    Rectf m_Rect;
    Vector2f m_Offset;
    Vector4f m_Border;
    SpriteRenderData m_RD;
    float m_PixelsToUnits;
    uint32_t m_Extrude;
    uint32_t m_RenderFence;
    bool m_RenderFenceValid;
};
