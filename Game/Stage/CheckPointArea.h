#pragma once
// A checkpoint marker of the stage: records that the player has reached it.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace Sk2D
{
struct sk2dSpriteAnimator;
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
    // --- player turn ---
    // shared with checkpoints: marks the marker as reached.
    void SetCheckIn();
    // --- end player turn ---
};
} // namespace GameStage
