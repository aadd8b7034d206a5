#pragma once
// Delayed calls: native callbacks run at a due time, optionally repeating, at
// chosen points of the frame. Every call belongs to an object; a call whose
// object is gone at its due time is dropped (its cleanup runs). The player
// loop runs a pass at each point of the frame with a mask naming that point.
// Main thread only.
#include "Runtime/Objects/GameManager.h"

#include <cstddef>
#include <cstdint>
#include <set>

// Frame points (bits of a call's mode and of a pass's mask).
enum DelayedCallMode
{
    // After each fixed step.
    kRunFixedFrameRate = 1,
    // After the script Update stage and again after the LateUpdate stage.
    kRunDynamicFrameRate = 2,
    // After input.
    kRunStartupFrame = 4,
    // A condition, not a point: never in the frame in which it was scheduled.
    kWaitForNextFrame = 8,
    // After a level was loaded (run by level loading).
    kAfterLoadingCompleted = 16,
    // At the end of the frame, after rendering.
    kEndOfFrame = 32,
};

typedef void (*DelayedCallFunction)(Object* object, void* userData);
typedef void (*CleanupUserDataFunction)(void* userData);
// Whether a call's user data matches what a cancellation looks for.
typedef bool (*DelayedCallMatchFunction)(void* callUserData, void* matchData);

// A global manager (slot 8) without serialized fields: the player loads it
// from "mainData"; tests may make one directly.
class DelayedCallManager : public GlobalGameManager
{
    VELMO_DECLARE_OBJECT(DelayedCallManager, 98, GlobalGameManager)
public:
    DelayedCallManager(MemoryLabel label, ObjectCreationMode mode);
    // Outside the class registry.
    DelayedCallManager();
    // Runs ClearAll.
    ~DelayedCallManager() override;

    // One pass at the frame point(s) of modeMask.
    void Update(int modeMask);
    // Removes the object's calls of callback (those whose user data matches
    // when matchFunction is given) and runs their cleanups.
    void Cancel(Object* object, DelayedCallFunction callback,
                DelayedCallMatchFunction matchFunction = nullptr, void* matchData = nullptr);
    void CancelCallbacks(Object* object, DelayedCallFunction callbackA, DelayedCallFunction callbackB);
    // Runs every cleanup in time order and forgets all calls.
    void ClearAll();
    size_t GetCallCount() const { return m_Calls.size(); }

    struct Callback
    {
        float time;
        int32_t frameGate;
        float repeatRate;
        bool repeat;
        void* userData;
        DelayedCallFunction callback;
        CleanupUserDataFunction cleanup;
        int32_t objectInstanceID;
        int32_t modeMask;
        int32_t stamp;
    };
    // Used by ScheduleDelayedCall.
    void Schedule(const Callback& call);
    int32_t GetPassCounter() const { return m_PassCounter; }

private:
    struct ByTime
    {
        bool operator()(const Callback& a, const Callback& b) const { return a.time < b.time; }
    };
    typedef std::multiset<Callback, ByTime> Container;
    template <class Match> void RemoveMatching(int32_t instanceID, Match match);
    // Every insertion and removal goes through these, which keep the counts
    // of calls per frame point.
    Container::iterator Insert(const Callback& call);
    Container::iterator Erase(Container::iterator it);
    bool HasCallsFor(int modeMask) const;

    enum
    {
        kModeBits = 6
    };

    // Equal times keep their insertion order (a multiset inserts at the end
    // of the equal range).
    Container m_Calls;
    Container::iterator m_NextCall;
    int32_t m_PassCounter;
    int32_t m_CallsPerMode[kModeBits] = {};
};

// The live delayed-call manager, or null.
DelayedCallManager* GetDelayedCallManager();

// Schedules callback(object, userData) at the time manager's current time
// plus delay (a delay of 0 makes the call due at once), at the frame points of
// modeMask. A repeat rate other than 0 repeats the call every repeatRate
// seconds until it is cancelled or its object goes. Without a delayed-call
// manager nothing is scheduled and the cleanup runs at once.
void ScheduleDelayedCall(DelayedCallFunction callback, Object* object, void* userData,
                         CleanupUserDataFunction cleanup, int modeMask, float delay = 0.0f,
                         float repeatRate = 0.0f);

// Destroys the object (with the checks of DestroyObjectWithChecks) delay
// seconds from now, at the next fixed step or Update/LateUpdate point after
// that time. A null object schedules nothing that could destroy anything.
void DestroyObjectDelayed(Object* object, float delay);
