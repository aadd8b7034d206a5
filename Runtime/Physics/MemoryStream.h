#pragma once
// MemoryStream: the growable in-memory stream cooked collision meshes are
// written to and read back from. Made over caller memory it only reads that
// memory (stores are refused); made without, it owns a buffer that grows by
// at least 4096 bytes at a time. Reads stop at the data present (what was
// written, or the wrapped memory's size): a read that would run past it
// copies nothing, leaves the position, and a value read that way is 0.
#include "Platform/PhysX/NxStream.h"

#include <cstdint>

class MemoryStream final : public NxStream
{
public:
    // buffer null: an owned, empty stream with room for size bytes.
    MemoryStream(uint8_t* buffer, uint32_t size);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    NxU8 readByte() const override;
    NxU16 readWord() const override;
    NxU32 readDword() const override;
    NxReal readFloat() const override;
    NxF64 readDouble() const override;
    void readBuffer(void* buffer, NxU32 size) const override;
    NxStream& storeByte(NxU8 value) override;
    NxStream& storeWord(NxU16 value) override;
    NxStream& storeDword(NxU32 value) override;
    NxStream& storeFloat(NxReal value) override;
    NxStream& storeDouble(NxF64 value) override;
    NxStream& storeBuffer(const void* buffer, NxU32 size) override;

    uint32_t GetLength() const { return m_Length; }
    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetPosition() const { return m_Position; }
    void SetPosition(uint32_t position) { m_Position = position; }
    const uint8_t* GetData() const { return m_Buffer; }

private:
    uint8_t* m_Buffer;
    mutable uint32_t m_Position;
    uint32_t m_Length;
    uint32_t m_Capacity;
    bool m_Owns;
};
