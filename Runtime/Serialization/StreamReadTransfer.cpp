/*
 * Reads blobs, references, strings and streamed payload records through one shared cursor, so
 * calls must follow the order in which the fields were written. Blob sizes and string lengths pass
 * CheckCount before they are used, and a bad one becomes zero or an empty string while the reader
 * stays failed.
 */
#include "Runtime/Serialization/StreamReadTransfer.h"

#include "Runtime/Serialization/FileRelativePPtr.h"
#include "Runtime/Serialization/ResourceImage.h"

void StreamReadTransfer::TransferBlobSize(int32_t* count, const char*, uint32_t)
{
    int32_t value = 0;
    m_Cache.ReadValue(value);
    if (!m_Cache.CheckCount(value, 1))
        value = 0;
    *count = value;
}

void StreamReadTransfer::TransferBlobData(int32_t length, void* memory)
{
    if (length > 0)
    {
        if (memory != nullptr)
            m_Cache.ReadBytes(memory, (size_t)length);
        else
            m_Cache.Skip((size_t)length);
    }
    // Runs for an empty blob too, so the next field starts aligned either way.
    m_Cache.Align();
}

void StreamReadTransfer::TransferPPtr(InstanceID& instanceID, const char*, const char*, uint32_t)
{
    int32_t fileID = 0;
    int32_t pathID = 0;
    m_Cache.ReadValue(fileID);
    m_Cache.ReadValue(pathID);
    // Both halves are read in either case to keep the cursor in step; without the flag the first
    // is already the instance identifier.
    if (m_Flags & kFileRelativePPtrs)
        SerializedPPtrToInstanceID(fileID, pathID, instanceID);
    else
        instanceID = fileID;
}

bool StreamReadTransfer::ReadSerializedString(std::string& data)
{
    int32_t length = 0;
    m_Cache.ReadValue(length);
    if (!m_Cache.CheckCount(length, 1))
    {
        data.clear();
        return false;
    }
    data.resize((size_t)length);
    if (length != 0)
        m_Cache.ReadBytes(data.data(), (size_t)length);
    return !m_Cache.HasFailed();
}

void StreamReadTransfer::GetStreamedResourceInfo(StreamedResourceInfo& info)
{
    int32_t size = 0;
    uint32_t offset = 0;
    m_Cache.ReadValue(size);
    m_Cache.ReadValue(offset);
    info.size = (uint32_t)size;
    info.offset = offset;
    ResourceImage* image = m_Cache.GetActiveResourceImage();
    info.path = image != nullptr ? image->GetPath() : std::string();
}
