#pragma once
// One terrain's details (grass and small meshes) for one camera: the
// detail patches near the camera are asked of the detail database once per
// patch and render mode, cached, and those near enough and in view queued
// as one-frame renderers on the camera with the waving-grass values the
// detail shaders read.
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>
#include <map>

class Camera;
class Material;
class Mesh;
class TerrainData;

class DetailRenderer
{
public:
    struct Patch
    {
        Mesh* mesh = nullptr;
        bool visible = false;
        bool empty = false;
        bool initialised = false;
        int32_t lastUsed = 0;
        int32_t x = 0, z = 0;
    };

    DetailRenderer(InstanceID terrainData, int lightmapIndex, const Vector3f& terrainPosition);
    ~DetailRenderer();
    DetailRenderer(const DetailRenderer&) = delete;
    DetailRenderer& operator=(const DetailRenderer&) = delete;

    void DrawForCamera(Camera& camera, int layer, bool collectPatches, float detailDistance, float density);
    // The same without a camera's renderers: visibility from the given
    // camera position and planes (tests, benchmarks).
    void UpdatePatches(const Vector3f& cameraPosition, const struct Plane* planes, bool collectPatches,
                       float detailDistance, float density);
    Patch& AcquirePatch(int x, int z, int mode, float density);
    void DropAllPatches();
    void DropRebuiltPatches();
    void SetLightmapIndex(int index) { m_LightmapIndex = uint8_t(index); }

    const std::map<uint32_t, Patch>& GetPatches(int mode) const { return m_Patches[mode]; }
    Material* GetMaterial(int mode) const { return m_Materials[mode]; }
    float GetWaveTime() const { return m_WaveTime; }

private:
    Material* m_Materials[3] = {};
    InstanceID m_TerrainData;
    Vector3f m_TerrainSize = Vector3f(0, 0, 0);
    uint8_t m_LightmapIndex;
    std::map<uint32_t, Patch> m_Patches[3];
    Vector3f m_TerrainPosition;
    int32_t m_FrameCounter = 0;
    float m_WaveTime = 0;
};
