#pragma once
// The Animator fuzz routine (Tests/Fuzz/AnimatorFuzz.cpp): an
// AnimatorController and an AnimatorOverrideController read from stored
// records (the controller constant inside checked as it loads), the
// override's base chained to the controller or, by a flag of the input, to
// itself; an Animator plays one of them on a small hierarchy for a few
// frames of both passes with parameters written from the input, and the
// override tells its users it changed. A damaged record must be refused or
// played harmlessly, never crash. The engine's classes must be started (with
// their message table), on the main thread.
#include <cstddef>
#include <cstdint>

void FuzzAnimator(const uint8_t* data, size_t size);
