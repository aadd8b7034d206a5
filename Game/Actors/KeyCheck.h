#pragma once
// A lock, fire, ladder or wire on a tile that the key of its number opens.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct BoxCollider2D;
struct Component;
struct SpriteRenderer;
} // namespace VelmoEngine

namespace GameActors
{
struct KeyCheck : VelmoEngine::ScriptBehaviour
{
    NABRIX_CLASS_BODY(KeyCheck);
    // Enabled while the way is still shut.
    nabrix::Ref<VelmoEngine::BoxCollider2D> box;
    // Which key opens it, 1 to 3.
    int32_t SetNum;
    // The clip shown once it is open.
    nabrix::Ref<System::String> afterClip;

    // --- sight ---
    // shared with doors and keys: the key prompt beside the player.
    // Driven through its integer "AnimState" (0 hidden, 1 shown); held as a
    // plain component.
    nabrix::Ref<VelmoEngine::Component> keyAnimator;
    nabrix::Ref<VelmoEngine::SpriteRenderer> keySprite;
    // On a spot still shut: isShow true shows the prompt while the player
    // holds the key; false hides it. An open spot is left as it is.
    void CheckUI(bool isShow);
    // --- end sight ---

    // --- player turn ---
    // shared with stage objects: the fire's sound by the player's distance.
    void SFXFireCheck();
    // --- end player turn ---
};
} // namespace GameActors
