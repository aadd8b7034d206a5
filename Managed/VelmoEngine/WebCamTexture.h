#pragma once
// VelmoEngine.WebCamTexture: a texture showing a device camera's live
// picture. Made with a device name (empty: the first camera) and a
// requested size and frame rate; Play starts the camera, Pause holds it,
// Stop ends it. devices lists the cameras by unique name.
#include "Managed/VelmoEngine/Texture.h"
#include "Managed/VelmoEngine/WebCamDevice.h"

namespace VelmoEngine
{
struct WebCamTexture : Texture
{
    NABRIX_CLASS_BODY(WebCamTexture);
    void Ctor();
    void Ctor(System::String* deviceName);
    void Ctor(int32_t requestedWidth, int32_t requestedHeight, int32_t requestedFPS);
    void Ctor(System::String* deviceName, int32_t requestedWidth, int32_t requestedHeight,
              int32_t requestedFPS);
    static void Internal_CreateWebCamTexture(WebCamTexture* self, System::String* device,
                                             int32_t requestedWidth, int32_t requestedHeight,
                                             int32_t maxFramerate);
    void Play();
    void Pause();
    void Stop();
    bool get_isPlaying();
    static nabrix::Ref<nabrix::ArrayOf<WebCamDevice>> get_devices();
};
} // namespace VelmoEngine
