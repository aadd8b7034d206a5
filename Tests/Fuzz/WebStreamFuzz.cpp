// libFuzzer target: the input is a downloaded web-stream archive, fed to a
// loader in pieces as a download delivers it and decoded on its thread while
// the player's frame step counts its levels; a loader must be done once all
// its data is decoded, and the files of a decoded archive are copied out.
// The input's last byte is the mode: bit 0 decodes it as a cached download
// into a download cache in a temporary folder (which must hold no working
// folder afterwards), bit 1 takes the expected CRC from the four bytes
// before it (otherwise there is none), the other bits size the pieces.
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz WebStream.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/PathUtilities.h"
#include "Runtime/Loading/WebStream/WebStreamFile.h"
#include "Runtime/Loading/WebStream/WebStreamLoader.h"
#include "Tests/Support/FuzzLog.h"
#include "Tests/Support/TestTemporary.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace
{
// The user-data folder the cache of cached inputs lives in.
std::string UserDataFolder()
{
    static const std::string folder = []
    {
        std::string pattern = TestTemporaryPath("velmo-fuzz-cache-XXXXXX");
        const char* made = mkdtemp(pattern.data());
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
    static bool quiet = []
    {
        SetLogRedirectCallback(&DiscardFuzzLogText);
        // Ends the decode threads and the download cache's scan thread at
        // exit, as the engine's shutdown does.
        std::atexit(&ShutdownWebStreamLoaders);
        return true;
    }();
    (void)quiet;
    const uint8_t mode = size > 0 ? data[size - 1] : 0;
    size = size > 0 ? size - 1 : 0;
    uint32_t crc = 0;
    if ((mode & 2) != 0 && size >= 4)
    {
        size -= 4;
        crc = ((uint32_t)data[size] << 24) | ((uint32_t)data[size + 1] << 16) |
              ((uint32_t)data[size + 2] << 8) | (uint32_t)data[size + 3];
    }
    WebStreamHeader header;
    ParseWebStreamHeader(header, data, data + size);

    const bool cached = (mode & 1) != 0 && !UserDataFolder().empty();
    WebStreamLoader* loader =
        new WebStreamLoader(cached ? std::string("http://fuzz/archive.velmo3d") : std::string(), 0, crc);
    loader->AddRef();
    // Pieces of a size the mode picks, as a download's arrivals, with the
    // player's frame step between them.
    const size_t piece = 1 + (size_t)(mode >> 2) * 2053;
    for (size_t at = 0; at < size; at += piece)
    {
        loader->QueueData(data + at, std::min(piece, size - at), false);
        UpdateAllWebStreamLoaders();
    }
    loader->QueueData(nullptr, 0, true);
    loader->WaitForDecode();
    // A download whose archive is decoded to its end is done: one that is
    // not would keep a waiting script waiting forever.
    if (!loader->IsDone())
        __builtin_trap();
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
