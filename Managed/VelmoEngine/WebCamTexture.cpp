/*
 * Registers the camera texture class with the runtime and forwards its members to native code. The
 * four constructors funnel into Internal_CreateWebCamTexture, which passes the new object on with
 * the device and the requested size and rate. Playback control and the two getters each make one
 * internal call of their own. No camera state is kept here, so what the getters return comes
 * straight from the native side.
 */
#include "Managed/VelmoEngine/WebCamTexture.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::WebCamDevice;
using VelmoEngine::WebCamTexture;
using VelmoEngine::WrapperlessIcall;

NABRIX_DEFINE_CLASS(WebCamTexture, VelmoEngine::Texture, "VelmoEngine", "VelmoEngine", "WebCamTexture")
{
    using T = WebCamTexture;
    constexpr uint16_t kInternal = nabrix::kMethodAttrPrivate | nabrix::kMethodAttrHideBySig;
    b.Flags(nabrix::kTypeAttrSealed);
    // Ctor is overloaded, so its address alone is ambiguous; each cast picks the overload to
    // register. A new constructor needs its own cast and line.
    b.Constructor<static_cast<void (T::*)()>(&T::Ctor)>();
    b.Constructor<static_cast<void (T::*)(System::String*)>(&T::Ctor)>();
    b.Constructor<static_cast<void (T::*)(int32_t, int32_t, int32_t)>(&T::Ctor)>();
    b.Constructor<static_cast<void (T::*)(System::String*, int32_t, int32_t, int32_t)>(&T::Ctor)>();
    b.Method<&T::Internal_CreateWebCamTexture>("Internal_CreateWebCamTexture", kInternal)
        .Attribute<WrapperlessIcall>();
    b.Method<&T::Play>("Play").Attribute<WrapperlessIcall>();
    b.Method<&T::Pause>("Pause").Attribute<WrapperlessIcall>();
    b.Method<&T::Stop>("Stop").Attribute<WrapperlessIcall>();
    b.Method<&T::get_isPlaying>("get_isPlaying").Attribute<WrapperlessIcall>();
    b.Method<&T::get_devices>("get_devices").Attribute<WrapperlessIcall>();
}

void WebCamTexture::Ctor()
{
    // Whatever a constructor does not take is filled in here, so the native side receives the same
    // five arguments from each of the four.
    Internal_CreateWebCamTexture(this, nabrix::StringNewUtf8(""), 0, 0, 0);
}

void WebCamTexture::Ctor(System::String* deviceName)
{
    Internal_CreateWebCamTexture(this, deviceName, 0, 0, 0);
}

void WebCamTexture::Ctor(int32_t requestedWidth, int32_t requestedHeight, int32_t requestedFPS)
{
    Internal_CreateWebCamTexture(this, nabrix::StringNewUtf8(""), requestedWidth, requestedHeight,
                                 requestedFPS);
}

void WebCamTexture::Ctor(System::String* deviceName, int32_t requestedWidth, int32_t requestedHeight,
                         int32_t requestedFPS)
{
    Internal_CreateWebCamTexture(this, deviceName, requestedWidth, requestedHeight, requestedFPS);
}

// Static, so the object under construction is passed explicitly as the first argument.
void WebCamTexture::Internal_CreateWebCamTexture(WebCamTexture* self, System::String* device, int32_t width,
                                                 int32_t height, int32_t fps)
{
    // The call object is a function-local static: it is built from its lookup entry on the first
    // call and reused after that. The signature in the template has to match the native function,
    // because the arguments are passed by it.
    static nabrix::InternalCall<void(WebCamTexture*, System::String*, int32_t, int32_t, int32_t)> icall(
        kInternalCallLookup_WebCamTexture_Internal_CreateWebCamTexture);
    icall(self, device, width, height, fps);
}

void WebCamTexture::Play()
{
    static nabrix::InternalCall<void(WebCamTexture*)> icall(kInternalCallLookup_WebCamTexture_Play);
    icall(this);
}

void WebCamTexture::Pause()
{
    static nabrix::InternalCall<void(WebCamTexture*)> icall(kInternalCallLookup_WebCamTexture_Pause);
    icall(this);
}

void WebCamTexture::Stop()
{
    static nabrix::InternalCall<void(WebCamTexture*)> icall(kInternalCallLookup_WebCamTexture_Stop);
    icall(this);
}

bool WebCamTexture::get_isPlaying()
{
    static nabrix::InternalCall<bool(WebCamTexture*)> icall(kInternalCallLookup_WebCamTexture_get_isPlaying);
    return icall(this);
}

nabrix::Ref<nabrix::ArrayOf<WebCamDevice>> WebCamTexture::get_devices()
{
    // Takes no object, as the list belongs to no single texture. The raw array pointer it yields
    // becomes a Ref on return.
    static nabrix::InternalCall<nabrix::ArrayOf<WebCamDevice>*()> icall(
        kInternalCallLookup_WebCamTexture_get_devices);
    return icall();
}
