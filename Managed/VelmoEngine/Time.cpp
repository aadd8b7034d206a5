/*
 * Registers the static class VelmoEngine.Time with the managed type system and forwards its
 * methods to the engine. No clock value is kept here: each getter asks the engine at the call, and
 * set_timeScale hands its value on unchanged. A method needs both its registration entry and its
 * forwarding body, and the two are tied together by the method's name.
 */
#include "Managed/VelmoEngine/Time.h"

#include "Managed/VelmoEngine/WrapperlessIcall.h"
#include "Runtime/Scripting/InternalCallList.h"

using VelmoEngine::Time;
using VelmoEngine::WrapperlessIcall;

NABRIX_DEFINE_CLASS(Time, System::Object, "VelmoEngine", "VelmoEngine", "Time")
{
    // Abstract keeps the class from being instantiated, sealed keeps it from being derived from.
    b.Flags(nabrix::kTypeAttrAbstract | nabrix::kTypeAttrSealed); // a static class
    b.Method<&Time::get_time>("get_time").Attribute<WrapperlessIcall>();
    b.Method<&Time::get_deltaTime>("get_deltaTime").Attribute<WrapperlessIcall>();
    b.Method<&Time::get_unscaledTime>("get_unscaledTime").Attribute<WrapperlessIcall>();
    b.Method<&Time::get_unscaledDeltaTime>("get_unscaledDeltaTime").Attribute<WrapperlessIcall>();
    b.Method<&Time::get_maximumDeltaTime>("get_maximumDeltaTime").Attribute<WrapperlessIcall>();
    b.Method<&Time::get_smoothDeltaTime>("get_smoothDeltaTime").Attribute<WrapperlessIcall>();
    b.Method<&Time::get_timeScale>("get_timeScale").Attribute<WrapperlessIcall>();
    b.Method<&Time::set_timeScale>("set_timeScale").Attribute<WrapperlessIcall>();
    b.Method<&Time::get_frameCount>("get_frameCount").Attribute<WrapperlessIcall>();
    b.Method<&Time::get_realtimeSinceStartup>("get_realtimeSinceStartup").Attribute<WrapperlessIcall>();
}

// Member is used twice, as the method name and as the tail of the lookup constant, so
// get_frameCount needs kInternalCallLookup_Time_get_frameCount to exist. The static local is built
// on the first call and reused afterwards.
#define VELMO_TIME_GETTER_(Type, Member)                                                                     \
    nabrix::ApiResult<Type> Time::Member()                                                                   \
    {                                                                                                        \
        static nabrix::InternalCall<Type()> icall(kInternalCallLookup_Time_##Member);                        \
        return icall();                                                                                      \
    }
VELMO_TIME_GETTER_(float, get_time)
VELMO_TIME_GETTER_(float, get_deltaTime)
VELMO_TIME_GETTER_(float, get_unscaledTime)
VELMO_TIME_GETTER_(float, get_unscaledDeltaTime)
VELMO_TIME_GETTER_(float, get_maximumDeltaTime)
VELMO_TIME_GETTER_(float, get_smoothDeltaTime)
VELMO_TIME_GETTER_(float, get_timeScale)
VELMO_TIME_GETTER_(int32_t, get_frameCount)
VELMO_TIME_GETTER_(float, get_realtimeSinceStartup)
#undef VELMO_TIME_GETTER_

void Time::set_timeScale(float value)
{
    // Written out because the getter macro takes no parameters.
    static nabrix::InternalCall<void(float)> icall(kInternalCallLookup_Time_set_timeScale);
    icall(value);
}
