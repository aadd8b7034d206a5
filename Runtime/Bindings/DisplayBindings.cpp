// The internal calls of VelmoEngine.Display over the shell's displays.
#include "Platform/Nabrix/Runtime.h"
#include "Runtime/Platform/AppShellInterface.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <cstdint>

namespace
{
// The layout of the managed VelmoEngine.RenderBuffer.
struct RenderBufferData
{
    // Not written by the adapters here; GetRenderingBuffersImpl leaves it as the caller set it.
    int32_t renderTextureInstanceID;
    // With 8-byte pointers this field sits at offset 8, after four bytes of padding. Reordering or
    // resizing the fields would make the adapter write to the wrong place in the managed struct.
    void* bufferPtr;
};

void Display_CUSTOM_GetRenderingExtImpl(void* display, int32_t* w, int32_t* h)
{
    // The shell hook may be absent. The sizes start at zero, so script then reads 0 by 0, and both
    // outputs are written either way.
    int width = 0, height = 0;
    if (AppShellGetDisplayRenderingSize)
        AppShellGetDisplayRenderingSize(display, &width, &height);
    *w = width;
    *h = height;
}

void Display_CUSTOM_GetSystemExtImpl(void* display, int32_t* w, int32_t* h)
{
    // Same fallback as the rendering size: without the hook the system size is 0 by 0.
    int width = 0, height = 0;
    if (AppShellGetDisplaySystemSize)
        AppShellGetDisplaySystemSize(display, &width, &height);
    *w = width;
    *h = height;
}

void Display_CUSTOM_GetRenderingBuffersImpl(void* display, RenderBufferData* color, RenderBufferData* depth)
{
    // Both pointers stay null when the shell offers no buffer hook, and script receives those
    // nulls.
    void* colorBuffer = nullptr;
    void* depthBuffer = nullptr;
    if (AppShellGetDisplayBuffers)
        AppShellGetDisplayBuffers(display, &colorBuffer, &depthBuffer);
    color->bufferPtr = colorBuffer;
    depth->bufferPtr = depthBuffer;
}

void Display_CUSTOM_ActivateDisplayImpl(void*)
{
    // Every display the shell has is already active on this platform.
}

void Display_CUSTOM_SetRenderingResolutionImpl(void* display, int32_t w, int32_t h)
{
    // Without the hook the request is dropped silently. Width and height are forwarded with no
    // range check here.
    if (AppShellSetDisplayRenderingResolution)
        AppShellSetDisplayRenderingResolution(display, w, h);
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION(Display_GetRenderingExtImpl, Display_CUSTOM_GetRenderingExtImpl)
VELMO_INTERNAL_CALL_REGISTRATION(Display_GetSystemExtImpl, Display_CUSTOM_GetSystemExtImpl)
VELMO_INTERNAL_CALL_REGISTRATION(Display_GetRenderingBuffersImpl, Display_CUSTOM_GetRenderingBuffersImpl)
VELMO_INTERNAL_CALL_REGISTRATION(Display_ActivateDisplayImpl, Display_CUSTOM_ActivateDisplayImpl)
VELMO_INTERNAL_CALL_REGISTRATION(Display_SetRenderingResolutionImpl,
                                 Display_CUSTOM_SetRenderingResolutionImpl)
