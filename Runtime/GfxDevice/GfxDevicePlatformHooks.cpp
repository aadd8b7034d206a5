/*
 * Keeps the single platform hook table and calls its slots for the devices, testing the slot at
 * each call, so one filled later takes effect from the next call.
 */
#include "Runtime/GfxDevice/GfxDevicePlatformHooks.h"

GfxDevicePlatformHooks& GetGfxDevicePlatformHooks()
{
    // Filled from static initialisers: built on first use.
    static GfxDevicePlatformHooks hooks;
    return hooks;
}

void PresentFrameThroughPlatform()
{
    if (GetGfxDevicePlatformHooks().presentFrame != nullptr)
        GetGfxDevicePlatformHooks().presentFrame();
}

unsigned PlatformBackBufferFramebuffer()
{
    return GetGfxDevicePlatformHooks().backBufferFramebuffer != nullptr
               ? GetGfxDevicePlatformHooks().backBufferFramebuffer()
               : 0u;
}
