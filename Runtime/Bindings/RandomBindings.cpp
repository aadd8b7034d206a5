// The internal calls of VelmoEngine.Random: draws from the scripts' generator.
#include "Runtime/Core/ScriptingRandom.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <cmath>
#include <type_traits>

namespace
{
static_assert(std::is_trivially_copyable_v<Vector3f>, "returned by value to managed code");

// The angle's float 2π.
constexpr float kTwoPi = 6.2831855f;

struct SpherePoint
{
    float z;     // 1 - 2·t
    float r;     // the circle's radius at that height
    float angle; // (1 - t)·2π
};

// Two draws: the height first, then the angle.
SpherePoint DrawSpherePoint()
{
    SpherePoint p;
    // Height is drawn evenly because equal slices of a sphere's height have equal surface area, so
    // points do not crowd at the poles. Draws of 0.25 and 0.75 give z = 0.5, an angle of a quarter
    // turn and r = 0.866, hence the point (0, 0.866, 0.5).
    p.z = 1.0f - 2.0f * ScriptingRandomValue();
    p.angle = (1.0f - ScriptingRandomValue()) * kTwoPi;
    // Follows from r² + z² = 1. Draws between 0 and 1 keep z within -1 and 1, so the root is never
    // taken of a negative number.
    p.r = std::sqrt(1.0f - p.z * p.z);
    return p;
}

float Random_CUSTOM_Range(float min, float max)
{
    return ScriptingRandomRange(min, max);
}

int32_t Random_CUSTOM_RandomRangeInt(int32_t min, int32_t max)
{
    return ScriptingRandomRangeInt(min, max);
}

float Random_CUSTOM_get_value()
{
    return ScriptingRandomValue();
}

Vector3f Random_CUSTOM_get_onUnitSphere()
{
    // Uses up two draws. Changing their number or order would change every later value a script
    // gets from the same generator state.
    const SpherePoint p = DrawSpherePoint();
    return Vector3f(p.r * std::cos(p.angle), p.r * std::sin(p.angle), p.z);
}

Vector3f Random_CUSTOM_get_insideUnitSphere()
{
    const SpherePoint p = DrawSpherePoint();
    // A third draw, taken after the other two. Volume grows with the cube of the radius, so the
    // cube root spreads points evenly: a draw of 0.125 gives radius 0.5, and the inner half radius
    // holds one eighth of the volume.
    const float radius = std::pow(ScriptingRandomValue(), 0.33333334f);
    return Vector3f(radius * p.r * std::cos(p.angle), radius * p.r * std::sin(p.angle), radius * p.z);
}
} // namespace

VELMO_INTERNAL_CALL_REGISTRATION(Random_Range, Random_CUSTOM_Range)
VELMO_INTERNAL_CALL_REGISTRATION(Random_RandomRangeInt, Random_CUSTOM_RandomRangeInt)
VELMO_INTERNAL_CALL_REGISTRATION(Random_get_value, Random_CUSTOM_get_value)
VELMO_INTERNAL_CALL_REGISTRATION(Random_get_insideUnitSphere, Random_CUSTOM_get_insideUnitSphere)
VELMO_INTERNAL_CALL_REGISTRATION(Random_get_onUnitSphere, Random_CUSTOM_get_onUnitSphere)
