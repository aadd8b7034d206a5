#pragma once
// The transfer kind that appends an object's field values to a byte stream.
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/SerializedStream.h"
#include "Runtime/Serialization/TransferFlags.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

class ResourceImageSink;

enum
{
    // Target platform of a stream written for the running platform.
    kTargetPlatformRunning = -2
};

class StreamWriteTransfer
{
public:
    explicit StreamWriteTransfer(uint32_t flags = kNoTransferInstructionFlags,
                                 int32_t targetPlatform = kTargetPlatformRunning)
        : m_Flags(flags), m_UserData(nullptr), m_TargetPlatform(targetPlatform), m_ResourceImageSink(nullptr),
          m_ActiveResourceImage(-1)
    {
    }

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return true; }
    static constexpr bool IsBuildingTypeTree() { return false; }
    uint32_t GetFlags() const { return m_Flags; }
    bool NeedsInstanceIDRemapping() const { return (m_Flags & kFileRelativePPtrs) != 0; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }

    void SetupWrite(CacheWriterBase& cache) { m_Cache.Init(cache); }
    // Tells the cache the final size.
    void CompleteWriting() { m_Cache.End(); }
    SerializedStreamWriter& GetCachedWriter() { return m_Cache; }

    // Resource images (ResourceImage.h): with a sink, the next array of plain
    // values after SetActiveResourceImage goes to the sink's image of that
    // kind and the stream holds its element count and byte offset. Without a
    // sink the array stays in the stream.
    void SetResourceImageSink(ResourceImageSink* sink) { m_ResourceImageSink = sink; }
    void SetActiveResourceImage(int kind)
    {
        m_ActiveResourceImage = m_ResourceImageSink != nullptr ? kind : -1;
    }

    void SetVersion(int32_t) {}
    void Align() { m_Cache.Align(); }

    template <class T> void Transfer(T& data, const char*, uint32_t = kNoTransferFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    template <class T>
    void TransferWithTypeString(T& data, const char*, const char*, uint32_t = kNoTransferFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }
    template <class T> void TransferBasicData(T& data) { m_Cache.WriteValue(data); }
    void TransferBasicData(bool& data) { m_Cache.WriteCachedByte(data ? 1 : 0); }

    void TransferSTLStyleArray(std::string& data, uint32_t = kNoTransferFlags)
    {
        WriteSerializedString(data);
    }
    template <class T, class Allocator>
    void TransferSTLStyleArray(std::vector<T, Allocator>& data, uint32_t = kNoTransferFlags)
    {
        int32_t count = (int32_t)data.size();
        m_Cache.WriteValue(count);
        if constexpr (SerializeTraits<T>::kIsBasicType && !std::is_same_v<T, bool>)
        {
            if (m_ActiveResourceImage >= 0)
            {
                uint32_t offset = AppendToResourceImage(data.data(), data.size() * sizeof(T));
                m_Cache.WriteValue(offset);
                return;
            }
        }
        if constexpr (SerializeTraits<T>::kIsBasicType && !std::is_same_v<T, bool>)
            m_Cache.Write(data.data(), data.size() * sizeof(T));
        else
            for (T& element : data)
                Transfer(element, "data");
    }

    void TransferBlobSize(int32_t* count, const char*, uint32_t = kNoTransferFlags)
    {
        m_Cache.WriteValue(*count);
    }
    void TransferBlobData(int32_t length, void* memory);

    void TransferPPtr(InstanceID& instanceID, const char*, const char*, uint32_t = kNoTransferFlags);

    void WriteSerializedString(const std::string& data);

private:
    // Appends to the active image and deselects it; returns the offset.
    uint32_t AppendToResourceImage(const void* data, size_t size);

    uint32_t m_Flags;
    void* m_UserData;
    SerializedStreamWriter m_Cache;
    int32_t m_TargetPlatform;
    ResourceImageSink* m_ResourceImageSink;
    int m_ActiveResourceImage;
};
