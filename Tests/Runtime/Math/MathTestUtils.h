/*
 * Shared helpers for the math tests: stream operators that make failed assertions readable,
 * tolerance comparisons that return an AssertionResult naming the values, matrix builders, and a
 * small repeatable random generator. The comparisons print through the stream operators.
 */
#pragma once

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const Vector3f& v)
{
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Quaternionf& q)
{
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Matrix4x4f& m)
{
    os << "\n";
    for (int r = 0; r < 4; ++r)
        os << "  [" << m.Get(r, 0) << ", " << m.Get(r, 1) << ", " << m.Get(r, 2) << ", " << m.Get(r, 3)
           << "]\n";
    return os;
}

inline ::testing::AssertionResult VectorNear(const Vector3f& actual, const Vector3f& expected,
                                             float tolerance)
{
    // The negated <= makes NaN fail, since a comparison with NaN is false. Two equal infinities
    // fail too, as their difference is NaN. A tolerance of 0 asks for equal values but still lets
    // -0 match +0.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure()
                   << actual << " differs from " << expected << " by more than " << tolerance;
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult MatrixNear(const Matrix4x4f& actual, const Matrix4x4f& expected,
                                             float tolerance)
{
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure()
                   << "element " << i << ":" << actual << "differs from" << expected;
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult MatrixNear(const Matrix3x3f& actual, const Matrix3x3f& expected,
                                             float tolerance)
{
    for (int i = 0; i < 9; ++i)
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure()
                   << "element " << i << " is " << actual[i] << ", expected " << expected[i];
    return ::testing::AssertionSuccess();
}

// Stricter than ==: -0 and +0 differ, while a NaN equals another with the same bits.
inline bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

inline Matrix4x4f MakeMatrix(std::initializer_list<float> rowMajor)
{
    Matrix4x4f m;
    int i = 0;
    for (float v : rowMajor)
    {
        // Values are read row by row, whatever the storage order: the seventh, i = 6, goes to row
        // 1, column 2. The list should hold 16 values.
        m.Get(i / 4, i % 4) = v;
        ++i;
    }
    return m;
}

inline Matrix4x4f Identity4()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

inline Matrix3x3f Identity3()
{
    Matrix3x3f m;
    m.SetIdentity();
    return m;
}

// A deterministic pseudo-random float in [lo, hi).
struct TestRandom
{
    uint32_t state = 12345;
    float Next(float lo, float hi)
    {
        // Unsigned arithmetic wraps, which the sequence relies on. Each new TestRandom starts from
        // the same state and repeats the same numbers.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly. A state of 0x80000000 gives 2^23 / 2^24 = 0.5, so
        // Next(-3, 3) returns 0.
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};
