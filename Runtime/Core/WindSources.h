#pragma once
// Wind sources: the process-wide list of wind zones and the wind each
// exerts on a box, which particle systems and terrain trees sample. A
// source is directional (mode 0: along its forward axis everywhere) or
// spherical (outward from its position within its radius); its strength
// pulses over time. The list starts and stays empty unless a wind zone joins
// it, so sums over it are zero. Main thread only.
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

struct Vector4f;

struct WindSource
{
    WindSource* prev = nullptr;
    WindSource* next = nullptr;
    // The world position and forward axis of the source's game object.
    Vector3f position{0, 0, 0};
    Vector3f forward{0, 0, 1};
    int32_t mode = 0;
    float radius = 0;
    float mainStrength = 0;
    float turbulence = 0;
    float pulseMagnitude = 0;
    float pulseFrequency = 0;
};

// The list's head (a node of its own; empty when it points at itself).
WindSource& GetWindSourceList();

// The wind on the box at time t: direction times strength in x, y, z, the
// turbulence in w.
Vector4f ComputeWindForce(const WindSource& source, const AABB& box, float time);
// The sum over the list, in list order, at the given time (the time
// manager's current time); zero for an empty list.
Vector4f ComputeWindAt(const WindSource& list, const AABB& box, float time);
