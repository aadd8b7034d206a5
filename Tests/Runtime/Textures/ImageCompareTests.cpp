// The reference-image comparison every pixel test relies on: it must pass
// within tolerance, fail beyond it, and leave images a person can look at.
#include "Tests/Support/ImageCompare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Runs the reference comparison on a 2 x 2 picture with small, known errors and checks its
// verdict, its message and the images it writes. SetUp points the output variable at a folder
// named after the process and the test, and TearDown removes both, so no test sees another's
// output.
class ImageCompareTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = std::filesystem::temp_directory_path() /
                   ("velmo-image-compare-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder);
        setenv("VELMO_TEST_OUTPUT", m_Folder.c_str(), 1);
        // A value inherited from the caller's environment must not affect these comparisons.
        unsetenv("VELMO_UPDATE_REFERENCES");
    }
    void TearDown() override
    {
        unsetenv("VELMO_TEST_OUTPUT");
        std::filesystem::remove_all(m_Folder);
    }
    std::filesystem::path m_Folder;
};

// The reference is the 2x2 checker in Tests/Fixtures/Support.
std::vector<uint8_t> Checker()
{
    return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
}
} // namespace

TEST_F(ImageCompareTest, PassesWithinToleranceAndFailsBeyondIt)
{
    std::vector<uint8_t> pixels = Checker();
    EXPECT_TRUE(MatchesReferenceImage("Support/checker2x2.png", pixels.data(), 2, 2, 0));
    pixels[4 * 3 + 3] = 131; // alpha of the last pixel off by 3
    // The tolerance is inclusive: 131 against 128 passes at 3 and fails at 2.
    EXPECT_TRUE(MatchesReferenceImage("Support/checker2x2.png", pixels.data(), 2, 2, 3));
    const ::testing::AssertionResult result =
        MatchesReferenceImage("Support/checker2x2.png", pixels.data(), 2, 2, 2);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("(1,1)"), std::string::npos) << result.message();
    // The slash in the reference name becomes an underscore, so the output needs no subfolder.
    EXPECT_TRUE(std::filesystem::exists(m_Folder / "Support_checker2x2.actual.png"));
    EXPECT_TRUE(std::filesystem::exists(m_Folder / "Support_checker2x2.diff.png"));

    std::vector<uint8_t> written;
    int width = 0, height = 0;
    ASSERT_TRUE(
        ReadPNGForTest((m_Folder / "Support_checker2x2.actual.png").string(), written, width, height));
    EXPECT_EQ(pixels, written);
}

TEST_F(ImageCompareTest, MissingReferenceOrOtherSizeFails)
{
    const std::vector<uint8_t> pixels = Checker();
    // A tolerance of 255 accepts any byte, so these failures come from the missing file and the
    // size alone.
    EXPECT_FALSE(MatchesReferenceImage("Support/no-such-reference.png", pixels.data(), 2, 2, 255));
    // 1 x 4 has as many bytes as 2 x 2, so comparing byte counts would not be enough.
    EXPECT_FALSE(MatchesReferenceImage("Support/checker2x2.png", pixels.data(), 1, 4, 255));
}

TEST_F(ImageCompareTest, FlipRowsReversesRowOrder)
{
    std::vector<uint8_t> rgba = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    FlipRowsRGBA(rgba, 1, 3);
    EXPECT_EQ((std::vector<uint8_t>{3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}), rgba);
}
