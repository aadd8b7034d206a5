#pragma once
// Figures of benchmarks that alternate blocks of two configurations (no
// workers and all workers) so both see the same load: processor clocks, the
// median, the median of adjacent-pair ratios and the fastest block.
#include <algorithm>
#include <ctime>
#include <vector>

namespace interleaved_blocks
{
inline double CpuSeconds(clockid_t clock)
{
    timespec t = {};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The median of none[k] / all[k] over adjacent pairs of blocks: each ratio
// compares blocks run under the same load, so a load that changes between
// pairs moves it less than the ratio of the two medians.
inline double PairedSpeedup(const std::vector<double>& none, const std::vector<double>& all)
{
    std::vector<double> ratios;
    for (size_t k = 0; k < none.size() && k < all.size(); ++k)
        if (all[k] > 0)
            ratios.push_back(none[k] / all[k]);
    return Median(ratios);
}

inline double Fastest(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}
} // namespace interleaved_blocks
