// Film grain, vignetting with chromatic aberration, tilt shift and the
// screen overlay.
#include "Managed/Effects/EffectAttributes.h"
#include "Managed/Effects/EffectsDraw.h"
#include "Managed/Effects/EffectsText.h"
#include "Managed/Effects/PostEffects.h"
#include "Managed/Effects/VignettingEffect.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Random.h"
#include "Managed/VelmoEngine/Time.h"

#include <cmath>

using Effects::NoiseAndGrain;
using Effects::ScreenOverlay;
using Effects::TiltShiftHdr;
using Effects::Vignetting;

// Width in source pixels of one quad of the grain grid: a 1920 pixel wide source gets 1920 / 64 =
// 30 columns.
float NoiseAndGrain::TILE_AMOUNT = 64.0f;

NABRIX_DEFINE_ENUM(Effects::AberrationMode, Effects::kEffectsAssembly, "", "AberrationMode")
{
    b.Value("Simple", 0);
    b.Value("Advanced", 1);
}

// TiltShiftHdr::OnRenderImage adds 0 for TiltShiftMode and 1 for IrisMode to the first pass of the
// chosen quality. These numbers have to agree with the C++ enum.
NABRIX_DEFINE_ENUM(Effects::TiltShiftMode, Effects::kEffectsAssembly, "", "TiltShiftMode")
{
    b.Value("TiltShiftMode", 0);
    b.Value("IrisMode", 1);
}

// The value is doubled to find a shader pass, so Preview uses passes 0 and 1, Normal 2 and 3, High
// 4 and 5. A further quality level would run into pass 6, which mixes the downsampled blur back
// in.
NABRIX_DEFINE_ENUM(Effects::TiltShiftQuality, Effects::kEffectsAssembly, "", "TiltShiftQuality")
{
    b.Value("Preview", 0);
    b.Value("Normal", 1);
    b.Value("High", 2);
}

// Each value is itself the pass number ScreenOverlay draws with, so reordering or inserting modes
// changes which blend is drawn.
NABRIX_DEFINE_ENUM(Effects::OverlayBlendMode, Effects::kEffectsAssembly, "", "OverlayBlendMode")
{
    b.Value("Additive", 0);
    b.Value("ScreenBlend", 1);
    b.Value("Multiply", 2);
    b.Value("Overlay", 3);
    b.Value("AlphaBlend", 4);
}

NABRIX_DEFINE_CLASS(NoiseAndGrain, Effects::PostEffectsBase, Effects::kEffectsAssembly, "", "NoiseAndGrain")
{
    using C = NoiseAndGrain;
    b.Field<&C::intensityMultiplier>("intensityMultiplier");
    b.Field<&C::generalIntensity>("generalIntensity");
    b.Field<&C::blackIntensity>("blackIntensity");
    b.Field<&C::whiteIntensity>("whiteIntensity");
    b.Field<&C::midGrey>("midGrey");
    b.Field<&C::dx11Grain>("dx11Grain");
    b.Field<&C::softness>("softness");
    b.Field<&C::monochrome>("monochrome");
    b.Field<&C::intensities>("intensities");
    b.Field<&C::tiling>("tiling");
    b.Field<&C::monochromeTiling>("monochromeTiling");
    b.Field<&C::filterMode>("filterMode");
    b.Field<&C::noiseTexture>("noiseTexture");
    b.Field<&C::noiseShader>("noiseShader");
    // The materials are marked private, unlike the shaders they are made from: CheckResources
    // fills them in.
    b.Field<&C::noiseMaterial>("noiseMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::dx11NoiseShader>("dx11NoiseShader");
    b.Field<&C::dx11NoiseMaterial>("dx11NoiseMaterial", nabrix::kFieldAttrPrivate);
    b.StaticField("TILE_AMOUNT", &C::TILE_AMOUNT,
                  nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Constructor<&C::Ctor>();
    b.Override<&C::CheckResources>("CheckResources");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    b.Method<&C::DrawNoiseQuadGrid>("DrawNoiseQuadGrid");
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Noise/Noise And Grain (Filmic)">);
}

NABRIX_DEFINE_CLASS(Vignetting, Effects::PostEffectsBase, Effects::kEffectsAssembly, "", "Vignetting")
{
    using C = Vignetting;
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
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Camera/Vignette and Chromatic Aberration">);
}

NABRIX_DEFINE_CLASS(TiltShiftHdr, Effects::PostEffectsBase, Effects::kEffectsAssembly, "", "TiltShiftHdr")
{
    using C = TiltShiftHdr;
    b.Field<&C::mode>("mode");
    b.Field<&C::quality>("quality");
    b.Field<&C::blurArea>("blurArea");
    b.Field<&C::maxBlurSize>("maxBlurSize");
    b.Field<&C::downsample>("downsample");
    b.Field<&C::tiltShiftShader>("tiltShiftShader");
    b.Field<&C::tiltShiftMaterial>("tiltShiftMaterial", nabrix::kFieldAttrPrivate);
    b.Constructor<&C::Ctor>();
    b.Override<&C::CheckResources>("CheckResources");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Camera/Tilt Shift (Lens Blur)">);
}

NABRIX_DEFINE_CLASS(ScreenOverlay, Effects::PostEffectsBase, Effects::kEffectsAssembly, "", "ScreenOverlay")
{
    using C = ScreenOverlay;
    b.Field<&C::blendMode>("blendMode");
    b.Field<&C::intensity>("intensity");
    b.Field<&C::texture>("texture");
    b.Field<&C::overlayShader>("overlayShader");
    b.Field<&C::overlayMaterial>("overlayMaterial", nabrix::kFieldAttrPrivate);
    b.Constructor<&C::Ctor>();
    b.Override<&C::CheckResources>("CheckResources");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Other/Screen Overlay">);
}

namespace Effects
{
using VelmoEngine::GL;
using VelmoEngine::Vector3;
using VelmoEngine::Vector4;

namespace
{
// Pads with w = 0, since material properties are set as four components.
Vector4 Three(Vector3 v)
{
    return Vector4{v.x, v.y, v.z, 0};
}
} // namespace

void NoiseAndGrain::Ctor()
{
    PostEffectsBase::Ctor();
    intensityMultiplier = 0.25f;
    generalIntensity = 0.5f;
    blackIntensity = 1;
    whiteIntensity = 1;
    midGrey = 0.2f;
    dx11Grain = false;
    softness = 0;
    monochrome = false;
    intensities = Vector3{1, 1, 1};
    tiling = Vector3{64, 64, 64};
    monochromeTiling = 64;
    filterMode = VelmoEngine::FilterMode::Bilinear;
}

bool NoiseAndGrain::CheckResources()
{
    CallCheckSupport(false);
    noiseMaterial = CallCheckShaderAndCreateMaterial(noiseShader, noiseMaterial);
    // The second material is made only when this grain is asked for and the device supports it.
    // OnRenderImage tests the same pair of flags, so a missing dx11NoiseMaterial turns the effect
    // off only where it would have been used.
    if (dx11Grain && supportDX11)
        dx11NoiseMaterial = CallCheckShaderAndCreateMaterial(dx11NoiseShader, dx11NoiseMaterial);
    return FinishCheck();
}

void NoiseAndGrain::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // CallCheckResources has to come first, as it is what creates the materials tested after it.
    // On any failure the source is copied through, so the destination still receives a picture.
    // The warning is given only for a missing noise texture, not for a missing material.
    if (!CallCheckResources() || !Exists(noiseTexture) || !Exists(noiseMaterial) ||
        (dx11Grain && supportDX11 && !Exists(dx11NoiseMaterial)))
    {
        Fx::Copy(source, destination);
        if (!Exists(noiseTexture))
            VelmoEngine::Debug::LogWarning(
                nabrix::StringNewUtf8(
                    "Noise & Grain effect failing as noise texture is not assigned. please assign."),
                get_transform());
        return;
    }
    // Written back to the field, so an out-of-range setting is corrected for good. The upper limit
    // keeps 1 - softness above zero for the buffer size below.
    softness = VelmoEngine::Mathf::Clamp(softness, 0.0f, 0.99f);
    // Holds the mid grey and the scales for the ranges above and below it: 0.2 gives (0.2, 1.25,
    // -5, 0). Both quotients are finite only while midGrey is neither 0 nor 1.
    const Vector4 mid{midGrey, 1.0f / (1.0f - midGrey), -1.0f / midGrey, 0};
    // With the defaults this is (0.5, 1, 1) * 0.25 = (0.125, 0.25, 0.25), with w = 0.
    const Vector4 amount =
        Three(Vector3{generalIntensity, blackIntensity, whiteIntensity} * intensityMultiplier);
    // Monochrome grain ignores the intensities field and weighs the three channels alike.
    const Vector4 perChannel = monochrome ? Vector4{1, 1, 1, 0} : Three(intensities);
    // A small source with a high softness would cut the grain buffer to no
    // texels: it keeps at least one.
    const int32_t softW = VelmoEngine::Mathf::Max(int32_t(float(source->get_width()) * (1.0f - softness)), 1);
    // At softness 0.75 a 1920x1080 source gets a 480x270 grain buffer. At 0.99 a height of 50
    // comes to about 0.5, is truncated to 0 and raised to 1.
    const int32_t softH =
        VelmoEngine::Mathf::Max(int32_t(float(source->get_height()) * (1.0f - softness)), 1);

    // Passes of this material: 0 and 1 draw coloured and monochrome grain straight over the image,
    // 2 and 3 draw the same pair into the small buffer, and 4 combines that buffer with the
    // source. This path returns early, so it leaves the noise texture's wrap and filter modes as
    // they were.
    if (dx11Grain && supportDX11)
    {
        Fx::SetFloat(dx11NoiseMaterial, "_DX11NoiseTime", float(VelmoEngine::Time::get_frameCount()));
        Fx::SetTexture(dx11NoiseMaterial, "_NoiseTex", noiseTexture);
        Fx::SetVector(dx11NoiseMaterial, "_NoisePerChannel", perChannel);
        Fx::SetVector(dx11NoiseMaterial, "_MidGrey", mid);
        Fx::SetVector(dx11NoiseMaterial, "_NoiseAmount", amount);
        if (softness > kSmallestNormal)
        {
            nabrix::Ref<RenderTexture> rt = Fx::Temporary(softW, softH);
            DrawNoiseQuadGrid(source, rt, dx11NoiseMaterial, noiseTexture, monochrome ? 3 : 2);
            // The same property now points at the drawn grain instead of the noise texture. This
            // has to wait until the grid is drawn, because the grid reads the noise through it;
            // the next frame binds the noise texture again.
            Fx::SetTexture(dx11NoiseMaterial, "_NoiseTex", rt);
            Fx::Blit(source, destination, dx11NoiseMaterial, 4);
            Fx::Release(rt);
        }
        else
        {
            DrawNoiseQuadGrid(source, destination, dx11NoiseMaterial, noiseTexture, monochrome ? 1 : 0);
        }
        return;
    }

    // Repeat lets coordinates past the texture's edge wrap round instead of smearing its border
    // texels. Both settings are made on the assigned texture itself and stay there after the
    // frame.
    noiseTexture->set_wrapMode(VelmoEngine::TextureWrapMode::Repeat);
    noiseTexture->set_filterMode(filterMode);
    Fx::SetTexture(noiseMaterial, "_NoiseTex", noiseTexture);
    Fx::SetVector(noiseMaterial, "_NoisePerChannel", perChannel);
    // Monochrome gives all three channels one tiling, so together with the equal weights above it
    // needs no pass of its own here, unlike the other material.
    Fx::SetVector(noiseMaterial, "_NoiseTilingPerChannel",
                  monochrome ? Three(Vector3{1, 1, 1} * monochromeTiling) : Three(tiling));
    Fx::SetVector(noiseMaterial, "_MidGrey", mid);
    Fx::SetVector(noiseMaterial, "_NoiseAmount", amount);
    // Pass 2 fills the small buffer and pass 1 combines it with the source; without softness pass
    // 0 does the whole job in one draw. The pass numbers differ from those of the other material.
    if (softness > kSmallestNormal)
    {
        nabrix::Ref<RenderTexture> rt = Fx::Temporary(softW, softH);
        DrawNoiseQuadGrid(source, rt, noiseMaterial, noiseTexture, 2);
        Fx::SetTexture(noiseMaterial, "_NoiseTex", rt);
        Fx::Blit(source, destination, noiseMaterial, 1);
        Fx::Release(rt);
    }
    else
    {
        DrawNoiseQuadGrid(source, destination, noiseMaterial, noiseTexture, 0);
    }
}

// Covers the target with a grid of quads, each showing a randomly chosen single texel step of the
// noise texture, so the pattern changes from frame to frame. The grid is laid out from the
// source's size even when dest is the smaller soft buffer, which keeps the number of quads the
// same. A null dest draws to the screen, and dest is still the active target on return.
void NoiseAndGrain::DrawNoiseQuadGrid(RenderTexture* source, RenderTexture* dest, Material* fxMaterial,
                                      Texture2D* noise, int32_t passNr)
{
    Fx::SetActive(dest);
    const float noiseSize = float(nabrix::Checked(noise)->get_width());
    const float subDs = float(nabrix::Checked(source)->get_width()) / TILE_AMOUNT;
    Fx::SetTexture(fxMaterial, "_MainTex", source);
    GL::PushMatrix();
    GL::LoadOrtho();
    const float aspectCorrection = float(source->get_width()) / float(source->get_height());
    // LoadOrtho makes the target span 0 to 1 on both axes. For 1920x1080 the steps are 1/30 across
    // and 1/30 * 1.778 = 0.0593 up, which makes the quads square in pixels.
    const float stepSizeX = 1.0f / subDs;
    const float stepSizeY = stepSizeX * aspectCorrection;
    // noiseSize is this same width, so texTile comes to 1 and texelStep to one texel: 1/64 =
    // 0.015625 for a texture 64 wide.
    const float texTile = noiseSize / float(noise->get_width());
    const float texelStep = texTile * (1.0f / noiseSize);
    // The pass is set after _MainTex and before GL::Begin, because immediate drawing uses the
    // material state that was current when the pass was set.
    Fx::SetPass(fxMaterial, passNr);
    GL::Begin(GL::QUADS);
    int32_t quads = 0;
    for (float x1 = 0.0f; x1 < 1.0f; x1 += stepSizeX)
    {
        // 1080 / 64 is 16.875, so 17 rows are drawn; the last starts at about 0.948 and its
        // overhang past 1 is clipped.
        for (float y1 = 0.0f; y1 < 1.0f; y1 += stepSizeY)
        {
            float tcXStart = VelmoEngine::Random::Range(0.0f, 1.0f);
            float tcYStart = VelmoEngine::Random::Range(0.0f, 1.0f);
            // Snaps the random start to a texel's corner: with 64 texels 0.51 becomes floor(32.64)
            // / 64 = 0.5. Both axes divide by the texture's width, so the steps match whole texels
            // vertically when the texture is square.
            tcXStart = std::floor(tcXStart * noiseSize) / noiseSize;
            tcYStart = std::floor(tcYStart * noiseSize) / noiseSize;
            const float texTileMod = texelStep;
            // Coordinates come before their vertex, because GL::Vertex3 takes whatever is current.
            // Set 0 addresses the noise patch, while set 1 runs from 0 to 1 across the quad, so it
            // tells the shader where in the quad a pixel lies. The corners go round the quad:
            // start, along x, opposite, along y.
            GL::MultiTexCoord2(0, tcXStart, tcYStart);
            GL::MultiTexCoord2(1, 0.0f, 0.0f);
            GL::Vertex3(x1, y1, 0.1f);
            GL::MultiTexCoord2(0, tcXStart + texTileMod, tcYStart);
            GL::MultiTexCoord2(1, 1.0f, 0.0f);
            GL::Vertex3(x1 + stepSizeX, y1, 0.1f);
            GL::MultiTexCoord2(0, tcXStart + texTileMod, tcYStart + texTileMod);
            GL::MultiTexCoord2(1, 1.0f, 1.0f);
            GL::Vertex3(x1 + stepSizeX, y1 + stepSizeY, 0.1f);
            GL::MultiTexCoord2(0, tcXStart, tcYStart + texTileMod);
            GL::MultiTexCoord2(1, 0.0f, 1.0f);
            GL::Vertex3(x1, y1 + stepSizeY, 0.1f);
            ++quads;
        }
    }
    // Ends the batch before the matrix is popped; the PopMatrix below pairs with the PushMatrix
    // above the loops.
    Fx::EndQuads(quads);
    GL::PopMatrix();
}

void Vignetting::Ctor()
{
    PostEffectsBase::Ctor();
    ResetVignetting(*this);
}

bool Vignetting::CheckResources()
{
    return CheckVignettingResources(*this);
}

// Draws in up to two stages: an optional prepass that puts the vignette and blurred corners into a
// temporary, then the aberration from there, or from the source, into the destination. With blur
// 0, intensity 0.5 and the simple mode there is no prepass and pass 3 does both jobs; the same
// values in advanced mode take the prepass and then pass 2. With blur and intensity both 0 only
// the aberration is drawn.
void DrawVignetting(const VignettingPass& pass, RenderTexture* source, RenderTexture* destination)
{
    const int32_t rtW = nabrix::Checked(source)->get_width();
    const int32_t rtH = source->get_height();
    // Without blur, the simple aberration darkens each of its taps as the
    // vignette pass would have: one full-screen pass and texture fewer.
    const bool merged = pass.blur == 0.0f && pass.intensity != 0.0f && !pass.advanced;
    const bool doPrepass = !merged && (pass.blur != 0.0f || pass.intensity != 0.0f);
    const float widthOverHeight = float(rtW) / float(rtH);
    // The blur step is a fraction of the height, and the horizontal one is divided by the aspect
    // ratio to match it in pixels. For 1280x720 and a spread of 1 the half-size buffer is stepped
    // 360 / 512 = 0.70 texels vertically and 640 / 512 / 1.778 = 0.70 horizontally.
    const float oneOverBaseSize = 1.0f / 512.0f;

    nabrix::Ref<RenderTexture> color = nullptr;
    nabrix::Ref<RenderTexture> color2A = nullptr;
    if (doPrepass)
    {
        // The temporaries take the source's format, so the prepass does not reduce the range or
        // precision of its colours.
        color = Fx::Temporary(rtW, rtH, 0, source->get_format());
        if (pass.blur != 0.0f)
        {
            color2A = Fx::Temporary(rtW / 2, rtH / 2, 0, source->get_format());
            Fx::Blit(source, color2A, pass.chromAberration, 0);
            // Each round blurs vertically into color2B, then horizontally into a new color2A. The
            // target is always taken while the texture being read is still held, so the pool
            // cannot hand out that same texture, and each input is released right after its blit.
            // No more than two half-size buffers are held at once.
            for (int32_t i = 0; i < 2; ++i)
            {
                Fx::SetVector(pass.separableBlur, "offsets",
                              Vector4{0, pass.blurSpread * oneOverBaseSize, 0, 0});
                nabrix::Ref<RenderTexture> color2B = Fx::Temporary(rtW / 2, rtH / 2, 0, source->get_format());
                Fx::Blit(color2A, color2B, pass.separableBlur);
                Fx::Release(color2A);
                Fx::SetVector(pass.separableBlur, "offsets",
                              Vector4{pass.blurSpread * oneOverBaseSize / widthOverHeight, 0, 0, 0});
                color2A = Fx::Temporary(rtW / 2, rtH / 2, 0, source->get_format());
                Fx::Blit(color2B, color2A, pass.separableBlur);
                Fx::Release(color2B);
            }
        }
        Fx::SetFloat(pass.vignette, "_Intensity", pass.intensity);
        Fx::SetFloat(pass.vignette, "_Blur", pass.blur);
        // Without blur color2A is still null here, and the blit below then picks the pass that
        // does not use it.
        Fx::SetTexture(pass.vignette, "_VignetteTex", color2A);
        // Without blur the blurred copy mixes in nothing: the pass that
        // leaves it out gives the same pixels for one texture read fewer.
        Fx::Blit(source, color, pass.vignette, pass.blur != 0.0f ? 0 : 1);
    }

    Fx::SetFloat(pass.chromAberration, "_ChromaticAberration", pass.chromaticAberration);
    Fx::SetFloat(pass.chromAberration, "_AxialAberration", pass.axialAberration);
    // The distance goes in with both signs, so the shader has the offsets to either side ready.
    Fx::SetVector(pass.chromAberration, "_BlurDistance",
                  Vector4{-pass.blurDistance, pass.blurDistance, 0, 0});
    // Passed as a reciprocal: 0.25 becomes 4. The lower limit keeps a zero dependency from
    // dividing by zero and a negative one from flipping the sign.
    Fx::SetFloat(pass.chromAberration, "_Luminance",
                 1.0f / VelmoEngine::Mathf::Max(kSmallestNormal, pass.luminanceDependency));
    RenderTexture* input = doPrepass ? color.Get() : source;
    // Aberration taps that fall outside the image repeat its border instead of bringing in the
    // opposite edge. Without a prepass this changes the wrap mode of the source itself.
    input->set_wrapMode(VelmoEngine::TextureWrapMode::Clamp);
    if (merged)
        Fx::SetFloat(pass.chromAberration, "_Intensity", pass.intensity);
    Fx::Blit(input, destination, pass.chromAberration, merged ? 3 : pass.advanced ? 2 : 1);
    // Held until the final blit has read color. Either may be null when its stage was skipped,
    // which Release ignores.
    Fx::Release(color);
    Fx::Release(color2A);
}

void Vignetting::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    RenderVignetting(*this, source, destination);
}

void TiltShiftHdr::Ctor()
{
    PostEffectsBase::Ctor();
    mode = TiltShiftMode::TiltShiftMode;
    quality = TiltShiftQuality::Normal;
    blurArea = 1;
    maxBlurSize = 5;
    downsample = 0;
}

bool TiltShiftHdr::CheckResources()
{
    CallCheckSupport(true);
    tiltShiftMaterial = CallCheckShaderAndCreateMaterial(tiltShiftShader, tiltShiftMaterial);
    return FinishCheck();
}

void TiltShiftHdr::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CallCheckResources() || !Exists(tiltShiftMaterial))
    {
        Fx::Copy(source, destination);
        return;
    }
    // A negative size is sent as 0, while the field keeps what was set.
    Fx::SetFloat(tiltShiftMaterial, "_BlurSize", maxBlurSize < 0.0f ? 0.0f : maxBlurSize);
    Fx::SetFloat(tiltShiftMaterial, "_BlurArea", blurArea);
    source->set_filterMode(VelmoEngine::FilterMode::Bilinear);

    // Without downsampling rt is the destination itself, which may be null for the screen, and the
    // one blit below finishes the effect.
    nabrix::Ref<RenderTexture> rt = destination;
    if (downsample > 0)
    {
        // A shift past the size's bits leaves nothing to blur into.
        const int32_t shift = downsample > 30 ? 30 : downsample;
        // A downsample of 2 turns 1920x1080 into 480x270; each side keeps at least one texel
        // however large the shift.
        rt =
            Fx::Temporary(VelmoEngine::Mathf::Max(source->get_width() >> shift, 1),
                          VelmoEngine::Mathf::Max(source->get_height() >> shift, 1), 0, source->get_format());
        rt->set_filterMode(VelmoEngine::FilterMode::Bilinear);
    }
    // Normal quality is 1, so its passes start at 2: 2 for the tilt shift mode and 3 for the iris
    // mode.
    const int32_t basePassNr = int32_t(quality) * 2;
    Fx::Blit(source, rt, tiltShiftMaterial, basePassNr + (mode == TiltShiftMode::TiltShiftMode ? 0 : 1));
    if (downsample > 0)
    {
        // The small blurred image is mixed with the full-size source, so areas in focus can keep
        // their detail.
        Fx::SetTexture(tiltShiftMaterial, "_Blurred", rt);
        Fx::Blit(source, destination, tiltShiftMaterial, 6);
    }
    // rt still equals the destination when nothing was downsampled, and that texture belongs to
    // the caller, so only a temporary taken here is given back.
    if (rt.Get() != destination)
        Fx::Release(rt);
}

void ScreenOverlay::Ctor()
{
    PostEffectsBase::Ctor();
    blendMode = OverlayBlendMode::Overlay;
    intensity = 1;
}

bool ScreenOverlay::CheckResources()
{
    CallCheckSupport(false);
    overlayMaterial = CallCheckShaderAndCreateMaterial(overlayShader, overlayMaterial);
    return FinishCheck();
}

void ScreenOverlay::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // The check comes before the material test because it creates the material; if either fails,
    // the image passes through unchanged.
    if (!CallCheckResources() || !Exists(overlayMaterial))
    {
        Fx::Copy(source, destination);
        return;
    }
    Fx::SetVector(overlayMaterial, "_UV_Transform", Vector4{1, 0, 0, 1});
    Fx::SetFloat(overlayMaterial, "_Intensity", intensity);
    Fx::SetTexture(overlayMaterial, "_Overlay", texture);
    // The blend mode is the pass number, so the default Overlay draws with pass 3.
    Fx::Blit(source, destination, overlayMaterial, int32_t(blendMode));
}
} // namespace Effects
