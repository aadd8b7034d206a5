// The forward path: for each item a subshader and the passes to draw by
// their light mode, the object's light block, one sorted order of all
// passes, and the drawing with dynamic batching and the registry's
// renderables interleaved by queue.
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/Meshes/CustomPropertiesOnMaterial.h"
#include "Runtime/Meshes/DynamicBatching.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/CameraRenderHooks.h"
#include "Runtime/Rendering/Culling.h"
#include "Runtime/Rendering/CullingOutput.h"
#include "Runtime/Rendering/ForwardLights.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/LightmapSettings.h"
#include "Runtime/Rendering/RenderPathLoop.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/Shadows.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace
{
// What the drawing loop reads of an item, copied while the passes are
// chosen (in item order, where the items, their nodes and their renderers
// come one after another). The loop visits the items in sort order: from
// one record each, whose lines are known from the pass list alone, instead
// of the item, its node and its renderer, each found through the one
// before and all lying apart. Two cache lines a record: its material and
// shader are an index into the loop's table of them (items come in runs of
// one material, so the table is short and stays in the cache), which keeps
// ten thousand records at 1.25 MB instead of 1.9.
struct alignas(64) ObjectRecord
{
    Matrix4x4f worldMatrix;
    BaseRenderer* renderer;
    float lightmapScaleOffset[4];
    float invScale;
    float lodFade;
    int32_t block;
    int32_t subshader;
    int32_t transformType;
    uint32_t propertiesHash;
    // Into the loop's MaterialShader table.
    int32_t materialShader;
    int16_t queue;
    int16_t subsetIndex;
    int16_t lightmapIndex;
    uint8_t rendererType;
    // Drawn from its own item, not from a static batch.
    bool ownItem;
    // Receives shadows and lies within the shadow range (shadows on).
    bool receiverInRange;
    bool castsShadows;
    bool hasCustomProperties;
};
static_assert(sizeof(ObjectRecord) == 128, "an object record is two cache lines");

struct MaterialShader
{
    Material* material;
    Shader* shader;
};

typedef int64_t DrawStateWords __attribute__((vector_size(16)));

// Laid out without padding, every byte a field's: two states of the same
// bytes are equal states, which is told by comparing their words.
struct DrawState
{
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    const ForwardObjectLights* block = nullptr;
    int32_t rendererType = -1;
    int32_t transformType = 0;
    float invScale = 0.0f;
    float lodFade = 0.0f;
    int32_t subshader = -1;
    int32_t lightMode = -1;
    int32_t passIndex = -1;
    int32_t lightmapIndex = 0;
    float lightmapScaleOffset[4] = {1, 1, 0, 0};
    uint32_t propertiesHash = 0;
    int32_t shadowsInRange = 0;

    bool SameBytes(const DrawState& o) const
    {
        DrawStateWords a[5], b[5];
        std::memcpy(a, this, sizeof(a));
        std::memcpy(b, &o, sizeof(b));
        const DrawStateWords d =
            (a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2]) | (a[3] ^ b[3]) | (a[4] ^ b[4]);
        return (d[0] | d[1]) == 0;
    }

    bool Equals(const DrawState& o) const
    {
        // Equal bytes pass every test below (a NaN's difference is never
        // above the tolerance either).
        if (SameBytes(o))
            return true;
        if (rendererType != o.rendererType || transformType != o.transformType ||
            std::fabs(invScale - o.invScale) > 1e-6f || std::fabs(lodFade - o.lodFade) > 0.0625f ||
            material != o.material || shader != o.shader || subshader != o.subshader ||
            lightMode != o.lightMode || passIndex != o.passIndex || lightmapIndex != o.lightmapIndex ||
            shadowsInRange != o.shadowsInRange || propertiesHash != o.propertiesHash)
            return false;
        if (std::memcmp(lightmapScaleOffset, o.lightmapScaleOffset, sizeof(lightmapScaleOffset)) != 0)
            return false;
        if (block == o.block)
            return true;
        if (block == nullptr || o.block == nullptr)
            return false;
        // Equal light set-ups batch together.
        return block->mainLight == o.block->mainLight && block->pixelLightCount == o.block->pixelLightCount &&
               block->vertexLightCount == o.block->vertexLightCount &&
               std::fabs(block->pixelFade - o.block->pixelFade) <= 1e-6f &&
               std::fabs(block->vertexFade - o.block->vertexFade) <= 1e-6f &&
               std::memcmp(block->sh.c, o.block->sh.c, sizeof(block->sh.c)) == 0 &&
               block->pixelLightCount + block->vertexLightCount == 0;
    }
};
static_assert(sizeof(DrawState) == 80, "draw states have no padding");

// An additive light that casts shadows onto some of the list's receivers.
struct ShadowLightRecord
{
    const VisibleLight* light;
    RenderTexture* map;
    Matrix4x4f matrix;
    MinMaxBox bounds;
};

bool CastsShadows(const VisibleLight* light)
{
    return light != nullptr && light->shadows && light->light != nullptr &&
           light->light->GetShadowType() != 0;
}

void GrowBox(MinMaxBox& box, const AABB& aabb)
{
    box.Encapsulate(aabb.GetMin());
    box.Encapsulate(aabb.GetMax());
}

void Inflate(MinMaxBox& box, float amount)
{
    if (box.IsEmpty())
        return;
    box.m_Min = box.m_Min - Vector3f(amount, amount, amount);
    box.m_Max = box.m_Max + Vector3f(amount, amount, amount);
}

void DrawOne(BaseRenderer* renderer, const VisibleNode& node, int subset,
             const VertexChannelBindings& channels)
{
    GetGfxDevice().SetWorldMatrixAndType(node.worldMatrix.GetPtr(), node.transformType);
    renderer->Render(subset, channels);
}

// What the screen-space collection of a directional light's shadows reads:
// the list's receivers within the shadow range and the camera target's
// depth buffer (null: none to share).
struct ShadowCollection
{
    RenderPathLoop* loop;
    const std::vector<RenderQueueItem>* items;
    const ObjectRecord* objects;
    std::vector<int32_t> receivers;
    RenderSurfaceBase* targetDepth;
    bool clearTarget;
    bool noFade;
};

// The receivers drawn again with their materials' shadow-collector passes
// into a texture of the camera's view: each pixel picks its cascade of the
// map and keeps 1 where lit, the shadow strength where shadowed, faded out
// towards the end of the shadow range. The map goes back to the pool.
RenderTexture* CollectScreenSpaceShadows(const ShadowCollection& collection, RenderTexture* map,
                                         const Light& light, const Matrix4x4f matrices[4],
                                         const ShadowMapWork& work, bool soft)
{
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    if (pool == nullptr)
        return map;
    GfxDevice& device = GetGfxDevice();
    Camera& camera = collection.loop->GetCamera();
    const std::vector<RenderQueueItem>& items = *collection.items;
    const Matrix4x4f& worldToClip = camera.GetWorldToClipMatrix();
    struct Keyed
    {
        uint64_t key;
        int32_t item;
    };
    std::vector<Keyed> keys;
    keys.reserve(collection.receivers.size());
    for (const int32_t i : collection.receivers)
    {
        const RenderQueueItem& item = items[size_t(i)];
        const int subshader = collection.objects[i].subshader;
        if (item.shader == nullptr || item.material == nullptr || item.material->GetShader() != item.shader ||
            item.shader->GetShadowCollectorPass(subshader) == nullptr)
            continue;
        const Vector3f c = item.node->worldAABB.m_Center;
        const Vector3f clip = worldToClip.MultiplyPoint3(c);
        const float w = worldToClip.Get(3, 0) * c.x + worldToClip.Get(3, 1) * c.y +
                        worldToClip.Get(3, 2) * c.z + worldToClip.Get(3, 3);
        float depth = w != 0.0f ? clip.z / w : 0.0f;
        if (!(depth >= 0.0f))
            depth = 0.0f;
        const uint64_t depthBits = depth > 1.0f ? 16383u : uint64_t(depth * 16383.0f);
        const uint64_t key = uint64_t(item.material->GetShadowCollectorHash()) << 32 |
                             uint64_t(item.node->renderer->GetMeshInternalID() & 0xFFFFu) << 16 |
                             uint64_t(item.node->transformType & 3) << 14 | depthBits;
        keys.push_back({key, i});
    }
    std::sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });

    // The receivers are tested against the target's own depth where the
    // collected texture can share that buffer.
    RenderSurfaceBase* depthSurface = collection.targetDepth;
    const int* viewport = GetCameraRegistry().GetCurrentViewport();
    const bool sharedDepth = depthSurface != nullptr && depthSurface->samples < 2 &&
                             depthSurface->width == viewport[2] && depthSurface->height == viewport[3];
    RenderTexture* collected = pool->GetTemporary(-1, -1, sharedDepth ? 0 : 2, kRTFormatARGB32, 0, 1, 1);
    if (collected == nullptr || EnsureRenderTextureCreated(collected) == nullptr)
    {
        if (collected != nullptr)
            pool->ReleaseTemporary(collected);
        pool->ReleaseTemporary(map);
        return nullptr;
    }
    collected->SetFilterMode(0);
    collected->ApplySettings();
    if (sharedDepth)
    {
        RenderSurfaceBase* colour = collected->GetColorSurface();
        SetRenderTargets(1, &colour, depthSurface, collected, 0, -1, 0);
    }
    else
        SetActiveRenderTexture(collected, 0, -1, 0);
    const float white[4] = {1, 1, 1, 0};
    if (sharedDepth && !collection.clearTarget)
    {
        GraphicsHelper::Clear(1, white, 1.0f, 0);
        device.MarkRestoreExpected(depthSurface);
    }
    else
        GraphicsHelper::Clear(7, white, 1.0f, 0);

    camera.SetupRender(0);
    SetShadowReceiverConstants(work.cull, light, map, matrices[0], collection.noFade);
    SetCascadeShaderParams(matrices, work.splitDistances, work.splitSpheres);
    light.SetLightColorAndTexture(1.0f);
    device.SetViewMatrix(collection.loop->GetViewMatrix().GetPtr());
    device.SetLODFadeW(1.0f);

    DynamicBatchCollector batch;
    uint64_t lastKey = 0;
    uint32_t lastProperties = 0;
    bool havePass = false;
    const VertexChannelBindings* channels = nullptr;
    for (const Keyed& keyed : keys)
    {
        const RenderQueueItem& item = items[size_t(keyed.item)];
        BaseRenderer* renderer = item.node->renderer;
        const int subshader = collection.objects[keyed.item].subshader;
        const uint32_t properties = renderer->GetCustomPropertiesHash();
        std::optional<CustomPropertiesOnMaterial> customProperties;
        if (renderer->GetCustomProperties() != nullptr)
            customProperties.emplace(*renderer, item.material, item.shader, subshader);
        const bool direct = sharedDepth || renderer->GetRendererType() == kRendererIntermediate ||
                            (havePass && properties != lastProperties);
        if (direct)
        {
            batch.Flush();
            channels = item.material->SetShadowCollectorPass(subshader);
            havePass = false;
            if (channels != nullptr)
                DrawOne(renderer, *item.node, item.subsetIndex, *channels);
        }
        else
        {
            if (!havePass || (keyed.key >> 14) != (lastKey >> 14))
            {
                batch.Flush();
                channels = item.material->SetShadowCollectorPass(subshader);
                havePass = channels != nullptr;
            }
            if (channels != nullptr)
                batch.Add(static_cast<Renderer*>(renderer), item.subsetIndex, channels,
                          item.node->worldMatrix, item.node->transformType);
        }
        lastKey = keyed.key;
        lastProperties = properties;
    }
    batch.Flush();
    pool->ReleaseTemporary(map);
    if (light.GetShadowType() == 2 && soft)
        return BlurScreenSpaceShadows(collected, 2, camera.GetFar(), light.GetShadowSoftness(),
                                      light.GetShadowSoftnessFade());
    return collected;
}

// The light's map (and, for a directional light, its first matrix); null
// when the light throws no shadow here. On a device that collects shadows
// in screen space a directional light's map becomes the collected texture.
RenderTexture* RenderLightShadow(ShadowLightRecord& record, ShadowMapWork& work, bool soft,
                                 const ShadowCollection* collection)
{
    const Light& light = *record.light->light;
    SetShadowsKeywords(light.GetType(), light.GetShadowType(), false, soft);
    Matrix4x4f matrices[4];
    RenderTexture* map = RenderShadowMap(work, *record.light, record.bounds, matrices);
    record.matrix = matrices[0];
    if (collection != nullptr && map != nullptr && light.GetType() == kLightDirectional)
    {
        SetShadowsKeywords(kLightDirectional, light.GetShadowType(), false, soft);
        return CollectScreenSpaceShadows(*collection, map, light, matrices, work, soft);
    }
    // Without the collection receivers sample the map itself.
    SetNoShadowsKeywords();
    return map;
}

int PassLightMode(Vexil::Pass* pass)
{
    // Passes that require options keep their options in the low bits only.
    if ((pass->lightModeInfo & 0xFFFFu) != 0)
        return pass->GetLightMode();
    return int(pass->lightModeInfo >> 16);
}

bool SelectPass(int enabledOptions, int requiredOptions, int lightMode, bool lightmapped, bool vertexLitMode,
                bool hasAdditiveLights)
{
    if ((requiredOptions & ~enabledOptions) != 0)
        return false;
    if (vertexLitMode)
        return lightMode == Vexil::kLightModeAlways ||
               (lightMode == Vexil::kLightModeVertex && !lightmapped) ||
               (lightMode == Vexil::kLightModeVertexLM && lightmapped);
    return lightMode == Vexil::kLightModeAlways || lightMode == Vexil::kLightModeForwardBase ||
           (lightMode == Vexil::kLightModeForwardAdd && hasAdditiveLights);
}

// Calls the registry's renderables from the walk position up to the queue.
struct RenderablesWalk
{
    std::multimap<int32_t, Renderable*>::const_iterator it, end;
    const CameraCullingOutput* output;
    void CallUpTo(int queueInclusive)
    {
        for (; it != end && it->first <= queueInclusive; ++it)
            it->second->RenderRenderable(*output);
    }
    void CallBelow(int queueExclusive)
    {
        for (; it != end && it->first < queueExclusive; ++it)
            it->second->RenderRenderable(*output);
    }
    void SkipBelow(int queueExclusive)
    {
        for (; it != end && it->first < queueExclusive; ++it)
        {
        }
    }
};

// The loop's per-item records and its batch, kept between frames so that a
// large frame neither allocates them again nor grows them step by step.
struct ForwardLoopBuffers
{
    std::vector<ObjectRecord> objects;
    std::vector<MaterialShader> materialShaders;
    ForwardLightBuffer lightBuffer;
    std::vector<ForwardPassRecord> passes;
    DynamicBatchCollector batch;
};

// A renderable may render another camera from inside the loop: each level
// of nesting takes a set of its own.
class ForwardLoopBuffersScope
{
public:
    ForwardLoopBuffersScope()
    {
        if (s_Depth == s_Sets.size())
            s_Sets.push_back(std::make_unique<ForwardLoopBuffers>());
        m_Buffers = s_Sets[s_Depth++].get();
    }
    ~ForwardLoopBuffersScope()
    {
        // The object records stay: the next loop writes every record it
        // reads, and a frame as large as the last grows nothing.
        m_Buffers->lightBuffer.Clear();
        m_Buffers->passes.clear();
        m_Buffers->materialShaders.clear();
        --s_Depth;
    }
    ForwardLoopBuffersScope(const ForwardLoopBuffersScope&) = delete;
    ForwardLoopBuffersScope& operator=(const ForwardLoopBuffersScope&) = delete;
    ForwardLoopBuffers& operator*() const { return *m_Buffers; }

private:
    ForwardLoopBuffers* m_Buffers;
    static thread_local std::vector<std::unique_ptr<ForwardLoopBuffers>> s_Sets;
    static thread_local size_t s_Depth;
};

thread_local std::vector<std::unique_ptr<ForwardLoopBuffers>> ForwardLoopBuffersScope::s_Sets;
thread_local size_t ForwardLoopBuffersScope::s_Depth = 0;
} // namespace

namespace
{
// What choosing the passes reads, and what it finds besides the records:
// the main shadow light, its receivers' bounds and the additive lights
// that throw shadows.
struct PassChoice
{
    const std::vector<RenderQueueItem>& items;
    const CameraCullingOutput& output;
    const VisibleLightSet& lights;
    RenderPathLoop& loop;
    const QualitySetting* level;
    int pixelLightLimit;
    int enabledOptions;
    ColorRGBAf ambient;
    bool linear;
    bool shadowsOn;
    const VisibleLight* mainShadowLight;
    MinMaxBox mainReceiverBounds;
    std::vector<ShadowLightRecord>& shadowLights;
};

// Each item's subshader and light block into its object record, and the
// records of the passes to draw. A function of its own: the drawing loop's
// state does not crowd the loop's registers.
__attribute__((noinline)) void ChooseForwardPasses(PassChoice& choice, ObjectRecord* const objectList,
                                                   std::vector<MaterialShader>& materialShaders,
                                                   ForwardLightBuffer& lightBuffer,
                                                   std::vector<ForwardPassRecord>& passes)
{
    const std::vector<RenderQueueItem>& items = choice.items;
    const CameraCullingOutput& output = choice.output;
    const VisibleLightSet& lights = choice.lights;
    RenderPathLoop& loop = choice.loop;
    const QualitySetting* const level = choice.level;
    const int pixelLightLimit = choice.pixelLightLimit;
    const int enabledOptions = choice.enabledOptions;
    const ColorRGBAf ambient = choice.ambient;
    const bool linear = choice.linear;
    const bool shadowsOn = choice.shadowsOn;
    const ShadowCullData& shadowData = output.shadowCullData;
    const VisibleLight* mainShadowLight = nullptr;
    MinMaxBox mainReceiverBounds;
    std::vector<ShadowLightRecord>& shadowLights = choice.shadowLights;
    const size_t itemCount = items.size();
    const VisibleNode* firstNode = output.visibleNodes.data();
    const bool hasLightLists = !output.lightOffsets.empty();
    // The passes chosen for the last item that got any, and what chose them.
    struct ChosenPasses
    {
        const Vexil::SubShader* sub = nullptr;
        bool lightmapped = false, vertexLitMode = false, hasAdditive = false;
        int count = 0;
        ForwardPassRecord records[8];
    } chosen;
    // The key of the last block shared between renderers, and that block
    // (-1: none to reuse).
    uint64_t lastSharedKey = 0;
    int lastSharedBlock = -1;
    // The layer a renderer is lit in (as GetVisibleNodeLayer finds it), the
    // scene read once: nothing is added or removed while the passes are
    // chosen.
    const RendererScene& scene = GetRendererScene();
    const SceneNode* const sceneNodes = scene.GetNodes();
    const int sceneNodeCount = scene.GetNodeCount();
    auto layerOf = [sceneNodes, sceneNodeCount](const VisibleNode& node)
    {
        const int32_t handle = node.sceneHandle;
        return handle >= 0 && handle < sceneNodeCount && sceneNodes[handle].renderer == node.renderer
                   ? sceneNodes[handle].layer
                   : node.renderer->GetLayerForScene();
    };
    // Nothing the passes are chosen with changes the items.
    const RenderQueueItem* const itemList = items.data();
    // What the items' renderers hold for drawing was read as the items were
    // built, by node: the renderers themselves are not visited here.
    const NodeDrawValues* const nodeValues = loop.GetNodeDrawValues().data();
    const size_t nodeValueCount = loop.GetNodeDrawValues().size();
    const size_t nodeCount = output.visibleNodes.size();
    for (size_t i = 0; i < itemCount; ++i)
    {
        const RenderQueueItem& item = itemList[i];
        ObjectRecord& object = objectList[i];
        const VisibleNode& node = *item.node;
        const size_t nodeIndex = size_t(item.node - firstNode);
        // Items of the loop's own nodes have their values; others are read.
        NodeDrawValues ownValues;
        const NodeDrawValues* values;
        if (nodeIndex < nodeCount && nodeIndex < nodeValueCount)
            values = &nodeValues[nodeIndex];
        else
        {
            ownValues = ReadNodeDrawValues(*node.renderer);
            values = &ownValues;
        }
        object.worldMatrix = node.worldMatrix;
        if (materialShaders.empty() || materialShaders.back().material != item.material ||
            materialShaders.back().shader != item.shader)
            materialShaders.push_back({item.material, item.shader});
        object.materialShader = int32_t(materialShaders.size() - 1);
        object.renderer = node.renderer;
        object.ownItem = item.staticBatchIndex == 0;
        static const float kNoTilingOffset[4] = {1, 1, 0, 0};
        std::memcpy(object.lightmapScaleOffset,
                    object.ownItem ? values->lightmapScaleOffset : kNoTilingOffset,
                    sizeof(object.lightmapScaleOffset));
        object.invScale = node.invScale;
        object.lodFade = node.lodFade;
        object.block = -1;
        object.subshader = -1;
        object.transformType = node.transformType;
        object.propertiesHash = values->propertiesHash;
        object.queue = item.queue;
        object.subsetIndex = item.subsetIndex;
        object.lightmapIndex = item.lightmapIndex;
        object.rendererType = values->rendererType;
        object.receiverInRange = false;
        object.castsShadows = values->castShadows;
        object.hasCustomProperties = values->hasCustomProperties;
        const bool lightmapped = uint16_t(item.lightmapIndex) < 254;
        Vexil::ParsedShader* parsed = item.shader != nullptr ? item.shader->GetParsedShader() : nullptr;
        if (parsed == nullptr || parsed->GetSubShaderCount() == 0)
            continue;
        int subshader;
        bool vertexLitMode = false;
        if (item.subshaderIndex != -1)
            subshader = item.subshaderIndex;
        else if (parsed->renderPathSubShader[2] != -1)
            subshader = parsed->renderPathSubShader[2];
        else
        {
            subshader = lightmapped ? parsed->renderPathSubShader[1] : parsed->renderPathSubShader[0];
            vertexLitMode = true;
        }
        if (subshader < 0 || subshader >= parsed->GetSubShaderCount())
            continue;
        Vexil::SubShader& sub = parsed->GetSubShader(subshader);
        const bool noAdditive = !vertexLitMode && !sub.hasForwardAdd;
        const int32_t* indices = nullptr;
        int count = 0;
        if (hasLightLists)
        {
            indices = output.lightIndices.data() + output.lightOffsets[nodeIndex];
            count = output.lightOffsets[nodeIndex + 1] - output.lightOffsets[nodeIndex];
        }
        // A renderer whose block comes from its key alone (one light or none,
        // no light probes) with the key of the renderer before gets the
        // block shared under that key, as long as the buffer still shares it:
        // the values not compared here are the same for the whole loop.
        const bool keyable = count <= 1 && !values->useLightProbes;
        // The varying part of the key in one word: the light (or none), the
        // layer and the three flags.
        const uint64_t key = keyable ? uint64_t(uint32_t(count == 1 ? indices[0] : -1)) << 32 |
                                           uint64_t(uint32_t(layerOf(*item.node) & 31)) << 8 |
                                           uint64_t(count) << 3 | uint64_t(lightmapped) << 2 |
                                           uint64_t(vertexLitMode) << 1 | uint64_t(noAdditive)
                                     : 0;
        int block;
        if (keyable && key == lastSharedKey && lastSharedBlock >= 0 &&
            lastSharedBlock == lightBuffer.sharedBlock)
            block = lastSharedBlock;
        else
        {
            block =
                BuildForwardObjectLights(lightBuffer, indices, count, lights, *item.node, lightmapped, false,
                                         vertexLitMode, pixelLightLimit, noAdditive, ambient, linear);
            // Remembered only when the block is the one shared under this key.
            lastSharedBlock = keyable && block == lightBuffer.sharedBlock ? block : -1;
            lastSharedKey = key;
        }
        object.block = block;
        object.subshader = subshader;
        const ForwardObjectLights& built = lightBuffer.blocks[size_t(block)];
        if (shadowsOn && IsReceiverInShadowRange(shadowData, item.node->worldAABB) && values->receiveShadows)
        {
            object.receiverInRange = true;
            if (CastsShadows(built.mainLight))
            {
                if (mainShadowLight == nullptr)
                    mainShadowLight = built.mainLight;
                if (built.mainLight == mainShadowLight)
                    GrowBox(mainReceiverBounds, item.node->worldAABB);
            }
            if (sub.forwardAddHasShadows)
            {
                const VisibleLight* const* pixelLights = lightBuffer.GetLights(built);
                for (int k = 0; k < built.pixelLightCount; ++k)
                {
                    const VisibleLight* light = pixelLights[k];
                    if (!CastsShadows(light))
                        continue;
                    auto found = std::find_if(shadowLights.begin(), shadowLights.end(),
                                              [&](const ShadowLightRecord& r) { return r.light == light; });
                    if (found != shadowLights.end())
                    {
                        GrowBox(found->bounds, item.node->worldAABB);
                        continue;
                    }
                    if (light->light->GetType() != kLightDirectional)
                    {
                        // A light entirely beyond the shadow distance throws
                        // nothing onto what is within it.
                        const float viewZ =
                            loop.GetViewMatrix().MultiplyPoint3(light->light->GetWorldPosition()).z;
                        if (level->shadowDistance < -viewZ - light->light->GetRange())
                            continue;
                    }
                    ShadowLightRecord record{light, nullptr, Matrix4x4f(), MinMaxBox()};
                    record.matrix.SetIdentity();
                    GrowBox(record.bounds, item.node->worldAABB);
                    shadowLights.push_back(record);
                }
            }
        }
        const bool hasAdditive = built.pixelLightCount > 0;
        // Items in a row mostly share a subshader and lighting: the passes
        // chosen for the item before are the ones chosen again.
        if (chosen.sub == &sub && chosen.lightmapped == lightmapped &&
            chosen.vertexLitMode == vertexLitMode && chosen.hasAdditive == hasAdditive)
        {
            for (int k = 0; k < chosen.count; ++k)
            {
                ForwardPassRecord record = chosen.records[k];
                record.itemIndex = uint32_t(i);
                passes.push_back(record);
            }
            continue;
        }
        const size_t passesBefore = passes.size();
        const int passCount = sub.GetTotalPassCount();
        int accepted = 0;
        for (int j = 0; j < passCount && accepted < 2; ++j)
        {
            Vexil::Pass* pass = sub.GetPass(j);
            if (SelectPass(enabledOptions, int(pass->lightModeInfo & 0xFFFFu), PassLightMode(pass),
                           lightmapped, vertexLitMode, hasAdditive))
                ++accepted;
        }
        bool first = true;
        for (int j = 0; j < passCount; ++j)
        {
            Vexil::Pass* pass = sub.GetPass(j);
            const int mode = PassLightMode(pass);
            if (!SelectPass(enabledOptions, int(pass->lightModeInfo & 0xFFFFu), mode, lightmapped,
                            vertexLitMode, hasAdditive))
                continue;
            passes.push_back({uint32_t(i), uint8_t(j), uint8_t(mode), first, accepted > 1});
            first = false;
        }
        const size_t added = passes.size() - passesBefore;
        chosen.sub = added <= std::size(chosen.records) ? &sub : nullptr;
        chosen.lightmapped = lightmapped;
        chosen.vertexLitMode = vertexLitMode;
        chosen.hasAdditive = hasAdditive;
        chosen.count = int(added);
        if (chosen.sub != nullptr)
            std::copy(passes.begin() + std::ptrdiff_t(passesBefore), passes.end(), chosen.records);
    }
    choice.mainShadowLight = mainShadowLight;
    choice.mainReceiverBounds = mainReceiverBounds;
}
} // namespace

static inline void PrefetchObject(const ObjectRecord* object)
{
    const char* at = reinterpret_cast<const char*>(object);
    for (size_t line = 0; line < sizeof(ObjectRecord); line += 64)
        __builtin_prefetch(at + line);
}

static void DrawObject(const ObjectRecord& object, const VertexChannelBindings& channels)
{
    GetGfxDevice().SetWorldMatrixAndType(object.worldMatrix.GetPtr(), object.transformType);
    object.renderer->Render(object.subsetIndex, channels);
}

void RunForwardRenderLoop(RenderPathLoop& loop, std::vector<RenderQueueItem>& items, bool opaque,
                          const VisibleLightSet& lights, bool linear, bool clearTarget,
                          RenderTexture* screenShadow)
{
    Camera& camera = loop.GetCamera();
    const CameraCullingOutput& output = *loop.GetCullingOutput();
    const QualitySettings* quality = GetQualitySettingsPointer();
    const int pixelLightLimit = quality != nullptr ? quality->GetCurrentLevel().pixelLightCount : 0;
    const int enabledOptions = quality != nullptr && quality->GetCurrentLevel().softVegetation ? 1 : 0;
    const ColorRGBAf ambient = GetRenderSettingsAmbientLight();
    const QualitySetting* level = quality != nullptr ? &quality->GetCurrentLevel() : nullptr;
    const bool shadowsOn = opaque && output.hasShadowCullData && DeviceSupportsShadows() &&
                           level != nullptr && level->shadows != 0 && level->shadowDistance > 0.0f;
    const ShadowCullData& shadowData = output.shadowCullData;
    std::vector<ShadowLightRecord> shadowLights;

    const ForwardLoopBuffersScope buffers;
    std::vector<ObjectRecord>& objects = (*buffers).objects;
    ForwardLightBuffer& lightBuffer = (*buffers).lightBuffer;
    std::vector<ForwardPassRecord>& passes = (*buffers).passes;
    std::vector<MaterialShader>& materialShaders = (*buffers).materialShaders;
    const size_t itemCount = items.size();
    if (objects.size() < itemCount)
        objects.resize(itemCount);
    lightBuffer.blocks.reserve(items.size());
    passes.reserve(items.size());

    PassChoice choice{items,   output, lights,    loop,    level,       pixelLightLimit, enabledOptions,
                      ambient, linear, shadowsOn, nullptr, MinMaxBox(), shadowLights};
    ChooseForwardPasses(choice, objects.data(), materialShaders, lightBuffer, passes);
    const VisibleLight* mainShadowLight = choice.mainShadowLight;
    const MinMaxBox mainReceiverBounds = choice.mainReceiverBounds;
    SortForwardPasses(items, passes, opaque);
    // A device that collects directional shadows in screen space draws the
    // receivers within the shadow range once more for it, into a texture
    // that may share the camera target's depth (read while it is bound).
    std::optional<ShadowCollection> collection;
    if (gGraphicsCaps.hasShadowCollectorPass && (mainShadowLight != nullptr || !shadowLights.empty()))
    {
        collection.emplace();
        collection->loop = &loop;
        collection->items = &items;
        collection->objects = objects.data();
        for (size_t i = 0; i < itemCount; ++i)
            if (objects[i].subshader != -1 && IsReceiverInShadowRange(shadowData, items[i].node->worldAABB))
                collection->receivers.push_back(int32_t(i));
        RenderTexture* target = camera.GetCurrentTargetTexture();
        collection->targetDepth =
            target != nullptr ? target->GetDepthSurface() : GetGfxDevice().GetActiveRenderDepthSurface();
        collection->clearTarget = clearTarget;
        collection->noFade = false;
    }

    // ---- drawing ----
    GfxDevice& device = GetGfxDevice();
    RenderablesWalk walk;
    const std::multimap<int32_t, Renderable*>& renderables = GetCameraRegistry().GetRenderables();
    walk.it = renderables.begin();
    walk.end = renderables.end();
    walk.output = &output;
    int savedScissor[4];
    device.GetScissorRect(savedScissor);
    const bool scissorWasOn = device.IsScissorEnabled();
    SetNoShadowsKeywords();
    const bool soft = AreSoftShadowsEnabled();
    ShadowMapWork work;
    work.cull = shadowData;
    ShadowLightRecord mainShadow{mainShadowLight, nullptr, Matrix4x4f(), mainReceiverBounds};
    mainShadow.matrix.SetIdentity();
    const bool renderedShadows = mainShadowLight != nullptr || !shadowLights.empty();
    if (mainShadowLight != nullptr && gGraphicsCaps.hasShadowCollectorPass && screenShadow != nullptr)
        mainShadow.map = screenShadow;
    else if (mainShadowLight != nullptr)
    {
        device.SetViewMatrix(loop.GetViewMatrix().GetPtr());
        Inflate(mainShadow.bounds, 0.01f);
        if (collection)
        {
            const LightmapSettings* lightmaps = GetLightmapSettings();
            collection->noFade = lightmaps != nullptr && lightmaps->UseDualLightmapsInForward();
        }
        mainShadow.map = RenderLightShadow(mainShadow, work, soft, collection ? &*collection : nullptr);
        if (mainShadow.map == nullptr)
            mainShadowLight = nullptr;
    }
    if (collection)
        collection->noFade = false;
    for (ShadowLightRecord& record : shadowLights)
    {
        device.SetViewMatrix(loop.GetViewMatrix().GetPtr());
        Inflate(record.bounds, 0.01f);
        record.map = RenderLightShadow(record, work, soft, collection ? &*collection : nullptr);
    }
    if (renderedShadows)
    {
        camera.SetupRender(Camera::kRenderToTarget | Camera::kRenderTakeFilterTarget);
        SetNoShadowsKeywords();
    }
    device.SetViewMatrix(loop.GetViewMatrix().GetPtr());
    int lastQueue = loop.GetRenderableQueueFirst();
    device.SetSRGBWrite(linear && (camera.GetCurrentTargetTexture() == nullptr));
    if (clearTarget)
        camera.Clear(false);

    const RenderSettings* renderSettings = GetRenderSettings();
    const LightmapSettings* lightmapSettings = GetLightmapSettings();
    DynamicBatchCollector& batch = (*buffers).batch;
    DrawState previous;
    bool havePrevious = false;
    const VertexChannelBindings* channels = nullptr;
    Matrix4x4f identity;
    identity.SetIdentity();
    SH9 zeroSH;
    std::fill(std::begin(zeroSH.c), std::end(zeroSH.c), 0.0f);
    // The ambient and LOD values last set for an item that went into the
    // batch. While the batch has only grown since (nothing drawn, nothing set
    // up), the device still holds them: a following item of the run with
    // the same values needs neither set again.
    bool perItemValuesKnown = false;
    float knownLODFade = 0.0f, knownInvScale = 0.0f;
    int batchItemsWhenKnown = -1;
    // Passes come in sort order: a pass's object record is asked for some
    // passes before it is read, its address known from the pass list alone.
    constexpr size_t kObjectAhead = 16;
    // The passes, object records and light blocks are this loop's own:
    // nothing drawn changes them (a camera rendered from a renderable takes
    // another set).
    const ForwardPassRecord* const passList = passes.data();
    const ObjectRecord* const objectList = objects.data();
    const size_t passTotal = passes.size();
    const ForwardObjectLights* const blockList = lightBuffer.blocks.data();
    const MaterialShader* const materialShaderList = materialShaders.data();
    for (size_t p = 0; p < passTotal && p < kObjectAhead; ++p)
        PrefetchObject(&objectList[passList[p].itemIndex]);
    for (size_t passAt = 0; passAt < passTotal; ++passAt)
    {
        const ForwardPassRecord& record = passList[passAt];
        if (passAt + kObjectAhead < passTotal)
            PrefetchObject(&objectList[passList[passAt + kObjectAhead].itemIndex]);
        const ObjectRecord& object = objectList[record.itemIndex];
        const ForwardObjectLights& block = blockList[size_t(object.block)];
        BaseRenderer* renderer = object.renderer;
        Material* const material = materialShaderList[object.materialShader].material;
        Shader* const shader = materialShaderList[object.materialShader].shader;
        if (object.queue > lastQueue)
        {
            batch.Flush();
            if (!loop.GetSkipRenderables())
                walk.CallUpTo(object.queue);
            lastQueue = object.queue;
            perItemValuesKnown = false;
        }
        DrawState state;
        state.rendererType = object.rendererType;
        state.transformType = object.transformType;
        state.invScale = object.invScale;
        state.lodFade = object.lodFade;
        state.material = material;
        state.shader = shader;
        state.subshader = object.subshader;
        state.lightMode = record.lightMode;
        state.passIndex = record.passIndex;
        state.block = &block;
        state.shadowsInRange = renderedShadows && object.receiverInRange ? 1 : 0;
        state.lightmapIndex = uint16_t(object.lightmapIndex);
        std::memcpy(state.lightmapScaleOffset, object.lightmapScaleOffset, sizeof(state.lightmapScaleOffset));
        state.propertiesHash = object.propertiesHash;
        bool setUp;
        if (record.lightMode != Vexil::kLightModeForwardAdd && havePrevious && state.Equals(previous))
        {
            const bool separate = object.ownItem && record.multi;
            const bool castsMainShadow = object.ownItem && mainShadowLight != nullptr && object.castsShadows;
            if (separate || castsMainShadow)
                batch.Flush();
            setUp = false;
        }
        else
        {
            batch.Flush();
            previous = state;
            havePrevious = true;
            setUp = true;
        }
        const bool deviceHoldsKnownValues =
            perItemValuesKnown && !setUp && batch.GetItemCount() == batchItemsWhenKnown;
        if (!deviceHoldsKnownValues)
        {
            if (renderSettings != nullptr)
                renderSettings->SetupAmbient();
        }
        if (!deviceHoldsKnownValues || std::memcmp(&knownLODFade, &object.lodFade, sizeof(float)) != 0 ||
            std::memcmp(&knownInvScale, &object.invScale, sizeof(float)) != 0)
            SetupLODFade(device, object.lodFade, object.invScale);
        perItemValuesKnown = true;
        knownLODFade = object.lodFade;
        knownInvScale = object.invScale;
        batchItemsWhenKnown = batch.GetItemCount();
        // Most renderers have no values of their own: nothing to write then.
        std::optional<CustomPropertiesOnMaterial> customProperties;
        if (object.hasCustomProperties)
            customProperties.emplace(*renderer, material, shader, object.subshader);

        if (record.lightMode == Vexil::kLightModeForwardAdd)
        {
            // One draw per additive light: never batched.
            const VisibleLight* const* blockLights = lightBuffer.GetLights(block);
            for (int k = 0; k < block.pixelLightCount; ++k)
            {
                const float fade = k == block.pixelLightCount - 1 ? block.pixelFade : 1.0f;
                SetupForwardAddLight(*blockLights[k]->light, fade);
                const ShadowLightRecord* shadow = nullptr;
                if (state.shadowsInRange && CastsShadows(blockLights[k]))
                    for (const ShadowLightRecord& r : shadowLights)
                        if (r.light == blockLights[k] && r.map != nullptr)
                            shadow = &r;
                if (shadow != nullptr)
                {
                    const Light& light = *shadow->light->light;
                    SetShadowReceiverConstants(shadowData, light, shadow->map, shadow->matrix, false);
                    SetShadowsKeywords(light.GetType(), light.GetShadowType(),
                                       light.GetType() == kLightDirectional, soft);
                }
                channels = material->SetPassOfShader(shader, record.passIndex, object.subshader);
                if (channels != nullptr)
                    DrawObject(object, *channels);
                if (shadow != nullptr)
                    SetNoShadowsKeywords();
            }
            havePrevious = false;
            channels = nullptr;
            perItemValuesKnown = false;
            continue;
        }
        if (setUp)
        {
            perItemValuesKnown = false;
            switch (record.lightMode)
            {
            case Vexil::kLightModeVertex:
            case Vexil::kLightModeVertexLM:
            case Vexil::kLightModeVertexLMRGBM:
                device.SetWorldMatrix(identity.GetPtr());
                SetupLightmaps(lightmapSettings, state.lightmapIndex, state.lightmapScaleOffset, true);
                SetupFixedFunctionLights(block.vertexLightCount, lightBuffer.GetLights(block));
                break;
            case Vexil::kLightModeForwardBase:
                device.SetWorldMatrix(identity.GetPtr());
                SetupForwardBaseLights(lightBuffer, block, linear);
                SetupLightmaps(lightmapSettings, state.lightmapIndex, state.lightmapScaleOffset, false);
                if (state.shadowsInRange && mainShadowLight != nullptr && block.mainLight == mainShadowLight)
                {
                    const Light& light = *mainShadowLight->light;
                    SetShadowReceiverConstants(shadowData, light, mainShadow.map, mainShadow.matrix, false);
                    SetShadowsKeywords(light.GetType(), light.GetShadowType(), true, soft);
                }
                break;
            default:
                device.DisableLights(0);
                SH9ToShaderConstants(zeroSH);
                SetupLightmaps(lightmapSettings, state.lightmapIndex, state.lightmapScaleOffset, false);
                break;
            }
            channels = material->SetPassOfShader(shader, record.passIndex, object.subshader);
            if (record.lightMode == Vexil::kLightModeForwardBase)
                SetNoShadowsKeywords();
        }
        if (channels == nullptr)
            continue;
        if (object.rendererType == kRendererIntermediate)
        {
            batch.Flush();
            DrawObject(object, *channels);
            perItemValuesKnown = false;
        }
        else
        {
            const int before = batch.GetItemCount();
            batch.Add(static_cast<Renderer*>(renderer), object.rendererType, object.subsetIndex, channels,
                      object.worldMatrix, object.transformType);
            // Anything but one more item waiting means something was drawn.
            if (batch.GetItemCount() == before + 1 && perItemValuesKnown && batchItemsWhenKnown == before)
                batchItemsWhenKnown = before + 1;
            else
                perItemValuesKnown = false;
        }
    }
    batch.Flush();
    SetNoShadowsKeywords();
    if (TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool())
    {
        if (mainShadow.map != nullptr && mainShadow.map != screenShadow)
            pool->ReleaseTemporary(mainShadow.map);
        for (ShadowLightRecord& record : shadowLights)
            if (record.map != nullptr)
                pool->ReleaseTemporary(record.map);
    }
    if (scissorWasOn)
        device.SetScissorRect(savedScissor[0], savedScissor[1], savedScissor[2], savedScissor[3]);
    else
        device.DisableScissor();
    if (!loop.GetSkipRenderables())
    {
        walk.SkipBelow(loop.GetRenderableQueueFirst());
        walk.CallBelow(loop.GetRenderableQueueEnd());
    }
    device.SetSRGBWrite(false);
    device.SetViewMatrix(loop.GetViewMatrix().GetPtr());
}
