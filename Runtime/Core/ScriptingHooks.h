#pragma once
// Hooks between the engine core and the scripting layer.
//
// Thread attachment: threads the engine did not create (platform completion
// handlers, audio callbacks) are attached to the scripting runtime for the
// length of a call into scripts. At most four such threads are attached at
// once; a fifth runs its callback unattached.
//
// The core does not know the managed runtime. The scripting layer installs
// the two calls that do the work with SetScriptingThreadAttachFunctions
// (attach: AttachCurrentThreadToScripting(domain); detach:
// DetachCurrentThreadFromScripting(handle)). Until it does, acquiring still
// keeps the count but attaches nothing.
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/Mutex.h"

// The scripting layer's domain and per-thread handle, opaque to the core.
typedef void* (*ScriptingAttachThreadFunction)(void* domain);
typedef void (*ScriptingDetachThreadFunction)(void* threadHandle);

void SetScriptingThreadAttachFunctions(ScriptingAttachThreadFunction attach,
                                       ScriptingDetachThreadFunction detach);

class ScriptingThreadAttachTable
{
public:
    enum
    {
        kMaxAttachedThreads = 4
    };

    ScriptingThreadAttachTable();
    ScriptingThreadAttachTable(const ScriptingThreadAttachTable&) = delete;
    ScriptingThreadAttachTable& operator=(const ScriptingThreadAttachTable&) = delete;

    void SetFunctions(ScriptingAttachThreadFunction attach, ScriptingDetachThreadFunction detach);
    // The calling thread's identifier, or 0 when all slots belong to other
    // threads (the thread is then not attached). Nested calls count.
    ThreadID Acquire(void* domain);
    // True when the calling thread held a slot; the last release detaches it.
    bool Release();

private:
    struct Slot
    {
        ThreadID thread; // 0 when free
        void* handle;
        int count;
    };
    Mutex m_Mutex;
    Slot m_Slots[kMaxAttachedThreads];
    ScriptingAttachThreadFunction m_Attach;
    ScriptingDetachThreadFunction m_Detach;
};

ThreadID AcquireScriptingThreadAttach(void* domain);
bool ReleaseScriptingThreadAttach();

// Scope that attaches a thread other than the main thread for its lifetime.
class ScriptingThreadAttach
{
public:
    explicit ScriptingThreadAttach(void* domain);
    ~ScriptingThreadAttach();
    ScriptingThreadAttach(const ScriptingThreadAttach&) = delete;
    ScriptingThreadAttach& operator=(const ScriptingThreadAttach&) = delete;
    bool IsAttached() const { return m_Attached; }

private:
    bool m_Attached;
};

// The filter a method search by name applies: flags 1 excludes static
// methods, 2 instance methods, 4 methods with parameters.
bool MethodMatchesSearchFilter(int flags, int isInstance, int parameterCount);
