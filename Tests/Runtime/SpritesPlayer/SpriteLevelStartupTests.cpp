// Sprites, sprite renderers and line renderers stored in the first level
// load through the player's own start-up: the sprite finds its texture and
// computes its texture coordinates, the renderers enter the renderer scene
// before the first frame's cameras with their bounds, and the sprite
// renderer hands the sprite's texture to the shader.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/Meshes/BaseRenderer.h"
#include "Runtime/Meshes/LineRenderer.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/TestTemporary.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"
#include "tools/SerializedFileWriter/TextureFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Objects built in memory are written to a mainData file, the engine is torn down, and the
// player's start-up reads the file back, so the final checks see loaded state. The two builders
// need a running engine, and the objects are deleted again once the files are on disk. After one
// player loop the test finds the loaded components by type and follows their references from
// renderer to sprite to texture. Capabilities, player services and the renderer scene are global
// state, which is why the test puts them back before it ends.
Velmo::GameObject* MakeObject(const char* name, const Vector3f& position)
{
    Velmo::GameObject* go = Object::Produce<Velmo::GameObject>(kMemBaseObjectId);
    go->Reset();
    go->SetName(name);
    go->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
    go->Activate();
    auto* transform =
        static_cast<Transform*>(AddComponentUnchecked(*go, Transform::kClassID, nullptr, nullptr));
    transform->SetLocalPosition(position);
    return go;
}

// mainData: every global manager at default settings, then the first level:
// a 16 x 8 atlas, a sprite cut from its right half, an object drawing the
// sprite and one drawing a three-point line.
void WriteDataWithSpriteLevel(const std::string& folder)
{
    std::vector<Object*> made;
    SerializedFileWriter writer;
    for (int slot = 0; slot < kGlobalManagerCount; slot++)
    {
        // A slot whose class name is unknown gives -1 and is skipped, as is one whose class is
        // abstract.
        const int32_t classID = Object::StringToClassID(ManagerSlotTable::kSlotClassNames[slot]);
        const ClassInfo* info = classID != -1 ? Object::FindClassInfo(classID) : nullptr;
        if (info == nullptr || info->isAbstract)
            continue;
        Object* manager = Object::Produce(classID, 0, kMemBaseObjectId, kCreateObjectDefault);
        manager->Reset();
        // The file identifier is the slot plus one, so slot 0 is written as 1. A skipped slot
        // leaves a gap and does not shift the managers after it.
        writer.AddObject(manager, slot + 1);
        made.push_back(manager);
    }
    TextureSource source;
    source.name = "atlas";
    source.width = 16;
    source.height = 8;
    source.levelZero.assign(16 * 8 * 4, 255);
    Texture2D* atlas = CreateTexture2DForWriting(source);
    // A failing ASSERT returns from the enclosing function without a value, so this helper has to
    // return void.
    ASSERT_NE(atlas, nullptr);

    Sprite* sprite = Object::Produce<Sprite>(kMemBaseObject);
    sprite->Reset();
    sprite->SetName("right half");
    sprite->SetRect(Rectf(8, 0, 8, 8));
    // At 4 pixels per unit the 8 x 8 pixel rectangle is 2 x 2 units, which is why the corners
    // below lie at -1 and 1.
    sprite->SetPixelsToUnits(4);
    SpriteRenderData& rd = sprite->GetRenderDataForWriting();
    rd.texture = PPtr<Texture2D>(atlas);
    rd.textureRect = Rectf(8, 0, 8, 8);
    // The texture coordinates go in as zeros. The test expects other values after loading, so
    // zeros that were merely read back would fail it.
    rd.vertices = {{Vector3f(-1, -1, 0), Vector2f(0, 0)},
                   {Vector3f(1, -1, 0), Vector2f(0, 0)},
                   {Vector3f(1, 1, 0), Vector2f(0, 0)},
                   {Vector3f(-1, 1, 0), Vector2f(0, 0)}};
    rd.indices = {0, 2, 1, 0, 3, 2};
    rd.settingsRaw = kSpriteUVFromTransform;
    // Scale and offset for x, then for y, from local units to atlas pixels. The left edge gives -1
    // * 4 + 12 = 8, which is 0.5 of the 16 pixel width, and the right edge gives 16, which is 1.
    // In y, -1 and 1 give 0 and 8, the full height.
    rd.uvTransform = Vector4f(4, 12, 4, 4);

    Velmo::GameObject* drawn = MakeObject("sprite", Vector3f(3, 0, 0));
    auto* renderer = static_cast<SpriteRenderer*>(
        AddComponentUnchecked(*drawn, SpriteRenderer::kClassID, nullptr, nullptr));
    renderer->SetSprite(PPtr<Sprite>(sprite));
    renderer->SetColor(ColorRGBAf(1, 0, 0, 1));
    renderer->SetSortingOrder(3);
    Velmo::GameObject* lined = MakeObject("line", Vector3f(0, 0, 0));
    auto* line =
        static_cast<LineRenderer*>(AddComponentUnchecked(*lined, LineRenderer::kClassID, nullptr, nullptr));
    line->Reset();
    line->SetVertexCount(3);
    line->SetPosition(0, Vector3f(-2, 0, 0));
    line->SetPosition(1, Vector3f(0, 1, 0));
    line->SetPosition(2, Vector3f(2, 0, 0));
    line->SetWidth(0.5f, 0.5f);

    // Level objects are numbered from 100, above the managers. The two ranges stay apart while
    // there are at most 99 manager slots.
    int32_t local = 100;
    for (Object* object : std::vector<Object*>{atlas, sprite, drawn, drawn->GetTransform(), renderer, lined,
                                               lined->GetTransform(), line})
        writer.AddObject(object, local++);
    ASSERT_TRUE(writer.WriteToFile(JoinPath(folder, "mainData")));
    SerializedFileWriter shared;
    ASSERT_TRUE(shared.WriteToFile(JoinPath(folder, "sharedassets0.assets")));
    // Users go before what they use: the game objects first, then the sprite, then the atlas it
    // refers to.
    DestroyGameObject(drawn);
    DestroyGameObject(lined);
    Object::Delete(sprite);
    Object::Delete(atlas);
    for (Object* manager : made)
        Object::Delete(manager);
}

// Null stands for none as well as for several, so a caller's null check also proves that the level
// was loaded without duplicates.
template <class T> T* OnlyObjectOfType()
{
    std::vector<Object*> found;
    Object::FindObjectsOfType(T::kClassID, &found);
    return found.size() == 1 ? static_cast<T*>(found[0]) : nullptr;
}
} // namespace

TEST(SpriteLevelStartupTest, FirstLevelSpritesAndLinesAreReadyForTheCameras)
{
    // mkdtemp replaces the X's in the buffer it is given, so the pattern must be writable, and it
    // holds the real folder name afterwards.
    std::string pattern = TestTemporaryPath("velmo-spritelevel-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern;
    const GfxCapabilities savedCaps = gGraphicsCaps;
    gGraphicsCaps.npotTextures = 2;
    {
        // The device lives in this inner block, so it is gone before the capabilities are restored
        // and the engine is started again below.
        ScopedRecordingDevice device;
        Object::CleanupAllClasses();
        Object::StaticInitialize();
        ASSERT_TRUE(InitializeEngine());
        SetBaseFolder(folder);
        CreatePathNamePersistentManager();
        WriteDataWithSpriteLevel(folder);
        // The engine that wrote the level ends here with its persistent manager and base folder,
        // so the objects examined later come from the files and not from memory.
        CleanupEngine();
        DestroyPersistentManager();
        ClearBaseFolder();

        // The player's main-thread start-up: the subsystems fill their
        // player services.
        RunRegisteredInits();
        InstallEngineStartupServices();
        // Capturing starts after the writing, so the check for "damaged" at the end concerns the
        // load alone.
        LogCapture log;
        ASSERT_TRUE(PlayerInitEngineNoGraphics(folder, folder));
        ASSERT_TRUE(PlayerInitEngineGraphics());
        PlayerLoadFirstScene();
        PlayerLoop();

        SpriteRenderer* renderer = OnlyObjectOfType<SpriteRenderer>();
        ASSERT_NE(renderer, nullptr) << log.Text();
        Sprite* sprite = renderer->GetSprite().Dereference();
        ASSERT_NE(sprite, nullptr) << log.Text();
        EXPECT_STREQ(sprite->GetName(), "right half");
        Texture2D* atlas = sprite->GetTexture();
        ASSERT_NE(atlas, nullptr) << log.Text();
        // Loading computed the texture coordinates: the right half of the atlas.
        const SpriteRenderData& rd = sprite->GetRenderData();
        EXPECT_FALSE(rd.textureChanged);
        ASSERT_EQ(rd.vertices.size(), 4u);
        // Two opposite corners are enough to pin both the scale and the offset on each axis.
        EXPECT_EQ(rd.vertices[0].uv, Vector2f(0.5f, 0));
        EXPECT_EQ(rd.vertices[2].uv, Vector2f(1, 1));

        EXPECT_NE(renderer->GetSceneHandle(), -1) << "in the scene before the first frame's cameras";
        EXPECT_EQ(renderer->GetWorldAABB().m_Center, Vector3f(3, 0, 0));
        // The quad's half size is 1 in x and y. The depth of 0.1 does not come from the vertices,
        // which all lie at z = 0.
        EXPECT_EQ(renderer->GetWorldAABB().m_Extent, Vector3f(1, 1, 0.1f));
        EXPECT_EQ(renderer->GetColor(), ColorRGBAf(1, 0, 0, 1));
        // The sorting order sits in the key's bits from 16 upwards, so the shift has to leave
        // exactly the 3 that was stored.
        EXPECT_EQ(renderer->GetSortKey() >> 16, 3u);
        ASSERT_NE(renderer->GetPropertyBlock(), nullptr);
        const PropertyBlock& block = *renderer->GetPropertyBlock();
        ASSERT_GE(block.RecordCount(), 1);
        EXPECT_EQ(block.Records()[0].name, FastPropertyName::FromString("_MainTex").index);

        LineRenderer* line = OnlyObjectOfType<LineRenderer>();
        ASSERT_NE(line, nullptr) << log.Text();
        EXPECT_EQ(line->GetVertexCount(), 3);
        EXPECT_NE(line->GetSceneHandle(), -1);
        // The points' y runs from 0 to 1, hence the centre at 0.5. The line's width widens the box
        // equally on both sides and does not move it.
        EXPECT_EQ(line->GetWorldAABB().m_Center, Vector3f(0, 0.5f, 0));
        EXPECT_EQ(line->GetParameters().startWidth, 0.5f);
        EXPECT_FALSE(log.Contains("damaged")) << log.Text();

        PlayerShutdown(true);
        // The services and the scene outlive the shutdown, so they are emptied by hand for the
        // tests that follow in this process.
        GetPlayerServices() = PlayerServices();
        GetRendererScene().Clear();
    }
    gGraphicsCaps = savedCaps;
    ASSERT_TRUE(InitializeEngine());
    // With an error code remove_all reports a failure instead of throwing, so a folder that cannot
    // be removed does not fail the test.
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}
