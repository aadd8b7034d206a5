// The image effects that render through chains of temporaries: glow, blur,
// contrast stretch with eye adaptation, and screen-space ambient occlusion.
// An unset shader field switches the effect off as an unsupported shader
// does; the image then passes unchanged.
#include "Managed/Effects/EffectAttributes.h"
#include "Managed/Effects/EffectsDraw.h"
#include "Managed/Effects/EffectsText.h"
#include "Managed/Effects/ImageEffects.h"
#include "Managed/Effects/PostEffectsBase.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/SystemInfo.h"
#include "Managed/VelmoEngine/Time.h"

#include <cmath>

using Effects::BlurEffect;
using Effects::ContrastStretchEffect;
using Effects::GlowEffect;
using Effects::Material;
using Effects::SSAOEffect;

Material* BlurEffect::m_Material = nullptr;

// The numbers are restated by hand and have to match the enumerators in the header.
NABRIX_DEFINE_ENUM(Effects::SSAOSamples, Effects::kEffectsAssembly, "", "SSAOSamples")
{
    b.Value("Low", 0);
    b.Value("Medium", 1);
    b.Value("High", 2);
}

// Members are registered one by one under string names, so a field or method added to the struct
// stays unregistered until it gets a line here. The material caches are marked private, the
// shaders and tuning values are not.
NABRIX_DEFINE_CLASS(GlowEffect, VelmoEngine::ScriptBehaviour, Effects::kEffectsAssembly, "", "GlowEffect")
{
    using C = GlowEffect;
    b.Field<&C::glowIntensity>("glowIntensity");
    b.Field<&C::blurIterations>("blurIterations");
    b.Field<&C::blurSpread>("blurSpread");
    b.Field<&C::glowTint>("glowTint");
    b.Field<&C::compositeShader>("compositeShader");
    b.Field<&C::m_CompositeMaterial>("m_CompositeMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::blurShader>("blurShader");
    b.Field<&C::m_BlurMaterial>("m_BlurMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::downsampleShader>("downsampleShader");
    b.Field<&C::m_DownsampleMaterial>("m_DownsampleMaterial", nabrix::kFieldAttrPrivate);
    b.Constructor<&C::Ctor>();
    b.Method<&C::get_compositeMaterial>("get_compositeMaterial");
    b.Method<&C::get_blurMaterial>("get_blurMaterial");
    b.Method<&C::get_downsampleMaterial>("get_downsampleMaterial");
    b.Method<&C::OnDisable>("OnDisable");
    b.Method<&C::Start>("Start");
    b.Method<&C::FourTapCone>("FourTapCone");
    b.Method<&C::DownSample4x>("DownSample4x");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    b.Method<&C::BlitGlow>("BlitGlow");
    b.Method<&C::Main>("Main");
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Bloom and Glow/Glow (Deprecated)">);
}

NABRIX_DEFINE_CLASS(BlurEffect, VelmoEngine::ScriptBehaviour, Effects::kEffectsAssembly, "", "BlurEffect")
{
    using C = BlurEffect;
    b.Field<&C::iterations>("iterations");
    b.Field<&C::blurSpread>("blurSpread");
    b.Field<&C::blurShader>("blurShader");
    // Registered by address as a static field, because the material belongs to the class and not
    // to an instance.
    b.StaticField("m_Material", &C::m_Material, nabrix::kFieldAttrPrivate);
    b.Constructor<&C::Ctor>();
    b.Method<&C::get_material>("get_material");
    b.Method<&C::OnDisable>("OnDisable");
    b.Method<&C::Start>("Start");
    b.Method<&C::FourTapCone>("FourTapCone");
    b.Method<&C::DownSample4x>("DownSample4x");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    b.Method<&C::Main>("Main");
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::AddComponentMenu>(&Effects::Attributes::Menu<"Image Effects/Blur/Blur">);
}

NABRIX_DEFINE_CLASS(ContrastStretchEffect, VelmoEngine::ScriptBehaviour, Effects::kEffectsAssembly, "",
                    "ContrastStretchEffect")
{
    using C = ContrastStretchEffect;
    b.Field<&C::adaptationSpeed>("adaptationSpeed");
    b.Field<&C::limitMinimum>("limitMinimum");
    b.Field<&C::limitMaximum>("limitMaximum");
    b.Field<&C::adaptRenderTex>("adaptRenderTex", nabrix::kFieldAttrPrivate);
    b.Field<&C::curAdaptIndex>("curAdaptIndex", nabrix::kFieldAttrPrivate);
    b.Field<&C::shaderLum>("shaderLum");
    b.Field<&C::m_materialLum>("m_materialLum", nabrix::kFieldAttrPrivate);
    b.Field<&C::shaderReduce>("shaderReduce");
    b.Field<&C::m_materialReduce>("m_materialReduce", nabrix::kFieldAttrPrivate);
    b.Field<&C::shaderAdapt>("shaderAdapt");
    b.Field<&C::m_materialAdapt>("m_materialAdapt", nabrix::kFieldAttrPrivate);
    b.Field<&C::shaderApply>("shaderApply");
    b.Field<&C::m_materialApply>("m_materialApply", nabrix::kFieldAttrPrivate);
    b.Constructor<&C::Ctor>();
    b.Method<&C::get_materialLum>("get_materialLum");
    b.Method<&C::get_materialReduce>("get_materialReduce");
    b.Method<&C::get_materialAdapt>("get_materialAdapt");
    b.Method<&C::get_materialApply>("get_materialApply");
    b.Method<&C::Start>("Start");
    b.Method<&C::OnEnable>("OnEnable");
    b.Method<&C::OnDisable>("OnDisable");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    b.Method<&C::CalculateAdaptation>("CalculateAdaptation");
    b.Method<&C::Main>("Main");
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Color Adjustments/Contrast Stretch">);
}

NABRIX_DEFINE_CLASS(SSAOEffect, VelmoEngine::ScriptBehaviour, Effects::kEffectsAssembly, "", "SSAOEffect")
{
    using C = SSAOEffect;
    b.Field<&C::m_Radius>("m_Radius");
    b.Field<&C::m_SampleCount>("m_SampleCount");
    b.Field<&C::m_OcclusionIntensity>("m_OcclusionIntensity");
    b.Field<&C::m_Blur>("m_Blur");
    b.Field<&C::m_Downsampling>("m_Downsampling");
    b.Field<&C::m_OcclusionAttenuation>("m_OcclusionAttenuation");
    b.Field<&C::m_MinZ>("m_MinZ");
    b.Field<&C::m_SSAOShader>("m_SSAOShader");
    b.Field<&C::m_SSAOMaterial>("m_SSAOMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::m_RandomTexture>("m_RandomTexture");
    b.Field<&C::m_Supported>("m_Supported", nabrix::kFieldAttrPrivate);
    b.Constructor<&C::Ctor>();
    b.Method<&C::CreateMaterial>("CreateMaterial");
    b.Method<&C::DestroyMaterial>("DestroyMaterial");
    b.Method<&C::OnDisable>("OnDisable");
    b.Method<&C::Start>("Start");
    b.Method<&C::OnEnable>("OnEnable");
    b.Method<&C::CreateMaterials>("CreateMaterials");
    b.Method<&C::OnRenderImage>("OnRenderImage").Attribute<VelmoEngine::ImageEffectOpaque>();
    b.Method<&C::Main>("Main");
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Rendering/Screen Space Ambient Occlusion">);
}

namespace Effects
{
using VelmoEngine::Debug;
using VelmoEngine::Mathf;
using VelmoEngine::SystemInfo;
using VelmoEngine::Vector4;

namespace
{
// The material of a shader field, made on first use; null while the field
// is unset.
nabrix::Ref<Material> LazyMaterial(nabrix::Ref<Material>& material, Shader* shader,
                                   VelmoEngine::HideFlags flags = VelmoEngine::HideFlags::HideAndDontSave)
{
    // The material comes in by reference, so a new one lands in the caller's own field and later
    // calls reuse it. Testing with Exists instead of comparing with null also replaces a material
    // that was destroyed while the field still refers to it.
    if (!Exists(material) && Exists(shader))
    {
        material = nabrix::New<Material>(shader);
        material->set_hideFlags(flags);
    }
    return Exists(material) ? material : nabrix::Ref<Material>(nullptr);
}

// Leaves the reference itself set. LazyMaterial copes with that through its Exists test and builds
// a new material when the effect is used again.
void DestroyIfAlive(nabrix::Ref<Material>& material)
{
    if (Exists(material))
        VelmoEngine::Object::DestroyImmediate(material);
}

bool Supported(Shader* shader)
{
    // A missing shader counts as unsupported; the short circuit keeps get_isSupported from being
    // called on it.
    return Exists(shader) && shader->get_isSupported();
}

// The image unchanged, and the effect off from the next frame on.
void SwitchOffAndCopy(VelmoEngine::Behaviour* effect, RenderTexture* source, RenderTexture* destination)
{
    effect->set_enabled(false);
    Fx::Copy(source, destination);
}
} // namespace

// The defaults lie inside the ranges OnRenderImage clamps to, so an untouched component keeps them
// as they are.
void GlowEffect::Ctor()
{
    glowIntensity = 1.5f;
    blurIterations = 3;
    blurSpread = 0.7f;
    glowTint = VelmoEngine::Color{1, 1, 1, 0};
}

nabrix::Ref<Material> GlowEffect::get_compositeMaterial()
{
    return LazyMaterial(m_CompositeMaterial, compositeShader);
}

nabrix::Ref<Material> GlowEffect::get_blurMaterial()
{
    return LazyMaterial(m_BlurMaterial, blurShader);
}

nabrix::Ref<Material> GlowEffect::get_downsampleMaterial()
{
    return LazyMaterial(m_DownsampleMaterial, downsampleShader);
}

// Materials do not outlive the enabled state; the accessors make them again on the next use.
void GlowEffect::OnDisable()
{
    DestroyIfAlive(m_CompositeMaterial);
    DestroyIfAlive(m_BlurMaterial);
    DestroyIfAlive(m_DownsampleMaterial);
}

void GlowEffect::Start()
{
    if (!SystemInfo::get_supportsImageEffects())
    {
        set_enabled(false);
        return;
    }
    // The downsample shader is the one whose absence is logged. A missing blur or composite shader
    // disables the effect silently, through Supported.
    if (!Exists(downsampleShader))
    {
        Debug::Log(nabrix::StringNewUtf8("No downsample shader assigned! Disabling glow."));
        set_enabled(false);
    }
    else
    {
        if (!Supported(blurShader))
            set_enabled(false);
        if (!Supported(compositeShader))
            set_enabled(false);
        if (!Supported(downsampleShader))
            set_enabled(false);
    }
}

void GlowEffect::FourTapCone(RenderTexture* source, RenderTexture* dest, int32_t iteration)
{
    // The four taps sit on the diagonals and move outwards with each iteration, so the blur widens
    // without more taps per pass. With the default spread of 0.7, iterations 0, 1 and 2 use
    // offsets 0.5, 1.2 and 1.9.
    const float off = 0.5f + float(iteration) * blurSpread;
    Fx::BlitMultiTap(source, dest, get_blurMaterial(), Vector2{off, off}, Vector2{-off, off},
                     Vector2{off, -off}, Vector2{-off, -off});
}

// The size reduction comes from the destination, which the caller allocates at a quarter of the
// width and height; the blit itself just applies the tint.
void GlowEffect::DownSample4x(RenderTexture* source, RenderTexture* dest)
{
    auto material = get_downsampleMaterial();
    Fx::SetMainColor(material, VelmoEngine::Color{glowTint.r, glowTint.g, glowTint.b, glowTint.a / 4.0f});
    Fx::Blit(source, dest, material);
}

void GlowEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // The accessors create the materials on the way. This test comes before the first temporary is
    // taken, so the early return has nothing to release.
    if (!Exists(get_blurMaterial()) || !Exists(get_compositeMaterial()) || !Exists(get_downsampleMaterial()))
    {
        SwitchOffAndCopy(this, source, destination);
        return;
    }
    // The clamped values are written back to the fields, so an out-of-range setting stays
    // corrected after this frame.
    glowIntensity = Mathf::Clamp(glowIntensity, 0.0f, 10.0f);
    blurIterations = Mathf::Clamp(blurIterations, 0, 30);
    blurSpread = Mathf::Clamp(blurSpread, 0.5f, 1.0f);
    const int32_t rtW = source->get_width() / 4;
    const int32_t rtH = source->get_height() / 4;
    nabrix::Ref<RenderTexture> buffer = Fx::Temporary(rtW, rtH, 0);
    DownSample4x(source, buffer);
    // Turns intensity above 1 into extra alpha for the blur passes: 1 gives a boost of 0 and alpha
    // 0.25, 2.5 gives 0.375 and 0.625, and 5 or more gives 1 and 1.25.
    const float extraBlurBoost = Mathf::Clamp01((glowIntensity - 1.0f) / 4.0f);
    Fx::SetMainColor(get_blurMaterial(), VelmoEngine::Color{1, 1, 1, 0.25f + extraBlurBoost});
    // Buffer names the one temporary held between iterations. The old one is released after
    // FourTapCone has read it, then the new one takes its place, so a single release after the
    // loop is enough, even with zero iterations.
    for (int32_t i = 0; i < blurIterations; ++i)
    {
        nabrix::Ref<RenderTexture> buffer2 = Fx::Temporary(rtW, rtH, 0);
        FourTapCone(buffer, buffer2, i);
        Fx::Release(buffer);
        buffer = buffer2;
    }
    // The plain image has to go in first and the glow over it; in the opposite order the copy
    // would replace the glow.
    Fx::Copy(source, destination);
    BlitGlow(buffer, destination);
    Fx::Release(buffer);
}

void GlowEffect::BlitGlow(RenderTexture* source, RenderTexture* dest)
{
    auto material = get_compositeMaterial();
    // Alpha stops at 1, so an intensity of 0.6 gives 0.6 while 1.5 gives 1, with the remainder
    // already spent as blur boost in OnRenderImage.
    Fx::SetMainColor(material, VelmoEngine::Color{1, 1, 1, Mathf::Clamp01(glowIntensity)});
    Fx::Blit(source, dest, material);
}

void BlurEffect::Ctor()
{
    iterations = 3;
    blurSpread = 0.6f;
}

// LazyMaterial needs a Ref it can assign to, while the static is a plain pointer, so the value
// goes through a local and is stored back. The shared material keeps the shader of the instance
// that created it; blurShader of later instances is used only once that material is gone.
nabrix::Ref<Material> BlurEffect::get_material()
{
    nabrix::Ref<Material> material = m_Material;
    material = LazyMaterial(material, blurShader, VelmoEngine::HideFlags::DontSave);
    m_Material = material;
    return material;
}

// Destroys the material for the whole class. Another BlurEffect still enabled gets a new one, made
// from its own blurShader, at its next get_material call.
void BlurEffect::OnDisable()
{
    if (Exists(m_Material))
        VelmoEngine::Object::DestroyImmediate(m_Material);
}

void BlurEffect::Start()
{
    if (!SystemInfo::get_supportsImageEffects())
    {
        set_enabled(false);
        return;
    }
    // The order matters: with blurShader set, get_material has something to build from, so its
    // result can be dereferenced. The support test is made on the shared material's shader, not on
    // the field.
    if (!Exists(blurShader) || !get_material()->get_shader()->get_isSupported())
        set_enabled(false);
}

void BlurEffect::FourTapCone(RenderTexture* source, RenderTexture* dest, int32_t iteration)
{
    const float off = 0.5f + float(iteration) * blurSpread;
    Fx::BlitMultiTap(source, dest, get_material(), Vector2{-off, -off}, Vector2{-off, off}, Vector2{off, off},
                     Vector2{off, -off});
}

// Uses the same material as the cone passes with a fixed offset of 1, where GlowEffect has a
// separate downsample shader.
void BlurEffect::DownSample4x(RenderTexture* source, RenderTexture* dest)
{
    const float off = 1.0f;
    Fx::BlitMultiTap(source, dest, get_material(), Vector2{-off, -off}, Vector2{-off, off}, Vector2{off, off},
                     Vector2{off, -off});
}

void BlurEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!Exists(get_material()))
    {
        SwitchOffAndCopy(this, source, destination);
        return;
    }
    const int32_t rtW = source->get_width() / 4;
    const int32_t rtH = source->get_height() / 4;
    nabrix::Ref<RenderTexture> buffer = Fx::Temporary(rtW, rtH, 0);
    DownSample4x(source, buffer);
    for (int32_t i = 0; i < iterations; ++i)
    {
        nabrix::Ref<RenderTexture> buffer2 = Fx::Temporary(rtW, rtH, 0);
        FourTapCone(buffer, buffer2, i);
        Fx::Release(buffer);
        buffer = buffer2;
    }
    // The source contributes through DownSample4x alone; the quarter-size buffer is stretched over
    // the destination, so no sharp image remains underneath.
    Fx::Copy(buffer, destination);
    Fx::Release(buffer);
}

void ContrastStretchEffect::Ctor()
{
    adaptationSpeed = 0.02f;
    limitMinimum = 0.2f;
    limitMaximum = 0.6f;
    // The array is made once here and kept. OnEnable fills its two slots and OnDisable empties
    // them, so both rely on it being present.
    adaptRenderTex = nabrix::ArrayOf<RenderTexture*>::New(2);
    curAdaptIndex = 0;
}

nabrix::Ref<Material> ContrastStretchEffect::get_materialLum()
{
    return LazyMaterial(m_materialLum, shaderLum);
}

nabrix::Ref<Material> ContrastStretchEffect::get_materialReduce()
{
    return LazyMaterial(m_materialReduce, shaderReduce);
}

nabrix::Ref<Material> ContrastStretchEffect::get_materialAdapt()
{
    return LazyMaterial(m_materialAdapt, shaderAdapt);
}

nabrix::Ref<Material> ContrastStretchEffect::get_materialApply()
{
    return LazyMaterial(m_materialApply, shaderApply);
}

void ContrastStretchEffect::Start()
{
    if (!SystemInfo::get_supportsImageEffects())
    {
        set_enabled(false);
        return;
    }
    if (!Supported(shaderAdapt) || !Supported(shaderApply) || !Supported(shaderLum) ||
        !Supported(shaderReduce))
        set_enabled(false);
}

// Fills just the slots that lack a texture, so OnRenderImage can call it again without losing an
// adaptation already in progress.
void ContrastStretchEffect::OnEnable()
{
    for (int32_t i = 0; i < 2; ++i)
    {
        if (!Exists((*adaptRenderTex)[i]))
        {
            // One pixel matches the end of the reduction chain. These are created textures and not
            // temporaries because their content has to survive until the next frame.
            RenderTexture* texture = nabrix::New<RenderTexture>(1, 1, 0);
            texture->set_hideFlags(VelmoEngine::HideFlags::HideAndDontSave);
            (*adaptRenderTex)[i] = texture;
        }
    }
}

void ContrastStretchEffect::OnDisable()
{
    for (int32_t i = 0; i < 2; ++i)
    {
        if (Exists((*adaptRenderTex)[i]))
            VelmoEngine::Object::DestroyImmediate((*adaptRenderTex)[i]);
        (*adaptRenderTex)[i] = nullptr;
    }
    DestroyIfAlive(m_materialLum);
    DestroyIfAlive(m_materialReduce);
    DestroyIfAlive(m_materialAdapt);
    DestroyIfAlive(m_materialApply);
}

void ContrastStretchEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!Exists(get_materialLum()) || !Exists(get_materialReduce()) || !Exists(get_materialAdapt()) ||
        !Exists(get_materialApply()))
    {
        SwitchOffAndCopy(this, source, destination);
        return;
    }
    // Both are needed, as CalculateAdaptation reads one and writes the other.
    if (!Exists((*adaptRenderTex)[0]) || !Exists((*adaptRenderTex)[1]))
        OnEnable();
    nabrix::Ref<RenderTexture> rtTempSrc = Fx::Temporary(source->get_width(), source->get_height());
    Fx::Blit(source, rtTempSrc, get_materialLum());
    // Halves the picture until one pixel is left. Max keeps the shorter side at 1 once it gets
    // there: 8x2 goes to 4x1, 2x1 and 1x1, where plain halving would ask for a height of 0. A
    // source that is already 1x1 skips the loop.
    while (rtTempSrc->get_width() > 1 || rtTempSrc->get_height() > 1)
    {
        const int32_t destSizeX = Mathf::Max(rtTempSrc->get_width() / 2, 1);
        const int32_t destSizeY = Mathf::Max(rtTempSrc->get_height() / 2, 1);
        nabrix::Ref<RenderTexture> rtTempDst = Fx::Temporary(destSizeX, destSizeY);
        Fx::Blit(rtTempSrc, rtTempDst, get_materialReduce());
        Fx::Release(rtTempSrc);
        rtTempSrc = rtTempDst;
    }
    // Has to run before the texture is bound below: it flips curAdaptIndex and fills that slot, so
    // binding earlier would apply the previous frame's result.
    CalculateAdaptation(rtTempSrc);
    Fx::SetTexture(get_materialApply(), "_AdaptTex", (*adaptRenderTex)[curAdaptIndex]);
    Fx::Blit(source, destination, get_materialApply());
    Fx::Release(rtTempSrc);
}

void ContrastStretchEffect::CalculateAdaptation(Texture* curTexture)
{
    const int32_t prevAdaptIndex = curAdaptIndex;
    // Alternates 0, 1, 0, so the slot written last frame becomes the input of this one.
    curAdaptIndex = (curAdaptIndex + 1) % 2;
    // Makes the adaptation rate independent of the frame rate. At speed 0.02 a frame of 1/30 s
    // gives an exponent of 1 and a step of 0.02; a frame of 1/15 s gives an exponent of 2 and 1 -
    // 0.98 * 0.98 = 0.0396, the same as two shorter frames together.
    float adaptLerp = 1.0f - std::pow(1.0f - adaptationSpeed, 30.0f * VelmoEngine::Time::get_deltaTime());
    // The floor keeps adaptation moving when the step gets tiny. At 1/120 s and speed 0.02 the
    // formula gives about 0.005, which is raised to 0.01, so at such rates adaptation runs faster
    // than the formula alone would have it.
    adaptLerp = Mathf::Clamp(adaptLerp, 0.01f, 1.0f);
    auto adapt = get_materialAdapt();
    Fx::SetTexture(adapt, "_CurTex", curTexture);
    Fx::SetVector(adapt, "_AdaptParams", Vector4{adaptLerp, limitMinimum, limitMaximum, 0.0f});
    // The target is set first because Clear works on the current render target.
    VelmoEngine::Graphics::SetRenderTarget((*adaptRenderTex)[curAdaptIndex]);
    VelmoEngine::GL::Clear(false, true, VelmoEngine::Color::get_black());
    // Blends from the previous result towards _CurTex. Two textures are needed because the pass
    // reads one while writing the other.
    Fx::Blit((*adaptRenderTex)[prevAdaptIndex], (*adaptRenderTex)[curAdaptIndex], adapt);
}

void SSAOEffect::Ctor()
{
    m_Radius = 0.4f;
    m_SampleCount = SSAOSamples::Medium;
    m_OcclusionIntensity = 1.5f;
    m_Blur = 2;
    m_Downsampling = 2;
    m_OcclusionAttenuation = 1.0f;
    m_MinZ = 0.01f;
    m_Supported = false;
}

// Returns null for a missing shader; otherwise the caller owns the new material and hands it to
// DestroyMaterial later.
Material* SSAOEffect::CreateMaterial(Shader* shader)
{
    if (!Exists(shader))
        return nullptr;
    Material* material = nabrix::New<Material>(shader);
    material->set_hideFlags(VelmoEngine::HideFlags::HideAndDontSave);
    return material;
}

void SSAOEffect::DestroyMaterial(Material* mat)
{
    if (Exists(mat))
        VelmoEngine::Object::DestroyImmediate(mat);
}

// The helper receives a pointer, so m_SSAOMaterial itself is not reset. CreateMaterials tests it
// with Exists and builds a new one after re-enabling.
void SSAOEffect::OnDisable()
{
    DestroyMaterial(m_SSAOMaterial);
}

void SSAOEffect::Start()
{
    if (!SystemInfo::get_supportsImageEffects() ||
        !SystemInfo::SupportsRenderTextureFormat(VelmoEngine::RenderTextureFormat::Depth))
    {
        m_Supported = false;
        set_enabled(false);
        return;
    }
    CreateMaterials();
    // Five passes are required because OnRenderImage addresses them by number: 0 to 2 for the
    // occlusion at each sample count, 3 for the blur and 4 for the final combination.
    // CreateMaterials leaves the material missing for an unsupported shader, which also ends here.
    if (!Exists(m_SSAOMaterial) || m_SSAOMaterial->get_passCount() != 5)
    {
        m_Supported = false;
        set_enabled(false);
        return;
    }
    m_Supported = true;
}

// Adds DepthNormals with a bitwise or, so depth modes requested by other components on the same
// camera are kept.
void SSAOEffect::OnEnable()
{
    auto camera = GetComponent<VelmoEngine::Camera>();
    camera->set_depthTextureMode(VelmoEngine::DepthTextureMode(
        int32_t(camera->get_depthTextureMode()) | int32_t(VelmoEngine::DepthTextureMode::DepthNormals)));
}

void SSAOEffect::CreateMaterials()
{
    if (Exists(m_SSAOMaterial) || !Supported(m_SSAOShader))
        return;
    m_SSAOMaterial = CreateMaterial(m_SSAOShader);
    // Bound just once, when the material is made; assigning another m_RandomTexture later shows up
    // in the noise only after the material is rebuilt.
    Fx::SetTexture(m_SSAOMaterial, "_RandomTexture", m_RandomTexture);
}

void SSAOEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!m_Supported || !Supported(m_SSAOShader))
    {
        SwitchOffAndCopy(this, source, destination);
        return;
    }
    // OnDisable destroys the material but leaves m_Supported true, so after re-enabling this call
    // is what brings it back.
    CreateMaterials();
    // The lower bounds matter for more than looks: m_Downsampling and m_OcclusionAttenuation are
    // divisors below, and the clamps keep both above zero.
    m_Downsampling = Mathf::Clamp(m_Downsampling, 1, 6);
    m_Radius = Mathf::Clamp(m_Radius, 0.05f, 1.0f);
    m_MinZ = Mathf::Clamp(m_MinZ, 0.00001f, 0.5f);
    m_OcclusionIntensity = Mathf::Clamp(m_OcclusionIntensity, 0.5f, 4.0f);
    m_OcclusionAttenuation = Mathf::Clamp(m_OcclusionAttenuation, 0.2f, 2.0f);
    m_Blur = Mathf::Clamp(m_Blur, 0, 4);

    nabrix::Ref<RenderTexture> rtAO =
        Fx::Temporary(source->get_width() / m_Downsampling, source->get_height() / m_Downsampling, 0);
    auto camera = GetComponent<VelmoEngine::Camera>();
    const float fovY = camera->get_fieldOfView();
    const float far = camera->get_farClipPlane();
    // Half the height of the view at the far plane; x is half its width. With a 60 degree field of
    // view, a far plane at 1000 and a 16:9 aspect, y is tan(30 degrees) * 1000, about 577, and x
    // about 1026.
    const float y = std::tan(fovY * 0.017453292f * 0.5f) * far;
    const float x = y * camera->get_aspect();
    Fx::SetVector(m_SSAOMaterial, "_FarCorner", Vector4{x, y, far, 0});
    // Without a random texture the size counts as 1x1, which keeps the division below defined.
    int32_t noiseWidth = 1, noiseHeight = 1;
    if (Exists(m_RandomTexture))
    {
        noiseWidth = m_RandomTexture->get_width();
        noiseHeight = m_RandomTexture->get_height();
    }
    // Number of noise repeats across the occlusion texture: a 960 wide target with a 64 wide noise
    // texture gives 15.
    Fx::SetVector(m_SSAOMaterial, "_NoiseScale",
                  Vector4{float(rtAO->get_width()) / float(noiseWidth),
                          float(rtAO->get_height()) / float(noiseHeight), 0, 0});
    Fx::SetVector(m_SSAOMaterial, "_Params",
                  Vector4{m_Radius, m_MinZ, 1.0f / m_OcclusionAttenuation, m_OcclusionIntensity});
    const bool doBlur = m_Blur > 0;
    // The sample setting picks the pass directly, so Medium runs pass 1.
    Fx::Blit(doBlur ? nullptr : source, rtAO, m_SSAOMaterial, int32_t(m_SampleCount));
    if (doBlur)
    {
        // Both blur targets have the full source size, so blurring also brings the downsampled
        // occlusion back to full resolution.
        nabrix::Ref<RenderTexture> rtBlurX = Fx::Temporary(source->get_width(), source->get_height(), 0);
        // The blur is split by axis and runs pass 3 twice, first with an offset in x, then in y. A
        // blur of 2 on a 1920 wide source steps 2/1920 of the width.
        Fx::SetVector(m_SSAOMaterial, "_TexelOffsetScale",
                      Vector4{float(m_Blur) / float(source->get_width()), 0, 0, 0});
        Fx::SetTexture(m_SSAOMaterial, "_SSAO", rtAO);
        Fx::Blit(nullptr, rtBlurX, m_SSAOMaterial, 3);
        Fx::Release(rtAO);
        nabrix::Ref<RenderTexture> rtBlurY = Fx::Temporary(source->get_width(), source->get_height(), 0);
        Fx::SetVector(m_SSAOMaterial, "_TexelOffsetScale",
                      Vector4{0, float(m_Blur) / float(source->get_height()), 0, 0});
        Fx::SetTexture(m_SSAOMaterial, "_SSAO", rtBlurX);
        Fx::Blit(source, rtBlurY, m_SSAOMaterial, 3);
        Fx::Release(rtBlurX);
        // Passing the result on in rtAO lets the code below read and release one variable whether
        // or not the blur ran.
        rtAO = rtBlurY;
    }
    // Needed on both paths: without the blur nothing has been bound to _SSAO this frame, and with
    // it the name still refers to rtBlurX, which has been released.
    Fx::SetTexture(m_SSAOMaterial, "_SSAO", rtAO);
    Fx::Blit(source, destination, m_SSAOMaterial, 4);
    Fx::Release(rtAO);
}
} // namespace Effects
