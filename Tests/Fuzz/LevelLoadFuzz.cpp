// libFuzzer target: the input is loaded as a level and its scene touched and
// destroyed again (Tests/Support/LevelLoadFuzzing.h).
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz LevelLoad.
#include "Runtime/Core/Logging.h"
#include "Tests/Support/FuzzLog.h"
#include "Tests/Support/LevelLoadFuzzing.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static LevelLoadFuzzer* fuzzer = []
    {
        // Damaged levels are logged at length; the fuzzer only wants crashes.
        SetLogRedirectCallback(&DiscardFuzzLogText);
        return new LevelLoadFuzzer();
    }();
    fuzzer->Run(data, size);
    return 0;
}
