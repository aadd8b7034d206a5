/*
 * Threads are attached to the scripting runtime on their first acquire and detached on their last
 * release, with nested use counted in a slot per thread. The scope class leaves out the main
 * thread and goes through the free functions to one shared table. A mutex guards the slots and
 * both function pointers. Acquire and Release must be paired on the same thread, because Release
 * looks only for the caller's own slot.
 */
#include "Runtime/Core/ScriptingHooks.h"

#include "Runtime/Core/Thread.h"

namespace
{
ScriptingThreadAttachTable& GlobalAttachTable()
{
    // Built on first use, so callers in static initialisers find it ready.
    static ScriptingThreadAttachTable table;
    return table;
}

bool IsFree(ThreadID thread)
{
    // The default identifier marks a free slot and is also what Acquire returns on failure, so one
    // test serves both.
    return thread == ThreadID{};
}
} // namespace

ScriptingThreadAttachTable::ScriptingThreadAttachTable() : m_Slots(), m_Attach(nullptr), m_Detach(nullptr) {}

void ScriptingThreadAttachTable::SetFunctions(ScriptingAttachThreadFunction attach,
                                              ScriptingDetachThreadFunction detach)
{
    // Existing slots are left alone, so a thread attached earlier will be detached through the new
    // function.
    Mutex::AutoLock lock(m_Mutex);
    m_Attach = attach;
    m_Detach = detach;
}

ThreadID ScriptingThreadAttachTable::Acquire(void* domain)
{
    ThreadID self = Thread::GetCurrentThreadID();
    Mutex::AutoLock lock(m_Mutex);
    // A thread already attached keeps its slot even when an earlier slot has
    // become free since, so it is never attached twice.
    for (Slot& slot : m_Slots)
    {
        if (!IsFree(slot.thread) && Thread::EqualsCurrentThreadID(slot.thread))
        {
            slot.count++;
            return self;
        }
    }
    for (Slot& slot : m_Slots)
    {
        if (IsFree(slot.thread))
        {
            slot.thread = self;
            // The call runs under the lock, so other threads wait in Acquire and Release until it
            // returns. The slot is taken even when the handle is null.
            slot.handle = m_Attach != nullptr ? m_Attach(domain) : nullptr;
            slot.count = 1;
            return self;
        }
    }
    return ThreadID{};
}

bool ScriptingThreadAttachTable::Release()
{
    Mutex::AutoLock lock(m_Mutex);
    for (Slot& slot : m_Slots)
    {
        if (IsFree(slot.thread) || !Thread::EqualsCurrentThreadID(slot.thread))
            continue;
        // After two acquires the first release leaves a count of 1 and the thread attached; the
        // second reaches 0 and detaches it.
        if (--slot.count <= 0)
        {
            if (m_Detach != nullptr)
                m_Detach(slot.handle);
            // Resetting the identifier frees the slot, so this must follow the detach call, which
            // still needs the handle.
            slot = Slot();
        }
        return true;
    }
    return false;
}

void SetScriptingThreadAttachFunctions(ScriptingAttachThreadFunction attach,
                                       ScriptingDetachThreadFunction detach)
{
    GlobalAttachTable().SetFunctions(attach, detach);
}

ThreadID AcquireScriptingThreadAttach(void* domain)
{
    return GlobalAttachTable().Acquire(domain);
}

bool ReleaseScriptingThreadAttach()
{
    return GlobalAttachTable().Release();
}

ScriptingThreadAttach::ScriptingThreadAttach(void* domain) : m_Attached(false)
{
    if (!CurrentThreadIsMainThread())
        m_Attached = !IsFree(AcquireScriptingThreadAttach(domain));
}

ScriptingThreadAttach::~ScriptingThreadAttach()
{
    if (m_Attached)
        ReleaseScriptingThreadAttach();
}

// The flags are exclusions and add up: 5 leaves only instance methods without parameters, and 3
// rejects both static and instance methods.
bool MethodMatchesSearchFilter(int flags, int isInstance, int parameterCount)
{
    if ((flags & 2) != 0 && isInstance == 1)
        return false;
    if ((flags & 1) != 0 && isInstance == 0)
        return false;
    if ((flags & 4) != 0 && parameterCount >= 1)
        return false;
    return true;
}
