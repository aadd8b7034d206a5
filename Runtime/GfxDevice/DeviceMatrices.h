#pragma once
// The 4x4 matrices the devices combine before a draw (world, view,
// projection, texture matrices), as they receive them: sixteen floats, column
// by column. One set of helpers for every back end, so each combines them
// with the same arithmetic and the same bits.
namespace DeviceMatrix
{
// out = a x b, each element's four products added left to right; out may be
// a or b.
void Multiply(const float* a, const float* b, float* out);
// out = the transpose of m (out must not be m).
void Transpose(const float* m, float* out);
// out = the inverse of the affine m; m itself when it has none.
void InvertAffine(const float* m, float* out);
// The upper-left 3x3 of m scaled by s.
void ScaleUpper3x3(float* m, float s);
} // namespace DeviceMatrix
