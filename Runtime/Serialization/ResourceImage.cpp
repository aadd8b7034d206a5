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

ResourceImage::ResourceImage(const std::string& path, int kind) : m_Data(nullptr), m_Size(0), m_Kind(kind)
{
    if (kind == kResourceImageStreamed)
    {
        m_Path = path;
        return;
    }
    uint64_t length = GetFileLength(path);
    bool complete = length <= UINT32_MAX;
    m_Size = complete ? (uint32_t)length : 0;
    if (m_Size != 0)
    {
        m_Data = static_cast<uint8_t*>(MallocWithLabel(m_Size, 16, kMemResourceId, kAllocateOptionMayFail));
        if (m_Data == nullptr)
            complete = false;
        else
        {
            std::memset(m_Data, 0, m_Size);
            File file;
            complete =
                file.Open(path, kFileOpenRead, kFileOpenSilent) && file.Read(0, m_Data, m_Size) == m_Size;
        }
    }
    if (!complete)
        ErrorString("Resource image couldn't be loaded completely");
}

ResourceImage::~ResourceImage()
{
    FreeWithLabel(m_Data, kMemResourceId);
}

const uint8_t* ResourceImage::GetRange(uint64_t offset, uint64_t size) const
{
    if (offset > m_Size || size > (uint64_t)m_Size - offset)
        return nullptr;
    // An empty range is valid anywhere inside the image, also in an empty
    // image (a writer that put only empty arrays there leaves 0 bytes).
    static const uint8_t kEmptyRange = 0;
    if (size == 0)
        return m_Data != nullptr ? m_Data + offset : &kEmptyRange;
    if (m_Data == nullptr)
        return nullptr;
    return m_Data + offset;
}
