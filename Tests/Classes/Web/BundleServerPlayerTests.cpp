// The bundle sample, "BundleSample", through the built player with
// "-bundle-server" naming a web server on 127.0.0.1: its four loaders
// download their asset bundles from there over http instead of from beside
// the data (the crate and the lamp directly, the barrel and the stored
// lantern through the download cache), and place what they hold where the
// camera looks. A server that has no bundle, fails, or cuts a body short is
// said by that bundle's loader, which places nothing; the others place
// theirs.
#include "Tests/Classes/PlayerFrameRun.h"
#include "Tests/Classes/Web/LoopbackHttpServer.h"
#include "Tests/Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
const char* const kBundles[] = {"crate.velmo3d", "barrel.velmo3d", "lantern.velmo3d", "lamp.velmo3d"};

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The loader's last line about a bundle file, without its frame.
std::string LastLoaderLine(const std::string& output, const std::string& file)
{
    std::string last;
    for (const std::string& line : ScriptFrameLines(output))
        if (line.rfind("SampleBundleLoader: ", 0) == 0 && line.find(" " + file) != std::string::npos)
            last = line.substr(0, line.find(" at frame "));
    return last;
}

bool Done(const std::string& line)
{
    for (const char* word :
         {": placed ", " did not come: ", " is not an asset bundle", "unloaded the assets"})
        if (line.find(word) != std::string::npos)
            return true;
    return false;
}

// Blue on the crate, orange on the barrel, green on the lantern (as the
// sample's own tests find them).
bool ShowsTheCrate(const PlayerFrame& f)
{
    for (float x : {0.45f, 0.55f})
    {
        const std::vector<int> c = f.At(x, 0.45f);
        if (c[2] < c[0] + 60 || c[2] < 150)
            return false;
    }
    return true;
}

bool ShowsTheBarrel(const PlayerFrame& f)
{
    for (float x : {0.71f, 0.75f})
    {
        const std::vector<int> c = f.At(x, 0.42f);
        if (c[0] < c[2] + 60 || c[0] < 150)
            return false;
    }
    return true;
}

bool ShowsTheLantern(const PlayerFrame& f)
{
    for (float x : {0.24f, 0.28f})
    {
        const std::vector<int> c = f.At(x, 0.38f);
        if (c[1] < c[0] + 60 || c[1] < c[2] + 60 || c[1] < 150)
            return false;
    }
    return true;
}

uint32_t BigEndianAt(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

// An archive's header size (where a compressed body or a stored directory
// starts) follows the signature, the format version, two version texts and
// a reserved word.
size_t HeaderSizeAt(const std::string& archive)
{
    const size_t at = archive.find('\0', archive.find('\0') + 5) + 1;
    return archive.find('\0', at) + 1 + 4;
}

// Damage done to a served archive, sent whole as HTTP goes.
std::string BodyCutTo5Bytes(std::string archive)
{
    return archive.substr(0, BigEndianAt(archive, HeaderSizeAt(archive)) + 5);
}

std::string DirectoryCountingTooMany(std::string archive)
{
    const size_t directory = BigEndianAt(archive, HeaderSizeAt(archive));
    archive.replace(directory, 4, std::string("\x10\0\0\0", 4));
    return archive;
}

TEST(BundleServerPlayerTest, TheBundlesComeFromTheServerAndAFailedOneIsSaidAlone)
{
    enum Serving
    {
        whole,
        notFound,
        serverError,
        cutShort, // a head promising the whole body, half of it, then the connection closed
        damaged,  // a whole response of the archive changed by the case's damage
    };
    struct Case
    {
        const char* name;
        const char* file; // served as given; the others whole
        Serving serving;
        const char* said; // the loader's last line about the file begins so
        std::string (*damage)(std::string) = nullptr;
    } const cases[] = {
        {"every bundle whole", "crate.velmo3d", whole, "SampleBundleLoader: placed Bundle Crate(Clone)"},
        {"no crate on the server", "crate.velmo3d", notFound,
         "SampleBundleLoader: crate.velmo3d did not come: "},
        {"the barrel failing on the server", "barrel.velmo3d", serverError,
         "SampleBundleLoader: barrel.velmo3d did not come: "},
        {"the lantern cut short", "lantern.velmo3d", cutShort,
         "SampleBundleLoader: lantern.velmo3d did not come: "},
        {"the crate's compressed body 5 bytes, short of its own header", "crate.velmo3d", damaged,
         "SampleBundleLoader: crate.velmo3d did not come: Invalid Velmo Web File (LZMA header to short, got "
         "5, "
         "needed 13)",
         &BodyCutTo5Bytes},
        {"the stored lantern's directory counting more files than it holds", "lantern.velmo3d", damaged,
         "SampleBundleLoader: lantern.velmo3d did not come: Invalid Velmo Web File (Can't read Directory)",
         &DirectoryCountingTooMany},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayerFolder folder("velmo-bundle-server", VELMO_PLAYER_PATH);
        ASSERT_TRUE(folder.Ready());
        ASSERT_TRUE(CopyBuiltPlayerData(folder.DataFolder()));
        const std::string user = folder.DataFolder() + "/../user";
        ASSERT_TRUE(std::filesystem::create_directories(user));
        ScopedEnvironment userData("VELMO_USER_DATA", user.c_str());
        LoopbackHttpServer server;
        for (const char* file : kBundles)
        {
            std::string bytes = ReadWhole(folder.DataFolder() + "/" + file);
            ASSERT_GT(bytes.size(), 1000u) << file;
            // Not beside the data: only the server has them.
            std::filesystem::remove(folder.DataFolder() + "/" + file);
            Serving serving = std::string(file) == c.file ? c.serving : whole;
            if (serving == damaged)
            {
                bytes = c.damage(bytes);
                serving = whole;
            }
            server.Route(std::string("/bundles/") + file,
                         [bytes, serving](const HttpRequest&, HttpConnection& connection)
                         {
                             if (serving == whole)
                                 connection.Respond(200, "OK", bytes);
                             else if (serving == notFound)
                                 connection.Respond(404, "Not Found", "no such bundle");
                             else if (serving == serverError)
                                 connection.Respond(500, "Internal Server Error", "try again later");
                             else
                                 connection.Write(
                                     "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bytes.size()) +
                                     "\r\nConnection: close\r\n\r\n" + bytes.substr(0, bytes.size() / 2));
                         });
        }
        PlayerFrame frame;
        // The bundles arrive on the download threads by the wall clock: a
        // run that ends first is made again with more frames (on fresh
        // saves, so the cache is asked afresh).
        for (int frames : {60, 600, 6000, 60000})
        {
            std::filesystem::remove_all(user);
            std::filesystem::create_directories(user);
            frame = folder.RunForFrameOnTheSteppedClock({"-scene", "BundleSample", "-frames",
                                                         std::to_string(frames), "-verbose", "-bundle-server",
                                                         server.Url("/bundles")});
            bool done = true;
            for (const char* file : kBundles)
                done = done && Done(LastLoaderLine(frame.output, file));
            if (done)
                break;
        }
        EXPECT_EQ(frame.exitCode, 0) << frame.output;
        ASSERT_TRUE(frame.read) << frame.output;
        EXPECT_EQ(frame.output.find("Exception"), std::string::npos) << frame.output;
        // Each bundle was asked of the server, none read from a file.
        for (const char* file : kBundles)
            EXPECT_NE(frame.output.find("downloading " + std::string(file)), std::string::npos)
                << frame.output;
        EXPECT_EQ(frame.output.find("file://"), std::string::npos) << frame.output;
        EXPECT_EQ(LastLoaderLine(frame.output, c.file).rfind(c.said, 0), 0u) << frame.output;
        const bool all = c.serving == whole;
        EXPECT_EQ(ShowsTheCrate(frame), all || std::string(c.file) != "crate.velmo3d");
        EXPECT_EQ(ShowsTheBarrel(frame), all || std::string(c.file) != "barrel.velmo3d");
        EXPECT_EQ(ShowsTheLantern(frame), all || std::string(c.file) != "lantern.velmo3d");
        EXPECT_EQ(LastLoaderLine(frame.output, "lamp.velmo3d"),
                  "SampleBundleLoader: unloaded the assets nothing uses after lamp.velmo3d");
    }
}

TEST(BundleServerPlayerTest, AServerAddressThatIsNoWebAddressIsRefusedBeforeTheStart)
{
    const char* const addresses[] = {"ftp://127.0.0.1/bundles/", "not an address", "http://"};
    for (const char* address : addresses)
    {
        SCOPED_TRACE(address);
        std::string output;
        EXPECT_EQ(RunPlayerProcess(VELMO_PLAYER_PATH,
                                   {"-scene", "BundleSample", "-frames", "1", "-bundle-server", address},
                                   output),
                  1);
        EXPECT_NE(
            output.find(std::string("VelmoPlayer: -bundle-server needs an http:// or https:// address with a "
                                    "host, got '") +
                        address + "'"),
            std::string::npos)
            << output;
    }
}
} // namespace
