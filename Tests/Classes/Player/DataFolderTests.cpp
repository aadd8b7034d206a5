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

// The damages of a shipped data file, in its header (big-endian words:
// metadata size, file size, version, data offset, then the endianness byte)
// and its metadata (after the header: the engine version text, then
// little-endian words: the build target, the type tree count, whether
// identifiers are long, the object count, the object table).
struct DataFileLayout
{
    uint32_t fileSize = 0;
    size_t buildTarget = 0, typeTrees = 0, objectCount = 0, firstEntry = 0, entrySize = 20;
};

DataFileLayout LayoutOfDataFile(const std::string& bytes)
{
    auto word = [&](size_t at, bool big)
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(uint8_t(bytes[at + i])) << (big ? 24 - 8 * i : 8 * i);
        return value;
    };
    DataFileLayout layout;
    layout.fileSize = word(4, true);
    layout.buildTarget = bytes.find('\0', 20) + 1;
    layout.typeTrees = layout.buildTarget + 4;
    layout.objectCount = layout.buildTarget + 12;
    layout.firstEntry = layout.objectCount + 4;
    layout.entrySize = word(layout.buildTarget + 8, false) != 0 ? 24 : 20;
    return layout;
}

uint32_t LittleEndianWord(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(uint8_t(bytes[at + i])) << 8 * i;
    return value;
}

void PutWord(std::string& bytes, size_t at, uint32_t value, bool big)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (big ? 24 - 8 * i : 8 * i));
}

struct DataDamage
{
    const char* name;
    // The game's own start reads "resources.assets", the sample its shared
    // assets' resource images, the bundle sample the others.
    const char* file;
    void (*damage)(std::string& bytes, const DataFileLayout& layout);
    // In the console.
    const char* said;
    enum
    {
        refused, // and "Failed to read file '<path>'"
        named,   // and the file's path, quoted
        loaded   // a warning only: the file is read
    } outcome;
};

// The first entry's byte size, from the entry's end: size, type, class and
// destroyed fields.
size_t FirstObjectSizeAt(const DataFileLayout& l)
{
    return l.firstEntry + l.entrySize - 12;
}

// Where the data of the file's first object of that class starts: an entry
// of the table ends with its start, size, type, class and destroyed fields;
// the start counts from the data offset (the header's fourth word).
size_t ObjectOfClassAt(const std::string& bytes, const DataFileLayout& l, int classID)
{
    const uint32_t count = LittleEndianWord(bytes, l.objectCount);
    for (uint32_t i = 0; i < count; ++i)
    {
        const size_t end = l.firstEntry + (i + 1) * l.entrySize;
        if ((uint8_t(bytes[end - 4]) | uint8_t(bytes[end - 3]) << 8) == classID)
        {
            uint32_t offset = 0;
            for (int b = 0; b < 4; ++b)
                offset = offset << 8 | uint8_t(bytes[12 + b]);
            return offset + LittleEndianWord(bytes, end - 16);
        }
    }
    return std::string::npos;
}

const DataDamage kDataDamages[] = {
    {"LevelEmpty", "level23.level", [](std::string& b, const DataFileLayout&) { b.clear(); },
     "it is too short: 0 bytes", DataDamage::refused},
    {"LevelHeaderOnly", "level23.level", [](std::string& b, const DataFileLayout&) { b.resize(20); },
     "but only 20 are there", DataDamage::refused},
    {"LevelCutInHalf", "level23.level", [](std::string& b, const DataFileLayout&) { b.resize(b.size() / 2); },
     "bad header field: the file size is", DataDamage::refused},
    {"SharedAssetsEmpty", "sharedassets24.assets", [](std::string& b, const DataFileLayout&) { b.clear(); },
     "it is too short: 0 bytes", DataDamage::refused},
    {"SharedAssetsHeaderOnly", "sharedassets24.assets",
     [](std::string& b, const DataFileLayout&) { b.resize(20); }, "but only 20 are there",
     DataDamage::refused},
    {"SharedAssetsCutInHalf", "sharedassets24.assets",
     [](std::string& b, const DataFileLayout&) { b.resize(b.size() / 2); },
     "bad header field: the file size is", DataDamage::refused},
    {"ResourcesHeaderOnly", "resources.assets", [](std::string& b, const DataFileLayout&) { b.resize(20); },
     "but only 20 are there", DataDamage::refused},
    {"ResourcesEmpty", "resources.assets", [](std::string& b, const DataFileLayout&) { b.clear(); },
     "it is too short: 0 bytes", DataDamage::refused},
    {"ResourcesCutInHalf", "resources.assets",
     [](std::string& b, const DataFileLayout&) { b.resize(b.size() / 2); },
     "bad header field: the file size is", DataDamage::refused},
    {"BuiltinResourcesEmpty", "velmo default resources",
     [](std::string& b, const DataFileLayout&) { b.clear(); }, "it is too short: 0 bytes",
     DataDamage::refused},
    {"BuiltinResourcesCutInHalf", "velmo default resources",
     [](std::string& b, const DataFileLayout&) { b.resize(b.size() / 2); },
     "bad header field: the file size is", DataDamage::refused},
    {"BuiltinResourcesHeaderOnly", "velmo default resources",
     [](std::string& b, const DataFileLayout&) { b.resize(20); }, "but only 20 are there",
     DataDamage::refused},
    {"VersionOne", "sharedassets24.assets",
     [](std::string& b, const DataFileLayout&) { PutWord(b, 8, 1, true); },
     "its serialized file version 1 is not supported", DataDamage::refused},
    {"VersionTen", "sharedassets24.assets",
     [](std::string& b, const DataFileLayout&) { PutWord(b, 8, 10, true); },
     "its serialized file version 10 is not supported", DataDamage::refused},
    {"MetadataSizeAllOnes", "sharedassets24.assets",
     [](std::string& b, const DataFileLayout&) { PutWord(b, 0, 0xFFFFFFFFu, true); },
     "bad header field: the metadata size is 0xFFFFFFFF", DataDamage::refused},
    {"MetadataPastTheFile", "sharedassets24.assets",
     [](std::string& b, const DataFileLayout& l) { PutWord(b, 0, l.fileSize, true); },
     "does not fit the file size", DataDamage::refused},
    {"FileSizePastTheEnd", "sharedassets24.assets",
     [](std::string& b, const DataFileLayout& l) { PutWord(b, 4, l.fileSize + 1, true); },
     "bad header field: the file size is", DataDamage::refused},
    {"DataOffsetPastTheEnd", "sharedassets24.assets",
     [](std::string& b, const DataFileLayout& l) { PutWord(b, 12, l.fileSize + 1, true); },
     "bad header field: the data offset", DataDamage::refused},
    {"EndiannessTwo", "sharedassets24.assets", [](std::string& b, const DataFileLayout&) { b[16] = 2; },
     "bad header field: the endianness byte is 2", DataDamage::refused},
    {"OlderLayoutWithoutMetadata", "sharedassets24.assets",
     [](std::string& b, const DataFileLayout&)
     {
         PutWord(b, 8, 8, true);
         PutWord(b, 0, 0, true);
     },
     "the metadata size 0 does not fit", DataDamage::refused},
    {"ByteSwapped", "sharedassets24.assets", [](std::string& b, const DataFileLayout&) { b[16] = 1; },
     "created for another build target", DataDamage::refused},
    {"AnotherBuildTarget", "sharedassets24.assets",
     [](std::string& b, const DataFileLayout& l) { PutWord(b, l.buildTarget, 5, false); },
     "File's Build target is: 5", DataDamage::refused},
    {"AnotherEngineVersion", "sharedassets24.assets",
     [](std::string& b, const DataFileLayout&) { b[20] = b[20] == '0' ? '9' : '0'; },
     "Invalid serialized file version.", DataDamage::refused},
    {"ObjectCountPastTheTable", "sharedassets24.assets",
     [](std::string& b, const DataFileLayout& l) { PutWord(b, l.objectCount, 0x7FFFFFFF, false); },
     "because it is corrupted", DataDamage::refused},
    {"IdentifierListedTwice", "sharedassets24.assets",
     [](std::string& b, const DataFileLayout& l)
     { b.replace(l.firstEntry + l.entrySize, 4, b.substr(l.firstEntry, 4)); },
     "because it is corrupted", DataDamage::refused},
    {"ObjectPastTheDataEnd", "sharedassets24.assets",
     [](std::string& b, const DataFileLayout& l) { PutWord(b, FirstObjectSizeAt(l), l.fileSize, false); },
     "because it is corrupted", DataDamage::refused},
    {"ObjectShorterThanItsRead", "sharedassets24.assets",
     [](std::string& b, const DataFileLayout& l)
     {
         const size_t at = FirstObjectSizeAt(l);
         PutWord(b, at, LittleEndianWord(b, at) / 2, false);
     },
     "is damaged: it ends before the data it lists", DataDamage::named},
    // The resource images beside the sample's shared assets: its textures'
    // pixels and its music's stream, each named with the file it lies in.
    {"TexturePixelsEmpty", "sharedassets5.assets.resG",
     [](std::string& b, const DataFileLayout&) { b.clear(); },
     "sharedassets5.assets' is out of range (offset 0, size 16384, image size 0)", DataDamage::named},
    {"TexturePixelsCutInHalf", "sharedassets5.assets.resG",
     [](std::string& b, const DataFileLayout&) { b.resize(b.size() / 2); },
     "Texture 'Cube Face' has damaged image data", DataDamage::named},
    {"StreamedSoundEmpty", "sharedassets5.assets.resS",
     [](std::string& b, const DataFileLayout&) { b.clear(); },
     "AudioClip 'Music': its streamed data (6982 bytes at 0) is not inside the resource file",
     DataDamage::named},
    {"StreamedSoundCutInHalf", "sharedassets5.assets.resS",
     [](std::string& b, const DataFileLayout&) { b.resize(b.size() / 2); },
     "AudioClip 'Music': its streamed data (6982 bytes at 0) is cut short in the resource file",
     DataDamage::named},
    // The first scene's quality settings (class 47: the current level,
    // then the list of levels) with no levels: read short, then given the
    // default levels.
    {"QualityLevelsEmptied", "mainData",
     [](std::string& b, const DataFileLayout& l)
     {
         const size_t quality = ObjectOfClassAt(b, l, 47);
         if (quality != std::string::npos)
             PutWord(b, quality + 4, 0, false);
     },
     "Mismatched serialization in the builtin class 'QualitySettings'", DataDamage::loaded},
    {"TypeTrees", "sharedassets24.assets",
     [](std::string& b, const DataFileLayout& l) { PutWord(b, l.typeTrees, 1, false); },
     "Serialized file contains typetrees but the target can't use them", DataDamage::loaded},
};

void PrintTo(const DataDamage& damage, std::ostream* out)
{
    *out << damage.name;
}

class PlayerDataFileDamageTest : public testing::TestWithParam<DataDamage>
{
};

// The bundle sample (or the game's own start, or the sample) started on a
// copy of the data with one file damaged: the file is named with what is
// wrong, and the player runs its frames and exits as always.
TEST_P(PlayerDataFileDamageTest, IsNamedWithWhatIsWrongAndThePlayerRunsOn)
{
    const DataDamage& c = GetParam();
    PlayerFolder folder("velmo-damaged-field", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const std::string path = folder.DataFolder() + "/" + c.file;
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Past its header and object table (the bundle sample's shared assets
    // hold one script's asset).
    ASSERT_GT(bytes.size(), 100u);
    c.damage(bytes, LayoutOfDataFile(bytes));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    std::vector<std::string> arguments = {"-frames", "3", "-replay", "/dev/null"};
    const std::string file = c.file;
    if (file.rfind("sharedassets5.assets.res", 0) == 0)
        arguments.insert(arguments.begin(), {"-scene", "Sample"});
    else if (file != "resources.assets")
        arguments.insert(arguments.begin(), {"-scene", "BundleSample"});
    std::string output;
    EXPECT_EQ(RunPlayerIntoFile(folder.DataFolder() + "/../VelmoPlayer", arguments,
                                folder.DataFolder() + "/../out.txt", output),
              0)
        << output;
    EXPECT_NE(output.find(c.said), std::string::npos) << output;
    const bool refused = output.find("Failed to read file '" + path + "'") != std::string::npos;
    EXPECT_EQ(refused, c.outcome == DataDamage::refused) << output;
    // A resource image's pixels are named by the file whose objects they
    // are; the other files by their own path.
    if (c.outcome == DataDamage::named)
        EXPECT_NE(output.find("'" + path.substr(0, path.find(".resG")) + "'"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(EachDamage, PlayerDataFileDamageTest, testing::ValuesIn(kDataDamages),
                         [](const testing::TestParamInfo<DataDamage>& info) { return info.param.name; });

// The first scene's data holds the settings every start needs: damaged, it
// ends the start with an error that names it, before any frame.
TEST(PlayerDataFolderTest, ADamagedFirstSceneDataEndsTheStartNamingTheFile)
{
    const DataDamage cases[] = {
        {"empty", "mainData", [](std::string& b, const DataFileLayout&) { b.clear(); },
         "it is too short: 0 bytes", DataDamage::refused},
        {"cut in half", "mainData", [](std::string& b, const DataFileLayout&) { b.resize(b.size() / 2); },
         "bad header field: the file size is", DataDamage::refused},
        {"another build target", "mainData",
         [](std::string& b, const DataFileLayout& l) { PutWord(b, l.buildTarget, 5, false); },
         "File's Build target is: 5", DataDamage::refused},
    };
    for (const DataDamage& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayerFolder folder("velmo-damaged-main", VELMO_PLAYER_PATH);
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
        const std::string path = folder.DataFolder() + "/mainData";
        std::string bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        c.damage(bytes, LayoutOfDataFile(bytes));
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        std::string output;
        EXPECT_EQ(RunPlayerIntoFile(folder.DataFolder() + "/../VelmoPlayer", {"-frames", "3"},
                                    folder.DataFolder() + "/../out.txt", output),
                  1)
            << output;
        EXPECT_NE(output.find(c.said), std::string::npos) << output;
        EXPECT_NE(output.find("Failed to read file '" + path + "'"), std::string::npos) << output;
        EXPECT_NE(
            output.find("the data folder " + folder.DataFolder() + " does not hold a whole player build"),
            std::string::npos)
            << output;
        EXPECT_EQ(output.find("-> applicationWillResignActive()"), std::string::npos) << output;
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
