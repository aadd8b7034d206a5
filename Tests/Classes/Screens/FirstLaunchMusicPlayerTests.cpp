// The music of a first launch, as the player's -wav switch writes it: the
// title's theme, the prologue's own loop while the story is told, the menu
// loop on the map once it ends, and episode 1's loop in the stage the ready
// popup starts. Each loop is a chord on a root of its own, so the mix tells
// which one sounds.
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
// The loops' roots.
constexpr double kTheme = 174.61, kPrologue = 185.00, kMenu1 = 233.08, kMenu2 = 246.94, kEpisode1 = 293.66;

std::vector<double> LeftChannel(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<double> left;
    for (size_t i = 44; i + 4 <= wav.size(); i += 4)
        left.push_back(int16_t(wav[i] | wav[i + 1] << 8) / 32768.0);
    return left;
}

// The Goertzel magnitude of hz over frames [from, to) of the mix (735
// samples a frame at 44100 Hz), divided by the window's length.
double Strength(const std::vector<double>& samples, long from, long to, double hz)
{
    const size_t first = size_t(from) * 735, last = std::min(samples.size(), size_t(to) * 735);
    if (last <= first)
        return 0.0;
    const double k = 2.0 * std::cos(2.0 * M_PI * hz / 44100.0);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = first; i < last; ++i)
    {
        const double s0 = samples[i] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / double(last - first);
}

void LoadGame()
{
    SeedScriptingRandom(20261218u);
    LoadFirstLevel();
}

class FirstLaunchMusicPlayerTest : public ScreensPlayerTest::Fixture
{
protected:
    FirstLaunchMusicPlayerTest()
        : Fixture(&LoadGame, ScreensPlayerTest::kResetStart | ScreensPlayerTest::kResetRecords)
    {
    }
};

TEST_F(FirstLaunchMusicPlayerTest, TheLoopChangesAtThePrologueTheMapAndTheStage)
{
    // The title tapped once its prompt shows, the prologue paged through,
    // stage 1's spot once the marker has walked to it, and the ready
    // popup's start.
    std::string replay = ScreensPlayerTest::Tap(230, 333, 302);
    for (int frame = 300; frame <= 760; frame += 10)
        replay += ScreensPlayerTest::Tap(frame, 597, 340);
    replay += ScreensPlayerTest::Tap(1040, 243, 350) + ScreensPlayerTest::Tap(1080, 392, 305);
    UseReplay(replay);
    const std::string wav = JoinPath(m_BundleFolder, "first-launch.wav");
    EngineSetAudioOutput(false, wav, true);
    constexpr long kFrames = 1340;
    Host().SetFrameLimit(kFrames);
    LogCapture log;
    const int status = RunPlayer();
    EngineSetAudioOutput(false, "", false);
    ASSERT_EQ(status, 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();
    const std::vector<double> left = LeftChannel(wav);
    ASSERT_GE(left.size(), size_t(kFrames - 60) * 735) << "no sound written to " << wav;

    // The loudest loop in windows of the title, the story, the map after
    // it and the stage.
    struct Window
    {
        long from, to;
        const char* loop;
    };
    const Window windows[] = {
        {120, 290, "theme"}, {520, 760, "prologue"}, {920, 1030, "menu"}, {1220, 1330, "episode"}};
    for (const Window& w : windows)
    {
        SCOPED_TRACE(w.loop);
        const std::map<std::string, double> strengths = {
            {"theme", Strength(left, w.from, w.to, kTheme)},
            {"prologue", Strength(left, w.from, w.to, kPrologue)},
            {"menu", std::max(Strength(left, w.from, w.to, kMenu1), Strength(left, w.from, w.to, kMenu2))},
            {"episode", Strength(left, w.from, w.to, kEpisode1)}};
        const auto loudest =
            std::max_element(strengths.begin(), strengths.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; });
        EXPECT_EQ(loudest->first, w.loop) << testing::PrintToString(strengths);
        EXPECT_GT(loudest->second, 1e-3) << "frames " << w.from << " to " << w.to;
    }
}
} // namespace
