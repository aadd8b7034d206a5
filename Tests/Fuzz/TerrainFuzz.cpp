// libFuzzer target for terrain data: the input is one TerrainData's
// serialized stream, read, awoken and drawn for one camera on the recording
// device (RunTerrainFuzzInput). Built only with -DVELMO_FUZZ=ON; run it with
// scripts/fuzz Terrain.
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Tests/Support/FuzzLog.h"
#include "Tests/Support/TerrainFuzzing.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = []
    {
        SetLogRedirectCallback(&DiscardFuzzLogText);
        SetCurrentThreadAsMainThread();
        StartTerrainFuzzClasses();
        return true;
    }();
    (void)started;
    RunTerrainFuzzInput(data, size);
    return 0;
}
