#pragma once
// Turning outlines into Box2D-ready convex pieces: the check that a point
// set makes a polygon Box2D accepts, and the decomposition of paths (odd
// winding rule: nested paths are holes, crossing paths split) into convex
// pieces of at most 8 vertices.
#include "Runtime/Math/Vector2.h"

#include <vector>

constexpr int kMaxPolygonPieceVertices = 8;
constexpr float kPolygonPathWeld = 2.5e-5f;
constexpr float kEdgeWeld = 5.025e-5f;

// Appends p unless it lies within sqrt(threshold) of the last kept point.
void WeldAppend(std::vector<Vector2f>& kept, const Vector2f& p, float thresholdSquared);

// Whether the points make a polygon Box2D accepts: 3 to 8 points, points
// closer than 0.05 to an earlier one dropped, a convex hull of 3 to 8
// points with no zero-length edge and an area above Box2D's epsilon. On
// success hull holds the hull's points, counter-clockwise.
bool CheckPolygonPoints2D(const Vector2f* points, int count, std::vector<Vector2f>& hull);

// Triangulates the paths with the odd winding rule and merges the
// triangles into convex pieces of at most 8 vertices (counter-clockwise).
// Paths with fewer than 3 points are skipped.
void DecomposePolygonPaths2D(const std::vector<std::vector<Vector2f>>& paths,
                             std::vector<std::vector<Vector2f>>& pieces);
