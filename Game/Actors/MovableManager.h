#pragma once
// One of the four move markers around the player.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace Sk2D
{
struct sk2dSprite;
}

namespace GameActors
{
struct MovableManager : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(MovableManager);
    // The marker's sprite, on an object of its own that shows or hides it.
    nabrix::Ref<Sk2D::sk2dSprite> markSprite;

    // Shows the marker unless isBlock: red when a zombie that will act, or
    // an electric trap that is on or about to switch on, stands on its
    // tile, else in its normal colour.
    void MovableCheck(bool isBlock);
};
} // namespace GameActors
