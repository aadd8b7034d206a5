/*
 * Turns a light's stored settings and its transform into the values that shaders and the
 * fixed-function path use. Setters whose value feeds a derived one end in Precalc, which rebuilds
 * all derived members together and marks the cached fixed-function record stale; the set-up
 * methods then mostly just read those members. Lights added to the manager sit in one shared
 * registry, created at class initialization and deleted at class cleanup. Changes that affect a
 * halo or flare are passed on to RenderSettings.
 */
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderSettings.h"

#include "Runtime/Core/Logging.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/CachedPropertyName.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderKeywords.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Settings/QualitySettings.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/FlareManager.h"
#include "Runtime/Serialization/TransferFunctions.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace
{
LightRegistry* g_LightRegistry = nullptr;

const float kPi = 3.14159265358979f;

// The values are bit positions in the global keyword mask. SetLightKeyword clears bits 0 to 4 as a
// group, so a further entry would also need a wider clearing mask there.
enum LightKeyword
{
    kKeywordSpot = 0,
    kKeywordDirectional = 1,
    kKeywordDirectionalCookie = 2,
    kKeywordPoint = 3,
    kKeywordPointCookie = 4,
};

void HandleTransformChanged(Object* receiver, int, MessageData&)
{
    // The handler is installed for the Light class identifier, which is what makes this downcast
    // valid.
    static_cast<Light*>(receiver)->OnTransformChanged();
}

int BuiltinVector(const char* name)
{
    int index = -1;
    FindBuiltinVectorParam(name, &index);
    return index;
}

int BuiltinMatrix(const char* name)
{
    int index = -1;
    FindBuiltinMatrixParam(name, &index);
    return index;
}

// The shadow settings are stored as one record.
struct ShadowSettings
{
    static const char* GetTypeString() { return "ShadowSettings"; }
    // The members are references to the light's own fields, so reading a record writes straight
    // into the light and nothing has to be copied back. Light::Transfer fills them by position, so
    // their order here must match its initializer.
    int32_t& type;
    int32_t& resolution;
    float& strength;
    float& bias;
    float& softness;
    float& softnessFade;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(type, "m_Type");
        transfer.Transfer(resolution, "m_Resolution");
        transfer.Transfer(strength, "m_Strength");
        transfer.Transfer(bias, "m_Bias");
        transfer.Transfer(softness, "m_Softness");
        transfer.Transfer(softnessFade, "m_SoftnessFade");
    }
};

// Wraps the bare mask in a record with a single m_Bits field, again by reference, so that a read
// lands directly in the light's mask.
struct LayerMaskField
{
    static const char* GetTypeString() { return "BitField"; }
    uint32_t& bits;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(bits, "m_Bits", 0x400001);
    }
};
} // namespace

LightRegistry& GetLightRegistry()
{
    // Creates the registry on demand, even after CleanupClass deleted it. Code that may run during
    // shutdown therefore tests g_LightRegistry itself instead of calling this.
    if (g_LightRegistry == nullptr)
        g_LightRegistry = new LightRegistry();
    return *g_LightRegistry;
}

void LightRegistry::Add(Light* light)
{
    // A light added twice is kept once; otherwise GetLights would return it twice.
    if (std::find(m_Lights.begin(), m_Lights.end(), light) == m_Lights.end())
        m_Lights.push_back(light);
}

void LightRegistry::Remove(Light* light)
{
    // The remaining lights keep their order, and removing an absent light changes nothing, so the
    // destructor can repeat what RemoveFromManager already did.
    m_Lights.erase(std::remove(m_Lights.begin(), m_Lights.end(), light), m_Lights.end());
}

std::vector<Light*> LightRegistry::GetLights(int type, int layer) const
{
    std::vector<Light*> result;
    // The layer must be 0 to 31 for the shift to be defined. With a culling mask of binary 101,
    // layer 2 matches and layer 1 does not.
    for (Light* light : m_Lights)
        if (light->GetType() == type && (light->GetCullingMask() & (1u << layer)) != 0)
            result.push_back(light);
    return result;
}

float LightQuadraticAttenuation(float range)
{
    // Range 10 gives 0.25, so LightAttenuation at the full range (squared distance 100) yields 1 /
    // (1 + 25), about 0.04. The light is dim there but not zero.
    return 25.0f / (range * range);
}

float LightAttenuation(const Light& light, float squaredDistance)
{
    return 1.0f / (1.0f + squaredDistance * LightQuadraticAttenuation(light.GetRange()));
}

float GammaToLinearChannel(float c)
{
    // The straight segment near black also takes negative inputs, so pow never sees a negative
    // base.
    if (c <= 0.04045f)
        return c / 12.92f;
    // Channel 0.5 becomes about 0.214. From 1 upward the plain power is used; both curves give 1
    // at 1, so there is no jump.
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.4f);
}

Light::Light(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode)
{
    m_WorldToLight.SetIdentity();
    // Most settings have no initializer in the class, so Reset must run before anything reads
    // them.
    Reset();
}

Light::~Light()
{
    // The light may outlive the registry, and going through GetLightRegistry would then create a
    // new one just to remove from it.
    if (g_LightRegistry != nullptr)
        g_LightRegistry->Remove(this);
    delete m_FixedFunction;
}

void Light::InitializeClass()
{
    GetLightRegistry();
    // Subscribes lights to transform changes of their game object; without it the cached position,
    // direction and matrix would go stale when the object moves.
    Velmo::GameObject::InstallMessageRegistry(kClassID, kOnTransformChanged, &HandleTransformChanged,
                                              kMessageParameterInt);
}

void Light::CleanupClass()
{
    delete g_LightRegistry;
    g_LightRegistry = nullptr;
}

void Light::Reset()
{
    Super::Reset();
    m_Type = kLightPoint;
    m_Color = ColorRGBAf(1, 1, 1, 1);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_ShadowType = 0;
    // -1 means no override: GetShadowResolution then takes the value from the current quality
    // level.
    m_ShadowResolution = -1;
    m_ShadowStrength = 1.0f;
    m_ShadowBias = 0.05f;
    m_ShadowSoftness = 4.0f;
    m_ShadowSoftnessFade = 1.0f;
    m_Cookie = PPtr<Texture>();
    m_DrawHalo = false;
    m_ActuallyLightmapped = false;
    m_RenderMode = kLightRenderAuto;
    m_CullingMask = 0xFFFFFFFFu;
    m_Lightmapping = kLightmappingAuto;
    // Comes last because it reads the type, colour, angle and cookie set above.
    Precalc();
}

void Light::CheckConsistency()
{
    Super::CheckConsistency();
    m_Range = std::max(m_Range, 0.0f);
    // The upper limit of 179 keeps the half angle at 89.5 degrees or less, where the tangent is
    // still finite (about 115).
    m_SpotAngle = std::clamp(m_SpotAngle, 0.0f, 179.0f);
    m_CookieSize = std::max(m_CookieSize, 0.0f);
    m_ShadowStrength = std::clamp(m_ShadowStrength, 0.0f, 1.0f);
}

void Light::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Loading fills the fields without going through the setters, so the derived values have to be
    // rebuilt here.
    Precalc();
}

void Light::AddToManager()
{
    // Refreshes the derived values before the light becomes visible to whoever walks the registry.
    Precalc();
    GetLightRegistry().Add(this);
    RenderSettings::SetupLightHaloAndFlare(*this);
}

void Light::RemoveFromManager()
{
    if (g_LightRegistry != nullptr)
        g_LightRegistry->Remove(this);
    RenderSettings::SetupLightHaloAndFlare(*this);
}

void Light::SetFlare(InstanceID flare)
{
    m_Flare = flare;
    RenderSettings::SetupLightHaloAndFlare(*this);
}

void Light::SetDrawHalo(bool draw)
{
    m_DrawHalo = draw;
    RenderSettings::SetupLightHaloAndFlare(*this);
}

void Light::SetType(int type)
{
    m_Type = type;
    Precalc();
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    Precalc();
}

void Light::SetIntensity(float intensity)
{
    m_Intensity = intensity;
    Precalc();
}

void Light::SetRange(float range)
{
    // A negative range becomes 0, and IsValidToRender then rejects the light if it is a point or
    // spot light.
    m_Range = std::max(range, 0.0f);
    Precalc();
}

void Light::SetSpotAngle(float angle)
{
    m_SpotAngle = angle;
    Precalc();
}

void Light::SetCookieSize(float size)
{
    m_CookieSize = size;
    Precalc();
}

Texture* Light::GetCookie() const
{
    return m_Cookie.Dereference();
}

void Light::SetCookie(Texture* cookie)
{
    m_Cookie = PPtr<Texture>(cookie);
    // A cookie can change the keyword, the matrix kind and the bound texture, not just the stored
    // reference.
    Precalc();
}

Texture* Light::GetLightTexture() const
{
    return m_LightTexture.Dereference();
}

void Light::OnTransformChanged()
{
    // Runs for lights outside the registry too, so their world position is current whenever it is
    // read.
    Precalc();
    // Halos and flares follow the light.
    if (IsAddedToManager())
        RenderSettings::SetupLightHaloAndFlare(*this);
}

// Recomputes everything from scratch, so calling it repeatedly is harmless and callers need not
// know which derived value depends on which setting.
void Light::Precalc()
{
    Transform* transform = nullptr;
    if (Velmo::GameObject* go = GetGameObjectPtr())
        transform = go->GetTransform();
    if (transform != nullptr)
    {
        // Scale is left out so that a scaled game object does not stretch the light's range or its
        // cookie.
        const Matrix4x4f localToWorld = transform->GetLocalToWorldMatrixNoScale();
        m_WorldPosition = localToWorld.GetPosition();
        m_WorldDirection = Normalize(localToWorld.GetAxisZ());
        m_WorldToLight = transform->GetWorldToLocalMatrixNoScale();
    }
    else
    {
        // Without a game object or transform the light sits at the origin and points along +Z.
        m_WorldPosition = Vector3f(0, 0, 0);
        m_WorldDirection = Vector3f(0, 0, 1);
        m_WorldToLight.SetIdentity();
    }
    m_FinalColor = ColorRGBAf(m_Color.r * m_Intensity, m_Color.g * m_Intensity, m_Color.b * m_Intensity,
                              m_Color.a * m_Intensity);
    const float halfAngle = m_SpotAngle * 0.5f * kPi / 180.0f;
    // A 90 degree spot has a half angle of 45, tangent 1 and cotangent 1. For angle 0 the
    // cotangent is set to 0, which ComputeLightMatrix tests before dividing by it.
    m_SpotCotangent = std::tan(halfAngle) != 0.0f ? 1.0f / std::tan(halfAngle) : 0.0f;
    // The cone's bounding sphere around the apex: the far corner of the
    // cone's square base lies sqrt(1 + 2 tan^2) ranges away.
    const float t = std::tan(halfAngle);
    // At 90 degrees this is sqrt(3), about 1.73 ranges.
    m_SpotCullingFactor = std::sqrt(1.0f + 2.0f * t * t);
    Texture* cookie = GetCookie();
    // The matrix kind selects the branch in ComputeLightMatrix: 0 projects a spot, 1 scales by
    // range, 2 maps a directional cookie, and 3 produces no matrix. Area lights and unknown types
    // share the default and use the plain directional keyword.
    switch (m_Type)
    {
    case kLightSpot:
        m_MatrixKind = 0;
        m_KeywordIndex = kKeywordSpot;
        break;
    case kLightPoint:
        m_MatrixKind = 1;
        m_KeywordIndex = cookie != nullptr ? kKeywordPointCookie : kKeywordPoint;
        break;
    case kLightDirectional:
        m_MatrixKind = cookie != nullptr ? 2 : 3;
        m_KeywordIndex = cookie != nullptr ? kKeywordDirectionalCookie : kKeywordDirectional;
        break;
    default:
        m_MatrixKind = 3;
        m_KeywordIndex = kKeywordDirectional;
        break;
    }
    // A cookie is the light's texture; point and spot lights without one
    // fall off through the built-in attenuation lookup.
    Texture* lightTexture = cookie;
    // A directional light without a cookie ends up with no texture, so SetLightColorAndTexture
    // binds none for it.
    if (lightTexture == nullptr && (m_Type == kLightPoint || m_Type == kLightSpot))
        lightTexture = GetAttenuationTexture();
    m_LightTexture = PPtr<Texture>(lightTexture);
    // Only marks the cached record; SetupFixedFunctionLight rebuilds it on its next call, so
    // several setter calls in a row cost one rebuild.
    m_FixedFunctionValid = false;
}

bool Light::IsValidToRender() const
{
    // Range and cone angle are divisors or tangent inputs in the set-up, so near-zero values are
    // refused. Types without such limits always pass.
    if (m_Type == kLightSpot)
        return m_Range >= 0.001f && m_SpotAngle >= 0.001f;
    if (m_Type == kLightPoint)
        return m_Range >= 1e-8f;
    return true;
}

int Light::GetShadowResolution() const
{
    if (m_ShadowResolution != -1)
        return m_ShadowResolution;
    const QualitySettings* quality = GetQualitySettingsPointer();
    // Yields 0 when no quality settings exist.
    return quality != nullptr ? quality->GetCurrentLevel().shadowResolution : 0;
}

void Light::SetLightColorAndTexture(float factor) const
{
    if (!IsGfxDevice())
        return;
    // The index is looked up once, on the first call that has a device, and reused by all lights.
    static const int colorIndex = BuiltinVector("_LightColor0");
    GetGfxDevice().GetBuiltinParamValues().SetVector(colorIndex, m_FinalColor.r * factor,
                                                     m_FinalColor.g * factor, m_FinalColor.b * factor,
                                                     m_FinalColor.a * factor);
    if (Texture* texture = GetLightTexture())
        if (Vexil::PropertySheet* global = GetGlobalPropertySheet())
        {
            static CachedPropertyName name("_LightTexture0");
            global->SetTexture(name.Get(), texture);
        }
}

void Light::SetLightKeyword() const
{
    // All five light bits go first, so the previous light's keyword cannot stay on beside the new
    // one. A point light without a cookie then sets index 3.
    g_GlobalShaderKeywords &= ~KeywordMask(0x1F);
    g_GlobalShaderKeywords |= ShaderKeywordBit(m_KeywordIndex);
}

void Light::ComputeLightMatrix(Matrix4x4f& destination) const
{
    // A zero range gives a factor of 0 instead of infinity, collapsing the scaled coordinates to
    // 0.
    const float inverseRange = m_Range != 0.0f ? 1.0f / m_Range : 0.0f;
    Matrix4x4f scale;
    switch (m_MatrixKind)
    {
    case 0:
    {
        scale.SetScale(Vector3f(inverseRange, inverseRange, inverseRange));
        Matrix4x4f projection;
        projection.SetIdentity();
        projection.Get(3, 0) = 0.0f;
        projection.Get(3, 1) = 0.0f;
        // Makes w equal to z times twice the tangent of the half angle. At 90 degrees w is 2z, so
        // a point on the cone's edge (x = z) divides to 0.5 and the axis to 0. The range scale
        // applies to x and w alike and cancels in that division.
        projection.Get(3, 2) = m_SpotCotangent != 0.0f ? 2.0f / m_SpotCotangent : 0.0f;
        projection.Get(3, 3) = 0.0f;
        destination = projection * scale * m_WorldToLight;
        break;
    }
    case 1:
        scale.SetScale(Vector3f(inverseRange, inverseRange, inverseRange));
        destination = scale * m_WorldToLight;
        break;
    case 2:
    {
        const float inverseSize = m_CookieSize != 0.0f ? 1.0f / m_CookieSize : 0.0f;
        // With cookie size 10, light-space x of -5, 0 and 5 maps to 0, 0.5 and 1 after the shift
        // below. Depth is flattened to 0 because the pattern does not change along the light's
        // direction.
        scale.SetScale(Vector3f(inverseSize, inverseSize, 0.0f));
        Matrix4x4f translate;
        translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        destination = translate * scale * m_WorldToLight;
        break;
    }
    default:
        return;
    }
    if (IsGfxDevice())
    {
        static const int matrixIndex = BuiltinMatrix("_LightMatrix0");
        GetGfxDevice().GetBuiltinParamValues().SetMatrix(matrixIndex, destination.GetPtr());
    }
}

void Light::GetFixedFunctionLight(GfxVertexLight& out) const
{
    out.color[0] = m_FinalColor.r;
    out.color[1] = m_FinalColor.g;
    out.color[2] = m_FinalColor.b;
    out.color[3] = m_FinalColor.a;
    out.range = m_Range;
    out.type = m_Type;
    // Area lights leave with only colour, range and type filled in; the other fields keep what the
    // caller had in them. An unknown type does the same after logging an error.
    if (m_Type == kLightArea)
        return;
    if (m_Type < kLightSpot || m_Type > kLightArea)
    {
        ErrorStringObject("Unsupported light type", GetInstanceID());
        return;
    }
    const Vector3f& d = m_WorldDirection;
    if (m_Type == kLightDirectional)
    {
        // A directional light has no place in the world, so the position slot carries its
        // direction instead.
        out.position[0] = d.x;
        out.position[1] = d.y;
        out.position[2] = d.z;
    }
    else
    {
        out.position[0] = m_WorldPosition.x;
        out.position[1] = m_WorldPosition.y;
        out.position[2] = m_WorldPosition.z;
    }
    if (m_Type == kLightSpot)
    {
        out.spotDirection[0] = d.x;
        out.spotDirection[1] = d.y;
        out.spotDirection[2] = d.z;
    }
    else
    {
        out.spotDirection[0] = 1.0f;
        out.spotDirection[1] = 0.0f;
        out.spotDirection[2] = 0.0f;
    }
    // Zero attenuation keeps a directional light equally bright at every distance, and a spot
    // angle of -1 marks lights that are not spots.
    out.quadAtten = m_Type == kLightDirectional ? 0.0f : LightQuadraticAttenuation(m_Range);
    out.spotAngle = m_Type == kLightSpot ? m_SpotAngle : -1.0f;
}

void Light::SetupFixedFunctionLight(int index, float fade)
{
    if (m_FixedFunction == nullptr)
        m_FixedFunction = new GfxVertexLight();
    // Position, range and type are rebuilt only after a Precalc; the fade is not part of the
    // cached state.
    if (!m_FixedFunctionValid)
    {
        GetFixedFunctionLight(*m_FixedFunction);
        m_FixedFunctionValid = true;
    }
    // The colour starts from m_FinalColor on each call. Fading the cached colour would compound:
    // 0.5 applied twice would give 0.25. Alpha is not faded.
    m_FixedFunction->color[0] = m_FinalColor.r * fade;
    m_FixedFunction->color[1] = m_FinalColor.g * fade;
    m_FixedFunction->color[2] = m_FinalColor.b * fade;
    m_FixedFunction->color[3] = m_FinalColor.a;
    if (IsGfxDevice())
        GetGfxDevice().SetLight(index, *m_FixedFunction);
}

template <class TransferFunction> void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    // Names and order here define the stored layout, so moving or renaming a field affects data
    // already saved.
    transfer.Transfer(m_Type, "m_Type");
    transfer.TransferWithTypeString(m_Color, "m_Color", ColorRGBAf::kTypeName);
    transfer.Transfer(m_Intensity, "m_Intensity");
    transfer.Transfer(m_Range, "m_Range");
    transfer.Transfer(m_SpotAngle, "m_SpotAngle");
    transfer.Transfer(m_CookieSize, "m_CookieSize");
    ShadowSettings shadows{m_ShadowType, m_ShadowResolution, m_ShadowStrength,
                           m_ShadowBias, m_ShadowSoftness,   m_ShadowSoftnessFade};
    transfer.Transfer(shadows, "m_Shadows");
    transfer.Transfer(m_Cookie, "m_Cookie");
    // The lens flare is kept by reference; a level names the definition
    // like any other asset.
    PPtr<FlareDefinition> flare = PPtr<FlareDefinition>::FromInstanceID(m_Flare);
    transfer.Transfer(flare, "m_Flare");
    // The reference above is a local copy, so a value just read has to be stored back; when
    // writing, m_Flare is already right.
    if constexpr (TransferFunction::IsReading())
        m_Flare = flare.GetInstanceID();
    transfer.Transfer(m_DrawHalo, "m_DrawHalo");
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped");
    // The two bools before this take less than a full word, so padding is needed before the next
    // 32-bit field.
    transfer.Align();
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    LayerMaskField mask{m_CullingMask};
    transfer.Transfer(mask, "m_CullingMask");
    transfer.Transfer(m_Lightmapping, "m_Lightmapping");
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(Light)

VELMO_CLASS_PREREGISTRATION(Light, Light::PreRegister(&Light::InitializeClass, nullptr, &Light::CleanupClass))
