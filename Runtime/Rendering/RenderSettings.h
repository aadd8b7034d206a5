#pragma once
// RenderSettings: the level manager (slot 18) that holds a level's global
// look: fog, ambient light, the skybox material, halo and flare strengths,
// the halo texture and the default spot-light cookie. Loading it pushes the
// fog values and the halo and attenuation textures into global shader
// state; the render paths read the ambient colour before every draw.
#include "Runtime/Math/Color.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"

class Material;
class Texture2D;

enum FogMode
{
    kFogModeNone = 0,
    kFogModeLinear = 1,
    kFogModeExp = 2,
    kFogModeExp2 = 3,
};

class RenderSettings : public LevelGameManager
{
    VELMO_DECLARE_OBJECT(RenderSettings, 104, LevelGameManager)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    RenderSettings(MemoryLabel label, ObjectCreationMode mode);
    ~RenderSettings() override = default;
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;

    // Device ambient colour for fixed-function lighting: the colour (linear
    // in linear colour space) with every component halved.
    void SetupAmbient() const;
    // Fog amount 0..1 at the distance (exponential squared whatever the mode;
    // 0 with fog off).
    float CalculateFogFactor(float distance) const;
    // The global fog mode and the built-in fog vectors.
    void ApplyFog() const;
    // The global "_HaloFalloff" texture.
    void ApplyHaloTexture() const;
    // The stored cookie, else the built-in "Soft.psd" (looked up once).
    Texture2D* GetSpotCookie() const;
    // Halos and flares of every light.
    static void UpdateLightHalosAndFlares();

    const ColorRGBAf& GetAmbientLight() const { return m_AmbientLight; }
    void SetAmbientLight(const ColorRGBAf& color) { m_AmbientLight = color; }
    float GetHaloStrength() const { return m_HaloStrength; }
    void SetHaloStrength(float value) { m_HaloStrength = value; }
    float GetFlareStrength() const { return m_FlareStrength; }
    void SetFlareStrength(float value) { m_FlareStrength = value; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    void SetFlareFadeSpeed(float value) { m_FlareFadeSpeed = value; }
    bool GetFog() const { return m_Fog; }
    void SetFog(bool fog) { m_Fog = fog; }
    int GetFogMode() const { return m_FogMode; }
    void SetFogMode(int mode) { m_FogMode = mode; }
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    void SetFogColor(const ColorRGBAf& color) { m_FogColor = color; }
    float GetLinearFogStart() const { return m_LinearFogStart; }
    void SetLinearFogStart(float value) { m_LinearFogStart = value; }
    float GetLinearFogEnd() const { return m_LinearFogEnd; }
    void SetLinearFogEnd(float value) { m_LinearFogEnd = value; }
    float GetFogDensity() const { return m_FogDensity; }
    void SetFogDensity(float value) { m_FogDensity = value; }
    Material* GetSkyboxMaterial() const;
    void SetSkyboxMaterial(Material* material);
    PPtr<Texture2D>& GetSpotCookieRef() { return m_SpotCookie; }
    PPtr<Texture2D>& GetHaloTextureRef() { return m_HaloTexture; }
    PPtr<Material>& GetSkyboxMaterialRef() { return m_SkyboxMaterial; }

    // A light's halo and flare set-up, installed by the light class (called
    // for every live light, class 108, by UpdateLightHalosAndFlares).
    typedef void (*LightHaloFlareSetup)(Object& light);
    static void SetLightHaloFlareSetup(LightHaloFlareSetup setup);
    // Runs the set-up for one light (lights call it when they are enabled,
    // disabled or moved, so halos and flares of loaded levels follow them).
    static void SetupLightHaloAndFlare(Object& light);

private:
    ColorRGBAf m_AmbientLight;
    float m_HaloStrength;
    float m_FlareStrength;
    float m_FlareFadeSpeed;
    bool m_Fog;
    int32_t m_FogMode;
    ColorRGBAf m_FogColor;
    float m_LinearFogStart;
    float m_LinearFogEnd;
    float m_FogDensity;
    PPtr<Texture2D> m_SpotCookie;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Material> m_SkyboxMaterial;
};

// The level's render settings (manager slot 18), or null.
RenderSettings* GetRenderSettings();
// A gamma-space colour as the device takes it in the active colour space
// (linear space converts r, g, b; alpha is never converted).
ColorRGBAf GammaToActiveColorSpace(const ColorRGBAf& color);
// The player's per-frame step: the level's ambient colour reaches the device
// before the cameras draw (nothing without render settings or a device).
void ApplyRenderSettingsForFrame();
