// A first level's render and lightmap settings load through the player's own
// start-up, and every frame of the player loop hands the level's fog and
// ambient light to the device before the cameras draw.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Rendering/GraphicsSettings.h"
#include "Runtime/Rendering/LightmapSettings.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "Tests/Support/TestTemporary.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Keeps a copy of the last ambient colour and counts the calls, so a test can tell a colour sent
// during a frame from one left by an earlier call.
class AmbientRecordingDevice : public RecordingGfxDevice
{
public:
    AmbientRecordingDevice() : RecordingGfxDevice(kGfxRendererOpenGLES30) {}
    void SetAmbient(const float color[4]) override
    {
        for (int i = 0; i < 4; ++i)
            ambient[i] = color[i];
        ambientCalls++;
    }
    float ambient[4] = {};
    int ambientCalls = 0;
};

class RenderSettingsStartupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetCurrentThreadAsMainThread();
        // GetGfxDevice returns a reference, so IsGfxDevice is asked first. With no device the
        // remembered pointer is null, and TearDown hands that null back.
        m_Previous = IsGfxDevice() ? &GetGfxDevice() : nullptr;
        SetGfxDevice(&m_Device);
        Object::CleanupAllClasses();
        Object::StaticInitialize();
        ASSERT_TRUE(InitializeEngine());
        // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable buffer, and
        // pattern holds the real folder name afterwards.
        std::string pattern = TestTemporaryPath("velmo-rendersettings-XXXXXX");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        SetBaseFolder(m_Folder);
        CreatePathNamePersistentManager();
    }

    void TearDown() override
    {
        // The fog mode is a global that outlives the fixture. Without this reset a later test
        // would begin with the linear fog set here.
        Vexil::g_GlobalFogMode = 0;
        // The engine is cleaned up while its persistent manager and m_Device still exist. The
        // previous device goes back in before the fixture, which owns m_Device, is destroyed.
        CleanupEngine();
        DestroyPersistentManager();
        ClearBaseFolder();
        GetPlayerServices() = PlayerServices();
        SetGfxDevice(m_Previous);
        // With an error code passed in, a failed removal is reported there instead of thrown, and
        // the test result does not depend on it.
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    // mainData: every global manager at default settings, then the first
    // level's render settings (linear fog) and lightmap settings.
    void WriteData()
    {
        // Holds the produced objects until mainData has been written; the loop at the end then
        // deletes them.
        std::vector<Object*> made;
        SerializedFileWriter writer;
        for (int slot = 0; slot < kGlobalManagerCount; slot++)
        {
            const int32_t classID = Object::StringToClassID(ManagerSlotTable::kSlotClassNames[slot]);
            const ClassInfo* info = classID != -1 ? Object::FindClassInfo(classID) : nullptr;
            // A slot without a known, concrete class is left out, but the ids do not close up: if
            // slot 3 is skipped, slot 4 is still written with id 5.
            if (info == nullptr || info->isAbstract)
                continue;
            Object* manager = Object::Produce(classID, 0, kMemBaseObjectId, kCreateObjectDefault);
            manager->Reset();
            writer.AddObject(manager, slot + 1);
            made.push_back(manager);
        }
        RenderSettings* settings = Object::Produce<RenderSettings>(kMemBaseObjectId);
        settings->Reset();
        settings->SetFog(true);
        settings->SetFogMode(kFogModeLinear);
        settings->SetLinearFogStart(5.0f);
        settings->SetLinearFogEnd(50.0f);
        settings->SetFogColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
        settings->SetAmbientLight(ColorRGBAf(0.4f, 0.2f, 0.8f, 1.0f));
        LightmapSettings* lightmaps = Object::Produce<LightmapSettings>(kMemBaseObjectId);
        lightmaps->SetLightmapsMode(kDirectionalLightmapsMode);
        // Ids 100 and 101 must stay clear of the slot + 1 ids above, so they would have to move if
        // kGlobalManagerCount reached 100.
        writer.AddObject(settings, 100);
        writer.AddObject(lightmaps, 101);
        made.push_back(settings);
        made.push_back(lightmaps);
        ASSERT_TRUE(writer.WriteToFile(JoinPath(m_Folder, "mainData")));
        SerializedFileWriter shared;
        ASSERT_TRUE(shared.WriteToFile(JoinPath(m_Folder, "sharedassets0.assets")));
        for (Object* object : made)
            Object::Delete(object);
    }

    const float* Builtin(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        return m_Device.GetBuiltinParamValues().GetVector(index);
    }

    AmbientRecordingDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    std::string m_Folder;
};

TEST_F(RenderSettingsStartupTest, TheFirstLevelsFogAndAmbientReachTheDeviceEveryFrame)
{
    WriteData();
    // SetUp's manager is removed so that the player's start-up does not find one already in place.
    DestroyPersistentManager();
    PlayerInitMainThread();
    InstallEngineStartupServices();
    LogCapture log;
    ASSERT_TRUE(PlayerInitEngineNoGraphics(m_Folder, m_Folder));
    ASSERT_TRUE(PlayerInitEngineGraphics());
    EXPECT_NE(GetGraphicsSettings(), nullptr) << "loaded with the global managers";
    PlayerLoadFirstScene();

    RenderSettings* settings = GetRenderSettings();
    ASSERT_NE(settings, nullptr) << log.Text();
    EXPECT_GT(settings->GetInstanceID(), 0) << "the level's own, not one made from code";
    LightmapSettings* lightmaps = GetLightmapSettings();
    ASSERT_NE(lightmaps, nullptr);
    EXPECT_EQ(lightmaps->GetLightmapsMode(), kDirectionalLightmapsMode);
    // No frame has run yet, so loading the level is enough to set the global fog mode.
    EXPECT_EQ(Vexil::g_GlobalFogMode, kFogModeLinear);

    // Something else changes the device's state; the next frame restores it.
    Vexil::g_GlobalFogMode = 0;
    int fogEnd = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("velmo_FogEnd", &fogEnd));
    // With the fog mode and the fog end both zeroed, the values found after PlayerLoop must have
    // been written during that frame.
    m_Device.GetBuiltinParamValues().SetVector(fogEnd, 0, 0, 0, 0);
    const int callsBefore = m_Device.ambientCalls;
    PlayerLoop();
    // The count only has to grow, because a frame may send the ambient colour more than once.
    EXPECT_GT(m_Device.ambientCalls, callsBefore);
    EXPECT_EQ(Vexil::g_GlobalFogMode, kFogModeLinear);
    EXPECT_EQ(Builtin("velmo_FogStart")[0], 5.0f);
    EXPECT_EQ(Builtin("velmo_FogEnd")[2], 50.0f);
    EXPECT_EQ(Builtin("velmo_FogColor")[1], 0.5f);
    // The device receives half of the stored ambient light: red 0.4 arrives as 0.2 and blue 0.8 as
    // 0.4. These are compared with a rounding tolerance, while the fog values 5, 50 and 0.5 are
    // exact in a float.
    EXPECT_FLOAT_EQ(m_Device.ambient[0], 0.2f);
    EXPECT_FLOAT_EQ(m_Device.ambient[2], 0.4f);
    EXPECT_FALSE(log.Contains("damaged")) << log.Text();
    PlayerShutdown(true);
    // PlayerShutdown has taken the engine down, so it is started again and given a manager for
    // TearDown to clean up.
    ASSERT_TRUE(InitializeEngine());
    CreatePathNamePersistentManager();
}
} // namespace
