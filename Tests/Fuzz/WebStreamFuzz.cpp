// libFuzzer target: the input is a downloaded web-stream archive, fed to a
// loader in pieces as a download delivers it and decoded on its thread; the
// files of a decoded archive are copied out. Inputs whose second byte is odd
// are decoded as a cached download into a download cache in a temporary
// folder, which must hold no working folder afterwards. Built only with
// -DVELMO_FUZZ=ON; run it with scripts/fuzz WebStream.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Loading/WebStream/WebStreamFile.h"
#include "Runtime/Loading/WebStream/WebStreamLoader.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace
{
int ConsumeConsoleText(int, const char*, va_list)
{
    return 0;
}

// The user-data folder the cache of cached inputs lives in.
std::string UserDataFolder()
{
    static const std::string folder = []
    {
        char pattern[] = "/tmp/velmo-fuzz-cache-XXXXXX";
        const char* made = mkdtemp(pattern);
        std::string path = made != nullptr ? made : "";
        if (!path.empty())
            setenv("VELMO_USER_DATA", path.c_str(), 1);
        return path;
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] { return SetLogRedirectCallback(&ConsumeConsoleText), true; }();
    (void)quiet;
    WebStreamHeader header;
    ParseWebStreamHeader(header, data, data + size);

    const bool cached = size > 1 && (data[1] & 1) != 0 && !UserDataFolder().empty();
    WebStreamLoader* loader = new WebStreamLoader(
        cached ? std::string("http://fuzz/archive.velmo3d") : std::string(), 0, size > 0 ? data[0] : 0);
    loader->AddRef();
    // Pieces of a size the input picks, as a download's arrivals.
    const size_t piece = size > 1 ? 1 + (size_t)data[1] * 97 : 1;
    for (size_t at = 0; at < size; at += piece)
        loader->QueueData(data + at, std::min(piece, size - at), false);
    loader->QueueData(nullptr, 0, true);
    loader->WaitForDecode();
    if (!loader->HasFailed() && !loader->HasCacheURL())
    {
        FileStream* reader = loader->GetReader();
        Mutex::AutoLock lock(reader->m_Mutex);
        for (const WebStreamDirectoryEntry& entry : reader->m_Files)
        {
            std::vector<uint8_t> bytes((size_t)(entry.end - entry.begin));
            reader->CopyBytes(entry.begin, entry.end, bytes.data());
        }
    }
    loader->Release();
    if (cached)
    {
        // Every reader's working folder is gone with it, committed or not.
        std::set<std::string> left;
        ListDirectory(JoinPath(UserDataFolder(), "Library/VelmoCache/Temp"), left);
        if (!left.empty())
            __builtin_trap();
    }
    return 0;
}
