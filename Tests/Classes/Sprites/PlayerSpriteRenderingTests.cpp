// The built player started on a data folder whose first level holds a
// camera, three sprite renderers cut from a two-pixel atlas and a line
// renderer: its frame, written with -png, shows the sprites tinted, sorted
// by their sorting order rather than by distance, and the line, drawn
// through the player's own rendering step.
#include "Runtime/Core/MainThread.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Meshes/LineRenderer.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Shaders/BuiltinShaderSources.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Classes/PlayerFrameRun.h"
#include "tools/PlayerData/PlayerDataWriter.h"
#include "tools/SerializedFileWriter/TextureFileWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The new object and its transform both go into the caller's list, which later decides what is
// written to the level. A component added afterwards through the returned pointer is not in that
// list until the caller pushes it too.
Velmo::GameObject* MakeObject(const char* name, const Vector3f& position, std::vector<Object*>& objects)
{
    Velmo::GameObject* go = Object::Produce<Velmo::GameObject>(kMemBaseObjectId);
    go->Reset();
    go->SetName(name);
    go->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    go->Activate();
    auto* t = static_cast<Transform*>(AddComponentUnchecked(*go, Transform::kClassID, nullptr, nullptr));
    t->SetLocalPosition(position);
    objects.push_back(go);
    objects.push_back(t);
    return go;
}

// Searches the built-in table by resource name and copies exactly the stored length, so the text
// need not end in a null. An absent name gives an empty string.
std::string SpriteShaderText()
{
    size_t count = 0;
    const BuiltinShaderSource* sources = GetBuiltinShaderSources(count);
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(sources[i].resourceName, "Sprites-Default.shader") == 0)
            return std::string(sources[i].text, sources[i].length);
    return std::string();
}

// A one-pixel sprite cut from the atlas at column x, half a unit wide.
Sprite* CutSprite(Texture2D* atlas, float x, std::vector<Object*>& objects)
{
    Sprite* sprite = Object::Produce<Sprite>(kMemBaseObject);
    sprite->Reset();
    // One pixel at two pixels to the unit is half a unit, which is why the corners below lie at
    // plus and minus 0.25. Rect, scale and corners have to change together.
    sprite->SetRect(Rectf(x, 0, 1, 1));
    sprite->SetPixelsToUnits(2);
    SpriteRenderData& rd = sprite->GetRenderDataForWriting();
    rd.texture = PPtr<Texture2D>(atlas);
    rd.textureRect = Rectf(x, 0, 1, 1);
    // The corners' texture coordinates stay zero because the settings below select coordinates
    // worked out from position through uvTransform.
    rd.vertices = {{Vector3f(-0.25f, -0.25f, 0), Vector2f(0, 0)},
                   {Vector3f(0.25f, -0.25f, 0), Vector2f(0, 0)},
                   {Vector3f(0.25f, 0.25f, 0), Vector2f(0, 0)},
                   {Vector3f(-0.25f, 0.25f, 0), Vector2f(0, 0)}};
    // Two triangles share the diagonal from corner 0 to corner 2, both wound clockwise as seen
    // from the camera's side, at negative z.
    rd.indices = {0, 2, 1, 0, 3, 2};
    rd.settingsRaw = kSpriteUVFromTransform;
    // Scale and offset for x, then for y, in atlas pixels. For the column x = 1, the left edge
    // gives -0.25 * 2 + 1.5 = 1 and the right edge 0.25 * 2 + 1.5 = 2, so the quad covers just the
    // second pixel.
    rd.uvTransform = Vector4f(2, x + 0.5f, 2, 0.5f);
    objects.push_back(sprite);
    return sprite;
}

// Brings the engine up inside the test process, builds the level's objects, writes them to the
// data folder and shuts the engine down again. It returns void because the ASSERT macros need
// that.
void WriteLevel(const std::string& dataFolder)
{
    SetCurrentThreadAsMainThread();
    Object::StaticInitialize();
    ASSERT_TRUE(InitializeEngine());
    std::vector<Object*> objects;

    // Two pixels: white, yellow.
    TextureSource source;
    source.name = "atlas";
    source.width = 2;
    source.height = 1;
    source.filterMode = 0;
    // Four bytes a pixel, 2 * 1 * 4 = 8 in all. A white pixel leaves a renderer's tint unchanged,
    // so red and green can share one sprite.
    source.levelZero = {255, 255, 255, 255, 255, 255, 0, 255};
    Texture2D* atlas = CreateTexture2DForWriting(source);
    ASSERT_NE(atlas, nullptr);
    objects.push_back(atlas);

    Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
    shader->SetScriptText(SpriteShaderText());
    objects.push_back(shader);
    // The sprites' material samples the atlas; the line's the white default.
    Material* spriteMaterial = Object::Produce<Material>(kMemBaseObjectId);
    spriteMaterial->Reset();
    spriteMaterial->SetShader(shader);
    spriteMaterial->GetSavedPropertiesForEditing()
        .m_TexEnvs[FastPropertyName::FromString("_MainTex")]
        .m_Texture = atlas->GetInstanceID();
    objects.push_back(spriteMaterial);
    Material* lineMaterial = Object::Produce<Material>(kMemBaseObjectId);
    lineMaterial->Reset();
    lineMaterial->SetShader(shader);
    objects.push_back(lineMaterial);

    Velmo::GameObject* cameraObject = MakeObject("Main Camera", Vector3f(0, 0, -10), objects);
    auto* camera =
        static_cast<Camera*>(AddComponentUnchecked(*cameraObject, Camera::kClassID, nullptr, nullptr));
    objects.push_back(camera);
    // A solid black clear gives the probes of empty places a known colour to expect.
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    camera->SetOrthographic(true);
    // The size is half the view's height, so the picture spans y from -1 to 1; the test's mapping
    // from world to picture depends on this.
    camera->SetOrthographicSize(1);

    Sprite* white = CutSprite(atlas, 0, objects);
    Sprite* yellow = CutSprite(atlas, 1, objects);
    struct Drawn
    {
        const char* name;
        Sprite* sprite;
        Vector3f position;
        ColorRGBAf tint;
        int16_t order;
    };
    // Red is farther from the camera than green but has the higher order:
    // it is drawn last, over green where they overlap.
    const Drawn drawn[] = {
        {"red", white, Vector3f(-0.1f, 0, 0), ColorRGBAf(1, 0, 0, 1), 2},
        {"green", white, Vector3f(0.1f, 0, -1), ColorRGBAf(0, 1, 0, 1), 1},
        {"yellow", yellow, Vector3f(0, 0.6f, 0), ColorRGBAf(1, 1, 1, 1), 0},
    };
    for (const Drawn& d : drawn)
    {
        Velmo::GameObject* go = MakeObject(d.name, d.position, objects);
        auto* renderer = static_cast<SpriteRenderer*>(
            AddComponentUnchecked(*go, SpriteRenderer::kClassID, nullptr, nullptr));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, spriteMaterial->GetInstanceID());
        renderer->SetSprite(PPtr<Sprite>(d.sprite));
        renderer->SetColor(d.tint);
        renderer->SetSortingOrder(d.order);
        objects.push_back(renderer);
    }
    Velmo::GameObject* lineObject = MakeObject("line", Vector3f(0, 0, 0), objects);
    auto* line = static_cast<LineRenderer*>(
        AddComponentUnchecked(*lineObject, LineRenderer::kClassID, nullptr, nullptr));
    // No point count is set here, so indices 0 and 1 below rely on the points the renderer has
    // after Reset.
    line->Reset();
    line->SetMaterialCount(1);
    line->SetMaterial(0, lineMaterial->GetInstanceID());
    line->SetPosition(0, Vector3f(-0.4f, -0.6f, 0));
    line->SetPosition(1, Vector3f(0.4f, -0.6f, 0));
    // Centred on y = -0.6, the line covers -0.65 to -0.55. The probe at -0.7 therefore falls just
    // outside it.
    line->SetWidth(0.1f, 0.1f);
    line->SetColors(ColorRGBAf(0, 0, 1, 1), ColorRGBAf(0, 0, 1, 1));
    objects.push_back(line);

    std::string error;
    // A failed write is reported without leaving the function, so the engine is still shut down.
    EXPECT_TRUE(WritePlayerDataFolderWithLevel(dataFolder, objects, error)) << error;
    CleanupEngine();
}

TEST(PlayerSpriteRenderingTest, TheFirstLevelsSpritesAndLineAreDrawnSortedByOrder)
{
    PlayerFolder folder("velmo-player-sprites", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    // The level has to be on disk before the player is started on the folder.
    WriteLevel(folder.DataFolder());
    const PlayerFrame frame = folder.RunForFrame({"-frames", "2"});
    const std::string& output = frame.output;
    EXPECT_EQ(frame.exitCode, 0) << output;
    // Without a picture there is nothing to probe, so this check ends the test, while a bad exit
    // code alone still lets the colours be compared.
    ASSERT_TRUE(frame.read) << output;
    const int width = frame.width, height = frame.height;
    // World (x, y) to the picture: two units high, centred, first row on top.
    const float halfWidth = float(width) / float(height);
    // Turns a world point into fractions of the picture, with y flipped. The yellow sprite's
    // centre (0, 0.6) becomes (0.5, 0.2). Dividing x by the full width keeps the probes valid at
    // any aspect ratio.
    auto at = [&](float x, float y)
    {
        const float fx = 0.5f + x / (2 * halfWidth), fy = 0.5f - y / 2;
        return frame.At(fx, fy);
    };
    struct Probe
    {
        const char* what;
        float x, y;
        std::vector<int> expected;
    };
    // Red spans x from -0.35 to 0.15 and green from -0.15 to 0.35, so -0.28 and 0.28 each meet one
    // sprite and 0 meets both. Sorting by distance would put green, one unit nearer, on top at 0.
    const Probe probes[] = {
        {"background", -0.5f, 0.9f, {0, 0, 0}},
        {"red alone", -0.28f, 0, {255, 0, 0}},
        {"green alone", 0.28f, 0, {0, 255, 0}},
        {"overlap: the higher order on top", 0, 0, {255, 0, 0}},
        {"the yellow atlas pixel", 0, 0.6f, {255, 255, 0}},
        {"the line", 0, -0.6f, {0, 0, 255}},
        {"beside the line", 0, -0.7f, {0, 0, 0}},
    };
    for (const Probe& p : probes)
    {
        const std::vector<int> got = at(p.x, p.y);
        // A channel may differ by up to 3 of 255. The three results are gathered into one flag so
        // that a failing probe prints its whole colour once, and the remaining probes still run.
        bool near = true;
        for (int k = 0; k < 3; ++k)
            near = near && std::abs(got[size_t(k)] - p.expected[size_t(k)]) <= 3;
        EXPECT_TRUE(near) << p.what << ": " << got[0] << " " << got[1] << " " << got[2] << "\n" << output;
    }
}
} // namespace
