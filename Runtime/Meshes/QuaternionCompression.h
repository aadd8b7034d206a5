#pragma once
// Unit quaternions packed into 32 bits each, beside the float and integer
// packed vectors of MeshCompression.h (compressed rotation curves store their
// key values this way). From the least significant bit: 3 bits naming the
// largest component (plus 4 when it is negative), then the three others in
// index order, 9 bits for the one after the largest, 10 bits for the rest.
// The largest component is rebuilt from the other three.
#include "Runtime/Math/Quaternion.h"

#include <cstdint>
#include <vector>

struct QuatBitVector
{
    uint32_t m_NumItems = 0;
    std::vector<uint8_t> m_Data;

    void Pack(const Quaternionf* values, int count);
    // Writes m_NumItems values; IsConsistent must hold.
    void Unpack(Quaternionf* values) const;
    // The data holds 4 bytes per item.
    bool IsConsistent() const { return uint64_t(m_Data.size()) >= uint64_t(m_NumItems) * 4; }

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
    }
};
