/*
 * Declares the depth of field component and its option enums. OnRenderImage is the hub: it derives
 * the focus values, has AllocateTextures fill the work texture members, runs the blur and bokeh
 * helpers on them and ends with ReleaseTextures. The helpers depend on state that only a running
 * frame has set up, above all widthOverHeight, oneOverBaseSize and the materials, so they are not
 * meant to be called on their own.
 */
#pragma once
// Depth of field with bokeh: the image blurred by distance from a focal
// plane read from the depth texture, the background (and optionally the
// foreground) at reduced resolution, with bokeh sprites splatted from cached
// quad meshes. Pass numbers and property names of its shaders are fixed.
#include "Managed/Effects/PostEffectsBase.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Managed/VelmoEngine/Transform.h"

namespace Effects
{
// Compared with the greater-than operator, so any value that includes the foreground must stay
// above OnlyBackground.
enum class Dof34QualitySetting : int32_t
{
    OnlyBackground = 1,
    BackgroundAndForeground = 2,
};
// These numbers are labels, not dividers: High is 2 yet renders its medium textures at full size.
// The two divider methods hold the real mapping.
enum class DofResolution : int32_t
{
    High = 2,
    Medium = 3,
    Low = 4,
};
// Ordered by strength, and Blur relies on that order when it tests for more than Low and more than
// High.
enum class DofBlurriness : int32_t
{
    Low = 1,
    High = 2,
    VeryHigh = 4,
};
// A bit mask: the third value is the other two combined, 1 | 2 = 3.
enum class BokehDestination : int32_t
{
    Background = 1,
    Foreground = 2,
    BackgroundAndForeground = 3,
};
} // namespace Effects

NABRIX_DECLARE_ENUM(Effects::Dof34QualitySetting);
NABRIX_DECLARE_ENUM(Effects::DofResolution);
NABRIX_DECLARE_ENUM(Effects::DofBlurriness);
NABRIX_DECLARE_ENUM(Effects::BokehDestination);

namespace Effects
{
struct DepthOfField34 : PostEffectsBase
{
    NABRIX_CLASS_BODY(DepthOfField34);
    static int32_t SMOOTH_DOWNSAMPLE_PASS;
    static float BOKEH_EXTRA_BLUR;

    Dof34QualitySetting quality;
    DofResolution resolution;
    bool simpleTweakMode;
    float focalPoint;
    float smoothness;
    float focalZDistance;
    float focalZStartCurve;
    float focalZEndCurve;
    // This and the two fields after it are recomputed for each frame from the settings above, so
    // values written from outside do not last.
    float focalStartCurve;
    float focalEndCurve;
    float focalDistance01;
    nabrix::Ref<VelmoEngine::Transform> objectFocus;
    float focalSize;
    DofBlurriness bluriness;
    float maxBlurSpread;
    float foregroundBlurExtrude;
    nabrix::Ref<Shader> dofBlurShader;
    nabrix::Ref<Material> dofBlurMaterial;
    nabrix::Ref<Shader> dofShader;
    nabrix::Ref<Material> dofMaterial;
    bool visualize;
    BokehDestination bokehDestination;
    float widthOverHeight;
    float oneOverBaseSize;
    bool bokeh;
    bool bokehSupport;
    nabrix::Ref<Shader> bokehShader;
    nabrix::Ref<VelmoEngine::Texture2D> bokehTexture;
    float bokehScale;
    float bokehIntensity;
    float bokehThreshholdContrast;
    float bokehThreshholdLuminance;
    int32_t bokehDownsample;
    nabrix::Ref<Material> bokehMaterial;
    // These six references are valid only between AllocateTextures and ReleaseTextures within one
    // frame.
    nabrix::Ref<RenderTexture> foregroundTexture;
    nabrix::Ref<RenderTexture> mediumRezWorkTexture;
    nabrix::Ref<RenderTexture> finalDefocus;
    nabrix::Ref<RenderTexture> lowRezWorkTexture;
    nabrix::Ref<RenderTexture> bokehSource;
    nabrix::Ref<RenderTexture> bokehSource2;

    void Ctor();
    void CreateMaterials();
    bool CheckResources();
    void OnEnable();
    void OnDisable();
    float FocalDistance01(float worldDist);
    int32_t GetDividerBasedOnQuality();
    int32_t GetLowResolutionDividerBasedOnQuality(int32_t baseDivider);
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
    void Blur(RenderTexture* from, RenderTexture* to, DofBlurriness iterations, int32_t blurPass,
              float spread);
    void BlurFg(RenderTexture* from, RenderTexture* to, DofBlurriness iterations, int32_t blurPass,
                float spread);
    void BlurHex(RenderTexture* from, RenderTexture* to, int32_t blurPass, float spread, RenderTexture* tmp);
    void Downsample(RenderTexture* from, RenderTexture* to);
    void AddBokeh(RenderTexture* bokehInfo, RenderTexture* tempTex, RenderTexture* finalTarget);
    void ReleaseTextures();
    void AllocateTextures(bool blurForeground, RenderTexture* source, int32_t divider, int32_t lowTexDivider);
};
} // namespace Effects
