#pragma once
// The web-stream readers of a cached download: instead of keeping the decoded
// archive in memory they write every file of it as a file of its own into a
// private temporary folder of the download cache while the archive decodes,
// and at completion move that folder into place as the cache entry for the
// download's URL and version. The folder's "__lock" file is held open with
// an exclusive lock until then, so the clean-up of another process leaves
// the folder alone. Files are written one at a time, in the order of their
// bytes in the archive.
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Loading/WebStream/WebStreamFile.h"

#include <cstdint>
#include <string>
#include <vector>

// What both disk-cache readers share: the temporary folder, the file being
// written, the bookkeeping and the commit into the cache.
class WebStreamCacheWriter
{
public:
    WebStreamCacheWriter(const std::string& url, int32_t version);
    // Deletes the temporary folder with everything in it when the entry was
    // not moved into place.
    ~WebStreamCacheWriter();
    WebStreamCacheWriter(const WebStreamCacheWriter&) = delete;
    WebStreamCacheWriter& operator=(const WebStreamCacheWriter&) = delete;

    // Asks the cache for room for size bytes; false (and the error text)
    // when it cannot make it.
    bool ReserveSpace(uint64_t size, std::string& error);
    // The directory was read: files are written in the order of their
    // bytes, and empty files are made at once.
    void DirectoryRead(FileStream& stream, std::string& error);
    // Writes the decoded range [position, position + length) of the body
    // into the files it belongs to.
    void WriteOut(FileStream& stream, uint64_t position, const uint8_t* data, size_t length,
                  std::string& error);
    // Turns the temporary folder into the cache entry.
    void Commit(FileStream& stream, std::string& error);
    // Drops an existing entry of the same URL and version.
    void RemoveExistingEntry(std::string& error);

    const std::string& GetTemporaryFolder() const { return m_TemporaryFolder; }
    uint32_t GetBytesWritten() const { return m_BytesWritten; }

private:
    void CloseFiles();

    File m_DataFile;
    int m_LockFile = -1;
    std::string m_CurrentFileName;
    std::string m_TemporaryFolder;
    std::string m_URL;
    int32_t m_Version;
    uint32_t m_BytesWritten = 0;
    // Indices into the reader's directory, by first byte.
    std::vector<size_t> m_Order;
};

class CompressedFileStreamDiskCache : public CompressedFileStream
{
public:
    CompressedFileStreamDiskCache(const std::string& url, int32_t version);
    void AddFile(const std::string& name, uint64_t begin, uint64_t end) override;
    void Complete() override;
    void Abort() override;
    int GetType() const override { return kCompressedDiskCache; }
    const WebStreamCacheWriter& GetWriter() const { return m_Writer; }

protected:
    void WriteDecompressed(size_t length) override;

private:
    WebStreamCacheWriter m_Writer;
    bool m_DirectoryRead = false;
};

class UncompressedFileStreamDiskCache : public UncompressedFileStream
{
public:
    UncompressedFileStreamDiskCache(const std::string& url, int32_t version, uint64_t expectedSize);
    void AddFile(const std::string& name, uint64_t begin, uint64_t end) override;
    void Complete() override;
    void Abort() override;
    void ProcessData(const uint8_t* data, size_t length) override;
    int GetType() const override { return kUncompressedDiskCache; }
    bool ReadDirectoryFromBlocks(bool) override { return false; }
    const WebStreamCacheWriter& GetWriter() const { return m_Writer; }

private:
    void WriteStep(const uint8_t* data, size_t length);

    WebStreamCacheWriter m_Writer;
    bool m_DirectoryRead = false;
    // The body's first bytes, kept until the directory in them can be read.
    std::vector<uint8_t> m_Leading;
};
