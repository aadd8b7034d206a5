#pragma once
// Memory blocks of any size over a copy of a byte buffer, read through a
// MemoryCacherReadBlocks (the last block is short; an empty buffer still has
// one block).
#include "Runtime/Serialization/CacheReader.h"

#include <cstdint>
#include <memory>
#include <vector>

struct MemoryBlocks
{
    MemoryBlocks(const std::vector<uint8_t>& source, size_t blockSize) : data(source)
    {
        for (size_t at = 0; at < data.size() || at == 0; at += blockSize)
            table.push_back(data.data() + at);
        reader.reset(new MemoryCacherReadBlocks(table.data(), (int32_t)data.size(), blockSize));
    }
    std::vector<uint8_t> data;
    std::vector<uint8_t*> table;
    std::unique_ptr<MemoryCacherReadBlocks> reader;
};
