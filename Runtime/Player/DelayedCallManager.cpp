#include "Runtime/Player/DelayedCallManager.h"

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/ObjectRemovalStamp.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace
{
DelayedCallManager* g_DelayedCallManager = nullptr;

double CurrentTime()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

int32_t CurrentFrame()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : 0;
}
} // namespace

DelayedCallManager* GetDelayedCallManager()
{
    return g_DelayedCallManager;
}

DelayedCallManager::DelayedCallManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_PassCounter(0)
{
    g_DelayedCallManager = this;
}

DelayedCallManager::DelayedCallManager() : DelayedCallManager(kMemBaseObjectId, kCreateObjectDefault) {}

DelayedCallManager::~DelayedCallManager()
{
    ClearAll();
    if (g_DelayedCallManager == this)
        g_DelayedCallManager = nullptr;
}

void ScheduleDelayedCall(DelayedCallFunction callback, Object* object, void* userData,
                         CleanupUserDataFunction cleanup, int modeMask, float delay, float repeatRate)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
    {
        if (cleanup != nullptr && userData != nullptr)
            cleanup(userData);
        return;
    }
    DelayedCallManager::Callback call;
    // A delay of 0 is due at once, also in a pass whose time equals the time
    // of scheduling.
    const TimeManager* time = GetTimeManager();
    const double now = time != nullptr ? time->GetCurTime() : 0.0;
    call.time = (float)(now + (delay == 0.0f ? -1.0 : (double)delay));
    const int32_t frame = time != nullptr ? time->GetFrameCount() : 0;
    call.frameGate = (modeMask & kWaitForNextFrame) != 0 ? frame + 1 : -1;
    call.repeatRate = repeatRate;
    call.repeat = repeatRate != 0.0f;
    call.userData = userData;
    call.callback = callback;
    call.cleanup = cleanup;
    call.objectInstanceID = object != nullptr ? manager->GetObjectInstanceID(*object) : 0;
    call.modeMask = modeMask;
    call.stamp = manager->GetPassCounter();
    manager->Schedule(call, object);
}

int32_t DelayedCallManager::GetObjectInstanceID(const Object& object) const
{
    if (&object == m_Found.object && m_Found.stamp == GetLoadedObjectRemovalStamp())
        return m_Found.instanceID;
    return object.GetInstanceID();
}

void DelayedCallManager::Schedule(const Callback& call, Object* object)
{
    // Only an object this manager found loaded, with nothing taken out of
    // the object table since, is known to be the loaded object of its
    // identifier; any other is looked up when its call is due.
    const uint32_t stamp = GetLoadedObjectRemovalStamp();
    const bool known = object != nullptr && object == m_Found.object &&
                       call.objectInstanceID == m_Found.instanceID && stamp == m_Found.stamp;
    if (CanTakeOverRunningSlot(call, known))
    {
        // Already on the object's list: only its call, counts and place in
        // the queue change.
        const int32_t slot = m_RunningSlot;
        m_RunningSlot = -1;
        Fill(slot, call, object, stamp);
        CountIn(call.modeMask);
        QueuePush(slot);
        return;
    }
    Insert(call, known ? object : nullptr, stamp);
}

inline bool DelayedCallManager::CanTakeOverRunningSlot(const Callback& call, bool known) const
{
    if (!known || m_RunningSlot < 0 || (size_t)m_RunningSlot >= m_Slots.size())
        return false;
    const Slot& s = m_Slots[(size_t)m_RunningSlot];
    return s.state == kSlotTaken && s.sequence == m_RunningSequence &&
           s.objectInstanceID == call.objectInstanceID;
}

inline void DelayedCallManager::CountIn(int32_t modeMask)
{
    for (uint32_t bits = (uint32_t)modeMask & kKnownModes; bits != 0; bits &= bits - 1)
        m_CallsPerMode[__builtin_ctz(bits)]++;
    m_LiveCount++;
}

inline void DelayedCallManager::CountOut(int32_t modeMask)
{
    for (uint32_t bits = (uint32_t)modeMask & kKnownModes; bits != 0; bits &= bits - 1)
        m_CallsPerMode[__builtin_ctz(bits)]--;
    m_LiveCount--;
}

inline void DelayedCallManager::ReleaseRunSlot(int32_t slot, uint64_t sequence)
{
    // Cleared meanwhile (the slots are gone or hold other calls), or taken
    // over by a call its callback scheduled: nothing is left to release.
    if ((size_t)slot >= m_Slots.size())
        return;
    const Slot& s = m_Slots[(size_t)slot];
    if (s.state != kSlotTaken || s.sequence != sequence)
        return;
    UnlinkFromObject(slot);
    FreeSlot(slot);
}

inline Object* DelayedCallManager::FindCallObject(const Slot& slot)
{
    const int32_t instanceID = slot.objectInstanceID;
    if (instanceID == 0)
        return nullptr;
    const uint32_t stamp = GetLoadedObjectRemovalStamp();
    Object* object = slot.object != nullptr && slot.objectStamp == stamp
                         ? slot.object
                         : Object::FindLoadedObject(instanceID);
    m_Found = FoundObject{object, instanceID, stamp};
    return object;
}

inline int32_t DelayedCallManager::AllocateSlot()
{
    if (!m_FreeSlots.empty())
    {
        const int32_t slot = m_FreeSlots.back();
        m_FreeSlots.pop_back();
        return slot;
    }
    m_Slots.emplace_back();
    m_Links.emplace_back();
    return (int32_t)m_Slots.size() - 1;
}

inline void DelayedCallManager::FreeSlot(int32_t slot)
{
    m_Slots[slot].state = kSlotFree;
    m_FreeSlots.push_back(slot);
}

namespace
{
size_t HashInstanceID(int32_t instanceID, size_t mask)
{
    uint32_t h = (uint32_t)instanceID * 2654435761u;
    h ^= h >> 15;
    return h & mask;
}
} // namespace

size_t DelayedCallManager::FindObjectEntry(int32_t instanceID) const
{
    const size_t mask = m_Objects.size() - 1;
    size_t index = HashInstanceID(instanceID, mask);
    while (m_Objects[index].firstSlot != kSlotFree && m_Objects[index].instanceID != instanceID)
        index = (index + 1) & mask;
    return index;
}

void DelayedCallManager::RebuildObjectTable()
{
    std::vector<ObjectEntry> old;
    old.swap(m_Objects);
    const size_t kept = m_ObjectCount - m_ObjectsWithoutCalls;
    size_t size = 64;
    while (size < (kept + 1) * 4)
        size *= 2;
    m_Objects.assign(size, ObjectEntry{0, kSlotFree});
    m_ObjectCount = 0;
    m_ObjectsWithoutCalls = 0;
    for (const ObjectEntry& entry : old)
    {
        if (entry.firstSlot < 0)
            continue;
        const size_t index = FindObjectEntry(entry.instanceID);
        m_Objects[index] = entry;
        m_ObjectCount++;
        for (int32_t slot = entry.firstSlot; slot != kSlotFree; slot = m_Links[slot].nextOfObject)
            m_Slots[slot].objectEntry = (int32_t)index;
    }
}

inline void DelayedCallManager::LinkToObject(int32_t slot)
{
    if ((m_ObjectCount + 1) * 2 > m_Objects.size())
        RebuildObjectTable();
    Slot& s = m_Slots[slot];
    SlotLinks& links = m_Links[slot];
    const size_t index = FindObjectEntry(s.objectInstanceID);
    ObjectEntry& entry = m_Objects[index];
    links.previousOfObject = kSlotFree;
    s.objectEntry = (int32_t)index;
    if (entry.firstSlot < 0)
    {
        if (entry.firstSlot == kSlotFree)
        {
            entry.instanceID = s.objectInstanceID;
            m_ObjectCount++;
        }
        else
        {
            m_ObjectsWithoutCalls--;
        }
        links.nextOfObject = kSlotFree;
    }
    else
    {
        links.nextOfObject = entry.firstSlot;
        m_Links[entry.firstSlot].previousOfObject = slot;
    }
    entry.firstSlot = slot;
}

inline void DelayedCallManager::UnlinkFromObject(int32_t slot)
{
    const Slot& s = m_Slots[slot];
    const SlotLinks links = m_Links[slot];
    if (links.nextOfObject != kSlotFree)
        m_Links[links.nextOfObject].previousOfObject = links.previousOfObject;
    if (links.previousOfObject != kSlotFree)
    {
        m_Links[links.previousOfObject].nextOfObject = links.nextOfObject;
        return;
    }
    ObjectEntry& entry = m_Objects[(size_t)s.objectEntry];
    if (links.nextOfObject != kSlotFree)
    {
        entry.firstSlot = links.nextOfObject;
        return;
    }
    entry.firstSlot = kNoCalls;
    m_ObjectsWithoutCalls++;
    // Objects that are gone for good (destroyed) would fill the table.
    if (m_ObjectsWithoutCalls >= 64 && m_ObjectsWithoutCalls * 2 > m_ObjectCount)
        RebuildObjectTable();
}

inline bool DelayedCallManager::IsStale(const HeapEntry& entry) const
{
    const Slot& s = m_Slots[entry.slot];
    return s.state != kSlotInHeap || s.sequence != entry.sequence;
}

inline void DelayedCallManager::QueuePush(int32_t slot)
{
    Slot& s = m_Slots[slot];
    s.state = kSlotInHeap;
    const HeapEntry entry{s.time, slot, s.sequence};
    if (m_RunHead == m_Run.size() || !(entry < m_Run.back()))
    {
        if (m_RunHead == m_Run.size())
        {
            m_Run.clear();
            m_RunHead = 0;
        }
        m_Run.push_back(entry);
        return;
    }
    HeapPush(entry);
}

inline const DelayedCallManager::HeapEntry* DelayedCallManager::QueueTop() const
{
    const HeapEntry* run = m_RunHead < m_Run.size() ? &m_Run[m_RunHead] : nullptr;
    const HeapEntry* heap = m_Heap.empty() ? nullptr : &m_Heap[0];
    if (run == nullptr)
        return heap;
    if (heap == nullptr)
        return run;
    return *heap < *run ? heap : run;
}

inline void DelayedCallManager::QueuePopTop()
{
    const HeapEntry* top = QueueTop();
    if (!m_Heap.empty() && top == m_Heap.data())
    {
        HeapPopTop();
        return;
    }
    m_RunHead++;
    // The consumed front is dropped now and then.
    if (m_RunHead >= 1024 && m_RunHead * 2 >= m_Run.size())
    {
        m_Run.erase(m_Run.begin(), m_Run.begin() + (ptrdiff_t)m_RunHead);
        m_RunHead = 0;
    }
}

// The heap keeps the earliest call on top (std's heaps keep the greatest).
// Entries are totally ordered (time, then sequence), so any heap pops them in
// the same order.
namespace
{
template <class Entry> bool Later(const Entry& a, const Entry& b)
{
    return b < a;
}
} // namespace

void DelayedCallManager::HeapPush(const HeapEntry& entry)
{
    m_Heap.push_back(entry);
    std::push_heap(m_Heap.begin(), m_Heap.end(), Later<HeapEntry>);
}

inline void DelayedCallManager::HeapPopTop()
{
    std::pop_heap(m_Heap.begin(), m_Heap.end(), Later<HeapEntry>);
    m_Heap.pop_back();
}

inline void DelayedCallManager::SkimStale()
{
    // Most of the time neither front is stale: asked here, without the
    // loops' set-up.
    if ((m_RunHead == m_Run.size() || !IsStale(m_Run[m_RunHead])) && (m_Heap.empty() || !IsStale(m_Heap[0])))
        return;
    SkimStaleFronts();
}

void DelayedCallManager::SkimStaleFronts()
{
    while (m_RunHead < m_Run.size() && IsStale(m_Run[m_RunHead]))
    {
        m_RunHead++;
        m_StaleEntries--;
    }
    while (!m_Heap.empty() && IsStale(m_Heap[0]))
    {
        HeapPopTop();
        m_StaleEntries--;
    }
}

void DelayedCallManager::CompactIfMostlyStale()
{
    const size_t queued = m_Heap.size() + (m_Run.size() - m_RunHead);
    if (m_StaleEntries < 64 || m_StaleEntries * 2 < queued)
        return;
    size_t kept = 0;
    for (const HeapEntry& entry : m_Heap)
    {
        if (!IsStale(entry))
            m_Heap[kept++] = entry;
    }
    m_Heap.resize(kept);
    const auto greater = [](const HeapEntry& a, const HeapEntry& b) { return b < a; };
    std::make_heap(m_Heap.begin(), m_Heap.end(), greater);
    // The run stays in order when entries are dropped from it.
    kept = 0;
    for (size_t i = m_RunHead; i < m_Run.size(); ++i)
    {
        if (!IsStale(m_Run[i]))
            m_Run[kept++] = m_Run[i];
    }
    m_Run.resize(kept);
    m_RunHead = 0;
    m_StaleEntries = 0;
}

inline void DelayedCallManager::Insert(const Callback& call, Object* knownObject, uint32_t knownStamp)
{
    CountIn(call.modeMask);
    const int32_t slot = AllocateSlot();
    Fill(slot, call, knownObject, knownStamp);
    LinkToObject(slot);
    QueuePush(slot);
}

// Every scheduling fills a slot: inlined into its callers, the known pair
// of functions found with one comparison.
__attribute__((always_inline)) inline void DelayedCallManager::Fill(int32_t slot, const Callback& call,
                                                                    Object* knownObject, uint32_t knownStamp)
{
    Slot& s = m_Slots[(size_t)slot];
    s.time = call.time;
    s.frameGate = call.frameGate;
    s.objectInstanceID = call.objectInstanceID;
    s.modeMask = call.modeMask;
    s.stamp = call.stamp;
    s.functions = m_LastFunctions >= 0 && m_Functions[(size_t)m_LastFunctions].callback == call.callback &&
                          m_Functions[(size_t)m_LastFunctions].cleanup == call.cleanup
                      ? m_LastFunctions
                      : InternFunctions(call.callback, call.cleanup);
    s.repeat = call.repeat;
    s.repeatRate = call.repeatRate;
    s.userData = call.userData;
    s.object = knownObject;
    s.objectStamp = knownStamp;
    s.sequence = m_NextSequence++;
}

int32_t DelayedCallManager::InternFunctions(DelayedCallFunction callback, CleanupUserDataFunction cleanup)
{
    size_t index = 0;
    while (index < m_Functions.size() &&
           (m_Functions[index].callback != callback || m_Functions[index].cleanup != cleanup))
        ++index;
    if (index == m_Functions.size())
        m_Functions.push_back(Functions{callback, cleanup});
    m_LastFunctions = (int32_t)index;
    return m_LastFunctions;
}

DelayedCallManager::Callback DelayedCallManager::CallOf(const Slot& slot) const
{
    Callback call;
    call.time = slot.time;
    call.frameGate = slot.frameGate;
    call.repeatRate = slot.repeatRate;
    call.repeat = slot.repeat;
    call.userData = slot.userData;
    call.callback = m_Functions[(size_t)slot.functions].callback;
    call.cleanup = m_Functions[(size_t)slot.functions].cleanup;
    call.objectInstanceID = slot.objectInstanceID;
    call.modeMask = slot.modeMask;
    call.stamp = slot.stamp;
    return call;
}

void DelayedCallManager::Remove(int32_t slot)
{
    Slot& s = m_Slots[slot];
    CountOut(s.modeMask);
    UnlinkFromObject(slot);
    if (s.state == kSlotInHeap)
    {
        FreeSlot(slot);
        m_StaleEntries++;
        CompactIfMostlyStale();
    }
    else if (s.state == kSlotTaken)
    {
        FreeSlot(slot);
    }
    else
    {
        // The walking pass still holds it in its set-aside list.
        s.state = kSlotSetAsideCancelled;
    }
}

void DelayedCallManager::RestoreSetAside()
{
    for (int32_t slot : m_SetAside)
    {
        if (m_Slots[slot].state == kSlotSetAsideCancelled)
            FreeSlot(slot);
        else
            QueuePush(slot);
    }
    m_SetAside.clear();
}

inline void DelayedCallManager::PrefetchRunAhead() const
{
    // Calls due together (coroutines waiting the same time) follow each
    // other in the run, each with its own slot, user data and object spread
    // over memory: while one runs, the slot of a call a few ahead is
    // fetched, and the user data and object of a nearer one, whose slot has
    // arrived by then. A prefetch never faults, whatever the address.
    const size_t slotAhead = m_RunHead + 4;
    if (slotAhead < m_Run.size())
        __builtin_prefetch(&m_Slots[(size_t)m_Run[slotAhead].slot]);
    const size_t dataAhead = m_RunHead + 2;
    if (dataAhead < m_Run.size())
    {
        const Slot& s = m_Slots[(size_t)m_Run[dataAhead].slot];
        __builtin_prefetch(s.userData);
        __builtin_prefetch(s.object);
    }
}

bool DelayedCallManager::HasCallsFor(int modeMask) const
{
    for (int bit = 0; bit < kModeBits; ++bit)
    {
        if (((modeMask >> bit) & 1) != 0 && m_CallsPerMode[bit] != 0)
            return true;
    }
    // Calls with bits outside the known points are rare: walk for them.
    return (modeMask & ~((1 << kModeBits) - 1)) != 0 && m_LiveCount != 0;
}

void DelayedCallManager::Update(int modeMask)
{
    const float now = (float)CurrentTime();
    const int32_t frame = CurrentFrame();
    m_PassCounter++;
    // Most passes have nothing of their own (coroutine waits run after the
    // script stages only): don't walk the calls that are due at other points.
    if (!HasCallsFor(modeMask))
        return;

    // A pass run from a callback of another pass walks every call; the
    // outer pass then ends its walk.
    const bool nested = m_Walking;
    if (nested)
        RestoreSetAside();
    m_Walking = true;
    m_WalkEnded = false;

    // The calls are walked in key order, taking each due one out of the heap.
    // The walk runs a call rescheduled during the walk (a repeat) only when it
    // lands after the call that was next when it was rescheduled; calls that
    // are not run are set aside and go back when the walk ends.
    const float infinity = std::numeric_limits<float>::infinity();
    Key barrier{-infinity, 0};
    for (;;)
    {
        SkimStale();
        const HeapEntry* first = QueueTop();
        if (first == nullptr || m_WalkEnded)
            break;
        const HeapEntry top = *first;
        if (top.time > now)
            break;
        QueuePopTop();
        Slot* s = &m_Slots[top.slot];
        if (top.GetKey() < barrier)
        {
            s->state = kSlotSetAside;
            m_SetAside.push_back(top.slot);
            continue;
        }
        SkimStale();
        const HeapEntry* next = QueueTop();
        barrier = next == nullptr ? Key{infinity, UINT64_MAX} : next->GetKey();
        PrefetchRunAhead();
        const bool eligible =
            (s->modeMask & modeMask) != 0 && s->stamp != m_PassCounter && s->frameGate <= frame;
        if (!eligible)
        {
            s->state = kSlotSetAside;
            m_SetAside.push_back(top.slot);
            continue;
        }
        s->state = kSlotTaken;
        Object* object = FindCallObject(*s);
        // Read before the callback runs: what it schedules may move the
        // slots and the table.
        const Functions functions = m_Functions[(size_t)s->functions];
        void* const userData = s->userData;
        if (object == nullptr)
        {
            Remove(top.slot);
            if (functions.cleanup != nullptr && userData != nullptr)
                functions.cleanup(userData);
        }
        else if (s->repeat)
        {
            // Queued again in its own slot, as a new call: later than any
            // call scheduled so far at the same time.
            s->time += s->repeatRate;
            if ((s->modeMask & kWaitForNextFrame) != 0)
                s->frameGate = CurrentFrame() + 1;
            s->object = object;
            s->objectStamp = m_Found.stamp;
            s->sequence = m_NextSequence++;
            QueuePush(top.slot);
            functions.callback(object, userData);
        }
        else
        {
            // The call has left (counts, cancellation and clearing no longer
            // see it) but keeps its slot until its callback returns.
            CountOut(s->modeMask);
            const int32_t outerSlot = m_RunningSlot;
            const uint64_t outerSequence = m_RunningSequence;
            m_RunningSlot = top.slot;
            m_RunningSequence = s->sequence;
            functions.callback(object, userData);
            m_RunningSlot = outerSlot;
            m_RunningSequence = outerSequence;
            ReleaseRunSlot(top.slot, top.sequence);
            if (functions.cleanup != nullptr && userData != nullptr)
                functions.cleanup(userData);
        }
    }
    RestoreSetAside();
    m_Walking = nested;
    m_WalkEnded = nested;
}

template <class Match> void DelayedCallManager::RemoveMatching(int32_t instanceID, Match match)
{
    if (m_ObjectCount == 0)
        return;
    const size_t index = FindObjectEntry(instanceID);
    if (m_Objects[index].firstSlot < 0)
        return;
    // The object's calls leave in time order; cleanups may schedule or cancel
    // calls, so each one is looked at again when its turn comes.
    struct Candidate
    {
        Key key;
        int32_t slot;
    };
    std::vector<Candidate> candidates;
    for (int32_t slot = m_Objects[index].firstSlot; slot != kSlotFree; slot = m_Links[slot].nextOfObject)
        candidates.push_back(Candidate{Key{m_Slots[slot].time, m_Slots[slot].sequence}, slot});
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.key < b.key; });
    for (const Candidate& candidate : candidates)
    {
        const Slot& s = m_Slots[candidate.slot];
        if (s.state == kSlotFree || s.state == kSlotSetAsideCancelled || s.state == kSlotTaken ||
            s.sequence != candidate.key.sequence)
            continue;
        const Callback removed = CallOf(s);
        if (!match(removed))
            continue;
        Remove(candidate.slot);
        if (removed.cleanup != nullptr && removed.userData != nullptr)
            removed.cleanup(removed.userData);
    }
}

void DelayedCallManager::Cancel(Object* object, DelayedCallFunction callback,
                                DelayedCallMatchFunction matchFunction, void* matchData)
{
    const int32_t instanceID = object != nullptr ? object->GetInstanceID() : 0;
    RemoveMatching(instanceID,
                   [&](const Callback& call)
                   {
                       return call.callback == callback &&
                              (matchFunction == nullptr || matchFunction(call.userData, matchData));
                   });
}

void DelayedCallManager::CancelCallbacks(Object* object, DelayedCallFunction callbackA,
                                         DelayedCallFunction callbackB)
{
    const int32_t instanceID = object != nullptr ? object->GetInstanceID() : 0;
    RemoveMatching(instanceID, [&](const Callback& call)
                   { return call.callback == callbackA || call.callback == callbackB; });
}

void DelayedCallManager::ClearAll()
{
    // Cleanups may schedule or cancel: take the calls out first.
    std::vector<std::pair<Key, Callback>> calls;
    calls.reserve(m_LiveCount);
    for (const Slot& s : m_Slots)
    {
        if (s.state == kSlotInHeap || s.state == kSlotSetAside)
            calls.emplace_back(Key{s.time, s.sequence}, CallOf(s));
    }
    std::sort(calls.begin(), calls.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_Slots.clear();
    m_Links.clear();
    m_FreeSlots.clear();
    m_Heap.clear();
    m_Run.clear();
    m_RunHead = 0;
    m_StaleEntries = 0;
    m_Objects.clear();
    m_ObjectCount = 0;
    m_ObjectsWithoutCalls = 0;
    m_SetAside.clear();
    m_LiveCount = 0;
    m_RunningSlot = -1;
    for (int32_t& count : m_CallsPerMode)
        count = 0;
    if (m_Walking)
        m_WalkEnded = true;
    for (const auto& entry : calls)
    {
        const Callback& call = entry.second;
        if (call.cleanup != nullptr && call.userData != nullptr)
            call.cleanup(call.userData);
    }
}

VELMO_CLASS_PREREGISTRATION(DelayedCallManager, DelayedCallManager::PreRegister())

namespace
{
void DestroyDelayedCall(Object* object, void*)
{
    if (object != nullptr)
        DestroyObjectWithChecks(object, false);
}
} // namespace

void DestroyObjectDelayed(Object* object, float delay)
{
    ScheduleDelayedCall(&DestroyDelayedCall, object, nullptr, nullptr,
                        kRunFixedFrameRate | kRunDynamicFrameRate, delay);
}
