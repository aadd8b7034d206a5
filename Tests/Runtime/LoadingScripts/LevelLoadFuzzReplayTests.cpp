// Replays, through the fuzz target's own routine, the level-loading seed
// corpus and every input with which the fuzz target once found a fault
// (Tests/Fixtures/Fuzz/LevelLoad): each must load as a level, be touched and
// be destroyed without a crash or a sanitizer report.
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Tests/Support/LevelLoadFuzzing.h"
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
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        if (entry.is_regular_file())
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(LevelLoadFuzzRegression, SeedsAndFoundInputsLoadAndDestroy)
{
    const std::string root = VELMO_SOURCE_DIR;
    std::vector<std::string> inputs = FilesIn(root + "/Tests/Fuzz/corpus/LevelLoad");
    ASSERT_FALSE(inputs.empty()) << "the seed corpus is missing";
    const std::vector<std::string> found = FilesIn(root + "/Tests/Fixtures/Fuzz/LevelLoad");
    ASSERT_FALSE(found.empty()) << "the found inputs are missing";
    inputs.insert(inputs.end(), found.begin(), found.end());

    const std::vector<ScriptingImagePtr> previousImages = GetScriptingAssemblyImages();
    {
        LogCapture quiet;
        LevelLoadFuzzer fuzzer;
        for (const std::string& input : inputs)
        {
            SCOPED_TRACE(input);
            std::vector<uint8_t> bytes = ReadAll(input);
            fuzzer.Run(bytes.data(), bytes.size());
        }
    }
    SetScriptingAssemblyImages(previousImages);
}
