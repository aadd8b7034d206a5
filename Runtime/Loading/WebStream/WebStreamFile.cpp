/*
 * Parses the header and the directory of a web archive and turns its body, LZMA-compressed or
 * stored, into bytes that can be read by position. ProcessData takes the body in pieces; the
 * memory readers put the bytes into fixed-size blocks and raise their counter only afterwards, so
 * other threads can read up to that count. ReadWebStreamDirectory checks the directory at the
 * start of the body and passes its files to the virtual AddFile. Complete reads the directory a
 * last time and then compares the CRC. Errors gather in m_Error, and ProcessData does nothing once
 * it is set. The LZMA decoders share one dictionary buffer, guarded by its own mutex.
 */
#include "Runtime/Loading/WebStream/WebStreamFile.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StringHelpers.h"

#include <LzmaDec.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace
{
const char kDirectoryError[] = "Invalid Velmo Web File (Can't read Directory).";
// Five bytes of LZMA properties followed by the eight-byte decoded size.
const size_t kLzmaHeaderSize = 13;
const size_t kSharedDictionarySize = 8u * 1024u * 1024u;
// A dictionary larger than this is refused even for a large body: no
// archive the tools write asks for more, and the size is outside input.
const uint32_t kLargestDictionary = 128u * 1024u * 1024u;

// Reads big-endian values and NUL-ended strings, never past the end.
struct Cursor
{
    // The cursor keeps at <= end. A read that fails leaves it where it was and the output value
    // unchanged.
    const uint8_t* at;
    const uint8_t* end;

    bool ReadU32(uint32_t& value)
    {
        if (end - at < 4)
            return false;
        // The casts come before the shifts because a byte would otherwise be promoted to int,
        // where a shift by 24 can reach the sign bit. The bytes 00 00 01 02 give 258.
        value = ((uint32_t)at[0] << 24) | ((uint32_t)at[1] << 16) | ((uint32_t)at[2] << 8) | (uint32_t)at[3];
        at += 4;
        return true;
    }
    bool ReadString(std::string& value)
    {
        // The search is limited to the bytes left, so a string whose NUL hasn't arrived yet is
        // reported as missing rather than read past the end.
        const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(at, 0, (size_t)(end - at)));
        if (nul == nullptr)
            return false;
        value.assign(reinterpret_cast<const char*>(at), (size_t)(nul - at));
        at = nul + 1;
        return true;
    }
};

// ---- the decoder's memory: one shared 8 MiB dictionary ----
std::mutex g_DictionaryMutex;
// Made at the first request that fits and kept between decoders until ReleaseWebStreamDictionary
// frees it. Both this pointer and the flag below are used under g_DictionaryMutex.
void* g_Dictionary = nullptr;
bool g_DictionaryInUse = false;

// The decoder's allocation callback. Only a request of exactly 8 MiB can get the shared buffer,
// and only one holder at a time; a second decoder running meanwhile, or one with another size,
// gets ordinary memory.
void* LzmaAlloc(void*, size_t size)
{
    if (size == kSharedDictionarySize)
    {
        std::lock_guard<std::mutex> lock(g_DictionaryMutex);
        if (!g_DictionaryInUse)
        {
            if (g_Dictionary == nullptr)
                g_Dictionary = MallocWithLabel(kSharedDictionarySize, 16, kMemFileId);
            if (g_Dictionary != nullptr)
            {
                g_DictionaryInUse = true;
                return g_Dictionary;
            }
        }
    }
    return size == 0 ? nullptr : MallocWithLabel(size, 16, kMemFileId);
}

// Tells the shared buffer by its address: it is only marked as free for the next decoder, while
// other memory is really freed, after the lock is released.
void LzmaFree(void*, void* address)
{
    if (address == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(g_DictionaryMutex);
        if (address == g_Dictionary)
        {
            g_DictionaryInUse = false;
            return;
        }
    }
    FreeWithLabel(address, kMemFileId);
}

ISzAlloc g_LzmaAllocator = {&LzmaAlloc, &LzmaFree};

bool IsSafeFileName(const std::string& name)
{
    // The names become serialized-file names and cache file names: nothing
    // that could reach outside a folder.
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find('\0') != std::string::npos)
        return false;
    // A colon could form a drive prefix on Windows, such as "C:name".
    if (name.find(':') != std::string::npos)
        return false;
    // Checks every part between separators. The bound is <= so that an empty part after a trailing
    // separator is seen too: in "a/" the second round starts at 2, the length of the name, finds
    // an empty part and refuses it. Only whole parts are compared, so "a..b" passes.
    size_t start = 0;
    while (start <= name.size())
    {
        size_t stop = name.find_first_of("/\\", start);
        if (stop == std::string::npos)
            stop = name.size();
        const std::string part = name.substr(start, stop - start);
        if (part == ".." || part == "." || part.empty())
            return false;
        start = stop + 1;
    }
    return true;
}
} // namespace

namespace
{
// Relaxed access is enough, as the value stands alone and no other data is published through it.
std::atomic<uint64_t> g_DecodedSizeLimit{kDefaultWebStreamDecodedSizeLimit};
}

void SetWebStreamDecodedSizeLimit(uint64_t bytes)
{
    g_DecodedSizeLimit.store(bytes, std::memory_order_relaxed);
}

uint64_t GetWebStreamDecodedSizeLimit()
{
    return g_DecodedSizeLimit.load(std::memory_order_relaxed);
}

// A size equal to the limit passes. The error text is touched only on a refusal, so an earlier
// message survives a check that succeeds.
bool CheckWebStreamDecodedSize(uint64_t size, std::string& error)
{
    const uint64_t limit = GetWebStreamDecodedSizeLimit();
    if (size <= limit)
        return true;
    error = FormatString("Velmo Web File too large (it decodes to %llu bytes, the limit is %llu bytes).",
                         (unsigned long long)size, (unsigned long long)limit);
    return false;
}

// Made by ProcessData when it reads the LZMA header. The decoder owns buffers that the delete
// doesn't free, so LzmaDec_Free has to run first, as ReleaseDecoder does.
struct WebStreamLzmaState
{
    CLzmaDec decoder;
};

// Keeps no position between calls: each call parses from the first byte, so after
// kWebStreamNeedMoreData the caller comes back with the same bytes and more behind them. Until
// kWebStreamHeaderParsed is returned the fields may be filled only in part.
WebStreamParseResult ParseWebStreamHeader(WebStreamHeader& header, const uint8_t* begin, const uint8_t* end)
{
    if (begin == nullptr || end < begin)
        return kWebStreamNeedMoreData;
    Cursor cursor{begin, end};
    std::string signature;
    if (!cursor.ReadString(signature))
        return kWebStreamNeedMoreData;
    // Judged only once the NUL has arrived, as a signature cut short would look like a wrong one.
    if (signature != "VelmoWeb" && signature != "VelmoRaw")
        return kWebStreamInvalid;
    header.compressed = signature == "VelmoWeb";
    if (!cursor.ReadU32(header.formatVersion) || !cursor.ReadString(header.versionText) ||
        !cursor.ReadString(header.secondVersionText) || !cursor.ReadU32(header.reserved) ||
        !cursor.ReadU32(header.headerSize))
        return kWebStreamNeedMoreData;
    // The whole header has to be present: a headerSize of 60 with 40 bytes at hand asks for more
    // data.
    if ((uint64_t)header.headerSize > (uint64_t)(end - begin))
        return kWebStreamNeedMoreData;
    uint32_t levelCount = 0;
    if (!cursor.ReadU32(header.levelsToLoadFirst) || !cursor.ReadU32(levelCount))
        return kWebStreamNeedMoreData;
    if (header.levelsToLoadFirst > levelCount)
        return kWebStreamInvalid;
    // The count is checked against the bytes before anything is reserved.
    if ((uint64_t)levelCount * 8 > (uint64_t)(cursor.end - cursor.at))
        return kWebStreamNeedMoreData;
    // Each level takes two 32-bit values, so the test above bounds this allocation by the bytes
    // that really arrived. Its product is made in 64 bits, since a large count times 8 would wrap
    // in 32.
    header.levels.resize(levelCount);
    for (uint32_t i = 0; i < levelCount; i++)
    {
        // The results can be ignored: the size test before the loop has made sure that all the
        // pairs are there.
        cursor.ReadU32(header.levels[i].first);
        cursor.ReadU32(header.levels[i].second);
    }
    // Headers of a format below 2 don't carry this value, and 0 stands for that.
    header.completeFileSize = 0;
    if (header.formatVersion >= 2 && !cursor.ReadU32(header.completeFileSize))
        return kWebStreamNeedMoreData;
    // Read only to make sure that its bytes have arrived; the value isn't kept.
    uint32_t trailing = 0;
    if (header.formatVersion >= 3 && !cursor.ReadU32(trailing))
        return kWebStreamNeedMoreData;
    header.parsed = true;
    return kWebStreamHeaderParsed;
}

// Parses and checks the complete directory in a local list before it calls AddFile, so a directory
// refused halfway leaves m_Files empty. Every failure sets m_Error. The data has to begin at the
// first byte of the body, as the file offsets count from there. ReadDirectoryFromBlocks already
// holds m_Mutex when it gets here, so one thread must be able to lock it twice.
bool ReadWebStreamDirectory(FileStream& stream, const uint8_t* data, size_t length)
{
    Mutex::AutoLock lock(stream.m_Mutex);
    // The directory may be read repeatedly while the body arrives; without this the files would be
    // listed again each time.
    stream.m_Files.clear();
    Cursor cursor{data, data + length};
    uint32_t count = 0;
    if (data == nullptr || !cursor.ReadU32(count))
    {
        stream.m_Error = kDirectoryError;
        return false;
    }
    // Each entry takes at least a NUL and two values.
    if ((uint64_t)count * 9 > (uint64_t)(cursor.end - cursor.at))
    {
        stream.m_Error = kDirectoryError;
        return false;
    }
    struct Listed
    {
        std::string name;
        uint64_t begin;
        uint64_t end;
    };
    std::vector<Listed> listed;
    // The test above bounds this by the bytes at hand: a count of 100 needs 900 bytes, so with 500
    // left it has already failed.
    listed.reserve(count);
    for (uint32_t i = 0; i < count; i++)
    {
        Listed file;
        uint32_t offset = 0;
        uint32_t size = 0;
        if (!cursor.ReadString(file.name) || !cursor.ReadU32(offset) || !cursor.ReadU32(size))
        {
            stream.m_Files.clear();
            stream.m_Error = kDirectoryError;
            return false;
        }
        file.begin = offset;
        // Added in 64 bits: an offset of 0xFFFFFFFF and a size of 2 would wrap to 1 in 32 bits and
        // pass the range check below.
        file.end = (uint64_t)offset + size;
        listed.push_back(file);
    }
    const uint64_t total = stream.GetTotalSize();
    const uint64_t directoryEnd = (uint64_t)(cursor.at - data);
    for (const Listed& file : listed)
    {
        if (!IsSafeFileName(file.name))
        {
            stream.m_Error = "Invalid Velmo Web File (Bad file name '" + file.name + "').";
            return false;
        }
        // Files have to lie behind the directory and within the total size. If the directory takes
        // 40 bytes, a file that begins at 36 is refused and one at 40 is accepted.
        if (file.end > total || file.begin < directoryEnd)
        {
            stream.m_Error = "Invalid Velmo Web File (File '" + file.name + "' lies outside the archive).";
            return false;
        }
    }
    // Files may not share bytes or names: each is written and opened alone.
    std::vector<const Listed*> byStart;
    // These pointers lead into listed, which must not grow from here on.
    for (const Listed& file : listed)
        byStart.push_back(&file);
    std::sort(byStart.begin(), byStart.end(),
              [](const Listed* a, const Listed* b) { return a->begin < b->begin; });
    // Comparing neighbours is enough: as long as each file begins at or after the end of the one
    // before, the ends rise as well, so a file can't reach back past its neighbour. [10, 20) and
    // [20, 30) pass, while [10, 21) and [20, 30) don't.
    for (size_t i = 1; i < byStart.size(); i++)
    {
        if (byStart[i]->begin < byStart[i - 1]->end)
        {
            stream.m_Error = "Invalid Velmo Web File (Files '" + byStart[i - 1]->name + "' and '" +
                             byStart[i]->name + "' overlap).";
            return false;
        }
    }
    // A repeated name anywhere in the directory, not only next to its twin in
    // byte order: the later entry would replace the earlier one in a cache.
    std::vector<const Listed*> byName = byStart;
    // Sorting brings equal names next to each other, so again only neighbours need comparing.
    std::sort(byName.begin(), byName.end(),
              [](const Listed* a, const Listed* b) { return a->name < b->name; });
    for (size_t i = 1; i < byName.size(); i++)
    {
        if (byName[i]->name == byName[i - 1]->name)
        {
            stream.m_Error = "Invalid Velmo Web File (File '" + byName[i]->name + "' is listed twice).";
            return false;
        }
    }
    // Added in the directory's order, not by position. The memory readers' AddFile leaves out
    // files whose bytes haven't all arrived, so a true result doesn't mean that m_Files holds
    // every listed file.
    for (const Listed& file : listed)
        stream.AddFile(file.name, file.begin, file.end);
    return true;
}

uint32_t WebStreamCRC32(uint32_t crc, const uint8_t* data, size_t length)
{
    while (length > 0)
    {
        // zlib takes the length as a uInt, which can be narrower than size_t, so long data goes in
        // steps of at most 1 GiB. The running value is passed on, which gives the same result as a
        // single call.
        const uInt step = (uInt)std::min<size_t>(length, 1u << 30);
        crc = (uint32_t)crc32(crc, data, step);
        data += step;
        length -= step;
    }
    return crc;
}

// Runs over the bytes of the files in the order of m_Files; the directory and gaps between files
// aren't part of the sum. An expected value of 0 turns the check off. A mismatch overwrites
// m_Error, so the callers run it only while that is empty.
void FileStream::CheckCRC()
{
    if (m_CRC == 0)
        return;
    uint32_t crc = 0;
    std::vector<uint8_t> buffer;
    Mutex::AutoLock lock(m_Mutex);
    for (const WebStreamDirectoryEntry& entry : m_Files)
    {
        // The disk-cache readers list their files without blocks, so there is nothing to sum.
        if (entry.blocks == nullptr)
            continue;
        for (uint64_t at = entry.begin; at < entry.end;)
        {
            const uint64_t block = at / kWebStreamBlockSize;
            const uint64_t offset = at % kWebStreamBlockSize;
            // Ends each step at the border of a block or of the file. A file that begins 10 bytes
            // before a border and has 30 bytes is summed as 10 and then 20.
            const uint64_t step = std::min<uint64_t>(kWebStreamBlockSize - offset, entry.end - at);
            crc = WebStreamCRC32(crc, entry.blocks[block] + offset, (size_t)step);
            at += step;
        }
    }
    if (crc != m_CRC)
        m_Error = FormatString("CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load "
                               "AssetBundle",
                               m_CRC, crc);
}

// Succeeds only when the whole range has been processed and is held in blocks. The caller provides
// end - begin bytes at out; on a failure inside the loop some of them may already be written.
bool FileStream::CopyBytes(uint64_t begin, uint64_t end, uint8_t* out) const
{
    if (end < begin || end > GetProcessedSize() || m_Blocks == nullptr)
        return false;
    for (uint64_t at = begin; at < end;)
    {
        const uint64_t block = at / kWebStreamBlockSize;
        const uint64_t offset = at % kWebStreamBlockSize;
        const uint64_t step = std::min<uint64_t>(kWebStreamBlockSize - offset, end - at);
        if (block >= m_BlockCount || m_Blocks[block] == nullptr)
            return false;
        std::memcpy(out, m_Blocks[block] + offset, (size_t)step);
        out += step;
        at += step;
    }
    return true;
}

// Makes the table once; later calls return at once, so callers can run it before every store.
bool FileStream::AllocateBlocks(uint64_t expectedSize)
{
    if (m_Blocks != nullptr)
        return true;
    // The table follows the expected size; the blocks themselves are made as
    // bytes arrive, so a size claimed by the archive allocates nothing
    // before the bytes exist.
    m_BlockCount = expectedSize / kWebStreamBlockSize + 1;
    // The extra pointer covers the last, partly filled block, and gives a body of size zero a
    // table too. A size of exactly two blocks yields three pointers, the last of which stays
    // unused.
    m_Blocks =
        static_cast<uint8_t**>(MallocWithLabel((size_t)m_BlockCount * sizeof(uint8_t*), 16, kMemFileId));
    if (m_Blocks == nullptr)
    {
        m_BlockCount = 0;
        return false;
    }
    // A null pointer means that the block isn't made yet. StoreInBlocks, CopyBytes and FreeBlocks
    // all rely on it.
    std::memset(m_Blocks, 0, (size_t)m_BlockCount * sizeof(uint8_t*));
    return true;
}

// Needs the table from AllocateBlocks. Failure is reported through m_Error alone, and the bytes
// copied before it stay in their blocks.
void FileStream::StoreInBlocks(uint64_t position, const uint8_t* data, size_t length)
{
    while (length > 0)
    {
        const uint64_t block = position / kWebStreamBlockSize;
        const uint64_t offset = position % kWebStreamBlockSize;
        // The position lies beyond what the expected size made room for.
        if (block >= m_BlockCount)
        {
            m_Error = kDirectoryError;
            return;
        }
        if (m_Blocks[block] == nullptr)
        {
            m_Blocks[block] = static_cast<uint8_t*>(MallocWithLabel(kWebStreamBlockSize, 16, kMemFileId));
            if (m_Blocks[block] == nullptr)
            {
                PrintConsole("Could not allocate small decompress buffer block (size %d)\n",
                             (int)kWebStreamBlockSize);
                m_Error = "Could not allocate small decompress buffer block";
                return;
            }
        }
        // Fills the current block at most to its end: 10 bytes stored 4 bytes before a border go
        // as 4 and 6.
        const size_t step = (size_t)std::min<uint64_t>(kWebStreamBlockSize - offset, length);
        std::memcpy(m_Blocks[block] + offset, data, step);
        data += step;
        position += step;
        length -= step;
    }
}

// The entries in m_Files hold this same table pointer, so they must not be used afterwards; the
// memory readers call this from their destructors.
void FileStream::FreeBlocks()
{
    if (m_Blocks == nullptr)
        return;
    for (uint64_t i = 0; i < m_BlockCount; i++)
    {
        if (m_Blocks[i] != nullptr)
            FreeWithLabel(m_Blocks[i], kMemFileId);
    }
    FreeWithLabel(m_Blocks, kMemFileId);
    m_Blocks = nullptr;
    m_BlockCount = 0;
}

// The callers hold m_Mutex. Only the first block is handed over, because bytes are contiguous just
// within one block, so the directory has to fit into it whole. With discardError a failed try
// during the download leaves no error behind.
bool FileStream::ReadDirectoryFromStoredBlocks(uint64_t processed, bool discardError)
{
    // Remembered so that an error from before this read isn't wiped along with the one the read
    // sets.
    const bool hadError = !m_Error.empty();
    const size_t available = (size_t)std::min<uint64_t>(processed, kWebStreamBlockSize);
    bool read = false;
    if (m_Blocks != nullptr && m_BlockCount > 0 && m_Blocks[0] != nullptr)
        read = ReadWebStreamDirectory(*this, m_Blocks[0], available);
    else
        read = ReadWebStreamDirectory(*this, nullptr, 0);
    if (!read && discardError && !hadError)
        m_Error.clear();
    return read;
}

// ---------------------------------------------------------------- compressed

CompressedFileStream::CompressedFileStream() = default;

CompressedFileStream::~CompressedFileStream()
{
    ReleaseDecoder();
}

// Can be called repeatedly, as each pointer is reset. LzmaDec_Free has to come before the delete
// and returns the dictionary through LzmaFree, which makes the shared one available to another
// decoder. ProcessData calls after this find no decoder and return.
void CompressedFileStream::ReleaseDecoder()
{
    if (m_Output != nullptr)
    {
        FreeWithLabel(m_Output, kMemFileId);
        m_Output = nullptr;
    }
    if (m_Lzma != nullptr)
    {
        LzmaDec_Free(&m_Lzma->decoder, &g_LzmaAllocator);
        delete m_Lzma;
        m_Lzma = nullptr;
    }
}

// The first piece has to hold the complete LZMA header, as nothing is gathered across calls for
// it; the bytes after it go straight into the decoder. Later pieces may be cut anywhere, since the
// decoder keeps its state between calls.
void CompressedFileStream::ProcessData(const uint8_t* data, size_t length)
{
    if (!m_Error.empty())
        return;
    if (!m_HeaderRead)
    {
        if (m_Lzma != nullptr)
            return; // released after a completion or an abort
        if (length < kLzmaHeaderSize)
        {
            m_Error = FormatString("Invalid Velmo Web File (LZMA header to short, got %d, needed %d).",
                                   (int)length, (int)kLzmaHeaderSize);
            return;
        }
        // The size is little-endian: the bytes 00 10 00 00 give 4096.
        m_TotalSize = (uint64_t)data[5] | ((uint64_t)data[6] << 8) | ((uint64_t)data[7] << 16) |
                      ((uint64_t)data[8] << 24);
        // Refused before anything is decoded: the decoder never writes past
        // the declared size, so this bounds the memory the body takes.
        if (!CheckWebStreamDecodedSize(m_TotalSize, m_Error))
            return;
        // The dictionary never needs to exceed the body it decodes; the
        // declared size is outside input and is not allocated as given.
        uint8_t properties[LZMA_PROPS_SIZE];
        // Copied because the dictionary size in it may be lowered below, while the input has to
        // stay as it is.
        std::memcpy(properties, data, LZMA_PROPS_SIZE);
        uint32_t dictionary = (uint32_t)properties[1] | ((uint32_t)properties[2] << 8) |
                              ((uint32_t)properties[3] << 16) | ((uint32_t)properties[4] << 24);
        // Not below 4096, the smallest dictionary LZMA uses. If 8 MiB are declared, a body of
        // 100000 bytes lowers that to 100000 and a body of 100 bytes to 4096.
        const uint32_t needed = (uint32_t)std::max<uint64_t>(m_TotalSize, 1u << 12);
        if (dictionary > needed)
            dictionary = needed;
        m_Lzma = new WebStreamLzmaState();
        LzmaDec_Construct(&m_Lzma->decoder);
        // Tested after the lowering, so a huge declared dictionary is accepted when the body is
        // small. A refusal takes the same path as a failed allocation, but without allocating
        // anything.
        SRes result = dictionary > kLargestDictionary ? SZ_ERROR_MEM : SZ_OK;
        if (result == SZ_OK)
        {
            properties[1] = (uint8_t)dictionary;
            properties[2] = (uint8_t)(dictionary >> 8);
            properties[3] = (uint8_t)(dictionary >> 16);
            properties[4] = (uint8_t)(dictionary >> 24);
            result = LzmaDec_Allocate(&m_Lzma->decoder, properties, LZMA_PROPS_SIZE, &g_LzmaAllocator);
        }
        if (result != SZ_OK)
        {
            // Shows the properties as they arrived, not the copy with the lowered dictionary size.
            m_Error = FormatString("Invalid Velmo Web File (Couldn't Decode LZMA Header, Error %d, props: "
                                   "%02x%02x%02x%02x%02x)",
                                   (int)result, data[0], data[1], data[2], data[3], data[4]);
            // LzmaDec_Free isn't needed here: a failed LzmaDec_Allocate leaves no buffers behind.
            delete m_Lzma;
            m_Lzma = nullptr;
            return;
        }
        LzmaDec_Init(&m_Lzma->decoder);
        m_Output = static_cast<uint8_t*>(MallocWithLabel(kOutputSize, 16, kMemFileId));
        m_HeaderRead = true;
        data += kLzmaHeaderSize;
        length -= kLzmaHeaderSize;
    }
    if (m_Lzma == nullptr || m_Output == nullptr)
        return;
    for (;;)
    {
        const uint64_t decoded = m_Decoded.load(std::memory_order_relaxed);
        SizeT room = kOutputSize;
        ELzmaFinishMode finish = LZMA_FINISH_ANY;
        // Near the end the output is cut to what the declared size leaves, and the decoder is told
        // that the stream should finish there. With a total of kOutputSize + 100 the first full
        // round gives kOutputSize bytes and the next is limited to 100.
        if (decoded + kOutputSize > m_TotalSize)
        {
            room = (SizeT)(m_TotalSize - decoded);
            finish = LZMA_FINISH_END;
        }
        // Both sizes go in as limits and come back as the amounts really used.
        SizeT consumed = length;
        ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
        const SRes result =
            LzmaDec_DecodeToBuf(&m_Lzma->decoder, m_Output, &room, data, &consumed, finish, &status);
        if (result != SZ_OK)
        {
            m_Error = "Invalid Velmo Web File (Decompression Failure).";
            return;
        }
        // No output means that this piece is used up or that the declared size is reached. Input
        // that didn't yet yield a byte is kept within the decoder.
        if (room == 0)
            return;
        // The override takes its position from m_Decoded, so the counter must not be raised before
        // this call.
        WriteDecompressed(room);
        if (!m_Error.empty())
            return;
        // Raised only once the bytes are stored: a reader of the blocks
        // never sees a count ahead of them.
        m_Decoded.store(decoded + room, std::memory_order_release);
        data += consumed;
        length -= consumed;
    }
}

CompressedFileStreamMemory::~CompressedFileStreamMemory()
{
    FreeBlocks();
}

// Lists only files that are decoded to their last byte. One left out now can appear at a later
// directory read, which builds the list anew.
void CompressedFileStreamMemory::AddFile(const std::string& name, uint64_t begin, uint64_t end)
{
    if (GetProcessedSize() >= end)
        m_Files.push_back(WebStreamDirectoryEntry{name, end, m_Blocks, begin});
}

void CompressedFileStreamMemory::WriteDecompressed(size_t length)
{
    if (!AllocateBlocks(m_TotalSize))
    {
        PrintConsole("Could not allocate small decompress buffer block (size %d)\n",
                     (int)kWebStreamBlockSize);
        m_Error = "Could not allocate small decompress buffer block";
        return;
    }
    StoreInBlocks(m_Decoded.load(std::memory_order_relaxed), m_Output, length);
}

bool CompressedFileStreamMemory::ReadDirectoryFromBlocks(bool discardError)
{
    Mutex::AutoLock lock(m_Mutex);
    return ReadDirectoryFromStoredBlocks(GetProcessedSize(), discardError);
}

// The directory is read once more because earlier reads may have left out files that weren't
// complete, and the CRC needs them all. The decoder is released even after an error; the blocks
// stay, since the entries point into them.
void CompressedFileStreamMemory::Complete()
{
    ReadDirectoryFromBlocks(false);
    if (m_Error.empty())
        CheckCRC();
    ReleaseDecoder();
}

// ---------------------------------------------------------------- stored

UncompressedFileStream::~UncompressedFileStream()
{
    FreeBlocks();
}

void UncompressedFileStream::AddFile(const std::string& name, uint64_t begin, uint64_t end)
{
    if (GetProcessedSize() >= end)
        m_Files.push_back(WebStreamDirectoryEntry{name, end, m_Blocks, begin});
}

void UncompressedFileStream::ProcessData(const uint8_t* data, size_t length)
{
    if (!m_Error.empty())
        return;
    if (!AllocateBlocks(m_ExpectedSize))
    {
        PrintConsole("Could not allocate small decompress buffer block (size %d)\n",
                     (int)kWebStreamBlockSize);
        m_Error = "Could not allocate small decompress buffer block";
        return;
    }
    const uint64_t received = m_Received.load(std::memory_order_relaxed);
    // A piece that would cross the expected size is dropped whole: with 1000 expected and 900
    // received, 200 more bytes store nothing and set the count to 1100. The flag keeps every later
    // piece out as well.
    if (m_Overrun || received + length > m_ExpectedSize)
    {
        ErrorString(FormatString("Processing more than expected, %d < %d", (int)(received + length),
                                 (int)m_ExpectedSize)
                        .c_str());
        // Counted but not stored: the length check at the end fails.
        m_Overrun = true;
        m_Received.store(received + length, std::memory_order_release);
        return;
    }
    StoreInBlocks(received, data, length);
    // Raised after the copy, so that a reader of the count finds the bytes already in the blocks.
    m_Received.store(received + length, std::memory_order_release);
}

bool UncompressedFileStream::ReadDirectoryFromBlocks(bool discardError)
{
    Mutex::AutoLock lock(m_Mutex);
    // After an overrun the count includes bytes that were never stored, so it no longer tells how
    // far the blocks are filled. m_Error is left as it was.
    if (m_Overrun)
        return false;
    return ReadDirectoryFromStoredBlocks(GetProcessedSize(), discardError);
}

void UncompressedFileStream::Complete()
{
    ReadDirectoryFromBlocks(false);
    if (m_Error.empty())
        CheckCRC();
}

// Does nothing while a decoder holds the dictionary; a later call can free it then. After a
// release LzmaAlloc makes a new one at the next fitting request.
void ReleaseWebStreamDictionary()
{
    std::lock_guard<std::mutex> lock(g_DictionaryMutex);
    if (g_Dictionary != nullptr && !g_DictionaryInUse)
    {
        FreeWithLabel(g_Dictionary, kMemFileId);
        g_Dictionary = nullptr;
    }
}
