// Textures through the player's own start-up and frames: built-in textures
// made when graphics start, a texture of the first level's shared assets
// read on the loading thread and uploaded, and the temporary render-texture
// pool collected by the frame loop.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/Settings/SettingsServices.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "tools/PlayerData/PlayerDataWriter.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"
#include "tools/SerializedFileWriter/TextureFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/TestTemporary.h"

namespace
{
// Runs a texture through a whole player session against a recording graphics device. A first
// engine run writes a data folder with a checkerboard texture in the shared assets and is then
// shut down. The player starts on that folder, and the test compares the loaded pixels with the
// generated ones, then reads upload size and mip state from the device's records. Last, a released
// temporary render texture is followed frame by frame until the pool destroys it. Global
// capabilities and player services are changed on the way and put back at the end.
std::vector<uint8_t> Checkerboard(int width, int height)
{
    std::vector<uint8_t> pixels((size_t)width * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = &pixels[((size_t)y * width + x) * 4];
            // Red alternates while green and blue encode column and row, so swapped or shifted
            // texels change the bytes: (3, 2) gives 255, 48, 32, 255. Coordinates must stay below
            // 16, since 16 * 16 wraps to 0 in a byte.
            p[0] = (x + y) % 2 ? 255 : 0;
            p[1] = (uint8_t)(x * 16);
            p[2] = (uint8_t)(y * 16);
            p[3] = 255;
        }
    return pixels;
}

// The first level's shared assets: one texture, its pixels in the "resG" image.
void WriteSharedAssets(const std::string& folder, const std::vector<uint8_t>& pixels)
{
    TextureSource source;
    source.name = "Checker";
    source.width = 8;
    source.height = 8;
    source.format = kTexFormatRGBA32;
    source.mipmaps = true;
    // Only the 8 x 8 level is supplied, 256 bytes; the smaller levels follow from the mipmaps
    // flag.
    source.levelZero = pixels;
    Texture2D* texture = CreateTexture2DForWriting(source);
    ASSERT_NE(texture, nullptr);
    SerializedFileWriter writer;
    // The local ID 1 is the one the test later looks up together with the file name, so the two
    // must change together.
    writer.AddObject(texture, 1);
    ASSERT_TRUE(writer.WriteToFile(JoinPath(folder, "sharedassets0.assets")));
    EXPECT_TRUE(IsRegularFile(JoinPath(folder, "sharedassets0.assets.resG")));
    Object::Delete(texture);
}
} // namespace

TEST(TexturesInThePlayerTest, LevelTexturesLoadBuiltinsExistAndThePoolIsCollectedEachFrame)
{
    // mkdtemp overwrites the X characters in place, so the string must be writable and the folder
    // name is copied only after the call.
    std::string pattern = TestTemporaryPath("velmo-textures-player-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string folder = pattern;
    const GfxCapabilities savedCaps = gGraphicsCaps;
    gGraphicsCaps.hasRenderToTexture = true;
    gGraphicsCaps.npotTextures = 2;
    gGraphicsCaps.maxRenderBufferSize = 2048;
    for (bool& supported : gGraphicsCaps.renderTextureFormatSupported)
        supported = true;
    const std::vector<uint8_t> pixels = Checkerboard(8, 8);
    {
        // The inner scope ends the recording device before the registered cleanups run and the
        // capabilities are restored.
        ScopedRecordingDevice device;
        Object::CleanupAllClasses();
        Object::StaticInitialize();
        ASSERT_TRUE(InitializeEngine());
        std::string error;
        ASSERT_TRUE(WritePlayerDataFolder(folder, error)) << error;
        WriteSharedAssets(folder, pixels);
        // The engine that wrote the files must be gone before the player starts its own.
        CleanupEngine();

        // What the player's main-thread start-up runs: the subsystems fill
        // their player services.
        RunRegisteredInits();
        InstallEngineStartupServices();
        LogCapture log;
        ASSERT_TRUE(PlayerInitEngineNoGraphics(folder, folder));
        ASSERT_TRUE(PlayerInitEngineGraphics());
        Texture2D* white = GetWhiteTexture();
        ASSERT_NE(white, nullptr);
        EXPECT_TRUE(white->IsUploaded());

        PlayerLoadFirstScene();
        // The level's assets are read when something refers to them.
        const InstanceID fileID =
            GetPersistentManager().InstanceIDFromPathAndLocalID("sharedassets0.assets", 1);
        Texture2D* checker = PPtr<Texture2D>::FromInstanceID(fileID).Dereference();
        ASSERT_NE(checker, nullptr) << log.Text();
        EXPECT_STREQ(checker->GetName(), "Checker");
        EXPECT_GT(checker->GetInstanceID(), 0);
        ASSERT_NE(checker->GetImageData(), nullptr);
        // Compares the 256 bytes of level zero only; the smaller levels are not checked here.
        EXPECT_EQ(std::memcmp(checker->GetImageData(), pixels.data(), pixels.size()), 0);
        EXPECT_TRUE(checker->HasMipMap());

        PlayerLoop();
        EXPECT_TRUE(checker->IsUploaded());
        // The quality level's texture limit reaches loaded textures.
        ASSERT_NE(GetSettingsServices().setGlobalTextureQuality, nullptr);
        GetSettingsServices().setGlobalTextureQuality(1);
        EXPECT_EQ(GetMasterTextureLimit(), 1);
        EXPECT_EQ(device->textures[checker->GetTextureID()].skipMipLevels, 1);
        // Lifts the limit again so that later checks and frames run at full resolution.
        GetSettingsServices().setGlobalTextureQuality(0);
        auto recorded = device->textures.find(checker->GetTextureID());
        ASSERT_NE(recorded, device->textures.end());
        EXPECT_EQ(recorded->second.width, 8);
        // An 8 x 8 texture has the levels 8, 4, 2 and 1.
        EXPECT_EQ(recorded->second.mipCount, 4);

        TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
        ASSERT_NE(pool, nullptr);
        RenderTexture* temporary = pool->GetTemporary(32, 32, 0, 0, 0, 0, 1);
        ASSERT_NE(temporary, nullptr);
        ASSERT_TRUE(SetActiveRenderTexture(temporary, 0, -1, 0));
        SetActiveRenderTexture(nullptr, 0, -1, 0);
        pool->ReleaseTemporary(temporary);
        // The ID is taken while the object still exists; after collection the pointer dangles, so
        // the lookups below go by ID.
        const InstanceID id = temporary->GetInstanceID();
        // The released texture must survive 15 frames and be gone after the sixteenth, which pins
        // the pool's delay from both sides.
        for (int frame = 0; frame < 15; ++frame)
            PlayerLoop();
        EXPECT_NE(Object::FindLoadedObject(id), nullptr);
        PlayerLoop();
        EXPECT_EQ(Object::FindLoadedObject(id), nullptr);
        EXPECT_FALSE(log.Contains("damaged")) << log.Text();

        PlayerShutdown(true);
        EXPECT_EQ(GetTemporaryRenderTexturePool(), nullptr);
    }
    RunRegisteredCleanups();
    gGraphicsCaps = savedCaps;
    // Drops the services filled in at start-up, so a later test in this process does not inherit
    // them.
    GetPlayerServices() = PlayerServices();
    std::error_code ignored;
    // The error_code overload reports a failed removal through its argument, which is ignored
    // here.
    std::filesystem::remove_all(folder, ignored);
}
