#pragma once
// Sample.SampleCameraView: shows the device's first camera on its screen
// (a renderer left disabled in the level) when the device has a camera.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Renderer;
struct WebCamTexture;
} // namespace VelmoEngine

namespace Sample
{
struct SampleCameraView : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleCameraView);

    nabrix::Ref<VelmoEngine::Renderer> screen;
    nabrix::Ref<VelmoEngine::WebCamTexture> picture;

    void Start();
};
} // namespace Sample
