/*
 * Parses shard numbers and GoogleTest filters, and cuts an ordered list of test names into
 * consecutive runs. A caller first reads the shard with ParseTestShard, keeps the names that
 * TestFilterMatches accepts, and passes them to ShardRunFrom, with the starts that SplitTestNames
 * made. ShardRunFrom falls back to the even split of ShardRun when the starts do not fit. The
 * functions share no state, so the shards of one program agree only if each is given the same
 * names in the same order.
 */
#include "Tests/Support/TestShards.h"

#include <algorithm>
#include <cstdlib>

bool ParseTestShard(const std::string& text, TestShard& shard)
{
    const size_t slash = text.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == text.size())
        return false;
    char* end = nullptr;
    const long index = std::strtol(text.c_str(), &end, 10);
    // The number must end exactly at the slash, which refuses "a/3" and "1x/3".
    if (end != text.c_str() + slash)
        return false;
    const long count = std::strtol(text.c_str() + slash + 1, &end, 10);
    // The upper bound also refuses a value that strtol clamped on overflow, and keeps both casts
    // to int in range.
    if (*end != '\0' || count < 1 || count > 10000 || index < 0 || index >= count)
        return false;
    shard.index = int(index);
    shard.count = int(count);
    return true;
}

namespace
{
bool PatternMatches(const char* pattern, const char* patternEnd, const char* name)
{
    // Iterative wildcard match with one back-tracking point for the last '*'.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != '\0')
    {
        if (pattern != patternEnd && (*pattern == '?' || *pattern == *name))
        {
            ++pattern;
            ++name;
        }
        else if (pattern != patternEnd && *pattern == '*')
        {
            star = pattern++;
            resume = name;
        }
        else if (star != nullptr)
        {
            // On a mismatch the last '*' swallows one more character and matching resumes after
            // it. With "*ne" on "none", the star first takes nothing, then grows until "ne" meets
            // the end.
            pattern = star + 1;
            name = ++resume;
        }
        else
            return false;
    }
    while (pattern != patternEnd && *pattern == '*')
        ++pattern;
    return pattern == patternEnd;
}

bool AnyPatternMatches(const std::string& patterns, const std::string& name)
{
    size_t start = 0;
    while (start <= patterns.size())
    {
        size_t end = patterns.find(':', start);
        if (end == std::string::npos)
            end = patterns.size();
        // An empty part is skipped, so "A.*::" does not match more than "A.*".
        if (end > start && PatternMatches(patterns.data() + start, patterns.data() + end, name.c_str()))
            return true;
        start = end + 1;
    }
    return false;
}
} // namespace

bool TestFilterMatches(const std::string& filter, const std::string& name)
{
    const size_t dash = filter.find('-');
    const std::string positive = filter.substr(0, dash);
    const std::string negative = dash == std::string::npos ? std::string() : filter.substr(dash + 1);
    if (!positive.empty() && !AnyPatternMatches(positive, name))
        return false;
    return !AnyPatternMatches(negative, name);
}

std::vector<std::string> ShardRun(const std::vector<std::string>& names, const TestShard& shard)
{
    const size_t count = size_t(shard.count), index = size_t(shard.index);
    const size_t base = names.size() / count, longer = names.size() % count;
    // Earlier shards each take one of the left-over names. Seven names in three shards give base 2
    // and one left over: the runs begin at 0, 3 and 5, with lengths 3, 2 and 2.
    const size_t begin = index * base + (index < longer ? index : longer);
    const size_t length = base + (index < longer ? 1 : 0);
    return std::vector<std::string>(names.begin() + long(begin), names.begin() + long(begin + length));
}

std::vector<std::string> ShardRunFrom(const std::vector<std::string>& names, const TestShard& shard,
                                      const std::vector<std::string>& starts, bool& usedStarts)
{
    usedStarts = false;
    if (starts.size() + 1 != size_t(shard.count))
        return ShardRun(names, shard);
    // Where each shard begins: 0 for the first, then each start's place.
    std::vector<size_t> begins{0};
    for (const std::string& start : starts)
    {
        const auto found = std::find(names.begin(), names.end(), start);
        const size_t at = size_t(found - names.begin());
        // Each start must lie beyond the one before, so no run is empty; a start at place 0 is
        // refused because the first shard already begins there.
        if (found == names.end() || at <= begins.back())
            return ShardRun(names, shard);
        begins.push_back(at);
    }
    begins.push_back(names.size());
    usedStarts = true;
    const size_t index = size_t(shard.index);
    return std::vector<std::string>(names.begin() + long(begins[index]),
                                    names.begin() + long(begins[index + 1]));
}

std::vector<std::string> SplitTestNames(const std::string& list)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= list.size())
    {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}
