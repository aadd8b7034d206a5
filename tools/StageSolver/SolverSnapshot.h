#pragma once
// States of the stage solver's search kept inside one process. A state is
// the memory of the process at the moment the player's turn came back: the
// game's own objects, the engine's, the libraries' and the stack of the
// frame that took it. Taking one stores the pages written since the state
// the process last stood at (the kernel tells which: every writable area is
// write-tracked); putting one back writes back the pages that differ and
// carries on where it was taken, as if the turn had just come back there.
// (Where the kernel tracks no writes, the pages that hold anything are
// compared with the state's instead, found by the kernel's scan or, before
// Linux 6.7, by reading the page table's entries.)
// The memory of this module (the stored pages, its own stack) lies in an
// area that is neither tracked nor put back.
//
// The process must have one thread, and between taking and putting back
// nothing outside memory may change that the game reads (no file it reads
// mid-turn changes; its descriptors stay open).
#include <cstddef>
#include <cstdint>

namespace StageSolver::Snapshot
{
// How the pages written by a turn are found. `Auto`: tracked by the kernel
// where it can, else as `Compare`. `Compare`: every page that holds anything
// is compared with the state's, found by the kernel's scan (or as
// `CompareReadPagemap` where it has none). `CompareReadPagemap`: the same,
// the pages found by reading /proc/self/pagemap entry by entry.
enum class WriteTracking
{
    Auto,
    Compare,
    CompareReadPagemap,
};

// Sets up the write tracking and the store; what goes wrong later is
// written to `errorFd` before the process ends. False, with a reason in
// `error`, when it cannot even tell which pages hold anything.
bool Start(WriteTracking tracking, int errorFd, char* error, size_t size);

// Takes the live memory as state `id` (replacing one taken before under
// it). Returns false once taken; true when `Restore(id)` put it back and
// execution came back here.
bool Take(int32_t id);

// Puts state `id` back and carries on in the `Take` that took it, which
// then returns true. Never returns.
[[noreturn]] void Restore(int32_t id);

// Lets state `id` go (its pages are freed once the process no longer
// stands on it).
void Drop(int32_t id);

// The state the process stands on exactly (taken or put back, nothing
// played since), or -1. Set by `Take` and `Restore`; cleared by the caller
// when it plays on.
int32_t& Exact();

// A few bytes that outlive `Restore`: what to do once a state is back.
struct Carried
{
    bool pending = false;
    char command = 0;
    int32_t id = 0;
    int32_t dir = 0;
};
Carried& Carry();

// What the store holds now: states, distinct pages.
struct Usage
{
    long states = 0;
    long pages = 0;
};
Usage InUse();
} // namespace StageSolver::Snapshot
