// The GLES context fixture of the device's own tests, compiled into this
// program too: particles are drawn on the same kind of context.
#include "Tests/Runtime/GfxDeviceGles/GlesContextFixture.cpp"
