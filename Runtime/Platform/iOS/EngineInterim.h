#pragma once
// Internal to the engine's platform layer: what stands in for the graphics
// device, the render loop and the screen manager until those subsystems
// exist. Each piece goes when its owner lands.

// The frame's rendering: clears the active back buffer and presents
// through the shell, as the render loop and the device will.
void InterimRenderFrame();
// Whether the main display's device was set up (InitializeGfxDevice's part).
bool InterimInitializeGfxDevice();
