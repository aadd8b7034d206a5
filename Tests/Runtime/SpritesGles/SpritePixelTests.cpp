// Sprites and lines drawn on Mesa through the OpenGL ES 3.0 device by their
// renderers, compared with reference images under Tests/Fixtures/Sprites
// (regenerate with VELMO_UPDATE_REFERENCES=1 and look at them). Sprites are
// placed in clip space (projection and view identity) and drawn with the
// built-in "Sprites/Default" shader; lines are seen through an orthographic
// camera.
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/BaseRenderer.h"
#include "Runtime/Meshes/DynamicBatching.h"
#include "Runtime/Meshes/LineRenderer.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
const float kGrey[4] = {0.5f, 0.5f, 0.5f, 1};
const float kWhite[4] = {1, 1, 1, 1};

class SpritePixels : public Gles3DeviceFixture
{
protected:
    void SetUp() override
    {
        Gles3DeviceFixture::SetUp();
        if (HasFatalFailure())
            return;
        StartAllEngineClasses();
        InitializeShaderSystem();
        ResetTransforms();
        Api().Clear(kGfxClearAll, kGrey, 1, 0);
    }
    void TearDown() override
    {
        CleanupEngine();
        ShutdownShaderSystem();
        GetRendererScene().Clear();
        Gles3DeviceFixture::TearDown();
    }

    // An 8 x 8 atlas, point filtered: red lower left, green lower right,
    // blue upper left, white upper right with a transparent 2 x 2 middle.
    Texture2D* MakeAtlas()
    {
        Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1));
        texture->GetSettingsForWriting().m_FilterMode = 0;
        uint8_t* p = texture->GetImageDataForWriting();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x, p += 4)
            {
                const bool right = x >= 4, top = y >= 4;
                p[0] = uint8_t(!top && !right ? 255 : (top && right ? 255 : 0));
                p[1] = uint8_t(!top && right ? 255 : (top && right ? 255 : 0));
                p[2] = uint8_t(top ? 255 : 0);
                p[3] = uint8_t(top && right && x >= 5 && x < 7 && y >= 5 && y < 7 ? 0 : 255);
            }
        texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        return texture;
    }

    // A quad sprite cut from the atlas by rectangle, its pivot offset from
    // the rectangle's centre by `pivot` pixels.
    Sprite* CutSprite(Texture2D* atlas, const Rectf& rect, float pixelsToUnits, const Vector2f& pivot)
    {
        Sprite* sprite = Object::Produce<Sprite>(kMemBaseObject);
        sprite->Reset();
        sprite->SetRect(rect);
        sprite->SetOffset(pivot);
        sprite->SetPixelsToUnits(pixelsToUnits);
        SpriteRenderData& rd = sprite->GetRenderDataForWriting();
        rd.texture = PPtr<Texture2D>(atlas);
        rd.textureRect = rect;
        const float l = (-rect.width / 2 - pivot.x) / pixelsToUnits,
                    r = (rect.width / 2 - pivot.x) / pixelsToUnits;
        const float b = (-rect.height / 2 - pivot.y) / pixelsToUnits,
                    t = (rect.height / 2 - pivot.y) / pixelsToUnits;
        rd.vertices = {{Vector3f(l, b, 0), Vector2f(0, 0)},
                       {Vector3f(r, b, 0), Vector2f(0, 0)},
                       {Vector3f(r, t, 0), Vector2f(0, 0)},
                       {Vector3f(l, t, 0), Vector2f(0, 0)}};
        rd.indices = {0, 2, 1, 0, 3, 2};
        // Local units back to atlas pixels: scale, then the pivot's place.
        rd.settingsRaw = kSpriteUVFromTransform;
        rd.uvTransform = Vector4f(pixelsToUnits, rect.x + rect.width / 2 + pivot.x, pixelsToUnits,
                                  rect.y + rect.height / 2 + pivot.y);
        sprite->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        return sprite;
    }

    SpriteRenderer* MakeSpriteRenderer(Sprite* sprite, const Vector3f& position, const ColorRGBAf& color)
    {
        Velmo::GameObject* go = MakeTestGameObject("sprite", true);
        go->GetTransform()->SetLocalPosition(position);
        auto* renderer =
            static_cast<SpriteRenderer*>(AddComponent(*go, SpriteRenderer::kClassID, nullptr, nullptr));
        renderer->SetSprite(PPtr<Sprite>(sprite));
        renderer->SetColor(color);
        return renderer;
    }

    // A point-filtered texture of one colour, r g b a in 0-255.
    Texture2D* MakeSolidTexture(int size, const uint8_t rgba[4])
    {
        Texture2D* texture = Object::Produce<Texture2D>(kMemTexture);
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(size, size, kTexFormatRGBA32, 0, 1));
        texture->GetSettingsForWriting().m_FilterMode = 0;
        uint8_t* p = texture->GetImageDataForWriting();
        for (int i = 0; i < size * size; ++i, p += 4)
            std::memcpy(p, rgba, 4);
        texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
        return texture;
    }

    // The sprite material: the built-in shader, no texture of its own (each
    // sprite renderer hands its sprite's texture to the draw).
    Material* SpriteMaterial()
    {
        return Material::CreateWithShader(GetBuiltinShaderResource("Sprites-Default.shader"), 0);
    }

    BatchItem Item(Renderer* renderer)
    {
        const TransformInfo& info = renderer->GetTransformInfo();
        BatchItem item;
        item.worldMatrix = info.worldMatrix;
        item.renderer = renderer;
        item.subsetIndex = 0;
        item.transformType = info.transformType;
        return item;
    }
};

TEST_F(SpritePixels, TintedSpritesCutFromAnAtlas)
{
    Texture2D* atlas = MakeAtlas();
    Material* material = SpriteMaterial();
    std::vector<SpriteRenderer*> renderers = {
        // The red quadrant, one unit (half the target) wide, centred low left.
        MakeSpriteRenderer(CutSprite(atlas, Rectf(0, 0, 4, 4), 4, Vector2f(0, 0)), Vector3f(-0.5f, -0.5f, 0),
                           ColorRGBAf(1, 1, 1, 1)),
        // The right column (green below white with its hole), tinted pink.
        MakeSpriteRenderer(CutSprite(atlas, Rectf(4, 0, 4, 8), 8, Vector2f(0, 0)), Vector3f(0.5f, 0, 0),
                           ColorRGBAf(1, 0.5f, 0.5f, 1)),
        // The blue quadrant, pivot at its lower left corner, half transparent.
        MakeSpriteRenderer(CutSprite(atlas, Rectf(0, 4, 4, 4), 4, Vector2f(-2, -2)),
                           Vector3f(-0.75f, -0.25f, 0), ColorRGBAf(1, 1, 1, 0.5f)),
    };
    std::vector<BatchItem> items;
    for (SpriteRenderer* renderer : renderers)
        items.push_back(Item(renderer));

    const VertexChannelBindings* channels = material->SetPass(0);
    ASSERT_NE(channels, nullptr);
    for (const BatchItem& item : items)
    {
        Api().SetWorldMatrixAndType(item.worldMatrix.GetPtr(), item.transformType);
        static_cast<BaseRenderer*>(item.renderer)->Render(0, *channels);
    }
    const std::vector<uint8_t> separate = ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage("Sprites/tinted_sprites.png", separate.data(), kSize, kSize, 2));

    // The same three merged into one batch: the same pixels, one draw.
    Api().Clear(kGfxClearAll, kGrey, 1, 0);
    Api().GetFrameStats().ResetCounters();
    channels = material->SetPass(0);
    SpriteRenderer::BatchDraw(items.data(), int(items.size()), *channels);
    EXPECT_EQ(Api().GetFrameStats().batches, 1);
    const std::vector<uint8_t> batched = ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage("Sprites/tinted_sprites.png", batched.data(), kSize, kSize, 2));
}

// The material's tint reaches the fragment stage through the vertex stage:
// each draw multiplies by the tint set before it (a changed tint between two
// draws of one material included), times the renderer's colour, blended
// premultiplied over the grey clear.
TEST_F(SpritePixels, TheMaterialTintMultipliesEachDrawAsSetBeforeIt)
{
    const uint8_t texel[4] = {200, 100, 50, 255};
    Material* material = SpriteMaterial();
    SpriteRenderer* renderer =
        MakeSpriteRenderer(CutSprite(MakeSolidTexture(4, texel), Rectf(0, 0, 4, 4), 4, Vector2f(0, 0)),
                           Vector3f(0, 0, 0), ColorRGBAf(1, 0.5f, 1, 1));
    struct Case
    {
        ColorRGBAf tint;
        float expected[3];
    };
    const Case cases[] = {
        {ColorRGBAf(1, 1, 1, 1), {200, 50, 50}},
        {ColorRGBAf(0.5f, 1, 0.2f, 1), {100, 50, 10}},
        {ColorRGBAf(0, 0, 0, 1), {0, 0, 0}},
        // Half the alpha: the colour stays (premultiplied blending), plus half
        // the grey, clamped.
        {ColorRGBAf(1, 1, 1, 0.5f), {255, 50 + 64, 50 + 64}},
        {ColorRGBAf(1, 1, 1, 1), {200, 50, 50}},
    };
    for (const Case& c : cases)
    {
        material->SetColor(FastPropertyName::FromString("_Color"), c.tint);
        Api().Clear(kGfxClearAll, kGrey, 1, 0);
        const VertexChannelBindings* channels = material->SetPass(0);
        ASSERT_NE(channels, nullptr);
        const BatchItem item = Item(renderer);
        Api().SetWorldMatrixAndType(item.worldMatrix.GetPtr(), item.transformType);
        static_cast<BaseRenderer*>(renderer)->Render(0, *channels);
        const std::vector<uint8_t> pixels = ReadTarget();
        const uint8_t* centre = pixels.data() + (kSize / 2 * kSize + kSize / 2) * 4;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c.expected[k], centre[k], 1.5)
                << "channel " << k << " under the tint " << c.tint.r << " " << c.tint.g << " " << c.tint.b
                << " " << c.tint.a;
    }
}

TEST_F(SpritePixels, SpritesSharingAMaterialDrawTheirOwnTextures)
{
    // The material's texture is magenta: no sprite may show it.
    const uint8_t magenta[4] = {255, 0, 255, 255}, yellow[4] = {255, 255, 0, 255};
    Material* material = SpriteMaterial();
    material->SetTexture(FastPropertyName::FromString("_MainTex"), MakeSolidTexture(2, magenta));
    Texture2D* atlas = MakeAtlas();
    Texture2D* plain = MakeSolidTexture(4, yellow);
    // The whole atlas left of the centre, the yellow texture right of it.
    SpriteRenderer* left = MakeSpriteRenderer(CutSprite(atlas, Rectf(0, 0, 8, 8), 8, Vector2f(0, 0)),
                                              Vector3f(-0.5f, 0, 0), ColorRGBAf(1, 1, 1, 1));
    SpriteRenderer* right = MakeSpriteRenderer(CutSprite(plain, Rectf(0, 0, 4, 4), 4, Vector2f(0, 0)),
                                               Vector3f(0.5f, 0, 0), ColorRGBAf(1, 1, 1, 1));

    const VertexChannelBindings* channels = material->SetPass(0);
    ASSERT_NE(channels, nullptr);
    for (SpriteRenderer* renderer : {left, right})
    {
        const BatchItem item = Item(renderer);
        Api().SetWorldMatrixAndType(item.worldMatrix.GetPtr(), item.transformType);
        static_cast<BaseRenderer*>(renderer)->Render(0, *channels);
        EXPECT_TRUE(Api().GetMaterialProperties().IsEmpty()) << "the sprite's values outlive its draw";
    }
    const std::vector<uint8_t> pixels = ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage("Sprites/own_textures.png", pixels.data(), kSize, kSize, 2));

    // A later draw without a renderer's values samples the material again.
    Api().Clear(kGfxClearAll, kGrey, 1, 0);
    channels = material->SetPass(0);
    DrawQuad(-1, -1, 1, 1, 0, kWhite);
    const std::vector<uint8_t> plainDraw = ReadTarget();
    const uint8_t* centre = plainDraw.data() + (kSize / 2 * kSize + kSize / 2) * 4;
    EXPECT_EQ(255, centre[0]);
    EXPECT_EQ(0, centre[1]);
    EXPECT_EQ(255, centre[2]);
}

TEST_F(SpritePixels, LinesWithWidthsAndColoursInWorldAndLocalSpace)
{
    Velmo::GameObject* eye = MakeTestGameObject("camera", true);
    eye->GetTransform()->SetLocalPosition(Vector3f(0, 0, -10));
    auto* camera = static_cast<Camera*>(AddComponent(*eye, Camera::kClassID, nullptr, nullptr));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1);
    camera->SetAspect(1);
    GetCameraRegistry().SetCurrentCamera(camera);
    Api().SetViewMatrix(camera->GetWorldToCameraMatrix().GetPtr());
    Api().SetProjectionMatrix(camera->GetProjectionMatrix().GetPtr());
    Api().SetBlendState(Blend(1, 0), 0);
    Api().SetDepthState(Depth(false, 8));
    Api().SetRasterState(Raster(0));
    UseColorProgram();
    VertexChannelBindings channels;
    channels.Bind(kVertexChannelVertex, 1);
    channels.Bind(kVertexChannelColor, 2);

    // A world-space line along the bottom, widening from 0.1 to 0.5 and
    // running red to blue.
    Velmo::GameObject* first = MakeTestGameObject("world line", true);
    first->GetTransform()->SetLocalPosition(Vector3f(5, 5, 0)); // ignored in world space
    auto* world = static_cast<LineRenderer*>(AddComponent(*first, LineRenderer::kClassID, nullptr, nullptr));
    world->SetPosition(0, Vector3f(-0.8f, -0.5f, 0));
    world->SetPosition(1, Vector3f(0.8f, -0.5f, 0));
    world->SetWidth(0.1f, 0.5f);
    world->SetColors(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1));
    // A local-space vertical green line at its object's place.
    Velmo::GameObject* second = MakeTestGameObject("local line", true);
    second->GetTransform()->SetLocalPosition(Vector3f(0.5f, 0.1f, 0));
    auto* local = static_cast<LineRenderer*>(AddComponent(*second, LineRenderer::kClassID, nullptr, nullptr));
    local->SetUseWorldSpace(false);
    local->SetPosition(0, Vector3f(0, 0, 0));
    local->SetPosition(1, Vector3f(0, 0.7f, 0));
    local->SetWidth(0.25f, 0.25f);
    local->SetColors(ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 1, 0, 1));

    world->Render(0, channels);
    local->Render(0, channels);
    std::vector<uint8_t> pixels = ReadTarget();
    EXPECT_TRUE(MatchesReferenceImage("Sprites/lines.png", pixels.data(), kSize, kSize, 2));

    // Moving the local line's object moves the line.
    auto at = [](const std::vector<uint8_t>& image, int x, int y)
    { return image.data() + (y * kSize + x) * 4; };
    EXPECT_EQ(at(pixels, 24, 10)[1], 255) << "green at x = 0.5, y = 0.35";
    second->GetTransform()->SetLocalPosition(Vector3f(-0.5f, 0.1f, 0));
    Api().Clear(kGfxClearAll, kGrey, 1, 0);
    local->Render(0, channels);
    pixels = ReadTarget();
    EXPECT_EQ(at(pixels, 24, 10)[1], 128) << "background where the line was";
    EXPECT_EQ(at(pixels, 8, 10)[1], 255) << "green where it went";
    GetCameraRegistry().SetCurrentCamera(nullptr);
}
} // namespace
