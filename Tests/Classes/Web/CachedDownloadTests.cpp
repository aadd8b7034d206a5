// A cached download over the shell's web connection, against a server on
// 127.0.0.1: the archive it carries is written into the download cache under
// its URL and version while it arrives, and an ordinary download of the same
// archive leaves the cache alone.
#include "Platform/Foundation/NSURLConnection.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Loading/AssetBundles/AssetBundle.h"
#include "Runtime/Loading/Downloads/WWW.h"
#include "Runtime/Loading/WebStream/DownloadCache.h"
#include "Runtime/Loading/WebStream/WebStreamLoader.h"
#include "Runtime/Platform/iOS/iPhoneWWW.h"
#include "Tests/Classes/Web/LoopbackHttpServer.h"
#include "Tests/Classes/Web/WebTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestTemporary.h"
#include "tools/WebStreamWriter/WebStreamWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Runs native downloads against a loopback server and checks what they leave on disk, in the log
// and in the error text. The fixture gives each test a user data folder of its own through
// VELMO_USER_DATA, which is where the expected cache entry lies. Each test registers a route,
// creates a WWW, pumps until the transfer has ended, waits for the decoding, and only then looks
// at the results. It releases the WWW and waits for the connections to end while the server is
// still alive.
class CachedDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The platform's request class, which the player's start-up installs.
        InstallIPhoneWWWRequests();
        ShutdownDownloadCache();
        // mkdtemp fills in the X's of the string in place, so the folder's real name can be taken
        // from it only after the call.
        std::string folder = TestTemporaryPath("velmo-cached-XXXXXX");
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_UserData = folder;
        setenv("VELMO_USER_DATA", m_UserData.c_str(), 1);
    }
    void TearDown() override
    {
        ShutdownDownloadCache();
        unsetenv("VELMO_USER_DATA");
        DeleteFileOrDirectory(m_UserData);
    }
    std::string m_UserData;
};

TEST_F(CachedDownloadTest, TheArchiveOfACachedDownloadIsWrittenIntoTheCacheAsItArrives)
{
    std::vector<uint8_t> big(400000);
    // The i / 1000 term keeps far parts of the file distinct. With i * 13 alone the bytes repeat
    // every 256, so blocks 65536 apart would be equal and a swapped one would pass. With it, byte
    // 256 is 0 like byte 0, but byte 1024 is 1.
    for (size_t i = 0; i < big.size(); i++)
        big[i] = (uint8_t)(i * 13 + i / 1000);
    const std::vector<WebStreamArchiveFile> files = {{"CAB-level", big}, {"CAB-extra", {1, 2, 3}}};
    const std::vector<uint8_t> archive = WriteWebStreamArchive(files);
    LoopbackHttpServer server;
    // The handler holds the archive by reference, so the archive is declared before the server and
    // outlives it.
    server.Route("/bundles/level.velmo3d",
                 [&](const HttpRequest&, HttpConnection& c)
                 {
                     // The body in steps, so the archive decodes while it arrives.
                     std::string head =
                         "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(archive.size()) +
                         "\r\nConnection: close\r\n\r\n";
                     c.Write(head);
                     // The last step is clipped to the archive's end: 150000 bytes would go as
                     // 65536, 65536 and 18928.
                     for (size_t at = 0; at < archive.size(); at += 65536)
                         c.Write(std::string(archive.begin() + at,
                                             archive.begin() + std::min(archive.size(), at + 65536)));
                 });
    const std::string url = server.Url("/bundles/level.velmo3d?session=5");
    // The version 7 here must be the one given to the cached download below, or the test would
    // look in another entry's folder.
    const std::string entry =
        JoinPath(m_UserData, "Library/VelmoCache/Shared/" + DownloadCache::GetEntryName(url, 7));

    // An ordinary download of the archive decodes it into memory.
    WWW* plain = WWW::Create(url.c_str(), nullptr, -1, WWWHeaders(), false, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return plain->HasDownloaded(); }));
    plain->WaitForWebStream();
    EXPECT_TRUE(plain->IsDone());
    EXPECT_EQ(plain->GetError(), nullptr);
    EXPECT_FALSE(plain->IsCached());
    // This proves something only because the ordinary download runs first: after the cached one
    // the folder would exist.
    EXPECT_FALSE(IsDirectory(entry));
    plain->Release();

    LogCapture log;
    WWW* cached = WWW::Create(url.c_str(), nullptr, -1, WWWHeaders(), true, 7, 0);
    ASSERT_TRUE(PumpUntil([&] { return cached->HasDownloaded(); }));
    // A cached archive is ready only once it is decoded to the end.
    cached->WaitForWebStream();
    EXPECT_EQ(cached->GetError(), nullptr) << cached->GetError();
    EXPECT_TRUE(cached->IsCached());
    ASSERT_NE(cached->GetWebStream(), nullptr);
    EXPECT_TRUE(cached->GetWebStream()->IsFinished());
    EXPECT_TRUE(cached->IsDone());
    for (const WebStreamArchiveFile& file : files)
    {
        std::vector<uint8_t> bytes((size_t)GetFileLength(JoinPath(entry, file.name)));
        // A wrong length ends the test here, before the contents are compared.
        ASSERT_EQ(bytes.size(), file.data.size()) << file.name;
        ASSERT_TRUE(ReadFileIntoBuffer(JoinPath(entry, file.name), bytes.data(), bytes.size()));
        EXPECT_EQ(bytes, file.data) << file.name;
    }
    EXPECT_TRUE(log.Contains(url + " cached to " + entry)) << log.Text();
    // The entry must be listed by the running cache as well as lie on the disk.
    const std::vector<std::string> indexed = DownloadCacheManager::Get().GetCurrentCache().GetEntryFolders();
    EXPECT_NE(std::find(indexed.begin(), indexed.end(), entry), indexed.end());
    cached->Release();
    EXPECT_TRUE(PumpUntil([] { return NSURLConnection::activeConnectionCount() == 0; }));
}

TEST_F(CachedDownloadTest, ADownloadWhoseCRCDiffersGivesNoBundleAndSaysWhy)
{
    const std::vector<WebStreamArchiveFile> files = {{"CAB-crc", std::vector<uint8_t>(5000, 9)}};
    const std::vector<uint8_t> archive = WriteWebStreamArchive(files);
    LoopbackHttpServer server;
    server.Route("/b.velmo3d",
                 [&](const HttpRequest&, HttpConnection& c)
                 {
                     c.Write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(archive.size()) +
                             "\r\nConnection: close\r\n\r\n");
                     c.Write(std::string(archive.begin(), archive.end()));
                 });
    const std::string url = server.Url("/b.velmo3d");
    // Flipping the lowest bit gives a value sure to differ from the files' real CRC, as 6 becomes
    // 7 and 7 becomes 6.
    const uint32_t wrong = WebStreamFilesCRC(files) ^ 1;
    LogCapture log;
    WWW* download = WWW::Create(url.c_str(), nullptr, -1, WWWHeaders(), false, 0, wrong);
    ASSERT_TRUE(PumpUntil([&] { return download->HasDownloaded(); }));
    download->WaitForWebStream();
    // A wrong CRC does not keep the download from being done; it shows in the missing bundle and
    // the error.
    EXPECT_TRUE(download->IsDone());
    EXPECT_EQ(GetAssetBundleFromWWW(*download), nullptr);
    ASSERT_NE(download->GetError(), nullptr);
    // Only the start of the message is compared, as the CRC values follow it. The null check above
    // must come first, since a std::string cannot be made from a null pointer.
    EXPECT_EQ(std::string(download->GetError()).rfind("CRC Mismatch. Provided ", 0), 0u)
        << download->GetError();
    EXPECT_TRUE(log.Contains("The asset bundle '" + url + "' can't be loaded: CRC Mismatch.")) << log.Text();
    download->Release();
    EXPECT_TRUE(PumpUntil([] { return NSURLConnection::activeConnectionCount() == 0; }));
}
} // namespace
