/*
 * Sums the wind that a ring of sources exerts on a box. ComputeWindAt walks the ring from the node
 * after the head and adds up ComputeWindForce, which shapes each source's strength by a pulse and,
 * for spherical sources, by a falloff. The head itself is not summed.
 */
#include "Runtime/Core/WindSources.h"

#include "Runtime/Math/Vector4.h"

#include <cmath>

namespace
{
Vector3f Direction(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0 ? v / length : Vector3f(0, 0, 0);
}
} // namespace

WindSource& GetWindSourceList()
{
    static WindSource head;
    if (head.next == nullptr)
        head.prev = head.next = &head;
    return head;
}

Vector4f ComputeWindForce(const WindSource& source, const AABB& box, float time)
{
    const Vector3f& c = box.m_Center;
    const float phase = c.x * 0.1f + time * 3.1415927f * source.pulseFrequency + c.z * 0.1f;
    const float pulse = (std::cos(phase) + std::cos(phase * 0.375f) + std::cos(phase * 0.05f)) * 0.333f *
                            source.pulseMagnitude +
                        1.0f;
    Vector3f direction;
    float strength;
    if (source.mode != 0)
    {
        // Falls off with squared distance: radius 10 and a box 5 away give 1 - 25 / 100 = 0.75.
        const float reach =
            1.0f - SquaredDistancePointAABB(source.position, box) / (source.radius * source.radius);
        // Written as a negation so that NaN, as from a zero radius touching the box, also yields
        // no wind.
        if (!(reach > 0))
            return Vector4f(0, 0, 0, 0);
        const Vector3f target(c.x, c.y + box.m_Extent.y * 0.5f, c.z);
        direction = Direction(target - source.position);
        strength = pulse * reach;
    }
    else
    {
        direction = Direction(source.forward);
        strength = pulse;
    }
    const Vector3f wind = direction * (source.mainStrength * strength);
    return Vector4f(wind.x, wind.y, wind.z, source.turbulence * strength);
}

Vector4f ComputeWindAt(const WindSource& list, const AABB& box, float time)
{
    Vector4f sum(0, 0, 0, 0);
    for (const WindSource* s = list.next; s != nullptr && s != &list; s = s->next)
    {
        const Vector4f w = ComputeWindForce(*s, box, time);
        sum = Vector4f(sum.x + w.x, sum.y + w.y, sum.z + w.z, sum.w + w.w);
    }
    return sum;
}
