#pragma once
// Turns an indexed triangle list into one triangle strip: triangle adjacency
// from radix-sorted edge records, the longest strip grown from each start
// triangle (fewest neighbours first), winding fixed, and all strips joined
// with degenerate triangles. Strip k keeps a triangle's order for even k and
// swaps its first two indices for odd k; triangles with two equal indices are
// skipped by whoever draws the strip.
#include "Runtime/Core/LabeledArray.h"

#include <cstddef>
#include <cstdint>

// Least-significant-byte-first radix sort of 32-bit keys into a rank array
// (the indices of the keys in sorted order). Stable; bytes in which all keys
// agree are skipped, and sorted input returns at once. A sorter reused with
// the same or a smaller count starts from the ranks of its previous sort, so
// sorting by several keys in turn orders by the last, then the earlier ones.
class ByteRadixSorter
{
public:
    ByteRadixSorter() = default;
    ~ByteRadixSorter();
    ByteRadixSorter(const ByteRadixSorter&) = delete;
    ByteRadixSorter& operator=(const ByteRadixSorter&) = delete;

    // Null only when the rank arrays cannot be allocated.
    const uint32_t* SortInts(const uint32_t* keys, uint32_t count, bool isSigned);

private:
    uint32_t m_Counts[4][256];
    uint32_t m_Offsets[256];
    uint32_t m_Capacity = 0;
    uint32_t* m_Ranks = nullptr;
    uint32_t* m_Ranks2 = nullptr;
};

// A list of 32-bit values in linked pages: the first page holds 1024 values
// and each further page twice the one before, so appends never move data.
class PagedIntList
{
public:
    PagedIntList() = default;
    ~PagedIntList();
    PagedIntList(const PagedIntList&) = delete;
    PagedIntList& operator=(const PagedIntList&) = delete;

    bool Append(uint32_t value);
    size_t Size() const { return m_Size; }
    // Copies every page in order into one block the list owns (null when the
    // list is empty or the block cannot be allocated) and returns it.
    const uint32_t* Flatten();

private:
    struct Page;
    Page* m_First = nullptr;
    Page* m_Last = nullptr;
    size_t m_Size = 0;
    uint32_t* m_Flat = nullptr;
};

struct StripifierInput
{
    uint32_t triangleCount = 0;
    const uint32_t* indices32 = nullptr;
    const uint16_t* indices16 = nullptr; // used when present
};

struct StripifierOutput
{
    uint32_t stripCount = 0;
    const uint32_t* stripLengths = nullptr; // owned by the stripifier
    const uint32_t* stripIndices = nullptr; // owned by the stripifier
};

class Stripifier
{
public:
    Stripifier() = default;
    ~Stripifier();
    Stripifier(const Stripifier&) = delete;
    Stripifier& operator=(const Stripifier&) = delete;

    // Builds the adjacency; false (and none) when an edge is shared by more
    // than two triangles or a shared edge cannot be found in its triangle.
    bool Setup(const StripifierInput& input);
    // Makes the strips and joins them: the output holds one strip.
    bool Run(StripifierOutput& output);

private:
    struct Triangle
    {
        uint32_t v[3];
        uint32_t links[3];
    };
    bool BuildAdjacency(const StripifierInput& input);
    uint32_t GrowLongestStrip(uint32_t start);
    uint32_t WalkStrip(uint32_t triangle, uint32_t a, uint32_t b, int parity, uint8_t* tags,
                       uint32_t* indices, uint32_t* triangles);
    void Release();

    LabeledArray<Triangle> m_Triangles{kMemGeometryId};
    LabeledArray<uint8_t> m_Tags{kMemGeometryId};
    // Scratch of one strip's tries, sized once per run.
    LabeledArray<uint32_t> m_IndexBuffer{kMemGeometryId};
    LabeledArray<uint32_t> m_TriangleBuffer{kMemGeometryId};
    LabeledArray<uint32_t> m_Best{kMemGeometryId};
    LabeledArray<uint32_t> m_BestTriangles{kMemGeometryId};
    bool m_HasAdjacency = false;
    uint32_t m_StripCount = 0;
    PagedIntList* m_Lengths = nullptr;
    PagedIntList* m_Indices = nullptr;
    PagedIntList* m_Joined = nullptr;
    uint32_t m_JoinedLength = 0;
};

namespace StripBuilder
{
// 32-bit triangle-list indices in (indexCount / 3 whole triangles); out is
// cleared first. False when indexCount is 0, stripification fails, or the
// result is not exactly one strip; else out holds the joined strip.
bool BuildSingleStrip(const uint32_t* indices, size_t indexCount, LabeledArray<uint32_t>& out);
} // namespace StripBuilder
