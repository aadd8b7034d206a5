/*
 * Replays stored inputs through a fuzz routine inside one gtest, reading each file whole into
 * memory before the call.
 */
#include "Tests/Support/FuzzInputReplay.h"

#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

void ReplayFuzzInputs(const char* folder, FuzzRoutine routine)
{
    const std::filesystem::path root = std::filesystem::path(VELMO_SOURCE_DIR) / folder;
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(root))
        inputs.push_back(entry.path());
    // directory_iterator gives entries in no specified order; sorting makes the run order
    // repeatable.
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty()) << "no input under " << folder;
    for (const std::filesystem::path& input : inputs)
    {
        // A gtest failure raised while the routine runs then names the input that caused it.
        SCOPED_TRACE(input.filename().string());
        std::ifstream file(input, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
        LogCapture log;
        routine(bytes.data(), bytes.size());
    }
}
