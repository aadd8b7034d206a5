#include "Game/Screens/ZNVignetting.h"

#include "Managed/Effects/EffectAttributes.h"
#include "Managed/Effects/EffectsDraw.h"
#include "Managed/Effects/EffectsText.h"
#include "Managed/VelmoEngine/Mathf.h"

using GameScreens::ZNPostEffectsBase;
using GameScreens::ZNVignetting;

NABRIX_DEFINE_ENUM(ZNVignetting::AberrationMode, "Game", "", "ZNVignetting/AberrationMode")
{
    b.Value("Simple", 0);
    b.Value("Advanced", 1);
}

NABRIX_DEFINE_CLASS(ZNPostEffectsBase, Effects::PostEffectsBase, "Game", "", "ZNPostEffectsBase")
{
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
}

NABRIX_DEFINE_CLASS(ZNVignetting, ZNPostEffectsBase, "Game", "", "ZNVignetting")
{
    using C = ZNVignetting;
    b.Field<&C::mode>("mode");
    b.Field<&C::intensity>("intensity");
    b.Field<&C::chromaticAberration>("chromaticAberration");
    b.Field<&C::axialAberration>("axialAberration");
    b.Field<&C::blur>("blur");
    b.Field<&C::blurSpread>("blurSpread");
    b.Field<&C::luminanceDependency>("luminanceDependency");
    b.Field<&C::blurDistance>("blurDistance");
    b.Field<&C::vignetteShader>("vignetteShader");
    b.Field<&C::vignetteMaterial>("vignetteMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::separableBlurShader>("separableBlurShader");
    b.Field<&C::separableBlurMaterial>("separableBlurMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::chromAberrationShader>("chromAberrationShader");
    b.Field<&C::chromAberrationMaterial>("chromAberrationMaterial", nabrix::kFieldAttrPrivate);
    b.Constructor<&C::Ctor>();
    b.Override<&C::CheckResources>("CheckResources");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
}

namespace Fx = Effects::Fx;
using Effects::Exists;
using VelmoEngine::Vector4;

void ZNVignetting::Ctor()
{
    PostEffectsBase::Ctor();
    mode = AberrationMode::Simple;
    intensity = 0.375f;
    chromaticAberration = 0.2f;
    axialAberration = 0.5f;
    blur = 0;
    blurSpread = 0.75f;
    luminanceDependency = 0.25f;
    blurDistance = 2.5f;
}

bool ZNVignetting::CheckResources()
{
    CallCheckSupport(false);
    vignetteMaterial = CallCheckShaderAndCreateMaterial(vignetteShader, vignetteMaterial);
    separableBlurMaterial = CallCheckShaderAndCreateMaterial(separableBlurShader, separableBlurMaterial);
    chromAberrationMaterial =
        CallCheckShaderAndCreateMaterial(chromAberrationShader, chromAberrationMaterial);
    return FinishCheck();
}

void ZNVignetting::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // A frame whose shader went missing is copied through unchanged.
    if (!CallCheckResources() || !Exists(vignetteMaterial) || !Exists(separableBlurMaterial) ||
        !Exists(chromAberrationMaterial))
    {
        Fx::Copy(source, destination);
        return;
    }
    const int32_t w = nabrix::Checked(source)->get_width();
    const int32_t h = source->get_height();
    const bool prepass = blur != 0.0f || intensity != 0.0f;
    const float widthOverHeight = float(w) / float(h);
    const float oneOverBaseSize = 1.0f / 512.0f;

    nabrix::Ref<RenderTexture> prepassImage = nullptr;
    nabrix::Ref<RenderTexture> halfImage = nullptr;
    if (prepass)
    {
        prepassImage = Fx::Temporary(w, h, 0, source->get_format());
        if (blur != 0.0f)
        {
            halfImage = Fx::Temporary(w / 2, h / 2, 0, source->get_format());
            Fx::Blit(source, halfImage, chromAberrationMaterial, 0);
            for (int32_t i = 0; i < 2; ++i)
            {
                Fx::SetVector(separableBlurMaterial, "offsets",
                              Vector4{0, blurSpread * oneOverBaseSize, 0, 0});
                nabrix::Ref<RenderTexture> across = Fx::Temporary(w / 2, h / 2, 0, source->get_format());
                Fx::Blit(halfImage, across, separableBlurMaterial);
                Fx::Release(halfImage);
                Fx::SetVector(separableBlurMaterial, "offsets",
                              Vector4{blurSpread * oneOverBaseSize / widthOverHeight, 0, 0, 0});
                halfImage = Fx::Temporary(w / 2, h / 2, 0, source->get_format());
                Fx::Blit(across, halfImage, separableBlurMaterial);
                Fx::Release(across);
            }
        }
        Fx::SetFloat(vignetteMaterial, "_Intensity", intensity);
        Fx::SetFloat(vignetteMaterial, "_Blur", blur);
        Fx::SetTexture(vignetteMaterial, "_VignetteTex", halfImage);
        Fx::Blit(source, prepassImage, vignetteMaterial, 0);
    }
    Fx::SetFloat(chromAberrationMaterial, "_ChromaticAberration", chromaticAberration);
    Fx::SetFloat(chromAberrationMaterial, "_AxialAberration", axialAberration);
    Fx::SetVector(chromAberrationMaterial, "_BlurDistance", Vector4{-blurDistance, blurDistance, 0, 0});
    Fx::SetFloat(chromAberrationMaterial, "_Luminance",
                 1.0f / VelmoEngine::Mathf::Max(Effects::kSmallestNormal, luminanceDependency));
    RenderTexture* input = prepass ? prepassImage.Get() : source;
    input->set_wrapMode(VelmoEngine::TextureWrapMode::Clamp);
    Fx::Blit(input, destination, chromAberrationMaterial, mode == AberrationMode::Advanced ? 2 : 1);
    Fx::Release(prepassImage);
    Fx::Release(halfImage);
}
