/*
 * Declares three glow components derived from PostEffectsBase, together with the enumerations that
 * select their modes. Each component keeps its tunable settings beside pairs of references, one
 * shader and one material for it, and its methods share that state. In the two larger effects the
 * helper methods take a texture to read and a texture to write, so they can be chained as steps of
 * one image pass. The enumerations come first, are then declared to the runtime outside the
 * namespace, and only after that serve as field types.
 */
#pragma once
// The glow effects: the full bloom with its lens flares, quality levels and
// high-dynamic-range handling, the older bloom-and-flares with its own
// material set, and the cheap single-material bloom. Pass numbers and
// property names of their shaders are fixed.
#include "Managed/Effects/PostEffectsBase.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Texture.h"

namespace Effects
{
// Bloom uses this one and BloomAndLensFlares uses TweakMode34. As scoped enums the two do not
// convert into each other, although their numbers agree.
enum class TweakMode : int32_t
{
    Basic = 0,
    Complex = 1,
};
enum class TweakMode34 : int32_t
{
    Basic = 0,
    Complex = 1,
};
// The bloom's own (nested) enumerations; the older bloom has copies of the
// same values under the plain names.
enum class HDRBloomMode : int32_t
{
    // Compare against the names and never treat the value as a flag: Off is 2 and would count as
    // true, while Auto is 0 and would count as false.
    Auto = 0,
    On = 1,
    Off = 2,
};
enum class BloomScreenBlendMode : int32_t
{
    Screen = 0,
    Add = 1,
};
enum class HDRBloomMode34 : int32_t
{
    Auto = 0,
    On = 1,
    Off = 2,
};
enum class BloomScreenBlendMode34 : int32_t
{
    Screen = 0,
    Add = 1,
};
enum class BloomQuality : int32_t
{
    Cheap = 0,
    High = 1,
};
enum class LensFlareStyle : int32_t
{
    Ghosting = 0,
    Anamorphic = 1,
    Combined = 2,
};
enum class LensflareStyle34 : int32_t
{
    Ghosting = 0,
    Anamorphic = 1,
    Combined = 2,
};
enum class FastBloomResolution : int32_t
{
    Low = 0,
    High = 1,
};
enum class FastBloomBlurType : int32_t
{
    Standard = 0,
    Sgx = 1,
};
} // namespace Effects

// These lines stand at global scope and spell out Effects::, which is why the namespace is closed
// above and reopened below. A new enumeration used as a field needs its own line here.
NABRIX_DECLARE_ENUM(Effects::TweakMode);
NABRIX_DECLARE_ENUM(Effects::TweakMode34);
NABRIX_DECLARE_ENUM(Effects::HDRBloomMode);
NABRIX_DECLARE_ENUM(Effects::BloomScreenBlendMode);
NABRIX_DECLARE_ENUM(Effects::HDRBloomMode34);
NABRIX_DECLARE_ENUM(Effects::BloomScreenBlendMode34);
NABRIX_DECLARE_ENUM(Effects::BloomQuality);
NABRIX_DECLARE_ENUM(Effects::LensFlareStyle);
NABRIX_DECLARE_ENUM(Effects::LensflareStyle34);
NABRIX_DECLARE_ENUM(Effects::FastBloomResolution);
NABRIX_DECLARE_ENUM(Effects::FastBloomBlurType);

namespace Effects
{
using VelmoEngine::Color;
using VelmoEngine::Texture2D;

// Holds four shader and material pairs. It has no on/off flag for flares, unlike
// BloomAndLensFlares with its lensflares field.
struct Bloom : PostEffectsBase
{
    NABRIX_CLASS_BODY(Bloom);
    TweakMode tweakMode;
    BloomScreenBlendMode screenBlendMode;
    HDRBloomMode hdr;
    // Kept apart from hdr because that setting has three states and a bool has two.
    bool doHdr;
    float sepBlurSpread;
    BloomQuality quality;
    float bloomIntensity;
    float bloomThreshhold;
    // A threshold per colour channel, of the type BrightFilterColor takes; the scalar
    // bloomThreshhold matches BrightFilter instead.
    Color bloomThreshholdColor;
    int32_t bloomBlurIterations;
    int32_t hollywoodFlareBlurIterations;
    float flareRotation;
    LensFlareStyle lensflareMode;
    float hollyStretchWidth;
    float lensflareIntensity;
    float lensflareThreshhold;
    float lensFlareSaturation;
    Color flareColorA;
    Color flareColorB;
    Color flareColorC;
    Color flareColorD;
    float blurWidth;
    nabrix::Ref<Texture2D> lensFlareVignetteMask;
    nabrix::Ref<Shader> lensFlareShader;
    nabrix::Ref<Material> lensFlareMaterial;
    nabrix::Ref<Shader> screenBlendShader;
    nabrix::Ref<Material> screenBlend;
    nabrix::Ref<Shader> blurAndFlaresShader;
    nabrix::Ref<Material> blurAndFlaresMaterial;
    nabrix::Ref<Shader> brightPassFilterShader;
    nabrix::Ref<Material> brightPassFilterMaterial;

    void Ctor();
    bool CheckResources();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
    void AddTo(float intensity_, RenderTexture* from, RenderTexture* to);
    void BlendFlares(RenderTexture* from, RenderTexture* to);
    void BrightFilter(float thresh, RenderTexture* from, RenderTexture* to);
    // Has its own name rather than being an overload of BrightFilter, so each name stands for one
    // signature.
    void BrightFilterColor(Color threshColor, RenderTexture* from, RenderTexture* to);
    void Vignette(float amount, RenderTexture* from, RenderTexture* to);
};

// Holds seven shader and material pairs where Bloom has four, so a change to one effect's material
// set does not carry over to the other.
struct BloomAndLensFlares : PostEffectsBase
{
    NABRIX_CLASS_BODY(BloomAndLensFlares);
    TweakMode34 tweakMode;
    BloomScreenBlendMode34 screenBlendMode;
    HDRBloomMode34 hdr;
    bool doHdr;
    float sepBlurSpread;
    // A float, not a bool, in line with the useAlphaAsMask parameter of BrightFilter.
    float useSrcAlphaAsMask;
    float bloomIntensity;
    float bloomThreshhold;
    int32_t bloomBlurIterations;
    bool lensflares;
    int32_t hollywoodFlareBlurIterations;
    LensflareStyle34 lensflareMode;
    float hollyStretchWidth;
    float lensflareIntensity;
    float lensflareThreshhold;
    Color flareColorA;
    Color flareColorB;
    Color flareColorC;
    Color flareColorD;
    float blurWidth;
    nabrix::Ref<Texture2D> lensFlareVignetteMask;
    nabrix::Ref<Shader> lensFlareShader;
    nabrix::Ref<Material> lensFlareMaterial;
    nabrix::Ref<Shader> vignetteShader;
    nabrix::Ref<Material> vignetteMaterial;
    nabrix::Ref<Shader> separableBlurShader;
    nabrix::Ref<Material> separableBlurMaterial;
    nabrix::Ref<Shader> addBrightStuffOneOneShader;
    nabrix::Ref<Material> addBrightStuffBlendOneOneMaterial;
    nabrix::Ref<Shader> screenBlendShader;
    nabrix::Ref<Material> screenBlend;
    nabrix::Ref<Shader> hollywoodFlaresShader;
    nabrix::Ref<Material> hollywoodFlaresMaterial;
    nabrix::Ref<Shader> brightPassFilterShader;
    nabrix::Ref<Material> brightPassFilterMaterial;

    void Ctor();
    bool CheckResources();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
    void AddTo(float intensity_, RenderTexture* from, RenderTexture* to);
    void BlendFlares(RenderTexture* from, RenderTexture* to);
    void BrightFilter(float thresh, float useAlphaAsMask, RenderTexture* from, RenderTexture* to);
    void Vignette(float amount, RenderTexture* from, RenderTexture* to);
};

// Works with a single shader and material pair, and is the only one of the three that declares
// OnDisable.
struct FastBloom : PostEffectsBase
{
    NABRIX_CLASS_BODY(FastBloom);
    float threshhold;
    float intensity;
    float blurSize;
    FastBloomResolution resolution;
    int32_t blurIterations;
    FastBloomBlurType blurType;
    nabrix::Ref<Shader> fastBloomShader;
    nabrix::Ref<Material> fastBloomMaterial;

    void Ctor();
    bool CheckResources();
    void OnDisable();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
};
} // namespace Effects
