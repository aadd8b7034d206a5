// A polygon collider added beside a sprite takes the outline of the sprite's
// opaque pixels as its shape; without a sprite, or when the sprite shows no
// opaque pixel, a pentagon around the visible bounds.
#include "Runtime/Core/MainThread.h"
#include "Runtime/Meshes/Polygon2D.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace
{
class PolygonOutlineTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetCurrentThreadAsMainThread();
        StartAllEngineClasses();
    }
    void TearDown() override { CleanupEngine(); }

    // A 16 x 16 sprite (8 pixels a unit unless asked) whose opaque pixels
    // are the square [4, 12) x [4, 12) (or none), centred on its pivot.
    Sprite* SquareSprite(bool opaque, float pixelsToUnits = 8)
    {
        Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(16, 16, kTexFormatRGBA32, 0, 1));
        uint8_t* pixels = texture->GetImageDataForWriting();
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
            {
                uint8_t* p = pixels + (size_t(y) * 16 + size_t(x)) * 4;
                p[0] = p[1] = p[2] = 255;
                p[3] = opaque && x >= 4 && x < 12 && y >= 4 && y < 12 ? 255 : 0;
            }
        Sprite* sprite = Object::Produce<Sprite>(kMemBaseObject);
        sprite->Reset();
        sprite->SetRect(Rectf(0, 0, 16, 16));
        sprite->SetPixelsToUnits(pixelsToUnits);
        sprite->GetRenderDataForWriting().texture = PPtr<Texture2D>(texture);
        return sprite;
    }

    PolygonCollider2D* AddPolygon(Velmo::GameObject& go)
    {
        std::string error;
        auto* polygon =
            static_cast<PolygonCollider2D*>(AddComponent(go, PolygonCollider2D::kClassID, nullptr, &error));
        EXPECT_NE(polygon, nullptr) << error;
        return polygon;
    }
};

struct Extent
{
    float minX = std::numeric_limits<float>::max(), maxX = -std::numeric_limits<float>::max();
    float minY = std::numeric_limits<float>::max(), maxY = -std::numeric_limits<float>::max();
};

Extent ExtentOf(const Polygon2D& polygon)
{
    Extent e;
    for (const auto& path : polygon.GetPaths())
        for (const Vector2f& p : path)
        {
            e.minX = std::min(e.minX, p.x);
            e.maxX = std::max(e.maxX, p.x);
            e.minY = std::min(e.minY, p.y);
            e.maxY = std::max(e.maxY, p.y);
        }
    return e;
}

TEST_F(PolygonOutlineTest, OnASpriteThePolygonIsTheOutlineOfItsOpaquePixels)
{
    Velmo::GameObject* go = CreateGameObject("rock", "Transform", "SpriteRenderer", nullptr);
    go->QueryComponent<SpriteRenderer>()->SetSprite(PPtr<Sprite>(SquareSprite(true)));
    PolygonCollider2D* polygon = AddPolygon(*go);
    ASSERT_EQ(polygon->GetPolygon().GetPathCount(), 1u);
    // The opaque square spans half a unit each side of the pivot; the traced
    // outline runs two pixels (a quarter unit) outside it.
    const Extent e = ExtentOf(polygon->GetPolygon());
    for (float v : {-e.minX, e.maxX, -e.minY, e.maxY})
    {
        EXPECT_GE(v, 0.5f - 1e-4f);
        EXPECT_LE(v, 0.75f + 1e-4f);
    }
    EXPECT_FALSE(polygon->GetFixtures().empty());
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(GetPhysics2DManager()->OverlapPoint(Vector2f(0, 0), -1, -inf, inf), polygon);
    EXPECT_EQ(GetPhysics2DManager()->OverlapPoint(Vector2f(0.95f, 0.95f), -1, -inf, inf), nullptr)
        << "the sprite's transparent corner is outside the shape";
}

TEST_F(PolygonOutlineTest, WithoutAnOutlineThePolygonIsAPentagon)
{
    struct Case
    {
        const char* what;
        bool sprite;
        float radius; // of the pentagon's first point, straight above the centre
    };
    // Without bounds the unit pentagon; a 4 x 4 unit sprite's bounds give
    // one of radius 2.
    const Case cases[] = {{"no renderer", false, 1.0f}, {"a sprite without opaque pixels", true, 2.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Velmo::GameObject* go = c.sprite ? CreateGameObject("ghost", "Transform", "SpriteRenderer", nullptr)
                                         : CreateGameObject("ghost", "Transform", nullptr);
        if (c.sprite)
            go->QueryComponent<SpriteRenderer>()->SetSprite(PPtr<Sprite>(SquareSprite(false, 4)));
        PolygonCollider2D* polygon = AddPolygon(*go);
        ASSERT_EQ(polygon->GetPolygon().GetPathCount(), 1u);
        const std::vector<Vector2f>& path = polygon->GetPolygon().GetPath(0);
        ASSERT_EQ(path.size(), 5u);
        EXPECT_NEAR(path[0].x, 0, 1e-5f);
        EXPECT_NEAR(path[0].y, c.radius, 1e-5f);
        DestroyGameObject(go);
    }
}
// The paths a sprite gives are its outline, moved by the offset asked for;
// whatever the list held before is gone, and a sprite without opaque
// pixels leaves it empty.
TEST_F(PolygonOutlineTest, APolygonFromASpriteIsItsOutlineMovedByTheOffset)
{
    struct Case
    {
        const char* what;
        bool opaque;
        Vector2f offset;
    };
    const Case cases[] = {{"no offset", true, Vector2f(0, 0)},
                          {"moved right and down", true, Vector2f(3, -2)},
                          {"moved along y only", true, Vector2f(0, 1.5f)},
                          {"no opaque pixel", false, Vector2f(3, -2)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Polygon2D polygon;
        polygon.SetPathCount(3);
        polygon.GenerateFromSprite(*SquareSprite(c.opaque), c.offset, 200, 1, 0.25f);
        if (!c.opaque)
        {
            EXPECT_EQ(polygon.GetPathCount(), 0u);
            continue;
        }
        ASSERT_EQ(polygon.GetPathCount(), 1u);
        ASSERT_GE(polygon.GetPath(0).size(), 4u);
        const Extent e = ExtentOf(polygon);
        for (float v :
             {-(e.minX - c.offset.x), e.maxX - c.offset.x, -(e.minY - c.offset.y), e.maxY - c.offset.y})
        {
            EXPECT_GE(v, 0.5f - 1e-4f);
            EXPECT_LE(v, 0.75f + 1e-4f);
        }
    }
}

TEST(Polygon2DTest, PathEditing)
{
    Polygon2D poly;
    ASSERT_EQ(poly.GetPathCount(), 1u);
    EXPECT_EQ(poly.GetPath(0)[1].y, 1.0f);
    poly.SetPathCount(0);
    poly.SetPath(0, {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)});
    EXPECT_EQ(poly.GetPathCount(), 1u);
    LogCapture log;
    poly.SetPath(1, {Vector2f(0, 0)});
    EXPECT_TRUE(log.Contains("Failed setting path. Index is out of bounds."));
    poly.SetPath(-1, {Vector2f(0, 0)});
    EXPECT_EQ(poly.GetTotalPointCount(), 3u);
    poly.SetPathCount(3);
    poly.Reset();
    EXPECT_EQ(poly.GetPathCount(), 1u);
    EXPECT_EQ(poly.GetTotalPointCount(), 4u);
}
} // namespace
