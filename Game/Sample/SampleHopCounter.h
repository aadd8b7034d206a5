#pragma once
// Sample.SampleHopCounter: counts the beacon's hops, told by the event at
// the top of its Animator's clip "Beacon Hop".
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace Sample
{
struct SampleHopCounter : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleHopCounter);

    int32_t hops;
    // The frame of the last hop's event.
    int32_t lastHopFrame;

    void OnBeaconHop();
};
} // namespace Sample
