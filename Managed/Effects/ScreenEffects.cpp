// Ambient obscurance, post-process antialiasing, the down-sampled blur and
// the fisheye.
#include "Managed/Effects/ScreenEffects.h"

#include "Managed/Effects/EffectAttributes.h"
#include "Managed/Effects/EffectsDraw.h"
#include "Managed/Effects/EffectsText.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/Screen.h"

#include <cmath>

using Effects::AmbientObscurance;
using Effects::AntialiasingAsPostEffect;
using Effects::Blur;
using Effects::Fisheye;

// The numbers are written out by hand and have to agree with the C++ enumerators, because the
// switches below work on those.
NABRIX_DEFINE_ENUM(Effects::AAMode, Effects::kEffectsAssembly, "", "AAMode")
{
    b.Value("FXAA2", 0);
    b.Value("FXAA3Console", 1);
    b.Value("FXAA1PresetA", 2);
    b.Value("FXAA1PresetB", 3);
    b.Value("NFAA", 4);
    b.Value("SSAA", 5);
    b.Value("DLAA", 6);
}

// The slash marks a type nested in Blur on the managed side; the C++ name GaussBlurType differs
// from it.
NABRIX_DEFINE_ENUM(Effects::GaussBlurType, Effects::kEffectsAssembly, "", "Blur/BlurType")
{
    b.Value("StandardGauss", 0);
    b.Value("SgxGauss", 1);
}

namespace
{
// Inspector ranges in hundredths.
template <int Min, int Max> void ScreenEffectRange(System::Object* attribute)
{
    // The limits are whole hundredths as template arguments, so <10, 300> becomes 0.1 to 3. The
    // cast is unchecked, so this function may be attached to nothing but a RangeAttribute.
    static_cast<VelmoEngine::RangeAttribute*>(attribute)->Ctor(float(Min) / 100.0f, float(Max) / 100.0f);
}
} // namespace

NABRIX_DEFINE_CLASS(AmbientObscurance, Effects::PostEffectsBase, Effects::kEffectsAssembly, "",
                    "AmbientObscurance")
{
    using C = AmbientObscurance;
    b.Field<&C::intensity>("intensity").Attribute<VelmoEngine::RangeAttribute>(&ScreenEffectRange<0, 300>);
    b.Field<&C::radius>("radius").Attribute<VelmoEngine::RangeAttribute>(&ScreenEffectRange<10, 300>);
    // An integer field with a float range: <0, 300> allows 0 to 3 iterations.
    b.Field<&C::blurIterations>("blurIterations")
        .Attribute<VelmoEngine::RangeAttribute>(&ScreenEffectRange<0, 300>);
    b.Field<&C::blurFilterDistance>("blurFilterDistance")
        .Attribute<VelmoEngine::RangeAttribute>(&ScreenEffectRange<0, 500>);
    b.Field<&C::downsample>("downsample").Attribute<VelmoEngine::RangeAttribute>(&ScreenEffectRange<0, 100>);
    b.Field<&C::rand>("rand");
    b.Field<&C::aoShader>("aoShader");
    b.Field<&C::aoMaterial>("aoMaterial", nabrix::kFieldAttrPrivate);
    b.Constructor<&C::Ctor>();
    b.Override<&C::CheckResources>("CheckResources");
    b.Method<&C::OnDisable>("OnDisable");
    // Of the four effects here, this is the one whose OnRenderImage carries ImageEffectOpaque.
    b.Method<&C::OnRenderImage>("OnRenderImage").Attribute<VelmoEngine::ImageEffectOpaque>();
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Rendering/Screen Space Ambient Obscurance">);
}

// Seven public shaders, each with a private material. CheckResources fills all seven materials and
// CurrentAAMaterial picks one by mode.
NABRIX_DEFINE_CLASS(AntialiasingAsPostEffect, Effects::PostEffectsBase, Effects::kEffectsAssembly, "",
                    "AntialiasingAsPostEffect")
{
    using C = AntialiasingAsPostEffect;
    b.Field<&C::mode>("mode");
    b.Field<&C::showGeneratedNormals>("showGeneratedNormals");
    b.Field<&C::offsetScale>("offsetScale");
    b.Field<&C::blurRadius>("blurRadius");
    b.Field<&C::edgeThresholdMin>("edgeThresholdMin");
    b.Field<&C::edgeThreshold>("edgeThreshold");
    b.Field<&C::edgeSharpness>("edgeSharpness");
    b.Field<&C::dlaaSharp>("dlaaSharp");
    b.Field<&C::ssaaShader>("ssaaShader");
    b.Field<&C::ssaa>("ssaa", nabrix::kFieldAttrPrivate);
    b.Field<&C::dlaaShader>("dlaaShader");
    b.Field<&C::dlaa>("dlaa", nabrix::kFieldAttrPrivate);
    b.Field<&C::nfaaShader>("nfaaShader");
    b.Field<&C::nfaa>("nfaa", nabrix::kFieldAttrPrivate);
    b.Field<&C::shaderFXAAPreset2>("shaderFXAAPreset2");
    b.Field<&C::materialFXAAPreset2>("materialFXAAPreset2", nabrix::kFieldAttrPrivate);
    b.Field<&C::shaderFXAAPreset3>("shaderFXAAPreset3");
    b.Field<&C::materialFXAAPreset3>("materialFXAAPreset3", nabrix::kFieldAttrPrivate);
    b.Field<&C::shaderFXAAII>("shaderFXAAII");
    b.Field<&C::materialFXAAII>("materialFXAAII", nabrix::kFieldAttrPrivate);
    b.Field<&C::shaderFXAAIII>("shaderFXAAIII");
    b.Field<&C::materialFXAAIII>("materialFXAAIII", nabrix::kFieldAttrPrivate);
    b.Constructor<&C::Ctor>();
    b.Method<&C::CurrentAAMaterial>("CurrentAAMaterial");
    b.Override<&C::CheckResources>("CheckResources");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Other/Antialiasing">);
}

NABRIX_DEFINE_CLASS(Blur, Effects::PostEffectsBase, Effects::kEffectsAssembly, "", "Blur")
{
    using C = Blur;
    b.Field<&C::downsample>("downsample").Attribute<VelmoEngine::RangeAttribute>(&ScreenEffectRange<0, 200>);
    b.Field<&C::blurSize>("blurSize").Attribute<VelmoEngine::RangeAttribute>(&ScreenEffectRange<0, 1000>);
    // The range is 1 to 4, though OnRenderImage also copes with 0 and then outputs just the shrunk
    // image.
    b.Field<&C::blurIterations>("blurIterations")
        .Attribute<VelmoEngine::RangeAttribute>(&ScreenEffectRange<100, 400>);
    b.Field<&C::blurType>("blurType");
    b.Field<&C::blurShader>("blurShader");
    b.Field<&C::blurMaterial>("blurMaterial", nabrix::kFieldAttrPrivate);
    b.Constructor<&C::Ctor>();
    b.Override<&C::CheckResources>("CheckResources");
    b.Method<&C::OnDisable>("OnDisable");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Blur/Blur (Optimized)">);
}

NABRIX_DEFINE_CLASS(Fisheye, Effects::PostEffectsBase, Effects::kEffectsAssembly, "", "Fisheye")
{
    using C = Fisheye;
    b.Field<&C::strengthX>("strengthX");
    b.Field<&C::strengthY>("strengthY");
    b.Field<&C::fishEyeShader>("fishEyeShader");
    b.Field<&C::fisheyeMaterial>("fisheyeMaterial", nabrix::kFieldAttrPrivate);
    b.Constructor<&C::Ctor>();
    b.Override<&C::CheckResources>("CheckResources");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Displacement/Fisheye">);
}

namespace Effects
{
using VelmoEngine::Vector4;

// ---------------------------------------------------------------- obscurance

void AmbientObscurance::Ctor()
{
    PostEffectsBase::Ctor();
    intensity = 0.5f;
    radius = 0.2f;
    blurIterations = 1;
    blurFilterDistance = 1.25f;
    downsample = 0;
}

bool AmbientObscurance::CheckResources()
{
    // Asks for depth, which also switches on the camera's depth texture. The return value can be
    // dropped because a failure is kept in isSupported, and the call comes first because it resets
    // that field.
    CallCheckSupport(true);
    aoMaterial = CallCheckShaderAndCreateMaterial(aoShader, aoMaterial);
    return FinishCheck();
}

// Gives up the material on disabling; the next CheckResources finds none to reuse and builds
// another.
void AmbientObscurance::OnDisable()
{
    DestroyAndForget(aoMaterial);
}

// Computes obscurance into a temporary, brings it back to full size if it was reduced, blurs it
// along both axes and finally combines it with the source. At each point tmpRt holds the latest
// result and is the one temporary still to be released.
void AmbientObscurance::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    auto camera = OwnCamera();
    if (!CallCheckResources() || !Exists(aoMaterial) || !Exists(camera))
    {
        // Without a usable material or camera the picture is passed on unchanged, so the effect
        // drops out instead of leaving the destination unwritten.
        Fx::Copy(source, destination);
        return;
    }
    const VelmoEngine::Matrix4x4 P = camera->get_projectionMatrix();
    const float screenW = float(VelmoEngine::Screen::get_width());
    const float screenH = float(VelmoEngine::Screen::get_height());
    // Scale (first two values) and offset (last two) of a linear map from pixel position to view
    // direction. With a width of 1000, m00 of 1 and m20 of 0 the horizontal pair is -0.002 and 1:
    // pixel 0 gives 1, pixel 500 gives 0 and pixel 1000 gives -1. The size is the screen's, not
    // the source's.
    Fx::SetVector(aoMaterial, "_ProjInfo",
                  Vector4{-2.0f / (screenW * P.m00), -2.0f / (screenH * P.m11), (1.0f - P.m20) / P.m00,
                          (1.0f + P.m21) / P.m11});
    Fx::SetMatrix(aoMaterial, "_ProjectionInv", VelmoEngine::Matrix4x4::Inverse(P));
    Fx::SetTexture(aoMaterial, "_Rand", rand);
    Fx::SetFloat(aoMaterial, "_Radius", radius);
    // Squared once here so the shader needn't do it per pixel.
    Fx::SetFloat(aoMaterial, "_Radius2", radius * radius);
    Fx::SetFloat(aoMaterial, "_Intensity", intensity);
    Fx::SetFloat(aoMaterial, "_BlurFilterDistance", blurFilterDistance);

    const int32_t rtW = nabrix::Checked(source)->get_width();
    const int32_t rtH = source->get_height();
    // A shift past the size's bits leaves nothing to draw into.
    const int32_t shift = downsample < 0 ? 0 : downsample > 30 ? 30 : downsample;
    // A 1920 by 1080 source with downsample 1 is worked out at 960 by 540. The clamp keeps the
    // shift count within what C++ defines for a 32-bit integer.
    nabrix::Ref<RenderTexture> tmpRt = Fx::Temporary(rtW >> shift, rtH >> shift);
    Fx::Blit(source, tmpRt, aoMaterial, 0);
    // Pass 4 takes the reduced result back to full size, because the blur below and its
    // temporaries work at the source's size. A negative downsample was treated as 0 above and
    // skips this too.
    if (downsample > 0)
    {
        nabrix::Ref<RenderTexture> tmpRt2 = Fx::Temporary(rtW, rtH);
        Fx::Blit(tmpRt, tmpRt2, aoMaterial, 4);
        Fx::Release(tmpRt);
        tmpRt = tmpRt2;
    }
    // One iteration is two blits of the same pass, first along x, then along y, so 3 iterations
    // cost 6 blits. _Axis has to be set before each blit. With 0 iterations the unblurred result
    // goes straight to the combining pass.
    for (int32_t i = 0; i < blurIterations; ++i)
    {
        Fx::SetVector(aoMaterial, "_Axis", Vector4{1, 0, 0, 0});
        nabrix::Ref<RenderTexture> tmpRt2 = Fx::Temporary(rtW, rtH);
        Fx::Blit(tmpRt, tmpRt2, aoMaterial, 1);
        // Released once the blit has read it, which keeps at most two temporaries in use at a
        // time.
        Fx::Release(tmpRt);
        Fx::SetVector(aoMaterial, "_Axis", Vector4{0, 1, 0, 0});
        tmpRt = Fx::Temporary(rtW, rtH);
        Fx::Blit(tmpRt2, tmpRt, aoMaterial, 1);
        Fx::Release(tmpRt2);
    }
    // The source is the blit's own input, so the obscurance goes in under a separate property. It
    // may be released only after the blit that samples it.
    Fx::SetTexture(aoMaterial, "_AOTex", tmpRt);
    Fx::Blit(source, destination, aoMaterial, 2);
    Fx::Release(tmpRt);
}

// ---------------------------------------------------------------- antialiasing

void AntialiasingAsPostEffect::Ctor()
{
    PostEffectsBase::Ctor();
    mode = AAMode::FXAA3Console;
    showGeneratedNormals = false;
    offsetScale = 0.2f;
    blurRadius = 18;
    edgeThresholdMin = 0.05f;
    edgeThreshold = 0.2f;
    edgeSharpness = 4;
    dlaaSharp = false;
}

// Chooses the material for the current mode; preset A maps to the Preset2 field and preset B to
// Preset3. It returns null for a mode outside the enumeration, and the chosen material can be null
// as well; OnRenderImage handles both with one Exists test.
Material* AntialiasingAsPostEffect::CurrentAAMaterial()
{
    switch (mode)
    {
    case AAMode::FXAA2:
        return materialFXAAII;
    case AAMode::FXAA3Console:
        return materialFXAAIII;
    case AAMode::FXAA1PresetA:
        return materialFXAAPreset2;
    case AAMode::FXAA1PresetB:
        return materialFXAAPreset3;
    case AAMode::NFAA:
        return nfaa;
    case AAMode::SSAA:
        return ssaa;
    case AAMode::DLAA:
        return dlaa;
    }
    return nullptr;
}

bool AntialiasingAsPostEffect::CheckResources()
{
    CallCheckSupport(false);
    // Uses CreateMaterial and not the stricter variant, so a missing shader for one mode logs a
    // message and leaves its material null without disabling the others.
    auto create = [this](Shader* s, Material* m)
    { return nabrix::CallVirtual<&PostEffectsBase::CreateMaterial>(this, s, m); };
    // All seven are prepared whatever the mode, so the mode can change between frames without
    // further setup. Materials that still match their shader are returned as they are.
    materialFXAAPreset2 = create(shaderFXAAPreset2, materialFXAAPreset2);
    materialFXAAPreset3 = create(shaderFXAAPreset3, materialFXAAPreset3);
    materialFXAAII = create(shaderFXAAII, materialFXAAII);
    materialFXAAIII = create(shaderFXAAIII, materialFXAAIII);
    nfaa = create(nfaaShader, nfaa);
    ssaa = create(ssaaShader, ssaa);
    dlaa = create(dlaaShader, dlaa);
    // A missing supersampling shader counts as an unsupported one.
    if (!Exists(ssaaShader) || !ssaaShader->get_isSupported())
    {
        nabrix::CallVirtual<&PostEffectsBase::NotSupported>(this);
        CallReportAutoDisable();
        return false;
    }
    return isSupported;
}

void AntialiasingAsPostEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CallCheckResources() || !Exists(CurrentAAMaterial()))
    {
        Fx::Copy(source, destination);
        return;
    }
    // A null check up front, since the cases below use source directly.
    nabrix::Checked(source);
    switch (mode)
    {
    case AAMode::FXAA3Console:
        Fx::SetFloat(materialFXAAIII, "_EdgeThresholdMin", edgeThresholdMin);
        Fx::SetFloat(materialFXAAIII, "_EdgeThreshold", edgeThreshold);
        Fx::SetFloat(materialFXAAIII, "_EdgeSharpness", edgeSharpness);
        Fx::Blit(source, destination, materialFXAAIII);
        return;
    case AAMode::FXAA1PresetB:
        Fx::Blit(source, destination, materialFXAAPreset3);
        return;
    case AAMode::FXAA1PresetA:
        // Raised for this one blit. Afterwards the source is left at 0, whatever it had before.
        Fx::SetAniso(source, 4);
        Fx::Blit(source, destination, materialFXAAPreset2);
        Fx::SetAniso(source, 0);
        return;
    case AAMode::FXAA2:
        Fx::Blit(source, destination, materialFXAAII);
        return;
    case AAMode::SSAA:
        Fx::Blit(source, destination, ssaa);
        return;
    case AAMode::DLAA:
    {
        Fx::SetAniso(source, 0);
        // DLAA takes two steps, so the result of pass 0 needs a buffer of the source's size. The
        // second blit reads it with pass 1, or pass 2 when dlaaSharp is set.
        nabrix::Ref<RenderTexture> interim = Fx::Temporary(source->get_width(), source->get_height());
        Fx::Blit(source, interim, dlaa, 0);
        Fx::Blit(interim, destination, dlaa, dlaaSharp ? 2 : 1);
        Fx::Release(interim);
        return;
    }
    case AAMode::NFAA:
        Fx::SetAniso(source, 0);
        Fx::SetFloat(nfaa, "_OffsetScale", offsetScale);
        Fx::SetFloat(nfaa, "_BlurRadius", blurRadius);
        // Pass 1 shows the generated normals in place of the antialiased picture, which is pass 0.
        Fx::Blit(source, destination, nfaa, showGeneratedNormals ? 1 : 0);
        return;
    }
    // Reached by a mode without a case. The test at the top already turns such modes away through
    // the null material, so this keeps the destination written should the two switches drift
    // apart.
    Fx::Copy(source, destination);
}

// ---------------------------------------------------------------- blur

void Blur::Ctor()
{
    PostEffectsBase::Ctor();
    downsample = 1;
    blurSize = 3;
    blurIterations = 2;
    blurType = GaussBlurType::StandardGauss;
}

bool Blur::CheckResources()
{
    CallCheckSupport(false);
    blurMaterial = CallCheckShaderAndCreateMaterial(blurShader, blurMaterial);
    return FinishCheck();
}

// The field keeps its reference, so enabling again relies on Exists being false for a destroyed
// material; CheckShaderAndCreateMaterial then builds a new one.
void Blur::OnDisable()
{
    if (Exists(blurMaterial))
        VelmoEngine::Object::DestroyImmediate(blurMaterial);
}

// Shrinks the source once, then runs pairs of blur passes between two small temporaries, and
// stretches the last result onto the destination.
void Blur::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CallCheckResources() || !Exists(blurMaterial))
    {
        Fx::Copy(source, destination);
        return;
    }
    const int32_t shift = downsample < 0 ? 0 : downsample > 30 ? 30 : downsample;
    // Scales the blur offset to the smaller buffer so its reach on screen stays about the same:
    // with downsample 1 the factor is 0.5, and a blurSize of 3 becomes 1.5. The clamp to 30 keeps
    // 1 << shift within int32_t.
    const float widthMod = 1.0f / (1.0f * float(1 << shift));
    Fx::SetVector(blurMaterial, "_Parameter", Vector4{blurSize * widthMod, -blurSize * widthMod, 0, 0});
    nabrix::Checked(source)->set_filterMode(VelmoEngine::FilterMode::Bilinear);
    const int32_t rtW = source->get_width() >> shift;
    const int32_t rtH = source->get_height() >> shift;

    // Temporaries take the source's format, so the blur doesn't narrow its range or precision.
    nabrix::Ref<RenderTexture> rt = Fx::Temporary(rtW, rtH, 0, source->get_format());
    rt->set_filterMode(VelmoEngine::FilterMode::Bilinear);
    // As the fast bloom's: the area each working texel covers, so every
    // source texel counts the same for any size up to a fifth (beyond, each
    // working texel averages the five by five texels around its centre).
    Fx::SetVector(blurMaterial, "_Shrink", Fx::ShrinkOf(source, rtW, rtH));
    Fx::Blit(source, rt, blurMaterial, 0);
    // Pass 0, the shrinking step, is common to both types. StandardGauss then uses passes 1 and 2,
    // any other type passes 3 and 4.
    const int32_t passOffs = blurType == GaussBlurType::StandardGauss ? 0 : 2;
    for (int32_t i = 0; i < blurIterations; ++i)
    {
        // Each iteration widens the offset by 1. With blurSize 3 and downsample 1, two iterations
        // use 1.5 and then 2.5.
        const float iterationOffs = float(i) * 1.0f;
        Fx::SetVector(
            blurMaterial, "_Parameter",
            Vector4{blurSize * widthMod + iterationOffs, -blurSize * widthMod - iterationOffs, 0, 0});
        nabrix::Ref<RenderTexture> rt2 = Fx::Temporary(rtW, rtH, 0, source->get_format());
        rt2->set_filterMode(VelmoEngine::FilterMode::Bilinear);
        Fx::Blit(rt, rt2, blurMaterial, 1 + passOffs);
        // The input goes back as soon as its blit is done and rt moves on to the output. At the
        // end of each iteration rt is again the single temporary held.
        Fx::Release(rt);
        rt = rt2;
        rt2 = Fx::Temporary(rtW, rtH, 0, source->get_format());
        rt2->set_filterMode(VelmoEngine::FilterMode::Bilinear);
        Fx::Blit(rt, rt2, blurMaterial, 2 + passOffs);
        Fx::Release(rt);
        rt = rt2;
    }
    // rt is usually smaller than the destination, so this copy also does the enlarging, helped by
    // the bilinear filter set on rt.
    Fx::Copy(rt, destination);
    Fx::Release(rt);
}

// ---------------------------------------------------------------- fisheye

void Fisheye::Ctor()
{
    PostEffectsBase::Ctor();
    strengthX = 0.05f;
    strengthY = 0.05f;
}

bool Fisheye::CheckResources()
{
    // No depth is needed here, so the camera's depth mode is left as it is.
    CallCheckSupport(false);
    fisheyeMaterial = CallCheckShaderAndCreateMaterial(fishEyeShader, fisheyeMaterial);
    return FinishCheck();
}

void Fisheye::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CallCheckResources() || !Exists(fisheyeMaterial))
    {
        Fx::Copy(source, destination);
        return;
    }
    const float oneOverBaseSize = 80.0f / 512.0f;
    // Both sides are cast to float; integer division would turn 1920 / 1080 into 1 and lose the
    // aspect ratio.
    const float ar = float(nabrix::Checked(source)->get_width()) / float(source->get_height());
    // Horizontal strength is scaled by the aspect ratio, vertical isn't. For strengths of 0.05 at
    // 1920 by 1080, x is about 0.0139 and y about 0.0078. The pair is repeated in the last two
    // components, and the property name has no leading underscore.
    Fx::SetVector(fisheyeMaterial, "intensity",
                  Vector4{strengthX * ar * oneOverBaseSize, strengthY * oneOverBaseSize,
                          strengthX * ar * oneOverBaseSize, strengthY * oneOverBaseSize});
    Fx::Blit(source, destination, fisheyeMaterial);
}
} // namespace Effects
