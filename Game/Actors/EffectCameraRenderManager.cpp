/*
 * Captures one frame of a separate effect camera into effectTex and reports the result through a
 * callback. MakeEffectTexture does the work as a coroutine, with the camera's object switched on
 * just for the capture. On success it goes through SaveImage, which joins a single request, Save,
 * and that reports true. A camera without a render texture is reported false directly.
 */
#include "Game/Actors/EffectCameraRenderManager.h"

#include "Game/ZN/ZNCallback.h"
#include "Game/ZN/ZNText.h"
#include "Managed/VelmoEngine/Attributes.h"
#include "Managed/VelmoEngine/Camera.h"
#include "Managed/VelmoEngine/Debug.h"
#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/RenderTexture.h"
#include "Managed/VelmoEngine/Texture.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

using GameActors::EffectCameraRenderManager;
using ZN::ZNCallbackOnFinish;

NABRIX_DEFINE_CLASS(EffectCameraRenderManager, VelmoEngine::ScriptBehaviour, "Game", "",
                    "EffectCameraRenderManager")
{
    b.Field<&EffectCameraRenderManager::effectCamera>("effectCamera", nabrix::kFieldAttrPrivate)
        .Attribute<VelmoEngine::SerializeField>();
    b.Field<&EffectCameraRenderManager::effectTex>("effectTex");
    b.Method<&EffectCameraRenderManager::Start>("Start");
    b.Method<&EffectCameraRenderManager::Co_EffectTexture>("Co_EffectTexture");
    b.Method<&EffectCameraRenderManager::MakeEffectTexture>("MakeEffectTexture");
    b.Method<&EffectCameraRenderManager::SaveImage>("SaveImage");
    b.Method<&EffectCameraRenderManager::Save>("Save");
}

nabrix::Enumerator EffectCameraRenderManager::Co_EffectTexture()
{
    co_yield nabrix::New<VelmoEngine::WaitForEndOfFrame>();
}

nabrix::Enumerator EffectCameraRenderManager::MakeEffectTexture(ZNCallbackOnFinish* callback)
{
    VelmoEngine::Camera* camera = nabrix::Checked(effectCamera.Get());
    camera->get_gameObject()->SetActive(true);
    const int32_t cameraWidth = static_cast<int32_t>(camera->get_pixelWidth());
    const int32_t cameraHeight = static_cast<int32_t>(camera->get_pixelHeight());
    co_yield nabrix::New<VelmoEngine::WaitForEndOfFrame>();

    VelmoEngine::RenderTexture* target = camera->get_targetTexture().Get();
    if (!Object::op_Implicit(target))
    {
        VelmoEngine::Debug::LogError(ZN::Str(
            "EffectCameraRenderManager: the effect camera draws into no render texture; nothing captured"));
        // This early way out must also switch the object off and answer the callback, or the
        // camera would stay on and the caller would go on waiting.
        camera->get_gameObject()->SetActive(false);
        ZN::Report(callback, false);
        co_return;
    }
    // ReadPixels copies from the active render texture, so the camera's target has to be active
    // until the copy is done.
    VelmoEngine::RenderTexture::set_active(target);
    camera->Render();
    effectTex = nabrix::New<VelmoEngine::Texture2D>(cameraWidth, cameraHeight,
                                                    VelmoEngine::TextureFormat::RGB24, false);
    VelmoEngine::Rect area;
    area.Ctor(0.0f, 0.0f, static_cast<float>(cameraWidth), static_cast<float>(cameraHeight));
    effectTex->ReadPixels(area, 0, 0);
    VelmoEngine::RenderTexture::set_active(nullptr);
    // ReadPixels fills only the texture's memory copy; Apply sends it to the graphics card, and
    // without it the picture would not show.
    effectTex->Apply();
    camera->get_gameObject()->SetActive(false);
    // Comes last, so effectTex is complete and the camera is off when the callback hears of
    // success.
    SaveImage(callback);
    co_yield nullptr;
}

void EffectCameraRenderManager::SaveImage(ZNCallbackOnFinish* successCallback)
{
    using Request = ZN::ZNCallbackVoidFromFinish;
    // JoinRequest takes an array; a further step before the final report would be another entry
    // here.
    auto* requests = nabrix::ArrayOf<Request*>::New(1);
    (*requests)[0] =
        ZN::MakeDelegate<Request, EffectCameraRenderManager, &EffectCameraRenderManager::Save>(this);
    ZN::ZNCallback::JoinRequest(successCallback, requests);
}

void EffectCameraRenderManager::Save(ZNCallbackOnFinish* callback)
{
    ZN::Report(callback, true);
}
