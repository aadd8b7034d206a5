// The whole player with its graphics device on a render thread (the
// -render-thread switch): the frames it keeps for -png are byte for byte the
// ones the player draws calling the device directly, on the stepped clock
// and with a replayed tap, on the OpenGL ES 3.0 and 2.0 back ends. Threaded,
// the materials play their pass set-ups as recorded display lists.
#include "Tests/Classes/PlayerFrameRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
struct Run
{
    const char* what;
    std::vector<std::string> arguments;
    // Replay lines (frame, event); none: the stepped clock without input.
    const char* replay;
};

// A tap on the sample's button at frame 5 (its centre in the landscape
// screen's points), so the counter changes while the device is threaded.
const char* kTapReplay = "5 down 0 333 310\n6 up 0 333 310\n";

void ExpectSameFramesBothWays(const char* deviceLine)
{
    const Run runs[] = {
        {"the sample with a tap", {"-scene", "Sample", "-frames", "30"}, kTapReplay},
        {"the game's first screens", {"-frames", "60", "-seed", "7"}, ""},
    };
    for (const Run& run : runs)
    {
        SCOPED_TRACE(run.what);
        PlayerFolder folder("velmo-render-thread", VELMO_PLAYER_PATH);
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
        const std::string replay = folder.DataFolder() + "/../input.replay";
        std::ofstream(replay) << run.replay;
        std::vector<std::string> arguments = run.arguments;
        arguments.push_back("-replay");
        arguments.push_back(replay);
        const PlayerFrame direct = folder.RunForFrame(arguments);
        arguments.push_back("-render-thread");
        arguments.push_back("-verbose");
        const PlayerFrame threaded = folder.RunForFrame(arguments);
        ASSERT_EQ(direct.exitCode, 0) << direct.output;
        ASSERT_EQ(threaded.exitCode, 0) << threaded.output;
        ASSERT_TRUE(direct.read && threaded.read) << threaded.output;
        EXPECT_NE(threaded.output.find(deviceLine), std::string::npos) << threaded.output;
        EXPECT_EQ(threaded.output.find("Gfx command not handled"), std::string::npos) << threaded.output;
        // The materials' pass set-ups were recorded and played again.
        EXPECT_NE(threaded.output.find("pass set-ups are kept as display lists"), std::string::npos)
            << threaded.output;
        EXPECT_EQ(threaded.width, direct.width);
        EXPECT_EQ(threaded.height, direct.height);
        EXPECT_TRUE(threaded.pixels == direct.pixels) << "the threaded device drew another frame";
    }
}
} // namespace

TEST(RenderThreadPlayerTest, FramesAreTheSameWithTheDeviceOnARenderThread)
{
    ExpectSameFramesBothWays("Creating OpenGL ES 3.0 graphics device");
}

TEST(RenderThreadPlayerTest, FramesAreTheSameWithTheGles2DeviceOnARenderThread)
{
    ExpectSameFramesBothWays("OpenGL ES 2");
}

// Threaded, the client answers the engine's frequent questions from its own
// copies and sends buffers, their data and new objects down the stream
// without waiting: once the first frames have made what the scene needs, a
// frame waits for the render thread at most once.
TEST(RenderThreadPlayerTest, AFrameWaitsForTheRenderThreadAtMostOnce)
{
    // The frames that load the scene and make its objects.
    const size_t kFirstFrames = 5;
    const ::Run runs[] = {
        {"the sample with a tap", {"-scene", "Sample", "-frames", "30"}, kTapReplay},
        {"a stage", {"-scene", "Stage", "-frames", "60", "-seed", "7"}, ""},
    };
    for (const ::Run& run : runs)
    {
        SCOPED_TRACE(run.what);
        PlayerFolder folder("velmo-render-thread-waits", VELMO_PLAYER_PATH);
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
        folder.DrawEveryFrame();
        const std::string replay = folder.DataFolder() + "/../input.replay";
        std::ofstream(replay) << run.replay;
        std::vector<std::string> arguments = run.arguments;
        for (const char* extra : {"-replay", replay.c_str(), "-render-thread", "-verbose"})
            arguments.push_back(extra);
        const PlayerFrame threaded = folder.RunForFrame(arguments);
        ASSERT_EQ(threaded.exitCode, 0) << threaded.output;
        // One line a frame: "GfxDevice: frame N waited for the render thread K
        // times" and the places that waited.
        const std::string line = "GfxDevice: frame ";
        std::vector<int> waits;
        std::vector<std::string> places;
        for (size_t at = threaded.output.find(line); at != std::string::npos;
             at = threaded.output.find(line, at + 1))
        {
            const std::string text = threaded.output.substr(at, threaded.output.find('\n', at) - at);
            int frame = 0, count = 0;
            if (std::sscanf(text.c_str(), "GfxDevice: frame %d waited for the render thread %d times", &frame,
                            &count) != 2)
                continue;
            EXPECT_EQ(frame, int(waits.size()) + 1) << text;
            waits.push_back(count);
            places.push_back(text);
        }
        ASSERT_GT(waits.size(), kFirstFrames + 10) << threaded.output;
        for (size_t frame = kFirstFrames; frame < waits.size(); ++frame)
            EXPECT_LE(waits[frame], 1) << places[frame];
    }
}
