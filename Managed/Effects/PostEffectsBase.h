#pragma once
// The post-effect family's base: device support tests, materials made from
// the effects' shader fields, the fixed log texts, and the immediate-mode
// drawing helpers (one-texel borders, screen quads, camera-aligned planes).
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/RenderTexture.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Camera;
}

namespace Effects
{
using VelmoEngine::Material;
using VelmoEngine::RenderTexture;
using VelmoEngine::Shader;

struct PostEffectsBase : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(PostEffectsBase);
    bool supportHDRTextures;
    bool supportDX11;
    bool isSupported;

    void Ctor();
    Material* CheckShaderAndCreateMaterial(Shader* s, Material* m2Create);
    Material* CreateMaterial(Shader* s, Material* m2Create);
    void OnEnable();
    bool CheckSupport0();
    bool CheckResources();
    void Start();
    bool CheckSupport1(bool needDepth);
    bool CheckSupport2(bool needDepth, bool needHdr);
    bool Dx11Support();
    void ReportAutoDisable();
    bool CheckShader(Shader* s);
    void NotSupported();
    void DrawBorder(RenderTexture* dest, Material* material);
    void Main() {}

    // Virtual calls, so an effect's override runs.
    bool CallCheckResources();
    bool CallCheckSupport(bool needDepth);
    bool CallCheckSupport(bool needDepth, bool needHdr);
    Material* CallCheckShaderAndCreateMaterial(Shader* s, Material* m2Create);
    void CallReportAutoDisable();
    // The Camera of this game object (null-checked by its users).
    nabrix::Ref<VelmoEngine::Camera> OwnCamera();
    // The effect contract's tail: report when switched off, give the result.
    bool FinishCheck();
};

struct PostEffectsHelper : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(PostEffectsHelper);
    void Start() {}
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);
    void Main() {}
    static void DrawBorder(RenderTexture* dest, Material* material);
    static void DrawLowLevelQuad(float x1, float x2, float y1, float y2, RenderTexture* source,
                                 RenderTexture* dest, Material* material);
    static void DrawLowLevelPlaneAlignedWithCamera(float dist, RenderTexture* source, RenderTexture* dest,
                                                   Material* material,
                                                   VelmoEngine::Camera* cameraForProjectionMatrix);
};

// The assembly every effect class belongs to.
inline constexpr const char* kEffectsAssembly = "Assembly-VelmoScript-firstpass";
// The smallest normal float, the effects' "above zero" bound.
inline constexpr float kSmallestNormal = 1.1754944e-38f;
} // namespace Effects
