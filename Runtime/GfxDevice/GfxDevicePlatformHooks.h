#pragma once
// What the graphics devices ask of the engine's platform layer, which fills
// these slots when it is linked in: presenting a finished frame through the
// shell's displays, and the framebuffer of the back buffer the engine
// renders into (0 when none is active). An empty slot: nothing is presented,
// and the default framebuffer is the back buffer.
struct GfxDevicePlatformHooks
{
    void (*presentFrame)() = nullptr;
    unsigned (*backBufferFramebuffer)() = nullptr;
};

GfxDevicePlatformHooks& GetGfxDevicePlatformHooks();

// The hooks' answers, for the devices.
void PresentFrameThroughPlatform();
unsigned PlatformBackBufferFramebuffer();
