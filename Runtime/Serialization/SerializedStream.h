#pragma once
// Cursors over block caches used by the stream transfers. Scalars inside the
// current block are copied inline; block crossings take the slow path.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class CacheReaderBase;
class CacheWriterBase;
class ResourceImage;

class SerializedStreamReader
{
public:
    SerializedStreamReader();
    ~SerializedStreamReader();
    SerializedStreamReader(const SerializedStreamReader&) = delete;
    SerializedStreamReader& operator=(const SerializedStreamReader&) = delete;

    // Reads may touch [position, position + size) of the cache only.
    void Init(CacheReaderBase& cache, size_t position, size_t size);
    void SetPosition(size_t position);
    size_t GetPosition() const;

    template <class T> void ReadValue(T& value)
    {
        if ((ptrdiff_t)sizeof(T) <= m_BlockEnd - m_Cursor)
        {
            std::memcpy(&value, m_Cursor, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
            ReadSlow(&value, sizeof(T));
    }
    void ReadCachedByte(uint8_t& value) { ReadValue(value); }
    void ReadBytes(void* destination, size_t length);
    // length is at most one block.
    void ReadSlow(void* destination, size_t length);
    void Skip(size_t length);
    void Align();
    // Releases the block and returns the final absolute position; the owner
    // compares it with the object's size to detect damage.
    size_t End();

    // A count or length read from the stream: true when count elements of at
    // least minElementSize bytes each fit in what remains of the range.
    // Otherwise (negative, oversized, or the reader already failed) reports
    // the damage, marks the reader failed and returns false, so callers never
    // reserve memory for it.
    bool CheckCount(int32_t count, size_t minElementSize);

    bool HasFailed() const { return m_Failed; }
    CacheReaderBase* GetCache() const { return m_Cache; }

    // The three resource images of the file being read (by kind; absent ones
    // null), borrowed from the file. Init clears the active image only.
    void SetResourceImages(ResourceImage* const* images);
    ResourceImage* GetResourceImage(int kind) const;
    // Makes the file's image of that kind active; without one, the next array
    // is read from the stream as usual.
    void SetActiveResourceImage(int kind);
    void ClearActiveResourceImage() { m_ActiveResourceImage = nullptr; }
    ResourceImage* GetActiveResourceImage() const { return m_ActiveResourceImage; }
    // The active image's bytes [offset, offset + size). Null, with an error
    // logged, without an active image, for an image with no data in memory,
    // and for a range that does not lie inside the image.
    const void* ReadResourceImageData(uint64_t offset, uint64_t size);
    // The same range copied to destination, read from the file when the
    // image is not in memory; false (logged as above) when it cannot be. A
    // null destination only checks the range.
    bool CopyResourceImageData(uint64_t offset, uint64_t size, void* destination);

private:
    bool CheckBounds(size_t position, size_t length);
    void ReportOutOfBounds(size_t end, const char* relation, size_t limit);
    void LockBlock(int32_t blockIndex);
    void ReleaseBlock();

    uint8_t* m_Cursor;
    uint8_t* m_BlockBegin;
    uint8_t* m_BlockEnd;
    CacheReaderBase* m_Cache;
    int32_t m_BlockIndex;
    size_t m_BlockSize;
    size_t m_RangeStart;
    size_t m_RangeEnd;
    bool m_Failed;
    ResourceImage* m_ResourceImages[3];
    ResourceImage* m_ActiveResourceImage;
};

class SerializedStreamWriter
{
public:
    SerializedStreamWriter();
    ~SerializedStreamWriter();
    SerializedStreamWriter(const SerializedStreamWriter&) = delete;
    SerializedStreamWriter& operator=(const SerializedStreamWriter&) = delete;

    void Init(CacheWriterBase& cache);

    template <class T> void WriteValue(const T& value)
    {
        if ((ptrdiff_t)sizeof(T) < m_BlockEnd - m_Cursor)
        {
            std::memcpy(m_Cursor, &value, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
            WriteSlow(&value, sizeof(T));
    }
    void WriteCachedByte(uint8_t value) { WriteValue(value); }
    void Write(const void* source, size_t length);
    // length is at most one block.
    void WriteSlow(const void* source, size_t length);
    void SetPosition(size_t position);
    size_t GetPosition() const;
    void Align();
    // Releases the block and tells the cache the final size.
    void End();

private:
    void ReleaseBlock();

    uint8_t* m_Cursor;
    uint8_t* m_BlockBegin;
    uint8_t* m_BlockEnd;
    int32_t m_BlockIndex;
    CacheWriterBase* m_Cache;
};

// Copies the bytes from cursor up to the first NUL (or end) into out and moves
// the cursor one past the NUL. Returns false, leaving the cursor at end, when
// no NUL comes before end (an unterminated text).
bool ReadCString(const uint8_t*& cursor, const uint8_t* end, std::string& out);
