/*
 * Builds, combines, inverts and compares 2-D affine transforms passed and returned by value, with
 * no shared state.
 */
#include "Platform/CoreGraphics/CGGeometry.h"

#include <cmath>

CGAffineTransform CGAffineTransformMakeRotation(double angle)
{
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    // The angle is in radians; a quarter turn takes (1, 0) to (0, 1), up to rounding.
    return CGAffineTransform{c, s, -s, c, 0, 0};
}

CGAffineTransform CGAffineTransformConcat(CGAffineTransform t1, CGAffineTransform t2)
{
    CGAffineTransform r;
    r.a = t1.a * t2.a + t1.b * t2.c;
    r.b = t1.a * t2.b + t1.b * t2.d;
    r.c = t1.c * t2.a + t1.d * t2.c;
    r.d = t1.c * t2.b + t1.d * t2.d;
    // The first translation passes through the second transform: moving by 10 and then scaling by
    // 2 gives tx = 20.
    r.tx = t1.tx * t2.a + t1.ty * t2.c + t2.tx;
    r.ty = t1.tx * t2.b + t1.ty * t2.d + t2.ty;
    return r;
}

CGAffineTransform CGAffineTransformInvert(CGAffineTransform t)
{
    const double det = t.a * t.d - t.b * t.c;
    if (det == 0)
        return t;
    CGAffineTransform r;
    r.a = t.d / det;
    r.b = -t.b / det;
    r.c = -t.c / det;
    r.d = t.a / det;
    // Uses the inverted r.a to r.d, so those must be set first.
    r.tx = -(t.tx * r.a + t.ty * r.c);
    r.ty = -(t.tx * r.b + t.ty * r.d);
    return r;
}

bool CGAffineTransformEqualToTransform(CGAffineTransform t1, CGAffineTransform t2)
{
    // Exact comparison: a transform with any rounding residue does not equal the identity.
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

bool CGAffineTransformIsIdentity(CGAffineTransform t)
{
    return CGAffineTransformEqualToTransform(t, CGAffineTransformIdentity);
}
