#pragma once
// The scripts' pseudo-random generator: Marsaglia's xorshift128 over one
// process-wide state, seeded from the wall clock (seconds) when the process
// starts, so two runs started in the same second draw the same sequence.
// Scripts cannot seed it. The state is read and written without a lock:
// scripts draw on the main thread.
#include "Runtime/Core/XorShift128.h"

#include <cstdint>

using ScriptingRandomState = XorShift128;

void SeedScriptingRandom(uint32_t seed);
ScriptingRandomState& GetScriptingRandomState();

// One step of the generator: the new w.
uint32_t ScriptingRandomDraw();
// The low 23 bits of a draw times the float just above 2^-23, so the largest
// 23-bit value gives exactly 1: unit values lie in [0, 1], both ends included.
float ScriptingRandomUnitValue(uint32_t draw);
float ScriptingRandomValue();
// t·min + (1 - t)·max for a fresh unit value t: both bounds can occur.
float ScriptingRandomRange(float min, float max);
// min < max: min + (draw mod (max - min)), max excluded; min > max:
// min - (draw mod (min - max)), so max is excluded again and min can occur;
// equal bounds give min without drawing. Unsigned 32-bit arithmetic.
int32_t ScriptingRandomRangeInt(int32_t min, int32_t max);
