/*
 * Declares four camera image effects built on one pattern. Each struct derives from
 * PostEffectsBase and keeps its tuning values beside shader references and the materials that go
 * with them. CheckResources answers with a bool, and OnRenderImage takes a frame from its source
 * to its destination. The two enums are described to the runtime ahead of the structs, because the
 * structs hold fields of those types.
 */
#pragma once
// Ambient obscurance from the depth texture, the post-process antialiasing
// selector, the down-sampled blur and the fisheye distortion. Pass numbers
// and property names of their shaders are fixed.
#include "Managed/Effects/PostEffectsBase.h"
#include "Managed/VelmoEngine/Texture.h"

namespace Effects
{
// The numbers are written out, so an entry added in the middle does not shift the others. A mode
// field that is merely zero-filled selects FXAA2.
enum class AAMode : int32_t
{
    FXAA2 = 0,
    FXAA3Console = 1,
    FXAA1PresetA = 2,
    FXAA1PresetB = 3,
    NFAA = 4,
    SSAA = 5,
    DLAA = 6,
};
enum class GaussBlurType : int32_t
{
    StandardGauss = 0,
    SgxGauss = 1,
};
} // namespace Effects

// These stand at global scope with qualified names, which is why the namespace is closed above and
// opened again below.
NABRIX_DECLARE_ENUM(Effects::AAMode);
NABRIX_DECLARE_ENUM(Effects::GaussBlurType);

namespace Effects
{
struct AmbientObscurance : PostEffectsBase
{
    NABRIX_CLASS_BODY(AmbientObscurance);
    float intensity;
    float radius;
    int32_t blurIterations;
    float blurFilterDistance;
    int32_t downsample;
    nabrix::Ref<VelmoEngine::Texture2D> rand;
    nabrix::Ref<Shader> aoShader;
    nabrix::Ref<Material> aoMaterial;

    void Ctor();
    bool CheckResources();
    void OnDisable();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
};

struct AntialiasingAsPostEffect : PostEffectsBase
{
    NABRIX_CLASS_BODY(AntialiasingAsPostEffect);
    AAMode mode;
    bool showGeneratedNormals;
    float offsetScale;
    float blurRadius;
    float edgeThresholdMin;
    float edgeThreshold;
    float edgeSharpness;
    bool dlaaSharp;
    // Seven shader and material pairs stand beside the seven AAMode values. A mode that needs a
    // shader of its own needs another pair here.
    nabrix::Ref<Shader> ssaaShader;
    nabrix::Ref<Material> ssaa;
    nabrix::Ref<Shader> dlaaShader;
    nabrix::Ref<Material> dlaa;
    nabrix::Ref<Shader> nfaaShader;
    nabrix::Ref<Material> nfaa;
    nabrix::Ref<Shader> shaderFXAAPreset2;
    nabrix::Ref<Material> materialFXAAPreset2;
    nabrix::Ref<Shader> shaderFXAAPreset3;
    nabrix::Ref<Material> materialFXAAPreset3;
    nabrix::Ref<Shader> shaderFXAAII;
    nabrix::Ref<Material> materialFXAAII;
    nabrix::Ref<Shader> shaderFXAAIII;
    nabrix::Ref<Material> materialFXAAIII;

    void Ctor();
    Material* CurrentAAMaterial();
    bool CheckResources();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
};

struct Blur : PostEffectsBase
{
    NABRIX_CLASS_BODY(Blur);
    int32_t downsample;
    float blurSize;
    int32_t blurIterations;
    GaussBlurType blurType;
    nabrix::Ref<Shader> blurShader;
    nabrix::Ref<Material> blurMaterial;

    void Ctor();
    bool CheckResources();
    void OnDisable();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
};

struct Fisheye : PostEffectsBase
{
    NABRIX_CLASS_BODY(Fisheye);
    float strengthX;
    float strengthY;
    nabrix::Ref<Shader> fishEyeShader;
    nabrix::Ref<Material> fisheyeMaterial;

    void Ctor();
    bool CheckResources();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
};
} // namespace Effects
