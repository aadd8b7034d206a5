#pragma once
// Sample.SampleFountainWindow: an immediate-mode GUI window over the sample
// level, "Fountain", with a toggle that plays and stops the level's fountain
// and a line that says what the fountain is doing. Like all of the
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
    // The window's rect in screen pixels: left, top, width, height.
    float left, top, width, height;

    void OnGUI();
    void FountainWindow(int32_t id);
    // "Playing", "Stopping" (turned off, particles still alive) or
    // "Stopped"; "No fountain" without one.
    nabrix::Ref<System::String> State();
};
} // namespace Sample
