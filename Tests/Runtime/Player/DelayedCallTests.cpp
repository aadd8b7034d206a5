// Delayed calls: due times, frame points by mode, repeats, cancellation
// during a pass, calls of objects that are gone, and clearing.
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/DelayedCallManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Runtime/Player/PlayerTestFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> Trace;

int g_Cleanups = 0;

void Record(Object*, void* userData)
{
    g_Trace.push_back(static_cast<const char*>(userData));
}

void CountCleanup(void* userData)
{
    g_Cleanups++;
    g_Trace.push_back(std::string("cleanup:") + static_cast<const char*>(userData));
}

class DelayedCallTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        g_Cleanups = 0;
        m_Owner = MakeGameObject("owner");
        // Start-up frames: time 0 then 0.02; the game clock then follows the
        // fake clock as 0.02 + s_Now.
        m_Time->Update();
        m_Time->Update();
    }

    // Moves game time to t in frames of at most 0.3 s (below the clamp).
    void AdvanceTimeTo(double t)
    {
        while (m_Time->GetCurTime() < t - 1e-9)
        {
            const double step = std::min(0.3, t - m_Time->GetCurTime());
            s_Now += step;
            m_Time->Update();
        }
    }

    Trace Pass(int mask)
    {
        m_DelayedCalls->Update(mask);
        return TakeTrace();
    }

    Velmo::GameObject* m_Owner = nullptr;
};

TEST_F(DelayedCallTest, RunsOnlyAtTheFramePointsOfItsMode)
{
    struct Case
    {
        int mode;
        int firstMatchingMask;
    };
    const Case cases[] = {{kRunFixedFrameRate, 1},      {kRunDynamicFrameRate, 2}, {kRunStartupFrame, 4},
                          {kAfterLoadingCompleted, 16}, {kEndOfFrame, 32},         {3, 1}};
    const int masks[] = {4, 1, 2, 16, 32};
    for (const Case& c : cases)
    {
        ScheduleDelayedCall(&Record, m_Owner, (void*)"call", nullptr, c.mode, 0.0f, 0.0f);
        int ranAt = 0;
        for (int mask : masks)
        {
            if (!Pass(mask).empty())
            {
                ranAt = mask;
                break;
            }
        }
        EXPECT_EQ(ranAt, c.firstMatchingMask) << "mode " << c.mode;
        EXPECT_EQ(m_DelayedCalls->GetCallCount(), 0u);
    }
}

TEST_F(DelayedCallTest, DueTimeFollowsTheDelay)
{
    ScheduleDelayedCall(&Record, m_Owner, (void*)"half", nullptr, kRunDynamicFrameRate, 0.5f, 0.0f);
    ScheduleDelayedCall(&Record, m_Owner, (void*)"start", nullptr, kRunDynamicFrameRate, -10.0f, 0.0f);
    EXPECT_EQ(Pass(2), Trace{"start"}); // a delay of -10 is due at once
    AdvanceTimeTo(0.02 + 0.4);
    EXPECT_EQ(Pass(2), Trace{});
    AdvanceTimeTo(0.02 + 0.5);
    EXPECT_EQ(Pass(2), Trace{"half"});
}

TEST_F(DelayedCallTest, EqualDueTimesRunInSchedulingOrder)
{
    const char* names[] = {"1", "2", "3", "4"};
    for (const char* name : names)
        ScheduleDelayedCall(&Record, m_Owner, (void*)name, nullptr, kRunDynamicFrameRate, 0.25f, 0.0f);
    ScheduleDelayedCall(&Record, m_Owner, (void*)"earlier", nullptr, kRunDynamicFrameRate, 0.1f, 0.0f);
    AdvanceTimeTo(1.0);
    EXPECT_EQ(Pass(2), (Trace{"earlier", "1", "2", "3", "4"}));
}

TEST_F(DelayedCallTest, ScheduledDuringAPassWaitsForTheNextPass)
{
    ScheduleDelayedCall(
        [](Object* object, void*)
        {
            g_Trace.push_back("outer");
            ScheduleDelayedCall(&Record, object, (void*)"inner", nullptr, kRunDynamicFrameRate, 0.0f, 0.0f);
        },
        m_Owner, nullptr, nullptr, kRunDynamicFrameRate, 0.0f, 0.0f);
    EXPECT_EQ(Pass(2), Trace{"outer"});
    EXPECT_EQ(Pass(2), Trace{"inner"});
}

TEST_F(DelayedCallTest, WaitForNextFrameSkipsTheSchedulingFrame)
{
    ScheduleDelayedCall(&Record, m_Owner, (void*)"next", nullptr, kRunDynamicFrameRate | kWaitForNextFrame,
                        0.0f, 0.0f);
    EXPECT_EQ(Pass(2), Trace{});
    EXPECT_EQ(Pass(2), Trace{});
    s_Now += 0.01;
    m_Time->Update();
    EXPECT_EQ(Pass(4), Trace{}); // not a mode-2 point
    EXPECT_EQ(Pass(2), Trace{"next"});
}

TEST_F(DelayedCallTest, WaitForSecondsAcrossFrames)
{
    // A coroutine's "wait 0.5 s": mode 10.
    ScheduleDelayedCall(&Record, m_Owner, (void*)"waited", nullptr, kRunDynamicFrameRate | kWaitForNextFrame,
                        0.5f, 0.0f);
    int frames = 0;
    while (Pass(2).empty() && frames < 100)
    {
        s_Now += 0.1;
        m_Time->Update();
        frames++;
    }
    EXPECT_EQ(frames, 5);
    EXPECT_GE(m_Time->GetCurTime(), 0.02 + 0.5 - 1e-6);
}

TEST_F(DelayedCallTest, RepeatingCallCatchesUpOncePerPass)
{
    // Delay 1, rate 0.5: due at 1.02, 1.52, 2.02, 2.52, ...
    ScheduleDelayedCall(&Record, m_Owner, (void*)"tick", &CountCleanup, kRunDynamicFrameRate, 1.0f, 0.5f);
    AdvanceTimeTo(1.0);
    EXPECT_EQ(Pass(2), Trace{});
    AdvanceTimeTo(1.1);
    EXPECT_EQ(Pass(2), Trace{"tick"});
    EXPECT_EQ(Pass(2), Trace{});
    // A long stretch skipped three periods: one run per pass until caught up.
    AdvanceTimeTo(2.6);
    EXPECT_EQ(Pass(2), Trace{"tick"}); // 1.52
    EXPECT_EQ(Pass(2), Trace{"tick"}); // 2.02
    EXPECT_EQ(Pass(2), Trace{"tick"}); // 2.52
    EXPECT_EQ(Pass(2), Trace{});
    EXPECT_EQ(g_Cleanups, 0);
    EXPECT_EQ(m_DelayedCalls->GetCallCount(), 1u);
}

TEST_F(DelayedCallTest, CallOfAGoneObjectIsDroppedWithItsCleanup)
{
    Velmo::GameObject* doomed = MakeGameObject("doomed");
    ScheduleDelayedCall(&Record, doomed, (void*)"never", &CountCleanup, kRunDynamicFrameRate, 0.5f, 0.0f);
    DestroyObjectWithChecks(doomed);
    EXPECT_EQ(Pass(2), Trace{}); // not due yet: nothing happens
    AdvanceTimeTo(1.0);
    EXPECT_EQ(Pass(4), Trace{}); // a pass of another point leaves it
    EXPECT_EQ(Pass(2), Trace{"cleanup:never"});
    EXPECT_EQ(Pass(2), Trace{});
    EXPECT_EQ(g_Cleanups, 1);
    EXPECT_EQ(m_DelayedCalls->GetCallCount(), 0u);

    // A call scheduled for no object is dropped the same way.
    ScheduleDelayedCall(&Record, nullptr, (void*)"none", &CountCleanup, kRunDynamicFrameRate, 0.0f, 0.0f);
    EXPECT_EQ(Pass(2), Trace{"cleanup:none"});
}

TEST_F(DelayedCallTest, SingleCallRunsThenCleansUp)
{
    ScheduleDelayedCall(&Record, m_Owner, (void*)"once", &CountCleanup, kRunDynamicFrameRate, 0.0f, 0.0f);
    EXPECT_EQ(Pass(2), (Trace{"once", "cleanup:once"}));
}

TEST_F(DelayedCallTest, CancellingTheNextCallFromACallback)
{
    static Velmo::GameObject* s_Owner;
    s_Owner = m_Owner;
    ScheduleDelayedCall(
        [](Object*, void*)
        {
            g_Trace.push_back("first");
            GetDelayedCallManager()->Cancel(
                s_Owner, &Record,
                [](void* data, void*) { return std::string((const char*)data) == "second"; }, nullptr);
        },
        m_Owner, nullptr, nullptr, kRunDynamicFrameRate, 0.1f, 0.0f);
    ScheduleDelayedCall(&Record, m_Owner, (void*)"second", &CountCleanup, kRunDynamicFrameRate, 0.2f, 0.0f);
    ScheduleDelayedCall(&Record, m_Owner, (void*)"third", nullptr, kRunDynamicFrameRate, 0.3f, 0.0f);
    AdvanceTimeTo(1.0);
    EXPECT_EQ(Pass(2), (Trace{"first", "cleanup:second", "third"}));
}

TEST_F(DelayedCallTest, CancelMatchesObjectCallbackAndUserData)
{
    Velmo::GameObject* other = MakeGameObject("other");
    auto recordOther = [](Object*, void* data)
    { g_Trace.push_back(std::string("other-callback:") + (const char*)data); };
    ScheduleDelayedCall(&Record, m_Owner, (void*)"a", &CountCleanup, kRunDynamicFrameRate, 0.0f, 0.0f);
    ScheduleDelayedCall(&Record, m_Owner, (void*)"b", &CountCleanup, kRunDynamicFrameRate, 0.0f, 0.0f);
    ScheduleDelayedCall(&Record, other, (void*)"c", &CountCleanup, kRunDynamicFrameRate, 0.0f, 0.0f);
    ScheduleDelayedCall(recordOther, m_Owner, (void*)"d", &CountCleanup, kRunDynamicFrameRate, 0.0f, 0.0f);

    m_DelayedCalls->Cancel(
        m_Owner, &Record, [](void* data, void*) { return std::string((const char*)data) == "b"; }, nullptr);
    EXPECT_EQ(TakeTrace(), Trace{"cleanup:b"});
    m_DelayedCalls->CancelCallbacks(m_Owner, &Record, recordOther);
    EXPECT_EQ(TakeTrace(), (Trace{"cleanup:a", "cleanup:d"}));
    EXPECT_EQ(Pass(2), (Trace{"c", "cleanup:c"}));
}

void PollTwice(Object* object, void* data)
{
    int& runs = *static_cast<int*>(data);
    runs++;
    g_Trace.push_back("poll");
    if (runs == 2)
        GetDelayedCallManager()->Cancel(object, &PollTwice);
}

TEST_F(DelayedCallTest, PollOncePerFrameUntilItCancelsItself)
{
    // A download poll: mode 10, delay 0, rate -1.
    int runs = 0;
    ScheduleDelayedCall(&PollTwice, m_Owner, &runs, nullptr, kRunDynamicFrameRate | kWaitForNextFrame, 0.0f,
                        -1.0f);
    EXPECT_EQ(Pass(2), Trace{});
    for (int frame = 0; frame < 3; frame++)
    {
        s_Now += 0.01;
        m_Time->Update();
        EXPECT_EQ(Pass(2), frame < 2 ? Trace{"poll"} : Trace{}) << frame;
        EXPECT_EQ(Pass(2), Trace{}) << frame; // once per frame
    }
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(m_DelayedCalls->GetCallCount(), 0u);
}

// Passes skip their walk when no call waits for their frame point, so every
// way a call leaves (run, repeat, cancel, drop, clear) must keep that
// bookkeeping exact: a later call of the same point still runs.
TEST_F(DelayedCallTest, CallsStillRunAfterEveryWayAnEarlierOneLeft)
{
    const auto scheduleAndRun = [&](const char* name, int mode)
    {
        ScheduleDelayedCall(&Record, m_Owner, (void*)name, nullptr, mode, 0.0f, 0.0f);
        return Pass(mode);
    };
    EXPECT_EQ(scheduleAndRun("ran", kEndOfFrame), Trace{"ran"});
    EXPECT_EQ(scheduleAndRun("after a run", kEndOfFrame), Trace{"after a run"});

    ScheduleDelayedCall(&Record, m_Owner, (void*)"cancelled", nullptr, kRunDynamicFrameRate, 0.0f, 0.0f);
    m_DelayedCalls->Cancel(m_Owner, &Record);
    EXPECT_EQ(scheduleAndRun("after a cancel", kRunDynamicFrameRate), Trace{"after a cancel"});

    ScheduleDelayedCall(&Record, m_Owner, (void*)"repeat", nullptr, kRunDynamicFrameRate | kEndOfFrame, 0.0f,
                        0.01f);
    EXPECT_EQ(Pass(kEndOfFrame), Trace{"repeat"});
    m_DelayedCalls->CancelCallbacks(m_Owner, &Record, &Record);
    EXPECT_EQ(scheduleAndRun("after a repeat", kRunDynamicFrameRate), Trace{"after a repeat"});
    EXPECT_EQ(scheduleAndRun("end after a repeat", kEndOfFrame), Trace{"end after a repeat"});

    Velmo::GameObject* gone = MakeGameObject("gone");
    ScheduleDelayedCall(&Record, gone, (void*)"dropped", nullptr, kRunStartupFrame, 0.0f, 0.0f);
    DestroyObjectWithChecks(gone);
    EXPECT_EQ(Pass(kRunStartupFrame), Trace{});
    EXPECT_EQ(scheduleAndRun("after a drop", kRunStartupFrame), Trace{"after a drop"});

    ScheduleDelayedCall(&Record, m_Owner, (void*)"cleared", nullptr, kRunFixedFrameRate, 0.0f, 0.0f);
    m_DelayedCalls->ClearAll();
    EXPECT_EQ(scheduleAndRun("after a clear", kRunFixedFrameRate), Trace{"after a clear"});

    // A frame point the manager has no name for is still honoured.
    EXPECT_EQ(scheduleAndRun("unnamed point", 64), Trace{"unnamed point"});
    EXPECT_EQ(m_DelayedCalls->GetCallCount(), 0u);
}

// Calls of many objects at a few shared due times, some objects' calls then
// cancelled: what is left runs in due-time order, equal times in scheduling
// order, and each cancel runs just that object's cleanups in time order.
TEST_F(DelayedCallTest, OrderAcrossManyObjectsSurvivesCancels)
{
    struct Case
    {
        const char* name;
        int objects;
        int callsPerObject;
        std::vector<int> cancelled;
    };
    const Case cases[] = {
        {"no cancel", 5, 6, {}},
        {"one of many", 40, 3, {17}},
        {"first and last", 12, 5, {0, 11}},
        {"every other", 10, 4, {0, 2, 4, 6, 8}},
        // Enough objects left without calls that the index is rebuilt while
        // others still have calls.
        {"most of many", 150, 2,
         []
         {
             std::vector<int> most;
             for (int i = 0; i < 150; i += 3)
                 most.push_back(i), most.push_back(i + 1);
             return most;
         }()},
    };
    for (const Case& c : cases)
    {
        std::vector<Velmo::GameObject*> owners;
        for (int i = 0; i < c.objects; ++i)
            owners.push_back(MakeGameObject(("o" + std::to_string(i)).c_str()));
        struct Expected
        {
            float delay;
            int order;
            std::string name;
        };
        std::vector<Expected> expected;
        std::vector<std::string> names;
        names.reserve(c.objects * c.callsPerObject);
        int order = 0;
        // Interleaved: call k of every object before call k + 1 of any.
        for (int k = 0; k < c.callsPerObject; ++k)
        {
            for (int i = 0; i < c.objects; ++i)
            {
                const float delay = 0.1f * (float)((i * 7 + k * 3) % 4 + 1);
                names.push_back("o" + std::to_string(i) + "." + std::to_string(k));
                ScheduleDelayedCall(&Record, owners[i], (void*)names.back().c_str(), &CountCleanup,
                                    kRunDynamicFrameRate, delay, 0.0f);
                if (std::find(c.cancelled.begin(), c.cancelled.end(), i) == c.cancelled.end())
                    expected.push_back(Expected{delay, order, names.back()});
                order++;
            }
        }
        for (int i : c.cancelled)
        {
            Trace cleanups;
            std::vector<std::pair<float, std::string>> ofObject;
            for (int k = 0; k < c.callsPerObject; ++k)
                ofObject.emplace_back(0.1f * (float)((i * 7 + k * 3) % 4 + 1),
                                      "cleanup:o" + std::to_string(i) + "." + std::to_string(k));
            std::stable_sort(ofObject.begin(), ofObject.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& entry : ofObject)
                cleanups.push_back(entry.second);
            m_DelayedCalls->Cancel(owners[i], &Record);
            EXPECT_EQ(TakeTrace(), cleanups) << c.name << " object " << i;
        }
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Expected& a, const Expected& b) { return a.delay < b.delay; });
        Trace runs;
        for (const Expected& e : expected)
        {
            runs.push_back(e.name);
            runs.push_back("cleanup:" + e.name);
        }
        AdvanceTimeTo(m_Time->GetCurTime() + 1.0);
        EXPECT_EQ(Pass(2), runs) << c.name;
        EXPECT_EQ(m_DelayedCalls->GetCallCount(), 0u) << c.name;
        for (Velmo::GameObject* owner : owners)
            DestroyObjectWithChecks(owner);
    }
}

// A callback that destroys objects: calls of the destroyed objects later in
// the same pass are dropped with their cleanups, the others still run.
TEST_F(DelayedCallTest, DestroyDuringACallDropsTheLaterCallsOfThatObject)
{
    static Velmo::GameObject* s_Victim;
    s_Victim = MakeGameObject("victim");
    Velmo::GameObject* bystander = MakeGameObject("bystander");
    ScheduleDelayedCall(&Record, s_Victim, (void*)"victim-early", &CountCleanup, kRunDynamicFrameRate, 0.1f,
                        0.0f);
    ScheduleDelayedCall(
        [](Object* self, void*)
        {
            g_Trace.push_back("destroyer");
            DestroyObjectWithChecks(s_Victim);
            // And itself: its own later call goes too.
            DestroyObjectWithChecks(self);
        },
        m_Owner, nullptr, nullptr, kRunDynamicFrameRate, 0.2f, 0.0f);
    ScheduleDelayedCall(&Record, s_Victim, (void*)"victim-late", &CountCleanup, kRunDynamicFrameRate, 0.3f,
                        0.0f);
    ScheduleDelayedCall(&Record, bystander, (void*)"bystander", &CountCleanup, kRunDynamicFrameRate, 0.3f,
                        0.0f);
    ScheduleDelayedCall(&Record, m_Owner, (void*)"owner-late", &CountCleanup, kRunDynamicFrameRate, 0.4f,
                        0.0f);
    AdvanceTimeTo(1.0);
    EXPECT_EQ(Pass(2), (Trace{"victim-early", "cleanup:victim-early", "destroyer", "cleanup:victim-late",
                              "bystander", "cleanup:bystander", "cleanup:owner-late"}));
    EXPECT_EQ(m_DelayedCalls->GetCallCount(), 0u);
    m_Owner = nullptr;
}

namespace
{
void RecordAndWaitAgain(Object* self, void* userData)
{
    g_Trace.push_back(static_cast<const char*>(userData));
    ScheduleDelayedCall(&RecordAndWaitAgain, self, userData, &CountCleanup, kRunDynamicFrameRate, 0.1f, 0.0f);
}
} // namespace

// A call rescheduled by its own callback (a coroutine waiting again) and a
// repeating call need no look-up of their object while nothing leaves the
// object table; once the object goes they are dropped like any other, whether
// it goes between passes or during the pass that would run them.
TEST_F(DelayedCallTest, RescheduledCallsOfAnObjectThatGoesAreDropped)
{
    static Velmo::GameObject* s_Walker;
    static Velmo::GameObject* s_Repeater;
    for (const bool duringPass : {false, true})
    {
        SCOPED_TRACE(duringPass ? "gone during the pass" : "gone between passes");
        g_Cleanups = 0;
        s_Walker = MakeGameObject("walker");
        s_Repeater = MakeGameObject("repeater");
        const double start = m_Time->GetCurTime();
        ScheduleDelayedCall(&RecordAndWaitAgain, s_Walker, (void*)"walk", &CountCleanup, kRunDynamicFrameRate,
                            0.1f, 0.0f);
        ScheduleDelayedCall(&Record, s_Repeater, (void*)"repeat", &CountCleanup, kRunDynamicFrameRate, 0.15f,
                            0.1f);
        AdvanceTimeTo(start + 0.2);
        EXPECT_EQ(Pass(2), (Trace{"walk", "cleanup:walk", "repeat"}));
        // The repeat is due at 0.25, the walk again at 0.3.
        AdvanceTimeTo(start + 0.32);
        EXPECT_EQ(Pass(2), (Trace{"repeat", "walk", "cleanup:walk"}));
        if (duringPass)
        {
            // Due before both, on another object.
            ScheduleDelayedCall(
                [](Object*, void*)
                {
                    g_Trace.push_back("destroyer");
                    DestroyObjectWithChecks(s_Walker);
                    DestroyObjectWithChecks(s_Repeater);
                },
                m_Owner, nullptr, nullptr, kRunDynamicFrameRate, 0.01f, 0.0f);
        }
        else
        {
            DestroyObjectWithChecks(s_Walker);
            DestroyObjectWithChecks(s_Repeater);
        }
        AdvanceTimeTo(start + 0.6);
        Trace trace = Pass(2);
        std::sort(trace.begin(), trace.end());
        EXPECT_EQ(trace, duringPass ? (Trace{"cleanup:repeat", "cleanup:walk", "destroyer"})
                                    : (Trace{"cleanup:repeat", "cleanup:walk"}));
        EXPECT_EQ(g_Cleanups, 4);
        EXPECT_EQ(m_DelayedCalls->GetCallCount(), 0u);
        AdvanceTimeTo(start + 1.0);
        EXPECT_EQ(Pass(2), Trace{});
    }
}

// A call that is due but waits for the next frame, cancelled by a callback
// of the same pass: it never runs and its cleanup runs once.
TEST_F(DelayedCallTest, CancelOfAWaitingCallDuringAPass)
{
    static Velmo::GameObject* s_Waiter;
    s_Waiter = MakeGameObject("waiter");
    ScheduleDelayedCall(&Record, s_Waiter, (void*)"waiting", &CountCleanup,
                        kRunDynamicFrameRate | kWaitForNextFrame, 0.0f, 0.0f);
    ScheduleDelayedCall(&Record, s_Waiter, (void*)"kept", &CountCleanup,
                        kRunDynamicFrameRate | kWaitForNextFrame, 0.0f, 0.0f);
    ScheduleDelayedCall(
        [](Object*, void*)
        {
            g_Trace.push_back("canceller");
            GetDelayedCallManager()->Cancel(
                s_Waiter, &Record,
                [](void* data, void*) { return std::string((const char*)data) == "waiting"; }, nullptr);
        },
        m_Owner, nullptr, nullptr, kRunDynamicFrameRate, 0.0f, 0.0f);
    EXPECT_EQ(Pass(2), (Trace{"canceller", "cleanup:waiting"}));
    s_Now += 0.01;
    m_Time->Update();
    EXPECT_EQ(Pass(2), (Trace{"kept", "cleanup:kept"}));
    EXPECT_EQ(g_Cleanups, 2);
    EXPECT_EQ(m_DelayedCalls->GetCallCount(), 0u);
}

TEST_F(DelayedCallTest, ClearAllRunsEveryCleanupInTimeOrder)
{
    ScheduleDelayedCall(&Record, m_Owner, (void*)"late", &CountCleanup, kRunDynamicFrameRate, 5.0f, 0.0f);
    ScheduleDelayedCall(&Record, m_Owner, (void*)"early", &CountCleanup, kRunDynamicFrameRate, 1.0f, 0.0f);
    ScheduleDelayedCall(&Record, m_Owner, nullptr, &CountCleanup, kRunDynamicFrameRate, 2.0f, 0.0f);
    delete m_DelayedCalls; // the destructor clears
    m_DelayedCalls = nullptr;
    EXPECT_EQ(TakeTrace(), (Trace{"cleanup:early", "cleanup:late"}));
    EXPECT_EQ(GetDelayedCallManager(), nullptr);

    // Without a manager nothing is kept and the cleanup runs at once.
    ScheduleDelayedCall(&Record, m_Owner, (void*)"lost", &CountCleanup, kRunDynamicFrameRate, 0.0f, 0.0f);
    EXPECT_EQ(TakeTrace(), Trace{"cleanup:lost"});
}
} // namespace

namespace
{
// What the callback of a waiting call does the first time it runs, besides
// recording itself: the ways a coroutine resumed by a call goes on.
enum class StepAction
{
    WaitAgain,
    WaitTwice,
    WaitThenCancelItsCalls,
    CancelItsCallsThenWait,
    ClearAllThenWait,
    NestedPassThenWait,
};

StepAction g_StepAction;

void Step(Object* self, void* userData)
{
    g_Trace.push_back(static_cast<const char*>(userData));
    DelayedCallManager* calls = GetDelayedCallManager();
    const auto wait = [&](const char* name)
    { ScheduleDelayedCall(&Record, self, (void*)name, &CountCleanup, kRunDynamicFrameRate, 0.1f, 0.0f); };
    switch (g_StepAction)
    {
    case StepAction::WaitAgain:
        wait("again");
        break;
    case StepAction::WaitTwice:
        wait("again");
        wait("again2");
        break;
    case StepAction::WaitThenCancelItsCalls:
        wait("again");
        calls->CancelCallbacks(self, &Step, &Record);
        break;
    case StepAction::CancelItsCallsThenWait:
        calls->CancelCallbacks(self, &Step, &Record);
        wait("again");
        break;
    case StepAction::ClearAllThenWait:
        calls->ClearAll();
        wait("again");
        break;
    case StepAction::NestedPassThenWait:
        calls->Update(kRunDynamicFrameRate);
        wait("again");
        break;
    }
}
} // namespace

// A call scheduled by the callback of the call it follows, for the same
// object (a coroutine waiting again): it runs in its own turn, once, with its
// cleanup, whatever the callback did around it, and the call whose callback
// ran is cleaned up once and never cancelled.
TEST_F(DelayedCallTest, ACallScheduledByTheCallbackBeforeItIsAnyOtherCall)
{
    struct Case
    {
        const char* name;
        StepAction action;
        Trace firstPass;
        Trace secondPass;
    };
    const Trace bystanderLate{"b2", "cleanup:b2"};
    const Case cases[] = {
        {"waits again",
         StepAction::WaitAgain,
         {"w", "cleanup:w", "b1", "cleanup:b1"},
         {"b2", "cleanup:b2", "again", "cleanup:again", "w-late", "cleanup:w-late"}},
        {"waits twice",
         StepAction::WaitTwice,
         {"w", "cleanup:w", "b1", "cleanup:b1"},
         {"b2", "cleanup:b2", "again", "cleanup:again", "again2", "cleanup:again2", "w-late",
          "cleanup:w-late"}},
        {"waits, then cancels its calls",
         StepAction::WaitThenCancelItsCalls,
         {"w", "cleanup:again", "cleanup:w-late", "cleanup:w", "b1", "cleanup:b1"},
         bystanderLate},
        {"cancels its calls, then waits",
         StepAction::CancelItsCallsThenWait,
         {"w", "cleanup:w-late", "cleanup:w", "b1", "cleanup:b1"},
         {"b2", "cleanup:b2", "again", "cleanup:again"}},
        {"clears every call, then waits",
         StepAction::ClearAllThenWait,
         {"w", "cleanup:b1", "cleanup:b2", "cleanup:w-late", "cleanup:w"},
         {"again", "cleanup:again"}},
        {"runs a pass of its own, then waits",
         StepAction::NestedPassThenWait,
         {"w", "b1", "cleanup:b1", "cleanup:w"},
         {"b2", "cleanup:b2", "again", "cleanup:again", "w-late", "cleanup:w-late"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_StepAction = c.action;
        Velmo::GameObject* walker = MakeGameObject("walker");
        Velmo::GameObject* bystander = MakeGameObject("bystander");
        const double start = m_Time->GetCurTime();
        ScheduleDelayedCall(&Step, walker, (void*)"w", &CountCleanup, kRunDynamicFrameRate, 0.1f, 0.0f);
        ScheduleDelayedCall(&Record, bystander, (void*)"b1", &CountCleanup, kRunDynamicFrameRate, 0.1f, 0.0f);
        ScheduleDelayedCall(&Record, bystander, (void*)"b2", &CountCleanup, kRunDynamicFrameRate, 0.15f,
                            0.0f);
        ScheduleDelayedCall(&Record, walker, (void*)"w-late", &CountCleanup, kRunDynamicFrameRate, 0.3f,
                            0.0f);
        // "again" is then due at 0.21: after b2, before w-late.
        AdvanceTimeTo(start + 0.11);
        EXPECT_EQ(Pass(kRunDynamicFrameRate), c.firstPass);
        AdvanceTimeTo(start + 0.5);
        EXPECT_EQ(Pass(kRunDynamicFrameRate), c.secondPass);
        EXPECT_EQ(m_DelayedCalls->GetCallCount(), 0u);
        DestroyObjectWithChecks(walker);
        DestroyObjectWithChecks(bystander);
        EXPECT_EQ(TakeTrace(), Trace{});
    }
}
