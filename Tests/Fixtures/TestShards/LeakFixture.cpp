// A program whose second test fails when the first leaves its state behind:
// the test set-up's own check that a shard runs consecutive tests in one
// process, so that such a leak still fails the run (registered to fail).
#include <gtest/gtest.h>

namespace
{
int g_LeftBehind = 0;
}

TEST(LeftBehind, TheFirstTestLeavesAValue)
{
    g_LeftBehind = 1;
    SUCCEED();
}

TEST(LeftBehind, TheNextTestFindsNone)
{
    EXPECT_EQ(g_LeftBehind, 0) << "the test before this one left its value behind";
}

TEST(Elsewhere, AnotherTest)
{
    SUCCEED();
}

TEST(Elsewhere, AndAnother)
{
    SUCCEED();
}
