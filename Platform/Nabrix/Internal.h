#pragma once
// Runtime internals shared by the runtime's own source files.
#include "Platform/Nabrix/Runtime.h"

namespace nabrix
{
void EnsureCollector();
void RunAllClassConstructors();
// Registers the classes the program links (its libraries' and its own) on
// the first call; the start-up and every lookup by name call it first.
void RegisterLinkedClasses();
bool IsKnownClass(const Class* klass);
} // namespace nabrix
