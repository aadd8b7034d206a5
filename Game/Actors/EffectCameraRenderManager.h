#pragma once
// A camera that draws effects apart from the main view, and the capture of
// one of its frames into a texture other code can show (effectTex). The
// capture reports its end through the completion callback.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct Camera;
struct Texture2D;
} // namespace VelmoEngine
namespace ZN
{
struct ZNCallbackOnFinish;
}

namespace GameActors
{
struct EffectCameraRenderManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(EffectCameraRenderManager);
    // Set in the scene; it must draw into a render texture of its own.
    nabrix::Ref<VelmoEngine::Camera> effectCamera;
    // The last capture; null until the first. Each capture makes a new one
    // and leaves the one before to whoever still shows it.
    nabrix::Ref<VelmoEngine::Texture2D> effectTex;

    void Start() {}
    // Waits for one end of frame and captures nothing.
    nabrix::Enumerator Co_EffectTexture();
    // Switches the camera's object on, waits for the end of the frame,
    // renders the camera into its texture and reads it into a new RGB
    // texture of the camera's pixel size (no mipmaps), switches the object
    // off, reports true to the callback and ends one frame later. A camera
    // without a target texture is reported false, with a log line.
    nabrix::Enumerator MakeEffectTexture(ZN::ZNCallbackOnFinish* callback);
    // Reports the end of a capture: one joined request, Save. Nothing is
    // written anywhere.
    void SaveImage(ZN::ZNCallbackOnFinish* successCallback);
    void Save(ZN::ZNCallbackOnFinish* callback);
};
} // namespace GameActors
