#pragma once
// Counts the objects taken out of the table of loaded objects. A holder of
// objects it found by identifier that sees the same count as at its last
// check knows every one of them is still loaded, without looking them up.
#include <cstdint>

uint32_t GetLoadedObjectRemovalStamp();
