// How TestMain splits a program's tests into the shards ctest runs, and the
// GoogleTest filter syntax it reads the registrations' filters with.
#include "Tests/Support/TestShards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The accepted texts are the first and the last shard of a split. The others each break one rule:
// an index equal to the count, a negative index, a count of zero, a missing slash or number, or
// characters that are no digits.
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
        // The assertion stops the test on a wrong verdict, before the numbers of a shard that was
        // not parsed are compared.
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
    // The ranges include no names at all and fewer names than shards, such as 2 names in 4 shards,
    // where the last two runs are empty.
    for (int names = 0; names <= 9; ++names)
        for (int count = 1; count <= 4; ++count)
        {
            SCOPED_TRACE(std::to_string(names) + " names in " + std::to_string(count) + " shards");
            std::vector<std::string> all;
            for (int i = 0; i < names; ++i)
                all.push_back("S.T" + std::to_string(i));
            std::vector<std::string> joined;
            // The largest size_t as a start makes the first run replace `shortest`, whatever its
            // length.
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

TEST(TestShardRuns, MeasuredStartsSplitWhereTheySayElseTheCountSplitHolds)
{
    // Six names, so that a count split into three gives runs of two, unlike the measured runs 1, 4
    // and 1 of the second case.
    const std::vector<std::string> all = {"A.a", "A.b", "B.a", "B.b", "C.a", "C.b"};
    struct Case
    {
        const char* what;
        int count;
        std::vector<std::string> starts;
        bool used;
        // One list per shard, in shard order; it stays empty for refused starts, where ShardRun
        // supplies the expected run.
        std::vector<std::vector<std::string>> runs; // when used
    };
    const Case cases[] = {
        {"one shard, no starts", 1, {}, true, {all}},
        {"a long first test alone",
         3,
         {"A.b", "C.b"},
         true,
         {{"A.a"}, {"A.b", "B.a", "B.b", "C.a"}, {"C.b"}}},
        {"the last test alone", 2, {"C.b"}, true, {{"A.a", "A.b", "B.a", "B.b", "C.a"}, {"C.b"}}},
        {"a start renamed since", 3, {"A.b", "C.renamed"}, false, {}},
        {"starts out of order", 3, {"C.a", "A.b"}, false, {}},
        {"one start twice", 3, {"B.a", "B.a"}, false, {}},
        {"a start on the first test", 2, {"A.a"}, false, {}},
        {"fewer starts than shards", 3, {"B.a"}, false, {}},
        {"more starts than shards", 2, {"B.a", "C.a"}, false, {}},
        {"no starts for several shards", 4, {}, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> joined;
        for (int index = 0; index < c.count; ++index)
        {
            // The flag begins as the opposite of the expected value, so the check passes only if
            // ShardRunFrom writes it on that path.
            bool used = !c.used;
            // Each shard asks on its own, as separate processes do, and must reach the same
            // decision about the starts.
            const std::vector<std::string> run = ShardRunFrom(all, TestShard{index, c.count}, c.starts, used);
            EXPECT_EQ(used, c.used);
            if (c.used)
                EXPECT_EQ(run, c.runs[size_t(index)]);
            else
                EXPECT_EQ(run, ShardRun(all, TestShard{index, c.count}));
            joined.insert(joined.end(), run.begin(), run.end());
        }
        EXPECT_EQ(joined, all); // in order, each once
    }
}

// Empty parts at the front, in the middle and at the end vanish, and a name with a slash, as
// parameterized tests have, stays whole.
TEST(TestShardRuns, StartListsSplitAtColons)
{
    EXPECT_EQ(SplitTestNames(""), std::vector<std::string>{});
    EXPECT_EQ(SplitTestNames("A.b"), std::vector<std::string>{"A.b"});
    EXPECT_EQ(SplitTestNames("A.b:P/C.d/1"), (std::vector<std::string>{"A.b", "P/C.d/1"}));
    EXPECT_EQ(SplitTestNames(":A.b::C.d:"), (std::vector<std::string>{"A.b", "C.d"}));
}
