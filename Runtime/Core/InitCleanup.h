#pragma once
// Work that engine source files need done once the engine starts and undone
// when it shuts down. Files register a pair of functions from their static
// initialisers; engine start-up runs the initialisers, final shutdown the
// clean-ups.

typedef void (*RegisteredInitFunction)();
typedef void (*RegisteredCleanupFunction)();

// A table of init/clean-up pairs. The engine uses one process-wide table
// through the functions below; a separate table is only useful in tests.
class InitCleanupRegistry
{
public:
    static constexpr int kMaxEntries = 40;

    constexpr InitCleanupRegistry() = default;

    // Appends an entry; false (and an error) when the table is full.
    bool Register(RegisteredInitFunction init, RegisteredCleanupFunction cleanup, int order);
    // Sorts the entries by ascending order (entries of equal order in no
    // particular relative order), then calls every initialiser that is not
    // null, first to last. Entries registered by an initialiser run in the
    // same walk.
    void RunInits();
    // Calls every clean-up that is not null, last entry to first.
    void RunCleanups();
    int GetCount() const { return m_Count; }

private:
    struct Entry
    {
        int order = 0;
        RegisteredInitFunction init = nullptr;
        RegisteredCleanupFunction cleanup = nullptr;
    };
    Entry m_Entries[kMaxEntries] = {};
    int m_Count = 0;
};

// Called from static initialisers. Null functions are allowed.
void RegisterInitAndCleanup(RegisteredInitFunction init, RegisteredCleanupFunction cleanup, int order = 0);
// Called once by engine start-up on the main thread.
void RunRegisteredInits();
// Called once by the final engine shutdown.
void RunRegisteredCleanups();
