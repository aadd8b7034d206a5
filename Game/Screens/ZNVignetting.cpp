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
    Effects::DrawVignetting({intensity, chromaticAberration, axialAberration, blur, blurSpread,
                             luminanceDependency, blurDistance, mode == AberrationMode::Advanced,
                             vignetteMaterial, separableBlurMaterial, chromAberrationMaterial},
                            source, destination);
}
