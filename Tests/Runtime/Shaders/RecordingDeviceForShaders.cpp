// The device tests' recording device, built into this program too: pass
// application is checked against what reaches it.
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.cpp"
