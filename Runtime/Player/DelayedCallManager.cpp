#include "Runtime/Player/DelayedCallManager.h"

#include "Runtime/Objects/BaseObject.h"
#include "Runtime/Objects/EngineClassList.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/TimeManager.h"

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
    : GlobalGameManager(label, mode), m_NextCall(m_Calls.end()), m_PassCounter(0)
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
    call.time = (float)(CurrentTime() + (delay == 0.0f ? -1.0 : (double)delay));
    call.frameGate = (modeMask & kWaitForNextFrame) != 0 ? CurrentFrame() + 1 : -1;
    call.repeatRate = repeatRate;
    call.repeat = repeatRate != 0.0f;
    call.userData = userData;
    call.callback = callback;
    call.cleanup = cleanup;
    call.objectInstanceID = object != nullptr ? object->GetInstanceID() : 0;
    call.modeMask = modeMask;
    call.stamp = manager->GetPassCounter();
    manager->Schedule(call);
}

void DelayedCallManager::Schedule(const Callback& call)
{
    Insert(call);
}

DelayedCallManager::Container::iterator DelayedCallManager::Insert(const Callback& call)
{
    for (int bit = 0; bit < kModeBits; ++bit)
        m_CallsPerMode[bit] += (call.modeMask >> bit) & 1;
    return m_Calls.insert(call);
}

DelayedCallManager::Container::iterator DelayedCallManager::Erase(Container::iterator it)
{
    for (int bit = 0; bit < kModeBits; ++bit)
        m_CallsPerMode[bit] -= (it->modeMask >> bit) & 1;
    return m_Calls.erase(it);
}

bool DelayedCallManager::HasCallsFor(int modeMask) const
{
    for (int bit = 0; bit < kModeBits; ++bit)
    {
        if (((modeMask >> bit) & 1) != 0 && m_CallsPerMode[bit] != 0)
            return true;
    }
    // Calls with bits outside the known points are rare: walk for them.
    return (modeMask & ~((1 << kModeBits) - 1)) != 0 && !m_Calls.empty();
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

    Container::iterator it = m_Calls.begin();
    while (it != m_Calls.end())
    {
        if (it->time > now)
            break;
        m_NextCall = std::next(it);
        const Callback& call = *it;
        const bool eligible =
            (call.modeMask & modeMask) != 0 && call.stamp != m_PassCounter && call.frameGate <= frame;
        if (eligible)
        {
            Object* object =
                call.objectInstanceID != 0 ? Object::FindLoadedObject(call.objectInstanceID) : nullptr;
            if (object == nullptr)
            {
                const Callback dropped = call;
                Erase(it);
                if (dropped.cleanup != nullptr && dropped.userData != nullptr)
                    dropped.cleanup(dropped.userData);
            }
            else if (call.repeat)
            {
                Callback again = call;
                again.time += again.repeatRate;
                if ((again.modeMask & kWaitForNextFrame) != 0)
                    again.frameGate = CurrentFrame() + 1;
                Insert(again);
                Erase(it);
                again.callback(object, again.userData);
            }
            else
            {
                const Callback single = call;
                Erase(it);
                single.callback(object, single.userData);
                if (single.cleanup != nullptr && single.userData != nullptr)
                    single.cleanup(single.userData);
            }
        }
        // Callbacks may cancel the call that was next: Cancel moves it on.
        it = m_NextCall;
    }
    m_NextCall = m_Calls.end();
}

template <class Match> void DelayedCallManager::RemoveMatching(int32_t instanceID, Match match)
{
    Container::iterator it = m_Calls.begin();
    while (it != m_Calls.end())
    {
        if (it->objectInstanceID != instanceID || !match(*it))
        {
            ++it;
            continue;
        }
        const Callback removed = *it;
        if (it == m_NextCall)
            ++m_NextCall;
        it = Erase(it);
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
    Container calls;
    calls.swap(m_Calls);
    for (int32_t& count : m_CallsPerMode)
        count = 0;
    m_NextCall = m_Calls.end();
    for (const Callback& call : calls)
    {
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
