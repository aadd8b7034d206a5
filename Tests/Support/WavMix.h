#pragma once
// The mix the player writes with -wav, read back: 16-bit stereo at
// 44100 Hz after the 44-byte header; one of the player's frames is 735
// samples (one refresh at 60 Hz).
#include <string>
#include <vector>

// One channel (0 left, 1 right) as samples from -1 to 1.
std::vector<double> WavChannel(const std::string& path, int channel);
// The strength of `hz` in frames [fromFrame, toFrame) of the mix: the
// Goertzel magnitude over the window, divided by its length.
double WavStrength(const std::vector<double>& samples, long fromFrame, long toFrame, double hz);
