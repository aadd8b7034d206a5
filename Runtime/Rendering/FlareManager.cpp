/*
 * Keeps lens flares and draws them as view-space quads. SetupLightFlare turns a light into a
 * record of the shared manager and stores the record's index in the light as its handle, while
 * FlareLayer registers its camera for a list of fades. RenderFlaresForCamera leads to
 * RenderFlares, which first moves the current camera's fades by viewport and raycast tests, then
 * draws the records whose fade is above zero. Records and fade lists share one index, so a record
 * is marked free rather than erased.
 */
#include "Runtime/Rendering/FlareManager.h"

#include "Runtime/Core/IRaycast.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/LightEffectVertex.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Null before the first Get and again after Destroy. Code that only removes something tests this
// pointer, because Get would create a new manager.
FlareManager* g_FlareManager = nullptr;

using FlareVertex = LightEffectVertex;

// Whether a collider of layers the flare does not ignore lies between the
// camera and the source: a source at infinity is looked for 10,000 units
// against the direction it shines, any other up to the source itself.
// Without a raycast interface (no 3D physics) nothing hides a flare.
bool IsFlareSourceHidden(const Vector3f& eye, const FlareRecord& record)
{
    IRaycast* raycast = GetIRaycast();
    if (raycast == nullptr)
        return false;
    Vector3f direction;
    float length;
    if (record.infinite)
    {
        direction = -record.position;
        length = 10000.0f;
    }
    else
    {
        direction = record.position - eye;
        length = Magnitude(direction);
    }
    const float directionLength = Magnitude(direction);
    // The negated comparison fails for NaN as well as for zero. A source exactly at the eye gives
    // no direction to cast along and counts as visible.
    if (!(directionLength > 0.0f) || !std::isfinite(directionLength))
        return false;
    RaycastHitRecord hit;
    // The ray hits the complement of the ignored layers: with 6, layers 1 and 2 are passed
    // through. Dividing by the length makes the last argument a distance in world units.
    return raycast->Raycast(Ray(eye, direction / directionLength), ~record.ignoreLayers, hit, length);
}
} // namespace

// ---- FlareElement and FlareDefinition ----

template <class TransferFunction> void FlareElement::Transfer(TransferFunction& transfer)
{
    // The same calls read and write, so their order is the order of the stored values. Moving or
    // inserting one changes the serialized layout.
    transfer.Transfer(imageIndex, "m_ImageIndex");
    transfer.Transfer(position, "m_Position");
    transfer.Transfer(size, "m_Size");
    transfer.TransferWithTypeString(color, "m_Color", ColorRGBAf::kTypeName);
    transfer.Transfer(useLightColor, "m_UseLightColor");
    transfer.Transfer(rotate, "m_Rotate");
    transfer.Transfer(zoom, "m_Zoom");
    transfer.Transfer(fade, "m_Fade");
    transfer.Align();
}

FlareDefinition::FlareDefinition(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_TextureLayout(0), m_UseFog(true), m_HalfTexel{-1.0f, -1.0f}
{
}

Texture* FlareDefinition::GetTexture() const
{
    return m_FlareTexture.Dereference();
}

void FlareDefinition::SetTexture(Texture* texture)
{
    m_FlareTexture = PPtr<Texture>(texture);
    // A negative x value marks the half texel as not computed. Without the reset the quads would
    // keep the inset of the previous texture.
    m_HalfTexel[0] = m_HalfTexel[1] = -1.0f;
}

void FlareDefinition::GetHalfTexel(float& hx, float& hy)
{
    // Only x carries the mark. Without a texture (0, 0) is cached, and it stays until SetTexture
    // or a read of the object resets it.
    if (m_HalfTexel[0] < 0.0f)
    {
        Texture* texture = GetTexture();
        m_HalfTexel[0] = texture != nullptr ? texture->GetTexelSizeX() * 0.5f : 0.0f;
        m_HalfTexel[1] = texture != nullptr ? texture->GetTexelSizeY() * 0.5f : 0.0f;
    }
    hx = m_HalfTexel[0];
    hy = m_HalfTexel[1];
}

template <class TransferFunction> void FlareDefinition::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FlareTexture, "m_FlareTexture");
    transfer.Transfer(m_TextureLayout, "m_TextureLayout");
    transfer.Transfer(m_Elements, "m_Elements");
    transfer.Transfer(m_UseFog, "m_UseFog");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        m_HalfTexel[0] = m_HalfTexel[1] = -1.0f;
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(FlareDefinition)

FlareImageRect ComputeFlareImageRect(int layout, int m, float hx, float hy)
{
    // Pulls the four edges half a texel inwards, so that filtering at a border does not mix in the
    // neighbouring image.
    const auto inset = [hx, hy](float u0, float u1, float v0, float v1) {
        return FlareImageRect{u0 + hx, u1 - hx, v0 + hy, v1 - hy};
    };
    if (layout == 0)
    {
        // Image 0 fills the first half in v at full width; later images are quarter-height cells
        // in two columns of the second half. Image 4 gives c = 1, r = 1, so u runs from 0.5 to 1
        // and v from 0.75 to 1 before the inset.
        if (m <= 0)
            return FlareImageRect{hx, 1 - hx, hy, 0.5f - hy};
        const int c = (m - 1) % 2, r = (m - 1) / 2;
        return inset(0.5f * float(c), 0.5f * (float(c) + 1.0f), 0.5f + 0.25f * float(r),
                     0.5f + 0.25f * (float(r) + 1.0f));
    }
    if (layout == 1)
    {
        if (m <= 0)
            return FlareImageRect{0, 1 - hx, 0, 0.5f - hy};
        if (m == 1)
            return FlareImageRect{0, 0.5f - hx, 0.5f, 0.75f - hy};
        if (m == 2)
            return FlareImageRect{0, 0.5f - hx, 0.75f, 1 - hy};
        // Images from 3 on are small cells in the quarter where both u and v start at 0.5. Image 6
        // gives c = 1, r = 1, so u runs from 0.75 to 1 and v from 0.625 to 0.75 before the inset.
        const int c = (m - 3) % 2, r = (m - 3) / 2;
        return inset(0.5f + 0.25f * float(c), 0.5f + 0.25f * (float(c) + 1.0f), 0.5f + 0.125f * float(r),
                     0.5f + 0.125f * (float(r) + 1.0f));
    }
    // A grid of L - 1 equal columns and rows. Stored layouts and images may
    // be any integer: the neighbouring cell's edge is counted in float.
    const int n = layout >= 2 ? layout - 1 : 1;
    // Layout 3 gives n = 2, a grid of four cells: image 3 lands in c = 1, r = 1. Layout 2 and
    // negative layouts use the whole texture as one cell, and a negative image counts as image 0.
    const float cell = 1.0f / float(n);
    const int c = std::max(m, 0) % n, r = std::max(m, 0) / n;
    return inset(cell * float(c), cell * (float(c) + 1.0f), cell * float(r), cell * (float(r) + 1.0f));
}

// ---- FlareManager ----

FlareManager& FlareManager::Get()
{
    if (g_FlareManager == nullptr)
        g_FlareManager = new FlareManager();
    g_FlareManager->GetMaterial();
    return *g_FlareManager;
}

void FlareManager::Destroy()
{
    delete g_FlareManager;
    g_FlareManager = nullptr;
}

Material* FlareManager::GetMaterial()
{
    // While the shader cannot be found the pointer stays null and the next call looks again. Once
    // made, the material is reused.
    if (m_Material == nullptr)
        if (Shader* shader = FindBuiltinShaderByShaderName("Hidden/Internal-Flare"))
            m_Material = Material::CreateWithShader(shader, 13);
    return m_Material;
}

int FlareManager::AddFlare()
{
    // The lowest free slot is taken first. Its fade is zeroed for each camera, or the new flare
    // would start with the brightness left by the old one. A fresh record ignores all layers, so
    // UpdateFades passes over it until UpdateFlare fills it in.
    for (size_t i = 0; i < m_Flares.size(); ++i)
        if (!m_Flares[i].used)
        {
            m_Flares[i] = FlareRecord();
            for (auto& entry : m_Fades)
                entry.second[i] = 0.0f;
            return int(i);
        }
    m_Flares.push_back(FlareRecord());
    for (auto& entry : m_Fades)
        entry.second.push_back(0.0f);
    return int(m_Flares.size() - 1);
}

void FlareManager::UpdateFlare(int handle, InstanceID flare, const Vector3f& position, bool infinite,
                               const ColorRGBAf& color, uint32_t layers, uint32_t ignoreLayers,
                               float brightness, float fadeSpeed)
{
    // Handles outside the list are ignored. Fades are not touched, so a source can move or change
    // colour without starting to fade in again. For an infinite source the position holds the
    // direction it shines.
    if (handle < 0 || size_t(handle) >= m_Flares.size())
        return;
    FlareRecord& r = m_Flares[size_t(handle)];
    r.flare = flare;
    r.position = position;
    r.infinite = infinite;
    r.color = color;
    r.layers = layers;
    r.ignoreLayers = ignoreLayers;
    r.brightness = brightness;
    r.fadeSpeed = fadeSpeed;
}

void FlareManager::DeleteFlare(int handle)
{
    // The slot stays in the list because the other handles are indices into it. AddFlare may hand
    // out the same number again, so the caller must forget its handle.
    if (handle >= 0 && size_t(handle) < m_Flares.size())
        m_Flares[size_t(handle)].used = false;
}

void FlareManager::AddCamera(Camera* camera)
{
    // A flare layer without a camera has nothing to fade for.
    if (camera == nullptr)
        return;
    // Gives the camera one fade per record, free slots included. Adding a camera twice restarts
    // its fades at zero.
    m_Fades[camera->GetInstanceID()].assign(m_Flares.size(), 0.0f);
}

void FlareManager::RemoveCamera(Camera* camera)
{
    if (camera != nullptr)
        m_Fades.erase(camera->GetInstanceID());
}

const std::vector<float>* FlareManager::GetFades(const Camera& camera) const
{
    auto it = m_Fades.find(camera.GetInstanceID());
    return it != m_Fades.end() ? &it->second : nullptr;
}

void FlareManager::UpdateFades(Camera& camera)
{
    // Entries of cameras that are gone are dropped.
    for (auto it = m_Fades.begin(); it != m_Fades.end();)
        it = Object::FindLoadedObject(it->first) == nullptr ? m_Fades.erase(it) : std::next(it);
    // A camera that was not registered through AddCamera gets no entry here, and RenderFlares then
    // draws nothing for it.
    auto entry = m_Fades.find(camera.GetInstanceID());
    if (entry == m_Fades.end())
        return;
    std::vector<float>& fades = entry->second;
    fades.resize(m_Flares.size(), 0.0f);
    TimeManager* time = GetTimeManager();
    // With speed 3 and a frame of 0.02 s the step is 0.06: a flare is full after 17 frames and
    // gone after 34, as falling uses half the step. Outside the running world the step is 3, so
    // one frame completes either change.
    const float frameTime = IsWorldRunning() && time != nullptr ? time->GetDeltaTime() : 1.0f;
    Transform* transform =
        camera.GetGameObjectPtr() != nullptr ? camera.GetGameObject().GetTransform() : nullptr;
    const Vector3f eye = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    for (size_t i = 0; i < m_Flares.size(); ++i)
    {
        const FlareRecord& r = m_Flares[i];
        // A source whose layers are all ignored is left out. With ignoreLayers 6, a light on layer
        // 0 passes (1 & ~6 is 1) and one on layer 1 does not (2 & ~6 is 0).
        if (!r.used || (r.layers & ~r.ignoreLayers) == 0)
            continue;
        const float step = r.fadeSpeed * frameTime;
        float visible = 0.0f;
        const Vector3f vp = camera.WorldToViewportPoint(r.infinite ? eye + r.position : r.position);
        const bool beyond = !r.infinite && vp.z >= camera.GetFar();
        // The raycast runs only for sources inside the viewport, which saves casts for the rest.
        // Positioned sources must also lie nearer than the far plane.
        if (!beyond && vp.x > 0.0f && vp.x < 1.0f && vp.y > 0.0f && vp.y < 1.0f)
            visible = IsFlareSourceHidden(eye, r) ? 0.0f : 1.0f;
        float& h = fades[i];
        if (visible > h)
            h = std::min(h + step, 1.0f);
        else if (visible < h)
            h = std::max(h - step * 0.5f, 0.0f);
    }
}

void FlareManager::DrawFlare(FlareDefinition& definition, const Vector3f& p, const FlareRecord& record,
                             float brightness)
{
    float hx, hy;
    definition.GetHalfTexel(hx, hy);
    const std::vector<FlareElement>& elements = definition.GetElements();
    if (elements.empty())
        return;
    float c = 1.0f, s = 0.0f;
    // (c, s) is the unit direction from the screen centre to the source, used by rotated elements.
    // Near the centre it stays (1, 0), which avoids dividing by almost zero.
    const float len2 = p.x * p.x + p.y * p.y;
    if (len2 > 0.00001f)
    {
        const float len = std::sqrt(len2);
        c = p.x / len;
        s = p.y / len;
    }
    float b = brightness;
    if (definition.GetUseFog())
        if (RenderSettings* settings = GetRenderSettings())
            b *= 1.0f - settings->CalculateFogFactor(p.z);
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    const uint32_t mask =
        (1u << kVertexChannelVertex) | (1u << kVertexChannelColor) | (1u << kVertexChannelTexCoord0);
    void* memory = nullptr;
    const int count = int(elements.size());
    if (!vbo.GetChunk(mask, count * 4, 0, kDrawQuads, &memory, nullptr))
        return;
    FlareVertex* v = static_cast<FlareVertex*>(memory);
    for (const FlareElement& e : elements)
    {
        const FlareImageRect rect =
            ComputeFlareImageRect(definition.GetTextureLayout(), e.imageIndex, hx, hy);
        // Scaling by p.z makes the size a fraction of the view depth, so a quad covers the same
        // part of the screen at any distance.
        float extent = e.size * p.z * 0.01f;
        if (e.zoom)
            extent *= b;
        // The unrotated square has its corners at 1.4 times the extent from its middle. A rotated
        // one puts a corner at that distance along (c, s), so both have nearly the same size and
        // the image's diagonal follows the line to the centre.
        const float ex = e.rotate ? c * extent * 1.4f : extent;
        const float ey = e.rotate ? s * extent * 1.4f : extent;
        ColorRGBAf color = e.color;
        // Elements tinted by the light are dimmed by b only when their fade flag is set; the
        // others are always dimmed.
        if (e.useLightColor)
        {
            color = ColorRGBAf(color.r * record.color.r, color.g * record.color.g, color.b * record.color.b,
                               color.a * record.color.a);
            if (e.fade)
                color = ColorRGBAf(color.r * b, color.g * b, color.b * b, color.a * b);
        }
        else
            color = ColorRGBAf(color.r * b, color.g * b, color.b * b, color.a * b);
        const ColorRGBA32 packed = ToRGBA32(color);
        // Position 0 lies on the source, 1 at the screen centre and 2 mirrored beyond it. For p.x
        // = 4 and position 1.5, gx is -2.
        const float gx = (1.0f - e.position) * p.x, gy = (1.0f - e.position) * p.y;
        // The corners go round the quad in order. The extents take the sign of p.z, and v is
        // flipped because the image rectangles count rows from the other end of the texture.
        v[0] = {Vector3f(gx - ex, gy - ey, p.z), packed, rect.uMax, 1 - rect.vMin};
        v[1] = {Vector3f(gx + ey, gy - ex, p.z), packed, rect.uMin, 1 - rect.vMin};
        v[2] = {Vector3f(gx + ex, gy + ey, p.z), packed, rect.uMin, 1 - rect.vMax};
        v[3] = {Vector3f(gx - ey, gy + ex, p.z), packed, rect.uMax, 1 - rect.vMax};
        v += 4;
    }
    // The chunk must be released before it is drawn, and it is released even when there are no
    // bindings to draw with.
    vbo.ReleaseChunk(count * 4, 0);
    if (m_Bindings != nullptr)
        vbo.DrawChunk(*m_Bindings);
}

void FlareManager::RenderFlares()
{
    Material* material = GetMaterial();
    CameraRegistry* registry = GetCameraRegistryPointer();
    Camera* camera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    if (material == nullptr || material->GetShader() == nullptr || camera == nullptr || !IsGfxDevice())
        return;
    // Comes before GetFades because it resizes the camera's list to match the records and may
    // erase entries of the map.
    UpdateFades(*camera);
    const std::vector<float>* fades = GetFades(*camera);
    if (fades == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    float view[16], world[16];
    device.GetViewMatrix(view);
    device.GetWorldMatrix(world);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // DrawFlare writes vertices already in view space, so both matrices must be identity. The
    // saved ones are put back after the loop, which therefore must not be left by an early return.
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);
    const Matrix4x4f& V = camera->GetWorldToCameraMatrix();
    Texture* previous = nullptr;
    m_Bindings = nullptr;
    for (size_t i = 0; i < m_Flares.size() && i < fades->size(); ++i)
    {
        const FlareRecord& r = m_Flares[i];
        const float fade = (*fades)[i];
        if (!r.used || !(fade > 0.0f))
            continue;
        FlareDefinition* definition = PPtr<FlareDefinition>::FromInstanceID(r.flare).Dereference();
        Texture* texture = definition != nullptr ? definition->GetTexture() : nullptr;
        if (texture == nullptr)
            continue;
        Vector3f p;
        if (r.infinite)
        {
            // A source at infinity has no depth, so it is placed at twice the near distance
            // against its shining direction: 0.6 units away for a near plane of 0.3.
            const Vector3f d = V.MultiplyVector3(r.position);
            p = d * (-2.0f * camera->GetNear());
        }
        else
            p = V.MultiplyPoint3(r.position);
        // Consecutive flares with the same texture share one pass setup. The texture is stored in
        // the global sheet before the pass is set, so that the pass picks it up.
        if (texture != previous)
        {
            if (Vexil::PropertySheet* global = GetGlobalPropertySheet())
                global->SetTexture(FastPropertyName::FromString("_FlareTexture"), texture);
            m_Bindings = material->SetPassOfShader(material->GetShader(), 0);
            previous = texture;
        }
        DrawFlare(*definition, p, r, fade * r.brightness);
    }
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

// ---- FlareLayer ----

FlareLayer::FlareLayer(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

void FlareLayer::InitializeClass() {}

void FlareLayer::CleanupClass()
{
    FlareManager::Destroy();
}

void FlareLayer::AddToManager()
{
    Velmo::GameObject* go = GetGameObjectPtr();
    FlareManager::Get().AddCamera(
        go != nullptr ? static_cast<Camera*>(go->QueryComponentByExactClassID(Camera::kClassID)) : nullptr);
}

void FlareLayer::RemoveFromManager()
{
    Velmo::GameObject* go = GetGameObjectPtr();
    // Does not go through Get, so a layer removed after the class clean-up does not bring the
    // manager back.
    if (g_FlareManager != nullptr && go != nullptr)
        g_FlareManager->RemoveCamera(
            static_cast<Camera*>(go->QueryComponentByExactClassID(Camera::kClassID)));
}

void RenderFlaresForCamera(Camera& camera)
{
    Velmo::GameObject* go = camera.GetGameObjectPtr();
    if (go == nullptr)
        return;
    auto* layer = static_cast<FlareLayer*>(go->QueryComponentByExactClassID(FlareLayer::kClassID));
    if (layer == nullptr || !layer->GetEnabled())
        return;
    // RenderFlares takes its camera from the registry, so the given camera must already be the
    // current one.
    FlareManager::Get().RenderFlares();
}

void SetupLightFlare(Light& light)
{
    Velmo::GameObject* go = light.GetGameObjectPtr();
    const bool wanted = PPtr<FlareDefinition>::FromInstanceID(light.GetFlare()).Dereference() != nullptr &&
                        go != nullptr && go->IsActiveInHierarchy() && light.GetEnabled() &&
                        light.IsAddedToManager();
    // Clearing the handle matters as much as freeing the record: a stale number could later update
    // a slot that belongs to another light.
    if (!wanted)
    {
        if (light.GetFlareHandle() != -1 && g_FlareManager != nullptr)
            g_FlareManager->DeleteFlare(light.GetFlareHandle());
        light.SetFlareHandle(-1);
        return;
    }
    FlareManager& flares = FlareManager::Get();
    // Later calls keep the handle and only refresh the record, so call this again whenever the
    // light's flare, state or placement changes.
    if (light.GetFlareHandle() == -1)
        light.SetFlareHandle(flares.AddFlare());
    const bool infinite = light.GetType() == kLightDirectional;
    const Vector3f position = infinite ? light.GetWorldDirection() : light.GetWorldPosition();
    RenderSettings* settings = GetRenderSettings();
    flares.UpdateFlare(light.GetFlareHandle(), light.GetFlare(), position, infinite, light.GetFinalColor(),
                       1u << go->GetLayer(), 6, settings != nullptr ? settings->GetFlareStrength() : 1.0f,
                       settings != nullptr ? settings->GetFlareFadeSpeed() : 3.0f);
}

VELMO_CLASS_PREREGISTRATION(FlareLayer, FlareLayer::PreRegister(&FlareLayer::InitializeClass, nullptr,
                                                                &FlareLayer::CleanupClass))
VELMO_CLASS_PREREGISTRATION(FlareDefinition, FlareDefinition::PreRegister())
