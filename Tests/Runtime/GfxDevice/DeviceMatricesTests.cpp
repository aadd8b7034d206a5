// The matrix helpers every device combines its transforms with: column by
// column, a x b applies b first, and the result may overwrite an operand.
#include "Runtime/GfxDevice/DeviceMatrices.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
const float kMatrixIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Moves by (1, 2, 3); scales by (2, 4, 8).
const float kMatrixMove[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
const float kMatrixScale[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 1};

void ExpectMatrix(const float* expected, const float* got)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(expected[i], got[i]) << "element " << i << " (column " << i / 4 << ", row " << i % 4 << ")";
}

TEST(DeviceMatrices, MultiplyAppliesTheRightOperandFirstAndMayOverwriteEither)
{
    // move x scale: scaled, then moved (the translation stays as it is);
    // scale x move: moved, then scaled (the translation scaled too).
    const float moveScale[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 1, 2, 3, 1};
    const float scaleMove[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 2, 8, 24, 1};
    struct Case
    {
        const char* what;
        const float* a;
        const float* b;
        const float* expected;
    };
    const Case cases[] = {
        {"move x scale", kMatrixMove, kMatrixScale, moveScale},
        {"scale x move", kMatrixScale, kMatrixMove, scaleMove},
        {"identity x move", kMatrixIdentity, kMatrixMove, kMatrixMove},
        {"move x identity", kMatrixMove, kMatrixIdentity, kMatrixMove},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        float out[16];
        DeviceMatrix::Multiply(c.a, c.b, out);
        ExpectMatrix(c.expected, out);
        float intoA[16], intoB[16];
        std::memcpy(intoA, c.a, sizeof(intoA));
        std::memcpy(intoB, c.b, sizeof(intoB));
        DeviceMatrix::Multiply(intoA, c.b, intoA);
        DeviceMatrix::Multiply(c.a, intoB, intoB);
        ExpectMatrix(c.expected, intoA);
        ExpectMatrix(c.expected, intoB);
    }
}

TEST(DeviceMatrices, TransposeInvertAndScale)
{
    float out[16];
    DeviceMatrix::Transpose(kMatrixMove, out);
    const float moveRows[16] = {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1};
    ExpectMatrix(moveRows, out);

    // The inverse undoes the matrix; a matrix with none comes back as it is.
    float moveScale[16], inverse[16], product[16];
    DeviceMatrix::Multiply(kMatrixMove, kMatrixScale, moveScale);
    DeviceMatrix::InvertAffine(moveScale, inverse);
    DeviceMatrix::Multiply(moveScale, inverse, product);
    ExpectMatrix(kMatrixIdentity, product);
    const float flat[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    DeviceMatrix::InvertAffine(flat, out);
    ExpectMatrix(flat, out);

    float scaled[16];
    std::memcpy(scaled, kMatrixMove, sizeof(scaled));
    DeviceMatrix::ScaleUpper3x3(scaled, 0.5f);
    const float halved[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 1, 2, 3, 1};
    ExpectMatrix(halved, scaled);
}
} // namespace
