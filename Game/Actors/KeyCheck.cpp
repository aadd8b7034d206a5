#include "Game/Actors/KeyCheck.h"

#include "Managed/VelmoEngine/Physics2D.h"

using GameActors::KeyCheck;

NABRIX_DEFINE_CLASS(KeyCheck, VelmoEngine::ScriptBehaviour, "Game", "", "KeyCheck")
{
    b.Field<&KeyCheck::box>("box");
    b.Field<&KeyCheck::SetNum>("SetNum");
    b.Field<&KeyCheck::afterClip>("afterClip");
}
