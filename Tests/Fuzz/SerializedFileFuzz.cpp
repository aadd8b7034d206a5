// libFuzzer target: serialized files opened through the persistent manager,
// every object loaded and touched, then unloaded (SerializedFileFuzzer).
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz SerializedFile.
#include "Tests/Support/SerializedFileFuzzing.h"

#include "Runtime/Core/Logging.h"
#include "Tests/Support/FuzzLog.h"

#include <cstddef>
#include <cstdint>

#include <cstdarg>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SerializedFileFuzzer* fuzzer = []
    {
        // Damaged files are logged at length; the fuzzer only wants crashes.
        SetLogRedirectCallback(&DiscardFuzzLogText);
        return new SerializedFileFuzzer();
    }();
    fuzzer->Run(data, size);
    return 0;
}
