#pragma once
// Test hook of VelmoEngine.Application's internal calls.
#include <cstdint>

// Makes Application.platform report `platform` (a RuntimePlatform value)
// instead of the iPhone player, so that tests can run the code paths of
// platforms without an on-screen keyboard; -1 restores the iPhone player.
void SetPlatformOverrideForTesting(int32_t platform);
