// The ES 3.0 device fixture of the device's own pixel tests, compiled into
// this program too: the procedural cube draws into the same small target.
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.cpp"
#include "Tests/Runtime/GfxDeviceGles/GlesContextFixture.cpp"
