// A program whose tests leave files in their temporary folder the ways a
// real test can: a folder a test keeps, a death test's child that makes one
// and exits without its TearDown, one that aborts. Run with TMPDIR set to
// an empty folder, that folder must be empty again when the program ends
// (CheckLeftovers.cmake).
#include "Tests/Support/TestTemporary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
std::string MakeFolderWithAFile(const char* name)
{
    std::string pattern = TestTemporaryPath(std::string(name) + "-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    if (FILE* file = std::fopen((pattern + "/left").c_str(), "w"))
        std::fclose(file);
    return pattern;
}
} // namespace

TEST(TemporaryLeftovers, AFolderTheTestKeeps)
{
    EXPECT_FALSE(MakeFolderWithAFile("kept").empty());
}

TEST(TemporaryLeftovers, AFolderInsideTheProgramsOwn)
{
    const char* own = std::getenv("TMPDIR");
    ASSERT_NE(own, nullptr);
    EXPECT_NE(std::string(own).find("/velmo-tests-"), std::string::npos) << own;
}

TEST(TemporaryLeftoversDeathTest, AChildThatExits)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            MakeFolderWithAFile("exiting-child");
            std::exit(3);
        },
        testing::ExitedWithCode(3), "");
}

TEST(TemporaryLeftoversDeathTest, AChildThatAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            MakeFolderWithAFile("aborting-child");
            std::abort();
        },
        "");
}
