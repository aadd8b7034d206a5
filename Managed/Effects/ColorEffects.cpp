// Colour correction by curves and by 3D lookup, contrast enhance, crease
// shading and edge detection.
#include "Managed/Effects/ColorEffects.h"

#include "Managed/Effects/EffectAttributes.h"
#include "Managed/Effects/EffectsDraw.h"
#include "Managed/Effects/EffectsText.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/SystemInfo.h"

#include <cmath>

using Effects::ColorCorrectionCurves;
using Effects::ColorCorrectionLut;
using Effects::ContrastEnhance;
using Effects::Crease;
using Effects::EdgeDetectEffectNormals;

// CheckResources passes Advanced on to CallCheckSupport as true and Simple as false. Which
// material draws the image depends on useDepthCorrection instead, not on this mode.
NABRIX_DEFINE_ENUM(Effects::ColorCorrectionMode, Effects::kEffectsAssembly, "", "ColorCorrectionMode")
{
    b.Value("Simple", 0);
    b.Value("Advanced", 1);
}

// The numbers double as shader pass indices: EdgeDetectEffectNormals::OnRenderImage casts the mode
// to an integer and blits with that pass. Renumbering or reordering them would run a different
// edge filter.
NABRIX_DEFINE_ENUM(Effects::EdgeDetectMode, Effects::kEffectsAssembly, "", "EdgeDetectMode")
{
    b.Value("TriangleDepthNormals", 0);
    b.Value("RobertsCrossDepthNormals", 1);
    b.Value("SobelDepth", 2);
    b.Value("SobelDepthThin", 3);
    b.Value("TriangleLuminance", 4);
}

NABRIX_DEFINE_CLASS(ColorCorrectionCurves, Effects::PostEffectsBase, Effects::kEffectsAssembly, "",
                    "ColorCorrectionCurves")
{
    using C = ColorCorrectionCurves;
    b.Field<&C::redChannel>("redChannel");
    b.Field<&C::greenChannel>("greenChannel");
    b.Field<&C::blueChannel>("blueChannel");
    b.Field<&C::useDepthCorrection>("useDepthCorrection");
    b.Field<&C::zCurve>("zCurve");
    b.Field<&C::depthRedChannel>("depthRedChannel");
    b.Field<&C::depthGreenChannel>("depthGreenChannel");
    b.Field<&C::depthBlueChannel>("depthBlueChannel");
    // Marked private because CheckResources fills these materials and lookup textures itself; the
    // shaders and curves they are built from are the public settings.
    b.Field<&C::ccMaterial>("ccMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::ccDepthMaterial>("ccDepthMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::selectiveCcMaterial>("selectiveCcMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::rgbChannelTex>("rgbChannelTex", nabrix::kFieldAttrPrivate);
    b.Field<&C::rgbDepthChannelTex>("rgbDepthChannelTex", nabrix::kFieldAttrPrivate);
    b.Field<&C::zCurveTex>("zCurveTex", nabrix::kFieldAttrPrivate);
    b.Field<&C::saturation>("saturation");
    b.Field<&C::selectiveCc>("selectiveCc");
    b.Field<&C::selectiveFromColor>("selectiveFromColor");
    b.Field<&C::selectiveToColor>("selectiveToColor");
    b.Field<&C::mode>("mode");
    b.Field<&C::updateTextures>("updateTextures");
    b.Field<&C::colorCorrectionCurvesShader>("colorCorrectionCurvesShader");
    b.Field<&C::simpleColorCorrectionCurvesShader>("simpleColorCorrectionCurvesShader");
    b.Field<&C::colorCorrectionSelectiveShader>("colorCorrectionSelectiveShader");
    b.Field<&C::updateTexturesOnStartup>("updateTexturesOnStartup", nabrix::kFieldAttrPrivate);
    b.Constructor<&C::Ctor>();
    b.Override<&C::Start>("Start");
    b.Method<&C::Awake>("Awake");
    b.Override<&C::CheckResources>("CheckResources");
    b.Method<&C::UpdateParameters>("UpdateParameters");
    b.Method<&C::UpdateTextures>("UpdateTextures");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    // Running in edit mode means the objects made here also appear outside play mode. That is why
    // the curve textures are flagged DontSave and why other effects in this file free objects with
    // DestroyImmediate.
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Color Adjustments/Color Correction (Curves, Saturation)">);
}

NABRIX_DEFINE_CLASS(ColorCorrectionLut, Effects::PostEffectsBase, Effects::kEffectsAssembly, "",
                    "ColorCorrectionLut")
{
    using C = ColorCorrectionLut;
    b.Field<&C::shader>("shader");
    b.Field<&C::material>("material", nabrix::kFieldAttrPrivate);
    b.Field<&C::converted3DLut>("converted3DLut");
    b.Field<&C::basedOnTempTex>("basedOnTempTex");
    b.Constructor<&C::Ctor>();
    b.Override<&C::CheckResources>("CheckResources");
    b.Method<&C::OnDisable>("OnDisable");
    b.Method<&C::OnDestroy>("OnDestroy");
    b.Method<&C::SetIdentityLut>("SetIdentityLut");
    b.Method<&C::ValidDimensions>("ValidDimensions");
    b.Method<&C::Convert>("Convert");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Color Adjustments/Color Correction (3D Lookup Texture)">);
}

NABRIX_DEFINE_CLASS(ContrastEnhance, Effects::PostEffectsBase, Effects::kEffectsAssembly, "",
                    "ContrastEnhance")
{
    using C = ContrastEnhance;
    b.Field<&C::intensity>("intensity");
    b.Field<&C::threshhold>("threshhold");
    b.Field<&C::separableBlurMaterial>("separableBlurMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::contrastCompositeMaterial>("contrastCompositeMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::blurSpread>("blurSpread");
    b.Field<&C::separableBlurShader>("separableBlurShader");
    b.Field<&C::contrastCompositeShader>("contrastCompositeShader");
    b.Constructor<&C::Ctor>();
    b.Override<&C::CheckResources>("CheckResources");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Color Adjustments/Contrast Enhance (Unsharp Mask)">);
}

NABRIX_DEFINE_CLASS(Crease, Effects::PostEffectsBase, Effects::kEffectsAssembly, "", "Crease")
{
    using C = Crease;
    b.Field<&C::intensity>("intensity");
    b.Field<&C::softness>("softness");
    b.Field<&C::spread>("spread");
    b.Field<&C::blurShader>("blurShader");
    b.Field<&C::blurMaterial>("blurMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::depthFetchShader>("depthFetchShader");
    b.Field<&C::depthFetchMaterial>("depthFetchMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::creaseApplyShader>("creaseApplyShader");
    b.Field<&C::creaseApplyMaterial>("creaseApplyMaterial", nabrix::kFieldAttrPrivate);
    b.Constructor<&C::Ctor>();
    b.Override<&C::CheckResources>("CheckResources");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Edge Detection/Crease Shading">);
}

NABRIX_DEFINE_CLASS(EdgeDetectEffectNormals, Effects::PostEffectsBase, Effects::kEffectsAssembly, "",
                    "EdgeDetectEffectNormals")
{
    using C = EdgeDetectEffectNormals;
    b.Field<&C::mode>("mode");
    b.Field<&C::sensitivityDepth>("sensitivityDepth");
    b.Field<&C::sensitivityNormals>("sensitivityNormals");
    b.Field<&C::lumThreshhold>("lumThreshhold");
    b.Field<&C::edgeExp>("edgeExp");
    b.Field<&C::sampleDist>("sampleDist");
    b.Field<&C::edgesOnly>("edgesOnly");
    b.Field<&C::edgesOnlyBgColor>("edgesOnlyBgColor");
    b.Field<&C::edgeDetectShader>("edgeDetectShader");
    b.Field<&C::edgeDetectMaterial>("edgeDetectMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::oldMode>("oldMode", nabrix::kFieldAttrPrivate);
    b.Constructor<&C::Ctor>();
    b.Override<&C::OnEnable>("OnEnable");
    b.Override<&C::Start>("Start");
    b.Override<&C::CheckResources>("CheckResources");
    b.Method<&C::SetCameraFlag>("SetCameraFlag");
    b.Method<&C::OnRenderImage>("OnRenderImage").Attribute<VelmoEngine::ImageEffectOpaque>();
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Edge Detection/Edge Detection">);
}

namespace Effects
{
using VelmoEngine::DepthTextureMode;
using VelmoEngine::Vector4;

namespace
{
// Makes a lookup strip with one column for each 8-bit input value. It has no mip chain, and
// clamping stops a lookup near 1 from blending with the column for 0. The pixels carry no curve
// until UpdateParameters writes them.
nabrix::Ref<Texture2D> CurveTexture(int32_t height)
{
    auto texture = nabrix::New<Texture2D>(256, height, VelmoEngine::TextureFormat::ARGB32, false, true);
    texture->set_hideFlags(VelmoEngine::HideFlags::DontSave);
    texture->set_wrapMode(VelmoEngine::TextureWrapMode::Clamp);
    return texture;
}

// A curve may overshoot between its keys, but the texture stores 0 to 1, so a value of 1.2 is kept
// as 1 and -0.1 as 0.
float CurveValue(AnimationCurve* curve, float t)
{
    return VelmoEngine::Mathf::Clamp(curve->Evaluate(t), 0.0f, 1.0f);
}

// Stores the value in red, green and blue alike, so whichever of them a shader reads gives the
// same result. The change stays in the texture's CPU copy until Apply uploads it.
void CurvePixel(Texture2D* texture, int32_t x, int32_t y, float v)
{
    texture->SetPixel(x, y, Color{v, v, v, 1});
}

// Adds a depth-texture flag to the camera; flags are never taken away.
void AddDepthFlag(PostEffectsBase* effect, DepthTextureMode flag)
{
    auto camera = effect->OwnCamera();
    if (!Exists(camera))
        return;
    // OR-ing into the current value keeps flags that other effects on the same camera asked for.
    // Adding a flag that is already set changes nothing, so this can run every frame.
    camera->set_depthTextureMode(DepthTextureMode(int32_t(camera->get_depthTextureMode()) | int32_t(flag)));
}

std::string NameText(VelmoEngine::Object* object)
{
    return ObjectText(nabrix::Checked(object)->get_name());
}
} // namespace

// ---------------------------------------------------------------- curves

void ColorCorrectionCurves::Ctor()
{
    // The base constructor runs first so that the defaults below have the last word. The curves
    // get no default here, which is why UpdateParameters has to cope with null ones.
    PostEffectsBase::Ctor();
    useDepthCorrection = false;
    saturation = 1;
    selectiveCc = false;
    selectiveFromColor = Color{1, 1, 1, 1};
    selectiveToColor = Color{1, 1, 1, 1};
    mode = ColorCorrectionMode::Simple;
    updateTextures = true;
    updateTexturesOnStartup = true;
}

void ColorCorrectionCurves::Start()
{
    PostEffectsBase::Start();
    // Asks the next OnRenderImage to write the curves into the textures again, even if an earlier
    // frame already did so and cleared the flag.
    updateTexturesOnStartup = true;
}

bool ColorCorrectionCurves::CheckResources()
{
    // The argument follows the mode, but all three materials are made in either mode, because
    // OnRenderImage refuses to run the effect unless every one of them exists.
    CallCheckSupport(mode == ColorCorrectionMode::Advanced);
    ccMaterial = CallCheckShaderAndCreateMaterial(simpleColorCorrectionCurvesShader, ccMaterial);
    ccDepthMaterial = CallCheckShaderAndCreateMaterial(colorCorrectionCurvesShader, ccDepthMaterial);
    selectiveCcMaterial =
        CallCheckShaderAndCreateMaterial(colorCorrectionSelectiveShader, selectiveCcMaterial);
    // Textures are made once and kept between frames; Exists also catches one that was destroyed
    // in the meantime. The two RGB strips have four rows, of which UpdateParameters writes rows 0
    // to 2.
    if (!Exists(rgbChannelTex))
        rgbChannelTex = CurveTexture(4);
    if (!Exists(rgbDepthChannelTex))
        rgbDepthChannelTex = CurveTexture(4);
    if (!Exists(zCurveTex))
        zCurveTex = CurveTexture(1);
    return FinishCheck();
}

void ColorCorrectionCurves::UpdateParameters()
{
    // Guarantees that the three textures exist before any pixel is set, even when this is called
    // before the first frame. The result is ignored, so the curves are written whatever the
    // support check says.
    CallCheckResources();
    // One missing colour curve stops the whole update, and the textures keep what they held
    // before. OnRenderImage clears its startup flag all the same, so curves assigned later need
    // another call to this method or to UpdateTextures.
    if (redChannel == nullptr || greenChannel == nullptr || blueChannel == nullptr)
        return;
    // A missing depth curve (or one without keys, as a stored empty curve
    // loads) leaves only the texture it would fill as created, so the colour
    // curves still show.
    auto given = [](AnimationCurve* curve) { return curve != nullptr && curve->get_length() > 0; };
    // The depth strip is all or nothing: with one of its three curves missing, none of its rows is
    // written. zCurve is judged separately in the loop.
    const bool depthCurves = given(depthRedChannel) && given(depthGreenChannel) && given(depthBlueChannel);
    for (float i = 0.0f; i <= 1.0f; i += 1.0f / 255.0f)
    {
        // The same i serves as the curve's time and, scaled by 255, as the texture column, so a
        // shader can use a colour value directly as the lookup coordinate. An i of 0.5 gives
        // 127.5, which floors to column 127.
        const int32_t x = int32_t(std::floor(i * 255.0f));
        // Row order is a contract with the shader: red in row 0, green in row 1, blue in row 2.
        // The depth strip below uses the same order.
        CurvePixel(rgbChannelTex, x, 0, CurveValue(redChannel, i));
        CurvePixel(rgbChannelTex, x, 1, CurveValue(greenChannel, i));
        CurvePixel(rgbChannelTex, x, 2, CurveValue(blueChannel, i));
        if (given(zCurve))
            CurvePixel(zCurveTex, x, 0, CurveValue(zCurve, i));
        if (depthCurves)
        {
            CurvePixel(rgbDepthChannelTex, x, 0, CurveValue(depthRedChannel, i));
            CurvePixel(rgbDepthChannelTex, x, 1, CurveValue(depthGreenChannel, i));
            CurvePixel(rgbDepthChannelTex, x, 2, CurveValue(depthBlueChannel, i));
        }
    }
    // Uploads the pixels set above; without Apply the GPU would keep showing the old curves.
    rgbChannelTex->Apply();
    rgbDepthChannelTex->Apply();
    zCurveTex->Apply();
}

void ColorCorrectionCurves::UpdateTextures()
{
    UpdateParameters();
}

void ColorCorrectionCurves::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // All three materials are required even though a frame draws with one or two of them. On
    // failure the image is copied unchanged, so the destination still gets a picture.
    if (!CallCheckResources() || !Exists(ccMaterial) || !Exists(ccDepthMaterial) ||
        !Exists(selectiveCcMaterial))
    {
        Fx::Copy(source, destination);
        return;
    }
    // The curves are written on the first rendered frame, not on every one. Changing a curve
    // afterwards has no visible effect until UpdateParameters or UpdateTextures is called or Start
    // sets the flag again.
    if (updateTexturesOnStartup)
    {
        UpdateParameters();
        updateTexturesOnStartup = false;
    }
    // Asked for on each frame because useDepthCorrection can be switched on while the effect is
    // running.
    if (useDepthCorrection)
        AddDepthFlag(this, DepthTextureMode::Depth);

    // Selective correction needs a second pass that reads the result of the first, so the first
    // then draws into a temporary texture of the source's size. Otherwise it draws straight into
    // the destination.
    nabrix::Ref<RenderTexture> renderTarget2Use = destination;
    if (selectiveCc)
        renderTarget2Use = Fx::Temporary(nabrix::Checked(source)->get_width(), source->get_height());

    if (useDepthCorrection)
    {
        Fx::SetTexture(ccDepthMaterial, "_RgbTex", rgbChannelTex);
        Fx::SetTexture(ccDepthMaterial, "_ZCurve", zCurveTex);
        Fx::SetTexture(ccDepthMaterial, "_RgbDepthTex", rgbDepthChannelTex);
        Fx::SetFloat(ccDepthMaterial, "_Saturation", saturation);
        Fx::Blit(source, renderTarget2Use, ccDepthMaterial);
    }
    else
    {
        Fx::SetTexture(ccMaterial, "_RgbTex", rgbChannelTex);
        Fx::SetFloat(ccMaterial, "_Saturation", saturation);
        Fx::Blit(source, renderTarget2Use, ccMaterial);
    }

    if (selectiveCc)
    {
        Fx::SetColor(selectiveCcMaterial, "selColor", selectiveFromColor);
        Fx::SetColor(selectiveCcMaterial, "targetColor", selectiveToColor);
        Fx::Blit(renderTarget2Use, destination, selectiveCcMaterial);
        // Released only in this branch: without selective correction renderTarget2Use is the
        // caller's destination, which this method does not own.
        Fx::Release(renderTarget2Use);
    }
}

// ---------------------------------------------------------------- 3D lookup

void ColorCorrectionLut::Ctor()
{
    PostEffectsBase::Ctor();
    basedOnTempTex = nabrix::StringNewUtf8("");
}

bool ColorCorrectionLut::CheckResources()
{
    CallCheckSupport(false);
    material = CallCheckShaderAndCreateMaterial(shader, material);
    // Without 3D textures the effect switches itself off, as its report says,
    // rather than reporting on every frame.
    if (isSupported && !VelmoEngine::SystemInfo::get_supports3DTextures())
        nabrix::CallVirtual<&PostEffectsBase::NotSupported>(this);
    // The ending is spelled out here instead of calling FinishCheck because missing 3D texture
    // support counts as a failure too.
    if (!isSupported || !VelmoEngine::SystemInfo::get_supports3DTextures())
        CallReportAutoDisable();
    return isSupported;
}

void ColorCorrectionLut::OnDisable()
{
    // The next CheckResources builds the material again from the shader. The lookup texture is
    // kept through a disable and goes only in OnDestroy, so a converted table survives switching
    // the effect off and on.
    if (Exists(material))
    {
        VelmoEngine::Object::DestroyImmediate(material);
        material = nullptr;
    }
}

void ColorCorrectionLut::OnDestroy()
{
    // The lookup texture is an engine object owned by this component, so it must be destroyed
    // explicitly.
    DestroyAndForget(converted3DLut);
}

// Builds a table in which each cell holds its own coordinates as a colour, so looking a colour up
// gives that colour back.
void ColorCorrectionLut::SetIdentityLut()
{
    constexpr int32_t dim = 16;
    auto* newC = nabrix::ArrayOf<Color>::New(dim * dim * dim);
    // Dividing by dim - 1 lets the last index reach full intensity: 15 * 1/15 is 1, whereas 15 *
    // 1/16 would stop at 0.9375 and darken white.
    const float oneOverDim = 1.0f / (1.0f * float(dim) - 1.0f);
    // Red varies fastest, then green, then blue, the order SetPixels expects for a 3D texture.
    // Index 15 is therefore pure red (1, 0, 0), and index 256, where k is 1, holds blue at about
    // 0.067.
    for (int32_t i = 0; i < dim; ++i)
        for (int32_t j = 0; j < dim; ++j)
            for (int32_t k = 0; k < dim; ++k)
                (*newC)[i + (j * dim) + (k * dim * dim)] =
                    Color{float(i) * oneOverDim, float(j) * oneOverDim, float(k) * oneOverDim, 1};
    // The old texture has to go before the field is overwritten, since nothing else here refers to
    // it and it would stay in memory.
    if (Exists(converted3DLut))
        VelmoEngine::Object::DestroyImmediate(converted3DLut);
    converted3DLut = nabrix::New<Texture3D>(dim, dim, dim, VelmoEngine::TextureFormat::ARGB32, false);
    converted3DLut->SetPixels(newC);
    converted3DLut->Apply();
    basedOnTempTex = nabrix::StringNewUtf8("");
}

bool ColorCorrectionLut::ValidDimensions(Texture2D* tex2d)
{
    if (!Exists(tex2d))
        return false;
    const int32_t h = tex2d->get_height();
    // A usable strip holds h slices of h by h pixels side by side, so its width is h squared. A
    // 256 by 16 image passes because the root of 256 is 16; a 256 by 256 image fails because 16 is
    // not 256.
    return h == int32_t(std::floor(std::sqrt(float(tex2d->get_width()))));
}

void ColorCorrectionLut::Convert(Texture2D* temp2DTex, System::String* path)
{
    // A missing texture disables the whole effect, while one of the wrong shape only logs a
    // warning below and leaves the effect running with the table it had.
    if (!Exists(temp2DTex))
    {
        VelmoEngine::Debug::LogError(
            Text("Couldn't color correct with 3D LUT texture. Image Effect will be disabled."));
        set_enabled(false);
        return;
    }
    const int32_t dim = temp2DTex->get_height();
    if (!ValidDimensions(temp2DTex))
    {
        VelmoEngine::Debug::LogWarning(
            Text("The given 2D texture " + NameText(temp2DTex) + " cannot be used as a 3D LUT."));
        basedOnTempTex = nabrix::StringNewUtf8("");
        return;
    }
    // GetPixels needs a texture whose pixels are readable from the CPU. For a 256 by 16 strip it
    // gives 4096 colours, exactly the 16 * 16 * 16 cells of the new table.
    nabrix::Ref<nabrix::ArrayOf<Color>> c = temp2DTex->GetPixels();
    auto* newC = nabrix::ArrayOf<Color>::New(c->Length());
    for (int32_t i = 0; i < dim; ++i)
        for (int32_t j = 0; j < dim; ++j)
            for (int32_t k = 0; k < dim; ++k)
            {
                // Flips green, because pixel rows count from the bottom while the strip's green
                // runs from the top. Slice k starts at column k * dim, and a row is dim * dim
                // pixels long. With dim 16 and i, j, k of 1, 0, 2, j_ is 15 and source pixel 32 +
                // 1 + 3840 = 3873 goes to cell 513.
                const int32_t j_ = dim - j - 1;
                (*newC)[i + (j * dim) + (k * dim * dim)] = (*c)[k * dim + i + j_ * dim * dim];
            }
    // Reached only after the checks and the reordering are done, so a rejected texture never costs
    // the effect its current table.
    if (Exists(converted3DLut))
        VelmoEngine::Object::DestroyImmediate(converted3DLut);
    converted3DLut = nabrix::New<Texture3D>(dim, dim, dim, VelmoEngine::TextureFormat::ARGB32, false);
    converted3DLut->SetPixels(newC);
    converted3DLut->Apply();
    basedOnTempTex = path;
}

void ColorCorrectionLut::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CallCheckResources() || !VelmoEngine::SystemInfo::get_supports3DTextures() || !Exists(material))
    {
        Fx::Copy(source, destination);
        return;
    }
    // With no table converted yet, or after it was destroyed, the effect falls back to the
    // identity table and leaves colours as they are.
    if (!Exists(converted3DLut))
        SetIdentityLut();
    // Read from the texture because Convert can produce sizes other than the identity table's 16.
    // Clamping is set here since neither SetIdentityLut nor Convert does it.
    const int32_t lutSize = converted3DLut->get_width();
    converted3DLut->set_wrapMode(VelmoEngine::TextureWrapMode::Clamp);
    // Applied as colour * _Scale + _Offset, these two map 0 to 1 onto the centres of the first and
    // last cells. For size 16 they are 0.9375 and 0.03125, so 0 lands on 0.03125 and 1 on 0.96875;
    // without them the outer cells would be sampled at their edges.
    Fx::SetFloat(material, "_Scale", float(lutSize - 1) / (1.0f * float(lutSize)));
    Fx::SetFloat(material, "_Offset", 1.0f / (2.0f * float(lutSize)));
    Fx::SetTexture(material, "_ClutTex", converted3DLut);
    // Pass 1 handles linear colour space and pass 0 any other, so both must stay at these
    // positions in the shader.
    Fx::Blit(source, destination, material,
             VelmoEngine::QualitySettings::get_activeColorSpace() == VelmoEngine::ColorSpace::Linear ? 1 : 0);
}

// ---------------------------------------------------------------- contrast enhance

void ContrastEnhance::Ctor()
{
    PostEffectsBase::Ctor();
    intensity = 0.5f;
    threshhold = 0;
    blurSpread = 1;
}

bool ContrastEnhance::CheckResources()
{
    CallCheckSupport(false);
    contrastCompositeMaterial =
        CallCheckShaderAndCreateMaterial(contrastCompositeShader, contrastCompositeMaterial);
    separableBlurMaterial = CallCheckShaderAndCreateMaterial(separableBlurShader, separableBlurMaterial);
    return FinishCheck();
}

void ContrastEnhance::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CallCheckResources() || !Exists(contrastCompositeMaterial) || !Exists(separableBlurMaterial))
    {
        Fx::Copy(source, destination);
        return;
    }
    const int32_t rtW = nabrix::Checked(source)->get_width();
    const int32_t rtH = source->get_height();
    // Shrinks in two halving steps, for example 1920 by 1080 to 960 by 540 and then 480 by 270.
    // Each filtered copy then averages neighbouring pixels, where a single jump to a quarter would
    // skip many of them.
    nabrix::Ref<RenderTexture> color2 = Fx::Temporary(rtW / 2, rtH / 2, 0);
    Fx::Copy(source, color2);
    nabrix::Ref<RenderTexture> color4a = Fx::Temporary(rtW / 4, rtH / 4, 0);
    Fx::Copy(color2, color4a);
    Fx::Release(color2);

    const int32_t quarterW = rtW / 4;
    // First half of a separable blur, vertical only. Dividing by the height makes blurSpread a
    // distance in texels of the quarter-size image: 1 becomes 1/270 for a height of 270.
    Fx::SetVector(separableBlurMaterial, "offsets",
                  Vector4{0, blurSpread * 1.0f / float(color4a->get_height()), 0, 0});
    nabrix::Ref<RenderTexture> color4b = Fx::Temporary(rtW / 4, rtH / 4, 0);
    Fx::Blit(color4a, color4b, separableBlurMaterial);
    // A blit cannot read and write the same texture, so the blur alternates between two targets.
    // Giving this one back first lets the request below reuse its memory.
    Fx::Release(color4a);

    // Second half, horizontal, so the step is divided by the width instead. It must read color4b,
    // which already holds the vertical result.
    Fx::SetVector(separableBlurMaterial, "offsets", Vector4{blurSpread * 1.0f / float(quarterW), 0, 0, 0});
    color4a = Fx::Temporary(rtW / 4, rtH / 4, 0);
    Fx::Blit(color4b, color4a, separableBlurMaterial);
    Fx::Release(color4b);

    Fx::SetTexture(contrastCompositeMaterial, "_MainTexBlurred", color4a);
    Fx::SetFloat(contrastCompositeMaterial, "intensity", intensity);
    Fx::SetFloat(contrastCompositeMaterial, "threshhold", threshhold);
    Fx::Blit(source, destination, contrastCompositeMaterial);
    // The composite samples the blurred image through _MainTexBlurred, so it can be released only
    // after that blit.
    Fx::Release(color4a);
}

// ---------------------------------------------------------------- crease

void Crease::Ctor()
{
    PostEffectsBase::Ctor();
    intensity = 0.5f;
    softness = 1;
    spread = 1;
}

bool Crease::CheckResources()
{
    // Passes true in every case, because the whole effect is drawn from scene depth.
    CallCheckSupport(true);
    blurMaterial = CallCheckShaderAndCreateMaterial(blurShader, blurMaterial);
    depthFetchMaterial = CallCheckShaderAndCreateMaterial(depthFetchShader, depthFetchMaterial);
    creaseApplyMaterial = CallCheckShaderAndCreateMaterial(creaseApplyShader, creaseApplyMaterial);
    return FinishCheck();
}

void Crease::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CallCheckResources() || !Exists(blurMaterial) || !Exists(depthFetchMaterial) ||
        !Exists(creaseApplyMaterial))
    {
        Fx::Copy(source, destination);
        return;
    }
    const int32_t rtW = nabrix::Checked(source)->get_width();
    const int32_t rtH = source->get_height();
    // The casts matter: integer division would turn 1920 / 1080 into 1 instead of about 1.78.
    const float widthOverHeight = float(rtW) / float(rtH);
    const float oneOverBaseSize = 1.0f / 512.0f;

    // Two versions of the depth are kept: hrTex at full size stays sharp, while the half-size copy
    // is blurred below. The final pass receives both.
    nabrix::Ref<RenderTexture> hrTex = Fx::Temporary(rtW, rtH, 0);
    nabrix::Ref<RenderTexture> lrTex1 = Fx::Temporary(rtW / 2, rtH / 2, 0);
    Fx::Blit(source, hrTex, depthFetchMaterial);
    Fx::Copy(hrTex, lrTex1);
    // Each round is one vertical and one horizontal blur. A softness of 0 skips the loop and
    // leaves the half-size copy unblurred.
    for (int32_t i = 0; i < softness; ++i)
    {
        nabrix::Ref<RenderTexture> lrTex2 = Fx::Temporary(rtW / 2, rtH / 2, 0);
        Fx::SetVector(blurMaterial, "offsets", Vector4{0, spread * oneOverBaseSize, 0, 0});
        Fx::Blit(lrTex1, lrTex2, blurMaterial);
        // The texture just read is released and its name passed to the new result, so lrTex1 is
        // always the one half-size target still held when a pass ends.
        Fx::Release(lrTex1);
        lrTex1 = lrTex2;

        lrTex2 = Fx::Temporary(rtW / 2, rtH / 2, 0);
        // Dividing by the aspect ratio keeps the blur round on screen. At 1920 by 1080 with spread
        // 1, the step is about 1.05 texels both ways in the 960 by 540 target; without it the
        // horizontal step would be 1.78 times longer.
        Fx::SetVector(blurMaterial, "offsets", Vector4{spread * oneOverBaseSize / widthOverHeight, 0, 0, 0});
        Fx::Blit(lrTex1, lrTex2, blurMaterial);
        Fx::Release(lrTex1);
        lrTex1 = lrTex2;
    }
    Fx::SetTexture(creaseApplyMaterial, "_HrDepthTex", hrTex);
    Fx::SetTexture(creaseApplyMaterial, "_LrDepthTex", lrTex1);
    Fx::SetFloat(creaseApplyMaterial, "intensity", intensity);
    Fx::Blit(source, destination, creaseApplyMaterial);
    Fx::Release(hrTex);
    Fx::Release(lrTex1);
}

// ---------------------------------------------------------------- edge detection

void EdgeDetectEffectNormals::Ctor()
{
    PostEffectsBase::Ctor();
    mode = EdgeDetectMode::SobelDepthThin;
    sensitivityDepth = 1;
    sensitivityNormals = 1;
    lumThreshhold = 0.2f;
    edgeExp = 1;
    sampleDist = 1;
    edgesOnly = 0;
    edgesOnlyBgColor = Color{1, 1, 1, 1};
    // Starts equal to mode, so CheckResources sees a change only once the mode really differs.
    oldMode = EdgeDetectMode::SobelDepthThin;
}

bool EdgeDetectEffectNormals::CheckResources()
{
    CallCheckSupport(true);
    edgeDetectMaterial = CallCheckShaderAndCreateMaterial(edgeDetectShader, edgeDetectMaterial);
    // Catches a mode changed while the effect is running, since the new filter may need a depth
    // texture the camera does not produce yet. oldMode is updated only after this test; doing it
    // earlier would hide the change.
    if (mode != oldMode)
        SetCameraFlag();
    oldMode = mode;
    return FinishCheck();
}

void EdgeDetectEffectNormals::Start()
{
    // OnEnable runs before Start and has already set the flag for the current mode, so recording
    // that mode is enough.
    oldMode = mode;
}

void EdgeDetectEffectNormals::SetCameraFlag()
{
    // The Sobel modes need depth alone, the next two need normals as well, and TriangleLuminance
    // adds no flag. Switching modes only adds flags, so one set for an earlier mode stays on the
    // camera.
    if (mode == EdgeDetectMode::SobelDepth || mode == EdgeDetectMode::SobelDepthThin)
        AddDepthFlag(this, DepthTextureMode::Depth);
    else if (mode == EdgeDetectMode::TriangleDepthNormals || mode == EdgeDetectMode::RobertsCrossDepthNormals)
        AddDepthFlag(this, DepthTextureMode::DepthNormals);
}

void EdgeDetectEffectNormals::OnEnable()
{
    // Must happen before the first image is rendered, because CheckResources sets the flag only
    // when the mode has changed.
    SetCameraFlag();
}

void EdgeDetectEffectNormals::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!CallCheckResources() || !Exists(edgeDetectMaterial))
    {
        Fx::Copy(source, destination);
        return;
    }
    // The normals sensitivity goes into both y and w, with depth in x and a constant 1 in z.
    Fx::SetVector(edgeDetectMaterial, "_Sensitivity",
                  Vector4{sensitivityDepth, sensitivityNormals, 1.0f, sensitivityNormals});
    Fx::SetFloat(edgeDetectMaterial, "_BgFade", edgesOnly);
    Fx::SetFloat(edgeDetectMaterial, "_SampleDistance", sampleDist);
    Fx::SetVector(edgeDetectMaterial, "_BgColor",
                  Vector4{edgesOnlyBgColor.r, edgesOnlyBgColor.g, edgesOnlyBgColor.b, edgesOnlyBgColor.a});
    Fx::SetFloat(edgeDetectMaterial, "_Exponent", edgeExp);
    Fx::SetFloat(edgeDetectMaterial, "_Threshold", lumThreshhold);
    // Every parameter above is sent in every mode; only the pass differs. SobelDepthThin, for
    // instance, runs pass 3.
    Fx::Blit(source, destination, edgeDetectMaterial, int32_t(mode));
}
} // namespace Effects
