// Sprite renderers against the recording device: their defaults and stored
// form, bounds, the texture properties they hand the shader, the vertices of
// a single draw and how batches are cut into groups of 2048 indices.
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/Meshes/DynamicBatching.h"
#include "Runtime/Meshes/GameObjectBounds.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Meshes/MeshTestFixture.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectStreamHelpers.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Fixture for renderer tests that need known geometry. Its helpers write the render data by hand,
// so a test can work out each vertex, index and byte offset of a recorded draw. The draws pile up
// in Device().dynamicVBO.draws until a test clears them.
class SpriteRendererTest : public MeshTestFixture
{
protected:
    // The colour space query is global and outlives a test. Tests here leave it answering 1
    // (linear), so it is reset before the base class tears down, or later colour checks would see
    // 55 where they expect 128.
    void TearDown() override
    {
        SetActiveColorSpaceQuery(nullptr);
        MeshTestFixture::TearDown();
    }

    // A sprite of `indexCount` indices over 3 vertices (a 1 x 1 unit
    // triangle, repeated), or a quad of 2 units when indexCount is 0.
    Sprite* NewSprite(int indexCount = 0, Texture2D* texture = nullptr)
    {
        Sprite* sprite = Object::Produce<Sprite>(kMemBaseObject);
        sprite->Reset();
        // At the default 100 pixels per unit this is 2 x 2 units, the same area the quad's corners
        // span from -1 to 1. Bounds come from this rectangle, not from the vertices.
        sprite->SetRect(Rectf(0, 0, 200, 200));
        SpriteRenderData& rd = sprite->GetRenderDataForWriting();
        rd.texture = PPtr<Texture2D>(texture);
        if (indexCount == 0)
        {
            rd.vertices = {{Vector3f(-1, -1, 0), Vector2f(0, 0)},
                           {Vector3f(1, -1, 0), Vector2f(1, 0)},
                           {Vector3f(1, 1, 0), Vector2f(1, 1)},
                           {Vector3f(-1, 1, 0), Vector2f(0, 1)}};
            rd.indices = {0, 2, 1, 0, 3, 2};
        }
        else
        {
            rd.vertices = {{Vector3f(0, 0, 0), Vector2f(0, 0)},
                           {Vector3f(1, 0, 0), Vector2f(1, 0)},
                           {Vector3f(0, 1, 0), Vector2f(0, 1)}};
            // The pattern restarts every three indices and may stop inside a triangle: 1000
            // indices are 333 triangles and one index more. The vertex count stays at 3 whatever
            // the length, so the batching tests vary the index count alone.
            const uint16_t triangle[3] = {0, 2, 1};
            for (int i = 0; i < indexCount; ++i)
                rd.indices.push_back(triangle[i % 3]);
        }
        return sprite;
    }

    // The sprite is assigned last, through SetSprite, which also fills the property block. A null
    // sprite is allowed and gives a renderer that draws nothing.
    SpriteRenderer* NewRenderer(Sprite* sprite, const Vector3f& position = Vector3f(0, 0, 0))
    {
        Velmo::GameObject* go = MakeTestGameObject("sprite", true);
        go->GetTransform()->SetLocalPosition(position);
        auto* renderer =
            static_cast<SpriteRenderer*>(AddComponent(*go, SpriteRenderer::kClassID, nullptr, nullptr));
        renderer->SetSprite(PPtr<Sprite>(sprite));
        return renderer;
    }

    // Copies the world matrix and transform type as they are now, so the renderer must already be
    // in its final place. The tint is not copied; the batch can reach it only through the renderer
    // pointer.
    BatchItem Item(SpriteRenderer* renderer)
    {
        const TransformInfo& info = renderer->GetTransformInfo();
        BatchItem item;
        item.worldMatrix = info.worldMatrix;
        item.renderer = renderer;
        item.subsetIndex = 0;
        item.transformType = info.transformType;
        return item;
    }

    // Channels of a shader reading position, colour and uv0 (plus extra).
    VertexChannelBindings Channels(uint32_t extra = 0)
    {
        // `extra` is a mask with one bit per channel number, such as 1u << kVertexChannelNormal.
        // The three fixed channels take 12 + 4 + 8 = 24 bytes per vertex; a normal adds 12 (36 in
        // all) and a tangent another 16 (52).
        VertexChannelBindings b;
        b.Bind(kVertexChannelVertex, 1);
        b.Bind(kVertexChannelColor, 2);
        b.Bind(kVertexChannelTexCoord0, 3);
        if (extra & (1u << kVertexChannelNormal))
            b.Bind(kVertexChannelNormal, 4);
        if (extra & (1u << kVertexChannelTangent))
            b.Bind(kVertexChannelTangent, 5);
        return b;
    }
};

TEST_F(SpriteRendererTest, ANewRendererHasItsDefaultsAndOneDefaultMaterialSlot)
{
    // Built without NewRenderer, because that helper assigns a sprite and this test needs a
    // renderer nobody has touched.
    Velmo::GameObject* go = MakeTestGameObject("sprite", true);
    auto* renderer =
        static_cast<SpriteRenderer*>(AddComponent(*go, SpriteRenderer::kClassID, nullptr, nullptr));
    EXPECT_EQ(renderer->GetSprite().GetInstanceID(), 0);
    EXPECT_EQ(renderer->GetColor(), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(renderer->GetRendererType(), kRendererSprite);
    EXPECT_EQ(renderer->GetClassID(), 212);
    ASSERT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetMaterial(0), SpriteRenderer::GetDefaultSpriteMaterial());
    EXPECT_EQ(renderer->GetPropertyBlock(), nullptr) << "no sprite, no texture properties";

    // Shadows are off in the stored form too.
    const StreamBytes bytes = WriteObjectToBytes(*renderer);
    // Produced as a bare object of the class, with no game object behind it, to be the target of
    // the read further down.
    auto* copy = static_cast<SpriteRenderer*>(
        Object::Produce(SpriteRenderer::kClassID, 0, kMemBaseObjectId, kCreateObjectDefault));
    renderer->SetSprite(PPtr<Sprite>(NewSprite()));
    renderer->SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    renderer->SetSortingOrder(7);
    const StreamBytes changed = WriteObjectToBytes(*renderer);
    // Sprite reference, colour and sorting order each take the same room whatever their value, so
    // the changed renderer is exactly as long as the untouched one.
    EXPECT_EQ(changed.size(), bytes.size());
    // The read has to consume the whole stream. A smaller number would mean that writing and
    // reading disagree about the layout, even if the fields checked below happened to match.
    EXPECT_EQ(ReadObjectFromBytes(*copy, changed), changed.size());
    EXPECT_EQ(copy->GetSprite(), renderer->GetSprite());
    EXPECT_EQ(copy->GetColor(), ColorRGBAf(0.25f, 0.5f, 0.75f, 1));
    EXPECT_EQ(copy->GetSortingOrder(), 7);
    // No game object owns the copy, so the test deletes it itself.
    Object::Delete(copy);
}

TEST_F(SpriteRendererTest, NewRenderersGetTheBuiltinSpriteMaterialOnceGraphicsStarted)
{
    // The order matters: the shader system comes up first, then the default material is loaded
    // with its shader, and only then is a renderer created, since a new renderer takes over the
    // default material's id as it stands at that moment.
    InitializeShaderSystem();
    LogCapture log;
    SpriteRenderer::LoadDefaultMaterial();
    EXPECT_FALSE(log.Contains("could not be loaded")) << log.Text();
    // GetDefaultSpriteMaterial returns an instance id rather than a pointer, so it goes through a
    // PPtr to reach the object.
    Material* material =
        PPtr<Material>::FromInstanceID(SpriteRenderer::GetDefaultSpriteMaterial()).Dereference();
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(material->GetName(), "Sprites-Default");
    ASSERT_NE(material->GetShader(), nullptr);
    EXPECT_EQ(material->GetShader()->GetShaderName(), "Sprites/Default");
    Velmo::GameObject* go = MakeTestGameObject("sprite", true);
    auto* renderer =
        static_cast<SpriteRenderer*>(AddComponent(*go, SpriteRenderer::kClassID, nullptr, nullptr));
    ASSERT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetMaterial(0), material->GetInstanceID());
    // Takes down what this test started and ends with the engine classes running again, so the
    // fixture's TearDown finds them started. The material and renderer pointers are not used after
    // this point.
    CleanupEngine();
    ShutdownShaderSystem();
    StartAllEngineClasses();
}

TEST_F(SpriteRendererTest, TextureReachesTheShaderThroughThePropertyBlock)
{
    Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
    texture->Reset();
    ASSERT_TRUE(texture->InitTexture(64, 32, kTexFormatRGBA32, 0, 1));
    SpriteRenderer* renderer = NewRenderer(NewSprite(0, texture));
    // Property names are looked up as integer indices, and the records of a block are compared by
    // that index instead of by string.
    const int mainTex = FastPropertyName::FromString("_MainTex").index;
    const int texelSize = FastPropertyName::FromString("_MainTex_TexelSize").index;
    ASSERT_NE(renderer->GetPropertyBlock(), nullptr);
    // Held by reference through the SetSprite calls below. This works because the renderer refills
    // its existing block; if it made a new one for each sprite, the later checks would read a
    // stale object.
    const PropertyBlock& block = *renderer->GetPropertyBlock();
    // One record for the texture and one for the texel size vector, with the texture first.
    ASSERT_EQ(block.RecordCount(), 2);
    EXPECT_EQ(block.Records()[0].name, mainTex);
    EXPECT_EQ(block.Records()[0].textureDimension, 2);
    const float* size = block.FindVector(texelSize);
    ASSERT_NE(size, nullptr);
    // The vector is (1/width, 1/height, width, height). Both sizes are powers of two, so their
    // reciprocals are exact floats and can be compared without a tolerance.
    EXPECT_EQ(size[0], 1.0f / 64);
    EXPECT_EQ(size[1], 1.0f / 32);
    EXPECT_EQ(size[2], 64.0f);
    EXPECT_EQ(size[3], 32.0f);
    // Kept to show below that the hash follows the contents of the block: the same two records
    // with other values must give another hash.
    const uint32_t textured = renderer->GetCustomPropertiesHash();
    EXPECT_NE(textured, 0u);

    // A sprite without texture: identifier 0 and zeros, still one record each.
    renderer->SetSprite(PPtr<Sprite>(NewSprite()));
    ASSERT_EQ(block.RecordCount(), 2);
    const float* zeros = block.FindVector(texelSize);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(zeros[i], 0.0f);
    EXPECT_NE(renderer->GetCustomPropertiesHash(), textured);
    // A reference that does not resolve leaves the block as it was.
    renderer->SetSprite(PPtr<Sprite>::FromInstanceID(123456));
    EXPECT_EQ(block.RecordCount(), 2);
}

TEST_F(SpriteRendererTest, BoundsComeFromTheSpriteUnderTheWholeTransform)
{
    Sprite* sprite = NewSprite();
    // The quad's vertices still reach from -1 to 1 in y. A half height of 0.5 in the results can
    // therefore only come from the rectangle.
    sprite->SetRect(Rectf(0, 0, 200, 100)); // 2 x 1 units around the pivot
    SpriteRenderer* renderer = NewRenderer(sprite, Vector3f(5, 0, 0));
    Transform* t = renderer->GetGameObject().GetTransform();
    t->SetLocalScale(Vector3f(2, 2, 2));
    AABB box = renderer->GetWorldAABB();
    EXPECT_EQ(box.m_Center, Vector3f(5, 0, 0));
    // The local half size is (1, 0.5, 0.1), the depth being a fixed 0.1, and the scale of 2
    // doubles all three. The pivot is at the centre, so the box centre is the object's position.
    EXPECT_EQ(box.m_Extent, Vector3f(2, 1, 0.2f));
    EXPECT_EQ(renderer->GetTransformInfo().transformType & 3, 2) << "always drawn as non-uniformly scaled";

    // Rotated 90 degrees about z: the box of all eight rotated corners.
    t->SetLocalScale(Vector3f(1, 1, 1));
    // The quaternion is (0, 0, sin 45, cos 45), a quarter turn, so the x and y half sizes swap
    // from (1, 0.5) to (0.5, 1). The rounded components leave small errors, hence EXPECT_NEAR.
    t->SetLocalRotation(Quaternionf(0, 0, 0.70710678f, 0.70710678f));
    box = renderer->GetWorldAABB();
    EXPECT_NEAR(box.m_Extent.x, 0.5f, 1e-5f);
    EXPECT_NEAR(box.m_Extent.y, 1.0f, 1e-5f);
    EXPECT_NEAR(box.m_Extent.z, 0.1f, 1e-5f);

    AABB local;
    // The local bounds leave out the object's own rotation: x is 1 and y is 0.5 again although the
    // world box has them swapped.
    ASSERT_TRUE(GetGameObjectLocalBounds(renderer->GetGameObject(), local));
    EXPECT_NEAR(local.m_Extent.x, 1.0f, 1e-5f);
    EXPECT_NEAR(local.m_Extent.y, 0.5f, 1e-5f);

    // A sprite that does not resolve: the zero box.
    renderer->SetSprite(PPtr<Sprite>::FromInstanceID(424242));
    EXPECT_EQ(renderer->GetWorldAABB().m_Extent, Vector3f(0, 0, 0));
}

TEST_F(SpriteRendererTest, ASingleDrawWritesTintedVerticesWithTheShadersChannels)
{
    SpriteRenderer* renderer = NewRenderer(NewSprite());
    // Alpha 2 is out of range on purpose and must be clamped to 255 instead of wrapping. 0.5
    // becomes 127.5, which rounds to 128.
    renderer->SetColor(ColorRGBAf(1, 0.5f, 0, 2));
    struct Case
    {
        uint32_t extra;
        int linear;
        int stride;
        ColorRGBA32 color;
    };
    const Case cases[] = {
        {0, 0, 24, ColorRGBA32(255, 128, 0, 255)},
        {1u << kVertexChannelNormal, 0, 36, ColorRGBA32(255, 128, 0, 255)},
        {(1u << kVertexChannelNormal) | (1u << kVertexChannelTangent), 0, 52, ColorRGBA32(255, 128, 0, 255)},
        // Linear colour space: 0.5 -> 0.214 -> 55.
        {0, 1, 24, ColorRGBA32(255, 55, 0, 255)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stride);
        if (c.linear)
            SetActiveColorSpaceQuery([] { return 1; });
        else
            SetActiveColorSpaceQuery(nullptr);
        // Draws are appended, so without this the second case would find two of them and read the
        // first one's bytes.
        Device().dynamicVBO.draws.clear();
        renderer->Render(0, Channels(c.extra));
        ASSERT_EQ(Device().dynamicVBO.draws.size(), 1u);
        const MeshRecordedChunk& draw = Device().dynamicVBO.draws[0];
        EXPECT_EQ(draw.vertices, 4);
        EXPECT_EQ(draw.indices, 6);
        EXPECT_EQ(draw.indexBytes, (std::vector<uint16_t>{0, 2, 1, 0, 3, 2}));
        ASSERT_EQ(draw.vertexBytes.size(), size_t(4 * c.stride));
        // Vertex 2 is the quad's upper right corner, the only one with both uv components at 1, so
        // swapped or shifted vertices show up.
        const uint8_t* v2 = draw.vertexBytes.data() + 2 * c.stride;
        float position[3];
        std::memcpy(position, v2, 12);
        EXPECT_EQ(Vector3f(position[0], position[1], position[2]), Vector3f(1, 1, 0));
        // Both cases with extra channels include the normal, so a nonzero mask is enough to pick
        // the layout. The normal sits between position and colour, which moves colour from byte 12
        // to 24 and uv from 16 to 28. A tangent comes after the uv at byte 36 and leaves these
        // offsets alone.
        const bool normal = c.extra != 0;
        if (normal)
        {
            float n[3];
            std::memcpy(n, v2 + 12, 12);
            // Sprites store no normals. The renderer writes a constant one that points along
            // negative z.
            EXPECT_EQ(Vector3f(n[0], n[1], n[2]), Vector3f(0, 0, -1));
        }
        ColorRGBA32 color;
        std::memcpy(&color, v2 + (normal ? 24 : 12), 4);
        EXPECT_EQ(color, c.color);
        float uv[2];
        std::memcpy(uv, v2 + (normal ? 28 : 16), 8);
        EXPECT_EQ(uv[0], 1.0f);
        EXPECT_EQ(uv[1], 1.0f);
    }
    // The edge case of the colour rule: (0.5, 0.5, 0.5, 0.5) in linear space.
    SetActiveColorSpaceQuery([] { return 1; });
    renderer->SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    // Only red, green and blue are converted to linear. Alpha keeps its value, so the same 0.5
    // gives 55 in the colours and 128 in alpha.
    EXPECT_EQ(ColorRGBA32::FromUInt32(renderer->GetPackedVertexColor()), ColorRGBA32(55, 55, 55, 128));

    // Nothing to draw: no sprite, or a sprite without indices.
    Device().dynamicVBO.draws.clear();
    Sprite* empty = NewSprite();
    // The four vertices stay in place. GetGeometrySize must still report 0 vertices, so having no
    // indices alone makes a sprite empty.
    empty->GetRenderDataForWriting().indices.clear();
    for (PPtr<Sprite> nothing : {PPtr<Sprite>(empty), PPtr<Sprite>()})
    {
        renderer->SetSprite(nothing);
        renderer->Render(0, Channels());
        // Starting values that cannot be valid results, so the checks fail if the call returns
        // without writing its outputs. The odd pointers 1 and 2 below serve the same end and are
        // never dereferenced.
        int indexCount = -1, vertexCount = -1;
        renderer->GetGeometrySize(indexCount, vertexCount);
        EXPECT_EQ(indexCount, 0);
        EXPECT_EQ(vertexCount, 0);
        const uint8_t* vertices = reinterpret_cast<const uint8_t*>(1);
        const uint16_t* indices = reinterpret_cast<const uint16_t*>(2);
        renderer->GetGeometry(vertices, indices);
        EXPECT_EQ(vertices, nullptr);
        EXPECT_EQ(indices, nullptr);
    }
    // Checked once after the loop, so it covers the Render calls of both empty sprites.
    EXPECT_TRUE(Device().dynamicVBO.draws.empty());
}

TEST_F(SpriteRendererTest, BatchesAreCutIntoGroupsOfAtMost2048Indices)
{
    struct Case
    {
        const char* what;
        std::vector<int> indexCounts; // 0: a renderer whose sprite does not resolve
        std::vector<int> groups;      // indices per device draw
    };
    // A group is closed when the next sprite would push it past 2048: 1000 + 1000 + 100 is 2100,
    // so the third starts a new group, while 1024 + 1024 is exactly 2048 and still fits. A sprite
    // is never split, so one of 3000 indices gets a draw of its own. Unresolved sprites do not
    // close a group: 300 + 300 share one draw.
    const Case cases[] = {
        {"1000, 1000, 100", {1000, 1000, 100}, {2000, 100}},
        {"two of 1024 fill one group exactly", {1024, 1024}, {2048}},
        {"one index over", {1024, 1025}, {1024, 1025}},
        {"a large one alone between others", {100, 3000, 100}, {100, 3000, 100}},
        {"unresolved sprites draw nothing", {0, 300, 0, 300}, {600}},
    };
    VertexChannelBindings channels = Channels();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<BatchItem> items;
        for (int n : c.indexCounts)
        {
            // Zero has to be turned into a null sprite here, since NewSprite(0) would build the
            // quad with its 6 indices.
            SpriteRenderer* renderer = NewRenderer(n == 0 ? nullptr : NewSprite(n));
            items.push_back(Item(renderer));
        }
        Device().dynamicVBO.draws.clear();
        SpriteRenderer::BatchDraw(items.data(), int(items.size()), channels);
        std::vector<int> groups;
        for (const MeshRecordedChunk& draw : Device().dynamicVBO.draws)
            groups.push_back(draw.indices);
        EXPECT_EQ(groups, c.groups);
    }
}

TEST_F(SpriteRendererTest, BatchedVerticesAreInWorldSpaceWithOffsetIndicesAndFences)
{
    Sprite* shared = NewSprite();
    // Both renderers share one sprite, so differences between the two halves of the draw come only
    // from position and tint.
    SpriteRenderer* left = NewRenderer(shared, Vector3f(-3, 0, 0));
    SpriteRenderer* right = NewRenderer(shared, Vector3f(3, 1, 0));
    right->SetColor(ColorRGBAf(1, 0, 0, 1));
    const BatchItem items[2] = {Item(left), Item(right)};
    // Read before the draw, to count below how many fences the batch uses up.
    const uint32_t fence = Device().GetNextCPUFence();
    SpriteRenderer::BatchDraw(items, 2, Channels());
    ASSERT_EQ(Device().dynamicVBO.draws.size(), 1u);
    const MeshRecordedChunk& draw = Device().dynamicVBO.draws[0];
    // The second quad repeats the first one's pattern with 4 added to each index, because its
    // vertices follow the first quad's four in the shared buffer.
    EXPECT_EQ(draw.indexBytes, (std::vector<uint16_t>{0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6}));
    float first[3], last[3];
    std::memcpy(first, draw.vertexBytes.data(), 12);
    // Vertex 7 is the last corner of the right quad: (-1, 1) moved by (3, 1) gives (2, 2). The
    // first vertex is (-1, -1) moved by (-3, 0). Each vertex takes 24 bytes.
    std::memcpy(last, draw.vertexBytes.data() + 7 * 24, 12);
    EXPECT_EQ(Vector3f(first[0], first[1], first[2]), Vector3f(-4, -1, 0));
    EXPECT_EQ(Vector3f(last[0], last[1], last[2]), Vector3f(2, 2, 0));
    ColorRGBA32 color;
    std::memcpy(&color, draw.vertexBytes.data() + 7 * 24 + 12, 4);
    EXPECT_EQ(color, ColorRGBA32(255, 0, 0, 255)) << "each item's own tint";
    // The vertices are already in world space, so the device gets transform type 0 and not the
    // items' own type.
    EXPECT_EQ(Device().lastBatchTransformType, 0);
    EXPECT_TRUE(shared->IsRenderFenceValid());
    // One fence covers the whole batch, however many renderers are in it, and the shared sprite is
    // marked with a valid one.
    EXPECT_EQ(Device().GetNextCPUFence(), fence + 1);
}

TEST_F(SpriteRendererTest, TheBatchCollectorHandsSpriteRunsToTheSpriteBatch)
{
    Sprite* sprite = NewSprite();
    VertexChannelBindings channels = Channels();
    // The collector gets the channels by address, so they are declared before it and stay
    // unchanged until Flush.
    DynamicBatchCollector collector;
    for (int i = 0; i < 3; ++i)
    {
        SpriteRenderer* renderer = NewRenderer(sprite, Vector3f(float(i), 0, 0));
        const TransformInfo& info = renderer->GetTransformInfo();
        collector.Add(renderer, 0, &channels, info.worldMatrix, info.transformType);
    }
    // Flush closes the run that is still pending, so the draws are looked at only afterwards.
    // Three quads of 6 indices make one draw of 18.
    collector.Flush();
    ASSERT_EQ(Device().dynamicVBO.draws.size(), 1u);
    EXPECT_EQ(Device().dynamicVBO.draws[0].indices, 18);
}
} // namespace
