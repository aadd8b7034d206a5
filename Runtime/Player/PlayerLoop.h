#pragma once
// One engine frame, as a fixed order of steps: time, loading integration,
// input, the fixed steps, the script stages with their delayed calls,
// animation, particles, audio, rendering, the present and the per-frame
// upkeep. The app shell runs it once per display-link tick. Main thread only.
#include "Runtime/Player/PlayerSlotFill.h"

#include <cstdint>
#include <type_traits>

// Host clock ticks (nanoseconds) spent per stage in the current frame,
// handed to the shell with the present and set back to zero after it.
struct PlayerFrameTimings
{
    uint64_t fixedBehaviourUpdateTime;
    uint64_t physicsTime;
    // The BehaviourManager and LateBehaviourManager passes.
    uint64_t behaviourUpdateTime;
    // Every delayed-call pass of the frame except the end-of-frame one.
    uint64_t delayedCallTime;
    uint64_t skinningTime;
    uint64_t animationTime;
    // From the start of rendering to the present.
    uint64_t renderTime;
    int32_t fixedStepCount;
};

typedef void (*PlayerLoopCallback)();

// Per-frame callbacks that modules install once when they start, declared
// once in PlayerLoopCallbackSlots.inl; an empty slot's step is skipped.
class Camera;

struct PlayerLoopCallbacks
{
#define VELMO_PLAYER_LOOP_CALLBACK(registration, slot, type) std::add_pointer_t<type> slot = nullptr;
#include "Runtime/Player/PlayerLoopCallbackSlots.inl"
#undef VELMO_PLAYER_LOOP_CALLBACK
};

PlayerLoopCallbacks& GetPlayerLoopCallbacks();

// Steps of subsystems above the player that run in every frame, whatever
// callbacks and services a program installed: the scripting layer's pending
// finalizers at the end of the frame, and the shaders' release of programs
// that failed in the frame's draws once the cameras have rendered. Each
// subsystem installs its step from its registration (RegisterScripting,
// RegisterShaders).
void SetPlayerLoopFinalizerStep(int (*step)());
void SetPlayerLoopFailedShaderStep(PlayerLoopCallback step);
bool HasPlayerLoopFinalizerStep();
bool HasPlayerLoopFailedShaderStep();

// Runs one frame. False only when the frame was skipped because the graphics
// device is lost; true otherwise, also when refused as recursive.
bool PlayerLoop();
// Renders the cameras and overlays of the frame; with present, ends the
// device frame and presents at once.
void PlayerRenderFrame(bool present);
// Presents, clears the pending-present state and zeroes the frame timings.
void PlayerPresentFrame();
// Tells the screen manager whether the mouse lies inside the screen.
void UpdateCursorInsideWindow();

bool IsInPlayerLoop();
bool IsFramePendingPresent();
const PlayerFrameTimings& GetPlayerFrameTimings();
