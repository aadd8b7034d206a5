#pragma once
// The vignette with chromatic aberration as an effect: the engine's
// Vignetting and the game's ZNVignetting are the same effect under names of
// their own (each describes its own fields and its own aberration-mode enum,
// Simple = 0 and Advanced = 1), so both keep their defaults, check their
// materials and draw a frame through these.
#include "Managed/Effects/EffectsDraw.h"
#include "Managed/Effects/EffectsText.h"

namespace Effects
{
// The defaults a new effect starts with (after its base's).
template <class Effect> void ResetVignetting(Effect& effect)
{
    effect.mode = decltype(effect.mode)(0);
    effect.intensity = 0.375f;
    effect.chromaticAberration = 0.2f;
    effect.axialAberration = 0.5f;
    effect.blur = 0;
    effect.blurSpread = 0.75f;
    effect.luminanceDependency = 0.25f;
    effect.blurDistance = 2.5f;
}

// CheckResources: its three materials made from their shaders.
template <class Effect> bool CheckVignettingResources(Effect& effect)
{
    effect.CallCheckSupport(false);
    effect.vignetteMaterial =
        effect.CallCheckShaderAndCreateMaterial(effect.vignetteShader, effect.vignetteMaterial);
    effect.separableBlurMaterial =
        effect.CallCheckShaderAndCreateMaterial(effect.separableBlurShader, effect.separableBlurMaterial);
    effect.chromAberrationMaterial =
        effect.CallCheckShaderAndCreateMaterial(effect.chromAberrationShader, effect.chromAberrationMaterial);
    return effect.FinishCheck();
}

// OnRenderImage. A frame whose shader went missing is copied through
// unchanged.
template <class Effect>
void RenderVignetting(Effect& effect, VelmoEngine::RenderTexture* source,
                      VelmoEngine::RenderTexture* destination)
{
    if (!effect.CallCheckResources() || !Exists(effect.vignetteMaterial) ||
        !Exists(effect.separableBlurMaterial) || !Exists(effect.chromAberrationMaterial))
    {
        Fx::Copy(source, destination);
        return;
    }
    DrawVignetting({effect.intensity, effect.chromaticAberration, effect.axialAberration, effect.blur,
                    effect.blurSpread, effect.luminanceDependency, effect.blurDistance,
                    effect.mode == decltype(effect.mode)(1), effect.vignetteMaterial,
                    effect.separableBlurMaterial, effect.chromAberrationMaterial},
                   source, destination);
}
} // namespace Effects
