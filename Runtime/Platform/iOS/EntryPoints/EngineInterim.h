#pragma once
// Internal to the engine's platform layer: what stands in for the graphics
// device, the render loop and the screen manager until those subsystems
// exist. Each piece goes when its owner lands.

class GfxDevice;

// The frame's rendering: clears the active back buffer through the device,
// as the render loop will.
void InterimRenderFrame();
// The interim device's clear: the active back buffer, whole.
void InterimClearBackBuffer(int clearFlags, const float color[4], float depth, int stencil);
// The device the player runs on until the GLES back ends land: state kept,
// clears and presents reach the shell's surfaces, nothing else is drawn.
GfxDevice* CreateInterimGfxDevice();
// Hands the shell's active back buffer to the device just created.
void InterimPublishBackBuffer();
// The GL framebuffer of the shell's active back buffer (0 when none).
unsigned InterimBackBufferFramebuffer();
// Presents the back buffer through the shell, as the device will; nothing
// without a back buffer.
void InterimPresentFrame();
// Whether the main display's device was set up (InitializeGfxDevice's part).
bool InterimInitializeGfxDevice();
