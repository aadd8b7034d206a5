#pragma once
// How a test program splits its tests into shards that ctest runs as
// processes of their own (TestMain reads VELMO_TEST_SHARD), and the
// GoogleTest filter syntax the shards and VELMO_GTEST_FILTER are read with.
#include <string>
#include <vector>

struct TestShard
{
    int index = 0; // 0-based
    int count = 1;
};

// "INDEX/COUNT", 0 <= INDEX < COUNT; false for anything else.
bool ParseTestShard(const std::string& text, TestShard& shard);

// Whether the full test name ("Suite.Name") passes a GoogleTest filter:
// positive patterns separated by ':', then optionally '-' and negative
// ones; '*' matches any run of characters and '?' one character. An empty
// positive part matches every name.
bool TestFilterMatches(const std::string& filter, const std::string& name);

// The shard's own run of consecutive names: the names split into `count`
// runs whose lengths differ by at most one, the earlier runs the longer.
std::vector<std::string> ShardRun(const std::vector<std::string>& names, const TestShard& shard);

// The shard's run when measured times chose where each shard begins:
// `starts` names the first test of shards 2 to `count`, in order. When a
// start is not among `names` (a test renamed or removed, a narrower
// filter), the starts are out of order or there are not `count - 1` of
// them, the names are split as ShardRun splits them and `usedStarts` is
// false: every test still runs once, in one shard.
std::vector<std::string> ShardRunFrom(const std::vector<std::string>& names, const TestShard& shard,
                                      const std::vector<std::string>& starts, bool& usedStarts);

// The names of a colon-separated list ("A.b:C.d"); empty parts are dropped.
std::vector<std::string> SplitTestNames(const std::string& list);
