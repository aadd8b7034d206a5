// The built player on the sample's data folder as a user meets it: a default
// run keeps the console short, and a data file that is missing, cut or
// damaged is named with the reason it was refused, once, while the player
// runs on and exits as before.
#include "Tests/Classes/PlayerFrameRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// Runs the player with its standard output and error in one regular file:
// a file gets the console text alone (on a terminal or a pipe the shell also
// copies it to the platform log on standard error), so every message shows
// as often as the engine logged it. Returns the exit code, -1 when the
// player did not exit normally.
int RunPlayerIntoFile(const std::string& player, const std::vector<std::string>& arguments,
                      const std::string& outputFile, std::string& output)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            _exit(126);
        dup2(fd, 1);
        dup2(fd, 2);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(player.c_str()));
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(player.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(outputFile, std::ios::binary);
    output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

size_t CountOccurrences(const std::string& text, const std::string& needle)
{
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        count++;
    return count;
}

// The lines of the console but for the continued lines of the GL extension
// list (two spaces, then names), which the driver decides.
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("  GL_", 0) != 0)
            lines.push_back(line);
    return lines;
}

// The lines before the first frame: with one frame, resigning is the first
// thing after it.
std::vector<std::string> LinesBeforeTheFirstFrame(const std::string& output)
{
    return LinesOf(output.substr(0, output.find("-> applicationWillResignActive()")));
}

// What a default run's console must not hold: a line longer than a console
// shows, or a warning of the player's own content.
void ExpectAQuietConsole(const std::string& output)
{
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
    {
        EXPECT_LE(line.size(), 200u) << line;
        EXPECT_EQ(line.find("compressed texture format not supported"), std::string::npos) << line;
    }
    EXPECT_EQ(output.find("could not be played because it couldn't be found"), std::string::npos) << output;
    EXPECT_EQ(output.find("Parent of RectTransform"), std::string::npos) << output;
}

TEST(PlayerDataFolderTest, ADefaultRunPrintsAShortConsoleBeforeItsFirstFrame)
{
    PlayerFolder folder("velmo-console", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    // The game's own start, standard output and error on one pipe as a
    // terminal shows both: every line once, the scripts' information left
    // to -verbose.
    std::string output;
    ASSERT_EQ(RunPlayerProcess(folder.DataFolder() + "/../VelmoPlayer", {"-frames", "1"}, output), 0)
        << output;
    ASSERT_NE(output.find("-> applicationWillResignActive()"), std::string::npos) << output;
    EXPECT_LE(LinesBeforeTheFirstFrame(output).size(), 25u) << output;
    EXPECT_EQ(CountOccurrences(output, "GL_KHR_debug"), 1u) << output;
    EXPECT_EQ(output.find("Try !!!"), std::string::npos) << output;
    EXPECT_EQ(output.find("Exception"), std::string::npos) << output;
    ExpectAQuietConsole(output);
    // The player's own pictures are stored in a format the device takes.
    EXPECT_EQ(output.find("no native support for texture format"), std::string::npos) << output;

    // With -verbose the scripts' Debug.Log lines come back, each naming the
    // script's class and method that logged it.
    std::string verbose;
    ASSERT_EQ(
        RunPlayerProcess(folder.DataFolder() + "/../VelmoPlayer", {"-frames", "1", "-verbose"}, verbose), 0)
        << verbose;
    EXPECT_NE(verbose.find("DataIOManager.LoadForBaseMulti : ArtData : Try !!!"), std::string::npos)
        << verbose;
    EXPECT_NE(verbose.find("(Filename: PlayMovie:PlayLogo() Line: 0)"), std::string::npos) << verbose;
    EXPECT_EQ(verbose.find("(Filename:  Line: 0)"), std::string::npos) << verbose;
}

TEST(PlayerDataFolderTest, TheScriptsInformationStaysOffTheConsoleAfterTheFirstFrameToo)
{
    PlayerFolder folder("velmo-console", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    // The title's frames and its sign-in: nothing printed per frame. Every
    // frame makes its graphics calls; only the last is rasterized.
    std::string output;
    ASSERT_EQ(RunPlayerProcess(folder.DataFolder() + "/../VelmoPlayer",
                               {"-frames", "300", "-draw-frames", "300"}, output),
              0)
        << output;
    EXPECT_LE(LinesOf(output).size(), 40u) << output;
    ExpectAQuietConsole(output);
    EXPECT_EQ(output.find("Login Failed"), std::string::npos) << output;
}

TEST(PlayerDataFolderTest, AMissingOrDamagedDataFileIsNamedWithItsReasonOnce)
{
    enum Damage
    {
        kRemove,
        kText,    // replaced by a line of text
        kHalf,    // cut to half its length
        kTenBytes // cut to 10 bytes
    };
    struct Case
    {
        const char* file;
        Damage damage;
        bool loadSecondLevel; // tap the button twice: the sample loads level 1
        const char* reason;   // after "Failed to read file '<data folder>/<file>': "
    };
    const Case cases[] = {
        {"sharedassets5.assets", kRemove, false, "the file is missing."},
        {"sharedassets5.assets", kText, false, "its serialized file version"},
        {"sharedassets5.assets", kHalf, false, "bad header field: the file size is"},
        {"velmo default resources", kRemove, false, "the file is missing."},
        {"velmo default resources", kTenBytes, false, "it is too short: 10 bytes"},
        {"level0.level", kText, true, "its serialized file version"},
        {"sharedassets1.assets", kRemove, true, "the file is missing."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.damage));
        PlayerFolder folder("velmo-damaged", VELMO_PLAYER_PATH);
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
        const std::string path = folder.DataFolder() + "/" + c.file;
        if (c.damage == kRemove)
        {
            ASSERT_TRUE(std::filesystem::remove(path));
        }
        else if (c.damage == kText)
        {
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                << "This is not a data file, only a line of text.\n";
        }
        else
        {
            const uintmax_t size = std::filesystem::file_size(path);
            std::filesystem::resize_file(path, c.damage == kHalf ? size / 2 : 10);
        }
        std::vector<std::string> arguments = {"-scene", "Sample", "-frames", "3"};
        if (c.loadSecondLevel)
        {
            const std::string replay = folder.DataFolder() + "/../taps.replay";
            std::ofstream(replay) << "5 down 0 333 310\n5 up 0 333 310\n10 down 0 333 310\n10 up 0 333 310\n";
            arguments = {"-scene", "Sample", "-frames", "30", "-replay", replay};
        }
        std::string output;
        const int exitCode = RunPlayerIntoFile(folder.DataFolder() + "/../VelmoPlayer", arguments,
                                               folder.DataFolder() + "/../out.txt", output);
        // The player runs on without the file and exits as it always did.
        EXPECT_EQ(exitCode, 0) << output;
        const std::string named = "Failed to read file '" + path + "': ";
        EXPECT_EQ(CountOccurrences(output, named), 1u) << output;
        EXPECT_NE(output.find(named + c.reason), std::string::npos) << output;
    }
}

TEST(PlayerDataFolderTest, ALevelInTheBuildSettingsWhoseFileIsMissingIsNotBlamedOnTheBuildSettings)
{
    PlayerFolder folder("velmo-nolevel", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const std::string level = folder.DataFolder() + "/level0.level";
    ASSERT_TRUE(std::filesystem::remove(level));
    const std::string replay = folder.DataFolder() + "/../taps.replay";
    std::ofstream(replay) << "5 down 0 333 310\n5 up 0 333 310\n10 down 0 333 310\n10 up 0 333 310\n";
    std::string output;
    EXPECT_EQ(RunPlayerIntoFile(folder.DataFolder() + "/../VelmoPlayer",
                                {"-scene", "Sample", "-frames", "30", "-replay", replay},
                                folder.DataFolder() + "/../out.txt", output),
              0)
        << output;
    EXPECT_EQ(CountOccurrences(output, "(1) couldn't be loaded: it is in the build settings, but its file '" +
                                           level + "' is missing."),
              1u)
        << output;
    EXPECT_EQ(output.find("has not been added to the build settings"), std::string::npos) << output;
}
} // namespace
