// The device tests' recording device, built into this program too.
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.cpp"
