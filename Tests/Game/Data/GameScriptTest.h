#pragma once
// The script-test fixture (a fresh engine, the player loop on a fake clock)
// with the game's storage and data folders of the test's own, and the
// game's static state back at its start before and after each test.
#include "Runtime/Objects/EngineClassList.h"
#include "Tests/Game/GameTestSupport.h"
#include "Tests/Support/ScriptTestFixture.h"
#include "Tests/Support/TemporaryGameFolder.h"

namespace GameTests
{
class GameScriptTest : public ScriptTestFixture
{
protected:
    // The game's Game Center door makes the local user, whose default
    // picture is a texture.
    GameScriptTest()
    {
        m_PreRegisterMoreClasses = [] { PreRegisterEngineClass_Texture2D(); };
    }
    void SetUp() override
    {
        ScriptTestFixture::SetUp();
        ASSERT_TRUE(m_Folders.Make("gamescript"));
        m_Folder = m_Folders.Path();
        std::filesystem::create_directories(m_Folder + "/bundle/Data/DataStorage");
        std::filesystem::create_directories(Documents());
        ResetState();
    }

    void TearDown() override
    {
        ScriptTestFixture::TearDown();
        m_Folders.Release();
        ResetState();
    }

    static void ResetState()
    {
        GameData::DataContainer::ResetAll();
        GameData::UserData::ResetAll();
        GameData::LocalTextData::instance = nullptr;
    }

    std::string Documents() const { return m_Folder + "/user/Documents"; }
    std::string Stored(const std::string& name) const { return Documents() + "/" + name; }
    std::string DataFolder() const { return m_Folder + "/bundle/Data"; }
    void ShipContent() const
    {
        std::filesystem::copy(
            std::string(VELMO_SOURCE_DIR) + "/Content/DataStorage", DataFolder() + "/DataStorage",
            std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
    }

    std::string m_Folder;

private:
    TemporaryGameFolder m_Folders;
};
} // namespace GameTests
