#pragma once
// A lock, fire, ladder or wire on a tile that the key of its number opens.
#include "Managed/VelmoEngine/ScriptBehaviour.h"

namespace VelmoEngine
{
struct BoxCollider2D;
}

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
    // --- player turn ---
    // shared with stage objects: the fire's sound by the player's distance.
    void SFXFireCheck();
    // --- end player turn ---
};
} // namespace GameActors
