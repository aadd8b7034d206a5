#pragma once
// Sample.SampleFountainWindow: an immediate-mode GUI window over the sample
// level, "Fountain", laid out by the automatic layout: a row with a toggle
// that plays and stops the level's fountain and, pushed to the right by a
// flexible space, a line that says what the fountain is doing; below it a
// row with "-" and "+" buttons of a fixed width that halve and double the
// fountain's emission rate and, between them, the rate. Like all of the
// immediate-mode GUI it is laid out in the screen's pixels: small enough to
// stay clear of the scene in the 667 x 375 window as in the headless frame.
#include "Managed/VelmoEngine/Geometry.h"
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct ParticleSystem;
} // namespace VelmoEngine

namespace Sample
{
struct SampleFountainWindow : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleFountainWindow);

    // The system the toggle plays and stops.
    nabrix::Ref<VelmoEngine::ParticleSystem> fountain;
    // Whether the toggle is on (the fountain emits).
    bool flowing;
    // The fountain's emission rate (particles a second) as the level starts
    // it, and the bounds "-" and "+" keep it in.
    float rate, lowestRate, highestRate;
    // The window's rect in screen pixels: left, top, width, height.
    float left, top, width, height;

    void OnGUI();
    void FountainWindow(int32_t id);
    // "Playing", "Stopping" (turned off, particles still alive) or
    // "Stopped"; "No fountain" without one.
    nabrix::Ref<System::String> State();
    // "6 a second".
    nabrix::Ref<System::String> RateLine();
    // Sets the rate, kept within the bounds, on the fountain.
    void SetRate(float value);
};
} // namespace Sample
