// How TestMain splits a program's tests into the shards ctest runs, and the
// GoogleTest filter syntax it reads the registrations' filters with.
#include "Tests/Support/TestShards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(TestShardText, ReadsIndexOverCountAndRefusesTheRest)
{
    struct Case
    {
        const char* text;
        bool ok;
        int index, count;
    };
    const Case cases[] = {
        {"0/1", true, 0, 1},   {"2/3", true, 2, 3},  {"3/3", false, 0, 0}, {"-1/3", false, 0, 0},
        {"0/0", false, 0, 0},  {"1", false, 0, 0},   {"/3", false, 0, 0},  {"1/", false, 0, 0},
        {"1/3x", false, 0, 0}, {"a/3", false, 0, 0}, {"", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        TestShard shard;
        ASSERT_EQ(ParseTestShard(c.text, shard), c.ok);
        if (c.ok)
        {
            EXPECT_EQ(shard.index, c.index);
            EXPECT_EQ(shard.count, c.count);
        }
    }
}

TEST(TestShardFilter, MatchesAsGoogleTestDoes)
{
    struct Case
    {
        const char* filter;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"", "Suite.Test", true},
        {"*", "Suite.Test", true},
        {"Suite.*", "Suite.Test", true},
        {"Suite.*", "Other.Test", false},
        {"-*Gles2*:*ES2*", "Pixels.DrawsOnGles2", false},
        {"-*Gles2*:*ES2*", "StartupES2.Starts", false},
        {"-*Gles2*:*ES2*", "Pixels.DrawsOnGles3", true},
        {"*Gles2*:*ES2*", "StartupES2.Starts", true},
        {"*Gles2*:*ES2*", "Pixels.DrawsOnGles3", false},
        {"A.*:B.*-B.Two", "B.One", true},
        {"A.*:B.*-B.Two", "B.Two", false},
        {"A.?ne", "A.One", true},
        {"A.?ne", "A.Done", false},
        {"*OnEachDevice.*/Gles3", "Each/OnEachDevice.Draws/Gles3", true},
        {"*OnEachDevice.*/Gles3", "Each/OnEachDevice.Draws/Gles2", false},
        {"A.*::", "A.One", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.filter) + " on " + c.name);
        EXPECT_EQ(TestFilterMatches(c.filter, c.name), c.matches);
    }
}

TEST(TestShardRuns, EveryNameRunsOnceInConsecutiveRunsOfNearlyEqualLength)
{
    for (int names = 0; names <= 9; ++names)
        for (int count = 1; count <= 4; ++count)
        {
            SCOPED_TRACE(std::to_string(names) + " names in " + std::to_string(count) + " shards");
            std::vector<std::string> all;
            for (int i = 0; i < names; ++i)
                all.push_back("S.T" + std::to_string(i));
            std::vector<std::string> joined;
            size_t shortest = size_t(-1), longest = 0;
            for (int index = 0; index < count; ++index)
            {
                const std::vector<std::string> run = ShardRun(all, TestShard{index, count});
                joined.insert(joined.end(), run.begin(), run.end());
                shortest = std::min(shortest, run.size());
                longest = std::max(longest, run.size());
            }
            EXPECT_EQ(joined, all); // in order, each once
            EXPECT_LE(longest - shortest, 1u);
        }
}
