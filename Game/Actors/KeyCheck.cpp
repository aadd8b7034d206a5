#include "Game/Actors/KeyCheck.h"

#include "Managed/VelmoEngine/Physics2D.h"
#include "Managed/VelmoEngine/Sprite.h"

using GameActors::KeyCheck;

NABRIX_DEFINE_CLASS(KeyCheck, VelmoEngine::ScriptBehaviour, "Game", "", "KeyCheck")
{
    b.Field<&KeyCheck::box>("box");
    b.Field<&KeyCheck::SetNum>("SetNum");
    b.Field<&KeyCheck::afterClip>("afterClip");
    // --- sight ---
    b.Field<&KeyCheck::keyAnimator>("keyAnimator");
    b.Field<&KeyCheck::keySprite>("keySprite");
    b.Method<&KeyCheck::CheckUI>("CheckUI");
    // --- end sight ---
}
