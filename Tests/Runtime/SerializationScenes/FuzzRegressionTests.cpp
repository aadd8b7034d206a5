// Replays, through the fuzz target's own routine, the seed corpus and every
// input with which the serialized-file fuzz target once found a fault
// (Tests/Fixtures/Fuzz/SerializedFile): each must load, be touched and unload
// without a crash or a sanitizer report.
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/SerializedFileFuzzing.h"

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

TEST(SerializedFileFuzzRegression, SeedsAndFoundInputsLoadAndUnload)
{
    const std::string root = VELMO_SOURCE_DIR;
    std::vector<std::string> inputs = FilesIn(root + "/Tests/Fuzz/corpus/SerializedFile");
    ASSERT_FALSE(inputs.empty()) << "the seed corpus is missing";
    for (const std::string& found : FilesIn(root + "/Tests/Fixtures/Fuzz/SerializedFile"))
        inputs.push_back(found);

    LogCapture quiet;
    SerializedFileFuzzer fuzzer;
    for (const std::string& input : inputs)
    {
        SCOPED_TRACE(input);
        std::vector<uint8_t> bytes = ReadAll(input);
        fuzzer.Run(bytes.data(), bytes.size());
    }
}
