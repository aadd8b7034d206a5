// Inputs the Animator fuzzer found (Tests/Fixtures/Fuzz/Animator): each runs
// through the fuzz routine again; the sanitizer builds catch the faults they
// once reached.
#include "Runtime/Core/MainThread.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Tests/Support/AnimatorFuzzing.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/FuzzInputReplay.h"

#include <gtest/gtest.h>

namespace
{
TEST(AnimatorFuzzRegression, FoundInputsRunThrough)
{
    SetCurrentThreadAsMainThread();
    StartAllEngineClasses();
    ReplayFuzzInputs("Tests/Fixtures/Fuzz/Animator", &FuzzAnimator);
    CleanupEngine();
}
} // namespace
