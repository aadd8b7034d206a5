#include "Runtime/Rendering/Culling.h"
#include "Runtime/Rendering/Shadows.h"

#include "Runtime/Core/ITerrainManager.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderKeywords.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/SceneSettings.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <cmath>
#include <cstring>

namespace
{
const float kDegToRad = 3.14159265358979f / 180.0f;

Plane NormalizedPlane(float a, float b, float c, float d)
{
    const float length = std::sqrt(a * a + b * b + c * c);
    const float inverse = length > 0.0f ? 1.0f / length : 0.0f;
    return Plane(a * inverse, b * inverse, c * inverse, d * inverse);
}

void CalculateLODFactors(const CullingParameters& parameters, float lodBias, float& factor)
{
    const float x = parameters.orthographic ? parameters.orthographicSize
                                            : std::tan(parameters.fieldOfView * 0.5f * kDegToRad);
    factor = 2.0f * x / lodBias;
}
} // namespace

LODGroupManager& GetLODGroupManager()
{
    static LODGroupManager manager;
    return manager;
}

void LODGroupManager::CalculateLODMasks(const CullingParameters& parameters, uint8_t* masks,
                                        float* fades) const
{
    if (m_Groups.empty())
        return;
    float factor = 0.0f;
    CalculateLODFactors(parameters, m_LODBias, factor);
    masks[0] = 0;
    fades[0] = 0.0f;
    for (size_t i = 1; i < m_Groups.size(); ++i)
    {
        const LODGroupRecord& group = m_Groups[i];
        uint8_t mask = 0;
        float fade = 0.0f;
        if (group.forcedLODMask != 0)
        {
            mask = uint8_t(group.forcedLODMask);
            fade = 1.0f;
        }
        else
        {
            // Perspective compares the squared screen-scaled distance with
            // squared thresholds; orthographic the size factor itself.
            const float h = parameters.orthographic
                                ? factor
                                : factor * factor * SqrMagnitude(group.referencePoint - parameters.position);
            const float d = parameters.orthographic ? h : std::sqrt(h);
            if (!parameters.orthographic && h > group.maxDistanceSqr)
            {
                masks[i] = 0;
                fades[i] = 0.0f;
                continue;
            }
            uint32_t bit = 1u << m_MaximumLODLevel;
            for (int level = m_MaximumLODLevel; level < group.lodCount && level < 8; ++level, bit <<= 1)
            {
                const float t = group.thresholds[level];
                const bool inside = parameters.orthographic ? d < t : h < t * t;
                if (!inside)
                    continue;
                if (group.fadeLength != 0.0f && group.fadeLength > t - d)
                {
                    mask = uint8_t(bit | (bit << 1));
                    fade = (t - d) / group.fadeLength;
                }
                else
                {
                    mask = uint8_t(bit);
                    fade = 1.0f;
                }
                break;
            }
        }
        masks[i] = mask;
        fades[i] = fade;
    }
}

void ExtractProjectionPlanes(const Matrix4x4f& m, Plane out[6])
{
    // Row r of the matrix: (m(r,0), m(r,1), m(r,2), m(r,3)).
    auto row = [&](int r, int c) { return m.Get(r, c); };
    for (int i = 0; i < 3; ++i)
    {
        out[2 * i] = NormalizedPlane(row(3, 0) + row(i, 0), row(3, 1) + row(i, 1), row(3, 2) + row(i, 2),
                                     row(3, 3) + row(i, 3));
        out[2 * i + 1] = NormalizedPlane(row(3, 0) - row(i, 0), row(3, 1) - row(i, 1), row(3, 2) - row(i, 2),
                                         row(3, 3) - row(i, 3));
    }
}

void CalculateCullingParameters(Camera& camera, CullingParameters& parameters)
{
    const Matrix4x4f& worldToClip = camera.GetWorldToClipMatrix();
    Plane planes[6];
    ExtractProjectionPlanes(worldToClip, planes);
    const float nearClip = camera.GetNear();
    const float farClip = camera.GetFar();
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    // The camera-to-world third column points backwards (cameras look down
    // their -z axis).
    Vector3f back = cameraToWorld.GetAxisZ();
    const float backLength = Magnitude(back);
    back = backLength > 0.00001f ? back / backLength : Vector3f(0, 0, 0);
    const Vector3f position = cameraToWorld.GetPosition();
    float base;
    if (camera.IsProjectionImplicit())
    {
        planes[4] = Plane(-back, Dot(position, back) - nearClip);
        planes[5] = Plane(back, -Dot(position, back) + farClip);
        base = -Dot(position, back);
    }
    else
        base = planes[5].distance - farClip;
    parameters.position = position;
    parameters.fieldOfView = camera.GetFov();
    parameters.orthographicSize = camera.GetOrthographicSize();
    parameters.pixelHeight = int32_t(camera.GetScreenViewportRect(true).height);
    for (int i = 0; i < 6; ++i)
        parameters.planes[i] = planes[i];
    parameters.planeCount = 6;
    parameters.orthographic = camera.GetOrthographic();
    parameters.cullingMask = camera.GetCullingMask();
    parameters.worldToClip = worldToClip;
    parameters.referencePosition = position;
    parameters.nearClip = nearClip;
    parameters.farClip = farClip;
    parameters.projectionNear = nearClip;
    parameters.viewDirection = -back;
    const float* distances = camera.GetLayerCullDistances();
    if (camera.GetLayerCullSpherical())
    {
        for (int i = 0; i < 32; ++i)
            parameters.layerCullDistances[i] = distances[i];
        parameters.layerCullMode = kLayerCullSpherical;
    }
    else
    {
        for (int i = 0; i < 32; ++i)
            parameters.layerCullDistances[i] = base + (distances[i] != 0.0f ? distances[i] : farClip);
        parameters.layerCullMode = kLayerCullPlanar;
    }
}

void NotifySceneNodesVisible(const std::vector<int32_t> lists[kCullingNodeGroupCount])
{
    RendererScene& scene = GetRendererScene();
    if (scene.GetStaticObjectCount() == 0)
    {
        scene.NotifyVisible(lists[kDynamicSceneNodes].data(), int(lists[kDynamicSceneNodes].size()));
        return;
    }
    std::vector<int> handles(lists[kStaticSceneNodes].begin(), lists[kStaticSceneNodes].end());
    for (const int32_t index : lists[kDynamicSceneNodes])
        handles.push_back(scene.GetStaticObjectCount() + index);
    scene.NotifyVisible(handles.data(), int(handles.size()));
}

bool IsNodeVisible(const SceneNode& node, const CullingParameters& parameters)
{
    if (node.renderer == nullptr || node.pendingRemoval)
        return false;
    if ((parameters.cullingMask & (1u << (node.layer & 31))) == 0)
        return false;
    if (node.lodMask != 0)
    {
        const uint8_t groupMask =
            int64_t(node.lodGroupIndex) < parameters.lodCount ? parameters.lodMasks[node.lodGroupIndex] : 0;
        if ((groupMask & node.lodMask) == 0)
            return false;
    }
    const float distance = parameters.layerCullDistances[node.layer & 31];
    if (parameters.layerCullMode == kLayerCullSpherical)
        return distance == 0.0f ||
               SqrMagnitude(node.worldAABB.m_Center - parameters.referencePosition) <= distance * distance;
    if (parameters.layerCullMode != kLayerCullPlanar)
        return true;
    const Plane layerPlane(parameters.planes[5].normal, distance);
    return IntersectAABBPlanes(node.worldAABB, &layerPlane, 1);
}

namespace
{
// Four plane lanes at once: each lane does the multiplies and adds of
// AABBBehindPlane in its order (no fused multiply-add), so a lane's answer
// is the scalar test's to the bit.
typedef float PlaneLanes __attribute__((vector_size(16)));
typedef int32_t PlaneMask __attribute__((vector_size(16)));

// The frustum of one camera in the form the node loop reads: planes 0-3 in
// one set of lanes, 4 and 5 in the other beside two lanes that never cull
// (normal 0, distance 0: the sum is 0, or NaN for an infinite box, and
// neither is below 0). Plane 5's distance is per layer: the far plane
// clipped to the layer's cull distance.
struct FrustumTable
{
    PlaneLanes nx[2], ny[2], nz[2], ax[2], ay[2], az[2];
    PlaneLanes d0;
    PlaneLanes d1[32];
    uint32_t cullingMask;
};

void MakeFrustumTable(const CullingParameters& parameters, FrustumTable& t)
{
    float nx[8] = {}, ny[8] = {}, nz[8] = {}, d[8] = {};
    for (int i = 0; i < 6; ++i)
    {
        const Plane& plane = parameters.planes[i];
        nx[i] = plane.normal.x;
        ny[i] = plane.normal.y;
        nz[i] = plane.normal.z;
        d[i] = plane.distance;
    }
    for (int g = 0; g < 2; ++g)
        for (int k = 0; k < 4; ++k)
        {
            t.nx[g][k] = nx[4 * g + k];
            t.ny[g][k] = ny[4 * g + k];
            t.nz[g][k] = nz[4 * g + k];
            t.ax[g][k] = std::fabs(nx[4 * g + k]);
            t.ay[g][k] = std::fabs(ny[4 * g + k]);
            t.az[g][k] = std::fabs(nz[4 * g + k]);
        }
    for (int k = 0; k < 4; ++k)
        t.d0[k] = d[k];
    // A layer's plane has the far plane's normal: behind either plane is
    // behind the nearer one, as the sum grows with the distance. A NaN
    // distance never culls, so the other plane alone decides.
    const float farDistance = d[5];
    for (int layer = 0; layer < 32; ++layer)
    {
        const float layerDistance = parameters.layerCullDistances[layer];
        float distance;
        if (std::isnan(layerDistance))
            distance = farDistance;
        else if (std::isnan(farDistance))
            distance = layerDistance;
        else
            distance = layerDistance < farDistance ? layerDistance : farDistance;
        t.d1[layer] = PlaneLanes{d[4], distance, 0.0f, 0.0f};
    }
    t.cullingMask = parameters.cullingMask;
}

inline bool BehindAnyPlane(const FrustumTable& t, const AABB& box, int layer)
{
    const PlaneLanes cx = {box.m_Center.x, box.m_Center.x, box.m_Center.x, box.m_Center.x};
    const PlaneLanes cy = {box.m_Center.y, box.m_Center.y, box.m_Center.y, box.m_Center.y};
    const PlaneLanes cz = {box.m_Center.z, box.m_Center.z, box.m_Center.z, box.m_Center.z};
    const PlaneLanes ex = {box.m_Extent.x, box.m_Extent.x, box.m_Extent.x, box.m_Extent.x};
    const PlaneLanes ey = {box.m_Extent.y, box.m_Extent.y, box.m_Extent.y, box.m_Extent.y};
    const PlaneLanes ez = {box.m_Extent.z, box.m_Extent.z, box.m_Extent.z, box.m_Extent.z};
    const PlaneLanes zero = {0.0f, 0.0f, 0.0f, 0.0f};
    const PlaneLanes s0 =
        (t.nx[0] * cx + t.ny[0] * cy + t.nz[0] * cz) + t.d0 + (t.ax[0] * ex + t.ay[0] * ey + t.az[0] * ez);
    const PlaneLanes s1 = (t.nx[1] * cx + t.ny[1] * cy + t.nz[1] * cz) + t.d1[layer] +
                          (t.ax[1] * ex + t.ay[1] * ey + t.az[1] * ez);
    const PlaneMask behind = (s0 < zero) | (s1 < zero);
    // Any lane set: the two halves of the mask or'ed as 64-bit words.
    uint64_t halves[2];
    std::memcpy(halves, &behind, sizeof(halves));
    return (halves[0] | halves[1]) != 0;
}

// The camera's own frustum with planar layer distances: one pass over the
// nodes, six plane tests each, the layer's plane folded into the far one.
void CullNodesInFrustum(const FrustumTable& t, const CullingParameters& parameters, const SceneNode* nodes,
                        int count, std::vector<int32_t>& visible)
{
    const uint8_t* lodMasks = parameters.lodMasks;
    const int64_t lodCount = parameters.lodCount;
    const uint32_t cullingMask = t.cullingMask;
    // Written through a raw pointer into room for every node, then trimmed.
    visible.resize(size_t(count));
    int32_t* const first = visible.data();
    int32_t* out = first;
    for (int i = 0; i < count; ++i)
    {
        const SceneNode& node = nodes[i];
        if (node.renderer == nullptr || node.pendingRemoval)
            continue;
        const int layer = node.layer & 31;
        if ((cullingMask & (1u << layer)) == 0)
            continue;
        if (node.lodMask != 0)
        {
            const uint8_t groupMask =
                int64_t(node.lodGroupIndex) < lodCount ? lodMasks[node.lodGroupIndex] : 0;
            if ((groupMask & node.lodMask) == 0)
                continue;
        }
        if (!BehindAnyPlane(t, node.worldAABB, layer))
            *out++ = i;
    }
    visible.resize(size_t(out - first));
}
} // namespace

void CullSceneNodes(const CullingParameters& parameters, CameraCullingOutput& output)
{
    const bool frustumTable = parameters.planeCount == 6 && parameters.layerCullMode == kLayerCullPlanar;
    FrustumTable table;
    if (frustumTable)
        MakeFrustumTable(parameters, table);
    for (int g = 0; g < kCullingNodeGroupCount; ++g)
    {
        const CullingNodeGroupInput& group = parameters.groups[g];
        std::vector<int32_t>& visible = output.visible[g];
        visible.clear();
        visible.reserve(size_t(group.count));
        if (frustumTable)
        {
            CullNodesInFrustum(table, parameters, group.nodes, group.count, visible);
            continue;
        }
        for (int i = 0; i < group.count; ++i)
        {
            const SceneNode& node = group.nodes[i];
            if (IsNodeVisible(node, parameters) &&
                IntersectAABBPlanes(node.worldAABB, parameters.planes, parameters.planeCount))
                visible.push_back(i);
        }
    }
}

// Renderers lie apart in memory: what the pass over the visible nodes reads
// of a renderer is asked for this many nodes ahead.
constexpr size_t kRendererAhead = 8;

void FillVisibleNodes(CameraCullingOutput& output)
{
    VisibleNode* const nodes = output.visibleNodes.data();
    const size_t nodeCount = output.visibleNodes.size();
    for (size_t i = 0; i < nodeCount && i < kRendererAhead; ++i)
        nodes[i].renderer->PrefetchRendererFields();
    for (size_t i = 0; i < nodeCount; ++i)
    {
        if (i + kRendererAhead < nodeCount)
            nodes[i + kRendererAhead].renderer->PrefetchRendererFields();
        static_cast<TransformInfo&>(nodes[i]) = nodes[i].renderer->GetTransformInfo();
    }
}

void CullLights(const CullingParameters& parameters, CameraCullingOutput& output)
{
    CullLightsForCamera(parameters, output.visibleLights,
                        output.hasShadowCullData ? &output.shadowCullData : nullptr);
    output.lightIndices.clear();
    output.lightOffsets.clear();
    if (!parameters.needsPerObjectLights)
    {
        FillVisibleNodes(output);
        return;
    }
    const VisibleLightSet& lights = output.visibleLights;
    bool directionalOnly = true;
    for (int group = 1; group < VisibleLightSet::kGroupCount; ++group)
        directionalOnly = directionalOnly && lights.counts[group] == 0;
    const RendererScene& scene = GetRendererScene();
    const SceneNode* const sceneNodes = scene.GetNodes();
    const int sceneNodeCount = scene.GetNodeCount();
    VisibleNode* const nodes = output.visibleNodes.data();
    const size_t nodeCount = output.visibleNodes.size();
    output.lightOffsets.resize(nodeCount + 1);
    int32_t* const offsets = output.lightOffsets.data();
    // The layer a renderer is lit in: its scene node's when the node is
    // still its own.
    auto layerOf = [&](const VisibleNode& node)
    {
        const int32_t handle = node.sceneHandle;
        return handle >= 0 && handle < sceneNodeCount && sceneNodes[handle].renderer == node.renderer
                   ? sceneNodes[handle].layer
                   : node.renderer->GetLayerForScene();
    };
    if (directionalOnly)
    {
        // With directional lights only, a list depends on nothing but the
        // renderer's layer and whether it is lightmapped: runs of renderers
        // alike copy the list made for the first of them. A list holds each
        // light once at most, so the lists fit in nodes times lights and
        // are written straight into the output.
        output.lightIndices.resize(nodeCount * lights.lights.size());
        int32_t* const indices = output.lightIndices.data();
        thread_local std::vector<int32_t> list;
        list.clear();
        uint32_t lastLayerMask = 0;
        bool lastLightmapped = false;
        bool haveLast = false;
        size_t used = 0;
        // The list's lights, read where it was last made.
        const int32_t* listLights = nullptr;
        size_t listCount = 0;
        for (size_t i = 0; i < nodeCount && i < kRendererAhead; ++i)
            nodes[i].renderer->PrefetchRendererFields();
        for (size_t i = 0; i < nodeCount; ++i)
        {
            if (i + kRendererAhead < nodeCount)
                nodes[i + kRendererAhead].renderer->PrefetchRendererFields();
            offsets[i] = int32_t(used);
            // Each node's transform is refreshed just before its own list
            // is made from it, in the one pass.
            VisibleNode& node = nodes[i];
            BaseRenderer* renderer = node.renderer;
            static_cast<TransformInfo&>(node) = renderer->GetTransformInfo();
            const bool lightmapped = renderer->GetLightmapIndex() < 254;
            const uint32_t layerMask = 1u << (layerOf(node) & 31);
            if (!haveLast || layerMask != lastLayerMask || lightmapped != lastLightmapped)
            {
                list.clear();
                CollectLightsForRenderer(lights, node, renderer->GetRendererType(), layerMask, lightmapped,
                                         false, list);
                lastLayerMask = layerMask;
                lastLightmapped = lightmapped;
                haveLast = true;
                listLights = list.data();
                listCount = list.size();
            }
            for (size_t k = 0; k < listCount; ++k)
                indices[used + k] = listLights[k];
            used += listCount;
        }
        offsets[nodeCount] = int32_t(used);
        output.lightIndices.resize(used);
        return;
    }
    output.lightIndices.reserve(nodeCount * 3);
    for (size_t i = 0; i < nodeCount; ++i)
    {
        offsets[i] = int32_t(output.lightIndices.size());
        VisibleNode& node = nodes[i];
        BaseRenderer* renderer = node.renderer;
        static_cast<TransformInfo&>(node) = renderer->GetTransformInfo();
        const bool lightmapped = renderer->GetLightmapIndex() < 254;
        const uint32_t layerMask = 1u << (layerOf(node) & 31);
        CollectLightsForRenderer(lights, node, renderer->GetRendererType(), layerMask, lightmapped, false,
                                 output.lightIndices);
    }
    offsets[nodeCount] = int32_t(output.lightIndices.size());
}

void SetupLODFade(GfxDevice& device, float fade, float w)
{
    // Not a built-in keyword: its index is kept only while the table that
    // gave it lives, as the next engine's table may give it another. Every
    // drawn object comes here, so the lookup is not made for each.
    static int s_Generation = -1;
    static int s_Keyword = 0;
    if (s_Generation != GetShaderKeywordTableGeneration())
    {
        s_Keyword = GetShaderKeywordIndex("ENABLE_LOD_FADE");
        s_Generation = GetShaderKeywordTableGeneration();
    }
    const int keyword = s_Keyword;
    device.SetLODFadeW(w);
    float* v = device.GetBuiltinParamValues().GetLODFade();
    v[0] = 0.0f;
    v[1] = 0.0f;
    v[2] = fade;
    v[3] = w;
    if (fade == 0.999f)
        g_GlobalShaderKeywords &= ~ShaderKeywordBit(keyword);
    else
        g_GlobalShaderKeywords |= ShaderKeywordBit(keyword);
}

void Camera::CullScene(int requestFlags, Shader* replacementShader, const std::string& replacementTag,
                       CameraCullingOutput& output)
{
    if (m_IsCulling)
    {
        ErrorStringObject("Recursive culling with the same camera is not possible.", GetInstanceID());
        return;
    }
    if (!CanRender())
        return;
    Velmo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr)
    {
        MessageData data;
        go->SendMessage(kOnPreCull, data);
    }
    if (!(requestFlags & kCullEvenIfDisabled))
    {
        go = GetGameObjectPtr();
        if (go == nullptr || !go->IsActiveInHierarchy() || !GetEnabled())
            return;
    }
    m_IsCulling = true;
    // Terrains add their patch renderers to this camera's list first, and
    // hand over their mesh trees as the terrain group.
    output.terrainNodes.clear();
    if (ITerrainManager* terrains = GetITerrainManager(); terrains != nullptr && m_CullingMask != 0)
    {
        CameraRegistry& registry = GetCameraRegistry();
        Camera* previous = registry.GetCurrentCamera();
        registry.SetCurrentCamera(this);
        terrains->CullAllTerrains(m_CullingMask);
        terrains->CollectTreeRenderers(output.terrainNodes);
        registry.SetCurrentCamera(previous);
    }
    BeginSceneOcclusion();
    RendererScene& scene = GetRendererScene();
    scene.RecalculateDirtyBounds();

    // Node groups: the scene's static part (the renderers of the occlusion
    // data in use, in its object order) and the rest; terrain patches are in
    // the camera's own list.
    CullingParameters& parameters = output.parameters;
    const IntermediateRendererList& sceneIntermediate = GetSceneIntermediateRenderers();
    const int staticCount = scene.GetStaticObjectCount();
    parameters.groups[kStaticSceneNodes].nodes = scene.GetStaticSceneNodes();
    parameters.groups[kStaticSceneNodes].count = staticCount;
    parameters.groups[kDynamicSceneNodes].nodes = scene.GetDynamicSceneNodes();
    parameters.groups[kDynamicSceneNodes].count = scene.GetDynamicObjectCount();
    parameters.groups[kSceneIntermediateNodes].nodes = sceneIntermediate.GetNodes();
    parameters.groups[kSceneIntermediateNodes].count = sceneIntermediate.GetCount();
    parameters.groups[kCameraIntermediateNodes].nodes = m_IntermediateRenderers->GetNodes();
    parameters.groups[kCameraIntermediateNodes].count = m_IntermediateRenderers->GetCount();
    parameters.groups[kTerrainNodes].nodes = output.terrainNodes.data();
    parameters.groups[kTerrainNodes].count = int(output.terrainNodes.size());
    CalculateCullingParameters(*this, parameters);
    parameters.collectShadowCasters = (requestFlags & kCullLightsAndCasters) != 0;
    parameters.renderingPath = GetRenderingPath();
    parameters.needsPerObjectLights = true;
    parameters.dualLightmapsOffInForward = true;

    const LODGroupManager& lods = GetLODGroupManager();
    output.lodMasks.assign(lods.GetGroups().size(), 0);
    output.lodFades.assign(lods.GetGroups().size(), 0.0f);
    lods.CalculateLODMasks(parameters, output.lodMasks.data(), output.lodFades.data());
    parameters.lodMasks = output.lodMasks.data();
    parameters.lodCount = int64_t(output.lodMasks.size());

    if (replacementShader != nullptr)
    {
        output.replacementShader = replacementShader;
        output.replacementTag = ShaderTagNameToID(replacementTag.c_str());
        output.replacementTagGiven = !replacementTag.empty();
    }
    else if (Shader* own = m_ReplacementShader.Dereference())
    {
        output.replacementShader = own;
        output.replacementTag = ShaderTagNameToID(m_ReplacementTag.c_str());
        output.replacementTagGiven = !m_ReplacementTag.empty();
    }

    parameters.output = &output;
    parameters.useOcclusionCulling = parameters.useOcclusionForShadows =
        (requestFlags & kCullWithOcclusion) != 0 && scene.GetOcclusionData() != nullptr;
    output.hasOcclusion = false;
    if (parameters.useOcclusionCulling)
        CullSceneOcclusion(parameters, output);
    else
        CullSceneFrustum(parameters, output);
    std::vector<BaseRenderer*> willRender;
    output.visibleNodes.clear();
    size_t visibleCount = 0;
    for (int g = 0; g < kCullingNodeGroupCount; ++g)
        visibleCount += output.visible[g].size();
    // Sized once (the nodes are made without clearing) and written in place.
    output.visibleNodes.resize(visibleCount);
    VisibleNode* out = output.visibleNodes.data();
    const float* const lodFades = output.lodFades.data();
    const size_t lodFadeCount = output.lodFades.size();
    for (int g = 0; g < kCullingNodeGroupCount; ++g)
    {
        const SceneNode* const groupNodes = parameters.groups[g].nodes;
        // Scene handles of the group's nodes start here (-1: not scene nodes).
        const int handleBase = g == kStaticSceneNodes ? 0 : g == kDynamicSceneNodes ? staticCount : -1;
        for (int32_t index : output.visible[g])
        {
            const SceneNode& node = groupNodes[index];
            if (node.needsWillRenderObject)
                willRender.push_back(node.renderer);
            // The transform part is filled once scripts have run (below).
            VisibleNode& visible = *out++;
            visible.renderer = node.renderer;
            const uint32_t group = node.lodGroupIndex;
            visible.lodFade = node.lodMask != 0 && group < lodFadeCount ? lodFades[group] : 1.0f;
            visible.sceneHandle = handleBase >= 0 ? handleBase + index : -1;
        }
    }

    // Visibility notifications and OnWillRenderObject run scripts: the scene
    // refuses changes meanwhile, so the nodes culled stay where they are.
    NotifySceneNodesVisible(output.visible);
    if (!willRender.empty())
    {
        scene.SetPreventAddRemoveRenderer(true);
        for (BaseRenderer* renderer : willRender)
            if (Velmo::Component* component = dynamic_cast<Velmo::Component*>(renderer))
                if (Velmo::GameObject* owner = component->GetGameObjectPtr())
                {
                    MessageData data;
                    owner->SendMessage(kOnWillRenderObject, data);
                }
        scene.SetPreventAddRemoveRenderer(false);
        // A renderer removed by a script meanwhile (possibly destroyed) is
        // not drawn: its node waits for the end of this camera's render.
        const SceneNode* nodes = scene.GetNodes();
        size_t write = 0;
        for (size_t i = 0; i < output.visibleNodes.size(); ++i)
        {
            const int32_t handle = output.visibleNodes[i].sceneHandle;
            if (handle >= 0 && nodes[handle].pendingRemoval)
                continue;
            output.visibleNodes[write++] = output.visibleNodes[i];
        }
        output.visibleNodes.resize(write);
    }

    output.hasShadowCullData = false;
    if (parameters.collectShadowCasters)
    {
        SetupShadowCullData(*this, GetCameraToWorldMatrix().GetPosition(), output.replacementShader,
                            output.replacementTag, output.replacementTagGiven, &output.parameters,
                            output.shadowCullData);
        output.hasShadowCullData = true;
        CullLights(parameters, output);
    }
    else
        FillVisibleNodes(output);
    output.valid = true;
    m_IsCulling = false;
}
