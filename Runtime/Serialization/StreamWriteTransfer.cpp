#include "Runtime/Serialization/StreamWriteTransfer.h"

#include <cstdint>

#include "Runtime/Serialization/FileRelativePPtr.h"
#include "Runtime/Serialization/ResourceImage.h"

void StreamWriteTransfer::TransferBlobData(int32_t length, void* memory)
{
    if (length > 0)
    {
        if (memory != nullptr)
            m_Cache.Write(memory, (size_t)length);
        else
        {
            // The count is already in the stream: a blob without memory is
            // written as zeros, so the count and the bytes always agree (a
            // reader without memory skips them the same way).
            static const uint8_t kZeros[256] = {};
            for (size_t left = (size_t)length; left > 0;)
            {
                const size_t chunk = left < sizeof(kZeros) ? left : sizeof(kZeros);
                m_Cache.Write(kZeros, chunk);
                left -= chunk;
            }
        }
    }
    m_Cache.Align();
}

void StreamWriteTransfer::TransferPPtr(InstanceID& instanceID, const char*, const char*, uint32_t)
{
    int32_t fileID = instanceID;
    int32_t pathID = 0;
    if (m_Flags & kFileRelativePPtrs)
        InstanceIDToSerializedPPtr(instanceID, fileID, pathID);
    m_Cache.WriteValue(fileID);
    m_Cache.WriteValue(pathID);
}

void StreamWriteTransfer::WriteSerializedString(const std::string& data)
{
    int32_t length = (int32_t)data.size();
    m_Cache.WriteValue(length);
    m_Cache.Write(data.data(), data.size());
}

uint32_t StreamWriteTransfer::AppendToResourceImage(const void* data, size_t size)
{
    int kind = m_ActiveResourceImage;
    m_ActiveResourceImage = -1;
    return m_ResourceImageSink->AppendToResourceImage(kind, data, size);
}
