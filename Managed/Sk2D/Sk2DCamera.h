#pragma once
// The kit's camera: an orthographic engine camera on the same object whose
// size follows the screen so that one world unit is
// CameraSettings.orthographicPixelsPerMeter screen pixels.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct Camera;
}

namespace Sk2D
{
struct sk2dCameraSettings : System::Object
{
    NABRIX_CLASS_BODY(sk2dCameraSettings);
    float orthographicPixelsPerMeter;
    void Ctor();
};

struct sk2dCamera : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(sk2dCamera);
    static nabrix::Ref<sk2dCamera> inst;
    nabrix::Ref<sk2dCameraSettings> cameraSettings;

    void Ctor();
    void Awake();
    void OnDestroy();
    void LateUpdate();

    static sk2dCamera* get_Instance() { return inst; }
    sk2dCameraSettings* get_CameraSettings() { return cameraSettings; }
    // The engine camera of this object (null when it has none).
    VelmoEngine::Camera* get_ScreenCamera();
    // Applies the settings to the engine camera now.
    void UpdateCameraMatrices();
    // The world point of a screen point (pixels; z the distance from the camera).
    VelmoEngine::Vector3 ScreenToWorldPoint(VelmoEngine::Vector3 position);
};
} // namespace Sk2D
