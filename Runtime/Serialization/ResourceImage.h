#pragma once
// Resource images: large byte payloads of a serialized file kept in up to
// three sibling files next to it (its path + ".resG", ".res" or ".resS"). A
// field stored there is represented in the object's stream by a small
// reference (element count or byte size, then byte offset); the class's read
// transfer selects an image right before such a field.
#include <cstddef>
#include <cstdint>
#include <string>

enum ResourceImageKind
{
    kResourceImageGPU = 0,      // "resG": read whole into memory
    kResourceImageDefault = 1,  // "res": read whole into memory
    kResourceImageStreamed = 2, // "resS": only the path; consumers stream it
    kResourceImageKindCount = 3,
};

// "resG", "res", "resS" by kind.
const char* GetResourceImageExtension(int kind);

class ResourceImage
{
public:
    // Kind 2 stores the path only. The others are read whole into memory
    // (label Resource) the first time a range is asked for by pointer; a
    // range copied out (CopyRange) is read from the file itself until then,
    // so an image whose only users copy their bytes (textures) is never held
    // whole. A failed or short read logs "Resource image couldn't be loaded
    // completely" and keeps whatever was read.
    ResourceImage(const std::string& path, int kind);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    int GetKind() const { return m_Kind; }
    const uint8_t* GetData() const
    {
        LoadWhole();
        return m_Data;
    }
    uint32_t GetSize() const { return m_Size; }
    // Whether the whole image has been read into memory.
    bool IsHeldInMemory() const { return m_Data != nullptr; }
    // Set for streamed images only.
    const std::string& GetPath() const { return m_Kind == kResourceImageStreamed ? m_Path : m_NoPath; }

    // The bytes [offset, offset + size) when the image holds them all in
    // memory, else null. References come from files, so both are checked.
    const uint8_t* GetRange(uint64_t offset, uint64_t size) const;
    // Copies the bytes [offset, offset + size) to destination; false (and
    // destination as it was or partly written) when the range is outside
    // the image or cannot be read.
    bool CopyRange(uint64_t offset, uint64_t size, void* destination) const;

private:
    bool IsInside(uint64_t offset, uint64_t size) const
    {
        return offset <= m_Size && size <= (uint64_t)m_Size - offset;
    }
    void LoadWhole() const;

    mutable uint8_t* m_Data;
    mutable bool m_Loaded;
    uint32_t m_Size;
    int m_Kind;
    std::string m_Path;
    std::string m_NoPath;
};

// What a streamed payload reference resolves to: the owning class streams
// size bytes at offset of the file at path itself.
struct StreamedResourceInfo
{
    uint32_t offset = 0;
    uint32_t size = 0;
    std::string path;
};

// Where a writing transfer puts fields that live in a resource image (the
// serialized-file writer of the content tools implements it; the player
// writes no files). Returns the byte offset of the appended bytes.
class ResourceImageSink
{
public:
    virtual ~ResourceImageSink() = default;
    virtual uint32_t AppendToResourceImage(int kind, const void* data, size_t size) = 0;
};

// Selects the image that the next array field of a class's transfer function
// lives in. Only the stream transfers act on it; the other kinds ignore it.
template <class TransferFunction> void SelectResourceImage(TransferFunction& transfer, int kind)
{
    if constexpr (requires { transfer.SetActiveResourceImage(kind); })
        transfer.SetActiveResourceImage(kind);
}
