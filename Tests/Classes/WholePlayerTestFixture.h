#pragma once
// Header-only, like the shell fixture it extends: the player's whole
// start-up as its main installs it (engine classes with their
// post-initialisation, global managers read from "mainData", scripting
// runtime), on a data folder with the global managers written for the
// test. A test hands the first level to GetPlayerServices().loadFirstLevel
// and may drive the session with a replay file (UseReplay); everything
// installed, the command line included, is dropped again after the test.
#include "Managed/VelmoEngine/GUILayoutUtility.h"
#include "Managed/VelmoEngine/GUIStateObjects.h"
#include "Managed/VelmoEngine/SendMouseEvents.h"
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Classes/HeadlessShellTestFixture.h"
#include "tools/PlayerData/PlayerDataWriter.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

class WholePlayerTest : public HeadlessShellTest
{
protected:
    void SetUp() override
    {
        HeadlessShellTest::SetUp();
        // The engine starts for real here: none of the shell-only player's
        // stand-ins stays.
        GetPlayerServices() = PlayerServices{};
        SetPlayerStartsWithoutEngineForTesting(false);
        // The data folder's managers are written with the engine's classes
        // registered; the player then starts them again itself.
        Object::CleanupAllClasses();
        Object::StaticInitialize();
        ASSERT_TRUE(InitializeEngine());
        std::string error;
        ASSERT_TRUE(WritePlayerDataFolder(JoinPath(m_BundleFolder, "Data"), error,
                                          [this](Object& manager) { AdjustManager(manager); }))
            << error;
        CleanupEngine();
        // What the player's main installs before the application loop.
        RunRegisteredInits();
        InstallEngineStartupServices();
        InitializeScriptingRuntime();
    }

    void TearDown() override
    {
        static char name[] = "VelmoPlayer";
        static char* argv[] = {name, nullptr};
        EngineSetCommandLine(1, argv);
        GetPlayerServices() = PlayerServices{};
        // The managed GUI's statics outlive the player in this process (a
        // player process runs once, and everything still reachable was
        // finalized when its scripting runtime stopped): the next run
        // starts them afresh. So do the mouse events' last hits: the next
        // engine hands their objects' identifiers to other objects.
        VelmoEngine::GUILayoutUtility::Reset();
        VelmoEngine::GUIStateObjects::Clear();
        VelmoEngine::SendMouseEvents::ResetState();
        HeadlessShellTest::TearDown();
    }

    // Sees each global manager before the data folder is written.
    virtual void AdjustManager(Object&) {}

    // The player's command line with the replay switch, as main hands it on,
    // naming a file in the bundle folder that holds `text`.
    void UseReplay(const std::string& text)
    {
        const std::string file = JoinPath(m_BundleFolder, "session.replay");
        ASSERT_TRUE(WriteBytesToFile(text.data(), text.size(), file));
        m_ReplayPath = file;
        SetCommandLine();
    }

#ifdef VELMO_PLAYER_PATH
    // The bundle's data folder becomes the one the build wrote beside the
    // player (the built content, the sample's scenes among it), in place of
    // the one SetUp wrote.
    void UseBuiltPlayerData()
    {
        const std::string data = JoinPath(m_BundleFolder, "Data");
        std::error_code error;
        std::filesystem::remove_all(data, error);
        std::filesystem::copy(std::filesystem::path(VELMO_PLAYER_PATH).parent_path() / "Data", data,
                              std::filesystem::copy_options::recursive, error);
        ASSERT_FALSE(error) << error.message();
    }
#endif

    // The player's command line with "-scene NAME": the run starts on that
    // scene of the built data (the sample: "Sample") instead of scene 0.
    void StartOnScene(const std::string& name)
    {
        m_Scene = name;
        SetCommandLine();
    }

private:
    std::string m_ReplayPath, m_Scene;

    void SetCommandLine()
    {
        static std::vector<std::string> arguments;
        static std::vector<char*> argv;
        arguments = {"VelmoPlayer"};
        if (!m_ReplayPath.empty())
            arguments.insert(arguments.end(), {"-replay", m_ReplayPath});
        if (!m_Scene.empty())
            arguments.insert(arguments.end(), {"-scene", m_Scene});
        argv.clear();
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        EngineSetCommandLine((int)arguments.size(), argv.data());
    }
};
