#pragma once
// How many processors this process may run on: its affinity mask when the
// system gives one, else the processors online; at least 1. Thread pools
// size themselves from this, not from the machine's count: under a mask
// (a container, `taskset`, a CI runner) more threads than processors only
// take turns.
int AllowedProcessorCount();
