// The audio system closed and opened again during a run (new
// speaker settings, another device) on the player's -wav mix: the file goes
// on where it stopped, so it still lasts exactly as long as the game time
// played, and the sounds after the reload start where their frames' times
// fall. A clip made at run time (a tone, no file behind it) plays before the
// reload and again after it; the sample's click, a clip of the built
// content, plays after it at its time.
#include "Game/Sample/SampleController.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Classes/BuiltGamePlayerTestFixture.h"
#include "Tests/Platform/FMOD/FMODTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/WavMix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace SampleSoundReloadTests
{

namespace SampleSoundReload
{
// The frames (counted from 1) of each step; the run plays kFrames.
constexpr long kToneFirst = 15, kToneAgain = 60, kClickFrame = 75, kFrames = 90;
constexpr double kToneHz = 1000.0, kToneSeconds = 0.2;

struct Seen
{
    double toneFirstAt = -1, toneAgainAt = -1, reloadAt = -1, clickAt = -1, lastFrameAt = -1;
    bool musicStopped = false, toneHadSound = false;
};
Seen g_Seen;
// The frames whose update reloads the audio system.
std::vector<long> g_ReloadFrames;
AudioSource* g_ToneSource = nullptr;

// A 2D source on a new object playing a tone made here, at run time.
void MakeTheTone()
{
    std::vector<float> tone(size_t(44100 * kToneSeconds));
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * float(std::sin(2.0 * M_PI * kToneHz * double(i) / 44100.0));
    AudioClip* clip = Object::Produce<AudioClip>(kMemAudio);
    clip->Reset();
    clip->SetName("Run-time tone");
    clip->SetFields(20, 0, false, false, 0, fmodtest::MakeWav(tone, 1, 44100, 16));
    clip->AwakeAfterLoad(0);
    Velmo::GameObject* go = CreateGameObject("Tone", "Transform", nullptr);
    std::string error;
    g_ToneSource = static_cast<AudioSource*>(AddComponent(*go, AudioSource::kClassID, nullptr, &error));
    g_ToneSource->SetPlayOnAwake(false);
    g_ToneSource->SetAudioClip(clip);
}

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
        const long frame = PlatformHost::Current()->PresentedFrames() + 1;
        const double now = GetTimeManager()->GetRealtimeSinceStartup();
        g_Seen.lastFrameAt = now;
        if (std::find(g_ReloadFrames.begin(), g_ReloadFrames.end(), frame) != g_ReloadFrames.end())
        {
            GetAudioManager()->ReloadFMOD();
            g_Seen.reloadAt = now;
        }
        auto sample = VelmoEngine::GameObject::Find(ZN::Str("Sample"));
        if (!VelmoEngine::Object::op_Implicit(sample.Get()))
            return;
        // The looping music would hide the sounds' starts.
        if (auto music = VelmoEngine::GameObject::Find(ZN::Str("Music"));
            VelmoEngine::Object::op_Implicit(music.Get()))
        {
            music->SetActive(false);
            g_Seen.musicStopped = true;
        }
        if (g_ToneSource == nullptr)
            MakeTheTone();
        if (frame == kToneFirst || frame == kToneAgain)
        {
            g_ToneSource->Play();
            (frame == kToneFirst ? g_Seen.toneFirstAt : g_Seen.toneAgainAt) = now;
        }
        if (frame == kToneAgain)
            g_Seen.toneHadSound = g_ToneSource->GetAudioClip()->GetSound() != nullptr;
        if (frame == kClickFrame)
        {
            auto controller = sample->GetComponent<Sample::SampleController>();
            controller->sounds->PlayOneShot(controller->clickSound);
            g_Seen.clickAt = now;
        }
    }
};
} // namespace SampleSoundReload

NABRIX_DEFINE_CLASS(SampleSoundReload::Boot, VelmoEngine::ScriptBehaviour, "Game", "SampleSoundReloadTests",
                    "Boot")
{
    b.Method<&SampleSoundReload::Boot::Start>("Start");
    b.Method<&SampleSoundReload::Boot::Update>("Update");
}

namespace
{
using namespace SampleSoundReload;

void LoadBoot()
{
    LoadBootObjectWithScript("SampleSoundReloadTests", "Boot");
}

class SampleSoundReloadTest : public BuiltGamePlayerTest,
                              public testing::WithParamInterface<std::vector<long>>
{
protected:
    void SetUp() override
    {
        BuiltGamePlayerTest::SetUp();
        GetPlayerServices().loadFirstLevel = &LoadBoot;
        TimeManager::SetClockOverrideForTesting(&SteppedHostClock);
        g_Seen = Seen{};
        g_ToneSource = nullptr;
    }

    void TearDown() override
    {
        TimeManager::SetClockOverrideForTesting(nullptr);
        EngineSetAudioOutput(false, "");
        g_ToneSource = nullptr;
        ResetPlayerStateForTesting();
        BuiltGamePlayerTest::TearDown();
    }
};

// The first sample in [from, to) louder than a quarter of the loudest there:
// where a sound starts.
double OnsetSeconds(const std::vector<double>& samples, double from, double to)
{
    const size_t first = size_t(std::max(0.0, from) * 44100),
                 last = std::min(samples.size(), size_t(to * 44100));
    double peak = 0.0;
    for (size_t i = first; i < last; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    size_t i = first;
    while (i < last && std::fabs(samples[i]) < peak / 4)
        ++i;
    return double(i) / 44100.0;
}

TEST_P(SampleSoundReloadTest, TheWavGoesOnThroughAReloadAndARunTimeClipPlaysOnBothSidesOfIt)
{
    g_ReloadFrames = GetParam();
    const std::string wav = JoinPath(m_BundleFolder, "reload.wav");
    EngineSetAudioOutput(false, wav);
    Host().SetScreenScale(1);
    Host().SetFrameLimit(kFrames);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EngineSetAudioOutput(false, "");
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    ASSERT_TRUE(g_Seen.musicStopped);
    ASSERT_GT(g_Seen.reloadAt, 0.0);
    ASSERT_GT(g_Seen.clickAt, 0.0);
    EXPECT_TRUE(g_Seen.toneHadSound) << "the run-time clip has its sound after the reload";

    const std::vector<double> left = WavChannel(wav, 0);
    const double frame = 1.0 / 30.0, seconds = double(left.size()) / 44100.0;
    // As long as the game time played, the reload's time not written twice.
    EXPECT_NEAR(seconds, g_Seen.lastFrameAt, 1e-6);
    EXPECT_NEAR(seconds, double(kFrames) * frame, frame + 1e-6);
    // Each sound starts within a frame of the time of the frame that
    // played it, before and after the reload.
    struct Start
    {
        const char* what;
        double at;
    };
    for (const Start& s :
         {Start{"the tone's first play", g_Seen.toneFirstAt},
          Start{"the tone's second play", g_Seen.toneAgainAt}, Start{"the click", g_Seen.clickAt}})
    {
        ASSERT_GT(s.at, 0.0) << s.what;
        EXPECT_NEAR(OnsetSeconds(left, s.at - 0.25, s.at + 0.3), s.at, frame + 1e-6) << s.what;
    }
    // The tone is heard at full strength after the reload as before it, and
    // nothing sounds between.
    const long before = long(std::lround(g_Seen.toneFirstAt / frame)),
               after = long(std::lround(g_Seen.toneAgainAt / frame));
    const double first = WavStrength(left, before + 1, before + 5, kToneHz),
                 again = WavStrength(left, after + 1, after + 5, kToneHz);
    EXPECT_GT(first, 0.2) << "a sine of 0.5 gives 0.25";
    EXPECT_NEAR(again, first, 0.01);
    EXPECT_LT(WavStrength(left, before + 10, after - 1, kToneHz), 0.01);
}

// Reloads between the tone's two plays: once midway, three times (two one
// frame apart, one between the tone's second play and the click), and in
// the second frame, before the sample level is there and anything was heard.
std::string MomentName(const testing::TestParamInfo<std::vector<long>>& info)
{
    const char* const names[] = {"Midway", "ThreeTimes", "SecondFrame"};
    return names[info.index];
}
INSTANTIATE_TEST_SUITE_P(Moments, SampleSoundReloadTest,
                         testing::Values(std::vector<long>{40}, std::vector<long>{30, 31, 66},
                                         std::vector<long>{2}),
                         MomentName);
} // namespace
} // namespace SampleSoundReloadTests
