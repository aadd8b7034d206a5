#pragma once
// The OpenGL ES 2.0 back end (renderer 8): a device over an ES 2.0 context
// that shadows GL state so redundant calls are skipped, draws fixed-function
// passes through generated GLSL ES 1.00 programs and presents the shell's
// back buffer.
class GfxDevice;
struct GfxCapabilities;

// Fills the capability record for an ES 2.0 context (current on the calling
// thread): the extension entry points, multisampling, limits and formats.
void DetectCapabilitiesGLES2(GfxCapabilities& caps);
// Looks the ES 2.0 extension functions up by name and makes the table the
// layer's current one.
void LoadGLES2EntryPoints();

// The factory of renderer 8: detects the capabilities, then builds the device.
GfxDevice* CreateGfxDeviceGLES20();
// True when the device is the ES 2.0 back end.
bool IsGfxDeviceGLES20(const GfxDevice& device);
