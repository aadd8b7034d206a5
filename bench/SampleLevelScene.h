#pragma once
// The player's start-up on a copy of the data folder the build wrote beside
// VelmoPlayer, starting on "Sample": the engine, its global managers, the
// scripting runtime and the level as the player loads them, on a bench's own
// device (the scene deletes it) and the player's window size, with a clock
// stepped a 60th of a second each frame. The bench's `renderStep` stands in
// for the player's rendering step (to begin and end its device's frame, or to
// time it) and calls `PlayerRenderStep()` inside.
#include "Runtime/Core/InitCleanup.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/BaseRenderer.h"
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Textures/ScreenManager.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class SampleLevelScene
{
public:
    SampleLevelScene(std::string folderPattern, GfxDevice* device, void (*renderStep)()) : m_Device(device)
    {
        m_Folder = mkdtemp(folderPattern.data()) != nullptr ? folderPattern : std::string();
        if (m_Folder.empty())
            return;
        const std::string data = m_Folder + "/Data";
        std::error_code error;
        std::filesystem::copy(std::filesystem::path(VELMO_PLAYER_PATH).parent_path() / "Data", data,
                              std::filesystem::copy_options::recursive, error);
        if (error)
            return;
        setenv("VELMO_USER_DATA", (m_Folder + "/user").c_str(), 1);
        static char name[] = "VelmoPlayer", scene[] = "-scene", sample[] = "Sample";
        static char* argv[] = {name, scene, sample, nullptr};
        EngineSetCommandLine(3, argv);
        SetGfxDevice(m_Device);
        // What the player's OpenGL ES device offers here: the sample's image
        // effects run.
        m_SavedCaps = gGraphicsCaps;
        gGraphicsCaps.npotTextures = 2;
        gGraphicsCaps.hasRenderToTexture = true;
        gGraphicsCaps.npotRenderTextures = 2;
        gGraphicsCaps.maxRenderBufferSize = 4096;
        gGraphicsCaps.renderTextureFormatSupported[kRTFormatARGB32] = true;
        gGraphicsCaps.renderTextureFormatSupported[kRTFormatARGBHalf] = true;
        gGraphicsCaps.renderTextureFormatSupported[kRTFormatDepth] = true;
        SetScreenManager(new ScreenManager());
        GetScreenManager()->SetCurrentResolution(1334.0f, 750.0f);
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, 1334, 750));
        s_Clock = 0.0;
        TimeManager::SetClockOverrideForTesting(&Clock);
        RunRegisteredInits();
        InstallEngineStartupServices();
        InitializeScriptingRuntime();
        s_PlayerRender = GetPlayerServices().renderCameras;
        GetPlayerServices().renderCameras = renderStep;
        if (!PlayerInitEngineNoGraphics(data, m_Folder) || !PlayerInitEngineGraphics())
            return;
        m_Started = true;
        PlayerLoadFirstScene();
        std::vector<Object*> cameras;
        Object::FindObjectsOfType(Camera::kClassID, &cameras);
        m_Loaded = !cameras.empty();
        for (int i = 0; i < 10; ++i)
            Frame();
    }
    ~SampleLevelScene()
    {
        if (m_Started)
            PlayerShutdown(true);
        GetPlayerServices() = PlayerServices{};
        GetRendererScene().Clear();
        TimeManager::SetClockOverrideForTesting(nullptr);
        SetScreenManager(nullptr);
        SetGfxDevice(nullptr);
        delete m_Device;
        gGraphicsCaps = m_SavedCaps;
        static char name[] = "VelmoPlayer";
        static char* argv[] = {name, nullptr};
        EngineSetCommandLine(1, argv);
        unsetenv("VELMO_USER_DATA");
        std::error_code error;
        if (!m_Folder.empty())
            std::filesystem::remove_all(m_Folder, error);
    }
    SampleLevelScene(const SampleLevelScene&) = delete;
    SampleLevelScene& operator=(const SampleLevelScene&) = delete;

    bool Loaded() const { return m_Loaded; }
    void Frame()
    {
        s_Clock += 1.0 / 60.0;
        PlayerLoop();
    }
    // The player's own rendering step, for the bench's step to call.
    static void PlayerRenderStep()
    {
        if (s_PlayerRender != nullptr)
            s_PlayerRender();
    }

private:
    static double Clock() { return s_Clock; }
    static inline double s_Clock = 0.0;
    static inline void (*s_PlayerRender)() = nullptr;

    std::string m_Folder;
    GfxDevice* m_Device = nullptr;
    GfxCapabilities m_SavedCaps;
    bool m_Started = false, m_Loaded = false;
};
