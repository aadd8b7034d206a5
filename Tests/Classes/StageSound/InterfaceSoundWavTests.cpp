// The interface sounds as a launch hears them, in the WAV file the player's
// -wav switch writes: the music service of the first scene plays each of its
// eleven sounds (each a short blip on a frequency of its own) one frame after
// the call, nothing with sound effects off or for a type it does not know,
// and two calls in one frame as two sounds on top of each other.
#include "Game/Actors/BGMManager.h"
#include "Game/Data/UserData.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Application.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Object.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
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

namespace InterfaceSoundWavTests
{

namespace InterfaceSoundWav
{
using UIType = GameActors::BGMManager::UIType;

// The frames of the run (presented frames, each 1/30 s of the mix).
constexpr long kAllMuted = 60, kUnknownTypes = 90, kFirstType = 120, kTypeEvery = 20, kDirectStar = 360,
               kOneStar = 400, kTwoStars = 440, kFrames = 480;
// The blip of each type, in the order of the type's value.
constexpr double kTypeHz[11] = {
    1046.5, 1174.7, 1318.5, 1396.9, 1568.0, 1661.2, 1864.7, 1975.5, 2349.3 /* lock */, 2637.0 /* unlock */,
    2093.0 /* perfect */};

struct Seen
{
    int clips = 0;    // interface clips set on the service
    long last = -1;   // the last frame acted on
    bool ran = false; // the whole schedule ran
};
Seen g_Seen;

struct Boot : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(Boot);

    void Start()
    {
        VelmoEngine::Object::DontDestroyOnLoad(get_gameObject());
        VelmoEngine::Application::LoadLevel(ZN::Str("Logo"));
    }

    void Update()
    {
        GameActors::BGMManager* bgm = GameActors::BGMManager::instance.Get();
        const long frame = PlatformHost::Current()->PresentedFrames();
        if (bgm == nullptr || frame == g_Seen.last)
            return;
        g_Seen.last = frame;
        if (g_Seen.clips == 0)
            for (VelmoEngine::AudioClip* clip :
                 {bgm->clearUIClip.Get(), bgm->clickUIClip.Get(), bgm->closeUIClip.Get(),
                  bgm->failedUIClip.Get(), bgm->missionUIClip.Get(), bgm->openUIClip.Get(),
                  bgm->starUIClip.Get(), bgm->startUIClip.Get(), bgm->lockSpotUIClip.Get(),
                  bgm->unlockSPotUIClip.Get(), bgm->perfectUIClip.Get()})
                g_Seen.clips += clip != nullptr;
        if (frame == kAllMuted)
        {
            // Switched off at the call: the switch back in the same frame
            // brings none of them back.
            GameData::UserData::enableSFX = false;
            for (int type = 0; type <= 10; ++type)
                bgm->PlayUIClip((UIType)type);
            GameData::UserData::enableSFX = true;
        }
        if (frame == kUnknownTypes)
        {
            bgm->PlayUIClip((UIType)11);
            bgm->PlayUIClip((UIType)-1);
        }
        for (int type = 0; type <= 10; ++type)
            if (frame == kFirstType + type * kTypeEvery)
                bgm->PlayUIClip((UIType)type);
        if (frame == kDirectStar)
            bgm->UISource->PlayOneShot(bgm->starUIClip);
        if (frame == kOneStar)
            bgm->PlayUIClip(UIType::STAR);
        if (frame == kTwoStars)
        {
            bgm->PlayUIClip(UIType::STAR);
            bgm->PlayUIClip(UIType::STAR);
            g_Seen.ran = true;
        }
    }
};
} // namespace InterfaceSoundWav

NABRIX_DEFINE_CLASS(InterfaceSoundWav::Boot, VelmoEngine::ScriptBehaviour, "Game", "InterfaceSoundWavTests",
                    "Boot")
{
    b.Method<&InterfaceSoundWav::Boot::Start>("Start");
    b.Method<&InterfaceSoundWav::Boot::Update>("Update");
}

namespace
{
using namespace InterfaceSoundWav;

void LoadBoot()
{
    LoadBootObjectWithScript("InterfaceSoundWavTests", "Boot");
}

// The loudest interface sound over [from, to): its type and strength.
std::pair<int, double> Loudest(const std::vector<double>& samples, long from, long to)
{
    std::pair<int, double> best{-1, 0.0};
    for (int type = 0; type <= 10; ++type)
        if (const double s = WavStrength(samples, from, to, kTypeHz[type]); s > best.second)
            best = {type, s};
    return best;
}

// The first frame from `from` whose mix carries `hz`, -1 for none within
// ten frames.
long Onset(const std::vector<double>& samples, long from, double hz)
{
    for (long f = from; f < from + 10; ++f)
        if (WavStrength(samples, f, f + 1, hz) > 0.02)
            return f;
    return -1;
}

class InterfaceSoundWavPlayerTest : public BuiltGamePlayerTest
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
        GameActors::BGMManager::instance = nullptr;
        GameData::UserData::ResetAll();
        BuiltGamePlayerTest::TearDown();
    }
};

TEST_F(InterfaceSoundWavPlayerTest, EachTypeSoundsItsClipOneFrameLaterAndNothingWhenOffOrUnknown)
{
    const std::string wav = JoinPath(m_BundleFolder, "interface.wav");
    EngineSetAudioOutput(false, wav);
    Host().SetScreenScale(1);
    Host().SetFrameLimit(kFrames);
    LogCapture log;
    ASSERT_EQ(RunPlayer(), 0) << log.Text();
    EngineSetAudioOutput(false, "");
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    ASSERT_TRUE(g_Seen.ran);
    EXPECT_EQ(g_Seen.clips, 11) << "the first scene's music service carries every interface clip";
    const std::vector<double> left = WavChannel(wav, 0);
    ASSERT_GE(left.size(), size_t(kFrames - 10) * kWavSamplesPerFrame) << "no sound written to " << wav;

    // A blip heard over a window of 20 frames (2/3 s) measures about 0.025.
    constexpr double kHeard = 0.01, kSilent = 0.002;
    EXPECT_LT(Loudest(left, 20, kAllMuted).second, kSilent) << "quiet before the first call";
    EXPECT_LT(Loudest(left, kAllMuted, kAllMuted + 28).second, kSilent)
        << "sound effects off: none of the 11";
    EXPECT_LT(Loudest(left, kUnknownTypes, kUnknownTypes + 28).second, kSilent) << "types 11 and -1";

    // Each type its own clip: 8 the lock's and 10 the perfect one's, though
    // the perfect clip stands between the start and lock clips.
    for (int type = 0; type <= 10; ++type)
    {
        SCOPED_TRACE(type);
        const long at = kFirstType + type * kTypeEvery;
        const auto [loudest, strength] = Loudest(left, at, at + kTypeEvery);
        EXPECT_EQ(loudest, type);
        EXPECT_GT(strength, kHeard);
        for (int other = 0; other <= 10; ++other)
        {
            if (other != type)
            {
                EXPECT_LT(WavStrength(left, at, at + kTypeEvery, kTypeHz[other]), strength / 10) << other;
            }
        }
    }

    // One frame later than the clip played straight on the interface source.
    const long direct = Onset(left, kDirectStar, kTypeHz[6]), once = Onset(left, kOneStar, kTypeHz[6]),
               twice = Onset(left, kTwoStars, kTypeHz[6]);
    ASSERT_GE(direct, 0);
    EXPECT_EQ(once - kOneStar, direct - kDirectStar + 1);
    EXPECT_EQ(twice - kTwoStars, once - kOneStar);

    // Two calls in one frame: two sounds from the same sample, twice as loud.
    const double one = WavStrength(left, kOneStar, kOneStar + 20, kTypeHz[6]),
                 two = WavStrength(left, kTwoStars, kTwoStars + 20, kTypeHz[6]);
    EXPECT_NEAR(two / one, 2.0, 0.05) << "one " << one << ", two " << two;
}
} // namespace
} // namespace InterfaceSoundWavTests
