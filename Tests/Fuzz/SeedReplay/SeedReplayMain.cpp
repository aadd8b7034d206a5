// Runs one fuzz target of Tests/Fuzz once over its kept inputs, without
// libFuzzer: every file of the folders (or the files) named after the
// target goes to its LLVMFuzzerTestOneInput, in name order. The everyday
// build registers one such run per target with CTest, so a seed the target
// no longer loads (an abort, a crash, a check of the target that fails) is
// caught without the clang fuzz build.
//   FuzzSeedReplay <Name> [folder or file]...
#include "Runtime/Scripting/ScriptingFinalPass.h"
#include "Tests/Fuzz/SeedReplay/SeedReplayTargets.h"
#include "Tests/Support/TestTemporary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::vector<std::filesystem::path> InputsOf(const char* argument)
{
    std::vector<std::filesystem::path> inputs;
    const std::filesystem::path path(argument);
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
    {
        for (const auto& entry : std::filesystem::directory_iterator(path, error))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
        std::sort(inputs.begin(), inputs.end());
    }
    else if (std::filesystem::is_regular_file(path, error))
        inputs.push_back(path);
    return inputs;
}
} // namespace

int main(int argc, char** argv)
{
    // The targets' folders live as long as the process, as under libFuzzer:
    // they go with the run's own temporary folder.
    const OwnTemporaryFolder temporary;
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: FuzzSeedReplay <Name> [folder or file]...\n");
        return 2;
    }
    const FuzzSeedTarget* target = nullptr;
    for (size_t i = 0; i < kFuzzSeedTargetCount; ++i)
        if (std::strcmp(kFuzzSeedTargets[i].name, argv[1]) == 0)
            target = &kFuzzSeedTargets[i];
    if (target == nullptr)
    {
        std::fprintf(stderr, "FuzzSeedReplay: no fuzz target '%s'\n", argv[1]);
        return 2;
    }
    if (target->initialize != nullptr)
        target->initialize(&argc, &argv);
    std::vector<std::filesystem::path> inputs;
    for (int i = 2; i < argc; ++i)
    {
        const std::vector<std::filesystem::path> found = InputsOf(argv[i]);
        if (found.empty())
        {
            std::fprintf(stderr, "FuzzSeedReplay: '%s' holds no input\n", argv[i]);
            return 1;
        }
        inputs.insert(inputs.end(), found.begin(), found.end());
    }
    // libFuzzer starts every run with the empty input; so does this one.
    const uint8_t none = 0;
    target->run(&none, 0);
    for (const std::filesystem::path& input : inputs)
    {
        std::ifstream in(input, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.eof() && in.fail())
        {
            std::fprintf(stderr, "FuzzSeedReplay: cannot read '%s'\n", input.c_str());
            return 1;
        }
        std::printf("%s: %s (%zu bytes)\n", target->name, input.c_str(), bytes.size());
        std::fflush(stdout);
        // A copy of its own size, as libFuzzer hands it: a read past the
        // input is a read past the allocation.
        std::vector<uint8_t> data(bytes.begin(), bytes.end());
        target->run(data.empty() ? &none : data.data(), data.size());
    }
    std::printf("%s: %zu inputs\n", target->name, inputs.size());
    // Ends like the player: managed objects the targets left (a GUI skin's
    // styles, a loaded script's fields) get their finalizers, which free
    // their native records before the leak check at exit looks.
    ScriptingRunFinalPass();
    return 0;
}
