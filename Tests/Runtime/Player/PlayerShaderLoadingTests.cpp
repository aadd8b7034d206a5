// Shaders and materials in the player: graphics start-up starts the shader
// system with the error shader, and a material and its shader written into
// the data folder load through the player's own persistent manager.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestTemporary.h"
#include "tools/PlayerData/PlayerDataWriter.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// Writes a shader and two materials into a temporary data folder, then starts the player on that
// folder and checks what its persistent manager reads back. SetUp starts a bare engine first,
// since the objects have to be made and serialized before there is anything to load. The test
// takes that engine down, runs the player's stages in order and, after the player's shutdown,
// starts an engine again so that TearDown finds one to clean up.
class PlayerShaderLoadingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Object::CleanupAllClasses();
        Object::StaticInitialize();
        ASSERT_TRUE(InitializeEngine());
        std::string pattern = TestTemporaryPath("velmo-player-shaders-XXXXXX");
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name only
        // after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        SetBaseFolder(m_Folder);
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        CleanupEngine();
        DestroyPersistentManager();
        ClearBaseFolder();
        // Empties the slots the test filled, so the next test does not call into this one's engine
        // services.
        GetPlayerServices() = PlayerServices();
        std::error_code error;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not break the teardown.
        std::filesystem::remove_all(m_Folder, error);
    }
    std::string m_Folder;
};

TEST_F(PlayerShaderLoadingTest, MaterialsAndShadersFromTheDataFolderLoadInThePlayer)
{
    std::string error;
    ASSERT_TRUE(WritePlayerDataFolder(m_Folder, error)) << error;
    {
        // Written by the engine's own transfers, then forgotten.
        Shader* shader = Object::Produce<Shader>(kMemBaseObjectId);
        shader->SetScript(R"(Shader "Player/Tinted" {
  Properties { _Color ("Color", Color) = (1, 1, 1, 1) _Gloss ("Gloss", Float) = 0.5 }
  SubShader { Pass { Color [_Color] } }
})");
        Material* material = Material::CreateWithShader(shader, 0);
        material->SetName("Tinted");
        // Differs from the shader's default of 0.5, so reading 0.125 back shows that the saved
        // value was used. It is exact in binary, which lets the test compare with EXPECT_EQ.
        material->SetFloat(FastPropertyName::FromString("_Gloss"), 0.125f);
        material->SetShaderKeywords({"LIGHTMAP_ON"});
        Material* orphan = Material::Create();
        orphan->SetName("Orphan");
        SerializedFileWriter writer;
        // The second argument is the local id in the file. The lookups below ask for 2 and 3; the
        // shader, 1, is reached through the material's reference.
        writer.AddObject(shader, 1);
        writer.AddObject(material, 2);
        writer.AddObject(orphan, 3);
        ASSERT_TRUE(writer.WriteToFile(JoinPath(m_Folder, "shaders.assets")));
        Object::Delete(orphan);
        Object::Delete(material);
        Object::Delete(shader);
    }
    // The player starts the engine itself: the one SetUp started goes first,
    // or the managers its start-up makes are made twice.
    CleanupEngine();
    DestroyPersistentManager();
    // Has to come before the start-up stages, which do their work through these slots.
    InstallEngineStartupServices();
    // Opened before start-up, so the check for the default shader message covers loading as well
    // as the frames.
    LogCapture log;
    ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Folder, m_Folder));
    ASSERT_TRUE(PlayerInitEngineGraphics());
    PlayerLoadFirstScene();
    Shader* error_shader = Shader::GetErrorShader();
    ASSERT_NE(error_shader, nullptr) << "graphics start-up loads the error shader";
    EXPECT_STREQ(error_shader->GetName(), "Hidden/Internal-ErrorShader");

    Material* material = ObjectCast<Material>(
        InstanceIDToObject(GetPersistentManager().InstanceIDFromPathAndLocalID("shaders.assets", 2)));
    ASSERT_NE(material, nullptr);
    EXPECT_GT(material->GetInstanceID(), 0);
    ASSERT_NE(material->GetShader(), nullptr);
    EXPECT_STREQ(material->GetShader()->GetName(), "Player/Tinted");
    EXPECT_TRUE(material->GetShader()->IsSupported());
    EXPECT_EQ(material->GetFloat(FastPropertyName::FromString("_Gloss")), 0.125f);
    // LIGHTMAP_ON, the one keyword set before writing, comes back as bit 13, a mask of 8192.
    EXPECT_EQ(material->GetKeywordMask(), KeywordMask(1) << 13);

    Material* orphan = ObjectCast<Material>(
        InstanceIDToObject(GetPersistentManager().InstanceIDFromPathAndLocalID("shaders.assets", 3)));
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->GetShader(), error_shader) << "a material without shader draws with the error shader";
    EXPECT_EQ(orphan->GetPassCount(), error_shader->GetPassCount());

    for (int frame = 0; frame < 2; frame++)
        PlayerLoop();
    EXPECT_FALSE(log.Contains("Setting to default shader")) << log.Text();
    PlayerShutdown(true);
    EXPECT_FALSE(IsShaderSystemStarted());
    ASSERT_TRUE(InitializeEngine());
    CreatePathNamePersistentManager();
}
} // namespace
