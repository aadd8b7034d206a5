#pragma once
// Sample.SampleClimbWatcher: on a character controller, says what its moves
// run into ahead of it (OnControllerColliderHit; the ground its moves come
// down on is not news): the object, whether a body carries it, and whether
// its surface there is one the controller can walk up (its normal within
// the controller's slope limit) or a wall that stops it, once each time the
// slope or the wall it meets changes, so a run shows where a walker climbs
// and where it halts. Stopped at a wall for restFrames frames (0: never),
// it puts its object back where it started, to climb again, as a sample
// loops its show.
#include "Managed/VelmoEngine/ScriptBehaviour.h"
#include "Managed/VelmoEngine/Vectors.h"

namespace VelmoEngine
{
struct ControllerColliderHit;
struct GameObject;
} // namespace VelmoEngine

namespace Sample
{
struct SampleClimbWatcher : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleClimbWatcher);

    // The steepest surface, in degrees from level, that counts as walkable
    // in the lines (the controller's own slope limit).
    float slopeLimit;
    // How many times it met a new slope or wall, and the last of each.
    int32_t met;
    nabrix::Ref<VelmoEngine::GameObject> lastSlope;
    nabrix::Ref<VelmoEngine::GameObject> lastWall;
    int32_t restFrames;
    // Frames it has stood against a wall, and where it started.
    int32_t stoppedFor;
    bool againstWall;
    VelmoEngine::Vector3 start;

    void Start();
    void Update();

    void OnControllerColliderHit(VelmoEngine::ControllerColliderHit* hit);
};
} // namespace Sample
