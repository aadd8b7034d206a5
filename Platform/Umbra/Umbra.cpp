#include "Platform/Umbra/Umbra.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Umbra
{
struct OcclusionData
{
    std::vector<uint8_t> bytes;
    std::vector<std::pair<int32_t, Box>> objects;
    std::vector<Box> occluders;
    std::vector<std::pair<int32_t, Box>> gates;
    Box region;
};

namespace
{
constexpr size_t kHeaderSize = 12;
constexpr size_t kCountsSize = 12;
constexpr size_t kBoxSize = 24;
constexpr size_t kIndexedBoxSize = 28;

uint32_t ReadU32(const uint8_t* p)
{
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
        std::memcpy(&values[i], &bits, 4);
        if (!std::isfinite(values[i]))
            return false;
    }
    for (int a = 0; a < 3; ++a)
    {
        box.min[a] = values[a];
        box.max[a] = values[3 + a];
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
    float t0 = 0.0f, t1 = 1.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float d = b[axis] - a[axis];
        if (std::fabs(d) < 1e-12f)
        {
            if (a[axis] < box.min[axis] || a[axis] > box.max[axis])
                return false;
            continue;
        }
        float near = (box.min[axis] - a[axis]) / d, far = (box.max[axis] - a[axis]) / d;
        if (near > far)
            std::swap(near, far);
        t0 = std::max(t0, near);
        t1 = std::min(t1, far);
        if (t0 > t1)
            return false;
    }
    return true;
}

bool Hidden(const OcclusionData& data, const float eye[3], const Box& box)
{
    float points[9][3];
    for (int c = 0; c < 8; ++c)
        for (int a = 0; a < 3; ++a)
            points[c][a] = (c >> a) & 1 ? box.max[a] : box.min[a];
    for (int a = 0; a < 3; ++a)
        points[8][a] = 0.5f * (box.min[a] + box.max[a]);
    for (const Box& occluder : data.occluders)
    {
        // The eye inside an occluder, or the box touching it, sees past it.
        if (Contains(occluder, eye))
            continue;
        bool all = true;
        for (int i = 0; i < 9 && all; ++i)
            all = SegmentHitsBox(eye, points[i], occluder) && !Contains(occluder, points[i]);
        if (all)
            return true;
    }
    return false;
}
} // namespace

OcclusionData* OcclusionLoadData(const void* source, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(source);
    if (p == nullptr || size < kHeaderSize + kCountsSize)
        return nullptr;
    if (ReadU32(p) != kDataMagic || ReadU32(p + 8) != size)
        return nullptr;
    const uint64_t objects = ReadU32(p + 12), occluders = ReadU32(p + 16), gates = ReadU32(p + 20);
    const uint64_t needed = kHeaderSize + kCountsSize + objects * kIndexedBoxSize + occluders * kBoxSize +
                            gates * kIndexedBoxSize;
    if (needed != size)
        return nullptr;
    auto* data = new OcclusionData();
    data->bytes.assign(p, p + size);
    data->region = Box{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
    const uint8_t* at = p + kHeaderSize + kCountsSize;
    bool good = true;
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
    return (OcclusionGateCount(data) + 31) / 32 * 4;
}

int OcclusionQueryPortalVisibility(const OcclusionData* data, const float eye[3],
                                   std::vector<int32_t>& visible)
{
    visible.clear();
    if (data == nullptr || (data->objects.empty() && data->occluders.empty()) || !Contains(data->region, eye))
        return kQueryCannotCull;
    for (size_t i = 0; i < data->objects.size(); ++i)
        if (!Hidden(*data, eye, data->objects[i].second))
            visible.push_back(int32_t(i));
    return 0;
}

bool OcclusionBufferIsBoxVisible(const OcclusionData* data, const float eye[3], const Box& box)
{
    return data == nullptr || !Hidden(*data, eye, box);
}

std::vector<uint8_t> WriteOcclusionData(const std::vector<std::pair<int32_t, Box>>& objects,
                                        const std::vector<Box>& occluders,
                                        const std::vector<std::pair<int32_t, Box>>& gates)
{
    std::vector<uint8_t> out;
    WriteU32(out, kDataMagic);
    WriteU32(out, kDataVersion);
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
    for (int i = 0; i < 4; ++i)
        out[8 + size_t(i)] = uint8_t(size >> (8 * i));
    return out;
}
} // namespace Umbra
