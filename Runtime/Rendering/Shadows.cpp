// Shadow culling, casters and shadow maps (see Shadows.h).
#include "Runtime/Rendering/Shadows.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxCapabilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderKeywords.h"
#include "Runtime/Math/FrustumGeometry.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Meshes/CustomPropertiesOnMaterial.h"
#include "Runtime/Meshes/DynamicBatching.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Culling.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/SceneSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TemporaryRenderTexturePool.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const QualitySetting* CurrentQuality()
{
    const QualitySettings* quality = GetQualitySettingsPointer();
    return quality != nullptr ? &quality->GetCurrentLevel() : nullptr;
}

int ShadowProjection()
{
    const QualitySetting* q = CurrentQuality();
    return q != nullptr ? q->shadowProjection : 1;
}

int BuiltinVectorIndex(const char* name)
{
    int index = -1;
    FindBuiltinVectorParam(name, &index);
    return index;
}

int BuiltinMatrixIndex(const char* name)
{
    int index = -1;
    FindBuiltinMatrixParam(name, &index);
    return index;
}

void SetBuiltinVector(const char* name, float x, float y, float z, float w)
{
    const int index = BuiltinVectorIndex(name);
    if (index >= 0)
        GetGfxDevice().GetBuiltinParamValues().SetVector(index, x, y, z, w);
}

void SetBuiltinMatrix(const char* name, const Matrix4x4f& m)
{
    const int index = BuiltinMatrixIndex(name);
    if (index >= 0)
        GetGfxDevice().GetBuiltinParamValues().SetMatrix(index, m.GetPtr());
}

void SetGlobalVector(const char* name, float x, float y, float z, float w)
{
    if (Vexil::PropertySheet* global = GetGlobalPropertySheet())
        global->SetVectorXYZW(FastPropertyName::FromString(name), x, y, z, w);
}

// Scale-bias from clip space (-1..1) into texture and depth space (0..1).
Matrix4x4f ScaleBias()
{
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = m.Get(1, 1) = m.Get(2, 2) = 0.5f;
    m.Get(0, 3) = m.Get(1, 3) = m.Get(2, 3) = 0.5f;
    return m;
}

Matrix4x4f Inverse(const Matrix4x4f& m)
{
    Matrix4x4f out;
    if (!m.InvertGeneral(out))
        out.SetIdentity();
    return out;
}

uint32_t NextPowerOfTwo(uint32_t v)
{
    if (v <= 1)
        return 1;
    --v;
    for (uint32_t s = 1; s < 32; s <<= 1)
        v |= v >> s;
    return v + 1;
}

// The renderer's transform information, refreshed when dirty.
const TransformInfo& RefreshedTransform(BaseRenderer* renderer)
{
    return renderer->GetTransformInfo();
}

// Planes of a world-to-clip matrix moved into a renderer's local space.
void PlanesToLocal(const Plane* planes, int count, const Matrix4x4f& localToWorld, Plane* out)
{
    const Vector3f t = localToWorld.GetPosition();
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& n = planes[i].normal;
        out[i].normal = Vector3f(Dot(n, localToWorld.GetAxisX()), Dot(n, localToWorld.GetAxisY()),
                                 Dot(n, localToWorld.GetAxisZ()));
        out[i].distance = Dot(n, t) + planes[i].distance;
    }
}

Vector3f LightVector(const Light& light)
{
    return light.GetType() == kLightDirectional ? light.GetWorldDirection() : light.GetWorldPosition();
}

void LightPositionRotation(const Light& light, Vector3f& position, Quaternionf& rotation)
{
    Transform* transform = light.GetGameObject().GetTransform();
    transform->GetPositionAndRotation(position, rotation);
}

// Clears the map white (the farthest depth and distance).
void ClearShadowTarget()
{
    const float white[4] = {1, 1, 1, 1};
    GraphicsHelper::Clear(7, white, 1.0f, 0);
}
} // namespace

// ------------------------------------------------------------------ culling

float CalculateShadowSphereOffset(float fieldOfView)
{
    const float x = 1.0f - fieldOfView / 180.0f;
    if (x < 0.0f)
        return 0.0f;
    if (x > 1.0f)
        return 0.4f;
    return 0.4f * x;
}

bool CalculateShadowSphere(const Camera& camera, float shadowRange, Vector3f& centre, float& radius)
{
    if (ShadowProjection() != 1)
        return false;
    const float factor = CalculateShadowSphereOffset(camera.GetFov());
    Camera& mutableCamera = const_cast<Camera&>(camera);
    const Matrix4x4f cameraToWorld = mutableCamera.GetCameraToWorldMatrix();
    const Vector3f position = cameraToWorld.GetPosition();
    Vector3f forward = -cameraToWorld.GetAxisZ();
    const float length = Magnitude(forward);
    forward = length > 1e-5f ? forward / length : Vector3f(0, 0, 0);
    centre = position + forward * (factor * shadowRange);
    radius = (1.0f - factor) * shadowRange;
    return true;
}

void CalculateShadowFadeParams(const Camera& camera, float shadowRange, float strength, float fade[4],
                               float centreAndType[4])
{
    Camera& mutableCamera = const_cast<Camera&>(camera);
    Vector3f centre = mutableCamera.GetCameraToWorldMatrix().GetPosition();
    float radius = shadowRange;
    const bool sphere = CalculateShadowSphere(camera, shadowRange, centre, radius);
    fade[0] = 1.0f - strength;
    if (radius > 0.0f)
    {
        const float b = radius - 0.2f * shadowRange;
        fade[1] = camera.GetFar() / shadowRange;
        fade[2] = 1.0f / (radius - b);
        fade[3] = -b / (radius - b);
    }
    else
    {
        fade[1] = std::numeric_limits<float>::infinity();
        fade[2] = 0.0f;
        fade[3] = 1.0f;
    }
    centreAndType[0] = centre.x;
    centreAndType[1] = centre.y;
    centreAndType[2] = centre.z;
    centreAndType[3] = sphere ? 1.0f : 0.0f;
}

void SetupShadowCullData(Camera& camera, const Vector3f& position, Shader* replacement, int replacementTag,
                         bool hasReplacementTag, const CullingParameters* parameters, ShadowCullData& out)
{
    out.camera = &camera;
    out.cameraPosition = position;
    out.replacementShader = replacement;
    out.replacementTag = replacementTag;
    out.hasReplacementTag = hasReplacementTag;
    out.cullingParameters = parameters;

    const QualitySettings* quality = GetQualitySettingsPointer();
    const float distance = quality != nullptr ? quality->GetShadowDistance() : 0.0f;
    out.shadowRange = std::min(camera.GetFar(), distance);
    const Matrix4x4f& projection = camera.GetProjectionMatrix();
    out.projectionNear = camera.GetNear();
    out.projectionFar = camera.GetFar();
    if (!camera.IsProjectionImplicit())
    {
        bool offDiagonal = false;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (r != c && projection.Get(r, c) != 0.0f)
                    offDiagonal = true;
        if (!offDiagonal)
        {
            // Near and far of the matrix itself (perspective or orthographic).
            const float a = projection.Get(2, 2), b = projection.Get(2, 3);
            if (projection.Get(3, 2) != 0.0f)
            {
                out.projectionNear = b / (a - 1.0f);
                out.projectionFar = b / (a + 1.0f);
            }
            else if (a != 0.0f)
            {
                out.projectionNear = (b + 1.0f) / a;
                out.projectionFar = (b - 1.0f) / a;
            }
        }
    }
    out.rangeRatio = out.projectionFar != 0.0f ? out.shadowRange / out.projectionFar : 1.0f;
    const Rectf viewport = camera.GetScreenViewportRect();
    out.viewportWidth = viewport.width;
    out.viewportHeight = viewport.height;

    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    Vector3f forward = -cameraToWorld.GetAxisZ();
    const float length = Magnitude(forward);
    forward = length > 1e-5f ? forward / length : Vector3f(0, 0, 0);
    out.viewDirection = forward;

    out.cameraWorldToClip = camera.GetWorldToClipMatrix();
    out.cullingViewProjection = out.cameraWorldToClip;
    Vector3f corners[8];
    GetFrustumCornersFromInverseMatrix(Inverse(out.cameraWorldToClip), corners);
    bool plain = true;
    const float ratio = out.projectionNear != 0.0f ? out.projectionFar / out.projectionNear : 0.0f;
    for (int i = 0; i < 4 && !camera.GetOrthographic(); ++i)
    {
        const Vector3f& n = corners[i];
        const Vector3f& f = corners[i + 4];
        const Vector3f e = position + (n - position) * ratio - f;
        if (SqrMagnitude(e) > 0.01f * SqrMagnitude(f - n))
            plain = false;
    }
    if (!plain)
    {
        Matrix4x4f standard;
        if (camera.GetOrthographic())
        {
            const float h = camera.GetOrthographicSize(), w = h * camera.GetAspect();
            standard.SetOrtho(-w, w, -h, h, camera.GetNear(), camera.GetFar());
        }
        else
            standard.SetPerspective(camera.GetFov(), camera.GetAspect(), camera.GetNear(), camera.GetFar());
        out.cullingViewProjection = standard * camera.GetWorldToCameraMatrix();
    }
    out.clipToWorld = Inverse(out.cullingViewProjection);

    ExtractProjectionPlanes(out.cullingViewProjection, out.shadowPlanes);
    out.eyeDepth = Dot(forward, position);
    out.shadowPlanes[4] = Plane(forward, -Dot(forward, position) - camera.GetNear());
    out.shadowPlanes[5] = Plane(-forward, out.eyeDepth + out.shadowRange);
    for (int i = 0; i < 6; ++i)
        out.cameraPlanes[i] = out.shadowPlanes[i];
    out.cameraPlanes[5].distance = out.eyeDepth + camera.GetFar();

    out.shadowSphereCenter = Vector3f(0, 0, 0);
    float radius = 1e15f;
    out.useShadowSphere = CalculateShadowSphere(camera, out.shadowRange, out.shadowSphereCenter, radius);
    out.shadowSphereRadius = radius;
    out.shadowSphereRadiusSqr = radius * radius;

    const float* distances = camera.GetLayerCullDistances();
    for (int i = 0; i < 32; ++i)
        out.layerCullDistances[i] = distances[i];
    out.layerCullSpherical = camera.GetLayerCullSpherical();
}

bool IsReceiverInShadowRange(const ShadowCullData& data, const AABB& box)
{
    if (!data.useShadowSphere)
        return IntersectAABBPlanes(box, &data.shadowPlanes[5], 1);
    if (SqrMagnitude(box.m_Center - data.shadowSphereCenter) < data.shadowSphereRadiusSqr)
        return true;
    return IntersectAABBSphere(box, data.shadowSphereCenter, data.shadowSphereRadius);
}

int CalculateShadowCasterPlanes(const Plane planes[6], const Matrix4x4f& clipToWorld,
                                const Vector3f& cameraPosition, int lightType, const Vector3f& lightVector,
                                Plane out[10], const bool* skip, float nearFraction, float farFraction)
{
    bool facesAway[6], usable[6];
    int count = 0;
    const bool directional = lightType == kLightDirectional;
    for (int i = 0; i < 6; ++i)
    {
        Plane plane = planes[i];
        bool candidate;
        if (directional)
        {
            const float d = Dot(plane.normal, lightVector);
            facesAway[i] = d < 0.0f;
            usable[i] = true;
            candidate = d < 0.0f;
        }
        else
        {
            const float s = Dot(plane.normal, lightVector) + plane.distance;
            if (s <= -0.01f)
            {
                candidate = false;
                facesAway[i] = false;
                usable[i] = false;
            }
            else
            {
                candidate = true;
                facesAway[i] = true;
                usable[i] = s >= 0.01f;
                if (s < 0.0f)
                    plane.distance -= s;
            }
        }
        if (candidate && !(skip != nullptr && skip[i]))
        {
            if (count >= 10)
                return count;
            out[count++] = plane;
        }
    }

    static const Vector3f kAxes[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    static const int kCycle[4] = {0, 2, 1, 3};
    auto placeCorner = [&](const Vector3f& clip) -> Vector3f
    {
        const Vector3f p = clipToWorld.MultiplyPoint3(clip);
        // MultiplyPoint3 has no divide: project through w.
        const float w = clipToWorld.Get(3, 0) * clip.x + clipToWorld.Get(3, 1) * clip.y +
                        clipToWorld.Get(3, 2) * clip.z + clipToWorld.Get(3, 3);
        const Vector3f world = std::fabs(w) > 1e-7f ? p / w : Vector3f(0, 0, 0);
        const float fraction = clip.z < 0.0f ? nearFraction : farFraction;
        return cameraPosition + (world - cameraPosition) * fraction;
    };
    // A point inside the volume: every edge plane keeps it in front. (The
    // first plane's normal cannot orient a plane through an edge of the near
    // or far plane: it may lie in that plane.)
    Vector3f inside(0, 0, 0);
    for (int i = 0; i < 8; ++i)
        inside =
            inside + placeCorner(Vector3f(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f));
    inside = inside * 0.125f;
    auto addEdge = [&](int a, int b, int c)
    {
        if (count >= 10)
            return;
        const Vector3f start = placeCorner(kAxes[a] + kAxes[b] - kAxes[c]);
        const Vector3f end = placeCorner(kAxes[a] + kAxes[b] + kAxes[c]);
        const Vector3f edge = end - start;
        Vector3f normal = directional ? Cross(edge, lightVector) : Cross(edge, lightVector - start);
        const float length = Magnitude(normal);
        if (directional && length < 0.001f)
            return;
        if (length <= 0.0f)
            return;
        normal = normal / length;
        if (Dot(normal, inside - start) < 0.0f)
            normal = -normal;
        out[count++] = Plane(normal, -Dot(normal, start));
    };
    for (int k = 0; k < 4; ++k)
    {
        const int a = kCycle[k], b = kCycle[(k + 1) % 4];
        if ((skip == nullptr || !skip[a]) && facesAway[a] != facesAway[b] && usable[a] && usable[b])
            addEdge(a, b, 5);
    }
    for (int a = 4; a < 6; ++a)
    {
        if (skip != nullptr && skip[a])
            continue;
        for (int k = 0; k < 4; ++k)
        {
            const int b = kCycle[k];
            if (facesAway[a] != facesAway[b] && usable[a] && usable[b])
                addEdge(a, b, kCycle[(k + 1) % 4]);
        }
    }
    return count;
}

bool IsShadowCasterNode(const ShadowCasterContext& context, const SceneNode& node, const AABB& bounds)
{
    BaseRenderer* renderer = node.renderer;
    if (renderer == nullptr || !renderer->GetCastShadows())
        return false;
    if (context.excludeLightmapped && renderer->GetLightmapIndex() != 255)
        return false;
    const int layer = node.layer & 31;
    if ((context.cullingMask & (1u << layer)) == 0)
        return false;
    const ShadowCullData& data = *context.data;
    const float c = data.layerCullDistances[layer];
    if (c == 0.0f)
        return true;
    if (data.layerCullSpherical)
        return SqrMagnitude(bounds.m_Center - data.cameraPosition) <= c * c;
    const Plane limit(data.shadowPlanes[5].normal, c + data.eyeDepth);
    return IntersectAABBPlanes(bounds, &limit, 1);
}

void CullShadowCasters(const Light& light, const ShadowCullData& data, bool excludeLightmapped,
                       std::vector<int32_t> lists[kCullingNodeGroupCount])
{
    Plane planes[10];
    const int planeCount =
        CalculateShadowCasterPlanes(data.shadowPlanes, data.clipToWorld, data.cameraPosition, light.GetType(),
                                    LightVector(light), planes, nullptr, 1.0f, data.rangeRatio);
    const CullingParameters* parameters = data.cullingParameters;
    const uint32_t cameraMask = parameters != nullptr ? parameters->cullingMask : ~0u;
    ShadowCasterContext context{&data, excludeLightmapped, light.GetCullingMask() & cameraMask};

    // The spot light's frustum for the spot test.
    Plane spotPlanes[6];
    if (light.GetType() == kLightSpot)
    {
        Vector3f position;
        Quaternionf rotation;
        LightPositionRotation(light, position, rotation);
        Matrix4x4f lightToWorld;
        lightToWorld.SetPositionRotation(position, rotation);
        Matrix4x4f view;
        lightToWorld.InvertAffine(view);
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1, 1, -1));
        Matrix4x4f projection;
        projection.SetPerspectiveCotan(light.GetSpotCotangent(), 0.0001f, light.GetRange());
        ExtractProjectionPlanes(projection * flip * view, spotPlanes);
    }

    // A directional light's casters as the occlusion data finds them for
    // the camera's visibility, then the caster filter.
    if (light.GetType() == kLightDirectional && parameters != nullptr && parameters->useOcclusionForShadows &&
        parameters->output != nullptr && parameters->output->hasOcclusion)
    {
        CullingParameters copy = *parameters;
        std::copy(planes, planes + planeCount, copy.planes);
        copy.planeCount = planeCount;
        copy.layerCullMode = 0;
        copy.lightDirection = -LightVector(light);
        CullShadowCastersOcclusion(copy, *parameters->output, lists);
        for (int g = 0; g < kCullingNodeGroupCount; ++g)
        {
            const SceneNode* nodes = parameters->groups[g].nodes;
            lists[g].erase(
                std::remove_if(lists[g].begin(), lists[g].end(),
                               [&](int32_t i)
                               { return !IsShadowCasterNode(context, nodes[i], nodes[i].worldAABB); }),
                lists[g].end());
        }
        return;
    }
    for (int g = 0; g < kCullingNodeGroupCount; ++g)
    {
        lists[g].clear();
        if (parameters == nullptr)
            continue;
        const CullingNodeGroupInput& group = parameters->groups[g];
        for (int i = 0; i < group.count; ++i)
        {
            const SceneNode& node = group.nodes[i];
            if (node.renderer == nullptr || node.pendingRemoval)
                continue;
            if ((cameraMask & (1u << (node.layer & 31))) == 0)
                continue;
            if (node.lodMask != 0)
            {
                const uint8_t groupMask = int64_t(node.lodGroupIndex) < parameters->lodCount
                                              ? parameters->lodMasks[node.lodGroupIndex]
                                              : 0;
                if ((groupMask & node.lodMask) == 0)
                    continue;
            }
            if (!IntersectAABBPlanes(node.worldAABB, planes, planeCount))
                continue;
            if (!IsShadowCasterNode(context, node, node.worldAABB))
                continue;
            if (light.GetType() == kLightPoint &&
                !IntersectAABBSphere(node.worldAABB, light.GetWorldPosition(), light.GetRange()))
                continue;
            if (light.GetType() == kLightSpot)
            {
                if (!IntersectAABBPlanes(node.worldAABB, spotPlanes, 6))
                    continue;
                const TransformInfo& info = RefreshedTransform(node.renderer);
                Plane local[6];
                PlanesToLocal(spotPlanes, 6, info.worldMatrix, local);
                if (!IntersectAABBPlanes(info.localAABB, local, 6))
                    continue;
            }
            lists[g].push_back(i);
        }
    }
}

void CollectShadowCasters(const Light& light, const ShadowCullData& data,
                          const std::vector<int32_t> lists[kCullingNodeGroupCount], MinMaxBox& casterBounds,
                          std::vector<ShadowCasterItem>& items, std::vector<ShadowCasterMaterial>& materials)
{
    items.reserve(64);
    materials.reserve(64);
    const CullingParameters* parameters = data.cullingParameters;
    if (parameters == nullptr)
        return;
    const bool directional = light.GetType() == kLightDirectional;
    Shader* replacement = data.replacementShader;
    for (int g = 0; g < kCullingNodeGroupCount; ++g)
        for (int32_t index : lists[g])
        {
            const SceneNode& node = parameters->groups[g].nodes[index];
            const bool inCamera = directional && IntersectAABBPlanes(node.worldAABB, data.cameraPlanes, 6);
            BaseRenderer* renderer = node.renderer;
            const uint64_t first = materials.size();
            const int count = renderer->GetMaterialCountForScene();
            for (int j = 0; j < count; ++j)
            {
                Material* material =
                    PPtr<Material>::FromInstanceID(renderer->GetMaterialForScene(j)).Dereference();
                if (material == nullptr)
                    continue;
                Shader* own = material->GetShader();
                if (own == nullptr)
                    continue;
                Shader* shader = own;
                int subshader;
                if (replacement == nullptr)
                    subshader = own->GetActiveSubShaderIndex();
                else if (!data.hasReplacementTag)
                {
                    shader = replacement;
                    subshader = 0;
                }
                else
                {
                    shader = replacement;
                    subshader = replacement->FindReplacementSubShader(own, data.replacementTag);
                    if (subshader == -1)
                        continue;
                }
                if (shader->GetShadowCasterPass(subshader) == nullptr)
                    continue;
                materials.push_back({renderer->GetSubsetIndexForScene(j), subshader, shader, material});
            }
            if (materials.size() == first)
                continue;
            items.push_back({&node, &node.worldAABB, first, uint64_t(materials.size()), 1});
            if (inCamera)
            {
                casterBounds.Encapsulate(node.worldAABB.GetMin());
                casterBounds.Encapsulate(node.worldAABB.GetMax());
            }
        }
}

// ------------------------------------------------------------- shadow maps

namespace
{
enum ShadowKeyword
{
    kShadowsOff,
    kShadowsDepth,
    kShadowsScreen,
    kShadowsCube,
    kShadowsSoft,
    kShadowsSplitSpheres,
    kShadowsNative,
    kShadowKeywordCount
};

KeywordMask ShadowKeywordBit(int which)
{
    static const char* const kNames[kShadowKeywordCount] = {
        "SHADOWS_OFF",  "SHADOWS_DEPTH",         "SHADOWS_SCREEN", "SHADOWS_CUBE",
        "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE"};
    static int indices[kShadowKeywordCount] = {-1, -1, -1, -1, -1, -1, -1};
    if (indices[0] == -1)
        for (int i = 0; i < kShadowKeywordCount; ++i)
            indices[i] = GetShaderKeywordIndex(kNames[i]);
    return ShaderKeywordBit(indices[which]);
}

// Native comparison only where the map is made in the shadow-map format: a
// device that can compare but not render that format gets depth maps, which
// its shaders must read without comparison.
bool NativeShadowMaps()
{
    return gGraphicsCaps.hasNativeShadowMap && gGraphicsCaps.renderTextureFormatSupported[kRTFormatShadowMap];
}

void SetKeyword(int which, bool on)
{
    if (on)
        g_GlobalShaderKeywords |= ShadowKeywordBit(which);
    else
        g_GlobalShaderKeywords &= ~ShadowKeywordBit(which);
}
} // namespace

void SetNoShadowsKeywords()
{
    SetKeyword(kShadowsOff, true);
    for (int k = kShadowsDepth; k < kShadowKeywordCount; ++k)
        SetKeyword(k, false);
}

void SetShadowsKeywords(int lightType, int shadowType, bool screen, bool softAllowed)
{
    SetKeyword(kShadowsOff, false);
    SetKeyword(kShadowsNative, false);
    SetKeyword(kShadowsSoft, shadowType == 2 && softAllowed);
    SetKeyword(kShadowsSplitSpheres,
               lightType == kLightDirectional && shadowType != 0 && ShadowProjection() == 1);
    if (screen)
    {
        SetKeyword(kShadowsScreen, true);
        SetKeyword(kShadowsDepth, false);
        SetKeyword(kShadowsCube, false);
        SetKeyword(kShadowsNative, NativeShadowMaps() && !gGraphicsCaps.hasShadowCollectorPass);
    }
    else if (lightType == kLightPoint)
    {
        SetKeyword(kShadowsCube, true);
        SetKeyword(kShadowsDepth, false);
        SetKeyword(kShadowsScreen, false);
    }
    else
    {
        SetKeyword(kShadowsDepth, true);
        SetKeyword(kShadowsCube, false);
        SetKeyword(kShadowsScreen, false);
        SetKeyword(kShadowsNative, NativeShadowMaps());
    }
}

bool DeviceSupportsShadows()
{
    const GfxCapabilities& caps = gGraphicsCaps;
    return caps.shaderLevel >= 20 && caps.hasRenderToTexture &&
           caps.renderTextureFormatSupported[kRTFormatDepth] &&
           caps.hasRenderToTexture /* cube targets ride on render textures */ && caps.npotRenderTextures != 0;
}

bool AreSoftShadowsEnabled()
{
    const QualitySetting* q = CurrentQuality();
    return q != nullptr && q->shadows > 1 && q->shadowDistance > 0.0f;
}

void CalculateCascadeSplits(int count, float distances[5], float fractions[5], float nearClip, float range)
{
    distances[0] = nearClip;
    fractions[0] = 0.0f;
    if (count == 4)
    {
        fractions[1] = 1.0f / 15.0f;
        fractions[2] = 3.0f / 15.0f;
        fractions[3] = 7.0f / 15.0f;
    }
    else if (count == 2)
        fractions[1] = 1.0f / 3.0f;
    for (int i = 1; i < count; ++i)
        distances[i] = nearClip + (range - nearClip) * fractions[i];
    distances[count] = range;
    fractions[count] = 1.0f;
}

void CalculateShadowMapSize(int lightType, int cascadeCount, float viewportWidth, float viewportHeight,
                            const float rect[4], int resolutionShift, float videoMemoryMB, int maxTextureSize,
                            int maxCubeMapSize, int& width, int& height)
{
    const bool big = videoMemoryMB >= 480.0f;
    const int shift = std::clamp(resolutionShift, 0, 31);
    int size;
    if (lightType == kLightDirectional)
    {
        const int cap = std::min(big ? 4096 : 2048, maxTextureSize);
        const uint32_t pixels =
            uint32_t(std::floor(std::floor(std::max(viewportWidth, viewportHeight)) * 3.8f));
        const int s = int(NextPowerOfTwo(pixels) >> shift);
        size = s < 32 ? 32 : std::min(s, cap);
    }
    else if (lightType == kLightSpot || lightType == kLightPoint)
    {
        const bool spot = lightType == kLightSpot;
        const int cap =
            spot ? std::min(big ? 2048 : 1024, maxTextureSize) : std::min(big ? 1024 : 512, maxCubeMapSize);
        const float extent =
            std::max(rect[2] * viewportWidth, rect[3] * viewportHeight) * (spot ? 2.0f : 1.0f);
        const int s = int(NextPowerOfTwo(uint32_t(std::max(0.0f, std::floor(extent)))) >> shift);
        size = s < 16 ? 16 : std::min(s, cap);
    }
    else
        size = 128;
    width = size;
    height = lightType == kLightDirectional && cascadeCount == 2 ? size / 2 : size;
}

bool FitShadowMapToBudget(int& width, int& height, int format, bool cube, double budgetKB)
{
    while (
        EstimateRenderTextureMemorySize(width, height, 1, format, 1, cube ? kTexDimCUBE : kTexDim2D, false) /
            1024.0 >=
        budgetKB)
    {
        const bool stop = width < 10 || height <= 9;
        width /= 2;
        height /= 2;
        if (stop)
            break;
    }
    return width > 4 && height > 4;
}

namespace
{
struct CascadeRecord
{
    bool rendered = false;
    Matrix4x4f view;
    Matrix4x4f projection;
    Matrix4x4f shadowMatrix;
    Vector3f sphereCentre{0, 0, 0};
    float sphereRadius = -1e9f;
    float splitNear = 0.0f, splitFar = 0.0f;
    float orthoNear = 0.0f, orthoFar = 0.0f;
};

struct CasterKey
{
    uint64_t key;
    uint32_t item;
    uint32_t material;
};

void RenderShadowCasters(int cascade, const std::vector<ShadowCasterItem>& items,
                         const std::vector<ShadowCasterMaterial>& materials, const ShadowMapWork& work)
{
    GfxDevice& device = GetGfxDevice();
    float savedView[16], savedWorld[16];
    device.GetViewMatrix(savedView);
    device.GetWorldMatrix(savedWorld);
    device.SetLODFadeW(1.0f);
    float* lodFade = device.GetBuiltinParamValues().GetLODFade();
    lodFade[0] = lodFade[1] = lodFade[2] = 0.0f;
    lodFade[3] = 1.0f;

    std::vector<CasterKey> keys;
    keys.reserve(materials.size());
    for (size_t i = 0; i < items.size(); ++i)
    {
        const ShadowCasterItem& item = items[i];
        if ((item.cascadeMask & (1 << cascade)) == 0)
            continue;
        BaseRenderer* renderer = item.node->renderer;
        const TransformInfo& info = RefreshedTransform(renderer);
        const Vector3f c = item.bounds->m_Center;
        const Matrix4x4f& vp = work.cull.cullingViewProjection;
        const Vector3f clip = vp.MultiplyPoint3(c);
        const float w = vp.Get(3, 0) * c.x + vp.Get(3, 1) * c.y + vp.Get(3, 2) * c.z + vp.Get(3, 3);
        const float depth = std::clamp(w != 0.0f ? clip.z / w : 0.0f, 0.0f, 1.0f);
        for (uint64_t m = item.firstMaterial; m < item.endMaterial; ++m)
        {
            Material* material = materials[size_t(m)].material;
            material->EnsurePropertySheet();
            const uint64_t passKey = material->GetShadowCasterHash();
            const uint64_t key = (passKey << 32) | (uint64_t(renderer->GetMeshInternalID() & 0xFFFFu) << 16) |
                                 (uint64_t(info.transformType & 3) << 14) |
                                 (depth >= 1.0f ? 16383u : uint64_t(depth * 16383.0f));
            keys.push_back({key, uint32_t(i), uint32_t(m)});
        }
    }
    std::sort(keys.begin(), keys.end(), [](const CasterKey& a, const CasterKey& b) { return a.key < b.key; });
    device.GetFrameStats().shadowCasters += int(keys.size());

    DynamicBatchCollector batch;
    const VertexChannelBindings* channels = nullptr;
    uint64_t previousKey = ~uint64_t(0);
    uint32_t previousHash = 0;
    for (const CasterKey& k : keys)
    {
        const ShadowCasterItem& item = items[k.item];
        const ShadowCasterMaterial& entry = materials[k.material];
        BaseRenderer* renderer = item.node->renderer;
        const TransformInfo& info = RefreshedTransform(renderer);
        const uint32_t hash = renderer->GetCustomPropertiesHash();
        const CustomPropertiesOnMaterial customProperties(*renderer, entry.material, entry.shader,
                                                          entry.subshaderIndex);
        if ((k.key >> 14) != previousKey || hash != previousHash || channels == nullptr)
        {
            batch.Flush();
            if (entry.shader == entry.material->GetShader())
                channels = entry.material->SetShadowCasterPass(entry.subshaderIndex);
            else
            {
                Vexil::ParsedShader* parsed = entry.shader->GetParsedShader();
                const int pass = parsed != nullptr && entry.subshaderIndex < parsed->GetSubShaderCount()
                                     ? parsed->GetSubShader(entry.subshaderIndex).shadowCasterPass
                                     : -1;
                channels = pass >= 0
                               ? entry.material->SetPassOfShader(entry.shader, pass, entry.subshaderIndex)
                               : nullptr;
            }
            previousKey = k.key >> 14;
            previousHash = hash;
        }
        if (channels == nullptr)
            continue;
        if (renderer->GetRendererType() == kRendererIntermediate)
        {
            batch.Flush();
            device.SetWorldMatrixAndType(info.worldMatrix.GetPtr(), info.transformType);
            renderer->Render(entry.subsetIndex, *channels);
        }
        else
            batch.Add(static_cast<Renderer*>(renderer), entry.subsetIndex, channels, info.worldMatrix,
                      info.transformType);
    }
    batch.Flush();
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

void SetViewAndProjection(const Matrix4x4f& view, const Matrix4x4f& projection)
{
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(projection.GetPtr());
    device.SetViewMatrix(view.GetPtr());
}

struct WireframeOff
{
    bool saved;
    WireframeOff() : saved(GetGfxDevice().GetWireframe()) { GetGfxDevice().SetWireframe(false); }
    ~WireframeOff() { GetGfxDevice().SetWireframe(saved); }
};

void RenderDirectional(ShadowMapWork& work, RenderTexture* map, const Light& light,
                       const MinMaxBox& casterBox, const MinMaxBox& receivers,
                       std::vector<ShadowCasterItem>& items,
                       const std::vector<ShadowCasterMaterial>& materials, Matrix4x4f matrices[4])
{
    SetActiveRenderTexture(map, 0, -1, 12);
    ClearShadowTarget();
    static const int kColumns[5] = {1, 1, 2, 1, 2};
    static const int kRows[5] = {1, 1, 1, 1, 2};
    const int count = work.cascadeCount;
    const int columns = count >= 1 && count <= 4 ? kColumns[count] : 1;
    const int rows = count >= 1 && count <= 4 ? kRows[count] : 1;
    const int tileWidth = map->GetWidth() / columns;
    const int tileHeight = map->GetHeight() / rows;

    Camera& camera = *work.cull.camera;
    const float nearClip = work.cull.projectionNear, farClip = work.cull.projectionFar;
    const float range = work.cull.shadowRange;
    const int projection = ShadowProjection();
    const bool stable = projection == 1;

    Vector3f position;
    Quaternionf rotation;
    LightPositionRotation(light, position, rotation);
    Matrix4x4f lightMatrix;
    lightMatrix.SetPositionRotation(position, rotation);
    const Vector3f right = Normalize(lightMatrix.GetAxisX());
    const Vector3f up = Normalize(lightMatrix.GetAxisY());
    const Vector3f forward = Normalize(lightMatrix.GetAxisZ());

    Vector3f corners[8];
    float t = 1.0f;
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    if (stable)
    {
        const Matrix4x4f viewProjection = camera.GetImplicitProjectionMatrix(nearClip, farClip);
        GetFrustumCornersFromInverseMatrix(Inverse(viewProjection), corners);
        const Vector3f corner = corners[6];
        const float c = (SqrMagnitude(corner) / (farClip * farClip));
        const float f = CalculateShadowSphereOffset(camera.GetFov());
        t = c > 0.0f ? (f + std::sqrt(f * f + (1.0f - f) * (1.0f - f) * c - f * f * c)) / c : 1.0f;
    }
    else
        GetFrustumCornersFromInverseMatrix(work.cull.clipToWorld, corners);
    const float q = (range * t - nearClip) / (farClip - nearClip);

    const Vector3f casterCentre = casterBox.GetCenter();
    const Vector3f origin = forward * -(Magnitude(casterBox.GetExtent()) * 1.2f) + casterCentre;
    Vector3f boxCorners[16];
    GetMinMaxBoxCorners(casterBox, boxCorners);
    GetMinMaxBoxCorners(receivers, boxCorners + 8);
    MinMaxBox both = UnionMinMaxBoxes(casterBox, receivers);
    GetMinMaxBoxCorners(both, boxCorners);
    float minDepth = Math::Infinity(), maxDepth = -Math::Infinity();
    for (int i = 0; i < 8; ++i)
    {
        const float d = Dot(boxCorners[i] - origin, forward);
        minDepth = std::min(minDepth, d);
        maxDepth = std::max(maxDepth, d);
    }
    const float depthCentre = (minDepth + maxDepth) * 0.5f;
    const float halfRange = (maxDepth - minDepth) * 0.5f;

    CascadeRecord cascades[4];
    for (int k = 0; k < count && k < 4; ++k)
    {
        CascadeRecord& cascade = cascades[k];
        if (q <= 1e-5f)
            continue;
        Vector3f slice[8];
        GetFrustumSliceCorners(corners, slice, q * work.splitFractions[k], q * work.splitFractions[k + 1]);
        cascade.splitNear = nearClip + (farClip - nearClip) * q * work.splitFractions[k];
        cascade.splitFar = nearClip + (farClip - nearClip) * q * work.splitFractions[k + 1];
        float rightMin, rightMax, upMin, upMax;
        if (stable)
        {
            Vector3f centre;
            float radius;
            BoundingSphereOfCorners(slice, centre, radius);
            cascade.splitFar = std::min(range, std::fabs(centre.z) + radius);
            const Vector3f world = cameraToWorld.MultiplyPoint3(centre);
            cascade.sphereCentre = world;
            cascade.sphereRadius = radius;
            const float rc = Dot(world - origin, right), uc = Dot(world - origin, up);
            rightMin = rc - radius;
            rightMax = rc + radius;
            upMin = uc - radius;
            upMax = uc + radius;
        }
        else
        {
            std::vector<Vector3f> points;
            if (projection == 0)
            {
                ClipFrustumToBoxAndExtrude(slice, forward, receivers, points);
                if (points.empty())
                {
                    cascade.shadowMatrix.SetIdentity();
                    continue;
                }
            }
            else
                points.assign(slice, slice + 8);
            rightMin = upMin = Math::Infinity();
            rightMax = upMax = -Math::Infinity();
            for (const Vector3f& p : points)
            {
                const float r = Dot(p - origin, right), u = Dot(p - origin, up);
                rightMin = std::min(rightMin, r);
                rightMax = std::max(rightMax, r);
                upMin = std::min(upMin, u);
                upMax = std::max(upMax, u);
            }
        }
        const float rightExtent = std::max(rightMax - rightMin, 1e-4f);
        const float upExtent = std::max(upMax - upMin, 1e-4f);
        Vector3f centre = origin + forward * depthCentre + up * ((upMin + upMax) * 0.5f) +
                          right * ((rightMin + rightMax) * 0.5f);
        // Whole texels only, so edges keep still while the camera moves.
        centre = centre - right * std::fmod(Dot(right, centre), rightExtent / float(tileWidth)) -
                 up * std::fmod(Dot(up, centre), upExtent / float(tileHeight));
        centre = centre - forward * (halfRange * 1.1f);
        Matrix4x4f lightToWorld;
        lightToWorld.SetPositionAndAxes(centre, right, up, -forward);
        lightToWorld.InvertAffine(cascade.view);
        cascade.orthoNear = halfRange * 0.1f;
        cascade.orthoFar = halfRange * 2.2f;
        cascade.projection.SetOrtho(-rightExtent * 0.5f, rightExtent * 0.5f, -upExtent * 0.5f,
                                    upExtent * 0.5f, cascade.orthoNear, cascade.orthoFar);
        cascade.shadowMatrix = ScaleBias() * cascade.projection * cascade.view;
        cascade.rendered = true;
    }
    for (int k = 0; k < count && k < 4; ++k)
    {
        const CascadeRecord& cascade = cascades[k];
        float* sphere = work.splitSpheres[k];
        if (stable && cascade.rendered)
        {
            sphere[0] = cascade.sphereCentre.x;
            sphere[1] = cascade.sphereCentre.y;
            sphere[2] = cascade.sphereCentre.z;
            sphere[3] = cascade.sphereRadius * cascade.sphereRadius;
        }
        else
        {
            sphere[0] = sphere[1] = sphere[2] = 0.0f;
            sphere[3] = 1e18f;
        }
    }

    // Casters outside a cascade's sphere or slice are not drawn into it.
    if (!(projection == 0 && count == 1))
        for (ShadowCasterItem& item : items)
        {
            item.cascadeMask = (1 << count) - 1;
            for (int k = 0; k < count; ++k)
            {
                const CascadeRecord& cascade = cascades[k];
                if (!cascade.rendered)
                    continue;
                if (stable)
                {
                    const Vector3f d = item.bounds->m_Center - cascade.sphereCentre;
                    const float dr = Dot(d, right), du = Dot(d, up);
                    const float reach = cascade.sphereRadius + Magnitude(item.bounds->m_Extent);
                    if (dr * dr + du * du > reach * reach)
                        item.cascadeMask &= ~(1 << k);
                }
                if (count > 1 && (item.cascadeMask & (1 << k)))
                {
                    Plane planes[6];
                    for (int i = 0; i < 6; ++i)
                        planes[i] = work.cull.shadowPlanes[i];
                    planes[4].distance -= cascade.splitNear - nearClip;
                    planes[5].distance += cascade.splitFar - range;
                    const bool skip[6] = {
                        true, true, true, true, k != 0 ? false : true, k != count - 1 ? false : true};
                    Plane casterPlanes[10];
                    const int n = CalculateShadowCasterPlanes(
                        planes, work.cull.clipToWorld, work.cull.cameraPosition, kLightDirectional, forward,
                        casterPlanes, skip, cascade.splitNear / nearClip, cascade.splitFar / farClip);
                    if (!IntersectAABBPlanes(*item.bounds, casterPlanes, n))
                        item.cascadeMask &= ~(1 << k);
                }
            }
        }

    GfxDevice& device = GetGfxDevice();
    for (int k = 0; k < count && k < 4; ++k)
    {
        const CascadeRecord& cascade = cascades[k];
        const int column = k % columns, row = k / columns;
        if (!cascade.rendered)
        {
            matrices[k].SetIdentity();
            continue;
        }
        SetViewAndProjection(cascade.view, cascade.projection);
        float deviceProjection[16];
        device.GetDeviceProjectionMatrix(deviceProjection);
        SetBuiltinVector("velmo_LightShadowBias", -(light.GetShadowBias() * deviceProjection[10]), 1, 0, 0);
        SetGlobalVector("_ShadowProjectionParams", 0, cascade.orthoNear, cascade.orthoFar, 0);
        Matrix4x4f tile;
        tile.SetIdentity();
        tile.Get(0, 0) = 1.0f / float(columns);
        tile.Get(1, 1) = 1.0f / float(rows);
        tile.Get(0, 3) = float(column) / float(columns);
        tile.Get(1, 3) = float(row) / float(rows);
        matrices[k] = tile * cascade.shadowMatrix;
        if (count == 1)
            device.SetViewport(1, 1, tileWidth - 2, tileHeight - 2);
        else
            device.SetViewport(column * tileWidth, row * tileHeight, tileWidth, tileHeight);
        RenderShadowCasters(k, items, materials, work);
    }
}

void RenderPoint(ShadowMapWork& work, RenderTexture* map, const Light& light,
                 std::vector<ShadowCasterItem>& items, const std::vector<ShadowCasterMaterial>& materials)
{
    static const float kBases[6][9] = {{0, 0, -1, 0, -1, 0, -1, 0, 0}, {0, 0, 1, 0, -1, 0, 1, 0, 0},
                                       {1, 0, 0, 0, 0, 1, 0, -1, 0},   {1, 0, 0, 0, 0, -1, 0, 1, 0},
                                       {1, 0, 0, 0, -1, 0, 0, 0, -1},  {-1, 0, 0, 0, -1, 0, 0, 0, 1}};
    const Vector3f position = light.GetWorldPosition();
    const float range = light.GetRange();
    SetBuiltinVector("_LightPositionRange", position.x, position.y, position.z, 1.0f / range);
    const float nearPlane = std::min(range * 0.01f, 0.01f);
    const float farPlane = range * 1.01f;
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, nearPlane, farPlane);
    for (int face = 0; face < 6; ++face)
    {
        SetActiveRenderTexture(map, 0, face, 12);
        ClearShadowTarget();
        const float* b = kBases[face];
        Matrix4x4f basis;
        basis.SetIdentity();
        for (int c = 0; c < 3; ++c)
        {
            basis.Get(0, c) = b[c];
            basis.Get(1, c) = b[3 + c];
            basis.Get(2, c) = b[6 + c];
        }
        Matrix4x4f translate;
        translate.SetTranslate(-position);
        const Matrix4x4f view = basis * translate;
        SetViewAndProjection(view, projection);
        SetGlobalVector("_ShadowProjectionParams", 0, nearPlane, farPlane, 0);
        Plane planes[6];
        ExtractProjectionPlanes(projection * view, planes);
        for (ShadowCasterItem& item : items)
            item.cascadeMask = IntersectAABBPlanes(*item.bounds, planes, 4) ? 1 : 0;
        RenderShadowCasters(0, items, materials, work);
    }
}

void RenderSpot(ShadowMapWork& work, RenderTexture* map, const Light& light,
                std::vector<ShadowCasterItem>& items, const std::vector<ShadowCasterMaterial>& materials,
                Matrix4x4f matrices[4])
{
    SetActiveRenderTexture(map, 0, -1, 12);
    ClearShadowTarget();
    Vector3f position;
    Quaternionf rotation;
    LightPositionRotation(light, position, rotation);
    Matrix4x4f worldToLight;
    worldToLight.SetInversePositionRotation(position, rotation);
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    const Matrix4x4f view = flip * worldToLight;
    const float nearPlane = light.GetRange() * 0.04f, farPlane = light.GetRange();
    Matrix4x4f projection;
    projection.SetPerspectiveCotan(light.GetSpotCotangent(), nearPlane, farPlane);
    SetViewAndProjection(view, projection);
    SetBuiltinVector("velmo_LightShadowBias", light.GetShadowBias(), 0, 0, 0);
    matrices[0] = ScaleBias() * projection * view;
    SetGlobalVector("_ShadowProjectionParams", 0, nearPlane, farPlane, 0);
    RenderShadowCasters(0, items, materials, work);
}
} // namespace

RenderTexture* RenderShadowMap(ShadowMapWork& work, const VisibleLight& visible, const MinMaxBox& receivers,
                               Matrix4x4f matrices[4])
{
    if (receivers.IsEmpty() || visible.light == nullptr || !IsGfxDevice() || work.cull.camera == nullptr)
        return nullptr;
    const Light& light = *visible.light;
    Camera& camera = *work.cull.camera;
    const int type = light.GetType();
    const QualitySetting* quality = CurrentQuality();

    // Cascades: offered only with the screen-space collection.
    if (type == kLightDirectional && !camera.GetOrthographic())
    {
        int count = gGraphicsCaps.hasShadowCollectorPass && quality != nullptr ? quality->shadowCascades : 1;
        if (count != 1 && count != 2 && count != 4)
            count = count == 3 ? 3 : 1;
        work.cascadeCount = count;
        CalculateCascadeSplits(count, work.splitDistances, work.splitFractions, camera.GetNear(),
                               work.cull.shadowRange);
        for (int i = count + 1; i < 5; ++i)
        {
            work.splitDistances[i] = work.splitDistances[i - 1] * 1.1f;
            work.splitFractions[i] = work.splitFractions[i - 1] * 1.1f;
        }
    }
    else
    {
        work.cascadeCount = 1;
        work.splitDistances[0] = camera.GetNear();
        work.splitDistances[1] = work.cull.shadowRange;
        work.splitFractions[0] = 0.0f;
        work.splitFractions[1] = 1.0f;
        for (int i = 2; i < 5; ++i)
        {
            work.splitDistances[i] = work.splitDistances[i - 1] * 1.1f;
            work.splitFractions[i] = work.splitFractions[i - 1] * 1.1f;
        }
    }
    work.resolutionShift = 3 - std::clamp(light.GetShadowResolution(), 0, 3);
    for (float* sphere : work.splitSpheres)
    {
        sphere[0] = sphere[1] = sphere[2] = 0.0f;
        sphere[3] = -Math::Infinity();
    }
    for (int i = work.cascadeCount; i < 4; ++i)
        matrices[i].SetZero();

    int width, height;
    CalculateShadowMapSize(type, work.cascadeCount, work.cull.viewportWidth, work.cull.viewportHeight,
                           visible.screenRect, work.resolutionShift, gGraphicsCaps.videoMemoryMB,
                           gGraphicsCaps.maxTextureSize, gGraphicsCaps.maxCubeMapSize, width, height);
    const bool cube = type == kLightPoint;
    int format;
    if (cube)
    {
        if (!gGraphicsCaps.hasRenderToTexture)
            return nullptr;
        format = 0;
    }
    else
        format = NativeShadowMaps() ? kRTFormatShadowMap : kRTFormatDepth;
    const double budget = double(gGraphicsCaps.videoMemoryMB) * 1024.0 * 0.3;
    if (!FitShadowMapToBudget(width, height, format, cube, budget))
        return nullptr;

    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    RenderTexture* map =
        pool->GetTemporary(width, height, 1, format, cube ? TemporaryRenderTexturePool::kCubeMap : 0, 1, 1);
    if (map == nullptr)
        return nullptr;
    map->SetFilterMode(0);
    map->ApplySettings();
    if (!map->IsCreated() && !map->Create())
    {
        pool->ReleaseTemporary(map);
        return nullptr;
    }

    std::vector<int32_t> lists[kCullingNodeGroupCount];
    CullShadowCasters(light, work.cull, false, lists);
    NotifySceneNodesVisible(lists);
    std::vector<ShadowCasterItem> items;
    std::vector<ShadowCasterMaterial> materials;
    MinMaxBox casterBounds;
    CollectShadowCasters(light, work.cull, lists, casterBounds, items, materials);
    if (items.empty())
    {
        pool->ReleaseTemporary(map);
        return nullptr;
    }

    WireframeOff wireframe;
    if (casterBounds.IsEmpty())
        casterBounds = receivers;
    if (type == kLightDirectional)
        RenderDirectional(work, map, light, casterBounds, receivers, items, materials, matrices);
    else if (type == kLightPoint)
        RenderPoint(work, map, light, items, materials);
    else
        RenderSpot(work, map, light, items, materials, matrices);
    return map;
}

void SetCascadeShaderParams(const Matrix4x4f matrices[4], const float distances[5], const float spheres[4][4])
{
    if (!IsGfxDevice())
        return;
    SetBuiltinMatrix("_World2Shadow1", matrices[1]);
    SetBuiltinMatrix("_World2Shadow2", matrices[2]);
    SetBuiltinMatrix("_World2Shadow3", matrices[3]);
    SetBuiltinVector("_LightSplitsNear", distances[0], distances[1], distances[2], distances[3]);
    SetBuiltinVector("_LightSplitsFar", distances[1], distances[2], distances[3], distances[4]);
    static const char* const kSpheres[4] = {"velmo_ShadowSplitSpheres0", "velmo_ShadowSplitSpheres1",
                                            "velmo_ShadowSplitSpheres2", "velmo_ShadowSplitSpheres3"};
    for (int i = 0; i < 4; ++i)
        SetBuiltinVector(kSpheres[i], spheres[i][0], spheres[i][1], spheres[i][2], spheres[i][3]);
    SetBuiltinVector("velmo_ShadowSplitSqRadii", spheres[0][3], spheres[1][3], spheres[2][3], spheres[3][3]);
}

void SetShadowReceiverConstants(const ShadowCullData& data, const Light& light, RenderTexture* map,
                                const Matrix4x4f& matrix, bool noFade)
{
    if (!IsGfxDevice() || map == nullptr || data.camera == nullptr)
        return;
    SetBuiltinMatrix("_World2Shadow", matrix);
    SetGlobalShaderTexture(map, "_ShadowMapTexture");
    if (light.GetType() == kLightPoint)
    {
        const Vector3f& p = light.GetWorldPosition();
        SetBuiltinVector("_LightPositionRange", p.x, p.y, p.z, 1.0f / light.GetRange());
    }
    float fade[4], centre[4];
    CalculateShadowFadeParams(*data.camera, data.shadowRange, light.GetShadowStrength(), fade, centre);
    SetBuiltinVector("velmo_LightmapFade", fade[0], fade[1], fade[2], fade[3]);
    if (noFade)
        fade[2] = fade[3] = 0.0f;
    SetBuiltinVector("_LightShadowData", fade[0], fade[1], fade[2], fade[3]);
    SetBuiltinVector("velmo_ShadowFadeCenterAndType", centre[0], centre[1], centre[2], centre[3]);
    const float e = 0.5f / float(map->GetWidth()), f = 0.5f / float(map->GetHeight());
    SetBuiltinVector("_ShadowOffsets0", -e, -f, 0, 0);
    SetBuiltinVector("_ShadowOffsets1", e, -f, 0, 0);
    SetBuiltinVector("_ShadowOffsets2", -e, f, 0, 0);
    SetBuiltinVector("_ShadowOffsets3", e, f, 0, 0);
}
