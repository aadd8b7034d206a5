// The player's real start-up brings the resources index (slot 12, read from
// "mainData") and the built-in resources (registered at graphics start-up,
// their file remapped to the application's data folder).
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/ResourceManager.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestTemporary.h"
#include "tools/PlayerData/PlayerDataWriter.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// The engine is started twice. The first run exists to write the data folder and the built-in
// file, since producing an object needs the classes set up. It is taken down before the player
// starts, so what is checked afterwards comes from the player's own start-up.
TEST(ResourcesStartupTest, ThePlayersStartUpLoadsTheIndexAndRegistersTheBuiltinResources)
{
    Object::CleanupAllClasses();
    Object::StaticInitialize();
    ASSERT_TRUE(InitializeEngine());
    std::string pattern = TestTemporaryPath("velmo-resources-startup-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // mkdtemp replaces the X characters in place, so the folder name can be copied only after the
    // call.
    const std::string folder = pattern;
    std::string error;
    ASSERT_TRUE(WritePlayerDataFolder(folder, error)) << error;
    {
        // The built-in file with one of its listed objects.
        ASSERT_TRUE(CreateDirectoryRecursive(JoinPath(folder, "Data")));
        Object* terrain = Object::Produce(ScriptAsset::kClassID, 0, kMemBaseObjectId, kCreateObjectDefault);
        terrain->SetName("Terrain");
        SerializedFileWriter writer;
        writer.AddObject(terrain, 12000);
        ASSERT_TRUE(writer.WriteToFile(JoinPath(folder, "Data/velmo default resources")));
        // The object goes once it is written, so the later lookup by name has to bring it from the
        // file.
        Object::Delete(terrain);
    }
    // The player starts the engine itself.
    CleanupEngine();

    InstallEngineStartupServices();
    // The order matters: services, then the engine without graphics, then graphics, which the
    // built-in lookup below depends on.
    ASSERT_TRUE(PlayerInitEngineNoGraphics(folder, folder));
    ASSERT_TRUE(PlayerInitEngineGraphics());
    PlayerLoadFirstScene();
    PlayerLoop();

    ResourceManager* index = GetResourceManagerPointer();
    ASSERT_NE(index, nullptr);
    EXPECT_TRUE(index->IsPersistent()) << "read from mainData, not made from code";
    BuiltinResourceManager& builtin = GetBuiltinResourceManager();
    EXPECT_TRUE(builtin.IsAccessOpen());
    Object* terrain = builtin.GetResource(ScriptAsset::kClassID, "Terrain");
    ASSERT_NE(terrain, nullptr);
    EXPECT_STREQ(terrain->GetName(), "Terrain");
    {
        LogCapture log;
        // A resource missing from the file gives null and a log message. The capture starts just
        // before the call, so start-up output can't satisfy the check.
        EXPECT_EQ(builtin.GetResource(ScriptAsset::kClassID, "GUISkin"), nullptr) << "not in the file";
        EXPECT_TRUE(log.Contains("The resource GUISkin could not be loaded from the resource file!"));
    }

    PlayerShutdown(true);
    // With a null output list only the number of matches is used, and it must be zero after
    // shutdown.
    EXPECT_EQ(Object::FindObjectsOfType(kClassIDObject, nullptr), 0);
    // Leave the registry as the other tests expect it.
    ASSERT_TRUE(InitializeEngine());
    CreatePathNamePersistentManager();
    CleanupEngine();
    DestroyPersistentManager();
    ClearBaseFolder();
    // Assigning a default-made value drops the services installed for this test, so later tests
    // don't inherit them.
    GetPlayerServices() = PlayerServices();
    std::error_code removeError;
    // The error_code overload keeps a failed removal from throwing out of the test.
    std::filesystem::remove_all(folder, removeError);
}
} // namespace
