#include "Game/Actors/TrapManager.h"

using GameActors::TrapManager;

NABRIX_DEFINE_CLASS(TrapManager, VelmoEngine::ScriptBehaviour, "Game", "", "TrapManager") {}
