#pragma once
// Internal to the engine's platform layer: the shell's OpenGL ES surfaces as
// the OpenGL ES 2.0 device's back buffer (the 3.0 device takes them itself).

// Hands the shell's active back buffer to the device just created.
void InterimPublishBackBuffer();
// The GL framebuffer of the shell's active back buffer (0 when none).
unsigned InterimBackBufferFramebuffer();
// Whether the main display's device was set up (InitializeGfxDevice's part).
bool InterimInitializeGfxDevice();
