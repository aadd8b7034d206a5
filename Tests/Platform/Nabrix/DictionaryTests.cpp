#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Platform/Nabrix/Corlib/Dictionary.h"

using System::Object;
using System::String;
using System::Collections::Hashtable;

namespace
{
// A key whose Equals counts its calls and whose hash the test chooses.
struct CountedKey : Object
{
    NABRIX_CLASS_BODY(CountedKey);
    int32_t value;
    int32_t hash;
    static int64_t s_Comparisons;

    bool Equals(Object* other)
    {
        ++s_Comparisons;
        CountedKey* key = nabrix::As<CountedKey>(other);
        return key != nullptr && key->value == value;
    }
    int32_t GetHashCode() { return hash; }
};
int64_t CountedKey::s_Comparisons = 0;
} // namespace

NABRIX_DEFINE_CLASS(CountedKey, Object, "NabrixTests", "Tests", "CountedKey")
{
    b.Field<&CountedKey::value>("value");
    b.Field<&CountedKey::hash>("hash");
    b.Override<&CountedKey::Equals>("Equals");
    b.Override<&CountedKey::GetHashCode>("GetHashCode");
}

namespace
{
using KeyMap = System::Collections::Generic::Dictionary<CountedKey*, int32_t>;

CountedKey* Key(int32_t value, int32_t hash)
{
    CountedKey* key = nabrix::New<CountedKey>();
    key->value = value;
    key->hash = hash;
    return key;
}

CountedKey* Key(int32_t value)
{
    return Key(value, value * 7919);
}

// The class name of the managed exception the call raises, "" when none.
std::string Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const nabrix::ManagedException& e)
    {
        return e.Get()->klass->name;
    }
    return "";
}

std::vector<int32_t> KeysInOrder(KeyMap* map)
{
    std::vector<int32_t> keys;
    CountedKey** items = map->Keys();
    for (int32_t i = 0; i < map->get_Count(); ++i)
        keys.push_back(items[i]->value);
    return keys;
}
} // namespace

// Adding n keys and looking each up again compares a few keys per call,
// not a number that grows with the size.
TEST(NabrixDictionary, LookupsCompareAFewKeysWhateverTheSize)
{
    for (int32_t n : {100, 4000})
    {
        KeyMap* map = nabrix::New<KeyMap>();
        std::vector<CountedKey*> keys;
        for (int32_t i = 0; i < n; ++i)
            keys.push_back(Key(i));
        CountedKey::s_Comparisons = 0;
        for (int32_t i = 0; i < n; ++i)
            map->Add(keys[i], i);
        for (int32_t i = 0; i < n; ++i)
        {
            int32_t value = -1;
            ASSERT_TRUE(map->TryGetValue(Key(i), value)) << i;
            ASSERT_EQ(value, i);
            ASSERT_TRUE(map->Remove(Key(i)));
            map->set_Item(keys[i], i + 1);
        }
        EXPECT_FALSE(map->ContainsKey(Key(n)));
        EXPECT_LE(CountedKey::s_Comparisons, 4 * n) << n << " keys";
        EXPECT_EQ(map->get_Count(), n);
    }
}

// Keys that share a hash are told apart by Equals, also after removals.
TEST(NabrixDictionary, KeysWithEqualHashesFindTheirOwnEntries)
{
    KeyMap* map = nabrix::New<KeyMap>();
    for (int32_t i = 0; i < 40; ++i)
        map->Add(Key(i, 5), i * 10);
    for (int32_t i = 0; i < 40; i += 3)
        EXPECT_TRUE(map->Remove(Key(i, 5)));
    for (int32_t i = 0; i < 40; ++i)
    {
        int32_t value = -1;
        EXPECT_EQ(map->TryGetValue(Key(i, 5), value), i % 3 != 0) << i;
        EXPECT_EQ(value, i % 3 != 0 ? i * 10 : 0) << i;
    }
    // An equal value under another hash is another key, as in .NET.
    EXPECT_FALSE(map->ContainsKey(Key(1, 6)));
}

// What .NET raises: a repeated key, a missing key read by the indexer, a null key.
TEST(NabrixDictionary, RaisesOnDuplicateMissingAndNullKeys)
{
    KeyMap* map = nabrix::New<KeyMap>();
    map->Add(Key(1), 1);
    int32_t out = 0;
    const struct
    {
        const char* what;
        std::function<void()> call;
        const char* raised;
    } cases[] = {
        {"Add of an equal key", [&] { map->Add(Key(1), 2); }, "ArgumentException"},
        {"indexer of a missing key", [&] { map->get_Item(Key(2)); }, "KeyNotFoundException"},
        {"Add of null", [&] { map->Add(nullptr, 0); }, "ArgumentNullException"},
        {"indexer of null", [&] { map->get_Item(nullptr); }, "ArgumentNullException"},
        {"setter of null", [&] { map->set_Item(nullptr, 0); }, "ArgumentNullException"},
        {"ContainsKey of null", [&] { map->ContainsKey(nullptr); }, "ArgumentNullException"},
        {"TryGetValue of null", [&] { map->TryGetValue(nullptr, out); }, "ArgumentNullException"},
        {"Remove of null", [&] { map->Remove(nullptr); }, "ArgumentNullException"},
        {"setter of an equal key", [&] { map->set_Item(Key(1), 3); }, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Raised(c.call), c.raised) << c.what;
    EXPECT_EQ(map->get_Count(), 1);
    EXPECT_EQ(map->get_Item(Key(1)), 3);
}

// Entries walk in insertion order; a removal keeps the others' order and an
// added entry comes last, through any mix of adds, removals and growth.
TEST(NabrixDictionary, KeysAndValuesWalkInInsertionOrder)
{
    KeyMap* map = nabrix::New<KeyMap>();
    for (int32_t i = 0; i < 6; ++i)
        map->Add(Key(i), i);
    map->Remove(Key(1));
    map->Remove(Key(4));
    EXPECT_EQ(KeysInOrder(map), (std::vector<int32_t>{0, 2, 3, 5}));
    map->Add(Key(9), 9);
    map->set_Item(Key(2), 20);
    EXPECT_EQ(KeysInOrder(map), (std::vector<int32_t>{0, 2, 3, 5, 9}));
    EXPECT_EQ(map->Values()[1], 20);

    // Against a plain list of pairs, with a fixed seed.
    std::mt19937 random(62);
    std::vector<std::pair<int32_t, int32_t>> model;
    KeyMap* checked = nabrix::New<KeyMap>();
    for (int step = 0; step < 5000; ++step)
    {
        const int32_t value = (int32_t)(random() % 300);
        auto it = std::find_if(model.begin(), model.end(), [&](const auto& p) { return p.first == value; });
        switch (random() % 3)
        {
        case 0:
            checked->set_Item(Key(value), step);
            if (it != model.end())
                it->second = step;
            else
                model.emplace_back(value, step);
            break;
        case 1:
            EXPECT_EQ(checked->Remove(Key(value)), it != model.end());
            if (it != model.end())
                model.erase(it);
            break;
        default:
            EXPECT_EQ(checked->ContainsKey(Key(value)), it != model.end());
            break;
        }
        if (step % 97 == 0 || step == 4999)
        {
            ASSERT_EQ(checked->get_Count(), (int32_t)model.size()) << step;
            CountedKey** keys = checked->Keys();
            int32_t* values = checked->Values();
            for (size_t i = 0; i < model.size(); ++i)
            {
                ASSERT_EQ(keys[i]->value, model[i].first) << step;
                ASSERT_EQ(values[i], model[i].second) << step;
            }
        }
    }
}

TEST(NabrixDictionary, NumberKeysCompareByValue)
{
    auto* map = nabrix::New<System::Collections::Generic::Dictionary<int32_t, String*>>();
    for (int32_t i = -500; i < 500; ++i)
        map->Add(i * 1024, nabrix::StringNewUtf8(std::to_string(i).c_str()));
    EXPECT_EQ(map->get_Count(), 1000);
    EXPECT_TRUE(map->ContainsKey(-500 * 1024));
    EXPECT_FALSE(map->ContainsKey(1));
    EXPECT_TRUE(map->Remove(0));
    EXPECT_EQ(Raised([&] { map->get_Item(0); }), "KeyNotFoundException");
    EXPECT_EQ(Raised([&] { map->Add(1024, nullptr); }), "ArgumentException");
}

// A Hashtable finds strings by their text and boxed numbers by their value,
// not by the object; a missing key reads null.
TEST(NabrixHashtable, KeysAreFoundByValue)
{
    Hashtable* table = nabrix::New<Hashtable>();
    for (int32_t i = 0; i < 300; ++i)
    {
        table->Add(nabrix::StringNewUtf8(("column" + std::to_string(i)).c_str()),
                   nabrix::Box(nabrix::PrimitiveClass(nabrix::kTypeI4), &i));
        table->set_Item(nabrix::Box(nabrix::PrimitiveClass(nabrix::kTypeI4), &i),
                        nabrix::StringNewUtf8("number"));
    }
    EXPECT_EQ(table->get_Count(), 600);
    int32_t seven = 7;
    int64_t wideSeven = 7;
    Object* found = table->get_Item(nabrix::StringNewUtf8("column7"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(nabrix::Unbox(found)), 7);
    EXPECT_NE(table->get_Item(nabrix::Box(nabrix::PrimitiveClass(nabrix::kTypeI4), &seven)), nullptr);
    // Another type is another key, as .NET's Equals of boxed values has it.
    EXPECT_EQ(table->get_Item(nabrix::Box(nabrix::PrimitiveClass(nabrix::kTypeI8), &wideSeven)), nullptr);
    EXPECT_EQ(table->get_Item(nabrix::StringNewUtf8("column300")), nullptr);
    EXPECT_EQ(Raised([&] { table->Add(nabrix::StringNewUtf8("column0"), nullptr); }), "ArgumentException");
    table->Remove(nabrix::StringNewUtf8("column0"));
    EXPECT_FALSE(table->ContainsKey(nabrix::StringNewUtf8("column0")));
    EXPECT_EQ(table->get_Count(), 599);
}
