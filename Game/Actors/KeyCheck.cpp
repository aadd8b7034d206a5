#include "Game/Actors/KeyCheck.h"

using GameActors::KeyCheck;

NABRIX_DEFINE_CLASS(KeyCheck, VelmoEngine::ScriptBehaviour, "Game", "", "KeyCheck") {}
