/*
 * Keeps a list of halo records and draws them as camera-facing fans in one dynamic triangle strip.
 * SetupLightHalo turns a light's state into a record, and the light holds the record's handle,
 * with 0 meaning no halo. Once AwakeAfterLoad has put the manager in the camera registry,
 * RenderRenderable has BuildHaloVertices cull, fade and write the records in view space, then
 * draws them with a lazily created shared material.
 */
#include "Runtime/Rendering/HaloManager.h"

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullingOutput.h"
#include "Runtime/Rendering/FlareManager.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/LightEffectVertex.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
Material* g_HaloMaterial = nullptr;

using HaloVertex = LightEffectVertex;

Material* HaloMaterial()
{
    // A failed shader lookup is not remembered: the pointer stays null and the next call tries
    // again.
    if (g_HaloMaterial == nullptr)
    {
        Shader* shader = FindBuiltinShaderByShaderName("Hidden/Internal-Halo");
        if (shader != nullptr)
            g_HaloMaterial = Material::CreateWithShader(shader, 13);
    }
    return g_HaloMaterial;
}

ColorRGBA32 FadeColor(ColorRGBA32 c, float depth, float size)
{
    // Between one and two radii away the halo fades in.
    if (depth <= -2.0f * size)
        return c;
    // Maps a distance of one to two sizes onto 0 to 255, rounded. At 1.5 sizes, 382.5 - 255 + 0.5
    // gives k = 128, and a byte of 200 becomes 200 * 129 / 256 = 100. Using k + 1 leaves bytes
    // unchanged at k = 255 and makes them 0 at k = 0. A size of 0 never reaches this division,
    // because the caller only passes depth <= -size and the test above then returns.
    int k = int(std::floor(255.0f * (-depth / size) - 255.0f + 0.5f));
    k = std::clamp(k, 0, 255);
    const auto scale = [k](uint8_t byte) { return uint8_t((int(byte) * (k + 1)) / 256); };
    return ColorRGBA32(scale(c.r), scale(c.g), scale(c.b), scale(c.a));
}
} // namespace

HaloManager* GetHaloManager()
{
    Object* manager = GetManagerFromSlot(kHaloManagerSlot);
    return manager != nullptr && manager->IsDerivedFrom(HaloManager::kClassID)
               ? static_cast<HaloManager*>(manager)
               : nullptr;
}

HaloManager::HaloManager(MemoryLabel label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_Registered(false)
{
}

HaloManager::~HaloManager()
{
    // The registry holds a raw pointer to this object, so it must be removed before the object
    // goes. The registry itself may already be gone.
    if (m_Registered)
        if (CameraRegistry* registry = GetCameraRegistryPointer())
            registry->RemoveRenderable(this);
}

namespace
{
// Matches the callback signature RenderSettings takes. The casts are unchecked, so the object
// passed in must be a Light.
void SetupLightHaloAndFlare(Object& light)
{
    SetupLightHalo(static_cast<Light&>(light));
    SetupLightFlare(static_cast<Light&>(light));
}
} // namespace

void HaloManager::InitializeClass()
{
    RenderSettings::SetLightHaloFlareSetup(&SetupLightHaloAndFlare);
}

void HaloManager::CleanupClass()
{
    RenderSettings::SetLightHaloFlareSetup(nullptr);
    // Makes the next HaloMaterial call look the shader up again instead of returning the old
    // pointer.
    g_HaloMaterial = nullptr;
}

void HaloManager::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // The flag keeps a repeated awake from registering twice. It is set only after AddRenderable,
    // so without a registry a later awake can still register.
    if (!m_Registered)
        if (CameraRegistry* registry = GetCameraRegistryPointer())
        {
            registry->AddRenderable(this, 3000);
            m_Registered = true;
        }
}

int HaloManager::AddHalo()
{
    HaloRecord record;
    // Appending and erasing keep handles in ascending order, so last + 1 is unique among live
    // records. A deleted last handle is reused: after 1, 2, 3, deleting 3 makes the next one 3
    // again. Owners must therefore forget a handle once they delete it.
    record.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(record);
    return record.handle;
}

void HaloManager::UpdateHalo(int handle, const ColorRGBA32& color, uint32_t layers, const Vector3f& position,
                             float size)
{
    // An unknown handle changes nothing. The values are copied, so a light that moves or changes
    // needs another call.
    for (HaloRecord& record : m_Halos)
        if (record.handle == handle)
        {
            record.color = color;
            record.layers = layers;
            record.position = position;
            record.size = size;
            return;
        }
}

void HaloManager::DeleteHalo(int handle)
{
    auto it = std::find_if(m_Halos.begin(), m_Halos.end(),
                           [handle](const HaloRecord& r) { return r.handle == handle; });
    if (it != m_Halos.end())
        m_Halos.erase(it);
}

int HaloManager::BuildHaloVertices(const std::vector<HaloRecord>& halos, const Matrix4x4f& worldToCamera,
                                   uint32_t cullingMask, void* out)
{
    const int n = std::min<int>(int(halos.size()), kMaxHalos);
    HaloVertex* v = static_cast<HaloVertex*>(out);
    int written = 0;
    for (int i = 0; i < n; ++i)
    {
        const HaloRecord& halo = halos[size_t(i)];
        const Vector3f q = worldToCamera.MultiplyPoint3(halo.position);
        const float s = halo.size;
        // The camera looks down negative z, so this keeps only halos at least one size in front of
        // it. The negated form also rejects a NaN depth.
        if (!(q.z <= -s) || (cullingMask & halo.layers) == 0)
            continue;
        const ColorRGBA32 color = FadeColor(halo.color, q.z, s);
        // The centre is pulled a third of the size towards the camera, making the fan a shallow
        // cone. With q.z <= -s it still lies in front of the camera.
        const HaloVertex c = {Vector3f(q.x, q.y, q.z + 0.333f * s), color, 0.5f, 0.5f};
        const auto rim = [&](float dx, float dy, float u, float w) {
            return HaloVertex{Vector3f(q.x + dx, q.y + dy, q.z), color, u, w};
        };
        const HaloVertex left = rim(-s, 0, 0, 0.5f), bottomLeft = rim(-s, -s, 0, 0),
                         bottom = rim(0, -s, 0.5f, 0), bottomRight = rim(s, -s, 1, 0),
                         right = rim(s, 0, 1, 0.5f), topRight = rim(s, s, 1, 1), top = rim(0, s, 0.5f, 1),
                         topLeft = rim(-s, s, 0, 1);
        // Returning to c after each rim point yields eight visible triangles with zero-area ones
        // between them. The doubled c at both ends joins one halo to the next without a visible
        // triangle.
        const HaloVertex strip[kVerticesPerHalo] = {c,           c, left,  c, bottomLeft, c, bottom, c,
                                                    bottomRight, c, right, c, topRight,   c, top,    c,
                                                    topLeft,     c, left,  c, c};
        std::memcpy(v, strip, sizeof(strip));
        v += kVerticesPerHalo;
        ++written;
    }
    return written;
}

void HaloManager::RenderRenderable(const CameraCullingOutput& cullingOutput)
{
    if (m_Halos.empty() || cullingOutput.replacementShader != nullptr || !IsGfxDevice())
        return;
    Material* material = HaloMaterial();
    Camera* camera = GetCameraRegistry().GetCurrentCamera();
    if (material == nullptr || camera == nullptr)
        return;
    // A level without render settings still has halos with the built-in
    // falloff (the settings push their own texture when they load).
    if (GetRenderSettings() == nullptr)
        if (Vexil::PropertySheet* global = GetGlobalPropertySheet())
            global->SetTexture(FastPropertyName::FromString("_HaloFalloff"), GetHaloFalloffTexture());
    // Must be the same limit as in BuildHaloVertices, since it sizes the buffer that function
    // fills.
    const int n = std::min<int>(int(m_Halos.size()), kMaxHalos);
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    // These channels have to match the layout of HaloVertex: position, colour and one texture
    // coordinate.
    const uint32_t mask =
        (1u << kVertexChannelVertex) | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0);
    void* vertices = nullptr;
    if (!vbo.GetChunk(mask, n * kVerticesPerHalo, 0, kDrawTriangleStrip, &vertices, nullptr))
        return;
    const int written =
        BuildHaloVertices(m_Halos, camera->GetWorldToCameraMatrix(), camera->GetCullingMask(), vertices);
    // Space was reserved for n halos, but culled ones write nothing. With three halos and one
    // culled, only two halos' worth of vertices is handed back for drawing.
    vbo.ReleaseChunk(written * kVerticesPerHalo, 0);
    float view[16], world[16];
    device.GetViewMatrix(view);
    device.GetWorldMatrix(world);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The vertices already went through the camera matrix, so the device must not apply a view
    // again. The saved matrices are put back below even when nothing is drawn.
    device.SetViewMatrix(identity);
    // The fans are in view space: no object's transform applies.
    device.SetWorldMatrix(identity);
    const VertexChannelBindings* bindings = material->SetPassOfShader(material->GetShader(), 0);
    if (bindings != nullptr && written > 0)
        vbo.DrawChunk(*bindings);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

void SetupLightHalo(Light& light)
{
    Velmo::GameObject* go = light.GetGameObjectPtr();
    const bool wanted = light.GetDrawHalo() && go != nullptr && go->IsActiveInHierarchy() &&
                        light.GetEnabled() && light.IsAddedToManager();
    HaloManager* halos = GetHaloManager();
    if (!wanted || halos == nullptr)
    {
        if (light.GetHaloHandle() != 0 && halos != nullptr)
            halos->DeleteHalo(light.GetHaloHandle());
        // Cleared even when there is no manager, so the light cannot keep a handle to a record
        // that is gone.
        light.SetHaloHandle(0);
        return;
    }
    RenderSettings* settings = GetRenderSettings();
    const float h = settings != nullptr ? settings->GetHaloStrength() : 0.5f;
    if (light.GetHaloHandle() == 0)
    {
        const int handle = halos->AddHalo();
        if (handle == 0)
            return;
        light.SetHaloHandle(handle);
    }
    const ColorRGBAf& c = light.GetColor();
    // Alpha is part of k and is multiplied in again below, so the stored alpha grows with its
    // square. With h = 0.5, intensity 1 and colour (1, 0.5, 0, 1), k is 0.5 and the halo colour
    // (0.5, 0.25, 0, 0.5).
    const float k = h * light.GetIntensity() * c.a;
    const ColorRGBA32 color = ToRGBA32(ColorRGBAf(c.r * k, c.g * k, c.b * k, c.a * k));
    // The layer becomes a single bit to test against the camera's culling mask. A range of 10 at
    // strength 0.5 gives size 5, so the halo is culled nearer than 5 units in depth and reaches
    // full colour at 10.
    halos->UpdateHalo(light.GetHaloHandle(), color, 1u << go->GetLayer(), light.GetWorldPosition(),
                      h * light.GetRange());
}

VELMO_CLASS_PREREGISTRATION(HaloManager, HaloManager::PreRegister(&HaloManager::InitializeClass, nullptr,
                                                                  &HaloManager::CleanupClass))
