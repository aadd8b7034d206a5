// The video player in texture mode over frame-sequence files: readiness
// through the delegate, frames following the player's time (each call in
// one frame reads at most once), whole-second seeks, 0 after the last frame,
// a file of another format refused as "Item cannot be played", a route
// change setting a stopped player going again, and the frame-sequence
// reader's size checks.
#include "Classes/ShellFlags.h"
#include "Classes/Velmo/VideoPlayer.h"
#include "Platform/Foundation/NSRunLoop.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
struct Recorder : VideoPlayerDelegate
{
    int ready = 0, finished = 0;
    void onPlayerReady() override { ++ready; }
    void onPlayerDidFinishPlayingVideo() override { ++finished; }
};

std::vector<uint8_t> Frame(uint8_t level)
{
    return std::vector<uint8_t>(4 * 2 * 4, level);
}

class VideoPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string path = TestTemporaryPath("velmo-movie-XXXXXX");
        int fd = mkstemp(path.data());
        close(fd);
        m_Path = path;
        // Three 4 x 2 frames at 0, 1 and 2 seconds of a 3 second movie.
        Write(WriteFrameSequence(4, 2, 1, 3, {0, 1, 2}, {Frame(10), Frame(20), Frame(30)}));
        NSRunLoop::mainRunLoop()->reset();
    }
    void TearDown() override
    {
        std::remove(m_Path.c_str());
        NSRunLoop::mainRunLoop()->reset();
    }
    void Write(const std::vector<uint8_t>& bytes)
    {
        std::ofstream(m_Path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void Turn(int turns = 2)
    {
        for (int i = 0; i < turns; ++i)
            NSRunLoop::mainRunLoop()->runOnce();
    }
    NSURL URL() const { return NSURL::URLWithString("file://" + m_Path); }

    std::string m_Path;
};
} // namespace

TEST_F(VideoPlayerTest, FramesFollowTheMoviesTimeSeeksAreWholeSecondsAndTheEndGivesZero)
{
    VideoPlayer player;
    Recorder recorder;
    player.delegate = &recorder;
    EXPECT_EQ(player.durationSeconds(), 0.0f);
    ASSERT_TRUE(player.loadVideo(URL()));
    EXPECT_FALSE(player.playToTexture());
    Turn();
    ASSERT_EQ(recorder.ready, 1);
    EXPECT_EQ(player.durationSeconds(), 3.0f);
    EXPECT_EQ(player.videoWidth(), 4.0);
    ASSERT_TRUE(player.playToTexture());
    EXPECT_TRUE(player.isPlaying());

    // The reader reads up to the first frame later than the player's time
    // and shows it: the picture moves on once the time passes the frame
    // before it.
    struct Step
    {
        double advance;
        double frame; // presentation time of the frame shown, seconds
    } steps[] = {{0.1, 1}, {0.5, 1}, {0.5, 2}, {0.2, 2}};
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.frame);
        player.player()->advanceTime(s.advance);
        player.curFrameTexture();
        // A second call in the same frame reads nothing more.
        player.curFrameTexture();
        EXPECT_EQ(CMTimeGetSeconds(player.lastFrameTimestamp()), s.frame);
    }

    player.seekTo(1.7f);
    EXPECT_EQ(CMTimeGetSeconds(player.player()->currentTime()), 1.0);
    EXPECT_EQ(CMTimeGetSeconds(player.lastFrameTimestamp()), 1.0);

    // Past the last frame the reader runs out: 0, and the player stops at
    // the movie's end and tells the delegate.
    player.player()->advanceTime(5.0);
    EXPECT_EQ(player.curFrameTexture(), 0u);
    EXPECT_EQ(recorder.finished, 1);
    EXPECT_FALSE(player.isPlaying());
    player.unloadPlayer();
    EXPECT_FALSE(player.readyToPlay());
    EXPECT_EQ(player.curFrameTexture(), 0u);
}

// A movie whose file gives a duration near the limits still seeks and ends:
// the player's clock stays between 0 and the end.
TEST_F(VideoPlayerTest, ADurationNearTheLimitsKeepsTheClockBetweenZeroAndTheEnd)
{
    Write(WriteFrameSequence(4, 2, 1, INT64_MAX, {0}, {Frame(10)}));
    VideoPlayer player;
    Recorder recorder;
    player.delegate = &recorder;
    ASSERT_TRUE(player.loadVideo(URL()));
    Turn();
    ASSERT_EQ(recorder.ready, 1);
    ASSERT_TRUE(player.playToTexture());
    EXPECT_GT(player.durationSeconds(), 1e18f);
    for (float seek : {3e38f, INFINITY, -5.0f, NAN})
    {
        SCOPED_TRACE(seek);
        player.seekTo(seek);
        const double now = CMTimeGetSeconds(player.player()->currentTime());
        EXPECT_GE(now, 0.0);
        EXPECT_LE(now, 9.3e18);
    }
    player.player()->advanceTime(1e300);
    EXPECT_GT(CMTimeGetSeconds(player.player()->currentTime()), 1e15);
    EXPECT_EQ(recorder.finished, 1);
}

TEST_F(VideoPlayerTest, AFileOfAnotherFormatCannotBePlayed)
{
    Write({'R', 'I', 'F', 'F', 0, 0, 0, 0});
    VideoPlayer player;
    Recorder recorder;
    player.delegate = &recorder;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(player.loadVideo(URL()));
    Turn();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("[prepareAsset]Error: Item cannot be played"), std::string::npos) << printed;
    EXPECT_EQ(recorder.ready, 0);
    EXPECT_FALSE(player.playToTexture());
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture(NSURL::URLWithString("http://example.invalid/movie")));
}

TEST_F(VideoPlayerTest, ARouteChangeSetsAStoppedTexturePlayerGoingAgain)
{
    g_ShellFlags.systemAtLeast6_0 = true;
    VideoPlayer player;
    ASSERT_TRUE(player.loadVideo(URL()));
    Turn();
    ASSERT_TRUE(player.playToTexture());
    player.pause();
    EXPECT_FALSE(player.isPlaying());
    player.curFrameTexture();
    EXPECT_FALSE(player.isPlaying());
    AVAudioSession::raiseRouteChange();
    EXPECT_TRUE(VideoPlayer::audioRouteChangedSeen());
    player.curFrameTexture();
    EXPECT_TRUE(player.isPlaying());
    player.unloadPlayer();
    g_ShellFlags.systemAtLeast6_0 = false;
}

TEST(FrameSequenceTest, TheReaderChecksEverySizeBeforeUse)
{
    const std::vector<uint8_t> good =
        WriteFrameSequence(2, 2, 10, 20, {0, 5}, {std::vector<uint8_t>(16, 1), std::vector<uint8_t>(16, 2)});
    FrameSequence sequence;
    ASSERT_TRUE(ReadFrameSequence(good.data(), good.size(), &sequence, nullptr));
    EXPECT_EQ(sequence.times, (std::vector<int64_t>{0, 5}));
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"trailing byte",
         [&]
         {
             auto b = good;
             b.push_back(0);
             return b;
         }()},
        {"zero width", WriteFrameSequence(0, 2, 10, 20, {}, {})},
        {"too wide", WriteFrameSequence(5000, 2, 10, 20, {}, {})},
        {"zero timescale", WriteFrameSequence(2, 2, 0, 20, {0}, {std::vector<uint8_t>(16, 1)})},
        {"times not rising",
         WriteFrameSequence(2, 2, 10, 20, {5, 5}, {std::vector<uint8_t>(16), std::vector<uint8_t>(16)})},
        {"time past the end", WriteFrameSequence(2, 2, 10, 4, {5}, {std::vector<uint8_t>(16)})},
        {"huge frame count",
         [&]
         {
             auto b = good;
             b[16] = 0xFF;
             b[17] = 0xFF;
             b[18] = 0xFF;
             b[19] = 0x7F;
             return b;
         }()},
        {"not a sequence", {'V', 'F', 'S'}},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(ReadFrameSequence(c.bytes.data(), c.bytes.size(), &sequence, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}
