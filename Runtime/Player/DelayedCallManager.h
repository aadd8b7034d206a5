#pragma once
// Delayed calls: native callbacks run at a due time, optionally repeating, at
// chosen points of the frame. Every call belongs to an object; a call whose
// object is gone at its due time is dropped (its cleanup runs). The player
// loop runs a pass at each point of the frame with a mask naming that point.
// Main thread only.
#include "Runtime/Objects/GameManager.h"

#include <cstddef>
#include <cstdint>
#include <vector>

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
    size_t GetCallCount() const { return m_LiveCount; }
    // Whether a pass at the frame point(s) of modeMask may have a call to
    // run; a pass without is only counted.
    bool HasCallsFor(int modeMask) const;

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
    // Used by ScheduleDelayedCall, which passes the call's object too.
    void Schedule(const Callback& call, Object* object = nullptr);
    int32_t GetPassCounter() const { return m_PassCounter; }
    // The object's identifier. The object a pass found last, with nothing
    // taken out of the object table since, is known without reading it: a
    // coroutine that waits again names the behaviour just resumed, and
    // thousands of those would each cost a cache line.
    int32_t GetObjectInstanceID(const Object& object) const;

private:
    // Calls are ordered by due time, equal times in scheduling order: the
    // sequence number breaks ties.
    struct Key
    {
        float time;
        uint64_t sequence;
        bool operator<(const Key& other) const
        {
            return time < other.time || (!(other.time < time) && sequence < other.sequence);
        }
    };
    // A call lives in a slot that is reused after the call leaves, so
    // scheduling allocates nothing once the slots have grown. A pass reads
    // every slot it runs: one cache line each, its two functions an index
    // into the table of the pairs in use (a program has a handful), and its
    // object-list links apart in m_Links (only scheduling on a new object
    // and removal read them).
    struct alignas(64) Slot
    {
        float time;
        int32_t frameGate;
        int32_t objectInstanceID;
        int32_t modeMask;
        int32_t stamp;
        // The call's object when it was known to be loaded at removal stamp
        // objectStamp; while the stamp stays the same no look-up is needed.
        uint32_t objectStamp;
        // Into m_Functions.
        int32_t functions;
        int8_t state;
        bool repeat;
        float repeatRate;
        // The object's entry in m_Objects.
        int32_t objectEntry;
        void* userData;
        Object* object;
        uint64_t sequence;
    };
    static_assert(sizeof(Slot) == 64, "a slot is one cache line");
    // The other calls of the same object, in a list per object.
    struct SlotLinks
    {
        int32_t previousOfObject;
        int32_t nextOfObject;
    };
    struct Functions
    {
        DelayedCallFunction callback;
        CleanupUserDataFunction cleanup;
    };
    // The last object a pass found loaded, with the removal stamp of then.
    struct FoundObject
    {
        Object* object = nullptr;
        int32_t instanceID = 0;
        uint32_t stamp = 0;
    };
    enum : int8_t
    {
        kSlotFree = -1,
        kSlotInHeap = 0,
        // Taken out of the heap by the pass that is walking (due but not run
        // by it); put back when the pass ends.
        kSlotSetAside = 1,
        // Set aside and then cancelled: freed when the pass ends.
        kSlotSetAsideCancelled = 2,
        // Taken out of the heap by the pass that is running it.
        kSlotTaken = 3,
    };
    // A heap entry whose slot was freed (or reused: the sequence differs)
    // is stale and skipped; cancelling leaves it behind instead of searching.
    struct HeapEntry
    {
        float time;
        int32_t slot;
        uint64_t sequence;
        Key GetKey() const { return Key{time, sequence}; }
        bool operator<(const HeapEntry& other) const
        {
            return time < other.time || (!(other.time < time) && sequence < other.sequence);
        }
    };
    // The first call of each object that has calls.
    struct ObjectEntry
    {
        int32_t instanceID;
        // kSlotFree for an unused entry, kNoCalls for an object that has no
        // calls now: it keeps its entry, as its next call usually follows at
        // once (a coroutine resumed and waiting again).
        int32_t firstSlot;
    };
    enum : int32_t
    {
        kNoCalls = -2
    };

    int32_t AllocateSlot();
    void LinkToObject(int32_t slot);
    void UnlinkFromObject(int32_t slot);
    size_t FindObjectEntry(int32_t instanceID) const;
    // Rebuilds the table without the entries of objects that have no calls,
    // with room for at least one more.
    void RebuildObjectTable();
    bool IsStale(const HeapEntry& entry) const;
    // Queues the slot's call: at the end of the run when it is due no
    // earlier than the run's last call, in the heap otherwise.
    void QueuePush(int32_t slot);
    // The first call of run and heap together (after SkimStale), or null.
    const HeapEntry* QueueTop() const;
    void QueuePopTop();
    void HeapPush(const HeapEntry& entry);
    void HeapPopTop();
    // Drops stale entries from the fronts of the run and the heap.
    void SkimStale();
    void SkimStaleFronts();
    // Rebuilds the heap without its stale entries once they are the most.
    void CompactIfMostlyStale();
    // The index of the pair in m_Functions (added when new).
    int32_t InternFunctions(DelayedCallFunction callback, CleanupUserDataFunction cleanup);
    // The call a slot holds, as scheduled.
    Callback CallOf(const Slot& slot) const;
    // Every insertion and removal goes through these, which keep the counts
    // of calls per frame point and the object lists.
    // A known object is the call's own, loaded at removal stamp
    // knownStamp.
    void Insert(const Callback& call, Object* knownObject = nullptr, uint32_t knownStamp = 0);
    // A slot's call, its object as known, and the next sequence number.
    void Fill(int32_t slot, const Callback& call, Object* knownObject, uint32_t knownStamp);
    // The call's object, or null when it is no longer loaded.
    Object* FindCallObject(const Slot& slot);
    // Takes the call out of every structure; its slot is freed unless the
    // walking pass still holds it.
    void Remove(int32_t slot);
    // The counts of a call that leaves (or is scheduled again in place).
    void CountOut(int32_t modeMask);
    void CountIn(int32_t modeMask);
    // Whether a call being scheduled can take over the slot of the call
    // whose callback runs: the same object, known to be loaded.
    bool CanTakeOverRunningSlot(const Callback& call, bool known) const;
    // Ends the call the pass ran in its slot (a single call run, unless a
    // call scheduled by its callback took the slot over).
    void ReleaseRunSlot(int32_t slot, uint64_t sequence);
    void FreeSlot(int32_t slot);
    // Puts the calls set aside by the walking pass back into the heap.
    void RestoreSetAside();
    template <class Match> void RemoveMatching(int32_t instanceID, Match match);
    // Fetches the slots, user data and objects of the calls a few ahead in
    // the run into the cache.
    void PrefetchRunAhead() const;

    enum
    {
        kModeBits = 6,
        kKnownModes = (1 << kModeBits) - 1
    };

    std::vector<Slot> m_Slots;
    // By slot.
    std::vector<SlotLinks> m_Links;
    std::vector<Functions> m_Functions;
    // The pair found last.
    int32_t m_LastFunctions = -1;
    std::vector<int32_t> m_FreeSlots;
    // A binary min-heap of the calls by key.
    std::vector<HeapEntry> m_Heap;
    // Calls in key order from m_RunHead on: most calls are scheduled after
    // the ones before them (the same wait from a later time) and go here at
    // no cost beyond the append.
    std::vector<HeapEntry> m_Run;
    size_t m_RunHead = 0;
    size_t m_StaleEntries = 0;
    // Open addressing with linear probing; its size is a power of two.
    std::vector<ObjectEntry> m_Objects;
    size_t m_ObjectCount = 0;
    size_t m_ObjectsWithoutCalls = 0;
    std::vector<int32_t> m_SetAside;
    uint64_t m_NextSequence = 0;
    size_t m_LiveCount = 0;
    // A pass is walking; a nested pass or ClearAll ends its walk.
    bool m_Walking = false;
    bool m_WalkEnded = false;
    int32_t m_PassCounter;
    int32_t m_CallsPerMode[kModeBits] = {};
    // A call scheduled by the callback the pass is running (a coroutine
    // resumed and waiting again) usually names the object the pass has just
    // found: it then needs no look-up when it is due.
    FoundObject m_Found;
    // The slot (with its sequence) of the single call whose callback runs,
    // or -1.
    int32_t m_RunningSlot = -1;
    uint64_t m_RunningSequence = 0;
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
