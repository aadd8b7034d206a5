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
// one occluder, or one closed gate, blocks the sight lines from the camera
// to every corner and the centre of its box (occluders and gates are convex
// boxes). A camera outside the baked region (the box around all objects,
// occluders and gates) cannot be culled with the data: the visibility query
// answers 5 for it.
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

// ---- queries of one camera ----
// Gates are closed (they block sight like occluders) unless their bit is
// set in the gate states attached to the query.
constexpr size_t kQueryBlockSize = 102400;
constexpr size_t kCasterContextBlockSize = 40960;

// A list the queries write into: the storage and its capacity are the
// caller's; size never exceeds capacity.
struct IndexList
{
    int32_t* data = nullptr;
    int capacity = 0;
    int size = 0;
};

// The camera as the queries see it: its world-to-clip matrix (column-major)
// and position, and up to ten extra culling planes (a x + b y + c z + d >= 0
// inside).
struct Camera
{
    float worldToClip[16];
    float position[3];
    float extraPlanes[10][4];
    int extraPlaneCount;
};
void CameraInitialize(Camera& camera);
void CameraSetExtraPlanes(Camera& camera, const float (*planes)[4], int count);
void CameraSetMatrix(Camera& camera, const float worldToClip[16], const float position[3], int mode,
                     int flags);

// What a visibility query leaves for box tests: the camera's planes and
// position, the data and the gate states.
struct OcclusionBuffer
{
    const OcclusionData* data = nullptr;
    const uint32_t* gates = nullptr;
    float eye[3] = {};
    float planes[16][4] = {};
    int planeCount = 0;
};

// A camera's visibility: the visible static objects (their indices in object
// order, written into the caller's list) and the occlusion buffer.
struct Visibility
{
    IndexList objects;
    OcclusionBuffer buffer;
};

// The query lives in the caller's block (at least kQueryBlockSize bytes;
// null when smaller); nothing else is to be released.
OcclusionQuery* OcclusionQueryCreate(void* block, size_t blockSize, const OcclusionData* data);
void OcclusionQuerySetGateStates(OcclusionQuery* query, const uint32_t* bits);
void OcclusionGateStateSet(uint32_t* bits, int gate, bool open);
void OcclusionQuerySetContext(OcclusionQuery* query, void* context);
// Fills the visibility for the camera: an object is visible when its box
// reaches into the camera's planes and no occluder or closed gate hides it.
// Returns 0, or kQueryCannotCull for a camera outside the baked region.
int OcclusionQueryPortalVisibility(OcclusionQuery* query, int flags, Visibility& visibility,
                                   const Camera& camera, int, int, int, float, float);
// Non-zero when the box may be seen: inside the planes and not hidden.
bool OcclusionBufferIsBoxVisible(const OcclusionBuffer& buffer, const float min[3], const float max[3],
                                 int flags);

// Shadow casters of a directional light for a camera's visibility: a static
// object or box is kept when the volume its shadow sweeps along the light
// reaches a visible object or one of the camera's visible boxes.
struct CasterContext;
CasterContext* OcclusionCasterContextCreate(void* block, size_t blockSize, const OcclusionData* data,
                                            const Visibility& camera, const float lightDirection[3],
                                            const Box* boxes, int boxCount, const IndexList& visibleBoxes);
int OcclusionQueryStaticShadowCasters(OcclusionQuery* query, CasterContext* context, IndexList& out, int,
                                      int);
int OcclusionQueryDynamicShadowCasters(OcclusionQuery* query, CasterContext* context, IndexList& out,
                                       const Box* boxes, int boxCount);

// Writes data in the format above (used by the tools and tests).
std::vector<uint8_t> WriteOcclusionData(const std::vector<std::pair<int32_t, Box>>& objects,
                                        const std::vector<Box>& occluders,
                                        const std::vector<std::pair<int32_t, Box>>& gates);
} // namespace Umbra
