// Depth of field with bokeh.
#include "Managed/Effects/DepthOfField.h"

#include "Managed/Effects/BatchMeshes.h"
#include "Managed/Effects/EffectAttributes.h"
#include "Managed/Effects/EffectsDraw.h"
#include "Managed/Effects/EffectsText.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Graphics.h"
#include "Managed/VelmoEngine/Mesh.h"
#include "Managed/VelmoEngine/Quaternion.h"

using Effects::DepthOfField34;

// Downsample hands this to its Blit as the pass index. It is not const because its address is
// registered with the class below.
int32_t DepthOfField34::SMOOTH_DOWNSAMPLE_PASS = 6;
// Used twice when bokeh is on: it widens the low resolution blur, 1.75 * 2 = 3.5 at the default
// spread, and it enlarges the sprites in AddBokeh.
float DepthOfField34::BOKEH_EXTRA_BLUR = 2.0f;

// The numbers are repeated by hand from the enum in the header, here and in the three tables
// below, so a change to one has to be made in both places.
NABRIX_DEFINE_ENUM(Effects::Dof34QualitySetting, Effects::kEffectsAssembly, "", "Dof34QualitySetting")
{
    b.Value("OnlyBackground", 1);
    b.Value("BackgroundAndForeground", 2);
}
NABRIX_DEFINE_ENUM(Effects::DofResolution, Effects::kEffectsAssembly, "", "DofResolution")
{
    b.Value("High", 2);
    b.Value("Medium", 3);
    b.Value("Low", 4);
}
NABRIX_DEFINE_ENUM(Effects::DofBlurriness, Effects::kEffectsAssembly, "", "DofBlurriness")
{
    b.Value("Low", 1);
    b.Value("High", 2);
    b.Value("VeryHigh", 4);
}
NABRIX_DEFINE_ENUM(Effects::BokehDestination, Effects::kEffectsAssembly, "", "BokehDestination")
{
    b.Value("Background", 1);
    b.Value("Foreground", 2);
    b.Value("BackgroundAndForeground", 3);
}

// Names each member for the runtime. The fields marked private are the ones this code computes or
// creates itself, such as curves, materials and work textures; bokehSupport is also computed but
// is registered without that mark.
NABRIX_DEFINE_CLASS(DepthOfField34, Effects::PostEffectsBase, Effects::kEffectsAssembly, "", "DepthOfField34")
{
    using C = DepthOfField34;
    b.StaticField("SMOOTH_DOWNSAMPLE_PASS", &C::SMOOTH_DOWNSAMPLE_PASS,
                  nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.StaticField("BOKEH_EXTRA_BLUR", &C::BOKEH_EXTRA_BLUR,
                  nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Field<&C::quality>("quality");
    b.Field<&C::resolution>("resolution");
    b.Field<&C::simpleTweakMode>("simpleTweakMode");
    b.Field<&C::focalPoint>("focalPoint");
    b.Field<&C::smoothness>("smoothness");
    b.Field<&C::focalZDistance>("focalZDistance");
    b.Field<&C::focalZStartCurve>("focalZStartCurve");
    b.Field<&C::focalZEndCurve>("focalZEndCurve");
    b.Field<&C::focalStartCurve>("focalStartCurve", nabrix::kFieldAttrPrivate);
    b.Field<&C::focalEndCurve>("focalEndCurve", nabrix::kFieldAttrPrivate);
    b.Field<&C::focalDistance01>("focalDistance01", nabrix::kFieldAttrPrivate);
    b.Field<&C::objectFocus>("objectFocus");
    b.Field<&C::focalSize>("focalSize");
    b.Field<&C::bluriness>("bluriness");
    b.Field<&C::maxBlurSpread>("maxBlurSpread");
    b.Field<&C::foregroundBlurExtrude>("foregroundBlurExtrude");
    b.Field<&C::dofBlurShader>("dofBlurShader");
    b.Field<&C::dofBlurMaterial>("dofBlurMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::dofShader>("dofShader");
    b.Field<&C::dofMaterial>("dofMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::visualize>("visualize");
    b.Field<&C::bokehDestination>("bokehDestination");
    b.Field<&C::widthOverHeight>("widthOverHeight", nabrix::kFieldAttrPrivate);
    b.Field<&C::oneOverBaseSize>("oneOverBaseSize", nabrix::kFieldAttrPrivate);
    b.Field<&C::bokeh>("bokeh");
    b.Field<&C::bokehSupport>("bokehSupport");
    b.Field<&C::bokehShader>("bokehShader");
    b.Field<&C::bokehTexture>("bokehTexture");
    b.Field<&C::bokehScale>("bokehScale");
    b.Field<&C::bokehIntensity>("bokehIntensity");
    b.Field<&C::bokehThreshholdContrast>("bokehThreshholdContrast");
    b.Field<&C::bokehThreshholdLuminance>("bokehThreshholdLuminance");
    b.Field<&C::bokehDownsample>("bokehDownsample");
    b.Field<&C::bokehMaterial>("bokehMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::foregroundTexture>("foregroundTexture", nabrix::kFieldAttrPrivate);
    b.Field<&C::mediumRezWorkTexture>("mediumRezWorkTexture", nabrix::kFieldAttrPrivate);
    b.Field<&C::finalDefocus>("finalDefocus", nabrix::kFieldAttrPrivate);
    b.Field<&C::lowRezWorkTexture>("lowRezWorkTexture", nabrix::kFieldAttrPrivate);
    b.Field<&C::bokehSource>("bokehSource", nabrix::kFieldAttrPrivate);
    b.Field<&C::bokehSource2>("bokehSource2", nabrix::kFieldAttrPrivate);
    b.Constructor<&C::Ctor>();
    b.Method<&C::CreateMaterials>("CreateMaterials");
    b.Override<&C::OnEnable>("OnEnable");
    b.Override<&C::CheckResources>("CheckResources");
    b.Method<&C::OnDisable>("OnDisable");
    b.Method<&C::FocalDistance01>("FocalDistance01");
    b.Method<&C::GetDividerBasedOnQuality>("GetDividerBasedOnQuality");
    b.Method<&C::GetLowResolutionDividerBasedOnQuality>("GetLowResolutionDividerBasedOnQuality");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    b.Method<&C::Blur>("Blur");
    b.Method<&C::BlurFg>("BlurFg");
    b.Method<&C::BlurHex>("BlurHex");
    b.Method<&C::Downsample>("Downsample");
    b.Method<&C::AddBokeh>("AddBokeh");
    b.Method<&C::ReleaseTextures>("ReleaseTextures");
    b.Method<&C::AllocateTextures>("AllocateTextures");
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Camera/Depth of Field (deprecated)">);
}

namespace Effects
{
using VelmoEngine::Vector3;
using VelmoEngine::Vector4;

// Sets the starting values after the base constructor. Shaders, objectFocus and bokehTexture get
// no value here; they stay as the surrounding setup leaves them.
void DepthOfField34::Ctor()
{
    PostEffectsBase::Ctor();
    quality = Dof34QualitySetting::OnlyBackground;
    resolution = DofResolution::Low;
    simpleTweakMode = true;
    // A distance in world units: in simple mode it is passed to FocalDistance01 as worldDist.
    focalPoint = 1;
    smoothness = 0.5f;
    focalZDistance = 0;
    // This and focalZEndCurve matter only when simpleTweakMode is off; they then replace the
    // curves derived from smoothness.
    focalZStartCurve = 1;
    focalZEndCurve = 1;
    focalStartCurve = 2;
    focalEndCurve = 2;
    focalDistance01 = 0.1f;
    focalSize = 0;
    bluriness = DofBlurriness::High;
    maxBlurSpread = 1.75f;
    foregroundBlurExtrude = 1.15f;
    visualize = false;
    bokehDestination = BokehDestination::Background;
    // Holds until the first rendered frame puts the real aspect ratio here. Blur and BlurHex
    // divide by it, so it must not be zero.
    widthOverHeight = 1.25f;
    oneOverBaseSize = 1.0f / 512.0f;
    bokeh = false;
    bokehSupport = true;
    bokehScale = 2.4f;
    bokehIntensity = 0.15f;
    bokehThreshholdContrast = 0.1f;
    bokehThreshholdLuminance = 0.55f;
    bokehDownsample = 1;
}

// Passes each current material along with its shader, so that the helper can decide between
// keeping it and making one. It runs on each resource check, not just once.
void DepthOfField34::CreateMaterials()
{
    dofBlurMaterial = CallCheckShaderAndCreateMaterial(dofBlurShader, dofBlurMaterial);
    dofMaterial = CallCheckShaderAndCreateMaterial(dofShader, dofMaterial);
    // A missing bokeh shader turns bokeh off as an unsupported one does.
    bokehSupport = Exists(bokehShader) && bokehShader->get_isSupported();
    // While bokeh is off no sprite material is requested, and AddBokeh returns at once if it finds
    // none.
    if (bokeh && bokehSupport && Exists(bokehShader))
        bokehMaterial = CallCheckShaderAndCreateMaterial(bokehShader, bokehMaterial);
}

// The result decides whether OnRenderImage draws the effect or just copies the image. FinishCheck
// comes last because its answer is the one returned.
bool DepthOfField34::CheckResources()
{
    CallCheckSupport(true);
    CreateMaterials();
    return FinishCheck();
}

void DepthOfField34::OnEnable()
{
    auto camera = OwnCamera();
    // The depth bit is ORed into the current mode, so depth texture flags that other components
    // have set on the same camera survive.
    if (Exists(camera))
        camera->set_depthTextureMode(VelmoEngine::DepthTextureMode(
            int32_t(camera->get_depthTextureMode()) | int32_t(VelmoEngine::DepthTextureMode::Depth)));
}

// Drops the cached quad meshes. AddBokeh asks Quads for them anew whenever it draws, so nothing
// here has to recreate them on enable.
void DepthOfField34::OnDisable()
{
    Quads::Cleanup();
}

// Turns a world distance into a 0 to 1 position between the clip planes, by projecting a point on
// the view axis. With near 0.3, far 1000.3 and worldDist 10.3 the point lies 10 units ahead and
// the result is 10 / 1000 = 0.01. Without a camera the Checked call fails.
float DepthOfField34::FocalDistance01(float worldDist)
{
    auto camera = OwnCamera();
    auto transform = nabrix::Checked(camera.Get())->get_transform();
    const Vector3 point =
        transform->get_position() + transform->get_forward() * (worldDist - camera->get_nearClipPlane());
    return camera->WorldToViewportPoint(point).z / (camera->get_farClipPlane() - camera->get_nearClipPlane());
}

// Divides the size of the medium and defocus textures: 1 for High, 2 for Medium and Low.
int32_t DepthOfField34::GetDividerBasedOnQuality()
{
    return resolution == DofResolution::Medium || resolution == DofResolution::Low ? 2 : 1;
}

// Builds on the divider above. High gives 1 * 2 = 2, Medium stays at 2 and Low gives 2 * 2 = 4, so
// High and Medium share the same low resolution size and differ only in the medium one.
int32_t DepthOfField34::GetLowResolutionDividerBasedOnQuality(int32_t baseDivider)
{
    int32_t lowTexDivider = baseDivider;
    if (resolution == DofResolution::High)
        lowTexDivider *= 2;
    if (resolution == DofResolution::Low)
        lowTexDivider *= 2;
    return lowTexDivider;
}

// Renders one frame: settle the settings, write the circle of confusion into alpha, blur at two
// sizes, combine, then composite the background and, if wanted, the foreground. Note that source
// is overwritten on the way, first with the new alpha and later as scratch space for the
// foreground.
void DepthOfField34::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    auto camera = OwnCamera();
    // CheckResources can create materials, so it has to run before they are tested. On failure the
    // image is passed through unchanged, and nothing has been allocated yet that would need
    // releasing.
    if (!CallCheckResources() || !Exists(dofMaterial) || !Exists(dofBlurMaterial) || !Exists(camera))
    {
        Fx::Copy(source, destination);
        return;
    }
    nabrix::Checked(source);
    // In simple mode smoothness is a factor of the curves whose reciprocals go to the shader, so
    // it must not reach zero. The limit is written back to the setting itself.
    if (smoothness < 0.1f)
        smoothness = 0.1f;
    // Stored in the field rather than in a local because AllocateTextures reads it to decide
    // whether the bokeh textures are needed.
    bokeh = bokeh && bokehSupport;
    const float bokehBlurAmplifier = bokeh ? BOKEH_EXTRA_BLUR : 1.0f;
    const bool blurForeground = quality > Dof34QualitySetting::OnlyBackground &&
                                focalPoint > camera->get_nearClipPlane() + kSmallestNormal;
    const float focal01Of = simpleTweakMode ? focalPoint : focalZDistance;
    // A focus object takes precedence over both distance settings. Its depth is divided by the far
    // plane alone: 50 units ahead with far 1000 gives 0.05.
    if (Exists(objectFocus))
        focalDistance01 =
            camera->WorldToViewportPoint(objectFocus->get_position()).z / camera->get_farClipPlane();
    else
        focalDistance01 = FocalDistance01(focal01Of);
    // Simple mode derives one width for both sides of the focal plane, for example 0.1 * 0.5 =
    // 0.05. Advanced mode takes two independent values from the settings.
    if (simpleTweakMode)
    {
        focalStartCurve = focalDistance01 * smoothness;
        focalEndCurve = focalStartCurve;
    }
    else
    {
        focalStartCurve = focalZStartCurve;
        focalEndCurve = focalZEndCurve;
    }
    widthOverHeight = float(source->get_width()) / float(source->get_height());
    // Blur offsets are counted in 1/512 of the image height, whatever the real resolution, so the
    // blur covers the same share of the picture at each size.
    oneOverBaseSize = 1.0f / 512.0f;

    Fx::SetFloat(dofMaterial, "_ForegroundBlurExtrude", foregroundBlurExtrude);
    const float range = camera->get_farClipPlane() - camera->get_nearClipPlane();
    // Simple mode sends reciprocals, so a width of 0.05 becomes a slope of 20; advanced values go
    // in as they are. The third component is half the focal size as a fraction of the clip range:
    // 10 / 1000 * 0.5 = 0.005.
    Fx::SetVector(dofMaterial, "_CurveParams",
                  Vector4{simpleTweakMode ? 1.0f / focalStartCurve : focalStartCurve,
                          simpleTweakMode ? 1.0f / focalEndCurve : focalEndCurve, focalSize / range * 0.5f,
                          focalDistance01});
    // Holds for the pass 3 draw below. Each Downsample call then overwrites the same property with
    // the size of its own target.
    Fx::SetVector(dofMaterial, "_InvRenderTargetSize",
                  Vector4{1.0f / float(source->get_width()), 1.0f / float(source->get_height()), 0, 0});

    const int32_t divider = GetDividerBasedOnQuality();
    const int32_t lowTexDivider = GetLowResolutionDividerBasedOnQuality(divider);
    // Has to follow the decisions on bokeh, foreground and dividers, since those fix which
    // textures exist and how large they are.
    AllocateTextures(blurForeground, source, divider, lowTexDivider);

    // The circle of confusion goes into the image's alpha through a
    // temporary: a texture cannot be sampled while it is drawn into.
    {
        nabrix::Ref<RenderTexture> coc = Fx::Temporary(source->get_width(), source->get_height());
        Fx::Blit(source, coc, dofMaterial, 3);
        // From here on source carries the circle of confusion in alpha, and the later passes that
        // read source depend on it.
        Fx::Copy(coc, source);
        Fx::Release(coc);
    }

    Downsample(source, mediumRezWorkTexture);
    // Source and target may be the same texture, because Blur goes through a temporary of its own.
    Blur(mediumRezWorkTexture, mediumRezWorkTexture, DofBlurriness::Low, 4, maxBlurSpread);

    // The destinations are bits: BackgroundAndForeground is 3, so both 3 & 1 and 3 & 2 are
    // non-zero, whereas Foreground alone gives 2 & 1 = 0.
    const bool backgroundBokeh =
        bokeh && (int32_t(bokehDestination) & int32_t(BokehDestination::Background)) != 0;
    const bool foregroundBokeh =
        bokeh && (int32_t(bokehDestination) & int32_t(BokehDestination::Foreground)) != 0;
    // With bokeh the sprite source is taken from the medium texture first, and the low resolution
    // image then gets the amplified spread. Without it the smooth downsample and the plain spread
    // are used.
    if (backgroundBokeh)
    {
        Fx::SetVector(dofMaterial, "_Threshhold",
                      Vector4{bokehThreshholdContrast, bokehThreshholdLuminance, 0.95f, 0.0f});
        Fx::Blit(mediumRezWorkTexture, bokehSource2, dofMaterial, 11);
        Fx::Copy(mediumRezWorkTexture, lowRezWorkTexture);
        Blur(lowRezWorkTexture, lowRezWorkTexture, bluriness, 0, maxBlurSpread * bokehBlurAmplifier);
    }
    else
    {
        Downsample(mediumRezWorkTexture, lowRezWorkTexture);
        Blur(lowRezWorkTexture, lowRezWorkTexture, bluriness, 0, maxBlurSpread);
    }

    // The combining pass reads its two inputs through these properties, which is why the Blit
    // below has no source texture.
    Fx::SetTexture(dofBlurMaterial, "_TapLow", lowRezWorkTexture);
    Fx::SetTexture(dofBlurMaterial, "_TapMedium", mediumRezWorkTexture);
    Fx::Blit(nullptr, finalDefocus, dofBlurMaterial, 3);
    // Sprites are added once finalDefocus is filled and before it is composited, so they become
    // part of the blurred background.
    if (backgroundBokeh)
        AddBokeh(bokehSource2, bokehSource, finalDefocus);

    Fx::SetTexture(dofMaterial, "_TapLowBackground", finalDefocus);
    Fx::SetTexture(dofMaterial, "_TapMedium", mediumRezWorkTexture);
    // If a foreground step follows, the result goes to an intermediate texture, because that step
    // still has to read it. Otherwise this draw is the final output.
    Fx::Blit(source, blurForeground ? foregroundTexture.Get() : destination, dofMaterial, visualize ? 2 : 0);

    // The background is finished at this point, so source, the medium and low textures,
    // finalDefocus and bokehSource2 can all be reused. No step below reads their background
    // contents.
    if (blurForeground)
    {
        Fx::Blit(foregroundTexture, source, dofMaterial, 5);
        Downsample(source, mediumRezWorkTexture);
        BlurFg(mediumRezWorkTexture, mediumRezWorkTexture, DofBlurriness::Low, 2, maxBlurSpread);
        if (foregroundBokeh)
        {
            // Compared with the background, the contrast threshold is halved, 0.1 to 0.05 by
            // default, and the third component is 0 instead of 0.95.
            Fx::SetVector(dofMaterial, "_Threshhold",
                          Vector4{bokehThreshholdContrast * 0.5f, bokehThreshholdLuminance, 0.0f, 0.0f});
            Fx::Blit(mediumRezWorkTexture, bokehSource2, dofMaterial, 11);
            Fx::Copy(mediumRezWorkTexture, lowRezWorkTexture);
            BlurFg(lowRezWorkTexture, lowRezWorkTexture, bluriness, 1, maxBlurSpread * bokehBlurAmplifier);
        }
        else
            BlurFg(mediumRezWorkTexture, lowRezWorkTexture, bluriness, 1, maxBlurSpread);
        Fx::Copy(lowRezWorkTexture, finalDefocus);
        Fx::SetTexture(dofMaterial, "_TapLowForeground", finalDefocus);
        Fx::Blit(source, destination, dofMaterial, visualize ? 1 : 4);
        // Foreground sprites go on top of the finished image, not into the defocus texture as the
        // background ones do.
        if (foregroundBokeh)
            AddBokeh(bokehSource2, bokehSource, destination);
    }
    ReleaseTextures();
}

// Low makes one vertical and one horizontal draw, High the four draws of BlurHex, VeryHigh those
// four plus one more pair. The horizontal offset is divided by the aspect ratio to keep the blur
// round: spread 1.75 at aspect 1.25 gives v = 1.75 / 512 = 0.00342 and h = 1.4 / 512 = 0.00273.
void DepthOfField34::Blur(RenderTexture* from, RenderTexture* to, DofBlurriness iterations, int32_t blurPass,
                          float spread)
{
    nabrix::Ref<RenderTexture> tmp = Fx::Temporary(nabrix::Checked(to)->get_width(), to->get_height());
    const float h = spread / widthOverHeight * oneOverBaseSize;
    const float v = spread * oneOverBaseSize;
    if (iterations > DofBlurriness::Low)
    {
        BlurHex(from, to, blurPass, spread, tmp);
        // BlurHex leaves its result in the target, so the extra pair starts from there and not
        // from the original input.
        if (iterations > DofBlurriness::High)
        {
            Fx::SetVector(dofBlurMaterial, "offsets", Vector4{0, v, 0, 0});
            Fx::Blit(to, tmp, dofBlurMaterial, blurPass);
            Fx::SetVector(dofBlurMaterial, "offsets", Vector4{h, 0, 0, 0});
            Fx::Blit(tmp, to, dofBlurMaterial, blurPass);
        }
    }
    else
    {
        Fx::SetVector(dofBlurMaterial, "offsets", Vector4{0, v, 0, 0});
        Fx::Blit(from, tmp, dofBlurMaterial, blurPass);
        Fx::SetVector(dofBlurMaterial, "offsets", Vector4{h, 0, 0, 0});
        Fx::Blit(tmp, to, dofBlurMaterial, blurPass);
    }
    Fx::Release(tmp);
}

// Same blur as above, with the input also bound as a second texture for the foreground passes. The
// binding must precede the draws and stays on the material afterwards.
void DepthOfField34::BlurFg(RenderTexture* from, RenderTexture* to, DofBlurriness iterations,
                            int32_t blurPass, float spread)
{
    Fx::SetTexture(dofBlurMaterial, "_TapHigh", from);
    Blur(from, to, iterations, blurPass, spread);
}

// Blurs vertically, horizontally and along both diagonals. Each draw reads what the previous one
// wrote, and the even number of draws makes the result end in the target. The caller owns tmp and
// releases it.
void DepthOfField34::BlurHex(RenderTexture* from, RenderTexture* to, int32_t blurPass, float spread,
                             RenderTexture* tmp)
{
    const float h = spread / widthOverHeight * oneOverBaseSize;
    const float v = spread * oneOverBaseSize;
    Fx::SetVector(dofBlurMaterial, "offsets", Vector4{0, v, 0, 0});
    Fx::Blit(from, tmp, dofBlurMaterial, blurPass);
    Fx::SetVector(dofBlurMaterial, "offsets", Vector4{h, 0, 0, 0});
    Fx::Blit(tmp, to, dofBlurMaterial, blurPass);
    Fx::SetVector(dofBlurMaterial, "offsets", Vector4{h, v, 0, 0});
    Fx::Blit(to, tmp, dofBlurMaterial, blurPass);
    Fx::SetVector(dofBlurMaterial, "offsets", Vector4{h, -v, 0, 0});
    Fx::Blit(tmp, to, dofBlurMaterial, blurPass);
}

// Gives the shader the texel size of the target, not of the input: 1/960 and 1/540 for a 960 by
// 540 target.
void DepthOfField34::Downsample(RenderTexture* from, RenderTexture* to)
{
    Fx::SetVector(dofMaterial, "_InvRenderTargetSize",
                  Vector4{1.0f / (1.0f * float(nabrix::Checked(to)->get_width())),
                          1.0f / (1.0f * float(to->get_height())), 0, 0});
    Fx::Blit(from, to, dofMaterial, SMOOTH_DOWNSAMPLE_PASS);
}

// Draws the sprites into tempTex first and then puts that texture onto finalTarget with pass 8.
// OnRenderImage can call it twice in a frame, for the background and for the foreground, with the
// same two bokeh textures.
void DepthOfField34::AddBokeh(RenderTexture* bokehInfo, RenderTexture* tempTex, RenderTexture* finalTarget)
{
    if (!Exists(bokehMaterial))
        return;
    auto* meshes = Quads::GetMeshes(nabrix::Checked(tempTex)->get_width(), tempTex->get_height());
    Fx::SetActive(tempTex);
    // Clears colour but not depth. Without it the foreground call would still contain the sprites
    // drawn for the background.
    VelmoEngine::GL::Clear(false, true, VelmoEngine::Color{0, 0, 0, 0});
    VelmoEngine::GL::PushMatrix();
    VelmoEngine::GL::LoadIdentity();
    // Point filtering gives a sprite the colour of a single texel instead of a mix with its
    // neighbours. Bilinear is set again at the end, as AllocateTextures had it.
    nabrix::Checked(bokehInfo)->set_filterMode(VelmoEngine::FilterMode::Point);
    const float arW = float(bokehInfo->get_width()) * 1.0f / float(bokehInfo->get_height());
    // The sprite size is a part that depends on resolution plus one that depends on the settings.
    // At 480 by 270 with default settings that is 2/480 + 2.4 * 1.75 * 2 / 512 = 0.0206; the
    // vertical size is multiplied by the aspect ratio, 1.78, to keep sprites square on screen.
    const float sc = 2.0f / (1.0f * float(bokehInfo->get_width())) +
                     bokehScale * maxBlurSpread * BOKEH_EXTRA_BLUR * oneOverBaseSize;
    Fx::SetTexture(bokehMaterial, "_Source", bokehInfo);
    Fx::SetTexture(bokehMaterial, "_MainTex", bokehTexture);
    Fx::SetVector(bokehMaterial, "_ArScale", Vector4{sc, sc * arW, 0.5f, 0.5f * arW});
    Fx::SetFloat(bokehMaterial, "_Intensity", bokehIntensity);
    // Activated after all properties are set, since the immediate mesh draws below use the state
    // of the current pass.
    Fx::SetPass(bokehMaterial, 0);
    int32_t drawn = 0;
    if (meshes != nullptr)
        for (int32_t i = 0; i < meshes->Length(); ++i)
            if ((*meshes)[i] != nullptr)
            {
                VelmoEngine::Graphics::DrawMeshNow((*meshes)[i], VelmoEngine::Matrix4x4::get_identity());
                ++drawn;
            }
    TraceLine("meshes " + std::to_string(drawn));
    VelmoEngine::GL::PopMatrix();
    Fx::Blit(tempTex, finalTarget, dofMaterial, 8);
    bokehInfo->set_filterMode(VelmoEngine::FilterMode::Bilinear);
}

// Returns this frame's temporaries to the pool. The foreground and bokeh references are null when
// their feature was off.
void DepthOfField34::ReleaseTextures()
{
    Fx::Release(foregroundTexture);
    Fx::Release(finalDefocus);
    Fx::Release(mediumRezWorkTexture);
    Fx::Release(lowRezWorkTexture);
    Fx::Release(bokehSource);
    Fx::Release(bokehSource2);
}

// Sizes shrink by integer division. For 1920 by 1080 at Low the medium and defocus textures are
// 960 by 540 and the low one is 480 by 270; with bokehDownsample 2 the bokeh textures are 240 by
// 135.
void DepthOfField34::AllocateTextures(bool blurForeground, RenderTexture* source, int32_t divider,
                                      int32_t lowTexDivider)
{
    const int32_t w = nabrix::Checked(source)->get_width();
    const int32_t h = source->get_height();
    // Cleared first, like the bokeh references further down, so that a frame without this feature
    // cannot release a texture left over from an earlier one.
    foregroundTexture = nullptr;
    if (blurForeground)
        foregroundTexture = Fx::Temporary(w, h, 0);
    mediumRezWorkTexture = Fx::Temporary(w / divider, h / divider, 0);
    finalDefocus = Fx::Temporary(w / divider, h / divider, 0);
    lowRezWorkTexture = Fx::Temporary(w / lowTexDivider, h / lowTexDivider, 0);
    bokehSource = nullptr;
    bokehSource2 = nullptr;
    if (bokeh)
    {
        // A division below 1 counts as 1.
        const int32_t bokehDivider = lowTexDivider * (bokehDownsample < 1 ? 1 : bokehDownsample);
        // Half float channels can hold values above 1, so bright spots are not cut off before they
        // become sprites.
        bokehSource =
            Fx::Temporary(w / bokehDivider, h / bokehDivider, 0, VelmoEngine::RenderTextureFormat::ARGBHalf);
        bokehSource->set_filterMode(VelmoEngine::FilterMode::Bilinear);
        bokehSource2 =
            Fx::Temporary(w / bokehDivider, h / bokehDivider, 0, VelmoEngine::RenderTextureFormat::ARGBHalf);
        bokehSource2->set_filterMode(VelmoEngine::FilterMode::Bilinear);
        Fx::SetActive(bokehSource2);
        VelmoEngine::GL::Clear(false, true, VelmoEngine::Color{0, 0, 0, 0});
    }
    // Changes the caller's own texture too: the reduced copies are drawn from it and need
    // interpolated samples.
    source->set_filterMode(VelmoEngine::FilterMode::Bilinear);
    finalDefocus->set_filterMode(VelmoEngine::FilterMode::Bilinear);
    mediumRezWorkTexture->set_filterMode(VelmoEngine::FilterMode::Bilinear);
    lowRezWorkTexture->set_filterMode(VelmoEngine::FilterMode::Bilinear);
    if (Exists(foregroundTexture))
        foregroundTexture->set_filterMode(VelmoEngine::FilterMode::Bilinear);
}
} // namespace Effects
