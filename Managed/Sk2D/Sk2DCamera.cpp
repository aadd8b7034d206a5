/*
 * Sets the engine camera's orthographic size from its pixel height on waking, in every LateUpdate
 * and before a screen point is converted, so a resized screen or an edited setting takes effect
 * without any notification. The first camera to wake holds the static slot until it is destroyed;
 * later ones still drive their own engine camera but are not reached through get_Instance.
 */
#include "Managed/Sk2D/Sk2DCamera.h"

#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/GameObject.h"

using Sk2D::sk2dCamera;
using Sk2D::sk2dCameraSettings;

NABRIX_DEFINE_CLASS(sk2dCameraSettings, System::Object, "Sk2D", "", "sk2dCameraSettings")
{
    b.Field<&sk2dCameraSettings::orthographicPixelsPerMeter>("orthographicPixelsPerMeter");
    b.Constructor<&sk2dCameraSettings::Ctor>();
}

void sk2dCameraSettings::Ctor()
{
    orthographicPixelsPerMeter = 100.0f;
}

nabrix::Ref<sk2dCamera> sk2dCamera::inst;

NABRIX_DEFINE_CLASS(sk2dCamera, VelmoEngine::ScriptBehaviour, "Sk2D", "", "sk2dCamera")
{
    b.StaticField("inst", &sk2dCamera::inst, nabrix::kFieldAttrPrivate);
    b.Field<&sk2dCamera::cameraSettings>("cameraSettings");
    b.Constructor<&sk2dCamera::Ctor>();
    b.Method<&sk2dCamera::Awake>("Awake");
    b.Method<&sk2dCamera::OnDestroy>("OnDestroy");
    b.Method<&sk2dCamera::LateUpdate>("LateUpdate");
    b.Method<&sk2dCamera::get_Instance>("get_Instance");
    b.Method<&sk2dCamera::get_CameraSettings>("get_CameraSettings");
    b.Method<&sk2dCamera::get_ScreenCamera>("get_ScreenCamera");
    b.Method<&sk2dCamera::UpdateCameraMatrices>("UpdateCameraMatrices");
    b.Method<&sk2dCamera::ScreenToWorldPoint>("ScreenToWorldPoint");
}

void sk2dCamera::Ctor()
{
    ScriptBehaviour::Ctor();
    cameraSettings = nabrix::New<sk2dCameraSettings>();
}

void sk2dCamera::Awake()
{
    if (inst.Get() == nullptr)
        inst = this;
    UpdateCameraMatrices();
}

void sk2dCamera::OnDestroy()
{
    // A later camera that never held the slot must not empty it for the one that does.
    if (inst.Get() == this)
        inst = nullptr;
}

void sk2dCamera::LateUpdate()
{
    UpdateCameraMatrices();
}

VelmoEngine::Camera* sk2dCamera::get_ScreenCamera()
{
    return get_gameObject()->GetComponent<VelmoEngine::Camera>();
}

void sk2dCamera::UpdateCameraMatrices()
{
    VelmoEngine::Camera* camera = get_ScreenCamera();
    if (camera == nullptr)
        return;
    float ppm = cameraSettings.Get() == nullptr ? 100.0f : cameraSettings->orthographicPixelsPerMeter;
    // The negated test also catches NaN, so the division below has a positive divisor.
    if (!(ppm > 0.0f))
        ppm = 100.0f;
    camera->set_orthographic(true);
    // The orthographic size is half the view height: 640 pixels at 100 per unit give 640 * 0.5 /
    // 100 = 3.2, a view 6.4 units tall.
    camera->set_orthographicSize(camera->get_pixelHeight() * 0.5f / ppm);
}

VelmoEngine::Vector3 sk2dCamera::ScreenToWorldPoint(VelmoEngine::Vector3 position)
{
    UpdateCameraMatrices();
    return nabrix::Checked(get_ScreenCamera())->ScreenToWorldPoint(position);
}
