#pragma once
// The player's data as the build writes it: the global managers and a first
// level whose "Main Camera" clears the screen, written into a bundle's data
// folder before the shell starts on it; the engine's start-up services are
// installed as the player's main does, so the shell loads that level.
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineHookSlots.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/PlayerServices.h"
#include "tools/PlayerData/PlayerDataWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline void WriteCameraLevelData(const std::string& bundleFolder)
{
    SetCurrentThreadAsMainThread();
    // The player starts the engine for real: the shell-only player's
    // stand-ins go.
    GetPlayerServices() = PlayerServices{};
    SetPlayerStartsWithoutEngineForTesting(false);
    Object::CleanupAllClasses();
    Object::StaticInitialize();
    ASSERT_TRUE(InitializeEngine());
    std::vector<Object*> level;
    MakeMainCameraLevel(level);
    std::string error;
    EXPECT_TRUE(WritePlayerDataFolderWithLevel(JoinPath(bundleFolder, "Data"), level, error)) << error;
    DestroyGameObject(static_cast<Velmo::GameObject*>(level[0]));
    CleanupEngine();
    InstallEngineStartupServices();
}
