/*
 * Exposes the native random generator to scripts as a static class. Each draw is one internal
 * call, except the integer Range, which goes through RandomRangeInt; no generator state is held on
 * this side.
 */
#include "Managed/VelmoEngine/Random.h"

#include "Managed/VelmoEngine/Vectors.h"
#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Random;
using VelmoEngine::Vector3;
using VelmoEngine::WrapperlessIcall;

NABRIX_DEFINE_CLASS(Random, System::Object, "VelmoEngine", "VelmoEngine", "Random")
{
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed); // a static class
    // The casts tell the two Range overloads apart. The float one is itself the native call and
    // carries the attribute; the integer one is an ordinary method.
    b.Method<static_cast<float (*)(float, float)>(&Random::Range)>("Range").Attribute<WrapperlessIcall>();
    b.Method<static_cast<int32_t (*)(int32_t, int32_t)>(&Random::Range)>("Range");
    b.Method<&Random::RandomRangeInt>("RandomRangeInt", nabrix::kMethodAttrPrivate)
        .Attribute<WrapperlessIcall>();
    b.Method<&Random::get_value>("get_value").Attribute<WrapperlessIcall>();
    b.Method<&Random::get_insideUnitSphere>("get_insideUnitSphere").Attribute<WrapperlessIcall>();
    b.Method<&Random::get_onUnitSphere>("get_onUnitSphere").Attribute<WrapperlessIcall>();
}

float Random::Range(float min, float max)
{
    static nabrix::InternalCall<float(float, float)> icall(kInternalCallLookup_Random_Range);
    return icall(min, max);
}

// Argument types pick the overload: Range(0, 1) lands here, Range(0.0f, 1.0f) in the float
// version, and a mix of int and float is ambiguous and does not compile.
int32_t Random::Range(int32_t min, int32_t max)
{
    return RandomRangeInt(min, max);
}

int32_t Random::RandomRangeInt(int32_t min, int32_t max)
{
    static nabrix::InternalCall<int32_t(int32_t, int32_t)> icall(kInternalCallLookup_Random_RandomRangeInt);
    return icall(min, max);
}

float Random::get_value()
{
    static nabrix::InternalCall<float()> icall(kInternalCallLookup_Random_get_value);
    return icall();
}

// Returns the vector by value, so Vectors.h must be included here; the header only
// forward-declares Vector3.
Vector3 Random::get_insideUnitSphere()
{
    static nabrix::InternalCall<Vector3()> icall(kInternalCallLookup_Random_get_insideUnitSphere);
    return icall();
}

Vector3 Random::get_onUnitSphere()
{
    static nabrix::InternalCall<Vector3()> icall(kInternalCallLookup_Random_get_onUnitSphere);
    return icall();
}
