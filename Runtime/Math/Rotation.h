#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class Matrix3x3f;
class Matrix4x4f;

// Rotation math. Angles are radians. Euler angles (x, y, z) rotate about Z
// first, then X, then Y: R = Ry * Rx * Rz, q = qY * qX * qZ. Inputs are not
// normalised unless stated.

void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& out);
// Rotation matrix with translation 0 and bottom row 0, 0, 0, 1.
void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out);
void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& out);

Quaternionf EulerToQuaternion(const Vector3f& euler);
// Each angle in 0..2pi (up to 1e-4 below 0).
Vector3f QuaternionToEuler(const Quaternionf& q);
// True in the general case, false at the poles (x = +-90 degrees), where the
// angles are still written (with z = 0).
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& out);

// Shortest-path spherical interpolation; t is not clamped.
Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t);
// Angle in radians between two rotations.
float QuaternionAngle(const Quaternionf& a, const Quaternionf& b);

// Rotation whose z axis looks along view with y as close to up as possible.
// False with the identity for a zero view or a view parallel to up.
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& out);

// Normalises a and makes b a unit vector orthogonal to it.
void OrthoNormalize(Vector3f& a, Vector3f& b);
// A unit vector orthogonal to the unit vector n.
Vector3f OrthoNormalVector(const Vector3f& n);
// Spherical interpolation of direction and linear interpolation of length.
Vector3f SlerpVector3(const Vector3f& a, const Vector3f& b, float t);
// Unit vector of v after zeroing components below 1e-5; (0, 1, 0) for zero.
// outInvLength = 1 / length (0 for the zero vector).
Vector3f NormalizeRobust(const Vector3f& v, float& outInvLength);
