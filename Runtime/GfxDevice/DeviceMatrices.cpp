/*
 * Combines 4x4 matrices stored as sixteen floats, with the element at row r and column c in slot c
 * * 4 + r. The functions keep no state between calls.
 */
#include "Runtime/GfxDevice/DeviceMatrices.h"

#include "Runtime/Math/Matrix4x4.h"

#include <cstring>

namespace DeviceMatrix
{
void Multiply(const float* a, const float* b, float* out)
{
    // The product is collected in a local array because out may be a or b, whose elements are
    // still being read.
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r[c * 4 + row] = a[row] * b[c * 4] + a[4 + row] * b[c * 4 + 1] + a[8 + row] * b[c * 4 + 2] +
                             a[12 + row] * b[c * 4 + 3];
    std::memcpy(out, r, sizeof(r));
}

void Transpose(const float* m, float* out)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[c * 4 + r] = m[r * 4 + c];
}

void InvertAffine(const float* m, float* out)
{
    Matrix4x4f in, inv;
    std::memcpy(in.GetPtr(), m, sizeof(float) * 16);
    // A failed inversion falls back to the input, so out is written either way.
    if (!in.InvertAffine(inv))
        inv = in;
    std::memcpy(out, inv.GetPtr(), sizeof(float) * 16);
}

void ScaleUpper3x3(float* m, float s)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m[c * 4 + r] *= s;
}
} // namespace DeviceMatrix
