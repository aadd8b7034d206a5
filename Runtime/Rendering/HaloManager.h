#pragma once
// HaloManager: the level's soft glows around lights. It keeps one record per
// halo (world position, packed colour, radius, layers) and draws them all
// for every camera as one renderable at queue 3000: camera-facing fans in
// view space, faded in as the camera moves away and left out once the
// camera is inside one.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Rendering/CameraRegistry.h"

#include <cstdint>
#include <vector>

class Light;
class Matrix4x4f;

struct HaloRecord
{
    Vector3f position = Vector3f(0, 0, 0);
    ColorRGBA32 color = ColorRGBA32(0, 0, 0, 255);
    float size = 1.0f;
    int32_t handle = 0;
    uint32_t layers = 1;
};

class HaloManager : public LevelGameManager, public Renderable
{
    VELMO_DECLARE_OBJECT(HaloManager, 127, LevelGameManager)
public:
    HaloManager(MemoryLabel label, ObjectCreationMode mode);
    ~HaloManager() override;
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;

    int AddHalo();
    void UpdateHalo(int handle, const ColorRGBA32& color, uint32_t layers, const Vector3f& position,
                    float size);
    void DeleteHalo(int handle);
    const std::vector<HaloRecord>& GetHalos() const { return m_Halos; }

    void RenderRenderable(const CameraCullingOutput& cullingOutput) override;

    // Halos drawn at most per camera (65,520 vertices of one chunk).
    static constexpr int kMaxHalos = 3120;
    static constexpr int kVerticesPerHalo = 21;

    // Writes the strip vertices of the halos a camera sees (view matrix,
    // culling mask) into out (position, packed colour, uv: 24 bytes each);
    // returns the number of halos written.
    static int BuildHaloVertices(const std::vector<HaloRecord>& halos, const Matrix4x4f& worldToCamera,
                                 uint32_t cullingMask, void* out);

private:
    std::vector<HaloRecord> m_Halos;
    bool m_Registered;
};

HaloManager* GetHaloManager();

// A light's halo: registered while it draws a halo, is enabled and its game
// object active; updated from its position, colour and range; removed
// otherwise.
void SetupLightHalo(Light& light);
