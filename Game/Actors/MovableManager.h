#pragma once
// One of the four move markers around the player.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct SpriteRenderer;
}

namespace GameActors
{
struct MovableManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(MovableManager);
    nabrix::Ref<VelmoEngine::SpriteRenderer> markSprite;

    // Shows the marker unless isBlock: red when an active trap or a zombie
    // stands on its tile, else in its normal colour.
    void MovableCheck(bool isBlock);
};
} // namespace GameActors
