// The vertices UI images hand to their canvas renderers, as tables: plain,
// simple with and without aspect, sliced, tiled and filled in each method,
// origin and direction; and the properties that mark them for rebuilding.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "Managed/VelmoEngine/RectTransform.h"
#include "Managed/VelmoEngine/Sprite.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Managed/VelmoEngine.UI/GraphicTestFixture.h"
#include "Tests/Support/LogCapture.h"

using UITest::Quad;
using UITest::VertexSpy;
using VelmoEngine::UI::Image;

namespace
{
// Reduces a vertex test to three steps: set up an image, call Rebuilt, compare with a table. Quads
// are compared by position in the list, so the order in which an image emits them is part of what
// is tested.
class ImageVertexTest : public GraphicTestFixture
{
protected:
    // The image's vertices after one will-render pass.
    std::vector<VelmoEngine::UIVertex> Rebuilt(Image* image)
    {
        // A reference into the map: an image not seen before gets a null entry, which the next
        // lines fill. Later calls reuse that spy instead of adding another component to the same
        // object.
        VertexSpy*& spy = m_Spies[image];
        if (spy == nullptr)
            spy = SpyOn(image);
        // Marked by hand so that the pass rebuilds even if nothing changed since the last call;
        // otherwise the spy would return its old copy.
        image->SetVerticesDirty();
        WillRenderCanvases();
        return spy->Last();
    }

    // Starts empty in each test, since gtest creates a new fixture object every time.
    std::map<Image*, VertexSpy*> m_Spies;

    static void ExpectQuads(const std::vector<Quad>& actual, const std::vector<Quad>& expected)
    {
        // Stops here on a size mismatch, because the loop indexes both lists. It leaves this
        // function only; the calling test carries on.
        ASSERT_EQ(actual.size(), expected.size()) << Describe(actual);
        for (size_t i = 0; i < actual.size(); ++i)
        {
            const float a[] = {actual[i].x0, actual[i].y0, actual[i].x1, actual[i].y1,
                               actual[i].u0, actual[i].v0, actual[i].u1, actual[i].v1};
            const float e[] = {expected[i].x0, expected[i].y0, expected[i].x1, expected[i].y1,
                               expected[i].u0, expected[i].v0, expected[i].u1, expected[i].v1};
            // Compared with a tolerance, as thirds and scaled borders are not exact in floating
            // point.
            for (int k = 0; k < 8; ++k)
                EXPECT_NEAR(a[k], e[k], 1e-4f) << "quad " << i << ": " << Describe(actual);
        }
    }
};
} // namespace

TEST_F(ImageVertexTest, WithoutASpriteAnImageIsThePlainQuadInItsColour)
{
    Image* image = MakeImage("Plain", 0, 0, 100, 50);
    image->set_color(VelmoEngine::Color{1.0f, 0.5f, 0.0f, 1.0f});
    std::vector<VelmoEngine::UIVertex> v = Rebuilt(image);
    // Fatal, since the loop below reads four vertices.
    ASSERT_EQ(v.size(), 4u);
    // Rows are x, y, u, v, going clockwise from the bottom left: bottom left, top left, top right,
    // bottom right. Corners 0 and 2 are therefore opposite, which Quads depends on.
    const float expected[4][4] = {{0, 0, 0, 0}, {0, 50, 0, 1}, {100, 50, 1, 1}, {100, 0, 1, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v[i].position.x, expected[i][0]);
        EXPECT_EQ(v[i].position.y, expected[i][1]);
        EXPECT_EQ(v[i].position.z, 0.0f);
        EXPECT_EQ(v[i].uv0.x, expected[i][2]);
        EXPECT_EQ(v[i].uv0.y, expected[i][3]);
        EXPECT_EQ(v[i].color.r, 255);
        EXPECT_EQ(v[i].color.g, 127); // 0.5 * 255 truncated, as Color32 converts
        EXPECT_EQ(v[i].color.b, 0);
        EXPECT_EQ(v[i].normal.z, -1.0f);
        EXPECT_EQ(v[i].tangent.w, -1.0f);
    }
    // Without a sprite there is no natural size to ask for, whatever the rectangle is.
    EXPECT_EQ(image->get_preferredWidth(), 0.0f);
    EXPECT_EQ(image->get_preferredHeight(), 0.0f);
}

TEST_F(ImageVertexTest, SimpleSpritesUseTheirTextureRectangleAndMayKeepTheirAspect)
{
    // A 20 x 10 sprite at (10, 20) of a 40 x 40 texture.
    Image* image = MakeImage("Simple", 0, 0, 100, 100);
    image->set_sprite(MakeSprite(40, 40, 10, 20, 20, 10));
    // The sprite covers x 10 to 30 and y 20 to 30 of 40 texels: 10/40 = 0.25, 30/40 = 0.75 and
    // 20/40 = 0.5. The position still fills the whole rectangle.
    ExpectQuads(Quads(Rebuilt(image)), {{0, 0, 100, 100, 0.25f, 0.5f, 0.75f, 0.75f}});

    // Kept aspect: 2:1 in a square with the pivot in the middle, drawn 100 x 50
    // and centred vertically.
    image->get_rectTransform()->set_pivot(VelmoEngine::Vector2{0.5f, 0.5f});
    image->set_preserveAspect(true);
    // Vertices are relative to the pivot, so the centred 100 x 100 rectangle runs from -50 to 50.
    // At 2:1 the full width of 100 allows a height of 50, which gives -25 to 25. Texture
    // coordinates do not change.
    ExpectQuads(Quads(Rebuilt(image)), {{-50, -25, 50, 25, 0.25f, 0.5f, 0.75f, 0.75f}});
    // The preferred size follows the sprite's 20 x 10, not the rectangle or the size actually
    // drawn.
    EXPECT_EQ(image->get_preferredWidth(), 20.0f);
    EXPECT_EQ(image->get_preferredHeight(), 10.0f);
}

TEST_F(ImageVertexTest, SlicedSpritesKeepTheirBordersAndStretchTheCentre)
{
    struct Case
    {
        const char* name;
        float width;
        bool fillCenter;
        std::vector<Quad> expected;
    };
    // Where the 10 texel borders fall in a 30 texel texture: 10/30 and 20/30.
    const float t = 1.0f / 3.0f, u = 2.0f / 3.0f;
    // At 100 x 60 the columns break at 10 and 90 and the rows at 10 and 50. Leaving out the centre
    // removes the fifth quad and keeps the order of the rest. At a width of 15 the two borders
    // want 20, so they shrink by 15/20 to 7.5 each; the middle column has no width left but its
    // quads are still emitted. The rows keep their full borders there because each axis is scaled
    // on its own.
    const Case cases[] = {
        {"nine cells, column by column from the bottom left",
         100,
         true,
         {{0, 0, 10, 10, 0, 0, t, t},
          {0, 10, 10, 50, 0, t, t, u},
          {0, 50, 10, 60, 0, u, t, 1},
          {10, 0, 90, 10, t, 0, u, t},
          {10, 10, 90, 50, t, t, u, u},
          {10, 50, 90, 60, t, u, u, 1},
          {90, 0, 100, 10, u, 0, 1, t},
          {90, 10, 100, 50, u, t, 1, u},
          {90, 50, 100, 60, u, u, 1, 1}}},
        {"no centre",
         100,
         false,
         {{0, 0, 10, 10, 0, 0, t, t},
          {0, 10, 10, 50, 0, t, t, u},
          {0, 50, 10, 60, 0, u, t, 1},
          {10, 0, 90, 10, t, 0, u, t},
          {10, 50, 90, 60, t, u, u, 1},
          {90, 0, 100, 10, u, 0, 1, t},
          {90, 10, 100, 50, u, t, 1, u},
          {90, 50, 100, 60, u, u, 1, 1}}},
        {"borders wider than the rectangle are scaled to fill it",
         15,
         true,
         {{0, 0, 7.5f, 10, 0, 0, t, t},
          {0, 10, 7.5f, 50, 0, t, t, u},
          {0, 50, 7.5f, 60, 0, u, t, 1},
          {7.5f, 0, 7.5f, 10, t, 0, u, t},
          {7.5f, 10, 7.5f, 50, t, t, u, u},
          {7.5f, 50, 7.5f, 60, t, u, u, 1},
          {7.5f, 0, 15, 10, u, 0, 1, t},
          {7.5f, 10, 15, 50, u, t, 1, u},
          {7.5f, 50, 15, 60, u, u, 1, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Image* image = MakeImage(c.name, 0, 0, c.width, 60);
        // The first 30 x 30 is the texture, the second the sprite's rectangle within it; the four
        // tens are its borders.
        image->set_sprite(MakeSprite(30, 30, 0, 0, 30, 30, 10, 10, 10, 10));
        image->set_type(Image::Type::Sliced);
        image->set_fillCenter(c.fillCenter);
        ExpectQuads(Quads(Rebuilt(image)), c.expected);
        // 10 + 10 for the left and right borders, not the sprite's 30: the centre may shrink to
        // nothing. The 15 wide case reports it as well, so the rectangle has no say.
        EXPECT_EQ(image->get_preferredWidth(), 20.0f) << "the borders' minimum size";
    }

    // With no borders there is nothing to slice, so one quad stretches over the rectangle as for a
    // simple image.
    Image* borderless = MakeImage("borderless", 0, 0, 100, 60);
    borderless->set_sprite(MakeSprite(30, 30, 0, 0, 30, 30));
    borderless->set_type(Image::Type::Sliced);
    ExpectQuads(Quads(Rebuilt(borderless)), {{0, 0, 100, 60, 0, 0, 1, 1}});
}

TEST_F(ImageVertexTest, TiledSpritesRepeatTheCentreAndCutTheLastRowAndColumn)
{
    // 30 x 30 with borders of 10: tiles of 10 x 10 over the inner third.
    Image* image = MakeImage("Tiled", 0, 0, 45, 30);
    image->set_sprite(MakeSprite(30, 30, 0, 0, 30, 30, 10, 10, 10, 10));
    image->set_type(Image::Type::Tiled);
    const float t = 1.0f / 3.0f, u = 2.0f / 3.0f;
    // The half tile is cut in the texture too: its right edge is 1/3 + (1/3)/2 = 0.5. Edges run
    // along the centre's tiles and are cut at the same place, while corners are drawn once and
    // whole. That makes 3 + 2 + 6 + 4 = 15 quads, with bottom and top alternating column by
    // column.
    ExpectQuads(Quads(Rebuilt(image)),
                {// centre: two whole tiles and one cut in half
                 {10, 10, 20, 20, t, t, u, u},
                 {20, 10, 30, 20, t, t, u, u},
                 {30, 10, 35, 20, t, t, 0.5f, u},
                 // left and right edges, one row
                 {0, 10, 10, 20, 0, t, t, u},
                 {35, 10, 45, 20, u, t, 1, u},
                 // bottom and top edges, three columns
                 {10, 0, 20, 10, t, 0, u, t},
                 {10, 20, 20, 30, t, u, u, 1},
                 {20, 0, 30, 10, t, 0, u, t},
                 {20, 20, 30, 30, t, u, u, 1},
                 {30, 0, 35, 10, t, 0, 0.5f, t},
                 {30, 20, 35, 30, t, u, 0.5f, 1},
                 // corners
                 {0, 0, 10, 10, 0, 0, t, t},
                 {35, 0, 45, 10, u, 0, 1, t},
                 {0, 20, 10, 30, 0, u, t, 1},
                 {35, 20, 45, 30, u, u, 1, 1}});
}

TEST_F(ImageVertexTest, TiledSpritesMakeAtMostAHundredTilesEachWay)
{
    // 10 x 10 tiles over 3200 x 25 would be 320 columns: both axes get a
    // hundredth of the region instead (32 x 0.25).
    Image* image = MakeImage("Many", 0, 0, 3200, 25);
    image->set_sprite(MakeSprite(10, 10, 0, 0, 10, 10));
    image->set_type(Image::Type::Tiled);
    std::vector<Quad> quads = Quads(Rebuilt(image));
    // Checked before front() and back() are used, which need a list that is not empty.
    ASSERT_EQ(quads.size(), 100u * 100u);
    // The first and last quads stand for the rest: the last starts at 3200 - 32 = 3168 and 25 -
    // 0.25 = 24.75. Each still shows the whole sprite, so the tiles are squeezed and not cut.
    ExpectQuads({quads.front(), quads.back()},
                {{0, 0, 32, 0.25f, 0, 0, 1, 1}, {3168, 24.75f, 3200, 25, 0, 0, 1, 1}});
}

TEST_F(ImageVertexTest, FilledSpritesByMethodOriginAndAmount)
{
    using FM = Image::FillMethod;
    struct Case
    {
        FM method;
        int32_t origin;
        bool clockwise;
        float amount;
        std::vector<Quad> expected; // over (0, 0, 100, 50), the whole texture
    };
    // For the straight fills, origin 0 starts at the left or bottom and 1 at the right or top.
    // Positions and texture coordinates are cut together, so the sprite is uncovered and not
    // squeezed: a quarter from the right keeps x 75 to 100 and u 0.75 to 1.
    const Case cases[] = {
        {FM::Horizontal, 0, true, 0.25f, {{0, 0, 25, 50, 0, 0, 0.25f, 1}}},
        {FM::Horizontal, 1, true, 0.25f, {{75, 0, 100, 50, 0.75f, 0, 1, 1}}},
        {FM::Vertical, 0, true, 0.5f, {{0, 0, 100, 25, 0, 0, 1, 0.5f}}},
        {FM::Vertical, 1, true, 0.5f, {{0, 25, 100, 50, 0, 0.5f, 1, 1}}},
        // Whole quarters come uncut, clockwise from the bottom: the bottom
        // left, then the top left; the other way the bottom right.
        {FM::Radial360, 0, true, 0.25f, {{0, 0, 50, 25, 0, 0, 0.5f, 0.5f}}},
        {FM::Radial360, 0, true, 0.5f, {{0, 0, 50, 25, 0, 0, 0.5f, 0.5f}, {0, 25, 50, 50, 0, 0.5f, 0.5f, 1}}},
        {FM::Radial360, 0, false, 0.25f, {{50, 0, 100, 25, 0.5f, 0, 1, 0.5f}}},
        // Half turns: the left half from the bottom, clockwise.
        {FM::Radial180, 0, true, 0.5f, {{0, 0, 50, 50, 0, 0, 0.5f, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.method) << " origin " << c.origin << " clockwise "
                                        << c.clockwise << " amount " << c.amount);
        Image* image = MakeImage("Filled", 0, 0, 100, 50);
        image->set_sprite(MakeSprite(100, 50, 0, 0, 100, 50));
        image->set_type(Image::Type::Filled);
        image->set_fillMethod(c.method);
        // Has to follow set_fillMethod, because changing the method puts the origin back to 0.
        image->set_fillOrigin(c.origin);
        image->set_fillClockwise(c.clockwise);
        image->set_fillAmount(c.amount);
        ExpectQuads(Quads(Rebuilt(image)), c.expected);
    }
}

TEST_F(ImageVertexTest, FillAmountsAtTheEndsDrawNothingOrTheWholeQuad)
{
    // The same two results are expected of every method, as the ends are decided before the method
    // matters.
    for (auto method :
         {Image::FillMethod::Horizontal, Image::FillMethod::Vertical, Image::FillMethod::Radial90,
          Image::FillMethod::Radial180, Image::FillMethod::Radial360})
    {
        SCOPED_TRACE(int(method));
        Image* image = MakeImage("Ends", 0, 0, 100, 50);
        image->set_sprite(MakeSprite(100, 50, 0, 0, 100, 50));
        image->set_type(Image::Type::Filled);
        image->set_fillMethod(method);
        // Slightly above zero on purpose: an amount this small counts as nothing and gives no
        // sliver.
        image->set_fillAmount(0.0005f);
        EXPECT_TRUE(Rebuilt(image).empty());
        image->set_fillAmount(1.0f);
        // One quad even for the radial methods, which otherwise build the image from pieces.
        ExpectQuads(Quads(Rebuilt(image)), {{0, 0, 100, 50, 0, 0, 1, 1}});
    }
}

TEST_F(ImageVertexTest, RadialFillsCutTheirLastPieceAndMirrorWithTheDirection)
{
    // Square, so that swapping x and y turns the clockwise result into the counter-clockwise one.
    Image* image = MakeImage("Radial", 0, 0, 100, 100);
    image->set_sprite(MakeSprite(100, 100, 0, 0, 100, 100));
    image->set_type(Image::Type::Filled);
    image->set_fillMethod(Image::FillMethod::Radial90);
    image->set_fillAmount(0.25f);
    // A quarter of the right angle at the bottom-left corner: clockwise it
    // starts at the left edge, counter-clockwise at the bottom edge.
    const float cut = 100.0f * std::tan(3.14159265f / 8.0f);
    struct Case
    {
        bool clockwise;
        float points[4][2];
    };
    // The filled part is a triangle, but images emit four vertices at a time, so the point on the
    // cut appears twice.
    const Case cases[] = {
        {true, {{0, 0}, {0, 100}, {cut, 100}, {cut, 100}}},
        {false, {{0, 0}, {100, cut}, {100, cut}, {100, 0}}},
    };
    for (const Case& c : cases)
    {
        image->set_fillClockwise(c.clockwise);
        std::vector<VelmoEngine::UIVertex> v = Rebuilt(image);
        ASSERT_EQ(v.size(), 4u);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_NEAR(v[k].position.x, c.points[k][0], 1e-3f) << c.clockwise << " " << k;
            EXPECT_NEAR(v[k].position.y, c.points[k][1], 1e-3f) << c.clockwise << " " << k;
            // The texture spans the 100 x 100 rectangle, so u and v are the position over 100. The
            // tolerance shrinks by the same factor, from 1e-3 to 1e-5.
            EXPECT_NEAR(v[k].uv0.x, c.points[k][0] / 100.0f, 1e-5f) << c.clockwise << " " << k;
            EXPECT_NEAR(v[k].uv0.y, c.points[k][1] / 100.0f, 1e-5f) << c.clockwise << " " << k;
        }
    }

    // 0.3 of a full turn: one whole quarter and a cut one, nothing else.
    image->set_fillMethod(Image::FillMethod::Radial360);
    image->set_fillClockwise(true);
    // 0.3 * 4 = 1.2 quarters: the first is whole, the second filled by 0.2, and the other two are
    // left out.
    image->set_fillAmount(0.3f);
    std::vector<Quad> quads = Quads(Rebuilt(image));
    ASSERT_EQ(quads.size(), 2u);
    // The second quad is cut at an angle, so its corners 0 and 2 would not describe it; its
    // presence is covered by the count.
    ExpectQuads({quads[0]}, {{0, 0, 50, 50, 0, 0, 0.5f, 0.5f}});
}

TEST_F(ImageVertexTest, PropertiesStoreCheckedValuesAndLoadedOnesAreRepaired)
{
    Image* image = MakeImage("Props", 0, 0, 10, 10);
    // The method is set before the origin, then set again to the same value, which must not reset
    // the origin.
    image->set_fillMethod(Image::FillMethod::Horizontal);
    image->set_fillOrigin(1);
    image->set_fillMethod(Image::FillMethod::Horizontal);
    EXPECT_EQ(image->get_fillOrigin(), 1) << "the same method keeps the origin";
    image->set_fillMethod(Image::FillMethod::Radial90);
    EXPECT_EQ(image->get_fillOrigin(), 0);
    // Amounts outside 0 to 1 are clamped to the nearer end.
    image->set_fillAmount(1.5f);
    EXPECT_EQ(image->get_fillAmount(), 1.0f);
    image->set_fillAmount(-1.0f);
    EXPECT_EQ(image->get_fillAmount(), 0.0f);

    struct Case
    {
        Image::FillMethod method;
        int32_t loadedOrigin;
        float loadedAmount;
        int32_t origin;
        float amount;
    };
    // Origins are judged by the method: 2 is too high for Horizontal, while 3 is still good for
    // Radial90. A bad origin becomes 0 and is not moved to the nearest good one (Horizontal gets
    // 0, not 1), whereas a bad amount is clamped, 2.0 to 1.0 and -1.0 to 0.0.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 2, 0.5f, 0, 0.5f}, {Image::FillMethod::Vertical, 1, 2.0f, 1, 1.0f},
        {Image::FillMethod::Radial90, 3, -1.0f, 3, 0.0f},  {Image::FillMethod::Radial360, 4, 0.5f, 0, 0.5f},
        {Image::FillMethod::Radial180, -1, 0.5f, 0, 0.5f},
    };
    for (const Case& c : cases)
    {
        // Written straight to the fields, as loading does, because the setters would correct the
        // values before OnAfterDeserialize could.
        image->m_FillMethod = c.method;
        image->m_FillOrigin = c.loadedOrigin;
        image->m_FillAmount = c.loadedAmount;
        image->OnAfterDeserialize();
        EXPECT_EQ(image->m_FillOrigin, c.origin) << int(c.method) << " " << c.loadedOrigin;
        EXPECT_EQ(image->m_FillAmount, c.amount) << int(c.method) << " " << c.loadedAmount;
    }
}

TEST_F(ImageVertexTest, AnOverrideSpriteIsShownWhileSet)
{
    Image* image = MakeImage("Override", 0, 0, 10, 10);
    // Two sprites of equal size from opposite quarters of equal textures, so the texture
    // coordinates alone tell which one is drawn.
    VelmoEngine::Sprite* own = MakeSprite(40, 40, 0, 0, 20, 20);
    VelmoEngine::Sprite* other = MakeSprite(40, 40, 20, 20, 20, 20);
    image->set_sprite(own);
    image->set_overrideSprite(other);
    EXPECT_EQ(image->get_overrideSprite(), other);
    // The override's rectangle starts at 20 of 40, hence 0.5 to 1.
    ExpectQuads(Quads(Rebuilt(image)), {{0, 0, 10, 10, 0.5f, 0.5f, 1, 1}});
    image->set_overrideSprite(nullptr);
    // With no override set, the getter answers with the image's own sprite and not with null.
    EXPECT_EQ(image->get_overrideSprite(), own);
    ExpectQuads(Quads(Rebuilt(image)), {{0, 0, 10, 10, 0, 0, 0.5f, 0.5f}});
}

TEST_F(ImageVertexTest, BelowTheAlphaThresholdTransparentTexelsAreNoHit)
{
    // A 40 x 40 image showing a 4 x 4 texture whose left half is transparent;
    // the overlay canvas puts screen pixels on its world units.
    Image* image = MakeImage("Alpha", 0, 0, 40, 40);
    VelmoEngine::Sprite* sprite = MakeSprite(4, 4, 0, 0, 4, 4);
    // The wrapper's cached pointer leads to the native sprite and so to the texture MakeSprite
    // filled with opaque white.
    Texture2D* texture = static_cast<::Sprite*>(sprite->m_VelmoRuntimeReferenceData.cachedPtr)->GetTexture();
    uint8_t* pixels = texture->GetImageDataForWriting();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels[(y * 4 + x) * 4 + 3] = x < 2 ? 0 : 255;
    image->set_sprite(sprite);
    // Ten image units cover one texel: x = 5 falls in column 0, which is transparent, and x = 35
    // in column 3, which is opaque.
    const VelmoEngine::Vector2 transparent{5, 20}, opaque{35, 20};

    // The default is checked first, since the next call relies on it to accept a transparent
    // point.
    EXPECT_EQ(image->get_eventAlphaThreshold(), 1.0f);
    EXPECT_TRUE(image->IsRaycastLocationValid(transparent, nullptr)) << "a threshold of 1 tests nothing";
    // Now the texel's alpha decides: 0 is below 0.5 and misses, 1 is above it and hits.
    image->set_eventAlphaThreshold(0.5f);
    EXPECT_FALSE(image->IsRaycastLocationValid(transparent, nullptr));
    EXPECT_TRUE(image->IsRaycastLocationValid(opaque, nullptr));

    // Pixels scripts cannot read: the error, and the point counts.
    texture->SetIsReadable(false);
    // Created just before the call, so that the messages checked below are the ones it causes.
    LogCapture log;
    EXPECT_TRUE(image->IsRaycastLocationValid(transparent, nullptr));
    EXPECT_TRUE(
        log.Contains("Using clickAlphaThreshold lower than 1 on Image whose sprite texture cannot be read. "
                     "Texture 'UITexture' is not readable"))
        << log.Text();
    EXPECT_TRUE(log.Contains(" Also make sure to disable sprite packing for this sprite.")) << log.Text();
}
