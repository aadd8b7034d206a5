// The bundle sample, "BundleSample", through the built player: when it
// starts, Sample.SampleBundleLoader downloads the asset bundle the content
// build wrote beside the player's data ("crate.velmo3d", a compressed
// web-stream archive) by its file URL, takes the prefab "Bundle Crate" out
// of it and places a copy at its spot, where the camera looks: a blue crate
// that the first frame does not have yet. A bundle that is missing or
// damaged (empty, cut short, not an archive at all) is said in the log and
// places nothing, and the player goes on to its last frame. Beside it a
// second loader asks the download cache for "barrel.velmo3d" (version 1):
// the first start fetches it and keeps it in the cache, later starts read
// it back from there, and a damaged cache entry is fetched again. Left of
// the crate a third loader does the same with "lantern.velmo3d", a stored
// ("VelmoRaw") archive, whose files the cache writes as they arrive; a
// fourth takes "Bundle Lamp" out of "lamp.velmo3d" and unloads the bundle
// with everything loaded from it, which takes the lamp and its texture too,
// then unloads the assets nothing uses, which leaves the others standing.
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

// The lines of the loader about one bundle file, without their frames.
std::vector<std::string> LoaderLines(const std::string& output, const std::string& file = "crate.velmo3d")
{
    std::vector<std::string> lines;
    for (const std::string& line : ScriptFrameLines(output))
        if (line.rfind("SampleBundleLoader: ", 0) == 0 && Contains(line, " " + file))
            lines.push_back(line.substr(0, line.find(" at frame ")));
    return lines;
}

// The loaders of these files have said their last word (the copy placed,
// or why not), before the run's last frames when the frame written must
// show it.
bool LoadersDone(const std::string& output, int frames, const std::vector<std::string>& files, bool shown)
{
    for (const std::string& file : files)
    {
        std::string last;
        for (const std::string& line : ScriptFrameLines(output))
            if (line.rfind("SampleBundleLoader: ", 0) == 0 && Contains(line, " " + file))
                last = line;
        const size_t at = last.find(" at frame ");
        if (at == std::string::npos || (shown && std::atoi(last.c_str() + at + 10) > frames - 2))
            return false;
        if (!Contains(last, ": placed ") && !Contains(last, " did not come: ") &&
            !Contains(last, " is not an asset bundle") && !Contains(last, " holds no game object ") &&
            !Contains(last, ": unloaded "))
            return false;
    }
    return true;
}

// The sample run until both loaders are done. The bundles arrive on the
// download threads by the wall clock while the frames run as fast as they
// can, so a busy machine may need more frames: a run that ends first is
// made again with ten times as many, up to 60,000 (a few seconds). A run
// made again must find the state the first left as the first found it, or
// be asked only for the loaders' words (a damaged entry is dropped when its
// loader says so).
PlayerFrame
RunUntilTheLoadersAreDone(const PlayerFolder& folder,
                          const std::vector<std::string>& files = {"crate.velmo3d", "barrel.velmo3d",
                                                                   "lantern.velmo3d", "lamp.velmo3d"},
                          bool shown = true)
{
    PlayerFrame frame;
    for (int frames : {60, 600, 6000, 60000})
    {
        frame = folder.RunForFrameOnTheSteppedClock(
            {"-scene", "BundleSample", "-frames", std::to_string(frames), "-verbose"});
        if (LoadersDone(frame.output, frames, files, shown))
            break;
    }
    return frame;
}

const std::vector<std::string> kBarrelPlaced = {
    "SampleBundleLoader: downloading barrel.velmo3d through the cache, version 1",
    "SampleBundleLoader: barrel.velmo3d came in, its main asset Bundle Barrel",
    "SampleBundleLoader: placed Bundle Barrel(Clone) from barrel.velmo3d",
};

const std::vector<std::string> kLanternPlaced = {
    "SampleBundleLoader: downloading lantern.velmo3d through the cache, version 1",
    "SampleBundleLoader: lantern.velmo3d came in, its main asset Bundle Lantern",
    "SampleBundleLoader: placed Bundle Lantern(Clone) from lantern.velmo3d",
};

// Green on the lantern, left of the crate.
bool ShowsTheLantern(const PlayerFrame& frame)
{
    for (float x : {0.24f, 0.28f})
    {
        const std::vector<int> side = frame.At(x, 0.38f);
        if (side[1] < side[0] + 60 || side[1] < side[2] + 60 || side[1] < 150)
            return false;
    }
    return true;
}

// Orange on the barrel's side, right of the crate.
bool ShowsTheBarrel(const PlayerFrame& frame)
{
    for (float x : {0.71f, 0.75f})
    {
        const std::vector<int> side = frame.At(x, 0.42f);
        if (side[0] < side[2] + 60 || side[0] < 150)
            return false;
    }
    return true;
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

    const PlayerFrame frame = RunUntilTheLoadersAreDone(folder);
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
    EXPECT_EQ(LoaderLines(frame.output, "barrel.velmo3d"), kBarrelPlaced) << frame.output;
    EXPECT_TRUE(ShowsTheBarrel(frame));
    EXPECT_EQ(LoaderLines(frame.output, "lantern.velmo3d"), kLanternPlaced) << frame.output;
    EXPECT_TRUE(ShowsTheLantern(frame));
    const std::vector<std::string> released = {
        "SampleBundleLoader: downloading lamp.velmo3d",
        "SampleBundleLoader: lamp.velmo3d came in, its main asset Bundle Lamp",
        "SampleBundleLoader: took Bundle Lamp from lamp.velmo3d, unloading the bundle with it",
        "SampleBundleLoader: lamp.velmo3d is gone, Bundle Lamp went with it, and the textures Bundle Lamp "
        "Face",
        "SampleBundleLoader: unloaded the assets nothing uses after lamp.velmo3d",
    };
    EXPECT_EQ(LoaderLines(frame.output, "lamp.velmo3d"), released) << frame.output;
    // Around it the camera's clear colour.
    for (float x : {0.05f, 0.95f})
    {
        const std::vector<int> corner = frame.At(x, 0.08f);
        EXPECT_NEAR(corner[0], 51, 3);
        EXPECT_NEAR(corner[1], 43, 3);
        EXPECT_NEAR(corner[2], 36, 3);
    }
}

// The compressed body begins at the header's size (after the signature,
// the format version, two version texts and a reserved word).
size_t CompressedBodyAt(const std::string& bytes)
{
    size_t at = bytes.find('\0', bytes.find('\0') + 5) + 1;
    at = bytes.find('\0', at) + 1 + 4;
    return size_t(uint8_t(bytes[at])) << 24 | size_t(uint8_t(bytes[at + 1])) << 16 |
           size_t(uint8_t(bytes[at + 2])) << 8 | size_t(uint8_t(bytes[at + 3]));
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
            shortBody,
            body,
            properties,
            text
        } change;
        const char* said;
    } const cases[] = {
        {"no bundle file", Case::remove, "SampleBundleLoader: crate.velmo3d did not come: "},
        {"an empty file", Case::empty, "SampleBundleLoader: crate.velmo3d is not an asset bundle"},
        {"the archive cut in half", Case::half, "SampleBundleLoader: crate.velmo3d did not come: "},
        {"the archive's first 40 bytes", Case::header,
         "SampleBundleLoader: crate.velmo3d is not an asset bundle"},
        {"the compressed body cut to 5 bytes, short of its own header", Case::shortBody,
         "SampleBundleLoader: crate.velmo3d did not come: Invalid Velmo Web File (LZMA header to short, got "
         "5, "
         "needed 13)"},
        {"the compressed body's bytes inverted", Case::body,
         "SampleBundleLoader: crate.velmo3d did not come: Invalid Velmo Web File (Decompression Failure)"},
        {"the compression's properties out of range", Case::properties,
         "SampleBundleLoader: crate.velmo3d did not come: Invalid Velmo Web File (Couldn't Decode LZMA "
         "Header"},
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
            else if (c.change == Case::shortBody)
                bytes.resize(CompressedBodyAt(bytes) + 5);
            else if (c.change == Case::body)
                for (size_t i = 80; i < bytes.size(); ++i)
                    bytes[i] = char(~bytes[i]);
            else if (c.change == Case::properties)
            {
                // The body starts with the properties byte, below 225.
                const size_t body = CompressedBodyAt(bytes);
                ASSERT_LT(body, bytes.size());
                bytes[body] = char(0xE1);
            }
            else
                bytes = "a crate, described in words\n";
            std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        }
        const PlayerFrame frame = RunUntilTheLoadersAreDone(folder);
        EXPECT_EQ(frame.exitCode, 0) << frame.output;
        ASSERT_TRUE(frame.read) << frame.output;
        EXPECT_FALSE(Contains(frame.output, "Exception")) << frame.output;
        const std::vector<std::string> lines = LoaderLines(frame.output);
        ASSERT_EQ(lines.size(), 2u) << frame.output;
        EXPECT_EQ(lines[1].rfind(c.said, 0), 0u) << lines[1];
        EXPECT_FALSE(ShowsTheCrate(frame));
    }
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The cache's entry folders: one for each URL and version, named by a hash
// of them, under the user's Library/VelmoCache/Shared.
std::vector<std::string> CacheEntries(const std::string& user)
{
    std::vector<std::string> entries;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(user + "/Library/VelmoCache/Shared", error))
        if (item.is_directory())
            entries.push_back(item.path().string());
    return entries;
}

TEST(SampleBundleTest, TheCachedBarrelIsReadBackWithoutItsFileAndADamagedEntryIsFetchedAgain)
{
    PlayerFolder folder("velmo-bundle-cache", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const std::string user = folder.DataFolder() + "/../user";
    ASSERT_TRUE(std::filesystem::create_directories(user));
    ScopedEnvironment userData("VELMO_USER_DATA", user.c_str());
    const std::string bundle = folder.DataFolder() + "/barrel.velmo3d";
    auto run = [&]() { return RunUntilTheLoadersAreDone(folder); };

    // The first start fetches the archive and keeps its file in the entry.
    const PlayerFrame first = run();
    ASSERT_TRUE(first.read) << first.output;
    EXPECT_EQ(LoaderLines(first.output, "barrel.velmo3d"), kBarrelPlaced) << first.output;
    EXPECT_TRUE(ShowsTheBarrel(first));
    EXPECT_EQ(LoaderLines(first.output, "lantern.velmo3d"), kLanternPlaced) << first.output;
    const std::vector<std::string> entries = CacheEntries(user);
    ASSERT_EQ(entries.size(), 2u) << "the barrel and the lantern go through the cache";
    const std::string entry =
        std::filesystem::exists(entries[0] + "/CAB-barrel.velmo3d") ? entries[0] : entries[1];
    const std::string cab = entry + "/CAB-barrel.velmo3d";
    const std::string lanternEntry = entry == entries[0] ? entries[1] : entries[0];
    const std::string lanternBytes = ReadWhole(folder.DataFolder() + "/lantern.velmo3d");
    // The stored archive's file is kept as it lies in the archive.
    const std::string lanternKept = ReadWhole(lanternEntry + "/CAB-lantern.velmo3d");
    ASSERT_GT(lanternKept.size(), 1000u);
    EXPECT_NE(lanternBytes.find(lanternKept), std::string::npos);
    const std::string info = ReadWhole(entry + "/__info");
    EXPECT_EQ(info.rfind("-1\n", 0), 0u) << info;
    EXPECT_TRUE(Contains(info, "\n1\nCAB-barrel.velmo3d\n")) << info;
    const std::string kept = ReadWhole(cab);
    ASSERT_GT(kept.size(), 1000u);

    // Damaged entries, each over the whole one the start before left: all
    // but the last are found damaged before they are opened and fetched
    // again in the same start, which writes the entry whole again.
    struct Case
    {
        const char* name;
        void (*damage)(const std::string& entry, const std::string& cab);
    } const cases[] = {
        {"the file cut to 200 bytes",
         [](const std::string&, const std::string& cab) { std::filesystem::resize_file(cab, 200); }},
        {"the file cut inside its header",
         [](const std::string&, const std::string& cab) { std::filesystem::resize_file(cab, 10); }},
        {"an empty file",
         [](const std::string&, const std::string& cab) { std::filesystem::resize_file(cab, 0); }},
        {"the file gone", [](const std::string&, const std::string& cab) { std::filesystem::remove(cab); }},
        {"an empty info file", [](const std::string& entry, const std::string&)
         { std::ofstream(entry + "/__info", std::ios::trunc).close(); }},
        {"an info file naming a file outside the entry", [](const std::string& entry, const std::string&)
         { std::ofstream(entry + "/__info", std::ios::trunc) << "-1\n1798651155\n1\n../__info\n"; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.damage(entry, cab);
        const PlayerFrame frame = run();
        ASSERT_TRUE(frame.read) << frame.output;
        EXPECT_EQ(frame.exitCode, 0) << frame.output;
        EXPECT_EQ(LoaderLines(frame.output, "barrel.velmo3d"), kBarrelPlaced) << frame.output;
        EXPECT_TRUE(ShowsTheBarrel(frame));
        EXPECT_EQ(ReadWhole(cab), kept);
    }

    // Whole entries are read back with the bundles' files gone from the data.
    const std::string bundleBytes = ReadWhole(bundle);
    std::filesystem::remove(bundle);
    std::filesystem::remove(folder.DataFolder() + "/lantern.velmo3d");
    const PlayerFrame fromCache = run();
    ASSERT_TRUE(fromCache.read) << fromCache.output;
    EXPECT_EQ(LoaderLines(fromCache.output, "barrel.velmo3d"), kBarrelPlaced) << fromCache.output;
    EXPECT_TRUE(ShowsTheBarrel(fromCache));
    EXPECT_EQ(LoaderLines(fromCache.output, "lantern.velmo3d"), kLanternPlaced) << fromCache.output;
    EXPECT_TRUE(ShowsTheLantern(fromCache));
    EXPECT_FALSE(Contains(fromCache.output, "Exception")) << fromCache.output;

    // Damage inside a whole-length file shows only when the bundle opens: that
    // start places nothing and the entry goes, so the next start, with the
    // file back, fetches it again.
    std::string inverted = kept;
    for (size_t i = 100; i < inverted.size(); ++i)
        inverted[i] = char(~inverted[i]);
    std::ofstream(cab, std::ios::binary | std::ios::trunc) << inverted;
    const PlayerFrame damaged = RunUntilTheLoadersAreDone(folder, {"barrel.velmo3d"}, false);
    ASSERT_TRUE(damaged.read) << damaged.output;
    EXPECT_EQ(damaged.exitCode, 0) << damaged.output;
    const std::vector<std::string> said = LoaderLines(damaged.output, "barrel.velmo3d");
    ASSERT_EQ(said.size(), 2u) << damaged.output;
    EXPECT_EQ(said[1], "SampleBundleLoader: barrel.velmo3d is not an asset bundle");
    EXPECT_TRUE(Contains(damaged.output, "could not be opened; it is removed from the cache"))
        << damaged.output;
    EXPECT_FALSE(ShowsTheBarrel(damaged));
    EXPECT_FALSE(std::filesystem::exists(entry));
    std::ofstream(bundle, std::ios::binary) << bundleBytes;
    const PlayerFrame again = run();
    ASSERT_TRUE(again.read) << again.output;
    EXPECT_EQ(LoaderLines(again.output, "barrel.velmo3d"), kBarrelPlaced) << again.output;
    EXPECT_TRUE(ShowsTheBarrel(again));
    EXPECT_EQ(ReadWhole(cab), kept);
}

uint32_t BigEndianAt(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

void PutBigEndian(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (24 - 8 * i));
}

// Where the stored archive keeps its fields: the format version after the
// signature, the header size after the two version texts and a reserved
// word, the serialized file at its offset from the header's end.
struct StoredLayout
{
    size_t formatVersion = 0, headerSize = 0, fileBegin = 0;
};

StoredLayout LayoutOf(const std::string& archive)
{
    StoredLayout layout;
    size_t at = archive.find('\0') + 1;
    layout.formatVersion = at;
    at += 4;
    at = archive.find('\0', at) + 1;
    at = archive.find('\0', at) + 1;
    layout.headerSize = at + 4;
    const uint32_t header = BigEndianAt(archive, layout.headerSize);
    const size_t name = archive.find('\0', header + 4) + 1;
    layout.fileBegin = header + BigEndianAt(archive, name);
    return layout;
}

// The stored archive's directory listing other files in the room its one
// entry takes (a count, then each file's name, its offset from the
// directory and its size): halves of the serialized file when halved,
// else the whole of it under each name.
void ListStoredFile(std::string& archive, const StoredLayout& layout, const char* first, const char* second,
                    bool halved)
{
    const size_t directory = BigEndianAt(archive, layout.headerSize);
    const size_t nameEnd = archive.find('\0', directory + 4) + 1;
    const uint32_t offset = BigEndianAt(archive, nameEnd), size = BigEndianAt(archive, nameEnd + 4);
    std::string listed(4, '\0');
    PutBigEndian(listed, 0, 2);
    for (int i = 0; i < 2; ++i)
    {
        const uint32_t begin = halved && i == 1 ? offset + size / 2 : offset;
        const uint32_t length = !halved ? size : i == 0 ? size / 2 : size - size / 2;
        listed += std::string(i == 0 ? first : second) + '\0' + std::string(8, '\0');
        PutBigEndian(listed, listed.size() - 8, begin);
        PutBigEndian(listed, listed.size() - 4, length);
    }
    ASSERT_LE(listed.size(), nameEnd + 8 - directory) << "the two entries fit where the one was";
    archive.replace(directory, listed.size(), listed);
}

uint32_t LittleEndianAt(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

void PutLittleEndian(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

// The archive's serialized file keeps, after its 20 bytes of header, the
// engine version it was written by (a text), then its build target.
size_t BuildTargetAt(const std::string& archive, const StoredLayout& layout)
{
    return archive.find('\0', layout.fileBegin + 20) + 1;
}

// Where the AssetBundle object (class 142) of the archive's serialized file
// starts: the object table follows the build target, the type tree count,
// the long-identifiers word and the object count; an entry ends with its
// start, size, type, class and destroyed fields. Its data ends with its
// runtime compatibility.
size_t AssetBundleObjectAt(const std::string& archive, const StoredLayout& layout, size_t* size = nullptr)
{
    const size_t target = BuildTargetAt(archive, layout);
    const size_t entrySize = LittleEndianAt(archive, target + 8) != 0 ? 24 : 20;
    const uint32_t count = LittleEndianAt(archive, target + 12);
    for (uint32_t i = 0; i < count; ++i)
    {
        const size_t end = target + 16 + (i + 1) * entrySize;
        if ((uint8_t(archive[end - 4]) | uint8_t(archive[end - 3]) << 8) != 142)
            continue;
        if (size != nullptr)
            *size = LittleEndianAt(archive, end - 12);
        return layout.fileBegin + BigEndianAt(archive, layout.fileBegin + 12) +
               LittleEndianAt(archive, end - 16);
    }
    return std::string::npos;
}

size_t RuntimeCompatibilityAt(const std::string& archive, const StoredLayout& layout)
{
    size_t size = 0;
    const size_t at = AssetBundleObjectAt(archive, layout, &size);
    return at == std::string::npos ? at : at + size - 4;
}

// The AssetBundle object's preload table's count, after its name (a length
// and the letters, to a multiple of 4).
size_t PreloadCountAt(const std::string& archive, const StoredLayout& layout)
{
    const size_t at = AssetBundleObjectAt(archive, layout);
    return at + 4 + (LittleEndianAt(archive, at) + 3) / 4 * 4;
}

TEST(SampleBundleTest,
     AStoredBundleCutShortDamagedOrOfAnotherVersionIsSaidKeptOutOfTheCacheAndFetchedWhenMended)
{
    struct Case
    {
        const char* name;
        void (*damage)(std::string& archive, const StoredLayout& layout);
        const char* said;   // the loader's last line begins so
        const char* logged; // and the player's log holds this, when not empty
    } const cases[] = {
        {"the archive cut in half", [](std::string& a, const StoredLayout&) { a.resize(a.size() / 2); },
         "SampleBundleLoader: lantern.velmo3d did not come: Bad file length. URL: file://", ""},
        {"the archive cut inside its serialized file",
         [](std::string& a, const StoredLayout& l) { a.resize(l.fileBegin + 40); },
         "SampleBundleLoader: lantern.velmo3d did not come: Bad file length. URL: file://", ""},
        {"the archive cut inside its header", [](std::string& a, const StoredLayout&) { a.resize(20); },
         "SampleBundleLoader: lantern.velmo3d is not an asset bundle", ""},
        {"a signature the player does not know",
         [](std::string& a, const StoredLayout&) { a.replace(0, 8, "VelmoZip"); },
         "SampleBundleLoader: lantern.velmo3d is not an asset bundle", ""},
        {"format version 1, which gives no size for a stored body",
         [](std::string& a, const StoredLayout& l) { PutBigEndian(a, l.formatVersion, 1); },
         "SampleBundleLoader: lantern.velmo3d did not come: Invalid Velmo Web File (Can't parse header). "
         "URL: "
         "file://",
         ""},
        {"a header size beyond the archive",
         [](std::string& a, const StoredLayout& l)
         { PutBigEndian(a, l.headerSize, uint32_t(a.size() + 100)); },
         "SampleBundleLoader: lantern.velmo3d is not an asset bundle", ""},
        {"no levels (after the header size: the levels to load first and their count)",
         [](std::string& a, const StoredLayout& l)
         {
             PutBigEndian(a, l.headerSize + 4, 0);
             PutBigEndian(a, l.headerSize + 8, 0);
         },
         "SampleBundleLoader: lantern.velmo3d did not come: Invalid Velmo Web File (No levels). URL: file://",
         ""},
        // The directory after the header: a count, then the file's name,
        // offset and size.
        {"its file named out of its folder",
         [](std::string& a, const StoredLayout& l) { a.replace(BigEndianAt(a, l.headerSize) + 4, 3, "../"); },
         "SampleBundleLoader: lantern.velmo3d did not come: Invalid Velmo Web File (Bad file name "
         "'../-lantern.velmo3d').",
         ""},
        {"its file reaching past the archive's end",
         [](std::string& a, const StoredLayout& l)
         { PutBigEndian(a, a.find('\0', BigEndianAt(a, l.headerSize) + 4) + 5, uint32_t(a.size())); },
         "SampleBundleLoader: lantern.velmo3d did not come: Invalid Velmo Web File (File "
         "'CAB-lantern.velmo3d' "
         "lies outside the archive).",
         ""},
        {"its file starting over the directory",
         [](std::string& a, const StoredLayout& l)
         { PutBigEndian(a, a.find('\0', BigEndianAt(a, l.headerSize) + 4) + 1, 0); },
         "SampleBundleLoader: lantern.velmo3d did not come: Invalid Velmo Web File (File "
         "'CAB-lantern.velmo3d' "
         "lies outside the archive).",
         ""},
        {"a directory counting more files than its bytes hold",
         [](std::string& a, const StoredLayout& l)
         { PutBigEndian(a, BigEndianAt(a, l.headerSize), 0x10000000); },
         "SampleBundleLoader: lantern.velmo3d did not come: Invalid Velmo Web File (Can't read Directory).",
         ""},
        {"two files sharing the serialized file's bytes",
         [](std::string& a, const StoredLayout& l) { ListStoredFile(a, l, "CAB-a", "CAB-b", false); },
         "SampleBundleLoader: lantern.velmo3d did not come: Invalid Velmo Web File (Files 'CAB-a' and "
         "'CAB-b' "
         "overlap).",
         ""},
        {"one file listed twice, each half of the bytes",
         [](std::string& a, const StoredLayout& l) { ListStoredFile(a, l, "CAB-l", "CAB-l", true); },
         "SampleBundleLoader: lantern.velmo3d did not come: Invalid Velmo Web File (File 'CAB-l' is listed "
         "twice).",
         ""},
        {"a serialized file of a version the player does not read",
         [](std::string& a, const StoredLayout& l) { PutBigEndian(a, l.fileBegin + 8, 99); },
         "SampleBundleLoader: lantern.velmo3d is not an asset bundle",
         "serialized file version 99 is not supported"},
        {"the serialized file's bytes inverted after its header",
         [](std::string& a, const StoredLayout& l)
         {
             for (size_t i = l.fileBegin + 20; i < a.size(); ++i)
                 a[i] = char(~a[i]);
         },
         "SampleBundleLoader: lantern.velmo3d is not an asset bundle",
         "lantern.velmo3d' can't be loaded because"},
        {"its file not named as a bundle's",
         [](std::string& a, const StoredLayout& l) { a.replace(BigEndianAt(a, l.headerSize) + 4, 3, "XAB"); },
         "SampleBundleLoader: lantern.velmo3d is not an asset bundle",
         "The velmo3d file is not a valid asset bundle."},
        {"its AssetBundle object's preload table longer than the object",
         [](std::string& a, const StoredLayout& l) { PutLittleEndian(a, PreloadCountAt(a, l), 0x7FFFFFFF); },
         "SampleBundleLoader: lantern.velmo3d is not an asset bundle",
         "could not be loaded because its AssetBundle object is damaged"},
        // A bundle another version of the content build wrote: refused by
        // its version fields, the one that differs named.
        {"a serialized file of another engine version",
         [](std::string& a, const StoredLayout& l)
         { a[l.fileBegin + 20] = a[l.fileBegin + 20] == '0' ? '9' : '0'; },
         "SampleBundleLoader: lantern.velmo3d is not an asset bundle",
         "/CAB-lantern.velmo3d\". Expected version: 1.0.0. Actual version: 0.0.0."},
        {"a serialized file for another build target",
         [](std::string& a, const StoredLayout& l) { PutLittleEndian(a, BuildTargetAt(a, l), 5); },
         "SampleBundleLoader: lantern.velmo3d is not an asset bundle",
         "/CAB-lantern.velmo3d' because it is corrupted."},
        {"an AssetBundle object compatible with no runtime",
         [](std::string& a, const StoredLayout& l) { PutLittleEndian(a, RuntimeCompatibilityAt(a, l), 0); },
         "SampleBundleLoader: lantern.velmo3d is not an asset bundle",
         "is not compatible with this newer version of the Velmo runtime"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayerFolder folder("velmo-bundle-stored", VELMO_PLAYER_PATH);
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
        const std::string user = folder.DataFolder() + "/../user";
        ASSERT_TRUE(std::filesystem::create_directories(user));
        ScopedEnvironment userData("VELMO_USER_DATA", user.c_str());
        const std::string path = folder.DataFolder() + "/lantern.velmo3d";
        const std::string whole = ReadWhole(path);
        ASSERT_EQ(whole.rfind("VelmoRaw", 0), 0u) << "the lantern is a stored archive";
        const size_t compatibility = RuntimeCompatibilityAt(whole, LayoutOf(whole));
        ASSERT_NE(compatibility, std::string::npos) << "the lantern has its AssetBundle object";
        ASSERT_LE(compatibility + 4, whole.size());
        ASSERT_EQ(LittleEndianAt(whole, compatibility), 1u) << "and it is compatible with this runtime";
        std::string damaged = whole;
        c.damage(damaged, LayoutOf(whole));
        std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;

        const PlayerFrame frame = RunUntilTheLoadersAreDone(folder);
        EXPECT_EQ(frame.exitCode, 0) << frame.output;
        ASSERT_TRUE(frame.read) << frame.output;
        EXPECT_FALSE(Contains(frame.output, "Exception")) << frame.output;
        const std::vector<std::string> lines = LoaderLines(frame.output, "lantern.velmo3d");
        ASSERT_EQ(lines.size(), 2u) << frame.output;
        EXPECT_EQ(lines[1].rfind(c.said, 0), 0u) << lines[1];
        EXPECT_FALSE(Contains(lines[1], ": placed ")) << lines[1];
        if (*c.logged != 0)
            EXPECT_TRUE(Contains(frame.output, c.logged)) << frame.output;
        EXPECT_FALSE(ShowsTheLantern(frame));
        // The others are not disturbed.
        EXPECT_TRUE(ShowsTheCrate(frame));
        EXPECT_TRUE(ShowsTheBarrel(frame));
        for (const std::string& entry : CacheEntries(user))
            EXPECT_FALSE(std::filesystem::exists(entry + "/CAB-lantern.velmo3d"))
                << "a damaged archive leaves no entry behind";

        // Mended, the next start fetches it and keeps it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << whole;
        const PlayerFrame mended = RunUntilTheLoadersAreDone(folder);
        ASSERT_TRUE(mended.read) << mended.output;
        EXPECT_EQ(LoaderLines(mended.output, "lantern.velmo3d"), kLanternPlaced) << mended.output;
        EXPECT_TRUE(ShowsTheLantern(mended));
    }
}
// A download cache that cannot be made (a file where its folder goes): the
// cached loaders' bundles still come, straight from their downloads, and
// nothing is written in the file's place.
TEST(SampleBundleTest, ACacheThatCannotBeMadeStillLetsTheCachedBundlesCome)
{
    PlayerFolder folder("velmo-bundle-nocache", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const std::string user = folder.DataFolder() + "/../user";
    ASSERT_TRUE(std::filesystem::create_directories(user + "/Library"));
    std::ofstream(user + "/Library/VelmoCache") << "not a folder\n";
    ScopedEnvironment userData("VELMO_USER_DATA", user.c_str());
    const PlayerFrame frame = RunUntilTheLoadersAreDone(folder);
    EXPECT_EQ(frame.exitCode, 0) << frame.output;
    ASSERT_TRUE(frame.read) << frame.output;
    EXPECT_EQ(LoaderLines(frame.output, "barrel.velmo3d"), kBarrelPlaced) << frame.output;
    EXPECT_EQ(LoaderLines(frame.output, "lantern.velmo3d"), kLanternPlaced) << frame.output;
    EXPECT_TRUE(ShowsTheBarrel(frame));
    EXPECT_TRUE(ShowsTheLantern(frame));
    EXPECT_TRUE(ShowsTheCrate(frame));
    EXPECT_EQ(ReadWhole(user + "/Library/VelmoCache"), "not a folder\n");
}

// Where a level keeps a game object's data: its entry in the object table
// (after the engine version text, the build target, the type tree count,
// the long-identifiers word and the object count) of class 1 whose data
// holds its name. The data starts with its component list: a count, then
// per entry the class and a reference (file and object).
size_t GameObjectDataAt(const std::string& level, const std::string& name)
{
    const size_t target = level.find('\0', 20) + 1;
    const size_t entrySize = LittleEndianAt(level, target + 8) != 0 ? 24 : 20;
    const uint32_t count = LittleEndianAt(level, target + 12);
    std::string named(4, '\0');
    PutLittleEndian(named, 0, uint32_t(name.size()));
    named += name;
    for (uint32_t i = 0; i < count; ++i)
    {
        const size_t end = target + 16 + (i + 1) * entrySize;
        if ((uint8_t(level[end - 4]) | uint8_t(level[end - 3]) << 8) != 1)
            continue;
        const size_t at = BigEndianAt(level, 12) + LittleEndianAt(level, end - 16);
        if (level.substr(at, LittleEndianAt(level, end - 12)).find(named) != std::string::npos)
            return at;
    }
    return std::string::npos;
}

// The end of the data of the level's object of that local identifier.
size_t ObjectDataEnd(const std::string& level, uint32_t local)
{
    const size_t target = level.find('\0', 20) + 1;
    const size_t entrySize = LittleEndianAt(level, target + 8) != 0 ? 24 : 20;
    const uint32_t count = LittleEndianAt(level, target + 12);
    for (uint32_t i = 0; i < count; ++i)
    {
        const size_t end = target + 16 + (i + 1) * entrySize;
        if (LittleEndianAt(level, end - entrySize) == local)
            return BigEndianAt(level, 12) + LittleEndianAt(level, end - 16) + LittleEndianAt(level, end - 12);
    }
    return std::string::npos;
}

TEST(SampleBundleTest, ALevelWhoseComponentListsAreDamagedIsMendedAsItLoadsAndShowsTheSame)
{
    // The sun's list (its Transform, then its Light) changed: an entry is
    // one of 12 bytes after the count.
    typedef void (*Damage)(std::string & level, size_t sun, size_t camera);
    struct Case
    {
        const char* name;
        Damage damage;
        std::vector<std::string> said;
    } const cases[] = {
        {"the transform listed twice, the light not at all",
         [](std::string& l, size_t sun, size_t) { l.replace(sun + 16, 12, l.substr(sun + 4, 12)); },
         {"Component (Transform) is listed more than once on game object 'Sun'. Removing the repeated entry!",
          "CheckConsistency: GameObject does not reference component Light. Fixing."}},
        {"the light's entry naming no object",
         [](std::string& l, size_t sun, size_t) { PutLittleEndian(l, sun + 24, 0x7FFF0000); },
         {"Component Light could not be loaded when loading game object. Cleaning up!",
          "CheckConsistency: GameObject does not reference component Light. Fixing."}},
        {"the light listed as a camera",
         [](std::string& l, size_t sun, size_t) { PutLittleEndian(l, sun + 16, 20); },
         {"Component (Light) is listed as Camera on its game object. Fixing!"}},
        {"the light's entry naming the camera's camera",
         [](std::string& l, size_t sun, size_t camera)
         { l.replace(sun + 16, 12, l.substr(camera + 16, 12)); },
         {"Failed to load component (Camera)! Removing it!",
          "CheckConsistency: GameObject does not reference component Light. Fixing."}},
        {"the transform's entry naming the light",
         [](std::string& l, size_t sun, size_t) { l.replace(sun + 4, 12, l.substr(sun + 16, 12)); },
         {"Component (Light) is listed more than once on game object 'Sun'. Removing the repeated entry!",
          "Transform component could not be found on game object. Adding one!",
          "Transform component is not the only one on game object 'Sun'. Removing the other one!"}},
        {"the transform's entry naming the camera's transform",
         [](std::string& l, size_t sun, size_t camera) { l.replace(sun + 4, 12, l.substr(camera + 4, 12)); },
         {"Failed to load component (Transform)! Removing it!",
          "Transform component could not be found on game object. Adding one!",
          "Transform component is not the only one on game object 'Sun'. Removing the other one!"}},
        // The sun's transform, a root, ends with its father: a reference of
        // a file and an object.
        {"the transform's father the sun's light",
         [](std::string& l, size_t sun, size_t) {
             PutLittleEndian(l, ObjectDataEnd(l, LittleEndianAt(l, sun + 12)) - 4,
                             LittleEndianAt(l, sun + 24));
         },
         {"CheckConsistency: Transform parent is not a Transform or can't be loaded; the transform becomes a "
          "root"}},
        {"the transform its own father",
         [](std::string& l, size_t sun, size_t)
         {
             const uint32_t transform = LittleEndianAt(l, sun + 12);
             PutLittleEndian(l, ObjectDataEnd(l, transform) - 4, transform);
         },
         {"CheckConsistency: Transform hierarchy contains a loop; removed the link to the parent"}},
    };
    PlayerFolder folder("velmo-bundle-level", VELMO_PLAYER_PATH);
    ASSERT_TRUE(folder.Ready());
    ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
    const std::string user = folder.DataFolder() + "/../user";
    ASSERT_TRUE(std::filesystem::create_directories(user));
    ScopedEnvironment userData("VELMO_USER_DATA", user.c_str());
    const std::string path = folder.DataFolder() + "/level23.level";
    const std::string whole = ReadWhole(path);
    const size_t sun = GameObjectDataAt(whole, "Sun"), camera = GameObjectDataAt(whole, "Main Camera");
    ASSERT_NE(sun, std::string::npos);
    ASSERT_NE(camera, std::string::npos);
    ASSERT_EQ(LittleEndianAt(whole, sun), 2u) << "the sun has a transform and a light";
    ASSERT_EQ(LittleEndianAt(whole, sun + 16), 108u) << "the light is the sun's second component";
    ASSERT_EQ(LittleEndianAt(whole, camera + 16), 20u) << "the camera is the camera's second component";
    const PlayerFrame expected = RunUntilTheLoadersAreDone(folder);
    ASSERT_TRUE(expected.read) << expected.output;
    ASSERT_TRUE(ShowsTheCrate(expected));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string damaged = whole;
        c.damage(damaged, sun, camera);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
        const PlayerFrame frame = RunUntilTheLoadersAreDone(folder);
        EXPECT_EQ(frame.exitCode, 0) << frame.output;
        ASSERT_TRUE(frame.read) << frame.output;
        for (const std::string& line : c.said)
            EXPECT_TRUE(Contains(frame.output, line)) << line << "\n" << frame.output;
        // Mended, the sun lights the bundles' objects as the whole level's does.
        ASSERT_EQ(frame.pixels.size(), expected.pixels.size());
        size_t differing = 0;
        for (size_t i = 0; i < frame.pixels.size(); ++i)
            differing += std::abs(int(frame.pixels[i]) - int(expected.pixels[i])) > 8;
        EXPECT_EQ(differing, 0u);
    }
}
} // namespace
