/*
 * Lays out the fields and entry points of seven full-screen effects, with the enumerations that
 * select their variants. The enumerations come first and are declared to the runtime at global
 * scope, between the two namespace blocks, ahead of the classes that hold them as fields. Every
 * effect has its own Ctor, CheckResources and OnRenderImage, while the support flags they share
 * live in PostEffectsBase. CheckResources is an ordinary C++ member that hides the base one, so a
 * plain call through a base pointer would run the base version; CallCheckResources goes through
 * the runtime's virtual dispatch instead.
 */
#pragma once
// The post effects built on PostEffectsBase: global fog and sun shafts,
// tonemapping, noise and grain, vignetting, tilt shift and the screen
// overlay. Each keeps one public shader field and one private material per
// shader it uses; its shader's pass numbers and property names are fixed.
#include "Managed/Effects/PostEffectsBase.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Managed/VelmoEngine/Transform.h"

namespace Effects
{
// The fixed int32_t base lets a field of this type hold a number outside the list, so code that
// switches on it has to cope with a value that matches no case. The same goes for the other
// enumerations here.
enum class FogMode : int32_t
{
    AbsoluteYAndDistance = 0,
    AbsoluteY = 1,
    Distance = 2,
    RelativeYAndDistance = 3,
};
enum class SunShaftsResolution : int32_t
{
    Low = 0,
    Normal = 1,
    High = 2,
};
enum class ShaftsScreenBlendMode : int32_t
{
    Screen = 0,
    Add = 1,
};
enum class TonemapperType : int32_t
{
    SimpleReinhard = 0,
    UserCurve = 1,
    Hable = 2,
    Photographic = 3,
    OptimizedHejiDawson = 4,
    AdaptiveReinhard = 5,
    AdaptiveReinhardAutoWhite = 6,
};
// Each enumerator's value is its edge length, so Square256 converts straight to 256. A new entry
// has to keep its name and number in step.
enum class AdaptiveTexSize : int32_t
{
    Square16 = 16,
    Square32 = 32,
    Square64 = 64,
    Square128 = 128,
    Square256 = 256,
    Square512 = 512,
    Square1024 = 1024,
};
enum class AberrationMode : int32_t
{
    Simple = 0,
    Advanced = 1,
};
// The enumeration and its first enumerator share a name; the scoping of enum class keeps them
// apart, as in TiltShiftMode::TiltShiftMode.
enum class TiltShiftMode : int32_t
{
    TiltShiftMode = 0,
    IrisMode = 1,
};
enum class TiltShiftQuality : int32_t
{
    Preview = 0,
    Normal = 1,
    High = 2,
};
enum class OverlayBlendMode : int32_t
{
    Additive = 0,
    ScreenBlend = 1,
    Multiply = 2,
    Overlay = 3,
    AlphaBlend = 4,
};
} // namespace Effects

NABRIX_DECLARE_ENUM(Effects::FogMode);
NABRIX_DECLARE_ENUM(Effects::SunShaftsResolution);
NABRIX_DECLARE_ENUM(Effects::ShaftsScreenBlendMode);
NABRIX_DECLARE_ENUM(Effects::TonemapperType);
NABRIX_DECLARE_ENUM(Effects::AdaptiveTexSize);
NABRIX_DECLARE_ENUM(Effects::AberrationMode);
NABRIX_DECLARE_ENUM(Effects::TiltShiftMode);
NABRIX_DECLARE_ENUM(Effects::TiltShiftQuality);
NABRIX_DECLARE_ENUM(Effects::OverlayBlendMode);

namespace Effects
{
using VelmoEngine::Texture2D;

struct GlobalFog : PostEffectsBase
{
    NABRIX_CLASS_BODY(GlobalFog);
    FogMode fogMode;
    float CAMERA_NEAR;
    float CAMERA_FAR;
    float CAMERA_FOV;
    float CAMERA_ASPECT_RATIO;
    float startDistance;
    float globalDensity;
    float heightScale;
    float height;
    VelmoEngine::Color globalFogColor;
    nabrix::Ref<Shader> fogShader;
    nabrix::Ref<Material> fogMaterial;

    void Ctor();
    bool CheckResources();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
    // Static, so it sees none of the component's fog fields: textures, material and pass all have
    // to come in as arguments.
    static void CustomGraphicsBlit(RenderTexture* source, RenderTexture* dest, Material* fxMaterial,
                                   int32_t passNr);
};

struct SunShafts : PostEffectsBase
{
    NABRIX_CLASS_BODY(SunShafts);
    SunShaftsResolution resolution;
    ShaftsScreenBlendMode screenBlendMode;
    nabrix::Ref<VelmoEngine::Transform> sunTransform;
    int32_t radialBlurIterations;
    VelmoEngine::Color sunColor;
    float sunShaftBlurRadius;
    float sunShaftIntensity;
    // A float although useDepthTexture below is a bool, so it can hold fractions and not just on
    // or off.
    float useSkyBoxAlpha;
    float maxRadius;
    bool useDepthTexture;
    // Two shader and material pairs. CheckShaderAndCreateMaterial in the base reuses a material
    // while that material's shader is the one passed in, so crossing the pairs would build a new
    // material at each check.
    nabrix::Ref<Shader> sunShaftsShader;
    nabrix::Ref<Material> sunShaftsMaterial;
    nabrix::Ref<Shader> simpleClearShader;
    nabrix::Ref<Material> simpleClearMaterial;

    void Ctor();
    bool CheckResources();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
};

struct Tonemapping : PostEffectsBase
{
    NABRIX_CLASS_BODY(Tonemapping);
    TonemapperType type;
    AdaptiveTexSize adaptiveTextureSize;
    nabrix::Ref<VelmoEngine::AnimationCurve> remapCurve;
    nabrix::Ref<Texture2D> curveTex;
    float exposureAdjustment;
    float middleGrey;
    float white;
    float adaptionSpeed;
    nabrix::Ref<Shader> tonemapper;
    bool validRenderTextureFormat;
    nabrix::Ref<Material> tonemapMaterial;
    // Held in the component and not in a local of OnRenderImage, so the reference lasts from one
    // frame to the next.
    nabrix::Ref<RenderTexture> rt;
    VelmoEngine::RenderTextureFormat rtFormat;

    void Ctor();
    bool CheckResources();
    float UpdateCurve();
    void OnDisable();
    bool CreateInternalRenderTexture();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
    // The edge of the first luminance buffer: a value outside the
    // enumeration reads as Square256.
    int32_t AdaptiveEdge();
};

struct NoiseAndGrain : PostEffectsBase
{
    NABRIX_CLASS_BODY(NoiseAndGrain);
    float intensityMultiplier;
    float generalIntensity;
    float blackIntensity;
    float whiteIntensity;
    float midGrey;
    bool dx11Grain;
    float softness;
    bool monochrome;
    VelmoEngine::Vector3 intensities;
    VelmoEngine::Vector3 tiling;
    float monochromeTiling;
    VelmoEngine::FilterMode filterMode;
    nabrix::Ref<Texture2D> noiseTexture;
    nabrix::Ref<Shader> noiseShader;
    nabrix::Ref<Material> noiseMaterial;
    nabrix::Ref<Shader> dx11NoiseShader;
    nabrix::Ref<Material> dx11NoiseMaterial;
    // One value shared by all instances, so changing it affects each component of this class at
    // once.
    static float TILE_AMOUNT;

    void Ctor();
    bool CheckResources();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
    // Static as well: intensities, tiling and the other instance fields are out of its reach
    // unless the caller has already put them into fxMaterial.
    static void DrawNoiseQuadGrid(RenderTexture* source, RenderTexture* dest, Material* fxMaterial,
                                  Texture2D* noise, int32_t passNr);
};

struct Vignetting : PostEffectsBase
{
    NABRIX_CLASS_BODY(Vignetting);
    AberrationMode mode;
    float intensity;
    float chromaticAberration;
    float axialAberration;
    float blur;
    float blurSpread;
    float luminanceDependency;
    float blurDistance;
    nabrix::Ref<Shader> vignetteShader;
    nabrix::Ref<Material> vignetteMaterial;
    nabrix::Ref<Shader> separableBlurShader;
    nabrix::Ref<Material> separableBlurMaterial;
    nabrix::Ref<Shader> chromAberrationShader;
    nabrix::Ref<Material> chromAberrationMaterial;

    void Ctor();
    bool CheckResources();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
};

struct TiltShiftHdr : PostEffectsBase
{
    NABRIX_CLASS_BODY(TiltShiftHdr);
    TiltShiftMode mode;
    TiltShiftQuality quality;
    float blurArea;
    float maxBlurSize;
    int32_t downsample;
    nabrix::Ref<Shader> tiltShiftShader;
    nabrix::Ref<Material> tiltShiftMaterial;

    void Ctor();
    bool CheckResources();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
};

struct ScreenOverlay : PostEffectsBase
{
    NABRIX_CLASS_BODY(ScreenOverlay);
    OverlayBlendMode blendMode;
    float intensity;
    nabrix::Ref<Texture2D> texture;
    nabrix::Ref<Shader> overlayShader;
    nabrix::Ref<Material> overlayMaterial;

    void Ctor();
    bool CheckResources();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
};
} // namespace Effects
