/*
 * Adds one to a count and stamps the frame whenever the animation event calls in.
 */
#include "Game/Sample/SampleHopCounter.h"

#include "Managed/VelmoEngine/Time.h"

using Sample::SampleHopCounter;

NABRIX_DEFINE_CLASS(SampleHopCounter, VelmoEngine::ScriptBehaviour, "Game", "Sample", "SampleHopCounter")
{
    using H = SampleHopCounter;
    b.Field<&H::hops>("hops");
    b.Field<&H::lastHopFrame>("lastHopFrame");
    // The event finds the method by this registered name.
    b.Method<&H::OnBeaconHop>("OnBeaconHop", nabrix::kMethodAttrPrivate);
}

void SampleHopCounter::OnBeaconHop()
{
    ++hops;
    lastHopFrame = VelmoEngine::Time::get_frameCount();
}
