#include "Game/Sample/SampleCameraView.h"

#include "Managed/VelmoEngine/Material.h"
#include "Managed/VelmoEngine/Renderer.h"
#include "Managed/VelmoEngine/WebCamTexture.h"

using Sample::SampleCameraView;

NABRIX_DEFINE_CLASS(SampleCameraView, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleCameraView")
{
    b.Field<&SampleCameraView::screen>("screen");
    b.Field<&SampleCameraView::picture>("picture");
    b.Method<&SampleCameraView::Start>("Start");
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
    screen->set_enabled(true);
}
