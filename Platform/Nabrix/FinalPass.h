#pragma once
// The collector's final pass, kept apart from Runtime.h: only the end of the
// process calls it.

namespace nabrix
{
// Collects, runs the pending finalizers, then the finalizer of every object
// that still has one, reachable or not, so native records owned by managed
// objects are released before the process ends. Main thread; an object
// finalized this way must not be used again: the runtime's next Initialize in
// this process therefore starts from a fresh process's static fields (each
// back to its value before the first class constructor, the constructors run
// again). Returns how many finalizers ran.
int RunFinalPass();
} // namespace nabrix
