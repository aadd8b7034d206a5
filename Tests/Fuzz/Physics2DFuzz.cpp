// libFuzzer target: 2D physics objects loaded from a serialized file, the
// world stepped and queried, then unloaded (Physics2DFuzzer).
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz Physics2D.
#include "Tests/Support/Physics2DFuzzing.h"

#include "Runtime/Core/Logging.h"
#include "Tests/Support/FuzzLog.h"

#include <cstddef>
#include <cstdint>

#include <cstdarg>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Physics2DFuzzer* fuzzer = []
    {
        // Damaged files are logged at length; the fuzzer only wants crashes.
        SetLogRedirectCallback(&DiscardFuzzLogText);
        return new Physics2DFuzzer();
    }();
    fuzzer->Run(data, size);
    return 0;
}
