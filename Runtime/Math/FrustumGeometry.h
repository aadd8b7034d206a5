#pragma once

#include "Runtime/Math/Intersection.h"

#include <cstdint>
#include <vector>

class Matrix4x4f;

// Frustum corners are eight points in loop order: 0 (-1,-1,-1), 1 (+1,-1,-1),
// 2 (+1,+1,-1), 3 (-1,+1,-1), then 4..7 the same at z = +1 (clip space), so
// 0..3 lie on the near plane and i + 4 is the far corner behind corner i.
// Polygon sets are packed vertices with one byte count per polygon.

// Clip-space corners through M (an inverse view-projection) with the divide
// by w; a corner whose |w| <= 1e-7 becomes (0, 0, 0).
void GetFrustumCornersFromInverseMatrix(const Matrix4x4f& m, Vector3f out[8]);
// The slice between depth fractions a and b of a frustum's corners.
void GetFrustumSliceCorners(const Vector3f corners[8], Vector3f out[8], float a, float b);
// Apex (M's translation), then the four corners M * (+-h, +-h, d) with
// h = d / k: the pyramid of a spot light.
void ComputePyramidPoints(const Matrix4x4f& m, Vector3f out[5], float distance, float divisor);

// One Sutherland-Hodgman step: keeps the part of the polygon in front of the
// plane. outPolygon needs room for min(2 * count, 255) vertices; each
// crossing is also appended to cutPoints (room for count more) and counted in
// cutCount. False (and outCount 0) when nothing is left.
bool ClipPolygonByPlane(int count, const Vector3f* polygon, const Plane& plane, uint8_t& outCount,
                        Vector3f* outPolygon, uint8_t& cutCount, Vector3f* cutPoints);

// Clips every polygon of the set by the plane, projects the vertices by M with
// the divide by w and grows bounds (not reset first) to hold them; x and y of
// the result are then clamped to -1..1.
void ProjectClippedPolygonsBounds(const Vector3f* vertices, const uint8_t* counts, int polygonCount,
                                  const Plane& plane, const Matrix4x4f& m, MinMaxBox& bounds);

// The part of the frustum inside the box, plus each of its points moved
// against direction until it leaves the box (toward the light). Appends to out;
// appends nothing when the frustum misses the box.
void ClipFrustumToBoxAndExtrude(const Vector3f corners[8], const Vector3f& direction, const MinMaxBox& box,
                                std::vector<Vector3f>& out);

// Bounding sphere of a frustum slice's corners.
void BoundingSphereOfCorners(const Vector3f corners[8], Vector3f& outCenter, float& outRadius);
// The sphere through four points; the points must not lie in one plane.
void SphereThroughFourPoints(const Vector3f points[4], Vector3f& outCenter, float& outRadius);
