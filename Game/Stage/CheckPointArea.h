#pragma once
// A checkpoint marker of the stage: records that the player has reached it
// and shows the save disc when the player walks off it.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace Sk2D
{
struct sk2dSpriteAnimator;
}
namespace VelmoEngine
{
struct Collider2D;
}

namespace GameStage
{
struct CheckPointArea : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(CheckPointArea);
    bool isCheckIn;
    nabrix::Ref<Sk2D::sk2dSpriteAnimator> skAnimator;
    // The save-disc input of the marker.
    nabrix::Ref<VelmoEngine::Component> saveDiscInput;

    // --- checkpoints ---
    // Opens the marker: the checkpoint bubble and the open animation.
    void SetCheckIn();
    // The player leaving shows the save disc, reached or not.
    void OnTriggerExit2D(VelmoEngine::Collider2D* col);
    // --- end checkpoints ---
};
} // namespace GameStage
