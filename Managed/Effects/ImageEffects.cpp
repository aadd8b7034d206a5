// The image-effect base, the distortion routine and the single-pass effects.
#include "Managed/Effects/ImageEffects.h"

#include "Managed/Effects/EffectAttributes.h"
#include "Managed/Effects/EffectsDraw.h"
#include "Managed/Effects/EffectsText.h"
#include "Managed/Effects/PostEffectsBase.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/Random.h"
#include "Managed/VelmoEngine/Screen.h"
#include "Managed/VelmoEngine/SystemInfo.h"
#include "Managed/VelmoEngine/Time.h"

using Effects::ColorCorrectionEffect;
using Effects::GrayscaleEffect;
using Effects::ImageEffectBase;
using Effects::ImageEffects;
using Effects::MotionBlur;
using Effects::NoiseEffect;
using Effects::SepiaToneEffect;
using Effects::TwirlEffect;
using Effects::VortexEffect;

// Base for effects with one shader and one material. Start and OnDisable are virtual so that a
// subclass with more resources can extend them, as MotionBlur does; OnRenderImage is left to each
// effect.
NABRIX_DEFINE_CLASS(ImageEffectBase, VelmoEngine::ScriptBehaviour, Effects::kEffectsAssembly, "",
                    "ImageEffectBase")
{
    using C = ImageEffectBase;
    b.Field<&C::shader>("shader");
    b.Field<&C::m_Material>("m_Material", nabrix::kFieldAttrPrivate);
    b.Virtual<&C::Start>("Start");
    b.Method<&C::get_material>("get_material");
    b.Virtual<&C::OnDisable>("OnDisable");
    b.Method<&C::Main>("Main");
    b.Attribute<VelmoEngine::AddComponentMenu>(&Effects::Attributes::Menu<"">);
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
}

// Holds drawing helpers without state of their own; everything they need comes in as arguments.
// TwirlEffect and VortexEffect share RenderDistortion.
NABRIX_DEFINE_CLASS(ImageEffects, System::Object, Effects::kEffectsAssembly, "", "ImageEffects")
{
    using C = ImageEffects;
    b.Method<&C::RenderDistortion>("RenderDistortion");
    b.Method<&C::Blit>("Blit");
    b.Method<&C::BlitWithMaterial>("BlitWithMaterial");
    b.Method<&C::Main>("Main");
    b.Attribute<VelmoEngine::AddComponentMenu>(&Effects::Attributes::Menu<"">);
}

NABRIX_DEFINE_CLASS(ColorCorrectionEffect, ImageEffectBase, Effects::kEffectsAssembly, "",
                    "ColorCorrectionEffect")
{
    b.Field<&ColorCorrectionEffect::textureRamp>("textureRamp");
    b.Method<&ColorCorrectionEffect::OnRenderImage>("OnRenderImage");
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Color Adjustments/Color Correction (Ramp)">);
}

NABRIX_DEFINE_CLASS(GrayscaleEffect, ImageEffectBase, Effects::kEffectsAssembly, "", "GrayscaleEffect")
{
    b.Field<&GrayscaleEffect::textureRamp>("textureRamp");
    b.Field<&GrayscaleEffect::rampOffset>("rampOffset");
    b.Method<&GrayscaleEffect::OnRenderImage>("OnRenderImage");
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Color Adjustments/Grayscale">);
}

NABRIX_DEFINE_CLASS(SepiaToneEffect, ImageEffectBase, Effects::kEffectsAssembly, "", "SepiaToneEffect")
{
    b.Method<&SepiaToneEffect::OnRenderImage>("OnRenderImage");
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Color Adjustments/Sepia Tone">);
}

NABRIX_DEFINE_CLASS(TwirlEffect, ImageEffectBase, Effects::kEffectsAssembly, "", "TwirlEffect")
{
    b.Field<&TwirlEffect::radius>("radius");
    b.Field<&TwirlEffect::angle>("angle");
    b.Field<&TwirlEffect::center>("center");
    b.Constructor<&TwirlEffect::Ctor>();
    b.Method<&TwirlEffect::OnRenderImage>("OnRenderImage");
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Displacement/Twirl">);
}

// Has the same fields and the same drawing call as TwirlEffect. In this code the two differ only
// in their default radius and menu entry, so the visible difference comes from the assigned
// shader.
NABRIX_DEFINE_CLASS(VortexEffect, ImageEffectBase, Effects::kEffectsAssembly, "", "VortexEffect")
{
    b.Field<&VortexEffect::radius>("radius");
    b.Field<&VortexEffect::angle>("angle");
    b.Field<&VortexEffect::center>("center");
    b.Constructor<&VortexEffect::Ctor>();
    b.Method<&VortexEffect::OnRenderImage>("OnRenderImage");
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Displacement/Vortex">);
}

// The one effect here that keeps an image between frames: accumTexture holds the accumulated
// result and is created, resized and destroyed by this class.
NABRIX_DEFINE_CLASS(MotionBlur, ImageEffectBase, Effects::kEffectsAssembly, "", "MotionBlur")
{
    b.Field<&MotionBlur::blurAmount>("blurAmount");
    b.Field<&MotionBlur::extraBlur>("extraBlur");
    b.Field<&MotionBlur::accumTexture>("accumTexture", nabrix::kFieldAttrPrivate);
    b.Constructor<&MotionBlur::Ctor>();
    b.Override<&MotionBlur::Start>("Start");
    b.Override<&MotionBlur::OnDisable>("OnDisable");
    b.Method<&MotionBlur::OnRenderImage>("OnRenderImage");
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Blur/Motion Blur (Color Accumulation)">);
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
}

// Derives from ScriptBehaviour rather than ImageEffectBase, so it has its own Start, get_material
// and OnDisable, which handle an RGB and a YUV material instead of one.
NABRIX_DEFINE_CLASS(NoiseEffect, VelmoEngine::ScriptBehaviour, Effects::kEffectsAssembly, "", "NoiseEffect")
{
    using C = NoiseEffect;
    b.Field<&C::monochrome>("monochrome");
    b.Field<&C::rgbFallback>("rgbFallback", nabrix::kFieldAttrPrivate);
    b.Field<&C::grainIntensityMin>("grainIntensityMin");
    b.Field<&C::grainIntensityMax>("grainIntensityMax");
    b.Field<&C::grainSize>("grainSize");
    b.Field<&C::scratchIntensityMin>("scratchIntensityMin");
    b.Field<&C::scratchIntensityMax>("scratchIntensityMax");
    b.Field<&C::scratchFPS>("scratchFPS");
    b.Field<&C::scratchJitter>("scratchJitter");
    b.Field<&C::grainTexture>("grainTexture");
    b.Field<&C::scratchTexture>("scratchTexture");
    b.Field<&C::shaderRGB>("shaderRGB");
    b.Field<&C::shaderYUV>("shaderYUV");
    b.Field<&C::m_MaterialRGB>("m_MaterialRGB", nabrix::kFieldAttrPrivate);
    b.Field<&C::m_MaterialYUV>("m_MaterialYUV", nabrix::kFieldAttrPrivate);
    b.Field<&C::scratchTimeLeft>("scratchTimeLeft", nabrix::kFieldAttrPrivate);
    b.Field<&C::scratchX>("scratchX", nabrix::kFieldAttrPrivate);
    b.Field<&C::scratchY>("scratchY", nabrix::kFieldAttrPrivate);
    // Left out of serialization, so the mark that the warning was given is not saved with the
    // component's settings.
    b.Field<&C::missingTextureLogged>("missingTextureLogged",
                                      nabrix::kFieldAttrPrivate | nabrix::kFieldAttrNotSerialized);
    b.Constructor<&C::Ctor>();
    b.Method<&C::Start>("Start");
    b.Method<&C::get_material>("get_material");
    b.Method<&C::OnDisable>("OnDisable");
    b.Method<&C::SanitizeParameters>("SanitizeParameters");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    b.Method<&C::Main>("Main");
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Noise/Noise and Scratches">);
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
}

namespace Effects
{
using VelmoEngine::Debug;
using VelmoEngine::Mathf;
using VelmoEngine::SystemInfo;
using VelmoEngine::Vector4;

namespace
{
// Makes a material that exists only at run time. Whoever calls this owns the result and must
// destroy it, which the OnDisable methods do.
Material* NewHiddenMaterial(Shader* shader, VelmoEngine::HideFlags flags)
{
    Material* material = nabrix::New<Material>(shader);
    material->set_hideFlags(flags);
    return material;
}
} // namespace

// Switches the component off if the platform lacks image effects, or if the shader is missing or
// unsupported. The existence test must come first, as the second one calls into the shader.
void ImageEffectBase::Start()
{
    if (!SystemInfo::get_supportsImageEffects())
    {
        set_enabled(false);
        return;
    }
    if (!Exists(shader) || !shader->get_isSupported())
        set_enabled(false);
}

// Creates the material on first use and reuses it afterwards. Effects should go through this
// method instead of reading m_Material, which may be unset or already destroyed.
nabrix::Ref<Material> ImageEffectBase::get_material()
{
    if (!Exists(m_Material))
        m_Material = NewHiddenMaterial(shader, VelmoEngine::HideFlags::HideAndDontSave);
    return m_Material;
}

// Destroys the material but leaves the field as it is. The Exists test in get_material decides on
// the next use whether a new one has to be built.
void ImageEffectBase::OnDisable()
{
    if (Exists(m_Material))
        VelmoEngine::Object::DestroyImmediate(m_Material);
}

// Sends the shader a rotation matrix, a centre with radius, and the angle in radians, then draws.
// angle and center are by-value copies, so the flip below does not touch the calling effect's
// settings.
void ImageEffects::RenderDistortion(Material* material, RenderTexture* source, RenderTexture* destination,
                                    float angle, Vector2 center, Vector2 radius)
{
    // A negative vertical texel size marks a source stored upside down. The centre is then
    // mirrored and the turn reversed to keep the same look on screen: centre y 0.25 becomes 0.75
    // and angle 50 becomes -50. This must precede the matrix and _Angle, which both use the
    // adjusted angle.
    const bool invertY = nabrix::Checked(source)->get_texelSize().y < 0.0f;
    if (invertY)
    {
        center.y = 1.0f - center.y;
        angle = -angle;
    }
    const VelmoEngine::Matrix4x4 rotation = VelmoEngine::Matrix4x4::TRS(
        VelmoEngine::Vector3::get_zero(), VelmoEngine::Quaternion::Euler(0, 0, angle),
        VelmoEngine::Vector3::get_one());
    Fx::SetMatrix(material, "_RotationMatrix", rotation);
    Fx::SetVector(material, "_CenterRadius", Vector4{center.x, center.y, radius.x, radius.y});
    // Quaternion::Euler above takes degrees, but the shader value is in radians: 50 degrees is
    // sent as about 0.873.
    Fx::SetFloat(material, "_Angle", angle * 0.017453292f);
    Fx::Blit(source, destination, material);
}

void ImageEffects::Blit(RenderTexture* source, RenderTexture* dest)
{
    Fx::Copy(source, dest);
}

void ImageEffects::BlitWithMaterial(Material* material, RenderTexture* source, RenderTexture* dest)
{
    Fx::Blit(source, dest, material);
}

// The ramp is set again on every frame, so a texture swapped while running shows up at once. The
// same holds for the parameters of the grayscale effect.
void ColorCorrectionEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    auto material = get_material();
    Fx::SetTexture(material, "_RampTex", textureRamp);
    Fx::Blit(source, destination, material);
}

void GrayscaleEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    auto material = get_material();
    Fx::SetTexture(material, "_RampTex", textureRamp);
    Fx::SetFloat(material, "_RampOffset", rampOffset);
    Fx::Blit(source, destination, material);
}

void SepiaToneEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    Fx::Blit(source, destination, get_material());
}

// Radius and centre are fractions of the image, so (0.5, 0.5) is its middle; the angle is in
// degrees.
void TwirlEffect::Ctor()
{
    radius = Vector2{0.3f, 0.3f};
    angle = 50;
    center = Vector2{0.5f, 0.5f};
}

void TwirlEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    ImageEffects::RenderDistortion(get_material(), source, destination, angle, center, radius);
}

void VortexEffect::Ctor()
{
    radius = Vector2{0.4f, 0.4f};
    angle = 50;
    center = Vector2{0.5f, 0.5f};
}

void VortexEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    ImageEffects::RenderDistortion(get_material(), source, destination, angle, center, radius);
}

void MotionBlur::Ctor()
{
    blurAmount = 0.8f;
    extraBlur = false;
}

// Adds a render texture check, needed for the accumulation buffer, ahead of the base checks. After
// a failure the component is already disabled, so the base checks are skipped.
void MotionBlur::Start()
{
    if (!SystemInfo::get_supportsRenderTextures())
    {
        set_enabled(false);
        return;
    }
    ImageEffectBase::Start();
}

// Runs the base cleanup for the material as well as destroying the accumulation texture. Leaving
// out the base call would leave the material behind, as this override replaces it.
void MotionBlur::OnDisable()
{
    ImageEffectBase::OnDisable();
    if (Exists(accumTexture))
        VelmoEngine::Object::DestroyImmediate(accumTexture);
}

// Blends the new frame into the accumulation texture and then shows that texture, so earlier
// frames linger as a trail. blurAmount sets how strongly they do.
void MotionBlur::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // Rebuilds the history when it is missing or the source size has changed; the old trail is
    // lost then. The order of the tests matters, since the size is read only from a texture that
    // exists.
    if (!Exists(accumTexture) || accumTexture->get_width() != source->get_width() ||
        accumTexture->get_height() != source->get_height())
    {
        if (Exists(accumTexture))
            VelmoEngine::Object::DestroyImmediate(accumTexture);
        TraceLine("accumulation " + std::to_string(source->get_width()) + "x" +
                  std::to_string(source->get_height()));
        accumTexture = nabrix::New<RenderTexture>(source->get_width(), source->get_height(), 0);
        accumTexture->set_hideFlags(VelmoEngine::HideFlags::HideAndDontSave);
        // Seeds the new texture with the current frame. Otherwise the first blend would mix in
        // undefined contents.
        Fx::Copy(source, accumTexture);
    }
    // Shrinks the history to a quarter of each side and stretches it back, and that resampling is
    // the blur. For 1920x1080 the buffer is 480x270. Since the result goes back into accumTexture,
    // the softening builds up over the frames.
    if (extraBlur)
    {
        nabrix::Ref<RenderTexture> blurbuffer =
            Fx::Temporary(source->get_width() / 4, source->get_height() / 4, 0);
        accumTexture->MarkRestoreExpected();
        Fx::Copy(accumTexture, blurbuffer);
        Fx::Copy(blurbuffer, accumTexture);
        Fx::Release(blurbuffer);
    }
    // The limit, written back to the field, keeps _AccumOrig at 0.08 or more, so the new frame
    // does not lose its weight and the picture cannot freeze. The default 0.8 gives 0.2.
    blurAmount = Mathf::Clamp(blurAmount, 0.0f, 0.92f);
    auto material = get_material();
    Fx::SetTexture(material, "_MainTex", accumTexture);
    Fx::SetFloat(material, "_AccumOrig", 1.0f - blurAmount);
    // The blit draws over contents that are meant to survive, so the texture is marked beforehand
    // as one whose old image is wanted. No clear may come between the two.
    accumTexture->MarkRestoreExpected();
    Fx::Blit(source, accumTexture, material);
    Fx::Copy(accumTexture, destination);
}

void NoiseEffect::Ctor()
{
    monochrome = true;
    rgbFallback = false;
    grainIntensityMin = 0.1f;
    grainIntensityMax = 0.2f;
    grainSize = 2.0f;
    scratchIntensityMin = 0.05f;
    scratchIntensityMax = 0.25f;
    scratchFPS = 10;
    scratchJitter = 0.01f;
}

// Both shaders must be assigned, but only the RGB one must be supported. If just the YUV shader is
// unsupported, the effect stays on and rgbFallback steers get_material to the RGB material.
void NoiseEffect::Start()
{
    if (!SystemInfo::get_supportsImageEffects())
    {
        set_enabled(false);
        return;
    }
    if (!Exists(shaderRGB) || !Exists(shaderYUV))
    {
        Debug::Log(nabrix::StringNewUtf8("Noise shaders are not set up! Disabling noise effect."));
        set_enabled(false);
        return;
    }
    if (!shaderRGB->get_isSupported())
        set_enabled(false);
    else if (!shaderYUV->get_isSupported())
        rgbFallback = true;
}

// Creates missing materials on demand. The YUV material is not built in fallback mode, but it is
// built in monochrome mode although the RGB one is returned. The condition reads as (rgbFallback
// || monochrome), so YUV is used only for coloured noise on hardware that supports it.
nabrix::Ref<Material> NoiseEffect::get_material()
{
    if (!Exists(m_MaterialRGB))
        m_MaterialRGB = NewHiddenMaterial(shaderRGB, VelmoEngine::HideFlags::HideAndDontSave);
    if (!Exists(m_MaterialYUV) && !rgbFallback)
        m_MaterialYUV = NewHiddenMaterial(shaderYUV, VelmoEngine::HideFlags::HideAndDontSave);
    return rgbFallback || monochrome ? m_MaterialRGB : m_MaterialYUV;
}

void NoiseEffect::OnDisable()
{
    if (Exists(m_MaterialRGB))
        VelmoEngine::Object::DestroyImmediate(m_MaterialRGB);
    if (Exists(m_MaterialYUV))
        VelmoEngine::Object::DestroyImmediate(m_MaterialYUV);
}

// Forces the settings into range and stores them back. The lower limits on scratchFPS and
// grainSize matter most, because OnRenderImage divides by both. Each minimum and maximum is
// clamped by itself, without comparing the two.
void NoiseEffect::SanitizeParameters()
{
    grainIntensityMin = Mathf::Clamp(grainIntensityMin, 0.0f, 5.0f);
    grainIntensityMax = Mathf::Clamp(grainIntensityMax, 0.0f, 5.0f);
    scratchIntensityMin = Mathf::Clamp(scratchIntensityMin, 0.0f, 5.0f);
    scratchIntensityMax = Mathf::Clamp(scratchIntensityMax, 0.0f, 5.0f);
    scratchFPS = Mathf::Clamp(scratchFPS, 1.0f, 30.0f);
    scratchJitter = Mathf::Clamp(scratchJitter, 0.0f, 1.0f);
    grainSize = Mathf::Clamp(grainSize, 0.1f, 50.0f);
}

// Picks new random values per frame for the grain, holds the scratch position for a short time,
// and passes both to the shader. Parameters are sanitized first because the divisions further down
// depend on it.
void NoiseEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    SanitizeParameters();
    // Both textures are read below; without one the image passes unchanged.
    if (!Exists(grainTexture) || !Exists(scratchTexture))
    {
        // Warns once per component instead of on every frame; nothing in this class resets the
        // flag.
        if (!missingTextureLogged)
        {
            missingTextureLogged = true;
            Debug::LogWarning(Text("The noise effect " + ObjectText(this) +
                                   " needs its grain and scratch textures; the image passes unchanged."));
        }
        Fx::Copy(source, destination);
        return;
    }
    // Once the time is up, the scratch jumps to a new place and gets a new random lifetime of up
    // to 2 / scratchFPS seconds. At 10 that is 0 to 0.2 seconds, 0.1 on average, so scratchFPS is
    // the approximate rate of jumps.
    if (scratchTimeLeft <= 0.0f)
    {
        scratchTimeLeft = VelmoEngine::Random::get_value() * 2 / scratchFPS;
        scratchX = VelmoEngine::Random::get_value();
        scratchY = VelmoEngine::Random::get_value();
    }
    scratchTimeLeft -= VelmoEngine::Time::get_deltaTime();

    auto mat = get_material();
    Fx::SetTexture(mat, "_GrainTex", grainTexture);
    Fx::SetTexture(mat, "_ScratchTex", scratchTexture);
    const float grainScale = 1.0f / grainSize;
    // A fresh offset on every frame makes the grain flicker instead of sticking to the screen.
    const float gx = VelmoEngine::Random::get_value();
    const float gy = VelmoEngine::Random::get_value();
    // The last two components say how often the grain texture repeats across the screen. With a
    // 1920 pixel wide screen, a 256 pixel texture and grainSize 2, that is 1920 / 256 * 0.5 = 3.75
    // times; a larger grainSize means fewer repeats and coarser grain. The casts avoid integer
    // division.
    Fx::SetVector(
        mat, "_GrainOffsetScale",
        Vector4{gx, gy,
                float(VelmoEngine::Screen::get_width()) / float(grainTexture->get_width()) * grainScale,
                float(VelmoEngine::Screen::get_height()) / float(grainTexture->get_height()) * grainScale});
    // Jitter shakes the scratch around its held position: with 0.01 it moves by at most a
    // hundredth of the texture. The sum goes into locals, so the shifts do not add up in scratchX
    // and scratchY.
    const float sx = scratchX + VelmoEngine::Random::get_value() * scratchJitter;
    const float sy = scratchY + VelmoEngine::Random::get_value() * scratchJitter;
    Fx::SetVector(mat, "_ScratchOffsetScale",
                  Vector4{sx, sy,
                          float(VelmoEngine::Screen::get_width()) / float(scratchTexture->get_width()),
                          float(VelmoEngine::Screen::get_height()) / float(scratchTexture->get_height())});
    // Both strengths are drawn anew for each frame between their limits, so setting minimum and
    // maximum equal gives a steady intensity.
    const float grain = VelmoEngine::Random::Range(grainIntensityMin, grainIntensityMax);
    const float scratch = VelmoEngine::Random::Range(scratchIntensityMin, scratchIntensityMax);
    Fx::SetVector(mat, "_Intensity", Vector4{grain, scratch, 0, 0});
    Fx::Blit(source, destination, mat);
}
} // namespace Effects
