// The vertex-lit path: per-vertex fixed-function lighting only. Each item
// draws its shader's vertex-lit subshader (for lightmapped objects or for
// the others) with up to eight lights in importance order, its passes
// sorted into one draw order and drawn through dynamic batching; lights,
// lightmaps and the pass are set only when the draw state changes.
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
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
#include "Runtime/Rendering/LightmapSettings.h"
#include "Runtime/Rendering/RenderPathLoop.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace
{
// One record per render item, at the same index as the item, so a pass record's itemIndex reaches
// both. firstLight is an offset and not a pointer because the shared light buffer can reallocate
// while it is still being filled. A subshader of -1 marks an item that contributes no passes.
struct ObjectRecord
{
    float invScale;
    float lodFade;
    uint32_t firstLight;
    int32_t lightCount;
    int32_t subshader;
};

// Everything that must match for two consecutive records to share one device setup and one dynamic
// batch. The default value stands for "nothing set up": its null lights pointer makes Equals fail
// against any other state.
struct DrawState
{
    int rendererType = -1;
    int transformType = -1;
    float invScale = 0.0f;
    float lodFade = 0.0f;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    int subshader = -1;
    int passIndex = -1;
    const VisibleLight* const* lights = nullptr;
    int lightCount = -1;
    int lightmapIndex = 0;
    // The identity scale and offset. Statically batched items keep it, so their renderers' own
    // tiling does not split a batch.
    float lightmapScaleOffset[4] = {1, 1, 0, 0};
    uint32_t propertiesHash = 0;
};

// Decides whether a record may join the current batch. The floats are compared with a tolerance
// and the rest exactly.
bool Equals(const DrawState& a, const DrawState& b)
{
    if (&a == &b)
        return true;
    if (a.rendererType != b.rendererType || a.transformType != b.transformType || a.material != b.material ||
        a.shader != b.shader)
        return false;
    // Lights are compared by content, since each object has its own slice of the light buffer: two
    // objects lit by the same lights in the same order match although their pointers differ. The
    // counts are compared first, so std::equal stays inside both slices.
    if (a.lights == nullptr || b.lights == nullptr || a.lightCount != b.lightCount ||
        !std::equal(a.lights, a.lights + a.lightCount, b.lights))
        return false;
    // The fade tolerance is a sixteenth: fades of 0.50 and 0.55 count as equal, 0.50 and 0.60 do
    // not.
    return a.subshader == b.subshader && a.passIndex == b.passIndex &&
           std::fabs(a.invScale - b.invScale) < 1e-6f && std::fabs(a.lodFade - b.lodFade) < 0.0625f &&
           a.lightmapIndex == b.lightmapIndex &&
           std::memcmp(a.lightmapScaleOffset, b.lightmapScaleOffset, sizeof(a.lightmapScaleOffset)) == 0 &&
           a.propertiesHash == b.propertiesHash;
}

// lightModeInfo packs the required options in its low 16 bits and a light mode in its high 16
// bits. The packed mode is used only when no options are required: 0x00020000 gives mode 2, while
// 0x00020001 asks the pass instead.
int PassLightMode(Vexil::Pass* pass)
{
    if ((pass->lightModeInfo & 0xFFFFu) != 0)
        return pass->GetLightMode();
    return int(pass->lightModeInfo >> 16);
}

// The sorting value holds two signed 16-bit halves, the layer low and the order high. 0xFFFF0002
// is layer 2 with order -1, so the casts must stay signed for negative values to sort before 0.
int16_t Layer(uint32_t sorting)
{
    return int16_t(sorting & 0xFFFFu);
}

int16_t Order(uint32_t sorting)
{
    return int16_t(sorting >> 16);
}

// Sorting by instance ID instead of by address keeps the draw order independent of where objects
// were allocated; null counts as 0.
int32_t IDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

// True only if the index lies inside the lightmap list and its texture reference resolves. An
// object whose lightmap cannot be resolved is therefore treated as not lightmapped when its
// subshader and passes are chosen.
bool IsLightmapped(const LightmapSettings* settings, int index)
{
    if (settings == nullptr || index < 0)
        return false;
    const std::vector<LightmapData>& lightmaps = settings->GetLightmaps();
    return size_t(index) < lightmaps.size() && lightmaps[size_t(index)].m_Lightmap.GetInstanceID() != 0 &&
           lightmaps[size_t(index)].m_Lightmap.Dereference() != nullptr;
}
} // namespace

// Accepts or rejects one pass for one object. The render loop calls it twice per pass, to count
// and then to collect, and both calls must get the same arguments for the multi flag to be right.
bool SelectVertexLitPass(int enabledOptions, int requiredOptions, int lightMode, bool lightmapped, bool rgbm)
{
    // Every required option must be enabled: required 1 with enabled 0 leaves bit 1 set and
    // rejects the pass. The comparison relies on the vertex-lit modes being numbered no higher
    // than kLightModeVertexLMRGBM.
    if ((requiredOptions & ~enabledOptions) != 0 || lightMode > Vexil::kLightModeVertexLMRGBM)
        return false;
    if (lightMode == Vexil::kLightModeVertex && lightmapped)
        return false;
    if ((lightMode == Vexil::kLightModeVertexLM || lightMode == Vexil::kLightModeVertexLMRGBM) &&
        !lightmapped)
        return false;
    // The two lightmapped modes exclude each other by encoding, so an object never draws both its
    // plain and its RGBM pass.
    if (lightMode == Vexil::kLightModeVertexLM && rgbm)
        return false;
    if (lightMode == Vexil::kLightModeVertexLMRGBM && !rgbm)
        return false;
    return true;
}

// Draw order for opaque items. Layer, order and queue come first because they are visible ordering
// rules; the state keys follow, so that records sharing state become neighbours and can batch, and
// the sort key decides only among those.
bool VertexLitOpaqueLess(const std::vector<RenderQueueItem>& items, const ForwardPassRecord& ra,
                         const ForwardPassRecord& rb)
{
    const RenderQueueItem& a = items[ra.itemIndex];
    const RenderQueueItem& b = items[rb.itemIndex];
    if (Layer(a.sorting) != Layer(b.sorting))
        return Layer(a.sorting) < Layer(b.sorting);
    if (Order(a.sorting) != Order(b.sorting))
        return Order(a.sorting) < Order(b.sorting);
    if (a.queue != b.queue)
        return a.queue < b.queue;
    if (ra.first != rb.first)
        return ra.first;
    // The unsigned cast turns -1 into 65535, which places objects with that index after the
    // lightmapped ones.
    if (uint16_t(a.lightmapIndex) != uint16_t(b.lightmapIndex))
        return uint16_t(a.lightmapIndex) < uint16_t(b.lightmapIndex);
    if (a.staticBatchIndex != b.staticBatchIndex)
        return a.staticBatchIndex < b.staticBatchIndex;
    // The material index counts only for items outside a static batch; within one it is ignored,
    // so it cannot separate the batch's members.
    if (a.staticBatchIndex == 0 && uint16_t(a.materialIndex) != uint16_t(b.materialIndex))
        return uint16_t(a.materialIndex) < uint16_t(b.materialIndex);
    if (a.material != b.material)
        return IDOf(a.material) < IDOf(b.material);
    if (ra.passIndex != rb.passIndex)
        return ra.passIndex < rb.passIndex;
    if (a.sortKey != b.sortKey)
        return a.sortKey > b.sortKey;
    if (uint16_t(a.distanceSortingOrder) != uint16_t(b.distanceSortingOrder))
        return uint16_t(a.distanceSortingOrder) > uint16_t(b.distanceSortingOrder);
    // The item index settles the remaining ties. Two passes of one item already differ in
    // passIndex, so no two records compare equal and std::sort, which is not stable, still gives a
    // repeatable order.
    return ra.itemIndex < rb.itemIndex;
}

// Draw order for transparent items. Blending depends on what is already drawn, so the sort key and
// distance order rank ahead of all the state keys, and both run in the opposite direction to the
// opaque order. Batching gains only where those two are equal.
bool VertexLitTransparentLess(const std::vector<RenderQueueItem>& items, const ForwardPassRecord& ra,
                              const ForwardPassRecord& rb)
{
    const RenderQueueItem& a = items[ra.itemIndex];
    const RenderQueueItem& b = items[rb.itemIndex];
    if (Layer(a.sorting) != Layer(b.sorting))
        return Layer(a.sorting) < Layer(b.sorting);
    if (Order(a.sorting) != Order(b.sorting))
        return Order(a.sorting) < Order(b.sorting);
    if (a.queue != b.queue)
        return a.queue < b.queue;
    if (a.sortKey != b.sortKey)
        return a.sortKey < b.sortKey;
    if (uint16_t(a.distanceSortingOrder) != uint16_t(b.distanceSortingOrder))
        return uint16_t(a.distanceSortingOrder) < uint16_t(b.distanceSortingOrder);
    // Items that tie on the keys above draw all their first passes before any later pass.
    if (ra.first != rb.first)
        return ra.first;
    if (uint16_t(a.lightmapIndex) != uint16_t(b.lightmapIndex))
        return uint16_t(a.lightmapIndex) < uint16_t(b.lightmapIndex);
    if (a.staticBatchIndex != b.staticBatchIndex)
        return a.staticBatchIndex < b.staticBatchIndex;
    if (a.staticBatchIndex == 0 && uint16_t(a.materialIndex) != uint16_t(b.materialIndex))
        return uint16_t(a.materialIndex) < uint16_t(b.materialIndex);
    if (a.material != b.material)
        return IDOf(a.material) < IDOf(b.material);
    if (ra.passIndex == rb.passIndex)
        return ra.itemIndex < rb.itemIndex;
    return ra.passIndex < rb.passIndex;
}

// Appends the object's most important lights to the shared buffer and returns how many. The caller
// must note the buffer's size beforehand, as that is where this slice starts. The stored pointers
// refer into set.lights, which must not change until drawing ends.
int BuildVertexLitObjectLights(std::vector<const VisibleLight*>& buffer, const int32_t* indices, int count,
                               const VisibleLightSet& set, const VisibleNode& node)
{
    std::vector<std::pair<int32_t, float>> sorted;
    SortLightsByImportance(indices, count, set, node.worldAABB.m_Center, sorted);
    // With maxLights 4 and six sorted lights, four are kept; with maxLights 16 and ten lights,
    // eight. A negative capability counts as 0.
    const int n = std::min({8, std::max(gGraphicsCaps.maxLights, 0), int(sorted.size())});
    for (int i = 0; i < n; ++i)
        buffer.push_back(&set.lights[size_t(sorted[size_t(i)].first)]);
    return n;
}

// Works in three phases: gather an object record, lights and pass records for the items, sort the
// pass records, then draw them. The items must keep their positions throughout, since the pass
// records refer to them by index.
void RunVertexLitRenderLoop(RenderPathLoop& loop, std::vector<RenderQueueItem>& items, bool opaque,
                            const VisibleLightSet& lights, bool linear, bool clearTarget)
{
    Camera& camera = loop.GetCamera();
    const CameraCullingOutput& output = *loop.GetCullingOutput();
    const QualitySettings* quality = GetQualitySettingsPointer();
    const int enabledOptions = quality != nullptr && quality->GetCurrentLevel().softVegetation ? 1 : 0;
    // No device here decodes RGBM lightmaps.
    const bool rgbm = false;
    const LightmapSettings* lightmapSettings = GetLightmapSettings();

    std::vector<ObjectRecord> objects;
    std::vector<const VisibleLight*> lightBuffer;
    std::vector<ForwardPassRecord> passes;
    objects.reserve(items.size());
    passes.reserve(items.size());
    lightBuffer.reserve(items.size() * 4);
    const VisibleNode* firstNode = output.visibleNodes.data();
    const bool hasLightLists = !output.lightOffsets.empty();
    for (size_t i = 0; i < items.size(); ++i)
    {
        const RenderQueueItem& item = items[i];
        // Pushed before any of the skips below, so that objects[i] always belongs to items[i].
        objects.push_back({item.node->invScale, item.node->lodFade, 0, 0, -1});
        const bool lightmapped = IsLightmapped(lightmapSettings, item.lightmapIndex);
        Vexil::ParsedShader* parsed = item.shader != nullptr ? item.shader->GetParsedShader() : nullptr;
        if (parsed == nullptr || parsed->GetSubShaderCount() == 0)
            continue;
        // A subshader index of -1 leaves the choice to the shader, which keeps one subshader for
        // lightmapped objects and one for the others. Either can be negative, which the range
        // check below turns into a skipped item.
        const int subshader = item.subshaderIndex != -1 ? item.subshaderIndex
                              : lightmapped             ? parsed->renderPathSubShader[1]
                                                        : parsed->renderPathSubShader[0];
        if (subshader < 0 || subshader >= parsed->GetSubShaderCount())
            continue;
        const int32_t* indices = nullptr;
        int count = 0;
        if (hasLightLists)
        {
            // The node's position in visibleNodes selects its light list, so item.node must point
            // into that array. The offsets hold one more entry than there are nodes: with offsets
            // 0, 3, 5, node 1 has two lights starting at index 3.
            const size_t nodeIndex = size_t(item.node - firstNode);
            indices = output.lightIndices.data() + output.lightOffsets[nodeIndex];
            count = output.lightOffsets[nodeIndex + 1] - output.lightOffsets[nodeIndex];
        }
        objects[i].firstLight = uint32_t(lightBuffer.size());
        objects[i].lightCount = BuildVertexLitObjectLights(lightBuffer, indices, count, lights, *item.node);
        objects[i].subshader = subshader;

        Vexil::SubShader& sub = parsed->GetSubShader(subshader);
        const int passCount = sub.GetTotalPassCount();
        int accepted = 0;
        // Counting stops at two, because the records only need to know whether the object draws
        // more than one pass.
        for (int j = 0; j < passCount && accepted < 2; ++j)
        {
            Vexil::Pass* pass = sub.GetPass(j);
            if (SelectVertexLitPass(enabledOptions, int(pass->lightModeInfo & 0xFFFFu), PassLightMode(pass),
                                    lightmapped, rgbm))
                ++accepted;
        }
        bool first = true;
        for (int j = 0; j < passCount; ++j)
        {
            Vexil::Pass* pass = sub.GetPass(j);
            const int mode = PassLightMode(pass);
            if (!SelectVertexLitPass(enabledOptions, int(pass->lightModeInfo & 0xFFFFu), mode, lightmapped,
                                     rgbm))
                continue;
            // Pass index and light mode are each stored in one byte. The flag marks the object's
            // first accepted pass, which need not be pass 0.
            passes.push_back({uint32_t(i), uint8_t(j), uint8_t(mode), first, accepted > 1});
            first = false;
        }
    }
    if (opaque)
        std::sort(passes.begin(), passes.end(),
                  [&](const ForwardPassRecord& a, const ForwardPassRecord& b)
                  { return VertexLitOpaqueLess(items, a, b); });
    else
        std::sort(passes.begin(), passes.end(),
                  [&](const ForwardPassRecord& a, const ForwardPassRecord& b)
                  { return VertexLitTransparentLess(items, a, b); });

    // ---- drawing ----
    GfxDevice& device = GetGfxDevice();
    // The map iterates in ascending queue order and the walk only moves forward, so a renderable
    // is drawn at most once per call.
    const std::multimap<int32_t, Renderable*>& renderables = GetCameraRegistry().GetRenderables();
    auto walk = renderables.begin();
    int lastQueue = loop.GetRenderableQueueFirst();
    device.SetViewMatrix(loop.GetViewMatrix().GetPtr());
    device.SetSRGBWrite(linear && camera.GetCurrentTargetTexture() == nullptr);
    if (clearTarget)
        camera.Clear(false);
    const RenderSettings* renderSettings = GetRenderSettings();
    DynamicBatchCollector batch;
    DrawState previous;
    int batchCount = 0;
    const VertexChannelBindings* channels = nullptr;
    Matrix4x4f identity;
    identity.SetIdentity();
    for (const ForwardPassRecord& record : passes)
    {
        const RenderQueueItem& item = items[record.itemIndex];
        const ObjectRecord& object = objects[record.itemIndex];
        BaseRenderer* renderer = item.node->renderer;
        // lastQueue is the highest queue reached so far. Sorting layers rank above queues, so a
        // later item can have a lower queue; it then triggers nothing. The flush comes first so
        // that geometry already collected is drawn before the renderables.
        if (item.queue > lastQueue)
        {
            lastQueue = item.queue;
            batch.Flush();
            if (!loop.GetSkipRenderables())
                for (; walk != renderables.end() && walk->first <= item.queue; ++walk)
                    walk->second->RenderRenderable(output);
            batchCount = 0;
        }
        DrawState state;
        state.rendererType = renderer->GetRendererType();
        state.transformType = item.node->transformType;
        state.invScale = object.invScale;
        state.lodFade = object.lodFade;
        state.material = item.material;
        state.shader = item.shader;
        state.subshader = object.subshader;
        state.passIndex = record.passIndex;
        // Taking pointers into the buffer is fine here because nothing is appended once drawing
        // has begun.
        state.lights = lightBuffer.data() + object.firstLight;
        state.lightCount = object.lightCount;
        state.lightmapIndex = uint16_t(item.lightmapIndex);
        if (item.staticBatchIndex == 0)
            std::memcpy(state.lightmapScaleOffset, renderer->GetLightmapTilingOffset(), sizeof(float) * 4);
        state.propertiesHash = renderer->GetCustomPropertiesHash();
        // An object with several passes outside a static batch starts a new batch for each of its
        // records, even when the state is unchanged.
        if ((item.staticBatchIndex == 0 && record.multi) || !Equals(state, previous))
        {
            batch.Flush();
            previous = state;
            batchCount = 0;
        }
        else
            ++batchCount;
        // World matrices are handed to the batch per item, so the device's own is reset to
        // identity; the intermediate branch below changes it.
        device.SetWorldMatrix(identity.GetPtr());
        if (renderSettings != nullptr)
            renderSettings->SetupAmbient();
        SetupLODFade(device, object.lodFade, object.invScale);
        // Built before SetPassOfShader and kept alive until the end of this iteration.
        const CustomPropertiesOnMaterial customProperties(*renderer, item.material, item.shader,
                                                          object.subshader);
        // Zero means this record opened a new state. Later records of the run reuse the lights,
        // lightmaps and channels set here.
        if (batchCount == 0)
        {
            SetupLightmaps(lightmapSettings, state.lightmapIndex, state.lightmapScaleOffset, true);
            SetupFixedFunctionLights(object.lightCount, state.lights);
            channels = item.material->SetPassOfShader(item.shader, record.passIndex, object.subshader);
        }
        // The null result is kept for the run, so records with the same state are skipped too.
        if (channels == nullptr)
            continue;
        // Intermediate renderers are drawn at once and bypass the batch. What is pending is
        // flushed first to keep the sorted order.
        if (renderer->GetRendererType() == kRendererIntermediate)
        {
            batch.Flush();
            device.SetWorldMatrixAndType(item.node->worldMatrix.GetPtr(), item.node->transformType);
            renderer->Render(item.subsetIndex, *channels);
            // The next record sets up again.
            previous = DrawState();
        }
        else
            batch.Add(static_cast<Renderer*>(renderer), item.subsetIndex, channels, item.node->worldMatrix,
                      item.node->transformType);
    }
    // The last batch has no following state change to flush it, and it must be drawn before sRGB
    // writing is switched off.
    batch.Flush();
    device.SetSRGBWrite(false);
    device.SetViewMatrix(loop.GetViewMatrix().GetPtr());
    if (!loop.GetSkipRenderables())
    {
        // Entries still ahead of the walk but below this loop's first queue are stepped over
        // undrawn; the rest are drawn up to the end queue, which is excluded.
        for (; walk != renderables.end() && walk->first < loop.GetRenderableQueueFirst(); ++walk)
        {
        }
        for (; walk != renderables.end() && walk->first < loop.GetRenderableQueueEnd(); ++walk)
            walk->second->RenderRenderable(output);
    }
}
