#pragma once
// The clock scrollbar arrows and trough presses time their repeats with:
// monotonic seconds, so setting the wall clock back never stalls them. Tests
// install a stepped clock and move it by hand.
double GetGUIClockSeconds();
// Non-null: the clock reads *seconds from now on; null: the real clock.
void SetGUIClockForTests(const double* seconds);
