#pragma once
// The mix the player writes with -wav, read back: 16-bit stereo at
// 44100 Hz after the 44-byte header. The mix follows the player's clock, so
// one of the player's frames at the game's 30 frames a second target (two
// refreshes at 60 Hz) is 1470 samples.
#include <cstddef>
#include <string>
#include <vector>

constexpr size_t kWavSamplesPerFrame = 44100 / 30;

// One channel (0 left, 1 right) as samples from -1 to 1.
std::vector<double> WavChannel(const std::string& path, int channel);
// The strength of `hz` in frames [fromFrame, toFrame) of the mix: the
// Goertzel magnitude over the window, divided by its length.
double WavStrength(const std::vector<double>& samples, long fromFrame, long toFrame, double hz);
