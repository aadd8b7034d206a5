/*
 * Links the triangles of a mesh over their shared edges and covers them with strips, which are
 * then joined into one index list. Setup must succeed before Run: it fills m_Triangles with
 * corners and edge links, and Run walks those links, marking used triangles in m_Tags.
 * GrowLongestStrip tries three strips through a start triangle with WalkStrip and appends the
 * longest to paged lists, which Run flattens and joins. The radix sorter serves twice, to bring
 * equal edges together and to order the start triangles. Result pointers belong to the Stripifier,
 * so BuildSingleStrip copies the indices out before its local one is destroyed.
 */
#include "Runtime/Meshes/Stripifier.h"

#include "Runtime/Core/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// Cannot collide with a real link: the top two bits of a link hold an edge number from 0 to 2,
// never 3.
const uint32_t kNoLink = 0xFFFFFFFFu;
// A link keeps the neighbour's triangle number in its low 30 bits and the neighbour's edge number
// in the top two, so triangle 5 reached over its edge 2 is 0x80000005. Triangle numbers must
// therefore stay below 2^30.
const uint32_t kLinkTriangleMask = 0x3FFFFFFFu;

// Vertex pairs of the three edges: 0 (first, second), 1 (first, third),
// 2 (second, third).
const int kEdgeVertices[3][2] = {{0, 1}, {0, 2}, {1, 2}};

// One edge of one triangle. The vertex pair is stored in ascending order so that both triangles at
// an edge give equal records, whichever way each of them runs it.
struct EdgeRecord
{
    uint32_t smaller;
    uint32_t larger;
    uint32_t triangle;
};

// Asks for at least one element, so that a null result means failure even for a count of 0. The
// memory is raw and must be filled by the caller.
template <class T> T* AllocateArray(size_t count)
{
    return static_cast<T*>(
        MallocWithLabel(std::max<size_t>(count, 1) * sizeof(T), alignof(T), kMemGeometryId));
}
} // namespace

// --- ByteRadixSorter ------------------------------------------------------

ByteRadixSorter::~ByteRadixSorter()
{
    FreeWithLabel(m_Ranks, kMemGeometryId);
    FreeWithLabel(m_Ranks2, kMemGeometryId);
}

// The byte counts do not depend on the order of the keys, so one pass collects all four tables and
// each scatter pass uses its own. The result belongs to the sorter and holds until its next sort.
const uint32_t* ByteRadixSorter::SortInts(const uint32_t* keys, uint32_t count, bool isSigned)
{
    if (m_Ranks == nullptr || m_Capacity < count)
    {
        FreeWithLabel(m_Ranks, kMemGeometryId);
        FreeWithLabel(m_Ranks2, kMemGeometryId);
        m_Ranks = AllocateArray<uint32_t>(count);
        m_Ranks2 = AllocateArray<uint32_t>(count);
        if (m_Ranks == nullptr || m_Ranks2 == nullptr)
        {
            FreeWithLabel(m_Ranks, kMemGeometryId);
            FreeWithLabel(m_Ranks2, kMemGeometryId);
            m_Ranks = m_Ranks2 = nullptr;
            m_Capacity = 0;
            return nullptr;
        }
        m_Capacity = count;
        for (uint32_t i = 0; i < count; ++i)
            m_Ranks[i] = i;
    }

    std::memset(m_Counts, 0, sizeof(m_Counts));
    bool sorted = true;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t key = keys[m_Ranks[i]];
        for (int byte = 0; byte < 4; ++byte)
            m_Counts[byte][(key >> (byte * 8)) & 0xFF]++;
        if (i > 0 && sorted)
        {
            const uint32_t previous = keys[m_Ranks[i - 1]];
            sorted = isSigned ? static_cast<int32_t>(previous) <= static_cast<int32_t>(key) : previous <= key;
        }
    }
    // The test above follows the current rank order, not the array order, so an earlier sort that
    // already fits these keys ends the call here. A count of 0 also leaves here, before m_Ranks[0]
    // is used as a key index.
    if (sorted)
        return m_Ranks;

    for (int byte = 0; byte < 4; ++byte)
    {
        const uint32_t* counts = m_Counts[byte];
        const uint32_t firstBucket = (keys[m_Ranks[0]] >> (byte * 8)) & 0xFF;
        if (counts[firstBucket] == count)
            continue; // every key has the same byte here
        // The top byte carries the sign. With 2 keys in bucket 128, 1 in bucket 255 and 3 in
        // bucket 0, their offsets become 0, 2 and 3, so the negative keys come out first.
        if (isSigned && byte == 3)
        {
            // Negative keys (buckets 128..255) first, then the others.
            m_Offsets[128] = 0;
            for (int b = 129; b < 256; ++b)
                m_Offsets[b] = m_Offsets[b - 1] + counts[b - 1];
            m_Offsets[0] = m_Offsets[255] + counts[255];
            for (int b = 1; b < 128; ++b)
                m_Offsets[b] = m_Offsets[b - 1] + counts[b - 1];
        }
        else
        {
            m_Offsets[0] = 0;
            for (int b = 1; b < 256; ++b)
                m_Offsets[b] = m_Offsets[b - 1] + counts[b - 1];
        }
        // Going through the ranks in their present order keeps keys with equal bytes in that
        // order; the passes over higher bytes depend on this.
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t rank = m_Ranks[i];
            m_Ranks2[m_Offsets[(keys[rank] >> (byte * 8)) & 0xFF]++] = rank;
        }
        // The output becomes the next pass's input, so m_Ranks holds the result however many
        // passes were skipped.
        std::swap(m_Ranks, m_Ranks2);
    }
    return m_Ranks;
}

// --- PagedIntList ---------------------------------------------------------

struct PagedIntList::Page
{
    Page* next;
    size_t capacity;
    size_t used;
    // Stands for capacity values: Append allocates the page with capacity - 1 more of them behind
    // the struct.
    uint32_t values[1];
};

PagedIntList::~PagedIntList()
{
    for (Page* page = m_First; page != nullptr;)
    {
        Page* next = page->next;
        FreeWithLabel(page, kMemGeometryId);
        page = next;
    }
    FreeWithLabel(m_Flat, kMemGeometryId);
}

// False means that no new page could be allocated; the list is then unchanged.
bool PagedIntList::Append(uint32_t value)
{
    if (m_Last == nullptr || m_Last->used == m_Last->capacity)
    {
        const size_t capacity = m_Last == nullptr ? 1024 : m_Last->capacity * 2;
        Page* page = static_cast<Page*>(
            MallocWithLabel(sizeof(Page) + (capacity - 1) * sizeof(uint32_t), alignof(Page), kMemGeometryId));
        if (page == nullptr)
            return false;
        page->next = nullptr;
        page->capacity = capacity;
        page->used = 0;
        (m_Last != nullptr ? m_Last->next : m_First) = page;
        m_Last = page;
    }
    m_Last->values[m_Last->used++] = value;
    m_Size++;
    return true;
}

// Each call frees the block of the call before, so an older pointer dies here. Values appended
// later are not in the returned block.
const uint32_t* PagedIntList::Flatten()
{
    FreeWithLabel(m_Flat, kMemGeometryId);
    m_Flat = nullptr;
    if (m_Size == 0)
        return nullptr;
    m_Flat = AllocateArray<uint32_t>(m_Size);
    if (m_Flat == nullptr)
        return nullptr;
    size_t at = 0;
    for (Page* page = m_First; page != nullptr; page = page->next)
    {
        std::memcpy(m_Flat + at, page->values, page->used * sizeof(uint32_t));
        at += page->used;
    }
    return m_Flat;
}

// --- Stripifier -----------------------------------------------------------

Stripifier::~Stripifier()
{
    Release();
}

// Also deletes the list behind an earlier output's indices, so that pointer must not be used after
// another Setup.
void Stripifier::Release()
{
    m_Triangles.Resize(0, Triangle{}, false);
    m_Tags.Resize(0, 0, false);
    m_IndexBuffer.Resize(0, 0, false);
    m_TriangleBuffer.Resize(0, 0, false);
    m_HasAdjacency = false;
    m_StripCount = 0;
    delete m_Lengths;
    delete m_Indices;
    delete m_Joined;
    m_Lengths = m_Indices = m_Joined = nullptr;
    m_JoinedLength = 0;
}

bool Stripifier::Setup(const StripifierInput& input)
{
    Release();
    if (!BuildAdjacency(input))
    {
        m_Triangles.Resize(0, Triangle{}, false);
        return false;
    }
    m_HasAdjacency = true;
    return true;
}

// Every triangle gives three edge records. After sorting, the records of one edge form a run whose
// length decides the case: one is a border and keeps kNoLink, two are linked to each other, three
// end the build with false.
bool Stripifier::BuildAdjacency(const StripifierInput& input)
{
    const uint32_t count = input.triangleCount;
    if (!m_Triangles.Reserve(count))
        return false;
    m_Triangles.Resize(count, Triangle{}, false);
    LabeledArray<EdgeRecord> edges(kMemGeometryId);
    LabeledArray<uint32_t> keys(kMemGeometryId);
    if (!edges.Reserve(size_t(count) * 3) || !keys.Reserve(size_t(count) * 3))
        return false;
    edges.Resize(size_t(count) * 3, EdgeRecord{}, false);
    keys.Resize(size_t(count) * 3, 0, false);

    for (uint32_t t = 0; t < count; ++t)
    {
        Triangle& triangle = m_Triangles[t];
        for (int k = 0; k < 3; ++k)
        {
            triangle.v[k] =
                input.indices16 != nullptr ? input.indices16[t * 3 + k] : input.indices32[t * 3 + k];
            triangle.links[k] = kNoLink;
        }
        for (int e = 0; e < 3; ++e)
        {
            const uint32_t a = triangle.v[kEdgeVertices[e][0]], b = triangle.v[kEdgeVertices[e][1]];
            edges[t * 3 + e] = EdgeRecord{std::min(a, b), std::max(a, b), t};
        }
    }

    // Three stable passes: triangle, smaller vertex, larger vertex. Records
    // of one edge end up next to each other.
    ByteRadixSorter sorter;
    const uint32_t edgeCount = count * 3;
    const uint32_t* ranks = nullptr;
    for (int pass = 0; pass < 3; ++pass)
    {
        for (uint32_t i = 0; i < edgeCount; ++i)
            keys[i] = pass == 0 ? edges[i].triangle : pass == 1 ? edges[i].smaller : edges[i].larger;
        // The keys stay in record order and only the ranks move, so each pass picks up the order
        // left by the one before. In the end the runs are ordered by larger vertex, then smaller
        // vertex, then triangle.
        ranks = sorter.SortInts(keys.data(), edgeCount, true);
        if (ranks == nullptr && edgeCount > 0)
            return false;
    }

    const auto edgeNumber = [&](uint32_t t, uint32_t smaller, uint32_t larger) -> int
    {
        const Triangle& triangle = m_Triangles[t];
        for (int e = 0; e < 3; ++e)
        {
            const uint32_t a = triangle.v[kEdgeVertices[e][0]], b = triangle.v[kEdgeVertices[e][1]];
            if ((a == smaller && b == larger) || (a == larger && b == smaller))
                return e;
        }
        return -1;
    };
    // Stores the connection on both sides. Triangles (0, 1, 2) and (2, 1, 3) share the edge 1-2,
    // which is edge 2 of the first and edge 0 of the second.
    const auto link = [&](uint32_t first, uint32_t second, uint32_t smaller, uint32_t larger) -> bool
    {
        const int e1 = edgeNumber(first, smaller, larger), e2 = edgeNumber(second, smaller, larger);
        if (e1 < 0 || e2 < 0)
            return false;
        m_Triangles[first].links[e1] = second | (uint32_t(e2) << 30);
        m_Triangles[second].links[e2] = first | (uint32_t(e1) << 30);
        return true;
    };

    uint32_t shared[2] = {0, 0};
    uint32_t groupSmaller = 0, groupLarger = 0;
    int sharing = 0;
    for (uint32_t i = 0; i < edgeCount; ++i)
    {
        const EdgeRecord& record = edges[ranks[i]];
        // A changed vertex pair closes the run before it. A triangle such as (5, 5, 7) yields the
        // edge 5-7 twice and is linked to itself; WalkStrip stops at such a link because it has
        // already tagged the triangle.
        if (sharing > 0 && (record.smaller != groupSmaller || record.larger != groupLarger))
        {
            if (sharing == 2 && !link(shared[0], shared[1], groupSmaller, groupLarger))
                return false;
            sharing = 0;
        }
        if (sharing == 0)
        {
            groupSmaller = record.smaller;
            groupLarger = record.larger;
        }
        if (sharing == 2)
            return false; // a third triangle on one edge
        shared[sharing++] = record.triangle;
    }
    // No record follows the last run, so it is closed here.
    if (sharing == 2 && !link(shared[0], shared[1], groupSmaller, groupLarger))
        return false;
    return true;
}

// Enters triangle t over the edge a-b, writes the third corner c and moves on over the edge b-c
// until no untagged neighbour with fitting winding is left. From 0, 1 with parity 0, the triangles
// (0, 1, 2) and (2, 1, 3) give 0, 1, 2, 3. Returns the number of indices, two more than the
// triangles walked; the tags it sets are left for the caller to clear.
uint32_t Stripifier::WalkStrip(uint32_t t, uint32_t a, uint32_t b, int parity, uint8_t* tags,
                               uint32_t* indices, uint32_t* triangles)
{
    uint32_t written = 0, walked = 0;
    indices[written++] = a;
    indices[written++] = b;
    for (;;)
    {
        const Triangle& triangle = m_Triangles[t];
        // Stays the first corner when repeated indices leave no corner other than a and b.
        uint32_t c = triangle.v[0];
        for (int k = 0; k < 3; ++k)
        {
            if (triangle.v[k] != a && triangle.v[k] != b)
            {
                c = triangle.v[k];
                break;
            }
        }
        indices[written++] = c;
        triangles[walked++] = t;
        tags[t] = 1;

        int edge = -1;
        for (int e = 0; e < 3 && edge < 0; ++e)
        {
            const uint32_t x = triangle.v[kEdgeVertices[e][0]], y = triangle.v[kEdgeVertices[e][1]];
            if ((x == b && y == c) || (x == c && y == b))
                edge = e;
        }
        parity ^= 1;
        if (edge < 0 || triangle.links[edge] == kNoLink)
            break;
        const uint32_t neighbour = triangle.links[edge] & kLinkTriangleMask;
        if (tags[neighbour] != 0)
            break;
        // The neighbour must run the shared edge the way that keeps the
        // strip's winding.
        const uint32_t from = parity == 1 ? c : b, to = parity == 1 ? b : c;
        // After (0, 1, 2) the parity is 1, so the neighbour must contain 2 followed by 1, as (2,
        // 1, 3) does. A neighbour (1, 2, 3) would be drawn reversed and ends the strip.
        const Triangle& next = m_Triangles[neighbour];
        bool directed = false;
        for (int k = 0; k < 3; ++k)
            directed |= next.v[k] == from && next.v[(k + 1) % 3] == to;
        if (!directed)
            break;
        t = neighbour;
        a = b;
        b = c;
    }
    return written;
}

// Tries the three directed edges of the start triangle. Each forward walk is reversed in place and
// a second walk then leaves the start triangle on its other side, so the strip can grow at both
// ends. The longest try wins, on a tie the earliest. Returns its triangle count.
uint32_t Stripifier::GrowLongestStrip(uint32_t start)
{
    uint32_t* indices = m_IndexBuffer.data();
    uint32_t* triangles = m_TriangleBuffer.data();
    uint32_t bestLength = 0, bestForward = 0;

    const Triangle& first = m_Triangles[start];
    const uint32_t pairs[3][2] = {
        {first.v[0], first.v[1]}, {first.v[2], first.v[0]}, {first.v[1], first.v[2]}};
    for (const auto& pair : pairs)
    {
        // A try tags what it walks in the real tags and untags exactly that
        // afterwards, which is the same as working on a copy of them without
        // copying every tag for every try.
        const uint32_t forward = WalkStrip(start, pair[0], pair[1], 0, m_Tags.data(), indices, triangles);
        std::reverse(indices, indices + forward);
        std::reverse(triangles, triangles + (forward - 2));
        // After the reversal the start triangle's corners are the last three indices. The backward
        // walk begins with that triangle again and overwrites them, hence the 3 taken off the
        // length.
        const uint32_t backward = WalkStrip(start, indices[forward - 3], indices[forward - 2], 1,
                                            m_Tags.data(), indices + forward - 3, triangles + forward - 3);
        const uint32_t length = forward + backward - 3;
        for (uint32_t k = 0; k + 2 < length; ++k)
            m_Tags[triangles[k]] = 0;
        if (length > bestLength)
        {
            bestLength = length;
            bestForward = forward;
            m_Best.Assign(indices, indices + length);
            m_BestTriangles.Assign(triangles, triangles + (length - 2));
        }
    }

    for (uint32_t t : m_BestTriangles)
        m_Tags[t] = 1;

    // Fix the winding the forward walk started with.
    bool extraFirst = false;
    // The backward walk gave the start triangle odd parity, but its position in the strip is
    // forward - 3, which is even when forward is odd. The whole strip would then be wound the
    // wrong way.
    if (bestForward % 2 == 1)
    {
        // With one or two triangles, exchanging the middle indices is enough: c, b, a, d becomes
        // c, a, b, d.
        if (bestLength <= 4)
            std::swap(m_Best[1], m_Best[2]);
        else
        {
            std::reverse(m_Best.begin(), m_Best.end());
            // Reversing puts the start triangle at position length - forward, which must be even.
            // With forward 5 and length 6 it is 1, so the first index is repeated to shift the
            // strip by one.
            extraFirst = (bestLength - bestForward) % 2 == 1;
        }
    }
    if (extraFirst)
        m_Indices->Append(m_Best[0]);
    for (uint32_t index : m_Best)
        m_Indices->Append(index);
    m_Lengths->Append(bestLength + (extraFirst ? 1 : 0));
    return bestLength - 2;
}

// Can run again after one Setup, since tags and lists are made anew; the indices of the previous
// output are gone then.
bool Stripifier::Run(StripifierOutput& output)
{
    output = StripifierOutput{};
    if (!m_HasAdjacency)
        return false;
    delete m_Lengths;
    delete m_Indices;
    delete m_Joined;
    m_Lengths = new PagedIntList();
    m_Indices = new PagedIntList();
    m_Joined = new PagedIntList();
    m_StripCount = 0;
    m_JoinedLength = 0;

    const uint32_t count = static_cast<uint32_t>(m_Triangles.size());
    m_Tags.Resize(0, 0, false);
    m_Tags.Resize(count, 0, false);
    LabeledArray<uint32_t> neighbours(kMemGeometryId);
    neighbours.Resize(count, 0, false);
    // The number of links, 0 to 3, is the sort key. Triangles with few neighbours are easily left
    // isolated later, so they serve as starts first.
    for (uint32_t t = 0; t < count; ++t)
    {
        for (uint32_t link : m_Triangles[t].links)
            neighbours[t] += link != kNoLink ? 1 : 0;
    }
    ByteRadixSorter sorter;
    const uint32_t* order = count > 0 ? sorter.SortInts(neighbours.data(), count, true) : nullptr;
    if (count > 0 && order == nullptr)
        return false;
    // A strip of n triangles takes n + 2 indices, so these sizes hold one strip through the whole
    // mesh.
    m_IndexBuffer.Resize(size_t(count) + 5, 0, false);
    m_TriangleBuffer.Resize(size_t(count) + 2, 0, false);

    uint32_t done = 0;
    for (uint32_t i = 0; i < count && done < count; ++i)
    {
        if (m_Tags[order[i]] != 0)
            continue;
        done += GrowLongestStrip(order[i]);
        m_StripCount++;
    }

    const uint32_t* lengths = m_Lengths->Flatten();
    const uint32_t* indices = m_Indices->Flatten();
    // Join: the previous strip's last index and this one's first make the
    // degenerate triangles between two strips; an odd length so far needs one
    // index more so the next strip keeps its winding.
    uint32_t running = 0;
    size_t at = 0;
    for (uint32_t s = 0; s < m_StripCount; ++s)
    {
        const uint32_t* strip = indices + at;
        uint32_t length = lengths[s];
        at += length;
        if (s > 0)
        {
            // The strips lie one after another in the flattened list, so the index before this
            // strip is the previous strip's last. It has to be read before strip is advanced
            // below.
            const uint32_t previousLast = strip[-1];
            const uint32_t before = running;
            m_Joined->Append(previousLast);
            m_Joined->Append(strip[0]);
            running += 2;
            if (before % 2 == 1)
            {
                // A strip that already begins with a repeated index gives one up instead of
                // gaining another; either way the parity changes by one.
                if (length > 1 && strip[1] == strip[0])
                {
                    strip++;
                    length--;
                }
                else
                {
                    // Strips 0, 1, 2 and 7, 8, 9 become 0, 1, 2, 2, 7, 7, 7, 8, 9: the second one
                    // starts at position 6, which is even.
                    m_Joined->Append(strip[0]);
                    running++;
                }
            }
        }
        for (uint32_t k = 0; k < length; ++k)
            m_Joined->Append(strip[k]);
        running += length;
    }
    m_JoinedLength = running;

    // Without triangles this is still one strip, of length 0 and with null indices.
    output.stripCount = 1;
    output.stripLengths = &m_JoinedLength;
    output.stripIndices = m_Joined->Flatten();
    return true;
}

bool StripBuilder::BuildSingleStrip(const uint32_t* indices, size_t indexCount, LabeledArray<uint32_t>& out)
{
    out.Resize(0, 0, false);
    if (indexCount == 0)
        return false;
    StripifierInput input;
    input.triangleCount = static_cast<uint32_t>(indexCount / 3);
    input.indices32 = indices;
    Stripifier stripifier;
    StripifierOutput output;
    if (!stripifier.Setup(input) || !stripifier.Run(output) || output.stripCount != 1)
        return false;
    const uint32_t length = output.stripLengths[0];
    if (length > 0)
        out.Assign(output.stripIndices, output.stripIndices + length);
    return true;
}
