// libFuzzer target: the input is a downloaded web-stream archive, fed to a
// loader in pieces as a download delivers it and decoded on its thread; the
// files of a decoded archive are copied out. Built only with -DVELMO_FUZZ=ON;
// run it with scripts/fuzz WebStream.
#include "Runtime/Core/Logging.h"
#include "Runtime/Loading/WebStream/WebStreamFile.h"
#include "Runtime/Loading/WebStream/WebStreamLoader.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
int ConsumeConsoleText(int, const char*, va_list)
{
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] { return SetLogRedirectCallback(&ConsumeConsoleText), true; }();
    (void)quiet;
    WebStreamHeader header;
    ParseWebStreamHeader(header, data, data + size);

    WebStreamLoader* loader = new WebStreamLoader(std::string(), 0, size > 0 ? data[0] : 0);
    loader->AddRef();
    // Pieces of a size the input picks, as a download's arrivals.
    const size_t piece = size > 1 ? 1 + (size_t)data[1] * 97 : 1;
    for (size_t at = 0; at < size; at += piece)
        loader->QueueData(data + at, std::min(piece, size - at), false);
    loader->QueueData(nullptr, 0, true);
    loader->WaitForDecode();
    if (!loader->HasFailed())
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
    return 0;
}
