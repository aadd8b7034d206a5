/*
 * Loads baked boxes (objects, occluders and gates) from a byte block and uses them to cull what a
 * camera cannot see and to pick shadow casters. A visibility query turns the camera into planes
 * and an eye point, stores them in a buffer and lists the objects that pass; the same buffer can
 * then test other boxes. A caster context is built from that result and keeps the boxes whose
 * shadows matter. Queries and contexts live in blocks the caller supplies and only point at the
 * loaded data, which must outlive them.
 */
#include "Platform/Umbra/Umbra.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace Umbra
{
struct OcclusionData
{
    // The whole source block is copied, so the caller may release its own after loading. The
    // version check and OcclusionDataBytes read from this copy.
    std::vector<uint8_t> bytes;
    std::vector<std::pair<int32_t, Box>> objects;
    std::vector<Box> occluders;
    // Each gate's position in this list is its bit number in the gate states; the integer stored
    // with it is only the user index.
    std::vector<std::pair<int32_t, Box>> gates;
    // The union of all boxes below; a camera outside it gets no culling.
    Box region;
};

namespace
{
// The header is the magic, the version and the total size, four bytes each; three counts follow,
// for objects, occluders and gates.
constexpr size_t kHeaderSize = 12;
constexpr size_t kCountsSize = 12;
constexpr size_t kBoxSize = 24;
// A user index of four bytes, then the six floats of a box.
constexpr size_t kIndexedBoxSize = 28;

uint32_t ReadU32(const uint8_t* p)
{
    // Assembled byte by byte, lowest first, so the result depends neither on the machine's byte
    // order nor on the alignment of p.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void WriteU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

bool ReadBox(const uint8_t* p, Box& box)
{
    float values[6];
    for (int i = 0; i < 6; ++i)
    {
        const uint32_t bits = ReadU32(p + 4 * i);
        // Copies the bit pattern; a cast of the integer would convert its value instead.
        std::memcpy(&values[i], &bits, 4);
        // NaN or infinity would spoil the later comparisons and the region's diagonal, so one such
        // value rejects the box.
        if (!std::isfinite(values[i]))
            return false;
    }
    for (int a = 0; a < 3; ++a)
    {
        box.min[a] = values[a];
        box.max[a] = values[3 + a];
        // A flat box, with min equal to max, is accepted; an inverted one is not.
        if (box.min[a] > box.max[a])
            return false;
    }
    return true;
}

void WriteBox(std::vector<uint8_t>& out, const Box& box)
{
    for (int i = 0; i < 6; ++i)
    {
        uint32_t bits;
        std::memcpy(&bits, i < 3 ? &box.min[i] : &box.max[i - 3], 4);
        WriteU32(out, bits);
    }
}

void Widen(Box& region, const Box& box)
{
    for (int a = 0; a < 3; ++a)
    {
        region.min[a] = std::min(region.min[a], box.min[a]);
        region.max[a] = std::max(region.max[a], box.max[a]);
    }
}

bool Contains(const Box& box, const float p[3])
{
    for (int a = 0; a < 3; ++a)
        if (p[a] < box.min[a] || p[a] > box.max[a])
            return false;
    return true;
}

// Whether the segment from a to b passes through the box (slab test).
bool SegmentHitsBox(const float a[3], const float b[3], const Box& box)
{
    // The part of the segment still inside all slabs so far, 0 being a and 1 being b. For x from 0
    // to 10 and a box from 4 to 6, it shrinks to 0.4 to 0.6.
    float t0 = 0.0f, t1 = 1.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float d = b[axis] - a[axis];
        // Nearly parallel to this pair of faces: dividing by d would blow up, so the start alone
        // decides whether the segment lies between them.
        if (std::fabs(d) < 1e-12f)
        {
            if (a[axis] < box.min[axis] || a[axis] > box.max[axis])
                return false;
            continue;
        }
        float near = (box.min[axis] - a[axis]) / d, far = (box.max[axis] - a[axis]) / d;
        // A segment running toward lower coordinates meets the max face first, so the two are put
        // in order.
        if (near > far)
            std::swap(near, far);
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
        if (t0 > t1)
            return false;
    }
    return true;
}

bool HiddenBehind(const Box& occluder, const float eye[3], const float points[9][3])
{
    // The eye inside an occluder, or the box touching it, sees past it.
    if (Contains(occluder, eye))
        return false;
    // Each point must be blocked by this same occluder. The region a convex box hides from an eye
    // is itself convex, so hiding all eight corners hides everything between them. Two occluders
    // that each cover half a box do not hide it together.
    for (int i = 0; i < 9; ++i)
        if (!SegmentHitsBox(eye, points[i], occluder) || Contains(occluder, points[i]))
            return false;
    return true;
}

void BoxPoints(const Box& box, float points[9][3])
{
    for (int c = 0; c < 8; ++c)
        for (int a = 0; a < 3; ++a)
            points[c][a] = (c >> a) & 1 ? box.max[a] : box.min[a];
    for (int a = 0; a < 3; ++a)
        points[8][a] = 0.5f * (box.min[a] + box.max[a]);
}

// Hidden by an occluder or by a gate whose bit is not set.
bool HiddenWithGates(const OcclusionData& data, const uint32_t* gates, const float eye[3], const Box& box)
{
    float points[9][3];
    BoxPoints(box, points);
    for (const Box& occluder : data.occluders)
        if (HiddenBehind(occluder, eye, points))
            return true;
    for (size_t g = 0; g < data.gates.size(); ++g)
    {
        // Gate 35 is bit 3 of word 1. Without a state array each gate counts as closed and so
        // hides what is behind it.
        const bool open = gates != nullptr && (gates[g / 32] >> (g % 32) & 1u) != 0;
        if (!open && HiddenBehind(data.gates[g].second, eye, points))
            return true;
    }
    return false;
}

bool InsidePlanes(const float (*planes)[4], int count, const float min[3], const float max[3])
{
    for (int i = 0; i < count; ++i)
    {
        const float* p = planes[i];
        // The box corner farthest along the plane's normal.
        const float x = p[0] >= 0 ? max[0] : min[0], y = p[1] >= 0 ? max[1] : min[1],
                    z = p[2] >= 0 ? max[2] : min[2];
        // If even that corner is behind the plane, the whole box is. For the plane (1, 0, 0, -2),
        // a box with x from 0 to 3 gives 3 - 2 = 1 and stays. A box outside the volume but behind
        // no single plane also stays, so the test errs toward visible.
        if (p[0] * x + p[1] * y + p[2] * z + p[3] < 0.0f)
            return false;
    }
    return true;
}

bool BoxesOverlap(const Box& a, const Box& b)
{
    for (int axis = 0; axis < 3; ++axis)
        if (a.max[axis] < b.min[axis] || b.max[axis] < a.min[axis])
            return false;
    return true;
}

} // namespace

// Returns a new object that OcclusionFreeData must release, or null when the block is malformed.
// The version is not judged here; OcclusionCheckData does that.
OcclusionData* OcclusionLoadData(const void* source, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(source);
    if (p == nullptr || size < kHeaderSize + kCountsSize)
        return nullptr;
    if (ReadU32(p) != kDataMagic || ReadU32(p + 8) != size)
        return nullptr;
    // Held in 64 bits so that the size sum cannot wrap for large counts and match a small block by
    // accident.
    const uint64_t objects = ReadU32(p + 12), occluders = ReadU32(p + 16), gates = ReadU32(p + 20);
    const uint64_t needed = kHeaderSize + kCountsSize + objects * kIndexedBoxSize + occluders * kBoxSize +
                            gates * kIndexedBoxSize;
    // The exact match is what lets the loops below read records without further bounds checks.
    if (needed != size)
        return nullptr;
    auto* data = new OcclusionData();
    data->bytes.assign(p, p + size);
    // An inside-out box, so the first Widen replaces it entirely. With no records it stays that
    // way and contains no point.
    data->region = Box{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
    const uint8_t* at = p + kHeaderSize + kCountsSize;
    bool good = true;
    // A bad box clears good, which ends this loop and skips the later ones; the partly filled data
    // is then deleted.
    for (uint64_t i = 0; i < objects && good; ++i, at += kIndexedBoxSize)
    {
        Box box;
        good = ReadBox(at + 4, box);
        data->objects.emplace_back(int32_t(ReadU32(at)), box);
        Widen(data->region, box);
    }
    for (uint64_t i = 0; i < occluders && good; ++i, at += kBoxSize)
    {
        Box box;
        good = ReadBox(at, box);
        data->occluders.push_back(box);
        Widen(data->region, box);
    }
    for (uint64_t i = 0; i < gates && good; ++i, at += kIndexedBoxSize)
    {
        Box box;
        good = ReadBox(at + 4, box);
        data->gates.emplace_back(int32_t(ReadU32(at)), box);
        Widen(data->region, box);
    }
    if (!good)
    {
        delete data;
        return nullptr;
    }
    return data;
}

// Gives 0 for a version this code reads, 1 for null and 2 for another version.
int OcclusionCheckData(const OcclusionData* data)
{
    if (data == nullptr)
        return 1;
    return ReadU32(data->bytes.data() + 4) == kDataVersion ? 0 : 2;
}

void OcclusionFreeData(OcclusionData* data)
{
    delete data;
}

size_t OcclusionDataSize(const OcclusionData* data)
{
    return data != nullptr ? data->bytes.size() : 0;
}

const uint8_t* OcclusionDataBytes(const OcclusionData* data)
{
    return data != nullptr ? data->bytes.data() : nullptr;
}

int OcclusionObjectCount(const OcclusionData* data)
{
    return data != nullptr ? int(data->objects.size()) : 0;
}

// Maps a position in the object list, as the queries return it, to the index stored in the data.
// Stored indices are signed, so a -1 does not by itself prove that the position was out of range.
int OcclusionObjectUserIndex(const OcclusionData* data, int object)
{
    return data != nullptr && object >= 0 && size_t(object) < data->objects.size()
               ? data->objects[size_t(object)].first
               : -1;
}

int OcclusionGateCount(const OcclusionData* data)
{
    return data != nullptr ? int(data->gates.size()) : 0;
}

int OcclusionGateUserIndex(const OcclusionData* data, int gate)
{
    return data != nullptr && gate >= 0 && size_t(gate) < data->gates.size() ? data->gates[size_t(gate)].first
                                                                             : -1;
}

int OcclusionGateStateSize(const OcclusionData* data)
{
    // Bytes, rounded up to whole 32-bit words: 32 gates take 4, 33 take 8 and none take 0.
    return (OcclusionGateCount(data) + 31) / 32 * 4;
}

struct OcclusionQuery
{
    const OcclusionData* data;
    // Borrowed, not copied: the array must stay alive while this query, or a buffer filled from
    // it, is used, and later changes to its bits take effect at the next test.
    const uint32_t* gates;
    void* context;
};
static_assert(sizeof(OcclusionQuery) <= kQueryBlockSize, "the query fits its block");

struct CasterContext
{
    const OcclusionData* data;
    // Where shadows travel (away from the light) and how far they reach.
    float travel[3];
    // The boxes that are seen: the visible objects' and the visible boxes'.
    static constexpr int kMaxSeen = 1024;
    Box seen[kMaxSeen];
    int seenCount;
    // Set once more than kMaxSeen boxes are seen; the list is then incomplete and must not be used
    // to reject a caster.
    bool seenAll;
};
static_assert(sizeof(CasterContext) <= kCasterContextBlockSize, "the caster context fits its block");

void CameraInitialize(Camera& camera)
{
    // Also sets the extra plane count to 0, so a camera without a call to CameraSetExtraPlanes
    // uses just the clip volume.
    std::memset(&camera, 0, sizeof(camera));
}

void CameraSetExtraPlanes(Camera& camera, const float (*planes)[4], int count)
{
    // With the six clip planes this makes at most 16 planes in a buffer. Planes past the tenth are
    // dropped, which can only make more visible.
    camera.extraPlaneCount = std::clamp(count, 0, 10);
    for (int i = 0; i < camera.extraPlaneCount; ++i)
        std::memcpy(camera.extraPlanes[i], planes[i], sizeof(camera.extraPlanes[i]));
}

void CameraSetMatrix(Camera& camera, const float worldToClip[16], const float position[3], int, int)
{
    std::memcpy(camera.worldToClip, worldToClip, sizeof(camera.worldToClip));
    std::memcpy(camera.position, position, sizeof(camera.position));
}

OcclusionQuery* OcclusionQueryCreate(void* block, size_t blockSize, const OcclusionData* data)
{
    if (block == nullptr || blockSize < kQueryBlockSize)
        return nullptr;
    // Built inside the caller's block, so there is nothing to free; the block must last as long as
    // the query and be suitably aligned for it.
    return new (block) OcclusionQuery{data, nullptr, nullptr};
}

void OcclusionQuerySetGateStates(OcclusionQuery* query, const uint32_t* bits)
{
    if (query != nullptr)
        query->gates = bits;
}

void OcclusionGateStateSet(uint32_t* bits, int gate, bool open)
{
    if (bits == nullptr || gate < 0)
        return;
    // The upper end is not checked: bits must have the size OcclusionGateStateSize gives and gate
    // must be below the gate count.
    const uint32_t bit = 1u << (gate % 32);
    if (open)
        bits[gate / 32] |= bit;
    else
        bits[gate / 32] &= ~bit;
}

void OcclusionQuerySetContext(OcclusionQuery* query, void* context)
{
    if (query != nullptr)
        query->context = context;
}

int OcclusionQueryPortalVisibility(OcclusionQuery* query, int, Visibility& visibility, const Camera& camera,
                                   int, int, int, float, float)
{
    // Cleared before the early return, so a result of kQueryCannotCull leaves no objects or buffer
    // from an earlier query.
    visibility.objects.size = 0;
    visibility.buffer = OcclusionBuffer();
    const OcclusionData* data = query != nullptr ? query->data : nullptr;
    if (data == nullptr || (data->objects.empty() && data->occluders.empty() && data->gates.empty()) ||
        !Contains(data->region, camera.position))
        return kQueryCannotCull;
    OcclusionBuffer& buffer = visibility.buffer;
    buffer.data = data;
    buffer.gates = query->gates;
    std::memcpy(buffer.eye, camera.position, sizeof(buffer.eye));
    // The six planes of the clip volume (rows of the matrix added to and
    // taken from its last row), then the extra ones.
    const float* m = camera.worldToClip;
    for (int i = 0; i < 6; ++i)
    {
        const int row = i / 2;
        const float sign = i % 2 == 0 ? 1.0f : -1.0f;
        // Element m[c * 4 + row] is column c of a row. For i = 0 this gives w + x >= 0, for i = 1
        // w - x >= 0; depth is likewise bounded by -w and w.
        for (int c = 0; c < 4; ++c)
            buffer.planes[i][c] = m[c * 4 + 3] + sign * m[c * 4 + row];
    }
    buffer.planeCount = 6;
    for (int i = 0; i < camera.extraPlaneCount; ++i)
        std::memcpy(buffer.planes[buffer.planeCount++], camera.extraPlanes[i], sizeof(buffer.planes[0]));
    // Stops when the list is full and still returns 0, so a capacity of at least
    // OcclusionObjectCount is needed to get every visible object.
    for (size_t i = 0; i < data->objects.size() && visibility.objects.size < visibility.objects.capacity; ++i)
    {
        const Box& box = data->objects[i].second;
        // The buffer's planes, eye and gates must be complete by now, since this is the same test
        // callers use later.
        if (OcclusionBufferIsBoxVisible(buffer, box.min, box.max, 0))
            visibility.objects.data[visibility.objects.size++] = int32_t(i);
    }
    return 0;
}

bool OcclusionBufferIsBoxVisible(const OcclusionBuffer& buffer, const float min[3], const float max[3], int)
{
    // Without data there is nothing to cull with, so the box counts as visible.
    if (buffer.data == nullptr)
        return true;
    // Cheap plane tests come first; the occluders and gates, nine segments each at worst, are
    // tried only for boxes that pass.
    if (!InsidePlanes(buffer.planes, buffer.planeCount, min, max))
        return false;
    Box box;
    std::memcpy(box.min, min, sizeof(box.min));
    std::memcpy(box.max, max, sizeof(box.max));
    return !HiddenWithGates(*buffer.data, buffer.gates, buffer.eye, box);
}

CasterContext* OcclusionCasterContextCreate(void* block, size_t blockSize, const OcclusionData* data,
                                            const Visibility& camera, const float lightDirection[3],
                                            const Box* boxes, int boxCount, const IndexList& visibleBoxes)
{
    if (block == nullptr || blockSize < kCasterContextBlockSize || data == nullptr)
        return nullptr;
    // The empty parentheses zero the context, and see() relies on seenCount starting at 0 and
    // seenAll at false.
    auto* context = new (block) CasterContext();
    context->data = data;
    // The light direction points at the light; shadows travel the other
    // way, at most across the baked region and every box.
    Box reach = data->region;
    for (int i = 0; i < boxCount; ++i)
        Widen(reach, boxes[i]);
    float diagonal = 0.0f;
    for (int a = 0; a < 3; ++a)
        diagonal += (reach.max[a] - reach.min[a]) * (reach.max[a] - reach.min[a]);
    diagonal = std::sqrt(diagonal);
    const float length =
        std::sqrt(lightDirection[0] * lightDirection[0] + lightDirection[1] * lightDirection[1] +
                  lightDirection[2] * lightDirection[2]);
    // The direction need not have unit length. For a reach of 3 by 4 by 12 the diagonal is 13, so
    // a light direction of (0, 2, 0) gives 13 units straight down. A zero direction gives no
    // travel, and a caster is then tested by its own box alone.
    for (int a = 0; a < 3; ++a)
        context->travel[a] = length > 0.0f ? -lightDirection[a] / length * diagonal : 0.0f;
    auto see = [context](const Box& box)
    {
        if (context->seenCount < CasterContext::kMaxSeen)
            context->seen[context->seenCount++] = box;
        else
            context->seenAll = true; // too many to list: every caster is kept
    };
    for (int i = 0; i < camera.objects.size; ++i)
    {
        const int32_t object = camera.objects.data[i];
        // The camera's list holds positions in this data's object list; entries out of range are
        // skipped.
        if (object >= 0 && size_t(object) < data->objects.size())
            see(data->objects[size_t(object)].second);
    }
    for (int i = 0; i < visibleBoxes.size; ++i)
    {
        const int32_t index = visibleBoxes.data[i];
        if (index >= 0 && index < boxCount)
            see(boxes[index]);
    }
    return context;
}

namespace
{
bool ShadowReachesSeen(const CasterContext& context, const Box& caster)
{
    if (context.seenAll)
        return true;
    Box swept = caster;
    for (int a = 0; a < 3; ++a)
    {
        // Stretches the box only toward the travel: y from 5 to 6 with travel -13 becomes -8 to 6.
        // The result encloses the whole slanted path, so it may keep a caster too many but does
        // not lose one whose path meets a seen box.
        swept.min[a] = std::min(caster.min[a], caster.min[a] + context.travel[a]);
        swept.max[a] = std::max(caster.max[a], caster.max[a] + context.travel[a]);
    }
    for (int i = 0; i < context.seenCount; ++i)
        if (BoxesOverlap(swept, context.seen[i]))
            return true;
    return false;
}
} // namespace

// Lists the objects whose swept box meets a seen one. The query is not used; light and camera were
// fixed when the context was built, so a change of either needs a new context.
int OcclusionQueryStaticShadowCasters(OcclusionQuery*, CasterContext* context, IndexList& out, int, int)
{
    out.size = 0;
    if (context == nullptr)
        return 1;
    const OcclusionData& data = *context->data;
    for (size_t i = 0; i < data.objects.size() && out.size < out.capacity; ++i)
        if (ShadowReachesSeen(*context, data.objects[i].second))
            out.data[out.size++] = int32_t(i);
    return 0;
}

int OcclusionQueryDynamicShadowCasters(OcclusionQuery*, CasterContext* context, IndexList& out,
                                       const Box* boxes, int boxCount)
{
    out.size = 0;
    if (context == nullptr)
        return 1;
    for (int i = 0; i < boxCount && out.size < out.capacity; ++i)
        if (ShadowReachesSeen(*context, boxes[i]))
            out.data[out.size++] = i;
    return 0;
}

// Writes the layout that OcclusionLoadData reads, in the same record order. Boxes are not checked
// here, so one that is inverted or not finite is refused only on loading.
std::vector<uint8_t> WriteOcclusionData(const std::vector<std::pair<int32_t, Box>>& objects,
                                        const std::vector<Box>& occluders,
                                        const std::vector<std::pair<int32_t, Box>>& gates)
{
    std::vector<uint8_t> out;
    WriteU32(out, kDataMagic);
    WriteU32(out, kDataVersion);
    // Holds the place of the total size, which is filled in at the end.
    WriteU32(out, 0);
    WriteU32(out, uint32_t(objects.size()));
    WriteU32(out, uint32_t(occluders.size()));
    WriteU32(out, uint32_t(gates.size()));
    for (const auto& object : objects)
    {
        WriteU32(out, uint32_t(object.first));
        WriteBox(out, object.second);
    }
    for (const Box& box : occluders)
        WriteBox(out, box);
    for (const auto& gate : gates)
    {
        WriteU32(out, uint32_t(gate.first));
        WriteBox(out, gate.second);
    }
    const uint32_t size = uint32_t(out.size());
    // Overwrites bytes 8 to 11, lowest first. One object and one occluder give 24 + 28 + 24 = 76,
    // which the loader compares with the block's size.
    for (int i = 0; i < 4; ++i)
        out[8 + size_t(i)] = uint8_t(size >> (8 * i));
    return out;
}
} // namespace Umbra
