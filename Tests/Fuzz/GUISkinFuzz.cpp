// libFuzzer target: the input is read as a GUISkin's stored fields and every
// style of the skin drawn and measured in a script's OnGUI
// (Tests/Support/GUISkinFuzzing.h). Built only with -DVELMO_FUZZ=ON; run it
// with scripts/fuzz GUISkin.
#include "Runtime/Core/Logging.h"
#include "Tests/Support/FuzzLog.h"
#include "Tests/Support/GUISkinFuzzing.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#ifndef VELMO_FUZZ_SEED_REPLAY
// libFuzzer checks every input for leaks; the leak checker's own check at
// exit is off for this target: the GUI's default skin and its empty style
// live, in the managed heap, until exit, and the checker, which sees no
// managed heap, would count their styles' native records as leaked.
extern "C" const char* __lsan_default_options()
{
    return "leak_check_at_exit=0";
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static GUISkinFuzzer* fuzzer = []
    {
        // Damaged skins are logged at length; the fuzzer only wants crashes.
        SetLogRedirectCallback(&DiscardFuzzLogText);
        return new GUISkinFuzzer();
    }();
    fuzzer->Run(data, size);
    return 0;
}
