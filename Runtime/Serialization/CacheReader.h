#pragma once
// Block caches that serialized data is read through. Block k of a source
// covers bytes [k x block size, (k + 1) x block size); the last block is short.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/MemoryLabels.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;
    // Copies size bytes at position into buffer, bypassing the cache where the
    // reader can.
    virtual void DirectRead(void* buffer, size_t position, size_t size) = 0;
    // Makes the block available; [begin, end) are its valid bytes. Valid until
    // the matching unlock.
    virtual void LockCacheBlock(int32_t blockIndex, uint8_t** begin, uint8_t** end) = 0;
    virtual void UnlockCacheBlock(int32_t blockIndex) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileSize() const = 0;
    // The whole source when it lies in one piece in memory; the base logs and
    // returns null.
    virtual void* GetAddressOfMemory();
};

// Reads a file on disk, keeping up to maximumBlocks unlocked blocks and
// evicting the least recently used one.
class FileCacherRead : public CacheReaderBase
{
public:
    FileCacherRead(const std::string& path, size_t blockSize, size_t maximumBlocks);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    void DirectRead(void* buffer, size_t position, size_t size) override;
    void LockCacheBlock(int32_t blockIndex, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(int32_t blockIndex) override;
    size_t GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return m_Path; }
    size_t GetFileSize() const override { return (size_t)m_FileSize; }

    // For tests and diagnostics: whether the block is held in memory.
    bool IsBlockCached(int32_t blockIndex) const { return m_CachedBlocks.count(blockIndex) != 0; }
    size_t GetCachedBlockCount() const { return m_CachedBlocks.size(); }

private:
    struct CacheBlock
    {
        uint8_t* data;
        int32_t blockIndex;
        int32_t lockCount;
        uint32_t lastUse;
    };
    void EvictOneBlock();

    std::map<int32_t, CacheBlock> m_CachedBlocks;
    size_t m_BlockSize;
    size_t m_MaximumBlocks;
    int64_t m_FileSize;
    uint32_t m_UseCounter;
    std::string m_Path;
    File m_File;
};

// Serves blocks that already lie in memory: block k is blocks[k]; every block
// but the last holds exactly blockSize bytes. Nothing is copied or owned.
// Its path is the name the blocks are known by (a bundle's file), so that a
// damaged one is named; "none" when they have no name.
class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(uint8_t** blocks, int32_t length, size_t blockSize,
                           const std::string& pathName = "none");

    void DirectRead(void* buffer, size_t position, size_t size) override;
    void LockCacheBlock(int32_t blockIndex, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(int32_t) override {}
    size_t GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return m_PathName; }
    size_t GetFileSize() const override { return (size_t)m_Length; }
    void* GetAddressOfMemory() override { return m_Blocks ? m_Blocks[0] : nullptr; }

private:
    uint8_t** m_Blocks;
    int32_t m_Length;
    size_t m_BlockSize;
    std::string m_PathName;
};

// Copies [position, position + size) out of any reader through its block
// locks.
void ReadFileCache(CacheReaderBase& reader, void* buffer, size_t position, size_t size);

// Block sink written by the stream writer.
class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() {}
    // Records the final length of what was written.
    virtual bool CompleteWriting(size_t length) = 0;
    virtual bool QueryWriterTrait() { return false; }
    virtual void LockCacheBlock(int32_t blockIndex, uint8_t** begin, uint8_t** end) = 0;
    virtual void UnlockCacheBlock(int32_t blockIndex) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileSize() const = 0;
    virtual void* GetAddressOfMemory();
};

// Writes into 256-byte memory blocks that grow on demand (object copies).
class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    enum
    {
        kBlockSize = 256
    };
    explicit BlockMemoryCacheWriter(MemoryLabel memoryLabel);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    bool CompleteWriting(size_t length) override;
    void LockCacheBlock(int32_t blockIndex, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(int32_t) override { m_LockedBlocks--; }
    size_t GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileSize() const override { return m_FileLength; }

    // The block table, for a MemoryCacherReadBlocks over what was written.
    uint8_t** GetBlocks() { return m_Blocks; }
    size_t GetBlockCount() const { return m_BlockCount; }
    int32_t GetLockedBlockCount() const { return m_LockedBlocks; }

private:
    void ResizeBlocks(size_t count);

    size_t m_FileLength;
    int32_t m_LockedBlocks;
    MemoryLabel m_MemoryLabel;
    uint8_t** m_Blocks;
    size_t m_BlockCount;
    size_t m_BlockCapacity;
};
