#pragma once
// Sample.SampleCameraView: shows the device's first camera on its screen
// (a renderer left disabled in the level) when the device has a camera. A
// tap on the screen holds its picture (the camera pauses); the next tap
// plays it on.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Camera;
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
    // The camera the screen is seen through (where a tap lands on it).
    nabrix::Ref<VelmoEngine::Camera> eye;

    void Start();
    void Update();
};
} // namespace Sample
