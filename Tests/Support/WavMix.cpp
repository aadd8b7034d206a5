/*
 * Reads one channel of the recorded mix as numbers and measures how strongly one frequency sounds
 * in a window of it.
 */
#include "Tests/Support/WavMix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

std::vector<double> WavChannel(const std::string& path, int channel)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<double> samples;
    for (size_t frame = 44; frame + 4 <= wav.size(); frame += 4)
    {
        const size_t i = frame + 2 * size_t(channel);
        // The low byte comes first, and the cast restores the sign: bytes 0x00 0x80 join to 32768,
        // become -32768 and give -1.0.
        samples.push_back(int16_t(wav[i] | wav[i + 1] << 8) / 32768.0);
    }
    return samples;
}

double WavStrength(const std::vector<double>& samples, long fromFrame, long toFrame, double hz)
{
    const size_t first = size_t(fromFrame) * kWavSamplesPerFrame,
                 last = std::min(samples.size(), size_t(toFrame) * kWavSamplesPerFrame);
    if (last <= first)
        return 0.0;
    // The loop keeps two past values per step; rounding can push the final power slightly below
    // zero, hence the max before the root.
    const double k = 2.0 * std::cos(2.0 * M_PI * hz / 44100.0);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = first; i < last; ++i)
    {
        const double s0 = samples[i] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / double(last - first);
}
