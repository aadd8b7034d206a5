/*
 * Gives block-wise access to bytes in a file or in memory: a caller locks a block by index, uses
 * the range it gets and unlocks the block. The file reader loads blocks on demand and evicts the
 * least recently locked one that is free, while the memory reader points straight into an existing
 * block table. The writer grows its table as higher blocks are locked, and CompleteWriting then
 * sets the final length. ReadFileCache builds a read of any range out of these locks.
 */
#include "Runtime/Serialization/CacheReader.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/StringHelpers.h"

#include <algorithm>
#include <cstring>

namespace
{
uint8_t* AllocateBlockMemory(size_t size, MemoryLabel label)
{
    return static_cast<uint8_t*>(MallocWithLabel(size, 16, label));
}
void FreeBlockMemory(uint8_t* block, MemoryLabel label)
{
    FreeWithLabel(block, label);
}

// Bytes of block k that hold data: min(block size, length - k x block size),
// never negative (a block past the end is empty).
size_t ValidBytesInBlock(size_t length, size_t blockSize, int32_t blockIndex)
{
    size_t start = (size_t)blockIndex * blockSize;
    // With length 1000 and block size 256, block 3 starts at 768 and holds 232 bytes, while block
    // 4 starts at 1024 and holds none. Returning here also keeps the unsigned subtraction below
    // from wrapping.
    if (blockIndex < 0 || start >= length)
        return 0;
    return std::min(blockSize, length - start);
}
} // namespace

void* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

void* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}

FileCacherRead::FileCacherRead(const std::string& path, size_t blockSize, size_t maximumBlocks)
    : m_BlockSize(blockSize), m_MaximumBlocks(maximumBlocks), m_FileSize(0), m_UseCounter(0),
      m_Path(MakeAbsolutePath(path))
{
    m_FileSize = (int64_t)GetFileLength(m_Path);
    if (!m_File.Open(m_Path, kFileOpenRead, kFileOpenSilent))
        ErrorString(FormatString("Could not open file %s for read", m_Path.c_str()).c_str());
}

FileCacherRead::~FileCacherRead()
{
    // Frees the blocks whatever their lock counts, so no pointer from LockCacheBlock may be used
    // after the reader is gone.
    for (auto& entry : m_CachedBlocks)
        FreeBlockMemory(entry.second.data, kMemFileId);
    m_CachedBlocks.clear();
    m_File.Close();
}

// Reads straight from the file, neither using nor filling the cached blocks.
void FileCacherRead::DirectRead(void* buffer, size_t position, size_t size)
{
    // Compared as signed values: a position beyond the end gives a negative remainder instead of a
    // huge unsigned one.
    if (m_FileSize - (int64_t)position < (int64_t)size)
        LogMessage("m_FileSize - position < size", 0, "", __LINE__,
                   kLogModeError | kLogModeFatal | kLogModeInternalError, 0, 0);
    m_File.Read((int64_t)position, buffer, size);
}

void FileCacherRead::LockCacheBlock(int32_t blockIndex, uint8_t** begin, uint8_t** end)
{
    auto it = m_CachedBlocks.find(blockIndex);
    if (it == m_CachedBlocks.end())
    {
        // Makes room before loading. If every cached block is locked nothing can be evicted, and
        // the cache grows past its maximum until locks are released.
        if (m_CachedBlocks.size() >= m_MaximumBlocks)
            EvictOneBlock();
        CacheBlock block;
        block.data = AllocateBlockMemory(m_BlockSize, kMemFileId);
        block.blockIndex = blockIndex;
        block.lockCount = 0;
        block.lastUse = 0;
        size_t n = ValidBytesInBlock((size_t)m_FileSize, m_BlockSize, blockIndex);
        // A block past the end of the file is still cached and locked, but nothing is read and the
        // caller gets an empty range.
        if (n >= 1)
            m_File.Read((int64_t)blockIndex * (int64_t)m_BlockSize, block.data, n);
        it = m_CachedBlocks.emplace(blockIndex, block).first;
    }
    CacheBlock& block = it->second;
    // The counter rises with each lock, so the smallest lastUse marks the block locked longest
    // ago.
    block.lastUse = ++m_UseCounter;
    block.lockCount++;
    *begin = block.data;
    *end = block.data + ValidBytesInBlock((size_t)m_FileSize, m_BlockSize, blockIndex);
}

void FileCacherRead::UnlockCacheBlock(int32_t blockIndex)
{
    auto it = m_CachedBlocks.find(blockIndex);
    if (it == m_CachedBlocks.end() || it->second.lockCount <= 0)
    {
        LogMessage("Unlocking a cache block that is not locked", 0, "", __LINE__,
                   kLogModeError | kLogModeFatal | kLogModeInternalError, 0, 0);
        return;
    }
    // Only a cache that outgrew its maximum shrinks here; otherwise the released block stays
    // cached for the next lock.
    if (--it->second.lockCount == 0 && m_CachedBlocks.size() > m_MaximumBlocks)
        EvictOneBlock();
}

void FileCacherRead::EvictOneBlock()
{
    auto victim = m_CachedBlocks.end();
    for (auto it = m_CachedBlocks.begin(); it != m_CachedBlocks.end(); ++it)
    {
        // A locked block is never chosen, as a caller may still hold pointers into its memory.
        if (it->second.lockCount != 0)
            continue;
        if (victim == m_CachedBlocks.end() || it->second.lastUse < victim->second.lastUse)
            victim = it;
    }
    if (victim == m_CachedBlocks.end())
        return;
    FreeBlockMemory(victim->second.data, kMemFileId);
    m_CachedBlocks.erase(victim);
}

MemoryCacherReadBlocks::MemoryCacherReadBlocks(uint8_t** blocks, int32_t length, size_t blockSize,
                                               const std::string& pathName)
    : m_Blocks(blocks), m_Length(length < 0 ? 0 : length), m_BlockSize(blockSize), m_PathName(pathName)
{
}

// Goes through the block loop because neighbouring blocks need not be adjacent in memory.
void MemoryCacherReadBlocks::DirectRead(void* buffer, size_t position, size_t size)
{
    ReadFileCache(*this, buffer, position, size);
}

void MemoryCacherReadBlocks::LockCacheBlock(int32_t blockIndex, uint8_t** begin, uint8_t** end)
{
    size_t n = ValidBytesInBlock((size_t)m_Length, m_BlockSize, blockIndex);
    if (n == 0)
    {
        // Past the end: the block table may have no entry here.
        *begin = *end = nullptr;
        return;
    }
    *begin = m_Blocks[blockIndex];
    *end = *begin + n;
}

void ReadFileCache(CacheReaderBase& reader, void* buffer, size_t position, size_t size)
{
    if (size == 0)
        return;
    size_t blockSize = reader.GetCacheSize();
    size_t first = position / blockSize;
    // The last byte decides the last block. With block size 256, position 250 and size 20, bytes
    // 250 to 269 touch blocks 0 and 1, which give 6 and 14 bytes. The early return for size 0
    // keeps the subtraction valid.
    size_t last = (position + size - 1) / blockSize;
    for (size_t k = first; k <= last; k++)
    {
        uint8_t* begin;
        uint8_t* end;
        reader.LockCacheBlock((int32_t)k, &begin, &end);
        size_t blockStart = k * blockSize;
        size_t from = std::max(position, blockStart);
        size_t to = std::min(position + size, blockStart + (size_t)(end - begin));
        // False for an empty block, so its null pointers are never copied from; the matching part
        // of the buffer is left as it was.
        if (to > from)
            std::memcpy((uint8_t*)buffer + (from - position), begin + (from - blockStart), to - from);
        reader.UnlockCacheBlock((int32_t)k);
    }
}

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemoryLabel memoryLabel)
    : m_FileLength(0), m_LockedBlocks(0), m_MemoryLabel(memoryLabel), m_Blocks(nullptr), m_BlockCount(0),
      m_BlockCapacity(256)
{
    m_Blocks = static_cast<uint8_t**>(MallocWithLabel(m_BlockCapacity * sizeof(uint8_t*), 16, kMemFileId));
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    ResizeBlocks(0);
    FreeWithLabel(m_Blocks, kMemFileId);
}

// Shrinking frees blocks from the end; growing appends new ones.
void BlockMemoryCacheWriter::ResizeBlocks(size_t count)
{
    while (m_BlockCount > count)
        FreeBlockMemory(m_Blocks[--m_BlockCount], m_MemoryLabel);
    if (count > m_BlockCapacity)
    {
        size_t capacity = m_BlockCapacity;
        // Doubling starts at 256, so a count of 257 gives a capacity of 512. Only the pointer
        // table moves: the blocks stay put, and ranges handed out by earlier locks remain valid.
        while (capacity < count)
            capacity *= 2;
        uint8_t** grown =
            static_cast<uint8_t**>(MallocWithLabel(capacity * sizeof(uint8_t*), 16, kMemFileId));
        std::memcpy(grown, m_Blocks, m_BlockCount * sizeof(uint8_t*));
        FreeWithLabel(m_Blocks, kMemFileId);
        m_Blocks = grown;
        m_BlockCapacity = capacity;
    }
    while (m_BlockCount < count)
        m_Blocks[m_BlockCount++] = AllocateBlockMemory(kBlockSize, m_MemoryLabel);
}

bool BlockMemoryCacheWriter::CompleteWriting(size_t length)
{
    m_FileLength = length;
    // Drops the blocks beyond the final length but always keeps at least one: length 0 keeps one
    // block, and exactly two blocks of data keep three.
    ResizeBlocks(length / kBlockSize + 1);
    return true;
}

void BlockMemoryCacheWriter::LockCacheBlock(int32_t blockIndex, uint8_t** begin, uint8_t** end)
{
    // Locking a block beyond the table also allocates every block before it: block 5 on an empty
    // writer creates blocks 0 to 5. The range covers the whole block, whatever the file length.
    if ((size_t)blockIndex + 1 > m_BlockCount)
        ResizeBlocks((size_t)blockIndex + 1);
    *begin = m_Blocks[blockIndex];
    *end = *begin + kBlockSize;
    m_LockedBlocks++;
}
