// Scatter depth of field.
#include "Managed/Effects/DepthOfFieldScatter.h"

#include "Managed/Effects/EffectAttributes.h"
#include "Managed/Effects/EffectsDraw.h"
#include "Managed/Effects/EffectsText.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Mathf.h"

using Effects::DepthOfFieldScatter;

// Registered under a name with a slash, as a type inside DepthOfFieldScatter, although the C++
// enum stands directly in Effects. The same goes for the sample count below.
NABRIX_DEFINE_ENUM(Effects::ScatterBlurType, Effects::kEffectsAssembly, "", "DepthOfFieldScatter/BlurType")
{
    b.Value("DiscBlur", 0);
    b.Value("DX11", 1);
}
NABRIX_DEFINE_ENUM(Effects::BlurSampleCount, Effects::kEffectsAssembly, "",
                   "DepthOfFieldScatter/BlurSampleCount")
{
    b.Value("Low", 0);
    b.Value("Medium", 1);
    b.Value("High", 2);
}

// BokehSetUp, Spawn, DrawPoints and Dx11 are absent from this table: they are plain C++ helpers
// that the runtime cannot find by name.
NABRIX_DEFINE_CLASS(DepthOfFieldScatter, Effects::PostEffectsBase, Effects::kEffectsAssembly, "",
                    "DepthOfFieldScatter")
{
    using C = DepthOfFieldScatter;
    b.Field<&C::visualizeFocus>("visualizeFocus");
    b.Field<&C::focalLength>("focalLength");
    b.Field<&C::focalSize>("focalSize");
    b.Field<&C::aperture>("aperture");
    b.Field<&C::focalTransform>("focalTransform");
    b.Field<&C::maxBlurSize>("maxBlurSize");
    b.Field<&C::highResolution>("highResolution");
    b.Field<&C::blurType>("blurType");
    b.Field<&C::blurSampleCount>("blurSampleCount");
    b.Field<&C::nearBlur>("nearBlur");
    b.Field<&C::foregroundOverlap>("foregroundOverlap");
    b.Field<&C::dofHdrShader>("dofHdrShader");
    b.Field<&C::dofHdrMaterial>("dofHdrMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::dx11BokehShader>("dx11BokehShader");
    b.Field<&C::dx11bokehMaterial>("dx11bokehMaterial", nabrix::kFieldAttrPrivate);
    b.Field<&C::dx11BokehThreshhold>("dx11BokehThreshhold");
    b.Field<&C::dx11SpawnHeuristic>("dx11SpawnHeuristic");
    b.Field<&C::dx11BokehTexture>("dx11BokehTexture");
    b.Field<&C::dx11BokehScale>("dx11BokehScale");
    b.Field<&C::dx11BokehIntensity>("dx11BokehIntensity");
    b.Field<&C::focalDistance01>("focalDistance01", nabrix::kFieldAttrPrivate);
    b.Field<&C::cbDrawArgs>("cbDrawArgs", nabrix::kFieldAttrPrivate);
    b.Field<&C::cbPoints>("cbPoints", nabrix::kFieldAttrPrivate);
    b.Field<&C::internalBlurWidth>("internalBlurWidth", nabrix::kFieldAttrPrivate);
    b.Constructor<&C::Ctor>();
    b.Override<&C::CheckResources>("CheckResources");
    b.Override<&C::OnEnable>("OnEnable");
    b.Method<&C::OnDisable>("OnDisable");
    b.Method<&C::ReleaseComputeResources>("ReleaseComputeResources");
    b.Method<&C::CreateComputeResources>("CreateComputeResources");
    b.Method<&C::FocalDistance01>("FocalDistance01");
    b.Method<&C::OnRenderImage>("OnRenderImage");
    b.Method<&C::WriteCoc>("WriteCoc");
    b.Attribute<VelmoEngine::ExecuteInEditMode>();
    b.Attribute<VelmoEngine::RequireComponent>(&Effects::Attributes::RequireCamera);
    b.Attribute<VelmoEngine::AddComponentMenu>(
        &Effects::Attributes::Menu<"Image Effects/Camera/Depth of Field (Lens Blur, Scatter, DX11)">);
}

namespace Effects
{
using VelmoEngine::ComputeBuffer;
using VelmoEngine::Mathf;
using VelmoEngine::Vector3;
using VelmoEngine::Vector4;

void DepthOfFieldScatter::Ctor()
{
    PostEffectsBase::Ctor();
    visualizeFocus = false;
    focalLength = 10;
    focalSize = 0.05f;
    aperture = 11.5f;
    maxBlurSize = 2;
    highResolution = false;
    blurType = ScatterBlurType::DiscBlur;
    blurSampleCount = BlurSampleCount::High;
    nearBlur = false;
    foregroundOverlap = 1;
    dx11BokehThreshhold = 0.5f;
    dx11SpawnHeuristic = 0.0875f;
    dx11BokehScale = 1.2f;
    dx11BokehIntensity = 2.5f;
    // This and internalBlurWidth are only placeholders; OnRenderImage computes both again before
    // they are used for drawing.
    focalDistance01 = 10;
    internalBlurWidth = 1;
}

// The sprite material and the compute buffers are made only if DX11 is both supported and
// selected. If they are missing, OnRenderImage falls back to the disc blur instead of failing.
bool DepthOfFieldScatter::CheckResources()
{
    CallCheckSupport(true);
    dofHdrMaterial = CallCheckShaderAndCreateMaterial(dofHdrShader, dofHdrMaterial);
    if (supportDX11 && blurType == ScatterBlurType::DX11)
    {
        dx11bokehMaterial = CallCheckShaderAndCreateMaterial(dx11BokehShader, dx11bokehMaterial);
        CreateComputeResources();
    }
    return FinishCheck();
}

void DepthOfFieldScatter::OnEnable()
{
    auto camera = OwnCamera();
    // Adds the depth bit to whatever the camera already has, leaving the other flags alone.
    if (Exists(camera))
        camera->set_depthTextureMode(VelmoEngine::DepthTextureMode(
            int32_t(camera->get_depthTextureMode()) | int32_t(VelmoEngine::DepthTextureMode::Depth)));
}

// Frees the GPU buffers and both materials. They are made again by the next CheckResources, which
// runs at the start of each frame drawn.
void DepthOfFieldScatter::OnDisable()
{
    ReleaseComputeResources();
    DestroyAndForget(dofHdrMaterial);
    DestroyAndForget(dx11bokehMaterial);
}

// Setting the references to null after release makes a second call harmless and tells
// CreateComputeResources to build new buffers.
void DepthOfFieldScatter::ReleaseComputeResources()
{
    if (cbDrawArgs != nullptr)
        cbDrawArgs->Release();
    cbDrawArgs = nullptr;
    if (cbPoints != nullptr)
        cbPoints->Release();
    cbPoints = nullptr;
}

// Creates only what is missing, so it can be called on each resource check without cost once the
// buffers exist.
void DepthOfFieldScatter::CreateComputeResources()
{
    if (cbDrawArgs == nullptr)
    {
        cbDrawArgs = nabrix::New<ComputeBuffer>(1, 16, VelmoEngine::ComputeBufferType::DrawIndirect);
        // Four 32-bit values fill the 16 bytes: vertex count, instance count, first vertex and
        // first instance. The single instance is fixed here, while the vertex count starts at 0
        // and is filled in by DrawPoints.
        auto* args = nabrix::ArrayOf<int32_t>::New(4);
        (*args)[0] = 0;
        (*args)[1] = 1;
        (*args)[2] = 0;
        (*args)[3] = 0;
        cbDrawArgs->SetData(args);
        TraceLine("buffer 1 x 16 type 256");
    }
    if (cbPoints == nullptr)
    {
        // Room for 90000 points of 28 bytes, about 2.5 MB. The append type lets the shader add
        // points and keeps their count on the GPU. The trace text repeats these sizes literally
        // and has to be changed with them.
        cbPoints = nabrix::New<ComputeBuffer>(90000, 12 + 16, VelmoEngine::ComputeBufferType::Append);
        TraceLine("buffer 90000 x 28 type 2");
    }
}

// Gives 0 for a distance at the near plane and 1 for one at the far plane: with near 1 and far
// 101, a worldDist of 26 gives 25 / 100 = 0.25.
float DepthOfFieldScatter::FocalDistance01(float worldDist)
{
    auto camera = OwnCamera();
    auto transform = nabrix::Checked(camera.Get())->get_transform();
    const Vector3 point =
        transform->get_position() + transform->get_forward() * (worldDist - camera->get_nearClipPlane());
    return camera->WorldToViewportPoint(point).z / (camera->get_farClipPlane() - camera->get_nearClipPlane());
}

// Writes the circle of confusion into the given texture in place. With nearBlur and fgDilate both
// set, it first builds a blurred half size foreground mask so that near objects can spread past
// their outlines; otherwise a single pass is enough.
void DepthOfFieldScatter::WriteCoc(RenderTexture* fromTo, bool fgDilate)
{
    // Unbinds any mask from an earlier call, which may already have been released.
    Fx::SetTexture(dofHdrMaterial, "_FgOverlap", nullptr);
    const int32_t w = nabrix::Checked(fromTo)->get_width();
    const int32_t h = fromTo->get_height();
    if (!nearBlur || !fgDilate)
    {
        // Through a temporary: a texture cannot be sampled while it is drawn
        // into.
        nabrix::Ref<RenderTexture> coc = Fx::Temporary(w, h, 0, fromTo->get_format());
        Fx::Blit(fromTo, coc, dofHdrMaterial, 0);
        Fx::Copy(coc, fromTo);
        Fx::Release(coc);
        return;
    }
    nabrix::Ref<RenderTexture> temp2 = Fx::Temporary(w / 2, h / 2, 0, fromTo->get_format());
    Fx::Blit(fromTo, temp2, dofHdrMaterial, 4);
    const float fgAdjustment = internalBlurWidth * foregroundOverlap;
    // The mask is blurred vertically here and horizontally below, both by the blur width times the
    // overlap: 2 * 1 = 2 with default settings at half resolution.
    Fx::SetVector(dofHdrMaterial, "_Offsets", Vector4{0, fgAdjustment, 0, fgAdjustment});
    nabrix::Ref<RenderTexture> temp1 = Fx::Temporary(w / 2, h / 2, 0, fromTo->get_format());
    Fx::Blit(temp2, temp1, dofHdrMaterial, 2);
    Fx::Release(temp2);
    Fx::SetVector(dofHdrMaterial, "_Offsets", Vector4{fgAdjustment, 0, 0, fgAdjustment});
    temp2 = Fx::Temporary(w / 2, h / 2, 0, fromTo->get_format());
    Fx::Blit(temp1, temp2, dofHdrMaterial, 2);
    Fx::Release(temp1);
    Fx::SetTexture(dofHdrMaterial, "_FgOverlap", temp2);
    Fx::MarkRestore(fromTo);
    nabrix::Ref<RenderTexture> coc = Fx::Temporary(w, h, 0, fromTo->get_format());
    Fx::Blit(fromTo, coc, dofHdrMaterial, 13);
    Fx::Copy(coc, fromTo);
    Fx::Release(coc);
    // Must wait until the pass 13 draw is done, since that draw samples this texture as the
    // overlap mask.
    Fx::Release(temp2);
}

// Sets the inputs for Spawn, so it has to be called before it. The mask may be null when near blur
// is off, and the threshold is kept between 0.005 and 4 without changing the setting.
void DepthOfFieldScatter::BokehSetUp(RenderTexture* blurred, RenderTexture* mask)
{
    Fx::SetTexture(dx11bokehMaterial, "_BlurredColor", blurred);
    Fx::SetFloat(dx11bokehMaterial, "_SpawnHeuristic", dx11SpawnHeuristic);
    Fx::SetVector(dx11bokehMaterial, "_BokehParams",
                  Vector4{dx11BokehScale, dx11BokehIntensity, Mathf::Clamp(dx11BokehThreshhold, 0.005f, 4.0f),
                          internalBlurWidth});
    Fx::SetTexture(dx11bokehMaterial, "_FgCocMask", mask);
}

// One draw with two outputs: the image goes to the target while bright points are appended to
// cbPoints in slot 1. The slot is cleared afterwards because DrawPoints binds the same buffer for
// reading.
void DepthOfFieldScatter::Spawn(RenderTexture* from, RenderTexture* to)
{
    TraceLine("random write 1");
    VelmoEngine::Graphics::SetRandomWriteTarget(1, cbPoints);
    Fx::Blit(from, to, dx11bokehMaterial, 0);
    VelmoEngine::Graphics::ClearRandomWriteTargets();
}

// Draws the points collected by Spawn over what the target already holds. The size passed in has
// to be that of the target.
void DepthOfFieldScatter::DrawPoints(RenderTexture* into, int32_t pass, int32_t width, int32_t height)
{
    VelmoEngine::Graphics::SetRenderTarget(into);
    TraceLine("copy count");
    // Writes the number of appended points to byte 0 of the arguments, which is the vertex count.
    // The count thus never travels through the CPU.
    ComputeBuffer::CopyCount(cbPoints, cbDrawArgs, 0);
    nabrix::Checked(dx11bokehMaterial.Get())->SetBuffer(Text("pointBuffer"), cbPoints);
    Fx::SetTexture(dx11bokehMaterial, "_MainTex", dx11BokehTexture);
    Fx::SetVector(dx11bokehMaterial, "_Screen",
                  Vector4{1.0f / (1.0f * float(width)), 1.0f / (1.0f * float(height)), internalBlurWidth, 0});
    Fx::SetPass(dx11bokehMaterial, pass);
    TraceLine("points indirect");
    VelmoEngine::Graphics::DrawProceduralIndirect(VelmoEngine::MeshTopology::Points, cbDrawArgs, 0);
}

// Runs the sprite variant in two forms, entirely at full size or at half size with a final
// combine. In both, the order is the same: circle of confusion, blurred colour for comparison,
// Spawn, foreground mask, blur, then DrawPoints on the blurred image.
void DepthOfFieldScatter::Dx11(RenderTexture* source, RenderTexture* destination)
{
    const int32_t w = source->get_width();
    const int32_t h = source->get_height();
    const auto format = source->get_format();
    const float f = internalBlurWidth * foregroundOverlap;
    if (highResolution)
    {
        // Keeps the width above zero and stores it in the field, because BokehSetUp and DrawPoints
        // read it from there.
        internalBlurWidth = internalBlurWidth < 0.1f ? 0.1f : internalBlurWidth;
        const float wide = internalBlurWidth;
        const float fg = internalBlurWidth * foregroundOverlap;
        nabrix::Ref<RenderTexture> dest2 = Fx::Temporary(w, h, 0, format);
        nabrix::Ref<RenderTexture> dest3 = Fx::Temporary(w, h, 0, format);
        // No dilation here: the near mask is built separately below and merged after the points
        // have been spawned.
        WriteCoc(source, false);
        nabrix::Ref<RenderTexture> low1 = Fx::Temporary(w >> 1, h >> 1, 0, format);
        nabrix::Ref<RenderTexture> low2 = Fx::Temporary(w >> 1, h >> 1, 0, format);
        Fx::Blit(source, low1, dofHdrMaterial, 15);
        Fx::SetVector(dofHdrMaterial, "_Offsets", Vector4{0, 1.5f, 0, 1.5f});
        Fx::Blit(low1, low2, dofHdrMaterial, 19);
        Fx::SetVector(dofHdrMaterial, "_Offsets", Vector4{1.5f, 0, 0, 1.5f});
        Fx::Blit(low2, low1, dofHdrMaterial, 19);
        // The second small texture is free once the blur is finished, so it now holds the
        // foreground mask. The first one must stay untouched until Spawn has read it as the
        // blurred colour; only then does it serve as scratch space for the mask.
        if (nearBlur)
            Fx::Blit(source, low2, dofHdrMaterial, 4);
        BokehSetUp(low1, nearBlur ? low2.Get() : nullptr);
        Spawn(source, dest2);
        if (nearBlur)
        {
            Fx::SetVector(dofHdrMaterial, "_Offsets", Vector4{0, fg, 0, fg});
            Fx::Blit(low2, low1, dofHdrMaterial, 2);
            Fx::SetVector(dofHdrMaterial, "_Offsets", Vector4{fg, 0, 0, fg});
            Fx::Blit(low1, low2, dofHdrMaterial, 2);
            Fx::Blit(low2, dest2, dofHdrMaterial, 3);
        }
        Fx::Blit(dest2, dest3, dofHdrMaterial, 20);
        Fx::SetVector(dofHdrMaterial, "_Offsets", Vector4{wide, 0, 0, wide});
        // The image in source is no longer needed, so source serves as the intermediate between
        // the horizontal and the vertical blur.
        Fx::Blit(dest2, source, dofHdrMaterial, 5);
        Fx::SetVector(dofHdrMaterial, "_Offsets", Vector4{0, wide, 0, wide});
        Fx::Blit(source, dest3, dofHdrMaterial, 21);
        DrawPoints(dest3, 2, w, h);
        Fx::Copy(dest3, destination);
        Fx::Release(dest3);
        Fx::Release(low1);
        Fx::Release(low2);
        Fx::Release(dest2);
        return;
    }
    const float wide = internalBlurWidth;
    nabrix::Ref<RenderTexture> dest2 = Fx::Temporary(w >> 1, h >> 1, 0, format);
    nabrix::Ref<RenderTexture> dest3 = Fx::Temporary(w >> 1, h >> 1, 0, format);
    WriteCoc(source, false);
    source->set_filterMode(VelmoEngine::FilterMode::Bilinear);
    Fx::Blit(source, dest2, dofHdrMaterial, 6);
    // A quarter of the original size per axis: 1920 becomes 960 for the half size images and 480
    // here.
    nabrix::Ref<RenderTexture> low1 =
        Fx::Temporary(dest2->get_width() >> 1, dest2->get_height() >> 1, 0, format);
    nabrix::Ref<RenderTexture> low2 =
        Fx::Temporary(dest2->get_width() >> 1, dest2->get_height() >> 1, 0, format);
    Fx::Blit(dest2, low1, dofHdrMaterial, 15);
    Fx::SetVector(dofHdrMaterial, "_Offsets", Vector4{0, 1.5f, 0, 1.5f});
    Fx::Blit(low1, low2, dofHdrMaterial, 19);
    Fx::SetVector(dofHdrMaterial, "_Offsets", Vector4{1.5f, 0, 0, 1.5f});
    Fx::Blit(low2, low1, dofHdrMaterial, 19);
    nabrix::Ref<RenderTexture> mask = nullptr;
    if (nearBlur)
    {
        // Needs its own texture, unlike the full size form, because the small ones here are a
        // quarter of the size and not half.
        mask = Fx::Temporary(w >> 1, h >> 1, 0, format);
        Fx::Blit(source, mask, dofHdrMaterial, 4);
    }
    BokehSetUp(low1, mask);
    Spawn(dest2, dest3);
    Fx::Release(low1);
    Fx::Release(low2);
    if (nearBlur)
    {
        Fx::SetVector(dofHdrMaterial, "_Offsets", Vector4{0, f, 0, f});
        // Spawn has already consumed this half size image, so it can be overwritten as scratch
        // space for the mask blur.
        Fx::Blit(mask, dest2, dofHdrMaterial, 2);
        Fx::SetVector(dofHdrMaterial, "_Offsets", Vector4{f, 0, 0, f});
        Fx::Blit(dest2, mask, dofHdrMaterial, 2);
        Fx::Blit(mask, dest3, dofHdrMaterial, 3);
    }
    Fx::SetVector(dofHdrMaterial, "_Offsets", Vector4{wide, 0, 0, wide});
    Fx::Blit(dest3, dest2, dofHdrMaterial, 5);
    Fx::SetVector(dofHdrMaterial, "_Offsets", Vector4{0, wide, 0, wide});
    Fx::Blit(dest2, dest3, dofHdrMaterial, 5);
    DrawPoints(dest3, 1, dest3->get_width(), dest3->get_height());
    Fx::SetTexture(dofHdrMaterial, "_LowRez", dest3);
    Fx::SetTexture(dofHdrMaterial, "_FgOverlap", mask);
    // Scales the width from half size pixels to full size ones: 2 * 1920 / 960 = 4.
    const float k = internalBlurWidth * (1.0f * float(w)) / (1.0f * float(dest3->get_width()));
    Fx::SetVector(dofHdrMaterial, "_Offsets", Vector4{k, k, k, k});
    Fx::Blit(source, destination, dofHdrMaterial, 9);
    // Null when near blur is off.
    Fx::Release(mask);
    Fx::Release(dest2);
    Fx::Release(dest3);
}

// Limits the settings, computes the focus distance and then takes one of three routes: the focus
// view, the DX11 sprites or the disc blur. Each route rewrites source with the circle of confusion
// before it produces the output.
void DepthOfFieldScatter::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    auto camera = OwnCamera();
    if (!CallCheckResources() || !Exists(dofHdrMaterial) || !Exists(camera))
    {
        Fx::Copy(source, destination);
        return;
    }
    nabrix::Checked(source);
    // These limits change the settings themselves, not just the values used for this frame.
    if (aperture < 0.0f)
        aperture = 0.0f;
    if (maxBlurSize < 0.1f)
        maxBlurSize = 0.1f;
    focalSize = Mathf::Clamp(focalSize, 0.0f, 2.0f);
    internalBlurWidth = Mathf::Max(maxBlurSize, 0.0f);
    // A focus transform overrides focalLength, and its depth is divided by the far plane alone
    // instead of the clip range.
    focalDistance01 =
        Exists(focalTransform)
            ? camera->WorldToViewportPoint(focalTransform->get_position()).z / camera->get_farClipPlane()
            : FocalDistance01(focalLength);
    // The aperture is scaled to a tenth, so the default 11.5 arrives as 1.15.
    Fx::SetVector(dofHdrMaterial, "_CurveParams",
                  Vector4{1.0f, focalSize, aperture / 10.0f, focalDistance01});

    if (visualizeFocus)
    {
        WriteCoc(source, true);
        Fx::Blit(source, destination, dofHdrMaterial, 16);
        return;
    }
    // Tests the resources themselves, because CheckResources may have made none; a selected DX11
    // mode without them continues with the disc blur below.
    if (blurType == ScatterBlurType::DX11 && Exists(dx11bokehMaterial) && cbPoints != nullptr &&
        cbDrawArgs != nullptr)
    {
        Dx11(source, destination);
        return;
    }

    source->set_filterMode(VelmoEngine::FilterMode::Bilinear);
    // Full size pixels are half as large as those of the reduced path, so the width doubles to
    // cover the same area. It is computed afresh for each frame and cannot grow over time.
    // WriteCoc follows and therefore uses the doubled value for its mask too.
    if (highResolution)
        internalBlurWidth *= 2.0f;
    WriteCoc(source, true);
    nabrix::Ref<RenderTexture> rtLow =
        Fx::Temporary(source->get_width() >> 1, source->get_height() >> 1, 0, source->get_format());
    nabrix::Ref<RenderTexture> rtLow2 =
        Fx::Temporary(source->get_width() >> 1, source->get_height() >> 1, 0, source->get_format());
    // Medium and High share this pass; they differ only in the final combine of the reduced path,
    // where High alone uses pass 18.
    const int32_t blurPass = blurSampleCount == BlurSampleCount::Low ? 11 : 17;
    if (highResolution)
    {
        Fx::SetVector(dofHdrMaterial, "_Offsets", Vector4{0, internalBlurWidth, 0.025f, internalBlurWidth});
        Fx::Blit(source, destination, dofHdrMaterial, blurPass);
    }
    else
    {
        Fx::SetVector(dofHdrMaterial, "_Offsets", Vector4{0, internalBlurWidth, 0.1f, internalBlurWidth});
        Fx::Blit(source, rtLow, dofHdrMaterial, 6);
        Fx::Blit(rtLow, rtLow2, dofHdrMaterial, blurPass);
        Fx::SetTexture(dofHdrMaterial, "_LowRez", rtLow2);
        // WriteCoc can leave its released mask bound, so it is detached before the combine.
        Fx::SetTexture(dofHdrMaterial, "_FgOverlap", nullptr);
        // The real size ratio is used because halving rounds down: a width of 1921 gives 960, so
        // the ratio is 2.001 and not 2.
        const float k =
            float(source->get_width()) * 1.0f / (float(rtLow2->get_width()) * 1.0f) * internalBlurWidth;
        Fx::SetVector(dofHdrMaterial, "_Offsets", Vector4{k, k, k, k});
        Fx::Blit(source, destination, dofHdrMaterial, blurSampleCount == BlurSampleCount::High ? 18 : 12);
    }
    Fx::Release(rtLow);
    Fx::Release(rtLow2);
}
} // namespace Effects
