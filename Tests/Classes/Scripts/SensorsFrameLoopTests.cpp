// Sensors end to end: the player started headless as its main starts it
// starts the motion manager at the player settings' accelerometer frequency;
// samples the (stand-in) hardware delivers from another thread while a frame
// runs reach the engine's acceleration queue, which a script reads frame by
// frame in the real frame loop.
#include "Classes/Velmo/Sensors.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/CoreMotion/CMMotionManager.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Objects/ComponentRequirement.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Platform/iOS/SensorInput.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Classes/WholePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace SensorsGame
{
std::vector<std::string> g_Frames;
bool g_AccelerometerRunning = false;

// Records the acceleration samples of each frame, then plays the hardware:
// two samples 0.01 s apart during frame 2, one during frame 3.
struct AccelerationRecorder : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(AccelerationRecorder);
    void Update()
    {
        const int frame = VelmoEngine::Time::get_frameCount();
        std::string line = std::to_string(frame) + ":";
        for (int i = 0; i < GetAccelerationEventCount(); i++)
        {
            AccelerationEvent e;
            if (GetAccelerationEvent(i, e))
            {
                char text[64];
                std::snprintf(text, sizeof text, " (%g,%g,%g dt %.2f)", e.x, e.y, e.z, e.deltaTime);
                line += text;
            }
        }
        g_Frames.push_back(line);
        g_AccelerometerRunning = AreAccelerometerUpdatesRunning();
        std::thread hardware(
            [frame]
            {
                if (frame == 2)
                {
                    CMFeedAccelerometerSample(0.0, 1.0, -1.0, 100.00);
                    CMFeedAccelerometerSample(0.5, 0.0, -1.0, 100.01);
                }
                else if (frame == 3)
                    CMFeedAccelerometerSample(0.25, 0.0, -1.0, 100.03);
            });
        hardware.join();
        WaitForAccelerometerSamples();
    }
};

NABRIX_DEFINE_CLASS(AccelerationRecorder, VelmoEngine::ScriptBehaviour, "SensorsGame", "",
                    "AccelerationRecorder")
{
    b.Method<&AccelerationRecorder::Update>("Update");
}
} // namespace SensorsGame

namespace
{

void LoadSceneWithAccelerationRecorder()
{
    Velmo::GameObject* go = CreateGameObject("Recorder", "Transform", nullptr);
    std::string error;
    AddComponent(*go, kClassIDScriptBehaviour, SensorsGame::AccelerationRecorder::StaticClass(), &error);
    EXPECT_EQ(error, "");
}

class SensorsFrameLoopTest : public WholePlayerTest
{
protected:
    void SetUp() override
    {
        WholePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadSceneWithAccelerationRecorder;
        SensorsGame::g_Frames.clear();
        ResetSensorStateForTesting();
    }

    void TearDown() override
    {
        ResetSensorStateForTesting();
        WholePlayerTest::TearDown();
    }
};

TEST_F(SensorsFrameLoopTest, AccelerometerSamplesReachTheScriptInTheFrameAfterTheyArrive)
{
    Host().SetFrameLimit(6);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EXPECT_TRUE(SensorsGame::g_AccelerometerRunning);

    std::string all;
    for (const std::string& frame : SensorsGame::g_Frames)
        all += frame + "\n";
    const std::vector<std::string> expected = {
        "1:",
        "2:",
        "3: (0,1,-1 dt 0.00) (0.5,0,-1 dt 0.01)",
        "4: (0.25,0,-1 dt 0.02)",
    };
    ASSERT_GE(SensorsGame::g_Frames.size(), expected.size()) << all << log.Text();
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_EQ(SensorsGame::g_Frames[i], expected[i]) << all;
}
} // namespace
