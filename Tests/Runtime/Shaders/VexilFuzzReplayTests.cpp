#include "VexilTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The fuzzer's seed texts are well-formed shaders: they must stay accepted,
// or the fuzzer starts from rejected input and explores much less.
TEST(VexilFuzzReplay, SeedCorpusParses)
{
    const std::filesystem::path dir =
        std::filesystem::path(VELMO_SOURCE_DIR) / "Tests/Fuzz/corpus/VexilParser";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
    {
        VexilTest::Parsed p;
        VexilTest::Parse(ReadFile(entry.path()), p);
        EXPECT_EQ(p.result, kVexilParseAccepted) << entry.path() << "\n" << VexilTest::DumpErrors(p.errors);
        ++files;
    }
    EXPECT_GT(files, 0);
}
} // namespace
