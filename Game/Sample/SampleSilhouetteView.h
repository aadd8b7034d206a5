#pragma once
// Sample.SampleSilhouetteView: a live view of the scene's silhouettes. Its
// camera is left disabled in the level, so the frame's cameras skip it;
// on Start it takes the source camera's settings (Camera.CopyFrom), then
// its own target texture and culling mask, and after every frame's updates
// it renders itself once with every object drawn by the replacement shader
// (Camera.RenderWithShader, no replacement tag).
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Camera;
struct RenderTexture;
struct Shader;
} // namespace VelmoEngine

namespace Sample
{
struct SampleSilhouetteView : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleSilhouetteView);

    nabrix::Ref<VelmoEngine::Camera> view;
    nabrix::Ref<VelmoEngine::Camera> source;
    nabrix::Ref<VelmoEngine::RenderTexture> target;
    nabrix::Ref<VelmoEngine::Shader> replacement;
    int32_t cullingMask;
    int32_t rendered;

    void Start();
    void LateUpdate();
};
} // namespace Sample
