#pragma once
// Runtime internals shared by the runtime's own source files.
#include "Platform/Nabrix/Runtime.h"

namespace nabrix
{
void EnsureCollector();
void RunAllClassConstructors();
bool IsKnownClass(const Class* klass);
} // namespace nabrix
