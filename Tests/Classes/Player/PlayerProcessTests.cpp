// The built VelmoPlayer run as a process, as a user starts it: its switches,
// its messages and its exit codes, including an interrupt in the middle of a
// run.
#include "Tests/Support/ImageCompare.h"
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
struct PlayerRun
{
    int status = -1; // exit status; 1000 + signal when killed by one
    std::string out;
    std::string err;
};

std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof(buffer))) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    return text;
}

// Starts the player with the arguments; without a display when noDisplay.
// When signalAfter is set, reads standard output until that text appears,
// then sends the signal.
// When ignoreQuitSignal, the player starts with SIGQUIT ignored, as a job
// started in the background by a shell does.
PlayerRun RunPlayer(const std::vector<std::string>& arguments, const std::string& player,
                    bool noDisplay = false, const char* signalAfter = nullptr, int signal = 0,
                    bool ignoreQuitSignal = false,
                    const std::vector<std::pair<std::string, std::string>>& environment = {})
{
    PlayerRun run;
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        return run;
    const pid_t pid = fork();
    if (pid == 0)
    {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        if (noDisplay)
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("SDL_VIDEODRIVER");
        }
        for (const auto& variable : environment)
            setenv(variable.first.c_str(), variable.second.c_str(), 1);
        if (ignoreQuitSignal)
        {
            std::signal(SIGQUIT, SIG_IGN);
            const rlimit noCore = {0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(player.c_str()));
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(player.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    if (signalAfter != nullptr)
    {
        char c;
        while (run.out.find(signalAfter) == std::string::npos && read(out[0], &c, 1) == 1)
            run.out.push_back(c);
        kill(pid, signal);
    }
    run.out += ReadAll(out[0]);
    run.err = ReadAll(err[0]);
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    return run;
}

PlayerRun RunPlayer(const std::vector<std::string>& arguments, bool noDisplay = false,
                    const char* signalAfter = nullptr, int signal = 0)
{
    return RunPlayer(arguments, VELMO_PLAYER_PATH, noDisplay, signalAfter, signal);
}

std::string TemporaryFolder()
{
    std::string folder = TestTemporaryPath("velmo-player-run-XXXXXX");
    return mkdtemp(folder.data()) != nullptr ? folder : "";
}

bool IsPng(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    unsigned char head[8] = {};
    const bool ok = std::fread(head, 1, 8, file) == 8 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G';
    std::fclose(file);
    return ok;
}

std::string ReplayFile(const char* name, const char* text)
{
    static const std::string folder = TemporaryFolder();
    const std::string path = folder + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr)
    {
        std::fputs(text, file);
        std::fclose(file);
    }
    return path;
}

std::string BadReplayFile()
{
    return ReplayFile("session.replay", "1 down 0 10 10\n2 up 3 10 10\n");
}

std::string GoodReplayFile()
{
    return ReplayFile("good.replay", "1 down 0 10 10\n2 move 0 20 10\n3 up 0 20 10\n4 button 1 14 down\n");
}

const char kStarted[] = "-> applicationDidFinishLaunching()";
const char kTerminated[] = "-> applicationWillTerminate()";

TEST(PlayerProcessTest, SwitchesMessagesAndExitCodes)
{
    struct Case
    {
        std::vector<std::string> arguments;
        int status;
        const char* out; // expected in standard output ("" for anything)
        const char* err; // expected in standard error
        bool starts;     // whether the application started at all
    };
    const Case cases[] = {
        {{"--help"}, 0, "-frames N", "", false},
        {{"-h"}, 0, "-png PATH", "", false},
        {{"-help"}, 0, "-seed N", "", false},
        {{"-frames", "1", "-seed", "-1"},
         1,
         "",
         "-seed needs a whole number from 0 to 4294967295, got '-1'",
         false},
        {{"-frames", "2", "-seed", "7"}, 0, kTerminated, "", true},
        {{"-help"}, 0, "-frames N", "", false},
        {{"-frames", "1", "-HELP"}, 0, "usage: VelmoPlayer", "", false},
        {{"-frames", "-5"},
         1,
         "",
         "-frames needs a whole number of frames from 1 to 100000000, got '-5'",
         false},
        // A limit no one waits for is a slip of the keyboard.
        {{"-frames", "99999999999999"},
         1,
         "",
         "-frames needs a whole number of frames from 1 to 100000000",
         false},
        {{"-frames", "100000001"},
         1,
         "",
         "-frames needs a whole number of frames from 1 to 100000000",
         false},
        // A switch given twice is refused, whichever way its letters run,
        // rather than one of the two taken without a word.
        {{"-frames", "1", "-frames", "2"}, 1, "", "VelmoPlayer: -frames is given twice; give it once", false},
        {{"-frames", "1", "-seed", "2", "-SEED", "3"}, 1, "", "-seed is given twice", false},
        {{"-frames", "1", "-verbose", "-verbose"}, 1, "", "-verbose is given twice", false},
        // A frame to draw past the last frame would never be drawn.
        {{"-draw-frames", "9", "-frames", "5"},
         1,
         "",
         "VelmoPlayer: -draw-frames: frame 9 comes after the last frame of -frames 5",
         false},
        {{"-draw-frames", "5", "-frames", "5"}, 0, kTerminated, "", true},
        // The content server must be a web address.
        {{"-frames", "1", "-content-server", "not a url"},
         1,
         "",
         "VelmoPlayer: -content-server needs an http:// or https:// address with a host, got 'not a url'",
         false},
        {{"-frames", "1", "-content-server", "ftp://127.0.0.1/"},
         1,
         "",
         "-content-server needs an http://",
         false},
        {{"-frames", "1", "-content-server", "http://"}, 1, "", "-content-server needs an http://", false},
        // A stage the game does not hold, naming the ones it holds.
        {{"-frames", "1", "-scene", "Stage", "-stage", "999"},
         1,
         "",
         "VelmoPlayer: -stage 999: the game holds no stage 999; it holds stages 1-10, ",
         false},
        {{"-frames", "1", "-scene", "Stage", "-stage", "0"},
         1,
         "",
         "-stage needs the number of a stage",
         false},
        {{"-frames", "1", "--fullscreen"}, 1, "", "VelmoPlayer: unknown switch '--fullscreen'", false},
        {{"-frames", "0"}, 1, "", "-frames needs a whole number", false},
        {{"-frames", "1", "-png", "/nonexistent-velmo-folder/frame.png"},
         1,
         "",
         "-png: the folder /nonexistent-velmo-folder does not exist",
         false},
        // A folder that exists but takes no new file, even from root (sysfs).
        {{"-frames", "1", "-png", "/sys/velmo-frame.png"},
         1,
         "",
         "VelmoPlayer: -png: cannot write /sys/velmo-frame.png: ",
         false},
        // Single-dash arguments the player does not know are left to scripts.
        {{"-frames", "2", "-levelSelect", "3"}, 0, kTerminated, "", true},
        {{"-h"}, 0, "-replay PATH", "", false},
        {{"-frames", "1", "-replay", "/nonexistent-velmo-folder/session.replay"},
         1,
         "",
         "VelmoPlayer: -replay: cannot open the replay file /nonexistent-velmo-folder/session.replay",
         false},
        {{"-frames", "1", "-replay", BadReplayFile()},
         1,
         "",
         "session.replay, line 2: finger 3 is not down",
         false},
        // A replay drives the whole session headless.
        {{"-frames", "4", "-replay", GoodReplayFile()}, 0, kTerminated, "", true},
        {{"-h"}, 0, "-scene NAME", "", false},
        {{"-frames", "1", "-scene"}, 1, "", "VelmoPlayer: -scene needs the name of a scene", false},
        // A name the build settings do not list is refused, once they are read,
        // with the names they hold.
        {{"-frames", "2", "-scene", "Nowhere"},
         1,
         "",
         "VelmoPlayer: -scene Nowhere: the build settings hold no scene of that name; they hold Logo, ",
         true},
        {{"-frames", "2", "-scene", "sample"}, 0, kTerminated, "", true},
        // A switch one letter off is a typo, not an argument for scripts
        // (which would leave "-frame 5" running until interrupted).
        {{"-frame", "5", "-frames", "2"},
         1,
         "",
         "VelmoPlayer: unknown switch '-frame': did you mean '-frames'?",
         false},
        {{"-frames", "1", "-sene", "Sample"}, 1, "", "unknown switch '-sene': did you mean '-scene'?", false},
        {{"-frames", "1", "-Windows"}, 1, "", "did you mean '-window'?", false},
        {{"-frames", "1", "-render-threads"}, 1, "", "did you mean '-render-thread'?", false},
        {{"-frames", "1", "-contentserver", "http://127.0.0.1:1/"},
         1,
         "",
         "did you mean '-content-server'?",
         false},
        {{"-frames", "1", "-stages", "2"}, 1, "", "did you mean '-stage'?", false},
        // Two letters off, a value, and short arguments near "-h" stay for scripts.
        {{"-frames", "2", "-frams2", "-x", "-seed", "3"}, 0, kTerminated, "", true},
        {{"-h"}, 0, "-content-server URL", "", false},
        {{"--help"}, 0, "-stage N", "", false},
        // A screen size the player cannot open, and each switch that
        // needs a value given none, or one it cannot use: each says what
        // is wrong before anything starts.
        {{"-frames", "1", "-screen", "0x0"},
         1,
         "",
         "VelmoPlayer: -screen needs the screen's width and height in points, each 1 to ",
         false},
        {{"-frames", "1", "-screen", "1024"}, 1, "", "as WxH (such as 1024x768), got '1024'", false},
        {{"-frames", "1", "-screen", "99999x768"}, 1, "", "got '99999x768'", false},
        {{"-frames", "1", "-screen"}, 1, "", "-screen needs the screen's width and height", false},
        {{"-frames", "1", "-png"}, 1, "", "VelmoPlayer: -png needs the path of the file to write", false},
        {{"-frames", "1", "-png", "/tmp"}, 1, "", "VelmoPlayer: -png: /tmp is a folder, not a file", false},
        {{"-frames", "1", "-wav"}, 1, "", "VelmoPlayer: -wav needs the path of the file to write", false},
        {{"-frames", "1", "-wav", "/nonexistent-velmo-folder/sound.wav"},
         1,
         "",
         "-wav: the folder /nonexistent-velmo-folder does not exist",
         false},
        {{"-frames", "1", "-wav", "/tmp"}, 1, "", "VelmoPlayer: -wav: /tmp is a folder, not a file", false},
        {{"-frames", "1", "-wav", "/sys/velmo-sound.wav"},
         1,
         "",
         "-wav: cannot write /sys/velmo-sound.wav: ",
         false},
        {{"-frames", "1", "-camera"}, 1, "", "VelmoPlayer: -camera needs the name of the camera", false},
        {{"-frames", "1", "-replay"}, 1, "", "VelmoPlayer: -replay needs the path of a replay file", false},
        {{"-frames", "1", "-services-config"},
         1,
         "",
         "VelmoPlayer: -services-config needs the path of a JSON file",
         false},
        {{"-frames", "1", "-services-config", "/nonexistent-velmo-folder/services.json"},
         1,
         "",
         "VelmoPlayer: -services-config: ",
         false},
        {{"-frames", "1", "-services-log"},
         1,
         "",
         "VelmoPlayer: -services-log needs the path of the file to write",
         false},
        {{"-frames", "1", "-services-log", "/sys/velmo-calls.log"},
         1,
         "",
         "VelmoPlayer: -services-log: cannot write /sys/velmo-calls.log: ",
         false},
        {{"-frames", "5", "-draw-frames", "2,x"},
         1,
         "",
         "-draw-frames needs frame numbers of at least 1, separated by commas, got '2,x'",
         false},
        {{"-draw-frames", "2", "-png", "/tmp/velmo-draw-frames.png"},
         1,
         "",
         "-draw-frames with -png needs -frames N, so that the frame written is drawn",
         false},
        {{"-frames", "1", "-metal-stand-in", "-png", "/tmp/velmo-metal.png"},
         1,
         "",
         "-png cannot be combined with -metal-stand-in",
         false},
    };
    for (const Case& c : cases)
    {
        std::string line;
        for (const std::string& a : c.arguments)
            line += a + " ";
        SCOPED_TRACE(line);
        const PlayerRun run = RunPlayer(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find(kStarted) != std::string::npos, c.starts) << run.out;
    }
}

TEST(PlayerProcessTest, AWindowWithoutADisplayFailsInsteadOfRunningUnseen)
{
    const PlayerRun run = RunPlayer({"-window", "-frames", "1"}, true);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no display to show a window on"), std::string::npos) << run.err;
    // Said once, by the player, before any driver complains on its own.
    EXPECT_EQ(run.err.find("XDG_RUNTIME_DIR"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find(kStarted), std::string::npos) << run.out;
}

TEST(PlayerProcessTest, FramesWithPngWritesTheLastFrame)
{
    const std::string folder = TemporaryFolder();
    ASSERT_FALSE(folder.empty());
    const std::string png = folder + "/frame.png";
    const PlayerRun run = RunPlayer({"-scene", "Sample", "-frames", "2", "-png", png});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(IsPng(png));
    // The OpenGL ES 3.0 device rendered it, and its read-back is the frame:
    // the sample level's clear colour above its sprites, right side up, as
    // the camera's vignetting and tonemapping leave it.
    EXPECT_NE((run.out + run.err).find("Creating OpenGL ES 3.0 graphics device"), std::string::npos);
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadPNGForTest(png, pixels, width, height));
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    const size_t top = (size_t(height / 20) * size_t(width) + size_t(width / 2)) * 4;
    EXPECT_NEAR(pixels[top + 0], 17, 2);
    EXPECT_NEAR(pixels[top + 1], 37, 2);
    EXPECT_NEAR(pixels[top + 2], 46, 2);
    std::remove(png.c_str());
    rmdir(folder.c_str());
}

TEST(PlayerProcessTest, AnInterruptAtAnyMomentShutsDownCleanlyAndExitsWithTheSignalStatus)
{
    // The moments are texts on standard output: the shell's first line break
    // comes before the host, the engine or the run loop exist.
    const char* const moments[] = {"\n", "Initialize engine version", kStarted,
                                   "-> applicationDidBecomeActive()"};
    for (const char* moment : moments)
        for (int signal : {SIGINT, SIGTERM})
        {
            SCOPED_TRACE(std::string(moment) + " " + std::to_string(signal));
            const PlayerRun run = RunPlayer({}, false, moment, signal);
            EXPECT_EQ(run.status, 128 + signal) << run.out << run.err;
            EXPECT_NE(run.out.find(kTerminated), std::string::npos)
                << "shut down through the shell: " << run.out;
        }
}

TEST(PlayerProcessTest, QuitFromTheKeyboardIsNotIgnored)
{
    // The frame limit only ends a run that ignored the signal.
    const PlayerRun run = RunPlayer({"-frames", "300"}, VELMO_PLAYER_PATH, false,
                                    "-> applicationDidBecomeActive()", SIGQUIT, true);
    EXPECT_EQ(run.status, 1000 + SIGQUIT) << run.out << run.err;
}

// The column spans (first, last) holding text pixels (light grey or
// brighter) in the band of rows [top, bottom) and columns [left, right).
std::vector<std::pair<int, int>> InkedColumnSpans(const std::vector<uint8_t>& pixels, int width, int top,
                                                  int bottom, int left, int right, int& inked)
{
    std::vector<std::pair<int, int>> spans;
    inked = 0;
    for (int x = left; x < right; ++x)
    {
        bool column = false;
        for (int y = top; y < bottom; ++y)
        {
            const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            if (std::min({p[0], p[1], p[2]}) > 140)
            {
                column = true;
                ++inked;
            }
        }
        if (!column)
            continue;
        if (!spans.empty() && spans.back().second == x - 1)
            spans.back().second = x;
        else
            spans.push_back({x, x});
    }
    return spans;
}

// A first launch in Korean and in Japanese, as the device's language gives
// it: the story's first caption (Korean syllables the CJK font lacks) and
// the map's episode banner ("Episode 1": a CJK word, then a digit only the
// Latin font has) are drawn, not left blank.
TEST(PlayerProcessTest, KoreanAndJapaneseTextsDrawTheirGlyphsAndTheirDigits)
{
    const char* const kTitleTap = "230 down 0 333 302\n231 up 0 333 302\n";
    std::string toMap = kTitleTap;
    for (int frame : {480, 540, 600, 660})
        for (const char* phase : {" down", " up"})
            toMap += std::to_string(phase[1] == 'd' ? frame : frame + 1) + phase + " 0 597 340\n";
    struct Case
    {
        const char* locale;
        const char* language;
        bool banner;       // the map's banner, else the story's caption
        const char* table; // the text table the game reads
    };
    // The last: a German device whose language list puts Japanese first.
    const Case cases[] = {{"ko_KR.UTF-8", "ko", false, "LocalText_Kor"},
                          {"ko_KR.UTF-8", "ko", true, "LocalText_Kor"},
                          {"ja_JP.UTF-8", "ja", true, "LocalText_Jap"},
                          {"de_DE.UTF-8", "ja_JP:de", true, "LocalText_Jap"}};
    const std::string folder = TemporaryFolder();
    ASSERT_FALSE(folder.empty());
    int run = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.language) + (c.banner ? " banner" : " caption"));
        const std::string home = folder + "/home" + std::to_string(++run);
        ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
        const std::string replay =
            ReplayFile(c.banner ? "to-map.replay" : "to-story.replay", c.banner ? toMap.c_str() : kTitleTap);
        const std::string png = folder + "/frame" + std::to_string(run) + ".png";
        // Only the last frame, the one the check reads, is rasterized.
        const char* const frames = c.banner ? "800" : "420";
        const PlayerRun player =
            RunPlayer({"-replay", replay, "-frames", frames, "-draw-frames", frames, "-png", png, "-verbose"},
                      VELMO_PLAYER_PATH, true, nullptr, 0, false,
                      {{"HOME", home},
                       {"XDG_DATA_HOME", home + "/.local/share"},
                       {"LANG", c.locale},
                       {"LC_ALL", c.locale},
                       {"LANGUAGE", c.language}});
        ASSERT_EQ(player.status, 0) << player.out << player.err;
        EXPECT_NE((player.out + player.err).find(c.table), std::string::npos) << c.table;
        EXPECT_EQ((player.out + player.err).find("LocalText_Ger"), std::string::npos);
        std::vector<uint8_t> pixels;
        int width = 0, height = 0;
        ASSERT_TRUE(ReadPNGForTest(png, pixels, width, height));
        ASSERT_EQ(width, 1334);
        ASSERT_EQ(height, 750);
        int inked = 0;
        if (!c.banner)
        {
            // The caption under the picture.
            InkedColumnSpans(pixels, width, 600, 655, 300, 1034, inked);
            EXPECT_GT(inked, 1000);
            continue;
        }
        // The banner's first line, left of stage 4's marker: the word's
        // glyphs, then, past a space, the narrow "1".
        const auto spans = InkedColumnSpans(pixels, width, 28, 72, 290, 585, inked);
        if (spans.size() < 5)
        {
            ADD_FAILURE() << "the banner's word is not drawn: " << spans.size() << " glyph columns";
            continue;
        }
        const auto& last = spans.back();
        const auto& before = spans[spans.size() - 2];
        EXPECT_LE(last.second - last.first + 1, 10) << "the last glyph is no digit";
        EXPECT_GE(last.first - before.second, 10) << "no space before the digit";
    }
    std::filesystem::remove_all(folder);
}
} // namespace

namespace
{
// A bundle folder of its own holding the built player (hard-linked, as the
// player finds its data beside its own executable) and a "Data" folder.
class PlayerBundle
{
public:
    PlayerBundle() : m_Folder(TemporaryFolder())
    {
        if (m_Folder.empty())
            return;
        m_Player = m_Folder + "/VelmoPlayer";
        mkdir((m_Folder + "/Data").c_str(), 0755);
        if (link(VELMO_PLAYER_PATH, m_Player.c_str()) != 0)
            m_Player.clear();
    }
    ~PlayerBundle() { std::filesystem::remove_all(m_Folder); }

    bool Ready() const { return !m_Player.empty(); }
    // The build's data folder file of that name, whole or cut to its first bytes.
    bool CopyBuiltData(const char* name, long keepBytes = -1)
    {
        const std::string built = std::filesystem::path(VELMO_PLAYER_PATH).parent_path() / "Data" / name;
        std::ifstream in(built, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof())
            return false;
        if (keepBytes >= 0)
            bytes.resize(static_cast<size_t>(keepBytes));
        std::ofstream out(m_Folder + "/Data/" + name, std::ios::binary);
        out << bytes;
        return out.good();
    }
    PlayerRun Run(const std::vector<std::string>& arguments) const { return RunPlayer(arguments, m_Player); }

private:
    std::string m_Folder;
    std::string m_Player;
};

TEST(PlayerProcessTest, ThePlayerStartsFromTheDataTheBuildWroteAndNeedsIt)
{
    struct Case
    {
        const char* name;
        long mainDataBytes; // -2: no mainData; -1: the whole file
        int status;
        const char* out; // expected in standard output
        // Expected in standard error, where what stops the start goes (so
        // a run with its output sent elsewhere still says why it stopped).
        const char* err;
    };
    const Case cases[] = {
        {"the written data", -1, 0, "Initialize engine version: 1.0.0\n", ""},
        {"no mainData", -2, 1, "", "No mainData file was found, quitting player!\n"},
        {"a cut mainData", 40, 1, "",
         "PlayerInitEngineNoGraphics settings: Could..... not preload global game manager #0   i=0\n"},
        {"a cut mainData, said at the end", 40, 1, "", "engine initialization failed: the data folder "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayerBundle bundle;
        ASSERT_TRUE(bundle.Ready());
        ASSERT_TRUE(bundle.CopyBuiltData("sharedassets0.assets"));
        if (c.mainDataBytes != -2)
        {
            ASSERT_TRUE(bundle.CopyBuiltData("mainData", c.mainDataBytes));
        }
        const PlayerRun run = bundle.Run({"-frames", "3"});
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        if (c.status != 0)
        {
            EXPECT_EQ(run.out.find(c.err), std::string::npos) << "said once, on standard error";
        }
        EXPECT_EQ(run.out.find("creating from code"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find(kTerminated) != std::string::npos, c.status == 0) << run.out;
    }
}
} // namespace

// A replay file damaged or mistyped, each way its lines can go wrong: the
// player refuses it before it starts, naming the file, the line and what is
// wrong there. A replay of every well-formed kind of line (Windows line
// ends, comments, a '#' and escapes inside a typed text, letters of two,
// three and four bytes) drives a run to its end.
TEST(PlayerProcessTest, ADamagedReplayIsRefusedNamingItsFileLineAndFault)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* err; // after "<path>, "
    };
    const std::string longText = "1 text \"" + std::string(1100, 'a') + "\"\n";
    const Case cases[] = {
        {"frame-zero", "0 down 0 1 1\n", "line 1: the frame must be a whole number from 1 to 1000000000"},
        {"frame-word", "# a comment\nsoon down 0 1 1\n", "line 2: the frame must be a whole number"},
        {"frame-back", "5 down 0 1 1\n3 up 0 1 1\n", "line 2: frame 3 comes after frame 5"},
        {"no-action", "1\n", "line 1: an event needs an action after the frame"},
        {"finger-fields", "1 down 0 1\n", "line 1: 'down' needs a finger, x and y"},
        {"finger-range", "1 down 128 1 1\n", "line 1: the finger must be a whole number from 0 to 127"},
        {"finger-point", "1 down 0 x 1\n", "line 1: x and y must be numbers of points"},
        {"finger-far", "1 down 0 1 2e6\n", "line 1: x and y must be numbers of points"},
        {"finger-twice", "1 down 0 1 1\r\n2 down 0 1 1\r\n", "line 2: finger 0 is already down"},
        {"finger-lifted", "1 move 0 1 1\n", "line 1: finger 0 is not down"},
        {"cancel-lifted", "1 cancel 2 1 1\n", "line 1: finger 2 is not down"},
        {"button-fields", "1 button 1 4\n", "line 1: 'button' needs a joystick, an index and a value"},
        {"joystick-range", "1 button 12 4 down\n",
         "line 1: the joystick must be a whole number from 1 to 11"},
        {"button-index", "1 button 1 2 down\n", "line 1: a gamepad has buttons 0 (pause) and 4 to 15"},
        {"button-state", "1 button 1 4 held\n", "line 1: a button is 'down' or 'up'"},
        {"axis-index", "1 axis 1 4 0\n", "line 1: a gamepad has axes 0 to 3"},
        {"axis-value", "1 axis 1 0 1.5\n", "line 1: an axis value is a number from -1 to 1"},
        {"mouse-move", "1 mouse move 1 inf\n", "line 1: x and y must be numbers of points"},
        {"mouse-fields", "1 mouse 0 down 1\n", "line 1: 'mouse' needs a button, 'down' or 'up', x and y"},
        {"mouse-button", "1 mouse 3 down 1 1\n", "line 1: a mouse button is 0, 1 or 2"},
        {"mouse-state", "1 mouse 0 held 1 1\n", "line 1: a mouse button is 'down' or 'up'"},
        {"mouse-point", "1 mouse 0 down 1 y\n", "line 1: x and y must be numbers of points"},
        {"mouse-lifted", "1 mouse 1 up 1 1\n", "line 1: mouse button 1 is not down"},
        {"mouse-twice", "1 mouse 2 down 1 1\n2 mouse 2 down 1 1\n", "line 2: mouse button 2 is already down"},
        {"wheel-fields", "1 wheel 1\n", "line 1: 'wheel' needs dx and dy"},
        {"wheel-far", "1 wheel 0 20000\n",
         "line 1: dx and dy must be numbers of wheel steps from -10000 to 10000"},
        {"text-long", longText, "line 1: a text line is at most 1024 bytes"},
        {"text-unquoted", "1 text hello\n", "line 1: 'text' needs a quoted text"},
        {"text-open", "1 text \"hello\n", "line 1: the text has no closing quote"},
        {"text-escape", "1 text \"a\\nb\"\n", "line 1: only \\\" and \\\\ may follow a backslash in a text"},
        {"text-after", "1 text \"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xAE\" then\n",
         "line 1: nothing may follow the text's closing quote"},
        {"text-empty", "1 text \"\"\n", "line 1: a text line types at least one character"},
        {"utf8-continuation", "1 text \"\xC3(\"\n", "line 1: the text is not UTF-8"},
        {"utf8-cut", "1 text \"\xE6\x97", "line 1: the text is not UTF-8"},
        {"utf8-overlong", "1 text \"\xC0\xAF\"\n", "line 1: the text is not UTF-8"},
        {"utf8-surrogate", "1 text \"\xED\xA0\x80\"\n", "line 1: the text is not UTF-8"},
        {"utf8-beyond", "1 text \"\xF4\x90\x80\x80\"\n", "line 1: the text is not UTF-8"},
        {"utf8-lead", "1 text \"\xFF\"\n", "line 1: the text is not UTF-8"},
        {"key-fields", "1 key\n", "line 1: 'key' needs a key name or code, then 'down', 'up' or nothing"},
        {"key-state", "1 key a held\n", "line 1: a key is 'down' or 'up'"},
        {"key-name", "1 key nosuchkey down\n", "line 1: no key is named 'nosuchkey'"},
        {"action", "1 jump 0 1 1\n", "line 1: unknown action 'jump'"},
        {"control", std::string("1 down 0 1 1\n2 up 0 1 1\x01\n"),
         "line 2: control characters are not allowed"},
        {"nul", std::string("1 down 0 1 1\0\n", 14), "line 1: control characters are not allowed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = ReplayFile((std::string(c.name) + ".replay").c_str(), "");
        {
            std::ofstream out(path, std::ios::binary);
            out << c.text;
        }
        const PlayerRun run = RunPlayer({"-frames", "1", "-replay", path});
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_NE(run.err.find("VelmoPlayer: -replay: " + path + ", " + c.err), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find(kStarted), std::string::npos) << run.out;
    }

    // The file itself: past 16 MiB, a folder.
    const std::string folder = TemporaryFolder();
    ASSERT_FALSE(folder.empty());
    const std::string huge = folder + "/huge.replay";
    {
        std::ofstream out(huge, std::ios::binary);
        const std::string line = "# " + std::string(1022, '-') + "\n";
        for (int i = 0; i <= 16 * 1024; ++i)
            out << line;
    }
    const struct
    {
        std::string path;
        std::string err;
    } files[] = {{huge, "VelmoPlayer: -replay: the replay file " + huge + " is larger than 16 MiB"},
                 {folder, "VelmoPlayer: -replay: cannot read the replay file " + folder}};
    for (const auto& f : files)
    {
        SCOPED_TRACE(f.path);
        const PlayerRun run = RunPlayer({"-frames", "1", "-replay", f.path});
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_NE(run.err.find(f.err), std::string::npos) << run.err;
    }
    std::remove(huge.c_str());
    rmdir(folder.c_str());

    const std::string good =
        ReplayFile("every-kind.replay", "# the whole replay\r\n"
                                        "1 down 0 10 10 # a finger\r\n"
                                        "2 move 0 12.5 -1e1\r\n"
                                        "3 cancel 0 12 10\r\n"
                                        "4 mouse 0 down 5 5\r\n"
                                        "5 mouse move 6 6\r\n"
                                        "6 mouse 0 up 6 6\r\n"
                                        "7 wheel 0 -1\r\n"
                                        "8 axis 1 0 -0.5\r\n"
                                        "9 button 1 0 down\r\n"
                                        "10 button 1 0 up\r\n"
                                        "11 text \"# \\\"Zo\xC3\xAB\\\\\xE6\x97\xA5\xF0\x9F\x8E\xAE\"\t\r\n"
                                        "12 key backspace\r\n"
                                        "13 key a down\r\n"
                                        "14 key a up\r\n");
    const PlayerRun run = RunPlayer({"-frames", "16", "-replay", good});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find(kTerminated), std::string::npos) << run.out;
}
