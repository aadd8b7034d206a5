#pragma once
// Compares a rendered image with a reference PNG under Tests/Fixtures.
//
//   EXPECT_TRUE(MatchesReferenceImage("GLES3/clear.png", pixels, 16, 16, 2));
//
// Pixels are tightly packed RGBA8, first row at the top (flip what
// glReadPixels returns, or read back through the device, which does). A
// channel may differ from the reference by at most `tolerance`.
//
// When the comparison fails, the actual image and a difference image (the
// per-channel absolute difference, alpha forced opaque, scaled so small
// differences show) are written to the test output folder
// ($VELMO_TEST_OUTPUT, else "test-output" under the current folder) as
// <name>.actual.png and <name>.diff.png, and the failure message names them.
//
// Regenerating references: run the tests with VELMO_UPDATE_REFERENCES=1. Every
// comparison then writes its image over the reference in the source tree and
// passes; look at each changed PNG before committing it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Reads an 8-bit RGBA PNG (any PNG libpng can convert); false if it can't.
bool ReadPNGForTest(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height);
// Writes tightly packed RGBA8 as a PNG, creating missing folders.
bool WritePNGForTest(const std::string& path, const uint8_t* rgba, int width, int height);

// `reference` is relative to Tests/Fixtures in the source tree.
::testing::AssertionResult MatchesReferenceImage(const std::string& reference, const uint8_t* rgba, int width,
                                                 int height, int tolerance);

// Reverses the row order of a tightly packed RGBA8 image in place (for
// glReadPixels, whose first row is the bottom one).
void FlipRowsRGBA(std::vector<uint8_t>& rgba, int width, int height);
