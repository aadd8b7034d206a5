/*
 * Binds a camera effect to the runtime under the game's own class names and passes its work on to
 * shared vignetting functions. The constructor, the resource check and the render callback each
 * hand `*this` to a function in Effects, so the settings and materials live in this object while
 * the drawing logic lives there. A change to the look therefore belongs in those functions or in
 * the field values, not in these methods.
 */
#include "Game/Screens/ZNVignetting.h"

#include "Managed/Effects/EffectAttributes.h"
#include "Managed/Effects/VignettingEffect.h"

using GameScreens::ZNPostEffectsBase;
using GameScreens::ZNVignetting;

// The registered numbers must stay equal to the enumerators in the header, 0 and 1.
NABRIX_DEFINE_ENUM(ZNVignetting::AberrationMode, "Game", "", "ZNVignetting/AberrationMode")
{
    b.Value("Simple", 0);
    b.Value("Advanced", 1);
}

// Adds no fields or methods, only the camera requirement, and gives the effect a base class under
// the game's name.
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
    // The three materials are registered as private while the shaders beside them are not.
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

// The engine's Vignetting under the game's name: the same defaults, checks
// and drawing.
void ZNVignetting::Ctor()
{
    // The base is constructed first, so the defaults written next are not overwritten by it.
    // ZNPostEffectsBase declares no Ctor of its own, hence the call to the class above it.
    PostEffectsBase::Ctor();
    Effects::ResetVignetting(*this);
}

bool ZNVignetting::CheckResources()
{
    return Effects::CheckVignettingResources(*this);
}

void ZNVignetting::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    Effects::RenderVignetting(*this, source, destination);
}
