// The flat integer map against std::map under a long random mix of sets,
// erases and clears, with keys chosen to collide (probe runs that wrap the
// table's end and erasures in the middle of them).
#include "Runtime/Serialization/FlatIntegerMap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

TEST(FlatIntegerMap, AgreesWithAnOrderedMapUnderRandomChanges)
{
    struct Case
    {
        const char* name;
        int32_t keyRange;
        int steps;
    };
    const Case cases[] = {
        {"few keys, dense", 40, 20000}, {"many keys", 5000, 60000}, {"wide range", 1 << 30, 20000}};
    for (const Case& c : cases)
    {
        std::mt19937 random(11);
        FlatIntegerMap<int32_t, int32_t> map;
        std::map<int32_t, int32_t> model;
        for (int step = 0; step < c.steps; ++step)
        {
            const int32_t key = (int32_t)(random() % (uint32_t)c.keyRange) - c.keyRange / 2;
            const uint32_t what = random() % 100;
            if (what < 55)
            {
                map.Set(key, step);
                model[key] = step;
            }
            else if (what < 99)
            {
                EXPECT_EQ(map.Erase(key), model.erase(key) != 0) << c.name << " step " << step;
            }
            else if (step % 7 == 0)
            {
                map.Clear();
                model.clear();
            }
            const int32_t probe = (int32_t)(random() % (uint32_t)c.keyRange) - c.keyRange / 2;
            const int32_t* found = map.Find(probe);
            const auto it = model.find(probe);
            ASSERT_EQ(found != nullptr, it != model.end()) << c.name << " step " << step;
            if (found != nullptr)
                EXPECT_EQ(*found, it->second) << c.name;
        }
        ASSERT_EQ(map.size(), model.size()) << c.name;
        size_t visited = 0;
        map.ForEach(
            [&](int32_t key, int32_t value)
            {
                visited++;
                const auto it = model.find(key);
                ASSERT_NE(it, model.end()) << c.name;
                EXPECT_EQ(value, it->second) << c.name;
            });
        EXPECT_EQ(visited, model.size()) << c.name;
    }
}
