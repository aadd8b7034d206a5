// The sample level's positioned sounds in the WAV file the player's -wav
// switch writes: its click is a 3D clip on a source whose logarithmic
// roll-off holds it at full level up to ten units, so with the listener
// (the main camera) backed off to 20 and 40 units the same click sounds at
// a half and a quarter of its strength at 10.
#include "Game/Sample/SampleController.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Transform.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/WavMix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace SampleSoundRolloffTests
{

namespace SampleSoundRolloff
{
// The click's tone (Content/Audio/Click.sound.json: 1760 Hz for 0.1 s, three frames).
constexpr double kClickHz = 1760.0;
// Each step: the frame the listener moves to its distance from the sound,
// and the frame the click plays there (a few frames later, so the
// listener's move has no speed left to shift the pitch).
struct Step
{
    long moveFrame;
    long clickFrame;
    float distance;
};
constexpr Step kSteps[] = {{20, 30, 10.0f}, {40, 50, 20.0f}, {60, 70, 40.0f}};
constexpr long kFrames = 90;

struct Seen
{
    int clicks = 0;
    bool musicStopped = false;
};
Seen g_Seen;

struct Boot : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Boot);

    void Start()
    {
        VelmoEngine::Object::DontDestroyOnLoad(get_gameObject());
        VelmoEngine::Application::LoadLevel(ZN::Str("Sample"));
    }

    void Update()
    {
        auto sample = VelmoEngine::GameObject::Find(ZN::Str("Sample"));
        auto eye = VelmoEngine::GameObject::Find(ZN::Str("Main Camera"));
        if (!VelmoEngine::Object::op_Implicit(sample.Get()) || !VelmoEngine::Object::op_Implicit(eye.Get()))
            return;
        // The looping music would sound under the clicks.
        if (auto music = VelmoEngine::GameObject::Find(ZN::Str("Music"));
            VelmoEngine::Object::op_Implicit(music.Get()))
        {
            music->SetActive(false);
            g_Seen.musicStopped = true;
        }
        const long frame = PlatformHost::Current()->PresentedFrames();
        for (const Step& step : kSteps)
        {
            // The sound stays where the level put it (the origin); the
            // listener backs off along its view.
            if (frame == step.moveFrame)
                eye->get_transform()->set_position(VelmoEngine::Vector3{0.0f, 0.0f, -step.distance});
            if (frame == step.clickFrame)
            {
                auto controller = sample->GetComponent<Sample::SampleController>();
                controller->sounds->PlayOneShot(controller->clickSound);
                g_Seen.clicks++;
            }
        }
    }
};
} // namespace SampleSoundRolloff

NABRIX_DEFINE_CLASS(SampleSoundRolloff::Boot, VelmoEngine::ScriptBehaviour, "Game", "SampleSoundRolloffTests",
                    "Boot")
{
    b.Method<&SampleSoundRolloff::Boot::Start>("Start");
    b.Method<&SampleSoundRolloff::Boot::Update>("Update");
}

namespace
{
using namespace SampleSoundRolloff;

void LoadBoot()
{
    LoadBootObjectWithScript("SampleSoundRolloffTests", "Boot");
}

class SampleSoundRolloffPlayerTest : public BuiltGamePlayerTest
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadBoot;
        TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
        g_Seen = Seen{};
    }

    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        EngineSetAudioOutput(false, "");
        BuiltGamePlayerTest::TearDown();
    }
};

TEST_F(SampleSoundRolloffPlayerTest, TheClickFadesWithTheListenersDistanceAsItsLogarithmicRolloffGives)
{
    const std::string wav = JoinPath(m_BundleFolder, "rolloff.wav");
    EngineSetAudioOutput(false, wav);
    Host().SetScreenScale(1);
    Host().SetFrameLimit(kFrames);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EngineSetAudioOutput(false, "");
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    ASSERT_TRUE(g_Seen.musicStopped);
    ASSERT_EQ(g_Seen.clicks, 3);
    for (int side = 0; side < 2; ++side)
    {
        SCOPED_TRACE(side == 0 ? "left" : "right");
        const std::vector<double> samples = WavChannel(wav, side);
        ASSERT_GE(samples.size(), size_t(kFrames - 10) * kWavSamplesPerFrame)
            << "no sound written to " << wav;
        // The click of each step, over the frames it can sound in.
        const double nearest = WavStrength(samples, kSteps[0].clickFrame, kSteps[0].clickFrame + 9, kClickHz);
        ASSERT_GT(nearest, 0.05);
        for (const Step& step : kSteps)
        {
            SCOPED_TRACE(step.distance);
            const double heard = WavStrength(samples, step.clickFrame, step.clickFrame + 9, kClickHz);
            // Minimum distance over distance; straight ahead, so the same on
            // both sides.
            EXPECT_NEAR(heard / nearest, 10.0 / step.distance, 0.02);
            // Silence between the clicks: nothing else sounds at the tone.
            EXPECT_LT(WavStrength(samples, step.clickFrame + 10, step.clickFrame + 18, kClickHz),
                      0.01 * nearest);
        }
    }
}
} // namespace
} // namespace SampleSoundRolloffTests
