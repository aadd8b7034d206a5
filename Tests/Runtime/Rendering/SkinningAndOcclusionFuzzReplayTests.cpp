// Inputs the skinning, occlusion, halo and flare fuzzer found
// (Tests/Fixtures/Fuzz/SkinningAndOcclusion): each runs through the fuzz
// routine again, which aborts on a broken expectation; the sanitizer builds
// catch the undefined behaviour they once reached.
#include "Runtime/Core/MainThread.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/FuzzInputReplay.h"
#include "Tests/Support/SkinningAndOcclusionFuzzing.h"

#include <gtest/gtest.h>

namespace
{
TEST(SkinningAndOcclusionFuzzRegression, FoundInputsRunThrough)
{
    SetCurrentThreadAsMainThread();
    StartAllEngineClasses();
    ReplayFuzzInputs("Tests/Fixtures/Fuzz/SkinningAndOcclusion", &FuzzSkinningAndOcclusion);
    CleanupEngine();
}
} // namespace
