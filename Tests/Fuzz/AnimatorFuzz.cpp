// libFuzzer target for the Animator routine (Tests/Support/AnimatorFuzzing.h):
// controllers and override controllers read from stored records, played by
// an Animator for a few frames. Built only with -DVELMO_FUZZ=ON; run it with
// scripts/fuzz Animator.
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MainThread.h"
#include "Tests/Support/AnimatorFuzzing.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/FuzzLog.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = []
    {
        SetLogRedirectCallback(&DiscardFuzzLogText);
        SetCurrentThreadAsMainThread();
        // With the message table: controllers tell their Animators of changes.
        StartAllEngineClasses();
        return true;
    }();
    (void)started;
    FuzzAnimator(data, size);
    return 0;
}
