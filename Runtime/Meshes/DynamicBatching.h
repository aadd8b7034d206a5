#pragma once
// The render loops hand every draw of a pass to a DynamicBatchCollector,
// which gathers consecutive draws of one kind of renderer with the same
// channel bindings and draws them together through the renderer kind's batch
// draw; draws that cannot be batched go to the renderer at once. Also the
// routines that append index lists and transformed vertices to a batch.
#include "Runtime/Math/Matrix4x4.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class BaseRenderer;
class Renderer;
class VertexChannelBindings;
struct StreamInfo;
struct ChannelInfo;

struct BatchItem
{
    Matrix4x4f worldMatrix;
    Renderer* renderer;
    int32_t subsetIndex;
    int32_t transformType;
};

// The batch draw of a renderer kind (sprites, particle systems) registered by
// its module; meshes are built in.
typedef void (*BatchDrawFunction)(const BatchItem* items, int count, const VertexChannelBindings& channels);
void SetBatchDrawFunction(int rendererType, BatchDrawFunction function);
// Whether the pass generates texture coordinates from object-space positions
// or normals (asked of the device by the pass; such passes are not batched).
typedef bool (*PassNeedsObjectSpaceTexGenFunction)(const VertexChannelBindings& channels);
// Installed by the rendering registration.
void SetPassNeedsObjectSpaceTexGenFunction(PassNeedsObjectSpaceTexGenFunction function);
bool HasPassNeedsObjectSpaceTexGenFunction();
// A particle system renderer's render mode (4 = mesh particles).
typedef int (*ParticleRenderModeFunction)(Renderer* renderer);
void SetParticleRenderModeFunction(ParticleRenderModeFunction function);

class DynamicBatchCollector
{
public:
    DynamicBatchCollector();
    ~DynamicBatchCollector();
    DynamicBatchCollector(const DynamicBatchCollector&) = delete;
    DynamicBatchCollector& operator=(const DynamicBatchCollector&) = delete;

    void Add(Renderer* renderer, int subsetIndex, const VertexChannelBindings* channels,
             const Matrix4x4f& worldMatrix, int transformType);
    // The same with the renderer's type as the caller read it before (the
    // renderer itself is then not read here).
    void Add(Renderer* renderer, int rendererType, int subsetIndex, const VertexChannelBindings* channels,
             const Matrix4x4f& worldMatrix, int transformType);
    void Flush();
    int GetItemCount() const { return int(m_Items.size()); }

private:
    std::vector<BatchItem> m_Items;
    const VertexChannelBindings* m_Channels;
    int m_RendererType;
    // Whether the current pass and renderer type let items be batched,
    // before any per-renderer rule (asked once per run).
    bool m_RunAllowed;
};

// 16-bit indices; cursor counts the indices already in destination. Returns
// the new cursor.
int AppendStaticBatchIndices(uint16_t* destination, int cursor, const uint16_t* source, int count,
                             bool isStrip);
// Rebases one sub-mesh's indices by (vertexBase - firstVertex); returns the
// number written. destination follows the batch's indices so far (a strip
// joins on destination[-1] when vertexBase is not 0).
int AppendDynamicBatchIndices(uint16_t* destination, const uint16_t* source, size_t byteOffset, int count,
                              int firstVertex, int vertexBase, bool isStrip);
// Transforms vertexCount vertices from the streams into the packed batch
// layout of the channel mask; returns vertexCount.
int TransformDynamicBatchVertices(uint8_t* destination, const Matrix4x4f& matrix, const uint8_t* vertexData,
                                  const StreamInfo* streams, const ChannelInfo* channels, int firstVertex,
                                  int vertexCount, uint32_t channelMask);
// Sprite vertices (20 bytes: position, uv) with a constant colour; indices
// offset by vertexBase. Returns the end of the written vertices.
uint8_t* AppendSpriteBatch(uint8_t* destinationVertices, uint16_t* destinationIndices, uint32_t channelMask,
                           const uint8_t* sourceVertices, const Matrix4x4f& matrix, int vertexCount,
                           const uint16_t* sourceIndices, int indexCount, uint32_t color, int vertexBase);
