#pragma once
// Writing an object into memory and reading it back, for tests of classes'
// serialized forms.
#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Serialization/CacheReader.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <cstring>
#include <string>
#include <vector>

typedef std::vector<uint8_t> StreamBytes;

inline StreamBytes WriteObjectToBytes(Object& object, uint32_t flags = 0)
{
    BlockMemoryCacheWriter writer(kMemBaseObjectId);
    StreamWriteTransfer transfer(flags);
    transfer.SetupWrite(writer);
    object.VirtualWrite(transfer);
    transfer.CompleteWriting();
    StreamBytes bytes(writer.GetFileSize());
    MemoryCacherReadBlocks reader(writer.GetBlocks(), (int32_t)writer.GetFileSize(), writer.GetCacheSize());
    ReadFileCache(reader, bytes.data(), 0, bytes.size());
    return bytes;
}

// The end position the read reached (compare with the byte count); failed
// reports whether the reader saw damage.
inline size_t ReadObjectFromBytes(Object& object, StreamBytes bytes, bool* failed = nullptr,
                                  uint32_t flags = 0)
{
    uint8_t* block = bytes.data();
    MemoryCacherReadBlocks reader(&block, (int32_t)bytes.size(), bytes.empty() ? 1 : bytes.size());
    StreamReadTransfer transfer(flags);
    transfer.SetupRead(reader, 0, bytes.size());
    object.VirtualRead(transfer);
    size_t end = transfer.EndRead();
    if (failed != nullptr)
        *failed = transfer.GetCachedReader().HasFailed();
    return end;
}

inline void AppendInt32(StreamBytes& bytes, int32_t value)
{
    uint8_t raw[4];
    std::memcpy(raw, &value, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
}

// int32 length, the bytes, zero padding to a multiple of 4.
inline void AppendString(StreamBytes& bytes, const std::string& text)
{
    AppendInt32(bytes, (int32_t)text.size());
    bytes.insert(bytes.end(), text.begin(), text.end());
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}
