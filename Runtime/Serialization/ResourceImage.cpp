/*
 * Serves byte ranges of a resource image, as pointers into one buffer or as copies. The
 * constructor records only the file's size, against which requested ranges are checked. The first
 * pointer request loads the whole file; from then on copies come from that buffer instead of the
 * file.
 */
#include "Runtime/Serialization/ResourceImage.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MemoryManager.h"

#include <cstring>

const char* GetResourceImageExtension(int kind)
{
    static const char* const kExtensions[kResourceImageKindCount] = {"resG", "res", "resS"};
    return kind >= 0 && kind < kResourceImageKindCount ? kExtensions[kind] : "";
}

ResourceImage::ResourceImage(const std::string& path, int kind)
    : m_Data(nullptr), m_Loaded(false), m_Size(0), m_Kind(kind), m_Path(path)
{
    if (kind == kResourceImageStreamed)
        return;
    const uint64_t length = GetFileLength(path);
    if (length > UINT32_MAX)
    {
        // Counts as loaded with size 0, so no read is tried later and only the empty range at
        // offset 0 passes the range check.
        m_Loaded = true;
        ErrorString("Resource image couldn't be loaded completely");
        return;
    }
    m_Size = (uint32_t)length;
}

ResourceImage::~ResourceImage()
{
    FreeWithLabel(m_Data, kMemResourceId);
}

void ResourceImage::LoadWhole() const
{
    if (m_Loaded || m_Kind == kResourceImageStreamed)
        return;
    // Set before the attempt, so it means tried, not succeeded: a failed load is not repeated.
    m_Loaded = true;
    if (m_Size == 0)
        return;
    m_Data = static_cast<uint8_t*>(MallocWithLabel(m_Size, 16, kMemResourceId, kAllocateOptionMayFail));
    bool complete = m_Data != nullptr;
    if (complete)
    {
        // After a short read the buffer is kept; if 60 of 100 bytes arrive, the last 40 are zero
        // rather than uninitialized.
        std::memset(m_Data, 0, m_Size);
        File file;
        complete =
            file.Open(m_Path, kFileOpenRead, kFileOpenSilent) && file.Read(0, m_Data, m_Size) == m_Size;
    }
    if (!complete)
        ErrorString("Resource image couldn't be loaded completely");
}

const uint8_t* ResourceImage::GetRange(uint64_t offset, uint64_t size) const
{
    // The check subtracts instead of adding offset and size, so huge values cannot wrap around.
    // With 100 bytes, offset 90 allows a size up to 10.
    if (!IsInside(offset, size))
        return nullptr;
    LoadWhole();
    // An empty range is valid anywhere inside the image, also in an empty
    // image (a writer that put only empty arrays there leaves 0 bytes).
    static const uint8_t kEmptyRange = 0;
    // The pointer is non-null even without a buffer, which keeps an empty range distinct from a
    // failure.
    if (size == 0)
        return m_Data != nullptr ? m_Data + offset : &kEmptyRange;
    if (m_Data == nullptr)
        return nullptr;
    return m_Data + offset;
}

bool ResourceImage::CopyRange(uint64_t offset, uint64_t size, void* destination) const
{
    if (m_Kind == kResourceImageStreamed || !IsInside(offset, size))
        return false;
    if (size == 0)
        return true;
    if (m_Loaded)
    {
        // The load was tried but got no memory; the file is not read instead.
        if (m_Data == nullptr)
            return false;
        std::memcpy(destination, m_Data + offset, (size_t)size);
        return true;
    }
    // Opened for this one range; m_Loaded stays false, so the next copy reads the file again.
    File file;
    if (!file.Open(m_Path, kFileOpenRead, kFileOpenSilent) ||
        file.Read((int64_t)offset, destination, (size_t)size) != size)
    {
        ErrorString("Resource image couldn't be loaded completely");
        return false;
    }
    return true;
}
