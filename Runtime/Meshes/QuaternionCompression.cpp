/*
 * Packs unit quaternions into four bytes each by leaving out the component of largest magnitude
 * and restoring it from the unit length. Pack and Unpack have to walk the components in the same
 * order with the same BitsFor widths, or fields would be read from the wrong bits.
 */
#include "Runtime/Meshes/QuaternionCompression.h"

#include <cmath>

namespace
{
// Bits of component k when component largest is left out.
int BitsFor(int k, int largest)
{
    // The & 3 wraps the index: with w (3) left out, x (0) gets 9 bits and y and z get 10 each, so
    // 3 + 9 + 10 + 10 fills the 32 bits.
    return k == ((largest + 1) & 3) ? 9 : 10;
}
} // namespace

void QuatBitVector::Pack(const Quaternionf* values, int count)
{
    m_NumItems = count > 0 ? uint32_t(count) : 0;
    m_Data.assign(size_t(m_NumItems) * 4, 0);
    for (uint32_t n = 0; n < m_NumItems; ++n)
    {
        const float c[4] = {values[n].x, values[n].y, values[n].z, values[n].w};
        int largest = 0;
        float magnitude = std::fabs(c[0]);
        for (int k = 1; k < 4; ++k)
            if (std::fabs(c[k]) > magnitude)
            {
                largest = k;
                magnitude = std::fabs(c[k]);
            }
        uint32_t word = uint32_t(largest) | (c[largest] < 0.0f ? 4u : 0u);
        int shift = 3;
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            const int bits = BitsFor(k, largest);
            const float M = float((1u << bits) - 1);
            float t = (c[k] + 1.0f) * 0.5f;
            t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
            // Maps -1..1 onto 0..M, and the cast below truncates: 0 in a 10-bit field gives 511.5,
            // is stored as 511 and unpacks to about -0.001.
            const float scaled = M * t;
            // NaN passes the clamp above because both comparisons fail, and converting it to an
            // integer is undefined, so it is stored as 0.
            const uint32_t q = std::isnan(scaled) ? 0u : uint32_t(scaled);
            word |= q << shift;
            shift += bits;
        }
        for (int b = 0; b < 4; ++b)
            m_Data[size_t(n) * 4 + size_t(b)] = uint8_t(word >> (8 * b));
    }
}

void QuatBitVector::Unpack(Quaternionf* values) const
{
    for (uint32_t n = 0; n < m_NumItems; ++n)
    {
        uint32_t word = 0;
        for (int b = 0; b < 4; ++b)
            word |= uint32_t(m_Data[size_t(n) * 4 + size_t(b)]) << (8 * b);
        const uint32_t code = word & 7u;
        const int largest = int(code & 3u);
        float c[4] = {0, 0, 0, 0};
        float sum = 0.0f;
        int shift = 3;
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            const int bits = BitsFor(k, largest);
            const uint32_t mask = (1u << bits) - 1;
            const uint32_t q = (word >> shift) & mask;
            shift += bits;
            c[k] = float(double(q) / (double(mask) * 0.5) - 1.0);
            sum += c[k] * c[k];
        }
        c[largest] = std::sqrt(1.0f - sum);
        if ((code & 4u) != 0)
            c[largest] = -c[largest];
        values[n] = Quaternionf(c[0], c[1], c[2], c[3]);
    }
}
