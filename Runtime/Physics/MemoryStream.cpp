/*
 * Serializes plain values as their raw in-memory bytes, with a read cursor and a write end that
 * move apart from each other. The typed reads and stores go through readBuffer and storeBuffer, so
 * the bounds check and the growth rule live in those two. Both fail without a signal: a refused
 * call leaves the stream as it was.
 */
#include "Runtime/Physics/MemoryStream.h"

#include "Runtime/Core/MemoryManager.h"

#include <cstring>

namespace
{
constexpr int kAlignment = 16;
constexpr uint32_t kSmallestGrowth = 4096;
} // namespace

MemoryStream::MemoryStream(uint8_t* buffer, uint32_t size)
    : m_Buffer(buffer), m_Position(0), m_Length(0), m_Capacity(size), m_Owns(buffer == nullptr)
{
    if (m_Owns)
        m_Buffer = size > 0 ? static_cast<uint8_t*>(NewWithLabel(size, kMemFile, true, kAlignment)) : nullptr;
    else
        m_Length = size;
}

MemoryStream::~MemoryStream()
{
    if (m_Owns && m_Buffer != nullptr)
        DeleteWithLabel(m_Buffer, kMemFile);
}

// The end is summed in 64 bits: from position 0xFFFFFFFF, a 2-byte read would wrap to 1 in 32 bits
// and pass the check.
void MemoryStream::readBuffer(void* buffer, NxU32 size) const
{
    // Only what is there: an owned buffer's bytes past the written length
    // were never set.
    if ((uint64_t)m_Position + size > m_Length)
        return;
    // memcpy may not be given a null pointer even for zero bytes, and an owned stream made with
    // size 0 starts with a null buffer.
    if (size > 0)
        std::memcpy(buffer, m_Buffer + m_Position, size);
    m_Position += size;
}

NxU8 MemoryStream::readByte() const
{
    NxU8 v = 0;
    readBuffer(&v, sizeof(v));
    return v;
}

NxU16 MemoryStream::readWord() const
{
    NxU16 v = 0;
    readBuffer(&v, sizeof(v));
    return v;
}

NxU32 MemoryStream::readDword() const
{
    NxU32 v = 0;
    readBuffer(&v, sizeof(v));
    return v;
}

NxReal MemoryStream::readFloat() const
{
    NxReal v = 0;
    readBuffer(&v, sizeof(v));
    return v;
}

NxF64 MemoryStream::readDouble() const
{
    NxF64 v = 0;
    readBuffer(&v, sizeof(v));
    return v;
}

NxStream& MemoryStream::storeBuffer(const void* buffer, NxU32 size)
{
    // Caller memory is only read.
    if (!m_Owns || size == 0)
        return *this;
    if ((uint64_t)m_Length + size >= m_Capacity)
    {
        // A 100-byte store adds 4096 bytes, a 5000-byte one 10000. The growth is at least size, so
        // one step makes enough room; a capacity that would pass 32 bits refuses the store.
        const uint64_t growth = size <= kSmallestGrowth ? kSmallestGrowth : 2ull * size;
        if ((uint64_t)m_Capacity + growth > 0xFFFFFFFFull)
            return *this;
        const uint32_t capacity = m_Capacity + (uint32_t)growth;
        auto* grown = static_cast<uint8_t*>(NewWithLabel(capacity, kMemFile, true, kAlignment));
        if (m_Length > 0)
            std::memcpy(grown, m_Buffer, m_Length);
        if (m_Buffer != nullptr)
            DeleteWithLabel(m_Buffer, kMemFile);
        m_Buffer = grown;
        m_Capacity = capacity;
    }
    std::memcpy(m_Buffer + m_Length, buffer, size);
    m_Length += size;
    return *this;
}

NxStream& MemoryStream::storeByte(NxU8 value)
{
    return storeBuffer(&value, sizeof(value));
}

NxStream& MemoryStream::storeWord(NxU16 value)
{
    return storeBuffer(&value, sizeof(value));
}

NxStream& MemoryStream::storeDword(NxU32 value)
{
    return storeBuffer(&value, sizeof(value));
}

NxStream& MemoryStream::storeFloat(NxReal value)
{
    return storeBuffer(&value, sizeof(value));
}

NxStream& MemoryStream::storeDouble(NxF64 value)
{
    return storeBuffer(&value, sizeof(value));
}
