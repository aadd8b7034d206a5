/*
 * Reads and writes byte streams through fixed-size cache blocks, with one block locked at a time
 * and a cursor moving inside it. An absolute position is the block index times the block size plus
 * the cursor's offset, and SetPosition turns it back into a block and a cursor. Once a reader
 * check fails, the reader stays failed until the next Init and its slow path hands out zeros. Init
 * must come before reading or writing, and End gives the block back.
 */
#include "Runtime/Serialization/SerializedStream.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/ResourceImage.h"

#include <algorithm>

SerializedStreamReader::SerializedStreamReader()
    : m_Cursor(nullptr), m_BlockBegin(nullptr), m_BlockEnd(nullptr), m_Cache(nullptr), m_BlockIndex(-1),
      m_BlockSize(0), m_RangeStart(0), m_RangeEnd(0),
      m_Failed(false), m_ResourceImages{nullptr, nullptr, nullptr}, m_ActiveResourceImage(nullptr)
{
}

SerializedStreamReader::~SerializedStreamReader()
{
    ReleaseBlock();
}

// Does not release a block already held, so ReleaseBlock has to run first or that block stays
// locked.
void SerializedStreamReader::LockBlock(int32_t blockIndex)
{
    m_BlockIndex = blockIndex;
    m_Cache->LockCacheBlock(blockIndex, &m_BlockBegin, &m_BlockEnd);
}

// An index of -1 means no block is held, so a second call does nothing, as when the destructor
// runs after End.
void SerializedStreamReader::ReleaseBlock()
{
    if (m_Cache != nullptr && m_BlockIndex != -1)
        m_Cache->UnlockCacheBlock(m_BlockIndex);
    m_BlockIndex = -1;
}

void SerializedStreamReader::Init(CacheReaderBase& cache, size_t position, size_t size)
{
    // Must run before m_Cache changes, because the held block belongs to the previous cache.
    ReleaseBlock();
    m_Cache = &cache;
    m_BlockSize = cache.GetCacheSize();
    m_RangeStart = position;
    m_RangeEnd = position + size;
    m_Failed = false;
    m_ActiveResourceImage = nullptr;
    int32_t blockIndex = (int32_t)(position / m_BlockSize);
    LockBlock(blockIndex);
    // Inline reads past the object's end fall into the slow path.
    size_t blockStart = (size_t)blockIndex * m_BlockSize;
    // With 16-byte blocks and a range of 20 to 28, block 1 starts at 16 and its end is pulled in
    // to 12 bytes.
    if (m_BlockBegin != nullptr && m_RangeEnd - blockStart < (size_t)(m_BlockEnd - m_BlockBegin))
        m_BlockEnd = m_BlockBegin + (m_RangeEnd - blockStart);
    m_Cursor = m_BlockBegin + (position - blockStart);
    SetPosition(position);
}

size_t SerializedStreamReader::GetPosition() const
{
    return (size_t)(m_Cursor - m_BlockBegin) + (size_t)m_BlockIndex * m_BlockSize;
}

void SerializedStreamReader::ReportOutOfBounds(size_t end, const char* relation, size_t limit)
{
    std::string path = m_Cache->GetPathName();
    // Removing a data file stops the player: the message says to rebuild it.
    LogMessage(FormatString("The file '%s' is damaged: it ends before the data it lists. Build the data "
                            "folder again (scripts/run does) or put back the player's own copy of the file.\n"
                            "[Position out of bounds! %zu %s %zu]",
                            path.c_str(), end, relation, limit)
                   .c_str(),
               0, "", __LINE__, kLogModeError | kLogModeFatal, 0, 0);
    m_Failed = true;
}

// The end may equal the limit, so a zero-length check at the very end of the range passes.
bool SerializedStreamReader::CheckBounds(size_t position, size_t length)
{
    if (m_Failed)
        return false;
    size_t end = position + length;
    size_t cacheLength = m_Cache->GetFileSize();
    if (end > cacheLength)
        ReportOutOfBounds(end, ">", cacheLength);
    else if (end > m_RangeEnd)
        ReportOutOfBounds(end, ">", m_RangeEnd);
    else if (position < m_RangeStart)
        ReportOutOfBounds(end, "<", m_RangeStart);
    return !m_Failed;
}

// Compares the bytes the count needs with what is left in both the range and the file. With 10
// bytes left and 4-byte elements, 2 passes (8) and 3 fails (12). An element size of 0 counts as 1.
bool SerializedStreamReader::CheckCount(int32_t count, size_t minElementSize)
{
    if (m_Failed)
        return false;
    // A negative count reads as a huge unsigned one and fails the same check.
    uint64_t bytes = (uint64_t)(uint32_t)count * (uint64_t)std::max<size_t>(minElementSize, 1);
    size_t position = GetPosition();
    // A cursor beyond a limit leaves 0 bytes, where plain unsigned subtraction would wrap to a
    // huge allowance.
    if (bytes > (uint64_t)(m_RangeEnd > position ? m_RangeEnd - position : 0) ||
        bytes > (uint64_t)(m_Cache->GetFileSize() > position ? m_Cache->GetFileSize() - position : 0))
    {
        size_t limit = std::min(m_RangeEnd, m_Cache->GetFileSize());
        ReportOutOfBounds(bytes > SIZE_MAX - position ? SIZE_MAX : position + (size_t)bytes, ">", limit);
        return false;
    }
    return true;
}

// A boundary position belongs to the following block: with 16-byte blocks, 32 is offset 0 of block
// 2. On failure the block and cursor stay where they were.
void SerializedStreamReader::SetPosition(size_t position)
{
    CheckBounds(position, 0);
    if (m_Failed)
        return;
    int32_t blockIndex = (int32_t)(position / m_BlockSize);
    if (blockIndex != m_BlockIndex)
    {
        ReleaseBlock();
        LockBlock(blockIndex);
    }
    m_Cursor = m_BlockBegin + (position - (size_t)m_BlockIndex * m_BlockSize);
}

// Copies the tail of the current block, then the rest from the next, which is why length may not
// exceed one block. With 16-byte blocks, 4 bytes at position 14 come as 2 from block 0 and 2 from
// block 1. A failed check leaves the cursor in place.
void SerializedStreamReader::ReadSlow(void* destination, size_t length)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    size_t position = GetPosition();
    if (!CheckBounds(position, length))
    {
        std::memset(out, 0, length);
        return;
    }
    // A cursor resting at the block's end already names a position in the next block; this locks
    // that block before bytes are counted.
    SetPosition(position);
    size_t inBlock = std::min(length, (size_t)std::max<ptrdiff_t>(m_BlockEnd - m_Cursor, 0));
    if (inBlock > 0)
        std::memcpy(out, m_Cursor, inBlock);
    if ((ptrdiff_t)length <= m_BlockEnd - m_Cursor)
    {
        m_Cursor += length;
        return;
    }
    SetPosition(position + length);
    size_t blockStart = (size_t)m_BlockIndex * m_BlockSize;
    size_t from = std::max(position, blockStart);
    if (position + length > from)
        std::memcpy(out + (from - position), m_BlockBegin + (from - blockStart), position + length - from);
}

// Reads that leave the current block go in up to three parts. With 16-byte blocks, 50 bytes at
// position 10 take 6 up to the boundary, 32 as two whole blocks, and 12 through ReadSlow.
void SerializedStreamReader::ReadBytes(void* destination, size_t length)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    if ((ptrdiff_t)length <= m_BlockEnd - m_Cursor)
    {
        if (length > 0)
            std::memcpy(out, m_Cursor, length);
        m_Cursor += length;
        return;
    }
    size_t position = GetPosition();
    if (!CheckBounds(position, length))
    {
        std::memset(out, 0, length);
        return;
    }
    size_t done = 0;
    // Up to the next block boundary.
    if (position % m_BlockSize != 0)
    {
        size_t head = std::min(length, m_BlockSize - position % m_BlockSize);
        ReadSlow(out, head);
        done = head;
    }
    // Whole blocks straight from the cache, bypassing the block locks.
    position += done;
    size_t wholeBlocks =
        (std::min(m_Cache->GetFileSize(), position + (length - done)) - position) / m_BlockSize;
    if (wholeBlocks >= 1)
    {
        size_t bytes = wholeBlocks * m_BlockSize;
        m_Cache->DirectRead(out + done, position, bytes);
        done += bytes;
        // DirectRead leaves the cursor alone, so it has to be moved past those bytes before
        // ReadSlow continues from it.
        SetPosition(position + bytes);
    }
    // The rest, a block at a time.
    while (done < length && !m_Failed)
    {
        size_t piece = std::min(m_BlockSize, length - done);
        ReadSlow(out + done, piece);
        done += piece;
    }
    if (done < length)
        std::memset(out + done, 0, length - done);
}

void SerializedStreamReader::Skip(size_t length)
{
    if ((ptrdiff_t)length > m_BlockEnd - m_Cursor)
        SetPosition(GetPosition() + length);
    else
        m_Cursor += length;
}

// Rounds the offset up to a multiple of 4: 5 becomes 8, and 8 stays. It counts from the block's
// start, so it matches the absolute position while the block size is a multiple of 4.
void SerializedStreamReader::Align()
{
    size_t offset = (size_t)(m_Cursor - m_BlockBegin);
    m_Cursor = m_BlockBegin + ((offset + 3) & ~(size_t)3);
}

// The position is taken first because ReleaseBlock resets the index it is computed from. The check
// catches a cursor that Align carried past the range.
size_t SerializedStreamReader::End()
{
    size_t position = GetPosition();
    CheckBounds(position, 0);
    ReleaseBlock();
    return position;
}

SerializedStreamWriter::SerializedStreamWriter()
    : m_Cursor(nullptr), m_BlockBegin(nullptr), m_BlockEnd(nullptr), m_BlockIndex(-1), m_Cache(nullptr)
{
}

SerializedStreamWriter::~SerializedStreamWriter()
{
    ReleaseBlock();
}

void SerializedStreamWriter::ReleaseBlock()
{
    if (m_Cache != nullptr && m_BlockIndex != -1)
        m_Cache->UnlockCacheBlock(m_BlockIndex);
    m_BlockIndex = -1;
}

void SerializedStreamWriter::Init(CacheWriterBase& cache)
{
    ReleaseBlock();
    m_Cache = &cache;
    m_BlockIndex = 0;
    m_Cache->LockCacheBlock(0, &m_BlockBegin, &m_BlockEnd);
    m_Cursor = m_BlockBegin;
}

size_t SerializedStreamWriter::GetPosition() const
{
    return (size_t)(m_Cursor - m_BlockBegin) + (size_t)m_BlockIndex * m_Cache->GetCacheSize();
}

// Moving back allows earlier bytes to be overwritten, but End takes the cursor as the final size,
// so return to the end of the data first.
void SerializedStreamWriter::SetPosition(size_t position)
{
    size_t blockSize = m_Cache->GetCacheSize();
    int32_t blockIndex = (int32_t)(position / blockSize);
    if (blockIndex != m_BlockIndex)
    {
        ReleaseBlock();
        m_BlockIndex = blockIndex;
        m_Cache->LockCacheBlock(blockIndex, &m_BlockBegin, &m_BlockEnd);
    }
    m_Cursor = m_BlockBegin + (position - (size_t)m_BlockIndex * blockSize);
}

// The part that fits must be copied before SetPosition, which may unlock the current block. With
// 16-byte blocks, 4 bytes at position 14 leave 2 in block 0 and 2 in block 1.
void SerializedStreamWriter::WriteSlow(const void* source, size_t length)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    size_t position = GetPosition();
    size_t inBlock = std::min(length, (size_t)std::max<ptrdiff_t>(m_BlockEnd - m_Cursor, 0));
    if (inBlock > 0)
        std::memcpy(m_Cursor, in, inBlock);
    // A write that ends exactly at a block's end moves on to the next block.
    SetPosition(position + length);
    size_t blockStart = (size_t)m_BlockIndex * m_Cache->GetCacheSize();
    size_t from = std::max(position, blockStart);
    if (position + length > from)
        std::memcpy(m_BlockBegin + (from - blockStart), in + (from - position), position + length - from);
}

void SerializedStreamWriter::Write(const void* source, size_t length)
{
    // Strictly less, unlike the reader: a write that fills the block takes the slow path, so the
    // cursor moves to the next block instead of resting at the end.
    if ((ptrdiff_t)length < m_BlockEnd - m_Cursor)
    {
        if (length > 0)
            std::memcpy(m_Cursor, source, length);
        m_Cursor += length;
        return;
    }
    const uint8_t* in = static_cast<const uint8_t*>(source);
    size_t blockSize = m_Cache->GetCacheSize();
    while (length > 0)
    {
        size_t piece = std::min(blockSize, length);
        WriteSlow(in, piece);
        in += piece;
        length -= piece;
    }
}

// Padding is written as zeros rather than skipped, so those bytes have a known value. From offset
// 5, three zeros reach 8.
void SerializedStreamWriter::Align()
{
    while (((size_t)(m_Cursor - m_BlockBegin) & 3) != 0)
        WriteCachedByte(0);
}

void SerializedStreamWriter::End()
{
    size_t position = GetPosition();
    ReleaseBlock();
    m_Cache->CompleteWriting(position);
}

// For the bytes a, b, NUL, c, out becomes "ab" and the cursor points at c. An empty range gives an
// empty string and false.
bool ReadCString(const uint8_t*& cursor, const uint8_t* end, std::string& out)
{
    const uint8_t* nul = std::find(cursor, end, (uint8_t)0);
    out.assign((const char*)cursor, (size_t)(nul - cursor));
    if (nul == end)
    {
        cursor = end;
        return false;
    }
    cursor = nul + 1;
    return true;
}

// Null clears the whole set; otherwise images must hold kResourceImageKindCount entries. The
// active image is dropped because it may belong to the old set.
void SerializedStreamReader::SetResourceImages(ResourceImage* const* images)
{
    for (int kind = 0; kind < kResourceImageKindCount; kind++)
        m_ResourceImages[kind] = images != nullptr ? images[kind] : nullptr;
    m_ActiveResourceImage = nullptr;
}

ResourceImage* SerializedStreamReader::GetResourceImage(int kind) const
{
    return kind >= 0 && kind < kResourceImageKindCount ? m_ResourceImages[kind] : nullptr;
}

void SerializedStreamReader::SetActiveResourceImage(int kind)
{
    m_ActiveResourceImage = GetResourceImage(kind);
}

namespace
{
void LogResourceImageRangeError(const std::string& path, uint64_t offset, uint64_t size,
                                const ResourceImage& image)
{
    // A reference read from a file that points outside the image (or into a
    // streamed image, which has no bytes in memory).
    ErrorString(
        FormatString("Resource image data for '%s' is out of range (offset %llu, size %llu, image size %u)",
                     path.c_str(), (unsigned long long)offset, (unsigned long long)size,
                     (unsigned)image.GetSize())
            .c_str());
}
} // namespace

const void* SerializedStreamReader::ReadResourceImageData(uint64_t offset, uint64_t size)
{
    std::string path = m_Cache != nullptr ? m_Cache->GetPathName() : std::string();
    if (m_ActiveResourceImage == nullptr)
    {
        ErrorString(("Resource image for '" + path + "' couldn't be loaded!").c_str());
        return nullptr;
    }
    const uint8_t* data = m_ActiveResourceImage->GetRange(offset, size);
    if (data == nullptr)
        LogResourceImageRangeError(path, offset, size, *m_ActiveResourceImage);
    return data;
}

bool SerializedStreamReader::CopyResourceImageData(uint64_t offset, uint64_t size, void* destination)
{
    std::string path = m_Cache != nullptr ? m_Cache->GetPathName() : std::string();
    if (m_ActiveResourceImage == nullptr)
    {
        ErrorString(("Resource image for '" + path + "' couldn't be loaded!").c_str());
        return false;
    }
    // Offset is tested first so that the subtraction cannot wrap: in a 100-byte image, offset 90
    // leaves 10, and a size of 20 is refused. Adding offset and size instead could overflow.
    if (m_ActiveResourceImage->GetKind() == kResourceImageStreamed ||
        offset > m_ActiveResourceImage->GetSize() ||
        size > (uint64_t)m_ActiveResourceImage->GetSize() - offset)
    {
        LogResourceImageRangeError(path, offset, size, *m_ActiveResourceImage);
        return false;
    }
    return destination == nullptr || m_ActiveResourceImage->CopyRange(offset, size, destination);
}
