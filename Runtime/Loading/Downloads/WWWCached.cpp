#include "Runtime/Loading/Downloads/WWWCached.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Loading/AssetBundles/AssetBundle.h"
#include "Runtime/Loading/WebStream/DownloadCache.h"
#include "Runtime/Loading/WebStream/WebStreamLoader.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFile.h"

#include <cstdint>

#include <vector>

namespace
{
void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back((uint8_t)(value >> 24));
    out.push_back((uint8_t)(value >> 16));
    out.push_back((uint8_t)(value >> 8));
    out.push_back((uint8_t)value);
}

void PutString(std::vector<uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

struct EntryFile
{
    std::string name;
    std::vector<uint8_t> data;
};

// The files as one stored ("VelmoRaw") archive of one level: the directory
// (count, then name, offset and size per file) and the files' bytes, each
// starting at a multiple of 16 of the body as serialized files need.
std::vector<uint8_t> StoredArchive(const std::vector<EntryFile>& files)
{
    auto aligned = [](size_t offset) { return (offset + 15u) & ~size_t(15u); };
    size_t directorySize = 4;
    for (const EntryFile& file : files)
        directorySize += file.name.size() + 1 + 8;
    std::vector<uint8_t> body;
    PutU32(body, (uint32_t)files.size());
    std::vector<size_t> offsets;
    size_t offset = aligned(directorySize);
    for (const EntryFile& file : files)
    {
        offsets.push_back(offset);
        PutString(body, file.name);
        PutU32(body, (uint32_t)offset);
        PutU32(body, (uint32_t)file.data.size());
        offset = aligned(offset + file.data.size());
    }
    for (size_t i = 0; i < files.size(); i++)
    {
        body.resize(offsets[i], 0);
        body.insert(body.end(), files[i].data.begin(), files[i].data.end());
    }

    std::vector<uint8_t> archive;
    PutString(archive, "VelmoRaw");
    PutU32(archive, 3);
    PutString(archive, "3.x.x");
    PutString(archive, GetEngineVersionString());
    PutU32(archive, 0);
    const size_t headerSizeField = archive.size();
    PutU32(archive, 0);
    PutU32(archive, 1); // levels to load first
    PutU32(archive, 1); // level count
    PutU32(archive, (uint32_t)body.size());
    PutU32(archive, (uint32_t)body.size());
    const size_t completeSizeField = archive.size();
    PutU32(archive, 0);
    PutU32(archive, 0);
    const uint32_t headerSize = (uint32_t)archive.size();
    auto patch = [&](size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; i++)
            archive[at + (size_t)i] = (uint8_t)(value >> (24 - 8 * i));
    };
    patch(headerSizeField, headerSize);
    patch(completeSizeField, headerSize + (uint32_t)body.size());
    archive.insert(archive.end(), body.begin(), body.end());
    return archive;
}

// Every file of a bundle is a serialized file, whose header gives its
// length: a file shorter than its header says was cut (a disk that filled
// while the entry was written, a copy broken off), and an entry holding one
// is fetched again rather than opened.
bool IsWholeSerializedFile(const std::vector<uint8_t>& data)
{
    if (data.size() < kSerializedFileHeaderSize)
        return false;
    const uint32_t fileSize =
        (uint32_t(data[4]) << 24) | (uint32_t(data[5]) << 16) | (uint32_t(data[6]) << 8) | uint32_t(data[7]);
    return fileSize <= data.size();
}

// A name from an entry's info file that stays inside the entry folder.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name != "__info";
}
} // namespace

WWW* WWWCached::Create(const char* url, int32_t version, uint32_t crc)
{
    return new WWWCached(url != nullptr ? url : "", version, crc);
}

WWWCached::WWWCached(const char* url, int32_t version, uint32_t crc)
    : WWW(true, version, crc), m_URL(url), m_Version(version), m_CRC(crc)
{
    if (LoadEntry())
        m_FromCache = true;
    else
        m_Download = WWW::Create(m_URL.c_str(), nullptr, -1, WWWHeaders(), true, version, crc);
}

WWWCached::~WWWCached()
{
    if (m_Download != nullptr)
        m_Download->Release();
    if (m_Entry != nullptr)
        m_Entry->Release();
}

bool WWWCached::LoadEntry()
{
    const std::string folder = DownloadCacheManager::Get().GetCurrentCache().GetPath(
        DownloadCache::GetEntryName(m_URL, m_Version), false);
    int64_t writeTime = 0;
    std::vector<std::string> names;
    if (folder.empty() || !IsDirectory(folder) || !ReadEntryInfo(folder, writeTime, &names) || names.empty())
        return false;
    std::vector<EntryFile> files;
    for (const std::string& name : names)
    {
        if (!IsPlainFileName(name))
            return false;
        const std::string path = JoinPath(folder, name);
        const uint64_t length = GetFileLength(path);
        if (!IsRegularFile(path) || length > INT32_MAX)
            return false;
        EntryFile file{name, std::vector<uint8_t>((size_t)length)};
        if (length > 0 && !ReadFileIntoBuffer(path, file.data.data(), file.data.size()))
            return false;
        if (!IsWholeSerializedFile(file.data))
        {
            WarningString(FormatString("The cached copy of '%s' (version %d) is damaged: its file %s is cut "
                                       "short. It is downloaded again.",
                                       m_URL.c_str(), m_Version, name.c_str())
                              .c_str());
            return false;
        }
        files.push_back(std::move(file));
    }
    m_EntryNames = names;
    const std::vector<uint8_t> archive = StoredArchive(files);
    WebStreamLoader* loader = new WebStreamLoader(std::string(), 0, m_CRC);
    loader->AddRef();
    loader->SetThreadPriority(GetThreadPriority());
    loader->QueueData(archive.data(), archive.size(), true);
    // Read from the disk at once, as the files were: done when this returns.
    loader->WaitForDecode();
    if (m_Entry != nullptr)
        m_Entry->Release();
    m_Entry = loader;
    return true;
}

double WWWCached::GetETA()
{
    return m_Download != nullptr ? m_Download->GetETA() : 0.0;
}

void WWWCached::Cancel()
{
    if (m_Download != nullptr)
        m_Download->Cancel();
}

float WWWCached::GetProgress()
{
    if (m_Download != nullptr)
        return m_Download->GetProgress();
    return IsDownloadingDone() ? 1.0f : 0.0f;
}

float WWWCached::GetUploadProgress()
{
    return m_Download != nullptr ? m_Download->GetUploadProgress() : 1.0f;
}

const char* WWWCached::GetError()
{
    if (m_Entry != nullptr && m_Entry->HasFailed())
        m_Error = m_Entry->GetError() + " URL: " + m_URL;
    else if (m_Download != nullptr && m_Download->GetError() != nullptr)
        m_Error = m_Download->GetError();
    return m_Error.empty() ? nullptr : m_Error.c_str();
}

std::string WWWCached::GetResponseHeaders()
{
    return m_Download != nullptr && !m_FromCache ? m_Download->GetResponseHeaders() : std::string();
}

bool WWWCached::HasDownloaded()
{
    return m_Download == nullptr || m_Download->HasDownloaded();
}

void WWWCached::WaitForWebStream()
{
    if (m_Download != nullptr)
        m_Download->WaitForWebStream();
    if (m_Entry != nullptr)
        m_Entry->WaitForDecode();
}

WebStreamLoader* WWWCached::GetWebStream()
{
    if (m_Entry != nullptr)
        return m_Entry;
    return m_Download != nullptr ? m_Download->GetWebStream() : nullptr;
}

void WWWCached::SetThreadPriority(int32_t priority)
{
    WWW::SetThreadPriority(priority);
    if (m_Download != nullptr)
        m_Download->SetThreadPriority(priority);
    if (m_Entry != nullptr)
        m_Entry->SetThreadPriority(priority);
}

bool WWWCached::IsDownloadingDone()
{
    if (m_Entry != nullptr)
        return m_Entry->IsDone();
    return m_Download == nullptr || m_Download->IsDone();
}

AssetBundle* WWWCached::GetAssetBundle()
{
    if (!HasDownloaded())
        return nullptr;
    WaitForWebStream();
    if (m_Entry == nullptr && m_Download != nullptr)
    {
        // A download the cache did not take decoded the archive in memory;
        // one it took is read back from the entry it made.
        if (!m_Download->IsCached())
            return GetAssetBundleFromWWW(*m_Download);
        if (m_Download->GetError() != nullptr || !LoadEntry())
            return nullptr;
    }
    if (m_Entry == nullptr || m_Entry->HasFailed())
    {
        DropDamagedEntry();
        return nullptr;
    }
    AssetBundle* bundle = OpenAssetBundleFromStream(m_Entry, m_URL, true);
    if (bundle == nullptr)
        DropDamagedEntry();
    return bundle;
}

void WWWCached::DropDamagedEntry()
{
    // An entry this download read back, or wrote and read: one it could not
    // open would fail every later start the same way, so it goes, and the
    // next download of the URL and version fetches the archive again.
    if (m_EntryDropped)
        return;
    // Files already open belong to another bundle of the same archive, a
    // refusal that says nothing of the entry.
    PersistentManager& persistent = GetPersistentManager();
    for (const std::string& name : m_EntryNames)
        if (persistent.IsFileOpen(name))
            return;
    m_EntryDropped = true;
    const std::string folder = DownloadCacheManager::Get().GetCurrentCache().GetPath(
        DownloadCache::GetEntryName(m_URL, m_Version), false);
    if (!folder.empty() && IsDirectory(folder) && DeleteFileOrDirectory(folder))
        WarningString(FormatString("The cached copy of '%s' (version %d) could not be opened; it is removed "
                                   "from the cache and downloaded again next time.",
                                   m_URL.c_str(), m_Version)
                          .c_str());
}
