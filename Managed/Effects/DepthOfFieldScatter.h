#pragma once
// Scatter depth of field: a circle of confusion written into the image's
// alpha and a disc blur gathered from it; where the device has compute, bokeh
// sprites scattered from an append buffer and drawn with one indirect draw.
// Pass numbers and property names of its shaders are fixed.
#include "Managed/Effects/PostEffectsBase.h"
#include "Managed/VelmoEngine/Graphics.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Managed/VelmoEngine/Transform.h"

namespace Effects
{
enum class ScatterBlurType : int32_t
{
    DiscBlur = 0,
    DX11 = 1,
};
enum class BlurSampleCount : int32_t
{
    Low = 0,
    Medium = 1,
    High = 2,
};
} // namespace Effects

NABRIX_DECLARE_ENUM(Effects::ScatterBlurType);
NABRIX_DECLARE_ENUM(Effects::BlurSampleCount);

namespace Effects
{
struct DepthOfFieldScatter : PostEffectsBase
{
    NABRIX_CLASS_BODY(DepthOfFieldScatter);
    bool visualizeFocus;
    float focalLength;
    float focalSize;
    float aperture;
    nabrix::Ref<VelmoEngine::Transform> focalTransform;
    float maxBlurSize;
    bool highResolution;
    ScatterBlurType blurType;
    BlurSampleCount blurSampleCount;
    bool nearBlur;
    float foregroundOverlap;
    nabrix::Ref<Shader> dofHdrShader;
    nabrix::Ref<Material> dofHdrMaterial;
    nabrix::Ref<Shader> dx11BokehShader;
    nabrix::Ref<Material> dx11bokehMaterial;
    float dx11BokehThreshhold;
    float dx11SpawnHeuristic;
    nabrix::Ref<VelmoEngine::Texture2D> dx11BokehTexture;
    float dx11BokehScale;
    float dx11BokehIntensity;
    float focalDistance01;
    nabrix::Ref<VelmoEngine::ComputeBuffer> cbDrawArgs;
    nabrix::Ref<VelmoEngine::ComputeBuffer> cbPoints;
    float internalBlurWidth;

    void Ctor();
    bool CheckResources();
    void OnEnable();
    void OnDisable();
    void ReleaseComputeResources();
    void CreateComputeResources();
    float FocalDistance01(float worldDist);
    void WriteCoc(RenderTexture* fromTo, bool fgDilate);
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

private:
    void BokehSetUp(RenderTexture* blurred, RenderTexture* mask);
    void Spawn(RenderTexture* from, RenderTexture* to);
    void DrawPoints(RenderTexture* into, int32_t pass, int32_t width, int32_t height);
    void Dx11(RenderTexture* source, RenderTexture* destination);
};
} // namespace Effects
