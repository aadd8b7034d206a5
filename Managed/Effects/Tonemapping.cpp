// Maps a high-dynamic-range image to displayable range with five fixed
// operators (one pass each) and two adaptive ones that reduce the image to
// one luminance texel and carry an adapted value from frame to frame.
#include "Managed/Effects/EffectAttributes.h"
#include "Managed/Effects/EffectsDraw.h"
#include "Managed/Effects/EffectsText.h"
#include "Managed/Effects/PostEffects.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/SystemInfo.h"

#include <cmath>
#include <vector>

using Effects::Tonemapping;

// Values 0 to 4 finish inside the switch of OnRenderImage with a single draw. Values 5 and 6 leave
// the switch and go through the luminance reduction.
NABRIX_DEFINE_ENUM(Effects::TonemapperType, Effects::kEffectsAssembly, "", "TonemapperType")
{
    b.Value("SimpleReinhard", 0);
    b.Value("UserCurve", 1);
    b.Value("Hable", 2);
    b.Value("Photographic", 3);
    b.Value("OptimizedHejiDawson", 4);
    b.Value("AdaptiveReinhard", 5);
    b.Value("AdaptiveReinhardAutoWhite", 6);
}

// Each value is the edge length in texels, which lets AdaptiveEdge cast the enum straight to a
// size. All are powers of two, so repeated halving ends at exactly one texel.
NABRIX_DEFINE_ENUM(Effects::AdaptiveTexSize, Effects::kEffectsAssembly, "", "AdaptiveTexSize")
{
    b.Value("Square16", 16);
    b.Value("Square32", 32);
    b.Value("Square64", 64);
    b.Value("Square128", 128);
    b.Value("Square256", 256);
    b.Value("Square512", 512);
    b.Value("Square1024", 1024);
}

NABRIX_DEFINE_CLASS(Tonemapping, Effects::PostEffectsBase, Effects::kEffectsAssembly, "", "Tonemapping")
{
    using C = Tonemapping;
    b.Field<&C::type>("type");
    b.Field<&C::adaptiveTextureSize>("adaptiveTextureSize");
    b.Field<&C::remapCurve>("remapCurve");
    b.Field<&C::curveTex>("curveTex", nabrix::kFieldAttrPrivate);
    b.Field<&C::exposureAdjustment>("exposureAdjustment");
    b.Field<&C::middleGrey>("middleGrey");
    b.Field<&C::white>("white");
    b.Field<&C::adaptionSpeed>("adaptionSpeed");
    b.Field<&C::tonemapper>("tonemapper");
    b.Field<&C::validRenderTextureFormat>("validRenderTextureFormat");
    b.Field<&C::tonemapMaterial>("tonemapMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::rt>("rt", nabrix::kFieldAttrPrivate);
    b.Field<&C::rtFormat>("rtFormat", nabrix::kFieldAttrPrivate);
    b.Constructor<&C::Ctor>();
    b.Override<&C::CheckResources>("CheckResources");
    b.Method<&C::UpdateCurve>("UpdateCurve");
    b.Method<&C::OnDisable>("OnDisable");
    b.Method<&C::CreateInternalRenderTexture>("CreateInternalRenderTexture");
    // The attribute tells the engine that this effect turns an HDR image into an LDR one, so
    // effects after it work on low-range input.
    b.Method<&C::OnRenderImage>("OnRenderImage").Attribute<VelmoEngine::ImageEffectTransformsToLDR>();
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Color Adjustments/Tonemapping">);
}

namespace Effects
{
using VelmoEngine::RenderTextureFormat;
using VelmoEngine::Vector4;

namespace
{
// The keys (0, 0) and (2, 1) map brightness 0 to 2 onto 0 to 1. UpdateCurve reads its range from
// the last key, so this curve gives a range of 2.
VelmoEngine::AnimationCurve* DefaultCurve()
{
    auto* keys = nabrix::ArrayOf<VelmoEngine::Keyframe>::New(2);
    (*keys)[0].Ctor(0, 0);
    (*keys)[1].Ctor(2, 1);
    return nabrix::New<VelmoEngine::AnimationCurve>(keys);
}
} // namespace

// Leaves remapCurve unset, as UpdateCurve supplies a default on first use. The rtFormat set here
// is only a starting value: CreateInternalRenderTexture chooses again when it makes rt.
void Tonemapping::Ctor()
{
    PostEffectsBase::Ctor();
    type = TonemapperType::Photographic;
    adaptiveTextureSize = AdaptiveTexSize::Square256;
    exposureAdjustment = 1.5f;
    middleGrey = 0.4f;
    white = 2;
    adaptionSpeed = 1.5f;
    validRenderTextureFormat = true;
    rtFormat = RenderTextureFormat::ARGBHalf;
}

// A number outside the enum, such as a stored 100, falls back to 256, so the level count in
// OnRenderImage is worked out from a power of two.
int32_t Tonemapping::AdaptiveEdge()
{
    switch (adaptiveTextureSize)
    {
    case AdaptiveTexSize::Square16:
    case AdaptiveTexSize::Square32:
    case AdaptiveTexSize::Square64:
    case AdaptiveTexSize::Square128:
    case AdaptiveTexSize::Square256:
    case AdaptiveTexSize::Square512:
    case AdaptiveTexSize::Square1024:
        return int32_t(adaptiveTextureSize);
    }
    return 256;
}

bool Tonemapping::CheckResources()
{
    CallCheckSupport(false, true);
    tonemapMaterial = CallCheckShaderAndCreateMaterial(tonemapper, tonemapMaterial);
    // Only the user curve needs this texture. The check runs on each rendered frame, so switching
    // type to UserCurve later still creates it before UpdateCurve writes to it.
    if (!Exists(curveTex) && type == TonemapperType::UserCurve)
    {
        curveTex = nabrix::New<Texture2D>(256, 1, VelmoEngine::TextureFormat::ARGB32, false, true);
        curveTex->set_filterMode(VelmoEngine::FilterMode::Bilinear);
        curveTex->set_wrapMode(VelmoEngine::TextureWrapMode::Clamp);
        // DontSave keeps the texture out of saved scenes and also from being unloaded with them,
        // so OnDisable has to destroy it.
        curveTex->set_hideFlags(VelmoEngine::HideFlags::DontSave);
    }
    return FinishCheck();
}

// Bakes remapCurve into the 256 by 1 texture and returns the factor that brings a brightness into
// the texture's 0 to 1 range. With a last key at time 2 the factor is 0.5, so brightness 1 reads
// the middle of the texture. Needs curveTex to exist already.
float Tonemapping::UpdateCurve()
{
    float range = 1.0f;
    if (remapCurve == nullptr || remapCurve->get_length() < 1)
        remapCurve = DefaultCurve();
    if (remapCurve->get_length() > 0)
        range = remapCurve->get_Item(remapCurve->get_length() - 1).m_Time;
    for (float i = 0.0f; i <= 1.0f; i += 1.0f / 255.0f)
    {
        const float c = remapCurve->Evaluate(i * 1.0f * range);
        curveTex->SetPixel(int32_t(std::floor(i * 255.0f)), 0, VelmoEngine::Color{c, c, c, 1});
    }
    // SetPixel changes only the CPU copy; Apply uploads it, so it must come before the draw that
    // samples the curve.
    curveTex->Apply();
    return 1.0f / range;
}

// Clearing each reference after destroying its object makes the next check or frame build a new
// one. Losing rt also restarts adaptation, because CreateInternalRenderTexture then returns true
// again.
void Tonemapping::OnDisable()
{
    if (Exists(rt))
    {
        VelmoEngine::Object::DestroyImmediate(rt);
        rt = nullptr;
    }
    if (Exists(tonemapMaterial))
    {
        VelmoEngine::Object::DestroyImmediate(tonemapMaterial);
        tonemapMaterial = nullptr;
    }
    if (Exists(curveTex))
    {
        VelmoEngine::Object::DestroyImmediate(curveTex);
        curveTex = nullptr;
    }
}

// Returns true only when it has just made rt, which tells the caller that there is no earlier
// adapted value to blend with.
bool Tonemapping::CreateInternalRenderTexture()
{
    if (Exists(rt))
        return false;
    // Two half-float channels are enough when the device supports them; otherwise the four-channel
    // format is used. The choice stays in rtFormat, and the temporaries of later frames use it
    // too.
    rtFormat = VelmoEngine::SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat::RGHalf)
                   ? RenderTextureFormat::RGHalf
                   : RenderTextureFormat::ARGBHalf;
    rt = nabrix::New<RenderTexture>(1, 1, 0, rtFormat);
    rt->set_hideFlags(VelmoEngine::HideFlags::DontSave);
    return true;
}

void Tonemapping::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CallCheckResources() || !Exists(tonemapMaterial))
    {
        Fx::Copy(source, destination);
        return;
    }
    // The limit is written back to the field, so a setting of 0 reads as 0.001 after the first
    // frame drawn.
    exposureAdjustment = exposureAdjustment < 0.001f ? 0.001f : exposureAdjustment;

    switch (type)
    {
    case TonemapperType::SimpleReinhard:
        Fx::SetFloat(tonemapMaterial, "_ExposureAdjustment", exposureAdjustment);
        Fx::Blit(source, destination, tonemapMaterial, 6);
        return;
    case TonemapperType::UserCurve:
        Fx::SetFloat(tonemapMaterial, "_RangeScale", UpdateCurve());
        Fx::SetTexture(tonemapMaterial, "_Curve", curveTex);
        Fx::Blit(source, destination, tonemapMaterial, 4);
        return;
    case TonemapperType::Hable:
        Fx::SetFloat(tonemapMaterial, "_ExposureAdjustment", exposureAdjustment);
        Fx::Blit(source, destination, tonemapMaterial, 5);
        return;
    case TonemapperType::Photographic:
        Fx::SetFloat(tonemapMaterial, "_ExposureAdjustment", exposureAdjustment);
        Fx::Blit(source, destination, tonemapMaterial, 8);
        return;
    case TonemapperType::OptimizedHejiDawson:
        Fx::SetFloat(tonemapMaterial, "_ExposureAdjustment", 0.5f * exposureAdjustment);
        Fx::Blit(source, destination, tonemapMaterial, 7);
        return;
    default:
        break;
    }

    // Must come before the temporaries are requested, since it may change the rtFormat they are
    // made with.
    const bool fresh = CreateInternalRenderTexture();
    const int32_t edge = AdaptiveEdge();
    nabrix::Ref<RenderTexture> rtSquared = Fx::Temporary(edge, edge, 0, rtFormat);
    Fx::Copy(source, rtSquared);
    // The number of halvings down to one texel: an edge of 256 gives 8 levels, with edges 128, 64,
    // 32, 16, 8, 4, 2 and 1.
    const int32_t downsample = int32_t(std::log2(float(rtSquared->get_width())));
    std::vector<RenderTexture*> rts;
    // The temporaries also stay reachable from a managed array while native
    // code holds them.
    auto* keep = nabrix::ArrayOf<RenderTexture*>::New(downsample);
    int32_t div = 2;
    for (int32_t i = 0; i < downsample; ++i)
    {
        RenderTexture* texture =
            Fx::Temporary(rtSquared->get_width() / div, rtSquared->get_width() / div, 0, rtFormat);
        (*keep)[i] = texture;
        rts.push_back(texture);
        div *= 2;
    }
    if (downsample > 0)
    {
        Fx::Blit(rtSquared, rts[0], tonemapMaterial, 1);
        if (type == TonemapperType::AdaptiveReinhardAutoWhite)
        {
            // The auto-white operator reduces with its own pass, while the plain one below uses
            // ordinary copies. Each level reads the one before it, so the order matters.
            for (int32_t i = 0; i < downsample - 1; ++i)
                Fx::Blit(rts[size_t(i)], rts[size_t(i) + 1], tonemapMaterial, 9);
        }
        else if (type == TonemapperType::AdaptiveReinhard)
        {
            for (int32_t i = 0; i < downsample - 1; ++i)
                Fx::Copy(rts[size_t(i)], rts[size_t(i) + 1]);
        }
    }
    RenderTexture* mostRecent = downsample > 0 ? rts.back() : rtSquared.Get();

    adaptionSpeed = adaptionSpeed < 0.001f ? 0.001f : adaptionSpeed;
    Fx::SetFloat(tonemapMaterial, "_AdaptionSpeed", adaptionSpeed);
    // The old contents of rt are wanted here, since the next draw blends into them. This tells the
    // engine that keeping them is intended.
    rt->MarkRestoreExpected();
    // Pass 3 is for a new rt with no history, and pass 2 for one that already holds the adapted
    // value of earlier frames.
    Fx::Blit(mostRecent, rt, tonemapMaterial, fresh ? 3 : 2);

    middleGrey = middleGrey < 0.001f ? 0.001f : middleGrey;
    // The fourth component carries the white point squared: the default of 2 is passed as 4.
    Fx::SetVector(tonemapMaterial, "_HdrParams", Vector4{middleGrey, middleGrey, middleGrey, white * white});
    Fx::SetTexture(tonemapMaterial, "_SmallTex", rt);
    if (type == TonemapperType::AdaptiveReinhard)
        Fx::Blit(source, destination, tonemapMaterial, 0);
    else if (type == TonemapperType::AdaptiveReinhardAutoWhite)
        Fx::Blit(source, destination, tonemapMaterial, 10);
    else
    {
        VelmoEngine::Debug::LogError(nabrix::StringNewUtf8("No valid adaptive tonemapper type found!"));
        Fx::Copy(source, destination);
    }

    // The temporaries go back only after the final draw. rt is not among them, because it must
    // last until the next frame.
    for (RenderTexture* texture : rts)
        Fx::Release(texture);
    Fx::Release(rtSquared);
}
} // namespace Effects
