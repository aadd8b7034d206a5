#pragma once
// Sample.SampleWalker and Sample.SampleTapTarget: the second sample level's
// 2D physics. The walker, a kinematic body, steps from tile to tile over a
// row of trigger tiles and back, one tile every stepFrames frames counted
// from its first frame (so a replayed run steps on the same frames), and
// shows how many tiles it entered and left; a tap target counts the taps
// that reach it through the mouse pick. Both log each message with its
// frame, so a run can be checked message by message.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct Collider2D;
namespace UI
{
struct Text;
} // namespace UI
} // namespace VelmoEngine

namespace Sample
{
struct SampleWalker : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleWalker);

    // The row: tileCount tiles of tileSize from firstX, at the walker's y.
    float firstX;
    float tileSize;
    int32_t tileCount;
    int32_t stepFrames;
    // Shows the counts.
    nabrix::Ref<VelmoEngine::UI::Text> counts;
    int32_t enters;
    int32_t exits;
    int32_t startFrame;

    void Start();
    void Update();
    void OnTriggerEnter2D(VelmoEngine::Collider2D* other);
    void OnTriggerExit2D(VelmoEngine::Collider2D* other);
    void ShowCounts();
};

struct SampleTapTarget : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(SampleTapTarget);

    nabrix::Ref<VelmoEngine::UI::Text> label;
    int32_t taps;

    void OnMouseDown();
};
} // namespace Sample
