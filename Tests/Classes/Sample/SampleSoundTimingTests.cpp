// The WAV file the player's -wav switch writes on a replay's stepped clock
// runs at the game's own time: the display link's frame interval decides
// how many refreshes one frame stands for (two at the default target of 30
// frames a second, one when a script asks for 60), and the mix advances by
// that time each frame. So the file lasts as long as the frames played, and
// the sample's click, played at a known frame, starts where that frame's
// time falls in the file.
#include "Game/Sample/SampleController.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/WavMix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace SampleSoundTimingTests
{

namespace SampleSoundTiming
{
constexpr long kClickFrame = 45, kFrames = 90;

struct Seen
{
    int targetFrameRate = -1; // what the script asks for at its start; -1 asks nothing
    // The time manager's real time (the clock the mix follows) in the frame
    // that played the click and in the last frame.
    double clickAt = -1.0;
    double lastFrameAt = -1.0;
    bool musicStopped = false;
};
Seen g_Seen;

struct Boot : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Boot);

    void Start()
    {
        if (g_Seen.targetFrameRate > 0)
            VelmoEngine::Application::set_targetFrameRate(g_Seen.targetFrameRate);
        VelmoEngine::Object::DontDestroyOnLoad(get_gameObject());
        VelmoEngine::Application::LoadLevel(ZN::Str("Sample"));
    }

    void Update()
    {
        const long frame = PlatformHost::Current()->PresentedFrames() + 1;
        g_Seen.lastFrameAt = GetTimeManager()->GetRealtimeSinceStartup();
        auto sample = VelmoEngine::GameObject::Find(ZN::Str("Sample"));
        if (!VelmoEngine::Object::op_Implicit(sample.Get()))
            return;
        // The looping music would hide the click's start.
        if (auto music = VelmoEngine::GameObject::Find(ZN::Str("Music"));
            VelmoEngine::Object::op_Implicit(music.Get()))
        {
            music->SetActive(false);
            g_Seen.musicStopped = true;
        }
        if (frame == kClickFrame)
        {
            auto controller = sample->GetComponent<Sample::SampleController>();
            controller->sounds->PlayOneShot(controller->clickSound);
            g_Seen.clickAt = g_Seen.lastFrameAt;
        }
    }
};
} // namespace SampleSoundTiming

NABRIX_DEFINE_CLASS(SampleSoundTiming::Boot, VelmoEngine::ScriptBehaviour, "Game", "SampleSoundTimingTests",
                    "Boot")
{
    b.Method<&SampleSoundTiming::Boot::Start>("Start");
    b.Method<&SampleSoundTiming::Boot::Update>("Update");
}

namespace
{
using namespace SampleSoundTiming;

void LoadBoot()
{
    LoadBootObjectWithScript("SampleSoundTimingTests", "Boot");
}

class SampleSoundTimingPlayerTest : public BuiltGamePlayerTest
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
        // The next run's display link starts from the default target again.
        ResetPlayerStateForTesting();
        BuiltGamePlayerTest::TearDown();
    }
};

// The first sample from `from` on louder than a quarter of the loudest
// after it: where the click starts.
size_t Onset(const std::vector<double>& samples, size_t from)
{
    double peak = 0.0;
    for (size_t i = from; i < samples.size(); ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    size_t i = from;
    while (i < samples.size() && std::fabs(samples[i]) < peak / 4)
        ++i;
    return i;
}

struct Timing
{
    int targetFrameRate;
    double frameSeconds; // one frame's step of the clock
};

class SampleSoundTimingCaseTest : public SampleSoundTimingPlayerTest,
                                  public testing::WithParamInterface<Timing>
{
};

TEST_P(SampleSoundTimingCaseTest, TheWavLastsTheFramesPlayedAndTheClickStartsAtItsFramesTime)
{
    const Timing c = GetParam();
    g_Seen.targetFrameRate = c.targetFrameRate;
    const std::string wav = JoinPath(m_BundleFolder, "timing.wav");
    EngineSetAudioOutput(false, wav);
    Host().SetScreenScale(1);
    Host().SetFrameLimit(kFrames);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EngineSetAudioOutput(false, "");
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    ASSERT_TRUE(g_Seen.musicStopped);
    ASSERT_GT(g_Seen.clickAt, 0.0);

    const std::vector<double> left = WavChannel(wav, 0);
    const double rate = 44100.0, seconds = double(left.size()) / rate;
    // As long as the game time played: the frames at the target's rate (the
    // first frame, before the script's target took effect, may stand for
    // one refresh more), and as long as the clock ran.
    EXPECT_NEAR(seconds, double(kFrames) * c.frameSeconds, c.frameSeconds + 1e-6);
    EXPECT_NEAR(seconds, g_Seen.lastFrameAt, 1e-6);
    // The click starts within a frame of the time of the frame that played
    // it.
    const double clickStart = double(Onset(left, size_t((g_Seen.clickAt - 0.25) * rate))) / rate;
    EXPECT_NEAR(clickStart, g_Seen.clickAt, c.frameSeconds + 1e-6)
        << "the click was played at " << g_Seen.clickAt << " s";
}

// The default target (none set: 30 frames a second, two refreshes a
// frame) and a script's 60 (one refresh a frame).
INSTANTIATE_TEST_SUITE_P(FrameRates, SampleSoundTimingCaseTest,
                         testing::Values(Timing{-1, 1.0 / 30.0}, Timing{60, 1.0 / 60.0}),
                         [](const testing::TestParamInfo<Timing>& info)
                         { return info.param.targetFrameRate > 0 ? "Target60" : "DefaultTarget"; });
} // namespace
} // namespace SampleSoundTimingTests
