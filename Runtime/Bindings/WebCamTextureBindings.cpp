// The internal calls of VelmoEngine.WebCamTexture.
#include "Runtime/Audio/VideoTexture.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectUnwrap.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cstring>

namespace
{
WebCamTexture& TextureOf(ScriptingObjectPtr self)
{
    return *GetNativeObjectFromWrapper<WebCamTexture>(self);
}

void WebCamTexture_CUSTOM_Internal_CreateWebCamTexture(ScriptingObjectPtr self, ScriptingStringPtr device,
                                                       int32_t width, int32_t height, int32_t fps)
{
    WebCamTexture* texture = Object::Produce<WebCamTexture>(kMemTexture);
    texture->Reset();
    texture->SetDevice(device != nullptr ? ScriptingStringToUtf8(device) : std::string());
    texture->SetRequestedWidth(width);
    texture->SetRequestedHeight(height);
    texture->SetRequestedFPS(float(fps));
    BindScriptingWrapper(self, texture);
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwake);
}

void WebCamTexture_CUSTOM_Play(ScriptingObjectPtr self)
{
    TextureOf(self).Play();
}

void WebCamTexture_CUSTOM_Pause(ScriptingObjectPtr self)
{
    TextureOf(self).Pause();
}

void WebCamTexture_CUSTOM_Stop(ScriptingObjectPtr self)
{
    TextureOf(self).Stop();
}

bool WebCamTexture_CUSTOM_get_isPlaying(ScriptingObjectPtr self)
{
    return TextureOf(self).IsPlaying();
}

// WebCamDevice as managed code lays it out: {string name, int flags}.
struct ManagedWebCamDevice
{
    ScriptingStringPtr name;
    int32_t flags;
};

ScriptingArrayPtr WebCamTexture_CUSTOM_get_devices()
{
    std::vector<WebCamTexture::CameraDevice> devices = WebCamTexture::GetDevices();
    static ScriptingClassPtr klass = ScriptingClassFromName("VelmoEngine.dll", "VelmoEngine", "WebCamDevice");
    ScriptingArrayPtr array = ScriptingArrayNew(klass, int(devices.size()));
    for (size_t i = 0; i < devices.size(); ++i)
    {
        ManagedWebCamDevice* element = static_cast<ManagedWebCamDevice*>(
            ScriptingArrayElementAddress(array, int(i), int(sizeof(ManagedWebCamDevice))));
        element->name = ScriptingStringNew(devices[i].name.c_str());
        element->flags = devices[i].frontFacing ? 1 : 0;
    }
    return array;
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION(WebCamTexture_Internal_CreateWebCamTexture,
                                 WebCamTexture_CUSTOM_Internal_CreateWebCamTexture)
VELMO_INTERNAL_CALL_REGISTRATION(WebCamTexture_Play, WebCamTexture_CUSTOM_Play)
VELMO_INTERNAL_CALL_REGISTRATION(WebCamTexture_Pause, WebCamTexture_CUSTOM_Pause)
VELMO_INTERNAL_CALL_REGISTRATION(WebCamTexture_Stop, WebCamTexture_CUSTOM_Stop)
VELMO_INTERNAL_CALL_REGISTRATION(WebCamTexture_get_isPlaying, WebCamTexture_CUSTOM_get_isPlaying)
VELMO_INTERNAL_CALL_REGISTRATION(WebCamTexture_get_devices, WebCamTexture_CUSTOM_get_devices)
