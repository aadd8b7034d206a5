// The player's -seed switch across separate player processes: the main
// menu places its three zombies in an order the scripts' random generator
// draws, so the frame a run saves shows the generator's draws. Two
// processes with the same seed save the same frame to the bit; another
// seed puts another zombie in front.
#include "Tests/Classes/PlayerFrameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
TEST(SeedAcrossProcessesTest, TheSameSeedDrawsTheSameMenuInTwoProcessesAndAnotherSeedDoesNot)
{
    PlayerFolder folder("velmo-seed-menu", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    std::error_code error;
    std::filesystem::copy(std::filesystem::path(VELMO_PLAYER_PATH).parent_path() / "Data",
                          folder.DataFolder(), std::filesystem::copy_options::recursive, error);
    ASSERT_FALSE(error) << error.message();
    const auto menu = [&](const char* seed) {
        return folder.RunForFrameOnTheSteppedClock({"-scene", "MainMenu", "-seed", seed, "-frames", "30"});
    };
    const PlayerFrame first = menu("7"), again = menu("7"), other = menu("8");
    for (const PlayerFrame* run : {&first, &again, &other})
    {
        EXPECT_EQ(run->exitCode, 0) << run->output;
        ASSERT_TRUE(run->read) << run->output;
    }
    EXPECT_TRUE(first.pixels == again.pixels) << "seed 7 drew another menu in the second process";
    EXPECT_FALSE(first.pixels == other.pixels) << "seeds 7 and 8 drew the same menu";
}
} // namespace
