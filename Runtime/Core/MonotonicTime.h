#pragma once
// The host's monotonic clock: seconds since the first reading. Any thread.

double GetMonotonicTime();
