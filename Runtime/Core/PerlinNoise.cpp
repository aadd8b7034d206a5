/*
 * Gradient noise is computed in steps: Split turns each coordinate into a lattice cell and an
 * offset, Perm hashes the cell's four corners, Grad gives each corner's contribution, and Lerp
 * blends them with weights from Fade. Nothing is stored between calls, so equal inputs give equal
 * results on any thread.
 */
#include "Runtime/Core/PerlinNoise.h"

#include <cmath>
#include <cstdint>

namespace
{
// The reference implementation's permutation, twice in a row.
const uint8_t kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The mask does the work of a doubled table. Callers pass sums of up to 255 + 255 + 1 = 511, which
// wrap round to the start.
int Perm(int i)
{
    return kPermutation[i & 255];
}

// The curve runs from 0 to 1 with zero slope and curvature at both ends, so neighbouring cells
// join smoothly. At 0.5 it gives 0.125 * (0.5 * (3 - 15) + 10) = 0.5.
float Fade(float t)
{
    return t * t * t * (t * (t * 6 - 15) + 10);
}

float Lerp(float t, float a, float b)
{
    return a + t * (b - a);
}

// The low four bits of the hash choose a gradient, and the result is its dot product with (x, y,
// 0). Hash 0 gives x + y; hash 9 gives -y, its other term being the zero z coordinate.
float Grad(int hash, float x, float y)
{
    const int h = hash & 15;
    const float a = h < 8 ? x : y;
    const float b = h < 4 ? y : (h == 12 || h == 14 ? x : 0.0f);
    return ((h & 1) != 0 ? -a : a) + ((h & 2) != 0 ? -b : b);
}

// The cell (modulo 256) and the offset in it of one coordinate.
void Split(float v, int& cell, float& offset)
{
    // Dropping the sign is what mirrors the noise: -1.25 and 1.25 both give cell 1 and offset
    // 0.25.
    v = std::isnan(v) ? 0.0f : std::fabs(v);
    const float whole = std::floor(v);
    // An infinite or huge coordinate has no fraction left; the cell is its
    // whole part modulo 256, computed without leaving floating point.
    cell = std::isfinite(whole) ? (int)std::fmod(whole, 256.0f) : 0;
    offset = std::isfinite(v) ? std::fmin(v - whole, 1.0f) : 0.0f;
}
} // namespace

float PerlinNoise2D(float x, float y)
{
    int X, Y;
    float fx, fy;
    Split(x, X, fx);
    Split(y, Y, fy);
    const float u = Fade(fx), v = Fade(fy);
    // AA and AB are the corners at X with Y and Y + 1; BA and BB are those at X + 1. At an integer
    // point both weights are 0, which leaves only the corner AA with a zero offset, hence 0.
    const int A = Perm(X) + Y, AA = Perm(A), AB = Perm(A + 1);
    const int B = Perm(X + 1) + Y, BA = Perm(B), BB = Perm(B + 1);
    return Lerp(v, Lerp(u, Grad(Perm(AA), fx, fy), Grad(Perm(BA), fx - 1, fy)),
                Lerp(u, Grad(Perm(AB), fx, fy - 1), Grad(Perm(BB), fx - 1, fy - 1)));
}
