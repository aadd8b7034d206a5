#pragma once
// The game's own camera image effect: a vignette that darkens (and, with
// blur, softens) the screen's edges, then a chromatic aberration pass. Its
// base is the engine's post-effect base (device support, materials made
// from the shader fields). Intermediate images are the engine's temporary
// render textures, taken and given back within each frame; the blur runs
// at half size with two separable iterations.
#include "Managed/Effects/PostEffectsBase.h"

namespace GameScreens
{
struct ZNPostEffectsBase : Effects::PostEffectsBase
{
    NABRIX_CLASS_BODY(ZNPostEffectsBase);
};

struct ZNVignetting : ZNPostEffectsBase
{
    NABRIX_CLASS_BODY(ZNVignetting);
    enum class AberrationMode : int32_t
    {
        Simple = 0,
        Advanced = 1,
    };
    using Material = VelmoEngine::Material;
    using Shader = VelmoEngine::Shader;
    using RenderTexture = VelmoEngine::RenderTexture;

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
} // namespace GameScreens

NABRIX_DECLARE_ENUM(GameScreens::ZNVignetting::AberrationMode);
