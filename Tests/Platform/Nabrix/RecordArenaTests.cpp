// Class, method and field records are carved from shared blocks: every
// record keeps its own bytes (none overlaps another, each is aligned for its
// type) however many are made and from however many threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Nabrix/Internal.h"
#include "Platform/Nabrix/Metadata.h"

namespace
{
using Extent = std::pair<uintptr_t, uintptr_t>; // [begin, end)

template <class T> Extent ExtentOf(const T* record)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(record);
    return {at, at + sizeof(T)};
}

// The first two extents that share a byte, or none.
std::vector<Extent> FirstOverlap(std::vector<Extent> extents)
{
    std::sort(extents.begin(), extents.end());
    for (size_t i = 1; i < extents.size(); ++i)
        if (extents[i].first < extents[i - 1].second)
            return {extents[i - 1], extents[i]};
    return {};
}
} // namespace

TEST(NabrixRecords, EveryRegisteredClassMethodAndFieldHasItsOwnAlignedRecord)
{
    std::vector<Extent> extents;
    for (nabrix::Class* k : nabrix::GetAllClasses())
    {
        SCOPED_TRACE(k->name);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(k) % alignof(nabrix::Class), 0u);
        extents.push_back(ExtentOf(k));
        for (nabrix::Method* m : k->methods)
        {
            ASSERT_EQ(m->klass, k) << m->name;
            ASSERT_EQ(reinterpret_cast<uintptr_t>(m) % alignof(nabrix::Method), 0u);
            extents.push_back(ExtentOf(m));
        }
        for (nabrix::Field* f : k->fields)
        {
            ASSERT_EQ(f->parent, k) << f->name;
            ASSERT_EQ(reinterpret_cast<uintptr_t>(f) % alignof(nabrix::Field), 0u);
            extents.push_back(ExtentOf(f));
        }
    }
    ASSERT_GT(extents.size(), 500u) << "the program's classes are registered";
    EXPECT_EQ(FirstOverlap(extents), std::vector<Extent>{});
}

TEST(NabrixRecords, RecordsTakenFromManyThreadsAtOnceNeverShareABlockOfBytes)
{
    // Sizes and alignments of the kinds of records, enough of them to fill
    // many blocks; each thread writes its own pattern over all of its
    // records and finds it intact afterwards.
    const std::pair<size_t, size_t> kinds[] = {{384, 8}, {128, 8}, {80, 8}, {24, 4}, {48, 16}, {1, 1}};
    const int kThreads = 8, kPerThread = 3000;
    std::vector<std::vector<std::pair<unsigned char*, size_t>>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kPerThread; ++i)
                {
                    const auto& kind = kinds[size_t(i) % std::size(kinds)];
                    auto* p = static_cast<unsigned char*>(nabrix::TakeRecordMemory(kind.first, kind.second));
                    std::memset(p, 0x40 + t, kind.first);
                    taken[size_t(t)].push_back({p, kind.first});
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    std::vector<Extent> extents;
    for (int t = 0; t < kThreads; ++t)
        for (size_t i = 0; i < taken[size_t(t)].size(); ++i)
        {
            const auto [p, size] = taken[size_t(t)][i];
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % kinds[i % std::size(kinds)].second, 0u);
            ASSERT_EQ(std::count(p, p + size, static_cast<unsigned char>(0x40 + t)), static_cast<long>(size))
                << "thread " << t << ", record " << i;
            extents.push_back({reinterpret_cast<uintptr_t>(p), reinterpret_cast<uintptr_t>(p) + size});
        }
    EXPECT_EQ(FirstOverlap(extents), std::vector<Extent>{});
}
