/*
 * Gives scripts the list of displays, their sizes and buffers, and an event for changes to the
 * list. Each Display holds a native handle, and its instance members pass that handle to static
 * functions that make the internal calls. The list, the main display and the event handlers are
 * static state: the class constructor sets them up with one display, and RecreateDisplayList later
 * replaces the list and the main display together. FireDisplaysUpdated is a separate step, so
 * handlers see the new list only if it is called after the rebuild.
 */
#include "Managed/VelmoEngine/Display.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Display;
using VelmoEngine::RenderBuffer;
using VelmoEngine::WrapperlessIcall;
using DisplaysUpdatedDelegate = VelmoEngine::Display::DisplaysUpdatedDelegate;

NABRIX_DEFINE_VALUETYPE(RenderBuffer, "VelmoEngine", "VelmoEngine", "RenderBuffer")
{
    // The native side fills these fields through a RenderBuffer pointer, so their order and types
    // must agree with the layout it writes.
    b.Field<&RenderBuffer::m_RenderTextureInstanceID>("m_RenderTextureInstanceID", nabrix::kFieldAttrPrivate);
    b.Field<&RenderBuffer::m_BufferPtr>("m_BufferPtr", nabrix::kFieldAttrPrivate);
}

// The slash in the name marks a type nested in Display.
NABRIX_DEFINE_CLASS(DisplaysUpdatedDelegate, System::MulticastDelegate, "VelmoEngine", "VelmoEngine",
                    "Display/DisplaysUpdatedDelegate")
{
    b.Flags(nabrix::kTypeAttrSealed);
    b.Virtual<&DisplaysUpdatedDelegate::Invoke>("Invoke");
}

void DisplaysUpdatedDelegate::Invoke()
{
    nabrix::DelegateInvoke<void>(this);
}

// These references are shared by all Display objects. They are registered below as static fields,
// so managed code and this code see the same storage.
nabrix::Ref<nabrix::ArrayOf<Display*>> Display::displays;
nabrix::Ref<Display> Display::_mainDisplay;
nabrix::Ref<DisplaysUpdatedDelegate> Display::onDisplaysUpdated;

namespace
{
// ECMA-335 "assembly" access: internal to the engine's assembly.
constexpr uint16_t kAssemblyAccess = 0x3;
} // namespace

NABRIX_DEFINE_CLASS(Display, System::Object, "VelmoEngine", "VelmoEngine", "Display")
{
    b.Field<&Display::nativeDisplay>("nativeDisplay", kAssemblyAccess);
    b.StaticField("displays", &Display::displays);
    b.StaticField("_mainDisplay", &Display::_mainDisplay, nabrix::kFieldAttrPrivate);
    b.StaticField("onDisplaysUpdated", &Display::onDisplaysUpdated, nabrix::kFieldAttrPrivate);
    // Both constructors are internal to the assembly, so scripts get their displays from this
    // class and do not create them.
    b.Constructor<static_cast<void (Display::*)()>(&Display::Ctor)>(kAssemblyAccess);
    b.Constructor<static_cast<void (Display::*)(void*)>(&Display::Ctor)>(kAssemblyAccess);
    b.ClassConstructor(&Display::ClassConstructor);
    b.Method<&Display::add_onDisplaysUpdated>("add_onDisplaysUpdated");
    b.Method<&Display::remove_onDisplaysUpdated>("remove_onDisplaysUpdated");
    b.Method<&Display::get_renderingWidth>("get_renderingWidth");
    b.Method<&Display::get_renderingHeight>("get_renderingHeight");
    b.Method<&Display::get_systemWidth>("get_systemWidth");
    b.Method<&Display::get_systemHeight>("get_systemHeight");
    b.Method<&Display::get_colorBuffer>("get_colorBuffer");
    b.Method<&Display::get_depthBuffer>("get_depthBuffer");
    b.Method<&Display::Activate>("Activate");
    b.Method<&Display::SetRenderingResolution>("SetRenderingResolution");
    b.Method<&Display::get_main>("get_main");
    b.Method<&Display::RecreateDisplayList>("RecreateDisplayList", nabrix::kMethodAttrPrivate);
    b.Method<&Display::FireDisplaysUpdated>("FireDisplaysUpdated", nabrix::kMethodAttrPrivate);
    b.Method<&Display::GetRenderingExtImpl>("GetRenderingExtImpl", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&Display::GetSystemExtImpl>("GetSystemExtImpl", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&Display::GetRenderingBuffersImpl>("GetRenderingBuffersImpl", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&Display::ActivateDisplayImpl>("ActivateDisplayImpl", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&Display::SetRenderingResolutionImpl>("SetRenderingResolutionImpl", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
}

void Display::ClassConstructor()
{
    // Until a native list arrives there is one display, made with the constructor that takes no
    // handle.
    displays = nabrix::ArrayOf<Display*>::New(1);
    displays->Items()[0] = nabrix::New<Display>();
    // The main display is the same object as displays[0], not a second one, and
    // RecreateDisplayList keeps to this rule.
    _mainDisplay = displays->Items()[0];
    onDisplaysUpdated = nullptr;
}

void Display::add_onDisplaysUpdated(DisplaysUpdatedDelegate* handler)
{
    // Combine changes neither delegate but returns the joined one, so the result has to be stored.
    // With no handler yet, the result is the new handler itself.
    onDisplaysUpdated =
        static_cast<DisplaysUpdatedDelegate*>(System::Delegate::Combine(onDisplaysUpdated, handler));
}

void Display::remove_onDisplaysUpdated(DisplaysUpdatedDelegate* handler)
{
    // Removing the last handler gives null, which FireDisplaysUpdated tests for. A handler that
    // was never added leaves the event as it was.
    onDisplaysUpdated =
        static_cast<DisplaysUpdatedDelegate*>(System::Delegate::Remove(onDisplaysUpdated, handler));
}

int32_t Display::get_renderingWidth()
{
    int32_t w = 0, h = 0;
    // The internal call reports both extents at once, and each getter drops the one it doesn't
    // need. For a 1280 by 720 target, w is 1280 and is returned, and h is ignored. Reading width
    // and height therefore takes two calls.
    GetRenderingExtImpl(nativeDisplay, w, h);
    return w;
}

int32_t Display::get_renderingHeight()
{
    int32_t w = 0, h = 0;
    GetRenderingExtImpl(nativeDisplay, w, h);
    return h;
}

int32_t Display::get_systemWidth()
{
    int32_t w = 0, h = 0;
    // Takes the same path as the rendering size but asks for the system extent, which is a
    // separate internal call.
    GetSystemExtImpl(nativeDisplay, w, h);
    return w;
}

int32_t Display::get_systemHeight()
{
    int32_t w = 0, h = 0;
    GetSystemExtImpl(nativeDisplay, w, h);
    return h;
}

RenderBuffer Display::get_colorBuffer()
{
    // Both buffers start zeroed and both are passed, because the internal call fills the pair; the
    // depth one is then dropped.
    RenderBuffer color{}, depth{};
    GetRenderingBuffersImpl(nativeDisplay, color, depth);
    return color;
}

RenderBuffer Display::get_depthBuffer()
{
    RenderBuffer color{}, depth{};
    GetRenderingBuffersImpl(nativeDisplay, color, depth);
    return depth;
}

void Display::Activate()
{
    ActivateDisplayImpl(nativeDisplay);
}

void Display::SetRenderingResolution(int32_t w, int32_t h)
{
    SetRenderingResolutionImpl(nativeDisplay, w, h);
}

void Display::RecreateDisplayList(nabrix::ArrayOf<void*>* nativeDisplay)
{
    // The parameter is an array of native handles, not the single handle that the field of the
    // same name holds. A null array raises here, before any static state has changed.
    const int32_t count = nabrix::Checked(nativeDisplay)->Length();
    auto* list = nabrix::ArrayOf<Display*>::New(count);
    // Every entry gets a new Display, even for a handle that was listed before. Three handles give
    // three new objects, and a Display that a script kept from the old list is no longer the one
    // in displays.
    for (int32_t i = 0; i < count; ++i)
        list->Items()[i] = nabrix::New<Display>(nativeDisplay->Items()[i]);
    displays = list;
    // The first handle must be the main display, and the array needs at least one entry for this
    // to be read.
    _mainDisplay = (*list)[0];
}

void Display::FireDisplaysUpdated()
{
    // The event is null while nobody listens, and invoking it then would raise. Testing and
    // calling the same local copy means the call uses exactly the delegate that was tested.
    if (DisplaysUpdatedDelegate* handler = onDisplaysUpdated)
        handler->Invoke();
}

void Display::GetRenderingExtImpl(void* display, int32_t& w, int32_t& h)
{
    static nabrix::InternalCall<void(void*, int32_t*, int32_t*)> icall(
        kInternalCallLookup_Display_GetRenderingExtImpl);
    // The references become plain pointers at the native boundary, and the results are written
    // straight into the caller's variables.
    icall(display, &w, &h);
}

void Display::GetSystemExtImpl(void* display, int32_t& w, int32_t& h)
{
    static nabrix::InternalCall<void(void*, int32_t*, int32_t*)> icall(
        kInternalCallLookup_Display_GetSystemExtImpl);
    icall(display, &w, &h);
}

void Display::GetRenderingBuffersImpl(void* display, RenderBuffer& color, RenderBuffer& depth)
{
    static nabrix::InternalCall<void(void*, RenderBuffer*, RenderBuffer*)> icall(
        kInternalCallLookup_Display_GetRenderingBuffersImpl);
    // Argument order decides which buffer is which: colour first, depth second, as both getters
    // expect.
    icall(display, &color, &depth);
}

void Display::ActivateDisplayImpl(void* display)
{
    static nabrix::InternalCall<void(void*)> icall(kInternalCallLookup_Display_ActivateDisplayImpl);
    icall(display);
}

void Display::SetRenderingResolutionImpl(void* display, int32_t w, int32_t h)
{
    static nabrix::InternalCall<void(void*, int32_t, int32_t)> icall(
        kInternalCallLookup_Display_SetRenderingResolutionImpl);
    // Width and height are passed on without any range check on this side.
    icall(display, w, h);
}
