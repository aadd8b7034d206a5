// The bundle sample, "BundleSample", through the built player: when it
// starts, Sample.SampleBundleLoader downloads the asset bundle the content
// build wrote beside the player's data ("crate.velmo3d", a compressed
// web-stream archive) by its file URL, takes the prefab "Bundle Crate" out
// of it and places a copy at its spot, where the camera looks: a blue crate
// that the first frame does not have yet. A bundle that is missing or
// damaged (empty, cut short, not an archive at all) is said in the log and
// places nothing, and the player goes on to its last frame.
#include "Tests/Classes/PlayerFrameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The lines of the loader, without their frames.
std::vector<std::string> LoaderLines(const std::string& output)
{
    std::vector<std::string> lines;
    for (const std::string& line : ScriptFrameLines(output))
        if (line.rfind("SampleBundleLoader: ", 0) == 0)
            lines.push_back(line.substr(0, line.find(" at frame ")));
    return lines;
}

// Blue on both of the crate's faces the camera sees, left and right of
// the middle.
bool ShowsTheCrate(const PlayerFrame& frame)
{
    for (float x : {0.45f, 0.55f})
    {
        const std::vector<int> face = frame.At(x, 0.45f);
        if (face[2] < face[0] + 60 || face[2] < 150)
            return false;
    }
    return true;
}

TEST(SampleBundleTest, TheCrateComesOutOfTheDownloadedBundleAndStandsWhereTheCameraLooks)
{
    PlayerFolder folder("velmo-bundle-sample", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));

    const PlayerFrame first = folder.RunForFrameOnTheSteppedClock({"-scene", "BundleSample", "-frames", "1"});
    EXPECT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(first.read) << first.output;
    EXPECT_FALSE(ShowsTheCrate(first)) << "the download has not come in by the first frame";

    const PlayerFrame frame =
        folder.RunForFrameOnTheSteppedClock({"-scene", "BundleSample", "-frames", "60", "-verbose"});
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_FALSE(Contains(frame.output, "Exception")) << frame.output;
    const std::vector<std::string> expected = {
        "SampleBundleLoader: downloading crate.velmo3d",
        "SampleBundleLoader: crate.velmo3d came in, its main asset Bundle Crate",
        "SampleBundleLoader: placed Bundle Crate(Clone) from crate.velmo3d",
    };
    EXPECT_EQ(LoaderLines(frame.output), expected) << frame.output;
    EXPECT_TRUE(ShowsTheCrate(frame));
    // Around it the camera's clear colour.
    for (float x : {0.05f, 0.95f})
    {
        const std::vector<int> corner = frame.At(x, 0.08f);
        EXPECT_NEAR(corner[0], 51, 3);
        EXPECT_NEAR(corner[1], 43, 3);
        EXPECT_NEAR(corner[2], 36, 3);
    }
}

TEST(SampleBundleTest, AMissingOrDamagedBundleIsSaidAndPlacesNothing)
{
    struct Case
    {
        const char* name;
        // The bundle's bytes from the built ones; "remove" takes it away.
        enum
        {
            remove,
            empty,
            half,
            header,
            body,
            text
        } change;
        const char* said;
    } const cases[] = {
        {"no bundle file", Case::remove, "SampleBundleLoader: crate.velmo3d did not come: "},
        {"an empty file", Case::empty, "SampleBundleLoader: crate.velmo3d is not an asset bundle"},
        {"the archive cut in half", Case::half, "SampleBundleLoader: crate.velmo3d did not come: "},
        {"the archive's first 40 bytes", Case::header,
         "SampleBundleLoader: crate.velmo3d is not an asset bundle"},
        {"the compressed body's bytes inverted", Case::body,
         "SampleBundleLoader: crate.velmo3d did not come: Invalid Velmo Web File (Decompression Failure)"},
        {"a text instead", Case::text, "SampleBundleLoader: crate.velmo3d is not an asset bundle"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayerFolder folder("velmo-bundle-damaged", VELMO_PLAYER_PATH);
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
        const std::string path = folder.DataFolder() + "/crate.velmo3d";
        std::string bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        ASSERT_GT(bytes.size(), 100u);
        if (c.change == Case::remove)
            std::filesystem::remove(path);
        else
        {
            if (c.change == Case::empty)
                bytes.clear();
            else if (c.change == Case::half)
                bytes.resize(bytes.size() / 2);
            else if (c.change == Case::header)
                bytes.resize(40);
            else if (c.change == Case::body)
                for (size_t i = 80; i < bytes.size(); ++i)
                    bytes[i] = char(~bytes[i]);
            else
                bytes = "a crate, described in words\n";
            std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        }
        const PlayerFrame frame =
            folder.RunForFrameOnTheSteppedClock({"-scene", "BundleSample", "-frames", "60", "-verbose"});
        EXPECT_EQ(frame.exitCode, 0) << frame.output;
        ASSERT_TRUE(frame.read) << frame.output;
        EXPECT_FALSE(Contains(frame.output, "Exception")) << frame.output;
        const std::vector<std::string> lines = LoaderLines(frame.output);
        ASSERT_EQ(lines.size(), 2u) << frame.output;
        EXPECT_EQ(lines[1].rfind(c.said, 0), 0u) << lines[1];
        EXPECT_FALSE(ShowsTheCrate(frame));
    }
}
} // namespace
