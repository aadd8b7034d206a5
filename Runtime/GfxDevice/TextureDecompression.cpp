/*
 * Decodes PVRTC and ETC2 images on the CPU into rows of four-byte red, green, blue, alpha texels.
 * DecompressTextureImage picks the decoder from the format. ETC2 blocks stand alone, so
 * DecodeBlocks expands them one by one into a 64-byte buffer and copies out the texels that fit
 * the destination. PVRTC texels blend the colours of four neighbouring blocks, so PVRTCImage works
 * on the whole block grid instead. The decoders take no source length: the data must already hold
 * GetDecompressSourceBytes bytes, and PadStoredBlockImage supplies a zero-filled copy when the
 * stored image is shorter.
 */
#include "Runtime/GfxDevice/TextureDecompression.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
// ---- ETC2 ----------------------------------------------------------------

const int kETCModifiers[8][2] = {{2, 8},   {5, 17},  {9, 29},   {13, 42},
                                 {18, 60}, {24, 80}, {33, 106}, {47, 183}};
// Colour offsets for the T and H modes, picked by a 3-bit index. T mode stores all three bits,
// while H mode stores two and derives the lowest from the order of its two colours.
const int kETCDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
// One row per 4-bit table number and one column per 3-bit texel index. The first four columns
// lower the alpha, the last four raise it or leave it as it is.
const int kEACModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

// The first byte ends up in bits 63-56, which the bit positions used by all the ETC2 code below
// depend on. PVRTC words are read the other way round, by PVRTCImage::Word.
inline uint64_t ReadBigEndian64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Both ends are inclusive, so Bits(v, 63, 60) is the top four bits. The range must be narrower
// than 64 bits, because a shift by 64 is undefined.
inline uint32_t Bits(uint64_t v, int high, int low)
{
    return static_cast<uint32_t>((v >> low) & ((uint64_t(1) << (high - low + 1)) - 1));
}

// Modifiers, distances and planar gradients can push a channel below 0 or above 255; without the
// clamp the cast would wrap, turning 260 into 4.
inline uint8_t Clamp255(int v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The Extend functions repeat the top bits in the freed low bits, so that zero stays 0 and the
// largest value becomes exactly 255. Here 15 gives 240 | 15 = 255, where a plain shift would stop
// at 240.
inline int Extend4(uint32_t v)
{
    return static_cast<int>((v << 4) | v);
}
inline int Extend5(uint32_t v)
{
    return static_cast<int>((v << 3) | (v >> 2));
}
inline int Extend6(uint32_t v)
{
    return static_cast<int>((v << 2) | (v >> 4));
}
inline int Extend7(uint32_t v)
{
    return static_cast<int>((v << 1) | (v >> 6));
}

inline void Put(uint8_t* out, int x, int y, int r, int g, int b, int a)
{
    uint8_t* p = out + (y * 4 + x) * 4;
    p[0] = Clamp255(r);
    p[1] = Clamp255(g);
    p[2] = Clamp255(b);
    p[3] = Clamp255(a);
}

// Pixel index of texel (x, y): its most significant bit at 16 + k, least
// significant at k, with k counted down the columns.
inline int PixelIndex(uint64_t v, int x, int y)
{
    // Texel (1, 2) has k = 6, so its index is made of bit 22 (high) and bit 6 (low).
    const int k = x * 4 + y;
    return static_cast<int>((((v >> (16 + k)) & 1) << 1) | ((v >> k) & 1));
}

// Shared by the T and H modes, which differ only in how they build the four paint colours. In a
// punch-through block that is not opaque, index 2 means a fully transparent black texel and its
// paint colour goes unused.
void DecodePaintColours(uint64_t v, const int paint[4][3], bool punchThrough, bool opaque, uint8_t* out)
{
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int index = PixelIndex(v, x, y);
            if (punchThrough && !opaque && index == 2)
                Put(out, x, y, 0, 0, 0, 0);
            else
                Put(out, x, y, paint[index][0], paint[index][1], paint[index][2], 255);
        }
}

// Paint 0 is the first colour unchanged; the other three are the second colour made brighter, left
// alone and made darker by one distance.
void DecodeTMode(uint64_t v, bool punchThrough, bool opaque, uint8_t* out)
{
    // Red is split around bit 58, which belongs to the red delta that overflowed to select this
    // mode. With 10 in bits 60-59 and 01 in bits 57-56, the value is 1001 = 9, extended to 153.
    const int r1 = Extend4((Bits(v, 60, 59) << 2) | Bits(v, 57, 56));
    const int g1 = Extend4(Bits(v, 55, 52)), b1 = Extend4(Bits(v, 51, 48));
    const int r2 = Extend4(Bits(v, 47, 44)), g2 = Extend4(Bits(v, 43, 40)), b2 = Extend4(Bits(v, 39, 36));
    // Bit 33 is skipped because it is the differential or opaque flag. Bits 35-34 = 10 and bit 32
    // = 1 give index 5, a distance of 32.
    const int d = kETCDistances[(Bits(v, 35, 34) << 1) | Bits(v, 32, 32)];
    const int paint[4][3] = {{r1, g1, b1}, {r2 + d, g2 + d, b2 + d}, {r2, g2, b2}, {r2 - d, g2 - d, b2 - d}};
    DecodePaintColours(v, paint, punchThrough, opaque, out);
}

// Both colours are used with the distance added and subtracted, giving two pairs. The scattered
// green and blue fields step around the bits whose delta overflow selects the mode.
void DecodeHMode(uint64_t v, bool punchThrough, bool opaque, uint8_t* out)
{
    const int r1 = Extend4(Bits(v, 62, 59));
    const int g1 = Extend4((Bits(v, 58, 56) << 1) | Bits(v, 52, 52));
    const int b1 = Extend4((Bits(v, 51, 51) << 3) | Bits(v, 49, 47));
    const int r2 = Extend4(Bits(v, 46, 43)), g2 = Extend4(Bits(v, 42, 39)), b2 = Extend4(Bits(v, 38, 35));
    const uint32_t c1 = (uint32_t(r1) << 16) | (uint32_t(g1) << 8) | uint32_t(b1);
    const uint32_t c2 = (uint32_t(r2) << 16) | (uint32_t(g2) << 8) | uint32_t(b2);
    // The order of the two colours carries the lowest index bit, so they must be compared before
    // the distance is applied. Bit 34 = 1, bit 32 = 0 and c1 >= c2 give index 5, a distance of 32.
    const int d = kETCDistances[(Bits(v, 34, 34) << 2) | (Bits(v, 32, 32) << 1) | (c1 >= c2 ? 1 : 0)];
    const int paint[4][3] = {{r1 + d, g1 + d, b1 + d},
                             {r1 - d, g1 - d, b1 - d},
                             {r2 + d, g2 + d, b2 + d},
                             {r2 - d, g2 - d, b2 - d}};
    DecodePaintColours(v, paint, punchThrough, opaque, out);
}

// The block stores the colour at its origin (o), at x = 4 (h) and at y = 4 (v), and every texel
// lies on the plane through them. The per-texel index bits are reused for colour here, so
// PixelIndex must not be applied, and alpha is always 255.
void DecodePlanar(uint64_t v, uint8_t* out)
{
    const int ro = Extend6(Bits(v, 62, 57));
    const int go = Extend7((Bits(v, 56, 56) << 6) | Bits(v, 54, 49));
    const int bo = Extend6((Bits(v, 48, 48) << 5) | (Bits(v, 44, 43) << 3) | Bits(v, 41, 39));
    const int rh = Extend6((Bits(v, 38, 34) << 1) | Bits(v, 32, 32));
    const int gh = Extend7(Bits(v, 31, 25)), bh = Extend6(Bits(v, 24, 19));
    const int rv = Extend6(Bits(v, 18, 13)), gv = Extend7(Bits(v, 12, 6)), bv = Extend6(Bits(v, 5, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            Put(out, x, y, (x * (rh - ro) + y * (rv - ro) + 4 * ro + 2) >> 2,
                (x * (gh - go) + y * (gv - go) + 4 * go + 2) >> 2,
                (x * (bh - bo) + y * (bv - bo) + 4 * bo + 2) >> 2, 255);
}

// Each half of the block has its own base colour and modifier row, and the index picks one of four
// brightness steps added equally to the three channels.
void DecodeSubblocks(uint64_t v, const int base[2][3], bool punchThrough, bool opaque, uint8_t* out)
{
    const int table[2] = {static_cast<int>(Bits(v, 39, 37)), static_cast<int>(Bits(v, 36, 34))};
    const bool flip = Bits(v, 32, 32) != 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // With flip set the halves are the top and bottom two rows, otherwise the left and
            // right two columns.
            const int sub = flip ? (y >= 2) : (x >= 2);
            const int index = PixelIndex(v, x, y);
            const int* mods = kETCModifiers[table[sub]];
            int modifier;
            if (punchThrough && !opaque)
            {
                if (index == 2)
                {
                    Put(out, x, y, 0, 0, 0, 0);
                    continue;
                }
                // Index 2 is taken by transparency in this case, so index 0 turns into the
                // unmodified base colour and only the larger modifier remains, for indices 1 and
                // 3.
                modifier = index == 0 ? 0 : index == 1 ? mods[1] : -mods[1];
            }
            else
                modifier = index == 0 ? mods[0] : index == 1 ? mods[1] : index == 2 ? -mods[0] : -mods[1];
            Put(out, x, y, base[sub][0] + modifier, base[sub][1] + modifier, base[sub][2] + modifier, 255);
        }
}

// ---- PVRTC ---------------------------------------------------------------

struct PVRTCColours
{
    // Colour A and B as 5-bit red, green, blue and 4-bit alpha.
    int a[4];
    int b[4];
};

// The top bit of each 16-bit half marks an opaque colour with more colour bits and alpha 15.
// Otherwise three bits of alpha are doubled, reaching at most 14. Narrower channels are widened to
// five bits by repeating their top bits, so a 3-bit 7 becomes 28 | 3 = 31.
void UnpackPVRTCColours(uint32_t word, PVRTCColours& c)
{
    const uint32_t colourA = word & 0xFFFF;
    if (colourA & 0x8000)
    {
        c.a[0] = (colourA >> 10) & 0x1F;
        c.a[1] = (colourA >> 5) & 0x1F;
        // Colour A has one blue bit fewer than colour B, because bit 0 of the word is the block's
        // mode flag, which StoredWeight reads.
        const int b4 = (colourA >> 1) & 0xF;
        c.a[2] = (b4 << 1) | (b4 >> 3);
        c.a[3] = 0xF;
    }
    else
    {
        const int r4 = (colourA >> 8) & 0xF, g4 = (colourA >> 4) & 0xF, b3 = (colourA >> 1) & 0x7;
        c.a[0] = (r4 << 1) | (r4 >> 3);
        c.a[1] = (g4 << 1) | (g4 >> 3);
        c.a[2] = (b3 << 2) | (b3 >> 1);
        c.a[3] = ((colourA >> 12) & 0x7) << 1;
    }
    const uint32_t colourB = word >> 16;
    if (colourB & 0x8000)
    {
        c.b[0] = (colourB >> 10) & 0x1F;
        c.b[1] = (colourB >> 5) & 0x1F;
        c.b[2] = colourB & 0x1F;
        c.b[3] = 0xF;
    }
    else
    {
        const int r4 = (colourB >> 8) & 0xF, g4 = (colourB >> 4) & 0xF, b4 = colourB & 0xF;
        c.b[0] = (r4 << 1) | (r4 >> 3);
        c.b[1] = (g4 << 1) | (g4 >> 3);
        c.b[2] = (b4 << 1) | (b4 >> 3);
        c.b[3] = ((colourB >> 12) & 0x7) << 1;
    }
}

// Keeps only a pointer to the source, so the data must outlive the object. The grid has at least
// two blocks each way, and its sides must be powers of two for BlockIndex; callers check this with
// IsPVRTCGridAddressable.
class PVRTCImage
{
public:
    PVRTCImage(const uint8_t* source, int32_t width, int32_t height, bool twoBit)
        : m_Source(source), m_TwoBit(twoBit), m_BlockWidth(twoBit ? 8 : 4)
    {
        m_BlocksX = std::max(width / m_BlockWidth, 2);
        m_BlocksY = std::max(height / 4, 2);
        m_MinDim = std::min(m_BlocksX, m_BlocksY);
        m_MinLog = 0;
        // Finds the number of address bits the shorter side needs: 4 blocks give 2. BlockIndex
        // interleaves that many bits of each coordinate.
        while ((1 << (m_MinLog + 1)) <= m_MinDim)
            ++m_MinLog;
    }

    void Decode(int32_t width, int32_t height, int32_t destWidth, int32_t destHeight, uint8_t* dest)
    {
        const int bw = m_BlockWidth, half = bw / 2;
        const int weightShift = m_TwoBit ? 5 : 4;
        // Neighbour sets start at block -1 (texels left of the first centre),
        // so the sentinel must be a position no set has.
        int cachedX = INT_MIN, cachedY = INT_MIN;
        PVRTCColours set[4];
        for (int32_t py = 0; py < std::min(height, destHeight); ++py)
        {
            // Block colours sit at block centres, so the position is shifted by half a block
            // before the four surrounding blocks are found. In 4-texel-wide blocks, px = 0 gives
            // rx = -2, bx0 = -1 and u = 2, halfway between the last block of the row, reached by
            // wrapping, and block 0.
            const int ry = py - 2;
            const int by0 = FloorDiv(ry, 4);
            const int v = ry - by0 * 4;
            for (int32_t px = 0; px < std::min(width, destWidth); ++px)
            {
                const int rx = px - half;
                const int bx0 = FloorDiv(rx, bw);
                const int u = rx - bx0 * bw;
                if (bx0 != cachedX || by0 != cachedY)
                {
                    // The neighbour set changed: unpack its four blocks once.
                    UnpackPVRTCColours(ColourWord(bx0, by0), set[0]);
                    UnpackPVRTCColours(ColourWord(bx0 + 1, by0), set[1]);
                    UnpackPVRTCColours(ColourWord(bx0, by0 + 1), set[2]);
                    UnpackPVRTCColours(ColourWord(bx0 + 1, by0 + 1), set[3]);
                    cachedX = bx0;
                    cachedY = by0;
                }
                // The four weights add up to bw * 4, which is 16 or 32; weightShift divides that
                // total out again below.
                const int w0 = (bw - u) * (4 - v), w1 = u * (4 - v), w2 = (bw - u) * v, w3 = u * v;
                int a[4], b[4];
                for (int c = 0; c < 4; ++c)
                {
                    a[c] = set[0].a[c] * w0 + set[1].a[c] * w1 + set[2].a[c] * w2 + set[3].a[c] * w3;
                    b[c] = set[0].b[c] * w0 + set[1].b[c] * w1 + set[2].b[c] * w2 + set[3].b[c] * w3;
                }
                bool punch = false;
                const int weight = ModulationWeight(px, py, punch);
                uint8_t* out = dest + (static_cast<size_t>(py) * destWidth + px) * 4;
                for (int c = 0; c < 3; ++c)
                {
                    // Scales the 5-bit sum to 8 bits and removes the weight in one step. For
                    // channel value 31 with total weight 16 the sum is 496, and (3968 + 124) >> 4
                    // = 255.
                    const int ca = (a[c] * 8 + (a[c] >> 2)) >> weightShift;
                    const int cb = (b[c] * 8 + (b[c] >> 2)) >> weightShift;
                    out[c] = Clamp255((ca * (8 - weight) + cb * weight) / 8);
                }
                // Alpha has four bits, so multiplying by 17 is its widening to eight: 15 * 16 =
                // 240, and 240 * 17 >> 4 = 255.
                const int aa = (a[3] * 17) >> weightShift;
                const int ab = (b[3] * 17) >> weightShift;
                // A weight of 0 gives colour A and 8 gives colour B. A punch texel keeps its
                // blended colour and loses only its alpha.
                out[3] = punch ? 0 : Clamp255((aa * (8 - weight) + ab * weight) / 8);
            }
        }
    }

private:
    // Plain division rounds towards zero and would put -2 / 4 in block 0; this gives -1. The
    // divisor must be positive.
    static int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

    // The remainder of a negative number is negative in C++, so n is added before the second
    // remainder: -1 in a grid of 4 becomes 3.
    int Wrap(int v, int n) const { return ((v % n) + n) % n; }

    // Blocks are stored in twiddled order: y bits go to the even positions and x bits to the odd
    // ones, and what is left of the longer side goes on top. In an 8 by 4 grid, block (5, 2) gives
    // 2 from x, 4 from y and (5 >> 2) << 4 = 16, so index 22.
    uint32_t BlockIndex(int bx, int by) const
    {
        bx = Wrap(bx, m_BlocksX);
        by = Wrap(by, m_BlocksY);
        uint32_t index = 0;
        int shift = 0;
        for (int bit = 0; bit < m_MinLog; ++bit, shift += 2)
        {
            index |= ((by >> bit) & 1u) << shift;
            index |= ((bx >> bit) & 1u) << (shift + 1);
        }
        const int rest = (m_BlocksX > m_BlocksY ? bx : by) >> m_MinLog;
        index |= static_cast<uint32_t>(rest) << shift;
        return index;
    }

    const uint8_t* Block(int bx, int by) const
    {
        return m_Source + static_cast<size_t>(BlockIndex(bx, by)) * 8;
    }

    static uint32_t Word(const uint8_t* p)
    {
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
    // The second four bytes of a block hold its colours and the mode flag; the first four hold the
    // modulation bits.
    uint32_t ColourWord(int bx, int by) const { return Word(Block(bx, by) + 4); }

    // The stored modulation weight (0-8) of texel (px, py); -1 for the texels a
    // 2-bit-per-pixel interpolated block leaves to its neighbours.
    int StoredWeight(int px, int py, bool& punch, int& interpolation) const
    {
        static const int kWeights[4] = {0, 3, 5, 8};
        const int bx = FloorDiv(px, m_BlockWidth), by = FloorDiv(py, 4);
        const uint8_t* block = Block(bx, by);
        uint32_t modulation = Word(block);
        const bool modeFlag = (Word(block + 4) & 1) != 0;
        const int x = px - bx * m_BlockWidth, y = py - by * 4;
        interpolation = 0;
        if (!m_TwoBit)
        {
            const int value = (modulation >> (2 * (y * 4 + x))) & 3;
            // With the mode flag set, values 1 and 2 both mean an even blend of 4, and 2 also
            // makes the texel transparent.
            if (modeFlag)
            {
                punch = value == 2;
                return value == 0 ? 0 : value == 3 ? 8 : 4;
            }
            return kWeights[value];
        }
        if (!modeFlag)
            return ((modulation >> (y * 8 + x)) & 1) ? 8 : 0;
        // Interpolated modes: 2-bit values on the texels where x + y is even.
        interpolation = 1;
        // Bit 0 belongs to the first texel's value but is borrowed to say that only one direction
        // is averaged, and bit 20 then says which: 2 is horizontal, 3 is vertical. Bit 20 is
        // borrowed from its texel in turn, so it is refilled from bit 21.
        if (modulation & 1)
        {
            interpolation = (modulation & (1u << 20)) ? 3 : 2;
            if (modulation & (1u << 21))
                modulation |= 1u << 20;
            else
                modulation &= ~(1u << 20);
        }
        // Refills the borrowed bit 0 from bit 1, so the first texel can only be 0 or 3, a weight
        // of 0 or 8. This must come after the test of bit 0 above.
        if (modulation & 2)
            modulation |= 1;
        else
            modulation &= ~1u;
        if (((x ^ y) & 1) != 0)
            return -1;
        // Each row of eight texels has four stored values, so halving the texel number packs them:
        // texel (3, 1) is 11 / 2 = slot 5, in bits 10-11.
        const int slot = (y * 8 + x) / 2;
        return kWeights[(modulation >> (2 * slot)) & 3];
    }

    // Fills in the texels that have no stored weight by averaging their neighbours. Block sides
    // are even, so the checkerboard continues across block edges and the direct neighbours of such
    // a texel have weights of their own, even in a block of another mode.
    int ModulationWeight(int px, int py, bool& punch) const
    {
        int interpolation = 0;
        const int stored = StoredWeight(px, py, punch, interpolation);
        if (stored >= 0)
            return stored;
        // Wrap the neighbour coordinates over the whole grid.
        const int w = m_BlocksX * m_BlockWidth, h = m_BlocksY * 4;
        // Separate outputs for the neighbour lookups, so that a neighbour's block cannot overwrite
        // the averaging direction chosen for this texel.
        bool ignored = false;
        int mode = 0;
        auto at = [&](int x, int y)
        { return std::max(0, StoredWeight(Wrap(x, w), Wrap(y, h), ignored, mode)); };
        if (interpolation == 2)
            return (at(px - 1, py) + at(px + 1, py) + 1) / 2;
        if (interpolation == 3)
            return (at(px, py - 1) + at(px, py + 1) + 1) / 2;
        return (at(px - 1, py) + at(px + 1, py) + at(px, py - 1) + at(px, py + 1) + 2) / 4;
    }

    const uint8_t* m_Source;
    bool m_TwoBit;
    int m_BlockWidth;
    int m_BlocksX, m_BlocksY, m_MinDim, m_MinLog;
};

// The source size sets how many blocks are read, and partial blocks count as whole ones: a width
// of 5 reads two per row. The destination size only crops. The source pointer advances for every
// block, including those that fall wholly outside the destination, so later rows stay aligned.
template <typename BlockDecoder>
void DecodeBlocks(const uint8_t* source, int32_t width, int32_t height, int32_t destWidth, int32_t destHeight,
                  uint8_t* dest, int blockBytes, BlockDecoder decode)
{
    const int32_t blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    uint8_t texels[64];
    for (int32_t by = 0; by < blocksY; ++by)
        for (int32_t bx = 0; bx < blocksX; ++bx, source += blockBytes)
        {
            decode(source, texels);
            for (int y = 0; y < 4; ++y)
            {
                const int32_t py = by * 4 + y;
                if (py >= destHeight)
                    break;
                for (int x = 0; x < 4; ++x)
                {
                    const int32_t px = bx * 4 + x;
                    if (px >= destWidth)
                        break;
                    std::memcpy(dest + (static_cast<size_t>(py) * destWidth + px) * 4,
                                texels + (y * 4 + x) * 4, 4);
                }
            }
        }
}
} // namespace

void DecodeETC2Block(const uint8_t* block, uint8_t out[64], bool punchThrough)
{
    const uint64_t v = ReadBigEndian64(block);
    // One bit with two meanings: for plain blocks it selects differential colours, for
    // punch-through blocks it says that no texel is transparent. Punch-through blocks therefore
    // have no individual mode.
    const bool diffOrOpaque = Bits(v, 33, 33) != 0;
    if (!punchThrough && !diffOrOpaque)
    {
        const int base[2][3] = {
            {Extend4(Bits(v, 63, 60)), Extend4(Bits(v, 55, 52)), Extend4(Bits(v, 47, 44))},
            {Extend4(Bits(v, 59, 56)), Extend4(Bits(v, 51, 48)), Extend4(Bits(v, 43, 40))}};
        DecodeSubblocks(v, base, false, true, out);
        return;
    }
    const bool opaque = punchThrough ? diffOrOpaque : true;
    const int r = Bits(v, 63, 59), g = Bits(v, 55, 51), b = Bits(v, 47, 43);
    // Reads three bits as a signed number from -4 to 3, so 6 becomes -2.
    auto delta = [](uint32_t d) { return static_cast<int>(d & 4 ? d - 8 : d); };
    const int r2 = r + delta(Bits(v, 58, 56)), g2 = g + delta(Bits(v, 50, 48)),
              b2 = b + delta(Bits(v, 42, 40));
    // A second colour outside 0-31 is not an error but the mode switch: red 30 with delta 3 gives
    // 33 and selects T mode. The order red, green, blue matters, since a T block's green and blue
    // fields may overflow too.
    if (r2 < 0 || r2 > 31)
        DecodeTMode(v, punchThrough, opaque, out);
    else if (g2 < 0 || g2 > 31)
        DecodeHMode(v, punchThrough, opaque, out);
    else if (b2 < 0 || b2 > 31)
        DecodePlanar(v, out);
    else
    {
        const int base[2][3] = {{Extend5(r), Extend5(g), Extend5(b)},
                                {Extend5(uint32_t(r2)), Extend5(uint32_t(g2)), Extend5(uint32_t(b2))}};
        DecodeSubblocks(v, base, punchThrough, opaque, out);
    }
}

void DecodeETC2Image(const uint8_t* source, int32_t width, int32_t height, int32_t destWidth,
                     int32_t destHeight, uint8_t* dest)
{
    DecodeBlocks(source, width, height, destWidth, destHeight, dest, 8,
                 [](const uint8_t* block, uint8_t* out) { DecodeETC2Block(block, out, false); });
}

void DecodeETC2PunchThroughImage(const uint8_t* source, int32_t width, int32_t height, int32_t destWidth,
                                 int32_t destHeight, uint8_t* dest)
{
    DecodeBlocks(source, width, height, destWidth, destHeight, dest, 8,
                 [](const uint8_t* block, uint8_t* out) { DecodeETC2Block(block, out, true); });
}

void DecodeETC2AlphaImage(const uint8_t* source, int32_t width, int32_t height, int32_t destWidth,
                          int32_t destHeight, uint8_t* dest)
{
    DecodeBlocks(source, width, height, destWidth, destHeight, dest, 16,
                 [](const uint8_t* block, uint8_t* out)
                 {
                     // The colour half comes second in the 16 bytes. It must be decoded first,
                     // because it writes alpha 255 to every texel, which the loop below replaces.
                     DecodeETC2Block(block + 8, out, false);
                     const uint64_t a = ReadBigEndian64(block);
                     const int base = static_cast<int>(Bits(a, 63, 56));
                     const int multiplier = static_cast<int>(Bits(a, 55, 52));
                     const int* table = kEACModifiers[Bits(a, 51, 48)];
                     for (int k = 0; k < 16; ++k)
                     {
                         // Indices run down the columns: texel k is at x = k / 4, y = k % 4.
                         const int index = static_cast<int>(Bits(a, 47 - 3 * k, 45 - 3 * k));
                         const int x = k / 4, y = k % 4;
                         // With base 128, multiplier 2, table 0 and index 7 the alpha is 128 + 14
                         // * 2 = 156. A multiplier of 0 gives the whole block the base alpha.
                         out[(y * 4 + x) * 4 + 3] = Clamp255(base + table[index] * multiplier);
                     }
                 });
}

namespace
{
// Twiddled block addresses cover exactly the grid only when both sides are
// powers of two; other grids would address blocks past the data.
bool IsPVRTCGridAddressable(TextureFormat format, int32_t width, int32_t height)
{
    const bool twoBit = format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2;
    // Uses the same rounding and minimum of two blocks as the PVRTCImage constructor, and the two
    // must stay in step. A 4-bit image 20 texels wide has 5 blocks across and is refused.
    const int32_t across = std::max(width / (twoBit ? 8 : 4), 2), down = std::max(height / 4, 2);
    return (across & (across - 1)) == 0 && (down & (down - 1)) == 0;
}
} // namespace

// Returns the bytes a decoder reads, or 0 for an empty size, an unsupported format or a PVRTC grid
// that cannot be addressed. A 4 by 4 PVRTC image still needs 2 * 2 * 8 = 32 bytes because of the
// minimum grid.
size_t GetDecompressSourceBytes(TextureFormat format, int32_t width, int32_t height)
{
    if (width < 1 || height < 1)
        return 0;
    // The range test relies on the PVRTC formats being consecutive values from RGB2 to RGBA4.
    if (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4 &&
        !IsPVRTCGridAddressable(format, width, height))
        return 0;
    switch (format)
    {
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
        return static_cast<size_t>(std::max(width / 8, 2)) * std::max(height / 4, 2) * 8;
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        return static_cast<size_t>(std::max(width / 4, 2)) * std::max(height / 4, 2) * 8;
    case kTexFormatETC2_RGB:
    case kTexFormatETC2_RGBA1:
        return static_cast<size_t>((width + 3) / 4) * ((height + 3) / 4) * 8;
    case kTexFormatETC2_RGBA8:
        return static_cast<size_t>((width + 3) / 4) * ((height + 3) / 4) * 16;
    default:
        return 0;
    }
}

// Returns either data itself or the contents of scratch, so the result is valid only while both
// stay alive and unchanged. Null data comes back as null. Data must not point into scratch, which
// is overwritten before the copy.
const uint8_t* PadBlockImageSource(const uint8_t* data, size_t stored, size_t needed,
                                   std::vector<uint8_t>& scratch)
{
    if (data == nullptr || needed <= stored)
        return data;
    scratch.assign(needed, 0);
    std::memcpy(scratch.data(), data, stored);
    return scratch.data();
}

const uint8_t* PadStoredBlockImage(TextureFormat format, const uint8_t* data, int32_t width, int32_t height,
                                   std::vector<uint8_t>& scratch)
{
    // Negative sizes are raised to 0 before the cast, which would otherwise turn them into
    // enormous counts.
    const size_t stored = static_cast<size_t>(std::max(ComputeImageByteSize(width, height, format), 0));
    const size_t needed =
        std::max(static_cast<size_t>(std::max(ComputeBlockImageByteSize(width, height, format), 0)),
                 GetDecompressSourceBytes(format, width, height));
    return PadBlockImageSource(data, stored, needed, scratch);
}

// Returns false, with dest untouched, for an unsupported format or a PVRTC size that is empty or
// not addressable. On success dest must have room for destWidth * destHeight * 4 bytes; texels
// beyond the decoded area are not written.
bool DecompressTextureImage(TextureFormat format, int32_t width, int32_t height, const uint8_t* source,
                            int32_t destWidth, int32_t destHeight, uint8_t* dest)
{
    switch (format)
    {
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
    {
        if (width < 1 || height < 1 || !IsPVRTCGridAddressable(format, width, height))
            return false;
        const bool twoBit = format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2;
        PVRTCImage image(source, width, height, twoBit);
        image.Decode(width, height, destWidth, destHeight, dest);
        return true;
    }
    case kTexFormatETC2_RGB:
        DecodeETC2Image(source, width, height, destWidth, destHeight, dest);
        return true;
    case kTexFormatETC2_RGBA1:
        DecodeETC2PunchThroughImage(source, width, height, destWidth, destHeight, dest);
        return true;
    case kTexFormatETC2_RGBA8:
        DecodeETC2AlphaImage(source, width, height, destWidth, destHeight, dest);
        return true;
    default:
        return false;
    }
}

// The mip level has no effect on decoding, so width and height must be those of the level that
// source points to.
bool DecompressTextureImage(TextureFormat format, int32_t width, int32_t height, int32_t /*mipLevel*/,
                            const uint8_t* source, int32_t destWidth, int32_t destHeight, uint8_t* dest)
{
    return DecompressTextureImage(format, width, height, source, destWidth, destHeight, dest);
}
