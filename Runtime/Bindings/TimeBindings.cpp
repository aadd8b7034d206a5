// The internal calls of VelmoEngine.Time: each reads the time manager.
#include "Runtime/Core/Logging.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/InternalCallList.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
// The time manager, or null (logged): scripts run only while it lives, but a
// call from elsewhere gets zeros rather than a crash.
TimeManager* TimeManagerForScripts()
{
    TimeManager* time = GetTimeManager();
    if (time == nullptr)
        ErrorString("VelmoEngine.Time was read without a time manager.");
    return time;
}

template <class R, R (*Read)(const TimeManager&)> R TimeGetter()
{
    const TimeManager* time = TimeManagerForScripts();
    return time != nullptr ? Read(*time) : R(0);
}

float Time_get_time(const TimeManager& t)
{
    return (float)t.GetCurTime();
}
float Time_get_deltaTime(const TimeManager& t)
{
    return t.GetDeltaTime();
}
float Time_get_unscaledTime(const TimeManager& t)
{
    return (float)t.GetRealtimeAtLastUpdate();
}
float Time_get_unscaledDeltaTime(const TimeManager& t)
{
    return (float)t.GetUnscaledDeltaTime();
}
float Time_get_maximumDeltaTime(const TimeManager& t)
{
    return t.GetMaximumTimestep();
}
float Time_get_smoothDeltaTime(const TimeManager& t)
{
    return t.GetSmoothDeltaTime();
}
float Time_get_timeScale(const TimeManager& t)
{
    return t.GetTimeScale();
}
int32_t Time_get_frameCount(const TimeManager& t)
{
    return t.GetFrameCount();
}
float Time_get_realtimeSinceStartup(const TimeManager& t)
{
    return (float)t.GetRealtimeSinceStartup();
}

void Time_CUSTOM_set_timeScale(float value)
{
    if (TimeManager* time = TimeManagerForScripts())
        time->SetTimeScale(value);
}
} // namespace

#define VELMO_TIME_GETTER_REGISTRATION_(Type, Member)                                                        \
    VELMO_INTERNAL_CALL_REGISTRATION(Time_##Member, (TimeGetter<Type, &Time_##Member>))
VELMO_TIME_GETTER_REGISTRATION_(float, get_time)
VELMO_TIME_GETTER_REGISTRATION_(float, get_deltaTime)
VELMO_TIME_GETTER_REGISTRATION_(float, get_unscaledTime)
VELMO_TIME_GETTER_REGISTRATION_(float, get_unscaledDeltaTime)
VELMO_TIME_GETTER_REGISTRATION_(float, get_maximumDeltaTime)
VELMO_TIME_GETTER_REGISTRATION_(float, get_smoothDeltaTime)
VELMO_TIME_GETTER_REGISTRATION_(float, get_timeScale)
VELMO_TIME_GETTER_REGISTRATION_(int32_t, get_frameCount)
VELMO_TIME_GETTER_REGISTRATION_(float, get_realtimeSinceStartup)
#undef VELMO_TIME_GETTER_REGISTRATION_
VELMO_INTERNAL_CALL_REGISTRATION(Time_set_timeScale, Time_CUSTOM_set_timeScale)
