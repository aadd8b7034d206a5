// Sprites: defaults, their stored form (and what a damaged one is refused
// for), texture coordinates from the uv transform, bounds, padding and
// texture rectangles, and outlines traced from a texture's alpha.
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Meshes/MeshTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
// Fixture for sprite tests. It fixes what the device can do with texture sizes, since texture
// coordinates depend on it, and builds textures and quads whose pixel positions can be worked out
// by hand.
class SpriteTest : public MeshTestFixture
{
protected:
    void SetUp() override
    {
        MeshTestFixture::SetUp();
        // Saved after the base class has set up and put back before it tears down, so a test may
        // change the global capabilities freely.
        m_SavedCaps = gGraphicsCaps;
        // With 2, a texture of any size is uploaded without padding, so coordinates divide by the
        // texture's own width and height. The uv transform test overrides this per case.
        gGraphicsCaps.npotTextures = 2;
    }
    void TearDown() override
    {
        gGraphicsCaps = m_SavedCaps;
        MeshTestFixture::TearDown();
    }

    Sprite* NewSprite()
    {
        Sprite* sprite = Object::Produce<Sprite>(kMemBaseObject);
        sprite->Reset();
        return sprite;
    }

    // A readable RGBA texture whose alpha comes from the function.
    Texture2D* NewTexture(int width, int height, const std::function<uint8_t(int, int)>& alpha = nullptr)
    {
        Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
        texture->Reset();
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1));
        uint8_t* pixels = texture->GetImageDataForWriting();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // The factors are widened before multiplying, so the offset is worked out in
                // size_t and not in int. Each pixel takes 4 bytes, with alpha last.
                uint8_t* p = pixels + (size_t(y) * size_t(width) + size_t(x)) * 4;
                p[0] = p[1] = p[2] = 255;
                // Without a function the texture is fully opaque.
                p[3] = alpha ? alpha(x, y) : 255;
            }
        return texture;
    }

    // A quad sprite: rectangle (x, y, w, h) of the texture, pivot at its centre.
    Sprite* NewQuadSprite(Texture2D* texture, const Rectf& rect, float pixelsToUnits)
    {
        Sprite* sprite = NewSprite();
        sprite->SetRect(rect);
        sprite->SetPixelsToUnits(pixelsToUnits);
        SpriteRenderData& rd = sprite->GetRenderDataForWriting();
        rd.texture = PPtr<Texture2D>(texture);
        // Half the size in units: a rectangle 32 pixels wide at 16 pixels per unit gives hw = 1.
        // The uvs below are left at zero, since AwakeAfterLoad fills them from uvTransform.
        const float hw = rect.width / pixelsToUnits / 2, hh = rect.height / pixelsToUnits / 2;
        rd.vertices = {{Vector3f(-hw, -hh, 0), Vector2f(0, 0)},
                       {Vector3f(hw, -hh, 0), Vector2f(0, 0)},
                       {Vector3f(hw, hh, 0), Vector2f(0, 0)},
                       {Vector3f(-hw, hh, 0), Vector2f(0, 0)}};
        rd.indices = {0, 2, 1, 0, 3, 2};
        rd.textureRect = rect;
        rd.settingsRaw = kSpriteUVFromTransform;
        // Stored as x scale, x offset, y scale, y offset, turning local units into texture pixels.
        // For the rectangle (8, 4, 32, 16) at 16 pixels per unit the x offset is 24, so the left
        // edge at -1 maps to -16 + 24 = 8.
        rd.uvTransform =
            Vector4f(pixelsToUnits, rect.x + rect.width / 2, pixelsToUnits, rect.y + rect.height / 2);
        return sprite;
    }

    // What SetUp found in gGraphicsCaps, restored by TearDown.
    GfxCapabilities m_SavedCaps;
};

TEST_F(SpriteTest, ANewSpriteHasItsDefaults)
{
    Sprite* sprite = NewSprite();
    EXPECT_EQ(sprite->GetPixelsToUnits(), 100.0f);
    EXPECT_EQ(sprite->GetExtrude(), 0u);
    EXPECT_EQ(sprite->GetRect(), Rectf(0, 0, 0, 0));
    const SpriteRenderData& rd = sprite->GetRenderData();
    // Scale 1 and offset 0 on both axes, the identity.
    EXPECT_EQ(rd.uvTransform, Vector4f(1, 0, 1, 0));
    // A new sprite starts out marked, so its first AwakeAfterLoad computes texture coordinates.
    EXPECT_TRUE(rd.textureChanged);
    EXPECT_EQ(rd.settingsRaw, 0u);
    EXPECT_EQ(rd.texture.GetInstanceID(), 0);
    EXPECT_FALSE(sprite->IsRenderFenceValid());
    EXPECT_EQ(sprite->GetClassID(), 213);
}

TEST_F(SpriteTest, StoredFormKeepsEveryFieldAndPadsOddIndexLists)
{
    Texture2D* texture = NewTexture(64, 64);
    struct Case
    {
        std::vector<uint16_t> indices;
        size_t padding;
    };
    // 3 indices: 6 bytes and 2 of padding; 6 indices: 12 bytes, none.
    const Case cases[] = {{{0, 1, 2}, 2}, {{0, 1, 2, 0, 2, 3}, 0}};
    // Taken from the first case and compared with the second, so both index lists must leave the
    // same number of other bytes.
    size_t sizeWithoutIndices = 0;
    for (const Case& c : cases)
    {
        Sprite* source = NewQuadSprite(texture, Rectf(8, 4, 32, 16), 16);
        source->SetName("hero");
        source->SetOffset(Vector2f(-3, 2));
        source->SetBorder(Vector4f(1, 2, 3, 4));
        source->SetExtrude(5);
        source->GetRenderDataForWriting().indices = c.indices;
        // Sets bits that the sprite code gives no meaning to, to see whether they survive the
        // round trip.
        source->GetRenderDataForWriting().settingsRaw = 0xF0F0u | kSpriteUVFromTransform;
        source->GetRenderDataForWriting().textureRectOffset = Vector2f(1, 1);
        const StreamBytes bytes = WriteObjectToBytes(*source);
        // The 3 indices account for 6 + 2 bytes and the 6 indices for 12 + 0. If the padding were
        // missing or of another size, the two remainders would differ.
        const size_t rest = bytes.size() - c.indices.size() * 2 - c.padding;
        if (sizeWithoutIndices == 0)
            sizeWithoutIndices = rest;
        EXPECT_EQ(rest, sizeWithoutIndices) << c.indices.size() << " indices";

        Sprite* copy = NewSprite();
        // Starts as true, so the check also fails if the read never sets it.
        bool failed = true;
        EXPECT_EQ(ReadObjectFromBytes(*copy, bytes, &failed), bytes.size());
        EXPECT_FALSE(failed);
        EXPECT_STREQ(copy->GetName(), "hero");
        EXPECT_EQ(copy->GetRect(), Rectf(8, 4, 32, 16));
        EXPECT_EQ(copy->GetOffset(), Vector2f(-3, 2));
        EXPECT_EQ(copy->GetBorder(), Vector4f(1, 2, 3, 4));
        EXPECT_EQ(copy->GetPixelsToUnits(), 16.0f);
        EXPECT_EQ(copy->GetExtrude(), 5u);
        const SpriteRenderData& rd = copy->GetRenderData();
        // The stream holds a reference to the texture, not its pixels, so the copy points at the
        // same object by id.
        EXPECT_EQ(rd.texture.GetInstanceID(), texture->GetInstanceID());
        EXPECT_EQ(rd.indices, c.indices);
        ASSERT_EQ(rd.vertices.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(rd.vertices[i].pos, source->GetRenderData().vertices[i].pos);
            EXPECT_EQ(rd.vertices[i].uv, Vector2f(0, 0)) << "uv is computed at load, not stored";
        }
        EXPECT_EQ(rd.textureRect, Rectf(8, 4, 32, 16));
        EXPECT_EQ(rd.textureRectOffset, Vector2f(1, 1));
        EXPECT_EQ(rd.settingsRaw, 0xF0F0u | kSpriteUVFromTransform) << "unread bits are kept";
        EXPECT_EQ(rd.uvTransform, source->GetRenderData().uvTransform);
        // The read only fills in fields. Although the texture resolves and the transform flag is
        // set, the uvs stay zero and the mark stays on until AwakeAfterLoad runs.
        EXPECT_TRUE(rd.textureChanged);
    }
    // Name (4 + 4 "hero"), 10 floats, pixels per unit, extrude, texture (8),
    // vertex count and 4 x 12 bytes, index count, 6 floats, settings, 4 floats.
    EXPECT_EQ(sizeWithoutIndices, 8u + 40 + 4 + 4 + 8 + 4 + 48 + 4 + 24 + 4 + 16);
}

TEST_F(SpriteTest, DamagedMeshesAreRefusedWithAMessage)
{
    Sprite* source = NewQuadSprite(NewTexture(16, 16), Rectf(0, 0, 16, 16), 16);
    source->SetName("broken");
    struct Case
    {
        const char* what;
        std::vector<uint16_t> indices;
        const char* message;
    };
    const Case cases[] = {
        {"index past the vertices", {0, 1, 4}, "index 4 is past the 4 vertices"},
        {"partial triangle", {0, 1, 2, 0}, "not a multiple of 3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Writing does not check the mesh, which makes it possible to store a damaged one. The
        // checks happen when it is read.
        source->GetRenderDataForWriting().indices = c.indices;
        const StreamBytes bytes = WriteObjectToBytes(*source);
        Sprite* copy = NewSprite();
        LogCapture log;
        ReadObjectFromBytes(*copy, bytes);
        EXPECT_TRUE(log.Contains("Sprite 'broken' is damaged and was not loaded")) << log.Text();
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        // A refused mesh is dropped whole. Keeping the vertices without their indices, or the
        // reverse, would leave the sprite half loaded.
        EXPECT_TRUE(copy->GetRenderData().vertices.empty());
        EXPECT_TRUE(copy->GetRenderData().indices.empty());
    }
    // A stream cut anywhere reads without a crash and reports the damage.
    source->GetRenderDataForWriting().indices = {0, 1, 2};
    const StreamBytes good = WriteObjectToBytes(*source);
    // Starts with an empty stream. A step of 7 is not a multiple of 4, so the cuts land inside
    // four-byte values as well as between them.
    for (size_t cut = 0; cut < good.size(); cut += 7)
    {
        Sprite* copy = NewSprite();
        bool failed = false;
        LogCapture quiet;
        ReadObjectFromBytes(*copy, StreamBytes(good.begin(), good.begin() + ptrdiff_t(cut)), &failed);
        EXPECT_TRUE(failed) << "cut at " << cut;
    }
}

TEST_F(SpriteTest, TextureCoordinatesComeFromTheUvTransformAndTheDeviceSize)
{
    struct Case
    {
        const char* what;
        int npot;         // device support for sizes that are not powers of two
        bool withTexture; // the texture reference resolves
        uint32_t settings;
        float expectedU; // of the vertex at pos.x = 1 (uvTransform x: scale 10, offset 5)
        bool stillChanged;
    };
    // The vertex at (1, 2) maps to pixel 10 * 1 + 5 = 15 in x and 4 * 2 + 8 = 16 in y. The divisor
    // is the size the device uses: a width of 100 is padded to 128 when only powers of two are
    // supported, while the height of 64 already is one.
    const Case cases[] = {
        {"padded device texture divides by 128", 0, true, kSpriteUVFromTransform, 15.0f / 128.0f, false},
        {"unpadded upload divides by 100", 2, true, kSpriteUVFromTransform, 15.0f / 100.0f, false},
        {"bit 7 clear keeps uv", 2, true, 0, 0.0f, false},
        {"missing texture waits", 2, false, kSpriteUVFromTransform, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Set before the texture is created and before the sprite wakes, so both work with the
        // same device support.
        gGraphicsCaps.npotTextures = c.npot;
        Texture2D* texture = NewTexture(100, 64);
        Sprite* sprite = NewSprite();
        SpriteRenderData& rd = sprite->GetRenderDataForWriting();
        // The texture exists in each case. The unresolved one just points at an id that no object
        // has.
        rd.texture = c.withTexture ? PPtr<Texture2D>(texture) : PPtr<Texture2D>::FromInstanceID(987654);
        rd.vertices = {{Vector3f(1, 2, 0), Vector2f(0, 0)}};
        rd.settingsRaw = c.settings;
        rd.uvTransform = Vector4f(10, 5, 4, 8);
        sprite->AwakeAfterLoad(0);
        EXPECT_FLOAT_EQ(rd.vertices[0].uv.x, c.expectedU);
        // The v coordinate is checked only where coordinates were computed. In the other cases
        // both stay at zero.
        if (c.expectedU != 0)
        {
            EXPECT_FLOAT_EQ(rd.vertices[0].uv.y, 16.0f / 64.0f);
        }
        // The mark is cleared even when the transform flag is off, because there is nothing left
        // to do. It stays only while the texture is missing, so a later call can still compute the
        // coordinates.
        EXPECT_EQ(rd.textureChanged, c.stillChanged);
    }
}

TEST_F(SpriteTest, ReloadingTexturesMakesEverySpriteComputeItsCoordinatesAgain)
{
    Sprite* sprite = NewQuadSprite(NewTexture(32, 32), Rectf(0, 0, 32, 32), 32);
    // Clears the mark first, otherwise the check after the reload would pass without the reload
    // doing anything.
    sprite->AwakeAfterLoad(0);
    ASSERT_FALSE(sprite->GetRenderData().textureChanged);
    // The reload only marks the sprite. The coordinates are worked out again at the next
    // AwakeAfterLoad.
    ReloadAllTextures(true, true, false);
    EXPECT_TRUE(sprite->GetRenderData().textureChanged);
    sprite->AwakeAfterLoad(0);
    EXPECT_FALSE(sprite->GetRenderData().textureChanged);
    // Vertex 2 is at x = 0.5: 0.5 * 32 + 16 = 32 pixels, which over a width of 32 is 1.
    EXPECT_FLOAT_EQ(sprite->GetRenderData().vertices[2].uv.x, 1.0f);
}

TEST_F(SpriteTest, BoundsFollowThePivotAndPixelsPerUnit)
{
    struct Case
    {
        Rectf rect;
        Vector2f offset;
        float pixelsToUnits;
        Vector3f centre, extent;
    };
    // The centre is the negated offset over the pixels per unit and the half size is half the
    // rectangle over the same number: with offset (100, 50) at 50 they are (-2, -1) and (2, 1).
    // The rectangle's own position, 10 and 20 in that case, has no effect, and the depth of 0.1
    // does not scale.
    const Case cases[] = {
        {Rectf(0, 0, 200, 100), Vector2f(0, 0), 100, Vector3f(0, 0, 0), Vector3f(1, 0.5f, 0.1f)},
        {Rectf(0, 0, 200, 100), Vector2f(-100, -50), 100, Vector3f(1, 0.5f, 0), Vector3f(1, 0.5f, 0.1f)},
        {Rectf(10, 20, 200, 100), Vector2f(100, 50), 50, Vector3f(-2, -1, 0), Vector3f(2, 1, 0.1f)},
        {Rectf(0, 0, 64, 32), Vector2f(0, -16), 32, Vector3f(0, 0.5f, 0), Vector3f(1, 0.5f, 0.1f)},
    };
    for (const Case& c : cases)
    {
        Sprite* sprite = NewSprite();
        sprite->SetRect(c.rect);
        sprite->SetOffset(c.offset);
        sprite->SetPixelsToUnits(c.pixelsToUnits);
        const AABB box = sprite->GetBounds(Vector2f(0, 0));
        EXPECT_EQ(box.m_Center, c.centre);
        EXPECT_EQ(box.m_Extent, c.extent);
        // The argument is added to the centre in local units, after the division by pixels per
        // unit.
        EXPECT_EQ(sprite->GetBounds(Vector2f(1, 2)).m_Center, c.centre + Vector3f(1, 2, 0));
    }
}

TEST_F(SpriteTest, PaddingAndTextureCoordinatesOfTheRectangleAndItsBorder)
{
    // A 20 x 20 sprite packed with its transparent edge trimmed: 16 x 12
    // pixels at (40, 20) of a 128 x 64 atlas, 2 left and 3 bottom trimmed.
    Sprite* sprite = NewSprite();
    sprite->SetRect(Rectf(0, 0, 20, 20));
    sprite->SetBorder(Vector4f(4, 5, 6, 7));
    SpriteRenderData& rd = sprite->GetRenderDataForWriting();
    rd.textureRect = Rectf(40, 20, 16, 12);
    rd.textureRectOffset = Vector2f(2, 3);
    // In the order left, bottom, right, top. Right is 20 - 2 - 16 = 2 and top is 20 - 3 - 12 = 5:
    // what the trimmed rectangle and its offset leave of the full size.
    EXPECT_EQ(sprite->GetPadding(), Vector4f(2, 3, 2, 5));
    EXPECT_EQ(sprite->GetOuterUV(), Vector4f(0, 0, 1, 1)) << "no texture";
    EXPECT_EQ(sprite->GetInnerUV(), Vector4f(0, 0, 1, 1)) << "no texture";
    rd.texture = PPtr<Texture2D>(NewTexture(128, 64));
    // The edges of the trimmed rectangle over the atlas size, as left, bottom, right, top: 40 + 16
    // = 56 and 20 + 12 = 32.
    EXPECT_EQ(sprite->GetOuterUV(), Vector4f(40 / 128.0f, 20 / 64.0f, 56 / 128.0f, 32 / 64.0f));
    // Left 40 + 4 - 2, bottom 20 + 5 - 3, right 56 - (6 - 2), top 32 - (7 - 5).
    EXPECT_EQ(sprite->GetInnerUV(), Vector4f(42 / 128.0f, 22 / 64.0f, 52 / 128.0f, 30 / 64.0f));
    // The borders alone, in pixels: 4 + 6 across and 5 + 7 up. Trimming does not change it.
    EXPECT_EQ(sprite->GetMinSize(), Vector2f(10, 12));

    struct Packing
    {
        uint32_t bits;
        bool tight;
    };
    // Only the two lowest bits count: 01 is tight, while 00 and 11 are not. 0x81 shows that the uv
    // flag in bit 7 has no influence.
    for (const Packing& p : {Packing{0, false}, Packing{1, true}, Packing{3, false}, Packing{0x81, true}})
    {
        rd.settingsRaw = p.bits;
        EXPECT_EQ(rd.IsTightlyPacked(), p.tight) << p.bits;
    }
}

TEST_F(SpriteTest, OutlinesAreTracedFromTheTextureAlphaAboveTheTolerance)
{
    // Two squares in a 32 x 16 atlas: 8 x 8 at alpha 250 on the left, 8 x 8
    // at alpha 150 on the right; the sprite's rectangle covers both.
    Texture2D* texture = NewTexture(32, 16,
                                    [](int x, int y)
                                    {
                                        if (y < 4 || y >= 12)
                                            return 0;
                                        if (x >= 4 && x < 12)
                                            return 250;
                                        return x >= 20 && x < 28 ? 150 : 0;
                                    });
    Sprite* sprite = NewSprite();
    // The pivot is at the centre, so pixel x becomes (x - 16) / 16 units and pixel y becomes (y -
    // 8) / 16.
    sprite->SetRect(Rectf(0, 0, 32, 16));
    sprite->SetPixelsToUnits(16);
    sprite->GetRenderDataForWriting().texture = PPtr<Texture2D>(texture);
    struct Case
    {
        uint8_t tolerance;
        size_t outlines;
        float minX, maxX; // local units of all outline points
    };
    // Outlines run two pixels (an eighth of a unit) outside the opaque
    // pixels: one of dilation and one of the outward push.
    const Case cases[] = {{200, 1, -0.875f, -0.125f}, {100, 2, -0.875f, 0.875f}, {250, 0, 0, 0}};
    // The left square covers pixels 4 to 12 and grows to 2 to 14, which is -0.875 to -0.125. The
    // right one grows to 18 to 30 and ends at 0.875; the gap from 14 to 18 keeps them two
    // outlines. At tolerance 250 nothing is left, because alpha has to be greater than the
    // tolerance, not equal to it.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.tolerance));
        std::vector<std::vector<Vector2f>> outlines;
        sprite->GenerateOutline(c.tolerance, 1, outlines, 0, 0.25f);
        ASSERT_EQ(outlines.size(), c.outlines);
        // With no points the minimum and maximum would keep their starting values of 1e9 and -1e9.
        if (c.outlines == 0)
            continue;
        float minX = 1e9f, maxX = -1e9f;
        for (const auto& path : outlines)
            for (const Vector2f& p : path)
            {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                // Rows 4 to 12 grow to 2 to 14, so y stays within (2 - 8) / 16 = -0.375 and its
                // mirror.
                EXPECT_GE(p.y, -0.375f);
                EXPECT_LE(p.y, 0.375f);
            }
        EXPECT_FLOAT_EQ(minX, c.minX);
        EXPECT_FLOAT_EQ(maxX, c.maxX);
    }
}

TEST_F(SpriteTest, OutlineMeshOfARectangleCutFromAnAtlas)
{
    // The right half of a 32 x 16 atlas holds an opaque 8 x 8 square at
    // (20, 4); a sprite cut at (16, 0, 16, 16) gets a mesh of just that square.
    Texture2D* texture =
        NewTexture(32, 16, [](int x, int y) { return x >= 20 && x < 28 && y >= 4 && y < 12 ? 255 : 0; });
    std::vector<SpriteVertex> vertices;
    std::vector<uint16_t> indices;
    Rectf bounds;
    Vector4f uvTransform;
    Sprite::GenerateOutlineMesh(PPtr<Texture2D>(texture), Rectf(16, 0, 16, 16), Vector2f(0, 0), 0, 1, 0, 1,
                                nullptr, 8, 0, &vertices, &indices, &bounds, &uvTransform);
    // The traced outline is grown by up to two pixels around the opaque
    // square (dilation and the outward push): 1 x 1 units plus a quarter
    // unit on each side at most, covering the square itself.
    ASSERT_GE(vertices.size(), 4u);
    // A simple polygon with n corners is cut into n - 2 triangles, so a quad gives 6 indices.
    // Holes or separate pieces would break this relation.
    ASSERT_EQ(indices.size(), (vertices.size() - 2) * 3) << "one polygon without holes";
    float area = 0;
    for (size_t i = 0; i < indices.size(); i += 3)
    {
        const Vector3f& a = vertices[indices[i]].pos;
        const Vector3f& b = vertices[indices[i + 1]].pos;
        const Vector3f& c = vertices[indices[i + 2]].pos;
        // Half the cross product of two edges, negative for a clockwise triangle. The areas are
        // therefore subtracted to get a positive total, which must lie between the bare square (1)
        // and the fully grown one (1.5 x 1.5 = 2.25).
        const float triangle = ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        EXPECT_LT(triangle, 0.0f) << "triangles come clockwise";
        area -= triangle;
    }
    EXPECT_GE(area, 1.0f);
    EXPECT_LE(area, 1.5f * 1.5f);
    for (const SpriteVertex& v : vertices)
    {
        EXPECT_LE(std::fabs(v.pos.x), 0.75f);
        EXPECT_LE(std::fabs(v.pos.y), 0.75f);
        // At 8 pixels per unit, and with the rectangle's centre on a whole pixel, x * 8 is a whole
        // number exactly when the vertex lies on a pixel corner.
        EXPECT_EQ(v.pos.x * 8, std::floor(v.pos.x * 8)) << "vertices sit on pixel corners";
        // The mesh comes back without coordinates and relies on the uv transform: x = 0.5, the
        // square's right edge, maps to 0.5 * 8 + 24 = 28 in the atlas.
        EXPECT_EQ(v.uv, Vector2f(0, 0));
    }
    // The bounds are in pixels counted from the cut rectangle, not from the atlas: the square
    // starts at 20 - 16 = 4 and ends at 12 in x, and takes the same range in y.
    EXPECT_LE(bounds.x, 4.0f);
    EXPECT_LE(bounds.y, 4.0f);
    EXPECT_GE(bounds.x + bounds.width, 12.0f);
    EXPECT_GE(bounds.y + bounds.height, 12.0f);
    // The uv transform maps local units back to atlas pixels.
    EXPECT_EQ(uvTransform, Vector4f(8, 24, 8, 8));
}

TEST_F(SpriteTest, AnUnreadableTextureLogsAndLeavesTheOutlines)
{
    Texture2D* texture = NewTexture(16, 16);
    // Has to be set before AwakeAfterLoad, which decides by it whether the pixels stay in memory.
    texture->SetIsReadable(false);
    texture->AwakeAfterLoad(0); // uploads and frees the memory copy
    Sprite* sprite = NewSprite();
    sprite->SetRect(Rectf(0, 0, 16, 16));
    sprite->GetRenderDataForWriting().texture = PPtr<Texture2D>(texture);
    // Filled with three empty paths beforehand, so a call that clears the list before it fails can
    // be told from one that leaves it alone.
    std::vector<std::vector<Vector2f>> outlines(3);
    LogCapture log;
    sprite->GenerateOutline(200, 1, outlines, -1, 0.25f);
    EXPECT_TRUE(log.Contains("Sprite outline generation failed - could not read texture pixel data. Did you "
                             "forget to make the texture readable?"))
        << log.Text();
    EXPECT_EQ(outlines.size(), 3u);
}
} // namespace
