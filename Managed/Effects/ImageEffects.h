/*
 * Declares the effects as engine script components whose fields hold the tunable values, the
 * shader references and the materials made from them. One family derives from ImageEffectBase and
 * shares its single shader, material accessor, Start and OnDisable; the other derives straight
 * from ScriptBehaviour and brings its own shader and material fields. A frame enters an effect
 * through OnRenderImage, which takes a source and must leave a picture in the destination. Where
 * an effect carries something from one frame to the next, it sits in a field, as with the
 * adaptation textures of ContrastStretchEffect.
 */
#pragma once
// The older family of camera effects: the image-effect base with its
// support test and material, the distortion routine, the single-pass
// effects (ramp, grayscale, sepia, twirl, vortex, colour-accumulation
// motion blur, noise and scratches) and the multi-pass ones (glow, blur,
// contrast stretch, screen-space ambient occlusion).
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/RenderTexture.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Texture.h"

namespace Effects
{
using VelmoEngine::Material;
using VelmoEngine::RenderTexture;
using VelmoEngine::Shader;
using VelmoEngine::Texture;
using VelmoEngine::Vector2;

struct ImageEffectBase : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ImageEffectBase);
    nabrix::Ref<Shader> shader;
    nabrix::Ref<Material> m_Material;

    void Start();
    nabrix::Ref<Material> get_material();
    void OnDisable();
    void Main() {}
};

// Has no instance state: materials and textures are passed in by the caller on each call.
struct ImageEffects : System::Object
{
    NABRIX_CLASS_BODY(ImageEffects);
    static void RenderDistortion(Material* material, RenderTexture* source, RenderTexture* destination,
                                 float angle, Vector2 center, Vector2 radius);
    static void Blit(RenderTexture* source, RenderTexture* dest);
    static void BlitWithMaterial(Material* material, RenderTexture* source, RenderTexture* dest);
    static void Main() {}
};

struct ColorCorrectionEffect : ImageEffectBase
{
    NABRIX_CLASS_BODY(ColorCorrectionEffect);
    nabrix::Ref<Texture> textureRamp;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
};

struct GrayscaleEffect : ImageEffectBase
{
    NABRIX_CLASS_BODY(GrayscaleEffect);
    nabrix::Ref<Texture> textureRamp;
    float rampOffset;
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
};

struct SepiaToneEffect : ImageEffectBase
{
    NABRIX_CLASS_BODY(SepiaToneEffect);
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
};

struct TwirlEffect : ImageEffectBase
{
    NABRIX_CLASS_BODY(TwirlEffect);
    Vector2 radius;
    float angle;
    Vector2 center;
    void Ctor();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
};

struct VortexEffect : ImageEffectBase
{
    NABRIX_CLASS_BODY(VortexEffect);
    Vector2 radius;
    float angle;
    Vector2 center;
    void Ctor();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
};

// Declares Start and OnDisable again, which hides the base versions: a call made on a MotionBlur
// finds these, and the base ones have to be named explicitly.
struct MotionBlur : ImageEffectBase
{
    NABRIX_CLASS_BODY(MotionBlur);
    float blurAmount;
    bool extraBlur;
    nabrix::Ref<RenderTexture> accumTexture;
    void Ctor();
    void Start();
    void OnDisable();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
};

// One get_material stands in front of two shader and material pairs, so its result depends on more
// than whether a material exists.
struct NoiseEffect : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(NoiseEffect);
    bool monochrome;
    bool rgbFallback;
    float grainIntensityMin;
    float grainIntensityMax;
    float grainSize;
    float scratchIntensityMin;
    float scratchIntensityMax;
    float scratchFPS;
    float scratchJitter;
    nabrix::Ref<Texture> grainTexture;
    nabrix::Ref<Texture> scratchTexture;
    nabrix::Ref<Shader> shaderRGB;
    nabrix::Ref<Shader> shaderYUV;
    nabrix::Ref<Material> m_MaterialRGB;
    nabrix::Ref<Material> m_MaterialYUV;
    float scratchTimeLeft;
    float scratchX;
    float scratchY;
    // Whether the missing-texture warning was logged (once per component).
    bool missingTextureLogged;

    void Ctor();
    void Start();
    nabrix::Ref<Material> get_material();
    void OnDisable();
    void SanitizeParameters();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
    void Main() {}
};

struct GlowEffect : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(GlowEffect);
    // Clamped to 0..10 while rendering. Up to 1 it raises the composite alpha; from 1 to 5 it
    // raises the blur material's alpha instead, and beyond 5 nothing changes further.
    float glowIntensity;
    // Clamped to 0..30. Zero composites the downsampled picture without a cone pass.
    int32_t blurIterations;
    float blurSpread;
    VelmoEngine::Color glowTint;
    nabrix::Ref<Shader> compositeShader;
    nabrix::Ref<Material> m_CompositeMaterial;
    nabrix::Ref<Shader> blurShader;
    nabrix::Ref<Material> m_BlurMaterial;
    nabrix::Ref<Shader> downsampleShader;
    nabrix::Ref<Material> m_DownsampleMaterial;

    void Ctor();
    nabrix::Ref<Material> get_compositeMaterial();
    nabrix::Ref<Material> get_blurMaterial();
    nabrix::Ref<Material> get_downsampleMaterial();
    void OnDisable();
    void Start();
    void FourTapCone(RenderTexture* source, RenderTexture* dest, int32_t iteration);
    void DownSample4x(RenderTexture* source, RenderTexture* dest);
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
    void BlitGlow(RenderTexture* source, RenderTexture* dest);
    void Main() {}
};

struct BlurEffect : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(BlurEffect);
    // Read without a clamp; zero or less skips the cone passes and shows the quarter-size
    // downsample.
    int32_t iterations;
    float blurSpread;
    nabrix::Ref<Shader> blurShader;
    // Shared by all BlurEffect instances, unlike the per-instance materials of the other effects
    // here.
    static Material* m_Material;

    void Ctor();
    nabrix::Ref<Material> get_material();
    void OnDisable();
    void Start();
    void FourTapCone(RenderTexture* source, RenderTexture* dest, int32_t iteration);
    void DownSample4x(RenderTexture* source, RenderTexture* dest);
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
    void Main() {}
};

struct ContrastStretchEffect : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(ContrastStretchEffect);
    // Fraction of the remaining difference covered in a thirtieth of a second; CalculateAdaptation
    // converts it to the real frame time.
    float adaptationSpeed;
    float limitMinimum;
    float limitMaximum;
    // Two 1x1 textures used in turn: one is read as the previous result while the other is
    // written.
    nabrix::Ref<nabrix::ArrayOf<RenderTexture*>> adaptRenderTex;
    // 0 or 1: the slot written last, which is the one the final pass reads.
    int32_t curAdaptIndex;
    nabrix::Ref<Shader> shaderLum;
    nabrix::Ref<Material> m_materialLum;
    nabrix::Ref<Shader> shaderReduce;
    nabrix::Ref<Material> m_materialReduce;
    nabrix::Ref<Shader> shaderAdapt;
    nabrix::Ref<Material> m_materialAdapt;
    nabrix::Ref<Shader> shaderApply;
    nabrix::Ref<Material> m_materialApply;

    void Ctor();
    nabrix::Ref<Material> get_materialLum();
    nabrix::Ref<Material> get_materialReduce();
    nabrix::Ref<Material> get_materialAdapt();
    nabrix::Ref<Material> get_materialApply();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
    void CalculateAdaptation(Texture* curTexture);
    void Main() {}
};

// The values double as material pass indices in SSAOEffect::OnRenderImage, so renumbering them
// selects different shader passes.
enum class SSAOSamples : int32_t
{
    Low = 0,
    Medium = 1,
    High = 2,
};
} // namespace Effects

// Invoked at global scope with the qualified name, hence the namespace closed before it and
// reopened after it.
NABRIX_DECLARE_ENUM(Effects::SSAOSamples);

namespace Effects
{
struct SSAOEffect : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SSAOEffect);
    float m_Radius;
    SSAOSamples m_SampleCount;
    float m_OcclusionIntensity;
    // Clamped to 0..4. Zero skips both blur passes; other values scale the blur's texel offset.
    int32_t m_Blur;
    // Integer divisor, 1..6, applied to the source size to get the occlusion texture's size.
    int32_t m_Downsampling;
    float m_OcclusionAttenuation;
    float m_MinZ;
    nabrix::Ref<Shader> m_SSAOShader;
    nabrix::Ref<Material> m_SSAOMaterial;
    nabrix::Ref<VelmoEngine::Texture2D> m_RandomTexture;
    // Set by Start; while false, OnRenderImage switches the component off.
    bool m_Supported;

    void Ctor();
    static Material* CreateMaterial(Shader* shader);
    static void DestroyMaterial(Material* mat);
    void OnDisable();
    void Start();
    void OnEnable();
    void CreateMaterials();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
    void Main() {}
};
} // namespace Effects
