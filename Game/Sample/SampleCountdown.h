#pragma once
// Sample.SampleCountdown: the second level's timers, each a coroutine of
// another kind, each logging its steps with their frame ("countdown 3 at
// frame 12"): a countdown started by name with its start as the argument (an
// int the method takes as a long), a settling that starts one coroutine
// that ends at once (and so gives no handle) and one that steps once, waits
// for a fixed step, then for a blink (two ends of frames) it started, then
// for the one that stepped once, over by then, and two hums that tick every
// frame until the settling stops one by its Coroutine and the other by its
// enumerator. Beside them the tangles a script writer makes, each named by
// the engine: a number yielded (a frame), a second waiter for one
// coroutine, a coroutine waiting for itself, a name it has no method of,
// a start on an object that sleeps, and a waiter stopped.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Platform/Nabrix/Coroutine.h"

namespace VelmoEngine
{
struct Coroutine;
}

namespace Sample
{
struct SampleCountdown : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleCountdown);

    // Where the countdown starts.
    int32_t from;
    // How often each hum ticked before it was stopped.
    int32_t lowTicks;
    int32_t highTicks;
    nabrix::Ref<VelmoEngine::Coroutine> lowHum;
    nabrix::Ref<System::Collections::IEnumerator> highHum;
    // The tangles' own coroutine, which waits for itself.
    nabrix::Ref<VelmoEngine::Coroutine> knot;

    void Start();
    nabrix::Enumerator Countdown(int64_t start);
    nabrix::Enumerator Settle();
    nabrix::Enumerator Blink();
    nabrix::Enumerator Done();
    nabrix::Enumerator Brief();
    nabrix::Enumerator Hum(bool high);
    nabrix::Enumerator Tangles();
    nabrix::Enumerator Knot();
    nabrix::Enumerator Pause(int32_t frames);
    nabrix::Enumerator WaitFor(VelmoEngine::Coroutine* other, int32_t waiter);
};
} // namespace Sample
