// The sound of a whole-player replay written as the player's -wav switch
// writes it: on the shipped stage 1 the guard of row 5 sees the player and
// tracks, and from that turn the mix carries the heartbeat, up to its
// highest level as the guard stands next to the player, through the catch
// and the fail screen. A launch through the first scene brings the music
// service, and the detect music follows a zombie's tracking turn into the
// mix. The shipped crow's wing beats are positioned: a crow far to the side
// of the camera sounds as much weaker as its linear roll-off gives. Each run
// writes its own file, whatever ran before it in the process.
#include "Game/Actors/BGMManager.h"
#include "Game/Actors/CrowManager.h"
#include "Game/Actors/SoundManager.h"
#include "Managed/VelmoEngine/Audio.h"
#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/Time.h"
#include "Platform/Host/PlatformHost.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
// The stage programs' replay support, built into this program too.
#include "Tests/Classes/Stage/StageReplaySupport.cpp"
#include "Tests/Support/WavMix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace
{
using StageReplay::g_Seen;
using StageHeartbeatPlayerTest = StageReplay::StageReplayPlayerTest;

constexpr long kFrames = 420 + 10 * 60;

// The heartbeat's highest level and whether its source played.
int g_HeartLevel = -1;
bool g_HeartPlayed = false;

void WatchHeart()
{
    GameActors::SoundManager* sound = GameActors::SoundManager::instance.Get();
    if (sound == nullptr || sound->audioSource.Get() == nullptr)
        return;
    g_HeartLevel = std::max(g_HeartLevel, sound->curIndex);
    g_HeartPlayed |= sound->audioSource->get_isPlaying();
}

TEST_F(StageHeartbeatPlayerTest, TheWrittenSoundCarriesTheHeartbeatWhileTheGuardTracks)
{
    const std::string wav = JoinPath(m_BundleFolder, "caught.wav");
    // As the player's -wav switch sets it up for a replayed run.
    EngineSetAudioOutput(false, wav);
    g_HeartLevel = -1;
    g_HeartPlayed = false;
    StageReplay::g_Watch = &WatchHeart;
    LogCapture log;
    Run(1, StageReplay::Swipes("UUUUURR", 420, 60), kFrames, log);
    EngineSetAudioOutput(false, "");
    ASSERT_TRUE(g_Seen.lost);
    // The guard tracked from a tile away, then stood next to the player.
    EXPECT_EQ(g_HeartLevel, 3);
    EXPECT_TRUE(g_HeartPlayed);
    const std::vector<double> left = WavChannel(wav, 0);
    ASSERT_GE(left.size(), size_t(kFrames - 60) * kWavSamplesPerFrame) << "no sound written to " << wav;
    // The heartbeat's lub-dub (60 and 50 Hz) is absent while the player
    // walks up unseen, and strong from the guard's tracking turn (after the
    // swipe of frame 720) through the catch and the fail screen's fading
    // heartbeat. Each beat's bursts start at a phase of their own, so a
    // window of several seconds sums them out of step: the strength is the
    // mean over windows of 20 frames (2/3 s, a beat or two each).
    const auto beats = [&](long from, long to, double hz)
    {
        double sum = 0.0;
        long windows = 0;
        for (long f = from; f + 20 <= to; f += 20, ++windows)
            sum += WavStrength(left, f, f + 20, hz);
        return windows > 0 ? sum / double(windows) : 0.0;
    };
    for (double hz : {60.0, 50.0})
    {
        const double before = beats(300, 700, hz), during = beats(780, 900, hz);
        EXPECT_GT(during, 5.0 * before + 1e-3) << hz << " Hz: before " << before << ", during " << during;
    }
}
// The detect music of episode 1 (its loop's root, 415.3 Hz): the frame
// shown (the mix advances one frame's sound a frame) and the game time at
// which the music service asked for it, started its loop and had it at
// full volume.
constexpr double kDetectHz = 415.30;
struct Mark
{
    long frame = -1;
    float time = 0.0f;
};
Mark g_DetectAsked, g_DetectStarted, g_DetectFull;
bool g_ThemePlayedInStage = false;

void Note(Mark& mark)
{
    if (mark.frame >= 0)
        return;
    mark.frame = PlatformHost::Current()->PresentedFrames();
    mark.time = VelmoEngine::Time::get_time();
}

void WatchMusic()
{
    GameActors::BGMManager* music = GameActors::BGMManager::instance.Get();
    if (music == nullptr || music->detectSource.Get() == nullptr || music->themeSource.Get() == nullptr)
        return;
    if (music->isPlayDetect)
        Note(g_DetectAsked);
    if (music->detectSource->get_isPlaying())
        Note(g_DetectStarted);
    if (music->detectSource->get_volume() >= 1.0f)
        Note(g_DetectFull);
    g_ThemePlayedInStage |= music->themeSource->get_isPlaying();
}

// Through the first scene: the guard of stage 1 sees the player at the
// sixth swipe (frame 720) and tracks; the player then stands still, so
// no further turn comes and the stage goes on. The detect request waits
// 2 s of game time (the stage runs at its stored time scale), then the
// detect loop fades in over 2 s: absent from the mix before and during
// the wait, loud after it.
TEST_F(StageHeartbeatPlayerTest, TheWrittenSoundCarriesTheDetectMusicAfterTheTrackingTurn)
{
    const std::string wav = JoinPath(m_BundleFolder, "detect.wav");
    EngineSetAudioOutput(false, wav);
    StageReplay::g_ThroughLogo = true;
    StageReplay::g_Watch = &WatchMusic;
    g_DetectAsked = g_DetectStarted = g_DetectFull = Mark{};
    g_ThemePlayedInStage = false;
    constexpr long frames = 1200;
    LogCapture log;
    Run(1, StageReplay::Swipes("UUUUUR", 420, 60), frames, log);
    EngineSetAudioOutput(false, "");
    EXPECT_FALSE(g_Seen.lost) << g_Seen.lostAt;
    EXPECT_TRUE(g_ThemePlayedInStage) << "the theme plays on from the first scene";
    // Asked at the end of the guard's tracking turn; the loop starts 2 s
    // later and is full within 2 s more.
    ASSERT_GT(g_DetectAsked.frame, 720) << log.Text();
    ASSERT_LT(g_DetectAsked.frame, 800) << log.Text();
    ASSERT_GT(g_DetectStarted.frame, g_DetectAsked.frame);
    ASSERT_GT(g_DetectFull.frame, g_DetectStarted.frame);
    EXPECT_NEAR(g_DetectStarted.time - g_DetectAsked.time, 2.0f, 0.05f);
    EXPECT_LE(g_DetectFull.time - g_DetectStarted.time, 2.05f);
    const std::vector<double> left = WavChannel(wav, 0);
    ASSERT_GE(left.size(), size_t(frames - 60) * kWavSamplesPerFrame) << "no sound written to " << wav;
    // The loop's tone against the mix 15 Hz below it: the heartbeat's
    // bursts, which start with the tracking turn, spread over both alike.
    const auto tone = [&](long from, long to) {
        return WavStrength(left, from, to, kDetectHz) /
               (WavStrength(left, from, to, kDetectHz - 15.0) + 1e-6);
    };
    const long asked = g_DetectAsked.frame, started = g_DetectStarted.frame, full = g_DetectFull.frame;
    const double before = WavStrength(left, 300, 700, kDetectHz), waiting = tone(asked + 5, started - 5),
                 playing = tone(full, full + 100), loud = WavStrength(left, full, full + 100, kDetectHz);
    EXPECT_GT(loud, 1e-2);
    EXPECT_LT(before, loud / 20.0) << "before " << before << ", playing " << loud;
    EXPECT_LT(waiting, 3.0) << waiting;
    EXPECT_GT(playing, 10.0) << playing;
}

// Two crows of the stage's own prefab, put in front of the camera (the
// listener, 350 units from the stage) and 60 tiles to its right, each
// beating its wings once: the far one sounds at the share of the near one
// that the crow sources' linear roll-off (full to 350 units, silent at 360)
// gives their distances.
struct CrowPlay
{
    long frame;
    float aside; // tiles to the right of the camera
};
constexpr CrowPlay kCrows[] = {{450, 0.0f}, {490, 60.0f}};
float g_CrowDistance[2] = {-1.0f, -1.0f};

void PlaceCrows()
{
    GameStage::StageManager* stage = GameStage::StageManager::instance.Get();
    auto eye = VelmoEngine::GameObject::Find(ZN::Str("Main Camera"));
    if (stage == nullptr || !VelmoEngine::Object::op_Implicit(eye.Get()))
        return;
    const long frame = PlatformHost::Current()->PresentedFrames();
    for (int i = 0; i < 2; ++i)
    {
        if (frame != kCrows[i].frame)
            continue;
        const VelmoEngine::Vector3 listener = eye->get_transform()->get_position();
        // Two tiles above the camera's centre, away from the player's area.
        const VelmoEngine::Vector3 at{listener.x + kCrows[i].aside, listener.y + 2.0f, 0.0f};
        auto* bird = nabrix::As<VelmoEngine::GameObject>(VelmoEngine::Object::Instantiate(
            nabrix::Checked(stage->crow.Get()), at, VelmoEngine::Quaternion::get_identity()));
        // Not scared off by the player while it is heard.
        if (auto trigger = bird->GetComponent<VelmoEngine::Collider2D>(); trigger.Get() != nullptr)
            trigger->set_enabled(false);
        auto crow = bird->GetComponent<GameActors::CrowManager>();
        nabrix::Checked(crow->sfxWing.Get())->Play();
        g_CrowDistance[i] = std::sqrt((at.x - listener.x) * (at.x - listener.x) +
                                      (at.y - listener.y) * (at.y - listener.y) + listener.z * listener.z);
    }
}

// The root mean square of frames [from, to) of the mix.
double Rms(const std::vector<double>& samples, long from, long to)
{
    double sum = 0.0;
    const size_t first = size_t(from) * kWavSamplesPerFrame,
                 last = std::min(samples.size(), size_t(to) * kWavSamplesPerFrame);
    for (size_t i = first; i < last; ++i)
        sum += samples[i] * samples[i];
    return last > first ? std::sqrt(sum / double(last - first)) : 0.0;
}

// The right channel of the 16-bit stereo WAV file the player writes: a crow
// to the camera's right pans that way, so this side carries its whole gain.
std::vector<double> RightChannel(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<double> right;
    for (size_t i = 46; i + 2 <= wav.size(); i += 4)
        right.push_back(int16_t(wav[i] | wav[i + 1] << 8) / 32768.0);
    return right;
}

TEST_F(StageHeartbeatPlayerTest, AFarCrowsWingBeatsFadeAsTheCrowsRolloffGives)
{
    const std::string wav = JoinPath(m_BundleFolder, "crows.wav");
    EngineSetAudioOutput(false, wav);
    StageReplay::g_Watch = &PlaceCrows;
    g_CrowDistance[0] = g_CrowDistance[1] = -1.0f;
    constexpr long frames = 540;
    LogCapture log;
    Run(1, "", frames, log);
    EngineSetAudioOutput(false, "");
    ASSERT_GT(g_CrowDistance[0], 0.0f) << log.Text();
    ASSERT_GT(g_CrowDistance[1], 0.0f) << log.Text();
    const std::vector<double> right = RightChannel(wav);
    ASSERT_GE(right.size(), size_t(frames - 10) * kWavSamplesPerFrame) << "no sound written to " << wav;
    // The wing beats (0.3 s, 9 frames of the file from the frame before
    // each start), from the frame of each start (the one before carries the
    // new crow's jump to its place as a speed), over the stage's own sound
    // there, measured over the same frames a second earlier (its level
    // repeats each second).
    const auto heard = [&](long frame)
    {
        const double all = Rms(right, frame, frame + 8), quiet = Rms(right, frame - 30, frame - 22);
        return std::sqrt(std::max(0.0, all * all - quiet * quiet));
    };
    const auto gain = [](float d) { return std::clamp((360.0 - d) / 10.0, 0.0, 1.0); };
    const double nearHeard = heard(kCrows[0].frame), farHeard = heard(kCrows[1].frame);
    ASSERT_GT(nearHeard, 0.02) << "the near crow is not heard";
    // The far crow is well inside the fade: about half as loud.
    const double expected = gain(g_CrowDistance[1]) / gain(g_CrowDistance[0]);
    ASSERT_GT(expected, 0.3);
    ASSERT_LT(expected, 0.7);
    EXPECT_NEAR(farHeard / nearHeard, expected, 0.05)
        << "distances " << g_CrowDistance[0] << " and " << g_CrowDistance[1];
}
} // namespace
