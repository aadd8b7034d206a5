#pragma once
// The game clock: frame count, the frame's current time and delta, a
// smoothed delta, the time scale, real time since start-up and the fixed-step
// clock that drives the player loop's fixed steps. Everything that asks for
// the time or the delta sees the active values: the frame's, except inside a
// fixed step, where they are the fixed step's. Main thread only.
//
// The player loads it as a global manager from "mainData" (slot 7); tests
// may make one directly with a fake clock. Whichever was made last registers
// itself as the process-wide manager while it lives (GetTimeManager).
#include "Runtime/Objects/GameManager.h"

#include <cstdint>

// A clock in seconds; the time manager reads the host's monotonic clock
// unless told otherwise (tests give it a fake one).
typedef double (*TimeManagerClock)();

class TimeManager : public GlobalGameManager
{
    VELMO_DECLARE_OBJECT(TimeManager, 5, GlobalGameManager)
    // Serialized settings: "Fixed Timestep", "Maximum Allowed Timestep",
    // m_TimeScale.
    VELMO_DECLARE_OBJECT_SERIALIZE()
public:
    TimeManager(MemoryLabel label, ObjectCreationMode mode);
    // Outside the class registry, on the given clock.
    explicit TimeManager(TimeManagerClock clock = nullptr);
    ~TimeManager() override;

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    // Default settings.
    void Reset() override;

    // Once per frame, the first real step of the player loop.
    void Update();
    // The condition of the player loop's fixed-step loop: true with the fixed
    // values made active for one more step; false with the frame's values
    // back in place.
    bool AdvanceFixedStep();
    void ResetTime();
    // The next frame advances by 0.02 s times the time scale, whatever real
    // time passed (after a pause).
    void SkipNextFrameDelta() { m_SecondFrame = true; }
    // Time since the level load starts at 0; the next frame does not advance
    // time and the one after advances by 0.02 s times the time scale.
    void DidLoadLevel();
    // 0 to 100; anything else (NaN too) is logged and ignored.
    void SetTimeScale(float scale);
    // Every time manager reads this clock instead of its own (null gives them
    // theirs back): a replayed run reads the host's stepped clock, so game
    // time moves by one refresh a frame however fast the frames come.
    static void SetClockOverride(TimeManagerClock clock);
    // Tests of the whole player: the same, so frames advance by known steps.
    static void SetClockOverrideForTesting(TimeManagerClock clock) { SetClockOverride(clock); }

    // Active values (the fixed step's inside a fixed step).
    double GetCurTime() const { return m_ActiveTime.curFrameTime; }
    double GetLastTime() const { return m_ActiveTime.lastFrameTime; }
    float GetDeltaTime() const { return m_ActiveTime.deltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.smoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.invDeltaTime; }
    bool IsUsingFixedTimeStep() const { return m_IsInFixedStep; }

    double GetFrameTime() const { return m_DynamicTime.curFrameTime; }
    float GetFrameDeltaTime() const { return m_DynamicTime.deltaTime; }
    double GetFixedTime() const { return m_FixedTime.curFrameTime; }

    int32_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetRenderFrameCount() const { return m_RenderFrameCount; }
    float GetTimeScale() const { return m_TimeScale; }
    float GetFixedDeltaTime() const { return m_FixedTimestep; }
    float GetMaximumTimestep() const { return m_MaximumTimestep; }
    double GetTimeSinceLevelLoad() const { return GetCurTime() + m_LevelLoadOffset; }
    double GetRealtimeSinceStartup() const;
    double GetRealtimeAtLastUpdate() const { return m_RealtimeAtLastUpdate; }
    double GetUnscaledDeltaTime() const { return m_UnscaledDeltaTime; }

private:
    TimeManager(MemoryLabel label, ObjectCreationMode mode, TimeManagerClock clock);
    struct TimeHolder
    {
        double curFrameTime = 0.0;
        double lastFrameTime = 0.0;
        float deltaTime = 0.0f;
        float smoothDeltaTime = 0.0f;
        float smoothingWeight = 0.0f;
        float invDeltaTime = 0.0f;
    };

    void SetTime(double newTime);
    void ApplyDeltaAndSmoothing(float delta);
    void RefreshFixedValues();
    double Now() const;

    float m_FixedTimestep;
    float m_MaximumTimestep;
    float m_TimeScale;

    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrame;
    bool m_SecondFrame;
    bool m_FirstFixedFrame;
    int32_t m_FrameCount;
    int32_t m_RenderFrameCount;
    double m_ZeroTime;
    double m_StartupTime;
    double m_LevelLoadOffset;
    double m_RealtimeAtLastUpdate;
    double m_UnscaledDeltaTime;
    bool m_IsInFixedStep;
    TimeManagerClock m_Clock;
};

// The live time manager, or null.
TimeManager* GetTimeManager();

// 1 / x when x > 1e-5, else 1.
float CalcInvDeltaTime(float x);

template <class TransferFunction> void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Meta flag 2048: the settings are shown as plain numbers.
    transfer.Transfer(m_FixedTimestep, "Fixed Timestep", 2048);
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep", 2048);
    transfer.Transfer(m_TimeScale, "m_TimeScale", 2048);
}
