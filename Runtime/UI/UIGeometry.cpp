/*
 * Packs origin and direction into a Ray and leaves the hit decision entirely to
 * IntersectRayTriangle.
 */
#include "Runtime/Math/Intersection.h"
#include "Runtime/UI/RectTransform.h"

bool UI::RayHitsTriangle(const Vector3f& origin, const Vector3f& direction, const Vector3f& a,
                         const Vector3f& b, const Vector3f& c)
{
    return IntersectRayTriangle(Ray(origin, direction), a, b, c);
}
