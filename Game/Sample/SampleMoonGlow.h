#pragma once
// Sample.SampleMoonGlow: pulses its object's size round the size it started
// with, once every pulseFrames frames (by frame count). It needs the
// object's sprite renderer, whose sprite it pulses; the orrery adds it to
// its moon from its script.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace Sample
{
struct SampleMoonGlow : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleMoonGlow);

    int32_t pulseFrames;
    // The share of its size the pulse adds and takes away.
    float depth;
    VelmoEngine::Vector3 restingSize;

    void Awake();
    void Update();
};
} // namespace Sample
