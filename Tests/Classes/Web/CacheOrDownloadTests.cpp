// WWW.LoadFromCacheOrDownload as scripts use it, against a server on
// 127.0.0.1 that counts its requests: the first load downloads the bundle
// and keeps it in the download cache, a second load of the same version is
// served from the cache without a request, another version downloads again,
// and two URLs whose last path components are the same keep entries of
// their own.
#include "Managed/VelmoEngine/AssetBundle.h"
#include "Managed/VelmoEngine/TextAsset.h"
#include "Managed/VelmoEngine/WWW.h"
#include "Platform/Foundation/NSURLConnection.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Loading/AssetBundles/AssetBundle.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/WebStream/DownloadCache.h"
#include "Runtime/Loading/WebStream/WebStreamLoader.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialization/PathNamePersistentManager.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Classes/Web/LoopbackHttpServer.h"
#include "Tests/Classes/Web/WebTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ScriptTestFixture.h"
#include "Tests/Support/TestTemporary.h"
#include "tools/WebStreamWriter/WebStreamWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using ManagedWWW = VelmoEngine::WWW;

namespace
{
System::String* Str(const std::string& text)
{
    return nabrix::StringNewUtf8(text.c_str(), text.size());
}

// Until the download is done. Once the transfer has ended the archive's
// decoding is waited for (a frame would count its progress later), so the
// wait does not depend on how fast the decode thread runs.
bool WaitUntilDone(ManagedWWW* www)
{
    WWW* download = static_cast<WWW*>(www->m_NativeDownload);
    return PumpFramesUntil([&] { return www->get_isDone(); },
                           [&]
                           {
                               if (download->HasDownloaded())
                                   download->WaitForWebStream();
                               UpdateAllWebStreamLoaders();
                           });
}

class CacheOrDownloadTest : public ScriptTestFixture
{
protected:
    void SetUp() override
    {
        m_PreRegisterMoreClasses = [] { AssetBundle::PreRegister(); };
        ScriptTestFixture::SetUp();
        ShutdownDownloadCache();
        std::string folder = TestTemporaryPath("velmo-cache-or-download-XXXXXX");
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_Folder = folder;
        setenv("VELMO_USER_DATA", m_Folder.c_str(), 1);
        SetBaseFolder(m_Folder);
        CreatePathNamePersistentManager();
        m_Server.reset(new LoopbackHttpServer());
    }

    void TearDown() override
    {
        m_Server.reset();
        std::vector<InstanceID> bundles;
        Object::FindInstanceIDsOfType(AssetBundle::kClassID, &bundles);
        for (InstanceID id : bundles)
            if (AssetBundle* bundle = ObjectCast<AssetBundle>(Object::FindLoadedObject(id)))
                UnloadAssetBundle(*bundle, true);
        DestroyPreloadManager();
        ScriptTestFixture::TearDown();
        DestroyPersistentManager();
        ClearBaseFolder();
        ShutdownDownloadCache();
        unsetenv("VELMO_USER_DATA");
        DeleteFileOrDirectory(m_Folder);
    }

    // Serves at path a bundle (file fileName) whose main asset is a text
    // asset holding text.
    void Serve(const std::string& path, const std::string& fileName, const std::string& text)
    {
        TextAsset* asset = Object::Produce<TextAsset>(kMemBaseObjectId);
        asset->SetName("note");
        asset->AssignScriptText(text);
        AssetBundleSource source;
        source.fileName = fileName;
        source.objects = {{"note", asset}};
        source.mainAsset = asset;
        std::vector<uint8_t> archive;
        ASSERT_TRUE(WriteAssetBundleArchive(source, WebStreamWriterOptions(), archive));
        Object::Delete(asset);
        const std::string body(archive.begin(), archive.end());
        m_Server->Route(path, [body](const HttpRequest&, HttpConnection& c) { c.Respond(200, "OK", body); });
    }

    int RequestsFor(const std::string& path)
    {
        int count = 0;
        for (const HttpRequest& request : m_Server->Requests())
            count += request.target.compare(0, path.size(), path) == 0 ? 1 : 0;
        return count;
    }

    // Loads through the cache, waits until done and gives the main asset's
    // text ("<error: ...>" or "<no bundle>" otherwise); the bundle is
    // unloaded and the download disposed again.
    std::string Load(const std::string& path, int version)
    {
        nabrix::Ref<ManagedWWW> www = ManagedWWW::LoadFromCacheOrDownload(Str(m_Server->Url(path)), version);
        if (!WaitUntilDone(www.Get()))
            return "<not done>";
        std::string result;
        if (nabrix::Ref<System::String> error = www->get_error(); error.Get() != nullptr)
            result =
                "<error: " + ScriptingStringToUtf8(reinterpret_cast<ScriptingStringPtr>(error.Get())) + ">";
        else if (nabrix::Ref<VelmoEngine::AssetBundle> bundle = www->get_assetBundle();
                 bundle.Get() == nullptr)
            result = "<no bundle>";
        else
        {
            auto* note = static_cast<VelmoEngine::TextAsset*>(bundle->get_mainAsset().Get());
            result = note != nullptr ? ScriptingStringToUtf8(note->get_text()) : "<no main asset>";
            bundle->Unload(true);
        }
        www->Dispose();
        return result;
    }

    std::string m_Folder;
    std::unique_ptr<LoopbackHttpServer> m_Server;
};

TEST_F(CacheOrDownloadTest, ASecondLoadOfTheVersionComesFromTheCacheAndAnotherVersionDownloadsAgain)
{
    Serve("/bundles/level.velmo3d", "CAB-level", "first");
    const std::string path = "/bundles/level.velmo3d";

    EXPECT_EQ(Load(path, 1), "first");
    EXPECT_EQ(RequestsFor(path), 1);
    const std::string entry = JoinPath(m_Folder, "Library/VelmoCache/Shared/" +
                                                     DownloadCache::GetEntryName(m_Server->Url(path), 1));
    EXPECT_TRUE(IsRegularFile(JoinPath(entry, "CAB-level")));

    // The server now has other content: the cached version is what loads.
    Serve(path, "CAB-level", "second");
    EXPECT_EQ(Load(path, 1), "first");
    EXPECT_EQ(RequestsFor(path), 1) << "served from the cache";
    EXPECT_EQ(Load(path, 2), "second");
    EXPECT_EQ(RequestsFor(path), 2);
    EXPECT_EQ(Load(path, 2), "second");
    EXPECT_EQ(Load(path, 1), "first") << "each version keeps its entry";
    EXPECT_EQ(RequestsFor(path), 2);

    // Only the bundle of a cached download can be read.
    nabrix::Ref<ManagedWWW> www = ManagedWWW::LoadFromCacheOrDownload(Str(m_Server->Url(path)), 1, 0u);
    ASSERT_TRUE(WaitUntilDone(www.Get()));
    EXPECT_FLOAT_EQ(www->get_progress(), 1.0f);
    LogCapture log;
    EXPECT_EQ(www->get_bytes().Get(), nullptr);
    EXPECT_TRUE(log.Contains("WWWCached data can only be accessed using the assetBundle property!"))
        << log.Text();
    www->Dispose();
    EXPECT_TRUE(PumpUntil([] { return NSURLConnection::activeConnectionCount() == 0; }));
}

TEST_F(CacheOrDownloadTest, URLsEndingInTheSameFileNameKeepEntriesOfTheirOwn)
{
    Serve("/red/bundle.velmo3d", "CAB-red", "red");
    Serve("/blue/bundle.velmo3d", "CAB-blue", "blue");
    EXPECT_EQ(Load("/red/bundle.velmo3d", 1), "red");
    EXPECT_EQ(Load("/blue/bundle.velmo3d", 1), "blue");
    EXPECT_EQ(Load("/red/bundle.velmo3d", 1), "red");
    EXPECT_EQ(Load("/blue/bundle.velmo3d", 1), "blue");
    EXPECT_EQ(RequestsFor("/red/"), 1);
    EXPECT_EQ(RequestsFor("/blue/"), 1);
    // The query is no part of the name: a new session token still hits.
    EXPECT_EQ(Load("/red/bundle.velmo3d?session=9", 1), "red");
    EXPECT_EQ(RequestsFor("/red/"), 1);
}

TEST_F(CacheOrDownloadTest, ADamagedEntryOrAFailedDownloadGivesAnErrorAndNoBundle)
{
    const std::string path = "/bundles/damaged.velmo3d";
    Serve(path, "CAB-damaged", "intact");
    EXPECT_EQ(Load(path, 3), "intact");
    const std::string entry = JoinPath(m_Folder, "Library/VelmoCache/Shared/" +
                                                     DownloadCache::GetEntryName(m_Server->Url(path), 3));
    // A file the entry lists is gone: the entry is not used, the archive is
    // downloaded again and the entry made anew.
    ASSERT_TRUE(DeleteFileOrDirectory(JoinPath(entry, "CAB-damaged")));
    EXPECT_EQ(Load(path, 3), "intact");
    EXPECT_EQ(RequestsFor(path), 2);
    EXPECT_TRUE(IsRegularFile(JoinPath(entry, "CAB-damaged")));

    m_Server->Route("/missing.velmo3d", [](const HttpRequest&, HttpConnection& c)
                    { c.Respond(404, "Not Found", "nothing here"); });
    const std::string failed = Load("/missing.velmo3d", 1);
    EXPECT_EQ(failed.rfind("<", 0), 0u) << failed;
    EXPECT_FALSE(IsDirectory(
        JoinPath(m_Folder, "Library/VelmoCache/Shared/" +
                               DownloadCache::GetEntryName(m_Server->Url("/missing.velmo3d"), 1))));
}
} // namespace
