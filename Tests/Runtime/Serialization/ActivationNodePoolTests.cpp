// The activation queue's node storage: a list whose nodes come from it keeps
// every entry through appends, removals from anywhere, emptying and refilling
// past a chunk, with no two live nodes sharing storage.
#include "Runtime/Serialization/ActivationNodePool.h"

#include <gtest/gtest.h>

#include <list>
#include <set>
#include <vector>

namespace
{
typedef std::list<int, ActivationNodeAllocator<int>> PooledList;

void ExpectIntact(const PooledList& list, const std::list<int>& expected)
{
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), std::vector<int>(expected.begin(), expected.end()));
    std::set<const int*> places;
    for (const int& value : list)
        places.insert(&value);
    EXPECT_EQ(places.size(), list.size());
}

TEST(ActivationNodePoolTest, AListKeepsItsEntriesThroughEveryWayTheyLeaveAndReturn)
{
    struct Case
    {
        const char* name;
        int appended;
        // Every how manyth entry leaves from the middle before the refill.
        int removeEvery;
        bool emptyBeforeRefill;
        int refilled;
    };
    // 1024 nodes a chunk: some cases cross chunks.
    const Case cases[] = {
        {"a few, some taken out, refilled", 10, 3, false, 10},
        {"past a chunk, every other out, refilled past another", 1500, 2, false, 1500},
        {"emptied and refilled", 1500, 1, true, 3000},
        {"emptied from the front and refilled small", 2100, 0, true, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ActivationNodePool pool;
        PooledList list{ActivationNodeAllocator<int>(&pool)};
        std::list<int> expected;
        for (int round = 0; round < 2; round++)
        {
            for (int i = 0; i < c.appended; i++)
            {
                list.push_back(i);
                expected.push_back(i);
            }
            if (c.removeEvery > 0)
            {
                int index = 0;
                for (auto it = list.begin(); it != list.end(); index++)
                    it = index % c.removeEvery == 0 ? list.erase(it) : std::next(it);
                index = 0;
                for (auto it = expected.begin(); it != expected.end(); index++)
                    it = index % c.removeEvery == 0 ? expected.erase(it) : std::next(it);
            }
            if (c.emptyBeforeRefill)
            {
                while (!list.empty())
                    list.pop_front();
                expected.clear();
            }
            for (int i = 0; i < c.refilled; i++)
            {
                list.push_back(100000 + i);
                expected.push_back(100000 + i);
            }
            ExpectIntact(list, expected);
        }
        list.clear();
        list.push_back(7);
        ExpectIntact(list, {7});
    }
}
} // namespace
