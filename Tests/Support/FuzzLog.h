#pragma once
// The engine's log callback of a fuzz target: a refused input logs why, by
// design, and a run over thousands of inputs would only print them.
#include <cstdarg>

inline int DiscardFuzzLogText(int, const char*, va_list)
{
    return 0;
}
