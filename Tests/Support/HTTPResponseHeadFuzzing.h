#pragma once
// The response-head fuzz routine, shared by the fuzz target and the gtest
// that replays its inputs: the bytes as the lines of response heads, then as
// a URL that must read back the same after it was written out. A broken
// expectation aborts.
#include <cstddef>
#include <cstdint>

void FuzzHTTPResponseHead(const uint8_t* data, size_t size);
