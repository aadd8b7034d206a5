// The game clock on a fake host clock: frame and fixed clocks, clamping,
// time scale, pauses, level loads and the settings' consistency rules.
#include "Runtime/Player/TimeManager.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{
// The manager is handed a plain function as its clock, so the time it returns lives in a global
// that the tests set by hand.
double g_Clock = 0.0;
double FakeTimeClock()
{
    return g_Clock;
}

// Gives each test a new manager built at clock 100. A test may delete and replace m_Time, or set
// it to null, since TearDown deletes whatever the pointer holds then.
class TimeManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Clock = 100.0; // the host clock does not start at 0
        m_Time = new TimeManager(&FakeTimeClock);
    }
    void TearDown() override { delete m_Time; }

    // Runs the two start-up frames (no advance, then 0.02 x scale) at the
    // current clock.
    void RunStartupFrames()
    {
        m_Time->Update();
        m_Time->Update();
    }
    // Takes an absolute clock reading, not a duration: FrameAt(100.1) after the start-up frames at
    // 100 is a frame of 0.1 s.
    void FrameAt(double clock)
    {
        g_Clock = clock;
        m_Time->Update();
    }

    TimeManager* m_Time = nullptr;
};

TEST_F(TimeManagerTest, StartsRegisteredWithStartupValues)
{
    EXPECT_EQ(GetTimeManager(), m_Time);
    EXPECT_EQ(m_Time->GetFrameCount(), 0);
    EXPECT_EQ(m_Time->GetCurTime(), 0.0);
    EXPECT_EQ(m_Time->GetDeltaTime(), 0.02f);
    EXPECT_EQ(m_Time->GetInvDeltaTime(), 50.0f);
    EXPECT_EQ(m_Time->GetFixedDeltaTime(), 0.02f);
    EXPECT_EQ(m_Time->GetMaximumTimestep(), 0.33333334f);
    EXPECT_EQ(m_Time->GetTimeScale(), 1.0f);
    // The destructor must take the manager out of the global slot. Setting the pointer to null
    // keeps TearDown from deleting it a second time.
    delete m_Time;
    m_Time = nullptr;
    EXPECT_EQ(GetTimeManager(), nullptr);
}

TEST_F(TimeManagerTest, FirstFrameStandsStillAndSecondAdvancesByTheStartupDelta)
{
    g_Clock = 150.0; // real time before the first frame does not count
    m_Time->Update();
    EXPECT_EQ(m_Time->GetFrameCount(), 1);
    EXPECT_EQ(m_Time->GetRenderFrameCount(), 1);
    EXPECT_EQ(m_Time->GetCurTime(), 0.0);
    // 70 real seconds have passed since construction by now, yet the game time moves by 0.02 only.
    g_Clock = 170.0;
    m_Time->Update();
    EXPECT_EQ(m_Time->GetFrameCount(), 2);
    EXPECT_NEAR(m_Time->GetCurTime(), 0.02, 1e-9);
    EXPECT_EQ(m_Time->GetDeltaTime(), 0.02f);
}

TEST_F(TimeManagerTest, SteadyFramesAtScaleOneFollowTheRealClock)
{
    RunStartupFrames();
    const double frame = 1.0 / 30.0;
    for (int i = 1; i <= 5; i++)
    {
        // Each clock value is computed from 100 rather than added to the last one, so rounding
        // errors don't pile up. For i = 3 the clock is 100.1 and the game time 0.12.
        FrameAt(100.0 + i * frame);
        EXPECT_NEAR(m_Time->GetCurTime(), 0.02 + i * frame, 1e-9) << i;
        EXPECT_NEAR(m_Time->GetDeltaTime(), frame, 1e-6) << i;
        EXPECT_NEAR(m_Time->GetUnscaledDeltaTime(), frame, 1e-9) << i;
        EXPECT_NEAR(m_Time->GetRealtimeAtLastUpdate(), i * frame, 1e-9) << i;
    }
    EXPECT_NEAR(m_Time->GetSmoothDeltaTime(), frame, 1e-6);
}

TEST_F(TimeManagerTest, FrameAdvanceByScaleAndClamping)
{
    struct Case
    {
        float scale;
        double realSeconds;
        double expectedAdvance;
    };
    // The limit applies to the real duration and the scale comes after it: 2 s at scale 2 is cut
    // to 0.3333 and then doubled to 0.6667, above the maximum timestep.
    const Case cases[] = {
        {1.0f, 0.1, 0.1},                         // the real duration
        {0.5f, 0.1, 0.05},                        // scaled
        {2.0f, 0.1, 0.2},                         // scaled
        {1.0f, 2.0, (double)0.33333334f},         // clamped to the maximum
        {2.0f, 2.0, (double)(0.33333334f * 2)},   // clamped, then scaled
        {1.0f, 0.000001, (double)1e-5f},          // at least 1e-5
        {3.0f, 0.000001, (double)(1e-5f * 3.0f)}, // at least 1e-5 x scale
        {0.0f, 0.1, 0.0},                         // time stands still
    };
    for (const Case& c : cases)
    {
        // Every case starts from a new manager, so no earlier scale or clamping carries over. The
        // clock is set back first because construction reads it.
        delete m_Time;
        g_Clock = 100.0;
        m_Time = new TimeManager(&FakeTimeClock);
        m_Time->SetTimeScale(c.scale);
        RunStartupFrames();
        // The second start-up frame already advances by 0.02 x scale, so only the difference from
        // here on belongs to the measured frame.
        const double before = m_Time->GetCurTime();
        FrameAt(100.0 + c.realSeconds);
        EXPECT_NEAR(m_Time->GetCurTime() - before, c.expectedAdvance, 1e-7)
            << "scale " << c.scale << " real " << c.realSeconds;
        EXPECT_NEAR(m_Time->GetDeltaTime(), (float)c.expectedAdvance, 1e-7);
        // The unscaled delta is the raw duration: it stays 2.0 for the clamped frame and 0.000001
        // for the tiny one.
        EXPECT_NEAR(m_Time->GetUnscaledDeltaTime(), c.realSeconds, 1e-9);
    }
}

TEST_F(TimeManagerTest, ClampedRealTimeNeverCounts)
{
    RunStartupFrames();
    FrameAt(102.0); // 2 s frame: 1/3 s counts
    const double afterLongFrame = m_Time->GetCurTime();
    // The 1.67 s cut off the long frame are dropped, not owed to later frames, so this one adds
    // just its own 0.1 s.
    FrameAt(102.1); // the next frame counts from the clamped point
    EXPECT_NEAR(m_Time->GetCurTime() - afterLongFrame, 0.1, 1e-9);
}

TEST_F(TimeManagerTest, TimeScaleRange)
{
    struct Case
    {
        float value;
        bool accepted;
    };
    const Case cases[] = {{0.0f, true},    {100.0f, true}, {0.25f, true},
                          {101.0f, false}, {-1.0f, false}, {std::numeric_limits<float>::quiet_NaN(), false}};
    for (const Case& c : cases)
    {
        // Puts a known value in place before each case, so a refused value shows as 0.5 being
        // kept. NaN must be refused too, although it compares as neither below 0 nor above 100.
        m_Time->SetTimeScale(0.5f);
        LogCapture log;
        m_Time->SetTimeScale(c.value);
        EXPECT_EQ(log.Contains("Time.timeScale is out of range. Needs to be between 0 and 100."), !c.accepted)
            << c.value;
        EXPECT_EQ(m_Time->GetTimeScale(), c.accepted ? c.value : 0.5f) << c.value;
    }
}

TEST_F(TimeManagerTest, ZeroTimeScaleStillReportsTheRealDuration)
{
    m_Time->SetTimeScale(0.0f);
    RunStartupFrames();
    EXPECT_EQ(m_Time->GetCurTime(), 0.0);
    FrameAt(100.25);
    FrameAt(100.5);
    EXPECT_EQ(m_Time->GetCurTime(), 0.0);
    EXPECT_EQ(m_Time->GetDeltaTime(), 0.0f);
    EXPECT_NEAR(m_Time->GetUnscaledDeltaTime(), 0.25, 1e-9);
    // The first fixed step still runs at 0, then none.
    EXPECT_TRUE(m_Time->AdvanceFixedStep());
    EXPECT_FALSE(m_Time->AdvanceFixedStep());
    EXPECT_FALSE(m_Time->AdvanceFixedStep());
}

TEST_F(TimeManagerTest, FixedStepsSwitchTheActiveValues)
{
    m_Time->Update();
    // First frame: one step at 0 although no time has passed.
    ASSERT_TRUE(m_Time->AdvanceFixedStep());
    EXPECT_TRUE(m_Time->IsUsingFixedTimeStep());
    EXPECT_EQ(m_Time->GetCurTime(), 0.0);
    EXPECT_EQ(m_Time->GetDeltaTime(), 0.02f);
    EXPECT_EQ(m_Time->GetInvDeltaTime(), 50.0f);
    // The call that returns false also puts the frame's own values back, so a fixed-step loop has
    // to run until it is refused before frame values are read.
    EXPECT_FALSE(m_Time->AdvanceFixedStep());
    EXPECT_FALSE(m_Time->IsUsingFixedTimeStep());

    m_Time->Update();      // 0.02
    FrameAt(100.0 + 0.05); // frame time 0.07
    // The step at 0 is already taken, so the steps up to the frame time of 0.07 are 0.02, 0.04 and
    // 0.06; 0.08 would pass it. No steps ran after the previous frame, so its step at 0.02 is made
    // up here.
    std::vector<double> steps;
    while (m_Time->AdvanceFixedStep())
    {
        steps.push_back(m_Time->GetCurTime());
        EXPECT_EQ(m_Time->GetDeltaTime(), 0.02f);
        EXPECT_EQ(m_Time->GetSmoothDeltaTime(), 0.02f);
    }
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_NEAR(steps[0], 0.02, 1e-6);
    EXPECT_NEAR(steps[1], 0.04, 1e-6);
    EXPECT_NEAR(steps[2], 0.06, 1e-6);
    // The frame's values are back.
    EXPECT_NEAR(m_Time->GetCurTime(), 0.07, 1e-9);
    EXPECT_NEAR(m_Time->GetDeltaTime(), 0.05f, 1e-6);
}

TEST_F(TimeManagerTest, SmoothedDeltaStartsAtTheDeltaAndFollowsWithFallingWeight)
{
    RunStartupFrames();
    FrameAt(100.1);
    // The first measured delta is taken whole, with no blending against the start-up value.
    EXPECT_NEAR(m_Time->GetSmoothDeltaTime(), 0.1f, 1e-7);
    FrameAt(100.3); // delta 0.2, weight 0.36: w = 0.2 / 0.36
    // The blend weight is 0.2 / 0.36 = 0.556, which gives 0.444 x 0.1 + 0.556 x 0.2 = 0.156.
    const float w = 0.2f / 0.36f;
    EXPECT_NEAR(m_Time->GetSmoothDeltaTime(), (1 - w) * 0.1f + w * 0.2f, 1e-6);
}

TEST_F(TimeManagerTest, SkipNextFrameDeltaIgnoresThePausedTime)
{
    m_Time->SetTimeScale(2.0f);
    RunStartupFrames();
    FrameAt(100.1);
    const double before = m_Time->GetCurTime();
    m_Time->SkipNextFrameDelta();
    FrameAt(400.0); // a long pause
    // The skipped frame counts as the start-up delta times the scale, 0.02 x 2. Without the skip
    // it would be clamped to 1/3 s and scaled to 0.67.
    EXPECT_NEAR(m_Time->GetCurTime() - before, 0.04, 1e-7);
    // Measuring resumes at 400, so 0.1 s at scale 2 adds 0.2.
    FrameAt(400.1);
    EXPECT_NEAR(m_Time->GetCurTime() - before, 0.04 + 0.2, 1e-6);
}

TEST_F(TimeManagerTest, DidLoadLevelRestartsTimeSinceLevelLoad)
{
    RunStartupFrames();
    FrameAt(100.3);
    const double loadedAt = m_Time->GetCurTime();
    m_Time->DidLoadLevel();
    EXPECT_EQ(m_Time->GetTimeSinceLevelLoad(), 0.0);
    // The two frames after a level load behave like the start-up frames: the first stands still
    // and the second adds 0.02, however much real time the load took.
    FrameAt(105.0);
    EXPECT_EQ(m_Time->GetCurTime(), loadedAt); // no advance
    FrameAt(106.0);
    EXPECT_NEAR(m_Time->GetCurTime() - loadedAt, 0.02, 1e-9);
    EXPECT_NEAR(m_Time->GetTimeSinceLevelLoad(), 0.02, 1e-9);
}

TEST_F(TimeManagerTest, RealtimeSinceStartupCountsFromTheLastReset)
{
    g_Clock = 107.5;
    // No Update runs in between, so the value must come straight from the host clock: 107.5 - 100
    // = 7.5. The reset then moves the zero point to 107.5.
    EXPECT_NEAR(m_Time->GetRealtimeSinceStartup(), 7.5, 1e-9);
    m_Time->ResetTime();
    g_Clock = 108.0;
    EXPECT_NEAR(m_Time->GetRealtimeSinceStartup(), 0.5, 1e-9);
    EXPECT_EQ(m_Time->GetFrameCount(), 0);
}

// Records the fields a transfer visits and sets those it was given.
struct FieldTransfer
{
    std::vector<std::string> names;
    std::vector<uint32_t> flags;
    std::map<std::string, float> values;
    void Transfer(float& data, const char* name, uint32_t metaFlags)
    {
        names.push_back(name);
        flags.push_back(metaFlags);
        // A field without an entry in values keeps its data, so with an empty map the transfer
        // only records what it visits.
        auto it = values.find(name);
        if (it != values.end())
            data = it->second;
    }
};

TEST_F(TimeManagerTest, SettingsFieldsAndConsistency)
{
    FieldTransfer visit;
    m_Time->Transfer(visit);
    // Comparing whole vectors fixes the order of the fields as well as their names.
    EXPECT_EQ(visit.names,
              (std::vector<std::string>{"Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale"}));
    EXPECT_EQ(visit.flags, (std::vector<uint32_t>{2048, 2048, 2048}));

    struct Case
    {
        float fixedIn, maximumIn, scaleIn;
        float fixedOut, maximumOut, scaleOut;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The fixed step is settled first and the maximum is then raised to at least that: 50 becomes
    // 10, which lifts 0.5 to 10. A scale out of range goes back to 1 and is not cut to the nearest
    // limit. A NaN maximum ends at the fixed step.
    const Case cases[] = {
        {0.0f, 0.5f, 1.0f, 1e-4f, 0.5f, 1.0f},    // fixed step raised to 1e-4
        {50.0f, 0.5f, 1.0f, 10.0f, 10.0f, 1.0f},  // capped at 10; maximum raised to it
        {0.05f, 0.01f, 1.0f, 0.05f, 0.05f, 1.0f}, // maximum below the fixed step
        {nan, 0.5f, 1.0f, 1e-4f, 0.5f, 1.0f},     // damaged values from a file
        {0.02f, nan, 1.0f, 0.02f, 0.02f, 1.0f},   {0.02f, 0.5f, 500.0f, 0.02f, 0.5f, 1.0f},
        {0.02f, 0.5f, 0.0f, 0.02f, 0.5f, 0.0f},
    };
    // One manager serves all cases. Each case writes all three fields, so nothing from the one
    // before remains.
    for (const Case& c : cases)
    {
        FieldTransfer read;
        read.values = {{"Fixed Timestep", c.fixedIn},
                       {"Maximum Allowed Timestep", c.maximumIn},
                       {"m_TimeScale", c.scaleIn}};
        m_Time->Transfer(read);
        m_Time->CheckConsistency();
        m_Time->AwakeAfterLoad(0);
        EXPECT_EQ(m_Time->GetFixedDeltaTime(), c.fixedOut) << c.fixedIn;
        EXPECT_EQ(m_Time->GetMaximumTimestep(), c.maximumOut) << c.maximumIn;
        EXPECT_EQ(m_Time->GetTimeScale(), c.scaleOut) << c.scaleIn;
    }
    // The fixed step's values follow the setting.
    m_Time->ResetTime();
    // The last case left the scale at 0, but the first fixed step after a reset still runs at time
    // 0.
    m_Time->Update();
    ASSERT_TRUE(m_Time->AdvanceFixedStep());
    EXPECT_EQ(m_Time->GetDeltaTime(), 0.02f);
    EXPECT_EQ(m_Time->GetInvDeltaTime(), 1.0f / 0.02f);
}

TEST(CalcInvDeltaTimeTest, GuardsTinyValues)
{
    // Only deltas above the guard are inverted. 1e-5 gives 1 rather than 100000, as do zero and
    // negative values, so a caller never divides by zero.
    EXPECT_EQ(CalcInvDeltaTime(0.5f), 2.0f);
    EXPECT_EQ(CalcInvDeltaTime(1e-5f), 1.0f);
    EXPECT_EQ(CalcInvDeltaTime(0.0f), 1.0f);
    EXPECT_EQ(CalcInvDeltaTime(-3.0f), 1.0f);
}
} // namespace
