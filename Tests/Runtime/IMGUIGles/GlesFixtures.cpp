// The device tests' GLES fixtures, built into this program too.
#include "Tests/Runtime/GfxDeviceGles/Gles3DeviceFixture.cpp"
#include "Tests/Runtime/GfxDeviceGles/GlesContextFixture.cpp"
