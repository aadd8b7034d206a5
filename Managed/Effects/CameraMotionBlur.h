#pragma once
// Camera motion blur: each pixel's velocity from the depth texture and the
// previous frame's view-projection, then a direct or tile-based blur; or the
// whole image along one direction from the camera's own motion. Pass
// numbers and property names of its shaders are fixed.
#include "Managed/Effects/PostEffectsBase.h"
#include "Managed/VelmoEngine/LayerMask.h"
#include "Managed/VelmoEngine/Quaternion.h"
#include "Managed/VelmoEngine/Texture.h"

namespace VelmoEngine
{
struct GameObject;
}

namespace Effects
{
enum class MotionBlurFilter : int32_t
{
    CameraMotion = 0,
    LocalBlur = 1,
    Reconstruction = 2,
    ReconstructionDX11 = 3,
    ReconstructionDisc = 4,
};
} // namespace Effects

NABRIX_DECLARE_ENUM(Effects::MotionBlurFilter);

namespace Effects
{
using VelmoEngine::Matrix4x4;
using VelmoEngine::Vector3;

struct CameraMotionBlur : PostEffectsBase
{
    NABRIX_CLASS_BODY(CameraMotionBlur);
    static int32_t MAX_RADIUS;

    MotionBlurFilter filterType;
    bool preview;
    Vector3 previewScale;
    float movementScale;
    float rotationScale;
    float maxVelocity;
    float minVelocity;
    float velocityScale;
    float softZDistance;
    int32_t velocityDownsample;
    VelmoEngine::LayerMask excludeLayers;
    nabrix::Ref<VelmoEngine::GameObject> tmpCam;
    nabrix::Ref<Shader> shader;
    nabrix::Ref<Shader> dx11MotionBlurShader;
    nabrix::Ref<Shader> replacementClear;
    nabrix::Ref<Material> motionBlurMaterial;
    nabrix::Ref<Material> dx11MotionBlurMaterial;
    nabrix::Ref<VelmoEngine::Texture2D> noiseTexture;
    float jitter;
    bool showVelocity;
    float showVelocityScale;
    Matrix4x4 currentViewProjMat;
    Matrix4x4 prevViewProjMat;
    int32_t prevFrameCount;
    bool wasActive;
    Vector3 prevFrameForward;
    Vector3 prevFrameRight;
    Vector3 prevFrameUp;
    Vector3 prevFramePos;

    void Ctor();
    void CalculateViewProjection();
    // CalculateViewProjection with the camera already looked up this frame.
    void CalculateViewProjectionOf(VelmoEngine::Camera* camera);
    void Start();
    void OnEnable();
    void OnDisable();
    bool CheckResources();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
    void Remember();
    VelmoEngine::Camera* GetTmpCam();
    void StartFrame();
    static int32_t divRoundUp(int32_t x, int32_t d);
};
} // namespace Effects
