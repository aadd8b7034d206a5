#pragma once
// A download through the bundle download cache: when the cache holds an
// entry for the URL and version, the archive is read back from its files and
// no request is made; otherwise a network download fetches it and writes it
// into the cache while it decodes, and the bundle is then read back from the
// entry it made. Only the asset bundle of such a download can be read (its
// bytes and texture are refused). Main thread.
#include "Runtime/Loading/Downloads/WWW.h"

#include <string>
#include <vector>

class AssetBundle;

class WWWCached : public WWW
{
public:
    // The result holds one reference.
    static WWW* Create(const char* url, int32_t version, uint32_t crc);

    const uint8_t* GetData() override { return nullptr; }
    const uint8_t* GetPartialData() override { return nullptr; }
    int32_t GetSize() override { return 0; }
    int32_t GetPartialSize() override { return 0; }
    double GetETA() override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override;
    float GetProgress() override;
    float GetUploadProgress() override;
    const char* GetError() override;
    std::string GetUrl() override { return m_URL; }
    std::string GetResponseHeaders() override;
    bool HasDownloaded() override;
    void WaitForWebStream() override;
    Type GetType() override { return kCachedDownload; }
    WebStreamLoader* GetWebStream() override;
    bool IsCached() override { return true; }
    void SetThreadPriority(int32_t priority) override;
    bool IsDownloadingDone() override;

    // The bundle of the archive (opened on first request), or null.
    AssetBundle* GetAssetBundle();
    // The archive came from the cache, with no request made.
    bool IsFromCache() const { return m_FromCache; }

private:
    WWWCached(const char* url, int32_t version, uint32_t crc);
    ~WWWCached() override;
    // Decodes the cache entry's files; false when the entry is missing or
    // incomplete.
    bool LoadEntry();
    // Removes the cache entry this download read back and could not open.
    void DropDamagedEntry();

    std::string m_URL;
    int32_t m_Version;
    uint32_t m_CRC;
    std::string m_Error;
    bool m_FromCache = false;
    bool m_EntryDropped = false;
    // The files of the entry read back.
    std::vector<std::string> m_EntryNames;
    // The network download while the archive is not in the cache.
    WWW* m_Download = nullptr;
    // The archive read back from the cache entry.
    WebStreamLoader* m_Entry = nullptr;
};
