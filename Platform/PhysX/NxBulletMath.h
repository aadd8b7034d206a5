#pragma once
// Inside the kit: the checks and conversions between the kit's values and
// Bullet's that every kit source uses. Included by the kit's sources only.
#include "Platform/PhysX/NxFoundation.h"

#include <LinearMath/btTransform.h>

#include <algorithm>
#include <cmath>

inline bool Finite(NxReal v)
{
    return std::isfinite(v);
}

inline bool Finite(const NxVec3& v)
{
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}

inline bool Finite(const NxQuat& q)
{
    return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w) &&
           q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w > 1e-12f;
}

inline bool Finite(const NxMat34& m)
{
    for (float v : m.M.m)
    {
        if (!Finite(v))
        {
            return false;
        }
    }
    return Finite(m.t);
}

inline btVector3 ToBt(const NxVec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

inline NxVec3 FromBt(const btVector3& v)
{
    return NxVec3(v.x(), v.y(), v.z());
}

inline btQuaternion ToBt(const NxQuat& q)
{
    btQuaternion r(q.x, q.y, q.z, q.w);
    return r.normalized();
}

inline NxQuat FromBt(const btQuaternion& q)
{
    return NxQuat(q.x(), q.y(), q.z(), q.w());
}

inline btTransform ToBt(const NxMat34& m)
{
    btMatrix3x3 basis(m.M.m[0], m.M.m[1], m.M.m[2], m.M.m[3], m.M.m[4], m.M.m[5], m.M.m[6], m.M.m[7],
                      m.M.m[8]);
    btQuaternion q;
    basis.getRotation(q);
    return btTransform(q.normalized(), ToBt(m.t));
}

inline NxMat34 FromBt(const btTransform& t)
{
    NxMat34 m;
    const btMatrix3x3& b = t.getBasis();
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            m.M.m[r * 3 + c] = b[r][c];
        }
    }
    m.t = FromBt(t.getOrigin());
    return m;
}

// Damping per second as the kit means it (velocity shrinks by e^(-d t)) in
// the form Bullet applies ((1 - b)^t).
inline btScalar DampingToBullet(NxReal damping)
{
    return btScalar(1.0 - std::exp(-(double)std::max(0.0f, damping)));
}

inline NxReal DampingFromBullet(btScalar b)
{
    return b >= 1 ? INFINITY : NxReal(-std::log(1.0 - b));
}

// A report through the SDK's output stream, naming this source line.
#define NX_REPORT(sdk, code, msg) (sdk).reportError(code, msg, __FILE__, __LINE__)
