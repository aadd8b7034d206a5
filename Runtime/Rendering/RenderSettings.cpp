/*
 * Holds a level's fog, ambient light, halo and spot-cookie settings and copies them into global
 * shader state and the graphics device. Most setters only store a field; the values travel further
 * when the object awakes after loading or when ApplyRenderSettingsForFrame runs. Both routes go
 * through ApplyFog, while ambient light is sent only by SetupAmbient. Colours stay in gamma space
 * in the fields and are converted on the way out. The light set-up callback and the built-in
 * cookie cache are file-level state shared by all instances.
 */
#include "Runtime/Rendering/RenderSettings.h"

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPass.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t kLookFlags = 0x800;
constexpr int32_t kLightClassID = 108;
constexpr int32_t kTexture2DClassID = 28;

RenderSettings::LightHaloFlareSetup g_LightHaloFlareSetup = nullptr;
// The built-in spot cookie, looked up on first use.
InstanceID g_BuiltinSpotCookie = 0;
// Kept apart from the id so that a failed lookup, which leaves the id at 0, is remembered too and
// not repeated.
bool g_BuiltinSpotCookieLooked = false;

// The sRGB decoding curve: 0.5 gives about 0.214. Negative input takes the straight segment, so
// pow never sees a negative base from it. From 1 upwards a plain 2.4 power is used, which also
// gives 1 at 1 and lets brighter colours keep growing.
float GammaToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.4f);
}

// Does nothing without a device or when the name is not a built-in vector, so callers need no
// check of their own.
void SetBuiltinVector(const char* name, float x, float y, float z, float w)
{
    int index = -1;
    if (IsGfxDevice() && FindBuiltinVectorParam(name, &index))
        GetGfxDevice().GetBuiltinParamValues().SetVector(index, x, y, z, w);
}

// A null texture leaves the previous global binding in place; it does not clear it.
void SetGlobalTexture(const char* name, Texture2D* texture)
{
    Vexil::PropertySheet* global = GetGlobalPropertySheet();
    if (global == nullptr || texture == nullptr)
        return;
    global->SetTexture(FastPropertyName::FromString(name), texture);
}
} // namespace

ColorRGBAf GammaToActiveColorSpace(const ColorRGBAf& color)
{
    if (GetActiveColorSpace() != 1)
        return color;
    return ColorRGBAf(GammaToLinear(color.r), GammaToLinear(color.g), GammaToLinear(color.b), color.a);
}

RenderSettings* GetRenderSettings()
{
    return ObjectCast<RenderSettings>(GetManagerFromSlot(kRenderSettingsSlot));
}

RenderSettings::RenderSettings(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode)
{
    // The values a produced object starts with; Reset gives the rest.
    m_AmbientLight = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_FlareFadeSpeed = 3.0f;
    m_Fog = false;
    m_FogMode = kFogModeExp2;
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
}

void RenderSettings::InitializeClass()
{
    RegisterRenamedField("RenderSettings", "m_Ambient", "m_AmbientLight");
    g_BuiltinSpotCookie = 0;
    g_BuiltinSpotCookieLooked = false;
}

void RenderSettings::CleanupClass()
{
    g_BuiltinSpotCookie = 0;
    g_BuiltinSpotCookieLooked = false;
}

void RenderSettings::SetLightHaloFlareSetup(LightHaloFlareSetup setup)
{
    g_LightHaloFlareSetup = setup;
}

void RenderSettings::SetupLightHaloAndFlare(Object& light)
{
    if (g_LightHaloFlareSetup != nullptr)
        g_LightHaloFlareSetup(light);
}

// Repeats the constructor's values, so a changed default must be changed in both places. The
// cookie, halo texture and skybox references are not touched here.
void RenderSettings::Reset()
{
    Super::Reset();
    m_AmbientLight = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_Fog = false;
    m_FogMode = kFogModeExp2;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
}

void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // Only density and halo strength are limited, and only here: the setters store whatever they
    // are given.
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
}

void RenderSettings::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    SetGlobalTexture("_LightTextureB0", GetAttenuationTexture());
    ApplyFog();
    ApplyHaloTexture();
    if (IsGfxDevice())
        GetGfxDevice().DisableLights(0);
    // Objects read from a file are awakened with bit 0 set: their lights
    // set their halos and flares up themselves.
    if ((awakeMode & 1) == 0)
        UpdateLightHalosAndFlares();
}

void RenderSettings::ApplyFog() const
{
    // With fog off, the stored mode is kept in the field and only the published mode becomes none.
    const int mode = m_Fog ? m_FogMode : kFogModeNone;
    Vexil::g_GlobalFogMode = mode;
    if (mode != kFogModeNone)
    {
        // Each scalar is repeated in all four components, so it reads the same from whichever one
        // is used.
        SetBuiltinVector("velmo_FogStart", m_LinearFogStart, m_LinearFogStart, m_LinearFogStart,
                         m_LinearFogStart);
        SetBuiltinVector("velmo_FogEnd", m_LinearFogEnd, m_LinearFogEnd, m_LinearFogEnd, m_LinearFogEnd);
        SetBuiltinVector("velmo_FogDensity", m_FogDensity, m_FogDensity, m_FogDensity, m_FogDensity);
    }
    else
    {
        // Neutral values for shaders that read the vectors even with fog off: a distant linear
        // range, and a density of 0, which makes the exponential term exp(0) = 1, meaning no fog.
        SetBuiltinVector("velmo_FogStart", 10000, 10000, 10000, 10000);
        SetBuiltinVector("velmo_FogEnd", 20000, 20000, 20000, 20000);
        SetBuiltinVector("velmo_FogDensity", 0, 0, 0, 0);
    }
    const ColorRGBAf color = GammaToActiveColorSpace(m_FogColor);
    SetBuiltinVector("velmo_FogColor", color.r, color.g, color.b, color.a);
}

void RenderSettings::ApplyHaloTexture() const
{
    Texture2D* halo = m_HaloTexture.Dereference();
    // The fallback matters because SetGlobalTexture ignores null: without it, an earlier level's
    // halo texture would stay bound.
    SetGlobalTexture("_HaloFalloff", halo != nullptr ? halo : GetHaloFalloffTexture());
}

void RenderSettings::UpdateLightHalosAndFlares()
{
    if (g_LightHaloFlareSetup == nullptr)
        return;
    std::vector<Object*> lights;
    Object::FindObjectsOfType(kLightClassID, &lights);
    for (Object* light : lights)
        g_LightHaloFlareSetup(*light);
}

void RenderSettings::SetupAmbient() const
{
    if (!IsGfxDevice())
        return;
    const ColorRGBAf c = GammaToActiveColorSpace(m_AmbientLight);
    // Alpha is halved too. The default 0.2 grey with alpha 1 becomes 0.1 and 0.5 in gamma space,
    // or about 0.017 and 0.5 in linear space.
    const float ambient[4] = {c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a * 0.5f};
    GetGfxDevice().SetAmbient(ambient);
}

float RenderSettings::CalculateFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    // With density 0.01 at distance 100 the exponent is -1, giving about 0.63. The linear start
    // and end play no part.
    return 1.0f - std::exp(-(m_FogDensity * m_FogDensity * distance * distance));
}

Texture2D* RenderSettings::GetSpotCookie() const
{
    if (Texture2D* cookie = m_SpotCookie.Dereference())
        return cookie;
    if (!g_BuiltinSpotCookieLooked)
    {
        // Set before the lookup, so a missing resource also counts as looked up until
        // InitializeClass or CleanupClass clears the flag.
        g_BuiltinSpotCookieLooked = true;
        Object* builtin = GetBuiltinResourceOfType(kTexture2DClassID, "Soft.psd");
        g_BuiltinSpotCookie = builtin != nullptr ? builtin->GetInstanceID() : 0;
    }
    // The id is resolved on each call, so no pointer is held that could outlive the texture.
    return ObjectCast<Texture2D>(InstanceIDToObject(g_BuiltinSpotCookie));
}

Material* RenderSettings::GetSkyboxMaterial() const
{
    return m_SkyboxMaterial.Dereference();
}

void RenderSettings::SetSkyboxMaterial(Material* material)
{
    m_SkyboxMaterial = PPtr<Material>(material);
}

// Carries fog and ambient values changed through the setters to the device each frame. The halo
// texture is not reapplied by this step.
void ApplyRenderSettingsForFrame()
{
    const RenderSettings* settings = GetRenderSettings();
    if (settings == nullptr || !IsGfxDevice())
        return;
    settings->ApplyFog();
    settings->SetupAmbient();
}

// One template describes the fields for every transfer type, so their names and order are part of
// the stored format: reordering them changes the layout of data that is read by position.
template <class TransferFunction> void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Fog, "m_Fog", kLookFlags);
    // The bool before this is smaller than the fields after it, so the stream is realigned before
    // the colour.
    transfer.Align();
    transfer.TransferWithTypeString(m_FogColor, "m_FogColor", ColorRGBAf::kTypeName, kLookFlags);
    transfer.Transfer(m_FogMode, "m_FogMode", kLookFlags);
    transfer.Transfer(m_FogDensity, "m_FogDensity", kLookFlags);
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", kLookFlags);
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", kLookFlags);
    transfer.TransferWithTypeString(m_AmbientLight, "m_AmbientLight", ColorRGBAf::kTypeName, kLookFlags);
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", kLookFlags);
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)
VELMO_CLASS_PREREGISTRATION(RenderSettings,
                            RenderSettings::PreRegister(&RenderSettings::InitializeClass, nullptr,
                                                        &RenderSettings::CleanupClass))
