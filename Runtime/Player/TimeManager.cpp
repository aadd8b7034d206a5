#include "Runtime/Player/TimeManager.h"

#include "Platform/Services/ServicesRecorder.h"
#include "Runtime/Core/Logging.h"
#include "Runtime/Core/MonotonicTime.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Serialization/TransferFunctions.h"

#include <cmath>

namespace
{
TimeManager* g_TimeManager = nullptr;

// The delta a frame gets when it must not count the real time that passed.
constexpr float kStartupDeltaTime = 0.02f;
constexpr float kMinimumDeltaTime = 1e-5f;
} // namespace

TimeManager* GetTimeManager()
{
    return g_TimeManager;
}

float CalcInvDeltaTime(float x)
{
    return x > 1e-5f ? 1.0f / x : 1.0f;
}

TimeManager::TimeManager(MemoryLabel label, ObjectCreationMode mode) : TimeManager(label, mode, nullptr) {}

TimeManager::TimeManager(TimeManagerClock clock) : TimeManager(kMemBaseObjectId, kCreateObjectDefault, clock)
{
}

TimeManager::TimeManager(MemoryLabel label, ObjectCreationMode mode, TimeManagerClock clock)
    : GlobalGameManager(label, mode), m_FixedTimestep(0.02f), m_MaximumTimestep(1.0f / 3.0f),
      m_TimeScale(1.0f), m_FirstFrame(true), m_SecondFrame(true), m_FirstFixedFrame(true), m_FrameCount(0),
      m_RenderFrameCount(0), m_ZeroTime(0.0), m_StartupTime(0.0), m_LevelLoadOffset(0.0),
      m_RealtimeAtLastUpdate(0.0), m_UnscaledDeltaTime(0.0), m_IsInFixedStep(false), m_Clock(clock)
{
    RefreshFixedValues();
    ResetTime();
    g_TimeManager = this;
}

TimeManager::~TimeManager()
{
    if (g_TimeManager == this)
        g_TimeManager = nullptr;
}

namespace
{
TimeManagerClock g_ClockOverride = nullptr;
}

void TimeManager::SetClockOverride(TimeManagerClock clock)
{
    g_ClockOverride = clock;
}

double TimeManager::Now() const
{
    if (g_ClockOverride != nullptr)
        return g_ClockOverride();
    return m_Clock != nullptr ? m_Clock() : GetMonotonicTime();
}

void TimeManager::RefreshFixedValues()
{
    m_FixedTime.deltaTime = m_FixedTimestep;
    m_FixedTime.smoothDeltaTime = m_FixedTimestep;
    m_FixedTime.smoothingWeight = 0.0f;
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTimestep;
    if (m_IsInFixedStep)
        m_ActiveTime = m_FixedTime;
}

void TimeManager::AwakeAfterLoad(int)
{
    RefreshFixedValues();
}

void TimeManager::CheckConsistency()
{
    // Also catches a NaN read from a file (std::clamp would keep it).
    if (!(m_FixedTimestep >= 1e-4f))
        m_FixedTimestep = 1e-4f;
    else if (m_FixedTimestep > 10.0f)
        m_FixedTimestep = 10.0f;
    if (!(m_MaximumTimestep >= m_FixedTimestep))
        m_MaximumTimestep = m_FixedTimestep;
    if (!(m_TimeScale >= 0.0f && m_TimeScale <= 100.0f))
        m_TimeScale = 1.0f;
}

void TimeManager::ResetTime()
{
    m_DynamicTime.curFrameTime = 0.0;
    m_DynamicTime.lastFrameTime = 0.0;
    m_DynamicTime.deltaTime = kStartupDeltaTime;
    m_DynamicTime.invDeltaTime = 1.0f / kStartupDeltaTime;
    m_DynamicTime.smoothDeltaTime = 0.0f;
    m_DynamicTime.smoothingWeight = 0.0f;
    m_FixedTime.curFrameTime = 0.0;
    m_FixedTime.lastFrameTime = 0.0;
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTimestep;
    m_ActiveTime = m_DynamicTime;
    m_IsInFixedStep = false;
    m_LevelLoadOffset = 0.0;
    m_RealtimeAtLastUpdate = 0.0;
    m_UnscaledDeltaTime = 0.0;
    m_FirstFrame = true;
    m_SecondFrame = true;
    m_FirstFixedFrame = true;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;
    m_ZeroTime = Now();
    m_StartupTime = m_ZeroTime;
}

void TimeManager::DidLoadLevel()
{
    m_LevelLoadOffset = -m_DynamicTime.curFrameTime;
    m_FirstFrame = true;
    m_SecondFrame = true;
}

void TimeManager::SetTimeScale(float scale)
{
    if (scale >= 0.0f && scale <= 100.0f)
        m_TimeScale = scale;
    else
        ErrorString("Time.timeScale is out of range. Needs to be between 0 and 100.");
}

double TimeManager::GetRealtimeSinceStartup() const
{
    return Now() - m_StartupTime;
}

void TimeManager::ApplyDeltaAndSmoothing(float delta)
{
    TimeHolder& t = m_DynamicTime;
    t.deltaTime = delta;
    t.invDeltaTime = CalcInvDeltaTime(delta);
    // The first smoothed delta equals the delta; the weight of new deltas then
    // falls towards 0.2.
    t.smoothingWeight = t.smoothingWeight * 0.8f + 0.2f;
    const float w = 0.2f / t.smoothingWeight;
    t.smoothDeltaTime = (1.0f - w) * t.smoothDeltaTime + w * delta;
    m_ActiveTime = m_DynamicTime;
}

void TimeManager::SetTime(double newTime)
{
    m_DynamicTime.lastFrameTime = m_DynamicTime.curFrameTime;
    m_DynamicTime.curFrameTime = newTime;
    ApplyDeltaAndSmoothing((float)(newTime - m_DynamicTime.lastFrameTime));
    // Game time goes on from here, whatever real time the clock shows.
    m_ZeroTime = Now() - m_DynamicTime.curFrameTime;
}

void TimeManager::Update()
{
    m_FrameCount++;
    m_RenderFrameCount++;
    ServicesRecorder::SetFrame(m_FrameCount);
    if (m_FirstFrame)
    {
        m_FirstFrame = false;
        return;
    }
    if (m_SecondFrame)
    {
        m_SecondFrame = false;
        SetTime(m_DynamicTime.curFrameTime + (double)(m_TimeScale * kStartupDeltaTime));
        m_DynamicTime.smoothingWeight = 0.0f;
        m_ActiveTime.smoothingWeight = 0.0f;
        return;
    }

    const double now = Now();
    const double gameTime = now - m_ZeroTime;
    const double realTime = now - m_StartupTime;
    m_UnscaledDeltaTime = realTime - m_RealtimeAtLastUpdate;
    m_RealtimeAtLastUpdate = realTime;
    const double elapsed = gameTime - m_DynamicTime.curFrameTime;

    if (elapsed > (double)m_MaximumTimestep)
    {
        // The real time beyond the maximum never counts.
        SetTime(m_DynamicTime.curFrameTime + (double)(m_MaximumTimestep * m_TimeScale));
    }
    else if (elapsed < (double)kMinimumDeltaTime)
    {
        SetTime(m_DynamicTime.curFrameTime + (double)(m_TimeScale * kMinimumDeltaTime));
    }
    else if (std::fabs(m_TimeScale - 1.0f) < 1e-6f)
    {
        m_DynamicTime.lastFrameTime = m_DynamicTime.curFrameTime;
        m_DynamicTime.curFrameTime = gameTime;
        ApplyDeltaAndSmoothing((float)elapsed);
    }
    else
    {
        SetTime(m_DynamicTime.curFrameTime + (double)((float)elapsed * m_TimeScale));
    }
}

bool TimeManager::AdvanceFixedStep()
{
    const double next = m_FixedTime.curFrameTime + (double)m_FixedTimestep;
    if (next <= m_DynamicTime.curFrameTime)
    {
        m_FixedTime.lastFrameTime = m_FixedTime.curFrameTime;
        if (!m_FirstFixedFrame)
            m_FixedTime.curFrameTime = next;
    }
    else if (m_FirstFixedFrame)
    {
        // The first frame after a reset runs one fixed step at the fixed time
        // it starts from, even though no time has passed.
        m_FixedTime.lastFrameTime = m_FixedTime.curFrameTime;
    }
    else
    {
        m_ActiveTime = m_DynamicTime;
        m_IsInFixedStep = false;
        return false;
    }
    m_ActiveTime = m_FixedTime;
    m_IsInFixedStep = true;
    m_FirstFixedFrame = false;
    return true;
}

void TimeManager::Reset()
{
    m_FixedTimestep = 0.02f;
    m_MaximumTimestep = 1.0f / 3.0f;
    m_TimeScale = 1.0f;
    RefreshFixedValues();
}

VELMO_IMPLEMENT_OBJECT_SERIALIZE(TimeManager)
VELMO_CLASS_PREREGISTRATION(TimeManager, TimeManager::PreRegister())
