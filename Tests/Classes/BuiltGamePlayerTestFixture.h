#pragma once
// A whole-player test on the game's own built data: the player's data folder
// is a copy of the one the build wrote beside VelmoPlayer (so the game's
// scenes, tables and stages are the shipped ones, with the test stages of
// Tests/Fixtures/Stage), and the game's user data
// lives in the test's bundle folder. Each test names its own first level.
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// An object of the given name carrying a script class of Game.dll (the
// namespace and name given).
inline void CreateObjectWithGameScript(const char* objectName, const char* nameSpace, const char* className)
{
    Velmo::GameObject* go = CreateGameObject(objectName, "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour, ScriptingClassFromName("Game.dll", nameSpace, className),
                 &error);
    if (!error.empty())
        ADD_FAILURE() << error;
}

// A first level of one object, "Boot", carrying the test's script class.
inline void LoadBootObjectWithScript(const char* nameSpace, const char* className)
{
    CreateObjectWithGameScript("Boot", nameSpace, className);
}

// The host's frame clock for the engine's time: each frame a fixed step,
// so timed openings show the same by a given frame on any machine.
inline double SteppedHostClock()
{
    return PlatformHost::Current()->Now();
}

class BuiltGamePlayerTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        const std::string data = JoinPath(m_BundleFolder, "Data");
        std::filesystem::remove_all(data);
        std::error_code error;
        std::filesystem::copy(std::filesystem::path(VELMO_PLAYER_PATH).parent_path() / "Data", data,
                              std::filesystem::copy_options::recursive, error);
        ASSERT_FALSE(error) << error.message();
        // The test stages no map leads to (Tests/Fixtures/Stage), among the
        // shipped ones.
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(VELMO_SOURCE_DIR) + "/Tests/Fixtures/Stage"))
            if (entry.path().extension() == ".txt")
                std::filesystem::copy_file(entry.path(),
                                           data + "/DataStorage/" + entry.path().filename().string(),
                                           std::filesystem::copy_options::overwrite_existing, error);
        ASSERT_FALSE(error) << error.message();
        m_UserDataVariable.emplace("VELMO_USER_DATA", (m_BundleFolder + "/user").c_str());
    }

    void TearDown() override
    {
        m_UserDataVariable.reset();
        WholePlayerTest::TearDown();
    }

private:
    std::optional<ScopedEnvironment> m_UserDataVariable;
};

// A shipped scene on the stepped clock, on the OpenGL ES version the test's
// parameter names (2 or 3); the device is ES 3 again after the test.
class SteppedSceneOnEachDeviceTest : public BuiltGamePlayerTest, public testing::WithParamInterface<int>
{
protected:
    explicit SteppedSceneOnEachDeviceTest(const char* scene) : m_Scene(scene) {}
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
        StartOnScene(m_Scene);
    }
    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        Host().SetMaxAPI(3);
        BuiltGamePlayerTest::TearDown();
    }

private:
    const char* m_Scene;
};
