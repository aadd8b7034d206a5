#pragma once
// Light: the component that lights renderers. While enabled on an active
// game object it is listed in the light registry, which light culling walks
// for every camera. Besides its stored settings it keeps the values the
// render paths read derived and current: world position and world-to-light
// matrix (from its transform), final colour, spot cone factors, the matrix
// kind and keyword of its shader set-up, and the texture bound as
// _LightTexture0.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/Behaviour.h"

#include <vector>

class Texture;
struct GfxVertexLight;

enum LightType
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3,
};

enum LightRenderMode
{
    kLightRenderAuto = 0,
    kLightRenderImportant = 1,
    kLightRenderNotImportant = 2,
};

enum LightmappingMode
{
    kLightmappingRealtimeOnly = 0,
    kLightmappingAuto = 1,
    kLightmappingBakedOnly = 2,
};

class Light : public Behaviour
{
    VELMO_DECLARE_OBJECT(Light, 108, Behaviour)
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    Light(MemoryLabel label, ObjectCreationMode mode);
    ~Light() override;
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int awakeMode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // ---- settings ----
    int GetType() const { return m_Type; }
    void SetType(int type);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetIntensity() const { return m_Intensity; }
    void SetIntensity(float intensity);
    float GetRange() const { return m_Range; }
    void SetRange(float range);
    float GetSpotAngle() const { return m_SpotAngle; }
    void SetSpotAngle(float angle);
    float GetCookieSize() const { return m_CookieSize; }
    void SetCookieSize(float size);
    int GetShadowType() const { return m_ShadowType; }
    void SetShadowType(int type) { m_ShadowType = type; }
    int GetShadowResolutionSetting() const { return m_ShadowResolution; }
    float GetShadowStrength() const { return m_ShadowStrength; }
    float GetShadowBias() const { return m_ShadowBias; }
    float GetShadowSoftness() const { return m_ShadowSoftness; }
    float GetShadowSoftnessFade() const { return m_ShadowSoftnessFade; }
    Texture* GetCookie() const;
    void SetCookie(Texture* cookie);
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    int GetLightmapping() const { return m_Lightmapping; }
    void SetLightmapping(int mode) { m_Lightmapping = mode; }
    bool GetActuallyLightmapped() const { return m_ActuallyLightmapped; }
    void SetActuallyLightmapped(bool value) { m_ActuallyLightmapped = value; }
    bool GetDrawHalo() const { return m_DrawHalo; }
    void SetDrawHalo(bool draw);
    // The light's halo and flare records (0 and -1: none registered).
    int GetHaloHandle() const { return m_HaloHandle; }
    void SetHaloHandle(int handle) { m_HaloHandle = handle; }
    int GetFlareHandle() const { return m_FlareHandle; }
    // The lens flare definition the light shows (0: none).
    InstanceID GetFlare() const { return m_Flare; }
    void SetFlare(InstanceID flare);
    void SetFlareHandle(int handle) { m_FlareHandle = handle; }

    // ---- derived ----
    const Vector3f& GetWorldPosition() const { return m_WorldPosition; }
    const Matrix4x4f& GetWorldToLightMatrix() const { return m_WorldToLight; }
    // The light's forward axis in world space.
    const Vector3f& GetWorldDirection() const { return m_WorldDirection; }
    const ColorRGBAf& GetFinalColor() const { return m_FinalColor; }
    float GetSpotCotangent() const { return m_SpotCotangent; }
    float GetSpotCullingFactor() const { return m_SpotCullingFactor; }
    int GetMatrixKind() const { return m_MatrixKind; }
    int GetKeywordIndex() const { return m_KeywordIndex; }
    Texture* GetLightTexture() const;
    // Recomputes the derived values from the settings and the transform.
    void Precalc();
    // The transform moved or turned.
    void OnTransformChanged();

    bool IsValidToRender() const;
    int GetShadowResolution() const;

    // ---- shader and fixed-function set-up ----
    // _LightColor0 = final colour x factor; _LightTexture0 when the light has
    // a light texture.
    void SetLightColorAndTexture(float factor) const;
    // Bits 0..4 of the global keyword mask: only the light's own.
    void SetLightKeyword() const;
    // _LightMatrix0 by matrix kind; other kinds leave it unchanged.
    void ComputeLightMatrix(Matrix4x4f& destination) const;
    void SetupFixedFunctionLight(int index, float fade);
    void GetFixedFunctionLight(GfxVertexLight& out) const;

private:
    // Serialized.
    int32_t m_Type;
    ColorRGBAf m_Color;
    float m_Intensity;
    float m_Range;
    float m_SpotAngle;
    float m_CookieSize;
    int32_t m_ShadowType;
    int32_t m_ShadowResolution;
    float m_ShadowStrength;
    float m_ShadowBias;
    float m_ShadowSoftness;
    float m_ShadowSoftnessFade;
    PPtr<Texture> m_Cookie;
    bool m_DrawHalo;
    int32_t m_HaloHandle = 0;
    int32_t m_FlareHandle = -1;
    InstanceID m_Flare = 0;
    bool m_ActuallyLightmapped;
    int32_t m_RenderMode;
    uint32_t m_CullingMask;
    int32_t m_Lightmapping;

    // Derived.
    Vector3f m_WorldPosition{0, 0, 0};
    Vector3f m_WorldDirection{0, 0, 1};
    Matrix4x4f m_WorldToLight;
    ColorRGBAf m_FinalColor{0, 0, 0, 0};
    float m_SpotCotangent = 1.0f;
    float m_SpotCullingFactor = 1.0f;
    int32_t m_MatrixKind = 3;
    int32_t m_KeywordIndex = 1;
    PPtr<Texture> m_LightTexture;
    bool m_FixedFunctionValid = false;
    GfxVertexLight* m_FixedFunction = nullptr;
};

// The enabled lights in the order they were enabled; culling walks it.
class LightRegistry
{
public:
    void Add(Light* light);
    void Remove(Light* light);
    const std::vector<Light*>& GetAllLights() const { return m_Lights; }
    // Lights of that type whose culling mask holds the layer.
    std::vector<Light*> GetLights(int type, int layer) const;
    void Clear() { m_Lights.clear(); }

private:
    std::vector<Light*> m_Lights;
};

LightRegistry& GetLightRegistry();

// Attenuation of a light's intensity with squared distance d.
float LightQuadraticAttenuation(float range);
float LightAttenuation(const Light& light, float squaredDistance);
// sRGB to linear of one channel, as light and ambient colours are converted
// in linear colour space.
float GammaToLinearChannel(float c);
