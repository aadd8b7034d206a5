#pragma once
// Conversions between the platform's interface orientations and the engine's
// screen orientations (1 portrait, 2 portrait upside down, 3 landscape left,
// 4 landscape right — the same numbers for the same positions), the rotation
// transform of an orientation, and turning a view to show an orientation
// while its controller stays in another.
#include "Platform/CoreGraphics/CGGeometry.h"

class UIView;
class UIViewController;

// 1-4 map to themselves with mask bit 1, 2, 4 or 8; anything else gives 1
// and bit 1. mask may be null.
int FromInterfaceOrientation(int orientation, unsigned* mask);
int ToInterfaceOrientation(int orientation);
CGAffineTransform TransformForOrientation(int orientation);
// The inverse of from's transform, then to's.
CGAffineTransform TransformBetweenOrientations(int from, int to);
void ApplyRotationToView(UIViewController* controller, UIView* view, int target);
