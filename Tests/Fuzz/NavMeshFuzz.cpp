// libFuzzer target: a NavMesh blob loaded into the tile store, queried, and
// a small crowd stepped on it (RunNavMeshFuzzInput).
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz NavMesh.
#include "Tests/Support/NavMeshFuzzing.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunNavMeshFuzzInput(data, size);
    return 0;
}
