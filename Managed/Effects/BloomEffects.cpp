// The glow effects: bloom with lens flares, the older bloom and flares, and
// the cheap bloom.
#include "Managed/Effects/BloomEffects.h"

#include "Managed/Effects/EffectAttributes.h"
#include "Managed/Effects/EffectsDraw.h"
#include "Managed/Effects/EffectsText.h"
#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Camera.h"

#include <cmath>

using Effects::Bloom;
using Effects::BloomAndLensFlares;
using Effects::FastBloom;

// The path before the slash registers the type as nested in Bloom. The older effect's enums are
// registered without one, which keeps equal names such as HDRBloomMode apart.
NABRIX_DEFINE_ENUM(Effects::TweakMode, Effects::kEffectsAssembly, "", "Bloom/TweakMode")
{
    b.Value("Basic", 0);
    b.Value("Complex", 1);
}
NABRIX_DEFINE_ENUM(Effects::TweakMode34, Effects::kEffectsAssembly, "", "TweakMode34")
{
    b.Value("Basic", 0);
    b.Value("Complex", 1);
}
// BloomWantsHdr receives these as plain integers and tests for 0 and 1, so this enum and
// HDRBloomMode34 must keep the same numbers.
NABRIX_DEFINE_ENUM(Effects::HDRBloomMode, Effects::kEffectsAssembly, "", "Bloom/HDRBloomMode")
{
    b.Value("Auto", 0);
    b.Value("On", 1);
    b.Value("Off", 2);
}
NABRIX_DEFINE_ENUM(Effects::HDRBloomMode34, Effects::kEffectsAssembly, "", "HDRBloomMode")
{
    b.Value("Auto", 0);
    b.Value("On", 1);
    b.Value("Off", 2);
}
// The values double as pass numbers: OnRenderImage hands them to the final blit with screenBlend,
// so renumbering them would choose other passes.
NABRIX_DEFINE_ENUM(Effects::BloomScreenBlendMode, Effects::kEffectsAssembly, "", "Bloom/BloomScreenBlendMode")
{
    b.Value("Screen", 0);
    b.Value("Add", 1);
}
NABRIX_DEFINE_ENUM(Effects::BloomScreenBlendMode34, Effects::kEffectsAssembly, "", "BloomScreenBlendMode")
{
    b.Value("Screen", 0);
    b.Value("Add", 1);
}
// OnRenderImage tests for a quality greater than Cheap, so the order of the values matters.
NABRIX_DEFINE_ENUM(Effects::BloomQuality, Effects::kEffectsAssembly, "", "Bloom/BloomQuality")
{
    b.Value("Cheap", 0);
    b.Value("High", 1);
}
// Ghosting has its own branch in OnRenderImage. The other two share the streak code and part only
// at its end.
NABRIX_DEFINE_ENUM(Effects::LensFlareStyle, Effects::kEffectsAssembly, "", "Bloom/LensFlareStyle")
{
    b.Value("Ghosting", 0);
    b.Value("Anamorphic", 1);
    b.Value("Combined", 2);
}
NABRIX_DEFINE_ENUM(Effects::LensflareStyle34, Effects::kEffectsAssembly, "", "LensflareStyle34")
{
    b.Value("Ghosting", 0);
    b.Value("Anamorphic", 1);
    b.Value("Combined", 2);
}
NABRIX_DEFINE_ENUM(Effects::FastBloomResolution, Effects::kEffectsAssembly, "", "FastBloom/Resolution")
{
    b.Value("Low", 0);
    b.Value("High", 1);
}
NABRIX_DEFINE_ENUM(Effects::FastBloomBlurType, Effects::kEffectsAssembly, "", "FastBloom/BlurType")
{
    b.Value("Standard", 0);
    b.Value("Sgx", 1);
}

NABRIX_DEFINE_CLASS(Bloom, Effects::PostEffectsBase, Effects::kEffectsAssembly, "", "Bloom")
{
    using C = Bloom;
    b.Field<&C::tweakMode>("tweakMode");
    b.Field<&C::screenBlendMode>("screenBlendMode");
    b.Field<&C::hdr>("hdr");
    // Not a setting: OnRenderImage works it out again for each frame it processes.
    b.Field<&C::doHdr>("doHdr", nabrix::kFieldAttrPrivate);
    b.Field<&C::sepBlurSpread>("sepBlurSpread");
    b.Field<&C::quality>("quality");
    b.Field<&C::bloomIntensity>("bloomIntensity");
    b.Field<&C::bloomThreshhold>("bloomThreshhold");
    b.Field<&C::bloomThreshholdColor>("bloomThreshholdColor");
    b.Field<&C::bloomBlurIterations>("bloomBlurIterations");
    b.Field<&C::hollywoodFlareBlurIterations>("hollywoodFlareBlurIterations");
    b.Field<&C::flareRotation>("flareRotation");
    b.Field<&C::lensflareMode>("lensflareMode");
    b.Field<&C::hollyStretchWidth>("hollyStretchWidth");
    b.Field<&C::lensflareIntensity>("lensflareIntensity");
    b.Field<&C::lensflareThreshhold>("lensflareThreshhold");
    b.Field<&C::lensFlareSaturation>("lensFlareSaturation");
    b.Field<&C::flareColorA>("flareColorA");
    b.Field<&C::flareColorB>("flareColorB");
    b.Field<&C::flareColorC>("flareColorC");
    b.Field<&C::flareColorD>("flareColorD");
    b.Field<&C::blurWidth>("blurWidth");
    b.Field<&C::lensFlareVignetteMask>("lensFlareVignetteMask");
    b.Field<&C::lensFlareShader>("lensFlareShader");
    b.Field<&C::lensFlareMaterial>("lensFlareMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::screenBlendShader>("screenBlendShader");
    b.Field<&C::screenBlend>("screenBlend", nabrix::kFieldAttrPrivate);
    b.Field<&C::blurAndFlaresShader>("blurAndFlaresShader");
    b.Field<&C::blurAndFlaresMaterial>("blurAndFlaresMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::brightPassFilterShader>("brightPassFilterShader");
    b.Field<&C::brightPassFilterMaterial>("brightPassFilterMaterial", nabrix::kFieldAttrPrivate);
    b.Constructor<&C::Ctor>();
    b.Override<&C::CheckResources>("CheckResources");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    b.Method<&C::AddTo>("AddTo");
    b.Method<&C::BlendFlares>("BlendFlares");
    b.Method<&C::BrightFilter>("BrightFilter");
    // Two C++ methods are registered under one name, as overloads told apart by their first
    // parameter, a float or a Color.
    b.Method<&C::BrightFilterColor>("BrightFilter");
    b.Method<&C::Vignette>("Vignette");
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Bloom and Glow/Bloom">);
}

// Unlike Bloom, this effect has a separate material for the vignette, the blur, the flares and the
// adding step, and a lensflares switch in place of an intensity test.
NABRIX_DEFINE_CLASS(BloomAndLensFlares, Effects::PostEffectsBase, Effects::kEffectsAssembly, "",
                    "BloomAndLensFlares")
{
    using C = BloomAndLensFlares;
    b.Field<&C::tweakMode>("tweakMode");
    b.Field<&C::screenBlendMode>("screenBlendMode");
    b.Field<&C::hdr>("hdr");
    b.Field<&C::doHdr>("doHdr", nabrix::kFieldAttrPrivate);
    b.Field<&C::sepBlurSpread>("sepBlurSpread");
    b.Field<&C::useSrcAlphaAsMask>("useSrcAlphaAsMask");
    b.Field<&C::bloomIntensity>("bloomIntensity");
    b.Field<&C::bloomThreshhold>("bloomThreshhold");
    b.Field<&C::bloomBlurIterations>("bloomBlurIterations");
    b.Field<&C::lensflares>("lensflares");
    b.Field<&C::hollywoodFlareBlurIterations>("hollywoodFlareBlurIterations");
    b.Field<&C::lensflareMode>("lensflareMode");
    b.Field<&C::hollyStretchWidth>("hollyStretchWidth");
    b.Field<&C::lensflareIntensity>("lensflareIntensity");
    b.Field<&C::lensflareThreshhold>("lensflareThreshhold");
    b.Field<&C::flareColorA>("flareColorA");
    b.Field<&C::flareColorB>("flareColorB");
    b.Field<&C::flareColorC>("flareColorC");
    b.Field<&C::flareColorD>("flareColorD");
    b.Field<&C::blurWidth>("blurWidth");
    b.Field<&C::lensFlareVignetteMask>("lensFlareVignetteMask");
    b.Field<&C::lensFlareShader>("lensFlareShader");
    b.Field<&C::lensFlareMaterial>("lensFlareMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::vignetteShader>("vignetteShader");
    b.Field<&C::vignetteMaterial>("vignetteMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::separableBlurShader>("separableBlurShader");
    b.Field<&C::separableBlurMaterial>("separableBlurMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::addBrightStuffOneOneShader>("addBrightStuffOneOneShader");
    b.Field<&C::addBrightStuffBlendOneOneMaterial>("addBrightStuffBlendOneOneMaterial",
                                                   nabrix::kFieldAttrPrivate);
    b.Field<&C::screenBlendShader>("screenBlendShader");
    b.Field<&C::screenBlend>("screenBlend", nabrix::kFieldAttrPrivate);
    b.Field<&C::hollywoodFlaresShader>("hollywoodFlaresShader");
    b.Field<&C::hollywoodFlaresMaterial>("hollywoodFlaresMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::brightPassFilterShader>("brightPassFilterShader");
    b.Field<&C::brightPassFilterMaterial>("brightPassFilterMaterial", nabrix::kFieldAttrPrivate);
    b.Constructor<&C::Ctor>();
    b.Override<&C::CheckResources>("CheckResources");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    b.Method<&C::AddTo>("AddTo");
    b.Method<&C::BlendFlares>("BlendFlares");
    b.Method<&C::BrightFilter>("BrightFilter");
    b.Method<&C::Vignette>("Vignette");
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Bloom and Glow/BloomAndFlares (3.5, Deprecated)">);
}

namespace
{
// The limits are passed as whole hundredths and divided here, so 25 and 550 become 0.25 and 5.5.
template <int Min, int Max> void FastBloomRange(System::Object* attribute)
{
    static_cast<VelmoEngine::RangeAttribute*>(attribute)->Ctor(float(Min) / 100.0f, float(Max) / 100.0f);
}
} // namespace

NABRIX_DEFINE_CLASS(FastBloom, Effects::PostEffectsBase, Effects::kEffectsAssembly, "", "FastBloom")
{
    using C = FastBloom;
    b.Field<&C::threshhold>("threshhold").Attribute<VelmoEngine::RangeAttribute>(&FastBloomRange<0, 150>);
    b.Field<&C::intensity>("intensity").Attribute<VelmoEngine::RangeAttribute>(&FastBloomRange<0, 250>);
    b.Field<&C::blurSize>("blurSize").Attribute<VelmoEngine::RangeAttribute>(&FastBloomRange<25, 550>);
    b.Field<&C::resolution>("resolution");
    // Allows 1 to 4. The range is only an attribute on the field; OnRenderImage loops over the
    // value as it stands and does not clamp it.
    b.Field<&C::blurIterations>("blurIterations")
        .Attribute<VelmoEngine::RangeAttribute>(&FastBloomRange<100, 400>);
    b.Field<&C::blurType>("blurType");
    b.Field<&C::fastBloomShader>("fastBloomShader");
    b.Field<&C::fastBloomMaterial>("fastBloomMaterial", nabrix::kFieldAttrPrivate);
    b.Constructor<&C::Ctor>();
    b.Override<&C::CheckResources>("CheckResources");
    b.Method<&C::OnDisable>("OnDisable");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Bloom and Glow/Bloom (Optimized)">);
}

namespace Effects
{
using VelmoEngine::RenderTextureFormat;
using VelmoEngine::Vector4;

namespace
{
// Turns a blur spread into a fraction of the texture. A spread of 2.5 becomes 2.5 / 512, about
// 0.0049, whatever the screen's size, so the glow keeps its relative width.
constexpr float kBloomBaseSize = 1.0f / 512.0f;

Vector4 BloomColorVector(Color c)
{
    return Vector4{c.r, c.g, c.b, c.a};
}

// The alpha is fixed at 0.75. It has an effect of its own: the streak flares multiply their tint
// by flareColorA's alpha.
Color BloomFlareDefault(float r, float g, float b)
{
    return Color{r, g, b, 0.75f};
}

// The high-dynamic-range decision both blooms share: automatic means a
// half-float source on an HDR camera; the device must render half floats.
bool BloomWantsHdr(int32_t mode, bool supportHdr, RenderTexture* source, PostEffectsBase* effect)
{
    // Mode 0 decides from source and camera, 1 asks for HDR, and other values leave it off.
    bool hdr = false;
    if (mode == 0)
    {
        // The camera is looked up only in automatic mode, and get_hdr is called only once the
        // camera is known to exist.
        auto camera = effect->OwnCamera();
        hdr = source->get_format() == RenderTextureFormat::ARGBHalf && Exists(camera) && camera->get_hdr();
    }
    else
        hdr = mode == 1;
    // Device support has the last word, even when the setting is On.
    return hdr && supportHdr;
}
} // namespace

// ---------------------------------------------------------------- Bloom

void Bloom::Ctor()
{
    PostEffectsBase::Ctor();
    tweakMode = TweakMode::Basic;
    screenBlendMode = BloomScreenBlendMode::Add;
    hdr = HDRBloomMode::Auto;
    doHdr = false;
    sepBlurSpread = 2.5f;
    quality = BloomQuality::High;
    bloomIntensity = 0.5f;
    bloomThreshhold = 0.5f;
    bloomThreshholdColor = Color{1, 1, 1, 1};
    bloomBlurIterations = 2;
    hollywoodFlareBlurIterations = 2;
    // In radians, since it goes straight to std::cos and std::sin; 0 lays the streaks out
    // horizontally.
    flareRotation = 0;
    lensflareMode = LensFlareStyle::Anamorphic;
    hollyStretchWidth = 2.5f;
    // Zero keeps OnRenderImage out of the flare branch, so flares are off until this is raised.
    lensflareIntensity = 0;
    lensflareThreshhold = 0.3f;
    lensFlareSaturation = 0.75f;
    flareColorA = Color{0.4f, 0.4f, 0.8f, 0.75f};
    flareColorB = Color{0.4f, 0.8f, 0.8f, 0.75f};
    flareColorC = Color{0.8f, 0.4f, 0.8f, 0.75f};
    flareColorD = Color{0.8f, 0.4f, 0.0f, 0.75f};
    blurWidth = 1;
}

// Passes each material back in along with its shader and stores the result. OnRenderImage still
// tests the four materials itself before it draws with them.
bool Bloom::CheckResources()
{
    CallCheckSupport(false);
    screenBlend = CallCheckShaderAndCreateMaterial(screenBlendShader, screenBlend);
    lensFlareMaterial = CallCheckShaderAndCreateMaterial(lensFlareShader, lensFlareMaterial);
    blurAndFlaresMaterial = CallCheckShaderAndCreateMaterial(blurAndFlaresShader, blurAndFlaresMaterial);
    brightPassFilterMaterial =
        CallCheckShaderAndCreateMaterial(brightPassFilterShader, brightPassFilterMaterial);
    return FinishCheck();
}

// Leaves its own value in screenBlend's _Intensity. The final blend uses the same property, so
// OnRenderImage must set it again afterwards.
void Bloom::AddTo(float intensity_, RenderTexture* from, RenderTexture* to)
{
    Fx::SetFloat(screenBlend, "_Intensity", intensity_);
    // The blit adds to what the target already holds, so the old contents are marked as wanted.
    Fx::MarkRestore(to);
    Fx::Blit(from, to, screenBlend, 9);
}

// Scales the four flare colours, alpha included, by the flare intensity and draws over the
// target's present contents, in the same way as AddTo.
void Bloom::BlendFlares(RenderTexture* from, RenderTexture* to)
{
    Fx::SetVector(lensFlareMaterial, "colorA", BloomColorVector(flareColorA) * lensflareIntensity);
    Fx::SetVector(lensFlareMaterial, "colorB", BloomColorVector(flareColorB) * lensflareIntensity);
    Fx::SetVector(lensFlareMaterial, "colorC", BloomColorVector(flareColorC) * lensflareIntensity);
    Fx::SetVector(lensFlareMaterial, "colorD", BloomColorVector(flareColorD) * lensflareIntensity);
    Fx::MarkRestore(to);
    Fx::Blit(from, to, lensFlareMaterial);
}

// Pass 0 with one threshold for the four channels: 0.3 is sent as (0.3, 0.3, 0.3, 0.3). Only the
// ghosting flares use it.
void Bloom::BrightFilter(float thresh, RenderTexture* from, RenderTexture* to)
{
    Fx::SetVector(brightPassFilterMaterial, "_Threshhold", Vector4{thresh, thresh, thresh, thresh});
    Fx::Blit(from, to, brightPassFilterMaterial, 0);
}

// Pass 1 with a threshold per channel. The caller has already multiplied the colour by
// bloomThreshhold, so the defaults give 0.5 in each.
void Bloom::BrightFilterColor(Color threshColor, RenderTexture* from, RenderTexture* to)
{
    Fx::SetVector(brightPassFilterMaterial, "_Threshhold", BloomColorVector(threshColor));
    Fx::Blit(from, to, brightPassFilterMaterial, 1);
}

// The amount is ignored; only the mask texture darkens the picture. Without a mask the image is
// passed on unchanged, and nothing is done if both textures are the same.
void Bloom::Vignette(float, RenderTexture* from, RenderTexture* to)
{
    if (Exists(lensFlareVignetteMask))
    {
        // Replaces screenBlend's _ColorBuffer with the mask, which is why OnRenderImage sets the
        // source there only after the flares.
        Fx::SetTexture(screenBlend, "_ColorBuffer", lensFlareVignetteMask);
        Fx::MarkRestore(to);
        // A texture should not be read while it is drawn to, so the in-place case passes no source
        // and uses a pass of its own, 7, on the contents already there.
        if (from == to)
            Fx::Blit(nullptr, to, screenBlend, 7);
        else
            Fx::Blit(from, to, screenBlend, 3);
    }
    else if (from != to)
    {
        Fx::ClearToBlack(to);
        Fx::Copy(from, to);
    }
}

// Shrinks the source to a quarter, keeps the bright parts, blurs them, adds flares if wanted and
// blends the result over the source. From the bright filter on, secondQuarterRezColor carries the
// bloom, while quarterRezColor serves as a sum and later as scratch space.
void Bloom::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CallCheckResources() || !Exists(screenBlend) || !Exists(lensFlareMaterial) ||
        !Exists(blurAndFlaresMaterial) || !Exists(brightPassFilterMaterial))
    {
        // The image must still reach the destination when the effect cannot run. No temporary has
        // been taken yet, so there is nothing to release.
        Fx::Copy(source, destination);
        return;
    }
    // Checked comes before the first direct use of source, and the size reads below depend on it.
    doHdr = BloomWantsHdr(int32_t(hdr), supportHDRTextures, nabrix::Checked(source), this);
    // HDR forces Add. The usual screen formula, 1 - (1 - a)(1 - b), fails above 1: for a = b = 2
    // it gives 0, so two bright values would turn black.
    const int32_t realBlendMode = doHdr ? 1 : int32_t(screenBlendMode);
    const RenderTextureFormat rtFormat = doHdr ? RenderTextureFormat::ARGBHalf : RenderTextureFormat::Default;
    // Whole-number division drops the remainder: a 1366 by 768 source gives 683 by 384 here and
    // 341 by 192 for the quarter size.
    const int32_t rtW2 = source->get_width() / 2;
    const int32_t rtH2 = source->get_height() / 2;
    const int32_t rtW4 = source->get_width() / 4;
    const int32_t rtH4 = source->get_height() / 4;
    const float widthOverHeight = float(source->get_width()) / float(source->get_height());
    const bool high = quality > BloomQuality::Cheap;

    nabrix::Ref<RenderTexture> quarterRezColor = Fx::Temporary(rtW4, rtH4, 0, rtFormat);
    nabrix::Ref<RenderTexture> halfRezColorDown = Fx::Temporary(rtW2, rtH2, 0, rtFormat);
    if (high)
    {
        // High quality shrinks in two filtered steps through an extra quarter-size texture, then
        // runs pass 6 into the working one. Cheap makes do with a plain copy to half size and goes
        // straight to pass 6.
        Fx::Blit(source, halfRezColorDown, screenBlend, 2);
        nabrix::Ref<RenderTexture> rtDown4 = Fx::Temporary(rtW4, rtH4, 0, rtFormat);
        Fx::Blit(halfRezColorDown, rtDown4, screenBlend, 2);
        Fx::Blit(rtDown4, quarterRezColor, screenBlend, 6);
        Fx::Release(rtDown4);
    }
    else
    {
        Fx::Copy(source, halfRezColorDown);
        Fx::Blit(halfRezColorDown, quarterRezColor, screenBlend, 6);
    }
    // Released early, as the blur works at quarter size. The final enlargement takes a half-size
    // texture of its own.
    Fx::Release(halfRezColorDown);

    nabrix::Ref<RenderTexture> secondQuarterRezColor = Fx::Temporary(rtW4, rtH4, 0, rtFormat);
    // Reads quarterRezColor and leaves it intact. High quality overwrites it in the first blur
    // round below.
    BrightFilterColor(bloomThreshholdColor * bloomThreshhold, quarterRezColor, secondQuarterRezColor);

    // The clamp is written back to the field, so a setting of 0 or 50 stays changed to 1 or 10
    // after this frame.
    bloomBlurIterations = bloomBlurIterations < 1 ? 1 : bloomBlurIterations > 10 ? 10 : bloomBlurIterations;
    for (int32_t iter = 0; iter < bloomBlurIterations; ++iter)
    {
        // Each round reaches further. With the default 2.5 the spreads are 2.5, then 3.125, then
        // 3.75.
        const float spreadForPass = (1.0f + float(iter) * 0.25f) * sepBlurSpread;
        nabrix::Ref<RenderTexture> blur4 = Fx::Temporary(rtW4, rtH4, 0, rtFormat);
        // Vertical step first: 2.5 / 512 is about 0.0049 of the height.
        Fx::SetVector(blurAndFlaresMaterial, "_Offsets", Vector4{0, spreadForPass * kBloomBaseSize, 0, 0});
        Fx::Blit(secondQuarterRezColor, blur4, blurAndFlaresMaterial, 4);
        // The input is released and the new texture takes its name, so just one texture is held
        // between steps and the next step reads the latest result.
        Fx::Release(secondQuarterRezColor);
        secondQuarterRezColor = blur4;

        blur4 = Fx::Temporary(rtW4, rtH4, 0, rtFormat);
        // Dividing by the aspect ratio makes the horizontal reach equal to the vertical one on
        // screen. At 16:9, 0.0049 of the height matches 0.0027 of the width.
        Fx::SetVector(blurAndFlaresMaterial, "_Offsets",
                      Vector4{spreadForPass / widthOverHeight * kBloomBaseSize, 0, 0, 0});
        Fx::Blit(secondQuarterRezColor, blur4, blurAndFlaresMaterial, 4);
        Fx::Release(secondQuarterRezColor);
        secondQuarterRezColor = blur4;

        if (high)
        {
            // High quality gathers the rounds in quarterRezColor. The first replaces the shrunken
            // image there; later ones are drawn over it with pass 10, so the old contents have to
            // be kept.
            if (iter == 0)
            {
                Fx::ClearToBlack(quarterRezColor);
                Fx::Copy(secondQuarterRezColor, quarterRezColor);
            }
            else
            {
                Fx::MarkRestore(quarterRezColor);
                Fx::Blit(secondQuarterRezColor, quarterRezColor, screenBlend, 10);
            }
        }
    }
    // Moves the gathered sum back into secondQuarterRezColor, so that the code below finds the
    // bloom there at either quality. It also frees quarterRezColor for the flares.
    if (high)
    {
        Fx::ClearToBlack(secondQuarterRezColor);
        Fx::Blit(quarterRezColor, secondQuarterRezColor, screenBlend, 6);
    }

    // Skips the flares for zero, a negative value or one too small to be a normal float.
    if (lensflareIntensity > kSmallestNormal)
    {
        nabrix::Ref<RenderTexture> rtFlares4 = Fx::Temporary(rtW4, rtH4, 0, rtFormat);
        if (lensflareMode == LensFlareStyle::Ghosting)
        {
            // The flares start from the blurred bloom, not from the source, so this threshold
            // applies on top of the bloom's own.
            BrightFilter(lensflareThreshhold, secondQuarterRezColor, rtFlares4);
            if (high)
            {
                // A small extra blur of 1.5 texels, vertical and then horizontal. For a height of
                // 192 the offset is 1.5 / 192, about 0.0078. It goes through quarterRezColor and
                // ends in rtFlares4 again.
                Fx::SetVector(blurAndFlaresMaterial, "_Offsets",
                              Vector4{0, 1.5f / float(quarterRezColor->get_height()), 0, 0});
                Fx::ClearToBlack(quarterRezColor);
                Fx::Blit(rtFlares4, quarterRezColor, blurAndFlaresMaterial, 4);
                Fx::SetVector(blurAndFlaresMaterial, "_Offsets",
                              Vector4{1.5f / float(quarterRezColor->get_width()), 0, 0, 0});
                Fx::ClearToBlack(rtFlares4);
                Fx::Blit(quarterRezColor, rtFlares4, blurAndFlaresMaterial, 4);
            }
            // Works in place, so without a mask it does nothing. The 0.975 has no effect in this
            // class.
            Vignette(0.975f, rtFlares4, rtFlares4);
            BlendFlares(rtFlares4, secondQuarterRezColor);
        }
        else
        {
            // Cosine and sine give a unit vector along the streak: 0 gives (1, 0), and a quarter
            // turn gives about (0, 1).
            const float flareXRot = std::cos(flareRotation);
            const float flareyRot = std::sin(flareRotation);
            // The stretch in fractions of the texture width: 2.5 / 1.78 / 512 is about 0.0027 at
            // 16:9.
            const float stretchWidth = hollyStretchWidth * 1.0f / widthOverHeight * kBloomBaseSize;

            // The first two flare passes get the bare direction. The scaled offsets replace it
            // before the stretching starts.
            Fx::SetVector(blurAndFlaresMaterial, "_Offsets", Vector4{flareXRot, flareyRot, 0, 0});
            Fx::SetVector(blurAndFlaresMaterial, "_Threshhold", Vector4{lensflareThreshhold, 1, 0, 0});
            // Alpha counts twice in the tint's own alpha and once in its colours. With 0.75 and an
            // intensity of 1, a red of 0.4 becomes 0.3 and the alpha becomes 0.5625.
            Fx::SetVector(blurAndFlaresMaterial, "_TintColor",
                          BloomColorVector(flareColorA) * flareColorA.a * lensflareIntensity);
            Fx::SetFloat(blurAndFlaresMaterial, "_Saturation", lensFlareSaturation);

            // The flare's pre-pass reads the blurred bloom: the flare texture
            // holds nothing drawn this frame.
            Fx::Discard(quarterRezColor);
            Fx::Blit(secondQuarterRezColor, quarterRezColor, blurAndFlaresMaterial, 2);
            // Each target is discarded just before it is fully redrawn, as its old contents are no
            // longer needed. The two textures swap roles on every step.
            Fx::Discard(rtFlares4);
            Fx::Blit(quarterRezColor, rtFlares4, blurAndFlaresMaterial, 3);

            Fx::SetVector(blurAndFlaresMaterial, "_Offsets",
                          Vector4{flareXRot * stretchWidth, flareyRot * stretchWidth, 0, 0});
            // Three stretches at one, two and four times the width, 2.5, 5 and 10 by default. The
            // property must be set before each blit. The odd number of swaps leaves the streaks in
            // quarterRezColor.
            Fx::SetFloat(blurAndFlaresMaterial, "_StretchWidth", hollyStretchWidth);
            Fx::Discard(quarterRezColor);
            Fx::Blit(rtFlares4, quarterRezColor, blurAndFlaresMaterial, 1);
            Fx::SetFloat(blurAndFlaresMaterial, "_StretchWidth", hollyStretchWidth * 2.0f);
            Fx::Discard(rtFlares4);
            Fx::Blit(quarterRezColor, rtFlares4, blurAndFlaresMaterial, 1);
            Fx::SetFloat(blurAndFlaresMaterial, "_StretchWidth", hollyStretchWidth * 4.0f);
            Fx::Discard(quarterRezColor);
            Fx::Blit(rtFlares4, quarterRezColor, blurAndFlaresMaterial, 1);

            // Each round blurs there and back, so the result is in quarterRezColor again even when
            // the loop does not run. Both steps use the same direction, so the streak is smoothed
            // along its length and not across it.
            for (int32_t iter = 0; iter < hollywoodFlareBlurIterations; ++iter)
            {
                const float w2 = hollyStretchWidth * 2.0f / widthOverHeight * kBloomBaseSize;
                Fx::SetVector(blurAndFlaresMaterial, "_Offsets",
                              Vector4{w2 * flareXRot, w2 * flareyRot, 0, 0});
                Fx::Discard(rtFlares4);
                Fx::Blit(quarterRezColor, rtFlares4, blurAndFlaresMaterial, 4);
                Fx::SetVector(blurAndFlaresMaterial, "_Offsets",
                              Vector4{w2 * flareXRot, w2 * flareyRot, 0, 0});
                Fx::Discard(quarterRezColor);
                Fx::Blit(rtFlares4, quarterRezColor, blurAndFlaresMaterial, 4);
            }

            // Anamorphic adds the streaks as they are. Combined first masks them into rtFlares4,
            // draws the coloured flares from that over the streaks, and adds both in one go.
            if (lensflareMode == LensFlareStyle::Anamorphic)
                AddTo(1.0f, quarterRezColor, secondQuarterRezColor);
            else
            {
                Vignette(1.0f, quarterRezColor, rtFlares4);
                BlendFlares(rtFlares4, quarterRezColor);
                AddTo(1.0f, quarterRezColor, secondQuarterRezColor);
            }
        }
        Fx::Release(rtFlares4);
    }

    // Must follow the flares: AddTo leaves 1.0 in _Intensity and Vignette may leave the mask in
    // _ColorBuffer. Set earlier, the final blend could use the wrong strength or picture.
    Fx::SetFloat(screenBlend, "_Intensity", bloomIntensity);
    Fx::SetTexture(screenBlend, "_ColorBuffer", source);
    if (high)
    {
        // High quality enlarges in two steps, to half size and then to the destination, which
        // gives a smoother glow than one jump from quarter size.
        nabrix::Ref<RenderTexture> halfRezColorUp = Fx::Temporary(rtW2, rtH2, 0, rtFormat);
        Fx::Copy(secondQuarterRezColor, halfRezColorUp);
        Fx::Blit(halfRezColorUp, destination, screenBlend, realBlendMode);
        Fx::Release(halfRezColorUp);
    }
    else
        Fx::Blit(secondQuarterRezColor, destination, screenBlend, realBlendMode);

    // Held since the start because both are used up to the final blend; the flare texture is
    // released inside its own branch.
    Fx::Release(quarterRezColor);
    Fx::Release(secondQuarterRezColor);
}

// ---------------------------------------------------------------- the older bloom

void BloomAndLensFlares::Ctor()
{
    PostEffectsBase::Ctor();
    tweakMode = TweakMode34::Basic;
    screenBlendMode = BloomScreenBlendMode34::Add;
    hdr = HDRBloomMode34::Auto;
    doHdr = false;
    sepBlurSpread = 1.5f;
    useSrcAlphaAsMask = 0.5f;
    bloomIntensity = 1;
    bloomThreshhold = 0.5f;
    bloomBlurIterations = 2;
    // The flare branch hangs on this switch alone. The intensity of 1 below has no effect while it
    // is off.
    lensflares = false;
    hollywoodFlareBlurIterations = 2;
    lensflareMode = LensflareStyle34::Anamorphic;
    hollyStretchWidth = 3.5f;
    lensflareIntensity = 1;
    lensflareThreshhold = 0.3f;
    flareColorA = BloomFlareDefault(0.4f, 0.4f, 0.8f);
    flareColorB = BloomFlareDefault(0.4f, 0.8f, 0.8f);
    flareColorC = BloomFlareDefault(0.8f, 0.4f, 0.8f);
    flareColorD = BloomFlareDefault(0.8f, 0.4f, 0.0f);
    blurWidth = 1;
}

// Seven materials are refreshed here, and OnRenderImage tests the same seven before drawing.
bool BloomAndLensFlares::CheckResources()
{
    CallCheckSupport(false);
    screenBlend = CallCheckShaderAndCreateMaterial(screenBlendShader, screenBlend);
    lensFlareMaterial = CallCheckShaderAndCreateMaterial(lensFlareShader, lensFlareMaterial);
    vignetteMaterial = CallCheckShaderAndCreateMaterial(vignetteShader, vignetteMaterial);
    separableBlurMaterial = CallCheckShaderAndCreateMaterial(separableBlurShader, separableBlurMaterial);
    addBrightStuffBlendOneOneMaterial =
        CallCheckShaderAndCreateMaterial(addBrightStuffOneOneShader, addBrightStuffBlendOneOneMaterial);
    hollywoodFlaresMaterial =
        CallCheckShaderAndCreateMaterial(hollywoodFlaresShader, hollywoodFlaresMaterial);
    brightPassFilterMaterial =
        CallCheckShaderAndCreateMaterial(brightPassFilterShader, brightPassFilterMaterial);
    return FinishCheck();
}

// Uses a material of its own, so unlike Bloom::AddTo it leaves screenBlend's _Intensity alone.
void BloomAndLensFlares::AddTo(float intensity_, RenderTexture* from, RenderTexture* to)
{
    Fx::SetFloat(addBrightStuffBlendOneOneMaterial, "_Intensity", intensity_);
    Fx::Blit(from, to, addBrightStuffBlendOneOneMaterial);
}

void BloomAndLensFlares::BlendFlares(RenderTexture* from, RenderTexture* to)
{
    Fx::SetVector(lensFlareMaterial, "colorA", BloomColorVector(flareColorA) * lensflareIntensity);
    Fx::SetVector(lensFlareMaterial, "colorB", BloomColorVector(flareColorB) * lensflareIntensity);
    Fx::SetVector(lensFlareMaterial, "colorC", BloomColorVector(flareColorC) * lensflareIntensity);
    Fx::SetVector(lensFlareMaterial, "colorD", BloomColorVector(flareColorD) * lensflareIntensity);
    Fx::Blit(from, to, lensFlareMaterial);
}

// Sends the threshold with a scale. Without HDR the scale is 1 / (1 - thresh), which stretches the
// range from the threshold up to 1 back to full: 0.5 gives 2. HDR values have no upper end at 1,
// so there the scale stays 1. It reads doHdr, so OnRenderImage must set that first.
void BloomAndLensFlares::BrightFilter(float thresh, float useAlphaAsMask, RenderTexture* from,
                                      RenderTexture* to)
{
    Fx::SetVector(brightPassFilterMaterial, "threshhold",
                  doHdr ? Vector4{thresh, 1, 0, 0} : Vector4{thresh, 1.0f / (1.0f - thresh), 0, 0});
    Fx::SetFloat(brightPassFilterMaterial, "useSrcAlphaAsMask", useAlphaAsMask);
    Fx::Blit(from, to, brightPassFilterMaterial);
}

// The amount matters only without a mask texture, when the vignette material does the darkening.
// Both callers pass two different textures; there is no in-place case here.
void BloomAndLensFlares::Vignette(float amount, RenderTexture* from, RenderTexture* to)
{
    if (Exists(lensFlareVignetteMask))
    {
        Fx::SetTexture(screenBlend, "_ColorBuffer", lensFlareVignetteMask);
        Fx::Blit(from, to, screenBlend, 3);
    }
    else
    {
        Fx::SetFloat(vignetteMaterial, "vignetteIntensity", amount);
        Fx::Blit(from, to, vignetteMaterial);
    }
}

// Runs the same stages as Bloom with a fixed set of three quarter-size textures, which are reused
// rather than released between steps. quarterRezColor carries the bloom from the blur to the final
// blend, and the other two swap during the flares.
void BloomAndLensFlares::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CallCheckResources() || !Exists(screenBlend) || !Exists(lensFlareMaterial) ||
        !Exists(vignetteMaterial) || !Exists(separableBlurMaterial) ||
        !Exists(addBrightStuffBlendOneOneMaterial) || !Exists(hollywoodFlaresMaterial) ||
        !Exists(brightPassFilterMaterial))
    {
        Fx::Copy(source, destination);
        return;
    }
    doHdr = BloomWantsHdr(int32_t(hdr), supportHDRTextures, nabrix::Checked(source), this);
    // As in Bloom, HDR always adds, since screen blending only works for values up to 1.
    const int32_t realBlendMode = doHdr ? 1 : int32_t(screenBlendMode);
    const RenderTextureFormat rtFormat = doHdr ? RenderTextureFormat::ARGBHalf : RenderTextureFormat::Default;
    const int32_t rtW2 = source->get_width() / 2;
    const int32_t rtH2 = source->get_height() / 2;
    const int32_t rtW4 = source->get_width() / 4;
    const int32_t rtH4 = source->get_height() / 4;
    const float widthOverHeight = float(source->get_width()) / float(source->get_height());
    const float oneOverBaseSize = 1.0f / 512.0f;

    nabrix::Ref<RenderTexture> halfRezColor = Fx::Temporary(rtW2, rtH2, 0, rtFormat);
    nabrix::Ref<RenderTexture> quarterRezColor = Fx::Temporary(rtW4, rtH4, 0, rtFormat);
    nabrix::Ref<RenderTexture> secondQuarterRezColor = Fx::Temporary(rtW4, rtH4, 0, rtFormat);
    nabrix::Ref<RenderTexture> thirdQuarterRezColor = Fx::Temporary(rtW4, rtH4, 0, rtFormat);

    // Two halvings with pass 2, whatever the settings; this effect has no quality choice.
    Fx::Blit(source, halfRezColor, screenBlend, 2);
    Fx::Blit(halfRezColor, quarterRezColor, screenBlend, 2);
    Fx::Release(halfRezColor);

    BrightFilter(bloomThreshhold, useSrcAlphaAsMask, quarterRezColor, secondQuarterRezColor);
    // Its image has been read and the blur will redraw it, so the contents can go.
    Fx::Discard(quarterRezColor);

    // Raises the field itself to 1 and sets no upper limit. At least one round is needed, because
    // only the blur fills quarterRezColor again.
    if (bloomBlurIterations < 1)
        bloomBlurIterations = 1;
    // The anamorphic flares read the last vertical blur step, so it is kept
    // until they have.
    const bool flaresReadBlur = lensflares && lensflareMode != LensflareStyle34::Ghosting;
    for (int32_t iter = 0; iter < bloomBlurIterations; ++iter)
    {
        // Grows faster than in Bloom, by half per round: the default 1.5 gives 1.5, then 2.25,
        // then 3.
        const float spreadForPass = (1.0f + float(iter) * 0.5f) * sepBlurSpread;
        Fx::SetVector(separableBlurMaterial, "offsets", Vector4{0, spreadForPass * oneOverBaseSize, 0, 0});
        // The first round reads the bright parts, later ones the previous round's result. Since
        // the source may be quarterRezColor, it is discarded only after the vertical step has read
        // it and before the horizontal step writes there.
        RenderTexture* src = iter == 0 ? secondQuarterRezColor.Get() : quarterRezColor.Get();
        Fx::Blit(src, thirdQuarterRezColor, separableBlurMaterial);
        Fx::Discard(src);
        Fx::SetVector(separableBlurMaterial, "offsets",
                      Vector4{spreadForPass / widthOverHeight * oneOverBaseSize, 0, 0, 0});
        Fx::Blit(thirdQuarterRezColor, quarterRezColor, separableBlurMaterial);
        // True except in the last round when streak flares follow, as their first pass reads this
        // texture.
        if (!(flaresReadBlur && iter == bloomBlurIterations - 1))
            Fx::Discard(thirdQuarterRezColor);
    }

    if (lensflares)
    {
        if (lensflareMode != LensflareStyle34::Ghosting)
        {
            // The second value rescales what is above the threshold: 0.3 gives 1 / 0.7, about
            // 1.43. Unlike BrightFilter, this does not depend on doHdr.
            Fx::SetVector(hollywoodFlaresMaterial, "_Threshhold",
                          Vector4{lensflareThreshhold, 1.0f / (1.0f - lensflareThreshhold), 0, 0});
            Fx::SetVector(hollywoodFlaresMaterial, "tintColor",
                          BloomColorVector(flareColorA) * flareColorA.a * lensflareIntensity);
            // Reads the vertical blur step kept from the last round. secondQuarterRezColor is
            // free, because the first round has used up the bright parts.
            Fx::Blit(thirdQuarterRezColor, secondQuarterRezColor, hollywoodFlaresMaterial, 2);
            Fx::Discard(thirdQuarterRezColor);
            Fx::Blit(secondQuarterRezColor, thirdQuarterRezColor, hollywoodFlaresMaterial, 3);
            Fx::Discard(secondQuarterRezColor);

            // The stretch offset comes from the blur spread here, not from hollyStretchWidth, and
            // is horizontal only: this class has no flare rotation.
            Fx::SetVector(hollywoodFlaresMaterial, "offsets",
                          Vector4{sepBlurSpread * 1.0f / widthOverHeight * oneOverBaseSize, 0, 0, 0});
            Fx::SetFloat(hollywoodFlaresMaterial, "stretchWidth", hollyStretchWidth);
            Fx::Blit(thirdQuarterRezColor, secondQuarterRezColor, hollywoodFlaresMaterial, 1);
            Fx::Discard(thirdQuarterRezColor);
            // The stretch doubles from pass to pass, 3.5, 7 and 14 by default, and the third pass
            // leaves the streaks in secondQuarterRezColor.
            Fx::SetFloat(hollywoodFlaresMaterial, "stretchWidth", hollyStretchWidth * 2.0f);
            Fx::Blit(secondQuarterRezColor, thirdQuarterRezColor, hollywoodFlaresMaterial, 1);
            Fx::Discard(secondQuarterRezColor);
            Fx::SetFloat(hollywoodFlaresMaterial, "stretchWidth", hollyStretchWidth * 4.0f);
            Fx::Blit(thirdQuarterRezColor, secondQuarterRezColor, hollywoodFlaresMaterial, 1);
            Fx::Discard(thirdQuarterRezColor);

            for (int32_t iter = 0; iter < hollywoodFlareBlurIterations; ++iter)
            {
                // Both steps of a round blur horizontally by this width, about 0.0077 for the
                // defaults at 16:9, so the result returns to secondQuarterRezColor.
                const float w = hollyStretchWidth * 2.0f / widthOverHeight * oneOverBaseSize;
                Fx::SetVector(separableBlurMaterial, "offsets", Vector4{w, 0, 0, 0});
                Fx::Blit(secondQuarterRezColor, thirdQuarterRezColor, separableBlurMaterial);
                Fx::Discard(secondQuarterRezColor);
                Fx::SetVector(separableBlurMaterial, "offsets", Vector4{w, 0, 0, 0});
                Fx::Blit(thirdQuarterRezColor, secondQuarterRezColor, separableBlurMaterial);
                Fx::Discard(thirdQuarterRezColor);
            }
            // Goes through thirdQuarterRezColor and comes back, so AddTo below finds its input in
            // secondQuarterRezColor for both streak styles.
            if (lensflareMode == LensflareStyle34::Combined)
            {
                Vignette(1.0f, secondQuarterRezColor, thirdQuarterRezColor);
                Fx::Discard(secondQuarterRezColor);
                BlendFlares(thirdQuarterRezColor, secondQuarterRezColor);
                Fx::Discard(thirdQuarterRezColor);
            }
            AddTo(1.0f, secondQuarterRezColor, quarterRezColor);
        }
        else
        {
            // The mask strength is 0 here, so useSrcAlphaAsMask affects the bloom's bright filter
            // but not the flares'.
            BrightFilter(lensflareThreshhold, 0.0f, quarterRezColor, thirdQuarterRezColor);
            Fx::Discard(quarterRezColor);
            Vignette(0.975f, thirdQuarterRezColor, secondQuarterRezColor);
            Fx::Discard(thirdQuarterRezColor);
            BlendFlares(secondQuarterRezColor, quarterRezColor);
        }
        Fx::Discard(secondQuarterRezColor);
    }

    // Set after the flares because Vignette may have put the mask in _ColorBuffer, and the final
    // blend needs the source there.
    Fx::SetFloat(screenBlend, "_Intensity", bloomIntensity);
    Fx::SetTexture(screenBlend, "_ColorBuffer", source);
    Fx::Blit(quarterRezColor, destination, screenBlend, realBlendMode);
    Fx::Release(quarterRezColor);
    Fx::Release(secondQuarterRezColor);
    Fx::Release(thirdQuarterRezColor);
}

// ---------------------------------------------------------------- the cheap bloom

void FastBloom::Ctor()
{
    PostEffectsBase::Ctor();
    threshhold = 0.25f;
    intensity = 0.75f;
    blurSize = 1;
    resolution = FastBloomResolution::Low;
    blurIterations = 1;
    blurType = FastBloomBlurType::Standard;
}

bool FastBloom::CheckResources()
{
    CallCheckSupport(false);
    fastBloomMaterial = CallCheckShaderAndCreateMaterial(fastBloomShader, fastBloomMaterial);
    return FinishCheck();
}

// The field keeps its reference after the material is destroyed, so a plain null test is not
// enough. The Exists test makes a second call harmless, and OnRenderImage tests the same way.
void FastBloom::OnDisable()
{
    if (Exists(fastBloomMaterial))
        VelmoEngine::Object::DestroyImmediate(fastBloomMaterial);
}

// Shrinks the source once, filters it in the same pass, blurs it in pairs of passes and blends it
// over the source. A single material does the whole job, so its _Parameter vector carries size,
// threshold and intensity together.
void FastBloom::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CallCheckResources() || !Exists(fastBloomMaterial))
    {
        Fx::Copy(source, destination);
        return;
    }
    const int32_t divider = resolution == FastBloomResolution::Low ? 4 : 2;
    // A texel at a quarter of the size is twice as wide as one at half size, so half the offset
    // gives about the same reach on screen.
    const float widthMod = resolution == FastBloomResolution::Low ? 0.5f : 1.0f;
    // Set before the down-sample, which is drawn with this material too. The defaults give (0.5,
    // 0, 0.25, 0.75).
    Fx::SetVector(fastBloomMaterial, "_Parameter", Vector4{blurSize * widthMod, 0, threshhold, intensity});
    // Changes the source texture itself, and the old filter mode is not put back afterwards.
    nabrix::Checked(source)->set_filterMode(VelmoEngine::FilterMode::Bilinear);
    const int32_t rtW = source->get_width() / divider;
    const int32_t rtH = source->get_height() / divider;

    // Takes over the source's own format, so there is no HDR setting or test in this effect.
    nabrix::Ref<RenderTexture> rt = Fx::Temporary(rtW, rtH, 0, source->get_format());
    rt->set_filterMode(VelmoEngine::FilterMode::Bilinear);
    // The down-sample averages the area each working texel covers: with the
    // real ratio of the sizes (the working size is rounded down), every
    // source texel counts the same, so a one-texel highlight glows wherever
    // it is on a screen of any size.
    Fx::SetVector(fastBloomMaterial, "_Shrink", Fx::ShrinkOf(source, rtW, rtH));
    Fx::Blit(source, rt, fastBloomMaterial, 1);

    // Picks the pair of blur passes: 2 and 3 for Standard, 4 and 5 for Sgx.
    const int32_t passOffs = blurType == FastBloomBlurType::Standard ? 0 : 2;
    for (int32_t i = 0; i < blurIterations; ++i)
    {
        // The blur size grows by one per round: 0.5, 1.5 and 2.5 at low resolution with the
        // default size. Threshold and intensity are sent again because the whole vector is
        // replaced.
        Fx::SetVector(fastBloomMaterial, "_Parameter",
                      Vector4{blurSize * widthMod + float(i) * 1.0f, 0, threshhold, intensity});
        nabrix::Ref<RenderTexture> rt2 = Fx::Temporary(rtW, rtH, 0, source->get_format());
        rt2->set_filterMode(VelmoEngine::FilterMode::Bilinear);
        Fx::Blit(rt, rt2, fastBloomMaterial, 2 + passOffs);
        // The input is released before its replacement is requested. After the second pass the
        // result is in rt again, so the next round and the final blend need not know how many
        // rounds have run.
        Fx::Release(rt);
        rt = Fx::Temporary(rtW, rtH, 0, source->get_format());
        rt->set_filterMode(VelmoEngine::FilterMode::Bilinear);
        Fx::Blit(rt2, rt, fastBloomMaterial, 3 + passOffs);
        Fx::Release(rt2);
    }
    // Pass 0 reads the source as its input and the blurred image through _Bloom, so rt may be
    // released only after the blit below.
    Fx::SetTexture(fastBloomMaterial, "_Bloom", rt);
    Fx::Blit(source, destination, fastBloomMaterial, 0);
    Fx::Release(rt);
}
} // namespace Effects
