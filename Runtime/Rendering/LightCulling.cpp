// Which lights of the registry light a camera's view, and which of those
// touch each visible renderer.
#include "Runtime/Core/Logging.h"
#include "Runtime/Math/FrustumGeometry.h"
#include "Runtime/Rendering/Culling.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/Shadows.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
struct SphereLight
{
    Light* light;
    Vector3f centre;
    float radius;
    float fade;
};

int EffectiveLightmapping(const Light& light)
{
    if (light.GetType() == kLightArea)
        return kLightmappingBakedOnly;
    return light.GetActuallyLightmapped() ? light.GetLightmapping() : kLightmappingRealtimeOnly;
}

void FillCommon(const Light& light, VisibleLight& out)
{
    out.light = const_cast<Light*>(&light);
    out.lightmapping = EffectiveLightmapping(light);
    out.cullingMask = light.GetCullingMask();
    out.hasCookie = light.GetCookie() != nullptr;
    out.renderMode = light.GetRenderMode();
    out.type = light.GetType();
}

void AddVisibleDirectionalLight(const Light& light, VisibleLightSet& set)
{
    VisibleLight out;
    FillCommon(light, out);
    out.shadows = true;
    out.visible = true;
    const float inf = std::numeric_limits<float>::infinity();
    out.bounds = AABB(Vector3f(0, 0, 0), Vector3f(inf, inf, inf));
    out.screenRect[0] = 0;
    out.screenRect[1] = 0;
    out.screenRect[2] = 1;
    out.screenRect[3] = 1;
    out.offScreen = false;
    out.fade = 1.0f;
    set.lights.push_back(out);
}

// The four base corners and apex of a spot light's pyramid.
void SpotPyramid(const Light& light, const Matrix4x4f& matrix, Vector3f points[5])
{
    ComputePyramidPoints(matrix, points, light.GetRange(), light.GetSpotCotangent());
}

void AddVisibleLight(const CullingParameters& parameters, const ShadowCullData* shadowData,
                     const SphereLight& sphere, bool onScreen, const float rect[4], VisibleLightSet& set)
{
    const Light& light = *sphere.light;
    VisibleLight out;
    FillCommon(light, out);
    out.visible = onScreen;
    out.offScreen = !onScreen;
    for (int i = 0; i < 4; ++i)
        out.screenRect[i] = rect[i];
    out.fade = sphere.fade;
    const Vector3f& view = parameters.viewDirection;
    const float eyeOffset = -Dot(view, parameters.position);
    const float depth = Dot(view, sphere.centre) + eyeOffset;
    const float r = sphere.radius;
    float nearest = depth - r;
    if (light.GetType() == kLightPoint)
    {
        out.bounds = AABB(sphere.centre, Vector3f(r, r, r));
        out.crossesNearPlane = depth - 1.27f * r <= parameters.nearClip * 1.001f;
        out.crossesFarPlane = depth + 1.27f * r >= parameters.farClip * 0.999f;
    }
    else
    {
        Vector3f points[5];
        Matrix4x4f matrix;
        light.GetWorldToLightMatrix().InvertAffine(matrix);
        SpotPyramid(light, matrix, points);
        float minDepth = std::numeric_limits<float>::infinity();
        float maxDepth = -minDepth;
        MinMaxBox box;
        for (const Vector3f& p : points)
        {
            const float d = Dot(view, p) + eyeOffset;
            minDepth = std::min(minDepth, d);
            maxDepth = std::max(maxDepth, d);
            box.Encapsulate(p);
        }
        out.crossesNearPlane = minDepth <= parameters.nearClip * 1.001f;
        out.crossesFarPlane = maxDepth >= parameters.farClip * 0.999f;
        nearest = std::max(minDepth, depth - r);
        if (nearest > parameters.farClip)
        {
            out.visible = false;
            for (float& v : out.screenRect)
                v = 0.0f;
        }
        out.bounds = AABB(box.GetCenter(), box.GetExtent());
    }
    // Shadows in this view: the light reaches into the shadow range (and
    // the shadow sphere) of a camera whose range lies past its near plane.
    out.shadows = false;
    if (shadowData != nullptr && nearest < shadowData->shadowRange)
    {
        out.shadows = shadowData->shadowRange > parameters.nearClip;
        if (out.shadows && shadowData->useShadowSphere)
        {
            const float reach = r + shadowData->shadowSphereRadius;
            if (SqrMagnitude(sphere.centre - shadowData->shadowSphereCenter) > reach * reach ||
                !IsReceiverInShadowRange(*shadowData, out.bounds))
                out.shadows = false;
        }
    }
    if (out.lightmapping == kLightmappingAuto && !out.shadows)
    {
        out.visible = false;
        for (float& v : out.screenRect)
            v = 0.0f;
    }
    set.lights.push_back(out);
}

float Luminance(const Light& light)
{
    const ColorRGBAf& c = light.GetColor();
    float value = (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) * light.GetIntensity();
    if (light.GetShadowType() != 0)
        value *= 16.0f;
    return value;
}
} // namespace

bool ComputeLightScreenRect(const CullingParameters& parameters, const Light& light, const Matrix4x4f& matrix,
                            float rect[4])
{
    Vector3f vertices[32];
    uint8_t counts[8];
    int polygonCount = 0;
    if (light.GetType() == kLightPoint)
    {
        const Vector3f c = matrix.GetPosition();
        const float r = light.GetRange();
        Vector3f corner[8];
        for (int i = 0; i < 8; ++i)
            corner[i] = c + Vector3f(i & 1 ? r : -r, i & 2 ? r : -r, i & 4 ? r : -r);
        static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        int v = 0;
        for (const auto& face : kFaces)
        {
            for (int k = 0; k < 4; ++k)
                vertices[v++] = corner[face[k]];
            counts[polygonCount++] = 4;
        }
    }
    else
    {
        Vector3f p[5];
        SpotPyramid(light, matrix, p);
        int v = 0;
        vertices[v++] = p[1];
        vertices[v++] = p[2];
        vertices[v++] = p[3];
        vertices[v++] = p[4];
        counts[polygonCount++] = 4;
        for (int k = 0; k < 4; ++k)
        {
            vertices[v++] = p[0];
            vertices[v++] = p[1 + k];
            vertices[v++] = p[1 + (k + 1) % 4];
            counts[polygonCount++] = 3;
        }
    }
    const Vector3f& view = parameters.viewDirection;
    const Vector3f nearPoint = parameters.position + view * parameters.projectionNear;
    const float nearDepth = Dot(view, nearPoint);
    const Vector3f clipPoint = nearPoint + view * (1e-4f * std::fabs(nearDepth));
    const Plane plane(view, -Dot(view, clipPoint));
    MinMaxBox bounds;
    ProjectClippedPolygonsBounds(vertices, counts, polygonCount, plane, parameters.worldToClip, bounds);
    const float minX = std::max(bounds.m_Min.x, -1.0f), minY = std::max(bounds.m_Min.y, -1.0f);
    const float maxX = std::min(bounds.m_Max.x, 1.0f), maxY = std::min(bounds.m_Max.y, 1.0f);
    rect[0] = (minX + 1.0f) * 0.5f;
    rect[1] = (minY + 1.0f) * 0.5f;
    rect[2] = (maxX - minX) * 0.5f;
    rect[3] = (maxY - minY) * 0.5f;
    return maxX > minX || maxY > minY;
}

void CullLightsForCamera(const CullingParameters& parameters, VisibleLightSet& set,
                         const ShadowCullData* shadowData)
{
    set.Clear();
    std::vector<Light*> directional;
    std::vector<SphereLight> spheres;
    for (Light* light : GetLightRegistry().GetAllLights())
    {
        const int type = light->GetType();
        if (type == kLightArea)
            continue;
        if (light->GetActuallyLightmapped() && light->GetLightmapping() == kLightmappingBakedOnly)
            continue;
        if ((light->GetCullingMask() & parameters.cullingMask) == 0 || light->GetIntensity() < 0.01f ||
            !light->IsValidToRender())
            continue;
        if (type == kLightDirectional)
            directional.push_back(light);
        else if (type == kLightSpot || type == kLightPoint)
        {
            const float radius =
                type == kLightSpot ? light->GetRange() * light->GetSpotCullingFactor() : light->GetRange();
            spheres.push_back({light, light->GetWorldPosition(), radius, 1.0f});
        }
        else
            ErrorStringObject("Unsupported light type", light->GetInstanceID());
    }

    std::vector<SphereLight> visible, fading;
    for (const SphereLight& sphere : spheres)
    {
        const float d = DistanceBehindNearestPlane(sphere.centre, parameters.planes, parameters.planeCount);
        if (d < sphere.radius)
            visible.push_back(sphere);
        else if (d < 2.0f * sphere.radius)
        {
            SphereLight partly = sphere;
            partly.fade = 1.0f - (d - sphere.radius) / sphere.radius;
            fading.push_back(partly);
        }
    }
    set.lights.reserve(directional.size() + visible.size() + fading.size());

    // Main light: the first directional light of the strictly largest
    // luminance above 0.
    int main = -1;
    float best = 0.0f;
    for (size_t i = 0; i < directional.size(); ++i)
    {
        const Light& light = *directional[i];
        const bool counts =
            light.GetRenderMode() != kLightRenderNotImportant &&
            !(light.GetActuallyLightmapped() && light.GetLightmapping() == kLightmappingBakedOnly);
        const float value = counts ? Luminance(light) : 0.0f;
        if (value > best)
        {
            best = value;
            main = int(i);
        }
    }
    if (main >= 0)
        AddVisibleDirectionalLight(*directional[size_t(main)], set);
    set.hasMainLight = main >= 0;
    for (size_t i = 0; i < directional.size(); ++i)
        if (int(i) != main)
            AddVisibleDirectionalLight(*directional[i], set);
    set.counts[VisibleLightSet::kDirectional] = int64_t(set.lights.size());

    const float zeroRect[4] = {0, 0, 0, 0};
    for (int type : {int(kLightSpot), int(kLightPoint)})
        for (const SphereLight& sphere : visible)
        {
            if (sphere.light->GetType() != type)
                continue;
            Matrix4x4f matrix;
            sphere.light->GetWorldToLightMatrix().InvertAffine(matrix);
            float rect[4];
            if (!ComputeLightScreenRect(parameters, *sphere.light, matrix, rect))
            {
                fading.push_back(sphere);
                continue;
            }
            if (rect[2] <= 1e-5f || rect[3] <= 1e-5f)
                continue;
            AddVisibleLight(parameters, shadowData, sphere, true, rect, set);
            ++set.counts[type == kLightSpot ? VisibleLightSet::kVisibleSpot : VisibleLightSet::kVisiblePoint];
        }
    for (int type : {int(kLightSpot), int(kLightPoint)})
        for (const SphereLight& sphere : fading)
        {
            if (sphere.light->GetType() != type)
                continue;
            AddVisibleLight(parameters, shadowData, sphere, false, zeroRect, set);
            ++set.counts[type == kLightSpot ? VisibleLightSet::kOffScreenSpot
                                            : VisibleLightSet::kOffScreenPoint];
        }
}

void CollectLightsForRenderer(const VisibleLightSet& set, const VisibleNode& node, int rendererType,
                              uint32_t layerMask, bool lightmapped, bool dualLightmaps,
                              std::vector<int32_t>& out)
{
    size_t index = 0;
    for (int group = 0; group < VisibleLightSet::kGroupCount; ++group)
        for (int64_t k = 0; k < set.counts[group]; ++k, ++index)
        {
            const VisibleLight& light = set.lights[index];
            if (lightmapped && light.lightmapping == kLightmappingAuto && !dualLightmaps)
                continue;
            if ((light.cullingMask & layerMask) == 0)
                continue;
            if (group == VisibleLightSet::kDirectional)
            {
                out.push_back(int32_t(index));
                continue;
            }
            if (!IntersectAABBAABB(node.worldAABB, light.bounds))
                continue;
            const bool spot =
                group == VisibleLightSet::kVisibleSpot || group == VisibleLightSet::kOffScreenSpot;
            const Light& l = *light.light;
            if (spot)
            {
                Matrix4x4f projection;
                const float range = l.GetRange();
                projection.SetPerspectiveCotan(l.GetSpotCotangent(), std::max(range * 1e-5f, 1e-4f), range);
                Matrix4x4f flip;
                flip.SetScale(Vector3f(1, 1, -1));
                const Matrix4x4f f = projection * flip * l.GetWorldToLightMatrix() * node.worldMatrix;
                Plane planes[6];
                ExtractProjectionPlanes(f, planes);
                if (!IntersectAABBFrustum(node.localAABB, planes))
                    continue;
            }
            else if (rendererType != kRendererSprite)
            {
                const float s = node.invScale;
                const Vector3f offset = l.GetWorldPosition() - node.worldMatrix.GetPosition();
                // Transposed 3x3 times the offset, scaled back into local units.
                const Vector3f local(Dot(node.worldMatrix.GetAxisX(), offset),
                                     Dot(node.worldMatrix.GetAxisY(), offset),
                                     Dot(node.worldMatrix.GetAxisZ(), offset));
                if (!IntersectAABBSphere(node.localAABB, local * (s * s), l.GetRange() * s))
                    continue;
            }
            out.push_back(int32_t(index));
        }
}
