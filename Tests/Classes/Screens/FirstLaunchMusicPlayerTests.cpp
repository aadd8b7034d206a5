// The music of a first launch, as the player's -wav switch writes it: the
// title's theme, the prologue's own loop while the story is told, the menu
// loop on the map once it ends, and episode 1's loop in the stage the ready
// popup starts. Each loop is a chord on a root of its own, so the mix tells
// which one sounds.
#include "Runtime/Platform/iOS/EntryPoints/EngineEntryPoints.h"
#include "Tests/Classes/Screens/ScreensPlayerTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/WavMix.h"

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
    EngineSetAudioOutput(false, wav);
    constexpr long kFrames = 1340;
    Host().SetFrameLimit(kFrames);
    LogCapture log;
    const int status = RunPlayer();
    EngineSetAudioOutput(false, "");
    ASSERT_EQ(status, 0) << log.Text();
    EXPECT_FALSE(log.Contains("Exception\n")) << log.Text();
    const std::vector<double> left = WavChannel(wav, 0);
    ASSERT_GE(left.size(), size_t(kFrames - 60) * kWavSamplesPerFrame) << "no sound written to " << wav;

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
            {"theme", WavStrength(left, w.from, w.to, kTheme)},
            {"prologue", WavStrength(left, w.from, w.to, kPrologue)},
            {"menu",
             std::max(WavStrength(left, w.from, w.to, kMenu1), WavStrength(left, w.from, w.to, kMenu2))},
            {"episode", WavStrength(left, w.from, w.to, kEpisode1)}};
        const auto loudest =
            std::max_element(strengths.begin(), strengths.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; });
        EXPECT_EQ(loudest->first, w.loop) << testing::PrintToString(strengths);
        EXPECT_GT(loudest->second, 1e-3) << "frames " << w.from << " to " << w.to;
    }
}
} // namespace
