#include "Game/Sample/SampleCountdown.h"
#include "Game/Sample/SampleLog.h"

#include "Managed/VelmoEngine/GameObject.h"
#include "Managed/VelmoEngine/YieldInstructions.h"

#include <string>

using Sample::SampleCountdown;

NABRIX_DEFINE_CLASS(SampleCountdown, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleCountdown")
{
    b.Field<&SampleCountdown::from>("from");
    b.Field<&SampleCountdown::lowTicks>("lowTicks");
    b.Field<&SampleCountdown::highTicks>("highTicks");
    b.Field<&SampleCountdown::lowHum>("lowHum", nabrix::kFieldAttrPrivate);
    b.Field<&SampleCountdown::highHum>("highHum", nabrix::kFieldAttrPrivate);
    b.Field<&SampleCountdown::knot>("knot", nabrix::kFieldAttrPrivate);
    b.Method<&SampleCountdown::Start>("Start");
    b.Method<&SampleCountdown::Countdown>("Countdown");
    b.Method<&SampleCountdown::Settle>("Settle");
    b.Method<&SampleCountdown::Blink>("Blink");
    b.Method<&SampleCountdown::Done>("Done");
    b.Method<&SampleCountdown::Brief>("Brief");
    b.Method<&SampleCountdown::Hum>("Hum");
    b.Method<&SampleCountdown::Tangles>("Tangles");
    b.Method<&SampleCountdown::Knot>("Knot");
    b.Method<&SampleCountdown::Pause>("Pause");
    b.Method<&SampleCountdown::WaitFor>("WaitFor");
}

void SampleCountdown::Start()
{
    LogAtFrame("timers start");
    // By name, as a designer wires it: the int argument widens to the
    // method's long.
    StartCoroutine(nabrix::StringNewUtf8("Countdown"), nabrix::BoxResult(int32_t(from)));
    lowHum = StartCoroutine(Hum(false));
    nabrix::Enumerator high = Hum(true);
    highHum = static_cast<System::Collections::IEnumerator*>(high);
    StartCoroutine(highHum.Get());
    StartCoroutine(Settle());
    StartCoroutine(Tangles());
}

nabrix::Enumerator SampleCountdown::Countdown(int64_t start)
{
    for (int64_t left = start; left > 0; left--)
    {
        LogAtFrame("countdown " + std::to_string(left));
        co_yield nullptr;
    }
    // A frame after the hums were stopped: they tick no more.
    LogAtFrame("countdown over, the hums at " + std::to_string(lowTicks) + " and " +
               std::to_string(highTicks));
}

nabrix::Enumerator SampleCountdown::Settle()
{
    // A coroutine that yields nothing ends within StartCoroutine, which then
    // gives no handle: yielding that null waits a frame.
    nabrix::Ref<VelmoEngine::Coroutine> none = StartCoroutine(Done());
    LogAtFrame(none.Get() == nullptr ? "a coroutine done at once has no handle" : "a handle");
    // One that steps once is over by the time the blink has ended.
    nabrix::Ref<VelmoEngine::Coroutine> brief = StartCoroutine(Brief());
    co_yield nabrix::New<VelmoEngine::WaitForFixedUpdate>();
    LogAtFrame("settled after a fixed step");
    co_yield StartCoroutine(Blink()).Get();
    LogAtFrame("the blink ended");
    // Waiting for a coroutine that has finished goes on at once.
    co_yield brief.Get();
    LogAtFrame("waited for a finished coroutine");
    StopCoroutine(lowHum.Get());
    StopCoroutine(highHum.Get());
    LogAtFrame("hums stopped after " + std::to_string(lowTicks) + " and " + std::to_string(highTicks) +
               " ticks");
}

nabrix::Enumerator SampleCountdown::Blink()
{
    for (int i = 0; i < 2; i++)
    {
        co_yield nabrix::New<VelmoEngine::WaitForEndOfFrame>();
        LogAtFrame("blink " + std::to_string(i + 1) + " at the end of the frame");
    }
}

nabrix::Enumerator SampleCountdown::Done()
{
    LogAtFrame("done at once");
    co_return;
}

nabrix::Enumerator SampleCountdown::Brief()
{
    co_yield nullptr;
    LogAtFrame("brief over");
}

nabrix::Enumerator SampleCountdown::Hum(bool high)
{
    for (;;)
    {
        if (high)
            highTicks++;
        else
            lowTicks++;
        co_yield nullptr;
    }
}

nabrix::Enumerator SampleCountdown::Tangles()
{
    // A number is no wait of its own: it waits a frame, as null does.
    co_yield nabrix::BoxResult(int32_t(5));
    LogAtFrame("tangles: a yielded number waited a frame");
    // One coroutine, two waiting for it: the second is named and dropped.
    nabrix::Ref<VelmoEngine::Coroutine> pause = StartCoroutine(Pause(1));
    StartCoroutine(WaitFor(pause.Get(), 1));
    StartCoroutine(WaitFor(pause.Get(), 2));
    // One that waits for itself ends there.
    knot = StartCoroutine(Knot());
    // A name no method has.
    nabrix::Ref<VelmoEngine::Coroutine> nap = StartCoroutine(nabrix::StringNewUtf8("Nap"));
    LogAtFrame(std::string("tangles: a nap ") + (nap.Get() == nullptr ? "not started" : "started"));
    // A timer on an object that sleeps starts nothing, by its enumerator
    // or by its name.
    nabrix::Ref<VelmoEngine::GameObject> sleeper =
        nabrix::New<VelmoEngine::GameObject>(nabrix::StringNewUtf8("Sleeper"));
    sleeper->SetActive(false);
    nabrix::Ref<SampleCountdown> asleep = sleeper->AddComponent<SampleCountdown>();
    const bool byEnumerator = asleep->StartCoroutine(asleep->Brief()).Get() != nullptr;
    const bool byName = asleep->StartCoroutine(nabrix::StringNewUtf8("Brief")).Get() != nullptr;
    LogAtFrame(std::string("tangles: the sleeper's timer ") + (byEnumerator ? "started" : "not started") +
               " by its enumerator, " + (byName ? "started" : "not started") + " by its name");
    VelmoEngine::Object::Destroy(sleeper.Get());
    // A waiter stopped before what it waits for ends: it never goes on.
    nabrix::Ref<VelmoEngine::Coroutine> longer = StartCoroutine(Pause(1));
    nabrix::Ref<VelmoEngine::Coroutine> waiter = StartCoroutine(WaitFor(longer.Get(), 3));
    StopCoroutine(waiter.Get());
    co_yield longer.Get();
    LogAtFrame("tangles: over");
}

nabrix::Enumerator SampleCountdown::Pause(int32_t frames)
{
    for (int32_t i = 0; i < frames; i++)
        co_yield nullptr;
}

nabrix::Enumerator SampleCountdown::Knot()
{
    co_yield nullptr;
    LogAtFrame("tangles: the knot waits for itself");
    co_yield knot.Get();
    LogAtFrame("tangles: the knot goes on");
}

nabrix::Enumerator SampleCountdown::WaitFor(VelmoEngine::Coroutine* other, int32_t waiter)
{
    co_yield other;
    LogAtFrame("tangles: waiter " + std::to_string(waiter) + " goes on");
}
