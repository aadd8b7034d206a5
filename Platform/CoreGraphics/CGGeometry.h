#pragma once
// Points, sizes, rectangles and 2-D affine transforms as the views use them.
// Sizes are in points; a view's content scale turns them into pixels.

struct CGPoint
{
    double x = 0, y = 0;
};

struct CGSize
{
    double width = 0, height = 0;
};

struct CGRect
{
    CGPoint origin;
    CGSize size;
};

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct CGAffineTransform
{
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

inline constexpr CGAffineTransform CGAffineTransformIdentity = {1, 0, 0, 1, 0, 0};

inline CGRect CGRectMake(double x, double y, double width, double height)
{
    return CGRect{{x, y}, {width, height}};
}

inline CGSize CGSizeMake(double width, double height)
{
    return CGSize{width, height};
}

inline bool CGSizeEqualToSize(CGSize a, CGSize b)
{
    return a.width == b.width && a.height == b.height;
}

inline bool CGRectEqualToRect(CGRect a, CGRect b)
{
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && CGSizeEqualToSize(a.size, b.size);
}

CGAffineTransform CGAffineTransformMakeRotation(double angle);
// t1 applied first, then t2.
CGAffineTransform CGAffineTransformConcat(CGAffineTransform t1, CGAffineTransform t2);
// A transform that cannot be inverted is returned unchanged.
CGAffineTransform CGAffineTransformInvert(CGAffineTransform t);
bool CGAffineTransformEqualToTransform(CGAffineTransform t1, CGAffineTransform t2);
bool CGAffineTransformIsIdentity(CGAffineTransform t);
