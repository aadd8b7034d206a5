// libFuzzer target for navigation input. An input whose first byte is even
// is a NavMesh blob (after that byte): loaded into the tile store, queried,
// and a small crowd stepped on it. An odd first byte: the rest is one
// navigation object's serialized stream (RunNavMeshObjectFuzzInput).
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz NavMesh.
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Tests/Support/FuzzLog.h"
#include "Tests/Support/NavMeshFuzzing.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = []
    {
        SetLogRedirectCallback(&DiscardFuzzLogText);
        SetCurrentThreadAsMainThread();
        StartNavMeshFuzzClasses();
        return true;
    }();
    (void)started;
    if (size < 1)
        return 0;
    if ((data[0] & 1) == 0)
        RunNavMeshFuzzInput(data + 1, size - 1);
    else
        RunNavMeshObjectFuzzInput(data + 1, size - 1);
    return 0;
}
