#pragma once
// Lens flares: FlareDefinition (an asset: a texture of element images, its
// layout and the elements placed along the line from the source to the
// screen centre), FlareLayer (the component that makes its camera show
// flares) and the process-wide FlareManager that keeps one record per flare
// source and, per camera, a fade per flare that rises while the source is
// in view and falls when it is not.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/Behaviour.h"

#include <cstdint>
#include <map>
#include <vector>

class Camera;
class Light;
class Material;
class Matrix4x4f;
class Texture;
class VertexChannelBindings;

struct FlareElement
{
    int32_t imageIndex = 0;
    float position = 0.0f;
    float size = 10.0f;
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
    bool useLightColor = true;
    bool rotate = false;
    bool zoom = true;
    bool fade = true;

    static const char* GetTypeString() { return "FlareElement"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class FlareDefinition : public NamedObject
{
    VELMO_DECLARE_OBJECT(FlareDefinition, 121, NamedObject)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    FlareDefinition(MemoryLabel label, ObjectCreationMode mode);

    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    int GetTextureLayout() const { return m_TextureLayout; }
    void SetTextureLayout(int layout) { m_TextureLayout = layout; }
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool fog) { m_UseFog = fog; }
    std::vector<FlareElement>& GetElements() { return m_Elements; }
    const std::vector<FlareElement>& GetElements() const { return m_Elements; }
    // Half a texel of the texture ((0, 0) without one), computed once.
    void GetHalfTexel(float& hx, float& hy);

private:
    PPtr<Texture> m_FlareTexture;
    int32_t m_TextureLayout;
    std::vector<FlareElement> m_Elements;
    bool m_UseFog;
    float m_HalfTexel[2];
};

// The texture rectangle of image m in layout L, inset by half a texel where
// the layout leaves room.
struct FlareImageRect
{
    float uMin, uMax, vMin, vMax;
};
FlareImageRect ComputeFlareImageRect(int layout, int image, float hx, float hy);

struct FlareRecord
{
    ColorRGBAf color = ColorRGBAf(0, 0, 0, 0);
    Vector3f position = Vector3f(0, 0, 0);
    InstanceID flare = 0;
    uint32_t layers = 0xFFFFFFFFu;
    uint32_t ignoreLayers = 0xFFFFFFFFu;
    float brightness = 0.0f;
    float fadeSpeed = 3.0f;
    bool infinite = false;
    bool used = true;
};

class FlareManager
{
public:
    static FlareManager& Get();
    // Frees the manager (class clean-up).
    static void Destroy();

    int AddFlare();
    void UpdateFlare(int handle, InstanceID flare, const Vector3f& position, bool infinite,
                     const ColorRGBAf& color, uint32_t layers, uint32_t ignoreLayers, float brightness,
                     float fadeSpeed);
    void DeleteFlare(int handle);
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    // Draws the flares of the camera registry's current camera.
    void RenderFlares();

    // Moves the camera's fades one frame towards what it sees (step = fade
    // speed x the frame's time, or the speed itself outside the running
    // world). Cameras that were destroyed lose their fades here.
    void UpdateFades(Camera& camera);
    const std::vector<FlareRecord>& GetFlares() const { return m_Flares; }
    // The camera's fades; null when it has none.
    const std::vector<float>* GetFades(const Camera& camera) const;
    size_t GetCameraCount() const { return m_Fades.size(); }

private:
    FlareManager() = default;
    Material* GetMaterial();
    void DrawFlare(FlareDefinition& definition, const Vector3f& p, const FlareRecord& record,
                   float brightness);

    std::vector<FlareRecord> m_Flares;
    // By camera instance identifier: a destroyed camera's entry can be found
    // and dropped, never confused with a new camera at the same address.
    std::map<InstanceID, std::vector<float>> m_Fades;
    Material* m_Material = nullptr;
    const VertexChannelBindings* m_Bindings = nullptr;
};

class FlareLayer : public Behaviour
{
    VELMO_DECLARE_OBJECT(FlareLayer, 124, Behaviour)
public:
    FlareLayer(MemoryLabel label, ObjectCreationMode mode);
    static void InitializeClass();
    static void CleanupClass();

    void AddToManager() override;
    void RemoveFromManager() override;
};

// Camera rendering: the flares, when the camera's game object has an
// enabled flare layer.
void RenderFlaresForCamera(Camera& camera);
// A light's flare: registered while its flare resolves, it is enabled and
// its game object active; removed otherwise.
void SetupLightFlare(Light& light);
