#pragma once
// Runtime internals shared by the runtime's own source files.
#include "Platform/Nabrix/Runtime.h"

#include <cstddef>
#include <new>

namespace nabrix
{
void EnsureCollector();
void RunAllClassConstructors();
// Puts every static field back to the value it had before the first class
// constructor ran and runs the class constructors again, as a new process
// would: the runtime's start after a final pass calls it, since that pass
// finalized whatever the statics held.
void RestartStatics();
// Registers the classes the program links (its libraries' and its own) on
// the first call; the start-up and every lookup by name call it first.
void RegisterLinkedClasses();
bool IsKnownClass(const Class* klass);

// Memory for a record that is never freed (RecordArena.cpp): class, method
// and field records are made with NewRecord<T>().
void* TakeRecordMemory(size_t size, size_t alignment);
template <class T> T* NewRecord()
{
    return new (TakeRecordMemory(sizeof(T), alignof(T))) T;
}
} // namespace nabrix
