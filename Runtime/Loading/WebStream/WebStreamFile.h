#pragma once
// Web-stream archives: the format asset bundles and streamed levels travel
// in. A big-endian header (signature "VelmoWeb" for an LZMA-compressed body,
// "VelmoRaw" for a stored one, sizes and a table of levels), then the body,
// which decodes to a directory of files followed by their bytes.
//
// Readers consume the body as it arrives (ProcessData, on the loader's
// decode thread) and keep the decoded bytes in blocks of 102,400 bytes; the
// directory lists only files whose bytes are all stored. Everything read
// from an archive is outside input: every size, count, offset and name is
// checked before it is used, and a bad archive sets the reader's error text.
#include "Runtime/Core/Mutex.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct WebStreamHeader
{
    uint32_t formatVersion = 0;
    std::string versionText;
    std::string secondVersionText;
    uint32_t reserved = 0;
    uint32_t headerSize = 0;
    uint32_t completeFileSize = 0;
    uint32_t levelsToLoadFirst = 0;
    std::vector<std::pair<uint32_t, uint32_t>> levels;
    bool parsed = false;
    bool compressed = false;
};

enum WebStreamParseResult
{
    kWebStreamHeaderParsed = 0,
    kWebStreamNeedMoreData = 1,
    kWebStreamInvalid = 2,
};

WebStreamParseResult ParseWebStreamHeader(WebStreamHeader& header, const uint8_t* begin, const uint8_t* end);

// The largest body an archive may decode to (512 MiB unless set): its size
// is outside input, and a tiny LZMA stream can claim gigabytes. Any thread
// may read it.
constexpr uint64_t kDefaultWebStreamDecodedSizeLimit = 512ull * 1024 * 1024;
void SetWebStreamDecodedSizeLimit(uint64_t bytes);
uint64_t GetWebStreamDecodedSizeLimit();
// False, with the error text, when a body of this size is past the limit.
bool CheckWebStreamDecodedSize(uint64_t size, std::string& error);

// Bytes of one decoded block, and how far into the body the directory may
// reach.
constexpr uint32_t kWebStreamBlockSize = 102400;

struct WebStreamDirectoryEntry
{
    std::string name;
    uint64_t end = 0;
    // The reader's blocks (null for readers that keep no blocks).
    uint8_t* const* blocks = nullptr;
    uint64_t begin = 0;
};

class FileStream
{
public:
    enum Type
    {
        kCompressedMemory = 0,
        kCompressedDiskCache = 1,
        kUncompressedMemory = 2,
        kUncompressedDiskCache = 3,
    };

    virtual void AddFile(const std::string& name, uint64_t begin, uint64_t end) = 0;
    virtual ~FileStream() = default;
    virtual void Complete() = 0;
    virtual void Abort() = 0;
    virtual void ProcessData(const uint8_t* data, size_t length) = 0;
    virtual int GetType() const = 0;
    virtual uint64_t GetTotalSize() const = 0;
    virtual uint64_t GetProcessedSize() const = 0;
    // Re-reads the directory from the decoded bytes (memory readers); with
    // discardError an error of this attempt is cleared again (the directory
    // may still be arriving).
    virtual bool ReadDirectoryFromBlocks(bool discardError) { return (void)discardError, false; }

    // The directory; hold the lock while reading it.
    std::vector<WebStreamDirectoryEntry> m_Files;
    Mutex m_Mutex;
    std::string m_Error;
    uint32_t m_CRC = 0;

    // Compares the CRC-32 of every stored file with the expected one (0: no
    // check); a mismatch sets the error text.
    void CheckCRC();
    // Copies [begin, end) of the decoded body out of the blocks; false when
    // the range is not stored.
    bool CopyBytes(uint64_t begin, uint64_t end, uint8_t* out) const;

protected:
    // Blocks of the memory readers: made on first use for the expected size.
    bool AllocateBlocks(uint64_t expectedSize);
    void StoreInBlocks(uint64_t position, const uint8_t* data, size_t length);
    void FreeBlocks();
    bool ReadDirectoryFromStoredBlocks(uint64_t processed, bool discardError);

    uint8_t** m_Blocks = nullptr;
    uint64_t m_BlockCount = 0;
};

// Fills the reader's directory through AddFile; false (and the error text
// "Invalid Velmo Web File (Can't read Directory).") when it does not fit.
bool ReadWebStreamDirectory(FileStream& stream, const uint8_t* data, size_t length);

uint32_t WebStreamCRC32(uint32_t crc, const uint8_t* data, size_t length);

struct WebStreamLzmaState;

class CompressedFileStream : public FileStream
{
public:
    CompressedFileStream();
    ~CompressedFileStream() override;
    void ProcessData(const uint8_t* data, size_t length) override;
    uint64_t GetTotalSize() const override { return m_TotalSize; }
    uint64_t GetProcessedSize() const override { return m_Decoded.load(std::memory_order_acquire); }
    void Abort() override { ReleaseDecoder(); }

protected:
    // Stores length bytes from the start of the output buffer at the current
    // decoded position.
    virtual void WriteDecompressed(size_t length) = 0;
    void ReleaseDecoder();

    static constexpr size_t kOutputSize = 0x40000;
    bool m_HeaderRead = false;
    WebStreamLzmaState* m_Lzma = nullptr;
    uint64_t m_TotalSize = 0;
    std::atomic<uint64_t> m_Decoded{0};
    uint8_t* m_Output = nullptr;
};

class CompressedFileStreamMemory : public CompressedFileStream
{
public:
    ~CompressedFileStreamMemory() override;
    void AddFile(const std::string& name, uint64_t begin, uint64_t end) override;
    void Complete() override;
    int GetType() const override { return kCompressedMemory; }
    bool ReadDirectoryFromBlocks(bool discardError) override;

protected:
    void WriteDecompressed(size_t length) override;
};

class UncompressedFileStream : public FileStream
{
public:
    explicit UncompressedFileStream(uint64_t expectedSize) : m_ExpectedSize(expectedSize) {}
    ~UncompressedFileStream() override;
    void AddFile(const std::string& name, uint64_t begin, uint64_t end) override;
    void Complete() override;
    void Abort() override {}
    void ProcessData(const uint8_t* data, size_t length) override;
    int GetType() const override { return kUncompressedMemory; }
    uint64_t GetTotalSize() const override { return m_ExpectedSize; }
    uint64_t GetProcessedSize() const override { return m_Received.load(std::memory_order_acquire); }
    bool ReadDirectoryFromBlocks(bool discardError) override;

protected:
    uint64_t m_ExpectedSize;
    std::atomic<uint64_t> m_Received{0};
    // Bytes past the expected size were refused: the archive is too long.
    bool m_Overrun = false;
};

// Frees the shared LZMA dictionary at engine shutdown.
void ReleaseWebStreamDictionary();
