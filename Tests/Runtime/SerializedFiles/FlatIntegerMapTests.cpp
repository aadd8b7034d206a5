// The flat integer map against std::map under a long random mix of sets,
// erases and clears, with keys chosen to collide (probe runs that wrap the
// table's end and erasures in the middle of them).
#include "Runtime/Serialization/FlatIntegerMap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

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
            {
                EXPECT_EQ(*found, it->second) << c.name;
            }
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

// Keys the loaders actually use come in runs: the local identifiers of
// several files (file index in the high word), identifiers handed out two
// apart, run-time identifiers below zero. Whole files are forgotten and
// mapped again under new identifiers, and single keys churn at a constant
// size, so erased slots are stepped over, reused and dropped by rebuilds.
TEST(FlatIntegerMap, KeepsRunsOfNeighbouringKeysThroughForgettingAndRemapping)
{
    struct Case
    {
        const char* name;
        int files;
        int keysPerFile;
        int64_t first;
        int64_t step;
    };
    const Case cases[] = {{"one file, dense", 1, 5000, 1, 1},
                          {"many files, dense", 40, 300, 1, 1},
                          {"identifiers two apart", 1, 6000, 10002, 2},
                          {"run-time identifiers", 1, 3000, -12, -2},
                          {"sparse", 3, 2000, 64, 64}};
    for (const Case& c : cases)
    {
        FlatIntegerMap<uint64_t, int64_t> map;
        std::map<uint64_t, int64_t> model;
        auto keyOf = [&](int file, int64_t index, int64_t shift)
        { return ((uint64_t)file << 32) + (uint64_t)(c.first + (index + shift) * c.step); };
        auto agree = [&](const char* when)
        {
            ASSERT_EQ(map.size(), model.size()) << c.name << ", " << when;
            for (const auto& pair : model)
            {
                const int64_t* found = map.Find(pair.first);
                ASSERT_NE(found, nullptr) << c.name << ", " << when << ": key " << pair.first;
                EXPECT_EQ(*found, pair.second) << c.name << ", " << when;
            }
            size_t visited = 0;
            map.ForEach([&](uint64_t, int64_t) { visited++; });
            EXPECT_EQ(visited, model.size()) << c.name << ", " << when;
        };
        for (int file = 0; file < c.files; file++)
        {
            for (int64_t i = 0; i < c.keysPerFile; i++)
            {
                map.Set(keyOf(file, i, 0), i);
                model[keyOf(file, i, 0)] = i;
            }
        }
        agree("mapped");
        // File 0 is forgotten and mapped again further on; its old keys are
        // gone, keys in between them never were there.
        for (int64_t i = 0; i < c.keysPerFile; i++)
        {
            EXPECT_TRUE(map.Erase(keyOf(0, i, 0))) << c.name;
            model.erase(keyOf(0, i, 0));
        }
        EXPECT_FALSE(map.Erase(keyOf(0, 0, 0))) << c.name;
        for (int64_t i = 0; i < c.keysPerFile; i++)
        {
            map.Set(keyOf(0, i, c.keysPerFile / 2), -i);
            model[keyOf(0, i, c.keysPerFile / 2)] = -i;
        }
        for (int64_t i = 0; i < c.keysPerFile / 2; i++)
            EXPECT_EQ(map.Find(keyOf(0, i, 0)), nullptr) << c.name;
        if (c.step > 1 || c.step < -1)
        {
            EXPECT_EQ(map.Find(keyOf(0, c.keysPerFile / 2, 0) + 1), nullptr) << c.name;
        }
        agree("remapped");
        // Every third key goes; the keys left get new values, also those
        // whose probe sequence now passes a slot freed after they went in.
        std::vector<uint64_t> keys;
        for (const auto& pair : model)
            keys.push_back(pair.first);
        for (size_t i = 0; i < keys.size(); i += 3)
        {
            EXPECT_TRUE(map.Erase(keys[i])) << c.name;
            model.erase(keys[i]);
        }
        for (auto& pair : model)
        {
            pair.second += 1000000;
            map.Set(pair.first, pair.second);
        }
        agree("thinned and replaced");
        // Constant size: one key goes, one comes, many times over.
        for (int64_t i = 0; i < 4 * c.keysPerFile; i++)
        {
            const uint64_t gone = keyOf(0, i, c.keysPerFile / 2);
            const uint64_t added = keyOf(0, i, c.keysPerFile / 2 + c.keysPerFile);
            EXPECT_EQ(map.Erase(gone), model.erase(gone) != 0) << c.name << " churn " << i;
            map.Set(added, i);
            model[added] = i;
            // Replacing the value of a present key never adds a second entry.
            map.Set(added, i + 1);
            model[added] = i + 1;
        }
        agree("churned");
        map.Clear();
        model.clear();
        agree("cleared");
        map.Set(keyOf(0, 0, 0), 7);
        model[keyOf(0, 0, 0)] = 7;
        agree("reused");
    }
}
