/*
 * Start connects a webcam texture to the screen's material, and Update toggles it between playing
 * and paused on a press inside the screen's on-screen rectangle. The picture field links the two:
 * Start returns before creating it when there is no screen or device, and Update does nothing
 * while it is null.
 */
#include "Game/Sample/SampleCameraView.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/Input.h"
#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/WebCamTexture.h"

#include <algorithm>

using Sample::SampleCameraView;

NABRIX_DEFINE_CLASS(SampleCameraView, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleCameraView")
{
    b.Field<&SampleCameraView::screen>("screen");
    b.Field<&SampleCameraView::picture>("picture");
    b.Field<&SampleCameraView::eye>("eye");
    b.Method<&SampleCameraView::Start>("Start");
    b.Method<&SampleCameraView::Update>("Update");
}

void SampleCameraView::Start()
{
    nabrix::Ref<nabrix::ArrayOf<VelmoEngine::WebCamDevice>> devices =
        VelmoEngine::WebCamTexture::get_devices();
    if (screen == nullptr || devices == nullptr || devices->Length() == 0)
        return;
    picture = nabrix::New<VelmoEngine::WebCamTexture>();
    screen->get_material()->set_mainTexture(picture.Get());
    picture->Play();
    // Shown last, once the material has its picture, so an empty screen is never drawn.
    screen->set_enabled(true);
}

void SampleCameraView::Update()
{
    // True only on the frame the press begins, so holding the button toggles once.
    if (picture == nullptr || !VelmoEngine::Input::GetMouseButtonDown(0))
        return;
    VelmoEngine::Camera* camera = eye.Get();
    if (!VelmoEngine::Object::op_Implicit(camera))
        return;
    // The tap inside the screen's rectangle on the camera's picture.
    VelmoEngine::Bounds area = screen->get_bounds();
    // Opposite corners of the world bounds are projected to pixels. Either may land further left
    // or lower depending on where the camera looks from, hence the min and max below: corners at x
    // 400 and 200 still accept a tap at 300. Edges count as inside.
    const VelmoEngine::Vector3 low = camera->WorldToScreenPoint(area.get_min());
    const VelmoEngine::Vector3 high = camera->WorldToScreenPoint(area.get_max());
    const VelmoEngine::Vector3 tap = VelmoEngine::Input::get_mousePosition();
    if (tap.x < std::min(low.x, high.x) || tap.x > std::max(low.x, high.x) ||
        tap.y < std::min(low.y, high.y) || tap.y > std::max(low.y, high.y))
        return;
    if (picture->get_isPlaying())
    {
        picture->Pause();
        Sample::LogAtFrame("camera view held");
    }
    else
    {
        picture->Play();
        Sample::LogAtFrame("camera view playing");
    }
}
