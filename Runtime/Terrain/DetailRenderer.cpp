/*
 * Caches terrain detail meshes by render mode and queues the visible ones on a camera. A draw
 * first runs the patch update, which advances the wave clock, finds the block of patches around
 * the camera, builds any meshes not yet cached and sets visible flags; the draw then reads those
 * flags. The cache owns its meshes through raw pointers, so code that erases an entry deletes its
 * mesh first. A counter stepped by each update shows which entries that update touched. Mesh
 * bounds are relative to the terrain origin, so distances use a camera position with that origin
 * subtracted.
 */
#include "Runtime/Terrain/DetailRenderer.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/PropertyBlock.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/ObjectDefines.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Culling.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const kDetailShaders[3] = {"Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
                                       "Hidden/TerrainEngine/Details/Vertexlit",
                                       "Hidden/TerrainEngine/Details/WavingDoublePass"};

// Cut towards zero after stepping a negative value down to the next whole number.
int DetailFloorToInt(float v)
{
    // NaN is the one value unequal to itself; converting it to int would be undefined, so it
    // becomes 0.
    if (!(v == v))
        return 0;
    // Limits the value to what an int can hold before the cast.
    v = std::clamp(v, -1.0e9f, 1.0e9f);
    // For example, -0.25 steps to about -1.25 and is cut to -1, where a plain cast would give 0.
    return int(v < 0 ? v - 0.99999994f : v);
}

float DetailSquaredDistance(const Vector3f& p, const AABB& box)
{
    // Sums only the axes on which the point lies outside the box, so a point inside gives 0. With
    // centre 10, extent 4 and point 3, an axis adds (7 - 4) squared, which is 9.
    float s = 0;
    for (int i = 0; i < 3; ++i)
    {
        const float d = std::fabs(p[i] - box.m_Center[i]) - box.m_Extent[i];
        if (d > 0)
            s += d * d;
    }
    return s;
}

Vector3f DetailNormalizedOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    // A vector too short to have a reliable direction becomes zero instead of being divided by a
    // tiny length.
    return length > 1e-5f ? v / length : Vector3f(0, 0, 0);
}
} // namespace

// The lightmap index is kept in eight bits, so -1 is stored as 255 and turned back into -1 when
// drawing. The terrain size stays zero until the first update reads it from the heightmap.
DetailRenderer::DetailRenderer(InstanceID terrainData, int lightmapIndex, const Vector3f& terrainPosition)
    : m_TerrainData(terrainData), m_LightmapIndex(uint8_t(lightmapIndex)), m_TerrainPosition(terrainPosition)
{
    bool missing = false;
    for (int mode = 0; mode < 3; ++mode)
    {
        Shader* shader = FindShaderByName(kDetailShaders[mode]);
        if (shader == nullptr)
        {
            // The fallback keeps the mode's slot filled; the error is raised once after the loop,
            // however many shaders were not found.
            shader = FindShaderByName("Diffuse");
            missing = true;
        }
        m_Materials[mode] = Material::CreateWithShader(shader, kHideAndDontSave);
        m_Materials[mode]->SetFloat(FastPropertyName::FromString("_Cutoff"), 0.375f);
    }
    if (missing)
        ErrorString(
            "Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse "
            "shader in Graphics settings.");
}

DetailRenderer::~DetailRenderer()
{
    // Patch meshes and materials are both owned here, and neither is freed by the destruction of
    // its raw pointer.
    DropAllPatches();
    for (Material*& material : m_Materials)
    {
        if (material != nullptr)
            Object::Delete(material);
        material = nullptr;
    }
}

// Returns the cached patch or builds it on first request. The terrain size must already be set, so
// the update stores it before calling this. Density counts only when the mesh is built; a cached
// patch keeps the density it was made with. The reference stays valid while other patches are
// added, because map entries do not move.
DetailRenderer::Patch& DetailRenderer::AcquirePatch(int x, int z, int mode, float density)
{
    TerrainData* data = PPtr<TerrainData>::FromInstanceID(m_TerrainData).Dereference();
    const int count = data != nullptr ? data->GetDetailDatabase().GetPatchCount() : 0;
    // Keys run row by row: with 32 patches a side, patch (3, 2) has key 3 + 2 * 32 = 67.
    Patch& patch = m_Patches[mode][uint32_t(x) + uint32_t(z) * uint32_t(count)];
    if (!patch.initialised)
    {
        patch.mesh = data != nullptr ? data->GetDetailDatabase().CreatePatchMesh(x, z, mode, m_TerrainSize.x,
                                                                                 m_TerrainSize.z, density)
                                     : nullptr;
        // Remembering that there is no mesh stops the database being asked again on each update.
        patch.empty = patch.mesh == nullptr;
        patch.x = x;
        patch.z = z;
        patch.initialised = true;
    }
    // This stamp is what keeps the patch from being evicted at the end of a collecting update.
    patch.lastUsed = m_FrameCounter;
    return patch;
}

void DetailRenderer::DropAllPatches()
{
    for (std::map<uint32_t, Patch>& cache : m_Patches)
    {
        // Clearing the map would drop the only pointers to these meshes, so they are deleted
        // first.
        for (auto& entry : cache)
            if (entry.second.mesh != nullptr)
                Object::Delete(entry.second.mesh);
        cache.clear();
    }
}

// Evicts just the patches the database reports as out of date; the next request for one builds a
// new mesh. Without terrain data nothing is dropped.
void DetailRenderer::DropRebuiltPatches()
{
    TerrainData* data = PPtr<TerrainData>::FromInstanceID(m_TerrainData).Dereference();
    if (data == nullptr)
        return;
    for (std::map<uint32_t, Patch>& cache : m_Patches)
        for (auto it = cache.begin(); it != cache.end();)
        {
            if (data->GetDetailDatabase().PatchNeedsRebuild(it->second.x, it->second.z))
            {
                if (it->second.mesh != nullptr)
                    Object::Delete(it->second.mesh);
                it = cache.erase(it);
            }
            else
                ++it;
        }
}

void DetailRenderer::UpdatePatches(const Vector3f& cameraPosition, const Plane* planes, bool collect,
                                   float distance, float density)
{
    // Density ends up in 0..1, and NaN fails the comparison and becomes 0.
    density = density > 0.0f ? std::min(density, 1.0f) : 0.0f;
    TerrainData* data = PPtr<TerrainData>::FromInstanceID(m_TerrainData).Dereference();
    if (data == nullptr)
        return;
    DetailDatabase& details = data->GetDetailDatabase();
    // Strength is accumulated into the clock rather than multiplied in later, so changing it
    // alters the pace of the waves without a jump. The clock advances with each call, not with
    // each rendered frame.
    TimeManager* time = GetTimeManager();
    if (time != nullptr && IsWorldRunning())
        m_WaveTime += time->GetDeltaTime() * details.GetWavingGrassStrength() * 0.05f;
    // Stepped before any patch is acquired, so patches touched below carry the new value and the
    // rest an older one.
    ++m_FrameCounter;
    m_TerrainSize = data->GetHeightmap().GetSize();
    const int PC = details.GetPatchCount();
    // The sizes are divisors below; the negated tests also turn away NaN.
    if (PC == 0 || !(m_TerrainSize.x > 0) || !(m_TerrainSize.z > 0))
        return;
    details.EnsurePrototypesReady();
    const Vector3f rel = cameraPosition - m_TerrainPosition;
    // With 32 patches over 1000 units and the camera at 500, this is 16.5, cut to 16.
    const int cx = DetailFloorToInt(float(PC) * rel.x / m_TerrainSize.x + 0.5f);
    const int cz = DetailFloorToInt(float(PC) * rel.z / m_TerrainSize.z + 0.5f);
    // The reach in patches is rounded up with one to spare. For distance 80 in the same terrain,
    // 2.56 becomes 3, then 4, giving columns 12 to 20. The cap keeps huge or infinite distances
    // convertible to int.
    const int rx = DetailFloorToInt(std::ceil(std::min(float(PC) * distance / m_TerrainSize.x, 1.0e8f)) + 1);
    const int rz = DetailFloorToInt(std::ceil(std::min(float(PC) * distance / m_TerrainSize.z, 1.0e8f)) + 1);
    // A camera far outside the terrain gets the nearest edge patches here; the exact distance test
    // below then rejects them.
    auto clampPatch = [&](int64_t v) { return int(std::clamp<int64_t>(v, 0, PC - 1)); };
    const int x0 = clampPatch(int64_t(cx) - rx), x1 = clampPatch(int64_t(cx) + rx);
    const int z0 = clampPatch(int64_t(cz) - rz), z1 = clampPatch(int64_t(cz) + rz);
    const float d2 = distance * distance;
    Shader* billboardShader = m_Materials[0] != nullptr ? m_Materials[0]->GetShader() : nullptr;
    // Without a supported billboard shader, mode 0 is skipped and no meshes are built for it.
    const bool billboards = billboardShader != nullptr && billboardShader->IsSupported();
    auto visit = [&](int x, int z, bool inRange)
    {
        // Returning before the patch is acquired leaves it unstamped, so a collecting update
        // evicts any cached copy.
        if (details.PatchHasNoObjects(x, z))
            return;
        for (int mode = billboards ? 0 : 1; mode < 3; ++mode)
        {
            Patch& patch = AcquirePatch(x, z, mode, density);
            if (patch.empty || !inRange)
            {
                patch.visible = false;
                continue;
            }
            // Distance is tested in terrain space, then the box is moved into world space for the
            // frustum planes. Null planes leave distance as the only test.
            AABB world = patch.mesh->GetBounds();
            const bool near = DetailSquaredDistance(rel, world) <= d2;
            world.m_Center += m_TerrainPosition;
            patch.visible = near && (planes == nullptr || IntersectAABBFrustum(world, planes));
        }
    };
    if (collect)
    {
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                visit(x, z, true);
    }
    else
    {
        // Without collection the whole grid is acquired, so patches out of range are built and
        // kept too, but marked not visible.
        for (int z = 0; z < PC; ++z)
            for (int x = 0; x < PC; ++x)
                visit(x, z, z <= z1 && x <= x1 && z >= z0 && x >= x0);
    }
    // Patches this camera no longer asks for go before anything is drawn,
    // so none is drawn from a stale visible flag.
    if (collect)
        for (std::map<uint32_t, Patch>& cache : m_Patches)
            for (auto it = cache.begin(); it != cache.end();)
            {
                if (it->second.lastUsed < m_FrameCounter)
                {
                    if (it->second.mesh != nullptr)
                        Object::Delete(it->second.mesh);
                    it = cache.erase(it);
                }
                else
                    ++it;
            }
}

void DetailRenderer::DrawForCamera(Camera& camera, int layer, bool collect, float distance, float density)
{
    Vector3f eye(0, 0, 0);
    Transform* transform = nullptr;
    if (Velmo::GameObject* go = camera.GetGameObjectPtr())
        transform = go->GetTransform();
    if (transform != nullptr)
        eye = transform->GetPosition();
    Plane planes[6];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);
    // Must come before the drawing loop, which relies on the flags and wave time set here.
    UpdatePatches(eye, planes, collect, distance, density);
    TerrainData* data = PPtr<TerrainData>::FromInstanceID(m_TerrainData).Dereference();
    if (data == nullptr || data->GetDetailDatabase().GetPatchCount() == 0)
        return;
    DetailDatabase& details = data->GetDetailDatabase();
    const FastPropertyName kMainTex = FastPropertyName::FromString("_MainTex");
    for (Material* material : m_Materials)
        if (material != nullptr && material->HasProperty(kMainTex))
        {
            // Makes sure the material has its own entry for the texture before it is set; an
            // existing entry is left as it is.
            material->GetSavedPropertiesForEditing().m_TexEnvs.try_emplace(kMainTex);
            material->SetTexture(kMainTex, details.GetAtlas());
        }
    Vector3f up(0, 0, 0), right(0, 0, 0);
    if (transform != nullptr)
    {
        // Projects world up onto the camera's view plane by dropping the local z part, so
        // billboards stay upright when the camera rolls. Looking straight down leaves nothing to
        // project, and both axes become zero.
        Vector3f localUp = transform->InverseTransformDirection(Vector3f(0, 1, 0));
        localUp.z = 0;
        up = DetailNormalizedOrZero(transform->TransformDirection(localUp));
        const Vector3f back = transform->TransformDirection(Vector3f(0, 0, -1));
        right = DetailNormalizedOrZero(Cross(back, up));
    }
    const float d2 = distance * distance;
    const Vector3f rel = eye - m_TerrainPosition;
    Matrix4x4f matrix;
    matrix.SetTranslate(m_TerrainPosition);
    const TerrainColor& tint = details.GetWavingGrassTint();
    PropertyBlock block;
    for (int mode = 0; mode < 3; ++mode)
    {
        if (m_Materials[mode] == nullptr)
            continue;
        block.Clear();
        block.AddFloat(FastPropertyName::FromString("_maxDistanceSqr").index, d2);
        // The fourth value is the reciprocal of the squared distance, 1 / 6400 for a distance of
        // 80, or 0 when there is nothing to divide by.
        const float camera4[4] = {rel.x, rel.y, rel.z, d2 > 0 ? 1.0f / d2 : 0.0f};
        block.AddVector(FastPropertyName::FromString("_CameraPosition").index, camera4);
        // Mode 1 gets a zero wave amount, while the other two modes get the scaled grass setting.
        const float wave[4] = {m_WaveTime, details.GetWavingGrassSpeed() * 0.4f,
                               mode == 1 ? 0.0f : details.GetWavingGrassAmount() * 6.0f, d2};
        block.AddVector(FastPropertyName::FromString("_WaveAndDistance").index, wave);
        const float tintValues[4] = {tint.r, tint.g, tint.b, tint.a};
        block.AddVector(FastPropertyName::FromString("_WavingTint").index, tintValues);
        const float right4[4] = {right.x, right.y, right.z, 0};
        const float up4[4] = {up.x, up.y, up.z, 0};
        block.AddVector(FastPropertyName::FromString("_CameraRight").index, right4);
        block.AddVector(FastPropertyName::FromString("_CameraUp").index, up4);
        for (auto& entry : m_Patches[mode])
        {
            Patch& patch = entry.second;
            if (!patch.visible || patch.mesh == nullptr)
                continue;
            MeshIntermediateRenderer* renderer = CreateMeshIntermediateRenderer(
                matrix, patch.mesh, patch.mesh->GetBounds(), m_Materials[mode]->GetInstanceID(), layer, false,
                true, 0, &camera);
            if (renderer == nullptr)
                continue;
            renderer->SetPropertyBlock(block);
            // 255 is how -1 looks after being stored in eight bits.
            renderer->SetLightmapIndex(m_LightmapIndex == 255 ? -1 : m_LightmapIndex);
        }
    }
}
