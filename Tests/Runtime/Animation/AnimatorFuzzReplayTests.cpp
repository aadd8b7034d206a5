// Inputs the Animator fuzzer found (Tests/Fixtures/Fuzz/Animator): each runs
// through the fuzz routine again; the sanitizer builds catch the faults they
// once reached.
#include "Runtime/Core/MainThread.h"
#include "Runtime/Platform/iOS/EntryPoints/EngineStartup.h"
#include "Tests/Support/AnimatorFuzzing.h"
#include "Tests/Support/EngineClassesForTesting.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
TEST(AnimatorFuzzRegression, FoundInputsRunThrough)
{
    SetCurrentThreadAsMainThread();
    StartAllEngineClasses();
    const std::filesystem::path folder =
        std::filesystem::path(VELMO_SOURCE_DIR) / "Tests/Fixtures/Fuzz/Animator";
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty());
    for (const std::filesystem::path& input : inputs)
    {
        SCOPED_TRACE(input.filename().string());
        std::ifstream file(input, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
        LogCapture log;
        FuzzAnimator(bytes.data(), bytes.size());
    }
    CleanupEngine();
}
} // namespace
