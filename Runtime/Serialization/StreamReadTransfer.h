#pragma once
// The transfer kind that fills an object's fields from a byte stream.
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/SerializedStream.h"
#include "Runtime/Serialization/TransferFlags.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

struct StreamedResourceInfo;

class StreamReadTransfer
{
public:
    explicit StreamReadTransfer(uint32_t flags = kNoTransferInstructionFlags)
        : m_Flags(flags), m_UserData(nullptr)
    {
    }

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsBuildingTypeTree() { return false; }
    uint32_t GetFlags() const { return m_Flags; }
    bool NeedsInstanceIDRemapping() const { return (m_Flags & kFileRelativePPtrs) != 0; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }

    // Reads from [position, position + size) of the cache.
    void SetupRead(CacheReaderBase& cache, size_t position, size_t size)
    {
        m_Cache.Init(cache, position, size);
    }
    // Final absolute position (compare with the expected end to detect damage).
    size_t EndRead() { return m_Cache.End(); }
    SerializedStreamReader& GetCachedReader() { return m_Cache; }

    // Resource images (ResourceImage.h): the next array of plain values is
    // taken from the selected image when the file has one.
    void SetActiveResourceImage(int kind) { m_Cache.SetActiveResourceImage(kind); }
    // Reads a streamed payload reference (byte size, then offset) and names
    // the active image's path; the active image stays selected.
    void GetStreamedResourceInfo(StreamedResourceInfo& info);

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
    template <class T> void TransferBasicData(T& data) { m_Cache.ReadValue(data); }
    // Any non-zero byte reads as true.
    void TransferBasicData(bool& data)
    {
        uint8_t byte;
        m_Cache.ReadValue(byte);
        data = byte != 0;
    }

    void TransferSTLStyleArray(std::string& data, uint32_t = kNoTransferFlags) { ReadSerializedString(data); }
    template <class T, class Allocator>
    void TransferSTLStyleArray(std::vector<T, Allocator>& data, uint32_t = kNoTransferFlags)
    {
        if constexpr (SerializeTraits<T>::kIsBasicType && !std::is_same_v<T, bool>)
        {
            if (m_Cache.GetActiveResourceImage() != nullptr)
            {
                ReadArrayFromResourceImage(data);
                return;
            }
        }
        int32_t count = 0;
        m_Cache.ReadValue(count);
        if (!m_Cache.CheckCount(count, SerializeTraits<T>::kMinStreamSize))
        {
            data.clear();
            return;
        }
        data.resize((size_t)count);
        if constexpr (SerializeTraits<T>::kIsBasicType && !std::is_same_v<T, bool>)
            m_Cache.ReadBytes(data.data(), (size_t)count * sizeof(T));
        else
            for (T& element : data)
                Transfer(element, "data");
    }

    // Returns the byte count, or 0 (reader failed) when it does not fit in
    // what remains of the stream.
    void TransferBlobSize(int32_t* count, const char*, uint32_t = kNoTransferFlags);
    // Reads length bytes into memory, or skips them when memory is null.
    void TransferBlobData(int32_t length, void* memory);

    void TransferPPtr(InstanceID& instanceID, const char*, const char*, uint32_t = kNoTransferFlags);

    // int32 length, then the bytes. A length that does not fit in the stream
    // leaves the string empty and the reader failed.
    bool ReadSerializedString(std::string& data);

private:
    // int32 element count, uint32 byte offset into the active image, which is
    // consumed. A count or range outside the image leaves the array empty.
    template <class T, class Allocator> void ReadArrayFromResourceImage(std::vector<T, Allocator>& data)
    {
        int32_t count = 0;
        uint32_t offset = 0;
        m_Cache.ReadValue(count);
        m_Cache.ReadValue(offset);
        data.clear();
        const void* bytes = nullptr;
        if (count >= 0)
            bytes = m_Cache.ReadResourceImageData(offset, (uint64_t)count * sizeof(T));
        else
            m_Cache.ReadResourceImageData(offset, UINT64_MAX);
        m_Cache.ClearActiveResourceImage();
        if (bytes != nullptr && count > 0)
        {
            data.resize((size_t)count);
            std::memcpy(data.data(), bytes, (size_t)count * sizeof(T));
        }
    }

    uint32_t m_Flags;
    void* m_UserData;
    SerializedStreamReader m_Cache;
};
