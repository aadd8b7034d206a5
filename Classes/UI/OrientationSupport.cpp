/*
 * Maps orientation numbers, builds the rotation for each and turns a view to a target orientation.
 * Both number conversions fall back to 1, and the identity is the matching default among the
 * transforms.
 */
#include "Classes/UI/OrientationSupport.h"

#include "Classes/ShellFlags.h"
#include "Platform/UIKit/UIView.h"
#include "Platform/UIKit/UIViewController.h"

#include <cmath>
#include <numbers>

int FromInterfaceOrientation(int orientation, unsigned* mask)
{
    const int result = orientation >= 1 && orientation <= 4 ? orientation : 1;
    if (mask)
        *mask = 1u << (result - 1);
    return result;
}

int ToInterfaceOrientation(int orientation)
{
    return orientation >= 1 && orientation <= 4 ? orientation : 1;
}

CGAffineTransform TransformForOrientation(int orientation)
{
    switch (orientation)
    {
    case 2:
        return CGAffineTransformMakeRotation(std::numbers::pi);
    case 3:
        return CGAffineTransformMakeRotation(std::numbers::pi / 2);
    case 4:
        return CGAffineTransformMakeRotation(-std::numbers::pi / 2);
    default:
        return CGAffineTransformIdentity;
    }
}

CGAffineTransform TransformBetweenOrientations(int from, int to)
{
    // The first transform is applied first: from 3 to 4 undoes a quarter turn and adds another the
    // same way, which makes a half turn.
    return CGAffineTransformConcat(CGAffineTransformInvert(TransformForOrientation(from)),
                                   TransformForOrientation(to));
}

void ApplyRotationToView(UIViewController* controller, UIView* view, int target)
{
    const int current = FromInterfaceOrientation(controller->interfaceOrientation(), nullptr);
    // From iOS 8 the window's coordinates turn with the interface, so only the difference from the
    // current orientation is needed; before that the full rotation is.
    const CGAffineTransform t = g_ShellFlags.systemAtLeast8_0 ? TransformBetweenOrientations(current, target)
                                                              : TransformForOrientation(target);
    const double w = view->bounds().size.width;
    const double h = view->bounds().size.height;
    // The change from the view's old transform to the new one. For a quarter turn a and d are
    // about 0 and b and c are 1 and -1 in size, so 320 x 480 becomes 480 x 320; fabs drops the
    // sign.
    const CGAffineTransform m = CGAffineTransformConcat(CGAffineTransformInvert(view->transform()), t);
    view->setTransform(t);
    view->setBounds(CGRectMake(0, 0, std::fabs(w * m.a + h * m.c), std::fabs(w * m.b + h * m.d)));
}
