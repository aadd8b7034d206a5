// The device fixtures of the device's own pixel tests, compiled into this
// program too: terrains draw into the same small target.
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.cpp"
#include "Tests/Runtime/GfxDeviceGles/GlesContextFixture.cpp"
