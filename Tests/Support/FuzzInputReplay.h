#pragma once
// Runs every input kept under a fixture folder (a fuzzer's findings) through
// a fuzz routine again, in name order, with the log captured; the sanitizer
// builds catch the faults the inputs once reached.
#include <cstddef>
#include <cstdint>

using FuzzRoutine = void (*)(const uint8_t* data, size_t size);

// folder is relative to the source tree, e.g. "Tests/Fixtures/Fuzz/Animator".
// Fails the test when the folder holds no input.
void ReplayFuzzInputs(const char* folder, FuzzRoutine routine);
