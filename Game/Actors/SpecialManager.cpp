#include "Game/Actors/SpecialManager.h"

using GameActors::SpecialManager;

NABRIX_DEFINE_CLASS(SpecialManager, VelmoEngine::ScriptBehaviour, "Game", "", "SpecialManager") {}
