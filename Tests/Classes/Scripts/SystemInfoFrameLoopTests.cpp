// What a script learns of the machine, the device, the user and the graphics
// device in the player's real start-up: SystemInfo and Application answer
// through their internal calls with this machine's values and the GL device
// the player made on Mesa.
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/RenderTexture.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/SystemInfo.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/SystemConfiguration/SCNetworkReachability.h"
#include "Platform/UIKit/UIDevice.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Platform/iOS/SystemInfo.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <GLES3/gl3.h>

#include <string>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <thread>
#include <vector>

namespace SystemInfoGame
{
// Results carried out of the player. The script's Start fills them while RunPlayer runs, and the
// test compares them afterwards, when the script can no longer be asked.
struct Survey
{
    bool started = false;
    std::string operatingSystem, processorType, deviceModel, deviceUniqueIdentifier;
    // The -1 defaults lie outside the values the test expects (npot 2, language 15, reachability
    // 1), so a query that was never stored shows up as a mismatch.
    int32_t memory = 0, shaderLevel = 0, npot = -1, language = -1, reachability = -1;
    // compute starts true because the expected answer is false; a false default would pass even if
    // the query were never made.
    bool renderTextures = false, imageEffects = false, textures3D = false, compute = true;
    bool argb32 = false, depth = false;
    std::vector<std::string> formatErrors;
    // The live GL device's own answers while the script runs.
    std::string glRenderer, glVersion, capsRenderer;
};
Survey g_Survey;

struct SystemSurveyor : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SystemSurveyor);
    void Start()
    {
        using namespace VelmoEngine;
        Survey& s = g_Survey;
        // Set before any query, so the test can tell a script that never started from one whose
        // queries gave wrong answers.
        s.started = true;
        s.operatingSystem = ScriptingStringToUtf8(SystemInfo::get_operatingSystem());
        s.processorType = ScriptingStringToUtf8(SystemInfo::get_processorType());
        s.deviceModel = ScriptingStringToUtf8(SystemInfo::get_deviceModel());
        s.deviceUniqueIdentifier = ScriptingStringToUtf8(SystemInfo::get_deviceUniqueIdentifier());
        s.memory = SystemInfo::get_systemMemorySize();
        s.shaderLevel = SystemInfo::get_graphicsShaderLevel();
        s.renderTextures = SystemInfo::get_supportsRenderTextures();
        s.imageEffects = SystemInfo::get_supportsImageEffects();
        s.textures3D = SystemInfo::get_supports3DTextures();
        s.compute = SystemInfo::get_supportsComputeShaders();
        s.npot = (int32_t)SystemInfo::get_npotSupport();
        s.argb32 = SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat::ARGB32);
        s.depth = SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat::Depth);
        // Both values are expected to be rejected. Each pass adds one entry, "none" if nothing was
        // thrown, so the list keeps one result per format in this order.
        for (int32_t format : {21, -1})
        {
            try
            {
                SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat(format));
                s.formatErrors.push_back("none");
            }
            catch (const nabrix::ManagedException& e)
            {
                auto* exception = static_cast<System::Exception*>(e.Get());
                // The class name goes in front of the message, so the test checks the exception's
                // type as well as its text.
                s.formatErrors.push_back(
                    std::string(exception->klass->name) + ": " +
                    ScriptingStringToUtf8(reinterpret_cast<ScriptingStringPtr>(exception->get_Message())));
            }
        }
        s.language = (int32_t)Application::get_systemLanguage();
        s.reachability = (int32_t)Application::get_internetReachability();
        // glGetString needs a current GL context, so the strings are read while the player runs
        // and copied into the survey for use after it ends.
        s.glRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        s.glVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        s.capsRenderer = gGraphicsCaps.rendererString;
    }
};

NABRIX_DEFINE_CLASS(SystemSurveyor, VelmoEngine::ScriptBehaviour, "SystemInfoGame", "", "SystemSurveyor")
{
    b.Method<&SystemSurveyor::Start>("Start");
}
} // namespace SystemInfoGame

namespace
{

// Installed as the player's first-level loader, so it runs inside RunPlayer. A component that
// cannot be added is reported through error and fails the test without stopping the player.
void LoadSceneWithSurveyor()
{
    Velmo::GameObject* go = CreateGameObject("Surveyor", "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour, SystemInfoGame::SystemSurveyor::StaticClass(), &error);
    EXPECT_EQ(error, "");
}

class SystemInfoFrameLoopTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadSceneWithSurveyor;
        // The survey is a global that outlives a test; a fresh one keeps started false until this
        // run's script sets it.
        SystemInfoGame::g_Survey = SystemInfoGame::Survey();
    }

    void TearDown() override
    {
        // Undoes the language and network settings the test makes outside the fixture, so later
        // tests in the process do not inherit them.
        NSUserDefaults::resetGlobalDomain();
        ResetPreferredLanguageForTesting();
        SCNetworkReachabilityUseMachineForTesting();
        WholePlayerTest::TearDown();
    }
};

TEST_F(SystemInfoFrameLoopTest, AScriptReadsTheMachineTheUserAndTheGraphicsDevice)
{
    // The user prefers Austrian German and is on a carrier's network.
    NSUserDefaults::setGlobalDomainStringArray("AppleLanguages", {"de-AT", "en"});
    // Follows the change to the language list, in the same order as in TearDown, so the new list
    // is the one consulted.
    ResetPreferredLanguageForTesting();
    SCNetworkReachabilitySetFlagsForTesting(true, kSCNetworkReachabilityFlagsReachable |
                                                      kSCNetworkReachabilityFlagsIsWWAN);

    Host().SetFrameLimit(2);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    const SystemInfoGame::Survey& s = SystemInfoGame::g_Survey;
    // Stops here if the script never ran, as the checks below would only compare defaults.
    ASSERT_TRUE(s.started) << log.Text();

    struct utsname names;
    ASSERT_EQ(uname(&names), 0);
    struct sysinfo info;
    ASSERT_EQ(sysinfo(&info), 0);
    EXPECT_EQ(s.operatingSystem, "iOS " + UIDevice::currentDevice()->systemVersion());
    EXPECT_EQ(s.processorType, names.machine);
    EXPECT_EQ(s.deviceModel, names.machine);
    EXPECT_EQ(s.deviceUniqueIdentifier, GetDeviceUniqueIdentifier());
    // totalram counts blocks of mem_unit bytes. The widening comes before the multiplication so
    // the product cannot overflow a 32-bit long; 2097152 blocks of 4096 bytes give 8192 megabytes.
    EXPECT_EQ(s.memory, int(uint64_t(info.totalram) * info.mem_unit / 1048576));
    EXPECT_EQ(GetProcessorCount(), int(std::thread::hardware_concurrency()));

    // The device the player made on Mesa, as GL itself names it.
    EXPECT_FALSE(s.glRenderer.empty());
    EXPECT_EQ(s.capsRenderer, s.glRenderer);
    EXPECT_EQ(s.shaderLevel, 30);
    EXPECT_TRUE(s.renderTextures);
    EXPECT_TRUE(s.imageEffects);
    // rfind from position 0 is a prefix test: "OpenGL ES 3.2" matches at 0 and expects 3D
    // textures, while "OpenGL ES 2.0" gives npos and expects none.
    EXPECT_EQ(s.textures3D, s.glVersion.rfind("OpenGL ES 3", 0) == 0) << s.glVersion;
    EXPECT_FALSE(s.compute);
    EXPECT_EQ(s.npot, 2) << "Full";
    EXPECT_TRUE(s.argb32);
    EXPECT_TRUE(s.depth);
    const std::string error =
        "ArgumentException: Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat";
    EXPECT_EQ(s.formatErrors, (std::vector<std::string>{error, error}));

    // The first entry, "de-AT", decides: its region does not prevent German, and "en" after it is
    // not used.
    EXPECT_EQ(s.language, 15) << "German";
    EXPECT_EQ(s.reachability, 1) << "ReachableViaCarrierDataNetwork";
}
} // namespace
