// libFuzzer target: 3D physics objects loaded from a serialized file, the
// main scene stepped, then unloaded (Physics3DFuzzer).
// Built only with -DVELMO_FUZZ=ON; run it with scripts/fuzz Physics3D.
#include "Tests/Support/Physics3DFuzzing.h"

#include "Runtime/Core/Logging.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace
{
int ConsumeConsoleText(int, const char*, va_list)
{
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Physics3DFuzzer* fuzzer = []
    {
        // Damaged files are logged at length; the fuzzer only wants crashes.
        SetLogRedirectCallback(&ConsumeConsoleText);
        return new Physics3DFuzzer();
    }();
    fuzzer->Run(data, size);
    return 0;
}
