// The player's mix written with -wav: the sample level's looping music from
// the first frame and the button's click after the tap, the same file on
// every replayed run, a -wav path that cannot be written refused, and the
// music's low-pass by distance and reverb zone heard in the mix.
#include <gtest/gtest.h>

#include "Tests/Support/TestTemporary.h"
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// Exit status of the player run with the arguments; its output is dropped.
int RunPlayerForExit(const std::vector<std::string>& arguments, std::string* err = nullptr)
{
    std::string errPath = TestTemporaryPath("velmo-audio-err-XXXXXX");
    const int errFd = mkstemp(errPath.data());
    const pid_t pid = fork();
    if (pid == 0)
    {
        FILE* null = std::fopen("/dev/null", "w");
        dup2(fileno(null), 1);
        dup2(errFd, 2);
        std::vector<char*> argv{const_cast<char*>(VELMO_PLAYER_PATH)};
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(VELMO_PLAYER_PATH, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(errFd);
    if (err != nullptr)
    {
        std::ifstream in(errPath);
        err->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    unlink(errPath.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The left channel of a 16-bit stereo WAV file as the player writes it.
std::vector<int> LeftChannel(const std::vector<uint8_t>& wav)
{
    std::vector<int> left;
    if (wav.size() < 44)
        return left;
    for (size_t i = 44; i + 4 <= wav.size(); i += 4)
        left.push_back(int16_t(wav[i] | wav[i + 1] << 8));
    return left;
}

int Peak(const std::vector<int>& samples, size_t from, size_t to)
{
    int peak = 0;
    for (size_t i = from; i < std::min(to, samples.size()); ++i)
        peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

struct TempFolder
{
    std::string path;
    TempFolder()
    {
        std::string folder = TestTemporaryPath("velmo-audio-run-XXXXXX");
        path = mkdtemp(folder.data()) != nullptr ? folder : "";
    }
    ~TempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
};
} // namespace

TEST(PlayerAudioTest, AReplayedRunWritesTheMusicAndTheClickOfTheTapTheSameEveryTime)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const int tapFrame = 20;
    const std::string replay = folder.path + "/tap.replay";
    {
        std::ofstream out(replay);
        // The centre of the sample's button, in points of the 375 x 667 screen.
        out << tapFrame << " down 0 333 310\n" << tapFrame << " up 0 333 310\n";
    }
    const std::string first = folder.path + "/first.wav", second = folder.path + "/second.wav";
    std::string err;
    ASSERT_EQ(RunPlayerForExit({"-scene", "Sample", "-frames", "40", "-replay", replay, "-wav", first}, &err),
              0)
        << err;
    ASSERT_EQ(
        RunPlayerForExit({"-scene", "Sample", "-frames", "40", "-replay", replay, "-wav", second}, &err), 0)
        << err;
    const std::vector<uint8_t> bytes = ReadBytes(first);
    EXPECT_EQ(bytes, ReadBytes(second));

    // The sample sets no target frame rate: 30 frames a second, each frame
    // two refreshes of the replay's clock, 1470 samples of sound at 44100 Hz.
    const size_t frame = 44100 / 30;
    std::vector<int> left = LeftChannel(bytes);
    // The file holds the 40 frames' time, 1.33 s, to within a frame.
    EXPECT_GE(left.size(), 39 * frame);
    EXPECT_LE(left.size(), 41 * frame);
    ASSERT_GE(left.size(), 39 * frame);
    // The music plays from the first frame at half volume: about 0.16 of
    // full scale, well below the click.
    EXPECT_GT(Peak(left, 0, frame), 3000);
    EXPECT_LT(Peak(left, 0, (tapFrame - 2) * frame), 8000);
    // The click starts within a frame of the tap's frame's time: the first
    // frame runs at the clock's start, so frame 20 at 19/30 s.
    size_t onset = 0;
    while (onset < left.size() && std::abs(left[onset]) < 12000)
        ++onset;
    EXPECT_GE(onset, (tapFrame - 2) * frame);
    EXPECT_LT(onset, tapFrame * frame);
}

TEST(PlayerAudioTest, AWavPathThatCannotBeWrittenIsRefused)
{
    std::string err;
    EXPECT_EQ(RunPlayerForExit({"-frames", "1", "-wav", "/nonexistent-velmo-folder/out.wav"}, &err), 1);
    EXPECT_NE(err.find("-wav: the folder /nonexistent-velmo-folder does not exist"), std::string::npos)
        << err;
}

namespace
{
// The amplitude of a tone in samples [from, to) of 16-bit PCM.
double ToneAmplitude(const std::vector<int>& samples, double frequency, size_t from, size_t to)
{
    double re = 0, im = 0;
    for (size_t i = from; i < to; ++i)
    {
        double phase = 2.0 * M_PI * frequency * double(i) / 44100.0;
        re += samples[i] / 32768.0 * std::cos(phase);
        im += samples[i] / 32768.0 * std::sin(phase);
    }
    return 2.0 * std::sqrt(re * re + im * im) / double(to - from);
}
} // namespace

TEST(PlayerAudioTest, TheMusicIsMuffledByItsDistanceAndRingsInItsReverbZone)
{
    // The music (220 Hz throughout, 277 Hz in its first second, 330 Hz in its
    // second, amplitudes 0.2, 0.12, 0.12 at half volume) plays ten units from
    // the listener. Its low-pass curve puts the cutoff near 275 Hz at that
    // distance, and the listener stands inside its reverb zone's range.
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string replay = folder.path + "/none.replay", wav = folder.path + "/music.wav";
    std::ofstream(replay).close();
    std::string err;
    // 80 frames at 30 a second: 2.67 s of sound.
    ASSERT_EQ(RunPlayerForExit({"-scene", "Sample", "-frames", "80", "-replay", replay, "-wav", wav}, &err),
              0)
        << err;
    std::vector<int> left = LeftChannel(ReadBytes(wav));
    const size_t second = 44100;
    ASSERT_GE(left.size(), 2 * second);
    // Without the filter the 330 Hz tone stands at 0.6 of the 220 Hz one;
    // the low-pass takes it well below.
    const double low = ToneAmplitude(left, 220, size_t(1.3 * second), size_t(1.9 * second));
    const double high = ToneAmplitude(left, 329.63, size_t(1.3 * second), size_t(1.9 * second));
    ASSERT_GT(low, 0.05);
    EXPECT_LT(high / low, 0.5);
    // The 277 Hz tone stops at one second: only the zone's reverb carries it
    // on (without the zone it measures about 0.0005 here).
    EXPECT_GT(ToneAmplitude(left, 277.18, size_t(1.12 * second), size_t(1.3 * second)), 0.003);
}
