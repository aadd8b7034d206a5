#pragma once
// A small stand-in for the occlusion-culling kit. It reads baked data in one
// format of its own (little-endian):
//   header (12 bytes): magic "VOCC", version 1, total byte size;
//   counts: objects, occluders, gates (uint32 each);
//   objects: user index (int32), box min and max (6 floats);
//   occluders: box min and max (6 floats);
//   gates: user index (int32), box min and max (6 floats).
// Every count and size is checked against the buffer; data of another
// format or byte order is refused. An object is hidden from a camera when
// one occluder blocks the sight lines from the camera to every corner and
// the centre of its box (occluders are convex boxes). A camera outside the
// baked region (the box around all objects, occluders and gates) cannot be culled
// with the data: the visibility query answers 5 for it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Umbra
{
struct Box
{
    float min[3];
    float max[3];
};

constexpr uint32_t kDataMagic = 0x43434F56u; // "VOCC"
constexpr uint32_t kDataVersion = 1;
constexpr int kQueryCannotCull = 5;

struct OcclusionData;
struct OcclusionQuery;

// A copy of the data, or null when its header, counts or size are invalid.
OcclusionData* OcclusionLoadData(const void* bytes, size_t size);
// 0 when the data can be used.
int OcclusionCheckData(const OcclusionData* data);
void OcclusionFreeData(OcclusionData* data);
size_t OcclusionDataSize(const OcclusionData* data);
const uint8_t* OcclusionDataBytes(const OcclusionData* data);
int OcclusionObjectCount(const OcclusionData* data);
int OcclusionObjectUserIndex(const OcclusionData* data, int object);
int OcclusionGateCount(const OcclusionData* data);
int OcclusionGateUserIndex(const OcclusionData* data, int gate);
int OcclusionGateStateSize(const OcclusionData* data);

// The query for one camera position: the visible object indices (in object
// order) go to visibleObjects. Returns 0, or kQueryCannotCull.
int OcclusionQueryPortalVisibility(const OcclusionData* data, const float cameraPosition[3],
                                   std::vector<int32_t>& visibleObjects);
// Whether any part of the box may be seen from the camera position.
bool OcclusionBufferIsBoxVisible(const OcclusionData* data, const float cameraPosition[3], const Box& box);

// Writes data in the format above (used by the tools and tests).
std::vector<uint8_t> WriteOcclusionData(const std::vector<std::pair<int32_t, Box>>& objects,
                                        const std::vector<Box>& occluders,
                                        const std::vector<std::pair<int32_t, Box>>& gates);
} // namespace Umbra
