#include "Runtime/Rendering/RenderPathLoop.h"

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullingOutput.h"
#include "Runtime/Rendering/ReplacementRenderLoop.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
bool IsFinite(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return (bits & 0x7F800000u) != 0x7F800000u;
}

int16_t SortingLayer(uint32_t sorting)
{
    return int16_t(sorting & 0xFFFFu);
}

int16_t SortingOrder(uint32_t sorting)
{
    return int16_t(sorting >> 16);
}

int32_t InstanceIDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

// Restores the device's wireframe setting on every way out of Dispatch.
struct WireframeScope
{
    bool saved = false;
    WireframeScope()
    {
        if (IsGfxDevice())
            saved = GetGfxDevice().GetWireframe();
    }
    ~WireframeScope()
    {
        if (IsGfxDevice())
            GetGfxDevice().SetWireframe(saved);
    }
};
} // namespace

RenderPathLoop::RenderPathLoop(Camera& camera) : m_Camera(camera)
{
    m_ViewMatrix.SetIdentity();
}

void RenderPathLoop::PrepareForCamera(CameraCullingOutput& output, bool skipRenderables)
{
    m_Output = &output;
    m_ViewMatrix = m_Camera.GetWorldToCameraMatrix();
    const Rectf viewport = m_Camera.GetViewportRectInTarget();
    m_Viewport[0] = viewport.x;
    m_Viewport[1] = viewport.y;
    m_Viewport[2] = viewport.width;
    m_Viewport[3] = viewport.height;
    m_CameraPosition = m_Camera.GetCameraToWorldMatrix().GetPosition();
    const int sortMode = m_Camera.GetTransparencySortMode();
    m_SortByViewDepth = sortMode == 2 ? true : sortMode == 1 ? false : m_Camera.GetOrthographic();
    m_SkipRenderables = skipRenderables;
    m_HasReplacementShader = output.replacementShader != nullptr;
    m_Opaque.clear();
    m_Transparent.clear();
}

namespace
{
// Renderer components of these kinds keep the scene's answers of Renderer
// itself (no sorting fudge, no distance order; a static batch mesh only
// while static batched): their items are read without virtual calls.
bool IsPlainRenderer(const BaseRenderer& renderer)
{
    if (!renderer.IsRendererComponent())
        return false;
    const int type = renderer.GetRendererType();
    return type == kRendererMesh || type == kRendererSkinnedMesh || type == kRendererSprite ||
           type == kRendererLine || type == kRendererCloth;
}
} // namespace

namespace
{
// The material of the last slot looked up, its shader and (without a
// replacement shader) its queue: renderers in a row mostly share a material,
// whose object and shader are looked up (two instance-ID lookups) once per
// run of the same material. Nothing is created or destroyed while the items
// are built.
struct MaterialRun
{
    int materialID = 0;
    Material* material = nullptr;
    Shader* shader = nullptr;
    int queue = 0;
    bool valid = false;
};

__attribute__((noinline)) void StartMaterialRun(MaterialRun& run, int materialID)
{
    run.material = PPtr<Material>::FromInstanceID(materialID).Dereference();
    if (run.material == nullptr)
        run.material = Material::GetDefaultMaterialHidden();
    run.shader = run.material != nullptr ? run.material->GetShader() : nullptr;
    if (run.shader != nullptr)
        run.queue = run.material->GetCustomRenderQueue() >= 0 ? run.material->GetCustomRenderQueue()
                                                              : run.shader->GetRenderQueue();
    run.materialID = materialID;
    run.valid = true;
}

inline void UseMaterial(MaterialRun& run, int materialID)
{
    if (!run.valid || materialID != run.materialID)
        StartMaterialRun(run, materialID);
}

// What every item of one visible renderer shares.
struct NodeItemValues
{
    const VisibleNode* node;
    float sortKey;
    float viewDepth;
    int32_t staticBatch;
    int16_t lightmapIndex;
    int16_t distanceOrder;
    uint32_t sorting;
};

inline void AppendItem(std::vector<RenderQueueItem>& opaqueItems,
                       std::vector<RenderQueueItem>& transparentItems, const NodeItemValues& values,
                       Material* material, Shader* shader, int queue, int subset, int subshader, int slot)
{
    RenderQueueItem item;
    item.material = material;
    item.queue = int16_t(queue);
    item.subsetIndex = int16_t(subset);
    item.subshaderIndex = int16_t(subshader);
    item.materialIndex = int16_t(slot);
    item.lightmapIndex = values.lightmapIndex;
    item.distanceSortingOrder = values.distanceOrder;
    item.staticBatchIndex = values.staticBatch;
    item.sortKey = values.sortKey;
    item.viewDepth = values.viewDepth;
    item.node = values.node;
    item.shader = shader;
    item.sorting = values.sorting;
    (queue > kOpaqueQueueMax ? transparentItems : opaqueItems).push_back(item);
}

// The items of a renderer read through the renderer interface, or drawn
// with a replacement shader.
__attribute__((noinline)) void AppendRendererItems(const CameraCullingOutput& output,
                                                   Vexil::ParsedShader* replacementParsed,
                                                   const Renderer* plain, BaseRenderer* renderer,
                                                   const NodeItemValues& values, MaterialRun& run,
                                                   std::vector<RenderQueueItem>& opaqueItems,
                                                   std::vector<RenderQueueItem>& transparentItems)
{
    Shader* const replacement = output.replacementShader;
    const int materialCount =
        plain != nullptr ? plain->GetMaterialCount() : renderer->GetMaterialCountForScene();
    for (int slot = 0; slot < materialCount; ++slot)
    {
        UseMaterial(run, plain != nullptr ? plain->GetMaterial(slot) : renderer->GetMaterialForScene(slot));
        Material* material = run.material;
        if (material == nullptr)
            continue;
        Shader* shader = run.shader;
        if (shader == nullptr)
            continue;
        int subshader = -1;
        int queue;
        if (replacement == nullptr)
            queue = run.queue;
        else
        {
            if (!output.replacementTagGiven)
                subshader = 0;
            else
            {
                subshader = replacement->FindReplacementSubShader(shader, output.replacementTag);
                if (subshader == -1)
                    continue;
            }
            if (material->GetCustomRenderQueue() >= 0)
                queue = material->GetCustomRenderQueue();
            else if (replacementParsed != nullptr)
            {
                const int own = replacementParsed->GetSubShaderRenderQueue(subshader);
                queue = own >= 0 ? own : replacement->GetRenderQueue();
            }
            else
                queue = shader->GetRenderQueue();
        }
        const int subset =
            plain != nullptr ? plain->GetSubsetIndex(slot) : renderer->GetSubsetIndexForScene(slot);
        AppendItem(opaqueItems, transparentItems, values, material,
                   replacement != nullptr ? replacement : shader, queue, subset, subshader, slot);
    }
}
} // namespace

NodeDrawValues ReadNodeDrawValues(const BaseRenderer& renderer)
{
    NodeDrawValues values;
    std::memcpy(values.lightmapScaleOffset, renderer.GetLightmapTilingOffset(),
                sizeof(values.lightmapScaleOffset));
    values.propertiesHash = renderer.GetCustomPropertiesHash();
    values.rendererType = uint8_t(renderer.GetRendererType());
    values.castShadows = renderer.GetCastShadows();
    values.receiveShadows = renderer.GetReceiveShadows();
    values.hasCustomProperties = renderer.GetCustomProperties() != nullptr;
    values.useLightProbes =
        renderer.IsRendererComponent() && static_cast<const Renderer&>(renderer).GetUseLightProbes();
    return values;
}

void RenderPathLoop::BuildItems()
{
    const CameraCullingOutput& output = *m_Output;
    Shader* const replacement = output.replacementShader;
    Vexil::ParsedShader* const replacementParsed =
        replacement != nullptr ? replacement->GetParsedShader() : nullptr;
    const RendererScene& scene = GetRendererScene();
    MaterialRun run;
    const SceneNode* const sceneNodes = scene.GetNodes();
    const int sceneNodeCount = scene.GetNodeCount();
    // The view matrix's depth row and the camera position, read once (the
    // item lists written below could otherwise alias them).
    const float v0 = m_ViewMatrix.Get(2, 0), v1 = m_ViewMatrix.Get(2, 1), v2 = m_ViewMatrix.Get(2, 2),
                v3 = m_ViewMatrix.Get(2, 3);
    const Vector3f cameraPosition = m_CameraPosition;
    const bool sortByViewDepth = m_SortByViewDepth;
    std::vector<RenderQueueItem>& opaqueItems = m_Opaque;
    std::vector<RenderQueueItem>& transparentItems = m_Transparent;
    // Removed (perhaps destroyed) by a script since culling: not read.
    auto removed = [sceneNodes, sceneNodeCount](const VisibleNode& node)
    {
        return node.sceneHandle >= 0 &&
               (node.sceneHandle >= sceneNodeCount || sceneNodes[node.sceneHandle].pendingRemoval);
    };
    // Renderers lie apart in memory, their material slots too: a renderer's
    // type line is asked for well ahead, the lines of its sort values and
    // slots (known to be a Renderer's by then) later, the slots last.
    const VisibleNode* const nodes = output.visibleNodes.data();
    const size_t nodeCount = output.visibleNodes.size();
    constexpr size_t kTypeAhead = 24, kFieldsAhead = 16, kSlotsAhead = 8;
    auto aheadRenderer = [nodes, nodeCount, &removed](size_t at) -> const Renderer*
    {
        if (at >= nodeCount || removed(nodes[at]) || !nodes[at].renderer->IsRendererComponent())
            return nullptr;
        return static_cast<const Renderer*>(nodes[at].renderer);
    };
    // A removed node's renderer may be freed: not even asked for (asking
    // reads nothing, but it is still a member call on a dead object).
    auto aheadType = [nodes, &removed](size_t at)
    {
        if (!removed(nodes[at]))
            nodes[at].renderer->PrefetchRendererType();
    };
    if (m_NodeValues.size() < nodeCount)
        m_NodeValues.resize(nodeCount);
    NodeDrawValues* const nodeValues = m_NodeValues.data();
    for (size_t i = 0; i < nodeCount && i < kTypeAhead; ++i)
        aheadType(i);
    for (size_t i = 0; i < nodeCount; ++i)
    {
        if (i + kTypeAhead < nodeCount)
            aheadType(i + kTypeAhead);
        if (const Renderer* ahead = aheadRenderer(i + kFieldsAhead))
            ahead->PrefetchItemFields();
        if (const Renderer* ahead = aheadRenderer(i + kSlotsAhead))
            ahead->PrefetchMaterialSlots();
        const VisibleNode& node = nodes[i];
        if (!IsFinite(node.invScale))
            continue;
        if (removed(node))
            continue;
        BaseRenderer* renderer = node.renderer;
        nodeValues[i] = ReadNodeDrawValues(*renderer);
        const Vector3f& c = node.worldAABB.m_Center;
        const float viewZ = v0 * c.x + v1 * c.y + v2 * c.z + v3;
        const Renderer* plain = IsPlainRenderer(*renderer) ? static_cast<const Renderer*>(renderer) : nullptr;
        NodeItemValues values;
        values.node = &node;
        values.sortKey = sortByViewDepth ? viewZ : -SqrMagnitude(cameraPosition - c);
        values.sortKey -= plain != nullptr ? 0.0f : renderer->GetSortingFudge();
        values.viewDepth = -viewZ;
        values.staticBatch =
            plain == nullptr || plain->IsStaticBatched() ? renderer->GetStaticBatchMeshID() : 0;
        values.lightmapIndex = int16_t(renderer->GetLightmapIndex());
        values.distanceOrder = plain != nullptr ? int16_t(0) : renderer->GetDistanceSortingOrder();
        values.sorting = renderer->GetSortKey();
        // The common case inline: a Renderer's one material slot of the run's
        // material, no replacement shader.
        if (plain != nullptr && replacement == nullptr && plain->GetMaterialCount() == 1)
        {
            UseMaterial(run, plain->GetMaterial(0));
            if (run.material != nullptr && run.shader != nullptr)
                AppendItem(opaqueItems, transparentItems, values, run.material, run.shader, run.queue,
                           plain->GetSubsetIndex(0), -1, 0);
            continue;
        }
        AppendRendererItems(output, replacementParsed, plain, renderer, values, run, opaqueItems,
                            transparentItems);
    }
}

void RenderPathLoop::Dispatch(int path, CameraCullingOutput& output, bool skipRenderables)
{
    WireframeScope wireframe;
    PrepareForCamera(output, skipRenderables);
    BuildItems();
    const bool linear = GetActiveColorSpace() == 1;
    m_RenderableFirst = 0;
    m_RenderableEnd = 2501;
    DeferredOutputs deferred;
    if (path == 2)
    {
        RunDeferredRenderLoop(*this, m_Opaque, output.visibleLights, linear, deferred);
        if (!deferred.fallback.empty())
        {
            RunForwardRenderLoop(*this, deferred.fallback, true, output.visibleLights, linear, false,
                                 deferred.mainShadow);
            RenderIntoCameraDepthTextures(deferred.depthTarget, deferred.depthNormals, deferred.fallback,
                                          deferred.ownDepth, true, Camera::kRenderToTarget);
        }
    }
    else if (path == 0)
        RunVertexLitRenderLoop(*this, m_Opaque, true, output.visibleLights, linear, true);
    else
        RunForwardRenderLoop(*this, m_Opaque, true, output.visibleLights, linear, true);
    if (IsGfxDevice())
        GetGfxDevice().SetSRGBWrite(linear);
    m_Camera.RenderSkybox();
    if (IsGfxDevice())
        GetGfxDevice().SetSRGBWrite(false);
    m_Camera.RenderImageFilters(m_Camera.GetTargetTexture(), true);
    m_RenderableFirst = 2501;
    m_RenderableEnd = 5000;
    if (path == 0)
        RunVertexLitRenderLoop(*this, m_Transparent, false, output.visibleLights, linear, false);
    else
        RunForwardRenderLoop(*this, m_Transparent, false, output.visibleLights, linear, false);
    RenderIntoCameraDepthTextures(deferred.depthTarget, deferred.depthNormals, m_Transparent,
                                  deferred.ownDepth, false,
                                  Camera::kRenderToTarget | Camera::kRenderTakeFilterTarget);
    m_Output = nullptr;
}

void RenderPathLoop::AddTemporary(RenderTexture* texture)
{
    if (texture != nullptr && m_TemporaryCount < 8)
        m_Temporaries[m_TemporaryCount++] = texture;
}

void RenderPathLoop::RenderIntoCameraDepthTextures(RenderTexture* depthTarget, RenderTexture* depthNormals,
                                                   std::vector<RenderQueueItem>& items, bool ownDepth,
                                                   bool opaque, int restoreFlags)
{
    if (depthTarget == nullptr || items.empty() || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    const int mode = m_Camera.GetDepthTextureMode();
    if (gGraphicsCaps.hasNativeDepthTexture && !opaque && (mode & 1) != 0)
        if (Shader* shader = Camera::GetDepthTextureShader())
        {
            RenderSurfaceBase* color = depthTarget->GetColorSurface();
            RenderSurfaceBase* depth =
                ownDepth ? depthTarget->GetDepthSurface() : device.GetActiveRenderDepthSurface();
            SetRenderTargets(1, &color, depth, depthTarget, 0, -1, 0);
            RenderReplacementItems(items, shader, "RenderType");
            m_Camera.SetupRender(restoreFlags);
        }
    if (depthNormals != nullptr && (mode & 2) != 0)
        if (Shader* shader = Camera::GetDepthNormalsTextureShader())
        {
            RenderSurfaceBase* color = depthNormals->GetColorSurface();
            RenderSurfaceBase* depth = device.GetActiveRenderDepthSurface();
            SetRenderTargets(1, &color, depth, depthNormals, 0, -1, 0);
            RenderReplacementItems(items, shader, "RenderType");
            m_Camera.SetupRender(restoreFlags);
        }
}

void RenderPathLoop::ReleaseTemporaries()
{
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    for (int i = 0; i < m_TemporaryCount; ++i)
        if (pool != nullptr)
            pool->ReleaseTemporary(m_Temporaries[i]);
    m_TemporaryCount = 0;
    Vexil::ReleaseGrabTextures();
}

namespace
{
// Inline for the sort's check of a kept order, which asks it once a pass.
inline bool ForwardOpaqueLessInline(const std::vector<RenderQueueItem>& items, const ForwardPassRecord& ra,
                                    const ForwardPassRecord& rb)
{
    const RenderQueueItem& a = items[ra.itemIndex];
    const RenderQueueItem& b = items[rb.itemIndex];
    if (SortingLayer(a.sorting) != SortingLayer(b.sorting))
        return SortingLayer(a.sorting) < SortingLayer(b.sorting);
    if (SortingOrder(a.sorting) != SortingOrder(b.sorting))
        return SortingOrder(a.sorting) < SortingOrder(b.sorting);
    if (a.queue != b.queue)
        return a.queue < b.queue;
    if (ra.first != rb.first)
        return ra.first;
    if (uint16_t(a.lightmapIndex) != uint16_t(b.lightmapIndex))
        return uint16_t(a.lightmapIndex) < uint16_t(b.lightmapIndex);
    if (a.staticBatchIndex != b.staticBatchIndex)
        return a.staticBatchIndex > b.staticBatchIndex;
    if (a.staticBatchIndex == 0 && uint16_t(a.materialIndex) != uint16_t(b.materialIndex))
        return uint16_t(a.materialIndex) < uint16_t(b.materialIndex);
    if (a.shader != b.shader)
        return InstanceIDOf(a.shader) < InstanceIDOf(b.shader);
    if (a.material != b.material)
        return InstanceIDOf(a.material) < InstanceIDOf(b.material);
    if (ra.passIndex != rb.passIndex)
        return ra.passIndex < rb.passIndex;
    if (a.sortKey != b.sortKey)
        return a.sortKey > b.sortKey;
    if (uint16_t(a.distanceSortingOrder) != uint16_t(b.distanceSortingOrder))
        return uint16_t(a.distanceSortingOrder) > uint16_t(b.distanceSortingOrder);
    return ra.itemIndex < rb.itemIndex;
}
} // namespace

bool ForwardOpaqueLess(const std::vector<RenderQueueItem>& items, const ForwardPassRecord& ra,
                       const ForwardPassRecord& rb)
{
    return ForwardOpaqueLessInline(items, ra, rb);
}

namespace
{
// Inline for the sort's check of a kept order, which asks it once a pass.
inline bool ForwardTransparentLessInline(const std::vector<RenderQueueItem>& items,
                                         const ForwardPassRecord& ra, const ForwardPassRecord& rb)
{
    const RenderQueueItem& a = items[ra.itemIndex];
    const RenderQueueItem& b = items[rb.itemIndex];
    if (SortingLayer(a.sorting) != SortingLayer(b.sorting))
        return SortingLayer(a.sorting) < SortingLayer(b.sorting);
    if (SortingOrder(a.sorting) != SortingOrder(b.sorting))
        return SortingOrder(a.sorting) < SortingOrder(b.sorting);
    if (a.queue != b.queue)
        return a.queue < b.queue;
    if (a.sortKey != b.sortKey)
        return a.sortKey < b.sortKey;
    if (uint16_t(a.distanceSortingOrder) != uint16_t(b.distanceSortingOrder))
        return uint16_t(a.distanceSortingOrder) < uint16_t(b.distanceSortingOrder);
    if (ra.first != rb.first)
        return ra.first;
    if (uint16_t(a.lightmapIndex) != uint16_t(b.lightmapIndex))
        return uint16_t(a.lightmapIndex) < uint16_t(b.lightmapIndex);
    if (a.staticBatchIndex != b.staticBatchIndex)
        return a.staticBatchIndex > b.staticBatchIndex;
    if (a.staticBatchIndex == 0 && uint16_t(a.materialIndex) != uint16_t(b.materialIndex))
        return uint16_t(a.materialIndex) < uint16_t(b.materialIndex);
    if (a.shader != b.shader)
        return InstanceIDOf(a.shader) < InstanceIDOf(b.shader);
    if (a.material != b.material)
        return InstanceIDOf(a.material) < InstanceIDOf(b.material);
    if (ra.passIndex == rb.passIndex)
        return ra.itemIndex < rb.itemIndex;
    return ra.passIndex < rb.passIndex;
}
} // namespace

bool ForwardTransparentLess(const std::vector<RenderQueueItem>& items, const ForwardPassRecord& ra,
                            const ForwardPassRecord& rb)
{
    return ForwardTransparentLessInline(items, ra, rb);
}

namespace
{
// Order-keeping maps into unsigned words: smaller value, smaller word.
uint64_t Word16(int16_t value)
{
    return uint64_t(uint16_t(value) ^ 0x8000u);
}

uint64_t Word32(int32_t value)
{
    return uint64_t(uint32_t(value) ^ 0x80000000u);
}

// Floats ordered as `<` orders them; -0 and +0 are one key, as they compare
// equal.
uint64_t FloatWord(float value)
{
    const float normalized = value == 0.0f ? 0.0f : value;
    uint32_t bits;
    std::memcpy(&bits, &normalized, 4);
    return uint64_t((bits & 0x80000000u) != 0 ? ~bits : (bits | 0x80000000u));
}

struct PassSortEntry
{
    uint64_t words[5];
    // Where the entry's record is in the list handed to the sort.
    uint32_t position;

    bool operator<(const PassSortEntry& other) const
    {
        for (int i = 0; i < 5; ++i)
            if (words[i] != other.words[i])
                return words[i] < other.words[i];
        return false;
    }
};

// Layer, order and queue lead both orders.
uint64_t SortingWord(const RenderQueueItem& item)
{
    return Word16(SortingLayer(item.sorting)) << 48 | Word16(SortingOrder(item.sorting)) << 32 |
           Word16(item.queue) << 16;
}

// Lightmap, static batch (larger first) and, outside static batches, the
// material slot.
uint64_t BatchWord(const RenderQueueItem& item)
{
    const uint64_t material = item.staticBatchIndex == 0 ? uint64_t(uint16_t(item.materialIndex)) : 0;
    return uint64_t(uint16_t(item.lightmapIndex)) << 48 |
           (~Word32(item.staticBatchIndex) & 0xFFFFFFFFu) << 16 | material;
}

uint64_t ShaderMaterialWord(const RenderQueueItem& item)
{
    return Word32(InstanceIDOf(item.shader)) << 32 | Word32(InstanceIDOf(item.material));
}

// Below this many passes a comparison sort is cheaper than the histograms.
const size_t kRadixSortMinimum = 256;

// Sorts the entries by their five words, least significant byte first, with
// one counting pass per byte that differs between entries: most bytes of a
// frame's keys (layers, queues, lightmaps, shaders) are the same for every
// pass and cost nothing, where a comparison sort compares them again at every
// step. Every key is distinct (item and pass index are part of it), so the
// order is the one std::sort gives. The passes are sorted stably: the bits
// of the last word in ignoredLastWordBits (the item index, when the entries
// come in item order) need no passes of their own. The result ends in the
// entries or in scratch; the returned pointer says which.
const PassSortEntry* RadixSortEntries(PassSortEntry* entries, size_t count,
                                      std::vector<PassSortEntry>& scratch, uint64_t ignoredLastWordBits)
{
    uint64_t varying[5] = {0, 0, 0, 0, 0};
    for (size_t i = 0; i < count; ++i)
        for (int w = 0; w < 5; ++w)
            varying[w] |= entries[i].words[w] ^ entries[0].words[w];
    varying[4] &= ~ignoredLastWordBits;
    if (scratch.size() < count)
        scratch.resize(count);
    PassSortEntry* from = entries;
    PassSortEntry* to = scratch.data();
    for (int w = 4; w >= 0; --w)
        for (int shift = 0; shift < 64; shift += 8)
        {
            if (((varying[w] >> shift) & 0xFFu) == 0)
                continue;
            size_t offsets[256] = {};
            for (size_t i = 0; i < count; ++i)
                ++offsets[(from[i].words[w] >> shift) & 0xFFu];
            size_t total = 0;
            for (size_t& offset : offsets)
            {
                const size_t n = offset;
                offset = total;
                total += n;
            }
            for (size_t i = 0; i < count; ++i)
                to[offsets[(from[i].words[w] >> shift) & 0xFFu]++] = from[i];
            std::swap(from, to);
        }
    return from;
}
} // namespace

namespace
{
// The order the last sort of many passes gave, as positions in its input,
// for opaque and transparent lists apart. A frame like the one before (a
// still camera over still renderers) lists its passes in the same places
// with the same keys: one walk over the kept order, finding each pass
// strictly after the one before it by the list's comparison, proves it is
// this frame's order too (the comparison orders distinct passes totally and
// as the packed keys do, NaN distances aside: those are sorted anew).
struct KeptPassOrder
{
    std::vector<uint32_t> positions;
    // The last two sorts gave the same order: the next frame is worth the
    // walk. A moving camera reorders every frame and is not walked for
    // nothing; it is walked again once two sorts agree.
    bool still = false;
};

template <bool opaque>
bool KeptOrderHolds(const std::vector<RenderQueueItem>& items, const std::vector<ForwardPassRecord>& passes,
                    const std::vector<uint32_t>& positions)
{
    const ForwardPassRecord* previous = &passes[positions[0]];
    if (std::isnan(items[previous->itemIndex].sortKey))
        return false;
    // The passes' items are read in the kept order, not in the order they
    // lie: each is asked for some passes ahead.
    constexpr size_t kItemAhead = 16;
    const size_t count = positions.size();
    for (size_t i = 1; i < count && i < kItemAhead; ++i)
        __builtin_prefetch(&items[passes[positions[i]].itemIndex]);
    for (size_t i = 1; i < count; ++i)
    {
        if (i + kItemAhead < count)
            __builtin_prefetch(&items[passes[positions[i + kItemAhead]].itemIndex]);
        const ForwardPassRecord* current = &passes[positions[i]];
        if (std::isnan(items[current->itemIndex].sortKey))
            return false;
        if (!(opaque ? ForwardOpaqueLessInline(items, *previous, *current)
                     : ForwardTransparentLessInline(items, *previous, *current)))
            return false;
        previous = current;
    }
    return true;
}
} // namespace

void SortForwardPasses(const std::vector<RenderQueueItem>& items, std::vector<ForwardPassRecord>& passes,
                       bool opaque)
{
    // Kept between frames: only the entries are written, and the thousands
    // of a large frame are neither allocated nor cleared again. A renderable
    // that renders another camera does so after this sort has finished.
    thread_local std::vector<PassSortEntry> entries;
    thread_local std::vector<PassSortEntry> scratch;
    thread_local std::vector<ForwardPassRecord> input;
    thread_local KeptPassOrder kept[2];
    if (passes.empty())
        return;
    const size_t count = passes.size();
    KeptPassOrder& last = kept[opaque ? 1 : 0];
    const bool tryKept = count >= kRadixSortMinimum && last.still && last.positions.size() == count;
    if (tryKept && (opaque ? KeptOrderHolds<true>(items, passes, last.positions)
                           : KeptOrderHolds<false>(items, passes, last.positions)))
    {
        input.assign(passes.begin(), passes.end());
        for (size_t i = 0; i < count; ++i)
            passes[i] = input[last.positions[i]];
        return;
    }
    if (entries.size() < count)
        entries.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const ForwardPassRecord& record = passes[i];
        const RenderQueueItem& item = items[record.itemIndex];
        PassSortEntry& entry = entries[i];
        entry.position = uint32_t(i);
        const uint64_t notFirst = record.first ? 0 : 1;
        const uint64_t distance = uint16_t(item.distanceSortingOrder);
        if (opaque)
        {
            entry.words[0] = SortingWord(item) | notFirst;
            entry.words[1] = BatchWord(item);
            entry.words[2] = ShaderMaterialWord(item);
            // Nearer (larger key) first, then the larger distance order.
            entry.words[3] = uint64_t(record.passIndex) << 48 |
                             (~FloatWord(item.sortKey) & 0xFFFFFFFFu) << 16 | (~distance & 0xFFFFu);
            entry.words[4] = record.itemIndex;
        }
        else
        {
            entry.words[0] = SortingWord(item);
            entry.words[1] = FloatWord(item.sortKey) << 32 | distance << 16 | notFirst;
            entry.words[2] = BatchWord(item);
            entry.words[3] = ShaderMaterialWord(item);
            entry.words[4] = uint64_t(record.passIndex) << 32 | record.itemIndex;
        }
    }
    input.assign(passes.begin(), passes.end());
    if (count < kRadixSortMinimum)
    {
        std::sort(entries.begin(), entries.begin() + std::ptrdiff_t(count));
        for (size_t i = 0; i < count; ++i)
            passes[i] = input[entries[i].position];
        return;
    }
    // Passes listed in item order, and an item's passes in pass order (as
    // the loop lists them): equal keys but for the item index are already in
    // the order the index gives, which a stable sort keeps.
    bool inItemOrder = true;
    for (size_t i = 1; i < count && inItemOrder; ++i)
    {
        const ForwardPassRecord& a = passes[i - 1];
        const ForwardPassRecord& b = passes[i];
        inItemOrder = a.itemIndex < b.itemIndex || (a.itemIndex == b.itemIndex && a.passIndex < b.passIndex);
    }
    const uint64_t itemIndexBits = opaque ? ~uint64_t(0) : uint64_t(0xFFFFFFFFu);
    const PassSortEntry* sorted =
        RadixSortEntries(entries.data(), count, scratch, inItemOrder ? itemIndexBits : 0);
    bool same = last.positions.size() == count;
    last.positions.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        same = same && last.positions[i] == sorted[i].position;
        last.positions[i] = sorted[i].position;
        passes[i] = input[sorted[i].position];
    }
    last.still = same && !tryKept;
}
