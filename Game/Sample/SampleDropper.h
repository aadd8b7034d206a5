#pragma once
// Sample.SampleDropper, Sample.SampleZone and Sample.SampleFloor: the 3D
// physics sample level. The dropper makes a primitive (sphere, capsule,
// cylinder, cube in turn) every dropFrames frames counted from its first
// frame, alternately over the left and the right of a flat cube, and gives
// each a rigid body; the zone, a trigger on the right of the cube, counts the
// primitives that enter it on a canvas text; the floor notes what lands on
// it; the tap probe on the cube notes when a tap presses it (OnMouseDown)
// and, on every press, names what the camera's ray through the pointer hits
// (Physics.Raycast). All of them log each event with its frame, so a run
// can be checked message by message.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Collider;
struct Collision;
namespace UI
{
struct Text;
} // namespace UI
} // namespace VelmoEngine

namespace Sample
{
struct SampleDropper : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleDropper);

    int32_t dropFrames;
    int32_t dropCount;
    float leftX;
    float rightX;
    float height;
    int32_t dropped;
    int32_t startFrame;

    void Start();
    void FixedUpdate();
};

struct SampleZone : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleZone);

    nabrix::Ref<VelmoEngine::UI::Text> counts;
    int32_t enters;

    void Start();
    void OnTriggerEnter(VelmoEngine::Collider* other);
    void ShowCounts();
};

struct SampleFloor : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleFloor);

    int32_t hits;

    void OnCollisionEnter(VelmoEngine::Collision* collision);
};

struct SampleTapProbe : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleTapProbe);

    void Update();
    void OnMouseDown();
};
} // namespace Sample
