#include "Runtime/Core/InitCleanup.h"

#include "Runtime/Core/Logging.h"

#include <algorithm>

namespace
{
// Constant-initialised, so registrations from other files' static
// initialisers are safe whatever the initialisation order of files.
constinit InitCleanupRegistry g_Registry;
} // namespace

bool InitCleanupRegistry::Register(RegisteredInitFunction init, RegisteredCleanupFunction cleanup, int order)
{
    if (m_Count >= kMaxEntries)
    {
        ErrorString("Too many initialisation and clean-up functions registered");
        return false;
    }
    Entry& entry = m_Entries[m_Count];
    entry.order = order;
    entry.init = init;
    entry.cleanup = cleanup;
    ++m_Count;
    return true;
}

void InitCleanupRegistry::RunInits()
{
    if (m_Count == 0)
        return;
    std::sort(m_Entries, m_Entries + m_Count,
              [](const Entry& a, const Entry& b) { return a.order < b.order; });
    // m_Count is read again after every call: an initialiser may register more.
    for (int i = 0; i < m_Count; ++i)
    {
        if (m_Entries[i].init != nullptr)
            m_Entries[i].init();
    }
}

void InitCleanupRegistry::RunCleanups()
{
    for (int i = m_Count - 1; i >= 0; --i)
    {
        if (m_Entries[i].cleanup != nullptr)
            m_Entries[i].cleanup();
    }
}

void RegisterInitAndCleanup(RegisteredInitFunction init, RegisteredCleanupFunction cleanup, int order)
{
    g_Registry.Register(init, cleanup, order);
}

void RunRegisteredInits()
{
    g_Registry.RunInits();
}

void RunRegisteredCleanups()
{
    g_Registry.RunCleanups();
}
