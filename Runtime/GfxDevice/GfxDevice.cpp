/*
 * Implements what the graphics back ends share: static and dynamic batching, CPU skinning, the
 * list of live VBOs, the map from texture IDs to native objects, and the globals that pick a
 * thread's device. A batch runs as Begin, mesh calls, End: static batches gather indices over one
 * VBO, dynamic ones also write transformed vertices into a chunk of the dynamic VBO. BatchState
 * carries write positions and counts between those calls, so a device has at most one open batch
 * of each kind. Kept batches replay finished dynamic geometry while the caller's signature stays
 * the same.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDeviceEngineHooks.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/VectorKernels.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <sparsehash/dense_hash_map>
#include <unordered_map>
#include <vector>

namespace
{
// The device used by threads that have not set one of their own. gRealGfxDevice may stay null, in
// which case GetRealGfxDevice falls back to this one.
GfxDevice* gGfxDevice = nullptr;
GfxDevice* gRealGfxDevice = nullptr;
std::atomic<pthread_t> gRealGfxDeviceOwner;
int gGfxThreadingMode = 0;
// fetch_add returns the old value and the callers add one, so the first texture ID is 11 and the
// first compute buffer ID is 1.
std::atomic<int> gTextureIDCounter{10};
std::atomic<int> gComputeBufferIDCounter{0};
// Indexed by renderer ID; a null slot means that no back end registered for it.
GfxDeviceFactory gFactories[32] = {};

typedef google::dense_hash_map<int64_t, intptr_t> TextureIdMap;
// One map serves all devices. It is allocated on first use and not deleted, so it stays usable
// while other static objects are destroyed at exit.
TextureIdMap& TextureIdMapGLES()
{
    static TextureIdMap* map = []
    {
        TextureIdMap* m = new TextureIdMap();
        // dense_hash_map needs its empty key before the first insertion and its deleted key before
        // the first erase. Neither -1 nor -2 may therefore be used as a texture ID here.
        m->set_empty_key(-1);
        m->set_deleted_key(-2);
        return m;
    }();
    return *map;
}

// Also compared byte for byte to recognise an identity transform, so a matrix holding a negative
// zero takes the ordinary path.
const float kIdentityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Appends indices with an offset; a strip joins the previous one through
// two degenerate indices (and one more to keep the winding).
uint16_t* AppendIndices(uint16_t* out, int existing, const uint16_t* src, int count, int offset, bool strip)
{
    // A mesh without indices must not add a join either: src[0] would be read from an empty range.
    if (count <= 0)
        return out;
    if (strip && existing > 0)
    {
        // out has to point just past the previous strip's last index, because that index is read
        // back from the buffer here.
        const uint16_t last = out[-1];
        *out++ = last;
        *out++ = uint16_t(src[0] + offset);
        // Triangles in a strip alternate their winding, so a joined strip must start at an even
        // position. After 4 indices two extras put it at 6; after 3 indices a third extra is
        // needed, which also puts it at 6.
        if ((existing & 1) != 0)
            *out++ = uint16_t(src[0] + offset);
    }
    for (int i = 0; i < count; ++i)
        *out++ = uint16_t(src[i] + offset);
    return out;
}

// Byte offsets of the two channels a batch transforms within its default
// vertex layout, or -1 where the layout has none.
struct BatchTransformOffsets
{
    int position = -1;
    int normal = -1;
};

// Channels are laid out in index order and an absent one takes no room, so a channel's offset is
// the sum of the default sizes of the present channels before it.
BatchTransformOffsets GetBatchTransformOffsets(uint32_t mask)
{
    BatchTransformOffsets offsets;
    int offset = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!(mask & (1u << c)))
            continue;
        if (c == kVertexChannelVertex)
            offsets.position = offset;
        else if (c == kVertexChannelNormal)
            offsets.normal = offset;
        offset += GetDefaultChannelByteSize(c);
    }
    return offsets;
}

// out = m * (in, w), the terms summed in row order.
inline void TransformVector(const float* m, const uint8_t* src, uint8_t* dst, float w)
{
    // The vector is copied in and out with memcpy, which puts no alignment demand on the vertex
    // bytes and lets src and dst be the same address.
    float in[3];
    std::memcpy(in, src, sizeof(in));
    float out[3];
    // The matrix is stored by columns, with the translation in m[12] to m[14]. A w of 0 therefore
    // drops the translation for normals, while a w of 1 applies it to positions.
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * w;
    std::memcpy(dst, out, sizeof(out));
}

// Whether the identity gives a float other bits than its own: a negative
// zero (the zero products add +0) and an infinity or NaN (zero times it is
// a NaN, which spreads to the vector's other components).
inline bool IdentityChangesBits(uint32_t bits)
{
    // An exponent with all its bits set means infinity or NaN, whatever the sign and mantissa are.
    // Negative zero is the one pattern with just the sign bit set.
    return (bits & 0x7f800000u) == 0x7f800000u || bits == 0x80000000u;
}

// Whether the identity leaves the vertex's positions and normals as they
// are: true for almost every vertex, which then needs no transform at all.
inline bool IdentityKeepsVertex(const uint8_t* vertex, BatchTransformOffsets offsets)
{
    // Room for the three position floats and three normal floats, packed together whichever of the
    // two channels the layout has.
    uint32_t bits[6];
    int words = 0;
    if (offsets.position >= 0)
    {
        std::memcpy(bits, vertex + offsets.position, 12);
        words = 3;
    }
    if (offsets.normal >= 0)
    {
        std::memcpy(bits + words, vertex + offsets.normal, 12);
        words += 3;
    }
    bool changes = false;
    for (int k = 0; k < words; ++k)
        changes |= IdentityChangesBits(bits[k]);
    return !changes;
}

// Four 32-bit lanes in one 16-byte vector, using the compiler's vector extension.
typedef uint32_t BitLanes __attribute__((vector_size(16)));

// Whether the identity leaves every one of the floats as it is, four at a
// time.
bool IdentityKeepsFloats(const uint8_t* floats, size_t count)
{
    // The same two tests as IdentityChangesBits, spread over the lanes; keep the two in step, or
    // the block test and the per-vertex test will disagree.
    const BitLanes exponent = {0x7f800000u, 0x7f800000u, 0x7f800000u, 0x7f800000u};
    const BitLanes negativeZero = {0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u};
    BitLanes changes = {0, 0, 0, 0};
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        BitLanes bits;
        std::memcpy(&bits, floats + i * 4, sizeof(bits));
        // A vector comparison sets a lane to all ones where it holds and to zero elsewhere, so
        // changes gathers a nonzero lane for any float that would be altered.
        changes |= ((bits & exponent) == exponent) | (bits == negativeZero);
    }
    bool changed = (changes[0] | changes[1] | changes[2] | changes[3]) != 0;
    // The last zero to three floats do not fill a vector. For 10 floats the loop above takes 8 in
    // two rounds and this one takes 2.
    for (; i < count; ++i)
    {
        uint32_t bits;
        std::memcpy(&bits, floats + i * 4, sizeof(bits));
        changed |= IdentityChangesBits(bits);
    }
    return !changed;
}

// Transforms the positions (w = 1) and normals (w = 0) of count vertices of
// the default layout by the matrix, from src to dst (which may be src: each
// vector is read whole before it is written).
void TransformDefaultLayoutVectors(const uint8_t* src, uint8_t* dst, int count, int stride,
                                   BatchTransformOffsets offsets, const float* m)
{
    // A layout with neither channel has nothing to transform.
    if (count <= 0 || (offsets.position < 0 && offsets.normal < 0))
        return;
    // The identity keeps nearly every vertex as it is; the few it does not
    // get the full transform.
    const bool identity = std::memcmp(m, kIdentityMatrix, sizeof(kIdentityMatrix)) == 0;
    // Positions alone, or positions and normals: every float of the block
    // is one the transform reads.
    const bool onlyTransformed = offsets.position == 0 && (offsets.normal < 0 ? stride == 12 : stride == 24);
    // One pass over the raw floats can settle the whole block: 100 vertices of stride 24 are 600
    // floats, read in 150 rounds. Layouts with other channels cannot use it, since a colour, for
    // example, may hold bits that look like a NaN.
    if (identity && onlyTransformed && IdentityKeepsFloats(src, size_t(count) * size_t(stride) / 4))
        return;
    for (int v = 0; v < count; ++v, src += stride, dst += stride)
    {
        // A skipped vertex is not written to dst, nor is a block skipped above. When src and dst
        // differ, dst must already hold a copy of the vertices.
        if (identity && IdentityKeepsVertex(src, offsets))
            continue;
        if (offsets.position >= 0)
            TransformVector(m, src + offsets.position, dst + offsets.position, 1.0f);
        if (offsets.normal >= 0)
            TransformVector(m, src + offsets.normal, dst + offsets.normal, 0.0f);
    }
}

// Copies count vertices of the default layout and transforms their
// positions and normals by the matrix.
void TransformDefaultLayoutVertices(const uint8_t* src, uint8_t* dst, int count, int stride,
                                    BatchTransformOffsets offsets, const float* m)
{
    if (count <= 0)
        return;
    // Copying first brings over the channels that are not transformed, and it gives the identity
    // shortcuts in the call below a destination that is already right.
    std::memcpy(dst, src, size_t(count) * size_t(stride));
    TransformDefaultLayoutVectors(src, dst, count, stride, offsets, m);
}
} // namespace

// Nanoseconds on a steady clock, which does not jump when the system time is set. The epoch is
// arbitrary, so differences between two readings are what counts.
uint64_t GetGfxTicks()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

int GetStaticBatchIndexCapacity()
{
    return kStaticBatchIndexCapacity;
}

// Working state of the static batch and the dynamic batch, plus the store of kept batches. The
// static and dynamic fields are separate, and each Begin call resets its own.
struct GfxDevice::BatchState
{
    // Static batch.
    std::vector<uint16_t> staticIndices;
    VertexChannelBindings staticBindings;
    int staticTopology = 0;
    int staticIndexCount = 0;
    int staticObjects = 0;
    int staticVertices = 0;
    // The empty range: with the minimum at its largest and the maximum at 0, the first mesh
    // replaces both.
    unsigned staticMinVertex = UINT_MAX;
    unsigned staticMaxVertex = 0;
    uint64_t staticStart = 0;
    bool staticActive = false;
    // Dynamic batch.
    VertexChannelBindings dynamicBindings;
    // Channel mask of the open batch; the stride and transform offsets below are derived from it
    // and must change together with it.
    uint32_t dynamicMask = 0;
    int dynamicMaxVertices = 0;
    // Counted after quads are expanded, so it can be larger than the maxIndices the caller gave.
    int dynamicIndexCapacity = 0;
    int dynamicTopology = 0;
    int dynamicStride = 0;
    BatchTransformOffsets dynamicOffsets;
    // Quad indices expanded to triangles, kept between meshes.
    std::vector<uint16_t> expandedQuads;
    // Next free positions for vertices and indices. They point into the chunk, or into a kept copy
    // while keeping is set, so writing code need not know which.
    uint8_t* vertexWrite = nullptr;
    uint16_t* indexWrite = nullptr;
    int dynamicIndices = 0;
    int dynamicVertices = 0;
    int dynamicObjects = 0;
    uint64_t dynamicStart = 0;
    // False between batches and when the dynamic VBO had no chunk to give. The mesh and End calls
    // then return without touching the write pointers.
    bool chunkObtained = false;
    // Vertices the renderers wrote into the chunk themselves, not yet given
    // the identity's bits (one run: each reservation follows the last).
    uint8_t* unsettledVertices = nullptr;
    // Zero means that no run is open, and unsettledVertices then has no meaning.
    int unsettledCount = 0;

    // Batches kept between frames, by the caller's key.
    struct KeptBatch
    {
        // The caller's bytes describing what the batch is made of. A byte-for-byte match is what
        // allows the geometry to be used again.
        std::vector<uint8_t> signature;
        // Sized for the batch's maximum while it is written; vertexCount and indexCount below tell
        // how much of the buffers is filled.
        std::vector<uint8_t> vertices;
        std::vector<uint16_t> indices;
        uint32_t mask = 0;
        int topology = 0;
        int vertexCount = 0;
        int indexCount = 0;
        int objects = 0;
        // False while an entry has just its signature, or while its geometry is being rewritten;
        // the buffers must not be replayed then.
        bool hasVertices = false;
        // Counts capacity rather than size, since capacity is the memory held. Clearing a vector
        // therefore leaves this total unchanged.
        size_t Bytes() const { return signature.capacity() + vertices.capacity() + indices.capacity() * 2; }
    };
    // The map is node based, so keeping can point at an entry without being invalidated when
    // others are inserted or the table grows.
    std::unordered_map<uint64_t, KeptBatch> kept;
    // Running sum of Bytes() over the entries. Code that changes an entry's buffers must subtract
    // the old figure and add the new one.
    size_t keptBytes = 0;
    // The batch being written into a kept copy (its writes go there and are
    // copied into the chunk when it ends), or null.
    KeptBatch* keeping = nullptr;
    // Where the chunk's memory starts while vertexWrite and indexWrite are redirected to the kept
    // copy; EndDynamicBatching copies back to here.
    uint8_t* keepChunkVertices = nullptr;
    uint16_t* keepChunkIndices = nullptr;
    // Set when the batch being kept lost a mesh to an error or the kept
    // batches were forgotten while it was written: it is not kept then.
    bool keepSpoilt = false;

    void ForgetKept()
    {
        // A batch being written keeps its buffers until it ends.
        for (auto it = kept.begin(); it != kept.end();)
        {
            // Erasing this entry would free the buffers that vertexWrite and indexWrite point
            // into.
            if (&it->second == keeping)
                ++it;
            else
                it = kept.erase(it);
        }
        keptBytes = keeping ? keeping->Bytes() : 0;
        // Makes EndDynamicBatching discard the surviving entry's contents too, so that nothing
        // written before the call is replayed after it.
        keepSpoilt = keeping != nullptr;
    }

    // The vertices written straight into the chunk get what the identity
    // makes of them, the same bits DynamicBatchMesh gives under the identity.
    void SettleWrittenVertices()
    {
        if (unsettledCount == 0)
            return;
        TransformDefaultLayoutVectors(unsettledVertices, unsettledVertices, unsettledCount, dynamicStride,
                                      dynamicOffsets, kIdentityMatrix);
        // Closes the run, so the same vertices are not processed again and the next reservation
        // starts a new one.
        unsettledVertices = nullptr;
        unsettledCount = 0;
    }
};

// pending owns the records that running jobs read, from SkinMesh until EndSkinning has waited for
// them.
struct GfxDevice::SkinState
{
    JobGroupID group = kNoJobGroup;
    std::vector<SkinMeshInfo> pending;
};

GfxDevice::GfxDevice()
    : m_InsideFrame(false), m_IsThreadable(false), m_IsRecording(false), m_InvertProjection(false),
      m_UsesFlippedTextureCoords(false), m_UsesHalfTexelOffset(false), m_Renderer(kGfxRendererNull),
      m_ActiveRenderTexture(nullptr), m_BackBufferColor(nullptr), m_BackBufferDepth(nullptr), m_FogState(),
      m_Batch(new BatchState()), m_Skin(new SkinState()), m_VBOList(nullptr)
{
    // Shared by all devices and incremented before use, so the first device gets serial 1 and a
    // device created later at the same address still gets a different one.
    static std::atomic<uint32_t> sSerial{0};
    m_Serial = ++sSerial;
    InitStateCaches();
}

GfxDevice::~GfxDevice()
{
    delete m_Batch;
    delete m_Skin;
    // VBOs belong to their creators; whatever is still listed is unlinked.
    while (m_VBOList->next != m_VBOList)
        UnregisterVBO(m_VBOList->next->owner);
    delete m_VBOList;
}

// Called from the constructor and usable again later: the list head is created just once, so VBOs
// that are already registered stay linked.
void GfxDevice::InitStateCaches()
{
    m_FrameStats.ResetCounters();
    m_SavedStats.ResetCounters();
    m_ActiveRenderTexture = nullptr;
    m_InsideFrame = false;
    m_IsThreadable = false;
    m_IsRecording = false;
    m_InvertProjection = false;
    if (m_VBOList == nullptr)
    {
        m_VBOList = new VBOListLink();
        // The list is circular around this head, which has no owner. An empty list is a head
        // linked to itself, so linking and unlinking need no special case for either end.
        m_VBOList->prev = m_VBOList->next = m_VBOList;
    }
    // Called for its effect: it builds the map now rather than at the first texture lookup.
    TextureIdMapGLES();
}

void GfxDevice::SetInvertProjectionMatrix(bool enable)
{
    // The matrix entries are negated in place, so a repeated call with the same value would undo
    // the inversion without this test.
    if (enable == m_InvertProjection)
        return;
    m_InvertProjection = enable;
    m_BuiltinParamValues.GetVector(kShaderVecProjectionParams)[0] = enable ? -1.0f : 1.0f;
    float* proj = m_BuiltinParamValues.GetMatrix(kShaderMatProj);
    proj[5] = -proj[5];
    proj[13] = -proj[13];
}

void GfxDevice::RecordSetBlendState(const BlendStateObject*, const ShaderFloatValue&,
                                    const Vexil::PropertySheet*)
{
    // Recording is for subclasses that override these calls; reaching the base version is reported
    // and otherwise has no effect.
    ErrorString("GfxDevice does not support recording");
}

void GfxDevice::RecordSetMaterial(const ShaderColorValue&, const ShaderColorValue&, const ShaderColorValue&,
                                  const ShaderColorValue&, const ShaderFloatValue&,
                                  const Vexil::PropertySheet*)
{
    ErrorString("GfxDevice does not support recording");
}

void GfxDevice::RecordSetColor(const ShaderColorValue&, const Vexil::PropertySheet*)
{
    ErrorString("GfxDevice does not support recording");
}

void GfxDevice::RecordEnableFog(int, const ShaderFloatValue&, const ShaderFloatValue&,
                                const ShaderFloatValue&, const ShaderColorValue&, const Vexil::PropertySheet*)
{
    ErrorString("GfxDevice does not support recording");
}

void GfxDevice::SetWorldMatrixAndType(const float matrix[16], int transformType)
{
    SetWorldMatrix(matrix);
    // transformType packs two values: bits 0 and 1 hold the normalization, bit 2 the winding flag.
    // A value of 5 gives normalization 1 with the flag set.
    SetNormalizationAndWinding(transformType & 3, ((transformType >> 2) & 1) != 0);
}

void GfxDevice::SetLODFadeW(float value)
{
    float* v = m_BuiltinParamValues.GetLODFade();
    v[0] = v[1] = v[2] = 0.0f;
    v[3] = value;
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    delete program;
}

bool GfxDevice::IsRenderTargetSizeSupported(int width, int height) const
{
    // Width and height are checked separately against the same limit, so the total area plays no
    // part.
    return width <= gGraphicsCaps.maxRenderBufferSize && height <= gGraphicsCaps.maxRenderBufferSize;
}

int AllocateTextureID()
{
    return gTextureIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

int GfxDevice::CreateTextureID()
{
    return AllocateTextureID();
}

int GfxDevice::CreateComputeBufferID()
{
    return gComputeBufferIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

// Adds the entry or replaces the one that is there. The base class records the native object and
// does not take ownership of it.
void GfxDevice::UpdateNativeTexture(int textureID, intptr_t nativeObject)
{
    TextureIdMapGLES()[textureID] = nativeObject;
}

unsigned GfxDevice::GetNativeTextureID(int textureID) const
{
    const TextureIdMap& map = TextureIdMapGLES();
    TextureIdMap::const_iterator it = map.find(textureID);
    // Keeps the low 32 bits, the width of a GL object name; LookupTextureIdMapGLES returns the
    // full value. An unknown ID gives 0 in both.
    return it == map.end() ? 0u : unsigned(uint64_t(it->second) & 0xFFFFFFFFu);
}

intptr_t LookupTextureIdMapGLES(int64_t textureID)
{
    const TextureIdMap& map = TextureIdMapGLES();
    TextureIdMap::const_iterator it = map.find(textureID);
    return it == map.end() ? 0 : it->second;
}

void SetTextureIdMapGLES(int64_t textureID, intptr_t nativeObject)
{
    TextureIdMapGLES()[textureID] = nativeObject;
}

void EraseTextureIdMapGLES(int64_t textureID)
{
    // Erasing an ID that has no entry does nothing. The slot is marked with the deleted key set up
    // in TextureIdMapGLES.
    TextureIdMapGLES().erase(textureID);
}

// Keeps one snapshot, which a second save overwrites. RestoreDrawStats puts it back, dropping from
// the copied counters whatever was added in between.
void GfxDevice::SaveDrawStats()
{
    GfxDeviceStats::CopyDrawCounters(m_SavedStats, m_FrameStats);
    GfxDeviceStats::CopyExtraCounters(m_SavedStats, m_FrameStats);
}

void GfxDevice::RestoreDrawStats()
{
    GfxDeviceStats::CopyDrawCounters(m_FrameStats, m_SavedStats);
    GfxDeviceStats::CopyExtraCounters(m_FrameStats, m_SavedStats);
}

// VBO registry

void GfxDevice::RegisterVBO(VBO* vbo)
{
    // Unlinking first makes a second registration harmless: linking a VBO that is already listed
    // would leave its old neighbours pointing at it and corrupt the ring.
    UnregisterVBO(vbo);
    VBOListLink& link = vbo->m_ListLink;
    link.owner = vbo;
    link.prev = m_VBOList;
    link.next = m_VBOList->next;
    // The old first link is updated before the head, because it is reached through
    // m_VBOList->next, which the next line overwrites.
    m_VBOList->next->prev = &link;
    m_VBOList->next = &link;
}

void GfxDevice::UnregisterVBO(VBO* vbo)
{
    VBOListLink& link = vbo->m_ListLink;
    // A null next marks a VBO that is not listed, so this can be called more than once, and on a
    // VBO that was never registered.
    if (link.next == nullptr)
        return;
    link.prev->next = link.next;
    link.next->prev = link.prev;
    link.prev = link.next = nullptr;
}

void GfxDevice::UnloadAllVBOs()
{
    m_Batch->ForgetKept();
    // The loop reads l->next after the call, so MarkBuffersLost must not unlink its VBO: that
    // would leave next null.
    for (VBOListLink* l = m_VBOList->next; l != m_VBOList; l = l->next)
        l->owner->MarkBuffersLost();
}

void GfxDevice::RecreateAllVBOs()
{
    m_Batch->ForgetKept();
    for (VBOListLink* l = m_VBOList->next; l != m_VBOList; l = l->next)
        l->owner->Recreate();
    // The shared dynamic VBO is recreated by its own call, after the listed ones.
    GetDynamicVBO().Recreate();
}

void GfxDevice::ReloadGraphicsResources(int flags)
{
    // Textures, shaders and render textures live above the devices: their
    // layers answer through the hooks.
    const GfxDeviceEngineHooks& hooks = GetGfxDeviceEngineHooks();
    // The flags are tested independently, so one call can reload several kinds. A kind whose hook
    // was not installed is skipped without an error.
    if ((flags & kReloadTextures) && hooks.reloadTextures != nullptr)
        hooks.reloadTextures(true, true, false);
    if ((flags & kReloadShaders) && hooks.reloadShaders != nullptr)
        hooks.reloadShaders();
    if ((flags & kReloadRenderTextures) && hooks.releaseRenderTextures != nullptr)
        hooks.releaseRenderTextures();
}

// Walks the list, so the cost grows with the number of VBOs.
size_t GfxDevice::GetVBOCount() const
{
    size_t n = 0;
    for (VBOListLink* l = m_VBOList->next; l != m_VBOList; l = l->next)
        ++n;
    return n;
}

// Static batching

void GfxDevice::BeginStaticBatching(const VertexChannelBindings& bindings, int topology)
{
    BatchState& b = *m_Batch;
    // The index buffer is allocated by the first static batch and then reused at full size;
    // staticIndexCount alone tells how much of it is valid.
    if (b.staticIndices.empty())
        b.staticIndices.resize(kStaticBatchIndexCapacity);
    b.staticStart = GetGfxTicks();
    b.staticBindings = bindings;
    b.staticIndexCount = 0;
    b.staticObjects = 0;
    b.staticVertices = 0;
    b.staticMinVertex = UINT_MAX;
    b.staticMaxVertex = 0;
    b.staticTopology = topology;
    b.staticActive = true;
}

void GfxDevice::StaticBatchMesh(int firstVertex, int vertexCount, const uint16_t* indices,
                                size_t firstIndexByte, int indexCount)
{
    BatchState& b = *m_Batch;
    b.staticVertices += vertexCount;
    b.staticMinVertex = std::min(b.staticMinVertex, unsigned(firstVertex));
    // The upper bound is one past the last vertex: a mesh of 50 vertices starting at 100 gives the
    // range 100 to 150.
    b.staticMaxVertex = std::max(b.staticMaxVertex, unsigned(firstVertex + vertexCount));
    const uint16_t* src =
        reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(indices) + firstIndexByte);
    // The renderer keeps a batch within the capacity; a caller that does not
    // gets its excess dropped rather than written past the buffer.
    const int extra = b.staticTopology == kPrimitiveTriangleStrip ? 3 : 0;
    if (b.staticIndexCount + indexCount + extra > kStaticBatchIndexCapacity)
    {
        ErrorString("Static batch index capacity exceeded");
        return;
    }
    uint16_t* start = b.staticIndices.data() + b.staticIndexCount;
    // The offset is 0 because the meshes share one vertex buffer, so their indices are already
    // right for it.
    uint16_t* end = AppendIndices(start, b.staticIndexCount, src, indexCount, 0,
                                  b.staticTopology == kPrimitiveTriangleStrip);
    // Taken from the pointers rather than from indexCount, since a strip join adds indices of its
    // own.
    b.staticIndexCount += int(end - start);
    b.staticObjects += 1;
}

void GfxDevice::EndStaticBatching(VBO& vbo, const float matrix[16], int transformType, uint32_t)
{
    BatchState& b = *m_Batch;
    SetWorldMatrixAndType(matrix, transformType);
    // The meshes go out in one draw, so they share the world matrix that was set just before it.
    vbo.DrawCustomIndexed(b.staticBindings, b.staticIndices.data(), b.staticIndexCount, b.staticTopology,
                          int(b.staticMinVertex), int(b.staticMaxVertex), b.staticVertices);
    m_FrameStats.AddBatch(b.staticObjects, GetPrimitiveCount(b.staticTopology, b.staticIndexCount),
                          b.staticVertices, GetGfxTicks() - b.staticStart);
    // The recorded time runs from BeginStaticBatching and so includes gathering the indices as
    // well as the draw.
    b.staticActive = false;
}

// Dynamic batching

static int DynamicRenderModeForTopology(int topology)
{
    static const int kModes[6] = {kDrawIndexedTriangles, kDrawIndexedTriangleStrip, kDrawIndexedTrianglesAlt,
                                  kDrawIndexedLines,     kDrawIndexedTriangles,     kDrawIndexedPoints};
    // The topology value is used directly as the table index, so the table's order must follow the
    // numbering of the topologies. Values outside it are drawn as triangles.
    return topology >= 0 && topology < 6 ? kModes[topology] : kDrawIndexedTriangles;
}

// Reserves the chunk for the whole batch up front. The two maxima are hard limits: a mesh that
// does not fit is reported and left out, and the chunk does not grow.
void GfxDevice::BeginDynamicBatching(const VertexChannelBindings& bindings, uint32_t channelMask,
                                     int maxVertices, int maxIndices, int topology)
{
    BatchState& b = *m_Batch;
    b.dynamicStart = GetGfxTicks();
    b.dynamicBindings = bindings;
    b.dynamicMask = channelMask;
    b.dynamicMaxVertices = maxVertices;
    // Four quad indices become six triangle indices, so a limit of 100 makes room for 150.
    b.dynamicIndexCapacity = topology == kPrimitiveQuads ? maxIndices / 4 * 6 : maxIndices;
    b.dynamicTopology = topology;
    b.dynamicIndices = b.dynamicVertices = b.dynamicObjects = 0;
    b.unsettledVertices = nullptr;
    b.unsettledCount = 0;
    // Starts as an ordinary batch; BeginKeptDynamicBatching calls this first and redirects the
    // writes afterwards if it needs to.
    b.keeping = nullptr;
    b.keepSpoilt = false;
    b.dynamicStride = GetDefaultVertexStride(channelMask);
    b.dynamicOffsets = GetBatchTransformOffsets(channelMask);
    void* vertices = nullptr;
    void* indices = nullptr;
    b.chunkObtained = GetDynamicVBO().GetChunk(channelMask, maxVertices, b.dynamicIndexCapacity,
                                               DynamicRenderModeForTopology(topology), &vertices, &indices);
    b.vertexWrite = static_cast<uint8_t*>(vertices);
    b.indexWrite = static_cast<uint16_t*>(indices);
}

// Does the index and bookkeeping half of adding a mesh, and returns where its vertices must go. On
// null nothing was written and no position moved, so the batch can go on with the next mesh.
uint8_t* GfxDevice::AppendDynamicBatchIndices(int firstVertex, int vertexCount, const uint16_t* indices,
                                              size_t firstIndexByte, int indexCount)
{
    BatchState& b = *m_Batch;
    const uint16_t* src =
        reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(indices) + firstIndexByte);
    std::vector<uint16_t>& expanded = b.expandedQuads;
    if (b.dynamicTopology == kPrimitiveQuads)
    {
        const int quads = indexCount / 4;
        expanded.resize(size_t(quads) * 6);
        for (int q = 0; q < quads; ++q)
        {
            const uint16_t* s = src + q * 4;
            uint16_t* d = expanded.data() + q * 6;
            // The quad is split along the diagonal from its first to its third corner, keeping the
            // winding: corners 0, 1, 2, 3 give 0, 1, 2 and 0, 2, 3.
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = s[0];
            d[4] = s[2];
            d[5] = s[3];
        }
        src = expanded.data();
        // From here on the mesh is treated as triangles. Indices left over after the last full
        // quad have been dropped.
        indexCount = quads * 6;
    }
    const int extra = b.dynamicTopology == kPrimitiveTriangleStrip ? 3 : 0;
    // Checked after the quads are expanded, because the capacity is counted in triangle indices as
    // well.
    if (b.dynamicIndices + indexCount + extra > b.dynamicIndexCapacity ||
        b.dynamicVertices + vertexCount > b.dynamicMaxVertices)
    {
        ErrorString("Dynamic batch exceeds the chunk it reserved");
        // The frame still draws what did fit, but an incomplete batch must not be stored and
        // replayed later.
        b.keepSpoilt = true;
        return nullptr;
    }
    // Moves the indices from the mesh's own numbering to the batch's. With 100 vertices in the
    // batch and a mesh starting at vertex 200, the offset is -100 and index 200 becomes 100.
    uint16_t* end =
        AppendIndices(b.indexWrite, b.dynamicIndices, src, indexCount, b.dynamicVertices - firstVertex,
                      b.dynamicTopology == kPrimitiveTriangleStrip);
    const int written = int(end - b.indexWrite);
    // Saved before the position advances, since this mesh's vertices belong at the old position.
    uint8_t* vertexWrite = b.vertexWrite;
    b.indexWrite = end;
    b.vertexWrite += size_t(vertexCount) * size_t(b.dynamicStride);
    b.dynamicIndices += written;
    b.dynamicVertices += vertexCount;
    b.dynamicObjects += 1;
    return vertexWrite;
}

void GfxDevice::DynamicBatchMesh(const uint8_t* vertices, const float matrix[16], int firstVertex,
                                 int vertexCount, const uint16_t* indices, size_t firstIndexByte,
                                 int indexCount)
{
    BatchState& b = *m_Batch;
    if (!b.chunkObtained)
        return;
    // Must come before this mesh is appended. Its vertices go right after the reserved run, and a
    // later reservation would otherwise extend that run by count alone and cover the wrong
    // vertices.
    b.SettleWrittenVertices();
    uint8_t* destination =
        AppendDynamicBatchIndices(firstVertex, vertexCount, indices, firstIndexByte, indexCount);
    // vertices points at the start of the source buffer, so firstVertex is applied here, while the
    // destination already stands at this mesh's place.
    if (destination != nullptr)
        TransformDefaultLayoutVertices(vertices + size_t(firstVertex) * size_t(b.dynamicStride), destination,
                                       vertexCount, b.dynamicStride, b.dynamicOffsets, matrix);
}

// For callers that produce vertices themselves. They must write vertexCount vertices in the
// batch's layout, already in world space, before the next DynamicBatchMesh, DynamicBatchSprite or
// EndDynamicBatching call, which reads them back to settle them. Null means that the mesh is not
// in the batch.
uint8_t* GfxDevice::ReserveDynamicBatchMesh(int firstVertex, int vertexCount, const uint16_t* indices,
                                            size_t firstIndexByte, int indexCount)
{
    BatchState& b = *m_Batch;
    if (!b.chunkObtained)
        return nullptr;
    uint8_t* destination =
        AppendDynamicBatchIndices(firstVertex, vertexCount, indices, firstIndexByte, indexCount);
    if (destination == nullptr)
        return nullptr;
    // A run is not settled here, because its vertices may not have been written yet. Runs of 4 and
    // 6 vertices in a row simply become one run of 10.
    if (b.unsettledCount == 0)
        b.unsettledVertices = destination;
    b.unsettledCount += vertexCount;
    return destination;
}

void GfxDevice::DynamicBatchSprite(const float matrix[16], const uint8_t* vertices, int vertexCount,
                                   const uint16_t* indices, int indexCount, uint32_t color)
{
    BatchState& b = *m_Batch;
    if (!b.chunkObtained || vertexCount <= 0 || indexCount <= 0)
        return;
    // For the same reason as in DynamicBatchMesh: sprite vertices would otherwise interrupt the
    // reserved run.
    b.SettleWrittenVertices();
    // Sprites are written as plain triangle lists, so there is no strip join to allow for and no
    // quad to expand.
    if (b.dynamicTopology != kPrimitiveTriangles || b.dynamicIndices + indexCount > b.dynamicIndexCapacity ||
        b.dynamicVertices + vertexCount > b.dynamicMaxVertices)
    {
        ErrorString("Dynamic batch exceeds the chunk it reserved");
        b.keepSpoilt = true;
        return;
    }
    // The batch's layout: position, [normal], colour, uv0, [tangent].
    const bool normal = (b.dynamicMask & (1u << kVertexChannelNormal)) != 0;
    // A tangent counts only alongside a normal; the check below turns away a mask with a tangent
    // alone, as none of the three kernels is chosen for that layout.
    const bool tangent = normal && (b.dynamicMask & (1u << kVertexChannelTangent)) != 0;
    const bool others = (b.dynamicMask & ~((1u << kVertexChannelVertex) | (1u << kVertexChannelNormal) |
                                           (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0) |
                                           (1u << kVertexChannelTangent))) != 0;
    // Each kernel writes one fixed layout while the write position advances by the batch's stride.
    // A mask with a further or a missing channel would make the two disagree.
    if (others || (b.dynamicMask & (1u << kVertexChannelColor)) == 0 ||
        (b.dynamicMask & (1u << kVertexChannelTexCoord0)) == 0 ||
        (!normal && (b.dynamicMask & (1u << kVertexChannelTangent)) != 0))
    {
        ErrorString("Sprite batches need position, colour and uv0 channels");
        b.keepSpoilt = true;
        return;
    }
    Matrix4x4f m;
    std::memcpy(m.GetPtr(), matrix, sizeof(float) * 16);
    // Source sprite vertices are 20 bytes apart, whatever the stride of the batch.
    const uint8_t* end = vertices + size_t(vertexCount) * 20;
    if (tangent)
        TransformSpriteVerticesPosNormalColorUVTangent(vertices, end, m, b.vertexWrite, color);
    else if (normal)
        TransformSpriteVerticesPosNormalColorUV(vertices, end, m, b.vertexWrite, color);
    else
        TransformSpriteVerticesPosColorUV(vertices, end, m, b.vertexWrite, color);
    // Sprite indices count from the sprite's own first vertex, so the offset is just the number of
    // vertices already in the batch: after 8 vertices, index 2 becomes 10.
    for (int i = 0; i < indexCount; ++i)
        b.indexWrite[i] = uint16_t(indices[i] + b.dynamicVertices);
    b.indexWrite += indexCount;
    b.vertexWrite += size_t(vertexCount) * size_t(b.dynamicStride);
    b.dynamicIndices += indexCount;
    b.dynamicVertices += vertexCount;
    b.dynamicObjects += 1;
}

namespace
{
// Kept batches past these bounds are all forgotten (renderers come and go,
// and keys no frame asks for again would pile up).
constexpr size_t kKeptBatchBytesLimit = size_t(16) << 20;
// Reaching either bound triggers the clearing, but it is checked just when a new key arrives, so
// the byte total can pass its limit in the meantime.
constexpr size_t kKeptBatchCountLimit = 1024;
} // namespace

// Returns true when the chunk has been filled from the kept copy: the caller adds no meshes but
// must still call EndDynamicBatching to draw. On false it adds them as usual. With a non-empty,
// unchanging signature, the first frame stores the signature, the second writes the kept copy, and
// the third replays it.
bool GfxDevice::BeginKeptDynamicBatching(uint64_t key, std::vector<uint8_t>& signature, size_t signatureBytes,
                                         const VertexChannelBindings& bindings, uint32_t channelMask,
                                         int maxVertices, int maxIndices, int topology)
{
    BeginDynamicBatching(bindings, channelMask, maxVertices, maxIndices, topology);
    BatchState& b = *m_Batch;
    if (!b.chunkObtained)
        return false;
    auto found = b.kept.find(key);
    if (found == b.kept.end())
    {
        // Clearing comes before the insertion, since it erases entries and would take the new one
        // along.
        if (b.kept.size() >= kKeptBatchCountLimit || b.keptBytes >= kKeptBatchBytesLimit)
            b.ForgetKept();
        found = b.kept.emplace(key, BatchState::KeptBatch()).first;
    }
    BatchState::KeptBatch& kept = found->second;
    // The size is compared first, so memcmp does not read past the kept bytes. The caller's vector
    // may be longer than signatureBytes; the rest is ignored.
    const bool same =
        kept.signature.size() == signatureBytes &&
        (signatureBytes == 0 || std::memcmp(kept.signature.data(), signature.data(), signatureBytes) == 0);
    // A matching signature is not enough: the layout and topology must agree for the bytes to mean
    // the same, and the counts must fit the chunk reserved this time.
    if (same && kept.hasVertices && kept.mask == channelMask && kept.topology == topology &&
        kept.vertexCount <= maxVertices && kept.indexCount <= b.dynamicIndexCapacity)
    {
        if (kept.vertexCount > 0)
            std::memcpy(b.vertexWrite, kept.vertices.data(),
                        size_t(kept.vertexCount) * size_t(b.dynamicStride));
        if (kept.indexCount > 0)
            std::memcpy(b.indexWrite, kept.indices.data(), size_t(kept.indexCount) * sizeof(uint16_t));
        b.vertexWrite += size_t(kept.vertexCount) * size_t(b.dynamicStride);
        b.indexWrite += kept.indexCount;
        // The counters are set as if the meshes had just been added, so EndDynamicBatching
        // releases, draws and counts the batch in the usual way. keeping stays null, so it copies
        // nothing.
        b.dynamicVertices = kept.vertexCount;
        b.dynamicIndices = kept.indexCount;
        b.dynamicObjects = kept.objects;
        return true;
    }
    // Measured before the buffers change, so that the running total can be corrected by the
    // difference.
    const size_t before = kept.Bytes();
    // The old geometry is no longer valid from here on, even if this batch is never finished.
    kept.hasVertices = false;
    if (!same)
    {
        // Changed since last time (or new): written straight into the chunk;
        // kept only once it comes again unchanged.
        // Taken, not copied: the caller's vector gets the old bytes' room.
        kept.signature.swap(signature);
        // Trims bytes beyond the part that counts; otherwise the size comparison would fail next
        // time and the batch would never be kept.
        kept.signature.resize(signatureBytes);
        b.keptBytes = b.keptBytes - before + kept.Bytes();
        return false;
    }
    // Unchanged since last time: written into the kept copy, which goes
    // into the chunk when the batch ends.
    kept.vertices.resize(size_t(maxVertices) * size_t(b.dynamicStride));
    kept.indices.resize(size_t(b.dynamicIndexCapacity));
    b.keptBytes = b.keptBytes - before + kept.Bytes();
    b.keepChunkVertices = b.vertexWrite;
    b.keepChunkIndices = b.indexWrite;
    b.vertexWrite = kept.vertices.data();
    b.indexWrite = kept.indices.data();
    b.keeping = &kept;
    return false;
}

void GfxDevice::ForgetKeptDynamicBatches()
{
    m_Batch->ForgetKept();
}

size_t GfxDevice::GetKeptDynamicBatchCount() const
{
    size_t count = 0;
    // Entries that hold just a signature, waiting to come again, are not counted.
    for (const auto& entry : m_Batch->kept)
        count += entry.second.hasVertices ? 1 : 0;
    return count;
}

// Finishes the batch in a fixed order: settle reserved vertices, copy a kept batch into the chunk,
// release the chunk, then draw. Without a chunk there is nothing to draw and the call returns.
void GfxDevice::EndDynamicBatching(int transformType)
{
    BatchState& b = *m_Batch;
    if (!b.chunkObtained)
        return;
    // Has to precede the copy below, so that the kept copy and the chunk both get the settled
    // bits.
    b.SettleWrittenVertices();
    if (b.keeping != nullptr)
    {
        BatchState::KeptBatch& kept = *b.keeping;
        // Just the filled part is copied, not the maximum that the kept buffers are sized for.
        // This happens for a spoilt batch too, since it is still drawn this frame.
        if (b.dynamicVertices > 0)
            std::memcpy(b.keepChunkVertices, kept.vertices.data(),
                        size_t(b.dynamicVertices) * size_t(b.dynamicStride));
        if (b.dynamicIndices > 0)
            std::memcpy(b.keepChunkIndices, kept.indices.data(), size_t(b.dynamicIndices) * sizeof(uint16_t));
        if (!b.keepSpoilt)
        {
            kept.hasVertices = true;
            kept.mask = b.dynamicMask;
            kept.topology = b.dynamicTopology;
            kept.vertexCount = b.dynamicVertices;
            kept.indexCount = b.dynamicIndices;
            kept.objects = b.dynamicObjects;
        }
        else
        {
            kept.hasVertices = false;
            // Without its signature the entry no longer matches a non-empty one, so the batch has
            // to come twice again before it is kept.
            kept.signature.clear();
        }
        b.keeping = nullptr;
        b.keepSpoilt = false;
    }
    DynamicVBO& vbo = GetDynamicVBO();
    // Gives the dynamic VBO the counts actually written, which may be well below what GetChunk
    // reserved.
    vbo.ReleaseChunk(b.dynamicVertices, b.dynamicIndices);
    // The vertices are already in world space, so the world matrix has to be the identity;
    // transformType still sets the normalization and winding.
    SetWorldMatrixAndType(kIdentityMatrix, transformType);
    vbo.DrawChunk(b.dynamicBindings);
    // Quads were expanded to triangle indices: count them as triangles.
    const int countedTopology =
        b.dynamicTopology == kPrimitiveQuads ? kPrimitiveTriangles : b.dynamicTopology;
    m_FrameStats.AddBatch(b.dynamicObjects, GetPrimitiveCount(countedTopology, b.dynamicIndices),
                          b.dynamicVertices, GetGfxTicks() - b.dynamicStart);
    // Makes a further mesh or End call do nothing until the next batch begins.
    b.chunkObtained = false;
}

void GfxDevice::AddBatchingStats(int primitives, int vertices, int objects)
{
    // For batches drawn elsewhere; they are counted with a time of 0.
    m_FrameStats.AddBatch(objects, primitives, vertices, 0);
}

// Skinning jobs

static void* SkinJob(void* data)
{
    DeformSkinnedMesh(*static_cast<SkinMeshInfo*>(data));
    return nullptr;
}

// Opens a skinning round. SkinMesh calls follow, and EndSkinning must close the round before the
// skinned buffers are drawn.
void GfxDevice::BeginSkinning(int jobCount)
{
    SkinState& s = *m_Skin;
    JobScheduler* scheduler = GetJobScheduler();
    s.group = scheduler ? scheduler->BeginGroup(jobCount) : kNoJobGroup;
    // Jobs point into the array: it must not move while they run.
    s.pending.clear();
    // Reserving the announced number up front keeps push_back from reallocating. A negative count
    // is treated as 0.
    s.pending.reserve(size_t(std::max(jobCount, 0)));
}

// Takes over info.bonePoseMemory on every path, including failure, so the caller must not free or
// reuse it. Returns false when the destination cannot be mapped; the mesh is then not skinned.
bool GfxDevice::SkinMesh(const SkinMeshInfo& info, VBO* destination)
{
    SkinState& s = *m_Skin;
    VertexStreamData mapped = {};
    if (destination && !destination->MapVertexStream(mapped, 0))
    {
        // info is const, so the memory is freed through a copy; the caller's record keeps the old
        // pointer value.
        SkinMeshInfo dropped = info;
        FreeSkinMeshBonePoses(dropped);
        return false;
    }
    // A larger round may have left more capacity than was announced this time, so the test is on
    // what the array can hold without moving.
    if (s.pending.size() == s.pending.capacity())
    {
        // More jobs than announced: run this one now rather than move the
        // array under running jobs.
        SkinMeshInfo copy = info;
        copy.destinationVBO = destination;
        if (destination)
            copy.outVertices = mapped.buffer;
        // Runs to completion on this thread, so the buffer can be unmapped and the poses freed at
        // once instead of in EndSkinning.
        DeformSkinnedMesh(copy);
        if (destination)
            destination->UnmapVertexStream(0);
        FreeSkinMeshBonePoses(copy);
        return true;
    }
    s.pending.push_back(info);
    SkinMeshInfo& copy = s.pending.back();
    copy.destinationVBO = destination;
    // Without a destination VBO the result goes to the outVertices given by the caller.
    if (destination)
        copy.outVertices = mapped.buffer;
    JobScheduler* scheduler = GetJobScheduler();
    // The job gets the address of the array element, not of info, which may be gone by the time it
    // runs. Without a scheduler or group the work is done here, and the cleanup is still left to
    // EndSkinning.
    if (scheduler && s.group != kNoJobGroup)
        scheduler->SubmitJob(s.group, SkinJob, &copy, nullptr);
    else
        SkinJob(&copy);
    return true;
}

void GfxDevice::EndSkinning()
{
    SkinState& s = *m_Skin;
    JobScheduler* scheduler = GetJobScheduler();
    // The wait must come first: jobs write into the mapped streams and read the bone poses, and
    // both are released below.
    if (scheduler && s.group != kNoJobGroup)
        scheduler->WaitForGroup(s.group);
    s.group = kNoJobGroup;
    for (SkinMeshInfo& info : s.pending)
    {
        if (info.destinationVBO)
            info.destinationVBO->UnmapVertexStream(0);
        FreeSkinMeshBonePoses(info);
    }
    s.pending.clear();
}

void GfxDevice::DeleteGPUSkinningInfo(GPUSkinningInfo* info)
{
    delete info;
}

void GfxDevice::SkinOnGPU(GPUSkinningInfo* info, VBO* destination, bool lastThisFrame)
{
    if (info == nullptr)
        return;
    // A null destination leaves the one set earlier in place.
    if (destination != nullptr)
        info->SetDestVBO(destination);
    info->SkinMesh(lastThisFrame);
}

void GfxDevice::UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const void* influences,
                                     bool dirty)
{
    if (info != nullptr)
        info->UpdateSourceData(vertices, influences, dirty);
}

void GfxDevice::UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses)
{
    if (info != nullptr)
        info->UpdateSourceBones(boneCount, poses);
}

// Skins one mesh on the CPU, on whichever thread calls it. Input that no kernel fits is left alone
// and the output is not written.
void DeformSkinnedMesh(const SkinMeshInfo& info)
{
    // A custom deform function replaces the kernels entirely, and it is called before the checks
    // below, so it must cope with a null output itself.
    if (info.deform != nullptr)
    {
        info.deform(info.deformRecord, info.outVertices);
        return;
    }
    if (info.outVertices == nullptr || info.inVertices == nullptr || info.vertexCount <= 0)
        return;
    int channels; // 0 pos+normal, 1 pos, 2 pos+normal+tangent
    // The stride alone identifies the layout: 12 bytes are 3 floats, 24 are 6, and 40 are 10, the
    // last with a four-float tangent.
    switch (info.inStride)
    {
    case 12:
        channels = 1;
        break;
    case 24:
        channels = 0;
        break;
    case 40:
        channels = 2;
        break;
    default:
        return;
    }
    // Rows go by bone count and columns by the channels value above. Two bones with a stride of 40
    // give row 1, column 2: SkinVertices2BonesPosNormalTangent.
    static const SkinVerticesFunc kKernels[3][3] = {
        {SkinVertices1BonePosNormal, SkinVertices1BonePos, SkinVertices1BonePosNormalTangent},
        {SkinVertices2BonesPosNormal, SkinVertices2BonesPos, SkinVertices2BonesPosNormalTangent},
        {SkinVertices4BonesPosNormal, SkinVertices4BonesPos, SkinVertices4BonesPosNormalTangent}};
    const int bonesRow = info.bonesPerVertex == 1   ? 0
                         : info.bonesPerVertex == 2 ? 1
                         : info.bonesPerVertex == 4 ? 2
                                                    : -1;
    if (bonesRow < 0)
        return;
    const uint8_t* in = static_cast<const uint8_t*>(info.inVertices);
    kKernels[bonesRow][channels](info.bones, in, in + size_t(info.vertexCount) * size_t(info.inStride),
                                 info.influences, info.outVertices);
}

void FreeSkinMeshBonePoses(SkinMeshInfo& info)
{
    delete[] info.bonePoseMemory;
    // Cleared so that a second call on the same record deletes null, which does nothing.
    info.bonePoseMemory = nullptr;
}

// Immediate shapes

void GfxDevice::ImmediateShape(float x, float y, float z, float size, int shape)
{
    if (shape == 0)
    {
        // Six faces of four corners each. The corners are at plus or minus one, so size is half
        // the edge length.
        static const signed char kCorners[24][3] = {
            {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1},   {-1, -1, 1},  {1, -1, 1},
            {1, 1, 1},   {-1, 1, 1},   {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1},  {-1, 1, 1},
            {1, -1, -1}, {1, 1, -1},   {1, 1, 1},   {1, -1, 1},   {-1, -1, -1}, {1, -1, -1},
            {1, -1, 1},  {-1, -1, 1},  {1, 1, -1},  {-1, 1, -1},  {-1, 1, 1},   {1, 1, 1}};
        ImmediateBegin(2);
        ImmediateNormal(0, 0, 0);
        for (const auto& c : kCorners)
            ImmediateVertex(x + c[0] * size, y + c[1] * size, z + c[2] * size);
        ImmediateEnd();
        return;
    }
    if (shape == 1)
    {
        // Directions of unit length from the centre to the corners of a dodecahedron.
        static const float kDirections[20][3] = {
            {0.607f, 0, 0.795f},         {0.188f, 0.577f, 0.795f},   {-0.491f, 0.357f, 0.795f},
            {-0.491f, -0.357f, 0.795f},  {0.188f, -0.577f, 0.795f},  {0.982f, 0, 0.188f},
            {0.795f, 0.577f, -0.188f},   {0.304f, 0.934f, 0.188f},   {-0.304f, 0.934f, -0.188f},
            {-0.795f, 0.577f, 0.188f},   {-0.982f, 0, -0.188f},      {-0.795f, -0.577f, 0.188f},
            {-0.304f, -0.934f, -0.188f}, {0.304f, -0.934f, 0.188f},  {0.795f, -0.577f, -0.188f},
            {0.491f, 0.357f, -0.795f},   {-0.188f, 0.577f, -0.795f}, {-0.607f, 0, -0.795f},
            {-0.188f, -0.577f, -0.795f}, {0.491f, -0.357f, -0.795f}};
        // The twelve pentagons, corners in order around each face.
        static const unsigned char kFaces[12][5] = {
            {0, 1, 2, 3, 4},    {0, 5, 6, 7, 1},    {1, 7, 8, 9, 2},      {2, 9, 10, 11, 3},
            {3, 11, 12, 13, 4}, {4, 13, 14, 5, 0},  {15, 16, 17, 18, 19}, {15, 6, 5, 14, 19},
            {16, 8, 7, 6, 15},  {17, 10, 9, 8, 16}, {18, 12, 11, 10, 17}, {19, 14, 13, 12, 18}};
        // Scales the corner distance so that size is the distance to the faces: the first face
        // lies at z 0.795, and 0.795 times 1.258408 is about 1.
        const float r = size * 1.258408f;
        ImmediateBegin(0);
        ImmediateNormal(0, 0, 0);
        for (const auto& face : kFaces)
        {
            for (int t = 0; t < 3; ++t)
            {
                // Each pentagon is cut into a fan of three triangles from its first corner: 0 1 2,
                // then 0 2 3, then 0 3 4. That makes 108 vertices in all.
                const int corners[3] = {face[0], face[t + 1], face[t + 2]};
                for (int c : corners)
                    ImmediateVertex(x + kDirections[c][0] * r, y + kDirections[c][1] * r,
                                    z + kDirections[c][2] * r);
            }
        }
        ImmediateEnd();
        return;
    }
    ErrorString("Unknown ImmediateShape");
}

// Globals

namespace
{
// A device set for one thread hides the global one on that thread and nowhere else.
thread_local GfxDevice* tThreadDevice = nullptr;
}

GfxDevice& GetGfxDevice()
{
    // Dereferences without a check, so a device must exist for this thread; IsGfxDevice tells
    // whether one does.
    return tThreadDevice ? *tThreadDevice : *gGfxDevice;
}
GfxDevice& GetGfxDevice2()
{
    return GetGfxDevice();
}
bool IsGfxDevice()
{
    return tThreadDevice != nullptr || gGfxDevice != nullptr;
}
bool IsGfxDeviceThreadedHere()
{
    // IsGfxDevice is tested first because GetGfxDevice needs a device. The thread is working
    // through a client when its device is not the real one, so this is false on a thread whose own
    // device is the real one.
    return gGfxThreadingMode == kGfxThreadingRenderThread && IsGfxDevice() &&
           &GetGfxDevice() != &GetRealGfxDevice();
}

void SetGfxDeviceForCurrentThread(GfxDevice* device)
{
    tThreadDevice = device;
}
void SetGfxDevice(GfxDevice* device)
{
    gGfxDevice = device;
}
GfxDevice& GetRealGfxDevice()
{
    return gRealGfxDevice ? *gRealGfxDevice : *gGfxDevice;
}

void SetRealGfxDevice(GfxDevice* device)
{
    gRealGfxDevice = device;
    gRealGfxDeviceOwner = pthread_self();
}

void SetRealGfxDeviceThreadOwnership()
{
    gRealGfxDeviceOwner = pthread_self();
}

void DestroyRealGfxDevice()
{
    delete gRealGfxDevice;
    // Cleared so that GetRealGfxDevice falls back to the global device rather than returning a
    // deleted one.
    gRealGfxDevice = nullptr;
}

void SetGfxThreadingMode(int mode)
{
    gGfxThreadingMode = mode;
}
int GetGfxThreadingMode()
{
    return gGfxThreadingMode;
}

void RegisterGfxDeviceFactory(int rendererID, GfxDeviceFactory factory)
{
    // An ID outside the table is ignored without an error.
    if (rendererID >= 0 && rendererID < 32)
        gFactories[rendererID] = factory;
}

GfxDevice* CreateRenderDevice(int rendererID)
{
    // Just these three renderers can be created, and the test also keeps other values from being
    // used as an index below.
    if (rendererID != kGfxRendererOpenGLES20 && rendererID != kGfxRendererOpenGLES30 &&
        rendererID != kGfxRendererMetal)
        return nullptr;
    GfxDeviceFactory factory = gFactories[rendererID];
    return factory ? factory() : nullptr;
}

// Turns the shell's API number into a renderer and makes its device the global one. The threading
// mode and the factories have to be set before this call, since both are read here.
bool InitializeGfxDevice(int shellRenderingAPI)
{
    int renderer = kGfxRendererNull;
    switch (shellRenderingAPI)
    {
    case 2:
        renderer = kGfxRendererOpenGLES20;
        break;
    case 3:
        renderer = kGfxRendererOpenGLES30;
        break;
    case 4:
        renderer = kGfxRendererMetal;
        break;
    // An unknown number leaves the null renderer, for which CreateRenderDevice returns null, so
    // without a render thread this function returns false.
    default:
        break;
    }
    // A shell started again in the same process (tests) replaces the device.
    ShutdownGfxDevice();
    GfxDevice* device = GetGfxThreadingMode() == kGfxThreadingRenderThread
                            ? CreateDeviceClient(renderer, true)
                            : CreateRenderDevice(renderer);
    SetGfxDevice(device);
    // Runs after creation, because creating the device fills in the capabilities that the derived
    // flags depend on. The 0 says that the memory size is unknown.
    FinalizeGfxCapabilities(gGraphicsCaps, 0);
    return device != nullptr;
}

void ShutdownGfxDevice()
{
    delete gGfxDevice;
    // Cleared so that IsGfxDevice reports no global device, and so that a second shutdown deletes
    // null.
    gGfxDevice = nullptr;
}

void ApplyTexEnvToDevice(int unit, int sampler, const TexEnvStageSetup& setup)
{
    GfxDevice& device = GetGfxDevice();
    // flags packs the low four bits as the dimension, the next four as a second value and bit 8 as
    // a switch: 0x132 gives dimension 2, then 3, with the switch on.
    const int dimension = setup.flags & 0xF;
    device.SetTexture(2, unit, sampler, setup.textureID, dimension, setup.mipBias);
    // Texture transforms are set for units 0 to 7; a higher unit still gets its texture.
    if (unit >= 0 && unit < 8)
        device.SetTextureTransform(unit, dimension, (setup.flags >> 4) & 0xF, (setup.flags & 0x100) != 0,
                                   setup.matrix);
}

void ToDeviceProjectionMatrix(float m[16], int flags, bool flipY)
{
    // Bit 0 leaves the matrix entirely as it is, so flipY has no effect then either.
    if (flags & 1)
        return;
    if (flipY)
    {
        // Negates the row that produces y, one entry in each of the four columns.
        m[1] = -m[1];
        m[5] = -m[5];
        m[9] = -m[9];
        m[13] = -m[13];
    }
    // Maps depth from the GL clip range of -w to w onto 0 to w by replacing z with half of z plus
    // half of w: z = -w gives 0 and z = w gives w. Running this twice on one matrix would squeeze
    // the range again.
    for (int c = 0; c < 4; ++c)
        m[c * 4 + 2] = 0.5f * m[c * 4 + 2] + 0.5f * m[c * 4 + 3];
}
