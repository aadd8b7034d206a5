#pragma once
// Internal to the engine's platform layer: what stands in for the graphics
// device, the render loop and the screen manager until those subsystems
// exist. Each piece goes when its owner lands.

// The frame's rendering: clears the active back buffer, as the render loop
// will.
void InterimRenderFrame();
// Presents the back buffer through the shell, as the device will; nothing
// without a back buffer.
void InterimPresentFrame();
// Whether the main display's device was set up (InitializeGfxDevice's part).
bool InterimInitializeGfxDevice();
