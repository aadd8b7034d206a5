/*
 * Declares five image effects of one common shape: each derives from PostEffectsBase, keeps one
 * Material reference for each Shader reference, and offers Ctor, CheckResources and OnRenderImage.
 * A frame enters OnRenderImage as raw source and destination pointers, while what has to outlive
 * the call, such as shaders, materials and textures, is held in Ref members. No member has an
 * initialiser here, so starting values have to come from Ctor. The curve and lookup effects hold
 * textures of their own besides, and the edge effect keeps two values of its mode enum.
 */
#pragma once
// The effects that remap colours or stress shapes: colour correction by
// curves and by a 3D lookup texture, contrast enhance (unsharp mask), crease
// shading and edge detection. Pass numbers and property names of their
// shaders are fixed.
#include "Managed/Effects/PostEffectsBase.h"
#include "Managed/VelmoEngine/Animation.h"
#include "Managed/VelmoEngine/Mathf.h"
#include "Managed/VelmoEngine/Texture.h"

namespace Effects
{
// The underlying type is fixed at 32 bits and the numbers are spelled out, so adding or reordering
// a name must not shift the existing values.
enum class ColorCorrectionMode : int32_t
{
    Simple = 0,
    Advanced = 1,
};
enum class EdgeDetectMode : int32_t
{
    TriangleDepthNormals = 0,
    RobertsCrossDepthNormals = 1,
    SobelDepth = 2,
    SobelDepthThin = 3,
    TriangleLuminance = 4,
};
} // namespace Effects

// These declarations take qualified names at global scope, so they stand between two namespace
// blocks: after the enums they name and before the structs that use those enums as members.
NABRIX_DECLARE_ENUM(Effects::ColorCorrectionMode);
NABRIX_DECLARE_ENUM(Effects::EdgeDetectMode);

namespace Effects
{
using VelmoEngine::AnimationCurve;
using VelmoEngine::Color;
using VelmoEngine::Texture2D;
using VelmoEngine::Texture3D;

// Besides the plain channel curves there are two optional groups: the depth curves with zCurve,
// next to useDepthCorrection, and the selective colours, next to selectiveCc, which have a shader
// and a material of their own.
struct ColorCorrectionCurves : PostEffectsBase
{
    NABRIX_CLASS_BODY(ColorCorrectionCurves);
    nabrix::Ref<AnimationCurve> redChannel;
    nabrix::Ref<AnimationCurve> greenChannel;
    nabrix::Ref<AnimationCurve> blueChannel;
    bool useDepthCorrection;
    nabrix::Ref<AnimationCurve> zCurve;
    nabrix::Ref<AnimationCurve> depthRedChannel;
    nabrix::Ref<AnimationCurve> depthGreenChannel;
    nabrix::Ref<AnimationCurve> depthBlueChannel;
    nabrix::Ref<Material> ccMaterial;
    nabrix::Ref<Material> ccDepthMaterial;
    nabrix::Ref<Material> selectiveCcMaterial;
    nabrix::Ref<Texture2D> rgbChannelTex;
    nabrix::Ref<Texture2D> rgbDepthChannelTex;
    nabrix::Ref<Texture2D> zCurveTex;
    float saturation;
    bool selectiveCc;
    Color selectiveFromColor;
    Color selectiveToColor;
    ColorCorrectionMode mode;
    bool updateTextures;
    nabrix::Ref<Shader> colorCorrectionCurvesShader;
    nabrix::Ref<Shader> simpleColorCorrectionCurvesShader;
    nabrix::Ref<Shader> colorCorrectionSelectiveShader;
    bool updateTexturesOnStartup;

    void Ctor();
    void Start();
    // The body is empty, so this hook does nothing at all; start-up work belongs in Start.
    void Awake() {}
    bool CheckResources();
    void UpdateParameters();
    void UpdateTextures();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
};

struct ColorCorrectionLut : PostEffectsBase
{
    NABRIX_CLASS_BODY(ColorCorrectionLut);
    nabrix::Ref<Shader> shader;
    nabrix::Ref<Material> material;
    // A volume texture, unlike the flat Texture2D that Convert and ValidDimensions take as input.
    // This is the one effect here that declares both OnDisable and OnDestroy.
    nabrix::Ref<Texture3D> converted3DLut;
    nabrix::Ref<System::String> basedOnTempTex;

    void Ctor();
    bool CheckResources();
    void OnDisable();
    void OnDestroy();
    void SetIdentityLut();
    bool ValidDimensions(Texture2D* tex2d);
    void Convert(Texture2D* temp2DTex, System::String* path);
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
};

struct ContrastEnhance : PostEffectsBase
{
    NABRIX_CLASS_BODY(ContrastEnhance);
    float intensity;
    float threshhold;
    nabrix::Ref<Material> separableBlurMaterial;
    nabrix::Ref<Material> contrastCompositeMaterial;
    float blurSpread;
    nabrix::Ref<Shader> separableBlurShader;
    nabrix::Ref<Shader> contrastCompositeShader;

    void Ctor();
    bool CheckResources();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
};

struct Crease : PostEffectsBase
{
    NABRIX_CLASS_BODY(Crease);
    float intensity;
    int32_t softness;
    float spread;
    nabrix::Ref<Shader> blurShader;
    nabrix::Ref<Material> blurMaterial;
    nabrix::Ref<Shader> depthFetchShader;
    nabrix::Ref<Material> depthFetchMaterial;
    nabrix::Ref<Shader> creaseApplyShader;
    nabrix::Ref<Material> creaseApplyMaterial;

    void Ctor();
    bool CheckResources();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
};

struct EdgeDetectEffectNormals : PostEffectsBase
{
    NABRIX_CLASS_BODY(EdgeDetectEffectNormals);
    EdgeDetectMode mode;
    float sensitivityDepth;
    float sensitivityNormals;
    float lumThreshhold;
    float edgeExp;
    float sampleDist;
    float edgesOnly;
    Color edgesOnlyBgColor;
    nabrix::Ref<Shader> edgeDetectShader;
    nabrix::Ref<Material> edgeDetectMaterial;
    EdgeDetectMode oldMode;

    void Ctor();
    bool CheckResources();
    void Start();
    void OnEnable();
    void SetCameraFlag();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
};
} // namespace Effects
