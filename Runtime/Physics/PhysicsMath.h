#pragma once
// Small helpers shared by the 3D physics components.
#include "Runtime/Core/Logging.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cmath>

inline Vector3f RotateByQuaternion(const Quaternionf& q, const Vector3f& v)
{
    // v + 2w(u x v) + 2u x (u x v), with u the vector part of q.
    const Vector3f u(q.x, q.y, q.z);
    const Vector3f t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}

inline bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool IsFinite(const Quaternionf& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A pose that is not finite never reaches the kit; logs why and gives false.
inline bool ReportNonFinitePose()
{
    ErrorString("Invalid parameter because it was infinity or nan.");
    return false;
}

// The contact-report group of an actor from its game object's interest in
// collision messages: 2 for OnCollisionStay, 1 for enter or exit, else 0.
inline unsigned short ActorGroupForInterest(int interestMask)
{
    return (interestMask & 1) ? 2 : (interestMask & 2) ? 1 : 0;
}
